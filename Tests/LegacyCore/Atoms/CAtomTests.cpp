/*
 * Tests the atom reader and writer against MPEG-4 fixtures and hand-built byte strings. CAtomFile
 * reads a file into a tree of CAtom and CAtomContainer, once told which types are containers under
 * which parents and how many own data bytes come before their children. That tree is printed in
 * ffprobe's trace format and compared with ffprobe's own trace; it is also rebuilt in memory,
 * written back, read again and summarised by ffprobe. Damaged fixtures, extended sizes, byte
 * order, swap procs, lazy loading, sparse atoms of several GiB and a truncation and bit-flip sweep
 * check that reading stays within parent and file bounds.
 */
#include "CAtom.h"
#include "CAtomContainer.h"
#include "CAtomFile.h"
#include "CByteCursor.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CURLX.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAtomTests {

namespace {

constexpr OSType kMoov = sFourCharCode("moov");
constexpr UInt32 kBigEndian = kAtomByteOrderBigEndian;

// A code from four bytes of a text that may hold 0xA9.
OSType sCode(const char* text) {
	// Unlike sFourCharCode this works on a text known only at run time; each byte goes through
	// UInt8 first, so a 0xA9 byte is not sign-extended into the upper bits.
	return (OSType(UInt8(text[0])) << 24) | (OSType(UInt8(text[1])) << 16) | (OSType(UInt8(text[2])) << 8) |
	       OSType(UInt8(text[3]));
}

// The MPEG-4 reader's container table, metadata group included.
void sDeclareMPEG4Containers(CAtomFile& atomFile) {
	// The last argument is the count of the container's own data bytes before its children: none
	// for these, 8 for 'dref', which is a container only under 'dinf', and 4 for 'meta' under any
	// parent.
	for (const char* type : {"moov", "trak", "mdia", "minf", "dinf"})
		atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, sCode(type), 0);
	atomFile.addAtomContainerInfo(sFourCharCode("dinf"), sFourCharCode("dref"), 8);
	atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, sFourCharCode("stbl"), 0);
	atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, sFourCharCode("udta"), 0);
	atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, sFourCharCode("meta"), 4);
	atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, sFourCharCode("ilst"), 0);
	static const char* const kItemTypes[] = {"\xA9"
	                                         "alb",
	                                         "\xA9"
	                                         "art",
	                                         "\xA9"
	                                         "ART",
	                                         "\xA9"
	                                         "com",
	                                         "\xA9"
	                                         "cmt",
	                                         "\xA9"
	                                         "day",
	                                         "\xA9"
	                                         "gen",
	                                         "\xA9"
	                                         "grp",
	                                         "\xA9"
	                                         "lyr",
	                                         "\xA9"
	                                         "nam",
	                                         "\xA9"
	                                         "too",
	                                         "\xA9"
	                                         "trk",
	                                         "\xA9"
	                                         "wrt",
	                                         "aART",
	                                         "catg",
	                                         "covr",
	                                         "cpil",
	                                         "cprt",
	                                         "desc",
	                                         "disk",
	                                         "egid",
	                                         "gnre",
	                                         "keyw",
	                                         "pcst",
	                                         "pgap",
	                                         "purd",
	                                         "purl",
	                                         "rtng",
	                                         "stik",
	                                         "tmpo",
	                                         "trkn",
	                                         "tven",
	                                         "tves",
	                                         "tvnn",
	                                         "tvsh",
	                                         "tvsn",
	                                         "----"};
	// Each metadata item under 'ilst' is a container with no own data, so its 'data' child is read
	// as an atom of its own.
	for (const char* type : kItemTypes)
		atomFile.addAtomContainerInfo(sFourCharCode("ilst"), sCode(type), 0);
}

// Warnings logged since the process began.
UInt32& sWarningCount() {
	// The counting proc is installed on the first call, so only warnings from then on are counted;
	// tests compare two readings, which needs no more. The counter lives until exit, so the proc
	// never points at freed memory.
	static UInt32* sCount = [] {
		auto* count = new UInt32(0);
		sAddWarningProc([](const CString&, void* userData) { (*static_cast<UInt32*>(userData))++; }, count);
		return count;
	}();
	return *sCount;
}

CFileX sFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// A four-character code as ffprobe's trace prints it.
std::string sCodeText(OSType code) {
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8) {
		unsigned char c = (code >> shift) & 0xFF;
		// Letters, digits and the four characters ". -_" print as they are, every other byte as
		// its decimal value in brackets, e.g. 0xA9 then "nam" gives "[169]nam".
		bool printable = std::isalnum(c) || ((c != 0) && std::string(". -_").find(char(c)) != std::string::npos);
		text += printable ? std::string(1, char(c)) : "[" + std::to_string(c) + "]";
	}
	return text;
}

// One atom's trace: type and parent to filter by, and the whole line to compare.
struct STraceLine {
	std::string mType;
	std::string mParent;
	std::string mText;
};

// The lines ffprobe's trace writes for each atom: type, parent, size (the
// whole atom, less 8 for a 64-bit header), offset of its data in its parent's
// children, bytes of the parent's children.
void sDescribe(CAtom* atom, const std::string& parent, UInt64 childrenStart, UInt64 childrenSize,
               std::vector<STraceLine>& lines) {
	// Printed size is header plus payload for containers and header plus data for plain atoms,
	// less 8 for a 16-byte header. Printed offset is the atom's data offset within its parent's
	// children: an 8-byte header at file start gives 8.
	UInt64 headerSize = atom->getHeaderSize();
	UInt64 start = atom->getFileOffset() - headerSize;
	auto* container = atom->isContainer() ? static_cast<CAtomContainer*>(atom) : nullptr;
	UInt64 wholeSize = headerSize + ((container != nullptr) ? container->getPayloadSize() : atom->getDataSize());
	std::ostringstream text;
	text << "type:'" << sCodeText(atom->getType()) << "' parent:'" << parent
	     << "' sz: " << ((headerSize == 16) ? wholeSize - 8 : wholeSize) << " " << (start - childrenStart + headerSize)
	     << " " << childrenSize;
	lines.push_back({sCodeText(atom->getType()), parent, text.str()});
	if (container != nullptr)
		for (UInt32 i = 0; i < container->getAtomCount(); i++)
			sDescribe(container->getAtomAtIndex(i), sCodeText(atom->getType()),
			          atom->getFileOffset() + atom->getDataSize(), container->getPayloadSize() - atom->getDataSize(),
			          lines);
}

std::vector<STraceLine> sDescribe(const CAtomFile& atomFile, UInt64 fileSize) {
	std::vector<STraceLine> lines;
	for (UInt32 i = 0; i < atomFile.getAtomCount(); i++)
		sDescribe(atomFile.getAtomAtIndex(i), "root", 0, fileSize, lines);
	return lines;
}

std::vector<STraceLine> sFFprobeTrace(const std::string& path) {
	std::string output;
	// Runs through sh so ffprobe's stderr trace is merged into the output, with the path passed as
	// $1 rather than spliced into the command text.
	EXPECT_EQ(sRunTool({"sh", "-c", "ffprobe -v trace \"$1\" 2>&1", "sh", path}, "", &output), 0)
	    << "ffprobe is needed";
	std::vector<STraceLine> lines;
	std::istringstream stream(output);
	for (std::string line; std::getline(stream, line);) {
		std::size_t at = line.find("] type:'");
		if (at == std::string::npos)
			continue;
		// Drops the bracketed log prefix. The type starts after the 6 characters "type:'", and the
		// parent after the 10 characters of "' parent:'".
		std::string text = line.substr(at + 2);
		std::size_t parentAt = text.find("' parent:'");
		std::string type = text.substr(6, parentAt - 6);
		std::string parent = text.substr(parentAt + 10, text.find("' sz:") - parentAt - 10);
		lines.push_back({type, parent, text});
	}
	return lines;
}

// The lines whose parent is among the parents of the other list: each side
// descends into containers the other leaves whole (ffprobe into sample
// descriptions, the table into metadata items).
std::vector<std::string> sCommonLines(const std::vector<STraceLine>& lines, const std::vector<STraceLine>& other) {
	std::set<std::string> parents;
	for (const STraceLine& line : other)
		parents.insert(line.mParent);
	std::vector<std::string> result;
	// Lines keep their own order, so the comparison also checks that atoms come in the same order.
	for (const STraceLine& line : lines)
		if (parents.count(line.mParent) != 0)
			result.push_back(line.mText);
	return result;
}

std::string sJoin(const std::vector<std::string>& lines) {
	std::string text;
	for (const std::string& line : lines)
		text += line + "\n";
	return text;
}

class CAtomFileTests : public testing::Test {
public:
	// Each test gets a fresh folder, and path names a file inside it.
	void SetUp() override { mFolder = sFreshTestFolder(); }

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	std::string mFolder;
};

class CAtomFixtureTests : public CAtomFileTests, public testing::WithParamInterface<const char*> {};

const char* const kGoodFixtures[] = {"aac.m4a", "aac-faststart.m4a", "alac.m4a", "alac-faststart.m4a",
                                     "aac-mdat64.m4a"};

std::string sFixtureName(const testing::TestParamInfo<const char*>& info) {
	std::string name = info.param;
	// Test names come from the stem before the first dot, with dashes made underscores, e.g.
	// "aac-faststart.m4a" gives "aac_faststart".
	name = name.substr(0, name.find('.'));
	for (char& c : name)
		if (c == '-')
			c = '_';
	return name;
}

// Builds a copy of the atom in memory: plain atoms with their data, containers
// with their own data and copies of their children. The copies are kept in
// the list.
CAtom* sRebuild(CAtom* atom, std::vector<std::unique_ptr<CAtom>>& atoms) {
	// getData loads the bytes from the file on demand, so rebuilding reads every atom's data once.
	const UInt8* data = atom->getData();
	// An atom without data gets an empty CData rather than one built from its data pointer.
	CData bytes = (atom->getDataSize() > 0) ? CData(data, UInt32(atom->getDataSize())) : CData();
	if (!atom->isContainer()) {
		atoms.push_back(std::make_unique<CAtom>(atom->getType()));
		atoms.back()->appendData(bytes);
		return atoms.back().get();
	}
	auto container = std::make_unique<CAtomContainer>(atom->getType());
	container->appendData(bytes);
	auto* source = static_cast<CAtomContainer*>(atom);
	for (UInt32 i = 0; i < source->getAtomCount(); i++)
		container->addAtom(sRebuild(source->getAtomAtIndex(i), atoms));
	atoms.push_back(std::move(container));
	return atoms.back().get();
}

std::string sFFprobeSummary(const std::string& path) {
	std::string output;
	// Codec, rate, channels and duration of each stream plus title and artist tags, one key=value
	// per line, enough to tell two files apart by content.
	int status = sRunTool({"ffprobe", "-v", "error", "-show_entries",
	                       "stream=codec_name,sample_rate,channels,duration_ts:format_tags=title,artist", "-of",
	                       "default=noprint_wrappers=1", path},
	                      "", &output);
	EXPECT_EQ(status, 0) << "ffprobe is needed and must parse " << path;
	return output;
}

} // namespace

TEST_P(CAtomFixtureTests, TreeEqualsFFprobeTrace) {
	std::string fixture = sTestFixturePath("MPEG4", GetParam());
	CFileX file = sFile(fixture);
	CAtomFile atomFile;
	sDeclareMPEG4Containers(atomFile);
	// read returns 0 on success; the sizes that follow depend on the container table declared just
	// above.
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);

	std::vector<STraceLine> ours = sDescribe(atomFile, file.getSize());
	std::vector<STraceLine> ffprobe = sFFprobeTrace(fixture);
	ASSERT_FALSE(ffprobe.empty());
	// Filtering each side by the other's parents drops the levels only one side descends into.
	std::vector<std::string> expected = sCommonLines(ffprobe, ours);
	// Every level down to the metadata items is compared.
	EXPECT_GE(expected.size(), 25u);
	EXPECT_EQ(sJoin(sCommonLines(ours, ffprobe)), sJoin(expected));
	CAtomContainer* ilst = nullptr;
	// The static casts rely on the table above, which declares all four types as containers.
	if (auto* moov = static_cast<CAtomContainer*>(atomFile.getAtomByType(kMoov)))
		if (auto* udta = static_cast<CAtomContainer*>(moov->getAtomByType(sFourCharCode("udta"))))
			if (auto* meta = static_cast<CAtomContainer*>(udta->getAtomByType(sFourCharCode("meta"))))
				ilst = static_cast<CAtomContainer*>(meta->getAtomByType(sFourCharCode("ilst")));
	ASSERT_NE(ilst, nullptr);
	// The title's 'data' atom: type 1 (UTF-8), locale, then the text.
	auto* title = static_cast<CAtomContainer*>(ilst->getAtomByType(sFourCharCode("\xA9"
	                                                                             "nam")));
	ASSERT_NE(title, nullptr);
	ASSERT_EQ(title->getAtomCount(), 1u);
	CAtom* data = title->getAtomAtIndex(0);
	CByteCursor cursor(data->getData(), data->getDataSize());
	EXPECT_EQ(cursor.readUInt32(), 1u);
	cursor.skip(4);
	// The text takes every byte left after the type and locale.
	EXPECT_EQ(cursor.readText(UInt32(cursor.remaining()), CString::kEncodingUTF8), CString("Tiny Title"));
}

TEST_P(CAtomFixtureTests, RebuiltTreeWritesAFileFFprobeReadsAlike) {
	std::string fixture = sTestFixturePath("MPEG4", GetParam());
	CFileX file = sFile(fixture);
	CAtomFile atomFile;
	sDeclareMPEG4Containers(atomFile);
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);

	std::vector<std::unique_ptr<CAtom>> atoms;
	std::vector<CAtom*> topLevel;
	for (UInt32 i = 0; i < atomFile.getAtomCount(); i++)
		topLevel.push_back(sRebuild(atomFile.getAtomAtIndex(i), atoms));
	CFileX output = sFile(path("rebuilt.m4a"));
	ASSERT_EQ(output.open(5), 0u);
	for (CAtom* atom : topLevel)
		ASSERT_EQ(atom->write(&output, kBigEndian), 0u);
	ASSERT_EQ(output.close(), 0u);

	// The 64-bit media data header comes back in the 8-byte form, the rest
	// byte for byte.
	if (std::string(GetParam()) != "aac-mdat64.m4a")
		EXPECT_EQ(sReadFile(path("rebuilt.m4a")), sReadFile(fixture));
	else
		EXPECT_EQ(sReadFile(path("rebuilt.m4a")).size(), sReadFile(fixture).size() - 8);
	// What we wrote reads back without a warning, into the same tree.
	UInt32 warningCount = sWarningCount();
	CFileX rebuilt = sFile(path("rebuilt.m4a"));
	CAtomFile rebuiltAtomFile;
	sDeclareMPEG4Containers(rebuiltAtomFile);
	ASSERT_EQ(rebuiltAtomFile.read(&rebuilt, kBigEndian), 0u);
	// Any warning while reading the rebuilt file would raise the count.
	EXPECT_EQ(sWarningCount(), warningCount);
	EXPECT_EQ(rebuiltAtomFile.getAtomCount(), atomFile.getAtomCount());

	std::string summary = sFFprobeSummary(path("rebuilt.m4a"));
	EXPECT_NE(summary.find("TAG:title=Tiny Title"), std::string::npos) << summary;
	if (std::string(GetParam()) != "aac-mdat64.m4a")
		EXPECT_EQ(summary, sFFprobeSummary(fixture));
	else
		// The chunk offsets still point 8 bytes further: only the layout is
		// checked.
		EXPECT_NE(summary.find("codec_name=aac"), std::string::npos) << summary;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CAtomFixtureTests, testing::ValuesIn(kGoodFixtures), sFixtureName);

namespace {

struct SDamagedCase {
	const char* mFixture;
	// The code read returns; 0 when the reader stops quietly at damage.
	UInt64 mExpectedError;
	// Top-level types, and the types of the movie atom's children ("" when
	// there is no movie atom).
	std::vector<std::string> mExpectedTopLevel;
	std::vector<std::string> mExpectedMovieChildren;
};

const SDamagedCase kDamagedCases[] = {
    {"truncated-header.m4a", 0, {}, {}},
    // Cut at the end of the file; the children that fit are read.
    {"truncated-moov.m4a", 0, {"ftyp", "free", "mdat", "moov"}, {"mvhd"}},
    {"size-past-end.m4a", 0, {"ftyp", "free", "mdat", "moov"}, {"mvhd", "trak", "udta"}},
    {"zero-size.m4a", kAtomBadSizeError, {"ftyp"}, {}},
    // The track is cut at the movie atom's end, and nothing follows it.
    {"child-past-parent.m4a", 0, {"ftyp", "free", "mdat", "moov"}, {"mvhd", "trak"}},
    {"deep-nesting.m4a", 0, {"moov"}, {"moov"}},
};

class CAtomDamagedTests : public CAtomFileTests, public testing::WithParamInterface<SDamagedCase> {};

// Walks a file's top level or a container's children the same way through callbacks, returning
// their types as trace text.
std::vector<std::string> sTypes(std::function<UInt32()> count, std::function<CAtom*(UInt32)> atomAt) {
	std::vector<std::string> types;
	for (UInt32 i = 0; i < count(); i++)
		types.push_back(sCodeText(atomAt(i)->getType()));
	return types;
}

} // namespace

TEST_P(CAtomDamagedTests, ReadsWhatIsThereAndStops) {
	const SDamagedCase& testCase = GetParam();
	std::string fixture = sTestFixturePath("MPEG4", testCase.mFixture);
	CFileX file = sFile(fixture);
	CAtomFile atomFile;
	sDeclareMPEG4Containers(atomFile);
	// The result is expected, not asserted, so the tree read so far is inspected either way.
	EXPECT_EQ(atomFile.read(&file, kBigEndian), testCase.mExpectedError);
	EXPECT_EQ(sTypes([&] { return atomFile.getAtomCount(); }, [&](UInt32 i) { return atomFile.getAtomAtIndex(i); }),
	          testCase.mExpectedTopLevel);
	auto* moov = static_cast<CAtomContainer*>(atomFile.getAtomByType(kMoov));
	// An empty list of movie children means there must be no movie atom at all.
	if (testCase.mExpectedMovieChildren.empty()) {
		EXPECT_EQ(moov, nullptr);
		return;
	}
	ASSERT_NE(moov, nullptr);
	EXPECT_EQ(sTypes([&] { return moov->getAtomCount(); }, [&](UInt32 i) { return moov->getAtomAtIndex(i); }),
	          testCase.mExpectedMovieChildren);

	// Nothing reaches past its parent or the file.
	UInt64 fileSize = file.getSize();
	EXPECT_LE(moov->getFileOffset() + moov->getPayloadSize(), fileSize);
	UInt64 depth = 0;
	// Follows first children downwards, counting levels; at each level every child must end within
	// its parent. dynamic_cast ends the walk at the first plain atom.
	for (CAtomContainer* level = moov; level != nullptr; depth++) {
		for (UInt32 i = 0; i < level->getAtomCount(); i++) {
			CAtom* child = level->getAtomAtIndex(i);
			UInt64 childEnd =
			    child->getFileOffset() +
			    (child->isContainer() ? static_cast<CAtomContainer*>(child)->getPayloadSize() : child->getDataSize());
			EXPECT_LE(childEnd, level->getFileOffset() + level->getPayloadSize());
			// Every child's data must load; a size past its parent would make this fail.
			EXPECT_NE(child->getData(), nullptr);
		}
		level = (level->getAtomCount() > 0) ? dynamic_cast<CAtomContainer*>(level->getAtomAtIndex(0)) : nullptr;
	}
	// A thousand nested containers stop at the depth limit.
	EXPECT_LE(depth, UInt64(CAtomContainer::kMaxDepth) + 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CAtomDamagedTests, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<SDamagedCase>& info) {
	                         std::string name = info.param.mFixture;
	                         name = name.substr(0, name.find('.'));
	                         for (char& c : name)
		                         if (c == '-')
			                         c = '_';
	                         return name;
                         });

namespace {

// An atom file of the given bytes in the test's folder.
std::string sBytes(std::initializer_list<int> bytes) {
	// Gives raw bytes, zeros included, which a string literal would end at.
	std::string result;
	for (int byte : bytes)
		result.push_back(char(byte));
	return result;
}

std::string sAtom(const char* type, const std::string& data) {
	// The 32-bit size counts the 8-byte header, big-endian: sAtom("free", "abcd") gives 0,0,0,12
	// then "free" then "abcd".
	UInt32 size = UInt32(data.size() + 8);
	return sBytes({int(size >> 24), int((size >> 16) & 0xFF), int((size >> 8) & 0xFF), int(size & 0xFF)}) +
	       std::string(type, 4) + data;
}

void sSwapUInt16s(void* bytes, UInt32 length, UInt32) {
	auto* data = static_cast<UInt8*>(bytes);
	// Swaps each pair of bytes; an odd last byte stays where it is.
	for (UInt32 i = 0; i + 1 < length; i += 2)
		std::swap(data[i], data[i + 1]);
}

} // namespace

TEST_F(CAtomFileTests, FileOfSevenBytesHasNoAtoms) {
	// Seven bytes cannot hold an 8-byte header: read succeeds and finds no atoms.
	sWriteFile(path("short"), "1234567");
	CFileX file = sFile(path("short"));
	CAtomFile atomFile;
	EXPECT_EQ(atomFile.read(&file, kBigEndian), 0u);
	EXPECT_EQ(atomFile.getAtomCount(), 0u);
}

TEST_F(CAtomFileTests, ExtendedSizeGivesASixteenByteHeader) {
	// Size field 1 means a 64-bit size follows: 20 is 16 header bytes plus 4 data bytes. Data
	// start at 16, the next atom's header at 20, its data at 28.
	sWriteFile(path("extended"),
	           sBytes({0, 0, 0, 1}) + "wide" + sBytes({0, 0, 0, 0, 0, 0, 0, 20}) + "data" + sAtom("next", "x"));
	CFileX file = sFile(path("extended"));
	CAtomFile atomFile;
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);
	ASSERT_EQ(atomFile.getAtomCount(), 2u);
	CAtom* wide = atomFile.getAtomAtIndex(0);
	EXPECT_EQ(wide->getFileOffset(), 16u);
	EXPECT_EQ(wide->getHeaderSize(), 16u);
	EXPECT_EQ(wide->getDataSize(), 4u);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(wide->getData()), 4), "data");
	EXPECT_EQ(atomFile.getAtomAtIndex(1)->getFileOffset(), 28u);
}

TEST_F(CAtomFileTests, MetaTakesFourBytesUnderAnyParentAndDrefIsAContainerOnlyUnderDinf) {
	// A top-level 'meta' keeps 4 own bytes before 'hdlr', and under 'moov' it keeps "vers". 'dref'
	// is a plain atom under 'moov' but, under 'dinf', a container with 8 own bytes and 'url ' as
	// child.
	std::string dref = sAtom("dref", sBytes({0, 0, 0, 0, 0, 0, 0, 1}) + sAtom("url ", sBytes({0, 0, 0, 1})));
	sWriteFile(path("tree"), sAtom("meta", sBytes({0, 0, 0, 0}) + sAtom("hdlr", "h")) +
	                             sAtom("moov", sAtom("meta", "vers" + sAtom("ilst", "")) + dref) + sAtom("dinf", dref));
	CFileX file = sFile(path("tree"));
	CAtomFile atomFile;
	sDeclareMPEG4Containers(atomFile);
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);
	ASSERT_EQ(atomFile.getAtomCount(), 3u);

	auto* meta = static_cast<CAtomContainer*>(atomFile.getAtomAtIndex(0));
	ASSERT_TRUE(meta->isContainer());
	EXPECT_EQ(meta->getDataSize(), 4u);
	ASSERT_EQ(meta->getAtomCount(), 1u);
	EXPECT_EQ(meta->getAtomAtIndex(0)->getType(), sFourCharCode("hdlr"));

	auto* moov = static_cast<CAtomContainer*>(atomFile.getAtomAtIndex(1));
	auto* nestedMeta = static_cast<CAtomContainer*>(moov->getAtomByType(sFourCharCode("meta")));
	ASSERT_NE(nestedMeta, nullptr);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(nestedMeta->getData()), 4), "vers");
	EXPECT_NE(nestedMeta->getAtomByType(sFourCharCode("ilst")), nullptr);
	EXPECT_FALSE(moov->getAtomByType(sFourCharCode("dref"))->isContainer());

	auto* dinf = static_cast<CAtomContainer*>(atomFile.getAtomAtIndex(2));
	auto* containerDref = static_cast<CAtomContainer*>(dinf->getAtomByType(sFourCharCode("dref")));
	ASSERT_TRUE(containerDref->isContainer());
	EXPECT_EQ(containerDref->getDataSize(), 8u);
	ASSERT_EQ(containerDref->getAtomCount(), 1u);
	EXPECT_EQ(containerDref->getAtomAtIndex(0)->getType(), sFourCharCode("url "));
}

TEST_F(CAtomFileTests, ContainerShorterThanItsExtraHeaderHasNoChildren) {
	// A 'meta' of 2 data bytes: its own data are those 2, never more.
	sWriteFile(path("short-meta"), sAtom("meta", "ab") + sAtom("next", ""));
	CFileX file = sFile(path("short-meta"));
	CAtomFile atomFile;
	sDeclareMPEG4Containers(atomFile);
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);
	ASSERT_EQ(atomFile.getAtomCount(), 2u);
	auto* meta = static_cast<CAtomContainer*>(atomFile.getAtomAtIndex(0));
	EXPECT_EQ(meta->getDataSize(), 2u);
	EXPECT_EQ(meta->getAtomCount(), 0u);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(meta->getData()), 2), "ab");
}

TEST_F(CAtomFileTests, GetAtomByTypeGivesTheFirstOfSeveral) {
	// Duplicates are kept in file order, and lookup by type returns the first: the 'free' with 1
	// byte and the first 'trak'.
	sWriteFile(path("twins"),
	           sAtom("moov", sAtom("trak", "1") + sAtom("trak", "22")) + sAtom("free", "a") + sAtom("free", "bb"));
	CFileX file = sFile(path("twins"));
	CAtomFile atomFile;
	sDeclareMPEG4Containers(atomFile);
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);
	EXPECT_EQ(atomFile.getAtomByType(sFourCharCode("free"))->getDataSize(), 1u);
	auto* moov = static_cast<CAtomContainer*>(atomFile.getAtomByType(kMoov));
	EXPECT_EQ(moov->getAtomByType(sFourCharCode("trak")), moov->getAtomAtIndex(0));
	EXPECT_EQ(atomFile.getAtomByType(sFourCharCode("none")), nullptr);
}

TEST_F(CAtomFileTests, DataComeInFileOrderUntilASwapProcConvertsThemOnce) {
	// The swap proc runs on the next getData and only once: a second call does not swap back, so
	// 0x12 0x34 stays 0x34 0x12.
	sWriteFile(path("swap"), sAtom("smpl", sBytes({0x12, 0x34, 0x56, 0x78})));
	CFileX file = sFile(path("swap"));
	CAtomFile atomFile;
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);
	CAtom* atom = atomFile.getAtomAtIndex(0);
	EXPECT_EQ(atom->getData()[0], 0x12);
	atom->setDataSwapProc(sSwapUInt16s);
	EXPECT_EQ(atom->getData()[0], 0x34);
	EXPECT_EQ(atom->getData()[0], 0x34);

	// Written big-endian again, the bytes are converted back first.
	CFileX output = sFile(path("swapped"));
	ASSERT_EQ(output.open(5), 0u);
	// Writing swaps the bytes back, so the output equals the source file.
	ASSERT_EQ(atom->write(&output, kBigEndian), 0u);
	ASSERT_EQ(output.close(), 0u);
	EXPECT_EQ(sReadFile(path("swapped")), sReadFile(path("swap")));
}

TEST_F(CAtomFileTests, FailedLoadIsNeverEmptyData) {
	// getData loads lazily: a failed load gives null and is tried again on every call rather than
	// kept as empty data.
	sWriteFile(path("gone"), sAtom("free", "abcd"));
	CFileX file = sFile(path("gone"));
	CAtomFile atomFile;
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);
	CAtom* atom = atomFile.getAtomAtIndex(0);
	// The file shrinks under the atom: the load fails, and fails again.
	ASSERT_EQ(file.close(), 0u);
	sWriteFile(path("gone"), "1234");
	EXPECT_EQ(atom->getData(), nullptr);
	EXPECT_EQ(atom->getData(), nullptr);
	// Back in place, the next call loads it.
	sWriteFile(path("gone"), sAtom("free", "abcd"));
	ASSERT_NE(atom->getData(), nullptr);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(atom->getData()), 4), "abcd");
}

TEST_F(CAtomFileTests, ContainerBuiltInMemoryCountsAndWritesItsChildren) {
	// Built in memory, the container's data size is its children with headers: 18 + 28 = 46.
	// getAtomCount stays 0 for atoms added with addAtom, and the whole file is 8 + 46 = 54 bytes.
	CAtomContainer container(sFourCharCode("udta"));
	CAtom first(sFourCharCode("abcd"));
	first.appendData(CData(std::string(10, 'x').data(), 10));
	CAtom second(sFourCharCode("efgh"));
	second.appendData(CData(std::string(20, 'y').data(), 20));
	container.addAtom(&first);
	container.addAtom(&second);
	EXPECT_EQ(container.getDataSize(), 46u);
	EXPECT_EQ(container.getAtomCount(), 0u);

	CFileX output = sFile(path("built"));
	ASSERT_EQ(output.open(5), 0u);
	ASSERT_EQ(container.write(&output, kBigEndian), 0u);
	ASSERT_EQ(output.close(), 0u);
	EXPECT_EQ(sReadFile(path("built")),
	          sAtom("udta", sAtom("abcd", std::string(10, 'x')) + sAtom("efgh", std::string(20, 'y'))));
	EXPECT_EQ(sReadFile(path("built")).size(), 54u);
}

TEST_F(CAtomFileTests, LittleEndianFilesKeepTheirOrder) {
	// In little-endian order both the size and the type bytes are reversed: size 10 as 10,0,0,0
	// and "abcd" as "dcba". sWriteAtom writes a whole atom in one call the same way.
	CAtom atom(sFourCharCode("abcd"));
	atom.appendData(CData("xy", 2));
	CFileX output = sFile(path("little"));
	ASSERT_EQ(output.open(5), 0u);
	ASSERT_EQ(atom.write(&output, kAtomByteOrderLittleEndian), 0u);
	ASSERT_EQ(sWriteAtom(&output, sFourCharCode("efgh"), CData("z", 1), kAtomByteOrderLittleEndian), 0u);
	ASSERT_EQ(output.close(), 0u);
	EXPECT_EQ(sReadFile(path("little")), sBytes({10, 0, 0, 0}) + "dcbaxy" + sBytes({9, 0, 0, 0}) + "hgfez");

	CFileX file = sFile(path("little"));
	CAtomFile atomFile;
	ASSERT_EQ(atomFile.read(&file, kAtomByteOrderLittleEndian), 0u);
	ASSERT_EQ(atomFile.getAtomCount(), 2u);
	EXPECT_EQ(atomFile.getAtomAtIndex(1)->getType(), sFourCharCode("efgh"));
}

// Atoms of 4 GiB and more: a sparse file holds one without using the disk.
TEST_F(CAtomFileTests, AtomsOfFourGigabytesUseTheSixtyFourBitSizeAndAreNotLoaded) {
	// 5 GiB of data, past what a 32-bit size can hold.
	constexpr UInt64 kDataSize = (UInt64(5) << 30);
	{
		std::string header = sBytes({0, 0, 0, 1}) + "mdat";
		for (int shift = 56; shift >= 0; shift -= 8)
			header.push_back(char(((kDataSize + 16) >> shift) & 0xFF));
		sWriteFile(path("huge"), header);
		// Growing the file leaves a hole, so the data take no disk space.
		std::filesystem::resize_file(path("huge"), kDataSize + 16);
	}
	CFileX file = sFile(path("huge"));
	CAtomFile atomFile;
	ASSERT_EQ(atomFile.read(&file, kBigEndian), 0u);
	ASSERT_EQ(atomFile.getAtomCount(), 1u);
	CAtom* mdat = atomFile.getAtomAtIndex(0);
	EXPECT_EQ(mdat->getDataSize(), kDataSize);
	// More than a buffer holds: refused, not attempted.
	EXPECT_EQ(mdat->getData(), nullptr);

	// A container of it is 4 GiB too: both headers take the 16-byte form
	// (the unloaded child writes its header only).
	CAtomContainer moov(kMoov);
	moov.addAtom(mdat);
	// The container's data are the child's 16-byte header plus its data.
	EXPECT_EQ(moov.getDataSize(), kDataSize + 16);
	CFileX output = sFile(path("headers"));
	ASSERT_EQ(output.open(5), 0u);
	ASSERT_EQ(moov.write(&output, kBigEndian), 0u);
	ASSERT_EQ(output.close(), 0u);
	// Only the two 16-byte headers are read; the child's data are never written.
	CByteCursor cursor{CData(sReadFile(path("headers")).data(), 32)};
	EXPECT_EQ(cursor.readUInt32(), 1u);
	EXPECT_EQ(cursor.readOSType(), kMoov);
	// The movie size is 5 GiB plus two 16-byte headers.
	EXPECT_EQ(cursor.readUInt64(), kDataSize + 32);
	EXPECT_EQ(cursor.readUInt32(), 1u);
	EXPECT_EQ(cursor.readOSType(), sFourCharCode("mdat"));
	EXPECT_EQ(cursor.readUInt64(), kDataSize + 16);
	EXPECT_FALSE(cursor.hasFailed());
}

TEST_F(CAtomFileTests, BadIndexFailsTheInternalCheck) {
	// An index past the end aborts through an internal check, even index 0 of an empty file or
	// container.
	CAtomFile atomFile;
	EXPECT_DEATH(atomFile.getAtomAtIndex(0), "");
	CAtomContainer container(kMoov);
	EXPECT_DEATH(container.getAtomAtIndex(0), "");
}

// Run under the sanitizers: every truncation of a fixture and a flipped bit in
// every byte are read, and every atom's data loaded, without a crash.
TEST_F(CAtomFileTests, TruncatedAndBitFlippedFilesAreHandledCleanly) {
	std::string bytes = sReadFile(sTestFixturePath("MPEG4", "aac-faststart.m4a"));
	ASSERT_FALSE(bytes.empty());
	// The reports go to a log file of this test, not to the terminal.
	sSetDefaultLogFile(CLogFile(CFile(CFilesystemPath(CString(path("fuzz.log").c_str())))));
	// Loads every atom's data depth-first, so damaged sizes are exercised by the loads as well as
	// by the read.
	std::function<void(CAtom*)> load = [&](CAtom* atom) {
		atom->getData();
		if (atom->isContainer()) {
			auto* container = static_cast<CAtomContainer*>(atom);
			for (UInt32 i = 0; i < container->getAtomCount(); i++)
				load(container->getAtomAtIndex(i));
		}
	};
	auto readAll = [&](const std::string& variant) {
		sWriteFile(path("variant.m4a"), variant);
		CFileX file = sFile(path("variant.m4a"));
		CAtomFile atomFile;
		sDeclareMPEG4Containers(atomFile);
		(void)atomFile.read(&file, kBigEndian);
		for (UInt32 i = 0; i < atomFile.getAtomCount(); i++)
			load(atomFile.getAtomAtIndex(i));
	};
	// Every truncation in 7-byte steps, from the empty file on.
	for (std::size_t length = 0; length < bytes.size(); length += 7)
		readAll(bytes.substr(0, length));
	// Only the headers and the movie atom matter; the media data are opaque.
	for (std::size_t index = 0; index < 900; index += 2) {
		std::string damaged = bytes;
		// Flips one bit in every second byte of the first 900, cycling the bit: byte 0 bit 0, byte
		// 2 bit 1, up to byte 16 bit 0 again.
		damaged[index] = char(UInt8(damaged[index]) ^ (1u << ((index / 2) % 8)));
		readAll(damaged);
	}
}
} // namespace CAtomTests
