// AACAudioCodecSettingsWindow: what the settings windows of the two AAC
// encoders share: the bit-rate control mode, the bit rate (or bit-rate
// range) offered for the track's sample rate in that mode, "Recommended"
// first, and the quality. The window edits a record the runner owns; the
// record changes only through retrieveSettingsFromUI. A subclass brings the
// interface file, its strings table and the encoder's bit-rate menus.
#pragma once

#include "AudioCodecSettingsWindow.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <QPointer>
#include <QString>

class CAACAudioCodecEncodingSettings;
class CAudioTrackMediaInfo;
class CMediaInfoBitrateInfo;
class QComboBox;
class QLabel;
class QSlider;

class AACAudioCodecSettingsWindow : public AudioCodecSettingsWindow {
public:
	// The encoder's bit-rate menu for a track and a control mode.
	using BitRateInfosProc = TPtrArray<const CMediaInfoBitrateInfo*> (*)(const CAudioTrackMediaInfo&, SInt32);

	~AACAudioCodecSettingsWindow() override;

	QComboBox* bitrateControlModePopUpButton() const;
	QLabel* bitrateTitleTextField() const;
	QComboBox* bitratePopUpButton() const;
	QSlider* qualitySlider() const;

	// The bit-rate title and list for the selected mode, the record's bit rate
	// selected where the list holds it, else "Recommended".
	void updateUI();
	void bitrateControlModeChanged();
	// Copies the mode, the selected entry's bit rate and the quality into the
	// record.
	void retrieveSettingsFromUI();

protected:
	// className names the strings table.
	AACAudioCodecSettingsWindow(QWidget* parent, const QString& className, BitRateInfosProc bitRateInfosProc);

	// The subclass's controls, once its interface file is set up.
	void awakeFromInterfaceFile(QComboBox* bitrateControlModePopUpButton, QLabel* bitrateTitleTextField,
	                            QComboBox* bitratePopUpButton, QSlider* qualitySlider);
	// Keeps both (neither is owned; both must outlive the window) and fills
	// the controls from the record.
	void setupRecord(CAACAudioCodecEncodingSettings* settings, const CAudioTrackMediaInfo* audioTrackMediaInfo);

private:
	QString mClassName;
	BitRateInfosProc mBitRateInfosProc;
	CAACAudioCodecEncodingSettings* mSettings = nullptr;
	const CAudioTrackMediaInfo* mAudioTrackMediaInfo = nullptr;
	QPointer<QComboBox> mBitrateControlModePopUpButton;
	QPointer<QLabel> mBitrateTitleTextField;
	QPointer<QComboBox> mBitratePopUpButton;
	QPointer<QSlider> mQualitySlider;
};
