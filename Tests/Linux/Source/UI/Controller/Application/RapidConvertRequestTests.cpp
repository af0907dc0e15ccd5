// Rapid-convert requests performed by the product's delegate: the stored,
// given and preset settings, the settings shown first, and the requests that
// leave no settings to use, which are told in an alert and end without
// converting. Every job ends by dropping its controller, and a program that
// never showed a session window then quits.
#include "AudioRapidConvertSettingsWindow.h"
#include "AudioRapidConvertWindowController.h"
#include "CArchiveDocument.h"
#include "CAudioTrackMediaInfo.h"
#include "CColorRegistry.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CMediaAssetProcessor.h"
#include "CPreferences.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "HVWindow.h"
#include "MediaEngineStartUp.h"
#include "OVAppDelegate.h"
#include "PlatformAudioCodecRegistrations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace RapidConvertRequestTests {

namespace {

using Controller = AudioRapidConvertWindowController;

// Stands in for the product's delegate: performRapidConvert is made public so tests can call it
// directly, and the end of the program is replaced by a counter, so a finished job leaves the test
// process running and shows whether the quit was asked.
class SRapidConvertAppDelegate : public OVAppDelegate {
public:
	explicit SRapidConvertAppDelegate(CColorRegistry& registry) : OVAppDelegate(registry) {}

	using OVAppDelegate::performRapidConvert;
	// The number of times finishTermination was reached. A finished job should raise it to exactly
	// 1, and it should stay 0 while an alert waits for its answer.
	int mTerminations = 0;

protected:
	void finishTermination() override { mTerminations++; }
};

// Names of a folder's entries, sorted so comparisons do not depend on directory order. A missing
// folder gives an empty list, because directory_iterator would throw on it.
std::vector<std::string> sEntries(const std::string& folder) {
	std::vector<std::string> names;
	if (std::filesystem::is_directory(folder))
		for (const auto& entry : std::filesystem::directory_iterator(folder))
			names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

// Returns the first visible message box among the top-level widgets, or nullptr when none is
// showing. The bad-request cases and OtherActionsMakeNoJob rely on that null.
QMessageBox* sVisibleAlert() {
	for (QWidget* widget : QApplication::topLevelWidgets())
		if (auto* alert = qobject_cast<QMessageBox*>(widget); (alert != nullptr) && alert->isVisible())
			return alert;
	return nullptr;
}

class RapidConvertRequestTests : public testing::Test {
protected:
	// Runs once for the suite, before any conversion: the codecs are registered and the media
	// engine is started.
	static void SetUpTestSuite() {
		sRegisterPlatformAudioCodecs();
		sStartMediaEngine();
	}
	// Each test gets a fresh folder with out/ already made, because the WAVE settings name it as
	// their destination.
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		mFolder = sFreshTestFolder();
		std::filesystem::create_directories(path("out"));
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 1u);
		mDelegate = std::make_unique<SRapidConvertAppDelegate>(mRegistry);
	}
	// Stored rapid-convert settings, the silent preference and every preset are removed, so a
	// later test in the same process does not inherit them. Presets are removed at index 0 until
	// the count reaches zero.
	void TearDown() override {
		mDelegate.reset();
		HVWindow::setColorRegistry(nullptr);
		(void)CPreferences::remove(Controller::kRapidConvertProcessSettingsPref);
		(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
		while (CMediaAssetProcessSettingsPreset::getPresetCount() > 0)
			CMediaAssetProcessSettingsPreset::removePresetAtIndex(0);
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }
	QString qpath(const std::string& name) const { return QString::fromStdString(path(name)); }

	// Makes a 0.05 s, 8 kHz, mono, 16-bit sine, which is 400 samples, and creates its parent
	// folders first so nested sources such as in/folder/deeper/2.wav can be made.
	void sox(const std::string& name) {
		ASSERT_TRUE(sHasTool("sox")) << "the rapid convert tests make their sources with sox";
		std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
		ASSERT_EQ(
		    sRunTool({"sox", "-n", "-r", "8000", "-b", "16", "-c", "1", path(name), "synth", "0.05", "sine", "440"},
		             ""),
		    0);
	}
	// "<format> <codec>" as ffprobe reads the file.
	std::string probe(const std::string& name) {
		EXPECT_TRUE(sHasTool("ffprobe")) << "the outputs are judged by ffprobe";
		std::string output;
		// A nonzero exit from ffprobe returns "unreadable", so a missing or broken output fails
		// the comparison instead of the test crashing.
		if (sRunTool({"ffprobe", "-v", "error", "-show_entries", "format=format_name:stream=codec_name", "-of",
		              "default=nw=1:nk=1", path(name)},
		             "", &output) != 0)
			return "unreadable";
		// The first output line is taken as the codec and the second as the format. For example,
		// "pcm_s16le\nwav\n" gives "wav pcm_s16le".
		std::string codec = output.substr(0, output.find('\n'));
		std::string rest = output.substr(output.find('\n') + 1);
		return rest.substr(0, rest.find('\n')) + " " + codec;
	}

	// WAVE of the bit depth into out/.
	CMediaAssetProcessSettings waveSettings(UInt8 bitDepth) const {
		// The settings have one interleaved PCM track at the given depth and the
		// destination-folder option pointing at out/, with the open-with option turned off.
		CMediaAssetProcessSettings settings;
		settings.mFileMediaInfo.removeAllAudioTrackMediaInfos();
		settings.mFileMediaInfo.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
		CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
		track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track->setBitDepth(bitDepth);
		track->setDataIsInterleaved(true);
		settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		settings.mDestFolder = CFolderX(CURLX(CString(path("out").c_str()), true, CURLX::kPathStylePOSIX));
		settings.mOpenWithEnabled = false;
		settings.mOpenWithApp = nullptr;
		return settings;
	}

	// Waits until no job is left and the quit that follows has been asked.
	bool waitForTheEnd() {
		(void)QTest::qWaitFor(
		    [&] { return (mDelegate->rapidConvertWindowControllerCount() == 0) && (mDelegate->mTerminations > 0); },
		    30000);
		// Returns true once no controller is left, even if the 30 s wait ran out before a
		// termination was counted. For that reason the callers check mTerminations on their own.
		return mDelegate->rapidConvertWindowControllerCount() == 0;
	}

	CColorRegistry mRegistry;
	std::string mFolder;
	std::unique_ptr<SRapidConvertAppDelegate> mDelegate;
};

// One folder with a subfolder, plus one loose file. The expected outputs lie flat in out/, so
// 2.wav from folder/deeper ends up beside the other two.
TEST_F(RapidConvertRequestTests, StoredSettingsConvertTheFoldersAndFilesThenTheProgramQuits) {
	sox("in/folder/1.wav");
	sox("in/folder/deeper/2.wav");
	sox("in/loose/3.wav");
	Controller::setMediaAssetProcessSettingsToPreferences(waveSettings(16));
	// Action 3 with empty data takes the settings stored in the preferences by the line above.
	mDelegate->performRapidConvert(3, {qpath("in/folder")}, {qpath("in/loose/3.wav")}, CString(), CData());
	EXPECT_EQ(mDelegate->rapidConvertWindowControllerCount(), 1u);
	ASSERT_TRUE(waitForTheEnd());
	EXPECT_EQ(mDelegate->mTerminations, 1);
	EXPECT_EQ(sEntries(path("out")), (std::vector<std::string>{"1.wav", "2.wav", "3.wav"}));
	for (const char* name : {"out/1.wav", "out/2.wav", "out/3.wav"})
		EXPECT_EQ(probe(name), "wav pcm_s16le") << name;
}

TEST_F(RapidConvertRequestTests, GivenSettingsComeFromThePropertyListData) {
	// Earlier tests of the same process may have stored settings.
	(void)CPreferences::remove(Controller::kRapidConvertProcessSettingsPref);
	sox("in/1.wav");
	CArchiveDocument document;
	// Action 4 carries the settings themselves as a binary property list. Using 24 bits makes the
	// result distinguishable from the 16-bit stored settings.
	CData data = waveSettings(24).toDictionary(document).getAsBinaryPropertyList(0);
	ASSERT_GT(data.getLength(), 0u);
	mDelegate->performRapidConvert(4, {}, {qpath("in/1.wav")}, CString(), data);
	ASSERT_TRUE(waitForTheEnd());
	EXPECT_EQ(probe("out/1.wav"), "wav pcm_s24le");
	// The stored settings are left alone.
	EXPECT_FALSE(CPreferences::hasValue(Controller::kRapidConvertProcessSettingsPref));
}

TEST_F(RapidConvertRequestTests, APresetNamedByTheDataGivesItsSettings) {
	sox("in/1.wav");
	CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::createPreset();
	preset->setSettings(waveSettings(24));
	preset->setName(CString("Masters"));
	QByteArray name("Masters");
	// Action 5 carries a preset's name as raw bytes, and the named preset's 24-bit settings are
	// expected in the output.
	mDelegate->performRapidConvert(5, {}, {qpath("in/1.wav")}, CString(),
	                               CData(name.constData(), UInt32(name.size()), true));
	ASSERT_TRUE(waitForTheEnd());
	EXPECT_EQ(probe("out/1.wav"), "wav pcm_s24le");
}

TEST_F(RapidConvertRequestTests, ShowingTheSettingsFirstWaitsForTheUserAndCancelEndsTheJob) {
	sox("in/1.wav");
	Controller::setMediaAssetProcessSettingsToPreferences(waveSettings(16));
	// Action 6 shows the settings window instead of converting at once. The window is then looked
	// for among the visible top-level widgets.
	mDelegate->performRapidConvert(6, {}, {qpath("in/1.wav")}, CString(), CData());
	AudioRapidConvertSettingsWindow* window = nullptr;
	for (QWidget* widget : QApplication::topLevelWidgets())
		if (auto* settingsWindow = dynamic_cast<AudioRapidConvertSettingsWindow*>(widget);
		    (settingsWindow != nullptr) && settingsWindow->isVisible())
			window = settingsWindow;
	ASSERT_NE(window, nullptr) << "the settings were not shown";
	// The pause gives the job time to go on without the user; the count of 1 shows that it is
	// still waiting.
	QTest::qWait(100);
	EXPECT_EQ(mDelegate->rapidConvertWindowControllerCount(), 1u);
	QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	ASSERT_TRUE(waitForTheEnd());
	EXPECT_TRUE(sEntries(path("out")).empty());
}

// Requests that leave no settings to use: outside data, never a fatal check.
struct SBadRequestCase {
	const char* mName;
	UInt64 mAction;
	const char* mData;
	// A part of the alert's informative text.
	const char* mExplanation;
};

// Each bad case pairs an action, 4 for given data or 5 for a preset name, with data that cannot
// yield settings. The explanation is the part of the alert's informative text that the case should
// produce.
const SBadRequestCase kBadRequestCases[] = {
    {"NoData", 4, "", "brought none"},
    {"NotAPropertyList", 4, "settings, please", "not a property list dictionary"},
    {"AnArray", 4,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array><string>a</string></array></plist>",
     "its top level is not a dictionary"},
    {"NoFileType", 4,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>namingOption</key>"
     "<integer>3</integer></dict></plist>",
     "no file type"},
    {"NoPresetName", 5, "", "named none"},
    {"UnknownPreset", 5, "No Such Preset", "no preset named \"No Such Preset\""},
};

TEST_F(RapidConvertRequestTests, RequestsWithoutUsableSettingsAreToldAndEndWithoutConverting) {
	sox("in/1.wav");
	for (const SBadRequestCase& testCase : kBadRequestCases) {
		SCOPED_TRACE(testCase.mName);
		// A new delegate for each case, so that mTerminations starts at 0 and no controller from
		// the previous case is counted.
		mDelegate = std::make_unique<SRapidConvertAppDelegate>(mRegistry);
		std::string bytes = testCase.mData;
		mDelegate->performRapidConvert(testCase.mAction, {}, {qpath("in/1.wav")}, CString(),
		                               CData(bytes.data(), UInt32(bytes.size()), true));
		QMessageBox* alert = sVisibleAlert();
		ASSERT_NE(alert, nullptr) << "the problem was not told";
		EXPECT_EQ(alert->text(), "The rapid convert could not start");
		EXPECT_TRUE(alert->informativeText().contains(testCase.mExplanation)) << alert->informativeText().toStdString();
		// Nothing happens until the alert is answered.
		QTest::qWait(100);
		EXPECT_EQ(mDelegate->rapidConvertWindowControllerCount(), 1u);
		EXPECT_EQ(mDelegate->mTerminations, 0);
		ASSERT_EQ(alert->buttons().size(), 1);
		QTest::mouseClick(alert->buttons().at(0), Qt::LeftButton);
		ASSERT_TRUE(waitForTheEnd());
		EXPECT_EQ(mDelegate->mTerminations, 1);
		EXPECT_TRUE(sEntries(path("out")).empty());
	}
}

TEST_F(RapidConvertRequestTests, OtherActionsMakeNoJob) {
	// Actions other than 3 to 6 are expected to make no controller and show no alert. No source
	// file is made here, since nothing should reach it.
	for (UInt64 action : {0u, 1u, 2u, 7u}) {
		SCOPED_TRACE(action);
		mDelegate->performRapidConvert(action, {}, {qpath("in/1.wav")}, CString(), CData());
		EXPECT_EQ(mDelegate->rapidConvertWindowControllerCount(), 0u);
		EXPECT_EQ(sVisibleAlert(), nullptr);
	}
}

} // namespace
} // namespace RapidConvertRequestTests
