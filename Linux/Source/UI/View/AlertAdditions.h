// Alerts of the program: a message box built from a message text, an
// informative text, button titles and an optional suppression check box,
// either application-modal (the call returns the answer) or as a sheet on a
// window (the call returns at once and a completion procedure receives the
// answer). The strings-table forms look the texts up by key in the table of
// the class that shows the alert; by convention the keys share a stem
// followed by "MessageText", "InfoText", "ButtonTitles" and
// "SuppressionButtonTitle". A key missing from the table shows the key.
//
// Answers: the buttons are numbered in the order they are added, the first
// kAlertFirstButtonReturn (1000). The application-modal forms return the
// clicked button's index counted from 0; a sheet's completion procedure
// receives the numbered answer itself (1000, 1001, ...).
#pragma once

#include "PlatformDefinitions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

// Alert styles (the icon shown beside the texts).
constexpr UInt32 kAlertStyleWarning = 0;
constexpr UInt32 kAlertStyleInformational = 1;
constexpr UInt32 kAlertStyleCritical = 2;

constexpr SInt32 kAlertFirstButtonReturn = 1000;

// One placeholder and its replacement. The placeholder includes its angle
// brackets ("<FILENAME>").
struct SAlertTextReplacement {
	QString mToBeReplacedString;
	QString mReplacementString;
};

// The answer of a sheet (kAlertFirstButtonReturn + index of the clicked
// button) and whether the suppression check box was on.
using AlertCompletionProc = std::function<void(SInt32 response, bool suppressionButtonOn)>;

// The button titles of a titles string: split at every "," with nothing
// trimmed, so "Save,Cancel,Don't Save" gives three titles.
QStringList alertButtonTitlesFromString(const QString& buttonTitles);

// What an alert shows at most, in UTF-16 units, of its message, its
// informative text and its details (the log keeps whole what a report
// said). A word longer than kShownWordLength (QtStrings.h) shows its start
// and end only, and so does a run that no line can break (a long file name
// with its quotes and extension) wider than the alert's texts may be
// (sWidthBoundedText): every line fits the alert.
constexpr qsizetype kAlertShownMessageTextLength = 500;
constexpr qsizetype kAlertShownInformativeTextLength = 2000;
constexpr qsizetype kAlertShownDetailedTextLength = 65536;

// Sets the alert up: style, one button per title in order (the first is the
// default button), the texts with every replacement applied in order to both
// (each replacement replaces every literal occurrence in the current text,
// so a later one also acts on text inserted by an earlier one), and a
// suppression check box titled suppressionButtonTitle unless that is a null
// QString. The texts show as plain text, bounded (above). A replacement is
// outside text standing inside a sentence: it shows as sIsolatedText gives
// it for one line.
void setupAlertWithAlertStyle(QMessageBox& alert, UInt32 alertStyle, const QString& messageText,
                              const QString& informativeText, const QStringList& buttonTitles,
                              const QString& suppressionButtonTitle,
                              const QList<SAlertTextReplacement>& replacementTextArray);
// The same with the texts looked up in the strings table "<stringsTable>"; a
// null suppressionButtonTitleKey shows no check box.
void setupAlertWithAlertStyleAndStringsTable(QMessageBox& alert, UInt32 alertStyle, const QString& stringsTable,
                                             const QString& messageTextKey, const QString& informativeTextKey,
                                             const QString& buttonTitlesArrayStringKey,
                                             const QString& suppressionButtonTitleKey,
                                             const QList<SAlertTextReplacement>& replacementTextArray);

// The alert's message and informative texts as plain text, bounded, with
// no link to click.
void setAlertTexts(QMessageBox& alert, const QString& messageText, const QString& informativeText);
// The alert's details (behind its Show Details button), bounded.
void setAlertDetailedText(QMessageBox& alert, const QString& detailedText);

// Application-modal alerts: run until a button is clicked and return its
// index counted from 0. *outSuppressionButtonOn (when given) receives whether
// the suppression check box was on; without a check box it is false.
SInt32 showAppModalAlertStyleAndReturnButtonClickedIndex(UInt32 alertStyle, const QString& messageText,
                                                         const QString& informativeText,
                                                         const QStringList& buttonTitles,
                                                         const QString& suppressionButtonTitle,
                                                         const QList<SAlertTextReplacement>& replacementTextArray,
                                                         bool* outSuppressionButtonOn = nullptr);
SInt32 showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
    UInt32 alertStyle, const QString& stringsTable, const QString& messageTextKey, const QString& informativeTextKey,
    const QString& buttonTitlesArrayStringKey, const QString& suppressionButtonTitleKey,
    const QList<SAlertTextReplacement>& replacementTextArray, bool* outSuppressionButtonOn = nullptr);

// Sheets: the alert is shown modal to the window (application-modal when the
// window is null, still without blocking) and the call returns at once. When
// a button is clicked the alert closes and completionProc (which may be
// empty) receives the answer. The alert is owned by the window and destroyed
// once it has answered; a window destroyed before that takes the alert with
// it and the procedure is never called.
void showWindowModalAlertStyle(UInt32 alertStyle, const QString& messageText, const QString& informativeText,
                               const QStringList& buttonTitles, const QString& suppressionButtonTitle,
                               const QList<SAlertTextReplacement>& replacementTextArray, QWidget* window,
                               AlertCompletionProc completionProc);
void showWindowModalAlertStyleWithStringsTable(UInt32 alertStyle, const QString& stringsTable,
                                               const QString& messageTextKey, const QString& informativeTextKey,
                                               const QString& buttonTitlesArrayStringKey,
                                               const QString& suppressionButtonTitleKey,
                                               const QList<SAlertTextReplacement>& replacementTextArray,
                                               QWidget* window, AlertCompletionProc completionProc);
