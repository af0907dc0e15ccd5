/*
 * Provides the setup shared by the codec settings windows and a rule for ordering three bit-rate
 * pop-ups. The interface file is localized, and OK and Cancel are found by object name, with OK
 * made the default button.
 */
#include "AudioCodecSettingsWindow.h"

#include "HVContentView.h"
#include "MediaFileSettingsWindow.h"

#include <QComboBox>
#include <QPushButton>

AudioCodecSettingsWindow::AudioCodecSettingsWindow(QWidget* parent) : HVWindow(parent) {}

AudioCodecSettingsWindow::~AudioCodecSettingsWindow() = default;

// Must run after the interface file has built the content view, because the buttons are looked up
// among its children; a missing button leaves its pointer null.
void AudioCodecSettingsWindow::awakeFromInterfaceFile(const QString& className) {
	sLocalizeInterfaceFile(*contentView(), className);
	mOKButton = contentView()->findChild<QPushButton*>(QStringLiteral("okButton"));
	mCancelButton = contentView()->findChild<QPushButton*>(QStringLiteral("cancelButton"));
	if (mOKButton != nullptr)
		mOKButton->setDefault(true);
	HVWindow::awakeFromInterfaceFile();
}

// With minimum 2, middle 4 and maximum 5, setting maximum to 3 moves middle to 3 and leaves
// minimum at 2. A changed pop-up that matches none of the three moves nothing.
void sOrderBitRatePopUps(QComboBox& minimum, QComboBox& middle, QComboBox& maximum, const QComboBox& changed) {
	if (&changed == &middle) {
		int index = middle.currentIndex();
		if (minimum.currentIndex() > index)
			minimum.setCurrentIndex(index);
		if (maximum.currentIndex() < index)
			maximum.setCurrentIndex(index);
	} else if (&changed == &minimum) {
		int index = minimum.currentIndex();
		if (middle.currentIndex() < index)
			middle.setCurrentIndex(index);
		if (maximum.currentIndex() < index)
			maximum.setCurrentIndex(index);
	} else if (&changed == &maximum) {
		int index = maximum.currentIndex();
		if (middle.currentIndex() > index)
			middle.setCurrentIndex(index);
		if (minimum.currentIndex() > index)
			minimum.setCurrentIndex(index);
	}
}
