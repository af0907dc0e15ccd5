// The droplet builder: the folder it writes is judged by Python's plistlib
// (binary Info.plist and data.plist with their exact keys) and by its bytes
// (PkgInfo, the program's execute bits); the name it proposes; and what it
// never does: remove or overwrite an item it did not make.
#include "CDictionaryX.h"
#include "CErrors.h"
#include "CFolderX.h"
#include "CURLX.h"
#include "Droplet.h"
#include "PresetsTestSupport.h"
#include "SRecordedLog.h"
#include "TestSupport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace DropletTests {

namespace {

namespace fs = std::filesystem;

// Loads both property lists with plistlib and answers what it found, as
// JSON: the format of each, CFBundleName, the keys of data.plist, its texts
// and the keys and naming option of its settings.
const char* const kPlistScript = R"(
import json, plistlib, sys
def load(path):
    with open(path, 'rb') as f:
        data = f.read()
    return data.startswith(b'bplist00'), plistlib.loads(data)
info_binary, info = load(sys.argv[1])
data_binary, data = load(sys.argv[2])
print(json.dumps({
    'infoBinary': info_binary, 'dataBinary': data_binary,
    'bundleName': info['CFBundleName'], 'executable': info['CFBundleExecutable'],
    'dataKeys': sorted(data.keys()),
    'identifier': data['mainApplicationBundleIdentifier'],
    'preferences': data['preferencesFilename'],
    'settingsKeys': sorted(data['settings'].keys()),
    'namingOption': data['settings']['namingOption'],
}))
)";

QJsonObject sReadWithPlistlib(const std::string& bundle) {
	std::string output;
	int status = sRunTool(
	    {"python3", "-c", kPlistScript, bundle + "/Contents/Info.plist", bundle + "/Contents/Resources/data.plist"}, "",
	    &output);
	EXPECT_EQ(status, 0) << "python3 could not load the property lists of " << bundle;
	return QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
}

// "CFBundleName" of each bundle's Info.plist, by plistlib, in one run.
std::vector<std::string> sBundleNamesWithPlistlib(const std::vector<std::string>& bundles) {
	std::vector<std::string> arguments{"python3", "-c",
	                                   "import plistlib, sys\n"
	                                   "for path in sys.argv[1:]:\n"
	                                   "    with open(path + '/Contents/Info.plist', 'rb') as f:\n"
	                                   "        print(plistlib.load(f)['CFBundleName'])\n"};
	arguments.insert(arguments.end(), bundles.begin(), bundles.end());
	std::string output;
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << "python3 could not load the Info.plist files";
	std::vector<std::string> names;
	for (const QString& line : QString::fromStdString(output).split('\n', Qt::SkipEmptyParts))
		names.push_back(line.toStdString());
	return names;
}

std::vector<std::string> sEntries(const std::string& folder) {
	std::vector<std::string> names;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

std::string sTrashFolder() {
	const char* dataHome = std::getenv("XDG_DATA_HOME");
	return std::string((dataHome != nullptr) ? dataHome : "") + "/Trash/files";
}

class DropletTests : public SPresetsTest {
protected:
	void SetUp() override {
		SPresetsTest::SetUp();
		ASSERT_TRUE(sHasTool("python3")) << "the droplet tests need python3 with plistlib";
		mFolder = sFreshTestFolder();
		mSettings.mNamingOption = 3;
		mSettings.mNormalizeEnabled = true;
		// A destination that exists, so that the settings read back equal.
		mSettings.mDestFolder = CFolderX(CURLX(sPresetCString(mFolder), true, CURLX::kPathStylePOSIX));
		SRecordedLog::shared().clear();
	}
	void TearDown() override {
		Droplet::setSavePanelProc(nullptr);
		Droplet::setResourceFolder(QString());
		SPresetsTest::TearDown();
	}
	// Makes the droplet through the command, the save panel answering path.
	void makeDroplet(const std::optional<std::string>& path) {
		Droplet::setSavePanelProc([this, path](const QString& defaultName) -> std::optional<QString> {
			mProposedNames.push_back(defaultName.toStdString());
			return path.has_value() ? std::optional<QString>(QString::fromStdString(*path)) : std::nullopt;
		});
		Droplet::makeDropletWithSettings(mSettings, nullptr);
	}

	std::string mFolder;
	CMediaAssetProcessSettings mSettings;
	std::vector<std::string> mProposedNames;
};

TEST_F(DropletTests, TheFolderHoldsTheLayoutWithBinaryPropertyListsThatPlistlibReads) {
	makeDroplet(mFolder + "/Podcast");
	const std::string bundle = mFolder + "/Podcast.app";
	// Only the droplet: its working folder went with the rename.
	EXPECT_EQ(sEntries(mFolder), (std::vector<std::string>{"Podcast.app"}));
	EXPECT_EQ(sEntries(bundle), (std::vector<std::string>{"Contents"}));
	EXPECT_EQ(sEntries(bundle + "/Contents"),
	          (std::vector<std::string>{"Info.plist", "MacOS", "PkgInfo", "Resources"}));
	EXPECT_EQ(sEntries(bundle + "/Contents/MacOS"), (std::vector<std::string>{"Droplet"}));
	EXPECT_EQ(sEntries(bundle + "/Contents/Resources"), (std::vector<std::string>{"Droplet.icns", "data.plist"}));

	EXPECT_EQ(sReadFile(bundle + "/Contents/PkgInfo"), "APPLOVDr");
	struct stat status {};
	ASSERT_EQ(::stat((bundle + "/Contents/MacOS/Droplet").c_str(), &status), 0);
	EXPECT_EQ(status.st_mode & 0777, 0755u);
	EXPECT_EQ(sReadFile(bundle + "/Contents/MacOS/Droplet").substr(0, 9), "#!/bin/sh");
	EXPECT_EQ(sReadFile(bundle + "/Contents/Resources/Droplet.icns").substr(0, 4), "icns");

	QJsonObject found = sReadWithPlistlib(bundle);
	EXPECT_TRUE(found["infoBinary"].toBool());
	EXPECT_TRUE(found["dataBinary"].toBool());
	EXPECT_EQ(found["bundleName"].toString(), "Podcast.app");
	EXPECT_EQ(found["executable"].toString(), "Droplet");
	EXPECT_EQ(found["dataKeys"].toArray(),
	          QJsonArray({"mainApplicationBundleIdentifier", "preferencesFilename", "settings"}));
	// The test program is in no bundle, so it has no identifier of its own.
	EXPECT_EQ(found["identifier"].toString(), "");
	EXPECT_EQ(found["preferences"].toString(), "Orvalis");
	EXPECT_EQ(found["namingOption"].toInt(), 3);
	for (const char* key : {"fileMediaInfo", "destinationOption", "namingOption", "openWithEnabled",
	                        "exportRegionsSettings", "normalizeEnabled", "normalizeSettings", "metadataSource",
	                        "forceSampleRateSampleRate", "extendAudioForTailsSettings"})
		EXPECT_TRUE(found["settingsKeys"].toArray().contains(QString(key))) << key;

	// The settings read back equal the given ones.
	std::string dataBytes = sReadFile(bundle + "/Contents/Resources/data.plist");
	CDictionaryX data(CData(dataBytes.data(), UInt32(dataBytes.size())));
	EXPECT_TRUE(CMediaAssetProcessSettings(data.getDictionary(CString("settings"))) == mSettings);
	EXPECT_TRUE(SRecordedLog::shared().mErrors.empty());
	EXPECT_TRUE(SRecordedLog::shared().mWarnings.empty());
}

TEST_F(DropletTests, TheSavePanelProposesTheNameAndTheChosenPathIsBuilt) {
	std::string proposed;
	bool accepted = false;
	auto* timer = new QTimer;
	timer->setInterval(10);
	QObject::connect(timer, &QTimer::timeout, [&, timer] {
		auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
		if (panel == nullptr)
			return;
		timer->stop();
		timer->deleteLater();
		auto* nameField = panel->findChild<QLineEdit*>("fileNameEdit");
		ASSERT_NE(nameField, nullptr);
		proposed = nameField->text().toStdString();
		// Set rather than typed: typing opens the field's completion list.
		nameField->setText(QString::fromStdString(mFolder + "/Typed"));
		auto* buttons = panel->findChild<QDialogButtonBox*>("buttonBox");
		ASSERT_NE(buttons, nullptr);
		QPushButton* create = buttons->button(QDialogButtonBox::Save);
		ASSERT_NE(create, nullptr);
		EXPECT_EQ(create->text(), "Create");
		accepted = true;
		QTest::mouseClick(create, Qt::LeftButton);
	});
	timer->start();
	Droplet::makeDropletWithSettings(mSettings, nullptr);
	EXPECT_TRUE(accepted);
	EXPECT_EQ(proposed, "untitled");
	EXPECT_EQ(sEntries(mFolder), (std::vector<std::string>{"Typed.app"}));
	EXPECT_EQ(sReadFile(mFolder + "/Typed.app/Contents/PkgInfo"), "APPLOVDr");
}

TEST_F(DropletTests, TheDropletsProgramHandsEachFileAsOneArgumentToTheMainProgram) {
	makeDroplet(mFolder + "/Runs");
	// A stand-in main program that writes each argument on a line of its own.
	const std::string bin = mFolder + "/bin";
	fs::create_directories(bin);
	sWriteFile(bin + "/orvalis", "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done\n");
	::chmod((bin + "/orvalis").c_str(), 0755);
	std::string output;
	EXPECT_EQ(sRunTool({"env", "PATH=" + bin + ":/usr/bin:/bin", mFolder + "/Runs.app/Contents/MacOS/Droplet",
	                    "/music/two words.wav", "/music/$(touch hacked).aif", "-x"},
	                   "", &output),
	          0);
	EXPECT_EQ(output, "--rapid-convert-use-settings\n" + mFolder +
	                      "/Runs.app/Contents/Resources/data.plist\n--\n/music/two words.wav\n"
	                      "/music/$(touch hacked).aif\n-x\n");
	EXPECT_FALSE(fs::exists("hacked"));
}

TEST_F(DropletTests, TheEndingIsAddedOnceAndCFBundleNameHoldsIt) {
	struct SCase {
		const char* mChosen;
		const char* mBundle;
	};
	const SCase kCases[] = {
	    {"Voice", "Voice.app"},
	    {"Already.app", "Already.app"},
	    {"Dotted.name", "Dotted.name.app"},
	    {"Ünïcode ✓", "Ünïcode ✓.app"},
	};
	std::vector<std::string> bundles;
	std::vector<std::string> expectedNames;
	for (const SCase& testCase : kCases) {
		makeDroplet(mFolder + "/" + testCase.mChosen);
		bundles.push_back(mFolder + "/" + testCase.mBundle);
		expectedNames.push_back(testCase.mBundle);
	}
	EXPECT_EQ(sBundleNamesWithPlistlib(bundles), expectedNames);
	EXPECT_EQ(sEntries(mFolder),
	          (std::vector<std::string>{"Already.app", "Dotted.name.app", "Voice.app", "Ünïcode ✓.app"}));
}

TEST_F(DropletTests, TheProposedNameIsTheFirstEqualPresetsElseUntitled) {
	sMakePreset("Alpha", sSettingsWithNaming(1));
	sMakePreset("Beta", mSettings);
	sMakePreset("Gamma", mSettings);
	makeDroplet(std::nullopt);
	sMakePreset("Aardvark", mSettings);
	makeDroplet(std::nullopt);
	mSettings.mNamingOption = 2;
	makeDroplet(std::nullopt);
	EXPECT_EQ(mProposedNames, (std::vector<std::string>{"Beta", "Aardvark", "untitled"}));
	// Cancelling the panel makes and removes nothing.
	EXPECT_TRUE(sEntries(mFolder).empty());
}

// The build used to remove whatever stood at the chosen place before it
// began, and a hidden folder named "." + the name, even when the user had
// made them; now an existing item goes to the trash only after the user
// agreed and the new droplet is complete, and other items are never touched.
TEST_F(DropletTests, AnExistingItemIsReplacedOnlyAfterConsentAndGoesToTheTrash) {
	const std::string bundle = mFolder + "/Keep.app";
	fs::create_directories(bundle);
	sWriteFile(bundle + "/precious.txt", "mine");
	fs::create_directories(mFolder + "/.Keep.app");
	sWriteFile(mFolder + "/.Keep.app/also-mine.txt", "mine too");

	bool answered = false;
	sAnswerNextAlert("Cancel", &answered);
	makeDroplet(mFolder + "/Keep");
	EXPECT_TRUE(answered);
	EXPECT_EQ(sEntries(mFolder), (std::vector<std::string>{".Keep.app", "Keep.app"}));
	EXPECT_EQ(sReadFile(bundle + "/precious.txt"), "mine");

	answered = false;
	sAnswerNextAlert("Replace", &answered);
	makeDroplet(mFolder + "/Keep.app");
	EXPECT_TRUE(answered);
	EXPECT_EQ(sEntries(mFolder), (std::vector<std::string>{".Keep.app", "Keep.app"}));
	EXPECT_EQ(sReadFile(bundle + "/Contents/PkgInfo"), "APPLOVDr");
	EXPECT_FALSE(fs::exists(bundle + "/precious.txt"));
	EXPECT_EQ(sReadFile(sTrashFolder() + "/Keep.app/precious.txt"), "mine");
	EXPECT_EQ(sReadFile(mFolder + "/.Keep.app/also-mine.txt"), "mine too");
}

TEST_F(DropletTests, BuildingOverAnExistingItemWithoutConsentIsRefused) {
	sWriteFile(mFolder + "/Taken.app", "a file, not a droplet");
	EXPECT_EQ(Droplet::buildDroplet(mSettings, QString::fromStdString(mFolder + "/Taken"), false),
	          sMakePOSIXError(EEXIST));
	EXPECT_EQ(sReadFile(mFolder + "/Taken.app"), "a file, not a droplet");
	EXPECT_EQ(sEntries(mFolder), (std::vector<std::string>{"Taken.app"}));
	EXPECT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
}

// A failed build used to leave its working folder (and, before it, had
// removed the item at the chosen place); now nothing of it stays.
TEST_F(DropletTests, AMissingInfoPlistResourceStopsTheBuildWithOneReportAndLeavesNothing) {
	const std::string resources = sFreshTestFolder() + "-resources";
	fs::create_directories(resources);
	sWriteFile(resources + "/Droplet", "#!/bin/sh\n");
	sWriteFile(resources + "/Droplet.icns", "icns");
	Droplet::setResourceFolder(QString::fromStdString(resources + "/"));
	sWriteFile(mFolder + "/Old.app", "kept");

	bool answered = false;
	sAnswerNextAlert("Replace", &answered);
	makeDroplet(mFolder + "/Old");
	EXPECT_TRUE(answered);
	ASSERT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
	const std::string& report = SRecordedLog::shared().mErrors[0];
	EXPECT_NE(report.find("opening source Info.plist file for reading"), std::string::npos) << report;
	EXPECT_NE(report.find("Droplet"), std::string::npos) << report;
	// The old item stays where it was, and no working folder is left.
	EXPECT_EQ(sEntries(mFolder), (std::vector<std::string>{"Old.app"}));
	EXPECT_EQ(sReadFile(mFolder + "/Old.app"), "kept");
}

TEST_F(DropletTests, AMissingFolderIsReportedOnceAsTheFirstStep) {
	UInt64 error = Droplet::buildDroplet(mSettings, QString::fromStdString(mFolder + "/missing/Drop"), false);
	EXPECT_EQ(error, sMakePOSIXError(ENOENT));
	ASSERT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
	EXPECT_NE(SRecordedLog::shared().mErrors[0].find("creating bundle folder"), std::string::npos);
	EXPECT_TRUE(sEntries(mFolder).empty());
}


// The value of a key of the [Desktop Entry] group, as written.
std::string sDesktopEntryValue(const std::string& entryText, const std::string& key) {
	bool inMainGroup = false;
	for (const QString& line : QString::fromStdString(entryText).split('\n')) {
		if (line.startsWith('['))
			inMainGroup = (line == "[Desktop Entry]");
		else if (inMainGroup && line.startsWith(QString::fromStdString(key + "=")))
			return line.mid(int(key.size()) + 1).toStdString();
	}
	return std::string();
}

std::set<std::string> sSplitList(const std::string& value) {
	std::set<std::string> items;
	for (const QString& item : QString::fromStdString(value).split(';', Qt::SkipEmptyParts))
		items.insert(item.toStdString());
	return items;
}

// The applications GIO offers for the type ("gio mime"), by desktop-file id.
std::string sApplicationsForType(const std::string& type) {
	std::string output;
	EXPECT_EQ(sRunTool({"gio", "mime", type}, "", &output), 0) << "gio mime " << type;
	return output;
}

// A droplet could not be used from the desktop: Linux runs no folder, and
// the builder wrote nothing a file manager or dock could offer. Its desktop
// entry is valid, offered for FLAC files, and runs the droplet's program
// with each file as one argument, whatever characters the droplet's path
// holds.
TEST_F(DropletTests, TheDesktopEntryIsValidOfferedForAudioFilesAndRunsTheDroplet) {
	ASSERT_TRUE(sHasTool("desktop-file-validate")) << "needs desktop-file-validate (desktop-file-utils)";
	ASSERT_TRUE(sHasTool("gio")) << "needs gio (libglib2.0-bin)";
	const std::string folder = mFolder + "/My \"Drops\" $HOME `x` 'y' \\ ;";
	fs::create_directories(folder);
	makeDroplet(folder + "/Podcast 64k");
	const std::string bundle = folder + "/Podcast 64k.app";
	ASSERT_TRUE(fs::is_directory(bundle));
	EXPECT_TRUE(SRecordedLog::shared().mErrors.empty());

	const std::string entryPath =
	    Droplet::desktopEntryPathForBundlePath(QString::fromStdString(bundle)).toStdString();
	EXPECT_EQ(fs::path(entryPath).parent_path().string(), std::string(std::getenv("XDG_DATA_HOME")) + "/applications");
	ASSERT_TRUE(fs::is_regular_file(entryPath)) << entryPath;
	std::string validation;
	EXPECT_EQ(sRunTool({"desktop-file-validate", entryPath}, "", &validation), 0) << validation;
	EXPECT_EQ(validation, "");

	const std::string entry = sReadFile(entryPath);
	EXPECT_EQ(sDesktopEntryValue(entry, "Type"), "Application");
	EXPECT_EQ(sDesktopEntryValue(entry, "Name"), "Podcast 64k");
	EXPECT_EQ(sDesktopEntryValue(entry, "Icon"), "orvalis");
	// The audio types of the program's own desktop entry, its session
	// documents left out.
	const char* sourceFolder = std::getenv("ORVALIS_SOURCE_DIR");
	ASSERT_NE(sourceFolder, nullptr) << "ORVALIS_SOURCE_DIR names the source tree (ctest sets it)";
	std::string programEntry = sReadFile(std::string(sourceFolder) + "/App/Desktop/orvalis.desktop");
	std::set<std::string> programTypes = sSplitList(sDesktopEntryValue(programEntry, "MimeType"));
	programTypes.erase("application/x-orvalis-session");
	EXPECT_EQ(sSplitList(sDesktopEntryValue(entry, "MimeType")), programTypes);

	const std::string id = fs::path(entryPath).filename().string();
	EXPECT_NE(sApplicationsForType("audio/flac").find(id), std::string::npos) << sApplicationsForType("audio/flac");

	// Launched as a file manager launches it, on two files.
	const std::string bin = mFolder + "/bin";
	const std::string record = mFolder + "/arguments.txt";
	fs::create_directories(bin);
	sWriteFile(bin + "/orvalis", "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"" +
	                                 record + ".part\"\nmv \"" + record + ".part\" \"" + record + "\"\n");
	::chmod((bin + "/orvalis").c_str(), 0755);
	const std::string music = mFolder + "/music";
	fs::create_directories(music);
	sWriteFile(music + "/two words.flac", "");
	sWriteFile(music + "/$(touch hacked).aif", "");
	EXPECT_EQ(sRunTool({"env", "PATH=" + bin + ":/usr/bin:/bin", "gio", "launch", entryPath, music + "/two words.flac",
	                    music + "/$(touch hacked).aif"},
	                   "", nullptr),
	          0);
	EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 60000)) << "the droplet did not run";
	EXPECT_EQ(sReadFile(record), "--rapid-convert-use-settings\n" + bundle + "/Contents/Resources/data.plist\n--\n" +
	                                 music + "/two words.flac\n" + music + "/$(touch hacked).aif\n");
	EXPECT_FALSE(fs::exists("hacked"));
	EXPECT_FALSE(fs::exists(music + "/hacked"));
}

// GIO looks for the program of an Exec line before it expands "%%" to "%",
// so a droplet whose path holds a "%" could not be started from an entry:
// it gets none, and the build says so, leaving the droplet usable.
TEST_F(DropletTests, ADropletWhosePathHoldsAPercentSignGetsNoEntryAndTheBuildSaysSo) {
	const std::string folder = mFolder + "/100% Mixes";
	fs::create_directories(folder);
	const std::string bundle = folder + "/Loud.app";
	EXPECT_EQ(Droplet::buildDroplet(mSettings, QString::fromStdString(folder + "/Loud"), false),
	          sMakePOSIXError(EINVAL));
	EXPECT_EQ(sReadFile(bundle + "/Contents/PkgInfo"), "APPLOVDr");
	EXPECT_FALSE(fs::exists(Droplet::desktopEntryPathForBundlePath(QString::fromStdString(bundle)).toStdString()));
	ASSERT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
	EXPECT_NE(SRecordedLog::shared().mErrors[0].find("writing the droplet's desktop entry"), std::string::npos);
}

TEST_F(DropletTests, ADropletBuiltAtTheSamePlaceReplacesItsEntryAndARemovedOneIsNoLongerOffered) {
	ASSERT_TRUE(sHasTool("gio")) << "needs gio (libglib2.0-bin)";
	makeDroplet(mFolder + "/Voice");
	const std::string bundle = mFolder + "/Voice.app";
	const std::string entryPath =
	    Droplet::desktopEntryPathForBundlePath(QString::fromStdString(bundle)).toStdString();
	ASSERT_TRUE(fs::is_regular_file(entryPath));
	const std::string id = fs::path(entryPath).filename().string();
	const std::string applications = fs::path(entryPath).parent_path().string();
	std::vector<std::string> entriesBefore = sEntries(applications);

	// Another droplet elsewhere has an entry of its own.
	const std::string other = mFolder + "/Other";
	fs::create_directories(other);
	makeDroplet(other + "/Voice");
	EXPECT_NE(Droplet::desktopEntryPathForBundlePath(QString::fromStdString(other + "/Voice.app")).toStdString(),
	          entryPath);
	EXPECT_EQ(sEntries(applications).size(), entriesBefore.size() + 1);

	// Replaced: the same entry, rewritten, and no second one.
	fs::remove(entryPath);
	bool answered = false;
	sAnswerNextAlert("Replace", &answered);
	makeDroplet(mFolder + "/Voice");
	EXPECT_TRUE(answered);
	EXPECT_TRUE(fs::is_regular_file(entryPath));
	EXPECT_EQ(sEntries(applications).size(), entriesBefore.size() + 1);
	EXPECT_NE(sApplicationsForType("audio/flac").find(id), std::string::npos);

	// Removed: the desktop no longer offers it.
	fs::remove_all(bundle);
	EXPECT_EQ(sApplicationsForType("audio/flac").find(id), std::string::npos) << sApplicationsForType("audio/flac");
}

} // namespace
} // namespace DropletTests
