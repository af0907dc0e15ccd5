// The metadata outline editor driven as a user drives it: clicks on the
// disclosure of categories, double-clicks and typing in the value column,
// its contextual menu, the two commands, and its view state. A small
// registry of its own: two tag families with equivalent title items, one
// media-information family holding the Finder comment item.
#include "CArrayCFImplementation.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMetadataRegistry.h"
#include "CMetadataSource.h"
#include "CNumber.h"
#include "CStringMetadataItem.h"
#include "HVContentView.h"
#include "HVMetadataOutlineView.h"
#include "HVWindow.h"
#include "QtTestSupport.h"
#include "UIHelpersTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace HVMetadataOutlineViewTests {

namespace {

// Four-character codes for the test's own registry: two tag families, one file-information family,
// and their items.
constexpr OSType kID3FamilyID = sFourCharCode("ID3 ");
constexpr OSType kVorbisFamilyID = sFourCharCode("Vorb");
constexpr OSType kFileFamilyID = sFourCharCode("File");
constexpr OSType kID3TitleID = sFourCharCode("TIT2");
constexpr OSType kID3ArtistID = sFourCharCode("TPE1");
constexpr OSType kID3CodeID = sFourCharCode("TCod");
constexpr OSType kVorbisTitleID = sFourCharCode("VTit");
constexpr OSType kVorbisAlbumID = sFourCharCode("VAlb");
constexpr OSType kFinderCommentID = sFourCharCode("FlFC");
// Editable string items. The Code item uses read-only flags instead.
constexpr UInt32 kTextFlags = kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable;

// Goes through UTF-8 so non-ASCII values compare correctly with QString literals.
QString sText(const CString& text) {
	return QString::fromUtf8(text.getCString(CString::kEncodingUTF8).getChars());
}

// Records each notification in order as "ui" or "metadata", so tests can compare the exact
// sequence.
class SListener : public HVMetadataOutlineViewListener {
public:
	void HVMetadataOutlineViewUIUpdated(HVMetadataOutlineView&) override { mCalls.push_back("ui"); }
	void HVMetadataOutlineViewMetadataUpdated(HVMetadataOutlineView&) override { mCalls.push_back("metadata"); }
	std::vector<std::string> mCalls;
};

class SMetadataOutlineViewTest : public SUIHelpersTest {
protected:
	void SetUp() override {
		SUIHelpersTest::SetUp();
		mMetadataRegistry.addMetadataFamily(kID3FamilyID, CString("ID3"), kMetadataFamilyKindTag);
		mMetadataRegistry.addMetadataFamily(kVorbisFamilyID, CString("Vorbis Comments"), kMetadataFamilyKindTag);
		mMetadataRegistry.addMetadataFamily(kFileFamilyID, CString("File"), kMetadataFamilyKindFileInfo);
		mMetadataRegistry.addMetadataItem(kID3FamilyID,
		                                  CStringMetadataItem(kID3TitleID, "Title", "ID3 Title", kTextFlags));
		mMetadataRegistry.addMetadataItem(kID3FamilyID,
		                                  CStringMetadataItem(kID3ArtistID, "Artist", "ID3 Artist", kTextFlags));
		// Read-only: shown with its text, never copied from an asset.
		mMetadataRegistry.addMetadataItem(
		    kID3FamilyID, CStringMetadataItem(kID3CodeID, "Code", "ID3 Code",
		                                      kMetadataItemFlagHasStringValue | kMetadataItemFlagReadOnly));
		mMetadataRegistry.addMetadataItem(kVorbisFamilyID,
		                                  CStringMetadataItem(kVorbisTitleID, "TITLE", "Vorbis TITLE", kTextFlags));
		mMetadataRegistry.addMetadataItem(kVorbisFamilyID,
		                                  CStringMetadataItem(kVorbisAlbumID, "ALBUM", "Vorbis ALBUM", kTextFlags));
		mMetadataRegistry.addMetadataItem(
		    kFileFamilyID, CStringMetadataItem(kFinderCommentID, "Comment", "Finder Comment", kTextFlags));
		// Makes the two title items equivalents; a read-only item's menu offers only its
		// equivalents.
		mMetadataRegistry.addEquivalentMetadataItems(kID3TitleID, kVorbisTitleID);

		mWindow = std::make_unique<HVWindow>();
		// Placed in a layout of the window's content view, which then owns it; resetting mWindow
		// destroys it.
		mView = new HVMetadataOutlineView;
		auto* layout = new QVBoxLayout(mWindow->contentView());
		layout->addWidget(mView);
		mWindow->resize(520, 300);
		mView->setListener(&mListener);
		mView->setMetadataRegistry(&mMetadataRegistry);
		mView->setMetadataSource(&mSource);
		mWindow->show();
		// Clicks and visualRect need real geometry, so the fixture waits until the window is
		// exposed.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
	}
	void TearDown() override {
		// The window, and with it the view, goes first, before the base fixture's own teardown
		// runs.
		mWindow.reset();
		SUIHelpersTest::TearDown();
	}

	// The shown titles of the rows, top to bottom.
	std::vector<QString> titles() const {
		std::vector<QString> titles;
		for (int row = 0; row < mView->numberOfRows(); row++)
			titles.push_back(mView->indexOfRow(row).data().toString());
		return titles;
	}
	// Column 1 of the item's row. An invalid index comes back when the item has no row, for
	// example inside a collapsed family.
	QModelIndex valueIndex(OSType itemID) const {
		int row = mView->rowOfMetadataItem(itemID);
		return (row >= 0) ? mView->indexOfRow(row).siblingAtColumn(1) : QModelIndex();
	}
	QString valueText(OSType itemID) const { return valueIndex(itemID).data().toString(); }
	// The name sits in column 0, so its font is read from that sibling.
	bool nameIsBold(OSType itemID) const {
		return valueIndex(itemID).siblingAtColumn(0).data(Qt::FontRole).value<QFont>().bold();
	}
	// A click on the category's disclosure triangle.
	void clickDisclosure(OSType familyID) {
		// The disclosure triangle is drawn in the indentation left of the row's rectangle, so the
		// click lands half an indentation to the left, at the row's vertical centre.
		int row = mView->rowOfCategory(familyID);
		ASSERT_GE(row, 0);
		QRect rect = mView->visualRect(mView->indexOfRow(row));
		QPoint point(rect.left() - mView->indentation() / 2, rect.center().y());
		QTest::mouseClick(mView->viewport(), Qt::LeftButton, {}, point);
	}
	// A double-click on the item's value cell, then typing and Return.
	void typeValue(OSType itemID, const QString& text) {
		// A double-click opens the editor; selectAll makes the typed text replace the old value
		// instead of adding to it.
		QPoint point = mView->visualRect(valueIndex(itemID)).center();
		QTest::mouseDClick(mView->viewport(), Qt::LeftButton, {}, point);
		auto* editor = mView->viewport()->findChild<QLineEdit*>();
		ASSERT_NE(editor, nullptr) << "no editor opened";
		editor->selectAll();
		QTest::keyClicks(editor, text);
		QTest::keyClick(editor, Qt::Key_Return);
		// The cell commits on the next turn of the event loop.
		QCoreApplication::processEvents();
	}
	// A right-click on the item's value cell that chooses the menu items
	// along the path of titles; false when the menu did not offer them.
	bool chooseFromContextMenu(OSType itemID, const std::vector<QString>& path) {
		// The context-menu event opens the menu as a popup, which is then found as the active
		// popup widget.
		QPoint point = mView->visualRect(valueIndex(itemID)).center();
		QContextMenuEvent event(QContextMenuEvent::Mouse, point, mView->viewport()->mapToGlobal(point));
		QApplication::sendEvent(mView->viewport(), &event);
		auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
		bool found = menu != nullptr;
		for (const QString& title : path) {
			QAction* chosen = nullptr;
			// If several entries share a title, the last one is chosen.
			for (QAction* item : (menu != nullptr) ? menu->actions() : QList<QAction*>())
				if (item->text() == title)
					chosen = item;
			if (chosen == nullptr) {
				found = false;
				break;
			}
			// A submenu is opened beside its entry and followed; a leaf entry is clicked, which
			// chooses it.
			if (chosen->menu() != nullptr) {
				chosen->menu()->popup(menu->mapToGlobal(menu->actionGeometry(chosen).topRight()));
				menu = chosen->menu();
			} else {
				QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
			}
		}
		// Closes every popup still open, so the next step starts with no menu showing.
		for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
		     popup = QApplication::activePopupWidget())
			popup->close();
		return found;
	}
	// Builds the menu directly without showing it. Separators are listed as "-".
	QStringList menuTitles(OSType itemID) {
		QMenu* menu = mView->menuForPoint(mView->visualRect(valueIndex(itemID)).center());
		QStringList titles;
		if (menu != nullptr)
			for (QAction* item : menu->actions())
				titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
		return titles;
	}

	CMetadataRegistry mMetadataRegistry;
	std::unique_ptr<HVWindow> mWindow;
	HVMetadataOutlineView* mView = nullptr;
	SListener mListener;
};

using HVMetadataOutlineViewTest = SMetadataOutlineViewTest;

TEST_F(HVMetadataOutlineViewTest, ShowsTheTagFamiliesCollapsedAndTheFinderCommentBesideThem) {
	// The tag families and the Finder comment row, which has no children,
	// sorted by name.
	EXPECT_EQ(titles(), (std::vector<QString>{"Comment", "ID3", "Vorbis Comments"}));
	// The comment row belongs to the file family but sits at the top level and has no children.
	EXPECT_FALSE(mView->model()->hasChildren(mView->indexOfRow(mView->rowOfMetadataItem(kFinderCommentID))));

	clickDisclosure(kID3FamilyID);
	// Expanding ID3 inserts its items under it, sorted by name.
	EXPECT_EQ(titles(), (std::vector<QString>{"Comment", "ID3", "Artist", "Code", "Title", "Vorbis Comments"}));
	// Category rows never show a value.
	EXPECT_EQ(mView->indexOfRow(0).siblingAtColumn(1).data().toString(), QString());
}

TEST_F(HVMetadataOutlineViewTest, TypingAValueMakesItSpecifiedAndTheNameBold) {
	clickDisclosure(kID3FamilyID);
	EXPECT_FALSE(nameIsBold(kID3TitleID));
	typeValue(kID3TitleID, "Morning Song");

	// The typed value lands in the source, the cell shows it, and the name turns bold.
	EXPECT_EQ(sText(mSource.getString(kID3TitleID)), "Morning Song");
	EXPECT_EQ(valueText(kID3TitleID), "Morning Song");
	EXPECT_TRUE(nameIsBold(kID3TitleID));
	// Typing sends one metadata notification and no ui notification.
	EXPECT_EQ(mListener.mCalls, (std::vector<std::string>{"metadata"}));
}

TEST_F(HVMetadataOutlineViewTest, TheMenuStatesChangeTheSourceAndWhatIsShown) {
	mView->setShowContextualMenu(true);
	mView->setMetadataItemsCategories(kMetadataFamilyKindTag);
	clickDisclosure(kID3FamilyID);
	mSource.setString(kID3TitleID, CString("Kept"));
	// Reloading shows the value set directly in the source, which sends no notification.
	mView->reloadData();

	// Excluded: the exclusion text in grey, no edit, the name bold.
	ASSERT_TRUE(chooseFromContextMenu(kID3TitleID, {"Exclude During Export"}));
	// Exclusion is stored as source item ID 1, the specified value as 0, and another item's value
	// as that item's ID.
	EXPECT_EQ(mSource.getSourceMetadataItemID(kID3TitleID), OSType(1));
	EXPECT_EQ(valueText(kID3TitleID), "<excluded during export>");
	EXPECT_EQ(valueIndex(kID3TitleID).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
	EXPECT_TRUE(nameIsBold(kID3TitleID));
	// An excluded value cannot be edited.
	EXPECT_FALSE(mView->outlineViewShouldEditTableColumn(*mView, 1, valueIndex(kID3TitleID)));

	// Another item's value: the family and the item's qualified name.
	ASSERT_TRUE(chooseFromContextMenu(kID3TitleID, {"Vorbis Comments", "TITLE"}));
	EXPECT_EQ(mSource.getSourceMetadataItemID(kID3TitleID), kVorbisTitleID);
	EXPECT_EQ(valueText(kID3TitleID), "<Vorbis Comments: Vorbis TITLE>");
	EXPECT_EQ(valueIndex(kID3TitleID).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

	// Back to the specified value: the earlier value shows again and the
	// cell opens for typing.
	ASSERT_TRUE(chooseFromContextMenu(kID3TitleID, {"Use Specified Value"}));
	EXPECT_EQ(mSource.getSourceMetadataItemID(kID3TitleID), OSType(0));
	EXPECT_EQ(valueText(kID3TitleID), "Kept");
	// Choosing the specified value opens the cell's editor. Escape closes it without committing,
	// so "Kept" stays in the source.
	EXPECT_TRUE(mView->isEditing());
	ASSERT_NE(mView->viewport()->findChild<QLineEdit*>(), nullptr);
	QTest::keyClick(mView->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);

	// The asset's value: the specified value goes, the name turns plain.
	ASSERT_TRUE(chooseFromContextMenu(kID3TitleID, {"Use Asset Value"}));
	EXPECT_FALSE(mSource.hasValue(kID3TitleID));
	EXPECT_EQ(valueText(kID3TitleID), QString());
	EXPECT_FALSE(nameIsBold(kID3TitleID));
	// One metadata notification for each of the four menu choices.
	EXPECT_EQ(mListener.mCalls, std::vector<std::string>(4, "metadata"));
}

struct SMenuCase {
	const char* mName;
	SInt32 mCategories;
	OSType mItemID;
	QStringList mTitles;
};

TEST_F(HVMetadataOutlineViewTest, TheMenuOffersTheFamiliesOfTheMask) {
	mView->setShowContextualMenu(true);
	clickDisclosure(kID3FamilyID);
	// Every menu starts with the three fixed choices and a separator; family submenus follow.
	const QStringList fixed = {"Use Asset Value", "Use Specified Value", "Exclude During Export", "-"};
	const std::vector<SMenuCase> cases = {
	    {"a mask of 0 offers only the fixed choices", 0, kID3TitleID, fixed},
	    {"an editable item is offered every text item of the other families, and its own family's others",
	     SInt32(kMetadataFamilyKindTag), kID3TitleID, fixed + QStringList{"ID3", "Vorbis Comments"}},
	    {"a read-only item is offered only its equivalents, here none", SInt32(kMetadataFamilyKindTag), kID3CodeID,
	     fixed},
	};
	// SCOPED_TRACE names the case in any failure.
	for (const SMenuCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		mView->setMetadataItemsCategories(testCase.mCategories);
		EXPECT_EQ(menuTitles(testCase.mItemID), testCase.mTitles);
	}
	// The item itself is never offered.
	mView->setMetadataItemsCategories(SInt32(kMetadataFamilyKindTag));
	QMenu* menu = mView->menuForPoint(mView->visualRect(valueIndex(kID3TitleID)).center());
	ASSERT_NE(menu, nullptr);
	QStringList id3Entries;
	for (QAction* item : menu->actions())
		if ((item->menu() != nullptr) && (item->text() == "ID3"))
			for (QAction* entry : item->menu()->actions())
				id3Entries << entry->text();
	// The ID3 submenu lists the family's other items, including the read-only Code, but never
	// Title itself.
	EXPECT_EQ(id3Entries, (QStringList{"Artist", "Code"}));
}

TEST_F(HVMetadataOutlineViewTest, WithoutTheMenuARightClickGivesNoneButValuesCanStillBeTyped) {
	clickDisclosure(kID3FamilyID);
	EXPECT_EQ(mView->menuForPoint(mView->visualRect(valueIndex(kID3TitleID)).center()), nullptr);
	typeValue(kID3ArtistID, "Someone");
	EXPECT_EQ(sText(mSource.getString(kID3ArtistID)), "Someone");
	// Category rows have no menu even with it on.
	mView->setShowContextualMenu(true);
	QModelIndex category = mView->indexOfRow(mView->rowOfCategory(kID3FamilyID)).siblingAtColumn(1);
	EXPECT_EQ(mView->menuForPoint(mView->visualRect(category).center()), nullptr);
}

TEST_F(HVMetadataOutlineViewTest, CopyFromAssetTakesTheEditableTagValuesAndResetAllClearsEverything) {
	clickDisclosure(kID3FamilyID);
	mFirstAsset->setString(kID3TitleID, CString("From Asset"));
	mFirstAsset->setString(kID3CodeID, CString("Read Only"));
	mFirstAsset->setString(kFinderCommentID, CString("Not a tag"));
	CMediaAssetArray assets;
	assets.add(mFirstAsset.get());
	mView->setMediaAssets(assets);

	// Only editable items of tag families are copied: the title is taken, while the read-only Code
	// and the file-family comment are not.
	mView->setMetadataItemsFromMediaAsset();
	EXPECT_EQ(sText(mSource.getString(kID3TitleID)), "From Asset");
	EXPECT_FALSE(mSource.hasValue(kID3CodeID));
	EXPECT_FALSE(mSource.hasValue(kFinderCommentID));
	EXPECT_EQ(valueText(kID3TitleID), "From Asset");

	// Marks Artist as excluded (source ID 1), so the reset below must also clear the source
	// choice.
	mSource.setSourceMetadataItemID(kID3ArtistID, 1);
	mView->resetAllMetadataItems();
	EXPECT_FALSE(mSource.hasValue(kID3TitleID));
	EXPECT_EQ(mSource.getSourceMetadataItemID(kID3ArtistID), OSType(0));
	EXPECT_EQ(valueText(kID3TitleID), QString());
	EXPECT_FALSE(nameIsBold(kID3TitleID));
	EXPECT_FALSE(nameIsBold(kID3ArtistID));
	// One notification for the copy and one for the reset.
	EXPECT_EQ(mListener.mCalls, (std::vector<std::string>{"metadata", "metadata"}));

	// Without an asset the command does nothing.
	mView->setMediaAssets(CMediaAssetArray());
	mView->setMetadataItemsFromMediaAsset();
	// Still two, so no notification was sent for the empty asset list.
	EXPECT_EQ(mListener.mCalls.size(), 2u);
}

TEST_F(HVMetadataOutlineViewTest, AHeaderClickSortsByValueAndTellsTheListener) {
	clickDisclosure(kID3FamilyID);
	mSource.setString(kID3ArtistID, CString("b"));
	mSource.setString(kID3CodeID, CString("c"));
	mSource.setString(kID3TitleID, CString("a"));
	mView->reloadData();
	QHeaderView& header = mView->columnHeader();
	// Clicks the middle of the value column's header section.
	QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
	                  QPoint(header.sectionViewportPosition(1) + header.sectionSize(1) / 2, header.height() / 2));
	// Sorting sends a ui notification and no metadata notification.
	EXPECT_EQ(mListener.mCalls, (std::vector<std::string>{"ui"}));
	// The values sort ascending: a, b, c.
	EXPECT_LT(mView->rowOfMetadataItem(kID3TitleID), mView->rowOfMetadataItem(kID3ArtistID));
	EXPECT_LT(mView->rowOfMetadataItem(kID3ArtistID), mView->rowOfMetadataItem(kID3CodeID));
}

TEST_F(HVMetadataOutlineViewTest, TheViewStateKeepsTheSortAndTheExpandedCategories) {
	clickDisclosure(kVorbisFamilyID);
	CDictionaryX settings = mView->UISettings();
	// After the click on the Vorbis disclosure, the state holds the default sort key, an ascending
	// order, and Vorbis as the only expanded category.
	EXPECT_EQ(sText(settings.getString(HVMetadataOutlineView::mSortKeyKey)), "metadata");
	EXPECT_TRUE(settings.getBool(HVMetadataOutlineView::mSortOrderKey));
	CArrayX expanded = settings.getArray(HVMetadataOutlineView::mExpandedCategoryIDsKey);
	ASSERT_EQ(expanded.getCount(), 1u);
	EXPECT_EQ(expanded.getNumberAtIndex(0).getUInt32(), kVorbisFamilyID);

	// A second view takes the state: the same category opens; a sort key
	// without a direction sorts descending; unknown families are ignored.
	HVMetadataOutlineView other(mWindow->contentView());
	other.setMetadataRegistry(&mMetadataRegistry);
	other.setMetadataSource(&mSource);
	CDictionaryX state;
	state.set(HVMetadataOutlineView::mSortKeyKey, CString("metadata"));
	// A number array holding the Vorbis family and a code the registry does not know.
	CArrayX ids(new CArrayCFImplementation(0), CArrayX::kElementTypeNumber);
	ids.getImplementation()->addNumber(CNumber(UInt32(kVorbisFamilyID)));
	ids.getImplementation()->addNumber(CNumber(UInt32(sFourCharCode("Zzzz"))));
	state.set(HVMetadataOutlineView::mExpandedCategoryIDsKey, ids);
	other.setUISettings(state);
	ASSERT_FALSE(other.sortDescriptors().isEmpty());
	// The state has no sort order entry, so the view sorts descending.
	EXPECT_FALSE(other.sortDescriptors().first().mAscending);
	// The Vorbis family opened, so its title has a row; ID3 stayed collapsed, so its title has
	// none.
	EXPECT_GE(other.rowOfMetadataItem(kVorbisTitleID), 0);
	EXPECT_LT(other.rowOfMetadataItem(kID3TitleID), 0);
}

using ScreenshotsHVMetadataOutlineView = SMetadataOutlineViewTest;

// One picture with each state showing: a specified title, an excluded artist, and a Vorbis album
// taken from the ID3 title.
TEST_F(ScreenshotsHVMetadataOutlineView, ItemStates) {
	clickDisclosure(kID3FamilyID);
	clickDisclosure(kVorbisFamilyID);
	mSource.setString(kID3TitleID, CString("Morning Song"));
	mSource.setSourceMetadataItemID(kID3ArtistID, 1);
	mSource.setSourceMetadataItemID(kVorbisAlbumID, kID3TitleID);
	mView->reloadData();
	QImage image = sWriteScreenshot(*mWindow, "HVMetadataOutlineView", "ItemStates");
	EXPECT_FALSE(image.isNull());
}

} // namespace
} // namespace HVMetadataOutlineViewTests
