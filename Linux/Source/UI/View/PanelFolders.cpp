#include "PanelFolders.h"
#include "QtStrings.h"

#include "CPreferences.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

bool sIsFolder(const QString& path) {
	return !path.isEmpty() && QFileInfo(path).isAbsolute() && QFileInfo(path).isDir();
}

} // namespace

QString panelStartFolder(const char* purposeKey, const QStringList& fallbackFolders) {
	QString remembered = sQString(CPreferences::getString(SStringPref(purposeKey, CString::mEmpty)));
	// A folder removed or renamed since is passed over.
	if (sIsFolder(remembered))
		return remembered;
	for (const QString& folder : fallbackFolders)
		if (sIsFolder(folder))
			return folder;
	return QDir::homePath();
}

void rememberPanelFolder(const char* purposeKey, const QString& folder) {
	if (!sIsFolder(folder))
		return;
	(void)CPreferences::set(SPref(purposeKey), sCString(QFileInfo(folder).absoluteFilePath()));
}

void usePanelFolderForPurpose(QFileDialog& panel, const char* purposeKey, const QStringList& fallbackFolders) {
	panel.setDirectory(panelStartFolder(purposeKey, fallbackFolders));
	// The folder the user chose in: that of the first item chosen (a file
	// saved or opened, a folder taken), else the one shown.
	QObject::connect(&panel, &QFileDialog::accepted, &panel, [&panel, purposeKey] {
		QStringList chosen = panel.selectedFiles();
		rememberPanelFolder(purposeKey, chosen.isEmpty() ? panel.directory().absolutePath()
		                                                 : QFileInfo(chosen.first()).absolutePath());
	});
}
