/*
 * Turns a CMediaAssetProcessor's requests for user interaction into sheets, alerts and panels, and
 * sends the user's answers back to the processor. makeMediaAssetProcessorUIInfo binds every
 * callback of SMediaAssetProcessorUIInfo to one shared SMediaAssetProcessorUIObjects, which holds
 * the delegate, the parent window, when the sheet was last shown and the open format sheet. Each
 * alert, panel and format function first hides the progress sheet through the delegate. It then
 * opens its window and hands over a completion, and that completion later calls an answerProcessor
 * function or a respond method on the processor. Those completions capture the processor, and the
 * format sheet also captures the objects, by reference, so both must outlive any open alert or
 * dialog.
 */
#include "MediaAssetProcessorUI.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CFolderX.h"
#include "CMediaAssetProcessor.h"
#include "CString.h"
#include "CURLX.h"
#include "HVStringsTable.h"
#include "MediaAssetProcessorFormatNotSupportedWindow.h"
#include "MediaProcessorsUIResources.h"
#include "PanelFolders.h"
#include "SDateTime.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace {

// Every alert key and every folder panel text in this file is looked up in this table.
const QString kProcessorStringsTable = QStringLiteral("MediaAssetProcessorUI");

// The sheet is not asked for more often than this.
constexpr Float64 kShowSheetInterval = 0.1;

// Hides the progress sheet, then shows the alert of the stem with the
// placeholders replaced in order; the completion gets the tag and the state
// of the suppression check box.
void sShowAlert(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor, const QString& stem,
                bool withSuppressionButton, const QList<SAlertTextReplacement>& replacements,
                AlertCompletionProc completion) {
	// The progress sheet comes down before the alert goes up, so the two are never on the window
	// together.
	hideProcessorSheetUI(objects, processor);
	// Loaded on every alert, before the strings table is read.
	loadMediaProcessorsUIResources();
	// For the stem "cantFindFile" the keys are "cantFindFileMessageText", "cantFindFileInfoText"
	// and "cantFindFileButtonTitles", plus "cantFindFileSuppressionButtonTitle" only when a check
	// box is wanted; otherwise an empty title is passed.
	showWindowModalAlertStyleWithStringsTable(
	    kAlertStyleInformational, kProcessorStringsTable, stem + QStringLiteral("MessageText"),
	    stem + QStringLiteral("InfoText"), stem + QStringLiteral("ButtonTitles"),
	    withSuppressionButton ? stem + QStringLiteral("SuppressionButtonTitle") : QString(), replacements,
	    objects.mWindow, std::move(completion));
}

void sShowFileNameAlert(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor, const char* stem,
                        const char* placeholder, const CString& text, bool withSuppressionButton,
                        AlertCompletionProc completion) {
	// The stem and placeholder come in as Latin-1 literals, and the text given replaces that
	// single placeholder, for example a file name for "<FILENAME>".
	sShowAlert(objects, processor, QString::fromLatin1(stem), withSuppressionButton,
	           {{QString::fromLatin1(placeholder), sQString(text)}}, std::move(completion));
}

void sShowSkipOrStopAlert(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor, const char* stem,
                          const char* placeholder, const CString& text) {
	// No check box: the first button skips, any other stops.
	sShowFileNameAlert(objects, processor, stem, placeholder, text, false,
	                   [&processor](SInt32 response, bool) { answerProcessorSkipOrStopAlert(processor, response); });
}

void sShowExistingOutputAlert(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor, const char* stem,
                              const char* placeholder, const CString& text) {
	// With the check box, whose state goes to the processor together with the chosen button.
	sShowFileNameAlert(objects, processor, stem, placeholder, text, true,
	                   [&processor](SInt32 response, bool suppressionButtonOn) {
		                   answerProcessorExistingOutputAlert(processor, response, suppressionButtonOn);
	                   });
}

void sShowAssetAlert(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor, const char* stem,
                     const CString& fileName) {
	// Every asset alert names one file through "<FILENAME>", and whichever button is pressed, the
	// processor simply goes on.
	sShowFileNameAlert(objects, processor, stem, "<FILENAME>", fileName, false,
	                   [&processor](SInt32 response, bool) { answerProcessorAssetAlert(processor, response); });
}

} // namespace

// Only the delegate and the window are set here; the other fields keep the values the struct
// starts with.
SMediaAssetProcessorUIInfo makeMediaAssetProcessorUIInfo(MediaAssetProcessorUIHandler* delegate, QWidget* window) {
	auto objects = std::make_shared<SMediaAssetProcessorUIObjects>();
	objects->mDelegate = delegate;
	objects->mWindow = window;
	return makeMediaAssetProcessorUIInfo(objects);
}

SMediaAssetProcessorUIInfo
makeMediaAssetProcessorUIInfo(const std::shared_ptr<SMediaAssetProcessorUIObjects>& objects) {
	using Processor = CMediaAssetProcessor;
	SMediaAssetProcessorUIInfo info;
	// The time that showProcessorSheetUI returns is of no use to the processor's callback and is
	// dropped.
	info.mShowSheet = [objects](Processor& processor) { (void)showProcessorSheetUI(*objects, processor); };
	info.mHideSheet = [objects](Processor& processor) { hideProcessorSheetUI(*objects, processor); };
	// Adapts any function taking objects, processor and one text. The outer lambda holds the
	// parameter by reference only while info is being built, but each closure it returns keeps its
	// own copy of the shared pointer, so the objects live as long as any callback does.
	auto namesProc = [&objects](void (*function)(SMediaAssetProcessorUIObjects&, Processor&, const CString&)) {
		return [objects, function](Processor& processor, const CString& text) { function(*objects, processor, text); };
	};
	info.mShowFileHasNoAudio = namesProc(showProcessorFileHasNoAudioUI);
	info.mShowAssetIsProtected = namesProc(showProcessorAssetIsProtectedUI);
	info.mShowCantFindFile = namesProc(showProcessorCantFindFileUI);
	// These two callbacks take different arguments from the single-text ones, so they get their
	// own lambdas.
	info.mShowFormatNotSupported = [objects](Processor& processor, CMediaAsset& asset, CFileMediaInfo& destination) {
		showProcessorFormatNotSupportedUI(*objects, processor, asset, destination);
	};
	info.mShowChooseFolder = [objects](Processor& processor) { showProcessorChooseFolderUI(*objects, processor); };
	info.mShowCantCreateSplitFiles = namesProc(showProcessorCantCreateSplitFilesUI);
	info.mShowOverwritingSourceFile = namesProc(showProcessorOverwritingSourceFileUI);
	info.mShowOverwritingSourceFiles = namesProc(showProcessorOverwritingSourceFilesUI);
	info.mShowCantDeleteFile = namesProc(showProcessorCantDeleteFileUI);
	info.mShowFileAlreadyExists = namesProc(showProcessorFileAlreadyExistsUI);
	info.mShowFilesAlreadyExist = namesProc(showProcessorFilesAlreadyExistUI);
	info.mShowFileIsLocked = namesProc(showProcessorFileIsLockedUI);
	info.mShowFilesAreLocked = namesProc(showProcessorFilesAreLockedUI);
	info.mShowFilesAreIdentical = namesProc(showProcessorFilesAreIdenticalUI);
	info.mShowNormalizeWillClip = [objects](Processor& processor, const CString& current, const CString& clipFree) {
		showProcessorNormalizeWillClipUI(*objects, processor, current, clipFree);
	};
	return info;
}

// Throttles the delegate: with the sheet last shown at 5.00 s, a call at 5.05 s does nothing and
// returns 5.05, while a call at 5.20 s shows the sheet and records the time read afterwards.
Float64 showProcessorSheetUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor) {
	Float64 now = sGetCurrentTime();
	// The comparison is strict, so a gap of exactly kShowSheetInterval does not show the sheet.
	if (now - objects.mLastShown > kShowSheetInterval) {
		// Without a delegate nothing is shown, but the time is still recorded, so the throttle
		// behaves the same.
		if (objects.mDelegate != nullptr)
			objects.mDelegate->mediaAssetProcessorShowSheet(processor);
		// Read again: attaching the sheet may take a while.
		now = sGetCurrentTime();
		objects.mLastShown = now;
	}
	return now;
}

// Without a delegate this does nothing, which every alert below relies on.
void hideProcessorSheetUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor) {
	if (objects.mDelegate != nullptr)
		objects.mDelegate->mediaAssetProcessorHideSheet(processor);
}

// These three are asset alerts that differ only in their stem.
void showProcessorAssetIsProtectedUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                     const CString& fileName) {
	sShowAssetAlert(objects, processor, "assetIsProtected", fileName);
}

void showProcessorCantFindFileUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                 const CString& fileName) {
	sShowAssetAlert(objects, processor, "cantFindFile", fileName);
}

void showProcessorFileHasNoAudioUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                   const CString& fileName) {
	sShowAssetAlert(objects, processor, "fileHasNoAudio", fileName);
}

// The channels text fills "<CHANNELS>", and any button skips the current item.
void showProcessorCantCreateSplitFilesUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                         const CString& channels) {
	sShowFileNameAlert(
	    objects, processor, "cantCreateSplitFiles", "<CHANNELS>", channels, false,
	    [&processor](SInt32 response, bool) { answerProcessorCantCreateSplitFilesAlert(processor, response); });
}

// Skip-or-stop alerts: a file that cannot be deleted, or one or many outputs that would overwrite
// their sources.
void showProcessorCantDeleteFileUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                   const CString& fileName) {
	sShowSkipOrStopAlert(objects, processor, "cantDeleteFile", "<FILENAME>", fileName);
}

void showProcessorOverwritingSourceFileUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                          const CString& fileName) {
	sShowSkipOrStopAlert(objects, processor, "overwritingSourceFile", "<FILENAME>", fileName);
}

void showProcessorOverwritingSourceFilesUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                           const CString& fileNames) {
	sShowSkipOrStopAlert(objects, processor, "overwritingSourceFiles", "<FILENAMES>", fileNames);
}

// Existing-output alerts, for outputs that exist or are locked, in single and plural forms; each
// offers skip, replace or stop, with a check box to remember the choice.
void showProcessorFileAlreadyExistsUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                      const CString& fileName) {
	sShowExistingOutputAlert(objects, processor, "fileAlreadyExists", "<FILENAME>", fileName);
}

void showProcessorFilesAlreadyExistUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                      const CString& fileNames) {
	sShowExistingOutputAlert(objects, processor, "filesAlreadyExist", "<FILENAMES>", fileNames);
}

void showProcessorFileIsLockedUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                 const CString& fileName) {
	sShowExistingOutputAlert(objects, processor, "fileIsLocked", "<FILENAME>", fileName);
}

void showProcessorFilesAreLockedUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                   const CString& fileNames) {
	sShowExistingOutputAlert(objects, processor, "filesAreLocked", "<FILENAMES>", fileNames);
}

// Here the second button goes on and any other stops, unlike the skip-or-stop alerts.
void showProcessorFilesAreIdenticalUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                      const CString& fileName) {
	sShowFileNameAlert(
	    objects, processor, "filesAreIdentical", "<FILENAME>", fileName, false,
	    [&processor](SInt32 response, bool) { answerProcessorFilesAreIdenticalAlert(processor, response); });
}

// Two placeholders are replaced, in this order.
void showProcessorNormalizeWillClipUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                      const CString& currentSetting, const CString& maxSetting) {
	sShowAlert(objects, processor, QStringLiteral("normalizeWillClip"), false,
	           {{QStringLiteral("<CURRENTSETTING>"), sQString(currentSetting)},
	            {QStringLiteral("<MAXSETTING>"), sQString(maxSetting)}},
	           [&processor](SInt32 response, bool) { answerProcessorNormalizeWillClipAlert(processor, response); });
}

void showProcessorChooseFolderUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor) {
	hideProcessorSheetUI(objects, processor);
	loadMediaProcessorsUIResources();
	const HVStringsTable& strings = HVStringsTable::get(kProcessorStringsTable);
	// The panel's parent is the processor's window, which may be null.
	auto* panel = new QFileDialog(objects.mWindow);
	// The program's own panel: the platform's would not run as a sheet, and
	// it behaves alike on every desktop.
	panel->setOption(QFileDialog::DontUseNativeDialog, true);
	// Only folders are shown and only a folder can be chosen.
	panel->setOption(QFileDialog::ShowDirsOnly, true);
	panel->setFileMode(QFileDialog::Directory);
	panel->setAcceptMode(QFileDialog::AcceptOpen);
	panel->setWindowTitle(strings.localizedString(QStringLiteral("chooseFolderTitle")));
	panel->setLabelText(QFileDialog::Accept, strings.localizedString(QStringLiteral("chooseFolderPrompt")));
	// The panel's layout is expected to be a grid; if it is not, the panel opens without the
	// message.
	if (auto* grid = qobject_cast<QGridLayout*>(panel->layout())) {
		auto* message = new QLabel(strings.localizedString(QStringLiteral("chooseFolderMessage")), panel);
		message->setObjectName(QStringLiteral("chooseFolderMessage"));
		message->setWordWrap(true);
		// A new bottom row spanning every column keeps the message under the panel's own controls.
		grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
	}
	// With no window to attach to, the panel blocks the whole application instead.
	panel->setWindowModality((objects.mWindow != nullptr) ? Qt::WindowModal : Qt::ApplicationModal);
	// Where the destination panel of the settings view also opens.
	usePanelFolderForPurpose(*panel, "destinationPanelFolder", {});
	// The panel is the connection context, so the handler cannot outlive it; it runs once, when
	// the panel closes.
	QObject::connect(panel, &QFileDialog::finished, panel, [panel, &processor](int result) {
		// The selection is read before deletion is scheduled; deleteLater only frees the panel
		// once control returns to the event loop.
		QStringList chosen = panel->selectedFiles();
		panel->deleteLater();
		// Cancelling, or accepting with nothing selected, tells the processor no folder was
		// chosen, along with an empty CFolderX.
		if ((result == QDialog::Accepted) && !chosen.isEmpty()) {
			// The Qt path goes to a CString as UTF-8 and is read as a POSIX path.
			CString path(chosen.first().toUtf8().constData());
			processor.respondToChooseFolder(true, CFolderX(CURLX(path, true, CURLX::kPathStylePOSIX)));
		} else
			processor.respondToChooseFolder(false, CFolderX());
	});
	// open returns at once; the processor hears back only through the finished handler.
	panel->open();
}

void showProcessorFormatNotSupportedUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                       CMediaAsset& sourceAsset, CFileMediaInfo& destFileMediaInfo) {
	hideProcessorSheetUI(objects, processor);
	// Any sheet still recorded is scheduled for deletion before a new one takes its place.
	if (objects.mSheetController != nullptr)
		objects.mSheetController->deleteLater();
	auto* sheet = new MediaAssetProcessorFormatNotSupportedWindow(objects.mWindow);
	// Recorded so that a later call can dispose of this sheet if it is still open.
	objects.mSheetController = sheet;
	sheet->setMediaAssetProcessor(&processor);
	sheet->setUiInfo(&objects);
	sheet->updateUIWithSourceAsset(sourceAsset, destFileMediaInfo);
	sheet->setWindowModality((objects.mWindow != nullptr) ? Qt::WindowModal : Qt::ApplicationModal);
	// Runs once, when the sheet closes, whether through OK, Skip or a plain reject.
	QObject::connect(sheet, &QDialog::finished, sheet, [sheet, &objects, &processor](int code) {
		// The record is cleared only if it still names this sheet, so a newer sheet is never
		// forgotten.
		if (objects.mSheetController == sheet)
			objects.mSheetController = nullptr;
		sheet->deleteLater();
		// Only kOKReturnCode continues; Skip's 100 and a reject's QDialog::Rejected both skip the
		// asset.
		processor.respondToFormatNotSupported((code == MediaAssetProcessorFormatNotSupportedWindow::kOKReturnCode)
		                                          ? CMediaAssetProcessor::kAnswerContinue
		                                          : CMediaAssetProcessor::kAnswerSkip);
	});
	sheet->open();
}

// The button pressed is ignored; the processor always continues.
void answerProcessorAssetAlert(CMediaAssetProcessor& processor, SInt32) {
	processor.continueAfterAssetAlert();
}

// The button pressed is ignored; the current item is always skipped.
void answerProcessorCantCreateSplitFilesAlert(CMediaAssetProcessor& processor, SInt32) {
	processor.skipCurrentItemAfterAlert();
}

void answerProcessorSkipOrStopAlert(CMediaAssetProcessor& processor, SInt32 response) {
	processor.respondSkipOrStop((response == kAlertFirstButtonReturn) ? CMediaAssetProcessor::kAnswerSkip
	                                                                  : CMediaAssetProcessor::kAnswerStop);
}

// Button returns are counted from kAlertFirstButtonReturn, so the second button is
// kAlertFirstButtonReturn + 1.
void answerProcessorExistingOutputAlert(CMediaAssetProcessor& processor, SInt32 response, bool suppressionButtonOn) {
	switch (response) {
	case kAlertFirstButtonReturn:
		processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerSkip, suppressionButtonOn);
		break;
	case kAlertFirstButtonReturn + 1:
		processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, suppressionButtonOn);
		break;
	default:
		// Stop is never remembered for the rest of the run.
		processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerStop, false);
		break;
	}
}

void answerProcessorFilesAreIdenticalAlert(CMediaAssetProcessor& processor, SInt32 response) {
	processor.respondToFilesAreIdentical((response == kAlertFirstButtonReturn + 1)
	                                         ? CMediaAssetProcessor::kAnswerContinue
	                                         : CMediaAssetProcessor::kAnswerStop);
}

// The formula below turns the first button into 2, the second into 1 and the third into 0, and the
// processor takes these numbers as its clip answers.
void answerProcessorNormalizeWillClipAlert(CMediaAssetProcessor& processor, SInt32 response) {
	// The first button keeps clear of clipping, the second keeps the level,
	// the third stops.
	SInt32 answer = kAlertFirstButtonReturn + 2 - response;
	// Any result outside kClipAnswerStop to kClipAnswerUseClipFreeLevel, such as one from an
	// unexpected fourth button, is turned into a stop.
	if ((answer < SInt32(CMediaAssetProcessor::kClipAnswerStop)) ||
	    (answer > SInt32(CMediaAssetProcessor::kClipAnswerUseClipFreeLevel)))
		answer = CMediaAssetProcessor::kClipAnswerStop;
	processor.respondToNormalizeWillClip(UInt32(answer));
}
