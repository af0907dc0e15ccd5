#include "MenuAdditionsSetup.h"

#include "MenuItemAdditions.h"

#include <QAction>
#include <QMenu>

namespace {

const char* const kRegisteredProperty = "orvalisSubmenuForwarded";

} // namespace

MenuAdditionsSetup& MenuAdditionsSetup::shared() {
	// Kept until exit: registered menus may outlive any owner we could give it.
	static MenuAdditionsSetup* sShared = new MenuAdditionsSetup();
	return *sShared;
}

void MenuAdditionsSetup::registerSubmenu(QMenu& submenu) {
	(void)shared();
	submenu.setProperty(kRegisteredProperty, true);
}

bool MenuAdditionsSetup::isSubmenuRegistered(const QMenu* menu) {
	return (menu != nullptr) && menu->property(kRegisteredProperty).toBool();
}

void MenuAdditionsSetup::menuWillSendAction(QMenu& submenu, QAction& item) {
	// Only the items of the reporting submenu itself: deeper ones are
	// reported by their own submenus.
	if (getMenu(item) != &submenu)
		return;
	(void)sendAction(item);
}
