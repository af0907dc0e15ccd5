// The resource fork: forks laid out byte by byte read back with their types,
// ids, names and bodies, whether the "._<name>" store wraps them in
// AppleDouble (as macOS does) or holds them bare (as libsndfile leaves them);
// damaged forks read as holding no resources, never as a partial set; what
// is written is laid out byte-exactly, is a valid AppleDouble store that
// keeps the store's other entries, and replaces the old store only once it
// is complete.
#include "CAppleResourceFork.h"
#include "CErrors.h"
#include "CMediaFile.h"
#include "SAIFFTestSupport.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAppleResourceForkTests {

namespace {

constexpr OSType kSTR = sFourCharCode("STR ");
constexpr OSType kData = sFourCharCode("data");

struct STestResource {
	SInt16 mID;
	std::string mName;
	std::string mBody;
	// Written as this name offset instead of the real one, when set.
	int mNameOffset = 0x10000;
};

struct STestType {
	std::string mType;
	std::vector<STestResource> mResources;
	// Written as this count field instead of count - 1, when set.
	int mCountField = -1;
};

// A fork laid out as the classic Resource Manager does; typeCountField
// replaces the type list's count field when set.
std::string sFork(const std::vector<STestType>& types, int typeCountField = -2) {
	std::string data;
	std::string references;
	std::string names;
	std::string entries;
	for (const STestType& type : types) {
		UInt32 countField = (type.mCountField >= 0) ? UInt32(type.mCountField) : UInt32(type.mResources.size() - 1);
		entries += type.mType + sBE(countField, 2) + sBE(references.size() + 2 + (8 * types.size()), 2);
		for (const STestResource& resource : type.mResources) {
			int nameOffset = -1;
			if (!resource.mName.empty()) {
				nameOffset = int(names.size());
				names += char(resource.mName.size()) + resource.mName;
			}
			if (resource.mNameOffset != 0x10000)
				nameOffset = resource.mNameOffset;
			references += sBE(UInt16(resource.mID), 2) + sBE(UInt16(nameOffset), 2) + sBE(data.size(), 4) + sBE(0, 4);
			data += sBE(resource.mBody.size(), 4) + resource.mBody;
		}
	}
	std::string typeList = sBE(UInt16((typeCountField != -2) ? typeCountField : int(types.size()) - 1), 2) + entries;
	size_t mapLength = 28 + typeList.size() + references.size() + names.size();
	std::string header = sBE(256, 4) + sBE(256 + data.size(), 4) + sBE(data.size(), 4) + sBE(mapLength, 4);
	std::string map = header + std::string(6, '\0') + sBE(0, 2) + sBE(28, 2) +
	                  sBE(28 + typeList.size() + references.size(), 2) + typeList + references + names;
	return header + std::string(240, '\0') + data + map;
}

// An AppleDouble store of the entries (id, bytes), in order.
std::string sAppleDouble(const std::vector<std::pair<UInt32, std::string>>& entries) {
	std::string store = sBE(0x00051607, 4) + sBE(0x00020000, 4) + std::string(16, '\0') + sBE(entries.size(), 2);
	size_t offset = store.size() + (12 * entries.size());
	std::string bodies;
	for (const auto& [id, bytes] : entries) {
		store += sBE(id, 4) + sBE(offset + bodies.size(), 4) + sBE(bytes.size(), 4);
		bodies += bytes;
	}
	return store + bodies;
}

std::string sStore(const std::string& fork) {
	return sAppleDouble({{9, std::string(32, '\0')}, {2, fork}});
}

// The entries of an AppleDouble store, or none when it is not one.
std::vector<std::pair<UInt32, std::string>> sEntriesOf(const std::string& store) {
	std::vector<std::pair<UInt32, std::string>> entries;
	auto number = [&store](size_t offset) {
		UInt32 value = 0;
		for (size_t i = 0; i < 4; i++)
			value = (value << 8) | UInt8(store[offset + i]);
		return value;
	};
	if ((store.size() < 26) || (number(0) != 0x00051607) || (number(4) != 0x00020000))
		return entries;
	size_t count = (size_t(UInt8(store[24])) << 8) | UInt8(store[25]);
	for (size_t i = 0; i < count; i++) {
		size_t entry = 26 + (12 * i);
		entries.emplace_back(number(entry), store.substr(number(entry + 4), number(entry + 8)));
	}
	return entries;
}

std::string sBody(const TOptional<CData>& body) {
	return body.hasValue() ? sWAVEBytes(*body) : std::string("<none>");
}

class CAppleResourceForkTest : public SMediaFileTest {
public:
	void SetUp() override {
		SMediaFileTest::SetUp();
		mFolder = sFreshTestFolder();
	}

	// The file "Sound.sd2" and its store, written with the bytes.
	CFileX file(const std::string& store) const {
		sWriteFile(mFolder + "/Sound.sd2", "audio");
		if (!store.empty())
			sWriteFile(forkPath(), store);
		return sMediaFileAt(mFolder + "/Sound.sd2");
	}
	std::string forkPath() const { return mFolder + "/._Sound.sd2"; }

	std::string mFolder;
};

TEST_F(CAppleResourceForkTest, ReadsTypesIdsNamesAndBodies) {
	std::string fork = sFork({{"STR ",
	                           {{1000, "sample-size",
	                             "\x01"
	                             "2"},
	                            {1001, "",
	                             "\x05"
	                             "48000"}}},
	                          {"data", {{-5, "n\xE9gatif", std::string("\0\1\2", 3)}}}});
	for (const std::string& store : {sStore(fork), fork}) {
		SCOPED_TRACE((store == fork) ? "bare fork" : "AppleDouble");
		CAppleResourceFork resources(file(store));
		EXPECT_EQ(sBody(resources.getResource(kSTR, 1000)), "\x01"
		                                                    "2");
		EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 1000)), "2");
		EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 1001)), "48000");
		EXPECT_EQ(sBody(resources.getResource(kData, -5)), std::string("\0\1\2", 3));
		EXPECT_EQ(sBody(resources.getResource(kData, 1000)), "<none>");
		EXPECT_EQ(sBody(resources.getResource(sFourCharCode("none"), 1000)), "<none>");
		EXPECT_TRUE(warnings().empty()) << warnings().front();
	}
}

TEST_F(CAppleResourceForkTest, FileWithoutForkHasNoResourcesAndSaysNothing) {
	CAppleResourceFork resources(file(""));
	EXPECT_EQ(sBody(resources.getResource(kSTR, 1000)), "<none>");
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 1000)), "");
	sWriteFile(forkPath(), "");
	CAppleResourceFork empty(file(""));
	EXPECT_EQ(sBody(empty.getResource(kSTR, 1000)), "<none>");
	// A store of Finder information only.
	CAppleResourceFork finderInfoOnly(file(sAppleDouble({{9, std::string(32, '\0')}})));
	EXPECT_EQ(sBody(finderInfoOnly.getResource(kSTR, 1000)), "<none>");
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(messages().empty()) << messages().front();
}

struct SCountCase {
	const char* mName;
	std::string mFork;
	const char* mBody1000;
	const char* mBody1001;
};

const SCountCase kCountCases[] = {
    // Count fields hold the count - 1.
    {"TypeCountMinusOneIsNone", sFork({{"STR ", {{1000, "", "a"}}}}, 0xFFFF), "<none>", "<none>"},
    {"TypeCountZeroIsOneType", sFork({{"STR ", {{1000, "", "a"}}}}, 0), "a", "<none>"},
    {"ResourceCountZeroIsOne", sFork({{"STR ", {{1000, "", "a"}, {1001, "", "b"}}, 0}}), "a", "<none>"},
    {"TypeListedTwiceKeepsTheLaterList",
     sFork({{"STR ", {{1000, "", "early"}, {1001, "", "gone"}}}, {"STR ", {{1000, "", "late"}}}}), "late", "<none>"},
};

void PrintTo(const SCountCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAppleResourceForkCount : public CAppleResourceForkTest, public testing::WithParamInterface<SCountCase> {};

TEST_P(CAppleResourceForkCount, ReadsWhatTheCountsSay) {
	const SCountCase& row = GetParam();
	CAppleResourceFork resources(file(sStore(row.mFork)));
	EXPECT_EQ(sBody(resources.getResource(kSTR, 1000)), row.mBody1000);
	EXPECT_EQ(sBody(resources.getResource(kSTR, 1001)), row.mBody1001);
	EXPECT_TRUE(warnings().empty()) << warnings().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, CAppleResourceForkCount, testing::ValuesIn(kCountCases),
                         [](const testing::TestParamInfo<SCountCase>& info) { return info.param.mName; });

TEST_F(CAppleResourceForkTest, EmptyNamesAreEmpty) {
	// A name offset of -1 and a name of length 0 both read as no name; the
	// names show only in what write lays out.
	std::string fork = sFork({{"STR ", {{1000, "", "a"}, {1001, "x", "b", 0}}}});
	fork[fork.size() - 2] = '\0';
	CAppleResourceFork resources(file(sStore(fork)));
	EXPECT_EQ(sBody(resources.getResource(kSTR, 1001)), "b");
	ASSERT_EQ(resources.write(), 0u);
	std::string written = sEntriesOf(sReadFile(forkPath())).back().second;
	// No name list: both references carry -1.
	EXPECT_EQ(written.substr(written.size() - 24), sBE(1000, 2) + sBE(0xFFFF, 2) + sBE(0, 4) + sBE(0, 4) +
	                                                   sBE(1001, 2) + sBE(0xFFFF, 2) + sBE(5, 4) + sBE(0, 4));
}

TEST_F(CAppleResourceForkTest, NameRunningPastTheEndIsCutThere) {
	// libsndfile writes each name's count two larger than the name, so its
	// last name runs past the fork: the resources are still read.
	std::string fork = sFork({{"STR ",
	                           {{1000, "size",
	                             "\x01"
	                             "2"}}}});
	fork[fork.size() - 5] = '\x06';
	CAppleResourceFork resources(file(fork));
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 1000)), "2");
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	ASSERT_EQ(resources.write(), 0u);
	EXPECT_EQ(sEntriesOf(sReadFile(forkPath())).back().second.substr(0, 4), sBE(256, 4));
	std::string written = sEntriesOf(sReadFile(forkPath())).back().second;
	EXPECT_EQ(written.substr(written.size() - 5), "\x04size");
}

struct SDamagedCase {
	const char* mName;
	std::string mStore;
	const char* mWarning;
};

std::string sCut(const std::string& bytes, size_t length) {
	return bytes.substr(0, length);
}

std::string sPatched(std::string bytes, size_t offset, const std::string& value) {
	bytes.replace(offset, value.size(), value);
	return bytes;
}

// 200 types whose reference lists are all the one list that names one
// body of 40 bytes: a map that would make the reader take far more than the
// fork holds.
std::string sRepeatedFork() {
	const size_t kTypeCount = 200;
	std::string data = sBE(40, 4) + std::string(40, 'x');
	std::string typeList = sBE(kTypeCount - 1, 2);
	for (size_t i = 0; i < kTypeCount; i++)
		typeList += sBE(0x41414100 + i, 4) + sBE(0, 2) + sBE(2 + (8 * kTypeCount), 2);
	std::string references = sBE(1000, 2) + sBE(0xFFFF, 2) + sBE(0, 4) + sBE(0, 4);
	size_t mapLength = 28 + typeList.size() + references.size();
	std::string header = sBE(256, 4) + sBE(256 + data.size(), 4) + sBE(data.size(), 4) + sBE(mapLength, 4);
	return header + std::string(240, '\0') + data + header + std::string(6, '\0') + sBE(0, 2) + sBE(28, 2) +
	       sBE(mapLength, 2) + typeList + references;
}

const std::string kGoodFork = sFork({{"STR ",
                                      {{1000, "sample-size",
                                        "\x01"
                                        "2"},
                                       {1001, "",
                                        "\x01"
                                        "4"}}}});

const SDamagedCase kDamagedCases[] = {
    {"HeaderCutShort", sStore(sCut(kGoodFork, 6)), "its header is cut short"},
    {"MapPastTheEnd", sStore(sPatched(kGoodFork, 4, sBE(100000, 4))), "its map lies past its end"},
    // The second body runs past the fork's end: the first is not kept
    // either.
    {"BodyPastTheEnd", sStore(sPatched(kGoodFork, 256 + 6, sBE(0x7FFFFFFF, 4))),
     "a body of 'STR ' 1001 lies past its end"},
    {"NameOutside", sStore(sFork({{"STR ", {{1000, "", "a", 0x7000}}}})), "a name of 'STR ' lies outside it"},
    {"NameBeforeTheFork", sStore(sFork({{"STR ", {{1000, "", "a", -30000}}}})), "a name of 'STR ' lies outside it"},
    {"ReferencesPastTheEnd", sStore(sFork({{"STR ", {{1000, "", "a"}}, 0xFFFF}})),
     "the references of 'STR ' lie past its end"},
    {"RepeatedReferences", sStore(sRepeatedFork()), "its map names more resource data than it holds"},
    {"StoreEntryPastTheEnd", sPatched(sStore(kGoodFork), 26 + 12 + 8, sBE(100000, 4)),
     "the AppleDouble file ._Sound.sd2 is damaged"},
};

void PrintTo(const SDamagedCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAppleResourceForkDamaged : public CAppleResourceForkTest, public testing::WithParamInterface<SDamagedCase> {};

TEST_P(CAppleResourceForkDamaged, HasNoResourcesAndSaysWhy) {
	const SDamagedCase& row = GetParam();
	CAppleResourceFork resources(file(row.mStore));
	EXPECT_EQ(sBody(resources.getResource(kSTR, 1000)), "<none>");
	EXPECT_EQ(sBody(resources.getResource(kSTR, 1001)), "<none>");
	ASSERT_EQ(warnings().size(), 1u);
	EXPECT_NE(warnings().front().find(row.mWarning), std::string::npos) << warnings().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, CAppleResourceForkDamaged, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<SDamagedCase>& info) { return info.param.mName; });

TEST_F(CAppleResourceForkTest, StringResourcesReadAfterTheirCountByte) {
	std::string fork = sFork({{"STR ",
	                           {{1, "", "\x05Hello"},
	                            {2, "",
	                             "\x02"
	                             "ABC"},
	                            {3, "",
	                             std::string("\x03"
	                                         "ab\0c",
	                                         5)},
	                            {4, "", "\x07"},
	                            {5, "", ""},
	                            {6, "",
	                             "\x03"
	                             "\x8E"
	                             "t"
	                             "\x8E"}}}});
	CAppleResourceFork resources(file(sStore(fork)));
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 1)), "Hello");
	// The count byte is not trusted: the text runs to the body's end.
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 2)), "ABC");
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 3)), "ab");
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 4)), "");
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 5)), "");
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 6)), "\xC3\xA9t\xC3\xA9");
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 7)), "");
}

TEST_F(CAppleResourceForkTest, WritesTheMapOfThreeNamedStrings) {
	CAppleResourceFork resources(file(""));
	resources.setStringResource(kSTR, 1000, CString("sample-size"), CString("2"));
	resources.setStringResource(kSTR, 1001, CString("sample-rate"), CString("44100.000000"));
	resources.setStringResource(kSTR, 1002, CString("channels"), CString("2"));
	ASSERT_EQ(resources.write(), 0u);

	std::vector<std::pair<UInt32, std::string>> entries = sEntriesOf(sReadFile(forkPath()));
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_EQ(entries[0].first, 9u);
	EXPECT_EQ(entries[0].second, std::string(32, '\0'));
	EXPECT_EQ(entries[1].first, 2u);
	// The fork where other readers look for it.
	EXPECT_EQ(sReadFile(forkPath()).substr(26 + 12 + 4, 4), sBE(82, 4));

	std::string fork = entries[1].second;
	std::string data = sBE(2, 4) +
	                   "\x01"
	                   "2" +
	                   sBE(13, 4) +
	                   "\x0C"
	                   "44100.000000" +
	                   sBE(2, 4) +
	                   "\x01"
	                   "2";
	std::string header = sBE(256, 4) + sBE(256 + data.size(), 4) + sBE(data.size(), 4) + sBE(107, 4);
	std::string typeList = sBE(0, 2) + "STR " + sBE(2, 2) + sBE(10, 2);
	std::string references = sBE(1000, 2) + sBE(0, 2) + sBE(0, 4) + sBE(0, 4) + sBE(1001, 2) + sBE(12, 2) + sBE(6, 4) +
	                         sBE(0, 4) + sBE(1002, 2) + sBE(24, 2) + sBE(23, 4) + sBE(0, 4);
	std::string names = "\x0Bsample-size\x0Bsample-rate\x08"
	                    "channels";
	ASSERT_EQ(names.size(), 33u);
	std::string map =
	    header + std::string(6, '\0') + sBE(0, 2) + sBE(28, 2) + sBE(28 + 10 + 36, 2) + typeList + references + names;
	ASSERT_EQ(map.size(), 107u);
	EXPECT_TRUE(fork == header + std::string(240, '\0') + data + map);

	// And it reads back.
	CAppleResourceFork again(file(""));
	EXPECT_EQ(sMediaFileUTF8(again.getStringResource(kSTR, 1001)), "44100.000000");
}

TEST_F(CAppleResourceForkTest, SetResourceMovesAnExistingIdToTheEnd) {
	CAppleResourceFork resources(file(""));
	resources.setResource(kData, 1, CString(), CData("one", 3));
	resources.setResource(kData, 2, CString(), CData("two", 3));
	resources.setResource(kData, 1, CString("again"), CData("uno", 3));
	resources.setResource(kSTR, 7, CString(), CData("s", 1));
	EXPECT_EQ(sBody(resources.getResource(kData, 1)), "uno");
	ASSERT_EQ(resources.write(), 0u);
	std::string fork = sEntriesOf(sReadFile(forkPath())).back().second;
	// Two types in the order they were added; the data in list order: 2, then
	// the new 1.
	EXPECT_EQ(fork.substr(256, 14), sBE(3, 4) + "two" + sBE(3, 4) + "uno");
	std::string map = fork.substr(256 + 7 + 7 + 5);
	EXPECT_EQ(map.substr(28, 2 + 16), sBE(1, 2) + "data" + sBE(1, 2) + sBE(18, 2) + "STR " + sBE(0, 2) + sBE(42, 2));
	EXPECT_EQ(map.substr(28 + 18, 4), sBE(2, 2) + sBE(0xFFFF, 2));
	EXPECT_EQ(map.substr(28 + 30, 4), sBE(1, 2) + sBE(0, 2));
}

TEST_F(CAppleResourceForkTest, TextsAndNamesKeepAtMost255MacRomanBytes) {
	// The count bytes used to hold the UTF-16 length modulo 256, so that a
	// long text or one with characters outside Mac Roman read back wrong.
	std::string longText(300, 'x');
	CAppleResourceFork resources(file(""));
	resources.setStringResource(kSTR, 1, CString(longText.c_str()), CString(longText.c_str()));
	resources.setStringResource(kSTR, 2, CString("caf\xC3\xA9"), CString("caf\xC3\xA9 \xE2\x99\xAB \xF0\x9F\x8E\xB5"));
	ASSERT_EQ(resources.write(), 0u);

	std::string fork = sEntriesOf(sReadFile(forkPath())).back().second;
	EXPECT_EQ(fork.substr(256, 4 + 256), sBE(256, 4) + "\xFF" + std::string(255, 'x'));
	// é is one Mac Roman byte; the note and the emoji (two UTF-16 units)
	// have none and become "?".
	EXPECT_EQ(fork.substr(256 + 260, 4 + 9), sBE(9, 4) + "\x08"
	                                                     "caf\x8E ? ?");
	std::string names = fork.substr(fork.size() - (256 + 5));
	EXPECT_EQ(names, "\xFF" + std::string(255, 'x') +
	                     "\x04"
	                     "caf\x8E");

	CAppleResourceFork again(file(""));
	EXPECT_EQ(sMediaFileUTF8(again.getStringResource(kSTR, 1)), std::string(255, 'x'));
	EXPECT_EQ(sMediaFileUTF8(again.getStringResource(kSTR, 2)), "caf\xC3\xA9 ? ?");
}

TEST_F(CAppleResourceForkTest, WritingKeepsTheStoresOtherEntries) {
	std::string finderInfo = "Sd2fSd2a" + std::string(24, '\0') + "ATTR-extended-attributes";
	std::string comment = "a comment entry";
	CFileX sound = file(sAppleDouble({{9, finderInfo}, {4, comment}, {2, kGoodFork}}));
	CAppleResourceFork resources(sound);
	EXPECT_EQ(sMediaFileUTF8(resources.getStringResource(kSTR, 1000)), "2");
	resources.setStringResource(kSTR, 1002, CString("channels"), CString("1"));
	ASSERT_EQ(resources.write(), 0u);

	std::vector<std::pair<UInt32, std::string>> entries = sEntriesOf(sReadFile(forkPath()));
	ASSERT_EQ(entries.size(), 3u);
	EXPECT_EQ(entries[0], std::make_pair(9u, finderInfo));
	EXPECT_EQ(entries[1], std::make_pair(4u, comment));
	EXPECT_EQ(entries[2].first, 2u);
	CAppleResourceFork again(sound);
	EXPECT_EQ(sMediaFileUTF8(again.getStringResource(kSTR, 1000)), "2");
	EXPECT_EQ(sMediaFileUTF8(again.getStringResource(kSTR, 1002)), "1");
}

TEST_F(CAppleResourceForkTest, BareForkIsWrittenBackAsAppleDouble) {
	CFileX sound = file(kGoodFork);
	CAppleResourceFork resources(sound);
	ASSERT_EQ(resources.write(), 0u);
	std::vector<std::pair<UInt32, std::string>> entries = sEntriesOf(sReadFile(forkPath()));
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_EQ(entries[1].first, 2u);
	EXPECT_EQ(sMediaFileUTF8(CAppleResourceFork(sound).getStringResource(kSTR, 1001)), "4");
}

TEST_F(CAppleResourceForkTest, FailedWriteLeavesTheOldStore) {
	std::string store = sStore(kGoodFork);
	CFileX sound = file(store);
	CAppleResourceFork resources(sound);
	resources.setStringResource(kSTR, 1000, CString(), CString("3"));
	// A folder where the new store is written beside the old one.
	ASSERT_EQ(mkdir((forkPath() + ".tempSave").c_str(), 0755), 0);
	EXPECT_NE(resources.write(), 0u);
	EXPECT_TRUE(sReadFile(forkPath()) == store);
}

TEST_F(CAppleResourceForkTest, ForkStoreHasNoForkOfItsOwn) {
	// "._Sound.sd2" is where "Sound.sd2" keeps its fork; read as a file of
	// its own, it must not take itself for its fork.
	file(sStore(kGoodFork));
	CAppleResourceFork resources(sMediaFileAt(forkPath()));
	EXPECT_EQ(sBody(resources.getResource(kSTR, 1000)), "<none>");
	EXPECT_EQ(resources.write(), kParamError);
}

TEST_F(CAppleResourceForkTest, RemoveForkRemovesTheStore) {
	CFileX sound = file(sStore(kGoodFork));
	EXPECT_EQ(CAppleResourceFork::removeFork(sound), 0u);
	EXPECT_FALSE(sMediaFileAt(forkPath()).exists());
	EXPECT_TRUE(sound.exists());
	// Nothing to remove is no error.
	EXPECT_EQ(CAppleResourceFork::removeFork(sound), 0u);
}

TEST_F(CAppleResourceForkTest, ResourceDataPastTwentyFourBitOffsetsIsRefused) {
	CAppleResourceFork resources(file(""));
	resources.setResource(kData, 1, CString(), CData(UInt32(16 * 1024 * 1024)));
	resources.setResource(kData, 2, CString(), CData("late", 4));
	EXPECT_EQ(resources.write(), CMediaFile::kMediaFileExceedsMaximumSizeError);
	EXPECT_FALSE(sMediaFileAt(forkPath()).exists());
}

} // namespace
} // namespace CAppleResourceForkTests
