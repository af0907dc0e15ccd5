/*
 * Ties four buttons into one choice by hand. Each button set through setRadioButton loses Qt's own
 * exclusivity and routes its clicks to radioButtonChanged. That method switches every button
 * through selectButtonAtIndex and then calls the stored action with the watched target.
 */
#include "RadioButtonGroup.h"

#include <QAbstractButton>

RadioButtonGroup::RadioButtonGroup(QObject* parent) : QObject(parent) {}

void RadioButtonGroup::setRadioButton(unsigned index, QAbstractButton* button) {
	// A replaced button is disconnected first, so its clicks no longer reach the group.
	if (mRadioButtons[index] != nullptr)
		QObject::disconnect(mRadioButtons[index], nullptr, this, nullptr);
	mRadioButtons[index] = button;
	if (button == nullptr)
		return;
	// Siblings that excluded each other would refuse "all off".
	button->setAutoExclusive(false);
	button->setCheckable(true);
	QObject::connect(button, &QAbstractButton::clicked, this, [this, button]() { radioButtonChanged(button); });
}

void RadioButtonGroup::setRadioButton1(QAbstractButton* button) {
	setRadioButton(0, button);
}

void RadioButtonGroup::setRadioButton2(QAbstractButton* button) {
	setRadioButton(1, button);
}

void RadioButtonGroup::setRadioButton3(QAbstractButton* button) {
	setRadioButton(2, button);
}

void RadioButtonGroup::setRadioButton4(QAbstractButton* button) {
	setRadioButton(3, button);
}

void RadioButtonGroup::selectButtonAtIndex(unsigned index) {
	for (unsigned i = 0; i < 4; i++) {
		if (mRadioButtons[i] != nullptr)
			mRadioButtons[i]->setChecked(i == index);
	}
}

unsigned RadioButtonGroup::indexOfSelectedButton() const {
	// Button 4 is never tested: 3 comes back whenever buttons 1 to 3 are all off, even when no
	// button is on.
	for (unsigned i = 0; i < 3; i++) {
		if ((mRadioButtons[i] != nullptr) && mRadioButtons[i]->isChecked())
			return i;
	}
	return 3;
}

void RadioButtonGroup::setTargetAction(QObject* target, Action action) {
	mTargetObject = target;
	mAction = std::move(action);
}

void RadioButtonGroup::radioButtonChanged(QObject* sender) {
	unsigned index = 3;
	// A click on button 4, or from any other sender, keeps index 3, which turns button 4 on alone.
	for (unsigned i = 0; i < 3; i++) {
		if ((sender != nullptr) && (sender == mRadioButtons[i]))
			index = i;
	}
	selectButtonAtIndex(index);
	if (mAction)
		mAction(mTargetObject, this);
}
