/*
 * Drives the rapid convert's processing progress window from the processor's events. The
 * constructor lifts the top part and the details pane out of the shared interface object's view
 * and stacks them in the content view. setupWithMediaAssetProcessSettings then readies a run: the
 * progress bars, the matched preset name, the collapsed details pane and the settings' description
 * lines. updateUIFromEvent refreshes the message, the file names and both bars on each progress
 * event, while processorDidPause and processorDidResume swap the pause and resume buttons.
 */
#include "AudioRapidConvertProcessProgressWindow.h"
#include "QtStrings.h"

#include "AudioRapidConvertWindowController.h"
#include "CEvent.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CMediaAssetProcessor.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "MediaProcessorsUIResources.h"
#include "OptionWindowSupport.h"
#include "ViewGeometry.h"
#include "WindowAdditions.h"
#include "ui_AudioRapidConvertWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kStringsTable = QStringLiteral("AudioRapidConvertWindow");

// A parameter that is missing, or that is not exactly four bytes, reads as 0.
UInt32 sUInt32Parameter(const CEvent& event, OSType key) {
	if (event.getParameterSize(key) != sizeof(UInt32))
		return 0;
	return UInt32(event.getParameter(key, kEventParameterTypeUInt32, sizeof(UInt32)));
}

// The object parameter, or null when the event lacks it (asking for a
// missing one would be reported).
const void* sObjectParameter(const CEvent& event, OSType key) {
	return event.hasParameter(key) ? event.getObjectParameter(key) : nullptr;
}

const CString* sTextParameter(const CEvent& event, OSType key) {
	// Callers must ask each key only for the type the processor stores under it, because the cast
	// does no checking.
	return static_cast<const CString*>(sObjectParameter(event, key));
}

const CTimeInfo* sTimeParameter(const CEvent& event, OSType key) {
	return static_cast<const CTimeInfo*>(sObjectParameter(event, key));
}

} // namespace

AudioRapidConvertProcessProgressWindow::AudioRapidConvertProcessProgressWindow(
    const std::shared_ptr<Ui::AudioRapidConvertWindow>& ui)
    : HVWindow(nullptr, Qt::Window), mUi(ui) {
	sRegisterAudioRapidConvertWindowResources();
	QWidget* view = mUi->processProgressWindowView;
	const HVStringsTable& strings = HVStringsTable::get(kStringsTable);
	setWindowTitle(strings.localizedString(view->windowTitle()));
	sLocalizeTexts(*view, strings);
	// The two parts keep their place under the window's upper edge, so that
	// shortening the window by the pane's height leaves only the upper part
	// in view.
	QWidget* topView = mUi->processTopView;
	QWidget* detailsPane = mUi->detailsView;
	// The sizes come from the interface file's layout before reparenting. The pane starts at the
	// top part's height, so with a top part 120 high the pane spans kDetailsHeight downward from y
	// 120.
	int width = view->width();
	int topHeight = topView->height();
	topView->setParent(contentView());
	detailsPane->setParent(contentView());
	topView->setGeometry(0, 0, width, topHeight);
	detailsPane->setGeometry(0, topHeight, width, int(kDetailsHeight));
	setAutoresizingMask(*topView, kViewWidthSizable | kViewMinYMargin);
	setAutoresizingMask(*detailsPane, kViewWidthSizable | kViewMinYMargin);
	topView->show();
	detailsPane->show();
	// The emptied container stays hidden; only its two parts show in this window.
	view->hide();
	// The window starts with the details pane open, at the full height of both parts; set-up later
	// collapses it.
	contentView()->resize(width, topHeight + int(kDetailsHeight));
	// Names, paths and the preset's name come from outside: never markup.
	for (QLabel* label : {mUi->processingMessageTextField, mUi->sourceFilesTextField, mUi->destinationFilesTextField,
	                      mUi->presetTextField})
		label->setTextFormat(Qt::PlainText);
	awakeFromInterfaceFile();
	// The triangle points down while the pane is open.
	connect(mUi->detailsDisclosureTriangle, &QToolButton::toggled, this,
	        [this](bool open) { mUi->detailsDisclosureTriangle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
	// Start state: pause showing, resume hidden.
	processorDidResume();
}

AudioRapidConvertProcessProgressWindow::~AudioRapidConvertProcessProgressWindow() = default;

void AudioRapidConvertProcessProgressWindow::setupWithMediaAssetProcessSettings(
    const CMediaAssetProcessSettings& settings) {
	const HVStringsTable& strings = HVStringsTable::get(kStringsTable);

	// Qt's indicators draw on the main thread only; the item indicator
	// redraws as the run loop turns.
	setProgressIndicatorSeconds(*mUi->assetProgressIndicator, 0.0, 0.0);
	// The overall bar stays indeterminate until an event brings a non-zero item count together
	// with both total times.
	setProgressIndicatorIndeterminate(*mUi->overallProgressIndicator);

	// This title stands when no preset matches the settings.
	QString presetName = strings.localizedString(QStringLiteral("noMatchedPresetTitle"));
	// Presets are compared in index order and the first equal one wins; null entries are skipped.
	// Only the settings part of each preset is compared, through the cast to its base.
	for (UInt32 index = 0; index < CMediaAssetProcessSettingsPreset::getPresetCount(); index++) {
		const CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::getPresetAtIndex(index);
		if ((preset != nullptr) && (static_cast<const CMediaAssetProcessSettings&>(*preset) == settings)) {
			presetName = sQString(preset->getName());
			break;
		}
	}
	mUi->presetTextField->setText(sIsolatedText(presetName));

	// Closed at every set-up; a pane closed already stays as it is.
	mUi->detailsDisclosureTriangle->setChecked(false);
	// The pane collapses only when the content can hold both parts. With a top part 120 high, the
	// window shrinks only if it is at least 120 plus the pane's height; a window at 120 stays as
	// it is. Unchecking emits toggled only when the triangle was open, and that sets the right
	// arrow.
	if (contentView()->height() >= mUi->processTopView->height() + int(kDetailsHeight))
		offsetHeight(*this, -kDetailsHeight, true, true);

	// Each details line is paired with the description kind it shows.
	const std::pair<QLabel*, UInt32> lines[] = {
	    {mUi->detailsDestinationTextField, CMediaAssetProcessSettings::kDescriptionDestination},
	    {mUi->detailsFolderStructureTextField, CMediaAssetProcessSettings::kDescriptionStructure},
	    {mUi->detailsNamingOptionTextField, CMediaAssetProcessSettings::kDescriptionNaming},
	    {mUi->detailsFilenameLimitTextField, CMediaAssetProcessSettings::kDescriptionFilenameLength},
	    {mUi->detailsOpenWithAppTextField, CMediaAssetProcessSettings::kDescriptionOpenWith},
	    {mUi->detailsAudioSettingsTextField, CMediaAssetProcessSettings::kDescriptionAudio},
	    {mUi->detailsNormalizeSettingsTextField, CMediaAssetProcessSettings::kDescriptionNormalize},
	    {mUi->detailsMetadataTextField, CMediaAssetProcessSettings::kDescriptionMetadata},
	};
	for (const auto& [field, kind] : lines)
		field->setText(sQString(settings.getDescription(kind)));

	// This window is audio only: the video settings and plugin pipeline rows, with their titles,
	// are hidden.
	for (QLabel* field : {mUi->detailsVideoSettingsTitleTextField, mUi->detailsVideoSettingsTextField,
	                      mUi->detailsPluginPipelineTitleTextField, mUi->detailsPluginPipelineTextField})
		field->hide();
	// Resets the buttons, so a new run shows pause even if the last one ended paused.
	processorDidResume();
}

void AudioRapidConvertProcessProgressWindow::updateProcessingMessage(const CString& message) {
	mUi->processingMessageTextField->setText(sIsolatedText(sQString(message)));
}

void AudioRapidConvertProcessProgressWindow::updateUIFromEvent(const CEvent& event) {
	// Both default to 0 when the event lacks them.
	UInt32 index = sUInt32Parameter(event, CMediaAssetProcessor::kItemIndexParameter);
	UInt32 count = sUInt32Parameter(event, CMediaAssetProcessor::kItemCountParameter);
	const CString* name = sTextParameter(event, CMediaAssetProcessor::kStatusTextParameter);
	// The format's markers are filled in order with the one-based item number, the count and the
	// name. The index is widened before adding one, so index 4 with count 10 shows 5 and 10, and
	// index 4294967295 shows 4294967296 instead of wrapping to 0.
	QString format = HVStringsTable::get(kStringsTable).localizedString(QStringLiteral("processProgressMessageFormat"));
	// The name stands inside the window's sentence.
	mUi->processingMessageTextField->setText(format.arg(
	    QString::number(UInt64(index) + 1), QString::number(count),
	    (name != nullptr) ? sIsolatedText(sQString(*name), Platform::OutsideTextLines::kOneLine) : QString()));

	// The source and destination lines are emptied when their parameter is missing, so the
	// previous item's names do not linger.
	const CString* source = sTextParameter(event, CMediaAssetProcessor::kItemDescriptionParameter);
	mUi->sourceFilesTextField->setText((source != nullptr) ? sIsolatedText(sQString(*source)) : QString());
	const CString* destination = sTextParameter(event, CMediaAssetProcessor::kOutputNamesParameter);
	mUi->destinationFilesTextField->setText((destination != nullptr) ? sIsolatedText(sQString(*destination))
	                                                                 : QString());

	const CTimeInfo* itemPosition = sTimeParameter(event, CMediaAssetProcessor::kItemPositionParameter);
	const CTimeInfo* itemDuration = sTimeParameter(event, CMediaAssetProcessor::kItemDurationParameter);
	// The item bar moves only when both times are present and otherwise keeps its last value; the
	// duration goes in as the total and the position as the current value, both in seconds.
	if ((itemPosition != nullptr) && (itemDuration != nullptr))
		setProgressIndicatorSeconds(*mUi->assetProgressIndicator, itemDuration->getSecondCount(),
		                            itemPosition->getSecondCount());

	// Without items the length of the run is not known yet.
	const CTimeInfo* totalPosition = sTimeParameter(event, CMediaAssetProcessor::kTotalPositionParameter);
	const CTimeInfo* totalDuration = sTimeParameter(event, CMediaAssetProcessor::kTotalDurationParameter);
	// A missing total time also leaves the overall bar as it was; in the first events that is the
	// indeterminate state from set-up.
	if ((count != 0) && (totalPosition != nullptr) && (totalDuration != nullptr))
		setProgressIndicatorSeconds(*mUi->overallProgressIndicator, totalDuration->getSecondCount(),
		                            totalPosition->getSecondCount());
}

void AudioRapidConvertProcessProgressWindow::processorDidPause() {
	mUi->processPauseButton->hide();
	mUi->processResumeButton->show();
}

void AudioRapidConvertProcessProgressWindow::processorDidResume() {
	mUi->processPauseButton->show();
	mUi->processResumeButton->hide();
}

// The accessors return the widgets held by the shared interface object, the same ones this window
// writes to.
QLabel* AudioRapidConvertProcessProgressWindow::processingMessageTextField() const {
	return mUi->processingMessageTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::sourceFilesTextField() const {
	return mUi->sourceFilesTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::destinationFilesTextField() const {
	return mUi->destinationFilesTextField;
}
QProgressBar* AudioRapidConvertProcessProgressWindow::assetProgressIndicator() const {
	return mUi->assetProgressIndicator;
}
QProgressBar* AudioRapidConvertProcessProgressWindow::overallProgressIndicator() const {
	return mUi->overallProgressIndicator;
}
QLabel* AudioRapidConvertProcessProgressWindow::presetTextField() const {
	return mUi->presetTextField;
}
QToolButton* AudioRapidConvertProcessProgressWindow::detailsDisclosureTriangle() const {
	return mUi->detailsDisclosureTriangle;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsDestinationTextField() const {
	return mUi->detailsDestinationTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsFolderStructureTextField() const {
	return mUi->detailsFolderStructureTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsNamingOptionTextField() const {
	return mUi->detailsNamingOptionTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsFilenameLimitTextField() const {
	return mUi->detailsFilenameLimitTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsOpenWithAppTextField() const {
	return mUi->detailsOpenWithAppTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsAudioSettingsTextField() const {
	return mUi->detailsAudioSettingsTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsNormalizeSettingsTextField() const {
	return mUi->detailsNormalizeSettingsTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsMetadataTextField() const {
	return mUi->detailsMetadataTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsVideoSettingsTitleTextField() const {
	return mUi->detailsVideoSettingsTitleTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsVideoSettingsTextField() const {
	return mUi->detailsVideoSettingsTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsPluginPipelineTitleTextField() const {
	return mUi->detailsPluginPipelineTitleTextField;
}
QLabel* AudioRapidConvertProcessProgressWindow::detailsPluginPipelineTextField() const {
	return mUi->detailsPluginPipelineTextField;
}
QPushButton* AudioRapidConvertProcessProgressWindow::pauseButton() const {
	return mUi->processPauseButton;
}
QPushButton* AudioRapidConvertProcessProgressWindow::resumeButton() const {
	return mUi->processResumeButton;
}
QPushButton* AudioRapidConvertProcessProgressWindow::stopButton() const {
	return mUi->processStopButton;
}
QWidget* AudioRapidConvertProcessProgressWindow::detailsView() const {
	return mUi->detailsView;
}

void AudioRapidConvertProcessProgressWindow::closeEvent(QCloseEvent* event) {
	// Qt hides an accepted window only after its close event, so a window still visible here was
	// closed from its title bar, and only then does the close procedure run. With no procedure
	// set, nothing more happens.
	HVWindow::closeEvent(event);
	// Hidden by its controller, the window is not closing by the user's hand.
	if (isVisible() && mCloseProc)
		mCloseProc();
}
