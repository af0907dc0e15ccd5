// AudioCodecSettingsWindow: what the settings windows of the codecs share:
// the interface file's texts translated through the class's strings table,
// and the OK and Cancel buttons ("okButton", "cancelButton").
#pragma once

#include "HVWindow.h"

#include <QPointer>
#include <QPushButton>

class QComboBox;

class AudioCodecSettingsWindow : public HVWindow {
public:
	explicit AudioCodecSettingsWindow(QWidget* parent = nullptr);
	~AudioCodecSettingsWindow() override;

	QPushButton* okButton() const { return mOKButton; }
	QPushButton* cancelButton() const { return mCancelButton; }

protected:
	void awakeFromInterfaceFile(const QString& className);

private:
	QPointer<QPushButton> mOKButton;
	QPointer<QPushButton> mCancelButton;
};

// Keeps three pop-ups of one list ordered by item index, minimum <= middle
// <= maximum, after the one at changed was set: the others move to it where
// they are on its wrong side.
void sOrderBitRatePopUps(QComboBox& minimum, QComboBox& middle, QComboBox& maximum, const QComboBox& changed);
