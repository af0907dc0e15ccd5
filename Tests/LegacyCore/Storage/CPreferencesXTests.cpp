/*
 * Exercises CPreferencesX container reads and writes against the preferences store file. The
 * fixture clears the in-memory preferences and deletes the store's folder before each test, and
 * resets the fallback application ID afterwards. Calling resetForTesting between a write and a
 * read drops what is held in memory, so the read comes from the file as a new process would see
 * it. sReadWithPlistlib has python3's plistlib load the same file and print a value, checking the
 * format from outside.
 */
#include "CPreferencesX.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CPreferencesXTests {

namespace {

// Preference names that the readers look up in the store file.
const SPref kArrayPref("namingOptionsFactoryItems");
const SPref kDictionaryPref("rapidConvertProcessSettings");
// A preference with no name: reads give empty containers and a write returns 0 without creating
// the file.
const SPref kNullPref(nullptr);

std::string sStoreFile() {
	// The empty domain name gives the current application's file.
	return Platform::Preferences::getDomainFilePath(u"");
}

// The current application's file as plistlib reads it, one JSON-like line.
std::string sReadWithPlistlib(const char* expression) {
	std::string output;
	// The script loads the file as v, evaluates the expression on it and writes its repr to
	// stdout, which the cases compare as text.
	int status = sRunTool({"python3", "-c",
	                       std::string("import plistlib,sys\nv=plistlib.load(open(sys.argv[1],'rb'))\n"
	                                   "sys.stdout.write(repr(") +
	                           expression + "))",
	                       sStoreFile()},
	                      "", &output);
	// A nonzero exit, for example with no python3, fails the calling case.
	EXPECT_EQ(status, 0) << "python3 with plistlib is needed";
	return output;
}

class CPreferencesXTest : public testing::Test {
protected:
	void SetUp() override {
		Platform::Preferences::resetForTesting();
		// Removing the whole folder makes each test start with no store file.
		std::filesystem::remove_all(std::filesystem::path(sStoreFile()).parent_path());
	}
	void TearDown() override {
		// Cleared so a later test does not read through another domain.
		CPreferences::setFallbackApplicationID(CString());
		Platform::Preferences::resetForTesting();
	}
};

} // namespace

TEST_F(CPreferencesXTest, NothingStoredReadsEmpty) {
	CArrayX array = CPreferencesX::getArrayX(kArrayPref);
	EXPECT_EQ(array.getCount(), 0u);
	EXPECT_EQ(array.getElementType(), CArrayX::kElementTypeNone);
	EXPECT_EQ(CPreferencesX::getDictionaryX(kDictionaryPref).getCount(), 0u);
	EXPECT_EQ(CPreferencesX::getArrayX(kNullPref).getCount(), 0u);
	EXPECT_EQ(CPreferencesX::set(kNullPref, CArrayX()), 0u);
	// Reads of nothing, and a write under the null name, leave no file behind.
	EXPECT_FALSE(std::filesystem::exists(sStoreFile()));
}

TEST_F(CPreferencesXTest, ArraysReadBackWithTheirElementType) {
	CDictionaryX item;
	item.set(CString("name"), "preset");
	CArrayX inner;
	inner += CNumber(SInt32(1));

	struct SCase {
		const char* mName;
		CArrayX mArray;
		UInt32 mElementType;
	};
	SCase cases[] = {
	    {"strings", CArrayX(), CArrayX::kElementTypeString},
	    {"numbers", CArrayX(), CArrayX::kElementTypeNumber},
	    {"dictionaries", CArrayX(), CArrayX::kElementTypeDictionary},
	    {"data", CArrayX(), CArrayX::kElementTypeData},
	    {"arrays", CArrayX(), CArrayX::kElementTypeArray},
	    {"empty", CArrayX(), CArrayX::kElementTypeNone},
	};
	cases[0].mArray += CString("wav");
	cases[0].mArray += CString("aiff");
	// The UInt32 maximum must survive the file as a number.
	cases[1].mArray += CNumber(UInt32(0xFFFFFFFFu));
	cases[2].mArray += item;
	cases[3].mArray += CData("\x00\x01", 2);
	cases[4].mArray += inner;

	for (const SCase& c : cases) {
		SCOPED_TRACE(c.mName);
		ASSERT_EQ(CPreferencesX::set(kArrayPref, c.mArray), 0u);
		// From the file, as a new process would read it.
		Platform::Preferences::resetForTesting();
		CArrayX back = CPreferencesX::getArrayX(kArrayPref);
		EXPECT_EQ(back.getElementType(), c.mElementType);
		EXPECT_EQ(back.getCount(), c.mArray.getCount());
		// getDeepCount also counts nested elements, so the nested dictionary and array are checked
		// to the bottom.
		EXPECT_EQ(back.getDeepCount(), c.mArray.getDeepCount());
	}
	Platform::Preferences::resetForTesting();
	ASSERT_EQ(CPreferencesX::set(kArrayPref, cases[0].mArray), 0u);
	CArrayX strings = CPreferencesX::getArrayX(kArrayPref);
	EXPECT_EQ(strings.getStringAtIndex(1), CString("aiff"));
	// plistlib sees plain strings in the stored order.
	EXPECT_EQ(sReadWithPlistlib("v['namingOptionsFactoryItems']"), "['wav', 'aiff']");
}

TEST_F(CPreferencesXTest, DictionaryRoundTripAndPlistlibView) {
	CDictionaryX settings;
	settings.set(CString("format"), "FLAC");
	settings.set(CString("bits"), UInt32(24));
	settings.set(CString("dither"), true);
	CDictionaryX nested;
	nested.set(CString("rate"), 44100.0);
	settings.set(CString("resample"), nested);
	ASSERT_EQ(CPreferencesX::set(kDictionaryPref, settings), 0u);

	Platform::Preferences::resetForTesting();
	CDictionaryX back = CPreferencesX::getDictionaryX(kDictionaryPref);
	EXPECT_TRUE(back == settings);
	EXPECT_EQ(back.getDictionary(CString("resample")).getFloat64(CString("rate")), 44100.0);
	// Sorted, because the dictionary's key order is not fixed in the comparison: UInt32 24 shows
	// as an integer, true as True and the nested 44100.0 as a real.
	EXPECT_EQ(sReadWithPlistlib("sorted(v['rapidConvertProcessSettings'].items())"),
	          "[('bits', 24), ('dither', True), ('format', 'FLAC'), ('resample', {'rate': 44100.0})]");
}

TEST_F(CPreferencesXTest, WrittenValueIsASnapshot) {
	CArrayX array;
	array += CString("first");
	ASSERT_EQ(CPreferencesX::set(kArrayPref, array), 0u);
	// The stored value is a snapshot: appending later changes nothing read back.
	array += CString("later");
	EXPECT_EQ(CPreferencesX::getArrayX(kArrayPref).getCount(), 1u);
}

TEST_F(CPreferencesXTest, WritesAreSynchronisedAtOnceInsideABatch) {
	CArrayX array;
	array += CString("wav");
	// Inside a batch, each set still writes the file at once, as the plistlib reads between the
	// writes show.
	CPreferences::beginBatch();
	ASSERT_EQ(CPreferencesX::set(kArrayPref, array), 0u);
	ASSERT_TRUE(std::filesystem::exists(sStoreFile()));
	EXPECT_EQ(sReadWithPlistlib("v['namingOptionsFactoryItems']"), "['wav']");
	CDictionaryX dictionary;
	dictionary.set(CString("k"), SInt32(1));
	ASSERT_EQ(CPreferencesX::set(kDictionaryPref, dictionary), 0u);
	EXPECT_EQ(sReadWithPlistlib("v['rapidConvertProcessSettings']"), "{'k': 1}");
	EXPECT_EQ(CPreferences::endBatch(), 0u);
}

TEST_F(CPreferencesXTest, FallbackDomainIsNotConsulted) {
	CPreferences::setFallbackApplicationID(CString("LegacyOrvalis"));
	Platform::Ref<const Platform::Object> list = Platform::Array::make({Platform::Text::make(std::u16string(u"old"))});
	Platform::Ref<const Platform::Object> settings =
	    Platform::Dictionary::make({{Platform::Text::make(std::u16string(u"k")), list}});
	std::string error;
	// Both values are written only under the other domain and synchronised to its file.
	ASSERT_TRUE(Platform::Preferences::setValue(u"namingOptionsFactoryItems", list, u"LegacyOrvalis", &error));
	ASSERT_TRUE(Platform::Preferences::setValue(u"rapidConvertProcessSettings", settings, u"LegacyOrvalis", &error));
	ASSERT_TRUE(Platform::Preferences::synchronize(u"LegacyOrvalis", &error, nullptr));

	// The scalar readers see the fallback domain; the container readers do not.
	EXPECT_TRUE(CPreferences::hasValue(kArrayPref));
	// The container readers read only the current application's domain, so they give empty
	// containers.
	EXPECT_EQ(CPreferencesX::getArrayX(kArrayPref).getCount(), 0u);
	EXPECT_EQ(CPreferencesX::getDictionaryX(kDictionaryPref).getCount(), 0u);
	// Named explicitly, the other domain is read.
	EXPECT_EQ(CPreferencesX::getArrayX(kArrayPref, CString("LegacyOrvalis")).getStringAtIndex(0), CString("old"));
}

TEST_F(CPreferencesXTest, ReadOnlyViewsAreWrittenInFull) {
	CDictionaryX contents;
	contents.set(CString("a"), "alpha");
	CArrayX list;
	list += CString("x");
	contents.set(CString("list"), list);
	// An empty dictionary is stored first, so the view's write below replaces an existing value.
	ASSERT_EQ(CPreferencesX::set(kDictionaryPref, CDictionaryX()), 0u);

	CDictionaryX view = sMakeReadOnlyDictionary(contents);
	ASSERT_EQ(view.getCFDictionaryRef(), nullptr);
	// A view with no platform dictionary is still written whole, nested list included.
	ASSERT_EQ(CPreferencesX::set(kDictionaryPref, view), 0u);
	Platform::Preferences::resetForTesting();
	CDictionaryX back = CPreferencesX::getDictionaryX(kDictionaryPref);
	EXPECT_EQ(back.getCount(), 2u);
	EXPECT_EQ(back.getString(CString("a")), CString("alpha"));
	EXPECT_EQ(back.getArray(CString("list")).getStringAtIndex(0), CString("x"));

	CArrayX arrayView = sMakeReadOnlyArray(list);
	ASSERT_EQ(arrayView.getCFArrayRef(), nullptr);
	ASSERT_EQ(CPreferencesX::set(kArrayPref, arrayView), 0u);
	Platform::Preferences::resetForTesting();
	EXPECT_EQ(CPreferencesX::getArrayX(kArrayPref).getStringAtIndex(0), CString("x"));
}

TEST_F(CPreferencesXTest, StoredValueOfAnotherTypeReadsEmpty) {
	CCheckCatcher catcher;
	// A string stored under a container's name reads back as an empty container, with no check
	// counted.
	ASSERT_EQ(CPreferences::set(kArrayPref, CString("not an array")), 0u);
	ASSERT_EQ(CPreferences::set(kDictionaryPref, CString("not a dictionary")), 0u);
	EXPECT_EQ(CPreferencesX::getArrayX(kArrayPref).getCount(), 0u);
	EXPECT_EQ(CPreferencesX::getDictionaryX(kDictionaryPref).getCount(), 0u);

	// A damaged file: an array whose later element is of another kind.
	sWriteFile(sStoreFile(), "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
	                         "<key>namingOptionsFactoryItems</key><array><string>a</string><integer>3</integer></array>"
	                         "</dict></plist>");
	Platform::Preferences::resetForTesting();
	CArrayX mixed = CPreferencesX::getArrayX(kArrayPref);
	// The element type comes from the first element, a string; the integer at index 1 reads as an
	// empty string, also without a check.
	EXPECT_EQ(mixed.getElementType(), CArrayX::kElementTypeString);
	EXPECT_EQ(mixed.getStringAtIndex(1), CString());
	EXPECT_EQ(catcher.getCheckCount(), 0);
}
} // namespace CPreferencesXTests
