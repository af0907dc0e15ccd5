/*
 * Fills the video track pane for one track position. It collects that track's media info from each
 * asset's representative file that has the track, then shows the registry's common value for each
 * of five items in the form's labels. A message label appears only when some assets lack the
 * track. The constructor must build and localize the form before any update touches the labels.
 */
#include "MediaInfoMediaAssetsVideoTrackPaneView.h"

#include "CFileMediaInfo.h"
#include "CVideoTrackMediaInfo.h"
#include "MediaInfoView.h"
#include "OptionWindowSupport.h"
#include "ui_MediaInfoMediaAssetsVideoTrackPaneView.h"

#include <QLabel>

#include <utility>

// Builds the form's widgets as children of this pane, then localizes their texts from the media
// info views' shared strings.
MediaInfoMediaAssetsVideoTrackPaneView::MediaInfoMediaAssetsVideoTrackPaneView(QWidget* parent)
    : MediaInfoMediaAssetsPaneView(parent), mUi(std::make_unique<Ui::MediaInfoMediaAssetsVideoTrackPaneView>()) {
	mUi->setupUi(this);
	sLocalizeTexts(*this, MediaInfoView::strings());
}

MediaInfoMediaAssetsVideoTrackPaneView::~MediaInfoMediaAssetsVideoTrackPaneView() = default;

void MediaInfoMediaAssetsVideoTrackPaneView::updateWithMediaAssetInfosArrayVideoTrackIndex(
    const MediaAssetInfos& mediaAssetInfos, const CMetadataRegistry& metadataRegistry, UInt32 videoTrackIndex) {
	// The index is zero-based. With index 1, an asset whose file has only one video track is
	// skipped, so providers can hold fewer entries than there are assets.
	CMetadataValueProviderArray providers;
	for (const auto& info : mediaAssetInfos)
		if (info->videoTrackCount() > videoTrackIndex)
			providers.add(info->representativeFileMediaInfo()->getVideoTrackMediaInfoAtIndex(videoTrackIndex));
	// Each label is paired with the registry item whose value it shows, so a new field needs a
	// pair here.
	const std::pair<QLabel*, OSType> fields[] = {{mUi->codecTypeTextField, sFourCharCode("VCdc")},
	                                             {mUi->framerateTextField, sFourCharCode("VRte")},
	                                             {mUi->sizeTextField, sFourCharCode("VSze")},
	                                             {mUi->bitrateTextField, sFourCharCode("BtRt")},
	                                             {mUi->durationTextField, sFourCharCode("Dura")}};
	for (const auto& [field, itemID] : fields)
		MediaInfoView::showValue(*field, MediaInfoView::valueString(metadataRegistry, itemID, providers));
	// Example: three assets, two of them with a track at index 1, give two providers against three
	// assets. The message then appears and names track 2 (the index plus one).
	bool everyAssetHasIt = (providers.getCount() == mediaAssetInfos.size());
	mUi->messageTextField->setVisible(!everyAssetHasIt);
	mUi->messageTextField->setText(
	    everyAssetHasIt ? QString() : MediaInfoView::localizedFormat("videoTracksMessageFormat", videoTrackIndex + 1));
}

// Accessors to the form's labels, which setupUi made children of this pane.
QLabel* MediaInfoMediaAssetsVideoTrackPaneView::codecTypeTextField() const {
	return mUi->codecTypeTextField;
}

QLabel* MediaInfoMediaAssetsVideoTrackPaneView::framerateTextField() const {
	return mUi->framerateTextField;
}

QLabel* MediaInfoMediaAssetsVideoTrackPaneView::sizeTextField() const {
	return mUi->sizeTextField;
}

QLabel* MediaInfoMediaAssetsVideoTrackPaneView::bitrateTextField() const {
	return mUi->bitrateTextField;
}

QLabel* MediaInfoMediaAssetsVideoTrackPaneView::durationTextField() const {
	return mUi->durationTextField;
}

QLabel* MediaInfoMediaAssetsVideoTrackPaneView::messageTextField() const {
	return mUi->messageTextField;
}
