// The batch processor's questions as the user meets them: real runs over
// sox-made files provoke each question, the alert on the window shows its
// texts with the placeholders filled, and real clicks on its buttons (and on
// its check box) answer it; the run's events and the files in the
// destination folder show what each answer did. Also the choose-folder
// panel, the progress sheet's throttle, and tags outside a question's table.
#include "SEngineFeedbackTestSupport.h"

#include "AlertAdditions.h"
#include "CAudioTrackMediaInfo.h"
#include "CNormalizeSettings.h"
#include "Dates.h"
#include "MainLoop.h"
#include "QtTestSupport.h"
#include "SDateTime.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>

#include <cmath>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaAssetProcessorUITests {

namespace {

using Lines = std::vector<std::string>;

// One question and the click that answers it. In the expected texts "{out}"
// stands for the test's destination folder and "{clip}" for the level of
// 1.5 as the processor writes it.
struct SAnswer {
	QString mText;
	QStringList mTitles;
	bool mHasCheckBox;
	int mButton;
	bool mTickSuppression;
};

struct SQuestionCase {
	const char* mName;
	std::function<void(SProcessorFeedbackTest&)> mSetUp;
	std::vector<SAnswer> mAnswers;
	Lines mLines;
	std::vector<std::string> mOutputs;
	std::function<void(SProcessorFeedbackTest&)> mCheck;
};

const QStringList kOK = {"OK"};
const QStringList kSkipStop = {"Skip", "Replace", "Stop"};
const QStringList kSkipOrStop = {"Skip", "Stop"};
const QStringList kClipTitles = {"Prevent Clipping", "Keep Setting", "Stop"};

CString sLevelText(Float32 level) {
	return CAudioTrackMediaInfo::getLevelDecibelString(level, 1.0f) + CString("/") +
	       CAudioTrackMediaInfo::getLevelPercentString(level, 1.0f);
}

// sox's measure (as "Pk lev dB" or "RMS lev dB") of the whole file.
Float64 sSoxStat(const std::string& file, const std::string& measure) {
	std::string output;
	EXPECT_EQ(sRunTool({"sh", "-c", "sox \"$0\" -n stats 2>&1", file}, "", &output), 0);
	size_t at = output.find(measure);
	EXPECT_NE(at, std::string::npos) << output;
	return (at == std::string::npos) ? 0.0 : std::stod(output.substr(at + measure.size()));
}

void sExisting(SProcessorFeedbackTest& test, const std::string& name, bool locked) {
	sWriteFile(test.path("out/" + name), "old");
	if (locked)
		chmod(test.path("out/" + name).c_str(), 0444);
}

void sClippingSetUp(SProcessorFeedbackTest& test) {
	test.addSource("a.wav", "1", "0.2");
	test.mSettings.mNormalizeEnabled = true;
	test.mSettings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodPeak;
	test.mSettings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceTargetLevel;
	test.mSettings.mNormalizeSettings.mTargetLevel = 1.5f;
}

// Two assets of one name in different folders: their outputs share a path.
void sSharedPathSetUp(SProcessorFeedbackTest& test) {
	test.addSource("a.wav", "1", "0.1");
	mkdir(test.path("src/sub").c_str(), 0755);
	test.sox({"-n", "-b", "16", "-r", "44100", "-c", "2", test.path("src/sub/a.wav"), "synth", "0.2", "sine", "440"});
	// The assets' library must outlive the run; the next set-up replaces it.
	static CMediaAssetLibrary* sSubLibrary = nullptr;
	delete sSubLibrary;
	sSubLibrary = new CMediaAssetLibrary(nullptr, CDictionaryX(), 2);
	sSubLibrary->setLocation(test.folder("src/sub"));
	test.addIdentifiedAsset(sSubLibrary, "src/sub/a.wav", "a.wav");
}

const QString kClipText = QStringLiteral("Normalizing to {clip} will clip.");

const SQuestionCase kQuestionCases[] = {
    // The folder of the asset's library is gone.
    {"MissingSourceIsLeftOut",
     [](SProcessorFeedbackTest& test) {
	     mkdir(test.path("gone").c_str(), 0755);
	     test.sox({"-n", "-b", "16", "-r", "44100", "-c", "1", test.path("gone/a.wav"), "synth", "0.1", "sine", "440"});
	     static CMediaAssetLibrary* sGoneLibrary = nullptr;
	     delete sGoneLibrary;
	     sGoneLibrary = new CMediaAssetLibrary(nullptr, CDictionaryX(), 2);
	     sGoneLibrary->setLocation(test.folder("gone"));
	     test.addIdentifiedAsset(sGoneLibrary, "gone/a.wav", "a.wav");
	     std::filesystem::remove_all(test.path("gone"));
	     test.addSource("b.wav", "1", "0.1");
     },
     {{"The file \"a.wav\" cannot be found.", kOK, false, 0, false}},
     {"Pro1 Processing 2 assets", "Pro2", "Pro4 b.wav", "Pro5"},
     {"b.wav"},
     nullptr},
    {"FileWithoutAudioIsLeftOut",
     [](SProcessorFeedbackTest& test) {
	     test.addFileWithoutAudio("n.wav");
	     test.addSource("b.wav", "1", "0.1");
     },
     {{"The file \"n.wav\" holds no audio.", kOK, false, 0, false}},
     {"Pro1 Processing 2 assets", "Pro2", "Pro4 b.wav", "Pro5"},
     {"b.wav"},
     nullptr},
    {"ProtectedAssetIsLeftOut",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("p.wav", "1", "0.1")
	         ->getFileMediaInfoAtIndex(0)
	         ->getAudioTrackMediaInfoAtIndex(0)
	         ->setCodecTypeID(sFourCharCode("drms"));
     },
     {{"The file \"p.wav\" is protected and cannot be converted.", kOK, false, 0, false}},
     {"Pro1 Processing 1 asset", "Pro5"},
     {},
     nullptr},
    {"ExistingOutputSkipped",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("a.wav", "1", "0.1");
	     sExisting(test, "a.wav", false);
     },
     {{"The file \"a.wav\" already exists.", kSkipStop, true, 0, false}},
     {"Pro1 Processing 1 asset", "Pro5"},
     {"a.wav"},
     [](SProcessorFeedbackTest& test) { EXPECT_EQ(sReadFile(test.path("out/a.wav")), "old"); }},
    // The second button with the box on replaces this output and every
    // later existing one without asking again.
    {"ExistingOutputsReplacedForTheWholeRun",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("a.wav", "1", "0.1");
	     test.addSource("b.wav", "1", "0.1");
	     sExisting(test, "a.wav", false);
	     sExisting(test, "b.wav", false);
     },
     {{"The file \"a.wav\" already exists.", kSkipStop, true, 1, true}},
     {"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro4 b.wav", "Pro5"},
     {"a.wav", "b.wav"},
     [](SProcessorFeedbackTest& test) {
	     EXPECT_EQ(test.soxInfo(test.path("out/a.wav"), "-s"), "4410");
	     EXPECT_EQ(test.soxInfo(test.path("out/b.wav"), "-s"), "4410");
     }},
    // Replace without the box: the next existing output is asked about.
    {"ExistingOutputReplacedOnce",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("a.wav", "1", "0.1");
	     test.addSource("b.wav", "1", "0.1");
	     sExisting(test, "a.wav", false);
	     sExisting(test, "b.wav", false);
     },
     {{"The file \"a.wav\" already exists.", kSkipStop, true, 1, false},
      {"The file \"b.wav\" already exists.", kSkipStop, true, 0, false}},
     {"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav", "Pro5"},
     {"a.wav", "b.wav"},
     [](SProcessorFeedbackTest& test) {
	     EXPECT_EQ(test.soxInfo(test.path("out/a.wav"), "-s"), "4410");
	     EXPECT_EQ(sReadFile(test.path("out/b.wav")), "old");
     }},
    // Stop with the box on stops; nothing is remembered.
    {"ExistingOutputStopsTheRun",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("a.wav", "1", "0.1");
	     sExisting(test, "a.wav", false);
     },
     {{"The file \"a.wav\" already exists.", kSkipStop, true, 2, true}},
     {"Pro1 Processing 1 asset", "Pro5"},
     {"a.wav"},
     [](SProcessorFeedbackTest& test) { EXPECT_EQ(sReadFile(test.path("out/a.wav")), "old"); }},
    {"LockedOutputReplaced",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("a.wav", "1", "0.1");
	     sExisting(test, "a.wav", true);
     },
     {{"The file \"a.wav\" already exists and is locked.", kSkipStop, true, 1, false}},
     {"Pro1 Processing 1 asset", "Pro2", "Pro4 a.wav", "Pro5"},
     {"a.wav"},
     [](SProcessorFeedbackTest& test) { EXPECT_EQ(test.soxInfo(test.path("out/a.wav"), "-s"), "4410"); }},
    // Two existing outputs of one item (its split files), both locked.
    {"LockedSplitOutputsSkipped",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("s.wav", "2", "0.1");
	     test.mSettings.mSplitAudioFileOption = CMediaAssetProcessSettings::kSplitAudioFileSplit;
	     sExisting(test, "s.L", true);
	     sExisting(test, "s.R", true);
     },
     {{"The files s.L, s.R already exist and are locked.", kSkipStop, true, 0, false}},
     {"Pro1 Processing 1 asset", "Pro5"},
     {"s.L", "s.R"},
     nullptr},
    {"SharedPathContinued",
     sSharedPathSetUp,
     {{"Several outputs would be written to \"{out}/a.wav\".", {"Stop", "Continue"}, false, 1, false}},
     {"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro4 a.wav", "Pro5"},
     {"a.wav"},
     [](SProcessorFeedbackTest& test) { EXPECT_EQ(test.soxInfo(test.path("out/a.wav"), "-c"), "2"); }},
    {"OutputOverSourceSkipped",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("x.aif", "1", "0.1");
	     test.addSource("a.wav", "1", "0.1");
	     test.mSettings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionSourceFolder;
     },
     {{"The output would replace the source file \"a.wav\".", kSkipOrStop, false, 0, false}},
     {"Pro1 Processing 2 assets", "Pro2", "Pro4 x.aif", "Pro5"},
     {},
     [](SProcessorFeedbackTest& test) {
	     EXPECT_EQ(sFolderEntries(test.path("src")), (std::vector<std::string>{"a.wav", "x.aif", "x.wav"}));
     }},
    {"OutputOverSourceStopsTheRun",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("x.aif", "1", "0.1");
	     test.addSource("a.wav", "1", "0.1");
	     test.mSettings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionSourceFolder;
     },
     {{"The output would replace the source file \"a.wav\".", kSkipOrStop, false, 1, false}},
     {"Pro1 Processing 2 assets", "Pro5"},
     {},
     [](SProcessorFeedbackTest& test) {
	     EXPECT_EQ(sFolderEntries(test.path("src")), (std::vector<std::string>{"a.wav", "x.aif"}));
     }},
    // A folder stands where the output goes: replacing it fails.
    {"UndeletableOutputSkipped",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("a.wav", "1", "0.1");
	     test.addSource("b.wav", "1", "0.1");
	     mkdir(test.path("out/a.wav").c_str(), 0755);
	     sWriteFile(test.path("out/a.wav/inside"), "keep me");
     },
     {{"The file \"a.wav\" already exists.", kSkipStop, true, 1, false},
      {"The existing file \"a.wav\" cannot be deleted.", kSkipOrStop, false, 0, false}},
     {"Pro1 Processing 2 assets", "Pro2", "Pro4 b.wav", "Pro5"},
     {"a.wav", "b.wav"},
     [](SProcessorFeedbackTest& test) { EXPECT_EQ(sReadFile(test.path("out/a.wav/inside")), "keep me"); }},
    {"SplitFilesWithoutExtensionsLeftOut",
     [](SProcessorFeedbackTest& test) {
	     test.addSource("a.wav", "3", "0.1");
	     test.mSettings.mSplitAudioFileOption = CMediaAssetProcessSettings::kSplitAudioFileSplit;
     },
     {{"Split files cannot be made for 3 channels.", kOK, false, 0, false}},
     {"Pro1 Processing 1 asset", "Pro5"},
     {},
     nullptr},
    // The first button normalises to the largest level that does not clip.
    {"ClippingPrevented",
     sClippingSetUp,
     {{kClipText, kClipTitles, false, 0, false}},
     {"Pro1 Processing 1 asset", "Pro2", "Pro4 a.wav", "Pro5"},
     {"a.wav"},
     [](SProcessorFeedbackTest& test) {
	     EXPECT_NEAR(sSoxStat(test.path("out/a.wav"), "Pk lev dB"), 0.0, 0.1);
	     EXPECT_NEAR(sSoxStat(test.path("out/a.wav"), "RMS lev dB"), -3.0, 0.2);
     }},
    // The second keeps the level: the sine is cut at full scale, so it
    // carries more power than a whole sine of full scale.
    {"ClippingKept",
     sClippingSetUp,
     {{kClipText, kClipTitles, false, 1, false}},
     {"Pro1 Processing 1 asset", "Pro2", "Pro4 a.wav", "Pro5"},
     {"a.wav"},
     [](SProcessorFeedbackTest& test) { EXPECT_GT(sSoxStat(test.path("out/a.wav"), "RMS lev dB"), -2.0); }},
    {"ClippingStopsTheRun",
     sClippingSetUp,
     {{kClipText, kClipTitles, false, 2, false}},
     {"Pro1 Processing 1 asset", "Pro5"},
     {},
     nullptr},
};

class MediaAssetProcessorUIQuestions : public SProcessorFeedbackTest,
                                       public testing::WithParamInterface<SQuestionCase> {};

TEST_P(MediaAssetProcessorUIQuestions, EachQuestionShowsItsAlertAndTheClickedButtonAnswersIt) {
	const SQuestionCase& testCase = GetParam();
	testCase.mSetUp(*this);
	start();
	for (const SAnswer& answer : testCase.mAnswers) {
		QMessageBox* alert = waitForAlert();
		ASSERT_NE(alert, nullptr) << "no question was asked";
		ASSERT_FALSE(mRecorder.mFinished);
		// The progress sheet was hidden before the question (by the processor
		// and by the question).
		ASSERT_FALSE(mDelegate.mLines.empty());
		EXPECT_EQ(mDelegate.mLines.back(), "hide");
		EXPECT_EQ(mProcessor->getState(), 20u);
		EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
		EXPECT_EQ(alert->icon(), QMessageBox::Information);
		SShownAlert shown = sShownAlert(*alert);
		QString expected = answer.mText;
		expected.replace("{out}", QString::fromStdString(path("out")));
		expected.replace("{clip}", QString::fromStdString(sUTF8(sLevelText(1.5f))));
		EXPECT_EQ(shown.mText, expected);
		EXPECT_EQ(shown.mTitles, answer.mTitles);
		EXPECT_EQ(shown.mHasCheckBox, answer.mHasCheckBox);
		// Every placeholder of the informative text was filled.
		EXPECT_FALSE(shown.mInformativeText.contains('<')) << shown.mInformativeText.toStdString();
		EXPECT_FALSE(shown.mInformativeText.contains("InfoText")) << "missing text";
		sClickAlertButton(*alert, answer.mButton, answer.mTickSuppression);
	}
	ASSERT_TRUE(waitForEnd()) << "the run did not end";
	EXPECT_EQ(mRecorder.mLines, testCase.mLines);
	EXPECT_EQ(sFolderEntries(path("out")), testCase.mOutputs);
	EXPECT_EQ(mProcessor->getState(), 21u);
	if (testCase.mCheck)
		testCase.mCheck(*this);
	// No question was left open.
	for (QMessageBox* alert : mWindow->findChildren<QMessageBox*>())
		EXPECT_FALSE(alert->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Runs, MediaAssetProcessorUIQuestions, testing::ValuesIn(kQuestionCases),
                         [](const testing::TestParamInfo<SQuestionCase>& info) { return info.param.mName; });

using MediaAssetProcessorUITests = SProcessorFeedbackTest;

TEST_F(MediaAssetProcessorUITests, TheClippingAlertNamesBothLevels) {
	sClippingSetUp(*this);
	start();
	QMessageBox* alert = waitForAlert();
	ASSERT_NE(alert, nullptr);
	EXPECT_EQ(alert->text(), "Normalizing to " + QString::fromStdString(sUTF8(sLevelText(1.5f))) + " will clip.");
	EXPECT_EQ(alert->informativeText(),
	          "The largest level that does not clip is " + QString::fromStdString(sUTF8(sLevelText(1.0f))) + ".");
	sClickAlertButton(*alert, 2, false);
	ASSERT_TRUE(waitForEnd());
}

// After an answer the next step asks for the progress sheet again.
TEST_F(MediaAssetProcessorUITests, TheSheetIsHiddenForAQuestionAndShownAgainAfterTheAnswer) {
	addSource("a.wav", "1", "0.5");
	sExisting(*this, "a.wav", false);
	start();
	QMessageBox* alert = waitForAlert();
	ASSERT_NE(alert, nullptr);
	ASSERT_FALSE(mDelegate.mLines.empty());
	EXPECT_EQ(std::count(mDelegate.mLines.begin(), mDelegate.mLines.end(), "show"), 0);
	EXPECT_EQ(mDelegate.mLines.back(), "hide");
	size_t asked = mDelegate.mLines.size();
	sClickAlertButton(*alert, 1, false);
	ASSERT_TRUE(waitForEnd());
	ASSERT_GT(mDelegate.mLines.size(), asked);
	EXPECT_EQ(mDelegate.mLines[asked], "show");
}

// Requests to show the sheet reach the delegate at most once per 0.1 s on the
// program's clock, which the test sets.
TEST_F(MediaAssetProcessorUITests, ShowRequestsReachTheDelegateAtMostOncePerTenthOfASecond) {
	struct SStep {
		Float64 mTime;
		int mShowCount;
	};
	// The clock set here keeps running, so on a loaded machine each request
	// reads a little later than set: the steps leave room for that either
	// side of the 0.1 s.
	static const SStep kSteps[] = {
	    {1000.0, 1},  // the first request always passes
	    {1000.02, 1}, // 20 ms later: dropped
	    {1000.5, 2},  // well past 0.1 s: passes
	    {1000.52, 2}, // within 0.1 s of the one accepted: dropped
	    {1001.0, 3},
	};
	auto objects = std::make_shared<SMediaAssetProcessorUIObjects>();
	objects->mDelegate = &mDelegate;
	objects->mWindow = mWindow.get();
	CMediaAssetProcessor processor;
	for (const SStep& step : kSteps) {
		SCOPED_TRACE(step.mTime);
		sSetCurrentTime(step.mTime);
		Float64 now = showProcessorSheetUI(*objects, processor);
		EXPECT_NEAR(now, step.mTime, 0.05);
		EXPECT_EQ(mDelegate.mShowCount, step.mShowCount);
	}
	sSetCurrentTime(Platform::currentAbsoluteTime());

	// Through the record's procedure, as the processor calls it.
	SMediaAssetProcessorUIInfo info = makeMediaAssetProcessorUIInfo(objects);
	sSetCurrentTime(2000.0);
	info.mShowSheet(processor);
	sSetCurrentTime(2000.02);
	info.mShowSheet(processor);
	EXPECT_EQ(mDelegate.mShowCount, 4);
	sSetCurrentTime(Platform::currentAbsoluteTime());
}

// A real run asks for the sheet at every pipeline step; the delegate hears
// of it no more often than once per 0.1 s of the run.
TEST_F(MediaAssetProcessorUITests, ARunAsksForTheSheetAtEveryStepButTheDelegateAtMostTenTimesASecond) {
	addSource("a.wav", "2", "2.0");
	Float64 began = sGetCurrentTime();
	int steps = 0;
	mUIInfo = std::make_unique<SMediaAssetProcessorUIInfo>(makeMediaAssetProcessorUIInfo(&mDelegate, mWindow.get()));
	auto show = mUIInfo->mShowSheet;
	mUIInfo->mShowSheet = [&steps, show](CMediaAssetProcessor& processor) {
		steps++;
		show(processor);
	};
	start();
	mDelegate = SRecordingProcessorDelegate();
	ASSERT_TRUE(waitForEnd());
	Float64 elapsed = sGetCurrentTime() - began;
	EXPECT_GT(steps, mDelegate.mShowCount);
	EXPECT_GE(mDelegate.mShowCount, 1);
	EXPECT_LE(mDelegate.mShowCount, int(elapsed / 0.1) + 1);
}

// The folder panel, when the destination folder is gone: a folder typed and
// chosen receives the output; a cancelled panel leaves the asset out.
TEST_F(MediaAssetProcessorUITests, TheChooseFolderPanelAnswersTheChosenFolderOrNone) {
	struct SCase {
		const char* mName;
		bool mChoose;
		Lines mLines;
		std::vector<std::string> mPicked;
	};
	static const SCase kCases[] = {
	    {"chosen", true, {"Pro1 Processing 1 asset", "Pro2", "Pro4 a.wav", "Pro5"}, {"a.wav"}},
	    {"cancelled", false, {"Pro1 Processing 1 asset", "Pro5"}, {}},
	};
	addSource("a.wav", "1", "0.1");
	mSettings.mDestFolder = folder("gone");
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::filesystem::remove_all(path("picked"));
		mkdir(path("picked").c_str(), 0755);
		start();
		QFileDialog* panel = nullptr;
		(void)QTest::qWaitFor(
		    [&] {
			    for (QFileDialog* dialog : mWindow->findChildren<QFileDialog*>())
				    if (dialog->isVisible())
					    panel = dialog;
			    return (panel != nullptr) || mRecorder.mFinished;
		    },
		    20000);
		ASSERT_NE(panel, nullptr) << "no panel was shown";
		ASSERT_FALSE(mDelegate.mLines.empty());
		EXPECT_EQ(mDelegate.mLines.back(), "hide");
		EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
		EXPECT_EQ(panel->windowTitle(), "Choose Destination Folder");
		EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
		auto* message = panel->findChild<QLabel*>("chooseFolderMessage");
		ASSERT_NE(message, nullptr);
		EXPECT_EQ(message->text(), "The destination folder cannot be found. Choose the folder the outputs go to.");
		auto* buttons = panel->findChild<QDialogButtonBox*>();
		ASSERT_NE(buttons, nullptr);
		if (testCase.mChoose) {
			// The user goes to the folder and chooses it.
			panel->setDirectory(QString::fromStdString(path("picked")));
			auto* nameField = panel->findChild<QLineEdit*>("fileNameEdit");
			ASSERT_NE(nameField, nullptr);
			nameField->clear();
			QPushButton* choose = buttons->button(QDialogButtonBox::Open);
			ASSERT_NE(choose, nullptr);
			EXPECT_EQ(choose->text(), "Choose");
			QTest::mouseClick(choose, Qt::LeftButton);
		} else
			QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
		ASSERT_TRUE(waitForEnd());
		EXPECT_EQ(mRecorder.mLines, testCase.mLines);
		EXPECT_EQ(sFolderEntries(path("picked")), testCase.mPicked);
		EXPECT_FALSE(std::filesystem::exists(path("gone")));
	}
}

// A response tag outside a question's table used to call nothing, so the run
// waited for an answer that could never come. Now such a tag stops the run.
TEST_F(MediaAssetProcessorUITests, ATagOutsideTheTableStopsTheRunInsteadOfLeavingItWaiting) {
	struct SCase {
		const char* mName;
		std::function<void(SProcessorFeedbackTest&)> mSetUp;
		std::function<void(SMediaAssetProcessorUIInfo&)> mAnswerWith;
	};
	const SInt32 kOutside = kAlertFirstButtonReturn + 3;
	const SCase kCases[] = {
	    {"existing output",
	     [](SProcessorFeedbackTest& test) {
		     test.addSource("a.wav", "1", "0.1");
		     sExisting(test, "a.wav", false);
	     },
	     [kOutside](SMediaAssetProcessorUIInfo& info) {
		     info.mShowFileAlreadyExists = [kOutside](CMediaAssetProcessor& processor, const CString&) {
			     Platform::MainLoop::post(
			         [&processor, kOutside] { answerProcessorExistingOutputAlert(processor, kOutside, true); });
		     };
	     }},
	    {"output over a source",
	     [](SProcessorFeedbackTest& test) {
		     test.addSource("x.aif", "1", "0.1");
		     test.addSource("a.wav", "1", "0.1");
		     test.mSettings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionSourceFolder;
	     },
	     [kOutside](SMediaAssetProcessorUIInfo& info) {
		     info.mShowOverwritingSourceFile = [kOutside](CMediaAssetProcessor& processor, const CString&) {
			     Platform::MainLoop::post(
			         [&processor, kOutside] { answerProcessorSkipOrStopAlert(processor, kOutside); });
		     };
	     }},
	    {"shared path", sSharedPathSetUp,
	     [kOutside](SMediaAssetProcessorUIInfo& info) {
		     info.mShowFilesAreIdentical = [kOutside](CMediaAssetProcessor& processor, const CString&) {
			     Platform::MainLoop::post(
			         [&processor, kOutside] { answerProcessorFilesAreIdenticalAlert(processor, kOutside); });
		     };
	     }},
	    {"clipping", sClippingSetUp,
	     [kOutside](SMediaAssetProcessorUIInfo& info) {
		     info.mShowNormalizeWillClip = [kOutside](CMediaAssetProcessor& processor, const CString&, const CString&) {
			     Platform::MainLoop::post(
			         [&processor, kOutside] { answerProcessorNormalizeWillClipAlert(processor, kOutside); });
		     };
	     }},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		mAssets = CMediaAssetArray();
		std::filesystem::remove_all(path("src"));
		std::filesystem::remove_all(path("out"));
		mkdir(path("src").c_str(), 0755);
		mkdir(path("out").c_str(), 0755);
		mSettings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		mSettings.mNormalizeEnabled = false;
		testCase.mSetUp(*this);
		mUIInfo =
		    std::make_unique<SMediaAssetProcessorUIInfo>(makeMediaAssetProcessorUIInfo(&mDelegate, mWindow.get()));
		testCase.mAnswerWith(*mUIInfo);
		start();
		ASSERT_TRUE(waitForEnd()) << "the run kept waiting";
		EXPECT_EQ(mRecorder.mLines.back(), "Pro5");
		EXPECT_EQ(mProcessor->getState(), 21u);
		std::vector<std::string> outputs = sFolderEntries(path("out"));
		if (!outputs.empty()) {
			EXPECT_EQ(outputs, (std::vector<std::string>{"a.wav"}));
			EXPECT_EQ(sReadFile(path("out/a.wav")), "old");
		}
	}
}

// Every question function with the texts it is given: its stem's texts with
// the placeholders filled, its buttons in order and its check box. (The
// processor here asks nothing, so it ignores the clicked answer.)
TEST_F(MediaAssetProcessorUITests, EachQuestionFunctionShowsItsStemWithItsPlaceholdersFilled) {
	using NamesFunction = void (*)(SMediaAssetProcessorUIObjects&, CMediaAssetProcessor&, const CString&);
	struct SCase {
		NamesFunction mFunction;
		const char* mText;
		QStringList mTitles;
		bool mHasCheckBox;
	};
	const SCase kCases[] = {
	    {showProcessorAssetIsProtectedUI, "The file \"A & B.m4a\" is protected and cannot be converted.", kOK, false},
	    {showProcessorCantFindFileUI, "The file \"A & B.m4a\" cannot be found.", kOK, false},
	    {showProcessorFileHasNoAudioUI, "The file \"A & B.m4a\" holds no audio.", kOK, false},
	    {showProcessorCantCreateSplitFilesUI, "Split files cannot be made for A & B.m4a channels.", kOK, false},
	    {showProcessorCantDeleteFileUI, "The existing file \"A & B.m4a\" cannot be deleted.", kSkipOrStop, false},
	    {showProcessorOverwritingSourceFileUI, "The output would replace the source file \"A & B.m4a\".", kSkipOrStop,
	     false},
	    {showProcessorOverwritingSourceFilesUI, "The outputs would replace the source files A & B.m4a.", kSkipOrStop,
	     false},
	    {showProcessorFileAlreadyExistsUI, "The file \"A & B.m4a\" already exists.", kSkipStop, true},
	    {showProcessorFilesAlreadyExistUI, "The files A & B.m4a already exist.", kSkipStop, true},
	    {showProcessorFileIsLockedUI, "The file \"A & B.m4a\" already exists and is locked.", kSkipStop, true},
	    {showProcessorFilesAreLockedUI, "The files A & B.m4a already exist and are locked.", kSkipStop, true},
	    {showProcessorFilesAreIdenticalUI,
	     "Several outputs would be written to \"A & B.m4a\".",
	     {"Stop", "Continue"},
	     false},
	};
	auto objects = std::make_shared<SMediaAssetProcessorUIObjects>();
	objects->mDelegate = &mDelegate;
	objects->mWindow = mWindow.get();
	CMediaAssetProcessor processor;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		mDelegate.mLines.clear();
		testCase.mFunction(*objects, processor, CString("A & B.m4a"));
		EXPECT_EQ(mDelegate.mLines, (Lines{"hide"}));
		QMessageBox* alert = waitForAlert();
		ASSERT_NE(alert, nullptr);
		SShownAlert shown = sShownAlert(*alert);
		EXPECT_EQ(shown.mText, testCase.mText);
		EXPECT_EQ(shown.mTitles, testCase.mTitles);
		EXPECT_EQ(shown.mHasCheckBox, testCase.mHasCheckBox);
		EXPECT_FALSE(shown.mInformativeText.isEmpty());
		EXPECT_FALSE(shown.mInformativeText.contains("InfoText"));
		sClickAlertButton(*alert, 0, false);
		EXPECT_FALSE(alert->isVisible());
	}
	EXPECT_EQ(processor.getState(), 21u);
}

using Screenshots = SProcessorFeedbackTest;

TEST_F(Screenshots, FileAlreadyExistsAlert) {
	addSource("Take 1.wav", "1", "0.1");
	sExisting(*this, "Take 1.wav", false);
	start();
	QMessageBox* alert = waitForAlert();
	ASSERT_NE(alert, nullptr);
	QImage picture = sWriteScreenshot(*alert, "MediaAssetProcessorUI", "fileAlreadyExists");
	ASSERT_FALSE(picture.isNull());
	sClickAlertButton(*alert, 0, false);
	ASSERT_TRUE(waitForEnd());
}

} // namespace
} // namespace MediaAssetProcessorUITests
