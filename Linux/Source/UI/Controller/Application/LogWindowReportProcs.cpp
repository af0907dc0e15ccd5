#include "LogWindowReportProcs.h"
#include "QtStrings.h"

#include "CApplication.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "LogWindowController.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QThread>

#include <mutex>

namespace {

enum class EReportKind { kWarning, kError };

// Mode 0: a blocking alert with the program's picture, or the standard one
// when the picture is not among the resources.
void sShowAlert(EReportKind kind, const QString& message) {
	QMessageBox alert;
	alert.setWindowTitle(QApplication::applicationDisplayName());
	alert.setText((kind == EReportKind::kWarning) ? QStringLiteral("Warning:")
	                                              : QStringLiteral("An error has occurred."));
	alert.setInformativeText(message);
	alert.setStandardButtons(QMessageBox::Ok);
	alert.setIcon(QMessageBox::Critical);
	CApplication* application = CApplication::getApplication();
	if (application != nullptr) {
		CFileX iconFile = application->getResourceFile(kAlertIconResourceName);
		QPixmap icon;
		if (iconFile.exists() && icon.load(sQString(iconFile.getPath())))
			alert.setIconPixmap(icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
	}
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
