/*
 * Fills and runs the dialog the batch processor raises when its destination format cannot be
 * written for an asset. The constructor builds the widgets from the generated form, localizes
 * them, and hands the destination chooser's controls to a MediaFileFormatUIHelper.
 * updateUIWithSourceAsset then writes the source's format into one column of labels and the failed
 * destination format into the other, and last binds the helper to the destination so the user's
 * choices go straight into it. The OK and Skip buttons end the dialog through ok and skip, and the
 * caller reads the result code from the finished signal.
 */
#include "MediaAssetProcessorFormatNotSupportedWindow.h"
#include "QtStrings.h"

#include "CAudioCodecRegistry.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaFileRegistry.h"
#include "HVStringsTable.h"
#include "MediaFileFormatUIHelper.h"
#include "MediaProcessorsUIResources.h"
#include "ui_MediaAssetProcessorFormatNotSupportedWindow.h"

#include <QLabel>
#include <QPushButton>

MediaAssetProcessorFormatNotSupportedWindow::MediaAssetProcessorFormatNotSupportedWindow(QWidget* parent)
    : QDialog(parent), mUi(std::make_unique<Ui::MediaAssetProcessorFormatNotSupportedWindow>()),
      mFormatHelper(std::make_unique<MediaFileFormatUIHelper>()) {
	// The generated form creates its widgets with the dialog itself as their parent, so they live
	// and die with it.
	mUi->setupUi(this);
	// One name serves as the interface file being localized and as the strings table that supplies
	// the window title.
	const QString table = QStringLiteral("MediaAssetProcessorFormatNotSupportedWindow");
	localizeMediaProcessorsInterfaceFile(*this, table);
	setWindowTitle(HVStringsTable::get(table).localizedString(QStringLiteral("windowTitle")));
	// As the default button, OK is what the Enter key presses.
	mUi->okButton->setDefault(true);
	// The dialog is the connection context, so these connections go away with it.
	connect(mUi->okButton, &QPushButton::clicked, this, [this] { ok(); });
	connect(mUi->skipButton, &QPushButton::clicked, this, [this] { skip(); });

	// The controls are handed over once, here, so the helper already holds all of them when
	// updateUIWithSourceAsset binds it to a destination.
	mFormatHelper->setFileTypePopUpButton(mUi->fileTypePopUpButton);
	mFormatHelper->setFileTypeSettingsButton(mUi->fileTypeSettingsButton);
	mFormatHelper->setCodecPopUpButton(mUi->codecPopUpButton);
	mFormatHelper->setCodecSettingsButton(mUi->codecSettingsButton);
	mFormatHelper->setBitDepthPopUpButton(mUi->bitDepthPopUpButton);
	mFormatHelper->setSampleRatePopUpButton(mUi->sampleRatePopUpButton);
	mFormatHelper->setSampleRateTextField(mUi->sampleRateTextField);
	mFormatHelper->setChannelsPopUpButton(mUi->channelsPopUpButton);
}

MediaAssetProcessorFormatNotSupportedWindow::~MediaAssetProcessorFormatNotSupportedWindow() = default;

void MediaAssetProcessorFormatNotSupportedWindow::updateUIWithSourceAsset(const CMediaAsset& sourceAsset,
                                                                          CFileMediaInfo& destFileMediaInfo) {
	// Only the asset's first file is described; an asset with no files leaves every source label
	// empty.
	const CFileMediaInfo* sourceFile =
	    (sourceAsset.getFileMediaInfoCount() > 0) ? sourceAsset.getFileMediaInfoAtIndex(0) : nullptr;
	// Likewise only the first audio track counts, and it is null when there is no file or the file
	// has no audio tracks.
	const CAudioTrackMediaInfo* sourceTrack =
	    ((sourceFile != nullptr) && (sourceFile->getAudioTrackMediaInfoCount() > 0))
	        ? sourceFile->getAudioTrackMediaInfoAtIndex(0)
	        : nullptr;
	mUi->mSourceFileTypeTextField->setText(
	    (sourceFile != nullptr) ? sQString(CMediaFileRegistry::getFileTypeNameForID(sourceFile->getFileTypeID()))
	                            : QString());
	// The source is read, so its codec is named by its decoder: codecs that
	// are only decoded (MP3, QDesign, QCELP, AAC Low Delay) have no encoder
	// name.
	mUi->mSourceCodecTypeTextField->setText(
	    (sourceTrack != nullptr) ? sQString(CAudioCodecRegistry::getDecoderName(sourceTrack->getCodecTypeID()))
	                             : QString());
	// Bit depth, rate and channels are asked of the asset for track 0, and only when a first track
	// exists; otherwise those labels are emptied.
	bool hasAudio = sourceTrack != nullptr;
	mUi->mSourceBitDepthTextField->setText(hasAudio ? sQString(sourceAsset.getAudioBitDepthString(0)) : QString());
	mUi->mSourceSampleRateTextField->setText(hasAudio ? sQString(sourceAsset.getAudioSampleRateString(0)) : QString());
	mUi->mSourceChannelsTextField->setText(hasAudio ? sQString(sourceAsset.getAudioChannelsString(0)) : QString());

	// The file type is always named, even when the destination has no audio track.
	mUi->mUnsupportedFileTypeTextField->setText(
	    sQString(CMediaFileRegistry::getFileTypeNameForID(destFileMediaInfo.getFileTypeID())));
	const CAudioTrackMediaInfo* destinationTrack = (destFileMediaInfo.getAudioTrackMediaInfoCount() > 0)
	                                                   ? destFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)
	                                                   : nullptr;
	if (destinationTrack != nullptr) {
		mUi->mUnsupportedCodecTypeTextField->setText(
		    sQString(CAudioCodecRegistry::getEncoderName(destinationTrack->getCodecTypeID())));
		mUi->mUnsupportedBitDepthTextField->setText(sQString(destinationTrack->getBitDepthString(false)));
		mUi->mUnsupportedSampleRateTextField->setText(sQString(destinationTrack->getSampleRateString(true)));
		mUi->mUnsupportedChannelsTextField->setText(sQString(destinationTrack->getChannelsString(true)));
	} else {
		// Cleared rather than left alone, so that no values from an earlier call stay on screen
		// when the destination has no track.
		mUi->mUnsupportedCodecTypeTextField->clear();
		mUi->mUnsupportedBitDepthTextField->clear();
		mUi->mUnsupportedSampleRateTextField->clear();
		mUi->mUnsupportedChannelsTextField->clear();
	}

	// Done last, after the labels have taken the destination's values as they stood when it
	// failed, because the chooser's edits change that same object.
	mFormatHelper->setupWithFileMediaInfo(&destFileMediaInfo, false, false, true, false);
}

// These accessors return the widgets that setupUi created; they belong to the dialog's widget
// tree.
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mSourceFileTypeTextField() const {
	return mUi->mSourceFileTypeTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mSourceCodecTypeTextField() const {
	return mUi->mSourceCodecTypeTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mSourceBitDepthTextField() const {
	return mUi->mSourceBitDepthTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mSourceSampleRateTextField() const {
	return mUi->mSourceSampleRateTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mSourceChannelsTextField() const {
	return mUi->mSourceChannelsTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mUnsupportedFileTypeTextField() const {
	return mUi->mUnsupportedFileTypeTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mUnsupportedCodecTypeTextField() const {
	return mUi->mUnsupportedCodecTypeTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mUnsupportedBitDepthTextField() const {
	return mUi->mUnsupportedBitDepthTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mUnsupportedSampleRateTextField() const {
	return mUi->mUnsupportedSampleRateTextField;
}
QLabel* MediaAssetProcessorFormatNotSupportedWindow::mUnsupportedChannelsTextField() const {
	return mUi->mUnsupportedChannelsTextField;
}
QPushButton* MediaAssetProcessorFormatNotSupportedWindow::okButton() const {
	return mUi->okButton;
}
QPushButton* MediaAssetProcessorFormatNotSupportedWindow::skipButton() const {
	return mUi->skipButton;
}

// done closes the dialog and emits finished with the code; the handler in
// showProcessorFormatNotSupportedUI treats any code other than kOKReturnCode as a skip.
void MediaAssetProcessorFormatNotSupportedWindow::ok() {
	done(kOKReturnCode);
}

void MediaAssetProcessorFormatNotSupportedWindow::skip() {
	done(kSkipReturnCode);
}
