/*
 * Gives view controllers alerts shown on the view's window, error presentation, and notification
 * observers tied to the controller's life. sMakeAlert builds each message box, which deletes
 * itself on close, so nothing here keeps or frees it; the box's own signals carry the completions.
 * Observers are heap tokens whose handler the notification centre reaches through
 * sHandleNotification, and the destructor unregisters and frees them.
 */
#include "AKTViewController.h"

#include "AlertAdditions.h"
#include "CErrors.h"
#include "CNotificationCenter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <utility>

namespace {

// A value outside the enum matches no case and falls through to the warning icon.
QMessageBox::Icon sIconOfStyle(AKTViewController::EAlertStyle style) {
	switch (style) {
	case AKTViewController::kAlertStyleWarning:
		return QMessageBox::Warning;
	case AKTViewController::kAlertStyleInformational:
		return QMessageBox::Information;
	case AKTViewController::kAlertStyleCritical:
		return QMessageBox::Critical;
	}
	return QMessageBox::Warning;
}

// A message box that deletes itself when closed, window-modal on the view's
// window when there is one.
QMessageBox* sMakeAlert(QWidget* view, QMessageBox::Icon icon, const QString& messageText,
                        const QString& informativeText) {
	// The box is parented to the top-level window and closes with it; without a view it has no
	// parent and is application-modal.
	QWidget* window = (view != nullptr) ? view->window() : nullptr;
	auto* alert = new QMessageBox(window);
	alert->setAttribute(Qt::WA_DeleteOnClose);
	alert->setIcon(icon);
	// An error's description may quote a name: plain text, bounded, as in
	// every alert of the program.
	setAlertTexts(*alert, messageText, informativeText);
	alert->setWindowModality((window != nullptr) ? Qt::WindowModal : Qt::ApplicationModal);
	return alert;
}

} // namespace

AKTViewController::AKTViewController(QWidget* view) : mView(view) {}

// Each token is unregistered before it is freed, so the centre never calls into a deleted token.
AKTViewController::~AKTViewController() {
	for (SObserverToken* token : mNotificationObservers) {
		CNotificationCenter::mStandard.removeObserver(token);
		delete token;
	}
}

void AKTViewController::showAlertSheet(EAlertStyle style, const std::optional<QString>& messageText,
                                       const std::optional<QString>& informativeText,
                                       const std::optional<QStringList>& buttonTitles, AlertCompletionProc completion) {
	QMessageBox* alert =
	    sMakeAlert(mView, sIconOfStyle(style), messageText.value_or(QString()), informativeText.value_or(QString()));
	QStringList titles = buttonTitles.value_or(QStringList());
	// An empty list and an absent one both give a single OK button, so there is always a button to
	// answer with.
	if (titles.isEmpty())
		titles.append(QStringLiteral("OK"));
	std::vector<QAbstractButton*> buttons;
	for (const QString& title : titles)
		buttons.push_back(alert->addButton(title, QMessageBox::AcceptRole));
	QObject::connect(alert, &QMessageBox::buttonClicked, alert,
	                 [buttons, completion = std::move(completion)](QAbstractButton* button) {
		                 // A button not found in the list reports the first button's response.
		                 // Example: clicking the third title gives 1000 + 2 = 1002.
		                 int response = kFirstButtonResponse;
		                 for (size_t i = 0; i < buttons.size(); i++) {
			                 if (buttons[i] == button)
				                 response = kFirstButtonResponse + int(i);
		                 }
		                 if (completion)
			                 completion(response);
	                 });
	alert->open();
}

void AKTViewController::presentErrorSheet(UInt64 error, CompletionProc completion) {
	mPresentErrorCompletionProc = std::move(completion);
	CString description = sGetErrorDescription(error);
	QMessageBox* alert = sMakeAlert(
	    mView, QMessageBox::Critical,
	    QString::fromUtf8(static_cast<const char*>(description.getCString(CString::kEncodingUTF8))), QString());
	// The alert can outlive the controller; the guarded pointer turns null when the controller is
	// destroyed, and the finished handler then does nothing.
	QPointer<AKTViewController> controller(this);
	QObject::connect(alert, &QMessageBox::finished, alert, [controller](int) {
		if (controller != nullptr)
			controller->didPresentErrorWithDidRecover(false, nullptr);
	});
	alert->open();
}

// Both arguments are ignored, and the kept completion stays stored after it runs.
void AKTViewController::didPresentErrorWithDidRecover(bool, void*) {
	if (mPresentErrorCompletionProc.has_value() && *mPresentErrorCompletionProc)
		(*mPresentErrorCompletionProc)();
}

void AKTViewController::addNotificationObserver(const CString& name, const void* senderRef,
                                                NotificationHandler handler) {
	auto* token = new SObserverToken{std::move(handler)};
	// The token is both the observer's identity and the user data handed back to
	// sHandleNotification.
	SNotificationObserverInfo observerInfo{token, sHandleNotification, token};
	if (senderRef != nullptr)
		CNotificationCenter::mStandard.addObserver(name, senderRef, observerInfo);
	else
		CNotificationCenter::mStandard.addObserver(name, observerInfo);
	mNotificationObservers.push_back(token);
}

void AKTViewController::sHandleNotification(const CString& name, const void* senderRef, const CDictionary& info,
                                            void* userData) {
	// userData is the token made by addNotificationObserver, which lives until the destructor.
	const SObserverToken* token = static_cast<const SObserverToken*>(userData);
	if (token->mHandler)
		token->mHandler(name, senderRef, info);
}
