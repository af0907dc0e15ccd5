// The processing settings record: its defaults, its dictionary form (exact
// keys, as Python's plistlib reads them back from a binary property list and
// from an archive), the older keys, the destination and open-with
// application lookups, equality, copies with their plug-ins, placeholders of
// unknown plug-ins and the one-line descriptions.
#include "CMediaAssetProcessSettings.h"

#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CHVGainAudioPlugin.h"
#include "CNamingOptionsRegistry.h"
#include "CNotFoundAudioPlugin.h"
#include "COpenWithApplicationsRegistry.h"
#include "CPreferencesX.h"
#include "SSettingsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetProcessSettingsTests {

namespace {

// The family code the gain plug-ins are written with; the placeholders read back from a record
// must report it.
constexpr OSType kGainFamily = sFourCharCode("HaLv");
// Two metadata item IDs: kTitle receives a string, and kAlbum is set to take its value from
// kTitle.
constexpr OSType kTitle = sFourCharCode("TIT2");
constexpr OSType kAlbum = sFourCharCode("TALB");

// Every key toDictionary writes for a fully filled record, in the order written.
// openWithApplication is left out without an application and audioPipeline without plug-ins, so
// tests that lack either adjust this list.
const std::vector<std::string> kWrittenKeys = {"fileMediaInfo",
                                               "destinationOption",
                                               "destinationBookmarkData",
                                               "retainStructureEnabled",
                                               "limitFilenameLengthEnabled",
                                               "namingOption",
                                               "openWithEnabled",
                                               "openWithApplication",
                                               "exportPortionOption",
                                               "exportSpecifiedPortionSettings",
                                               "exportRegionsSettings",
                                               "exportLoopsSettings",
                                               "normalizeEnabled",
                                               "normalizeSettings",
                                               "splitAudioFileOption",
                                               "metadataSource",
                                               "metadataOptions",
                                               "retainVideoTracks",
                                               "ditheringOption",
                                               "forceSampleRateEnabled",
                                               "forceSampleRateOption",
                                               "forceSampleRateSampleRate",
                                               "extendAudioForTails",
                                               "extendAudioForTailsSettings",
                                               "audioPipeline"};

// A folder on a null URL: the state of a record whose destination is absent or could not be
// resolved.
CFolderX sEmptyFolder() {
	return CFolderX(CURLX(static_cast<const Platform::URL*>(nullptr)));
}

// True for a folder with no URL behind it, as sEmptyFolder makes and as an unresolved destination
// reads.
bool sIsEmpty(const CFolderX& folder) {
	return folder.getURL().getCFURLRef() == nullptr;
}

// The dictionary form of a record, written with a document of its own that is thrown away
// afterwards.
CDictionaryX sInfoOf(const CMediaAssetProcessSettings& settings) {
	CArchiveDocument document;
	return settings.toDictionary(document);
}

// Python's list of strings for the keys.
std::string sPythonList(const std::vector<std::string>& items) {
	// Python's repr of a list of strings; for example {"a", "b"} gives "['a', 'b']". The keys hold
	// no quotes, so no escaping is needed to match plistlib's output.
	std::string text = "[";
	for (std::size_t i = 0; i < items.size(); i++)
		text += ((i > 0) ? ", '" : "'") + items[i] + "'";
	return text + "]";
}

// A gain plug-in with only its master gain changed from the defaults.
CAudioPlugin* sGain(Float32 masterGain) {
	SGainAudioPluginSettings gain;
	gain.mMasterGain = masterGain;
	return new CHVGainAudioPlugin(gain);
}

// The application of the id, installed and registered.
CFolderX* sRegisterApplication(const std::string& identifier) {
	// Installs the application entry, then registers its folder by identifier.
	sInstallApplication(identifier);
	COpenWithApplicationsRegistry::addOpenWithApplication(
	    COpenWithApplicationsRegistry::makeApplicationFolder(CString(identifier.c_str())));
	// The entry at the last index, which is the one just added when registering appends; the test
	// of two applications with the same name relies on the same order.
	return COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(
	    COpenWithApplicationsRegistry::getOpenWithApplicationCount() - 1);
}

// A record with every field away from its default.
void sFillSettings(CMediaAssetProcessSettings& settings, const CFolderX& destination, CFolderX* application) {
	// The single audio track set up here is what the audio description and the format text at the
	// end of the descriptions test are built from.
	settings.mFileMediaInfo.setFileTypeID(sFourCharCode("WAVE"));
	CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setBitDepth(24);
	track->setSampleRate(48000.0f);
	track->setChannels(CAudioTrackMediaInfo::kChannelsStereo);
	track->setDataIsInterleaved(true);
	settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
	// The destination must be an existing folder, since a bookmark of a deleted folder reads back
	// as no destination.
	settings.mDestFolder = destination;
	settings.mRetainStructure = true;
	settings.mLimitFilenameLength = true;
	settings.mNamingOption = 5;
	// Opening is on only when an application is given; with nullptr the written record has no
	// openWithApplication key.
	settings.mOpenWithEnabled = application != nullptr;
	settings.mOpenWithApp = application;
	settings.mExportPortionOption = CMediaAssetProcessSettings::kExportPortionRegions;
	settings.mExportSpecifiedPortionSettings.mDoFadeIn = false;
	settings.mExportSpecifiedPortionSettings.mDuration = CTimeInfo(12.5f);
	// 96000 samples at 48000 Hz is 2 seconds, which is what the read-back record reports.
	settings.mExportSpecifiedPortionSettings.mStart = CTimeInfo(CTimeInfo::kFormatSamples, 96000, 48000.0f);
	settings.mExportSpecifiedPortionSettings.mOptions = 2;
	settings.mExportRegionsSettings.mIncludeOriginalFilename = false;
	settings.mExportRegionsSettings.mText = CString("Take");
	settings.mExportRegionsSettings.mAutoRegionSettings.mPrefixString = CString("Part ");
	settings.mExportRegionsSettings.mAutoRegionSettings.mRegionNamesArray.add(CString("Verse"));
	settings.mExportLoopsSettings.mOriginalFilenameDelimiter = CString("-");
	settings.mExportLoopsSettings.mOptions = 2;
	settings.mNormalizeEnabled = true;
	settings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodRMS;
	settings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceHighest;
	settings.mNormalizeSettings.mTargetLevel = 0.5f;
	settings.mSplitAudioFileOption = CMediaAssetProcessSettings::kSplitAudioFileSplit;
	settings.mMetadataSource.setString(kTitle, CString("Intro"));
	// The album item takes its value from the title item rather than holding a string of its own.
	settings.mMetadataSource.setSourceMetadataItemID(kAlbum, kTitle);
	// 0 differs from the default of 3, and it turns the metadata description to "No metadata".
	settings.mMetadataOptions = 0;
	settings.mRetainVideoTracks = true;
	// POW-r type 2 dithering; the plist check compares the stored integer with the bytes 'POW2'.
	settings.mDitheringOption = CMediaAssetProcessSettings::kDitheringPOWr2;
	settings.mForceSampleRateEnabled = true;
	settings.mForceSampleRateOption = CMediaAssetProcessSettings::kForceSampleRatePostSRC;
	settings.mForceSampleRateSampleRate = 96000.0f;
	// Extend for tails is off, so the plug-in description of this record lists only the two gains.
	settings.mExtendAudioForTails = false;
	settings.mExtendAudioForTailsSettings.mMode = 2;
	settings.mExtendAudioForTailsSettings.mMinSilenceDur = CTimeInfo(5.0f);
	// Two gains, 0.5 then 2.0; the copy test checks that the second one's 2.0 survives.
	settings.mAudioPipeline.addPlugin(sGain(0.5f));
	settings.mAudioPipeline.addPlugin(sGain(2.0f));
}

// Records read in these tests report problems through the fixture's warnings() and errors(), which
// the tests check for being empty or not.
class CMediaAssetProcessSettingsTest : public SSettingsTest {};

} // namespace

// A default-constructed record has a desktop destination, naming option 1, no plug-ins and extend
// for tails on.
TEST_F(CMediaAssetProcessSettingsTest, ANewRecordHoldsTheDefaults) {
	CMediaAssetProcessSettings settings;
	EXPECT_EQ(settings.mFileMediaInfo.getFileTypeID(), 0u);
	EXPECT_EQ(settings.mFileMediaInfo.getAudioTrackMediaInfoCount(), 0u);
	EXPECT_EQ(settings.mDestFolderOption, 1);
	EXPECT_TRUE(settings.mDestFolder == CFolderX::getDesktopFolder());
	EXPECT_FALSE(settings.mRetainStructure);
	EXPECT_FALSE(settings.mLimitFilenameLength);
	EXPECT_EQ(settings.mNamingOption, 1);
	EXPECT_FALSE(settings.mOpenWithEnabled);
	EXPECT_EQ(settings.mOpenWithApp, nullptr);
	EXPECT_EQ(settings.mExportPortionOption, 0);
	EXPECT_TRUE(settings.mExportSpecifiedPortionSettings.mDoFadeIn);
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mFadeOutType, 0x10001u);
	// The portion's duration and its start both default to 30 seconds.
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mDuration.getSecondCount(), 30.0f);
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mStart.getSecondCount(), 30.0f);
	EXPECT_EQ(sUTF8(settings.mExportRegionsSettings.mText), "Region");
	EXPECT_EQ(settings.mExportRegionsSettings.mOptions, 33u);
	EXPECT_EQ(sUTF8(settings.mExportLoopsSettings.mText), "Loop");
	EXPECT_FALSE(settings.mNormalizeEnabled);
	EXPECT_EQ(settings.mNormalizeSettings.mMethod, 1);
	EXPECT_EQ(settings.mNormalizeSettings.mTargetLevel, 1.0f);
	EXPECT_EQ(settings.mSplitAudioFileOption, 2);
	EXPECT_EQ(settings.mMetadataOptions, 3u);
	EXPECT_EQ(settings.mDitheringOption, 0);
	EXPECT_EQ(settings.mForceSampleRateSampleRate, 44100.0f);
	EXPECT_TRUE(settings.mExtendAudioForTails);
	EXPECT_EQ(settings.mExtendAudioForTailsSettings.mMinSilenceDur.getSecondCount(), 3.0f);
	EXPECT_EQ(settings.mExtendAudioForTailsSettings.mSilenceThreshold, 0.001f);
	EXPECT_EQ(settings.mAudioPipeline.getCount(), 0u);
	// The highest RMS target level allowed is full scale, 1.0.
	EXPECT_EQ(CNormalizeSettings::getMaxTargetLevel(CNormalizeSettings::kMethodRMS), 1.0f);
}

TEST_F(CMediaAssetProcessSettingsTest, AnEmptyDictionaryGivesTheDefaultsWithoutADestination) {
	// With no keys the destination is absent, rather than the desktop folder the constructor
	// picks.
	CMediaAssetProcessSettings read{CDictionaryX()};
	EXPECT_TRUE(sIsEmpty(read.mDestFolder));
	EXPECT_EQ(sUTF8(read.mExportRegionsSettings.mAutoRegionSettings.mPrefixString), "Region ");

	CMediaAssetProcessSettings defaults;
	// The destination is the only difference from a new record, so blanking it makes the two
	// equal.
	EXPECT_FALSE(read == defaults);
	defaults.mDestFolder = sEmptyFolder();
	EXPECT_TRUE(read == defaults);
	// Absent keys do not count as damage, so nothing is reported.
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());
}

// When the dictionary names no application, reading takes the first registered one but leaves
// opening off.
TEST_F(CMediaAssetProcessSettingsTest, AnEmptyDictionaryTakesTheFirstApplicationWithOpeningOff) {
	CFolderX* first = sRegisterApplication("org.orvalis.First.desktop");
	sRegisterApplication("org.orvalis.Second.desktop");
	CMediaAssetProcessSettings read{CDictionaryX()};
	EXPECT_EQ(read.mOpenWithApp, first);
	EXPECT_FALSE(read.mOpenWithEnabled);
	// A new record makes the same choice of application.
	EXPECT_EQ(CMediaAssetProcessSettings().mOpenWithApp, first);
}

TEST_F(CMediaAssetProcessSettingsTest, WritesEveryKeyInOrderAndReadsBackEqual) {
	CFolderX* application = sRegisterApplication("org.orvalis.Player.desktop");
	CMediaAssetProcessSettings settings;
	sFillSettings(settings, sMakeFolder("out"), application);

	// Collects the written dictionary's keys in their order, to compare them with kWrittenKeys
	// exactly.
	CDictionaryX info = sInfoOf(settings);
	TPtrArray<CString*> keys = info.getKeys();
	std::vector<std::string> keyTexts;
	for (CString* key : keys)
		keyTexts.push_back(sUTF8(*key));
	EXPECT_EQ(keyTexts, kWrittenKeys);

	// Reading the written dictionary gives an equal record, destination and open-with application
	// included.
	CMediaAssetProcessSettings read(info);
	EXPECT_TRUE(read == settings);
	EXPECT_TRUE(read.mDestFolder == settings.mDestFolder);
	EXPECT_EQ(read.mOpenWithApp, application);
	// Opening stays on because the written application is registered.
	EXPECT_TRUE(read.mOpenWithEnabled);
	// The start was written as 96000 samples at 48000 Hz, which is 2.0 seconds.
	EXPECT_EQ(read.mExportSpecifiedPortionSettings.mStart.getSecondCount(), 2.0f);
	EXPECT_EQ(sUTF8(read.mMetadataSource.getString(kTitle)), "Intro");
	EXPECT_EQ(read.mMetadataSource.getSourceMetadataItemID(kAlbum), kTitle);
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());

	// A change anywhere is seen.
	read.mExportLoopsSettings.mText = CString("loop");
	// Equality reaches into nested settings: changing only the loops text makes the records
	// differ.
	EXPECT_FALSE(read == settings);
}

TEST_F(CMediaAssetProcessSettingsTest, PlistlibReadsTheBinaryPropertyListWithTheExactKeys) {
	// plistlib is run through python3, which must be present.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
	CFolderX* application = sRegisterApplication("org.orvalis.Player.desktop");
	CMediaAssetProcessSettings settings;
	sFillSettings(settings, sMakeFolder("out"), application);
	// Writes the dictionary as a binary property list file for plistlib to read.
	std::string path = sWriteBinaryPropertyList(sInfoOf(settings), "settings.bplist");

	// The top-level keys, in plistlib's order, must be kWrittenKeys exactly.
	EXPECT_EQ(sPlistlibRepr(path, "list(v.keys())"), sPythonList(kWrittenKeys));
	struct SCase {
		const char* mExpression;
		const char* mRepr;
	};
	// Each case is a Python expression over the read value v, paired with the repr it must give.
	static const SCase kCases[] = {
	    {"v['destinationOption']", "1"},
	    {"type(v['destinationBookmarkData']).__name__", "'bytes'"},
	    {"v['retainStructureEnabled']", "True"},
	    {"v['namingOption']", "5"},
	    {"v['openWithApplication']", "'org.orvalis.Player.desktop'"},
	    {"v['exportPortionOption']", "2"},
	    {"list(v['exportSpecifiedPortionSettings'].keys())",
	     "['doFadeIn', 'doFadeOut', 'fadeInType', 'fadeOutType', 'duration', 'fadeInDuration', 'fadeOutDuration', "
	     "'start', 'options']"},
	    {"v['exportSpecifiedPortionSettings']['fadeOutType']", "65537"},
	    {"v['exportSpecifiedPortionSettings']['duration']['secondCount']", "12.5"},
	    {"list(v['exportRegionsSettings'].keys())",
	     "['includeOriginalFilename', 'autoRegionSettings', 'originalFilenameDelimiter', 'text', 'options']"},
	    {"v['exportRegionsSettings']['autoRegionSettings']['prefixString']", "'Part '"},
	    {"v['exportRegionsSettings']['autoRegionSettings']['regionNames']", "['Verse']"},
	    {"list(v['exportLoopsSettings'].keys())",
	     "['includeOriginalFilename', 'originalFilenameDelimiter', 'text', 'options']"},
	    {"v['normalizeSettings']", "{'method': 2, 'source': 3, 'targetLevel': 0.5}"},
	    {"v['splitAudioFileOption']", "1"},
	    {"v['metadataOptions']", "0"},
	    {"v['ditheringOption'] == int.from_bytes(b'POW2', 'big')", "True"},
	    {"v['forceSampleRateOption']", "1"},
	    {"v['forceSampleRateSampleRate']", "96000.0"},
	    {"list(v['extendAudioForTailsSettings'].keys())", "['mode', 'minSilenceDuration', 'silenceThreshold']"},
	    {"v['extendAudioForTailsSettings']['mode']", "2"},
	    {"list(v['audioPipeline'].keys())", "['audioPipeline']"},
	    {"[(p['familyType'] == int.from_bytes(b'HaLv', 'big'), p['pluginName']) for p in "
	     "v['audioPipeline']['audioPipeline']]",
	     "[(True, 'Gain'), (True, 'Gain')]"},
	    // The gain plug-in keeps its gains in a record of its own.
	    {"[p['pluginSettings'] for p in v['audioPipeline']['audioPipeline']]", "[{}, {}]"},
	    {"v['fileMediaInfo']['fileTypeID'] == int.from_bytes(b'WAVE', 'big')", "True"},
	};
	// SCOPED_TRACE names the failing expression in the output.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mExpression);
		EXPECT_EQ(sPlistlibRepr(path, testCase.mExpression), testCase.mRepr);
	}

	// And the bytes read back as the record.
	std::string bytes = sReadFile(path);
	// The file's bytes are parsed back into a dictionary and read as a record, which must equal
	// the one written.
	CMediaAssetProcessSettings read{CDictionaryX(CData(bytes.data(), UInt32(bytes.size())))};
	EXPECT_TRUE(read == settings);
}

TEST_F(CMediaAssetProcessSettingsTest, SettingsInASessionArchiveReadBackEqual) {
	// Filled without an application, so the archive holds no openWithApplication key.
	CMediaAssetProcessSettings settings;
	sFillSettings(settings, sMakeFolder("archive out"), nullptr);

	CData bytes;
	{
		// Writes the record into an archive held in memory, through a document on that archive.
		CArchive archive(bytes, 0, 2);
		ASSERT_EQ(archive.openWriteArchive(), 0u);
		CArchiveDocument document(archive);
		// Stored under the root key that plistlib reads back below.
		document.getRoot()->set(CString("DBMediaObjectConvertSettings"), settings.toDictionary(document));
		ASSERT_EQ(archive.closeWriteArchive(), 0u);
	}
	std::string path = sTestTemporaryFolder() + "/session.ovcf";
	// The archive bytes are written to a file so that plistlib reads the very same bytes.
	sWriteFile(path, std::string(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getLength()));
	// Without an application there is no "openWithApplication".
	std::vector<std::string> keys = kWrittenKeys;
	// No application was given, so that key is dropped from the expected keys.
	keys.erase(std::find(keys.begin(), keys.end(), "openWithApplication"));
	EXPECT_EQ(sPlistlibRepr(path, "list(v['DBMediaObjectConvertSettings'].keys())"), sPythonList(keys));

	// Reopens the same bytes and reads the record from the root dictionary.
	CArchive archive(bytes);
	ASSERT_EQ(archive.open(), 0u);
	CMediaAssetProcessSettings read(archive.getRootDictionary().getDictionary(CString("DBMediaObjectConvertSettings")));
	// A record that names no application reads back with the first
	// registered one, and an earlier test of the program may have registered
	// one (this comparison used to fail when it ran after such a test).
	settings.mOpenWithApp = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(0);
	EXPECT_TRUE(read == settings);
	// Both gain plug-ins survive the trip through the archive.
	EXPECT_EQ(read.mAudioPipeline.getCount(), 2u);
}

TEST_F(CMediaAssetProcessSettingsTest, ThePipelineIsWrittenOnlyWithPluginsAndNestedTwice) {
	CMediaAssetProcessSettings settings;
	// A record without plug-ins writes no audioPipeline key at all.
	EXPECT_FALSE(sInfoOf(settings).containsKey(CString("audioPipeline")));

	settings.mAudioPipeline.addPlugin(sGain(0.5f));
	// A placeholder for an unknown effect is written with its own family and name, next to the
	// real gain.
	settings.mAudioPipeline.addPlugin(
	    new CNotFoundAudioPlugin(sFourCharCode("AUfx"), CString("Reverb"), CDictionaryX()));
	// The pipeline is a dictionary with a single key, also named audioPipeline, that holds the
	// array of plug-ins.
	CDictionaryX pipeline = sInfoOf(settings).getDictionary(CString("audioPipeline"));
	EXPECT_EQ(pipeline.getCount(), 1u);
	CArrayX plugins = pipeline.getArray(CString("audioPipeline"));
	ASSERT_EQ(plugins.getCount(), 2u);
	EXPECT_EQ(plugins.getDictionaryAtIndex(0).getString(CString("pluginName")), CString("Gain"));
	EXPECT_EQ(plugins.getDictionaryAtIndex(1).getUInt32(CString("familyType")), sFourCharCode("AUfx"));
	EXPECT_EQ(plugins.getDictionaryAtIndex(1).getString(CString("pluginName")), CString("Reverb"));
}

// An unknown plug-in used to be written back with empty settings, losing
// what the user had set for it the first time the settings were saved again.
TEST_F(CMediaAssetProcessSettingsTest, UnknownPluginsBecomePlaceholdersThatKeepTheirSettings) {
	// Two gain entries with different masterGain values, given only as property list text.
	CDictionaryX info = sDictionaryFromPlistBody("<key>audioPipeline</key><dict><key>audioPipeline</key><array>"
	                                             "<dict><key>familyType</key><integer>1214336118</integer>"
	                                             "<key>pluginName</key><string>Gain</string>"
	                                             "<key>pluginSettings</key><dict><key>masterGain</key><real>0.25</real>"
	                                             "</dict></dict>"
	                                             "<dict><key>familyType</key><integer>1214336118</integer>"
	                                             "<key>pluginName</key><string>Gain</string>"
	                                             "<key>pluginSettings</key><dict><key>masterGain</key><real>4</real>"
	                                             "</dict></dict>"
	                                             "</array></dict>");
	// The integer in the text equals the gain family code, so both entries name the gain family.
	ASSERT_EQ(sFourCharCode("HaLv"), 1214336118u);
	// Both entries come back as distinct, unusable placeholders that keep the family and name they
	// were read with.
	CMediaAssetProcessSettings settings(info);
	ASSERT_EQ(settings.mAudioPipeline.getCount(), 2u);
	CAudioPlugin* first = settings.mAudioPipeline.getPluginAtIndex(0);
	CAudioPlugin* second = settings.mAudioPipeline.getPluginAtIndex(1);
	EXPECT_NE(first, second);
	for (CAudioPlugin* plugin : {first, second}) {
		EXPECT_NE(dynamic_cast<CNotFoundAudioPlugin*>(plugin), nullptr);
		EXPECT_EQ(plugin->getFamilyType(), kGainFamily);
		EXPECT_EQ(plugin->getName(), CString("Gain"));
		EXPECT_FALSE(plugin->isUsable());
	}
	// Placeholders still appear in the description by name; Extend for Tails follows because it is
	// on by default.
	EXPECT_EQ(sUTF8(settings.getDescription(CMediaAssetProcessSettings::kDescriptionPlugins)),
	          "Gain, Gain, Extend for Tails");

	// Written again, each placeholder gives back the settings it was read with: 0.25 and 4.
	CArrayX written = sInfoOf(settings).getDictionary(CString("audioPipeline")).getArray(CString("audioPipeline"));
	ASSERT_EQ(written.getCount(), 2u);
	const Float32 kGains[] = {0.25f, 4.0f};
	for (UInt32 i = 0; i < 2; i++) {
		CDictionaryX plugin = written.getDictionaryAtIndex(i);
		EXPECT_EQ(plugin.getUInt32(CString("familyType")), kGainFamily);
		EXPECT_EQ(plugin.getString(CString("pluginName")), CString("Gain"));
		EXPECT_EQ(plugin.getDictionary(CString("pluginSettings")).getFloat32(CString("masterGain")), kGains[i]);
	}

	// Copies carry the settings too.
	CMediaAssetProcessSettings copy(settings);
	EXPECT_EQ(sInfoOf(copy)
	              .getDictionary(CString("audioPipeline"))
	              .getArray(CString("audioPipeline"))
	              .getDictionaryAtIndex(1)
	              .getDictionary(CString("pluginSettings"))
	              .getFloat32(CString("masterGain")),
	          4.0f);
}

TEST_F(CMediaAssetProcessSettingsTest, RecordsThatDifferOnlyInPluginSettingsAreEqual) {
	CMediaAssetProcessSettings settings1;
	CMediaAssetProcessSettings settings2;
	// Gains of 0.5 and 2.0 compare equal, because plug-in settings are not part of equality.
	settings1.mAudioPipeline.addPlugin(sGain(0.5f));
	settings2.mAudioPipeline.addPlugin(sGain(2.0f));
	EXPECT_TRUE(settings1 == settings2);

	// A third plug-in makes the plug-in counts differ.
	settings2.mAudioPipeline.addPlugin(sGain(1.0f));
	EXPECT_FALSE(settings1 == settings2);
	// The counts match again, but the second plug-ins differ in name: "gain" against "Gain".
	settings1.mAudioPipeline.addPlugin(new CNotFoundAudioPlugin(kGainFamily, CString("gain"), CDictionaryX()));
	// Names are compared with their case.
	EXPECT_FALSE(settings1 == settings2);
}

TEST_F(CMediaAssetProcessSettingsTest, LevelsAndRatesCompareExactlyAndANaNIsNeverEqual) {
	CMediaAssetProcessSettings settings1;
	CMediaAssetProcessSettings settings2;
	// The float just below 1.0 already counts as a different level.
	settings2.mNormalizeSettings.mTargetLevel = std::nextafter(1.0f, 0.0f);
	EXPECT_FALSE(settings1 == settings2);
	settings1.mNormalizeSettings.mTargetLevel = NAN;
	settings2.mNormalizeSettings.mTargetLevel = NAN;
	// A NaN level makes a record unequal even to itself.
	EXPECT_FALSE(settings1 == settings1);
	EXPECT_FALSE(settings1 == settings2);
}

TEST_F(CMediaAssetProcessSettingsTest, CopiesDuplicateThePluginsAndSelfAssignmentKeepsThem) {
	CMediaAssetProcessSettings settings;
	sFillSettings(settings, sMakeFolder("copies"), nullptr);
	CMediaAssetProcessSettings copy;
	// The copy starts with a plug-in of its own, which assignment replaces rather than keeps: two
	// plug-ins afterwards, not three.
	copy.mAudioPipeline.addPlugin(sGain(3.0f));
	copy = settings;
	EXPECT_TRUE(copy == settings);
	ASSERT_EQ(copy.mAudioPipeline.getCount(), 2u);
	// The copy holds plug-in objects of its own, not the source's.
	EXPECT_NE(copy.mAudioPipeline.getPluginAtIndex(0), settings.mAudioPipeline.getPluginAtIndex(0));
	// The second copied plug-in still has its master gain of 2.0.
	EXPECT_EQ(static_cast<CHVGainAudioPlugin*>(copy.mAudioPipeline.getPluginAtIndex(1))->getGainSettings().mMasterGain,
	          2.0f);

	// Assigning a record to itself keeps both plug-ins and the equality with the source.
	CMediaAssetProcessSettings& same = copy;
	copy = same;
	EXPECT_EQ(copy.mAudioPipeline.getCount(), 2u);
	EXPECT_TRUE(copy == settings);
}

TEST_F(CMediaAssetProcessSettingsTest, OlderDestinationAndMetadataKeysAreReadAndReplacedWhenWritten) {
	// A record built only from the older destination and metadata keys.
	CFolderX destination = sMakeFolder("older");
	CDictionaryX metadata;
	metadata.set(CString("metadataMapInfo"), sDictionaryFromPlistBody("<key>TIT2</key><string>Old</string>"));
	CDictionaryX info;
	// Alias data here is our own reference record, as bookmark data is.
	info.set(CString("destination"), destination.getURL().getFilesystemBookmarkData());
	info.set(CString("metadata"), metadata);

	// Both older keys are read: the destination resolves to the folder, and the title item to
	// "Old".
	CMediaAssetProcessSettings settings(info);
	EXPECT_TRUE(settings.mDestFolder == destination);
	EXPECT_EQ(sUTF8(settings.mMetadataSource.getString(kTitle)), "Old");

	// Written again, the older keys are replaced by destinationBookmarkData and metadataSource.
	CDictionaryX written = sInfoOf(settings);
	EXPECT_FALSE(written.containsKey(CString("destination")));
	EXPECT_FALSE(written.containsKey(CString("metadata")));
	EXPECT_GT(written.getData(CString("destinationBookmarkData")).getLength(), 0u);
	EXPECT_TRUE(written.containsKey(CString("metadataSource")));
	// The new bookmark resolves to the same folder.
	EXPECT_TRUE(CMediaAssetProcessSettings(written).mDestFolder == destination);
}

TEST_F(CMediaAssetProcessSettingsTest, ABookmarkOfADeletedFolderLeavesNoDestinationEvenWithAnOlderOne) {
	CFolderX deleted = sMakeFolder("deleted");
	CFolderX older = sMakeFolder("older");
	CDictionaryX info;
	// The newer key points at a folder that is deleted below, the older key at a folder that still
	// exists.
	info.set(CString("destinationBookmarkData"), deleted.getURL().getFilesystemBookmarkData());
	info.set(CString("destination"), older.getURL().getFilesystemBookmarkData());
	std::filesystem::remove(sUTF8(deleted.getPath()));

	// The newer key wins even though it cannot be resolved; reading does not fall back to the
	// older destination.
	CMediaAssetProcessSettings settings(info);
	EXPECT_TRUE(sIsEmpty(settings.mDestFolder));
	// The destination description reports that there is no usable folder.
	EXPECT_EQ(sUTF8(settings.getDescription(CMediaAssetProcessSettings::kDescriptionDestination)),
	          "Destination not valid");
	// A folder that is gone is no fault of the document.
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());
	// Written again, the record has no destination to store.
	EXPECT_EQ(sInfoOf(settings).getData(CString("destinationBookmarkData")).getLength(), 0u);
}

TEST_F(CMediaAssetProcessSettingsTest, DamagedDestinationDataAndWrongTypesGiveDefaultsWithWarnings) {
	// Each key here has the wrong type or damaged contents.
	CDictionaryX info = sDictionaryFromPlistBody(
	    "<key>destinationBookmarkData</key><data>AAECAwQ=</data>"
	    "<key>destinationOption</key><string>one</string>"
	    "<key>namingOption</key><array/>"
	    "<key>normalizeSettings</key><string>x</string>"
	    "<key>exportSpecifiedPortionSettings</key><dict><key>duration</key><dict/>"
	    "<key>fadeInDuration</key><string>2</string></dict>"
	    "<key>audioPipeline</key><dict><key>audioPipeline</key><array><string>x</string></array></dict>"
	    "<key>fileMediaInfo</key><integer>3</integer>");
	// Each bad entry falls back to its own default without affecting the others.
	CMediaAssetProcessSettings settings(info);
	EXPECT_TRUE(sIsEmpty(settings.mDestFolder));
	EXPECT_EQ(settings.mDestFolderOption, 1);
	EXPECT_EQ(settings.mNamingOption, 1);
	EXPECT_EQ(settings.mNormalizeSettings.mMethod, 1);
	// An empty duration dictionary keeps the 30-second default, and a string fadeInDuration keeps
	// the 1-second default.
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mDuration.getSecondCount(), 30.0f);
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mFadeInDur.getSecondCount(), 1.0f);
	// An entry that is no dictionary still stands for a plug-in, unknown.
	ASSERT_EQ(settings.mAudioPipeline.getCount(), 1u);
	EXPECT_FALSE(settings.mAudioPipeline.getPluginAtIndex(0)->isUsable());
	// A number in place of the media info leaves the record with no tracks.
	EXPECT_EQ(settings.mFileMediaInfo.getAudioTrackMediaInfoCount(), 0u);
	// Unlike absent keys, wrong contents are reported as warnings.
	EXPECT_FALSE(warnings().empty());
}

// An application that was no longer registered used to be replaced by the
// first registered one, so the outputs opened in a program the user had not
// chosen.
TEST_F(CMediaAssetProcessSettingsTest, AnApplicationThatIsNotRegisteredSelectsNoneAndTurnsOpeningOff) {
	// One application is registered, but not the one the dictionary names.
	sRegisterApplication("org.orvalis.First.desktop");
	CDictionaryX info;
	info.set(CString("openWithEnabled"), true);
	info.set(CString("openWithApplication"), CString("org.orvalis.Gone.desktop"));
	// The named application is not found, so none is selected and opening is turned off even
	// though the dictionary asked for it.
	CMediaAssetProcessSettings settings(info);
	EXPECT_EQ(settings.mOpenWithApp, nullptr);
	EXPECT_FALSE(settings.mOpenWithEnabled);
	EXPECT_EQ(sUTF8(settings.getDescription(CMediaAssetProcessSettings::kDescriptionOpenWith)),
	          "No open with application");
}

TEST_F(CMediaAssetProcessSettingsTest, OfTwoApplicationsWithTheSameNameTheLaterOneIsChosen) {
	// Index 0 is First; the same identifier is registered at index 1, and again by a path in
	// another folder at index 2.
	sRegisterApplication("org.orvalis.First.desktop");
	std::string otherFolder = sTestTemporaryFolder() + "/other applications";
	std::filesystem::create_directories(otherFolder);
	std::string entry = sInstallApplication("org.orvalis.Player.desktop");
	std::filesystem::copy_file(entry, otherFolder + "/org.orvalis.Player.desktop");
	CFolderX* byIdentifier = sRegisterApplication("org.orvalis.Player.desktop");
	COpenWithApplicationsRegistry::addOpenWithApplication(COpenWithApplicationsRegistry::makeApplicationFolder(
	    CString((otherFolder + "/org.orvalis.Player.desktop").c_str())));
	CFolderX* byPath = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(2);
	ASSERT_NE(byIdentifier, byPath);

	CDictionaryX info;
	info.set(CString("openWithEnabled"), true);
	info.set(CString("openWithApplication"), CString("org.orvalis.Player.desktop"));
	CMediaAssetProcessSettings settings(info);
	// Reading the identifier picks the later registration, the one made by path.
	EXPECT_EQ(settings.mOpenWithApp, byPath);
	EXPECT_TRUE(settings.mOpenWithEnabled);
}

TEST_F(CMediaAssetProcessSettingsTest, OpeningIsOffWithAnEmptyRegistry) {
	CDictionaryX info;
	info.set(CString("openWithEnabled"), true);
	info.set(CString("openWithApplication"), CString("org.orvalis.Player.desktop"));
	// Nothing is registered, so the record has no application and opening is off.
	CMediaAssetProcessSettings settings(info);
	EXPECT_FALSE(settings.mOpenWithEnabled);
	EXPECT_EQ(settings.mOpenWithApp, nullptr);
	// With no application, the written record leaves the key out.
	EXPECT_FALSE(sInfoOf(settings).containsKey(CString("openWithApplication")));
}

TEST_F(CMediaAssetProcessSettingsTest, OpenWithApplicationsAgreeWhenNeitherIsInstalledOrBothAreTheSame) {
	CFolderX* player = sRegisterApplication("org.orvalis.Player.desktop");
	CFolderX* editor = sRegisterApplication("org.orvalis.Editor.desktop");
	CMediaAssetProcessSettings settings1;
	CMediaAssetProcessSettings settings2;
	settings1.mOpenWithApp = player;
	settings2.mOpenWithApp = editor;
	// Applications compare by the registered entry they point to.
	EXPECT_FALSE(settings1 == settings2);
	settings2.mOpenWithApp = player;
	EXPECT_TRUE(settings1 == settings2);
	settings2.mOpenWithApp = nullptr;
	// An unset application differs from an installed one.
	EXPECT_FALSE(settings1 == settings2);

	// Once neither is installed, an unset one agrees with either.
	sUninstallApplication("org.orvalis.Player.desktop");
	// With the player uninstalled, an unset application agrees with it.
	EXPECT_TRUE(settings1 == settings2);
	settings2.mOpenWithApp = editor;
	// The editor is still installed, so it differs from the unset application.
	EXPECT_FALSE(settings1 == settings2);
}

TEST_F(CMediaAssetProcessSettingsTest, DescriptionsOfEveryKind) {
	// Two user naming options: options 4 and 5 describe as these names, while 1 to 3 describe as
	// the original-filename rules.
	CArrayX namingOptions;
	for (const char* name : {"By Title", "By Channel"}) {
		CDictionaryX option;
		option.set(CString("name"), CString(name));
		namingOptions += option;
	}
	(void)CPreferencesX::set(kNamingOptionsFactoryItemsPref, namingOptions);
	CFolderX* player = sRegisterApplication("org.orvalis.Player.desktop");
	CFolderX destination = sMakeFolder("described");

	CMediaAssetProcessSettings settings;
	CMediaAssetProcessSettings filled;
	sFillSettings(filled, destination, player);
	CAudioTrackMediaInfo* track = filled.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	// The track's format text for these flags, reused to build the expected audio descriptions.
	std::string format = sUTF8(track->getFormatDescription(true, true, false, true, false, false));

	struct SCase {
		const char* mName;
		void (*mChange)(CMediaAssetProcessSettings& settings);
		UInt32 mKind;
		std::string mText;
	};
	// A case that keeps the defaults; captureless lambdas convert to the function pointer that
	// mChange holds.
	auto none = [](CMediaAssetProcessSettings&) {};
	const SCase kCases[] = {
	    {"source folder", [](CMediaAssetProcessSettings& s) { s.mDestFolderOption = 0; }, 0,
	     "Destination same as source file(s) location"},
	    {"no destination", [](CMediaAssetProcessSettings& s) { s.mDestFolder = sEmptyFolder(); }, 0,
	     "Destination not valid"},
	    {"structure", [](CMediaAssetProcessSettings& s) { s.mRetainStructure = true; }, 1,
	     "Retain original folder structure"},
	    {"flat", none, 1, "Place all files in the same folder"},
	    {"change extension", none, 2, "Original filename (change extension)"},
	    {"add extension", [](CMediaAssetProcessSettings& s) { s.mNamingOption = 2; }, 2,
	     "Original filename (add extension)"},
	    {"no change", [](CMediaAssetProcessSettings& s) { s.mNamingOption = 3; }, 2, "Original filename (no change)"},
	    {"first user option", [](CMediaAssetProcessSettings& s) { s.mNamingOption = 4; }, 2, "By Title"},
	    {"second user option", [](CMediaAssetProcessSettings& s) { s.mNamingOption = 5; }, 2, "By Channel"},
	    {"missing user option", [](CMediaAssetProcessSettings& s) { s.mNamingOption = 6; }, 2, "Unknown"},
	    {"option 0", [](CMediaAssetProcessSettings& s) { s.mNamingOption = 0; }, 2, "Unknown"},
	    {"limited", [](CMediaAssetProcessSettings& s) { s.mLimitFilenameLength = true; }, 3,
	     "Limit filenames to 31 characters"},
	    {"unlimited", none, 3, "Limit filenames to 255 characters"},
	    {"application", none, 4, "org.orvalis.Player"},
	    {"no application", [](CMediaAssetProcessSettings& s) { s.mOpenWithApp = nullptr; }, 4,
	     "No open with application"},
	    {"entire", none, 5, "Export entire content"},
	    {"portion", [](CMediaAssetProcessSettings& s) { s.mExportPortionOption = 1; }, 5, "Export specified portion"},
	    {"regions", [](CMediaAssetProcessSettings& s) { s.mExportPortionOption = 2; }, 5, "Export Regions"},
	    {"loops", [](CMediaAssetProcessSettings& s) { s.mExportPortionOption = 3; }, 5, "Export Loops"},
	    {"other portion", [](CMediaAssetProcessSettings& s) { s.mExportPortionOption = 7; }, 5, ""},
	    {"no audio", none, 6, "No audio settings"},
	    {"normalizing", [](CMediaAssetProcessSettings& s) { s.mNormalizeEnabled = true; }, 7, "Normalizing Active"},
	    {"not normalizing", none, 7, "Normalizing Off"},
	    {"video", [](CMediaAssetProcessSettings& s) { s.mRetainVideoTracks = true; }, 8, "Retain video tracks"},
	    {"no video", none, 8, "No video settings"},
	    {"no dithering", none, 9, "No Dithering"},
	    {"POW-r 1", [](CMediaAssetProcessSettings& s) { s.mDitheringOption = SInt32(sFourCharCode("POW1")); }, 9,
	     "Dithering POW-r Type 1"},
	    {"POW-r 3", [](CMediaAssetProcessSettings& s) { s.mDitheringOption = SInt32(sFourCharCode("POW3")); }, 9,
	     "Dithering POW-r Type 3"},
	    {"other dithering", [](CMediaAssetProcessSettings& s) { s.mDitheringOption = 5; }, 9, ""},
	    {"rate off", none, 10, "Force Sample Rate Off"},
	    {"rate post",
	     [](CMediaAssetProcessSettings& s) {
		     s.mForceSampleRateEnabled = true;
		     // Option 1 is post-SRC, the value kForceSampleRatePostSRC was written as in the plist
		     // check; the rate shows in kHz with three decimals.
		     s.mForceSampleRateOption = 1;
		     s.mForceSampleRateSampleRate = 48000.0f;
	     },
	     10, "Force Sample Rate post-SRC to 48.000 kHz"},
	    {"rate pre", [](CMediaAssetProcessSettings& s) { s.mForceSampleRateEnabled = true; }, 10,
	     "Force Sample Rate pre-SRC to 44.100 kHz"},
	    {"no plugins", none, 11, "No plugins, Extend for Tails"},
	    {"no plugins, no tails", [](CMediaAssetProcessSettings& s) { s.mExtendAudioForTails = false; }, 11,
	     "No plugins"},
	    {"metadata", none, 12, "Produce metadata"},
	    {"no metadata", [](CMediaAssetProcessSettings& s) { s.mMetadataOptions = 0; }, 12, "No metadata"},
	    {"other kind", none, 13, ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Each case starts from the defaults, with a destination and an application set so that
		// kinds 0 and 4 have something to describe.
		CMediaAssetProcessSettings changed(settings);
		changed.mDestFolder = destination;
		changed.mOpenWithApp = player;
		testCase.mChange(changed);
		EXPECT_EQ(sUTF8(changed.getDescription(testCase.mKind)), testCase.mText);
	}

	// The filled record describes its destination by the folder's path.
	EXPECT_EQ(sUTF8(filled.getDescription(0)), sUTF8(destination.getPath()));
	// Split option 1 adds "create split files", 0 adds "create interleaved files", and 2 adds
	// nothing.
	EXPECT_EQ(sUTF8(filled.getDescription(6)), "WAVE, " + format + ", create split files");
	filled.mSplitAudioFileOption = 0;
	EXPECT_EQ(sUTF8(filled.getDescription(6)), "WAVE, " + format + ", create interleaved files");
	filled.mSplitAudioFileOption = 2;
	EXPECT_EQ(sUTF8(filled.getDescription(6)), "WAVE, " + format);
	// Extend for tails is off in the filled record, so only the two gains are listed.
	EXPECT_EQ(sUTF8(filled.getDescription(11)), "Gain, Gain");
	// An application that is no longer installed is not offered.
	sUninstallApplication("org.orvalis.Player.desktop");
	EXPECT_EQ(sUTF8(filled.getDescription(4)), "No open with application");
}
} // namespace CMediaAssetProcessSettingsTests
