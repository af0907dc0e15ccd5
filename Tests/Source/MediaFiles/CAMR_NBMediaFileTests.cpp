// The types registered by name only: AMR narrow-band ('samr') and the
// QuickTime movie ('MooV') are known to the registry by name and extension,
// yet no file is identified, read or written as one; the AMR class writes
// the magic line and the frames it is handed; the settings records of both
// read in every version.
#include "CAMR_NBMediaFile.h"
#include "CAMR_NBMediaFileSettings.h"
#include "CAudioCodecEncodingSettings.h"
#include "CErrors.h"
#include "CQuicktimeMediaFile.h"
#include "CQuicktimeMediaFileSettings.h"
#include "SAIFFTestSupport.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAMR_NBMediaFileTests {

namespace {

constexpr OSType kAMR = CAMR_NBMediaFile::kFileType;
constexpr OSType kMovie = CQuicktimeMediaFile::kFileType;

class CNameOnlyTypeTest : public SMediaFileTest {
public:
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }
	void SetUp() override {
		SMediaFileTest::SetUp();
		mFolder = sFreshTestFolder();
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	std::string mFolder;
};

TEST_F(CNameOnlyTypeTest, TypesAreKnownByNameOnly) {
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getFileTypeNameForID(kAMR)), "AMR (Narrowband)");
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getFileTypeNameForID(kMovie)), "Quicktime Movie");
	EXPECT_EQ(CMediaFileRegistry::getWriteFileInfo(kAMR), nullptr);
	EXPECT_EQ(CMediaFileRegistry::getWriteFileInfo(kMovie), nullptr);

	// An AMR file by content and extension is still not identified.
	std::string amr = path("voice.amr");
	sWriteFile(amr, "#!AMR\n" + std::string(32, '\x3C'));
	EXPECT_TRUE(CMediaFileRegistry::hasRegisteredExtension(sMediaFileAt(amr)));
	SReadMediaFile file;
	sIdentifyMediaFile(amr, file);
	EXPECT_FALSE(file.mIdentified);

	// Neither read factory makes a file.
	CFileMediaInfo information(nullptr);
	information.newAudioTrackMediaInfo()->setCodecTypeID(sFourCharCode("samr"));
	for (OSType type : {kAMR, kMovie}) {
		information.setFileTypeID(type);
		EXPECT_EQ(std::unique_ptr<CMediaFile>(CMediaFileRegistry::createReadMediaFile(sMediaFileAt(amr), information)),
		          nullptr);
	}
}

TEST_F(CNameOnlyTypeTest, AMRWriterWritesTheMagicAndTheFrames) {
	// No AMR encoder exists: the uncompressed codec stands in, and the
	// buffers hold bytes the writer stores as they are.
	CFileMediaInfo destination(nullptr);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(sFourCharCode("NONE"));
	track.setBitDepth(16);
	track.setSampleRate(8000.0f);
	track.setChannels(1);
	std::string file = path("out.amr");
	CAMR_NBMediaFile mediaFile(sMediaFileAt(file), destination);
	ASSERT_EQ(mediaFile.prepareForWrite(), 0u);
	ASSERT_EQ(messages().size(), 1u);
	EXPECT_EQ(messages().front(), "AMR/NB Media File - Creating (None, 16 bits,       8000 Hz, 1 channels)");
	// Two frames of 13 bytes (4.75 kbit/s), 160 samples each.
	std::string frames = std::string(13, 'a') + std::string(13, 'b');
	CAudioData buffer(CData(frames.data(), UInt32(frames.size())), 2, 320);
	ASSERT_EQ(mediaFile.writeAudioData(0, buffer), 0u);
	CAudioTrackMediaInfo& written = *mediaFile.getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(written.getDuration().getSampleCount(), 320u);
	EXPECT_EQ(written.getBitRate(), 5200u);
	UInt32 outValue = 0;
	ASSERT_EQ(mediaFile.completeWriting(&outValue), 0u);
	EXPECT_EQ(sReadFile(file), "#!AMR\n" + frames);

	SMediaFileCheckCatcher catcher;
	EXPECT_EQ(mediaFile.writeAudioData(0, buffer), kParamError);
	EXPECT_GE(catcher.getCheckCount(), 1);
}

struct SSettingsCase {
	const char* mName;
	std::string mRecord;
	SInt32 mStreamingOption;
	SInt32 mChoice;
	const char* mExtension;
};

std::string sUTF16Record(const std::string& head, const std::u16string& text, size_t size) {
	std::string record = head + sLE(text.size(), 2);
	for (char16_t unit : text)
		record += sLE(unit, 2);
	record.resize(std::max(size, record.size()), '\0');
	return record;
}

const SSettingsCase kQuicktimeCases[] = {
    {"Version3", std::string("\x03\x02\x01", 3) + sLE(3, 4) + "mov", 2, 1, "mov"},
    {"Version3Short", std::string("\x03\x02\x01", 3) + sLE(0, 3), 0, 0, ""},
    {"Version2", sUTF16Record(std::string("\x02\x01\x04", 3), u"qt", 515), 1, 4, "qt"},
    {"Version2Short", sUTF16Record(std::string("\x02\x01\x04", 3), u"qt", 514), 0, 0, ""},
    // A NUL used to stay in the text (dropping it whole), and half a
    // surrogate pair too (which stored as an empty text).
    {"Version2CutAtNUL", sUTF16Record(std::string("\x02\x01\x04", 3), std::u16string(u"qt\0x", 4), 515), 1, 4, "qt"},
    {"Version2UnpairedSurrogate", sUTF16Record(std::string("\x02\x01\x04", 3), u"q\xDC00", 515), 1, 4, "q\xEF\xBF\xBD"},
    {"Version1", std::string("\x01\x03", 2), 3, 0, ""},
    {"Version1Short", std::string("\x01", 1), 0, 0, ""},
    {"OtherVersion", std::string("\x04\x01\x01", 3) + sLE(0, 4), 0, 0, ""},
};

void PrintTo(const SSettingsCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CQuicktimeSettingsRecord : public CNameOnlyTypeTest, public testing::WithParamInterface<SSettingsCase> {};

TEST_P(CQuicktimeSettingsRecord, ReadsEveryVersionAndStoresVersion3) {
	const SSettingsCase& row = GetParam();
	CQuicktimeMediaFileSettings settings(CData(row.mRecord.data(), UInt32(row.mRecord.size())));
	EXPECT_EQ(settings.mInternetStreamingOption, row.mStreamingOption);
	EXPECT_EQ(settings.mExtensionChoice, row.mChoice);
	EXPECT_EQ(sMediaFileUTF8(settings.mCustomExtension), row.mExtension);
	CData stored = settings.getData();
	EXPECT_EQ(sWAVEBytes(stored), std::string(1, '\x03') + char(row.mStreamingOption) + char(row.mChoice) +
	                                  sLE(std::string(row.mExtension).size(), 4) + row.mExtension);
}

INSTANTIATE_TEST_SUITE_P(Cases, CQuicktimeSettingsRecord, testing::ValuesIn(kQuicktimeCases),
                         [](const testing::TestParamInfo<SSettingsCase>& info) { return info.param.mName; });

TEST_F(CNameOnlyTypeTest, AMRSettingsRecordReadsBothVersions) {
	CAMR_NBMediaFileSettings version2(CData("\x02\x01\x03\x00\x00\x00"
	                                        "awb",
	                                        9));
	EXPECT_EQ(version2.mExtensionChoice, 1);
	EXPECT_EQ(sMediaFileUTF8(version2.getExtension()), "awb");
	CAMR_NBMediaFileSettings version1(CData(sUTF16Record(std::string("\x01\x01", 2), u"3ga", 514).data(), 514));
	EXPECT_EQ(version1.mExtensionChoice, 1);
	EXPECT_EQ(sMediaFileUTF8(version1.mCustomExtension), "3ga");
	CAMR_NBMediaFileSettings defaults(CData("\x02\x01", 2));
	EXPECT_EQ(defaults.mExtensionChoice, 0);
	EXPECT_EQ(sMediaFileUTF8(defaults.getExtension()), "amr");

	CFileMediaInfo destination(nullptr);
	runAMR_NBMediaFileUI(SMediaFileSettingsUIInfo{&destination}, CAudioCodecEncodingSettings::kSettingsUIModeStore);
	EXPECT_EQ(sWAVEBytes(destination.getFileSettings()), std::string("\x02\x00\x00\x00\x00\x00", 6));
	runQuicktimeMediaFileUI(SMediaFileSettingsUIInfo{&destination}, CAudioCodecEncodingSettings::kSettingsUIModeStore);
	EXPECT_EQ(sWAVEBytes(destination.getFileSettings()), std::string("\x03\x00\x00\x00\x00\x00\x00", 7));
}

} // namespace
} // namespace CAMR_NBMediaFileTests
