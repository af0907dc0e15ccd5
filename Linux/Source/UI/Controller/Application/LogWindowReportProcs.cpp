#include "LogWindowReportProcs.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CApplication.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CReportCapture.h"
#include "LogWindowController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QThread>

#include <limits>
#include <mutex>

namespace {

enum class EReportKind { kWarning, kError };

// Error values that reach a report only as their code, in the words a user
// knows.
struct SPlainCode {
	const char* mDescription;
	const char* mPlainText;
};
const SPlainCode kPlainCodes[] = {
    {"Domain: 'OSSt', Error: 'nodv'", "no audio output device"},
    {"Domain: 'OSSt', Error: 'fmt!'", "the audio cannot be converted to the format asked for"},
    {"Domain: 'Core', Error: 'Parm'", "the request could not be carried out"},
};

// The longest report line read for its parts; the pattern below backtracks.
constexpr qsizetype kParsedReportLength = 4096;

// What a report says, for the alert's main text: the message of a report
// line ("<time> <source file> - error \"<message>\" when <what>, in
// <function>(), line: <n>") without the time, source file, function and
// line, its error code in plain words where one is known, and what the
// program was doing. Any other text stands as it is, without its time.
QString sPlainText(EReportKind kind, const QString& report) {
	static const QRegularExpression sTime(QString::fromLatin1(R"(^[A-Z][a-z]{2} \d{1,2}, \d{4} \d{1,2}:\d{2}[ap]m )"));
	static const QRegularExpression sLine(
	    QString::fromLatin1(R"re(^\S+ - (?:error|warning) "(.*)"(?: when (.*?))?, in \S*\(\)(?:, line: \d+)?$)re"),
	    QRegularExpression::DotMatchesEverythingOption);
	QString line = report;
	line.remove(sTime);
	QRegularExpressionMatch match = sLine.match(line);
	if (!match.hasMatch())
		return line;
	QString message = match.captured(1);
	QString what = match.captured(2);
	bool known = false;
	for (const SPlainCode& code : kPlainCodes)
		if (message == QLatin1String(code.mDescription)) {
			message = QString::fromLatin1(code.mPlainText);
			known = true;
		}
	static const QRegularExpression sCode(QString::fromLatin1(R"(^Domain: '.{4}', Error: '?[^']*'?$)"));
	if (!known && sCode.match(message).hasMatch())
		message = (kind == EReportKind::kWarning) ? QStringLiteral("something unexpected happened")
		                                          : QStringLiteral("the step failed");
	QString text = what.isEmpty() ? message : QStringLiteral("While %1: %2").arg(what, message);
	if (!text.isEmpty())
		text[0] = text[0].toUpper();
	if (!text.endsWith(QLatin1Char('.')))
		text += QLatin1Char('.');
	return text;
}

// Mode 0: a blocking alert with the program's picture, or the standard one
// when the picture is not among the resources. Its header is "Warning:" or
// "An error has occurred." and its text the message exactly as reported;
// what the message says in plain words stands below it, open, where that
// says something the message does not.
void sShowAlert(EReportKind kind, const QString& message) {
	// A report may quote another program at any length (a file manager's
	// 64 KB error text): its long words are shortened before anything reads
	// the line, and a line still long is shown as it is, not parsed; the
	// alert bounds what it shows and the log keeps it all.
	QString compact = sBoundedText(message, std::numeric_limits<qsizetype>::max());
	QString plainText = (compact.size() <= kParsedReportLength) ? sPlainText(kind, compact) : compact;
	QMessageBox alert;
	alert.setWindowTitle(QApplication::applicationDisplayName());
	setAlertTexts(alert,
	              (kind == EReportKind::kWarning) ? QStringLiteral("Warning:")
	                                              : QStringLiteral("An error has occurred."),
	              compact);
	if (!compact.endsWith(plainText) && !(compact + QLatin1Char('.')).endsWith(plainText))
		setAlertDetailedText(alert, plainText);
	alert.setStandardButtons(QMessageBox::Ok);
	alert.setIcon((kind == EReportKind::kWarning) ? QMessageBox::Warning : QMessageBox::Critical);
	CApplication* application = CApplication::getApplication();
	if (application != nullptr) {
		CFileX iconFile = application->getResourceFile(kAlertIconResourceName);
		QPixmap icon;
		if (iconFile.exists() && icon.load(sQString(iconFile.getPath())))
			alert.setIconPixmap(icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
	}
	// The details button opens the plain words at once.
	for (QAbstractButton* button : alert.buttons())
		if (alert.buttonRole(button) == QMessageBox::ActionRole)
			button->click();
	alert.exec();
}

void sShow(EReportKind kind, const QString& message) {
	// Read when it is shown: a report handed over from another thread shows
	// as the mode is then.
	if (getSuppressWarningAlerts())
		return;
	UInt32 mode = gErrorReportingMode.load();
	if (mode == 1) {
		if (kind == EReportKind::kWarning)
			LogWindowAddWarning(CString(message.toUtf8().constData()));
		else
			LogWindowAddError(CString(message.toUtf8().constData()));
	} else if (mode == 0)
		sShowAlert(kind, message);
}

void sReport(EReportKind kind, const CString& message) {
	if (getSuppressWarningAlerts())
		return;
	// Gathered by work that lists its problems itself when it ends (a batch
	// that goes on after a failed file): showing each here would stop it.
	if (sIsReportCaptured())
		return;
	UInt32 mode = gErrorReportingMode.load();
	if ((mode != 0) && (mode != 1))
		return;
	// Without the interface there is nowhere to show anything; the log file
	// has the entry.
	QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
	if (application == nullptr)
		return;
	QString text = sQString(message);
	// Windows live on the main thread. A report from another thread (the
	// playback thread) is handed to it and shown there without holding up
	// the thread that reported.
	if (QThread::currentThread() != application->thread()) {
		QMetaObject::invokeMethod(
		    application, [kind, text]() { sShow(kind, text); }, Qt::QueuedConnection);
		return;
	}
	sShow(kind, text);
}

} // namespace

void installLogWindowReportProcs() {
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		sAddWarningProc(sLogWindowWarningProc, nullptr);
		sAddErrorProc(sLogWindowErrorProc, nullptr);
	});
}

void sLogWindowWarningProc(const CString& message, void*) {
	sReport(EReportKind::kWarning, message);
}

void sLogWindowErrorProc(const CString& message, void*) {
	sReport(EReportKind::kError, message);
}
