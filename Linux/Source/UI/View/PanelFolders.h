// Where the program's file panels open. A panel never opens in the process's
// working folder (a program started from a menu or a file manager has an
// arbitrary one): it opens in the folder last used for its purpose, kept in
// a preference of that purpose, else in the first of its fallback folders
// that exists (the destination folder, the session document's folder), else
// in the home folder.
//
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

// The folder a panel for the purpose opens in. purposeKey names the
// preference that keeps the purpose's last folder ("addFilesPanelFolder").
QString panelStartFolder(const char* purposeKey, const QStringList& fallbackFolders);

// Keeps the folder as the purpose's last one; nothing for an empty path or
// one that is not a folder.
void rememberPanelFolder(const char* purposeKey, const QString& folder);

// Opens the panel in the purpose's start folder and, when the user confirms
// it, keeps the folder that holds the first item chosen (a file saved or
// opened, a folder taken) as the purpose's last one.
void usePanelFolderForPurpose(QFileDialog& panel, const char* purposeKey, const QStringList& fallbackFolders);
