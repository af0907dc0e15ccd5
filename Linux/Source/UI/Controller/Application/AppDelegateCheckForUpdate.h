// The application delegate's share of the update check: the process-wide
// updater and the menu items of the application menu that start a check and
// switch automatic checks on and off. The menu items are found by their
// object names: "automaticallyCheckForUpdates" (checkable) and
// "doCheckForUpdate".
//
// Main thread only.
#pragma once

#include "CString.h"

class QMenuBar;
class UpdaterInstance;

// Makes the process-wide updater for the application name, replacing an
// earlier one; it lives until exit (or the next set-up).
void setupCheckForUpdateWithApplicationName(const CString& applicationName);
// The process-wide updater; null before set-up.
UpdaterInstance* sharedUpdaterInstance();

// In the application menu (the submenu of the menu bar's first item), the
// item "automaticallyCheckForUpdates" is checked while the updater checks
// automatically. Nothing without an updater, a menu or the item.
void updateCheckForUpdateMenuItems(QMenuBar& mainMenuBar);

// The actions of the two items: automatic checks switched to the opposite of
// their current setting; a check the user asked for. Nothing without an
// updater.
void automaticallyCheckForUpdates();
void doCheckForUpdate();
