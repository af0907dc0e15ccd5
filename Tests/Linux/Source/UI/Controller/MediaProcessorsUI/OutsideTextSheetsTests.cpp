// The progress sheets show the names of files from outside as plain text:
// the import sheet fed by a real import of files with hostile names, the
// processing sheet's source and destination, and the analysis sheet's asset.
// A name such as "<h1>loud.wav" used to show as a heading, and an override
// in a name to reorder what followed it.
#include "AudioConvertAudioVideoImportProgressSheet.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetProcessor.h"
#include "CTimeInfo.h"
#include "HVWindow.h"
#include "MediaAssetPlayerAnalysisProgressWindow.h"
#include "MediaAssetProcessorProgressWindow.h"
#include "QtStrings.h"
#include "SImportedMediaAssets.h"
#include "SOutsideTexts.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <map>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace OutsideTextSheetsTests {
namespace {

class OutsideTextSheets : public testing::Test {
protected:
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5f, 0.5f, 0.5f, 1.0f));
	}
	void TearDown() override { HVWindow::setColorRegistry(nullptr); }

	CColorRegistry mRegistry;
};

TEST_F(OutsideTextSheets, TheImportSheetShowsEachImportedNamePlainly) {
	SImportedMediaAssets media;
	for (const SOutsideTextCase& testCase : sOutsideTextCases())
		media.make({testCase.mText.toStdString(), 1, 8000, 16, 0.05, ""});
	AudioConvertAudioVideoImportProgressSheet sheet;
	sheet.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
	// What the names field showed for each asset, and in which format.
	std::map<QString, Qt::TextFormat> shown;
	media.import([&](CEvent& event) {
		if ((event.getID() & 0xFFFFFFFF) != CMediaAssetImporter::kProgressEventKind)
			return;
		auto* asset = static_cast<CMediaAsset*>(event.getObjectParameter(CMediaAssetImporter::kAssetParameter));
		if (asset == nullptr)
			return;
		sheet.updateUIFromMediaAssetEvent(*asset, event);
		shown[sheet.fileFilenamesTextField()->text()] = sheet.fileFilenamesTextField()->textFormat();
	});
	for (const SOutsideTextCase& testCase : sOutsideTextCases()) {
		SCOPED_TRACE(testCase.mName);
		auto found = shown.find(testCase.mShown);
		ASSERT_NE(found, shown.end());
		EXPECT_EQ(found->second, Qt::PlainText);
	}
}

TEST_F(OutsideTextSheets, TheProcessingSheetShowsSourceAndDestinationPlainly) {
	MediaAssetProcessorProgressWindow sheet;
	for (const SOutsideTextCase& testCase : sOutsideTextCases()) {
		SCOPED_TRACE(testCase.mName);
		CString name = sCString(testCase.mText);
		CTimeInfo itemPosition(0.25f), itemDuration(1.0f), totalPosition(0.25f), totalDuration(1.0f);
		UInt32 index = 0, count = 1;
		CEvent event(CMediaAssetProcessor::kProgressEventKind);
		event.setParameter(CMediaAssetProcessor::kItemIndexParameter, kEventParameterTypeUInt32, sizeof(index), &index);
		event.setParameter(CMediaAssetProcessor::kItemCountParameter, kEventParameterTypeUInt32, sizeof(count), &count);
		event.setObjectParameter(CMediaAssetProcessor::kStatusTextParameter, &name);
		event.setObjectParameter(CMediaAssetProcessor::kItemDescriptionParameter, &name);
		event.setObjectParameter(CMediaAssetProcessor::kOutputNamesParameter, &name);
		event.setObjectParameter(CMediaAssetProcessor::kItemPositionParameter, &itemPosition);
		event.setObjectParameter(CMediaAssetProcessor::kItemDurationParameter, &itemDuration);
		event.setObjectParameter(CMediaAssetProcessor::kTotalPositionParameter, &totalPosition);
		event.setObjectParameter(CMediaAssetProcessor::kTotalDurationParameter, &totalDuration);
		sheet.updateUIFromEvent(event);
		sExpectShownPlainly(*sheet.mSourceFilesTextField(), testCase);
		sExpectShownPlainly(*sheet.mDestinationFilesTextField(), testCase);
		EXPECT_EQ(sheet.mProcessingMessageTextField()->textFormat(), Qt::PlainText);
		sExpectContainsShown(sheet.mProcessingMessageTextField()->text(), testCase);
	}
}

TEST_F(OutsideTextSheets, TheAnalysisSheetShowsTheAssetPlainly) {
	MediaAssetPlayerAnalysisProgressWindow sheet;
	for (const SOutsideTextCase& testCase : sOutsideTextCases()) {
		SCOPED_TRACE(testCase.mName);
		sheet.updateUIWithCurrentAssetIndex(0, 1, sCString(testCase.mText), CTimeInfo(0.25f), CTimeInfo(1.0f),
		                                    CTimeInfo(0.25f), CTimeInfo(1.0f));
		sExpectShownPlainly(*sheet.mSourceAssetTextField(), testCase);
	}
}

} // namespace
} // namespace OutsideTextSheetsTests
