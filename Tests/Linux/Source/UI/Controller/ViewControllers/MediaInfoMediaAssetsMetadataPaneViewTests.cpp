// The metadata pane of the media information panel over real imported
// assets: the family's items and their common values, editing a value with
// a double-click and the keyboard, the media-assets-updated broadcast, and
// the sort by name or by value.
#include "ID3CommentsWindow.h"
#include "MediaInfoMediaAssetsMetadataPaneView.h"
#include "MediaInfosViewTestSupport.h"
#include "OptionWindowSupport.h"
#include "TextAndButtonCell.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTextDocument>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaInfoMediaAssetsMetadataPaneViewTests {

namespace {

using Lines = std::vector<std::string>;

constexpr OSType kTitleItemID = sFourCharCode("TIT2");
constexpr OSType kArtistItemID = sFourCharCode("TPE1");

class MediaInfoMediaAssetsMetadataPaneViewTest : public SMediaInfosTest {
protected:
	void SetUp() override {
		SMediaInfosTest::SetUp();
		setValue(kTitleItemID, "a.wav", "Alpha");
		setValue(kTitleItemID, "c.wav", "Gamma");
		setValue(kArtistItemID, "a.wav", "Band");
		setValue(kArtistItemID, "c.wav", "Band");
	}

	void setValue(OSType itemID, const std::string& name, const char* text) {
		CMetadataValueStorageArray one;
		one.add(mMedia.asset(name));
		mRegistry->getItem(itemID)->setValueString(CString(text), one);
	}
	std::string value(OSType itemID, const std::string& name) const {
		return sUTF8(mRegistry->getItem(itemID)->getValueString(*mMedia.asset(name), false));
	}
	// Shows the assets in the pane of the title's family.
	void showInPane(const std::vector<std::string>& names) {
		select(names);
		choosePane(sQString(mRegistry->getFamilyOfItem(kTitleItemID)->mName));
		ASSERT_EQ(assetsView().shownPaneView(), &pane());
	}
	MediaInfoMediaAssetsMetadataPaneView& pane() const { return *assetsView().mediaInfoMediaAssetsMetadataPaneView(); }
	HVTableView& table() const { return *pane().tableView(); }
	QModelIndex valueIndex(OSType itemID) const { return table().model()->index(pane().rowOfMetadataItem(itemID), 1); }
	QString shownValue(OSType itemID) const { return valueIndex(itemID).data().toString(); }
	// Return commits once the editor has seen the key (a queued call).
	static void pressReturn(QLineEdit* editor) {
		QTest::keyClick(editor, Qt::Key_Return);
		QCoreApplication::processEvents();
	}
	// Double-clicks the item's value cell; returns the editor that opened.
	QLineEdit* doubleClickValue(OSType itemID) {
		QModelIndex index = valueIndex(itemID);
		table().scrollTo(index);
		QPoint point = table().visualRect(index).center();
		QTest::mouseClick(table().viewport(), Qt::LeftButton, Qt::NoModifier, point);
		QTest::mouseDClick(table().viewport(), Qt::LeftButton, Qt::NoModifier, point);
		return qobject_cast<QLineEdit*>(QApplication::focusWidget());
	}
};

TEST_F(MediaInfoMediaAssetsMetadataPaneViewTest, ListsTheFamilysItemsUnderItsNameWithTheirCommonValues) {
	showInPane({"a.wav", "c.wav"});
	EXPECT_EQ(table().model()->headerData(0, Qt::Horizontal).toString(),
	          sQString(mRegistry->getFamilyOfItem(kTitleItemID)->mName));
	EXPECT_GT(pane().numberOfRowsInTableView(), 2);
	EXPECT_EQ(shownValue(kTitleItemID), sQString(CMetadataRegistry::mMultipleValuesPlaceholder));
	EXPECT_EQ(shownValue(kArtistItemID), "Band");
	// The tool tip shows the text as it is: "<...>" used to be read as a
	// tag, and the tip showed nothing.
	QTextDocument toolTip;
	toolTip.setHtml(valueIndex(kTitleItemID).data(Qt::ToolTipRole).toString());
	EXPECT_EQ(toolTip.toPlainText(), sQString(CMetadataRegistry::mMultipleValuesPlaceholder));
	// Sorted by name, ascending.
	for (int row = 1; row < pane().numberOfRowsInTableView(); row++)
		EXPECT_LE(table()
		              .model()
		              ->index(row - 1, 0)
		              .data()
		              .toString()
		              .compare(table().model()->index(row, 0).data().toString(), Qt::CaseInsensitive),
		          0);
}

TEST_F(MediaInfoMediaAssetsMetadataPaneViewTest, NoSelectionOfTagsShowsEmptyValues) {
	showInPane({"b.wav"});
	EXPECT_EQ(shownValue(kTitleItemID), "");
	EXPECT_EQ(shownValue(kArtistItemID), "");
}

TEST_F(MediaInfoMediaAssetsMetadataPaneViewTest, EditingOffersTheFirstValueAndWritesTheTypedTextIntoEveryAsset) {
	showInPane({"a.wav", "c.wav"});
	QLineEdit* editor = doubleClickValue(kTitleItemID);
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->text(), "Alpha");
	EXPECT_EQ(editor->selectedText(), "Alpha");
	QTest::keyClicks(editor, "Omega");
	pressReturn(editor);
	EXPECT_EQ(value(kTitleItemID, "a.wav"), "Omega");
	EXPECT_EQ(value(kTitleItemID, "c.wav"), "Omega");
	EXPECT_EQ(mRecorder.mBroadcasts, Lines({"a.wav c.wav"}));
	EXPECT_EQ(shownValue(kTitleItemID), "Omega");
}

// Committing the offered text unchanged used to copy the first asset's
// title into every other selected asset.
TEST_F(MediaInfoMediaAssetsMetadataPaneViewTest, ACommitOfTheOfferedTextChangesNothing) {
	showInPane({"a.wav", "c.wav"});
	QLineEdit* editor = doubleClickValue(kTitleItemID);
	ASSERT_NE(editor, nullptr);
	pressReturn(editor);
	EXPECT_EQ(value(kTitleItemID, "a.wav"), "Alpha");
	EXPECT_EQ(value(kTitleItemID, "c.wav"), "Gamma");
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
	EXPECT_EQ(shownValue(kTitleItemID), sQString(CMetadataRegistry::mMultipleValuesPlaceholder));
}

TEST_F(MediaInfoMediaAssetsMetadataPaneViewTest, AValueSheetConfirmedFromACellButtonWritesEveryAsset) {
	constexpr OSType kCommentsItemID = sFourCharCode("COMM");
	showInPane({"a.wav", "c.wav"});
	QModelIndex index = valueIndex(kCommentsItemID);
	table().scrollTo(index);
	// The header fits its stretched column to the viewport once the layout
	// has settled.
	QCoreApplication::processEvents();
	auto* cell = dynamic_cast<TextAndButtonCell*>(table().itemDelegateForIndex(index));
	ASSERT_NE(cell, nullptr);
	QPoint button = cell->imageRectForBounds(table().visualRect(index)).center();
	QTest::mouseMove(table().viewport(), button);
	QTest::mouseClick(table().viewport(), Qt::LeftButton, Qt::NoModifier, button);
	ID3CommentsWindow* sheet = pane().metadataUIHelper().id3CommentsWindow();
	ASSERT_NE(sheet, nullptr) << "no sheet after a click at " << button.x() << "," << button.y();
	ASSERT_TRUE(sheet->isSheetOpen());
	QTest::keyClicks(sheet->commentTextField(), "note");
	QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
	EXPECT_FALSE(sheet->isSheetOpen());
	// The sheet announces its writing and the pane its edit, both for the
	// two assets.
	ASSERT_FALSE(mRecorder.mBroadcasts.empty());
	for (const std::string& broadcast : mRecorder.mBroadcasts)
		EXPECT_EQ(broadcast, "a.wav c.wav");
	for (const char* name : {"a.wav", "c.wav"})
		EXPECT_NE(value(kCommentsItemID, name).find("note"), std::string::npos) << name;
	EXPECT_NE(shownValue(kCommentsItemID).toStdString().find("note"), std::string::npos);
}

TEST_F(MediaInfoMediaAssetsMetadataPaneViewTest, TheItemNameColumnIsNeverEdited) {
	showInPane({"a.wav"});
	QModelIndex name = table().model()->index(pane().rowOfMetadataItem(kTitleItemID), 0);
	QPoint point = table().visualRect(name).center();
	QTest::mouseDClick(table().viewport(), Qt::LeftButton, Qt::NoModifier, point);
	EXPECT_FALSE(table().isEditing());
	EXPECT_FALSE(pane().tableViewShouldEditTableColumn(table(), 0, name.row()));
}

TEST_F(MediaInfoMediaAssetsMetadataPaneViewTest, AnUpdateDuringAnEditEndsTheEditFirst) {
	showInPane({"a.wav", "c.wav"});
	QLineEdit* editor = doubleClickValue(kTitleItemID);
	ASSERT_NE(editor, nullptr);
	QTest::keyClicks(editor, "Delta");
	select({"b.wav"});
	EXPECT_FALSE(table().isEditing());
	EXPECT_EQ(value(kTitleItemID, "a.wav"), "Delta");
	EXPECT_EQ(value(kTitleItemID, "c.wav"), "Delta");
	EXPECT_EQ(value(kTitleItemID, "b.wav"), "");
}

TEST_F(MediaInfoMediaAssetsMetadataPaneViewTest, AHeaderClickSortsByValue) {
	showInPane({"a.wav"});
	setValue(kArtistItemID, "a.wav", "Zed");
	QHeaderView& header = *table().horizontalHeader();
	QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier,
	                  QPoint(header.sectionViewportPosition(1) + 10, header.height() / 2));
	ASSERT_FALSE(table().sortDescriptors().isEmpty());
	EXPECT_EQ(table().sortDescriptors()[0].mKey, "value");
	// Empty values go last; the two set ones come first, by text.
	bool ascending = table().sortDescriptors()[0].mAscending;
	EXPECT_EQ(table().model()->index(0, 1).data().toString(), ascending ? "Alpha" : "Zed");
	EXPECT_EQ(table().model()->index(1, 1).data().toString(), ascending ? "Zed" : "Alpha");
	EXPECT_EQ(table().model()->index(2, 1).data().toString(), "");
}

} // namespace
} // namespace MediaInfoMediaAssetsMetadataPaneViewTests
