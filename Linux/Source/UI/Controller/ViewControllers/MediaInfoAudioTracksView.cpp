/*
 * Fills the audio tracks view from the kept tracks. setMediaInfos stores the infos as audio track
 * infos. currentMediaInfosUpdated sets the title from the track count, makes the tracks value
 * providers, asks the kept registry for each field's value string and passes it to the base
 * class's showValue. The registry has to be bound with setupWithHVMetadataRegistry before an
 * update, or every field gets an empty string. The accessors hand out the form's labels.
 */
#include "MediaInfoAudioTracksView.h"

#include "CAudioTrackMediaInfo.h"
#include "CMetadataRegistry.h"
#include "HVStringsTable.h"
#include "OptionWindowSupport.h"
#include "ui_MediaInfoAudioTracksView.h"

#include <QLabel>

#include <utility>

MediaInfoAudioTracksView::MediaInfoAudioTracksView(QWidget* parent)
    : MediaInfoView(parent), mUi(std::make_unique<Ui::MediaInfoAudioTracksView>()) {
	// setupUi must run first, because sLocalizeTexts works on the widgets the form creates.
	mUi->setupUi(this);
	sLocalizeTexts(*this, strings());
}

MediaInfoAudioTracksView::~MediaInfoAudioTracksView() = default;

void MediaInfoAudioTracksView::setupWithHVMetadataRegistry(const CMetadataRegistry* metadataRegistry) {
	mHVMetadataRegistry = metadataRegistry;
}

void MediaInfoAudioTracksView::setMediaInfos(const CMediaInfoArray& mediaInfos) {
	// The list is cleared first, so a new selection replaces the old one. The cast relies on the
	// array holding audio track infos only, as the header requires.
	mAudioTrackMediaInfos.removeAll();
	for (CMediaInfo* mediaInfo : mediaInfos)
		mAudioTrackMediaInfos.add(static_cast<CAudioTrackMediaInfo*>(mediaInfo));
}

void MediaInfoAudioTracksView::currentMediaInfosUpdated() {
	// Exactly one kept track takes the singular title; any other count, zero included, takes the
	// plural.
	mUi->titleTextField->setText(
	    localizedString((mAudioTrackMediaInfos.getCount() == 1) ? "audioTrackTitle" : "audioTracksTitle"));
	CMetadataValueProviderArray providers;
	for (CAudioTrackMediaInfo* track : mAudioTrackMediaInfos)
		providers.add(track);
	// Each label is paired with the item ID whose value string over all kept tracks it shows.
	const std::pair<QLabel*, OSType> fields[] = {
	    {mUi->codecTypeTextField, sFourCharCode("ACdc")},  {mUi->bitDepthTextField, sFourCharCode("ABts")},
	    {mUi->sampleRateTextField, sFourCharCode("ARte")}, {mUi->channelsTextField, sFourCharCode("AChn")},
	    {mUi->bitrateTextField, sFourCharCode("BtRt")},    {mUi->durationTextField, sFourCharCode("Dura")},
	    {mUi->peakValueTextField, sFourCharCode("APek")},  {mUi->rmsValueTextField, sFourCharCode("ARMS")}};
	// Without a bound registry, every field is given an empty string.
	for (const auto& [field, itemID] : fields)
		showValue(*field,
		          (mHVMetadataRegistry != nullptr) ? valueString(*mHVMetadataRegistry, itemID, providers) : QString());
}

QLabel* MediaInfoAudioTracksView::titleTextField() const {
	return mUi->titleTextField;
}

QLabel* MediaInfoAudioTracksView::codecTypeTextField() const {
	return mUi->codecTypeTextField;
}

QLabel* MediaInfoAudioTracksView::bitDepthTextField() const {
	return mUi->bitDepthTextField;
}

QLabel* MediaInfoAudioTracksView::sampleRateTextField() const {
	return mUi->sampleRateTextField;
}

QLabel* MediaInfoAudioTracksView::channelsTextField() const {
	return mUi->channelsTextField;
}

QLabel* MediaInfoAudioTracksView::bitrateTextField() const {
	return mUi->bitrateTextField;
}

QLabel* MediaInfoAudioTracksView::durationTextField() const {
	return mUi->durationTextField;
}

QLabel* MediaInfoAudioTracksView::peakValueTextField() const {
	return mUi->peakValueTextField;
}

QLabel* MediaInfoAudioTracksView::rmsValueTextField() const {
	return mUi->rmsValueTextField;
}
