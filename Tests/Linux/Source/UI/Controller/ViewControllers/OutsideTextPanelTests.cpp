// Files with hostile names (markup, a link, control characters, direction
// overrides, right-to-left letters) as the information panel and the media
// browser show them: plain text, the direction controls kept inside. A file
// named "<h1>loud.wav" used to show as a heading in the panel, and
// "rlo<U+202E>galf.flac" as "rlocalf.flag" in the browser.
#include "MediaAssetsOutlineViewTestSupport.h"
#include "MediaInfoMediaAssetsGeneralPaneView.h"
#include "MediaInfosViewTestSupport.h"
#include "QtStrings.h"
#include "SOutsideTexts.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace OutsideTextPanelTests {
namespace {

class OutsideTextPanel : public SMediaInfosTest {
protected:
	void SetUp() override {
		for (const SOutsideTextCase& testCase : sOutsideTextCases())
			mMedia.make({testCase.mText.toStdString(), 1, 8000, 16, 0.05, ""});
		SMediaInfosTest::SetUp();
	}
};

TEST_F(OutsideTextPanel, TheGeneralPaneShowsTheFileNamePlainly) {
	for (const SOutsideTextCase& testCase : sOutsideTextCases()) {
		SCOPED_TRACE(testCase.mName);
		select({testCase.mText.toStdString()});
		sExpectShownPlainly(*assetsView().mediaInfoMediaAssetsGeneralPaneView()->filenamesTextField(), testCase);
	}
}

using OutsideTextBrowser = SMediaAssetsBrowserTest;

TEST_F(OutsideTextBrowser, TheFileNameCellShowsTheNamePlainlyAndEditsTheNameItself) {
	std::vector<std::string> names;
	for (const SOutsideTextCase& testCase : sOutsideTextCases())
		names.push_back(testCase.mText.toStdString());
	std::vector<SSource> sources;
	for (const std::string& name : names)
		sources.push_back({name.c_str(), "0.05", "8000", "1"});
	importFiles(sources);
	HVMediaAssetsOutlineView& browser = newBrowser({kFileNameID});
	int column = browser.tableColumnForMetadataItemID(kFileNameID);
	for (const SOutsideTextCase& testCase : sOutsideTextCases()) {
		SCOPED_TRACE(testCase.mName);
		CMediaAsset* asset = assetNamed(testCase.mText.toStdString());
		ASSERT_NE(asset, nullptr);
		QModelIndex cell = browser.itemAtRow(browser.rowForMediaInfo(asset)).siblingAtColumn(column);
		EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), testCase.mShown);
		// The editor starts from the name itself, so an edit keeps what the
		// user did not change.
		EXPECT_EQ(cell.data(Qt::EditRole).toString(), testCase.mText);
	}
}

} // namespace
} // namespace OutsideTextPanelTests
