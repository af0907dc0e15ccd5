// The product delegate's menu actions beyond the About and Preferences
// windows: the user's guide and what's new pages, and the application menu's
// update-check item.
#include "OVAppDelegate.h"
#include "QtStrings.h"

#include "AppDelegateCheckForUpdate.h"
#include "CPreferences.h"
#include "MenuAdditions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The web pages are configuration, never built in.
const SStringPref kUsersGuideAddressPref("usersGuideAddress", CString::mEmpty);
const SStringPref kWhatsNewAddressPref("whatsNewAddress", CString::mEmpty);

// The menu bar whose first menu is this one; null for any other menu.
QMenuBar* sMenuBarOfApplicationMenu(const QMenu& menu) {
	QAction* item = superMenuItem(menu);
	if (item == nullptr)
		return nullptr;
	for (QObject* object : item->associatedObjects()) {
		auto* menuBar = qobject_cast<QMenuBar*>(object);
		if ((menuBar != nullptr) && !menuBar->actions().isEmpty() && (menuBar->actions().first() == item))
			return menuBar;
	}
	return nullptr;
}

} // namespace

void OVAppDelegate::viewUsersGuide() {
	openWebAddress(sQString(CPreferences::getString(kUsersGuideAddressPref)));
}

void OVAppDelegate::viewWhatsNew() {
	openWebAddress(sQString(CPreferences::getString(kWhatsNewAddressPref)));
}

void OVAppDelegate::menuNeedsUpdate(QMenu* menu) {
	if (menu != nullptr) {
		if (QMenuBar* menuBar = sMenuBarOfApplicationMenu(*menu)) {
			updateCheckForUpdateMenuItems(*menuBar);
			return;
		}
	}
	HVAppDelegate::menuNeedsUpdate(menu);
}
