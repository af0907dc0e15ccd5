/*
 * Builds and inspects menus of QAction items. Items are added as copies of templates through
 * sAppendCopy, which recreates submenus and carries the tag, target and action properties. The
 * target-and-action variants then rewire each copy through setTargetRecursive once it sits in its
 * menu. Lookups walk menu trees depth first, and the supermenu functions climb through each menu
 * action's associated objects, where the showing menu or menu bar appears.
 */
#include "MenuAdditions.h"

#include "MenuItemAdditions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtDebug>

#include <functional>

namespace {

// Appends a copy of the item to the menu and returns it. The copy of an item
// with a submenu is the item of a new submenu holding copies of the
// template's items.
QAction* sAppendCopy(QMenu& menu, const QAction& item) {
	// The menu makes a fresh separator; a separator carries no state to copy.
	if (item.isSeparator())
		return menu.addSeparator();

	QAction* copy = nullptr;
	if (QMenu* templateSubmenu = item.menu<QMenu*>()) {
		// The new submenu is parented to the destination menu, so it goes when that menu goes; its
		// items are copied recursively before its menu action takes the template's state.
		auto* submenu = new QMenu(item.text(), &menu);
		for (const QAction* subitem : templateSubmenu->actions())
			(void)sAppendCopy(*submenu, *subitem);
		copy = submenu->menuAction();
	} else {
		copy = new QAction(item.text(), &menu);
	}
	copy->setObjectName(item.objectName());
	copy->setIcon(item.icon());
	copy->setShortcut(item.shortcut());
	copy->setToolTip(item.toolTip());
	copy->setCheckable(item.isCheckable());
	copy->setChecked(item.isChecked());
	copy->setEnabled(item.isEnabled());
	copy->setVisible(item.isVisible());
	copy->setFont(item.font());
	copy->setData(item.data());
	setTag(*copy, getTag(item));
	// Target and action are set only when the template has one, so a plain copy gets no triggered
	// connection.
	if ((getTarget(item) != nullptr) || !getAction(item).isEmpty())
		setTargetAction(*copy, getTarget(item), getAction(item));
	menu.addAction(copy);
	return copy;
}

QAction* sFindDepthFirst(const QMenu& menu, const std::function<bool(const QAction&)>& matches) {
	for (QAction* item : menu.actions()) {
		// Separators are never tested or returned.
		if (item->isSeparator())
			continue;
		if (matches(*item))
			return item;
		if (QMenu* submenu = item->menu<QMenu*>()) {
			if (QAction* found = sFindDepthFirst(*submenu, matches))
				return found;
		}
	}
	return nullptr;
}

} // namespace

void addItems(QMenu& menu, const QList<QAction*>& items) {
	for (const QAction* item : items)
		(void)sAppendCopy(menu, *item);
}

void addItemsWithTargetAction(QMenu& menu, const QList<QAction*>& items, QObject* target, const QByteArray& action) {
	for (const QAction* item : items) {
		QAction* copy = sAppendCopy(menu, *item);
		// A submenu copy passes the target to each of its non-separator items through
		// setTargetRecursive; separators get nothing.
		if (!copy->isSeparator())
			setTargetRecursive(*copy, target, action);
	}
}

void addItemsFromMenu(QMenu& menu, const QMenu& otherMenu) {
	addItems(menu, otherMenu.actions());
}

void addItemsFromMenuWithTargetAction(QMenu& menu, const QMenu& otherMenu, QObject* target, const QByteArray& action) {
	addItemsWithTargetAction(menu, otherMenu.actions(), target, action);
}

QAction* addEnabledItemWithTitleTargetActionKeyEquivalent(QMenu& menu, const QString& title, QObject* target,
                                                          const QByteArray& action, const QString& keyEquivalent) {
	// The item made here is a template only: the menu holds its copy.
	QAction item(title);
	item.setShortcut(shortcutForKeyEquivalent(keyEquivalent));
	addItemsWithTargetAction(menu, {&item}, target, action);
	// addItemsWithTargetAction appends exactly one item, so the last item is the menu's copy; the
	// stack template dies on return.
	QAction* last = lastItem(menu);
	last->setEnabled(true);
	return last;
}

QAction* addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(QMenu& menu, const QString& title,
                                                                           QObject* target, const QByteArray& action,
                                                                           const QString& keyEquivalent,
                                                                           const QVariant& representedObject) {
	QAction* item = addEnabledItemWithTitleTargetActionKeyEquivalent(menu, title, target, action, keyEquivalent);
	item->setData(representedObject);
	return item;
}

QAction* addSubmenuWithTitle(QMenu& menu, QMenu* submenu, const QString& title) {
	// Passing the submenu's own window flags keeps it a pop-up; setParent with a parent alone
	// resets a widget's flags.
	submenu->setParent(&menu, submenu->windowFlags());
	submenu->setTitle(title);
	menu.addAction(submenu->menuAction());
	return submenu->menuAction();
}

QMenu* superMenu(const QMenu& menu) {
	// A menu action is associated with each widget it was added to; the menu itself is skipped,
	// and any other QMenu among them shows this menu as a submenu.
	for (QObject* object : menu.menuAction()->associatedObjects()) {
		auto* other = qobject_cast<QMenu*>(object);
		if ((other != nullptr) && (other != &menu))
			return other;
	}
	return nullptr;
}

QAction* superMenuItem(const QMenu& menu) {
	for (QObject* object : menu.menuAction()->associatedObjects()) {
		// Unlike superMenu, a menu bar counts here, so a top-level menu of the menu bar still has
		// a supermenu item: its own menu action.
		if ((qobject_cast<QMenuBar*>(object) != nullptr) ||
		    ((qobject_cast<QMenu*>(object) != nullptr) && (object != &menu)))
			return menu.menuAction();
	}
	return nullptr;
}

QMenu* topmostMenu(QMenu& menu) {
	QMenu* current = &menu;
	// A menu cannot hold itself, but a tree built by hand could loop.
	for (int depth = 0; depth < 64; depth++) {
		// The walk stops after 64 levels, returning the menu reached at that depth.
		QMenu* above = superMenu(*current);
		if (above == nullptr)
			break;
		current = above;
	}
	return current;
}

bool isInMainMenu(QMenu& menu) {
	// Only the root is checked: the tree counts as the main menu when its topmost menu's action
	// sits in a menu bar.
	for (QObject* object : topmostMenu(menu)->menuAction()->associatedObjects()) {
		if (qobject_cast<QMenuBar*>(object) != nullptr)
			return true;
	}
	return false;
}

QAction* submenuItemWithAction(const QMenu& menu, const QByteArray& action) {
	return sFindDepthFirst(menu, [&action](const QAction& item) { return getAction(item) == action; });
}

QAction* submenuItemWithRepresentedObjectEquivalentTo(const QMenu& menu, const QVariant& object) {
	return sFindDepthFirst(menu, [&object](const QAction& item) { return item.data() == object; });
}

QAction* lastItem(const QMenu& menu) {
	QList<QAction*> items = menu.actions();
	return items.isEmpty() ? nullptr : items.last();
}

void setAllItemsToState(QMenu& menu, bool checked) {
	for (QAction* item : menu.actions()) {
		if (item->isSeparator())
			continue;
		// The item is made checkable first, because setChecked has no effect on an action that is
		// not checkable.
		item->setCheckable(true);
		item->setChecked(checked);
	}
}

void logWithChildren(const QMenu& menu) {
	logWithChildrenInternal(menu, QString());
}

void logWithChildrenInternal(const QMenu& menu, const QString& prefix) {
	qInfo().noquote() << QStringLiteral("%1Menu: %2").arg(prefix, menu.title());
	// Each item goes through the QAction overload, which logs it and recurses into its submenu
	// with a deeper prefix.
	for (const QAction* item : menu.actions())
		logWithChildrenInternal(*item, prefix + QStringLiteral("  "));
}

QKeySequence shortcutForKeyEquivalent(const QString& keyEquivalent) {
	if (keyEquivalent.isEmpty())
		return QKeySequence();
	QChar character = keyEquivalent.at(0);
	// Only the first character counts: "s" gives Ctrl+S, "S" gives Ctrl+Shift+S, and a digit,
	// never upper case, gives Ctrl+1 for "1".
	QString modifiers = character.isUpper() ? QStringLiteral("Ctrl+Shift+") : QStringLiteral("Ctrl+");
	return QKeySequence(modifiers + character.toUpper());
}
