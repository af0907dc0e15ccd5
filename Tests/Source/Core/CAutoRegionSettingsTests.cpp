// The automatic region and trim settings: defaults, both dictionary forms,
// times that read as their defaults when their dictionary is empty, values
// of the wrong type, and equality.
#include "CAutoRegionSettings.h"
#include "CTrimSettings.h"
#include "SSettingsTestSupport.h"

#include <cmath>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAutoRegionSettingsTests {

namespace {

// Each test here runs in the settings fixture, whose helpers build dictionaries from property-list
// text and check files through Python.
class CAutoRegionSettingsTest : public SSettingsTest {};

// Many fields are moved off the defaults that the first test checks, including an empty prefix
// against the default "Region ", so a field that is lost or swapped on a round trip shows up as
// inequality.
CAutoRegionSettings sChangedSettings() {
	CAutoRegionSettings settings;
	settings.mCreateRegions = false;
	settings.mReplaceRegions = false;
	settings.mFadeInType = 2;
	settings.mFadeOutType = 0x10000;
	settings.mContentString = CString("Song");
	settings.mPrefixString = CString("");
	settings.mSuffixString = CString(" (live)");
	settings.mFadeInDur = CTimeInfo(0.25f);
	// 22050 samples at 44100 Hz is 0.5 seconds; the sample-rate test expects this to become 24000
	// samples at 48000 Hz, and the Python check expects usingType 0 with sampleCount 22050.
	settings.mMinSilenceDur = CTimeInfo(CTimeInfo::kFormatSamples, 22050, 44100.0f);
	settings.mPreRollDur = CTimeInfo(0.0f);
	settings.mThreshold = 0.02f;
	settings.mContentType = 3;
	settings.mPrefixType = 0;
	settings.mSuffixType = 2;
	settings.mRegionNamingMethod = 0;
	settings.mRegionNamesArray.add(CString("Intro"));
	// A name beyond ASCII checks that the text survives both dictionary forms and the binary
	// property list.
	settings.mRegionNamesArray.add(CString("Verse \u266b"));
	return settings;
}

} // namespace

TEST_F(CAutoRegionSettingsTest, AnEmptyDictionaryReadsAsTheDefaults) {
	// Both constructors are run: one from the CDictionaryX form and one from the CDictionary form.
	for (const CAutoRegionSettings& settings :
	     {CAutoRegionSettings(CDictionaryX()), CAutoRegionSettings(CDictionary())}) {
		EXPECT_TRUE(settings == CAutoRegionSettings());
		EXPECT_TRUE(settings.mCreateRegions && settings.mDisplayResults && settings.mDoFadeIn && settings.mDoFadeOut &&
		            settings.mReplaceRegions);
		EXPECT_EQ(settings.mFadeInType, 1u);
		EXPECT_EQ(settings.mFadeOutType, 0x10001u);
		EXPECT_EQ(sUTF8(settings.mPrefixString), "Region ");
		EXPECT_EQ(settings.mContentString.getLength(), 0u);
		EXPECT_EQ(settings.mMinSilenceDur.getSecondCount(), 1.0f);
		EXPECT_EQ(settings.mPostRollDur.getSecondCount(), 0.5f);
		EXPECT_EQ(settings.mThreshold, 0.1f);
		EXPECT_EQ(settings.mPrefixType, 1);
		EXPECT_EQ(settings.mRegionNamingMethod, 1);
		EXPECT_EQ(settings.mRegionNamesArray.getCount(), 0u);
	}
}

TEST_F(CAutoRegionSettingsTest, AnEmptyTimeDictionaryReadsAsItsDefaultNotAsZero) {
	// Two times are given as empty dictionaries and one as a dictionary holding only a usingType
	// key, so the two cases can be told apart.
	CDictionaryX dictionary = sDictionaryFromPlistBody("<key>minSilenceDuration</key><dict/>"
	                                                   "<key>preRollDuration</key><dict/>"
	                                                   "<key>fadeInDuration</key><dict><key>usingType</key>"
	                                                   "<integer>2</integer></dict>");
	CAutoRegionSettings settings(dictionary);
	// The defaults are 1 second for the minimum silence and 0.5 seconds for the pre-roll, not 0.
	EXPECT_EQ(settings.mMinSilenceDur.getSecondCount(), 1.0f);
	EXPECT_EQ(settings.mPreRollDur.getSecondCount(), 0.5f);
	// A dictionary with a key is a time, here of 0 seconds.
	EXPECT_EQ(settings.mFadeInDur.getSecondCount(), 0.0f);
}

TEST_F(CAutoRegionSettingsTest, BothDictionaryFormsReadBackEqual) {
	CAutoRegionSettings settings = sChangedSettings();
	CDictionaryX dictionary = settings.toDictionary();
	EXPECT_TRUE(CAutoRegionSettings(dictionary) == settings);
	EXPECT_TRUE(CAutoRegionSettings(settings.toCDictionary()) == settings);
	// 21 keys, the same 21 names the Python check lists below.
	EXPECT_EQ(dictionary.getCount(), 21u);
	// 9 is the fallback for a missing key, so reading 0 shows the naming method was stored.
	EXPECT_EQ(dictionary.getUInt32(CString("namingMethod"), 9), 0u);
	EXPECT_EQ(dictionary.getArray(CString("regionNames")).getStringAtIndex(1), CString("Verse \u266b"));

	// Through a binary property list, as Python reads it.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
	std::string path = sWriteBinaryPropertyList(dictionary, "regions.bplist");
	// The key order is the order in which plistlib reports them from the written file.
	EXPECT_EQ(sPlistlibRepr(path, "list(v.keys())"),
	          "['createRegions', 'displayResults', 'doFadeIn', 'doFadeOut', 'replaceRegions', 'fadeInType', "
	          "'fadeOutType', 'contentString', 'prefixString', 'suffixString', 'fadeInDuration', 'fadeOutDuration', "
	          "'minSilenceDuration', 'postRollDuration', 'preRollDuration', 'threshold', 'contentType', 'prefixType', "
	          "'suffixType', 'namingMethod', 'regionNames']");
	EXPECT_EQ(sPlistlibRepr(path, "(v['minSilenceDuration']['usingType'], v['minSilenceDuration']['sampleCount'])"),
	          "(0, 22050)");
	std::string bytes = sReadFile(path);
	// The same file's bytes go back through the CData constructor, so the binary form also reads
	// back equal.
	EXPECT_TRUE(CAutoRegionSettings(CDictionaryX(CData(bytes.data(), UInt32(bytes.size())))) == settings);
}

TEST_F(CAutoRegionSettingsTest, ValuesOfTheWrongTypeReadAsTheirDefaults) {
	CDictionaryX dictionary =
	    sDictionaryFromPlistBody("<key>createRegions</key><string>no</string><key>fadeInType</key><string>2</string>"
	                             "<key>prefixString</key><integer>4</integer><key>threshold</key><true/>"
	                             "<key>regionNames</key><array><integer>1</integer><integer>2</integer></array>"
	                             "<key>postRollDuration</key><array/>");
	CAutoRegionSettings settings(dictionary);
	// The string "2" does not count as a fade-in type, so the default 1 stays.
	EXPECT_EQ(settings.mFadeInType, 1u);
	EXPECT_EQ(sUTF8(settings.mPrefixString), "Region ");
	EXPECT_EQ(settings.mThreshold, 0.1f);
	// An array given for a time reads as the default 0.5 seconds.
	EXPECT_EQ(settings.mPostRollDur.getSecondCount(), 0.5f);
	// Entries that are no texts are kept as empty names, so the list keeps
	// its rows.
	ASSERT_EQ(settings.mRegionNamesArray.getCount(), 2u);
	EXPECT_EQ(settings.mRegionNamesArray[0].getLength(), 0u);

	// In the CDictionary form, a string threshold, a string for the name list and an integer time
	// all fall back, so the result equals the defaults.
	CDictionary wrong;
	wrong.set(CString("createRegions"), CString("no"));
	wrong.set(CString("threshold"), CString("x"));
	wrong.set(CString("regionNames"), CString("Intro"));
	wrong.set(CString("minSilenceDuration"), UInt32(3));
	CAutoRegionSettings fromCDictionary(wrong);
	EXPECT_TRUE(fromCDictionary == CAutoRegionSettings());
}

TEST_F(CAutoRegionSettingsTest, EqualityComparesEveryFieldAndTheNamesInOrder) {
	CAutoRegionSettings settings = sChangedSettings();
	CAutoRegionSettings reordered = settings;
	reordered.mRegionNamesArray.removeAll();
	reordered.mRegionNamesArray.add(CString("Verse \u266b"));
	reordered.mRegionNamesArray.add(CString("Intro"));
	EXPECT_FALSE(reordered == settings);

	CAutoRegionSettings sameTime = settings;
	sameTime.mMinSilenceDur = CTimeInfo(0.5f);
	// 0.5 seconds equals 22050 samples at 44100 Hz, so changing only the format of the time leaves
	// the settings equal.
	EXPECT_TRUE(sameTime == settings) << "times compare in seconds";

	CAutoRegionSettings otherCase = settings;
	otherCase.mContentString = CString("song");
	EXPECT_FALSE(otherCase == settings);

	CAutoRegionSettings notANumber = settings;
	// A NaN threshold makes the settings unequal even to themselves, as any float comparison with
	// NaN is false.
	notANumber.mThreshold = NAN;
	EXPECT_FALSE(notANumber == notANumber);
}

TEST_F(CAutoRegionSettingsTest, SettingTheSampleRateKeepsTheLengthOfTimesInSamples) {
	CAutoRegionSettings settings = sChangedSettings();
	// 0.5 seconds at 48000 Hz gives 24000 samples, so the length in seconds is kept while the rate
	// changes.
	settings.setSampleRate(48000.0f);
	EXPECT_EQ(settings.mMinSilenceDur.getSampleRate(), 48000.0f);
	EXPECT_EQ(settings.mMinSilenceDur.getSampleCount(), 24000u);
	EXPECT_EQ(settings.mFadeInDur.getSampleRate(), 48000.0f);
	EXPECT_EQ(settings.mPreRollDur.getSampleRate(), 48000.0f);
}

TEST_F(CAutoRegionSettingsTest, TrimSettingsHaveDefaultsBothFormsAndEquality) {
	CTrimSettings defaults;
	EXPECT_TRUE(CTrimSettings(CDictionaryX()) == defaults);
	EXPECT_TRUE(CTrimSettings(CDictionary()) == defaults);
	EXPECT_EQ(defaults.mFadeOutType, 0x10001u);
	EXPECT_EQ(defaults.mPreRollDur.getSecondCount(), 0.5f);
	EXPECT_EQ(defaults.mThreshold, 0.1f);

	CTrimSettings settings;
	settings.mDoTrimEnding = false;
	settings.mFadeOutType = 0x10002;
	settings.mPostRollDur = CTimeInfo(2.0f);
	settings.mThreshold = 0.3f;
	CDictionaryX dictionary = settings.toDictionary();
	// 11 keys, and doTrimBeginning is among them though left unchanged, so fields at their
	// defaults are written too.
	EXPECT_EQ(dictionary.getCount(), 11u);
	EXPECT_TRUE(dictionary.containsKey(CString("doTrimBeginning")));
	EXPECT_TRUE(CTrimSettings(dictionary) == settings);
	EXPECT_TRUE(CTrimSettings(settings.toCDictionary()) == settings);
	EXPECT_FALSE(settings == defaults);

	// Only the rate is checked here: the 2-second post-roll takes the new rate of 22050 Hz.
	settings.setSampleRate(22050.0f);
	EXPECT_EQ(settings.mPostRollDur.getSampleRate(), 22050.0f);
	// An empty fade-in time dictionary leaves the trim settings equal to the defaults.
	EXPECT_TRUE(CTrimSettings(sDictionaryFromPlistBody("<key>fadeInDuration</key><dict/>")) == defaults);
}
} // namespace CAutoRegionSettingsTests
