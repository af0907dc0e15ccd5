/*
 * Shows one audio track position across a set of assets. Only an asset whose representative file
 * has more tracks than the index adds that file's track at the index as a value provider. The
 * eight labels get the registry's value strings over those providers. The message label is shown
 * only when fewer providers than assets were found. The caller passes the index zero-based, and
 * the message shows it one-based.
 */
#include "MediaInfoMediaAssetsAudioTrackPaneView.h"

#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "MediaInfoView.h"
#include "OptionWindowSupport.h"
#include "ui_MediaInfoMediaAssetsAudioTrackPaneView.h"

#include <QLabel>

#include <utility>

MediaInfoMediaAssetsAudioTrackPaneView::MediaInfoMediaAssetsAudioTrackPaneView(QWidget* parent)
    : MediaInfoMediaAssetsPaneView(parent), mUi(std::make_unique<Ui::MediaInfoMediaAssetsAudioTrackPaneView>()) {
	mUi->setupUi(this);
	sLocalizeTexts(*this, MediaInfoView::strings());
}

MediaInfoMediaAssetsAudioTrackPaneView::~MediaInfoMediaAssetsAudioTrackPaneView() = default;

void MediaInfoMediaAssetsAudioTrackPaneView::updateWithMediaAssetInfosArrayAudioTrackIndex(
    const MediaAssetInfos& mediaAssetInfos, const CMetadataRegistry& metadataRegistry, UInt32 audioTrackIndex) {
	CMetadataValueProviderArray providers;
	// An asset whose track count is equal to or below the index is skipped. For example, with
	// three assets of which one has a single track, index 1 yields two providers.
	for (const auto& info : mediaAssetInfos)
		if (info->audioTrackCount() > audioTrackIndex)
			providers.add(info->representativeFileMediaInfo()->getAudioTrackMediaInfoAtIndex(audioTrackIndex));
	const std::pair<QLabel*, OSType> fields[] = {
	    {mUi->codecTypeTextField, sFourCharCode("ACdc")},  {mUi->bitDepthTextField, sFourCharCode("ABts")},
	    {mUi->sampleRateTextField, sFourCharCode("ARte")}, {mUi->channelsTextField, sFourCharCode("AChn")},
	    {mUi->bitrateTextField, sFourCharCode("BtRt")},    {mUi->durationTextField, sFourCharCode("Dura")},
	    {mUi->peakValueTextField, sFourCharCode("APek")},  {mUi->rmsValueTextField, sFourCharCode("ARMS")}};
	// The static helpers are used because this pane is not a MediaInfoView itself.
	for (const auto& [field, itemID] : fields)
		MediaInfoView::showValue(*field, MediaInfoView::valueString(metadataRegistry, itemID, providers));
	// Each asset adds at most one provider, so equal counts mean every asset has the track. With
	// an empty asset list both counts are zero and the message stays hidden.
	bool everyAssetHasIt = (providers.getCount() == mediaAssetInfos.size());
	mUi->messageTextField->setVisible(!everyAssetHasIt);
	// The message names the track one-based, so index 0 reads as track 1. The text is cleared
	// whenever the label is hidden.
	mUi->messageTextField->setText(
	    everyAssetHasIt ? QString() : MediaInfoView::localizedFormat("audioTracksMessageFormat", audioTrackIndex + 1));
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::codecTypeTextField() const {
	return mUi->codecTypeTextField;
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::bitDepthTextField() const {
	return mUi->bitDepthTextField;
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::sampleRateTextField() const {
	return mUi->sampleRateTextField;
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::channelsTextField() const {
	return mUi->channelsTextField;
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::bitrateTextField() const {
	return mUi->bitrateTextField;
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::durationTextField() const {
	return mUi->durationTextField;
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::peakValueTextField() const {
	return mUi->peakValueTextField;
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::rmsValueTextField() const {
	return mUi->rmsValueTextField;
}

QLabel* MediaInfoMediaAssetsAudioTrackPaneView::messageTextField() const {
	return mUi->messageTextField;
}
