// MediaInfoMediaAssetsVideoTrackPaneView: the pane of one video track position over the
// shown assets. Only each asset's representative file is looked at; the
// fields show the values common to the assets whose file has the track, and
// a message says when some assets have no such track. Main thread only.
#pragma once

#include "MediaInfoMediaAssetsPaneView.h"

class QLabel;

namespace Ui {
class MediaInfoMediaAssetsVideoTrackPaneView;
}

class MediaInfoMediaAssetsVideoTrackPaneView : public MediaInfoMediaAssetsPaneView {
public:
	explicit MediaInfoMediaAssetsVideoTrackPaneView(QWidget* parent = nullptr);
	~MediaInfoMediaAssetsVideoTrackPaneView() override;

	void updateWithMediaAssetInfosArrayVideoTrackIndex(const MediaAssetInfos& mediaAssetInfos,
	                                                   const CMetadataRegistry& metadataRegistry,
	                                                   UInt32 videoTrackIndex);

	QLabel* codecTypeTextField() const;
	QLabel* framerateTextField() const;
	QLabel* sizeTextField() const;
	QLabel* bitrateTextField() const;
	QLabel* durationTextField() const;
	QLabel* messageTextField() const;

private:
	std::unique_ptr<Ui::MediaInfoMediaAssetsVideoTrackPaneView> mUi;
};
