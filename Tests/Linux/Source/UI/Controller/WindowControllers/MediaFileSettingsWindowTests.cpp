// The settings windows of the file formats, run by the write types' settings
// procs as the chooser's settings button runs them: what each window shows
// of the stored record, what it stores after clicks on OK, what Cancel
// keeps, the WAVE extension rows, and the focus between the extension
// matrix and the custom field.
#include "SettingsWindowTestSupport.h"

#include "AIFFMediaFileSettingsWindow.h"
#include "CAIFFMediaFileSettings.h"
#include "CAUMediaFileSettings.h"
#include "CFLACMediaFileSettings.h"
#include "CMP3MediaFileSettings.h"
#include "CMP4MediaFileSettings.h"
#include "COggMediaFileSettings.h"
#include "CSD2MediaFileSettings.h"
#include "CWAVEMediaFileSettings.h"
#include "HVContentView.h"
#include "MP3MediaFileSettingsWindow.h"
#include "QtTestSupport.h"
#include "WAVEMediaFileSettingsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaFileSettingsWindowTests {

namespace {

// Each four-character code is passed to makeDestination and runSettingsProc to pick the write
// type. The AU code begins with a dot, and the MP3, MP4, OGG and BWF codes are padded with a space
// to four characters.
const OSType kAIFF = sFourCharCode("AIFF");
const OSType kAU = sFourCharCode(".snd");
const OSType kFLAC = sFourCharCode("FLAC");
const OSType kMP3 = sFourCharCode("MP3 ");
const OSType kMP4 = sFourCharCode("MP4 ");
const OSType kOgg = sFourCharCode("OGG ");
const OSType kSD2 = sFourCharCode("Sd2f");
const OSType kWAVE = sFourCharCode("WAVE");
const OSType kBWF = sFourCharCode("BWF ");

using MediaFileSettingsWindowTests = SSettingsWindowTest;

// Every write type: its default record, stored by mode 0 for empty
// settings, and the titles of its extension rows.
struct SWriteTypeCase {
	// Becomes the suffix of the test name through the naming lambda of INSTANTIATE_TEST_SUITE_P,
	// so it holds only letters and stays unique across the table.
	const char* mName;
	// The write type's code, used both for the destination's file type and for the settings proc
	// that is run.
	OSType mFileType;
	// A plain function pointer, which the captureless lambdas of the table convert to. It is
	// called again in each test, so every comparison is against a freshly default-constructed
	// record.
	CData (*mDefaults)();
	// The expected button titles from the top row down. They are compared as a whole, so the count
	// and the order both matter, and in every case the custom row is last.
	std::vector<QString> mRows;
};

// Broadcast WAVE shares the WAVE default record but has two more standard rows. Its custom row is
// therefore index 4, where plain WAVE's custom row is index 2.
const SWriteTypeCase kWriteTypeCases[] = {
    {"AIFF", kAIFF, [] { return CAIFFMediaFileSettings().getData(); }, {"aif", "aiff", "Custom:"}},
    {"AU", kAU, [] { return CAUMediaFileSettings().getData(); }, {"au", "Custom:"}},
    {"FLAC", kFLAC, [] { return CFLACMediaFileSettings().getData(); }, {"flac", "Custom:"}},
    {"MP3", kMP3, [] { return CMP3MediaFileSettings().getData(); }, {"mp3", "Custom:"}},
    {"MPEG4", kMP4, [] { return CMP4MediaFileSettings().getData(); }, {"m4a", "Custom:"}},
    {"Ogg", kOgg, [] { return COggMediaFileSettings().getData(); }, {"ogg", "Custom:"}},
    {"SoundDesignerII", kSD2, [] { return CSD2MediaFileSettings().getData(); }, {"sd2", "Custom:"}},
    {"WAVE", kWAVE, [] { return CWAVEMediaFileSettings().getData(); }, {"wav", "wave", "Custom:"}},
    {"BroadcastWAVE",
     kBWF,
     [] { return CWAVEMediaFileSettings().getData(); },
     {"wav", "wave", "bwf", "bwave", "Custom:"}},
};

// Joins the settings-window fixture with the gtest parameter, so each test below runs once for
// each row of kWriteTypeCases.
class MediaFileSettingsWindowTypeTests : public SSettingsWindowTest,
                                         public testing::WithParamInterface<SWriteTypeCase> {};

// Reads the text of each row button of the extension matrix, from row 0 to extensionRowCount() -
// 1, in the order mRows expects.
std::vector<QString> sRowTitles(const MediaFileSettingsWindow& window) {
	std::vector<QString> titles;
	for (int row = 0; row < window.extensionRowCount(); row++)
		titles.push_back(window.fileExtensionMatrix()->button(row)->text());
	return titles;
}

// Store mode is run with no window callback: on empty settings the proc writes the default record
// by itself. The records are compared byte by byte, so any difference in layout fails the test.
TEST_P(MediaFileSettingsWindowTypeTests, WithoutADialogTheDefaultsAreStored) {
	makeDestination(GetParam().mFileType, CData());
	runSettingsProc(GetParam().mFileType, CAudioCodecEncodingSettings::kSettingsUIModeStore, nullptr);
	EXPECT_EQ(sBytes(mFile->getFileSettings()), sBytes(GetParam().mDefaults()));
}

TEST_P(MediaFileSettingsWindowTypeTests, ACustomExtensionTypedAndConfirmedIsStoredAsTheLastRow) {
	makeDestination(GetParam().mFileType, CData());
	runSettingsProc(GetParam().mFileType, CAudioCodecEncodingSettings::kSettingsUIModeDialog,
	                [&](MediaFileSettingsWindow* window) {
		                ASSERT_NE(window, nullptr);
		                EXPECT_EQ(sRowTitles(*window), GetParam().mRows);
		                // An empty record opens on the first standard row.
		                EXPECT_EQ(window->selectedExtensionRow(), 0);
		                // Clicking into the custom field chooses the custom row.
		                QTest::mouseClick(window->fileExtensionTextField(), Qt::LeftButton);
		                // The custom row is the last one. For AIFF the rows are aif, aiff and
		                // Custom:, so the click must select index 2.
		                EXPECT_EQ(window->selectedExtensionRow(), window->extensionRowCount() - 1);
		                // The text is typed after the focus has moved into the field, so the keys
		                // go to the field and not to the matrix.
		                QTest::keyClicks(window->fileExtensionTextField(), "xyz");
		                QTest::mouseClick(window->okButton(), Qt::LeftButton);
	                });
	// Read back through the write type: the extension its files take.
	TNArray<CString> extensions =
	    CMediaFileRegistry::getWriteFileInfo(GetParam().mFileType)->getWriteExtensions(*mFile);
	// Exactly one extension comes back: a confirmed custom extension takes the place of the
	// standard ones rather than adding to them.
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(std::string(extensions[0].getCString().getChars()), "xyz");
}

TEST_P(MediaFileSettingsWindowTypeTests, CancelKeepsTheRecordAsReadInTheNewestLayout) {
	makeDestination(GetParam().mFileType, CData());
	runSettingsProc(GetParam().mFileType, CAudioCodecEncodingSettings::kSettingsUIModeDialog,
	                [&](MediaFileSettingsWindow* window) {
		                ASSERT_NE(window, nullptr);
		                // Selecting the last row through its button and then typing makes a real
		                // edit, which Cancel must discard.
		                sClickButton(window->fileExtensionMatrix()->button(window->extensionRowCount() - 1));
		                QTest::keyClicks(window->fileExtensionTextField(), "abc");
		                QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	                });
	// The destination began empty, and after Cancel it holds exactly the default record's bytes.
	// The empty record is read as defaults and kept in that form, without the typed "abc".
	EXPECT_EQ(sBytes(mFile->getFileSettings()), sBytes(GetParam().mDefaults()));
}

INSTANTIATE_TEST_SUITE_P(WriteTypes, MediaFileSettingsWindowTypeTests, testing::ValuesIn(kWriteTypeCases),
                         [](const testing::TestParamInfo<SWriteTypeCase>& info) {
	                         // gtest appends this string to the test name, for example
	                         // "WriteTypes/MediaFileSettingsWindowTypeTests.WithoutADialogTheDefaultsAreStored/AIFF".
	                         return std::string(info.param.mName);
                         });

// The extension rows of the WAVE and Broadcast WAVE windows: the row a
// stored choice opens on, and the choice stored after OK.
struct SWAVERowCase {
	// The test-name suffix, with the same letters-only and uniqueness rule as mName above.
	const char* mName;
	OSType mFileType;
	// The extension choice written into the record before the window opens.
	SInt32 mStored;
	// The matrix row the window must select when it opens on that record.
	int mRow;
	// The choice the record must hold after OK is clicked with nothing changed.
	SInt32 mConfirmed;
};

// The choices follow the Broadcast WAVE row order: 0 wav, 1 wave, 2 bwf, 3 bwave, 4 custom. Plain
// WAVE has no bwf or bwave rows, so a stored 2 or 3 opens on row 0 and OK stores 0. Its custom
// choice 4 opens on row 2 and is stored back as 4. For Broadcast WAVE an unknown 9 opens on the
// custom row 4, and OK stores 4.
const SWAVERowCase kWAVERowCases[] = {
    {"WAVEwav", kWAVE, 0, 0, 0},
    {"WAVEwave", kWAVE, 1, 1, 1},
    {"WAVEbwfOpensOnwav", kWAVE, 2, 0, 0},
    {"WAVEbwaveOpensOnwav", kWAVE, 3, 0, 0},
    {"WAVECustom", kWAVE, 4, 2, 4},
    {"BroadcastWAVEwav", kBWF, 0, 0, 0},
    {"BroadcastWAVEbwf", kBWF, 2, 2, 2},
    {"BroadcastWAVEbwave", kBWF, 3, 3, 3},
    {"BroadcastWAVECustom", kBWF, 4, 4, 4},
    {"BroadcastWAVEOtherChoiceIsCustom", kBWF, 9, 4, 4},
};

class WAVEExtensionRowTests : public SSettingsWindowTest, public testing::WithParamInterface<SWAVERowCase> {};

TEST_P(WAVEExtensionRowTests, StoredChoicesMapToRowsAndBack) {
	const SWAVERowCase& testCase = GetParam();
	CWAVEMediaFileSettings stored;
	stored.setExtensionChoice(testCase.mStored);
	// A custom extension is stored in every case, so the field must show it even when a standard
	// row is selected.
	stored.setCustomExtension(CString("wv"));
	makeDestination(testCase.mFileType, stored.getData());
	runSettingsProc(testCase.mFileType, CAudioCodecEncodingSettings::kSettingsUIModeDialog,
	                [&](MediaFileSettingsWindow* window) {
		                ASSERT_NE(window, nullptr);
		                EXPECT_EQ(window->selectedExtensionRow(), testCase.mRow);
		                EXPECT_EQ(window->fileExtensionTextField()->text(), "wv");
		                QTest::mouseClick(window->okButton(), Qt::LeftButton);
	                });
	// Both WAVE types store a CWAVEMediaFileSettings record, so the Broadcast WAVE result is read
	// through the same class.
	EXPECT_EQ(CWAVEMediaFileSettings(mFile->getFileSettings()).getExtensionChoice(), testCase.mConfirmed);
}

INSTANTIATE_TEST_SUITE_P(Choices, WAVEExtensionRowTests, testing::ValuesIn(kWAVERowCases),
                         [](const testing::TestParamInfo<SWAVERowCase>& info) {
	                         return std::string(info.param.mName);
                         });

// AIFF has three rows: button 1 is a standard row and button 2 is the custom row.
TEST_F(MediaFileSettingsWindowTests, AStandardRowTakesTheFocusOutOfTheCustomFieldAndTheCustomRowPutsItIn) {
	makeDestination(kAIFF, CData());
	runSettingsProc(kAIFF, CAudioCodecEncodingSettings::kSettingsUIModeDialog, [&](MediaFileSettingsWindow* window) {
		ASSERT_NE(window, nullptr);
		// Opening on a standard row leaves the field without the focus.
		EXPECT_NE(window->focusWidget(), window->fileExtensionTextField());
		sClickButton(window->fileExtensionMatrix()->button(2));
		EXPECT_EQ(window->focusWidget(), window->fileExtensionTextField());
		sClickButton(window->fileExtensionMatrix()->button(1));
		EXPECT_NE(window->focusWidget(), window->fileExtensionTextField());
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	// Confirming on row 1 stores the AIFF constant, which ties the second AIFF row to
	// kExtensionChoiceAIFF.
	EXPECT_EQ(CAIFFMediaFileSettings(mFile->getFileSettings()).getExtensionChoice(),
	          CAIFFMediaFileSettings::kExtensionChoiceAIFF);
}

// A stored custom choice must both select the third AIFF row and give the field the focus as soon
// as the window opens.
TEST_F(MediaFileSettingsWindowTests, AWindowOpeningOnTheCustomRowPutsTheFocusInTheField) {
	CAIFFMediaFileSettings stored;
	stored.setExtensionChoice(CAIFFMediaFileSettings::kExtensionChoiceCustom);
	stored.setCustomExtension(CString("aifc"));
	makeDestination(kAIFF, stored.getData());
	runSettingsProc(kAIFF, CAudioCodecEncodingSettings::kSettingsUIModeDialog, [&](MediaFileSettingsWindow* window) {
		ASSERT_NE(window, nullptr);
		EXPECT_EQ(window->selectedExtensionRow(), 2);
		EXPECT_EQ(window->focusWidget(), window->fileExtensionTextField());
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
}

// The window is built directly and never shown. The answer of makeFirstResponder therefore depends
// only on the selected row: it is refused on row 0 and granted on row 2, the custom row.
TEST_F(MediaFileSettingsWindowTests, AFocusRequestBeforeTheWindowShowsIsRefusedUnlessTheCustomRowIsChosen) {
	AIFFMediaFileSettingsWindow window;
	window.selectExtensionRow(0);
	EXPECT_FALSE(window.makeFirstResponder(window.fileExtensionTextField()));
	window.selectExtensionRow(2);
	EXPECT_TRUE(window.makeFirstResponder(window.fileExtensionTextField()));
}

TEST_F(MediaFileSettingsWindowTests, AIFFStoresTheChosenID3Version) {
	makeDestination(kAIFF, CData());
	runSettingsProc(kAIFF, CAudioCodecEncodingSettings::kSettingsUIModeDialog, [&](MediaFileSettingsWindow* window) {
		auto* aiff = dynamic_cast<AIFFMediaFileSettingsWindow*>(window);
		ASSERT_NE(aiff, nullptr);
		// An empty AIFF record opens on the second ID3 version item.
		EXPECT_EQ(aiff->id3v2TagsVersionPopUpButton()->currentIndex(), 1);
		sChooseComboItem(*aiff->id3v2TagsVersionPopUpButton(), 0);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	// Item 0 of the version pop-up is stored as kID3TagVersion2_2.
	EXPECT_EQ(CAIFFMediaFileSettings(mFile->getFileSettings()).getID3TagVersion(),
	          CAIFFMediaFileSettings::kID3TagVersion2_2);
}

// Both tag boxes start checked. Unchecking ID3v2 disables the version pop-up, yet the 2.2 chosen
// before stays in the stored record.
TEST_F(MediaFileSettingsWindowTests, MP3WithoutID3v2TagsDisablesTheVersionButStillStoresIt) {
	makeDestination(kMP3, CData());
	runSettingsProc(kMP3, CAudioCodecEncodingSettings::kSettingsUIModeDialog, [&](MediaFileSettingsWindow* window) {
		auto* mp3 = dynamic_cast<MP3MediaFileSettingsWindow*>(window);
		ASSERT_NE(mp3, nullptr);
		EXPECT_TRUE(mp3->exportID3TagsV11CheckBox()->isChecked());
		EXPECT_TRUE(mp3->exportID3TagsV2CheckBox()->isChecked());
		EXPECT_TRUE(mp3->id3v2TagsVersionPopUpButton()->isEnabled());
		sChooseComboItem(*mp3->id3v2TagsVersionPopUpButton(), 0);
		sClickButton(mp3->exportID3TagsV2CheckBox());
		EXPECT_FALSE(mp3->id3v2TagsVersionPopUpButton()->isEnabled());
		sClickButton(mp3->exportID3TagsV11CheckBox());
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	CMP3MediaFileSettings stored(mFile->getFileSettings());
	EXPECT_FALSE(stored.mWriteID3v1Tag);
	EXPECT_FALSE(stored.mWriteID3v2Tag);
	// The version chosen while the pop-up was enabled survives, because the disabled pop-up is
	// still read on OK.
	EXPECT_EQ(stored.mID3v2VersionChoice, CMP3MediaFileSettings::kID3v2VersionChoice2_2);
}

// A record with ID3v2 writing off must open with the version pop-up already disabled, not only
// after a click.
TEST_F(MediaFileSettingsWindowTests, MP3OpensWithTheVersionDisabledWhenID3v2TagsAreOff) {
	CMP3MediaFileSettings record;
	record.mWriteID3v2Tag = false;
	makeDestination(kMP3, record.getData());
	runSettingsProc(kMP3, CAudioCodecEncodingSettings::kSettingsUIModeDialog, [&](MediaFileSettingsWindow* window) {
		auto* mp3 = dynamic_cast<MP3MediaFileSettingsWindow*>(window);
		ASSERT_NE(mp3, nullptr);
		EXPECT_FALSE(mp3->id3v2TagsVersionPopUpButton()->isEnabled());
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
}

TEST_F(MediaFileSettingsWindowTests, WAVELargeFileTypeIsStoredOnceConfirmedAndItsMessageFollowsTheChoice) {
	makeDestination(kWAVE, CData());
	// An empty record reads as no large-file type before any window runs. This is the starting
	// point for the RF64 case at the end of this test.
	ASSERT_EQ(CWAVEMediaFileSettings(mFile->getFileSettings()).getLargeFileType(),
	          CWAVEMediaFileSettings::kLargeFileTypeNone);
	runSettingsProc(kWAVE, CAudioCodecEncodingSettings::kSettingsUIModeDialog, [&](MediaFileSettingsWindow* window) {
		auto* wave = dynamic_cast<WAVEMediaFileSettingsWindow*>(window);
		ASSERT_NE(wave, nullptr);
		QLabel& message = *wave->largeFileWAVE64MessageTextField();
		// Item 0 of the large-file pop-up is the "none" choice.
		EXPECT_EQ(wave->largeFileTypePopUpButton()->currentIndex(), 0);
		EXPECT_FALSE(message.isVisible());
		// Item 1 is WAVE64, and choosing it shows the message.
		sChooseComboItem(*wave->largeFileTypePopUpButton(), 1);
		EXPECT_TRUE(message.isVisible());
		// Button 2 is plain WAVE's custom row. The message hides there and comes back on row 0, so
		// its visibility follows both the pop-up and the extension row.
		sClickButton(window->fileExtensionMatrix()->button(2));
		EXPECT_FALSE(message.isVisible());
		sClickButton(window->fileExtensionMatrix()->button(0));
		EXPECT_TRUE(message.isVisible());
		// Toggles the channel mask from the state the empty record opened with; the stored record
		// must then have it on.
		sClickButton(wave->includeChannelMaskCheckBox());
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	CWAVEMediaFileSettings stored(mFile->getFileSettings());
	// Item 1 of the pop-up is stored as kLargeFileTypeWAVE64.
	EXPECT_EQ(stored.getLargeFileType(), CWAVEMediaFileSettings::kLargeFileTypeWAVE64);
	EXPECT_TRUE(stored.getIncludeChannelMask());
	EXPECT_EQ(stored.getExtensionChoice(), CWAVEMediaFileSettings::kExtensionChoiceWAV);

	// The interface file's own choice, RF64, replaces 'WAVE' when confirmed.
	makeDestination(kWAVE, CData());
	runSettingsProc(kWAVE, CAudioCodecEncodingSettings::kSettingsUIModeDialog, [&](MediaFileSettingsWindow* window) {
		ASSERT_NE(window, nullptr);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	// Nothing was touched, yet the record that read as None is stored as RF64 after OK: the
	// window's own default large-file type is written on confirm.
	EXPECT_EQ(CWAVEMediaFileSettings(mFile->getFileSettings()).getLargeFileType(),
	          CWAVEMediaFileSettings::kLargeFileTypeRF64);
}

// The windows as they open on a record with a custom extension.
struct SScreenshotCase {
	// Picks both the record that is built and the write type whose window opens.
	OSType mFileType;
	// Together with mClassName, names the screenshot file and labels the trace.
	const char* mState;
	const char* mClassName;
};

// Only the AIFF and WAVE entries get a record built in the loop, with a custom "aifc" and WAVE64.
// Every other entry, Broadcast WAVE included, opens on empty settings.
const SScreenshotCase kScreenshotCases[] = {
    {kAIFF, "custom", "AIFFMediaFileSettingsWindow"},   {kAU, "default", "AUMediaFileSettingsWindow"},
    {kFLAC, "default", "FLACMediaFileSettingsWindow"},  {kMP3, "default", "MP3MediaFileSettingsWindow"},
    {kMP4, "default", "MP4MediaFileSettingsWindow"},    {kOgg, "default", "OggMediaFileSettingsWindow"},
    {kSD2, "default", "SD2MediaFileSettingsWindow"},    {kWAVE, "wave64", "WAVEMediaFileSettingsWindow"},
    {kBWF, "broadcast", "WAVEMediaFileSettingsWindow"},
};

// Each iteration makes a new destination, so no record carries over from the previous window.
TEST_F(ScreenshotsSettingsWindows, MediaFileSettingsWindowsShowTheirRecords) {
	for (const SScreenshotCase& testCase : kScreenshotCases) {
		SCOPED_TRACE(testCase.mClassName + std::string("-") + testCase.mState);
		// Stays empty for the types without a special state, which then open on their defaults.
		CData settings;
		if (testCase.mFileType == kAIFF) {
			CAIFFMediaFileSettings record;
			record.setExtensionChoice(CAIFFMediaFileSettings::kExtensionChoiceCustom);
			record.setCustomExtension(CString("aifc"));
			settings = record.getData();
		} else if (testCase.mFileType == kWAVE) {
			CWAVEMediaFileSettings record;
			record.setLargeFileType(CWAVEMediaFileSettings::kLargeFileTypeWAVE64);
			settings = record.getData();
		}
		makeDestination(testCase.mFileType, settings);
		runSettingsProc(testCase.mFileType, CAudioCodecEncodingSettings::kSettingsUIModeDialog,
		                [&](MediaFileSettingsWindow* window) {
			                ASSERT_NE(window, nullptr);
			                // The window is captured while the run is in progress, before Cancel
			                // closes it. Cancel then leaves the record as it was opened.
			                QImage image = sWriteScreenshot(*window, testCase.mClassName, testCase.mState);
			                EXPECT_FALSE(image.isNull());
			                QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
		                });
	}
}

} // namespace
} // namespace MediaFileSettingsWindowTests
