// The settings procs of the write types: every write type has one; each
// stores the complete record in its newest layout; in mode 2 it runs the
// dialog the interface attached to its write type and keeps what the dialog
// hands back only when the user confirmed, read again by the record class.
#include "CAIFFMediaFile.h"
#include "CAIFFMediaFileSettings.h"
#include "CAUMediaFile.h"
#include "CAUMediaFileSettings.h"
#include "CAudioCodecEncodingSettings.h"
#include "CFLACMediaFile.h"
#include "CFLACMediaFileSettings.h"
#include "CFileMediaInfo.h"
#include "CMP3MediaFile.h"
#include "CMP3MediaFileSettings.h"
#include "CMP4MediaFile.h"
#include "CMP4MediaFileSettings.h"
#include "CMediaFileRegistry.h"
#include "COggMediaFile.h"
#include "COggMediaFileSettings.h"
#include "CSD2MediaFile.h"
#include "CSD2MediaFileSettings.h"
#include "CWAVEMediaFile.h"
#include "CWAVEMediaFileSettings.h"
#include "SMediaFileTestSupport.h"
#include "SWAVETestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaFileSettingsUITests {

namespace {

constexpr UInt32 kModeStore = CAudioCodecEncodingSettings::kSettingsUIModeStore;
constexpr UInt32 kModeDialog = CAudioCodecEncodingSettings::kSettingsUIModeDialog;

std::string sFourCC(OSType code) {
	return sLE(code, 4);
}

// One write type: its settings proc, the record its proc stores for empty
// settings, an older record with a custom extension and the newest record
// it becomes, and a record a dialog could hand back with what it stores.
struct SSettingsProcCase {
	const char* mName;
	OSType mFileType;
	CMediaFileSettingsUIProc mProc;
	std::string mDefaults;
	std::string mOlder;
	std::string mOlderStored;
	std::string mEdited;
	std::string mEditedStored;
};

// WAVE records: version 5 is mask, choice, ID3 version, large file type,
// text length, text; version 3 is choice, ID3 version, text length, text.
std::string sWAVE5(UInt8 mask, UInt8 choice, UInt8 id3, OSType large, const std::string& text) {
	return std::string(1, '\x05') + char(mask) + char(choice) + char(id3) + sFourCC(large) + sLE(text.size(), 4) + text;
}
std::string sWAVE3(UInt8 choice, UInt8 id3, const std::string& text) {
	return std::string(1, '\x03') + char(choice) + char(id3) + sLE(text.size(), 4) + text;
}
// AIFF version 3 has the layout of WAVE version 3.
std::string sAIFF3(UInt8 choice, UInt8 id3, const std::string& text) {
	return sWAVE3(choice, id3, text);
}
// The extension-choice records (AU, Sound Designer II, FLAC, Ogg, MPEG-4):
// version 2 is choice, text length, text.
std::string sChoice2(UInt8 choice, const std::string& text) {
	return std::string(1, '\x02') + char(choice) + sLE(text.size(), 4) + text;
}
// MP3 version 3: ID3v1 flag, ID3v2 flag, choice, ID3v2 version, text length,
// text.
std::string sMP3(UInt8 v1, UInt8 v2, UInt8 choice, UInt8 id3, const std::string& text) {
	return std::string(1, '\x03') + char(v1) + char(v2) + char(choice) + char(id3) + sLE(text.size(), 4) + text;
}

const OSType kWAVE = CWAVEMediaFile::kFileTypeWAVE;
const OSType kRF64 = CWAVEMediaFileSettings::kLargeFileTypeRF64;

const SSettingsProcCase kSettingsProcCases[] = {
    {"WAVE", kWAVE, runWAVEMediaFileUI, sWAVE5(0, 0, 1, kWAVE, ""), sWAVE3(4, 0, "wv"), sWAVE5(0, 4, 0, kWAVE, "wv"),
     sWAVE5(1, 1, 0, kRF64, ""), sWAVE5(1, 1, 0, kRF64, "")},
    {"BroadcastWAVE", CWAVEMediaFile::kFileTypeBroadcastWAVE, runBroadcastWAVEMediaFileUI, sWAVE5(0, 0, 1, kWAVE, ""),
     sWAVE3(2, 1, ""), sWAVE5(0, 2, 1, kWAVE, ""), sWAVE5(0, 3, 1, kWAVE, ""), sWAVE5(0, 3, 1, kWAVE, "")},
    {"AIFF", CAIFFMediaFile::kFileTypeAIFF, runAIFFMediaFileUI, sAIFF3(0, 1, ""),
     // Version 2: choice, ID3 version, UInt16 count of UTF-16 units.
     std::string("\x02\x02\x00\x03\x00s\0n\0d\0", 11) + std::string(504, '\0'), sAIFF3(2, 0, "snd"), sAIFF3(1, 0, ""),
     sAIFF3(1, 0, "")},
    {"AU", CAUMediaFile::kFileType, runAUMediaFileUI, sChoice2(0, ""), sChoice2(1, "snd"), sChoice2(1, "snd"),
     sChoice2(1, "au2"), sChoice2(1, "au2")},
    {"SoundDesignerII", CSD2MediaFile::kFileType, runSD2MediaFileUI, sChoice2(0, ""), sChoice2(1, "sdii"),
     sChoice2(1, "sdii"), sChoice2(1, "sd"), sChoice2(1, "sd")},
    {"FLAC", CFLACMediaFile::kFileType, runFLACMediaFileUI, sChoice2(0, ""), sChoice2(1, "fla"), sChoice2(1, "fla"),
     sChoice2(0, ""), sChoice2(0, "")},
    {"Ogg", COggMediaFile::kFileType, runOggMediaFileUI, sChoice2(0, ""), sChoice2(1, "oga"), sChoice2(1, "oga"),
     sChoice2(1, "ogx"), sChoice2(1, "ogx")},
    {"MPEG4", CMP4MediaFile::kFileType, runMP4MediaFileUI, sChoice2(0, ""), sChoice2(1, "m4b"), sChoice2(1, "m4b"),
     sChoice2(1, "aac"), sChoice2(1, "aac")},
    {"MP3", CMP3MediaFile::kFileTypeMP3, runMP3MediaFileUI, sMP3(1, 1, 0, 1, ""), sMP3(0, 1, 1, 0, "mpa"),
     sMP3(0, 1, 1, 0, "mpa"), sMP3(1, 0, 0, 0, ""), sMP3(1, 0, 0, 0, "")},
};

void PrintTo(const SSettingsProcCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class MediaFileSettingsProc : public SMediaFileTest, public testing::WithParamInterface<SSettingsProcCase> {
protected:
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }

	void TearDown() override {
		// The attached dialogs are process-wide; each test removes its own.
		(void)CMediaFileRegistry::attachSettingsDialog(GetParam().mFileType, nullptr);
		SMediaFileTest::TearDown();
	}

	CMediaFileWriteInfo* writeInfo() const { return CMediaFileRegistry::getWriteFileInfo(GetParam().mFileType); }

	// The record the proc stores from the given one in the given mode.
	std::string run(const std::string& record, UInt32 mode) const {
		CFileMediaInfo destination(nullptr);
		destination.setFileSettings(sWAVEData(record));
		GetParam().mProc(SMediaFileSettingsUIInfo{&destination}, mode);
		return sWAVEBytes(destination.getFileSettings());
	}
};

TEST_P(MediaFileSettingsProc, IsRegisteredWithItsWriteType) {
	ASSERT_NE(writeInfo(), nullptr);
	EXPECT_EQ(writeInfo()->getSettingsUIProc(), GetParam().mProc);
	EXPECT_FALSE(writeInfo()->hasSettingsDialog());
}

TEST_P(MediaFileSettingsProc, StoresTheCompleteRecordInItsNewestLayout) {
	const SSettingsProcCase& row = GetParam();
	EXPECT_EQ(run("", kModeStore), row.mDefaults);
	EXPECT_EQ(run(row.mOlder, kModeStore), row.mOlderStored);
	// An unknown version gives the defaults.
	EXPECT_EQ(run("\x7F\x01\x01\x01", kModeStore), row.mDefaults);
	// Without a dialog attached, mode 2 stores as mode 0 does.
	EXPECT_EQ(run(row.mOlder, kModeDialog), row.mOlderStored);
}

TEST_P(MediaFileSettingsProc, RunsTheAttachedDialogInMode2Only) {
	const SSettingsProcCase& row = GetParam();
	int runs = 0;
	std::string shown;
	ASSERT_TRUE(
	    CMediaFileRegistry::attachSettingsDialog(row.mFileType, [&](const CFileMediaInfo&, CData& fileSettings) {
		    runs++;
		    shown = sWAVEBytes(fileSettings);
		    fileSettings = sWAVEData(row.mEdited);
		    return true;
	    }));
	EXPECT_TRUE(writeInfo()->hasSettingsDialog());

	EXPECT_EQ(run(row.mOlder, kModeStore), row.mOlderStored);
	EXPECT_EQ(runs, 0);
	EXPECT_EQ(run(row.mOlder, kModeDialog), row.mEditedStored);
	EXPECT_EQ(runs, 1);
	// The dialog is shown the complete record, not the stored one.
	EXPECT_EQ(shown, row.mOlderStored);
}

TEST_P(MediaFileSettingsProc, KeepsTheRecordAsReadWhenTheDialogIsCancelled) {
	const SSettingsProcCase& row = GetParam();
	ASSERT_TRUE(
	    CMediaFileRegistry::attachSettingsDialog(row.mFileType, [&](const CFileMediaInfo&, CData& fileSettings) {
		    // A dialog that changes its copy and is then cancelled.
		    fileSettings = sWAVEData(row.mEdited);
		    return false;
	    }));
	EXPECT_EQ(run(row.mOlder, kModeDialog), row.mOlderStored);
}

TEST_P(MediaFileSettingsProc, ReadsWhatTheDialogHandsBackAgain) {
	const SSettingsProcCase& row = GetParam();
	ASSERT_TRUE(CMediaFileRegistry::attachSettingsDialog(row.mFileType, [](const CFileMediaInfo&, CData& fileSettings) {
		fileSettings = sWAVEData("\x01");
		return true;
	}));
	// A short record is no record: the defaults are stored.
	EXPECT_EQ(run(row.mOlder, kModeDialog), row.mDefaults);
}

TEST_P(MediaFileSettingsProc, IsHandedTheDestination) {
	const SSettingsProcCase& row = GetParam();
	const CFileMediaInfo* handed = nullptr;
	ASSERT_TRUE(
	    CMediaFileRegistry::attachSettingsDialog(row.mFileType, [&](const CFileMediaInfo& fileMediaInfo, CData&) {
		    handed = &fileMediaInfo;
		    return false;
	    }));
	CFileMediaInfo destination(nullptr);
	row.mProc(SMediaFileSettingsUIInfo{&destination}, kModeDialog);
	EXPECT_EQ(handed, &destination);
}

INSTANTIATE_TEST_SUITE_P(WriteTypes, MediaFileSettingsProc, testing::ValuesIn(kSettingsProcCases),
                         [](const testing::TestParamInfo<SSettingsProcCase>& info) { return info.param.mName; });

class MediaFileSettingsDialogs : public SMediaFileTest {
protected:
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }
};

TEST_F(MediaFileSettingsDialogs, EveryWriteTypeHasASettingsProc) {
	ASSERT_GT(CMediaFileRegistry::getWriteFileInfoCount(), 0u);
	for (UInt32 i = 0; i < CMediaFileRegistry::getWriteFileInfoCount(); i++) {
		const CMediaFileWriteInfo* info = CMediaFileRegistry::getWriteFileInfoAtIndex(i);
		SCOPED_TRACE(sMediaFileUTF8(info->getName()));
		EXPECT_NE(info->getSettingsUIProc(), nullptr);
	}
}

TEST_F(MediaFileSettingsDialogs, AttachingToATypeWithoutAWriteTypeFails) {
	EXPECT_FALSE(CMediaFileRegistry::attachSettingsDialog(sFourCharCode("samr"),
	                                                      [](const CFileMediaInfo&, CData&) { return true; }));
	EXPECT_FALSE(CMediaFileRegistry::attachSettingsDialog(CWAVEMediaFile::kFileTypeRF64,
	                                                      [](const CFileMediaInfo&, CData&) { return true; }));
}

TEST_F(MediaFileSettingsDialogs, AnEmptyProcRemovesTheDialog) {
	ASSERT_TRUE(CMediaFileRegistry::attachSettingsDialog(CAUMediaFile::kFileType,
	                                                     [](const CFileMediaInfo&, CData&) { return true; }));
	ASSERT_TRUE(CMediaFileRegistry::attachSettingsDialog(CAUMediaFile::kFileType, nullptr));
	EXPECT_FALSE(CMediaFileRegistry::getWriteFileInfo(CAUMediaFile::kFileType)->hasSettingsDialog());
}

} // namespace
} // namespace MediaFileSettingsUITests
