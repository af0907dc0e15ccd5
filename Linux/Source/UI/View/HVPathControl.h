// HVPathControl: shows a location as a row of its path components (for a
// file URL: the root folder, each folder down to the item, each with its
// own URL). A click on a component opens that component's location through
// HVWorkspace; a new location dropped on the control (a URL) becomes the
// control's URL and is reported to urlUpdatedProc, which does nothing until
// it is set.
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;

class HVPathControl : public QWidget {
public:
	using URLUpdatedProc = std::function<void(const QUrl& url)>;

	explicit HVPathControl(QWidget* parent = nullptr);

	QUrl url() const { return mURL; }
	// Shows the location; reports nothing.
	void setURL(const QUrl& url);

	const URLUpdatedProc& urlUpdatedProc() const { return mURLUpdatedProc; }
	void setUrlUpdatedProc(URLUpdatedProc proc);

	// The component buttons, from the root down.
	const std::vector<QToolButton*>& pathComponentButtons() const { return mComponentButtons; }

	// The control's action: opens the clicked component's URL when there is
	// one; otherwise reports the control's URL to urlUpdatedProc.
	void handleActionWithSender(QObject* sender);

protected:
	void dragEnterEvent(QDragEnterEvent* event) override;
	void dropEvent(QDropEvent* event) override;

private:
	struct SComponent {
		QString mTitle;
		QUrl mURL;
	};
	static std::vector<SComponent> sComponentsOfURL(const QUrl& url);

	QUrl mURL;
	URLUpdatedProc mURLUpdatedProc = [](const QUrl&) {};
	std::vector<QToolButton*> mComponentButtons;
	std::vector<QUrl> mComponentURLs;
	// The component being clicked, during the action; -1 otherwise.
	int mClickedComponent = -1;
};
