// ForceSampleRateSettingsWindow: the option window that chooses the forced
// sample rate and where it applies: before the sample-rate conversion to the
// output format (pre-SRC, row 0) or after it (post-SRC, row 1). Each option
// has its own file format chooser, showing only its sample rate control,
// over a format of its own (AIFF, uncompressed, one audio track) that the
// window keeps from its first set-up until it is destroyed; only the track's
// sample rate matters. A rate is a rate in Hz or one of the chooser's
// relative pull-down and pull-up codes -1 to -4.
#pragma once

#include "OptionWindow.h"

#include <memory>

class CFileMediaInfo;
class ForceSampleRateSettingsWindowInternals;
class MediaFileFormatUIHelper;
class RadioMatrix;

class ForceSampleRateSettingsWindow : public OptionWindow {
public:
	explicit ForceSampleRateSettingsWindow(QWidget* parent = nullptr);
	~ForceSampleRateSettingsWindow() override;

	// Both choosers start from the stored rate.
	void setupUIWithSettings(CMediaAssetProcessSettings& settings) override;
	// The option, and the rate of the chooser of that option as it is (no
	// default replaces a relative code).
	void collectUIToSettings(CMediaAssetProcessSettings& settings) override;

	QAbstractButton* okButton() const override;
	QAbstractButton* cancelButton() const override;
	RadioMatrix* matrix() const;
	// The two format choosers; each drives only a sample rate pop-up and the
	// text beside it.
	MediaFileFormatUIHelper* preSRCFileFormatUIHelper() const;
	MediaFileFormatUIHelper* postSRCFileFormatUIHelper() const;
	// The formats the choosers edit; null before the first set-up.
	CFileMediaInfo* preSRCFileMediaInfo() const;
	CFileMediaInfo* postSRCFileMediaInfo() const;

private:
	std::unique_ptr<ForceSampleRateSettingsWindowInternals> mInternals;
};
