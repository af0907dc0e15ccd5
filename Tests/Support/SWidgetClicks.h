// Clicks of the widget tests, made as a user makes them: a button clicked
// where a user would (a check box or radio button on its box), also from
// inside a turn of the main loop as a user's click arrives, an item of a
// pop-up button chosen by opening its list and clicking the item.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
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

// A user's click is handled inside a turn of the main loop, beside the
// timers that are ready in the same turn (the steps of the co-operative
// tasks among them), not between two turns as a click from the test body
// is. This one is posted and handled so; it returns once it was handled.
inline void sClickButtonWhileTheLoopTurns(QAbstractButton* button) {
	ASSERT_NE(button, nullptr);
	auto clicked = std::make_shared<bool>(false);
	QTimer::singleShot(0, [target = QPointer<QAbstractButton>(button), clicked] {
		if (target != nullptr)
			sClickButton(target);
		*clicked = true;
	});
	ASSERT_TRUE(QTest::qWaitFor([&] { return *clicked; }, 30000)) << "the posted click was not handled";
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
