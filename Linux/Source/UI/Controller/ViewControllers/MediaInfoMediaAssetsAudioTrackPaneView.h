// MediaInfoMediaAssetsAudioTrackPaneView: the pane of one audio track position over the
// shown assets. Only each asset's representative file is looked at; the
// fields show the values common to the assets whose file has the track, and
// a message says when some assets have no such track. Main thread only.
#pragma once

#include "MediaInfoMediaAssetsPaneView.h"

class QLabel;

namespace Ui {
class MediaInfoMediaAssetsAudioTrackPaneView;
}

class MediaInfoMediaAssetsAudioTrackPaneView : public MediaInfoMediaAssetsPaneView {
public:
	explicit MediaInfoMediaAssetsAudioTrackPaneView(QWidget* parent = nullptr);
	~MediaInfoMediaAssetsAudioTrackPaneView() override;

	void updateWithMediaAssetInfosArrayAudioTrackIndex(const MediaAssetInfos& mediaAssetInfos,
	                                                   const CMetadataRegistry& metadataRegistry,
	                                                   UInt32 audioTrackIndex);

	QLabel* codecTypeTextField() const;
	QLabel* bitDepthTextField() const;
	QLabel* sampleRateTextField() const;
	QLabel* channelsTextField() const;
	QLabel* bitrateTextField() const;
	QLabel* durationTextField() const;
	QLabel* peakValueTextField() const;
	QLabel* rmsValueTextField() const;
	QLabel* messageTextField() const;

private:
	std::unique_ptr<Ui::MediaInfoMediaAssetsAudioTrackPaneView> mUi;
};
