// What the tests of the option windows share: a colour registry handed to
// the windows for the length of a test, times written with hundredths of a
// second, files written into the test's folder, and a way to act on a modal
// window while its run is in progress.
#pragma once

#include "CAudioDisplaySettings.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "HVWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

class SOptionWindowTest : public testing::Test {
protected:
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		mUnits = CAudioDisplaySettings::getTimeReferenceUnits();
		// Hours, minutes and seconds with hundredths: "0:00:01.50".
		CAudioDisplaySettings::setTimeReferenceUnits(CAudioDisplaySettings::kTimeReferenceUnitsHMS);
	}
	void TearDown() override {
		CAudioDisplaySettings::setTimeReferenceUnits(mUnits);
		HVWindow::setColorRegistry(nullptr);
	}

	// A file of these bytes in the test's home folder; returns its path.
	static std::string sWriteFile(const std::string& name, const std::string& bytes) {
		std::string path = std::string(std::getenv("HOME")) + "/" + name;
		std::ofstream(path, std::ios::binary) << bytes;
		return path;
	}

	CColorRegistry mRegistry;
	UInt32 mUnits = 0;
};

// Runs the action on the first visible top-level window of the class once
// the event loop of a modal run turns; a window that never shows fails the
// test and ends the run.
template <class W>
void sWhenShown(std::function<void(W& window)> action, int triesLeft = 200) {
	QTimer::singleShot(10, [action, triesLeft]() {
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			if (auto* window = dynamic_cast<W*>(widget); (window != nullptr) && window->isVisible()) {
				action(*window);
				return;
			}
		}
		if (triesLeft > 0) {
			sWhenShown<W>(action, triesLeft - 1);
			return;
		}
		ADD_FAILURE() << "the window never showed";
		if (QWidget* modal = QApplication::activeModalWidget()) {
			modal->close();
		}
	});
}

// A user's click on a button: at the centre of a push button, on the box of
// a check box or radio button (a wide one's centre may lie past its label).
inline void sClick(QAbstractButton* button) {
	ASSERT_NE(button, nullptr);
	QPoint point = button->rect().center();
	if ((qobject_cast<QCheckBox*>(button) != nullptr) || (qobject_cast<QRadioButton*>(button) != nullptr))
		point.setX(std::min(8, button->width() / 2));
	QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, point);
}

// A user's typing into a field: select what is there, type, press Return.
inline void sType(QWidget* field, const QString& text) {
	ASSERT_NE(field, nullptr);
	QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
	QTest::keyClick(field, Qt::Key_Backspace);
	for (QChar character : text) {
		// Qt Test types only Latin-1 keys by code; others go as key text.
		if (character.unicode() < 0x80)
			QTest::keyClick(field, char(character.unicode()));
		else
			QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
	}
	QTest::keyClick(field, Qt::Key_Return);
}
