#include "AlertAdditions.h"

#include "HVStringsTable.h"
#include "QtStrings.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

struct SAlertTexts {
	QString mMessageText;
	QString mInformativeText;
	QStringList mButtonTitles;
	QString mSuppressionButtonTitle;
};

SAlertTexts sLookUpTexts(const QString& stringsTable, const QString& messageTextKey, const QString& informativeTextKey,
                         const QString& buttonTitlesArrayStringKey, const QString& suppressionButtonTitleKey) {
	const HVStringsTable& table = HVStringsTable::get(stringsTable);
	SAlertTexts texts;
	texts.mMessageText = table.localizedString(messageTextKey);
	texts.mInformativeText = table.localizedString(informativeTextKey);
	texts.mButtonTitles = alertButtonTitlesFromString(table.localizedString(buttonTitlesArrayStringKey));
	if (!suppressionButtonTitleKey.isNull())
		texts.mSuppressionButtonTitle = table.localizedString(suppressionButtonTitleKey);
	return texts;
}

QMessageBox::Icon sIconForAlertStyle(UInt32 alertStyle) {
	switch (alertStyle) {
	case kAlertStyleInformational:
		return QMessageBox::Information;
	case kAlertStyleCritical:
		return QMessageBox::Critical;
	default:
		return QMessageBox::Warning;
	}
}

// The index of the clicked button in the order the buttons were added; 0
// when none was clicked, which a message box without an escape button does
// not allow.
SInt32 sClickedButtonIndex(const QMessageBox& alert) {
	// The close box ends the box before it takes its escape button for the
	// clicked one.
	QAbstractButton* clicked = (alert.clickedButton() != nullptr) ? alert.clickedButton() : alert.escapeButton();
	SInt32 index = SInt32(alert.buttons().indexOf(clicked));
	return (index < 0) ? 0 : index;
}

// The button that Escape and the close box answer with: the one that
// leaves things as they are. A message box whose buttons all share one role
// finds none itself, and ignored both.
QAbstractButton* sCancelLikeButton(const QMessageBox& alert) {
	static const char* const kCancelTitles[] = {"cancel", "later", "stop"};
	QList<QAbstractButton*> buttons = alert.buttons();
	for (const char* title : kCancelTitles)
		for (QAbstractButton* button : buttons) {
			QString text = button->text();
			text.remove(QLatin1Char('&'));
			text.remove(QChar(0x2026));
			text.remove(QStringLiteral("..."));
			if (text.trimmed().compare(QLatin1String(title), Qt::CaseInsensitive) == 0)
				return button;
		}
	return nullptr;
}

// The width every line of the alert's texts gets at least. A message box
// grows as wide as its widest run that no line can break needs, but never
// wider than its screen's width (a screen up to 1024 pixels wide) or than
// the screen's width less 480 pixels, 1000 at most (a wider screen); a run
// wider than that overflowed its label and was cut off at the box's edge.
// Beside the texts go the box's margins and the icon (up to 64 pixels, as
// the report alerts show the program's picture).
int sAlertTextWidth(const QMessageBox& alert) {
	constexpr int kSmallScreenWidth = 1024;
	constexpr int kBesideTheScreenWidth = 480;
	constexpr int kWidestAlert = 1000;
	constexpr int kBesideTheTextsWidth = 120;
	constexpr int kNarrowestTextWidth = 120;
	QScreen* screen = (alert.screen() != nullptr) ? alert.screen() : QGuiApplication::primaryScreen();
	int screenWidth = (screen != nullptr) ? screen->availableGeometry().width() : kSmallScreenWidth;
	int widest =
	    (screenWidth <= kSmallScreenWidth) ? screenWidth : std::min(screenWidth - kBesideTheScreenWidth, kWidestAlert);
	return std::max(kNarrowestTextWidth, widest - kBesideTheTextsWidth);
}

bool sSuppressionButtonOn(const QMessageBox& alert) {
	return (alert.checkBox() != nullptr) && alert.checkBox()->isChecked();
}

} // namespace

QStringList alertButtonTitlesFromString(const QString& buttonTitles) {
	return buttonTitles.split(QLatin1Char(','));
}

void setupAlertWithAlertStyle(QMessageBox& alert, UInt32 alertStyle, const QString& messageText,
                              const QString& informativeText, const QStringList& buttonTitles,
                              const QString& suppressionButtonTitle,
                              const QList<SAlertTextReplacement>& replacementTextArray) {
	alert.setIcon(sIconForAlertStyle(alertStyle));

	// Every button takes the same role, so the box keeps them in the order
	// they were added and their index is the answer.
	for (qsizetype i = 0; i < buttonTitles.size(); i++) {
		QPushButton* button = alert.addButton(buttonTitles.at(i), QMessageBox::ActionRole);
		if (i == 0)
			alert.setDefaultButton(button);
	}
	// A single button is the box's own escape button.
	if (buttonTitles.size() >= 2)
		if (QAbstractButton* cancel = sCancelLikeButton(alert))
			alert.setEscapeButton(cancel);

	QString message = messageText;
	QString informative = informativeText;
	for (const SAlertTextReplacement& replacement : replacementTextArray) {
		if (replacement.mToBeReplacedString.isEmpty())
			continue;
		// What replaces a placeholder comes from outside (a file name, a
		// feed's text) and stands inside a sentence: its direction controls
		// must not turn the sentence, nor its line feeds split it, nor its
		// length cost the window seconds to lay out.
		QString shown =
		    sBoundedText(sIsolatedText(replacement.mReplacementString, Platform::OutsideTextLines::kOneLine),
		                 kAlertShownInformativeTextLength);
		message.replace(replacement.mToBeReplacedString, shown, Qt::CaseSensitive);
		informative.replace(replacement.mToBeReplacedString, shown, Qt::CaseSensitive);
	}
	setAlertTexts(alert, message, informative);

	if (!suppressionButtonTitle.isNull())
		alert.setCheckBox(new QCheckBox(suppressionButtonTitle, &alert));
}

void setAlertTexts(QMessageBox& alert, const QString& messageText, const QString& informativeText) {
	// Plain text always: a file name must never be read as markup.
	alert.setTextFormat(Qt::PlainText);
	int width = sAlertTextWidth(alert);
	alert.setText(
	    sWidthBoundedText(sBoundedText(messageText, kAlertShownMessageTextLength), alert.fontMetrics(), width));
	alert.setInformativeText(
	    sWidthBoundedText(sBoundedText(informativeText, kAlertShownInformativeTextLength), alert.fontMetrics(), width));
	// The box shows its informative text as rich text with links that open
	// on a click, whatever the text format: every text plain, without links.
	for (QLabel* label : alert.findChildren<QLabel*>()) {
		label->setTextFormat(Qt::PlainText);
		label->setOpenExternalLinks(false);
		label->setTextInteractionFlags(label->textInteractionFlags() & ~Qt::LinksAccessibleByMouse &
		                               ~Qt::LinksAccessibleByKeyboard);
	}
}

void setAlertDetailedText(QMessageBox& alert, const QString& detailedText) {
	if (detailedText.size() <= kAlertShownDetailedTextLength) {
		alert.setDetailedText(detailedText);
		return;
	}
	qsizetype keep = kAlertShownDetailedTextLength - 1;
	if (detailedText.at(keep - 1).isHighSurrogate())
		keep--;
	alert.setDetailedText(detailedText.left(keep) + QChar(0x2026));
}

void setupAlertWithAlertStyleAndStringsTable(QMessageBox& alert, UInt32 alertStyle, const QString& stringsTable,
                                             const QString& messageTextKey, const QString& informativeTextKey,
                                             const QString& buttonTitlesArrayStringKey,
                                             const QString& suppressionButtonTitleKey,
                                             const QList<SAlertTextReplacement>& replacementTextArray) {
	SAlertTexts texts = sLookUpTexts(stringsTable, messageTextKey, informativeTextKey, buttonTitlesArrayStringKey,
	                                 suppressionButtonTitleKey);
	setupAlertWithAlertStyle(alert, alertStyle, texts.mMessageText, texts.mInformativeText, texts.mButtonTitles,
	                         texts.mSuppressionButtonTitle, replacementTextArray);
}

SInt32 showAppModalAlertStyleAndReturnButtonClickedIndex(UInt32 alertStyle, const QString& messageText,
                                                         const QString& informativeText,
                                                         const QStringList& buttonTitles,
                                                         const QString& suppressionButtonTitle,
                                                         const QList<SAlertTextReplacement>& replacementTextArray,
                                                         bool* outSuppressionButtonOn) {
	QMessageBox alert;
	setupAlertWithAlertStyle(alert, alertStyle, messageText, informativeText, buttonTitles, suppressionButtonTitle,
	                         replacementTextArray);
	alert.setWindowModality(Qt::ApplicationModal);
	alert.exec();
	if (outSuppressionButtonOn != nullptr)
		*outSuppressionButtonOn = sSuppressionButtonOn(alert);
	return sClickedButtonIndex(alert);
}

SInt32 showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
    UInt32 alertStyle, const QString& stringsTable, const QString& messageTextKey, const QString& informativeTextKey,
    const QString& buttonTitlesArrayStringKey, const QString& suppressionButtonTitleKey,
    const QList<SAlertTextReplacement>& replacementTextArray, bool* outSuppressionButtonOn) {
	SAlertTexts texts = sLookUpTexts(stringsTable, messageTextKey, informativeTextKey, buttonTitlesArrayStringKey,
	                                 suppressionButtonTitleKey);
	return showAppModalAlertStyleAndReturnButtonClickedIndex(alertStyle, texts.mMessageText, texts.mInformativeText,
	                                                         texts.mButtonTitles, texts.mSuppressionButtonTitle,
	                                                         replacementTextArray, outSuppressionButtonOn);
}

void showWindowModalAlertStyle(UInt32 alertStyle, const QString& messageText, const QString& informativeText,
                               const QStringList& buttonTitles, const QString& suppressionButtonTitle,
                               const QList<SAlertTextReplacement>& replacementTextArray, QWidget* window,
                               AlertCompletionProc completionProc) {
	auto* alert = new QMessageBox(window);
	setupAlertWithAlertStyle(*alert, alertStyle, messageText, informativeText, buttonTitles, suppressionButtonTitle,
	                         replacementTextArray);
	alert->setWindowModality((window != nullptr) ? Qt::WindowModal : Qt::ApplicationModal);
	// The procedure lives in the connection, which lives as long as the alert.
	QObject::connect(alert, &QMessageBox::finished, alert, [alert, completionProc = std::move(completionProc)](int) {
		SInt32 response = kAlertFirstButtonReturn + sClickedButtonIndex(*alert);
		bool suppressionButtonOn = sSuppressionButtonOn(*alert);
		alert->deleteLater();
		if (completionProc)
			completionProc(response, suppressionButtonOn);
	});
	alert->open();
}

void showWindowModalAlertStyleWithStringsTable(UInt32 alertStyle, const QString& stringsTable,
                                               const QString& messageTextKey, const QString& informativeTextKey,
                                               const QString& buttonTitlesArrayStringKey,
                                               const QString& suppressionButtonTitleKey,
                                               const QList<SAlertTextReplacement>& replacementTextArray,
                                               QWidget* window, AlertCompletionProc completionProc) {
	SAlertTexts texts = sLookUpTexts(stringsTable, messageTextKey, informativeTextKey, buttonTitlesArrayStringKey,
	                                 suppressionButtonTitleKey);
	showWindowModalAlertStyle(alertStyle, texts.mMessageText, texts.mInformativeText, texts.mButtonTitles,
	                          texts.mSuppressionButtonTitle, replacementTextArray, window, std::move(completionProc));
}
