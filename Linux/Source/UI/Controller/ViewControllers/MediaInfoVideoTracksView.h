// MediaInfoVideoTracksView: the panel's view of a selection of video tracks: a title (one
// track or several) and each value common to the tracks, the
// multiple-values placeholder where they differ. Main thread only.
#pragma once

#include "MediaInfoView.h"

#include <memory>

class CVideoTrackMediaInfo;
class CMetadataRegistry;
class QLabel;

namespace Ui {
class MediaInfoVideoTracksView;
}

class MediaInfoVideoTracksView : public MediaInfoView {
public:
	explicit MediaInfoVideoTracksView(QWidget* parent = nullptr);
	~MediaInfoVideoTracksView() override;

	// Kept, not owned.
	void setupWithHVMetadataRegistry(const CMetadataRegistry* metadataRegistry);
	// Keeps the tracks (the array holds video track infos only).
	void setMediaInfos(const CMediaInfoArray& mediaInfos) override;
	// Fills the title and the fields from the kept tracks.
	void currentMediaInfosUpdated() override;

	QLabel* titleTextField() const;
	QLabel* codecTypeTextField() const;
	QLabel* framerateTextField() const;
	QLabel* sizeTextField() const;
	QLabel* bitrateTextField() const;
	QLabel* durationTextField() const;

private:
	std::unique_ptr<Ui::MediaInfoVideoTracksView> mUi;
	TPtrArray<CVideoTrackMediaInfo*> mVideoTrackMediaInfos;
	const CMetadataRegistry* mHVMetadataRegistry = nullptr;
};
