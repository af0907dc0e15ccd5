// The MPEG-4 file settings record: the stored version 2 and the older
// version 1 are read, short or unknown records give the defaults, lengths
// past the record are cut, and the record is always stored as version 2.
#include "CFileMediaInfo.h"
#include "CMP4MediaFileSettings.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMP4MediaFileSettingsTests {

namespace {

CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

std::string sBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

std::string sLE32(UInt32 value) {
	return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// Version 1: choice, UInt16 unit count, UTF-16 units, padded to the size.
std::string sVersion1(UInt8 choice, const std::u16string& text, size_t size) {
	std::string record{char(1), char(choice), char(text.size()), char(text.size() >> 8)};
	for (char16_t unit : text) {
		record.push_back(char(unit));
		record.push_back(char(unit >> 8));
	}
	record.resize(std::max(size, record.size()), '\0');
	return record;
}

struct SReadCase {
	const char* mName;
	std::string mRecord;
	UInt8 mChoice;
	std::string mExtension;
};

const SReadCase kReadCases[] = {
    {"Empty", "", 0, ""},
    {"Version2", std::string("\2\1", 2) + sLE32(3) + "mp4", 1, "mp4"},
    {"Version2Standard", std::string("\2\0", 2) + sLE32(0), 0, ""},
    // A length past the record is cut to what it holds.
    {"Version2LengthPastEnd", std::string("\2\1", 2) + sLE32(1000) + "aac", 1, "aac"},
    {"Version2Short", std::string("\2\1\3\0\0", 5), 0, ""},
    {"Version1", sVersion1(1, u"m4b", 514), 1, "m4b"},
    // Version 1 records are more than 513 bytes long.
    {"Version1Short", sVersion1(1, u"m4b", 513), 0, ""},
    // A count past the record: the 255 units it holds.
    {"Version1CountPastEnd", sVersion1(1, std::u16string(255, u'x'), 514).replace(2, 2, std::string("\xFF\xFF", 2)), 1,
     std::string(255, 'x')},
    // Half a surrogate pair used to stay in the text, which then could not
    // be stored again as it was read; a NUL ends the text as in version 2.
    {"Version1UnpairedSurrogate",
     sVersion1(1,
               u"m\xDA00"
               u"4",
               514),
     1,
     "m\xEF\xBF\xBD"
     "4"},
    {"Version1EmbeddedNUL", sVersion1(1, std::u16string(u"ab\0cd", 5), 514), 1, "ab"},
    {"UnknownVersion", std::string("\3\1", 2) + sLE32(3) + "mp4", 0, ""},
};

void PrintTo(const SReadCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP4SettingsRecord : public SMediaFileTest, public testing::WithParamInterface<SReadCase> {};

} // namespace

TEST_P(CMP4SettingsRecord, ReadsEveryVersion) {
	const SReadCase& testCase = GetParam();
	CMP4MediaFileSettings settings(sData(testCase.mRecord));
	EXPECT_EQ(settings.mExtensionChoice, testCase.mChoice);
	EXPECT_EQ(sMediaFileUTF8(settings.mCustomExtension), testCase.mExtension);
	// Stored again, it reads back as it was read.
	CMP4MediaFileSettings again(settings.getData());
	EXPECT_EQ(again.mExtensionChoice, settings.mExtensionChoice);
	EXPECT_EQ(sMediaFileUTF8(again.mCustomExtension), testCase.mExtension);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP4SettingsRecord, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<SReadCase>& info) { return std::string(info.param.mName); });

TEST(CMP4MediaFileSettings, IsStoredAsVersion2) {
	CMP4MediaFileSettings settings;
	settings.mExtensionChoice = 1;
	settings.mCustomExtension = CString("m\xC3\xB6v");
	EXPECT_EQ(sBytes(settings.getData()), std::string("\2\1", 2) + sLE32(4) + "m\xC3\xB6v");
	CMP4MediaFileSettings copy(settings.getData());
	EXPECT_EQ(copy.mExtensionChoice, 1);
	EXPECT_EQ(sMediaFileUTF8(copy.mCustomExtension), "m\xC3\xB6v");
	EXPECT_EQ(sMediaFileUTF8(copy.getExtension()), "m\xC3\xB6v");
	EXPECT_EQ(sMediaFileUTF8(CMP4MediaFileSettings().getExtension()), "m4a");
}

TEST(CMP4MediaFileSettings, SettingsProcStoresTheCompleteRecord) {
	CFileMediaInfo destination(nullptr);
	destination.setFileSettings(sData(sVersion1(2, u"aac", 600)));
	runMP4MediaFileUI(SMediaFileSettingsUIInfo{&destination}, 0);
	EXPECT_EQ(sBytes(destination.getFileSettings()), std::string("\2\2", 2) + sLE32(3) + "aac");
	// Unreadable settings become the defaults.
	destination.setFileSettings(sData("\7"));
	runMP4MediaFileUI(SMediaFileSettingsUIInfo{&destination}, 2);
	EXPECT_EQ(sBytes(destination.getFileSettings()), std::string("\2\0", 2) + sLE32(0));
}
} // namespace CMP4MediaFileSettingsTests
