// The batch processor's way to its window: its progress sheet and every
// question it asks the user. The owner (a session window, the rapid-convert
// controller) builds the processor's interface record with
// makeMediaAssetProcessorUIInfo; each procedure of the record calls one of
// the functions below with the shared record of interface objects.
//
// A question hides the progress sheet through the delegate, shows a
// window-modal alert (strings table "MediaAssetProcessorUI", alert style 1),
// an open panel or the format-not-supported sheet on the record's window and
// returns at once; the processor sleeps until the completion calls its
// answer routine. Alert answers come as tags from 1000 (first button), with
// the state of the suppression check box where the alert has one. The
// processor (and its record) must outlive an open question: its owner ends
// the question's alert or sheet, or closes the window, before destroying it.
// Main thread only.
#pragma once

#include "PlatformDefinitions.h"
#include "SMediaAssetProcessorUIInfo.h"

#include <QPointer>

#include <limits>
#include <memory>

class CFileMediaInfo;
class CMediaAsset;
class CMediaAssetProcessor;
class CString;
class QDialog;
class QWidget;

// Receives the requests to show and to hide the processor's progress sheet.
class MediaAssetProcessorUIHandler {
public:
	virtual ~MediaAssetProcessorUIHandler() = default;
	virtual void mediaAssetProcessorShowSheet(CMediaAssetProcessor& processor) = 0;
	virtual void mediaAssetProcessorHideSheet(CMediaAssetProcessor& processor) = 0;
};

// The interface objects behind a processor's record.
struct SMediaAssetProcessorUIObjects {
	// Not owned; must outlive the processor's questions.
	MediaAssetProcessorUIHandler* mDelegate = nullptr;
	// The parent of every alert, panel and sheet (watched weakly).
	QPointer<QWidget> mWindow;
	// When the progress sheet was last asked for (sGetCurrentTime's clock);
	// minus infinity at first, so that the first request always passes.
	Float64 mLastShown = -std::numeric_limits<Float64>::infinity();
	// The format-not-supported sheet while it is shown.
	QPointer<QDialog> mSheetController;
};

// The processor's record: every procedure filled, all sharing one record of
// interface objects with the delegate and the window.
SMediaAssetProcessorUIInfo makeMediaAssetProcessorUIInfo(MediaAssetProcessorUIHandler* delegate, QWidget* window);
// The same over given objects (kept alive by the record's procedures).
SMediaAssetProcessorUIInfo makeMediaAssetProcessorUIInfo(const std::shared_ptr<SMediaAssetProcessorUIObjects>& objects);

// Asks the delegate to show the sheet when more than 0.1 s have passed since
// the last request it accepted; returns the current time.
Float64 showProcessorSheetUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor);
void hideProcessorSheetUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor);

// The questions; fileName or fileNames is the text of the placeholder.
void showProcessorAssetIsProtectedUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                     const CString& fileName);
void showProcessorCantFindFileUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                 const CString& fileName);
void showProcessorFileHasNoAudioUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                   const CString& fileName);
// channels: the channel count as decimal text.
void showProcessorCantCreateSplitFilesUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                         const CString& channels);
void showProcessorCantDeleteFileUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                   const CString& fileName);
void showProcessorOverwritingSourceFileUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                          const CString& fileName);
void showProcessorOverwritingSourceFilesUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                           const CString& fileNames);
void showProcessorFileAlreadyExistsUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                      const CString& fileName);
void showProcessorFilesAlreadyExistUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                      const CString& fileNames);
void showProcessorFileIsLockedUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                 const CString& fileName);
void showProcessorFilesAreLockedUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                   const CString& fileNames);
void showProcessorFilesAreIdenticalUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                      const CString& fileName);
void showProcessorNormalizeWillClipUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                      const CString& currentSetting, const CString& maxSetting);
// An open panel for a folder, as a sheet on the window: a chosen folder
// answers respondToChooseFolder with it; a cancelled panel answers with none.
void showProcessorChooseFolderUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor);
// The format-not-supported sheet over the destination, which the sheet's
// format chooser edits in place: OK answers 0 (go on with it), Skip 2.
void showProcessorFormatNotSupportedUI(SMediaAssetProcessorUIObjects& objects, CMediaAssetProcessor& processor,
                                       CMediaAsset& sourceAsset, CFileMediaInfo& destFileMediaInfo);

// What each alert's response tag answers. A tag outside a question's table
// (a strings table with more buttons than the question has answers, say)
// stops the run, so that the processor never waits for an answer that can
// no longer come.
void answerProcessorAssetAlert(CMediaAssetProcessor& processor, SInt32 response);
void answerProcessorCantCreateSplitFilesAlert(CMediaAssetProcessor& processor, SInt32 response);
void answerProcessorSkipOrStopAlert(CMediaAssetProcessor& processor, SInt32 response);
void answerProcessorExistingOutputAlert(CMediaAssetProcessor& processor, SInt32 response, bool suppressionButtonOn);
void answerProcessorFilesAreIdenticalAlert(CMediaAssetProcessor& processor, SInt32 response);
void answerProcessorNormalizeWillClipAlert(CMediaAssetProcessor& processor, SInt32 response);
