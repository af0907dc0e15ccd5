#include "CBinaryPropertyList.h"
#include "CByteWriter.h"
#include "CLogFile.h"
#include "SMemoryDataSource.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CBinaryPropertyListTests {

namespace {

// Every warning and error entry since the test began.
std::vector<std::string>& sLogEntries() {
	static std::vector<std::string>* sEntries = [] {
		auto* entries = new std::vector<std::string>;
		auto add = [](const CString& text, void* userData) {
			static_cast<std::vector<std::string>*>(userData)->push_back(text.getCString().getChars());
		};
		sAddWarningProc(add, entries);
		sAddErrorProc(add, entries);
		return entries;
	}();
	return *sEntries;
}

// A binary property list written by Python's plistlib from the expression.
std::string sPlistlibList(const std::string& expression) {
	std::string script = "import plistlib, sys\nsys.stdout.buffer.write(plistlib.dumps(" + expression +
	                     ", fmt=plistlib.FMT_BINARY, sort_keys=False))\n";
	std::string output;
	EXPECT_EQ(sRunTool({"python3", "-c", script}, "", &output), 0) << "python3 with plistlib is needed";
	return output;
}

CDictionary sOpen(const std::string& bytes, UInt64& error) {
	return CBinaryPropertyList::dictionaryFrom(CByteParceller(new SMemoryDataSource(bytes)), error);
}

// A list assembled object by object, with a trailer whose fields can be
// spoiled. Objects are referenced by index with 1-byte references.
struct SListBuilder {
	std::vector<std::string> mObjects;
	UInt8 mOffsetSize = 2;
	UInt8 mReferenceSize = 1;
	UInt64 mTopObject = 0;
	TOptional<UInt64> mObjectCount;
	TOptional<UInt64> mOffsetTableStart;
	std::function<UInt64(UInt64 index, UInt64 offset)> mOffset = [](UInt64, UInt64 offset) { return offset; };

	std::string build() const {
		CByteWriter writer(CByteCursor::kBigEndian);
		writer.writeBytes("bplist00", 8);
		std::vector<UInt64> offsets;
		for (const std::string& object : mObjects) {
			offsets.push_back(writer.getLength());
			writer.writeBytes(object.data(), object.size());
		}
		UInt64 tableStart = writer.getLength();
		for (UInt64 i = 0; i < offsets.size(); i++)
			writer.writeUInt(mOffset(i, offsets[i]), mOffsetSize);
		writer.writeZeros(6);
		writer.writeUInt8(mOffsetSize);
		writer.writeUInt8(mReferenceSize);
		writer.writeUInt64(mObjectCount.hasValue() ? *mObjectCount : offsets.size());
		writer.writeUInt64(mTopObject);
		writer.writeUInt64(mOffsetTableStart.hasValue() ? *mOffsetTableStart : tableStart);
		CData data = writer.getData();
		return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
	}
};

std::string sBytes(std::initializer_list<int> bytes) {
	std::string result;
	for (int byte : bytes)
		result.push_back(char(byte));
	return result;
}

// {"key": <object 2>} over objects 0 (the dictionary), 1 ("key") and 2.
SListBuilder sOneKeyList(const std::string& valueObject) {
	SListBuilder builder;
	builder.mObjects = {sBytes({0xD1, 1, 2}), sBytes({0x53, 'k', 'e', 'y'}), valueObject};
	return builder;
}

} // namespace

TEST(CBinaryPropertyListTests, ReadsWhatPlistlibWrites) {
	std::string bytes = sPlistlibList(
	    "{'yes': True, 'no': False, 'int200': 200, 'int40000': 40000, 'int3e9': 3000000000, 'minusOne': -1,"
	    " 'big': 2**40, 'real': 1.5, 'ascii': 'hello', 'utf16': 'h\\u00e9llo', 'embedded': 'a\\u0000b\\u00e9',"
	    " 'nested': {'inner': 'x', 'n': 7, 'deeper': {'z': 'zz'}},"
	    " 'strings': ['a', 'b\\u00e9'], 'dicts': [{'k': 1}, {'k': 2}], 'empty': [], 'data': b'xy',"
	    " 'numbers': [1, 2]}");
	ASSERT_FALSE(bytes.empty());
	sLogEntries().clear();
	UInt64 error = 1;
	CDictionary dictionary = sOpen(bytes, error);
	ASSERT_EQ(error, 0u);
	EXPECT_EQ(dictionary.getCount(), 17u);

	EXPECT_TRUE(dictionary.getBool(CString("yes")));
	EXPECT_FALSE(dictionary.getBool(CString("no"), true));
	// 1-, 2- and 4-byte integers are unsigned in the format; they used to be
	// taken as signed (200 read as -56).
	ASSERT_NE(dictionary.getItem(CString("int200")), nullptr);
	EXPECT_EQ(dictionary.getItem(CString("int200"))->mType, SDictionaryItem::kUInt8);
	EXPECT_EQ(dictionary.getSInt64(CString("int200")), 200);
	EXPECT_EQ(dictionary.getItem(CString("int40000"))->mType, SDictionaryItem::kUInt16);
	EXPECT_EQ(dictionary.getSInt64(CString("int40000")), 40000);
	EXPECT_EQ(dictionary.getItem(CString("int3e9"))->mType, SDictionaryItem::kUInt32);
	EXPECT_EQ(dictionary.getSInt64(CString("int3e9")), 3000000000);
	EXPECT_EQ(dictionary.getItem(CString("minusOne"))->mType, SDictionaryItem::kSInt64);
	EXPECT_EQ(dictionary.getSInt64(CString("minusOne")), -1);
	EXPECT_EQ(dictionary.getSInt64(CString("big")), SInt64(1) << 40);
	EXPECT_EQ(dictionary.getItem(CString("real"))->mType, SDictionaryItem::kFloat64);
	EXPECT_EQ(dictionary.getFloat64(CString("real")), 1.5);

	EXPECT_EQ(dictionary.getString(CString("ascii")), CString("hello"));
	// Five UTF-16 units make five characters.
	EXPECT_EQ(dictionary.getString(CString("utf16")), CString("h\xC3\xA9llo"));
	EXPECT_EQ(dictionary.getString(CString("utf16")).getLength(), 5u);
	EXPECT_EQ(dictionary.getString(CString("embedded")).getLength(), 4u);

	const CDictionary& nested = dictionary.getDictionary(CString("nested"));
	EXPECT_EQ(nested.getCount(), 3u);
	EXPECT_EQ(nested.getString(CString("inner")), CString("x"));
	EXPECT_EQ(nested.getSInt32(CString("n")), 7);
	EXPECT_EQ(nested.getDictionary(CString("deeper")).getString(CString("z")), CString("zz"));

	const TArray<CString>& strings = dictionary.getArrayOfStrings(CString("strings"), TNArray<CString>());
	ASSERT_EQ(strings.getCount(), 2u);
	EXPECT_EQ(strings.getAt(1), CString("b\xC3\xA9"));
	const TArray<CDictionary>& dicts = dictionary.getArrayOfDictionaries(CString("dicts"), TNArray<CDictionary>());
	ASSERT_EQ(dicts.getCount(), 2u);
	EXPECT_EQ(dicts.getAt(1).getUInt32(CString("k")), 2u);
	EXPECT_TRUE(sLogEntries().empty());

	// Absent on every lookup: an empty array, data and arrays of numbers are
	// not converted (the last two with a warning).
	for (int pass = 0; pass < 2; pass++) {
		EXPECT_EQ(dictionary.getItem(CString("empty")), nullptr);
		EXPECT_EQ(dictionary.getItem(CString("data")), nullptr);
		EXPECT_EQ(dictionary.getItem(CString("numbers")), nullptr);
		EXPECT_EQ(dictionary.getItem(CString("missing")), nullptr);
	}
	EXPECT_EQ(sLogEntries().size(), 4u);
}

TEST(CBinaryPropertyListTests, LookingAKeyUpTwiceGivesTheCachedItem) {
	UInt64 error = 1;
	CDictionary dictionary = sOpen(sPlistlibList("{'n': {'a': 1}, 'v': 5}"), error);
	ASSERT_EQ(error, 0u);
	EXPECT_EQ(dictionary.getItem(CString("n")), dictionary.getItem(CString("n")));
	EXPECT_EQ(dictionary.getItem(CString("v")), dictionary.getItem(CString("v")));
	// Nested dictionaries outlive the root.
	CDictionary nested = dictionary.getDictionary(CString("n"));
	dictionary = CDictionary();
	EXPECT_EQ(nested.getSInt32(CString("a")), 1);
}

TEST(CBinaryPropertyListTests, FortyBytesAreCheckedFurtherThirtyNineAreNot) {
	for (UInt64 size : {39u, 40u}) {
		SCOPED_TRACE(size);
		std::string bytes = "bplist00" + std::string(size - 8, '\0');
		auto* source = new SMemoryDataSource(bytes);
		CByteParceller parceller(source);
		UInt64 error = 0;
		CDictionary dictionary = CBinaryPropertyList::dictionaryFrom(parceller, error);
		EXPECT_EQ(error, kBinaryPropertyListUnknownFormatError);
		EXPECT_EQ(dictionary.getCount(), 0u);
		EXPECT_EQ(source->mReadCount, (size == 39) ? 0u : 2u);
	}
}

TEST(CBinaryPropertyListTests, ReadErrorOfTheHeaderIsPassedOn) {
	constexpr UInt64 kSourceError = sMakeError(sFourCharCode("Test"), SInt32(3));
	UInt64 error = 0;
	CDictionary dictionary = CBinaryPropertyList::dictionaryFrom(
	    CByteParceller(new SMemoryDataSource(std::string(64, 'b'), kSourceError)), error);
	EXPECT_EQ(error, kSourceError);
	EXPECT_EQ(dictionary.getCount(), 0u);
}

namespace {

struct SMalformedCase {
	const char* mName;
	std::function<std::string()> mBytes;
	UInt64 mExpectedError;
	// For lists that open: the root's count and the value of "key" as text
	// ("" when absent).
	UInt32 mExpectedCount;
	const char* mExpectedKeyText;
};

std::string sDescribe(const SDictionaryItem* item) {
	if (item == nullptr)
		return "";
	switch (item->mType) {
	case SDictionaryItem::kString:
		return CDictionary::getString(*item).getCString().getChars();
	case SDictionaryItem::kFloat32:
		return std::to_string(CDictionary::getFloat32(*item));
	case SDictionaryItem::kDictionary:
		return "dictionary of " + std::to_string(CDictionary::getDictionary(*item).getCount());
	case SDictionaryItem::kArrayOfStrings:
		return "strings of " + std::to_string(CDictionary::getArrayOfStrings(*item).getCount());
	default:
		return "integer " + std::to_string(CDictionary::getSInt64(*item));
	}
}

const SMalformedCase kMalformedCases[] = {
    {"Valid",
     [] {
	     return sOneKeyList(sBytes({0x10, 9})).build();
     },
     0, 1, "integer 9"},
    {"WrongHeader",
     [] {
	     std::string bytes = sOneKeyList(sBytes({0x10, 9})).build();
	     bytes[7] = '1';
	     return bytes;
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    {"TopObjectIsAnArray",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mObjects[0] = sBytes({0xA1, 1});
	     return builder.build();
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    {"TopObjectOutOfRange",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mTopObject = 3;
	     return builder.build();
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    {"OffsetSizeZero",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mOffsetSize = 0;
	     return builder.build();
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    {"ReferenceSizeNine",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mReferenceSize = 9;
	     return builder.build();
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    {"ObjectCountPastTheData",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mObjectCount = 0x4000000000000000ull;
	     return builder.build();
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    {"OffsetTablePastTheData",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mOffsetTableStart = UInt64(-8);
	     return builder.build();
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    {"TopOffsetInTheTrailer",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mOffset = [](UInt64 index, UInt64 offset) { return (index == 0) ? 0xFFFF : offset; };
	     return builder.build();
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    // Damage below the root: the list opens, the damaged value reads as
    // absent.
    {"ValueOffsetPastTheObjects",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mOffset = [](UInt64 index, UInt64 offset) { return (index == 2) ? 0x7FFF : offset; };
	     return builder.build();
     },
     0, 1, ""},
    {"ValueReferenceOutOfRange",
     [] {
	     SListBuilder builder;
	     builder.mObjects = {sBytes({0xD1, 1, 7}), sBytes({0x53, 'k', 'e', 'y'})};
	     return builder.build();
     },
     0, 1, ""},
    {"KeyIsNoString",
     [] {
	     return sOneKeyList(sBytes({0x10, 9})).build().replace(11, 1, 1, char(0x10));
     },
     0, 1, ""},
    {"EntryCountPastTheData",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mObjects[0] = sBytes({0xDF, 0x10, 0xFF, 1, 2});
	     return builder.build();
     },
     0, 0, ""},
    {"HugeEntryCount",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mObjects[0] = sBytes({0xDF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2});
	     return builder.build();
     },
     0, 0, ""},
    {"StringCountPastTheData",
     [] {
	     return sOneKeyList(sBytes({0x5F, 0x12, 0x7F, 0xFF, 0xFF, 0xFF, 'a'})).build();
     },
     0, 1, ""},
    {"UTF16CountPastTheData",
     [] {
	     return sOneKeyList(sBytes({0x6F, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 1, 0, 'a'})).build();
     },
     0, 1, ""},
    {"Float32",
     [] {
	     return sOneKeyList(sBytes({0x22, 0x3F, 0xC0, 0, 0})).build();
     },
     0, 1, "1.500000"},
    {"IntegerOf16Bytes",
     [] {
	     return sOneKeyList(sBytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})).build();
     },
     0, 1, ""},
    {"NullValue", [] { return sOneKeyList(sBytes({0x00})).build(); }, 0, 1, ""},
    {"ArrayMixingStringsAndIntegers",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0xA2, 1, 3}));
	     builder.mObjects.push_back(sBytes({0x10, 1}));
	     return builder.build();
     },
     0, 1, ""},
    {"ArrayOfStrings",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0xA2, 1, 1}));
	     return builder.build();
     },
     0, 1, "strings of 2"},
    // A dictionary that held itself used to open, so that every caller
    // walking the list recursively never came to an end.
    {"DictionaryHoldingItself",
     [] {
	     return sOneKeyList(sBytes({0x10, 1})).build().replace(10, 1, 1, char(0));
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    {"DictionaryHoldingItselfThroughAnArray",
     [] {
	     return sOneKeyList(sBytes({0xA1, 0})).build();
     },
     kBinaryPropertyListUnknownFormatError, 0, ""},
    // Two entries of the offset table at one string share its text.
    {"TwoObjectsAtOneString",
     [] {
	     SListBuilder builder = sOneKeyList(sBytes({0x10, 9}));
	     builder.mOffset = [](UInt64 index, UInt64 offset) { return (index == 2) ? 11 : offset; };
	     return builder.build();
     },
     0, 1, "key"},
};

class CBinaryPropertyListMalformedTests : public testing::TestWithParam<SMalformedCase> {};

} // namespace

TEST_P(CBinaryPropertyListMalformedTests, RefusesOrReadsAsAbsent) {
	const SMalformedCase& testCase = GetParam();
	UInt64 error = 1;
	CDictionary dictionary = sOpen(testCase.mBytes(), error);
	EXPECT_EQ(error, testCase.mExpectedError);
	EXPECT_EQ(dictionary.getCount(), testCase.mExpectedCount);
	EXPECT_EQ(sDescribe(dictionary.getItem(CString("key"))), testCase.mExpectedKeyText);
}

INSTANTIATE_TEST_SUITE_P(Cases, CBinaryPropertyListMalformedTests, testing::ValuesIn(kMalformedCases),
                         [](const testing::TestParamInfo<SMalformedCase>& info) { return info.param.mName; });

namespace {

// A memory source whose reads fail where they touch one of the given byte
// ranges, as a damaged disk would.
class SDamagedMemoryDataSource : public SMemoryDataSource {
public:
	SDamagedMemoryDataSource(std::string bytes, std::vector<std::pair<UInt64, UInt64>> damagedRanges)
	    : SMemoryDataSource(std::move(bytes)), mDamagedRanges(std::move(damagedRanges)) {}

	UInt64 readData(void* buffer, UInt64 byteCount) override {
		UInt64 start = getPos();
		for (const auto& [first, end] : mDamagedRanges)
			if ((start < end) && (first < start + byteCount))
				return kDamagedError;
		return SMemoryDataSource::readData(buffer, byteCount);
	}

	static constexpr UInt64 kDamagedError = sMakePOSIXError(5);

private:
	std::vector<std::pair<UInt64, UInt64>> mDamagedRanges;
};

} // namespace

// Each reading operation reports its failures under its own name; they all
// used to say "readData".
TEST(CBinaryPropertyListTests, ReadFailuresNameTheReadingOperation) {
	SListBuilder builder;
	// Objects from byte 8: the root {"int": 5, "str": "abc"} at 8, "int" at 13,
	// "str" at 17, the integer at 21 and the string, with a count that
	// follows its marker, at 26.
	builder.mObjects = {sBytes({0xD2, 1, 2, 3, 4}), sBytes({0x53, 'i', 'n', 't'}), sBytes({0x53, 's', 't', 'r'}),
	                    sBytes({0x12, 0, 0, 0, 5}), sBytes({0x5F, 0x10, 3, 'a', 'b', 'c'})};
	// The integer's four bytes and the string's count marker are unreadable.
	auto* source = new SDamagedMemoryDataSource(builder.build(), {{22, 26}, {27, 28}});
	sLogEntries().clear();
	UInt64 error = 1;
	CDictionary dictionary = CBinaryPropertyList::dictionaryFrom(CByteParceller(source), error);
	ASSERT_EQ(error, 0u);
	EXPECT_EQ(dictionary.getItem(CString("int")), nullptr);

	auto mentions = [](const std::string& text) {
		return std::count_if(sLogEntries().begin(), sLogEntries().end(),
		                     [&](const std::string& entry) { return entry.find(text) != std::string::npos; });
	};
	EXPECT_EQ(mentions("when reading marker, in readCount()"), 1);
	EXPECT_EQ(mentions("when reading integer, 4 bytes, in readValue()"), 1);
	EXPECT_EQ(mentions("in readData()"), 0);
}

namespace {

std::string sRegressionInput(const std::string& name) {
	return sReadFile(std::string(std::getenv("ORVALIS_SOURCE_DIR")) + "/Fuzz/Regressions/BinaryPropertyList/" + name);
}

// Object 0: a dictionary whose one key "s" (the last object) holds object 1.
// Objects 1 to count start 4 bytes apart inside one run of string headers:
// each is an ASCII string of 4112 bytes overlapping the next ones.
std::string sOverlappingStrings(UInt64 count) {
	SListBuilder builder;
	builder.mReferenceSize = 2;
	builder.mObjects = {sBytes({0xD1, 0, int(count + 1), 0, 1}), std::string()};
	for (UInt64 i = 0; i < count + 1040; i++)
		builder.mObjects[1] += sBytes({0x5F, 0x11, 0x10, 0x10});
	for (UInt64 i = 2; i <= count; i++)
		builder.mObjects.push_back(std::string());
	builder.mObjects.push_back(sBytes({0x51, 's'}));
	builder.mOffset = [count](UInt64 index, UInt64 offset) {
		return ((index >= 1) && (index <= count)) ? 13 + (index - 1) * 4 : offset;
	};
	return builder.build();
}

} // namespace

// 16000 entries of the offset table pointing at one 64 KiB string (under an
// empty root) used to be decoded once each: 81 KB made 2.8 GB. One offset is
// now one decoded text; decoded anew, the texts would pass the bound on
// decoded bytes (four times the list's size) and the list would be refused.
TEST(CBinaryPropertyListTests, AStringSharedByManyObjectsIsDecodedOnce) {
	std::string bytes = sRegressionInput("overlapping-string-objects.bplist");
	ASSERT_EQ(bytes.size(), 81584u) << "regression input not found";
	UInt64 error = 1;
	CDictionary dictionary = sOpen(bytes, error);
	EXPECT_EQ(error, 0u);
	EXPECT_EQ(dictionary.getCount(), 0u);
}

// Strings at distinct offsets that overlap each other decode to more text
// than the list holds; past four times its size the list is refused.
TEST(CBinaryPropertyListTests, OverlappingStringsBeyondTheListsSizeAreRefused) {
	UInt64 error = 1;
	CDictionary dictionary = sOpen(sOverlappingStrings(2), error);
	EXPECT_EQ(error, 0u);
	EXPECT_EQ(dictionary.getString(CString("s")).getLength(), 4112u);
	dictionary = sOpen(sOverlappingStrings(1000), error);
	EXPECT_EQ(error, kBinaryPropertyListUnknownFormatError);
	EXPECT_EQ(dictionary.getCount(), 0u);
}

// Each level holds the next one twice: a recursive walk would meet 2^40
// dictionaries in a list of a few hundred bytes.
TEST(CBinaryPropertyListTests, SharedLevelsThatUnfoldBeyondTheBoundAreRefused) {
	auto build = [](UInt32 levels) {
		SListBuilder builder;
		// Objects: the key "a", the key "b", then the levels, the last empty.
		builder.mObjects = {sBytes({0x51, 'a'}), sBytes({0x51, 'b'})};
		for (UInt32 level = 0; level < levels; level++)
			builder.mObjects.push_back(sBytes({0xD2, 0, 1, int(level + 3), int(level + 3)}));
		builder.mObjects.push_back(sBytes({0xD0}));
		builder.mTopObject = 2;
		return builder.build();
	};
	UInt64 error = 1;
	EXPECT_EQ(sOpen(build(10), error).getCount(), 2u);
	EXPECT_EQ(error, 0u);
	EXPECT_EQ(sOpen(build(40), error).getCount(), 0u);
	EXPECT_EQ(error, kBinaryPropertyListUnknownFormatError);
}

namespace {

// Looks up every key the list was made with, through every level.
void sWalk(const CDictionary& dictionary, UInt32 depth) {
	static const char* const kKeys[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
	if (depth > 4)
		return;
	for (const char* key : kKeys) {
		const SDictionaryItem* item = dictionary.getItem(CString(key));
		if (item == nullptr)
			continue;
		if (item->mType == SDictionaryItem::kDictionary)
			sWalk(CDictionary::getDictionary(*item), depth + 1);
		else if (item->mType == SDictionaryItem::kArrayOfDictionaries) {
			const TArray<CDictionary>& dictionaries = CDictionary::getArrayOfDictionaries(*item);
			for (UInt32 i = 0; i < dictionaries.getCount(); i++)
				sWalk(dictionaries.getAt(i), depth + 1);
		}
	}
}

} // namespace

// Run under the sanitizers: every truncation and a flipped bit in every byte
// of a list must be refused or read without touching memory outside the data.
TEST(CBinaryPropertyListTests, TruncatedAndBitFlippedListsAreHandledCleanly) {
	std::string bytes = sPlistlibList(
	    "{'a': {'b': [{'c': 'x\\u00e9'}, {'d': 2**40}], 'e': ['s', 't']}, 'f': 200, 'g': 1.5, 'h': True}");
	ASSERT_FALSE(bytes.empty());
	// The reports go to a log file of this test, not to the terminal.
	sSetDefaultLogFile(CLogFile(CFile(CFilesystemPath(CString((sTestTemporaryFolder() + "/fuzz.log").c_str())))));
	UInt32 opened = 0;
	for (std::size_t length = 0; length <= bytes.size(); length++) {
		UInt64 error = 0;
		CDictionary dictionary = sOpen(bytes.substr(0, length), error);
		sWalk(dictionary, 0);
		opened += (error == 0);
	}
	// Only the whole list has its trailer at the end.
	EXPECT_EQ(opened, 1u);
	for (std::size_t index = 0; index < bytes.size(); index++)
		for (UInt32 bit = 0; bit < 8; bit += 3) {
			std::string damaged = bytes;
			damaged[index] = char(UInt8(damaged[index]) ^ (1u << bit));
			UInt64 error = 0;
			CDictionary dictionary = sOpen(damaged, error);
			sWalk(dictionary, 0);
		}
}
} // namespace CBinaryPropertyListTests
