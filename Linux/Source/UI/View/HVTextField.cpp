/*
 * Turns QLineEdit's textEdited and editingFinished signals into begin, change and end callbacks;
 * mIsEditing pairs each begin with one end. The setters replace an empty function with one that
 * does nothing, so the callbacks run without checks.
 */
#include "HVTextField.h"

#include <utility>

HVTextField::HVTextField(QWidget* parent) : QLineEdit(parent) {
	// textEdited comes only from the user, never from setText.
	QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
		if (!mIsEditing) {
			mIsEditing = true;
			textDidBeginEditing();
		}
		textDidChange();
	});
	QObject::connect(this, &QLineEdit::editingFinished, this, [this]() {
		// If editingFinished arrives without a user edit before it, nothing is reported, so no end
		// is ever sent without a begin.
		if (!mIsEditing)
			return;
		mIsEditing = false;
		textDidEndEditing();
	});
}

void HVTextField::setDidBeginEditingProc(EditingProc proc) {
	mDidBeginEditingProc = proc ? std::move(proc) : EditingProc([] {});
}

void HVTextField::setDidChangeProc(ChangeProc proc) {
	mDidChangeProc = proc ? std::move(proc) : ChangeProc([](const QString&) {});
}

void HVTextField::setDidEndEditingProc(EditingProc proc) {
	mDidEndEditingProc = proc ? std::move(proc) : EditingProc([] {});
}

void HVTextField::textDidBeginEditing() {
	mDidBeginEditingProc();
}

void HVTextField::textDidChange() {
	mDidChangeProc(text());
}

void HVTextField::textDidEndEditing() {
	mDidEndEditingProc();
}
