#include "TabViewAdditions.h"

#include <QTabWidget>

int indexOfSelectedTab(const QTabWidget& tabView) {
	return tabView.currentIndex();
}

QWidget* tabViewItemForIdentifier(const QTabWidget& tabView, const QString& identifier) {
	for (int i = 0; i < tabView.count(); i++) {
		QWidget* page = tabView.widget(i);
		if (page->objectName() == identifier)
			return page;
	}
	return nullptr;
}

void removeTabViewItemWithIdentifier(QTabWidget& tabView, const QString& identifier) {
	QWidget* page = tabViewItemForIdentifier(tabView, identifier);
	if (page == nullptr)
		return;
	tabView.removeTab(tabView.indexOf(page));
	// A removed page would otherwise stay a hidden child of the tab widget.
	delete page;
}
