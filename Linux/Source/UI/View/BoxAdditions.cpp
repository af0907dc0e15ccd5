/*
 * Enables or disables only the box's direct children; deeper widgets follow their parents.
 */
#include "BoxAdditions.h"

#include <QGroupBox>

void setEnabled(QGroupBox& box, bool enabled) {
	for (QWidget* widget : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
		widget->setEnabled(enabled);
}
