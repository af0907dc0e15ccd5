// The convert session window's run over files it cannot convert, with the
// program's warning and error procs installed as its application object
// installs them: a batch goes on past a damaged file and a channel count the
// pipelines cannot convert without a click, converts the others and, at its
// end, names the failed files with plain reasons, their report lines under
// the details and still in the log. Names and replies from outside show in
// those alerts as they are, in one line, inside the program's sentence, and
// bounded.
#include "AlertAdditions.h"
#include "AudioConvertWindowController.h"
#include "CApplication.h"
#include "CAudioConvertSession.h"
#include "CAudioTrackMediaInfo.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CDictionaryX.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVApplication.h"
#include "CLogFile.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CPreferences.h"
#include "CSD2MediaFile.h"
#include "CURLX.h"
#include "CView.h"
#include "FakeAudioOutputDevice.h"
#include "HVMediaAssetsOutlineView.h"
#include "HVPlayPauseButton.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "MainLoop.h"
#include "MenuItemAdditions.h"
#include "OVAppDelegate.h"
#include "PlaybackControlsUIHelper.h"
#include "QtStrings.h"
#include "QtTestSupport.h"
#include "SDamagedSources.h"
#include "SImportedMediaAssets.h"
#include "SOutsideTexts.h"
#include "SStandInFileManager.h"
#include "Status.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ConvertWindowFailedFilesTests {

namespace {

// A text of the engine as UTF-8.
std::string sTextOf(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// Every warning and error the log writer received, whole, in order.
std::vector<std::string>& sLogged() {
	static std::vector<std::string>* sList = [] {
		auto* list = new std::vector<std::string>;
		auto collect = [](const CString& text, void* userData) {
			static_cast<std::vector<std::string>*>(userData)->push_back(sTextOf(text));
		};
		sAddWarningProc(collect, list);
		sAddErrorProc(collect, list);
		return list;
	}();
	return *sList;
}

bool sAnyContains(const std::vector<std::string>& lines, const std::string& text) {
	return std::any_of(lines.begin(), lines.end(),
	                   [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

class SIgnoringTarget : public CEventHandler {
public:
	UInt64 handleEvent(CEvent*) override { return 0; }
};

class SWindowAppDelegate : public OVAppDelegate {
public:
	using OVAppDelegate::createAudioConvertWindowControllerWithFileOrNil;
	using OVAppDelegate::OVAppDelegate;
};

class ConvertWindowFailedFilesTests : public testing::Test {
protected:
	void SetUp() override {
		sStartMediaEngineForInterfaceTests();
		sRegisterView();
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		HVWindow::setColorRegistry(&mRegistry);
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(0));
		// The program's application object installs the warning and error
		// procs (once; the log writer keeps them).
		mApplication = std::make_unique<CHVApplication>();
		mLogWindow = std::make_unique<LogWindowController>();
		mDelegate = std::make_unique<SWindowAppDelegate>(mRegistry);
		mFolder = sFreshTestFolder();
		std::filesystem::create_directories(mFolder + "/Media");
		std::filesystem::create_directories(mFolder + "/out");
		sLogged().clear();
	}
	void TearDown() override {
		(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
		// No later test may meet a blocking alert.
		gErrorReportingMode = 2;
		mDelegate.reset();
		mLogWindow.reset();
		mApplication.reset();
		HVWindow::setColorRegistry(nullptr);
	}

	std::string path(const std::string& relativePath) const { return mFolder + "/" + relativePath; }

	void copyFixture(const std::string& family, const std::string& fixture, const std::string& name) {
		std::filesystem::copy_file(sTestFixturePath(family, fixture), path("Media/" + name));
	}

	// A new window, as the File menu's New makes it, holding the files of
	// Media, with a stereo destination in "out".
	AudioConvertWindowController& makeWindow(const std::vector<std::string>& names) {
		auto* controller = dynamic_cast<AudioConvertWindowController*>(
		    mDelegate->createAudioConvertWindowControllerWithFileOrNil(nullptr));
		EXPECT_NE(controller, nullptr);
		TPtrArray<CFileX*> files(true);
		for (const std::string& name : names)
			files.add(new CFileX(CURLX(CString(path("Media/" + name).c_str()), false, 0)));
		CAudioConvertSession* session = controller->audioConvertSession();
		session->addFiles(files);
		session->startImport();
		EXPECT_TRUE(Platform::MainLoop::runUntil(
		    [&] {
			    return !session->isImporting() &&
			           (controller->mediaAssetsOutlineView()->allMediaAssets().getCount() == names.size());
		    },
		    30.0 + 0.5 * double(names.size())))
		    << "the import did not end";
		CMediaAssetProcessSettings& settings = session->getMediaAssetProcessSettings();
		settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		settings.mDestFolder = CFolderX(CURLX(CString(path("out").c_str()), true, CURLX::kPathStylePOSIX));
		settings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setChannels(CAudioTrackMediaInfo::kChannelsStereo);
		controller->updateUI();
		return *controller;
	}

	// Clicks the window's Convert button and runs until the run has ended;
	// the texts of every alert seen meanwhile go to alertsDuringRun (the
	// alerts are left alone: the run must not need them).
	void convert(AudioConvertWindowController& controller, QStringList& alertsDuringRun) {
		QTimer watcher;
		QObject::connect(&watcher, &QTimer::timeout, [&] {
			if (!controller.audioConvertSession()->isProcessing())
				return;
			QList<QMessageBox*> alerts = controller.window()->findChildren<QMessageBox*>();
			for (QWidget* widget : QApplication::topLevelWidgets())
				if (auto* alert = qobject_cast<QMessageBox*>(widget))
					alerts.append(alert);
			for (QMessageBox* alert : alerts)
				if (alert->isVisible() && !alertsDuringRun.contains(alert->text()))
					alertsDuringRun.append(alert->text());
		});
		watcher.start(5);
		ASSERT_TRUE(controller.processButton()->isEnabled());
		QTest::mouseClick(controller.processButton(), Qt::LeftButton);
		double seconds = 60.0 + 0.5 * double(controller.mediaAssetsOutlineView()->allMediaAssets().getCount());
		ASSERT_TRUE(
		    Platform::MainLoop::runUntil([&] { return !controller.audioConvertSession()->isProcessing(); }, seconds))
		    << "the run did not end without a click";
		watcher.stop();
		QApplication::processEvents();
	}

	std::vector<std::string> outputs() const {
		std::vector<std::string> names;
		for (const auto& entry : std::filesystem::directory_iterator(path("out")))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	}

	CColorRegistry mRegistry;
	std::unique_ptr<CHVApplication> mApplication;
	std::unique_ptr<LogWindowController> mLogWindow;
	std::unique_ptr<SWindowAppDelegate> mDelegate;
	std::string mFolder;
};

} // namespace

// A damaged FLAC used to stop the run with a blocking alert in the
// decoder's words (and then be converted with frames missing), and a 5.1
// file with a stereo destination failed mid-run with a converter's code in
// a second one.
TEST_F(ConvertWindowFailedFilesTests, ABatchRunsPastFilesItCannotConvertAndNamesThemWithPlainReasonsAtItsEnd) {
	// Warnings and errors show as alerts, as they do unless a run or an
	// import says otherwise.
	gErrorReportingMode = 0;
	copyFixture("WAVE", "ff-pcm16-stereo.wav", "1 first.wav");
	copyFixture("WAVE", "ff-pcm8-mono.wav", "2 second.wav");
	copyFixture("FLAC", "damaged-frame-crc.flac", "3 damaged.flac");
	copyFixture("WAVE", "sox-pcm16-6ch.wav", "4 surround.wav");
	copyFixture("WAVE", "sox-pcm16-stereo.wav", "5 last.wav");
	AudioConvertWindowController& controller =
	    makeWindow({"1 first.wav", "2 second.wav", "3 damaged.flac", "4 surround.wav", "5 last.wav"});
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));

	QStringList alertsDuringRun;
	convert(controller, alertsDuringRun);
	EXPECT_TRUE(alertsDuringRun.isEmpty()) << alertsDuringRun.join(QStringLiteral(" | ")).toStdString();

	// The three others were converted; nothing is left of the two.
	EXPECT_EQ(outputs(), (std::vector<std::string>{"1 first.wav", "2 second.wav", "5 last.wav"}));

	// The end of the run: its counts, and the failures in plain words.
	EXPECT_EQ(controller.status()->text(), "3 files converted, 2 failed");
	auto* summary = controller.window()->findChild<QMessageBox*>(QStringLiteral("processorRunSummaryAlert"));
	ASSERT_NE(summary, nullptr) << "no summary at the end of the run";
	EXPECT_TRUE(summary->isVisible());
	EXPECT_EQ(summary->windowModality(), Qt::WindowModal) << "the summary holds up nothing but its window";
	EXPECT_EQ(summary->text(), "3 files converted, 2 failed.");
	std::string listed = summary->informativeText().toStdString();
	EXPECT_NE(listed.find("\"3 damaged.flac\" cannot be read: the FLAC stream is damaged at byte "), std::string::npos)
	    << listed;
	EXPECT_NE(listed.find("\"4 surround.wav\" has 6 channels; it cannot be converted to 2 channels."),
	          std::string::npos)
	    << listed;
	EXPECT_EQ(listed.find("line:"), std::string::npos) << "the main texts say nothing of the source code";
	// The report lines are under the details, and in the log, as they were.
	std::string details = summary->detailedText().toStdString();
	EXPECT_NE(details.find("FLAC__STREAM_DECODER_ERROR_STATUS_"), std::string::npos) << details;
	EXPECT_NE(details.find("in sDoPreflightAsset(), line: "), std::string::npos) << details;
	EXPECT_TRUE(sAnyContains(sLogged(), "FLAC__STREAM_DECODER_ERROR_STATUS_"));
	EXPECT_TRUE(sAnyContains(sLogged(), "\"4 surround.wav\" has 6 channels, which cannot be converted to 2"));

	QTest::mouseClick(summary->buttons().first(), Qt::LeftButton);
	QApplication::processEvents();
	EXPECT_FALSE(summary->isVisible());
}

// A FLAC whose damage lay at its end (cut inside a frame, a byte changed in
// its last frame) used to be listed as failed while its output stayed under
// its final name, for every destination but MPEG-4, and the next run
// stopped at "Destination file ... exists"; a FLAC cut at a frame boundary
// converted to a short output without a word. In every destination family,
// each damaged file now fails in plain words and leaves nothing in the
// folder, and the good files around it are converted whole.
TEST_F(ConvertWindowFailedFilesTests, DamagedFLACsLeaveNothingInTheFolderInEveryDestinationFormat) {
	copyFixture("FLAC", kGoodFLAC, "0 good.flac");
	std::vector<std::string> names = {"0 good.flac"};
	for (const SDamagedFLAC& damaged : kDamagedFLACs) {
		names.push_back(std::to_string(names.size()) + " " + damaged.mFixture);
		copyFixture("FLAC", damaged.mFixture, names.back());
	}
	copyFixture("FLAC", kGoodFLAC, "9 good.flac");
	names.push_back("9 good.flac");
	AudioConvertWindowController& controller = makeWindow(names);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	CMediaAssetProcessSettings& settings = controller.audioConvertSession()->getMediaAssetProcessSettings();
	settings.mNamingOption = CMediaAssetProcessSettings::kNamingOptionChangeExtension;

	for (const SDamagedSourceDestination& destination : kDamagedSourceDestinations) {
		SCOPED_TRACE(destination.mName);
		std::filesystem::remove_all(path("out"));
		std::filesystem::create_directories(path("out"));
		sSetDamagedSourceDestination(settings.mFileMediaInfo, destination);
		controller.updateUI();

		QStringList alertsDuringRun;
		convert(controller, alertsDuringRun);
		EXPECT_TRUE(alertsDuringRun.isEmpty()) << alertsDuringRun.join(QStringLiteral(" | ")).toStdString();

		std::vector<std::string> good = {std::string("0 good") + destination.mExtension,
		                                 std::string("9 good") + destination.mExtension};
		std::vector<std::string> expected = good;
		if (destination.mFileType == CSD2MediaFile::kFileType)
			expected = {"._" + good[0], "._" + good[1], good[0], good[1]};
		EXPECT_EQ(outputs(), expected) << "no output, unfinished file or fork of a damaged file stays";
		for (const std::string& name : good)
			sExpectWholeOutput(path("out/" + name), destination);

		EXPECT_EQ(controller.status()->text(), "2 files converted, 5 failed");
		// This run's summary: those of the runs before are closed, not gone.
		QMessageBox* summary = nullptr;
		for (QMessageBox* alert :
		     controller.window()->findChildren<QMessageBox*>(QStringLiteral("processorRunSummaryAlert")))
			if (alert->isVisible())
				summary = alert;
		ASSERT_NE(summary, nullptr) << "no summary at the end of the run";
		std::string listed = summary->informativeText().toStdString();
		for (size_t i = 0; i < std::size(kDamagedFLACs); i++)
			EXPECT_NE(listed.find("\"" + names[i + 1] + "\" " + kDamagedFLACs[i].mReason), std::string::npos) << listed;
		QTest::mouseClick(summary->buttons().first(), Qt::LeftButton);
		QApplication::processEvents();
		EXPECT_FALSE(summary->isVisible());
	}
}

// Settings that name 16000 Hz for AAC Low Delay, a rate it cannot write,
// used to fail each file as "could not be converted", the reason only in
// the converter's lines under the details. The summary itself now says at
// which rates AAC Low Delay is written.
TEST_F(ConvertWindowFailedFilesTests, ARateAACLowDelayCannotWriteIsNamedWithItsRatesInTheSummary) {
	copyFixture("WAVE", "ff-pcm16-stereo.wav", "tune.wav");
	AudioConvertWindowController& controller = makeWindow({"tune.wav"});
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	CMediaAssetProcessSettings& settings = controller.audioConvertSession()->getMediaAssetProcessSettings();
	settings.mFileMediaInfo.setFileTypeID(sFourCharCode("MP4 "));
	CAudioTrackMediaInfo& track = *settings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	track.setCodecTypeID(sFourCharCode("aacl"));
	track.setBitDepth(16);
	track.setSampleRate(16000.0f);
	controller.updateUI();

	QStringList alertsDuringRun;
	convert(controller, alertsDuringRun);
	EXPECT_TRUE(alertsDuringRun.isEmpty()) << alertsDuringRun.join(QStringLiteral(" | ")).toStdString();
	EXPECT_EQ(outputs(), std::vector<std::string>{});

	EXPECT_EQ(controller.status()->text(), "0 files converted, 1 failed");
	auto* summary = controller.window()->findChild<QMessageBox*>(QStringLiteral("processorRunSummaryAlert"));
	ASSERT_NE(summary, nullptr) << "no summary at the end of the run";
	EXPECT_TRUE(summary->isVisible());
	std::string listed = summary->informativeText().toStdString();
	EXPECT_NE(listed.find("\"tune.wav\" cannot be written as AAC Low Delay at 16000 Hz: AAC Low Delay is written at "
	                      "22050, 24000, 32000, 44100 and 48000 Hz only."),
	          std::string::npos)
	    << listed;
	QTest::mouseClick(summary->buttons().first(), Qt::LeftButton);
	QApplication::processEvents();
	EXPECT_FALSE(summary->isVisible());
}

// A run that asks nothing ("converterSilent") waits for no click at its end
// either: its failures join the log window.
TEST_F(ConvertWindowFailedFilesTests, ASilentRunListsItsFailuresInTheLogWindow) {
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, UInt32(1));
	copyFixture("WAVE", "ff-pcm16-stereo.wav", "stereo.wav");
	copyFixture("WAVE", "sox-pcm16-6ch.wav", "surround.wav");
	AudioConvertWindowController& controller = makeWindow({"stereo.wav", "surround.wav"});

	QStringList alertsDuringRun;
	convert(controller, alertsDuringRun);
	EXPECT_TRUE(alertsDuringRun.isEmpty()) << alertsDuringRun.join(QStringLiteral(" | ")).toStdString();

	EXPECT_EQ(outputs(), (std::vector<std::string>{"stereo.wav"}));
	EXPECT_EQ(controller.window()->findChild<QMessageBox*>(QStringLiteral("processorRunSummaryAlert")), nullptr);
	EXPECT_EQ(controller.status()->text(), "1 file converted, 1 failed");
	std::string text = mLogWindow->textView()->toPlainText().toStdString();
	EXPECT_NE(text.find("\"surround.wav\" has 6 channels; it cannot be converted to 2 channels."), std::string::npos)
	    << text;
}

// With import reports set to the log window, a file given twice (as a
// rapid conversion of the files of a command line gives them to its
// importer) used to raise a blocking alert all the same: it was reported
// while the files were queued, outside the import's steps and their
// reporting mode.
TEST_F(ConvertWindowFailedFilesTests, AFileGivenTwiceIsReportedAsTheImportReportingPreferenceSays) {
	struct SCase {
		const char* mName;
		UInt32 mImportReporting;
		bool mInLogWindow;
	};
	const SCase cases[] = {{"in the log window", 1, true}, {"not at all", 2, false}};
	copyFixture("WAVE", "ff-pcm16-stereo.wav", "twice.wav");
	CFileX file(CURLX(CString(path("Media/twice.wav").c_str()), false, 0));
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		(void)CPreferences::set(CMediaAssetImporter::kErrorReportingModePref, test.mImportReporting);
		gErrorReportingMode = 0;
		mLogWindow->clear();
		// Alerts are noted and answered, so that an old blocking one ends.
		QStringList alerts;
		QTimer watcher;
		QObject::connect(&watcher, &QTimer::timeout, [&] {
			if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
				alerts.append(alert->text());
				QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
			}
		});
		watcher.start(5);

		CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
		library.setLocation(CFolderX(CURLX(CString(path("Media").c_str()), true, CURLX::kPathStylePOSIX)));
		SIgnoringTarget target;
		auto importer = std::make_unique<CMediaAssetImporter>();
		importer->setEventTarget(&target, 0);
		TPtrArray<CFileX*> files(true);
		files.add(new CFileX(file));
		files.add(new CFileX(file));
		importer->addLibrary(&library, CMediaAssetImporter::kRecordFlagsFiles, &files);
		QApplication::processEvents();
		watcher.stop();
		importer.reset();

		EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QStringLiteral(" | ")).toStdString();
		std::string text = mLogWindow->textView()->toPlainText().toStdString();
		EXPECT_EQ(text.find("given more than once") != std::string::npos, test.mInLogWindow) << text;
	}
	(void)CPreferences::remove(CMediaAssetImporter::kErrorReportingModePref);
}

// A session document that could not be read used to raise two alerts: the
// reader's report line ("CArchive.cpp ... line: ...") and the bare error's
// text, neither naming the document.
TEST_F(ConvertWindowFailedFilesTests, ADocumentThatCannotBeReadIsToldOnceByItsName) {
	gErrorReportingMode = 0;
	std::string document = path("Broken.ovcf");
	sWriteFile(document, "not a session");
	QStringList blocking;
	QTimer watcher;
	QObject::connect(&watcher, &QTimer::timeout, [&] {
		if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
		    (alert != nullptr) && (alert->objectName() != QLatin1String("documentNotOpenedAlert"))) {
			blocking.append(alert->text());
			QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
		}
	});
	watcher.start(5);
	CFileX file(CURLX(CString(document.c_str()), false, 0));
	EXPECT_EQ(mDelegate->createAudioConvertWindowControllerWithFileOrNil(&file), nullptr);
	watcher.stop();
	EXPECT_TRUE(blocking.isEmpty()) << blocking.join(QStringLiteral(" | ")).toStdString();

	QMessageBox* report = nullptr;
	for (QWidget* widget : QApplication::topLevelWidgets())
		if (auto* box = qobject_cast<QMessageBox*>(widget); (box != nullptr) && box->isVisible())
			report = box;
	ASSERT_NE(report, nullptr) << "the error is shown to the user";
	EXPECT_EQ(report->text(), "The session document \"Broken.ovcf\" cannot be opened.");
	// What the reading reported is under the details.
	EXPECT_NE(report->detailedText().indexOf(QStringLiteral("archive has unknown format")), -1)
	    << report->detailedText().toStdString();
	QTest::keyClick(report, Qt::Key_Escape);
	QApplication::processEvents();
	EXPECT_FALSE(report->isVisible());
}

// What the failure summary lists: its informative text's lines after the
// first ("Not converted:").
QStringList sListedFailures(const QMessageBox& summary) {
	QStringList lines = summary.informativeText().split(QLatin1Char('\n'));
	if (!lines.isEmpty())
		lines.removeFirst();
	return lines;
}

QMessageBox* sShownTopLevelAlert(const QString& objectName) {
	for (QWidget* widget : QApplication::topLevelWidgets())
		if (auto* box = qobject_cast<QMessageBox*>(widget);
		    (box != nullptr) && box->isVisible() && (box->objectName() == objectName))
			return box;
	return nullptr;
}

// Names with markup, overrides and line feeds used to come out as they
// were in the summary's sentences: an override reversed the rest of the
// entry and a line feed split it in two.
TEST_F(ConvertWindowFailedFilesTests, TheSummaryListsFailedNamesAsTheyAreEachInOneLineInItsOwnDirection) {
	std::vector<std::string> names;
	for (const SOutsideTextCase& test : sOneLineOutsideTextCases()) {
		names.push_back(sOutsideTextUTF8(test.mText));
		copyFixture("WAVE", "sox-pcm16-6ch.wav", names.back());
	}
	AudioConvertWindowController& controller = makeWindow(names);
	QStringList alertsDuringRun;
	convert(controller, alertsDuringRun);
	EXPECT_TRUE(alertsDuringRun.isEmpty()) << alertsDuringRun.join(QStringLiteral(" | ")).toStdString();

	auto* summary = controller.window()->findChild<QMessageBox*>(QStringLiteral("processorRunSummaryAlert"));
	ASSERT_NE(summary, nullptr);
	QStringList entries;
	for (const SOutsideTextCase& test : sOneLineOutsideTextCases())
		entries.append(QStringLiteral("\"") + test.mShown +
		               QStringLiteral("\" has 6 channels; it cannot be converted to 2 channels."));
	// Ten entries, one a line and each whole, then how many more there are.
	QStringList listed = sListedFailures(*summary);
	ASSERT_EQ(listed.size(), 11) << summary->informativeText().toStdString();
	for (qsizetype i = 0; i < 10; i++)
		EXPECT_TRUE(entries.contains(listed.at(i))) << listed.at(i).toStdString();
	EXPECT_EQ(listed.last(), QStringLiteral("and %1 more, listed under Show Details").arg(entries.size() - 10));
	// Every entry is under the details, on a line of its own.
	QStringList details = summary->detailedText().split(QLatin1Char('\n'));
	for (const QString& entry : entries)
		EXPECT_TRUE(details.contains(entry)) << entry.toStdString();
	for (const SOutsideTextCase& test : sOneLineOutsideTextCases())
		sExpectContainsShown(summary->informativeText() + summary->detailedText(), test);
	QTest::mouseClick(summary->buttons().first(), Qt::LeftButton);
}

// A failure's entry in the summary used to be cut at 300 characters from
// its end: after a long name its reason lost its last words, or showed a
// number cut short ("damaged at byte 60000" as "damaged at byte 6000…"). The
// names give way now, keeping their start and end around an ellipsis, and
// the reason shows whole.
TEST_F(ConvertWindowFailedFilesTests, ALongNameGivesWayToTheWholeReasonInTheSummary) {
	struct SCase {
		const char* mName;
		const char* mFixture;
		std::string mFileName;
		const char* mReasonStart;
	};
	const SCase cases[] = {
	    {"damaged at a byte", "damaged-frame-crc.flac", "1 " + std::string(245, 'a') + ".flac",
	     "cannot be read: the FLAC stream is damaged at byte "},
	    // A right-to-left letter: the names stand in an isolate, which stays
	    // whole when they are shortened.
	    {"ended after a frame, in an isolate", "damaged-cut-at-frame.flac",
	     "2 " + std::string(230, 'b') + "\xD7\x90.flac",
	     "cannot be read: the FLAC stream ends after 8192 of the 13230 samples its header states"},
	};
	std::vector<std::string> names;
	for (const SCase& test : cases) {
		copyFixture("FLAC", test.mFixture, test.mFileName);
		names.push_back(test.mFileName);
	}
	AudioConvertWindowController& controller = makeWindow(names);
	QStringList alertsDuringRun;
	convert(controller, alertsDuringRun);

	auto* summary = controller.window()->findChild<QMessageBox*>(QStringLiteral("processorRunSummaryAlert"));
	ASSERT_NE(summary, nullptr);
	QStringList listed = sListedFailures(*summary);
	QStringList details = summary->detailedText().split(QLatin1Char('\n'));
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		QString shownName = sIsolatedText(QString::fromStdString(test.mFileName), Platform::OutsideTextLines::kOneLine);
		// The details have the entry whole.
		QString nameInQuotes = QStringLiteral("\"") + shownName + QStringLiteral("\" ");
		auto entry = std::find_if(details.begin(), details.end(),
		                          [&](const QString& line) { return line.startsWith(nameInQuotes); });
		ASSERT_NE(entry, details.end()) << summary->detailedText().toStdString();
		QString reason = entry->mid(nameInQuotes.size());
		EXPECT_TRUE(reason.startsWith(QString::fromUtf8(test.mReasonStart))) << reason.toStdString();
		// The alert lists it with the reason whole after the names' start
		// and end.
		auto shown = std::find_if(listed.begin(), listed.end(), [&](const QString& line) {
			return line.endsWith(shownName.right(6) + QStringLiteral("\" ") + reason);
		});
		ASSERT_NE(shown, listed.end()) << summary->informativeText().toStdString();
		EXPECT_TRUE(shown->startsWith(QStringLiteral("\"") + shownName.left(4))) << shown->toStdString();
		EXPECT_TRUE(shown->contains(QChar(0x2026))) << shown->toStdString();
		EXPECT_LE(shown->size(), 300);
		EXPECT_EQ(shown->count(QChar(0x2068)), shown->count(QChar(0x2069))) << "the isolate closed where it was";
	}
	QTest::mouseClick(summary->buttons().first(), Qt::LeftButton);
}

// The fake output device without a device in place of the system's, for as
// long as it lives; it counts the outputs made.
struct SNoOutputDevice {
	SNoOutputDevice() {
		Platform::FakeAudioOutputDevice::Options options;
		options.mHasDevice = false;
		auto fake = Platform::FakeAudioOutputDevice::sFactory(options, nullptr);
		auto made = mMade;
		Platform::AudioOutput::setDeviceFactory([fake, made] {
			++*made;
			return fake();
		});
	}
	~SNoOutputDevice() { Platform::AudioOutput::setDeviceFactory({}); }

	std::shared_ptr<int> mMade = std::make_shared<int>(0);
};

// Playing seven selected files without an audio output device showed the
// same "no audio output device" alert seven times, one after another, as
// the player tried each file in turn; pressing Play again on the same
// selection then did nothing at all, every file marked unplayable. The
// first failure to start answers for the whole request: one alert, and no
// other file is tried. A later request tries again and gets its own alert.
TEST_F(ConvertWindowFailedFilesTests, PlayingWithoutAnOutputDeviceShowsOneAlertPerRequest) {
	gErrorReportingMode = 0;
	SNoOutputDevice device;
	std::vector<std::string> names;
	for (int i = 1; i <= 7; i++) {
		names.push_back("file " + std::to_string(i) + ".wav");
		copyFixture("WAVE", "ff-pcm8-mono.wav", names.back());
	}
	AudioConvertWindowController& controller = makeWindow(names);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	HVMediaAssetsOutlineView& browser = *controller.mediaAssetsOutlineView();
	PlaybackControlsUIHelper& playback = *controller.playbackControlsUIHelper();

	// Each alert's plain words, and a click on its button.
	QStringList alerts;
	QTimer watcher;
	QObject::connect(&watcher, &QTimer::timeout, [&] {
		auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
		if ((alert == nullptr) || !alert->isVisible())
			return;
		alerts.append(alert->detailedText());
		QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
	});
	watcher.start(5);

	struct SRequest {
		const char* mName;
		QList<int> mRows;
		// Play clicked, else Space pressed in the file list.
		bool mClick;
	};
	const SRequest requests[] = {
	    {"seven files", {0, 1, 2, 3, 4, 5, 6}, true},
	    {"the same seven again", {0, 1, 2, 3, 4, 5, 6}, false},
	    {"one file", {0}, false},
	    {"another file", {4}, true},
	};
	for (const SRequest& request : requests) {
		SCOPED_TRACE(request.mName);
		alerts.clear();
		sLogged().clear();
		*device.mMade = 0;
		browser.selectRowIndexes(request.mRows, false);
		QApplication::processEvents();
		ASSERT_EQ(playback.state(), PlaybackControlsUIHelper::kStateStopped);
		if (request.mClick)
			QTest::mouseClick(playback.playPauseButton(), Qt::LeftButton);
		else {
			browser.setFocus();
			QTest::keyClick(&browser, Qt::Key_Space);
		}
		EXPECT_EQ(playback.state(), PlaybackControlsUIHelper::kStatePlaying);
		ASSERT_TRUE(Platform::MainLoop::runUntil(
		    [&] {
			    return (playback.state() == PlaybackControlsUIHelper::kStateStopped) &&
			           (QApplication::activeModalWidget() == nullptr);
		    },
		    60.0))
		    << "the request did not end";
		QApplication::processEvents();

		EXPECT_EQ(alerts, QStringList{QStringLiteral("While starting output unit: no audio output device.")});
		EXPECT_EQ(*device.mMade, 1) << "outputs the player made";
		EXPECT_EQ(std::count_if(sLogged().begin(), sLogged().end(),
		                        [](const std::string& line) { return line.find("'nodv'") != std::string::npos; }),
		          1)
		    << "reports in the log";
		EXPECT_TRUE(playback.playPauseButton()->isEnabled());
	}
	watcher.stop();
	gErrorReportingMode = 2;
}

using ScreenshotsConvertWindowFailedFiles = ConvertWindowFailedFilesTests;

// 300 failed files made a summary 4,300 pixels tall, its buttons off a
// 1,000-pixel screen: it lists ten and counts the others, which are under
// its details.
TEST_F(ScreenshotsConvertWindowFailedFiles, ASummaryOfThreeHundredFailuresFitsTheScreen) {
	constexpr int kFailureCount = 300;
	std::vector<std::string> names;
	for (int i = 0; i < kFailureCount; i++) {
		char name[32];
		std::snprintf(name, sizeof(name), "surround %03d.wav", i + 1);
		names.push_back(name);
		copyFixture("WAVE", "sox-pcm16-6ch.wav", name);
	}
	AudioConvertWindowController& controller = makeWindow(names);
	QStringList alertsDuringRun;
	convert(controller, alertsDuringRun);

	auto* summary = controller.window()->findChild<QMessageBox*>(QStringLiteral("processorRunSummaryAlert"));
	ASSERT_NE(summary, nullptr);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(summary));
	EXPECT_EQ(summary->text(), "0 files converted, 300 failed.");
	QStringList listed = sListedFailures(*summary);
	ASSERT_EQ(listed.size(), 11);
	EXPECT_EQ(listed.first(), "\"surround 001.wav\" has 6 channels; it cannot be converted to 2 channels.");
	EXPECT_EQ(listed.last(), "and 290 more, listed under Show Details");
	QString details = summary->detailedText();
	for (const std::string& name : names)
		EXPECT_TRUE(details.contains(QStringLiteral("\"%1\" has 6 channels").arg(QString::fromStdString(name))))
		    << name;

	// The whole alert, buttons and all, on the screen.
	QRect screen = summary->screen()->availableGeometry();
	EXPECT_LE(summary->frameGeometry().height(), screen.height());
	EXPECT_LE(summary->sizeHint().height(), 600) << "taller than a small screen";
	for (QAbstractButton* button : summary->buttons())
		EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
		    << button->text().toStdString() << " off the screen";
	QImage image = sWriteScreenshot(*summary, "MediaAssetProcessorUI", "threeHundredFailures");
	ASSERT_FALSE(image.isNull());
	QTest::mouseClick(summary->buttons().first(), Qt::LeftButton);
}

// A failed file's name of 240 characters (under the bound on words) ran off
// the summary's right edge: its closing quote, its extension and the rest of
// its line were cut off. Such a name now keeps its start and its end around
// an ellipsis, every line fits the summary, and the details still name the
// file whole.
TEST_F(ScreenshotsConvertWindowFailedFiles, LongFailedNamesFitTheSummaryWithTheirEnds) {
	const std::string first = "first" + std::string(231, 'n') + ".wav";
	std::string deepFolder;
	for (int i = 0; i < 12; i++)
		deepFolder += "folder" + std::to_string(i) + "/";
	std::filesystem::create_directories(path("Media/" + deepFolder));
	const std::string second = "second" + std::string(230, 'm') + ".wav";
	ASSERT_EQ(first.size(), 240u);
	ASSERT_EQ(second.size(), 240u);
	copyFixture("WAVE", "sox-pcm16-6ch.wav", first);
	copyFixture("WAVE", "sox-pcm16-6ch.wav", deepFolder + second);
	AudioConvertWindowController& controller = makeWindow({first, deepFolder + second});
	QStringList alertsDuringRun;
	convert(controller, alertsDuringRun);

	auto* summary = controller.window()->findChild<QMessageBox*>(QStringLiteral("processorRunSummaryAlert"));
	ASSERT_NE(summary, nullptr);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(summary));
	QString listed = summary->informativeText();
	for (const char* shown : {"\"firstnnnn", "nnnn.wav\" has 6 channels; it cannot be converted to 2 channels.",
	                          "\"secondmmmm", "mmmm.wav\" has 6 channels; it cannot be converted to 2 channels."})
		EXPECT_TRUE(listed.contains(QString::fromUtf8(shown))) << shown << "\n" << listed.toStdString();
	for (const std::string& name : {first, second})
		EXPECT_TRUE(
		    summary->detailedText().contains(QStringLiteral("\"%1\" has 6 channels").arg(QString::fromStdString(name))))
		    << "the details name the file whole";

	QRect screen = summary->screen()->availableGeometry();
	EXPECT_TRUE(screen.contains(summary->frameGeometry())) << "the summary stays on the screen";
	int shownLabels = 0;
	for (QLabel* label : summary->findChildren<QLabel*>()) {
		if (label->text().isEmpty() || !label->isVisible())
			continue;
		shownLabels++;
		SCOPED_TRACE(label->text().left(40).toStdString());
		QStringList wider = sLinesWiderThanLabel(*label);
		EXPECT_TRUE(wider.isEmpty()) << wider.join(QLatin1Char('\n')).toStdString();
		EXPECT_LE(label->minimumSizeHint().width(), label->width());
		EXPECT_LE(label->geometry().right(), summary->contentsRect().right());
	}
	EXPECT_GE(shownLabels, 2);
	QImage image = sWriteScreenshot(*summary, "MediaAssetProcessorUI", "longFailedNames");
	ASSERT_FALSE(image.isNull());
	QTest::mouseClick(summary->buttons().first(), Qt::LeftButton);
}

// A document whose name holds markup, an override or a line feed is named
// in the alert's own sentence, which reads on in its own direction.
TEST_F(ConvertWindowFailedFilesTests, ADocumentThatCannotBeReadIsNamedAsItIsInTheAlertsSentence) {
	gErrorReportingMode = 2;
	for (const SOutsideTextCase& test : sOneLineOutsideTextCases()) {
		SCOPED_TRACE(test.mName);
		std::string document = path(sOutsideTextUTF8(test.mText) + ".ovcf");
		sWriteFile(document, "not a session");
		CFileX file(CURLX(CString(document.c_str()), false, 0));
		EXPECT_EQ(mDelegate->createAudioConvertWindowControllerWithFileOrNil(&file), nullptr);
		QMessageBox* report = sShownTopLevelAlert(QStringLiteral("documentNotOpenedAlert"));
		ASSERT_NE(report, nullptr);
		// The document's whole name is the outside text: an isolate around
		// the name closes after its extension.
		QString shownDocument = test.mShown + QStringLiteral(".ovcf");
		if (test.mShown.endsWith(QChar(0x2069)))
			shownDocument = test.mShown.chopped(1) + QStringLiteral(".ovcf") + QChar(0x2069);
		EXPECT_EQ(report->text(),
		          QStringLiteral("The session document \"") + shownDocument + QStringLiteral("\" cannot be opened."));
		SOutsideTextCase documentCase = test;
		documentCase.mShown = shownDocument;
		sExpectContainsShown(report->text(), documentCase);
		QTest::keyClick(report, Qt::Key_Escape);
		QApplication::processEvents();
	}
}

// Show in Folder's failure put the file manager's reply and the file's name
// into the report alert as they came: markup, an override that reversed
// the rest of the sentence, and a 64 KB reply that cost the main thread
// 10.7 s to lay out.
TEST_F(ConvertWindowFailedFilesTests, ShowInFoldersFailureNamesTheFileAndTheReplyBoundedInTheAlertsSentence) {
	ASSERT_TRUE(sHasTool("dbus-daemon")) << "dbus-daemon (package dbus-daemon) is needed";
	GAppInfo* folderApplication = g_app_info_get_default_for_type("inode/directory", FALSE);
	if (folderApplication != nullptr) {
		g_object_unref(folderApplication);
		GTEST_SKIP() << "this desktop opens folders itself when the file manager fails";
	}
	SStandInFileManager fileManager(SStandInFileManager::Answer::kRefuse);
	ASSERT_TRUE(fileManager.isReady()) << "the private session bus did not start";
	const QString name = QString::fromUtf8("<b>rlo\u202Egalf.wav");
	const QString shownName = QString::fromUtf8("\u2068<b>rlogalf.wav\u2069");
	copyFixture("WAVE", "ff-pcm8-mono.wav", name.toStdString());
	AudioConvertWindowController& controller = makeWindow({name.toStdString()});
	controller.mediaAssetsOutlineView()->selectRowIndexes({0}, false);
	QAction* item = nullptr;
	for (QAction* top : controller.menuBar()->actions())
		if (top->menu() != nullptr)
			for (QAction* candidate : top->menu()->actions())
				if (getAction(*candidate) == AudioConvertWindowController::kRevealInFinderAction) {
					item = candidate;
					emit top->menu()->aboutToShow();
				}
	ASSERT_NE(item, nullptr);
	ASSERT_TRUE(item->isEnabled());

	struct SCase {
		const char* mName;
		std::string mReply;
		QString mShownReply;
	};
	const std::string longReply(65536, 'r');
	// A long word shows its first head and last tail characters.
	const qsizetype head = (kShownWordLength - 1) / 2;
	const qsizetype tail = kShownWordLength - 1 - head;
	const SCase cases[] = {
	    {"MarkupAndOverride", "<i>no\xE2\x80\xAE ShowItems</i>\nsecond line",
	     QString::fromUtf8("<i>no ShowItems</i>\uFFFDsecond line\u2069")},
	    // The reply's last character is followed by the sentence's own.
	    {"SixtyFourKilobytes", longReply,
	     QString(head, QLatin1Char('r')) + QChar(0x2026) + QString(tail - 1, QLatin1Char('r'))},
	};
	gErrorReportingMode = 0;
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		fileManager.setRefusalMessage(test.mReply);
		QString header;
		QString report;
		QString details;
		QTimer watcher;
		QObject::connect(&watcher, &QTimer::timeout, [&] {
			auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
			if ((alert == nullptr) || !alert->isVisible())
				return;
			header = alert->text();
			report = alert->informativeText();
			details = alert->detailedText();
			for (QLabel* label : alert->findChildren<QLabel*>())
				EXPECT_EQ(label->textFormat(), Qt::PlainText);
			QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
		});
		watcher.start(5);
		Platform::MainLoop::post([item] { item->trigger(); });
		EXPECT_TRUE(QTest::qWaitFor([&] { return !header.isEmpty(); }, 60000)) << "no alert";
		watcher.stop();

		// The report line as the log has it, and below it the program's
		// sentence in plain words: in both the name and the reply are each
		// isolated, in one line, bounded.
		EXPECT_EQ(header, QStringLiteral("An error has occurred."));
		EXPECT_TRUE(details.startsWith(QStringLiteral("While showing \"") + shownName +
		                               QStringLiteral("\" in the file manager: ")))
		    << details.toStdString();
		for (const QString& text : {report, details}) {
			EXPECT_TRUE(text.contains(shownName)) << text.toStdString();
			EXPECT_TRUE(text.contains(test.mShownReply)) << text.toStdString();
			EXPECT_EQ(text.count(QChar(0x2068)), text.count(QChar(0x2069))) << "every isolate closed";
			EXPECT_FALSE(text.contains(QChar(0x202E)));
			EXPECT_FALSE(text.contains(QLatin1Char('\n')));
		}
		EXPECT_LE(report.size(), kAlertShownInformativeTextLength);
		EXPECT_LE(details.size(), kAlertShownDetailedTextLength);
	}
	gErrorReportingMode = 2;
}

} // namespace ConvertWindowFailedFilesTests
