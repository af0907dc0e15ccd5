/*
 * Shows a selection of video tracks: setMediaInfos keeps the tracks, and currentMediaInfosUpdated
 * writes the title and five fields from them. Each field's text comes from the metadata registry,
 * pooled over all kept tracks through the base class's valueString, then set through showValue.
 * Until setupWithHVMetadataRegistry gives a registry, every field is blanked.
 */
#include "MediaInfoVideoTracksView.h"

#include "CMetadataRegistry.h"
#include "CVideoTrackMediaInfo.h"
#include "HVStringsTable.h"
#include "OptionWindowSupport.h"
#include "ui_MediaInfoVideoTracksView.h"

#include <QLabel>

#include <utility>

MediaInfoVideoTracksView::MediaInfoVideoTracksView(QWidget* parent)
    : MediaInfoView(parent), mUi(std::make_unique<Ui::MediaInfoVideoTracksView>()) {
	mUi->setupUi(this);
	// Localizes the texts that setupUi placed, so it must come after it.
	sLocalizeTexts(*this, strings());
}

MediaInfoVideoTracksView::~MediaInfoVideoTracksView() = default;

void MediaInfoVideoTracksView::setupWithHVMetadataRegistry(const CMetadataRegistry* metadataRegistry) {
	mHVMetadataRegistry = metadataRegistry;
}

void MediaInfoVideoTracksView::setMediaInfos(const CMediaInfoArray& mediaInfos) {
	mVideoTrackMediaInfos.removeAll();
	// The cast assumes every entry is a video track; the panel must hand this view nothing else.
	for (CMediaInfo* mediaInfo : mediaInfos)
		mVideoTrackMediaInfos.add(static_cast<CVideoTrackMediaInfo*>(mediaInfo));
}

void MediaInfoVideoTracksView::currentMediaInfosUpdated() {
	mUi->titleTextField->setText(
	    localizedString((mVideoTrackMediaInfos.getCount() == 1) ? "videoTrackTitle" : "videoTracksTitle"));
	CMetadataValueProviderArray providers;
	// The tracks serve as value providers so the registry can compare one item across all of them.
	for (CVideoTrackMediaInfo* track : mVideoTrackMediaInfos)
		providers.add(track);
	const std::pair<QLabel*, OSType> fields[] = {{mUi->codecTypeTextField, sFourCharCode("VCdc")},
	                                             {mUi->framerateTextField, sFourCharCode("VRte")},
	                                             {mUi->sizeTextField, sFourCharCode("VSze")},
	                                             {mUi->bitrateTextField, sFourCharCode("BtRt")},
	                                             {mUi->durationTextField, sFourCharCode("Dura")}};
	// Without a registry each field gets the empty text rather than keeping stale values.
	for (const auto& [field, itemID] : fields)
		showValue(*field,
		          (mHVMetadataRegistry != nullptr) ? valueString(*mHVMetadataRegistry, itemID, providers) : QString());
}

QLabel* MediaInfoVideoTracksView::titleTextField() const {
	return mUi->titleTextField;
}

QLabel* MediaInfoVideoTracksView::codecTypeTextField() const {
	return mUi->codecTypeTextField;
}

QLabel* MediaInfoVideoTracksView::framerateTextField() const {
	return mUi->framerateTextField;
}

QLabel* MediaInfoVideoTracksView::sizeTextField() const {
	return mUi->sizeTextField;
}

QLabel* MediaInfoVideoTracksView::bitrateTextField() const {
	return mUi->bitrateTextField;
}

QLabel* MediaInfoVideoTracksView::durationTextField() const {
	return mUi->durationTextField;
}
