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

// The web pages are configuration, never built in. (Their defaults are made
// here: another file's static string may not be constructed yet.)
const SStringPref kUsersGuideAddressPref("usersGuideAddress", CString());
const SStringPref kWhatsNewAddressPref("whatsNewAddress", CString());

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
	openWebAddress(webAddressForAction("viewUsersGuide").value_or(QString()));
}

void OVAppDelegate::viewWhatsNew() {
	openWebAddress(webAddressForAction("viewWhatsNew").value_or(QString()));
}

std::optional<QString> OVAppDelegate::webAddressForAction(const QByteArray& action) const {
	if (action == "viewUsersGuide")
		return sQString(CPreferences::getString(kUsersGuideAddressPref));
	if (action == "viewWhatsNew")
		return sQString(CPreferences::getString(kWhatsNewAddressPref));
	return HVAppDelegate::webAddressForAction(action);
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
