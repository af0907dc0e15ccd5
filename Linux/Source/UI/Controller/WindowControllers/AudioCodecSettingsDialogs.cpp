/*
 * Replaces the settings procedures of the FLAC, Vorbis, LAME and two AAC encoders with Qt dialogs.
 * sAttachAudioCodecSettingsDialogs walks every write type in the registry and sets mSettingsUIProc
 * on each encoding settings entry whose codec ID matches a row of kCodecSettingsDialogRows. In
 * dialog mode with a track, each runner reads the track's codec settings record into the codec's
 * settings type, fills a new window from it and runs it through sRunModally. It then writes the
 * record back to the track after OK and after Cancel alike. Any other mode, or a call without a
 * track, goes to the codec's own run...UI procedure.
 */
#include "AudioCodecSettingsDialogs.h"
#include "QtStrings.h"

#include "AACAppleLosslessEncodingSettings.h"
#include "AACLCAudioCodecSettingsWindow.h"
#include "AACLDAudioCodecSettingsWindow.h"
#include "CAACLCAudioCodecEncodingSettings.h"
#include "CAACLDAudioCodecEncodingSettings.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CFLACAudioCodec.h"
#include "CFLACAudioCodecEncodingSettings.h"
#include "CLAMEAudioCodec.h"
#include "CLAMEAudioCodecEncodingSettings.h"
#include "CMediaFileRegistry.h"
#include "CMediaInfoBitrateInfo.h"
#include "CVorbisAudioCodec.h"
#include "CVorbisAudioCodecBitRangeMenuItem.h"
#include "CVorbisAudioCodecEncodingSettings.h"
#include "FLACAudioCodecSettingsWindow.h"
#include "HVWindowController.h"
#include "LAMEAudioCodecSettingsWindow.h"
#include "VorbisAudioCodecSettingsWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// sRunAACAudioCodecDialog compares the track's codec type ID with these two IDs to choose the
// window it opens.
constexpr OSType kCodecIDAACLowComplexity = sFourCharCode("mp4a");
constexpr OSType kCodecIDAACLowDelay = sFourCharCode("aacl");

// Runs the window modally; after OK, collect reads its controls. The
// controller takes the window over and deletes it before returning.
void sRunModally(AudioCodecSettingsWindow* window, const std::function<void()>& collect) {
	// The clicked button's tag decides the outcome: 0 is taken as OK, and any other tag leaves the
	// settings as the window found them.
	HVWindowController controller(window);
	controller.setOKButton(window->okButton());
	controller.setCancelButton(window->cancelButton());
	if (controller.runModalAndReturnClickedButtonTag() == 0)
		collect();
}

// Only this mode opens a window; each runner hands every other mode to the engine's procedure for
// the codec.
bool sIsDialogMode(UInt32 mode) {
	return mode == CAudioCodecEncodingSettings::kSettingsUIModeDialog;
}

// The index of the item carrying the tag; -1 when none.
int sIndexOfTag(const QComboBox& popUpButton, qlonglong tag) {
	// Items are added with qlonglong data, so callers pass the tag as qlonglong too for the data
	// to compare equal.
	return popUpButton.findData(tag);
}

void sRunFLACAudioCodecDialog(const SAudioCodecSettingsUIInfo& info, UInt32 mode) {
	// Without a track there is no record to edit, so this case goes to the engine's FLAC procedure
	// just as the other modes do.
	if (!sIsDialogMode(mode) || (info.mAudioTrackMediaInfo == nullptr)) {
		runFLACAudioCodecUI(info, mode);
		return;
	}
	CAudioTrackMediaInfo& track = *info.mAudioTrackMediaInfo;
	CFLACAudioCodecEncodingSettings settings(track.getCodecSettings());
	auto* window = new FLACAudioCodecSettingsWindow;
	window->presetSlider()->setValue(settings.mPreset);
	window->setupUIWithSettings(settings);
	// The lambda writes into the local record by reference, and only after OK; the next line
	// stores the record in both cases, so Cancel stores it as read.
	sRunModally(window, [&]() { window->collectUIToSettings(settings); });
	track.setCodecSettings(settings.getData());
}

// The quality slider runs from -1 to 10: the encoder's quality times 10.
constexpr float kVorbisQualityScale = 10.0f;

void sRunVorbisAudioCodecDialog(const SAudioCodecSettingsUIInfo& info, UInt32 mode) {
	if (!sIsDialogMode(mode) || (info.mAudioTrackMediaInfo == nullptr)) {
		runVorbisAudioCodecUI(info, mode);
		return;
	}
	CAudioTrackMediaInfo& track = *info.mAudioTrackMediaInfo;
	CVorbisAudioCodecEncodingSettings settings(track.getCodecSettings());
	// When this list is empty, the average-bit-rate choice is disabled and quality mode is forced
	// below.
	TPtrArray<const CVorbisAudioCodecBitRangeMenuItem*> items = CVorbisAudioCodec::getVorbisBitRangeMenuItems(track);
	auto* window = new VorbisAudioCodecSettingsWindow;
	// This array and bitRates are parallel (0 average, 1 minimum, 2 maximum): each pop-up is
	// filled from, and writes back to, the rate at its own index.
	QComboBox* popUpButtons[] = {window->averageBitratePopUpButton(), window->averageBitrateMinimumPopUpButton(),
	                             window->averageBitrateMaximumPopUpButton()};
	UInt32* bitRates[] = {&settings.mAverageBitrate, &settings.mAverageBitrateMinimum,
	                      &settings.mAverageBitrateMaximum};
	bool hasItems = items.getCount() > 0;
	if (hasItems) {
		// Button id 0 stands for average bit rate and 1 for quality, matching how checkedId is
		// read back on OK.
		window->encodeBasedOnMatrix()
		    ->button((settings.mEncodeBasedOn == CVorbisAudioCodecEncodingSettings::kEncodeBasedOnAverageBitrate) ? 0
		                                                                                                          : 1)
		    ->setChecked(true);
		// The stored rates are pulled into what the track's rate offers; the
		// pulled values are kept, also when the dialog is cancelled.
		UInt32 lowest = items[0]->getBitRate();
		// The items are taken as ordered from lowest to highest. With items 64 through 320, a
		// stored 500 becomes 320 and a stored 0 becomes 64.
		UInt32 highest = items[items.getCount() - 1]->getBitRate();
		for (UInt32* bitRate : bitRates)
			*bitRate = std::clamp(*bitRate, lowest, highest);
		for (size_t index = 0; index < std::size(popUpButtons); index++) {
			for (const CVorbisAudioCodecBitRangeMenuItem* item : items)
				popUpButtons[index]->addItem(sQString(item->getLabel()), qlonglong(item->getBitRate()));
			// A rate that no item carries gives index -1, which leaves the pop-up with no
			// selection; on OK such a pop-up is skipped and its stored rate is kept.
			popUpButtons[index]->setCurrentIndex(sIndexOfTag(*popUpButtons[index], qlonglong(*bitRates[index])));
		}
	} else {
		// Quality mode is the only one left, so it is checked and the average-bit-rate button is
		// disabled.
		window->encodeBasedOnMatrix()->button(1)->setChecked(true);
		window->encodeBasedOnMatrix()->button(0)->setEnabled(false);
	}
	window->averageBitrateNotAvailableView()->setVisible(!hasItems);
	window->averageBitrateMinMaxView()->setVisible(hasItems);
	window->averageBitrateMinimumEnabledCheckBox()->setChecked(settings.mAverageBitrateMinimumEnabled);
	window->averageBitrateMaximumEnabledCheckBox()->setChecked(settings.mAverageBitrateMaximumEnabled);
	window->qualitySlider()->setValue(int(std::lround(settings.mQuality * kVorbisQualityScale)));
	// The window's change handlers are called once by hand, so the controls' enabled states follow
	// the values just set, as though the user had chosen them.
	window->encodeBasedOnChanged();
	window->averageBitrateMinimumEnabledChanged();
	window->averageBitrateMaximumEnabledChanged();
	// Without bit rates the pop-ups stay disabled whatever the check boxes say.
	if (!hasItems)
		window->encodeBasedOnChanged();

	sRunModally(window, [&]() {
		settings.mEncodeBasedOn = (window->encodeBasedOnMatrix()->checkedId() != 0)
		                              ? CVorbisAudioCodecEncodingSettings::kEncodeBasedOnQuality
		                              : CVorbisAudioCodecEncodingSettings::kEncodeBasedOnAverageBitrate;
		// Without items, the bit-rate fields and the check-box flags are kept as read.
		if (hasItems) {
			settings.mAverageBitrateMinimumEnabled = window->averageBitrateMinimumEnabledCheckBox()->isChecked();
			settings.mAverageBitrateMaximumEnabled = window->averageBitrateMaximumEnabledCheckBox()->isChecked();
			for (size_t index = 0; index < std::size(popUpButtons); index++)
				if (popUpButtons[index]->currentIndex() >= 0)
					*bitRates[index] = UInt32(popUpButtons[index]->currentData().toLongLong());
		}
		// The slider holds whole tenths, so 0.45 opens as lround(4.5) = 5 and comes back as 0.5: a
		// quality between tenths is rounded whenever OK is clicked.
		settings.mQuality = Float32(window->qualitySlider()->value()) / kVorbisQualityScale;
	});
	track.setCodecSettings(settings.getData());
}

// The pop-ups' tags are the entries' rates divided by this value, the unit of the stored rates: an
// entry of 128000 is tagged 128 and matches a stored 128.
constexpr UInt32 kBitsPerKilobit = 1000;

void sRunLAMEAudioCodecDialog(const SAudioCodecSettingsUIInfo& info, UInt32 mode) {
	if (!sIsDialogMode(mode) || (info.mAudioTrackMediaInfo == nullptr)) {
		runLAMEAudioCodecUI(info, mode);
		return;
	}
	CAudioTrackMediaInfo& track = *info.mAudioTrackMediaInfo;
	CLAMEAudioCodecEncodingSettings settings(track.getCodecSettings());
	TPtrArray<const CMediaInfoBitrateInfo*> entries = CLAMEAudioCodec::getBitRateInfos(track);
	auto* window = new LAMEAudioCodecSettingsWindow;
	// The item index is the stored method value itself; stereo mode below uses the same mapping.
	window->methodPopUpButton()->setCurrentIndex(int(settings.mMethod));
	QComboBox* popUpButtons[] = {window->bitratePopUpButton(), window->bitrateMinimumPopUpButton(),
	                             window->bitrateMaximumPopUpButton()};
	UInt32* bitRates[] = {&settings.mBitRate, &settings.mMinimumBitRate, &settings.mMaximumBitRate};
	for (size_t index = 0; index < std::size(popUpButtons); index++) {
		for (const CMediaInfoBitrateInfo* entry : entries)
			popUpButtons[index]->addItem(sQString(entry->getLabel()), qlonglong(entry->getBitRate() / kBitsPerKilobit));
		// A rate the list does not offer (or none, 0) opens on the first entry.
		popUpButtons[index]->setCurrentIndex(
		    std::max(0, sIndexOfTag(*popUpButtons[index], qlonglong(*bitRates[index]))));
	}
	window->bitrateAllowSampleRateAdjustmentCheckBox()->setChecked(settings.mAllowSampleRateAdjustment);
	// A minimum or maximum of 0 means the limit is off, so each check box is set from whether its
	// rate is non-zero; on OK an unchecked box writes 0 again.
	window->bitrateMinimumEnabledCheckBox()->setChecked(settings.mMinimumBitRate != 0);
	window->bitrateMinimumStrictlyEnforcedCheckBox()->setChecked(settings.mMinimumStrictlyEnforced);
	window->bitrateMaximumEnabledCheckBox()->setChecked(settings.mMaximumBitRate != 0);
	// The slider runs the other way from mQuality. A stored kQualityFastest opens at 0 and a
	// stored 0 at kQualityFastest, and values above kQualityFastest are capped first, so the
	// slider value is never negative.
	window->qualitySlider()->setValue(CLAMEAudioCodecEncodingSettings::kQualityFastest -
	                                  std::min(settings.mQuality, CLAMEAudioCodecEncodingSettings::kQualityFastest));
	window->stereoModePopUpButton()->setCurrentIndex(int(settings.mStereoMode));
	window->audioIsCopyrightedCheckBox()->setChecked(settings.mAudioIsCopyrighted);
	window->originalMaterialCheckBox()->setChecked(settings.mOriginalMaterial);
	window->enforceStrictISOComplianceCheckBox()->setChecked(settings.mEnforceStrictISOCompliance);
	// The change handlers are called once so the enabled states match the values just set.
	window->methodChanged();
	window->bitrateChanged();

	sRunModally(window, [&]() {
		if (window->methodPopUpButton()->currentIndex() >= 0)
			settings.mMethod = UInt32(window->methodPopUpButton()->currentIndex());
		if (window->stereoModePopUpButton()->currentIndex() >= 0)
			settings.mStereoMode = UInt32(window->stereoModePopUpButton()->currentIndex());
		// Returns 0 when nothing is selected, which for the minimum and maximum reads as the limit
		// being off.
		auto selected = [](const QComboBox& popUpButton) {
			return (popUpButton.currentIndex() >= 0) ? UInt32(popUpButton.currentData().toLongLong()) : 0;
		};
		settings.mBitRate = selected(*window->bitratePopUpButton());
		settings.mMinimumBitRate =
		    window->bitrateMinimumEnabledCheckBox()->isChecked() ? selected(*window->bitrateMinimumPopUpButton()) : 0;
		settings.mMaximumBitRate =
		    window->bitrateMaximumEnabledCheckBox()->isChecked() ? selected(*window->bitrateMaximumPopUpButton()) : 0;
		// This reverses the mapping used when the slider was filled: the slider value is
		// subtracted from kQualityFastest.
		settings.mQuality = UInt8(CLAMEAudioCodecEncodingSettings::kQualityFastest - window->qualitySlider()->value());
		settings.mAllowSampleRateAdjustment = window->bitrateAllowSampleRateAdjustmentCheckBox()->isChecked();
		settings.mMinimumStrictlyEnforced = window->bitrateMinimumStrictlyEnforcedCheckBox()->isChecked();
		settings.mAudioIsCopyrighted = window->audioIsCopyrightedCheckBox()->isChecked();
		settings.mOriginalMaterial = window->originalMaterialCheckBox()->isChecked();
		settings.mEnforceStrictISOCompliance = window->enforceStrictISOComplianceCheckBox()->isChecked();
	});
	track.setCodecSettings(settings.getData());
}

// The record of the encoder read from the track, edited in its window and
// stored back (as read when the window is cancelled).
template <class TWindow, class TSettings>
void sRunAACAudioCodecWindow(CAudioTrackMediaInfo& track) {
	// The record lives only for this call, so the address handed to setup is good only while the
	// window runs below.
	TSettings settings(track.getCodecSettings());
	auto* window = new TWindow;
	window->setup(&settings, &track);
	sRunModally(window, [window]() { window->retrieveSettingsFromUI(); });
	track.setCodecSettings(settings.getData());
}

void sRunAACAudioCodecDialog(const SAudioCodecSettingsUIInfo& info, UInt32 mode) {
	// With no track the ID is 0, which matches neither AAC ID, so the engine's procedure gets the
	// call.
	OSType codecID = (info.mAudioTrackMediaInfo != nullptr) ? info.mAudioTrackMediaInfo->getCodecTypeID() : 0;
	// The window is chosen by the track's codec type, not by the table row that led here, since
	// both AAC rows share this runner.
	if (sIsDialogMode(mode) && (codecID == kCodecIDAACLowComplexity))
		sRunAACAudioCodecWindow<AACLCAudioCodecSettingsWindow, CAACLCAudioCodecEncodingSettings>(
		    *info.mAudioTrackMediaInfo);
	else if (sIsDialogMode(mode) && (codecID == kCodecIDAACLowDelay))
		sRunAACAudioCodecWindow<AACLDAudioCodecSettingsWindow, CAACLDAudioCodecEncodingSettings>(
		    *info.mAudioTrackMediaInfo);
	else
		runAACAudioCodecUI(info, mode);
}

// One table row: the codec ID to match and the procedure that replaces that codec's
// mSettingsUIProc.
struct SCodecSettingsDialogRow {
	OSType mCodecID;
	CAudioCodecEncodingSettings::SettingsUIProc mDialog;
};

const SCodecSettingsDialogRow kCodecSettingsDialogRows[] = {
    {CFLACAudioCodec::kCodecID, sRunFLACAudioCodecDialog},
    {CVorbisAudioCodec::kCodecID, sRunVorbisAudioCodecDialog},
    {CLAMEAudioCodec::kCodecID, sRunLAMEAudioCodecDialog},
    {kCodecIDAACLowComplexity, sRunAACAudioCodecDialog},
    {kCodecIDAACLowDelay, sRunAACAudioCodecDialog},
};

} // namespace

// Null write infos and null entries are skipped; entries whose codec ID matches no row keep their
// procedure, and a second call sets the same procedures again.
void sAttachAudioCodecSettingsDialogs() {
	for (UInt32 typeIndex = 0; typeIndex < CMediaFileRegistry::getWriteFileInfoCount(); typeIndex++) {
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfoAtIndex(typeIndex);
		if (writeInfo == nullptr)
			continue;
		for (UInt32 index = 0; index < writeInfo->getAudioCodecEncodingSettingsCount(); index++) {
			CAudioCodecEncodingSettings* settings = writeInfo->getAudioCodecEncodingSettingsAtIndex(index);
			if (settings == nullptr)
				continue;
			for (const SCodecSettingsDialogRow& row : kCodecSettingsDialogRows)
				if (settings->getCodecID() == row.mCodecID)
					settings->mSettingsUIProc = row.mDialog;
		}
	}
}
