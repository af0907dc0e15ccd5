// HVTextField: a one-line text field that reports the user's edits to
// procedures instead of signals: when editing begins (the first change after
// the field was entered), after every change (with the whole current text)
// and when editing ends (Return, or the field losing the focus after a
// change). Each procedure does nothing until it is set.
#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

class HVTextField : public QLineEdit {
public:
	using EditingProc = std::function<void()>;
	using ChangeProc = std::function<void(const QString& text)>;

	explicit HVTextField(QWidget* parent = nullptr);

	const EditingProc& didBeginEditingProc() const { return mDidBeginEditingProc; }
	void setDidBeginEditingProc(EditingProc proc);
	const ChangeProc& didChangeProc() const { return mDidChangeProc; }
	void setDidChangeProc(ChangeProc proc);
	const EditingProc& didEndEditingProc() const { return mDidEndEditingProc; }
	void setDidEndEditingProc(EditingProc proc);

protected:
	// Each runs after the field's own handling of the edit; subclasses that
	// override them call the base to keep the procedures running.
	virtual void textDidBeginEditing();
	virtual void textDidChange();
	virtual void textDidEndEditing();

private:
	EditingProc mDidBeginEditingProc = [] {};
	ChangeProc mDidChangeProc = [](const QString&) {};
	EditingProc mDidEndEditingProc = [] {};
	bool mIsEditing = false;
};
