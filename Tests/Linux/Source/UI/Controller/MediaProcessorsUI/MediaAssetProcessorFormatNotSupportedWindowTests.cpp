// The format-not-supported sheet: a run whose destination depth the codec
// refuses shows it on the window with both formats; choosing a depth in its
// chooser and clicking OK writes the asset at that depth, Skip leaves the
// asset out. Also its fields for an unchanged depth and an unknown codec.
#include "SEngineFeedbackTestSupport.h"

#include "CAudioCodecRegistry.h"
#include "CAudioTrackMediaInfo.h"
#include "MediaAssetProcessorFormatNotSupportedWindow.h"
#include "MediaFileFormatUIHelper.h"
#include "QtTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaAssetProcessorFormatNotSupportedWindowTests {

namespace {

QString sQ(const CString& text) {
	return QString::fromStdString(sUTF8(text));
}

// Opens the pop-up from the keyboard and clicks the item in its list.
void sChooseComboItem(QComboBox& popUpButton, const QString& title) {
	int index = popUpButton.findText(title);
	ASSERT_GE(index, 0) << title.toStdString();
	popUpButton.setFocus();
	QTest::keyClick(&popUpButton, Qt::Key_Space);
	QAbstractItemView* view = popUpButton.view();
	ASSERT_TRUE(view->isVisible());
	QRect rect = view->visualRect(popUpButton.model()->index(index, 0));
	QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
	if (view->isVisible())
		popUpButton.hidePopup();
}

using MediaAssetProcessorFormatNotSupportedWindowTests = SProcessorFeedbackTest;

TEST_F(MediaAssetProcessorFormatNotSupportedWindowTests, TheSheetShowsBothFormatsAndOKGoesOnWithTheChosenDepth) {
	MediaAssetProcessorFormatNotSupportedWindow* sheet = startRefusedFormatRun();
	ASSERT_NE(sheet, nullptr) << "no sheet was shown";
	EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
	EXPECT_EQ(mDelegate.mLines.back(), "hide");
	EXPECT_EQ(mProcessor->getState(), 20u);
	CMediaAsset& asset = *mAssets[0];
	EXPECT_EQ(sheet->mSourceFileTypeTextField()->text(),
	          sQ(CMediaFileRegistry::getFileTypeNameForID(asset.getFileMediaInfoAtIndex(0)->getFileTypeID())));
	EXPECT_EQ(sheet->mSourceCodecTypeTextField()->text(),
	          sQ(CAudioCodecRegistry::getEncoderName(CAudioTrackMediaInfo::kCodecTypeIDPCM)));
	EXPECT_EQ(sheet->mSourceBitDepthTextField()->text(), sQ(asset.getAudioBitDepthString(0)));
	EXPECT_EQ(sheet->mSourceSampleRateTextField()->text(), sQ(asset.getAudioSampleRateString(0)));
	EXPECT_EQ(sheet->mSourceChannelsTextField()->text(), sQ(asset.getAudioChannelsString(0)));
	EXPECT_EQ(sheet->mUnsupportedFileTypeTextField()->text(),
	          sQ(CMediaFileRegistry::getFileTypeNameForID(CWAVEMediaFile::kFileTypeWAVE)));
	EXPECT_EQ(sheet->mUnsupportedBitDepthTextField()->text(), "40");
	EXPECT_EQ(sheet->mUnsupportedSampleRateTextField()->text(),
	          sQ(CAudioTrackMediaInfo::getSampleRateString(44100.0f, true)));
	EXPECT_EQ(sheet->mUnsupportedChannelsTextField()->text(), sQ(CAudioTrackMediaInfo::getChannelsString(1, true)));

	// The chooser offers concrete depths only.
	QComboBox& depths = *sheet->mMediaFileFormatUIHelper()->bitDepthPopUpButton();
	EXPECT_EQ(depths.findText("Unchanged"), -1);
	sChooseComboItem(depths, "24");
	QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
	ASSERT_TRUE(waitForEnd());
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro2", "Pro4 a.wav", "Pro5"}));
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-b"), "24");
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "4410");
	EXPECT_EQ(mWindow->findChild<MediaAssetProcessorFormatNotSupportedWindow*>(), nullptr)
	    << "the sheet outlived its answer";
}

TEST_F(MediaAssetProcessorFormatNotSupportedWindowTests, SkipLeavesTheAssetOut) {
	MediaAssetProcessorFormatNotSupportedWindow* sheet = startRefusedFormatRun();
	ASSERT_NE(sheet, nullptr);
	QTest::mouseClick(sheet->skipButton(), Qt::LeftButton);
	ASSERT_TRUE(waitForEnd());
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro5"}));
	EXPECT_TRUE(sFolderEntries(path("out")).empty());
}

TEST_F(MediaAssetProcessorFormatNotSupportedWindowTests, AnUnchangedDepthAndAnUnknownCodecAreShownAsSuch) {
	CMediaAsset* asset = addSource("a.wav", "2", "0.1");
	asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setCodecTypeID(sFourCharCode("zzzz"));
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
	CAudioTrackMediaInfo* track = destination.newAudioTrackMediaInfo();
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setBitDepth(0);
	track->setSampleRate(48000.0f);
	track->setChannels(2);
	MediaAssetProcessorFormatNotSupportedWindow sheet(mWindow.get());
	sheet.updateUIWithSourceAsset(*asset, destination);
	EXPECT_EQ(sheet.mSourceCodecTypeTextField()->text(), "Unknown Audio Codec");
	EXPECT_EQ(sheet.mUnsupportedBitDepthTextField()->text(), sQ(CAudioTrackMediaInfo::getBitDepthString(0, false)));
	EXPECT_EQ(sheet.mMediaFileFormatUIHelper()->bitDepthPopUpButton()->findText("Unchanged"), -1);
	EXPECT_EQ(sheet.mMediaFileFormatUIHelper()->channelsPopUpButton()->findText("Unchanged"), -1);
}

// The source is named by its decoder: codecs that are decoded only (MP3,
// QDesign, QCELP, AAC Low Delay) used to show "Unknown Audio Codec", since
// the sheet asked for their encoder's name.
TEST_F(MediaAssetProcessorFormatNotSupportedWindowTests, TheSourceCodecIsNamedByItsDecoder) {
	struct SCase {
		char mCodecID[5];
		const char* mShown;
	};
	const SCase cases[] = {
	    {".mp3", "MP3 VBR"},
	    {"QDM2", "QDesign Music 2"},
	    {"Qclp", "Qualcomm PureVoice\u2122"},
	    {"aacl", "AAC Low Delay"},
	    {"mp4a", "AAC Low Complexity"},
	    {"NONE", "None"},
	    {"zzzz", "Unknown Audio Codec"},
	};
	CMediaAsset* asset = addSource("a.wav", "1", "0.1");
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
	destination.newAudioTrackMediaInfo()->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	MediaAssetProcessorFormatNotSupportedWindow sheet(mWindow.get());
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mCodecID);
		asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setCodecTypeID(
		    sFourCharCode(test.mCodecID));
		sheet.updateUIWithSourceAsset(*asset, destination);
		EXPECT_EQ(sheet.mSourceCodecTypeTextField()->text(), QString::fromUtf8(test.mShown));
	}

	// An MP3 file as our reader identifies it.
	std::filesystem::copy_file(sTestFixturePath("MP3", "lame-cbr-info.mp3"), path("src/b.mp3"));
	CMediaAsset* mp3 = addIdentifiedAsset(mLibrary.get(), "src/b.mp3", "b.mp3");
	sheet.updateUIWithSourceAsset(*mp3, destination);
	EXPECT_TRUE(sheet.mSourceCodecTypeTextField()->text().startsWith("MP3"))
	    << sheet.mSourceCodecTypeTextField()->text().toStdString();
}

using Screenshots = SProcessorFeedbackTest;

TEST_F(Screenshots, FormatNotSupportedSheet) {
	MediaAssetProcessorFormatNotSupportedWindow* sheet = startRefusedFormatRun();
	ASSERT_NE(sheet, nullptr);
	EXPECT_FALSE(sWriteScreenshot(*sheet, "MediaAssetProcessorFormatNotSupportedWindow", "depthRefused").isNull());
	QTest::mouseClick(sheet->skipButton(), Qt::LeftButton);
	ASSERT_TRUE(waitForEnd());
}

} // namespace
} // namespace MediaAssetProcessorFormatNotSupportedWindowTests
