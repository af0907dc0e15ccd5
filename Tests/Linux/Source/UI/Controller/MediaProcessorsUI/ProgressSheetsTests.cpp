// The progress sheets: the processing sheet fed by a real run's progress
// events and by events made here, the analysis sheet, the pause and resume
// buttons, and the region spotter's sheet and controller; screenshots of
// each sheet.
#include "SEngineFeedbackTestSupport.h"

#include "MediaAssetPlayerAnalysisProgressWindow.h"
#include "MediaAssetProcessorProgressWindow.h"
#include "MediaProcessorsUIResources.h"
#include "QtTestSupport.h"
#include "RegionSpotterProgressWindow.h"
#include "RegionSpotterUIController.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ProgressSheetsTests {

namespace {

// Wraps setParameter for the UInt32 count and index parameters, giving the type tag and the size
// of the value so callers pass only key and number.
void sSetUInt32(CEvent& event, OSType key, UInt32 value) {
	event.setParameter(key, kEventParameterTypeUInt32, sizeof(value), &value);
}

// A progress event as the processor sends it; its texts and times live in
// the record.
struct SProgressEvent {
	// Every object parameter is given the address of one of this record's own members, so the
	// event may be used only while the record lives and the record is built in place rather than
	// copied. The Float32 arguments become CTimeInfo members in the initializer list before the
	// body takes their addresses.
	SProgressEvent(UInt32 index, UInt32 count, const char* status, const char* source, const char* destination,
	               Float32 itemPosition, Float32 itemDuration, Float32 totalPosition, Float32 totalDuration)
	    : mStatus(status), mSource(source), mDestination(destination), mItemPosition(itemPosition),
	      mItemDuration(itemDuration), mTotalPosition(totalPosition), mTotalDuration(totalDuration) {
		// Item index is zero-based here; the processing sheet adds one when it writes the status
		// line, as the cases below show.
		sSetUInt32(mEvent, CMediaAssetProcessor::kItemIndexParameter, index);
		sSetUInt32(mEvent, CMediaAssetProcessor::kItemCountParameter, count);
		mEvent.setObjectParameter(CMediaAssetProcessor::kStatusTextParameter, &mStatus);
		mEvent.setObjectParameter(CMediaAssetProcessor::kItemDescriptionParameter, &mSource);
		mEvent.setObjectParameter(CMediaAssetProcessor::kOutputNamesParameter, &mDestination);
		mEvent.setObjectParameter(CMediaAssetProcessor::kItemPositionParameter, &mItemPosition);
		mEvent.setObjectParameter(CMediaAssetProcessor::kItemDurationParameter, &mItemDuration);
		mEvent.setObjectParameter(CMediaAssetProcessor::kTotalPositionParameter, &mTotalPosition);
		mEvent.setObjectParameter(CMediaAssetProcessor::kTotalDurationParameter, &mTotalDuration);
	}
	CString mStatus;
	CString mSource;
	CString mDestination;
	CTimeInfo mItemPosition;
	CTimeInfo mItemDuration;
	CTimeInfo mTotalPosition;
	CTimeInfo mTotalDuration;
	// Built with its kind by the default member initializer, before the constructor body adds the
	// parameters to it.
	CEvent mEvent{CMediaAssetProcessor::kProgressEventKind};
};

using ProgressSheetsTests = SProcessorFeedbackTest;

// a.wav is mono for 0.3 s and b.wav stereo for 0.2 s, so the overall bar should end at 0.3 + 0.2 =
// 0.5 s and the asset bar at b.wav's 0.2 s.
TEST_F(ProgressSheetsTests, TheProcessingSheetFollowsARunsProgressEvents) {
	addSource("a.wav", "1", "0.3");
	addSource("b.wav", "2", "0.2");
	MediaAssetProcessorProgressWindow sheet;
	int updates = 0;
	std::string lastSource;
	// The recorder calls this for each progress event of the run; it feeds the sheet, counts the
	// event and keeps the item description so the source field can be checked against the last one
	// sent.
	mRecorder.mProgressProc = [&](const CEvent& event) {
		sheet.updateUIFromEvent(event);
		updates++;
		lastSource = sUTF8(
		    *static_cast<const CString*>(event.getObjectParameter(CMediaAssetProcessor::kItemDescriptionParameter)));
	};
	start();
	ASSERT_TRUE(waitForEnd());
	// More than one update shows that the sheet was fed repeatedly during the run, not only once
	// at the end.
	ASSERT_GT(updates, 1);
	// The last event is the forced one at the end of the second item.
	EXPECT_EQ(sheet.mProcessingMessageTextField()->text(), "Processing... (item 2 of 2)");
	EXPECT_EQ(sheet.mSourceFilesTextField()->text().toStdString(), lastSource);
	// Only the name is expected, with no out/ folder in front of it.
	EXPECT_EQ(sheet.mDestinationFilesTextField()->text(), "b.wav");
	// A tolerance of 0.002 s allows for the rounding of the bar's seconds.
	EXPECT_NEAR(progressIndicatorMaximumSeconds(*sheet.mAssetProgressIndicator()), 0.2, 0.002);
	EXPECT_NEAR(progressIndicatorValueSeconds(*sheet.mAssetProgressIndicator()), 0.2, 0.002);
	EXPECT_FALSE(isProgressIndicatorIndeterminate(*sheet.mOverallProgressIndicator()));
	EXPECT_NEAR(progressIndicatorMaximumSeconds(*sheet.mOverallProgressIndicator()), 0.5, 0.002);
	EXPECT_NEAR(progressIndicatorValueSeconds(*sheet.mOverallProgressIndicator()), 0.5, 0.002);
}

// The index is shown plus one: index 0 of 3 reads "item 1 of 3" and index 2 reads "item 3 of 3".
// With a count of 0 the line still reads "item 1 of 0", but the overall bar stays indeterminate.
TEST_F(ProgressSheetsTests, TheProcessingSheetCountsItemsFromOneAndWaitsForACountBeforeTheOverallBar) {
	struct SCase {
		const char* mName;
		UInt32 mIndex;
		UInt32 mCount;
		const char* mStatusLine;
		bool mOverallDeterminate;
	};
	static const SCase kCases[] = {
	    {"first of three", 0, 3, "Processing... (item 1 of 3)", true},
	    {"third of three", 2, 3, "Processing... (item 3 of 3)", true},
	    {"no count yet", 0, 0, "Processing... (item 1 of 0)", false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// A new sheet for each case, so no bar state carries over from an earlier case.
		MediaAssetProcessorProgressWindow sheet;
		SProgressEvent progress(testCase.mIndex, testCase.mCount, "Processing...", "Song.aif", "Song.wav", 1.5f, 3.0f,
		                        4.0f, 10.0f);
		sheet.updateUIFromEvent(progress.mEvent);
		EXPECT_EQ(sheet.mProcessingMessageTextField()->text(), testCase.mStatusLine);
		EXPECT_EQ(sheet.mSourceFilesTextField()->text(), "Song.aif");
		EXPECT_EQ(sheet.mDestinationFilesTextField()->text(), "Song.wav");
		EXPECT_DOUBLE_EQ(progressIndicatorMaximumSeconds(*sheet.mAssetProgressIndicator()), 3.0);
		EXPECT_DOUBLE_EQ(progressIndicatorValueSeconds(*sheet.mAssetProgressIndicator()), 1.5);
		// Negating the indeterminate flag lets one expectation cover both the determinate and the
		// waiting cases.
		EXPECT_EQ(!isProgressIndicatorIndeterminate(*sheet.mOverallProgressIndicator()), testCase.mOverallDeterminate);
		if (testCase.mOverallDeterminate) {
			EXPECT_DOUBLE_EQ(progressIndicatorMaximumSeconds(*sheet.mOverallProgressIndicator()), 10.0);
			// 4.0 of 10.0 s, the total times the event carries; they are checked only when the bar
			// is determinate.
			EXPECT_DOUBLE_EQ(progressIndicatorValueSeconds(*sheet.mOverallProgressIndicator()), 4.0);
		}
	}
}

TEST_F(ProgressSheetsTests, ResetEmptiesTheProcessingSheetAndShowsThePauseButtonAgain) {
	MediaAssetProcessorProgressWindow sheet;
	// Shown so that isVisible on the buttons reflects their own state; the children of a hidden
	// window never report visible.
	sheet.show();
	SProgressEvent progress(1, 2, "Analyzing...", "a.wav", "", 0.5f, 1.0f, 1.5f, 2.0f);
	sheet.updateUIFromEvent(progress.mEvent);
	// A pause swaps the buttons, hiding pause and showing resume; resetUI must undo the swap.
	sheet.processorDidPause();
	EXPECT_FALSE(sheet.mPauseButton()->isVisible());
	EXPECT_TRUE(sheet.mResumeButton()->isVisible());
	sheet.resetUI();
	EXPECT_TRUE(sheet.mPauseButton()->isVisible());
	EXPECT_FALSE(sheet.mResumeButton()->isVisible());
	EXPECT_TRUE(sheet.mProcessingMessageTextField()->text().isEmpty());
	EXPECT_TRUE(sheet.mSourceFilesTextField()->text().isEmpty());
	EXPECT_DOUBLE_EQ(progressIndicatorValueSeconds(*sheet.mAssetProgressIndicator()), 0.0);
	// After a reset the overall bar is indeterminate again, as it is before any count arrives.
	EXPECT_TRUE(isProgressIndicatorIndeterminate(*sheet.mOverallProgressIndicator()));
	// The message can still be set directly after a reset, without a progress event.
	sheet.updateUIProgressMessage(CString("Processing 2 assets"));
	EXPECT_EQ(sheet.mProcessingMessageTextField()->text(), "Processing 2 assets");
}

TEST_F(ProgressSheetsTests, TheAnalysisSheetShowsTheIndexAsGivenAndBothBarsAlways) {
	MediaAssetPlayerAnalysisProgressWindow sheet;
	sheet.show();
	sheet.updateUIWithCurrentAssetIndex(0, 3, CString("Drums.wav"), CTimeInfo(0.25f), CTimeInfo(1.0f), CTimeInfo(0.25f),
	                                    CTimeInfo(3.0f));
	// Unlike the processing sheet, the analysis sheet shows the index as given, so index 0 reads
	// "file 0 of 3".
	EXPECT_EQ(sheet.mAnalyzingMessageTextField()->text(), "Analyzing file 0 of 3...");
	EXPECT_EQ(sheet.mSourceAssetTextField()->text(), "Drums.wav");
	EXPECT_DOUBLE_EQ(progressIndicatorMaximumSeconds(*sheet.mAssetProgressIndicator()), 1.0);
	EXPECT_DOUBLE_EQ(progressIndicatorValueSeconds(*sheet.mAssetProgressIndicator()), 0.25);
	// The overall bar is determinate from the first update, with 0.25 of 3.0 s, with no count to
	// wait for.
	EXPECT_DOUBLE_EQ(progressIndicatorMaximumSeconds(*sheet.mOverallProgressIndicator()), 3.0);
	EXPECT_DOUBLE_EQ(progressIndicatorValueSeconds(*sheet.mOverallProgressIndicator()), 0.25);
	sheet.playbackAnalysisDidPause();
	EXPECT_FALSE(sheet.mPauseButton()->isVisible());
	EXPECT_TRUE(sheet.mResumeButton()->isVisible());
	sheet.resetUI();
	EXPECT_TRUE(sheet.mPauseButton()->isVisible());
	EXPECT_FALSE(sheet.mResumeButton()->isVisible());
	EXPECT_TRUE(sheet.mAnalyzingMessageTextField()->text().isEmpty());
	EXPECT_TRUE(sheet.mSourceAssetTextField()->text().isEmpty());
	EXPECT_TRUE(isProgressIndicatorIndeterminate(*sheet.mOverallProgressIndicator()));
}

// The region spotter's sheet takes its preparing message and pause state, but a progress event
// changes none of its fields.
TEST_F(ProgressSheetsTests, TheRegionSpotterSheetResetsAndIgnoresEvents) {
	RegionSpotterProgressWindow sheet;
	sheet.show();
	sheet.updateUIPreparingMessage(CString("Preparing session..."));
	EXPECT_EQ(sheet.preparingMessageTextField()->text(), "Preparing session...");
	sheet.regionSpotterDidPause();
	EXPECT_FALSE(sheet.pauseButton()->isVisible());
	EXPECT_TRUE(sheet.resumeButton()->isVisible());

	SProgressEvent progress(0, 1, "Processing...", "a.wav", "b.wav", 0.5f, 1.0f, 0.5f, 1.0f);
	sheet.updateUIFromEvent(progress.mEvent);
	// The text set before the event is still there, and the source field stays empty.
	EXPECT_EQ(sheet.preparingMessageTextField()->text(), "Preparing session...");
	EXPECT_TRUE(sheet.sourceAssetTextField()->text().isEmpty());

	sheet.resetUI();
	EXPECT_TRUE(sheet.preparingMessageTextField()->text().isEmpty());
	// The reset leaves the overall bar indeterminate and both bars at zero.
	EXPECT_TRUE(isProgressIndicatorIndeterminate(*sheet.overallProgressIndicator()));
	EXPECT_DOUBLE_EQ(progressIndicatorValueSeconds(*sheet.overallProgressIndicator()), 0.0);
	EXPECT_DOUBLE_EQ(progressIndicatorValueSeconds(*sheet.assetProgressIndicator()), 0.0);
	EXPECT_TRUE(sheet.pauseButton()->isVisible());
	EXPECT_FALSE(sheet.resumeButton()->isVisible());
}

// A new controller holds no assets, no edit file and a zero-second selection; each of the spot
// actions must leave it like that.
TEST_F(ProgressSheetsTests, TheRegionSpotterDisablesEveryItemAndKeepsWhatItIsGiven) {
	RegionSpotterUIController controller;
	EXPECT_EQ(controller.mediaAssets().getCount(), 0u);
	EXPECT_EQ(controller.editMediaFile(), nullptr);
	EXPECT_EQ(controller.editMediaFileSelectionDuration().getSecondCount(), 0.0f);

	using Action = void (RegionSpotterUIController::*)(QObject*);
	static const Action kActions[] = {
	    &RegionSpotterUIController::spotToLogicMarqueeMediaAssetList,
	    &RegionSpotterUIController::spotToLogicMarqueeEditMediaFile,
	    &RegionSpotterUIController::spotToLogicMarqueeEditMediaFileSelection,
	    &RegionSpotterUIController::spotToLogicSessionBits16,
	    &RegionSpotterUIController::spotToLogicSessionBits24,
	    &RegionSpotterUIController::spotToLogicSessionBits32,
	    &RegionSpotterUIController::spotToProToolsSingleTrackMediaAssetList,
	    &RegionSpotterUIController::spotToProToolsSingleTrackEditMediaFile,
	    &RegionSpotterUIController::spotToProToolsSingleTrackEditMediaFileSelection,
	    &RegionSpotterUIController::spotToProToolsMultipleMonoTracksMediaAssetList,
	    &RegionSpotterUIController::spotToProToolsMultipleMonoTracksEditMediaFile,
	    &RegionSpotterUIController::spotToProToolsMultipleMonoTracksEditMediaFileSelection,
	    &RegionSpotterUIController::spotToProToolsWillCopyFiles,
	    &RegionSpotterUIController::spotToProToolsWillNotCopyFiles,
	    &RegionSpotterUIController::spotToProToolsChangeFileStorageFolder,
	    &RegionSpotterUIController::spotToProToolsSessionBits16,
	    &RegionSpotterUIController::spotToProToolsSessionBits24,
	    &RegionSpotterUIController::spotToProToolsSessionSampleRate44100,
	    &RegionSpotterUIController::spotToProToolsSessionSampleRate48000,
	    &RegionSpotterUIController::spotToProToolsSessionSampleRate88200,
	    &RegionSpotterUIController::spotToProToolsSessionSampleRate96000,
	    &RegionSpotterUIController::spotToProToolsSessionSampleRate176400,
	    &RegionSpotterUIController::spotToProToolsSessionSampleRate192000,
	};
	// Whatever media it holds, every item aimed at it stays disabled and
	// every action leaves it as it was.
	addSource("a.wav", "1", "0.1");
	// Pass 0 runs the actions on the empty controller, pass 1 after it has been given a.wav and a
	// 1.5 s two-channel selection.
	for (int stored = 0; stored < 2; stored++) {
		SCOPED_TRACE(stored);
		if (stored == 1) {
			controller.setMediaAssets(mAssets);
			controller.setEditMediaFileSelectionDuration(CTimeInfo(1.5f), 2);
		}
		// A new menu each pass; its items, and the connections made to them, go when the menu
		// leaves scope.
		QMenu menu;
		for (Action action : kActions) {
			QAction* item = menu.addAction("Spot");
			// The connection uses the controller as its context, but only the direct call below
			// runs the action in this test.
			QObject::connect(item, &QAction::triggered, &controller,
			                 [&controller, action, item] { (controller.*action)(item); });
			// The item is enabled only as validateMenuItem allows; each one must come out
			// disabled.
			item->setEnabled(controller.validateMenuItem(item));
			EXPECT_FALSE(item->isEnabled());
			(controller.*action)(item);
		}
		// The count is 0 in pass 0 and 1 in pass 1: no action added or dropped an asset.
		EXPECT_EQ(controller.mediaAssets().getCount(), UInt32(stored));
	}
	// The selection set in pass 1 is still 1.5 s and two channels after all of the actions.
	EXPECT_EQ(controller.editMediaFileSelectionDuration().getSecondCount(), 1.5f);
	EXPECT_EQ(controller.editMediaFileSelectionChannelCount(), 2);
	QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
	// A space key press is not handled by the controller.
	EXPECT_FALSE(controller.didHandleKeyDown(key));
	RegionSpotterUIControllerDelegate delegate;
	controller.setDelegate(&delegate);
	// The delegate is only stored and returned, with no call back made here.
	EXPECT_EQ(controller.delegate(), &delegate);
}

using Screenshots = SProcessorFeedbackTest;

TEST_F(Screenshots, ProcessingSheetHalfway) {
	MediaAssetProcessorProgressWindow sheet;
	// Index 1 of 4 reads item 2 of 4; the asset bar stands at 2 of 5 s and the overall bar at 9 of
	// 20 s.
	SProgressEvent progress(1, 4, "Processing...", "Guitar Take 3.aif", "Guitar Take 3.wav", 2.0f, 5.0f, 9.0f, 20.0f);
	sheet.updateUIFromEvent(progress.mEvent);
	// A null result would mean no screenshot came back.
	EXPECT_FALSE(sWriteScreenshot(sheet, "MediaAssetProcessorProgressWindow", "halfway").isNull());
	// The second picture shows the same progress with the resume button in place of pause.
	sheet.processorDidPause();
	EXPECT_FALSE(sWriteScreenshot(sheet, "MediaAssetProcessorProgressWindow", "paused").isNull());
}

TEST_F(Screenshots, AnalysisSheet) {
	MediaAssetPlayerAnalysisProgressWindow sheet;
	// Index 1 of 3, with 0.6 of 1.0 s on the asset bar and 1.6 of 3.0 s overall.
	sheet.updateUIWithCurrentAssetIndex(1, 3, CString("Drums.wav"), CTimeInfo(0.6f), CTimeInfo(1.0f), CTimeInfo(1.6f),
	                                    CTimeInfo(3.0f));
	EXPECT_FALSE(sWriteScreenshot(sheet, "MediaAssetPlayerAnalysisProgressWindow", "analyzing").isNull());
}

TEST_F(Screenshots, RegionSpotterSheet) {
	RegionSpotterProgressWindow sheet;
	// Only the preparing message is set, so the picture shows the sheet's state after a reset.
	sheet.updateUIPreparingMessage(CString("Preparing session..."));
	EXPECT_FALSE(sWriteScreenshot(sheet, "RegionSpotterProgressWindow", "reset").isNull());
}

} // namespace
} // namespace ProgressSheetsTests
