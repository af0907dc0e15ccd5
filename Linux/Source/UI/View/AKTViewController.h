// AKTViewController: a base for view controllers: alerts as sheets on the
// view's window, error presentation, and observers of the shared
// notification centre that are removed when the controller goes.
#pragma once

#include "CDictionary.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

class AKTViewController : public QObject {
public:
	enum EAlertStyle { kAlertStyleWarning = 0, kAlertStyleInformational = 1, kAlertStyleCritical = 2 };
	// The response of an alert: 1000 for the first button, 1001 for the
	// second, and so on.
	using AlertCompletionProc = std::function<void(int response)>;
	using CompletionProc = std::function<void()>;
	using NotificationHandler =
	    std::function<void(const CString& name, const void* senderRef, const CDictionary& info)>;

	static constexpr int kFirstButtonResponse = 1000;

	explicit AKTViewController(QWidget* view = nullptr);
	~AKTViewController() override;

	QWidget* view() const { return mView; }
	void setView(QWidget* view) { mView = view; }

	// A window-modal alert on the view's window (an application-modal one
	// when the view has no window) with the texts (empty when absent) and one
	// button per title in order ("OK" alone when there are none); returns at
	// once, and the completion gets the response when the alert closes.
	void showAlertSheet(EAlertStyle style, const std::optional<QString>& messageText,
	                    const std::optional<QString>& informativeText, const std::optional<QStringList>& buttonTitles,
	                    AlertCompletionProc completion);
	// Shows the error value's registered description the same way; when the
	// alert closes, didPresentErrorWithDidRecover runs. The completion is kept
	// (replacing an earlier one) and runs after every later presentation too.
	void presentErrorSheet(UInt64 error, CompletionProc completion);
	// Runs the kept completion, if any.
	void didPresentErrorWithDidRecover(bool didRecover, void* contextInfo);

	// Registers the handler at the shared notification centre for the name,
	// from the sender or (null) from every sender, until the controller goes.
	void addNotificationObserver(const CString& name, const void* senderRef, NotificationHandler handler);

private:
	struct SObserverToken {
		NotificationHandler mHandler;
	};
	static void sHandleNotification(const CString& name, const void* senderRef, const CDictionary& info,
	                                void* userData);

	QPointer<QWidget> mView;
	std::optional<CompletionProc> mPresentErrorCompletionProc;
	std::vector<SObserverToken*> mNotificationObservers;
};
