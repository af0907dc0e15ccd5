// MediaInfoAudioTracksView: the panel's view of a selection of audio tracks: a title (one
// track or several) and each value common to the tracks, the
// multiple-values placeholder where they differ. Main thread only.
#pragma once

#include "MediaInfoView.h"

#include <memory>

class CAudioTrackMediaInfo;
class CMetadataRegistry;
class QLabel;

namespace Ui {
class MediaInfoAudioTracksView;
}

class MediaInfoAudioTracksView : public MediaInfoView {
public:
	explicit MediaInfoAudioTracksView(QWidget* parent = nullptr);
	~MediaInfoAudioTracksView() override;

	// Kept, not owned.
	void setupWithHVMetadataRegistry(const CMetadataRegistry* metadataRegistry);
	// Keeps the tracks (the array holds audio track infos only).
	void setMediaInfos(const CMediaInfoArray& mediaInfos) override;
	// Fills the title and the fields from the kept tracks.
	void currentMediaInfosUpdated() override;

	QLabel* titleTextField() const;
	QLabel* codecTypeTextField() const;
	QLabel* bitDepthTextField() const;
	QLabel* sampleRateTextField() const;
	QLabel* channelsTextField() const;
	QLabel* bitrateTextField() const;
	QLabel* durationTextField() const;
	QLabel* peakValueTextField() const;
	QLabel* rmsValueTextField() const;

private:
	std::unique_ptr<Ui::MediaInfoAudioTracksView> mUi;
	TPtrArray<CAudioTrackMediaInfo*> mAudioTrackMediaInfos;
	const CMetadataRegistry* mHVMetadataRegistry = nullptr;
};
