// The file format and codec chooser, driven as a user drives it: clicks on
// the pop-ups, the pull-up and pull-down submenus, the other-rate sheet and
// the settings buttons, checking what the destination file information
// holds afterwards and what the controls show.
#include "MediaFileFormatUIHelperTestSupport.h"

#include "CAudioCodecRegistry.h"
#include "CFLACAudioCodecEncodingSettings.h"
#include "CFLACMediaFileSettings.h"
#include "CLAMEAudioCodecEncodingSettings.h"
#include "CWAVEMediaFileSettings.h"
#include "QtTestSupport.h"

#include <QDialog>
#include <QLineEdit>
#include <QStandardItemModel>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaFileFormatUIHelperTests {

namespace {

// The identifiers of the write types and codecs that the tests set on the destination and compare
// against. WAVE with kNONE is the uncompressed pairing: it offers every bit depth, and it leaves
// the codec settings button disabled.
const OSType kWAVE = sFourCharCode("WAVE");
const OSType kBWF = sFourCharCode("BWF ");
const OSType kFLAC = sFourCharCode("FLAC");
const OSType kMP3 = sFourCharCode("MP3 ");
const OSType kNONE = sFourCharCode("NONE");
// IMA ADPCM has no four-character code here. Its identifier is derived from the WAVE format tag by
// the codec registry, so it matches the codec the registry lists under WAVE.
const OSType kIMAWAVE = CAudioCodecRegistry::getWAVEFormatCodecID(CAudioCodecRegistry::kWAVEFormatTagIMAADPCM);

using MediaFileFormatUIHelperTests = SFormatChooserTest;

// The pop-up mirrors the registry one to one, so item index and write-info index are the same and
// the loop can walk both together. An item is enabled only when its type has at least one codec
// encoding setting. The type registered by sStartChooserEngine is the one disabled item that is
// sure to exist.
TEST_F(MediaFileFormatUIHelperTests, TheFileTypePopUpListsTheWriteTypesByNameAndDisablesATypeWithoutCodecs) {
	setupChooser(kWAVE, kNONE, 16, 44100.0f, 2, true);
	QComboBox& fileTypes = *mHost->mFileTypes;
	// The count is cast to UInt32 because the registry count is unsigned while QComboBox::count
	// returns int.
	ASSERT_EQ(UInt32(fileTypes.count()), CMediaFileRegistry::getWriteFileInfoCount());
	// The per-item enabled state can only be reached through a QStandardItemModel. The assertion
	// stops the test before a null model is dereferenced.
	auto* model = dynamic_cast<QStandardItemModel*>(fileTypes.model());
	ASSERT_NE(model, nullptr);
	for (UInt32 index = 0; index < CMediaFileRegistry::getWriteFileInfoCount(); index++) {
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfoAtIndex(index);
		SCOPED_TRACE(sQ(writeInfo->getName()).toStdString());
		EXPECT_EQ(fileTypes.itemText(int(index)), sQ(writeInfo->getName()));
		EXPECT_EQ(model->item(int(index))->isEnabled(), writeInfo->getAudioCodecEncodingSettingsCount() > 0);
	}
	EXPECT_EQ(fileTypes.currentText(), "WAVE");
	EXPECT_FALSE(model->item(fileTypes.findText(kNoCodecsTypeName))->isEnabled());

	// Clicking the disabled type changes nothing.
	sChooseComboItem(fileTypes, fileTypes.findText(kNoCodecsTypeName));
	// The type stays WAVE and the change count stays zero, which shows that the click neither
	// changed the destination nor notified the listener.
	EXPECT_EQ(mFile->getFileTypeID(), kWAVE);
	EXPECT_EQ(mListener.mChanges, 0);
}

// "samr" is not among the write types, so the pop-up falls back to index 0. Setup still leaves the
// destination's type identifier as it was.
TEST_F(MediaFileFormatUIHelperTests, AReadOnlyTypeShowsTheFirstTypeAndIsKeptUntilTheUserPicksOne) {
	const OSType kAMR = sFourCharCode("samr");
	setupChooser(kAMR, kNONE, 16, 44100.0f, 1, true);
	EXPECT_EQ(mHost->mFileTypes->currentIndex(), 0);
	EXPECT_EQ(mFile->getFileTypeID(), kAMR);
}

// What the bit depth, sample rate and channels pop-ups offer for a codec
// and the owner's allow flags.
struct SPopUpCase {
	const char* mName;
	// This type, this codec and the fixed 16-bit, 44100 Hz stereo values make up the destination.
	OSType mFileType;
	OSType mCodec;
	// This flag is passed as all four allow flags. False removes the "Unchanged" items and the
	// pull-up/down submenus, as the second case shows.
	bool mAllow;
	// The values "n/a" stand in the list for the compressed codecs.
	std::vector<QString> mBits;
	// The top-level sample rate items, submenus by their titles.
	std::vector<QString> mRates;
	// Only this many leading entries of the channels pop-up are compared with the list.
	std::vector<QString> mChannelsStart;
};

// Each case runs as its own test, named by mName. The IMA case lists rates only up to 48 kHz and
// keeps two of the pull submenus. MP3 adds 12 kHz but has no "Other…" item.
const SPopUpCase kPopUpCases[] = {
    {"UncompressedWAVEWithEveryChoice",
     kWAVE,
     kNONE,
     true,
     {"Unchanged", "8", "16", "24", "32"},
     {"Unchanged", "8.000 kHz", "11.025 kHz", "16.000 kHz", "22.050 kHz", "24.000 kHz", "32.000 kHz", "44.100 kHz",
      "48.000 kHz", "88.200 kHz", "96.000 kHz", "176.400 kHz", "192.000 kHz", "Pull Up/Down Source",
      "Pull Up/Down 44.1/48 kHz", "Pull Up/Down 88.2/96 kHz", "Pull Up/Down 176.4/192 kHz", "Other…"},
     {"Unchanged", "Mono - C", "Stereo - L R"}},
    {"UncompressedWAVEWithoutUnchangedOrPulledRates",
     kWAVE,
     kNONE,
     false,
     {"8", "16", "24", "32"},
     {"8.000 kHz", "11.025 kHz", "16.000 kHz", "22.050 kHz", "24.000 kHz", "32.000 kHz", "44.100 kHz", "48.000 kHz",
      "88.200 kHz", "96.000 kHz", "176.400 kHz", "192.000 kHz", "Other…"},
     {"Mono - C", "Stereo - L R"}},
    {"IMAADPCMHasTheStandardPullMenuOnly",
     kWAVE,
     kIMAWAVE,
     true,
     {"16"},
     {"Unchanged", "8.000 kHz", "11.025 kHz", "16.000 kHz", "22.050 kHz", "24.000 kHz", "32.000 kHz", "44.100 kHz",
      "48.000 kHz", "Pull Up/Down Source", "Pull Up/Down 44.1/48 kHz", "Other…"},
     {"Unchanged", "Mono - C", "Stereo - L R"}},
    {"MP3OffersNoOtherRate",
     kMP3,
     sFourCharCode("LAME"),
     true,
     {"n/a"},
     {"Unchanged", "8.000 kHz", "11.025 kHz", "12.000 kHz", "16.000 kHz", "22.050 kHz", "24.000 kHz", "32.000 kHz",
      "44.100 kHz", "48.000 kHz"},
     {"Unchanged", "Mono - C", "Stereo - L R"}},
    // Only the rates it writes: it used to offer 16 kHz, which it refuses.
    {"AACLowDelayOffersTheRatesItWrites",
     sFourCharCode("MP4 "),
     sFourCharCode("aacl"),
     true,
     {"n/a"},
     {"Unchanged", "22.050 kHz", "24.000 kHz", "32.000 kHz", "44.100 kHz", "48.000 kHz"},
     {"Unchanged", "Mono - C", "Stereo - L R"}},
};

// Each case gets a fresh fixture, so SetUp and TearDown install and remove the colour registry
// around every parameter.
class MediaFileFormatUIHelperPopUpTests : public SFormatChooserTest, public testing::WithParamInterface<SPopUpCase> {};

TEST_P(MediaFileFormatUIHelperPopUpTests, ThePopUpsOfferWhatTheCodecAndTheOwnerAllow) {
	const SPopUpCase& testCase = GetParam();
	// 44100 Hz is listed in every case. So the rate button shows the item itself, and the side
	// text field stays empty.
	setupChooser(testCase.mFileType, testCase.mCodec, 16, 44100.0f, 2, testCase.mAllow);
	EXPECT_EQ(sComboTexts(*mHost->mBitDepth), testCase.mBits);
	EXPECT_EQ(sMenuTexts(*mHost->mSampleRate->menu()), testCase.mRates);
	std::vector<QString> channels = sComboTexts(*mHost->mChannels);
	// The assertion must come first, so that resize only truncates. A shorter list padded with
	// empty strings would then fail for a confusing reason.
	ASSERT_GE(channels.size(), testCase.mChannelsStart.size());
	channels.resize(testCase.mChannelsStart.size());
	EXPECT_EQ(channels, testCase.mChannelsStart);
	EXPECT_EQ(mHost->mSampleRate->text(), "44.100 kHz");
	EXPECT_EQ(mHost->mSampleRateText->text(), "");
}

// The lambda names each instantiated test after mName. Googletest accepts only letters, digits and
// underscores in these names, and every mName keeps to that.
INSTANTIATE_TEST_SUITE_P(Codecs, MediaFileFormatUIHelperPopUpTests, testing::ValuesIn(kPopUpCases),
                         [](const testing::TestParamInfo<SPopUpCase>& info) { return std::string(info.param.mName); });

// Bits and channels of 0 mean "Unchanged", but with allow false no item carries 0. The first item
// is selected and its value is written back, so 8 bits and 1 channel (Mono) are stored.
TEST_F(MediaFileFormatUIHelperTests, ValuesNoItemCarriesSelectTheFirstItemAndAreStored) {
	// Unchanged bits and channels without the owner allowing them.
	setupChooser(kWAVE, kNONE, 0, 44100.0f, 0, false);
	EXPECT_EQ(mHost->mBitDepth->currentIndex(), 0);
	EXPECT_EQ(mTrack->getBitDepth(), 8);
	EXPECT_EQ(mHost->mChannels->currentIndex(), 0);
	EXPECT_EQ(mTrack->getChannels(), 1);
}

// 12345 Hz is in no list, so with allow true the "Other…" item is selected. The side field shows
// the rate in kHz with three decimals: 12345 / 1000 gives "12.345 kHz". The stored rate is left
// unchanged.
TEST_F(MediaFileFormatUIHelperTests, ARateNoItemCarriesSelectsOtherWhereOtherRatesAreAllowed) {
	setupChooser(kWAVE, kNONE, 16, 12345.0f, 2, true);
	EXPECT_EQ(mHost->mSampleRate->text(), "Other…");
	EXPECT_EQ(mHost->mSampleRateText->text(), "12.345 kHz");
	EXPECT_EQ(mTrack->getSampleRate(false), 12345.0f);
}

// MP3 has no "Other…" item, so the first listed rate is selected. Its value, 8000 Hz, replaces the
// 12345 Hz in the track.
TEST_F(MediaFileFormatUIHelperTests, ARateNoItemCarriesSelectsTheFirstItemAndStoresItWithoutOtherRates) {
	setupChooser(kMP3, sFourCharCode("LAME"), 16, 12345.0f, 2, false);
	EXPECT_EQ(mHost->mSampleRate->text(), "8.000 kHz");
	EXPECT_EQ(mTrack->getSampleRate(false), 8000.0f);
}

// Going from WAVE to FLAC replaces the codec, the file settings and the codec settings with FLAC's
// defaults and notifies the listener once. The 24 bits and 96 kHz survive because FLAC lists them.
TEST_F(MediaFileFormatUIHelperTests, ChangingTheTypeResetsTheFileAndCodecSettingsToTheNewTypesDefaults) {
	setupChooser(kWAVE, kNONE, 24, 96000.0f, 2, true);
	sChooseComboItem(*mHost->mFileTypes, mHost->mFileTypes->findText("FLAC"));
	EXPECT_EQ(mFile->getFileTypeID(), kFLAC);
	EXPECT_EQ(mTrack->getCodecTypeID(), kFLAC);
	// The defaults are compared as serialized data. The codec's default record is the one built
	// from empty CData.
	EXPECT_EQ(mFile->getFileSettings(), CFLACMediaFileSettings().getData());
	EXPECT_EQ(mTrack->getCodecSettings(), CFLACAudioCodecEncodingSettings(CData()).getData());
	EXPECT_EQ(mHost->mCodec->currentText(), "FLAC");
	EXPECT_TRUE(mHost->mCodecSettings->isEnabled());
	EXPECT_TRUE(mHost->mFileTypeSettings->isEnabled());
	EXPECT_EQ(mListener.mChanges, 1);
	// The rate and depth are kept where the new codec offers them.
	EXPECT_EQ(mTrack->getSampleRate(false), 96000.0f);
	EXPECT_EQ(mTrack->getBitDepth(), 24);
}

// Broadcast WAVE uses the same uncompressed codec, yet the custom extension and the stored codec
// bytes are still discarded. Any type change resets both.
TEST_F(MediaFileFormatUIHelperTests, ChangingTheTypeResetsTheSettingsAlsoWhenTheCodecStaysTheSame) {
	setupChooser(kWAVE, kNONE, 16, 44100.0f, 2, true);
	CWAVEMediaFileSettings custom;
	custom.setExtensionChoice(CWAVEMediaFileSettings::kExtensionChoiceCustom);
	custom.setCustomExtension(CString("snd"));
	mFile->setFileSettings(custom.getData());
	// These are four bytes that no codec record matches. After the change kNONE holds empty
	// settings, not a default record.
	mTrack->setCodecSettings(CData("junk", 4));

	sChooseComboItem(*mHost->mFileTypes, mHost->mFileTypes->findText("Broadcast WAVE"));
	EXPECT_EQ(mFile->getFileTypeID(), kBWF);
	EXPECT_EQ(mTrack->getCodecTypeID(), kNONE);
	EXPECT_EQ(mFile->getFileSettings(), CWAVEMediaFileSettings().getData());
	EXPECT_EQ(mTrack->getCodecSettings().getLength(), 0u);
	// Uncompressed samples have no settings dialog.
	EXPECT_FALSE(mHost->mCodecSettings->isEnabled());

	// Choosing the same type again does nothing.
	sChooseComboItem(*mHost->mFileTypes, mHost->mFileTypes->findText("Broadcast WAVE"));
	// The count is still 1, so picking the type that is already selected neither resets the
	// settings nor notifies the listener.
	EXPECT_EQ(mListener.mChanges, 1);
}

// Moving from 24 bits and 96 kHz uncompressed to IMA ADPCM shrinks the depth list to 16, and the
// stored depth is changed to 16. The 96 kHz rate stays stored, but it is not an item for this
// codec.
TEST_F(MediaFileFormatUIHelperTests, ChangingTheCodecGivesItsDefaultSettingsAndRefillsThePopUps) {
	setupChooser(kWAVE, kNONE, 24, 96000.0f, 2, true);
	sChooseComboItem(*mHost->mCodec, mHost->mCodec->findText("DVI/Intel IMA ADPCM 4:1"));
	EXPECT_EQ(mTrack->getCodecTypeID(), kIMAWAVE);
	EXPECT_EQ(mListener.mChanges, 1);
	EXPECT_EQ(sComboTexts(*mHost->mBitDepth), (std::vector<QString>{"16"}));
	EXPECT_EQ(mTrack->getBitDepth(), 16);
	// Not listed without rates above 64 kHz: the other-rate item shows it.
	EXPECT_EQ(mHost->mSampleRate->text(), "Other…");
}

TEST_F(MediaFileFormatUIHelperTests, MPEG4AudioOffersBothAACsAndAppleLosslessUpTo32Bits) {
	const OSType kMP4 = sFourCharCode("MP4 ");
	setupChooser(kMP4, sFourCharCode("mp4a"), 16, 44100.0f, 2, true);
	QComboBox& codecs = *mHost->mCodec;
	// The codecs are listed in this order for MPEG-4. The test picks them by text, so it does not
	// depend on the indexes.
	EXPECT_EQ(sComboTexts(codecs), (std::vector<QString>{"AAC Low Complexity", "AAC Low Delay", "Apple Lossless"}));

	// Low Delay has a settings window.
	sChooseComboItem(codecs, codecs.findText("AAC Low Delay"));
	EXPECT_EQ(mTrack->getCodecTypeID(), sFourCharCode("aacl"));
	EXPECT_TRUE(mHost->mCodecSettings->isEnabled());
	EXPECT_EQ(sComboTexts(*mHost->mBitDepth), (std::vector<QString>{"n/a"}));

	// Apple Lossless takes 32 bits beside 16 and 24.
	sChooseComboItem(codecs, codecs.findText("Apple Lossless"));
	EXPECT_EQ(mTrack->getCodecTypeID(), sFourCharCode("alac"));
	QComboBox& bits = *mHost->mBitDepth;
	// The depth list is refilled for each codec. It shows "n/a" for AAC Low Delay and four items
	// for Apple Lossless.
	EXPECT_EQ(sComboTexts(bits), (std::vector<QString>{"Unchanged", "16", "24", "32"}));
	sChooseComboItem(bits, bits.findText("32"));
	EXPECT_EQ(mTrack->getBitDepth(), 32);
}

// The adjust callback runs before setup, so the chooser meets the unreadable record. Setup swaps
// it for the default record without notifying the listener.
TEST_F(MediaFileFormatUIHelperTests, SettingUpBringsTheStoredCodecSettingsToTheCurrentLayout) {
	// A record the codec cannot read becomes its default record.
	auto track = [](CAudioTrackMediaInfo& audioTrack) { audioTrack.setCodecSettings(CData("\x07garbage", 8)); };
	setupChooser(kFLAC, kFLAC, 16, 44100.0f, 2, true, track);
	EXPECT_EQ(mTrack->getCodecSettings(), CFLACAudioCodecEncodingSettings(CData()).getData());
	EXPECT_EQ(mListener.mChanges, 0);
}

// This test calls the codec's settings procedure directly instead of going through the button.
// With mode None, the three stored bytes survive even though they are no LAME record. With mode
// Store, they become the default record built from empty data. The assertion keeps the test from
// calling a null procedure.
TEST_F(MediaFileFormatUIHelperTests, TheProcessorsModeLeavesTheCodecSettingsByteForByte) {
	setupChooser(kMP3, sFourCharCode("LAME"), 16, 44100.0f, 2, true);
	CAudioCodecEncodingSettings* settings =
	    CMediaFileRegistry::getWriteFileInfo(kMP3)->getAudioCodecEncodingSettings(sFourCharCode("LAME"));
	ASSERT_NE(settings->mSettingsUIProc, nullptr);
	CData stored("\x01\x02\x03", 3);
	mTrack->setCodecSettings(stored);
	SAudioCodecSettingsUIInfo info;
	info.mFileMediaInfo = mFile.get();
	info.mAudioTrackMediaInfo = mTrack;
	settings->mSettingsUIProc(info, CAudioCodecEncodingSettings::kSettingsUIModeNone);
	EXPECT_EQ(mTrack->getCodecSettings(), stored);
	settings->mSettingsUIProc(info, CAudioCodecEncodingSettings::kSettingsUIModeStore);
	EXPECT_EQ(mTrack->getCodecSettings(), CLAMEAudioCodecEncodingSettings(CData()).getData());
}

TEST_F(MediaFileFormatUIHelperTests, BitDepthAndChannelChoicesAreStoredAndMadeLegal) {
	setupChooser(kWAVE, kNONE, 16, 44100.0f, 2, true);
	sChooseComboItem(*mHost->mBitDepth, mHost->mBitDepth->findText("24"));
	EXPECT_EQ(mTrack->getBitDepth(), 24);
	sChooseComboItem(*mHost->mChannels, mHost->mChannels->findText("Mono - C"));
	EXPECT_EQ(mTrack->getChannels(), 1);
	sChooseComboItem(*mHost->mBitDepth, mHost->mBitDepth->findText("Unchanged"));
	EXPECT_EQ(mTrack->getBitDepth(), 0);
	// Each of the three picks notifies the listener once, and "Unchanged" stores a bit depth of 0.
	EXPECT_EQ(mListener.mChanges, 3);
}

// A rate inside a submenu gives the button the submenu's title, and the side field shows the exact
// rate: 88112 Hz reads "88.112 kHz".
TEST_F(MediaFileFormatUIHelperTests, APulledRateInASubmenuSelectsTheSubmenusItemAndShowsTheRate) {
	setupChooser(kWAVE, kNONE, 16, 44100.0f, 2, true);
	sChooseMenuItem(*mHost->mSampleRate, {"Pull Up/Down 88.2/96 kHz", "88.112 kHz"});
	EXPECT_EQ(mTrack->getSampleRate(false), 88112.0f);
	EXPECT_EQ(mHost->mSampleRate->text(), "Pull Up/Down 88.2/96 kHz");
	EXPECT_EQ(mHost->mSampleRateText->text(), "88.112 kHz");
	EXPECT_EQ(mListener.mChanges, 1);

	sChooseMenuItem(*mHost->mSampleRate, {"Pull Up/Down Source", "Source + 0.1% (× 1.001)"});
	// A source-relative pull stores a negative code rather than a rate, -4 for this item. The side
	// field then reads "Source adjusted" instead of a number.
	EXPECT_EQ(mTrack->getSampleRate(false), -4.0f);
	EXPECT_EQ(mHost->mSampleRate->text(), "Pull Up/Down Source");
	EXPECT_EQ(mHost->mSampleRateText->text(), "Source adjusted");

	sChooseMenuItem(*mHost->mSampleRate, {"Unchanged"});
	// "Unchanged" stores 0 and clears the side field.
	EXPECT_EQ(mTrack->getSampleRate(false), 0.0f);
	EXPECT_EQ(mHost->mSampleRateText->text(), "");
}

// Rates typed into the other-rate sheet: whether OK may be clicked.
struct SOtherRateCase {
	const char* mName;
	OSType mCodec;
	// This text replaces the field's whole content. mValid says whether OK becomes enabled; when
	// it is false, the message is expected to show.
	const char* mTyped;
	bool mValid;
};

// For IMA ADPCM, which lacks high rates, 65535 Hz is accepted and 70000 Hz refused. Uncompressed
// samples accept 70000 Hz. Zero, negative and non-numeric input are refused for either codec.
const SOtherRateCase kOtherRateCases[] = {
    {"Zero", kIMAWAVE, "0", false},
    {"Negative", kIMAWAVE, "-8000", false},
    {"NotANumber", kIMAWAVE, "fast", false},
    {"AboveSixtyFourKilohertzWithoutHighRates", kIMAWAVE, "70000", false},
    {"JustBelowTheLimit", kIMAWAVE, "65535", true},
    {"AboveSixtyFourKilohertzWithHighRates", kNONE, "70000", true},
};

class MediaFileFormatUIHelperOtherRateTests : public SFormatChooserTest,
                                              public testing::WithParamInterface<SOtherRateCase> {};

TEST_P(MediaFileFormatUIHelperOtherRateTests, TheOtherRateSheetAcceptsOnlyUsableRates) {
	const SOtherRateCase& testCase = GetParam();
	setupChooser(kWAVE, testCase.mCodec, 16, 44100.0f, 2, true);
	sChooseMenuItem(*mHost->mSampleRate, {"Other…"});
	QDialog* sheet = mChooser->sampleRateOtherSheet();
	ASSERT_NE(sheet, nullptr);
	ASSERT_TRUE(sheet->isVisible());
	// The sheet opens with the current rate as a whole number, and with OK enabled.
	EXPECT_EQ(mChooser->sampleRateOtherSampleRateTextField()->text(), "44100");
	EXPECT_TRUE(mChooser->sampleRateOtherOKButton()->isEnabled());

	QLineEdit& field = *mChooser->sampleRateOtherSampleRateTextField();
	// The text is selected first so that the typed characters replace it rather than being
	// appended.
	field.selectAll();
	QTest::keyClicks(&field, testCase.mTyped);
	EXPECT_EQ(mChooser->sampleRateOtherOKButton()->isEnabled(), testCase.mValid);
	// isVisibleTo(sheet) checks the message's own shown state relative to the sheet.
	EXPECT_EQ(mChooser->sampleRateOtherMessageTextField()->isVisibleTo(sheet), !testCase.mValid);

	// OK is clicked even when it is disabled. A disabled button ignores the click, so an invalid
	// rate leaves the sheet open.
	QTest::mouseClick(mChooser->sampleRateOtherOKButton(), Qt::LeftButton);
	if (testCase.mValid) {
		EXPECT_FALSE(sheet->isVisible());
		// The expected values come from the typed text. For example, 70000 becomes 70000.0f and
		// "70.000 kHz".
		EXPECT_EQ(mTrack->getSampleRate(false), Float32(QString(testCase.mTyped).toInt()));
		EXPECT_EQ(mHost->mSampleRate->text(), "Other…");
		EXPECT_EQ(mHost->mSampleRateText->text(),
		          QString::number(QString(testCase.mTyped).toInt() / 1000.0, 'f', 3) + " kHz");
		EXPECT_EQ(mListener.mChanges, 1);
	} else {
		EXPECT_TRUE(sheet->isVisible());
		// Cancel closes the sheet and leaves the track at 44100 Hz without notifying the listener.
		QTest::mouseClick(mChooser->sampleRateOtherCancelButton(), Qt::LeftButton);
		EXPECT_FALSE(sheet->isVisible());
		EXPECT_EQ(mTrack->getSampleRate(false), 44100.0f);
		EXPECT_EQ(mHost->mSampleRate->text(), "44.100 kHz");
		EXPECT_EQ(mListener.mChanges, 0);
	}
}

INSTANTIATE_TEST_SUITE_P(Rates, MediaFileFormatUIHelperOtherRateTests, testing::ValuesIn(kOtherRateCases),
                         [](const testing::TestParamInfo<SOtherRateCase>& info) {
	                         return std::string(info.param.mName);
                         });

// 47952 Hz is an item inside the 44.1/48 kHz pull submenu. So the button takes that submenu's
// title instead of "Other…".
TEST_F(MediaFileFormatUIHelperTests, AListedRateTypedInTheOtherRateSheetSelectsItsItem) {
	setupChooser(kWAVE, kNONE, 16, 44100.0f, 2, true);
	sChooseMenuItem(*mHost->mSampleRate, {"Other…"});
	QLineEdit& field = *mChooser->sampleRateOtherSampleRateTextField();
	field.selectAll();
	QTest::keyClicks(&field, "47952");
	QTest::mouseClick(mChooser->sampleRateOtherOKButton(), Qt::LeftButton);
	EXPECT_EQ(mHost->mSampleRate->text(), "Pull Up/Down 44.1/48 kHz");
	EXPECT_EQ(mHost->mSampleRateText->text(), "47.952 kHz");
}

// The mended fault: a destination without exactly one audio track (from a
// damaged document or preset) stopped the program at an internal check.
TEST_F(MediaFileFormatUIHelperTests, ADestinationWithoutExactlyOneAudioTrackIsGivenOne) {
	// Each pass starts from a new host and destination with 0, 2 or 3 tracks. The depth formula
	// gives the tracks 16, 24 and 32 bits.
	for (UInt32 trackCount : {0u, 2u, 3u}) {
		SCOPED_TRACE(trackCount);
		makeHost();
		mFile = std::make_unique<CFileMediaInfo>(nullptr);
		mFile->setFileTypeID(kWAVE);
		for (UInt32 index = 0; index < trackCount; index++) {
			CAudioTrackMediaInfo* track = mFile->newAudioTrackMediaInfo();
			track->setCodecTypeID(kNONE);
			track->setBitDepth(UInt8(16 + 8 * index));
			track->setSampleRate(48000.0f);
			track->setChannels(2);
		}
		mChooser->setupWithFileMediaInfo(mFile.get(), true, true, true, true);
		// Setup leaves exactly one track. With 2 or 3 tracks, the 16-bit depth shows that the
		// first track's values are kept.
		ASSERT_EQ(mFile->getAudioTrackMediaInfoCount(), 1u);
		CAudioTrackMediaInfo* track = mFile->getAudioTrackMediaInfoAtIndex(0);
		EXPECT_EQ(track->getCodecTypeID(), kNONE);
		// With no tracks there were no values to keep, so only the codec is checked.
		if (trackCount > 0) {
			EXPECT_EQ(track->getBitDepth(), 16);
		}
		EXPECT_EQ(mHost->mFileTypes->currentText(), "WAVE");
	}
}

// makeHost is used here without setupChooser, so mFile stays null. The pop-ups stay empty and
// UISettings holds nothing.
TEST_F(MediaFileFormatUIHelperTests, ANullDestinationChangesNothing) {
	makeHost();
	mChooser->setupWithFileMediaInfo(nullptr, true, true, true, true);
	EXPECT_EQ(mHost->mFileTypes->count(), 0);
	EXPECT_EQ(mChooser->UISettings().getCount(), 0u);
}

// The destination is changed behind the chooser's back. informFileMediaInfoChanged refills the
// pop-ups but does not report the change to the listener, because the chooser did not make it.
TEST_F(MediaFileFormatUIHelperTests, InformingOfAnOutsideChangeRefillsWithoutTellingTheListener) {
	setupChooser(kWAVE, kNONE, 16, 44100.0f, 2, true);
	mFile->setFileTypeID(kFLAC);
	mTrack->setCodecTypeID(kFLAC);
	mChooser->informFileMediaInfoChanged();
	EXPECT_EQ(mHost->mFileTypes->currentText(), "FLAC");
	EXPECT_EQ(mHost->mCodec->currentText(), "FLAC");
	EXPECT_EQ(mListener.mChanges, 0);
}

// The alias fixture puts the screenshot tests under a suite name of their own.
TEST_F(ScreenshotsFormatChooser, MediaFileFormatUIHelperShowsTheChosenFormat) {
	setupChooser(kWAVE, kNONE, 24, 88112.0f, 2, true);
	QImage image = sWriteScreenshot(*mHost, "MediaFileFormatUIHelper", "wave");
	ASSERT_FALSE(image.isNull());
	// 88112 Hz lies in the 88.2/96 kHz submenu, so the screenshot shows that submenu's title on
	// the rate button.
	EXPECT_EQ(mHost->mSampleRate->text(), "Pull Up/Down 88.2/96 kHz");

	sChooseMenuItem(*mHost->mSampleRate, {"Other…"});
	QDialog* sheet = mChooser->sampleRateOtherSheet();
	ASSERT_NE(sheet, nullptr);
	QLineEdit& field = *mChooser->sampleRateOtherSampleRateTextField();
	field.selectAll();
	// Typing "0" puts the sheet into its invalid state before the screenshot is taken.
	QTest::keyClicks(&field, "0");
	QImage sheetImage = sWriteScreenshot(*sheet, "MediaFileFormatUIHelper", "otherRateSheetInvalid");
	ASSERT_FALSE(sheetImage.isNull());
	// Cancel closes the sheet and leaves the stored rate as it was.
	QTest::mouseClick(mChooser->sampleRateOtherCancelButton(), Qt::LeftButton);
}

} // namespace
} // namespace MediaFileFormatUIHelperTests
