// Clicks of the widget tests, made as a user makes them: a button clicked
// where a user would (a check box or radio button on its box), an item of a
// pop-up button chosen by opening its list and clicking the item.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QString>
#include <QTest>

#include <algorithm>
#include <ostream>

// Shows texts in gtest's messages.
inline void PrintTo(const QString& text, std::ostream* stream) {
	*stream << '"' << text.toStdString() << '"';
}

inline void sClickButton(QAbstractButton* button) {
	ASSERT_NE(button, nullptr);
	QPoint point = button->rect().center();
	if ((qobject_cast<QCheckBox*>(button) != nullptr) || (qobject_cast<QRadioButton*>(button) != nullptr))
		point.setX(std::min(8, button->width() / 2));
	QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, point);
}

inline void sChooseComboItem(QComboBox& popUpButton, int index) {
	ASSERT_GE(index, 0);
	popUpButton.setFocus();
	QTest::keyClick(&popUpButton, Qt::Key_Space);
	QAbstractItemView* view = popUpButton.view();
	ASSERT_TRUE(view->isVisible());
	QRect rect = view->visualRect(popUpButton.model()->index(index, 0));
	// An item wider than a narrow list is clicked inside the list.
	QPoint point(std::min(rect.center().x(), view->viewport()->width() / 2), rect.center().y());
	QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
	if (view->isVisible())
		popUpButton.hidePopup();
}
