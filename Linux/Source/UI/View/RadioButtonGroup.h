// RadioButtonGroup: makes four separate radio buttons act as one control.
// The group keeps no selection of its own: the buttons' states are the
// truth. A click on any of the buttons selects it alone and calls the
// group's action once, with the group.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;

class RadioButtonGroup : public QObject {
public:
	using Action = std::function<void(QObject* target, RadioButtonGroup* group)>;

	explicit RadioButtonGroup(QObject* parent = nullptr);

	// The group watches the buttons without owning them. Each button stops
	// being exclusive among its siblings (the group decides) and reports its
	// clicks to radioButtonChanged.
	void setRadioButton1(QAbstractButton* button);
	void setRadioButton2(QAbstractButton* button);
	void setRadioButton3(QAbstractButton* button);
	void setRadioButton4(QAbstractButton* button);
	QAbstractButton* radioButton1() const { return mRadioButtons[0]; }
	QAbstractButton* radioButton2() const { return mRadioButtons[1]; }
	QAbstractButton* radioButton3() const { return mRadioButtons[2]; }
	QAbstractButton* radioButton4() const { return mRadioButtons[3]; }

	// Button n + 1 on, the others off; an index above 3 turns all four off.
	void selectButtonAtIndex(unsigned index);
	// 0, 1 or 2 for the first of buttons 1 to 3 that is on, else 3.
	unsigned indexOfSelectedButton() const;

	// The target is watched, not owned: once it is destroyed the action gets
	// null.
	void setTargetAction(QObject* target, Action action);

	// The index of the sender (3 for any sender other than buttons 1 to 3),
	// selects it, then calls the action once.
	void radioButtonChanged(QObject* sender);

private:
	void setRadioButton(unsigned index, QAbstractButton* button);

	QPointer<QAbstractButton> mRadioButtons[4];
	QPointer<QObject> mTargetObject;
	Action mAction;
};
