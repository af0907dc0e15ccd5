/*
 * Fills the import progress sheet from the importer's events and shows it window-modal over a
 * window. The constructor moves the sheet view out of the shared interface object into this
 * window, localizes it, hides the video rows and runs setupUI. Each progress event then goes to
 * updateUIFromMediaAsset when it carries an asset, or to updateUIFromEvent otherwise, and both end
 * by writing the processed-file count. beginSheet and endSheet bracket the showing, and
 * mSheetParent records whether the sheet is open.
 */
#include "AudioRapidConvertImportProgressSheet.h"
#include "QtStrings.h"

#include "AudioConvertAudioVideoImportProgressSheet.h"
#include "AudioRapidConvertWindowController.h"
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
#include "ViewGeometry.h"
#include "ui_AudioRapidConvertWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Both the window title and the texts inside the sheet view are looked up in this one table.
const QString kStringsTable = QStringLiteral("AudioRapidConvertWindow");

} // namespace

AudioRapidConvertImportProgressSheet::AudioRapidConvertImportProgressSheet(
    const std::shared_ptr<Ui::AudioRapidConvertWindow>& ui)
    : HVWindow(nullptr, Qt::Dialog), mUi(ui) {
	sRegisterAudioRapidConvertWindowResources();
	QWidget* view = mUi->importProgressSheetView;
	const HVStringsTable& strings = HVStringsTable::get(kStringsTable);
	setWindowTitle(strings.localizedString(view->windowTitle()));
	sLocalizeTexts(*view, strings);
	// The audio sheet: no video is imported.
	for (QLabel* label : {mUi->videoTitle, mUi->videoCodecTitle, mUi->videoCodecTypeTextField, mUi->videoFrameSizeTitle,
	                      mUi->videoFrameSizeTextField, mUi->videoFramerateTitle, mUi->videoFramerateTextField})
		label->hide();
	// The file names come from outside: never markup.
	mUi->fileFilenamesTextField->setTextFormat(Qt::PlainText);
	// Reparenting takes the sheet view out of the interface object's widget tree and puts it in
	// this window; mUi still points at the same widgets, which the updates and accessors rely on.
	view->setParent(contentView());
	view->move(0, 0);
	setAutoresizingMask(*view, kViewWidthSizable | kViewHeightSizable);
	view->show();
	// The content view takes the view's size, grown to its minimum size hint where that is larger:
	// a 400×200 view whose hint is 420×180 gives 420×200. The view is then stretched to fill it,
	// and the autoresizing mask keeps it filled on later resizes.
	contentView()->resize(view->size().expandedTo(view->minimumSizeHint()));
	view->resize(contentView()->size());
	awakeFromInterfaceFile();
	setupUI();
}

AudioRapidConvertImportProgressSheet::~AudioRapidConvertImportProgressSheet() = default;

void AudioRapidConvertImportProgressSheet::setupUI() {
	mUi->fileFilenamesTextField->clear();
	clearAssetFields();
	mUi->totalFilesProcessedTextField->setText(QStringLiteral("0"));
	importerDidResume();
}

// The texts come from the audio-video sheet's formatter, so both sheets describe an asset alike;
// the video fields are emptied because this sheet hides them.
void AudioRapidConvertImportProgressSheet::updateUIFromMediaAsset(CMediaAsset& mediaAsset, const CEvent& event) {
	AudioConvertAudioVideoImportProgressSheet::SImportedAssetTexts texts =
	    AudioConvertAudioVideoImportProgressSheet::importedAssetTexts(mediaAsset);
	mUi->fileFilenamesTextField->setText(sIsolatedText(texts.mFilenames));
	mUi->fileDuration->setText(texts.mDuration);
	mUi->fileFileTypeTextField->setText(texts.mFileType);
	mUi->audioCodecTypeTextField->setText(texts.mCodec);
	mUi->audioBitDepthTextField->setText(texts.mBitDepth);
	mUi->audioSampleRateTextField->setText(texts.mSampleRate);
	mUi->audioChannelsTextField->setText(texts.mChannels);
	mUi->videoCodecTypeTextField->clear();
	mUi->videoFrameSizeTextField->clear();
	mUi->videoFramerateTextField->clear();
	showProcessedFileCount(event);
}

void AudioRapidConvertImportProgressSheet::updateUIFromEvent(const CEvent& event) {
	// The status text is read only when the event carries it; otherwise the file names field is
	// emptied rather than left on the previous asset.
	const auto* text =
	    event.hasParameter(CMediaAssetImporter::kStatusTextParameter)
	        ? static_cast<const CString*>(event.getObjectParameter(CMediaAssetImporter::kStatusTextParameter))
	        : nullptr;
	mUi->fileFilenamesTextField->setText((text != nullptr) ? sIsolatedText(sQString(*text)) : QString());
	clearAssetFields();
	showProcessedFileCount(event);
}

void AudioRapidConvertImportProgressSheet::importerDidPause() {
	mUi->importPauseButton->hide();
	mUi->importResumeButton->show();
}

void AudioRapidConvertImportProgressSheet::importerDidResume() {
	mUi->importPauseButton->show();
	mUi->importResumeButton->hide();
}

void AudioRapidConvertImportProgressSheet::beginSheet(QWidget& window) {
	// The sheet attaches to the top-level window that holds the given widget, so any widget inside
	// that window will do.
	QWidget* parentWindow = window.window();
	mSheetParent = parentWindow;
	setParent(parentWindow, Qt::Dialog);
	setWindowModality(Qt::WindowModal);
	// Centred over the top of the window, where a sheet drops from.
	QRect frame = parentWindow->frameGeometry();
	// The sheet is a top-level dialog, so its position is in global coordinates: with a frame from
	// x 100 to 899 and top 50, and a sheet 400 wide, the centre x is 499 and the sheet lands at
	// (299, 90).
	move(frame.center().x() - width() / 2, frame.top() + 40);
	show();
	raise();
	activateWindow();
}

void AudioRapidConvertImportProgressSheet::endSheet() {
	// A second endSheet, or one without a beginSheet, does nothing.
	if (mSheetParent == nullptr)
		return;
	// Cleared first, so isSheetOpen already answers false while the sheet is hidden.
	mSheetParent = nullptr;
	hide();
	setWindowModality(Qt::NonModal);
	// The sheet belongs to its controller, not to the window it was shown
	// on.
	setParent(nullptr, Qt::Dialog);
}

void AudioRapidConvertImportProgressSheet::showProcessedFileCount(const CEvent& event) {
	UInt64 count = 0;
	// The count is read only when the parameter is exactly four bytes; when it is missing or has
	// another size, the field shows 0.
	if (event.getParameterSize(CMediaAssetImporter::kFileCountParameter) == sizeof(UInt32))
		count = event.getParameter(CMediaAssetImporter::kFileCountParameter, kEventParameterTypeUInt32, sizeof(UInt32));
	mUi->totalFilesProcessedTextField->setText(QString::number(count));
}

void AudioRapidConvertImportProgressSheet::clearAssetFields() {
	for (QLabel* field : {mUi->fileDuration, mUi->fileFileTypeTextField, mUi->audioCodecTypeTextField,
	                      mUi->audioBitDepthTextField, mUi->audioSampleRateTextField, mUi->audioChannelsTextField,
	                      mUi->videoCodecTypeTextField, mUi->videoFrameSizeTextField, mUi->videoFramerateTextField})
		field->clear();
}

// The accessors return the widgets held by the shared interface object, the same ones this sheet
// writes to.
QLabel* AudioRapidConvertImportProgressSheet::fileFilenamesTextField() const {
	return mUi->fileFilenamesTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::fileFileTypeTextField() const {
	return mUi->fileFileTypeTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::fileDuration() const {
	return mUi->fileDuration;
}
QLabel* AudioRapidConvertImportProgressSheet::audioCodecTypeTextField() const {
	return mUi->audioCodecTypeTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::audioBitDepthTextField() const {
	return mUi->audioBitDepthTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::audioSampleRateTextField() const {
	return mUi->audioSampleRateTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::audioChannelsTextField() const {
	return mUi->audioChannelsTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::videoCodecTypeTextField() const {
	return mUi->videoCodecTypeTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::videoFrameSizeTextField() const {
	return mUi->videoFrameSizeTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::videoFramerateTextField() const {
	return mUi->videoFramerateTextField;
}
QLabel* AudioRapidConvertImportProgressSheet::totalFilesProcessedTextField() const {
	return mUi->totalFilesProcessedTextField;
}
QPushButton* AudioRapidConvertImportProgressSheet::pauseButton() const {
	return mUi->importPauseButton;
}
QPushButton* AudioRapidConvertImportProgressSheet::resumeButton() const {
	return mUi->importResumeButton;
}
QPushButton* AudioRapidConvertImportProgressSheet::stopButton() const {
	return mUi->importStopButton;
}

void AudioRapidConvertImportProgressSheet::closeEvent(QCloseEvent* event) {
	// Qt hides an accepted window only after its close event, so a sheet still visible here was
	// closed while showing. With no close procedure set, nothing more happens.
	HVWindow::closeEvent(event);
	// Ended by its controller, the sheet is not closing by the user's hand.
	if (isVisible() && mCloseProc)
		mCloseProc();
}
