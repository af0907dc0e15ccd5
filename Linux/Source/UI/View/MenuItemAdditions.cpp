#include "MenuItemAdditions.h"

#include "MenuAdditions.h"
#include "MenuAdditionsSetup.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QtDebug>

namespace {

const char* const kTagProperty = "orvalisTag";
const char* const kActionProperty = "orvalisAction";
const char* const kTargetProperty = "orvalisTarget";
const char* const kConnectedProperty = "orvalisActionConnected";

// Where the title's access key is (the character after a single "&"; "&&"
// shows an "&"); -1 when it has none.
qsizetype sAccessKeyIndex(const QString& title) {
	for (qsizetype index = 0; index + 1 < title.size(); index++) {
		if (title.at(index) != QLatin1Char('&'))
			continue;
		if (title.at(index + 1) != QLatin1Char('&'))
			return index + 1;
		index++;
	}
	return -1;
}

} // namespace

void setTargetAction(QAction& item, QObject* target, const QByteArray& action) {
	item.setProperty(kTargetProperty, QVariant::fromValue(QPointer<QObject>(target)));
	item.setProperty(kActionProperty, action);
	if (item.property(kConnectedProperty).toBool())
		return;
	item.setProperty(kConnectedProperty, true);
	QObject::connect(&item, &QAction::triggered, &item, [&item]() {
		// A registered submenu reports the chosen item to the forwarder, which
		// sends the action; every other item sends its own.
		QMenu* menu = getMenu(item);
		if (MenuAdditionsSetup::isSubmenuRegistered(menu))
			MenuAdditionsSetup::shared().menuWillSendAction(*menu, item);
		else
			(void)sendAction(item);
	});
}

QObject* getTarget(const QAction& item) {
	return item.property(kTargetProperty).value<QPointer<QObject>>();
}

QByteArray getAction(const QAction& item) {
	return item.property(kActionProperty).toByteArray();
}

bool sendAction(QAction& item) {
	QObject* target = getTarget(item);
	QByteArray action = getAction(item);
	if ((target == nullptr) || action.isEmpty())
		return false;
	// Asked first, so that a method without the item is called without
	// Qt's complaint about the form it does not have.
	const QMetaObject* meta = target->metaObject();
	if ((meta->indexOfMethod(action + "(QAction*)") >= 0) &&
	    QMetaObject::invokeMethod(target, action.constData(), Qt::DirectConnection, Q_ARG(QAction*, &item)))
		return true;
	if ((meta->indexOfMethod(action + "()") >= 0) &&
	    QMetaObject::invokeMethod(target, action.constData(), Qt::DirectConnection))
		return true;
	qWarning().noquote() << "Menu item - target has no method" << action << "for item" << item.text();
	return false;
}

void setShownKey(QAction& item, const QKeySequence& key) {
	QString title = item.text().section(QLatin1Char('\t'), 0, 0);
	item.setText(key.isEmpty() ? title : title + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
}

void setTitle(QAction& item, const QString& title) {
	QString oldTitle = item.text().section(QLatin1Char('\t'), 0, 0);
	QString shownKey = item.text().section(QLatin1Char('\t'), 1);
	QString newTitle = title;
	// A window retitles an item of its own menu (Close becomes Close
	// Window): the item keeps the access key it has in that menu, where no
	// other item takes it, unless the new title brings one of its own.
	qsizetype oldKey = sAccessKeyIndex(oldTitle);
	if ((oldKey >= 0) && (sAccessKeyIndex(newTitle) < 0)) {
		QChar key = oldTitle.at(oldKey);
		qsizetype index = newTitle.indexOf(key, 0, Qt::CaseInsensitive);
		if (index >= 0)
			newTitle.insert(index, QLatin1Char('&'));
		else
			newTitle += QStringLiteral(" (&") + key + QLatin1Char(')');
	}
	item.setText(shownKey.isEmpty() ? newTitle : newTitle + QLatin1Char('\t') + shownKey);
}

int getTag(const QAction& item) {
	return item.property(kTagProperty).toInt();
}

void setTag(QAction& item, int tag) {
	item.setProperty(kTagProperty, tag);
}

QMenu* getMenu(const QAction& item) {
	for (QObject* object : item.associatedObjects()) {
		auto* menu = qobject_cast<QMenu*>(object);
		// A submenu's own item is associated with the menu that shows it, not
		// with the submenu.
		if ((menu != nullptr) && (menu->menuAction() != &item))
			return menu;
	}
	return nullptr;
}

void setTargetRecursive(QAction& item, QObject* target, const QByteArray& action) {
	QMenu* submenu = item.menu<QMenu*>();
	if (submenu == nullptr) {
		setTargetAction(item, target, action);
		return;
	}
	for (QAction* subitem : submenu->actions()) {
		if (!subitem->isSeparator())
			setTargetRecursive(*subitem, target, action);
	}
	QMenu* menu = getMenu(item);
	if ((menu == nullptr) || !isInMainMenu(*menu))
		MenuAdditionsSetup::registerSubmenu(*submenu);
}

void setEnabledRecursive(QAction& item, bool enabled) {
	QMenu* submenu = item.menu<QMenu*>();
	if (submenu == nullptr) {
		item.setEnabled(enabled);
		return;
	}
	for (QAction* subitem : submenu->actions()) {
		if (!subitem->isSeparator())
			setEnabledRecursive(*subitem, enabled);
	}
}

QAction* additionsParentItem(const QAction& item) {
	QMenu* menu = getMenu(item);
	return (menu != nullptr) ? superMenuItem(*menu) : nullptr;
}

void logWithChildrenInternal(const QAction& item, const QString& prefix) {
	qInfo().noquote() << QStringLiteral("%1item: %2").arg(prefix, item.isSeparator() ? "-" : item.text());
	if (QMenu* submenu = item.menu<QMenu*>())
		logWithChildrenInternal(*submenu, prefix + QStringLiteral("  "));
}
