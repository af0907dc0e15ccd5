// Split-file extension sets: the built-in sets, sets read from the
// preference (damaged values included), the editing operations, and the
// stored form as plistlib reads it.
#include "CSplitAudioFileExtensionSet.h"
#include "CSplitAudioFileRegistry.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <filesystem>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CSplitAudioFileRegistryTests {

namespace {

// Stores the property-list value written as XML under the preference (as a
// damaged or hand-edited preference file would hold it) and reloads the
// registry.
void sStoreSplitSetsPreference(const std::string& valueXML) {
	// The value alone is not a property-list document, so it is wrapped in the XML header and the
	// plist element before it is parsed.
	std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + valueXML + "</plist>";
	std::string error;
	Platform::Ref<const Platform::Object> value = Platform::readPropertyList(
	    xml.data(), xml.size(), Platform::PropertyListMutability::kImmutable, nullptr, &error);
	// A failed ASSERT here leaves only this helper, so the calling test goes on and checks
	// whatever the registry held before.
	ASSERT_TRUE(value) << error << " in " << valueXML;
	// The empty domain is the same one sStoreFile and sForgetPreferences use, so the value lands
	// in the store that each test clears.
	ASSERT_TRUE(Platform::Preferences::setValue(u"splitAudioFileExtensionSets", value, u"", &error)) << error;
	// The registry picks up the stored value only when it is loaded, so this call must follow
	// setValue.
	CSplitAudioFileRegistry::load();
}

// One stored set as XML.
std::string sSetXML(const std::string& extensionSetXML, bool isDefault) {
	// For example, sSetXML("<dict/>", true) gives
	// "<dict><key>isDefault</key><true/><key>extensionSet</key><dict/></dict>".
	return std::string("<dict><key>isDefault</key>") + (isDefault ? "<true/>" : "<false/>") +
	       "<key>extensionSet</key>" + extensionSetXML + "</dict>";
}

// The whole list as one line: per set, in list order, the configuration in
// hex, ":" and the suffixes joined with ",", a "*" for a default set; sets
// separated by " | ".
std::string sListText() {
	std::string text;
	// A channel count of 0 counts the sets of every count: with the built-in sets it gives 2,
	// while 1 and 2 give 1 each.
	for (UInt32 i = 0; i < CSplitAudioFileRegistry::getExtensionSetCount(0); i++) {
		bool isDefault = false;
		const CSplitAudioFileExtensionSet* extensionSet =
		    CSplitAudioFileRegistry::getExtensionSetAtIndex(i, &isDefault, 0);
		char channels[8];
		// Four hex digits and the terminator fit the buffer: 2 prints "0002" and 0x0102 prints
		// "0102".
		std::snprintf(channels, sizeof(channels), "%04X", unsigned(extensionSet->getChannels()));
		if (i > 0)
			text += " | ";
		text +=
		    std::string(channels) + ":" + sMediaFileUTF8(extensionSet->getExtensionsText()) + (isDefault ? "*" : "");
	}
	return text;
}

// The list that a missing, empty or unusable preference falls back to: a mono set with suffix M
// and a stereo set with L and R, each the default of its count.
const std::string kBuiltInSets = "0001:M* | 0002:L,R*";

std::string sStoreFile() {
	// Its parent folder holds the stored preferences and is removed between tests.
	return Platform::Preferences::getDomainFilePath(u"");
}

void sForgetPreferences() {
	// The reset drops values held in memory and the removal drops the file, so a value from one
	// test cannot reach the next load.
	Platform::Preferences::resetForTesting();
	std::filesystem::remove_all(std::filesystem::path(sStoreFile()).parent_path());
}

class CSplitAudioFileRegistryTest : public SMediaFileTest {
protected:
	void SetUp() override {
		sForgetPreferences();
		// Loading from an empty store means each test starts from kBuiltInSets.
		CSplitAudioFileRegistry::load();
		SMediaFileTest::SetUp();
	}
	// Later tests of the same process find the built-in sets again.
	void TearDown() override {
		sForgetPreferences();
		CSplitAudioFileRegistry::load();
	}
};

} // namespace

TEST_F(CSplitAudioFileRegistryTest, BuiltInSetsServeWithoutThePreference) {
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetCount(0), 2u);
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetCount(1), 1u);
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetCount(2), 1u);
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetCount(6), 0u);

	bool isDefault = false;
	// The index counts only the sets of the given channel count, and the default flag is written
	// through the pointer.
	const CSplitAudioFileExtensionSet* mono = CSplitAudioFileRegistry::getExtensionSetAtIndex(0, &isDefault, 0);
	ASSERT_NE(mono, nullptr);
	EXPECT_TRUE(isDefault);
	EXPECT_EQ(mono->getChannels(), 0x0001);
	EXPECT_EQ(sMediaFileUTF8(mono->getExtensionAtIndex(0)), "M");

	const CSplitAudioFileExtensionSet* stereo = CSplitAudioFileRegistry::getDefaultExtensionSet(2);
	ASSERT_NE(stereo, nullptr);
	EXPECT_EQ(sMediaFileUTF8(stereo->getExtensionsText()), "L,R");
	// A null flag pointer is accepted, and index 0 among the stereo sets is the same object that
	// getDefaultExtensionSet gives.
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetAtIndex(0, nullptr, 2), stereo);
	EXPECT_EQ(CSplitAudioFileRegistry::getDefaultExtensionSet(6), nullptr);
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetAtIndex(2, nullptr, 0), nullptr);
	// Index 1 among the mono sets is past the single built-in one, so no set is found.
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetAtIndex(1, nullptr, 1), nullptr);
	EXPECT_EQ(sListText(), kBuiltInSets);
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CSplitAudioFileRegistryTest, StoredSetsAreReadAndSortedByChannelCount) {
	sStoreSplitSetsPreference(
	    "<array>" +
	    sSetXML("<dict><key>channels</key><integer>6</integer><key>extensions</key>"
	            "<array><string>L</string><string>R</string><string>Ls</string></array></dict>",
	            true) +
	    // No "channels": a stereo set.
	    sSetXML("<dict><key>extensions</key><array><string>Left</string><string>Right</string></array></dict>", false) +
	    sSetXML("<dict><key>channels</key><integer>1</integer><key>extensions</key>"
	            "<array><string>Mono</string></array></dict>",
	            true) +
	    // No "isDefault": not a default.
	    "<dict><key>extensionSet</key><dict><key>channels</key><integer>258</integer></dict></dict>"
	    "</array>");

	// Suffixes read from the preference keep their letter case; missing ones
	// are the channel numbers.
	EXPECT_EQ(sListText(), "0001:Mono* | 0002:Left,Right | 0102:1,2 | 0006:L,R,Ls,4,5,6*");
	// The count matches on the low byte, so 0x0102 (258) counts as a stereo set next to 0x0002.
	// Stored sets keep their stored order within a count, which puts it after Left,Right.
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetCount(2), 2u);
	// Stored sets replace the built-in ones, and neither stored stereo set is marked default, so
	// the count has no default.
	EXPECT_EQ(CSplitAudioFileRegistry::getDefaultExtensionSet(2), nullptr);
	ASSERT_NE(CSplitAudioFileRegistry::getDefaultExtensionSet(6), nullptr);
	// Index 2 holds the third stored suffix. Indices 3 to 5 hold the channel numbers 4, 5 and 6.
	EXPECT_EQ(sMediaFileUTF8(CSplitAudioFileRegistry::getDefaultExtensionSet(6)->getExtensionAtIndex(2)), "Ls");
	EXPECT_TRUE(warnings().empty());
}

namespace {

// A damaged or hostile preference value and the list it must give.
struct SDamagedPreferenceCase {
	const char* mName;
	std::string mValueXML;
	std::string mExpectedList;
	// True when at least one warning is expected, whatever their number.
	bool mExpectWarning;
};

std::string sOneSet(const std::string& extensionSetXML) {
	// The single set is marked default, so the expected lists end in "*".
	return "<array>" + sSetXML(extensionSetXML, true) + "</array>";
}

std::string sStereoWith(const std::string& firstExtensionXML) {
	// Only the first suffix varies. When it is refused, it becomes its channel number, which gives
	// "0002:1,R*".
	return sOneSet("<dict><key>channels</key><integer>2</integer><key>extensions</key><array>" + firstExtensionXML +
	               "<string>R</string></array></dict>");
}

// A value that is not an array, or an array with no usable element, gives kBuiltInSets; an empty
// array does so without a warning. Unusable elements are dropped while good ones stay. A bad
// channels value makes the set stereo, and a non-array extensions value gives channel numbers.
// Surplus suffixes are dropped silently. A refused suffix becomes its channel number: 32
// characters pass and 33 are refused. A non-boolean isDefault counts as not default. Each of these
// repairs warns.
const SDamagedPreferenceCase kDamagedPreferenceCases[] = {
    {"NotAnArray", "<string>L,R</string>", kBuiltInSets, true},
    {"EmptyArray", "<array/>", kBuiltInSets, false},
    {"ArrayOfStrings", "<array><string>L</string><string>R</string></array>", kBuiltInSets, true},
    {"NoExtensionSet", "<array><dict><key>isDefault</key><true/></dict></array>", kBuiltInSets, true},
    {"ExtensionSetNotADictionary",
     "<array><dict><key>isDefault</key><true/><key>extensionSet</key><string>x</string></dict></array>", kBuiltInSets,
     true},
    {"BadElementsAreLeftOutGoodOnesStay",
     "<array><string>junk</string>" +
         sSetXML("<dict><key>channels</key><integer>1</integer><key>extensions</key><array><string>C</string>"
                 "</array></dict>",
                 true) +
         "<integer>3</integer></array>",
     "0001:C*", true},
    {"ChannelsNotANumber", sOneSet("<dict><key>channels</key><string>6</string></dict>"), "0002:1,2*", true},
    {"ChannelsZero", sOneSet("<dict><key>channels</key><integer>0</integer></dict>"), "0002:1,2*", true},
    {"ChannelsWithoutAChannelCount", sOneSet("<dict><key>channels</key><integer>256</integer></dict>"), "0002:1,2*",
     true},
    {"ChannelsNegative", sOneSet("<dict><key>channels</key><integer>-1</integer></dict>"), "0002:1,2*", true},
    {"ChannelsTooLarge", sOneSet("<dict><key>channels</key><integer>70000</integer></dict>"), "0002:1,2*", true},
    {"ExtensionsNotAnArray",
     sOneSet("<dict><key>channels</key><integer>2</integer><key>extensions</key><string>L,R</string></dict>"),
     "0002:1,2*", true},
    {"MoreExtensionsThanChannels",
     sOneSet("<dict><key>channels</key><integer>1</integer><key>extensions</key>"
             "<array><string>M</string><string>X</string></array></dict>"),
     "0001:M*", false},
    {"ExtensionWithParentSegment", sStereoWith("<string>../L</string>"), "0002:1,R*", true},
    {"ExtensionWithSlash", sStereoWith("<string>a/b</string>"), "0002:1,R*", true},
    {"ExtensionDotDot", sStereoWith("<string>..</string>"), "0002:1,R*", true},
    {"ExtensionWithLeadingDot", sStereoWith("<string>.L</string>"), "0002:1,R*", true},
    {"ExtensionEmpty", sStereoWith("<string></string>"), "0002:1,R*", true},
    {"ExtensionWithControlCharacter", sStereoWith("<string>L&#9;</string>"), "0002:1,R*", true},
    {"ExtensionTooLong", sStereoWith("<string>" + std::string(33, 'L') + "</string>"), "0002:1,R*", true},
    {"ExtensionOfTheLongestLength", sStereoWith("<string>" + std::string(32, 'L') + "</string>"),
     "0002:" + std::string(32, 'L') + ",R*", false},
    {"ExtensionNotAString", sStereoWith("<integer>7</integer>"), "0002:1,R*", true},
    {"IsDefaultNotABoolean",
     "<array><dict><key>isDefault</key><string>yes</string><key>extensionSet</key><dict><key>channels</key>"
     "<integer>1</integer></dict></dict></array>",
     "0001:1", true},
};

// Test names carry the case's name; parameters print as it too.
void PrintTo(const SDamagedPreferenceCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// Each case runs with the same setup and teardown as the plain tests, so the built-in sets come
// back afterwards.
class CSplitAudioFileRegistryDamagedPreferenceTest : public CSplitAudioFileRegistryTest,
                                                     public testing::WithParamInterface<SDamagedPreferenceCase> {};

} // namespace

// Preference values are outside data: whatever they hold gives usable sets or
// the defaults, with a warning, and never stops the program.
TEST_P(CSplitAudioFileRegistryDamagedPreferenceTest, GivesUsableSetsOrTheDefaults) {
	const SDamagedPreferenceCase& testCase = GetParam();
	sStoreSplitSetsPreference(testCase.mValueXML);
	EXPECT_EQ(sListText(), testCase.mExpectedList);
	// When the warning check fails, the first warning is printed, if there is one.
	EXPECT_EQ(!warnings().empty(), testCase.mExpectWarning) << (warnings().empty() ? "" : warnings()[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, CSplitAudioFileRegistryDamagedPreferenceTest,
                         testing::ValuesIn(kDamagedPreferenceCases),
                         [](const testing::TestParamInfo<SDamagedPreferenceCase>& info) {
	                         // Case names are plain letters, so they can serve as test names as
	                         // they stand.
	                         return std::string(info.param.mName);
                         });

TEST_F(CSplitAudioFileRegistryTest, ManyDamagedSetsLogALimitedNumberOfLines) {
	std::string value = "<array>";
	// Each empty dictionary lacks "extensionSet", so all 500 are refused and the built-in sets are
	// used.
	for (int i = 0; i < 500; i++)
		value += "<dict/>";
	sStoreSplitSetsPreference(value + "</array>");
	EXPECT_EQ(sListText(), kBuiltInSets);
	// The test asks only that the lines stay at 12 or fewer, not for an exact number.
	EXPECT_LE(warnings().size(), 12u);
}

TEST_F(CSplitAudioFileRegistryTest, SuffixesSetOnASetAreCheckedAndStoredInUpperCase) {
	CSplitAudioFileExtensionSet* extensionSet = CSplitAudioFileRegistry::getDefaultExtensionSet(2);
	ASSERT_NE(extensionSet, nullptr);
	// The suffix is stored upper-cased: "left" reads back as "LEFT", with no warning.
	extensionSet->setExtensionAtIndex(0, CString("left"));
	EXPECT_EQ(sMediaFileUTF8(extensionSet->getExtensionAtIndex(0)), "LEFT");
	EXPECT_TRUE(warnings().empty());

	// A refused suffix leaves the old one ("R") in place and logs one warning that quotes the
	// refused text.
	extensionSet->setExtensionAtIndex(1, CString("../R"));
	EXPECT_EQ(sMediaFileUTF8(extensionSet->getExtensionAtIndex(1)), "R");
	ASSERT_EQ(warnings().size(), 1u);
	EXPECT_NE(warnings()[0].find("\"../R\""), std::string::npos) << warnings()[0];

	// The catcher counts the checks raised from here on.
	SMediaFileCheckCatcher catcher;
	// Index 2 is past the two channels of a stereo set: the read gives an empty suffix and the
	// write changes nothing. Each access raises one check, which makes two.
	EXPECT_EQ(sMediaFileUTF8(extensionSet->getExtensionAtIndex(2)), "");
	extensionSet->setExtensionAtIndex(2, CString("X"));
	EXPECT_EQ(catcher.getCheckCount(), 2);
	EXPECT_EQ(sMediaFileUTF8(extensionSet->getExtensionsText()), "LEFT,R");
}

TEST_F(CSplitAudioFileRegistryTest, EditingKeepsTheListSortedAndOneDefaultPerChannelCount) {
	// A new set gets its channel numbers as suffixes and is not made the default, even as the only
	// set of its count.
	CSplitAudioFileExtensionSet* quad = CSplitAudioFileRegistry::addExtensionSet(4);
	// A new set goes after the sets that already have its count.
	CSplitAudioFileExtensionSet* stereo2 = CSplitAudioFileRegistry::addExtensionSet(2);
	EXPECT_EQ(sListText(), "0001:M* | 0002:L,R* | 0002:1,2 | 0004:1,2,3,4");
	EXPECT_FALSE(CSplitAudioFileRegistry::isDefaultExtensionSet(quad));

	// Setting a default clears the flag on the other set of the same count.
	CSplitAudioFileRegistry::setDefaultExtensionSet(stereo2);
	EXPECT_EQ(sListText(), "0001:M* | 0002:L,R | 0002:1,2* | 0004:1,2,3,4");

	// Removing a default passes the role to another set of the count.
	CSplitAudioFileRegistry::removeExtensionSet(stereo2);
	EXPECT_EQ(sListText(), "0001:M* | 0002:L,R* | 0004:1,2,3,4");

	// A set that changes its count moves to its place.
	quad->setChannels(0x0101);
	EXPECT_EQ(sListText(), "0001:M* | 0101:1 | 0002:L,R*");
	quad->setChannels(3);
	EXPECT_EQ(sListText(), "0001:M* | 0002:L,R* | 0003:1,2,3");

	CSplitAudioFileExtensionSet copy(0x0001);
	// Copy assignment takes over the channels and the suffixes and replaces the ones the copy was
	// built with.
	copy = *quad;
	EXPECT_EQ(copy.getChannels(), 3);
	EXPECT_EQ(sMediaFileUTF8(copy.getExtensionsText()), "1,2,3");

	SMediaFileCheckCatcher catcher;
	// The copy is not a set held by the registry, so removing it raises one check and leaves all
	// three sets in place.
	CSplitAudioFileRegistry::removeExtensionSet(&copy);
	EXPECT_EQ(catcher.getCheckCount(), 1);
	EXPECT_EQ(CSplitAudioFileRegistry::getExtensionSetCount(0), 3u);
}

TEST_F(CSplitAudioFileRegistryTest, SavedSetsReadBackAndAsPlistlibSeesThem) {
	CSplitAudioFileExtensionSet* six = CSplitAudioFileRegistry::addExtensionSet(6);
	six->setExtensionAtIndex(3, CString("Lfe"));
	// Save returns 0 on success. The built-in sets are written along with the added one.
	ASSERT_EQ(CSplitAudioFileRegistry::save(), 0u);

	std::string output;
	// The file is read with Python's plistlib, so the saved form must be a standard property list
	// with booleans, integers and string arrays under the keys shown.
	int status = sRunTool({"python3", "-c",
	                       "import plistlib,sys\n"
	                       "v=plistlib.load(open(sys.argv[1],'rb'))['splitAudioFileExtensionSets']\n"
	                       "sys.stdout.write(repr([(s['isDefault'],s['extensionSet']['channels'],"
	                       "s['extensionSet']['extensions']) for s in v]))",
	                       sStoreFile()},
	                      "", &output);
	ASSERT_EQ(status, 0) << "python3 with plistlib is needed";
	// "Lfe" was stored upper-cased, and the unedited suffixes are the channel numbers as strings.
	EXPECT_EQ(output, "[(True, 1, ['M']), (True, 2, ['L', 'R']), (False, 6, ['1', '2', '3', 'LFE', '5', '6'])]");

	// The reset clears only the values in memory; the file stays, so load must read the sets back
	// from disk.
	Platform::Preferences::resetForTesting();
	CSplitAudioFileRegistry::load();
	EXPECT_EQ(sListText(), "0001:M* | 0002:L,R* | 0006:1,2,3,LFE,5,6");
	EXPECT_TRUE(warnings().empty());
}
} // namespace CSplitAudioFileRegistryTests
