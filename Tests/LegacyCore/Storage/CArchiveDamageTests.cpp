// Damaged and hostile archives: every one is refused with 'CArc' 1 or 2 (or
// opens and reads without a read outside the bytes), never a crash, a hang
// or an internal check.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CArchiveTestSupport.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CArchiveDamageTests {

namespace {

// Writes the low count bytes of value, most significant first, dropping any higher bytes. For
// example, sBigEndian(0x0102, 3) gives 00 01 02, and sBigEndian(300, 1) gives the single byte 44.
std::string sBigEndian(UInt64 value, size_t count) {
	std::string bytes(count, '\0');
	for (size_t i = count; i > 0; i--) {
		bytes[i - 1] = char(value & 0xFF);
		value >>= 8;
	}
	return bytes;
}

// "bplist00", the objects, the offset table and the trailer.
std::string sAssemble(const std::vector<std::string>& objects, UInt64 top, size_t referenceSize = 1,
                      size_t offsetSize = 1) {
	// Each offset is measured from the start of the bytes, header included, so the first object
	// sits at 8. The trailer is 32 bytes: six zero bytes, the offset size, the reference size,
	// then the object count, top index and table start, eight bytes each.
	std::string bytes = "bplist00";
	std::vector<UInt64> offsets;
	for (const std::string& object : objects) {
		offsets.push_back(bytes.size());
		bytes += object;
	}
	UInt64 tableStart = bytes.size();
	for (UInt64 offset : offsets)
		bytes += sBigEndian(offset, offsetSize);
	bytes += std::string(6, '\0');
	bytes += char(offsetSize);
	bytes += char(referenceSize);
	bytes += sBigEndian(objects.size(), 8) + sBigEndian(top, 8) + sBigEndian(tableStart, 8);
	return bytes;
}

// Overwrites bytes counted from the end of the data.
std::string sPatchFromEnd(std::string bytes, size_t fromEnd, const std::string& patch) {
	bytes.replace(bytes.size() - fromEnd, patch.size(), patch);
	return bytes;
}

// {"k": 5}
std::string sValidArchive() {
	// Worked through: the objects take 2, 2 and 3 bytes at offsets 8, 10 and 12. The table starts
	// at 15, and the whole archive is 50 bytes. Counted from the end, 35 is the first offset
	// entry, 26 the offset size, 25 the reference size, 24 the object count, 16 the top index and
	// 8 the table start; the patches below use these positions.
	return sAssemble({"\x51k", "\x10\x05", std::string("\xD1\x00\x01", 3)}, 2);
}

// Object i is an array holding object i + 1 down to the empty array at index depth. The key is at
// depth + 1, and the dictionary at depth + 2 maps it to object 0, so its value is nested depth
// arrays deep. Two-byte references and offsets are used because indexes pass 255 at depth 600.
std::string sDeepNesting(size_t depth) {
	std::vector<std::string> objects;
	for (size_t i = 0; i < depth; i++)
		objects.push_back("\xA1" + sBigEndian(i + 1, 2));
	objects.push_back("\xA0");
	objects.push_back("\x51k");
	objects.push_back("\xD1" + sBigEndian(depth + 1, 2) + sBigEndian(0, 2));
	return sAssemble(objects, depth + 2, 2, 2);
}

// Each level an array holding the level below twice: 2^40 values unfolded.
std::string sSharedLevels(size_t levels) {
	// There are levels + 3 objects, 43 for 40 levels. The last object starts at 8 + 1 + 120 + 2 =
	// 131, so one-byte references and offsets are enough.
	std::vector<std::string> objects = {"\xA0"};
	for (size_t i = 1; i <= levels; i++)
		objects.push_back("\xA2" + sBigEndian(i - 1, 1) + sBigEndian(i - 1, 1));
	objects.push_back("\x51k");
	objects.push_back("\xD1" + sBigEndian(levels + 1, 1) + sBigEndian(levels, 1));
	return sAssemble(objects, levels + 2);
}

struct SHostileCase {
	const char* mName;
	// Builds the bytes when the case runs, not when the table is made.
	std::function<std::string()> mMake;
	// The exact error the open must return; 0 means the archive must open and be walked.
	UInt64 mError;
};

const std::vector<SHostileCase>& sHostileCases() {
	// Built once on the first call. ValidControl returning 0 shows that sAssemble itself produces
	// readable archives, so the refusals come from the damage alone.
	static const std::vector<SHostileCase> sCases = {
	    {"ValidControl", [] { return sValidArchive(); }, 0},
	    {"DictionaryHoldingItself",
	     [] {
		     return sAssemble({"\x51k", std::string("\xD1\x00\x01", 3)}, 1);
	     },
	     CArchive::kUnknownFormatError},
	    {"ArrayHoldingItself",
	     [] {
		     return sAssemble({"\x51k", "\xA1\x01", std::string("\xD1\x00\x01", 3)}, 2);
	     },
	     CArchive::kUnknownFormatError},
	    {"NestingDeeperThanAnyDocument", [] { return sDeepNesting(600); }, CArchive::kUnknownFormatError},
	    {"HighBytesInAnASCIIString",
	     [] {
		     return sAssemble({"\x51k",
		                       "\x53"
		                       "a\xE9"
		                       "b",
		                       std::string("\xD1\x00\x01", 3)},
		                      2);
	     },
	     0},
	    {"NestingOfADocument", [] { return sDeepNesting(100); }, 0},
	    {"SharedLevelsUnfoldingIntoBillions", [] { return sSharedLevels(40); }, CArchive::kUnknownFormatError},
	    {"OffsetPastTheTable", [] { return sPatchFromEnd(sValidArchive(), 35, "\xF0"); },
	     CArchive::kUnknownFormatError},
	    {"OffsetIntoTheHeader", [] { return sPatchFromEnd(sValidArchive(), 35, "\x03"); },
	     CArchive::kUnknownFormatError},
	    {"ReferenceOutOfRange",
	     [] {
		     return sAssemble({"\x51k", "\x10\x05", std::string("\xD1\x00\x09", 3)}, 2);
	     },
	     CArchive::kUnknownFormatError},
	    {"KeyThatIsNotAString",
	     [] {
		     return sAssemble({"\x10\x05", std::string("\xD1\x00\x00", 3)}, 1);
	     },
	     CArchive::kUnknownFormatError},
	    {"StringCountPastTheEnd",
	     [] {
		     return sAssemble({"\x51k", "\x5F\x13" + std::string(8, '\x7F'), std::string("\xD1\x00\x01", 3)}, 2);
	     },
	     CArchive::kUnknownFormatError},
	    {"DataCountPastTheEnd",
	     [] {
		     return sAssemble({"\x51k", "\x4E\x01\x02", std::string("\xD1\x00\x01", 3)}, 2);
	     },
	     CArchive::kUnknownFormatError},
	    {"UTF16CountPastTheEnd",
	     [] {
		     return sAssemble({"\x51k", "\x6F\x11\xFF\xFF", std::string("\xD1\x00\x01", 3)}, 2);
	     },
	     CArchive::kUnknownFormatError},
	    {"DictionaryCountPastTheEnd",
	     [] {
		     return sAssemble({"\x51k", "\xDF\x12\x7F\xFF\xFF\xFF"}, 1);
	     },
	     CArchive::kUnknownFormatError},
	    {"IntegerPastTheObjects",
	     [] {
		     return sAssemble({"\x51k", std::string("\xD1\x00\x02", 3), "\x13\x01"}, 1);
	     },
	     CArchive::kUnknownFormatError},
	    {"OffsetSizeZero", [] { return sPatchFromEnd(sValidArchive(), 26, std::string(1, '\0')); },
	     CArchive::kUnknownFormatError},
	    {"ReferenceSizeNine", [] { return sPatchFromEnd(sValidArchive(), 25, "\x09"); }, CArchive::kUnknownFormatError},
	    {"ReferenceSizeZero", [] { return sPatchFromEnd(sValidArchive(), 25, std::string(1, '\0')); },
	     CArchive::kUnknownFormatError},
	    {"ObjectCountHuge", [] { return sPatchFromEnd(sValidArchive(), 24, sBigEndian(UInt64(1) << 62, 8)); },
	     CArchive::kUnknownFormatError},
	    {"ObjectCountZero", [] { return sPatchFromEnd(sValidArchive(), 24, sBigEndian(0, 8)); },
	     CArchive::kUnknownFormatError},
	    {"TopObjectOutOfRange", [] { return sPatchFromEnd(sValidArchive(), 16, sBigEndian(3, 8)); },
	     CArchive::kUnknownFormatError},
	    {"TopObjectNotADictionary", [] { return sPatchFromEnd(sValidArchive(), 16, sBigEndian(1, 8)); },
	     CArchive::kUnknownFormatError},
	    {"TableStartBeyondTheFile", [] { return sPatchFromEnd(sValidArchive(), 8, sBigEndian(~UInt64(0) - 4, 8)); },
	     CArchive::kUnknownFormatError},
	    {"TableStartInTheHeader", [] { return sPatchFromEnd(sValidArchive(), 8, sBigEndian(4, 8)); },
	     CArchive::kUnknownFormatError},
	};
	return sCases;
}

// Opens the bytes; a successful open must read through without trouble.
UInt64 sOpenAndWalk(const std::string& bytes) {
	CData data = sData(bytes);
	CArchive archive(data);
	UInt64 error = archive.open();
	// Only an archive that opened is walked, so the walk reads only trees that the reader
	// accepted.
	if (error == 0)
		sWalkTree(archive.getRootDictionary());
	return error;
}

bool sIsCleanResult(UInt64 error) {
	// The results allowed for random damage, where the exact error cannot be predicted.
	return (error == 0) || (error == CArchive::kNotBigEnoughError) || (error == CArchive::kUnknownFormatError);
}

} // namespace

TEST(CArchiveDamageTests, HostileArchivesAreRefused) {
	for (const SHostileCase& testCase : sHostileCases()) {
		SCOPED_TRACE(testCase.mName);
		// A catcher per case, so each check count belongs to a single case.
		CCheckCatcher catcher;
		EXPECT_EQ(sOpenAndWalk(testCase.mMake()), testCase.mError);
		EXPECT_EQ(catcher.getCheckCount(), 0);
	}
}

TEST(CArchiveDamageTests, TruncatedAndBitFlippedArchivesAreRefusedCleanly) {
	// A small tree of every kind keeps thousands of variants quick under the
	// sanitizers.
	CData written;
	{
		// A small tree with a value of every kind, so truncations and flips reach each way the
		// reader decodes.
		CArchive archive(written, 0, 2);
		ASSERT_EQ(archive.openWriteArchive(), 0u);
		CDictionaryX& root = archive.getRootDictionary();
		root.set("int", SInt32(300));
		root.set("minus", SInt64(-1));
		root.set("real", Float32(1.5f));
		root.set("yes", true);
		root.set("text", "Gr\u00fc\u00dfe \U0001F3B5");
		root.set("data", CData("\x01\x02\x03", 3));
		CArrayX inner = archive.newArray();
		inner += CString("a");
		inner += CString("abcdefghijklmnopq");
		CArrayX outer = archive.newArray();
		outer += inner;
		CDictionaryX child = archive.newDictionary();
		for (SInt32 i = 0; i < 15; i++)
			child.set(CString::format("k%d", int(i)), i);
		child.set("arrays", outer);
		CArrayX children = archive.newArray();
		children += child;
		root.set("children", children);
		ASSERT_EQ(archive.closeWriteArchive(), 0u);
	}
	const std::string good = sBytes(written);
	// The undamaged bytes must open first, or the failures below would say nothing about damage.
	ASSERT_EQ(sOpenAndWalk(good), 0u);

	std::vector<std::string> variants;
	// Every proper prefix, from the empty one up to one byte short.
	for (size_t length = 0; length < good.size(); length++)
		variants.push_back(good.substr(0, length));
	// Each single-bit flip, eight per byte.
	for (size_t position = 0; position < good.size(); position++)
		for (int bit = 0; bit < 8; bit++) {
			std::string variant = good;
			variant[position] = char(variant[position] ^ (1 << bit));
			variants.push_back(variant);
		}
	// A fixed seed gives the same variants on every run, so a failure can be repeated.
	std::mt19937 random(20261212);
	for (int i = 0; i < 1500; i++) {
		std::string variant = good;
		// One to three bytes changed. A write may store the byte already there, so a variant can
		// equal the good bytes and count as opened.
		int changes = 1 + int(random() % 3);
		for (int j = 0; j < changes; j++)
			variant[random() % variant.size()] = char(random() & 0xFF);
		variants.push_back(variant);
	}

	CCheckCatcher catcher;
	size_t opened = 0;
	for (const std::string& variant : variants) {
		UInt64 error = sOpenAndWalk(variant);
		// ASSERT stops at the first unclean result and shows its length and error in hex.
		ASSERT_TRUE(sIsCleanResult(error)) << "length " << variant.size() << ", error " << std::hex << error;
		if (error == 0)
			opened++;
	}
	EXPECT_EQ(catcher.getCheckCount(), 0);
	// There are 9 × size + 1500 variants, so passing 4000 needs the good archive to be at least
	// 278 bytes.
	EXPECT_GT(variants.size(), 4000u);
	// Flips inside text or numbers leave a readable archive.
	EXPECT_GT(opened, 0u);
	// At least one variant is refused, so the damage reaches the checks as well as passing through
	// them.
	EXPECT_LT(opened, variants.size());
}
} // namespace CArchiveDamageTests
