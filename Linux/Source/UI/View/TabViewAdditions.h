// Additions to the tab widget. A tab's identifier is the object name of its
// page, as the interface files set it.
#pragma once

#include <QString>

class QTabWidget;
class QWidget;

// The index of the selected tab; -1 when there is none.
int indexOfSelectedTab(const QTabWidget& tabView);
// The page with the identifier, or null.
QWidget* tabViewItemForIdentifier(const QTabWidget& tabView, const QString& identifier);
// Removes and destroys the page with the identifier; nothing when no tab has
// it.
void removeTabViewItemWithIdentifier(QTabWidget& tabView, const QString& identifier);
