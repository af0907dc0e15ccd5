/*
 * Drives the import progress sheet. The constructor builds the widgets from the generated
 * interface class inside the content view, localizes them from the strings table named after the
 * sheet, and routes the three buttons to replaceable actions. Each importer event then lands in
 * one of two update methods. The asset variant turns the asset into texts through
 * importedAssetTexts and fills the labels; the status variant shows only the importer's text. Both
 * finish by showing the event's processed-files count, while pause and resume only swap which of
 * the two buttons is visible.
 */
#include "AudioConvertAudioVideoImportProgressSheet.h"

#include "CAudioCodecRegistry.h"
#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CEvent.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaAssetImporter.h"
#include "CMediaFileRegistry.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "OptionWindowSupport.h"
#include "QtStrings.h"
#include "ui_AudioConvertAudioVideoImportProgressSheet.h"

#include <QLabel>
#include <QPushButton>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeMediaProcessorsUIResources() {
	// A function-local static is initialized once, even with concurrent callers, so the resource
	// registration runs on the first sheet only, however many sheets are built.
	static bool sInitialized = [] {
		Q_INIT_RESOURCE(MediaProcessorsUI);
		return true;
	}();
	(void)sInitialized;
}

// Order matters: resources are registered before setupUi builds the widgets, and texts are
// localized once those widgets exist. sFitToLayout runs after resetUI, so it sizes the window
// around the start-state texts and the visible pause button.
AudioConvertAudioVideoImportProgressSheet::AudioConvertAudioVideoImportProgressSheet(QWidget* parent)
    : HVWindow(parent, Qt::Dialog), mUi(std::make_unique<Ui::AudioConvertAudioVideoImportProgressSheet>()) {
	sInitializeMediaProcessorsUIResources();
	mUi->setupUi(contentView());
	const HVStringsTable& strings = HVStringsTable::get(QStringLiteral("AudioConvertAudioVideoImportProgressSheet"));
	sLocalizeTexts(*contentView(), strings);
	setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));
	// The file names come from outside: never markup.
	mUi->fileFilenamesTextField->setTextFormat(Qt::PlainText);
	// Each lambda reads the member when clicked, not when connected, so actions set later through
	// setImportPauseAction and its siblings take effect; until then the default actions do
	// nothing.
	connect(mUi->pauseButton, &QPushButton::clicked, this, [this] { mImportPause(); });
	connect(mUi->resumeButton, &QPushButton::clicked, this, [this] { mImportResume(); });
	connect(mUi->stopButton, &QPushButton::clicked, this, [this] { mImportStop(); });
	resetUI();
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

AudioConvertAudioVideoImportProgressSheet::~AudioConvertAudioVideoImportProgressSheet() = default;

void AudioConvertAudioVideoImportProgressSheet::resetUI() {
	mUi->fileFilenamesTextField->clear();
	clearAssetFields();
	mUi->totalFilesProcessedTextField->setText(QStringLiteral("0"));
	// Shows pause and hides resume, so a reused sheet starts with pause visible even when the
	// previous import ended paused.
	importerDidResume();
}

AudioConvertAudioVideoImportProgressSheet::SImportedAssetTexts
AudioConvertAudioVideoImportProgressSheet::importedAssetTexts(CMediaAsset& mediaAsset) {
	// An asset without files gives a null file, and one whose first file has no audio track gives
	// a null track; the matching texts then stay empty.
	const CFileMediaInfo* file =
	    (mediaAsset.getFileMediaInfoCount() > 0) ? mediaAsset.getFileMediaInfoAtIndex(0) : nullptr;
	const CAudioTrackMediaInfo* track = ((file != nullptr) && (file->getAudioTrackMediaInfoCount() > 0))
	                                        ? file->getAudioTrackMediaInfoAtIndex(0)
	                                        : nullptr;

	SImportedAssetTexts texts;
	texts.mFilenames = sQString(mediaAsset.getFilenamesString());
	// The asset's duration is the longest of its files'.
	UInt16 timeFlags = CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false);
	texts.mDuration = sQString(mediaAsset.getDuration().getTimeAsString(timeFlags));
	if (file != nullptr)
		texts.mFileType = sQString(CMediaFileRegistry::getFileTypeNameForID(file->getFileTypeID()));
	if (track != nullptr) {
		texts.mCodec = sQString(CAudioCodecRegistry::getDecoderName(track->getCodecTypeID()));
		texts.mBitDepth = sQString(track->getBitDepthString(false));
		texts.mSampleRate = sQString(track->getSampleRateString(true));
		// Split single-channel files make one asset of as many channels as
		// files.
		UInt32 fileCount = mediaAsset.getFileMediaInfoCount();
		// Example: a stereo recording split into two mono files gives fileCount 2, so the field
		// shows the channel string for 2 rather than the first track's own count; a single file
		// uses its track's own string.
		texts.mChannels = (fileCount < 2) ? sQString(track->getChannelsString(true))
		                                  : sQString(CAudioTrackMediaInfo::getChannelsString(UInt16(fileCount), true));
	}
	return texts;
}

void AudioConvertAudioVideoImportProgressSheet::updateUIFromMediaAssetEvent(CMediaAsset& mediaAsset,
                                                                            const CEvent& event) {
	SImportedAssetTexts texts = importedAssetTexts(mediaAsset);
	mUi->fileFilenamesTextField->setText(sIsolatedText(texts.mFilenames));
	mUi->fileDurationTextField->setText(texts.mDuration);
	mUi->fileFileTypeTextField->setText(texts.mFileType);
	mUi->audioCodecTypeTextField->setText(texts.mCodec);
	mUi->audioBitDepthTextField->setText(texts.mBitDepth);
	mUi->audioSampleRateTextField->setText(texts.mSampleRate);
	mUi->audioChannelsTextField->setText(texts.mChannels);
	// The asset texts hold no video values, so the video fields are emptied rather than left over
	// from an earlier event.
	mUi->videoCodecTypeTextField->clear();
	mUi->videoFrameSizeTextField->clear();
	mUi->videoFramerateTextField->clear();
	showProcessedFileCount(event);
}

void AudioConvertAudioVideoImportProgressSheet::updateUIFromEvent(const CEvent& event) {
	// The status text is an optional object parameter; when the event lacks it, the file-names
	// field is emptied rather than keeping the previous asset's names.
	const auto* text = static_cast<const CString*>(event.getObjectParameter(CMediaAssetImporter::kStatusTextParameter));
	mUi->fileFilenamesTextField->setText((text != nullptr) ? sIsolatedText(sQString(*text)) : QString());
	clearAssetFields();
	showProcessedFileCount(event);
}

void AudioConvertAudioVideoImportProgressSheet::importerDidPause() {
	mUi->pauseButton->hide();
	mUi->resumeButton->show();
}

void AudioConvertAudioVideoImportProgressSheet::importerDidResume() {
	mUi->pauseButton->show();
	mUi->resumeButton->hide();
}

void AudioConvertAudioVideoImportProgressSheet::showProcessedFileCount(const CEvent& event) {
	// The count is read as a 4-byte UInt32 parameter and widened, so it shows as a plain decimal
	// such as "12".
	UInt64 count =
	    event.getParameter(CMediaAssetImporter::kFileCountParameter, kEventParameterTypeUInt32, sizeof(UInt32));
	mUi->totalFilesProcessedTextField->setText(QString::number(count));
}

void AudioConvertAudioVideoImportProgressSheet::clearAssetFields() {
	// Nine fields: every label except the file names and the processed count, which each caller
	// sets itself.
	for (QLabel* field : {mUi->fileDurationTextField, mUi->fileFileTypeTextField, mUi->audioCodecTypeTextField,
	                      mUi->audioBitDepthTextField, mUi->audioSampleRateTextField, mUi->audioChannelsTextField,
	                      mUi->videoCodecTypeTextField, mUi->videoFrameSizeTextField, mUi->videoFramerateTextField})
		field->clear();
}

QLabel* AudioConvertAudioVideoImportProgressSheet::fileFilenamesTextField() const {
	// The accessors hand out labels and buttons that setupUi parented to the content view; they
	// live as long as the sheet, and callers must not delete them while mUi still points at them.
	return mUi->fileFilenamesTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::fileFileTypeTextField() const {
	return mUi->fileFileTypeTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::fileDuration() const {
	return mUi->fileDurationTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::audioCodecTypeTextField() const {
	return mUi->audioCodecTypeTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::audioBitDepthTextField() const {
	return mUi->audioBitDepthTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::audioSampleRateTextField() const {
	return mUi->audioSampleRateTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::audioChannelsTextField() const {
	return mUi->audioChannelsTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::videoCodecTypeTextField() const {
	return mUi->videoCodecTypeTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::videoFrameSizeTextField() const {
	return mUi->videoFrameSizeTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::videoFramerateTextField() const {
	return mUi->videoFramerateTextField;
}
QLabel* AudioConvertAudioVideoImportProgressSheet::totalFilesProcessedTextField() const {
	return mUi->totalFilesProcessedTextField;
}
QPushButton* AudioConvertAudioVideoImportProgressSheet::pauseButton() const {
	return mUi->pauseButton;
}
QPushButton* AudioConvertAudioVideoImportProgressSheet::resumeButton() const {
	return mUi->resumeButton;
}
QPushButton* AudioConvertAudioVideoImportProgressSheet::stopButton() const {
	return mUi->stopButton;
}
