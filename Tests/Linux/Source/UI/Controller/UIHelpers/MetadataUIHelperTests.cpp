// The metadata cells and their value sheets as a list uses them: a metadata
// list (an outline view fed by the outline data source) shows one row per
// metadata item over real objects, its value cells set up by the helper. The
// user clicks a cell's edit button, works in the sheet and clicks its
// buttons; the listener picks the objects the edit goes to.
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagCommentsMetadataItem.h"
#include "CID3TagUserDefinedTextMetadataItem.h"
#include "CID3TagUserDefinedURLMetadataItem.h"
#include "CImageX.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMetadataRegistry.h"
#include "CStringMetadataItem.h"
#include "HVOutlineView.h"
#include "ID3AttachedPictureWindow.h"
#include "ID3CommentsWindow.h"
#include "ID3UserDefinedTextWindow.h"
#include "ID3UserDefinedURLWindow.h"
#include "MP4MetadataItems.h"
#include "MPEG4CovertArtWindow.h"
#include "MetadataUIHelper.h"
#include "OutlineViewDataSource.h"
#include "OutlineViewDataSourceDelegate.h"
#include "QtTestSupport.h"
#include "STextTestSupport.h"
#include "TextAndButtonCell.h"
#include "UIHelpersTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTest>

#include <functional>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MetadataUIHelperTests {

namespace {

// Wraps one storage in an array by its address, so the storage must stay alive for as long as the
// array is used; the tests pass fixture objects that live through the whole test.
CMetadataValueStorageArray sOne(CMetadataValueStorage& storage) {
	CMetadataValueStorageArray one;
	one.add(&storage);
	return one;
}

// The title item is a plain string item; the opaque ID belongs only to SOpaqueItem, so each lookup
// by ID finds exactly one of the list's items.
constexpr OSType kTitleItemID = sFourCharCode("TIT2");
constexpr OSType kOpaqueItemID = sFourCharCode("XDAT");

// An item with neither a text value nor an editor of its own.
class SOpaqueItem : public CMetadataItem {
public:
	// Flags are 0, unlike the title item's string-value and editable flags, so the helper has
	// neither a text cell nor a sheet for it and hands back no cell.
	SOpaqueItem() : CMetadataItem(kOpaqueItemID, "Opaque", "Opaque (test)", 0) {}
	OSType getDataTypeID() const override { return kMetadataDataTypeID3Data; }
	CMetadataItem* clone() const override { return new SOpaqueItem; }
	// Always empty text, so nothing in the item can lead the helper to show or edit a value.
	CString getValueString(const CMetadataValueProvider&, bool) const override { return CString(); }
};

// A list of metadata items over a list of objects, as the program's metadata
// lists are: column "name" and column "value", the value cells the helper's.
class SMetadataList : public HVOutlineView,
                      public HVOutlineViewDelegate,
                      public OutlineViewDataSourceDelegate,
                      public MetadataUIHelperListener {
public:
	// Seven items, one of each kind the tests tell apart: four ID3 sheet items, the MP4 cover art,
	// a text item and an opaque one. The helper reports to this list, and the data source asks
	// this list for rows and values.
	SMetadataList() {
		mItems.push_back(std::make_unique<CID3TagAttachedPictureMetadataItem>(sFourCharCode("APIC")));
		mItems.push_back(std::make_unique<CID3TagCommentsMetadataItem>(sFourCharCode("COMM")));
		mItems.push_back(std::make_unique<CID3TagUserDefinedTextMetadataItem>(sFourCharCode("TXXX")));
		mItems.push_back(std::make_unique<CID3TagUserDefinedURLMetadataItem>(sFourCharCode("WXXX")));
		mItems.push_back(std::make_unique<CMP4CoverArtMetadataItem>());
		mItems.push_back(std::make_unique<CStringMetadataItem>(
		    kTitleItemID, "Title", "Title (test)", kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable));
		mItems.push_back(std::make_unique<SOpaqueItem>());
		mHelper.setListener(this);
		setDelegate(this);
		mDataSource.setDelegate(this);
		mDataSource.addTableColumn("name", "Item");
		mDataSource.addTableColumn("value", "Value");
		mDataSource.setOutlineView(this);
		// A narrow name column leaves most of the 560-pixel width to the value column, where the
		// edit button is drawn and clicked.
		setColumnWidth(0, 160);
		resize(560, 260);
	}

	// mStorages must be set before reloadData, because the view then reads every value cell
	// through the object-value callback, which hands mStorages to the helper.
	void fill(const CMetadataValueStorageArray& storages) {
		mStorages = storages;
		std::vector<void*> items;
		for (auto& item : mItems)
			items.push_back(item.get());
		// A null parent makes every item a top-level row, so the list is flat and row order
		// follows mItems.
		mDataSource.setOutlineViewDataSourceItemItemsArray(nullptr, items);
		reloadData();
	}
	// Linear search over the seven items; an ID not in the list throws instead of returning a
	// dangling reference.
	const CMetadataItem& item(OSType itemID) const {
		for (auto& item : mItems)
			if (item->getID() == itemID)
				return *item;
		throw std::logic_error("no such item");
	}
	// Walks the shown rows and returns the row's column-1 sibling, the value cell; gives an
	// invalid index if the item has no row, e.g. before fill.
	QModelIndex valueIndex(OSType itemID) const {
		for (int row = 0; row < numberOfRows(); row++)
			if (static_cast<CMetadataItem*>(mDataSource.outlineViewDataSourceItemAtRow(row)->mItem)->getID() == itemID)
				return itemAtRow(row).siblingAtColumn(1);
		return QModelIndex();
	}
	// A real click on the edit button of the item's value cell.
	void clickEditButton(OSType itemID) {
		QModelIndex index = valueIndex(itemID);
		// The delegate for the index is the helper's cell; a text-only or absent cell fails the
		// assertion, which returns from this function at once.
		auto* cell = dynamic_cast<TextAndButtonCell*>(itemDelegateForIndex(index));
		ASSERT_NE(cell, nullptr);
		// visualRect is in viewport coordinates, so the button's centre is sent to the viewport,
		// not to the view. The mouse is moved there first, then clicked.
		QPoint button = cell->imageRectForBounds(visualRect(index)).center();
		QTest::mouseMove(viewport(), button);
		QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, button);
	}

	// The value column's cell is the helper's cell of the row's item.
	QAbstractItemDelegate* outlineViewDataCellForTableColumn(HVOutlineView&, int column,
	                                                         const QModelIndex& item) override {
		// Only the value column (1) gets a helper cell; the name column gets none.
		return (column == 1) ? mHelper.dataCellForMetadataItem(*rowItem(item)) : nullptr;
	}

	bool outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(OutlineViewDataSource&,
	                                                                SOutlineViewDataSourceItem*) override {
		// No item is a container and none is expanded, which keeps the outline a single level.
		return false;
	}
	bool outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(OutlineViewDataSource&,
	                                                                       SOutlineViewDataSourceItem*) override {
		return false;
	}
	void outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(OutlineViewDataSource&,
	                                                                 SOutlineViewDataSourceItem*) override {}
	QVariant outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(OutlineViewDataSource&,
	                                                                                 SOutlineViewDataSourceItem* record,
	                                                                                 const QString& tableColumn,
	                                                                                 int role) override {
		// mItem holds the CMetadataItem pointer fill put in, so the cast gets back the row's item.
		const CMetadataItem& item = *static_cast<CMetadataItem*>(record->mItem);
		if (tableColumn == "name")
			return (role == Qt::DisplayRole) ? MetadataValueSheet::sQString(item.getName(0)) : QVariant();
		QStyledItemDelegate* cell = mHelper.dataCellForMetadataItem(item);
		SMetadataDataCell dataCell;
		// The helper fills dataCell for this item over mStorages. The editing flag is true only
		// for the edit role, so display shows the multiple-values placeholder while editing gets
		// the first object's value.
		mHelper.setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
		    cell, dataCell, item, mRegistry, mStorages, role == Qt::EditRole, mOptions);
		return dataCell.dataForRole(role);
	}

	// Logged so tests can check the order of listener calls; the list is returned as the sheet's
	// parent, which the tests compare with parentWidget.
	QWidget* metadataUIHelperParentWindow(MetadataUIHelper&) override {
		mCalls.push_back("parentWindow");
		return this;
	}
	void metadataUIHelperShowingSheet(MetadataUIHelper&) override { mCalls.push_back("showing"); }
	void metadataUIHelperHidingSheet(MetadataUIHelper&) override { mCalls.push_back("hiding"); }
	void
	metadataUIHelperMetadataEditsPendingForMetadataValueStorages(MetadataUIHelper& helper,
	                                                             const CMetadataValueStorageArray& storages) override {
		// Records how many objects the cell carried, then has the helper apply the edit at once to
		// mTarget, or to the cell's own objects when mTarget is empty.
		mCalls.push_back("pending");
		mPendingCount = storages.getCount();
		helper.applyMetadataEditsToMetadataValueStorages(mTarget.getCount() > 0 ? mTarget : storages);
	}

	MetadataUIHelper mHelper;
	OutlineViewDataSource mDataSource;
	CMetadataRegistry mRegistry;
	std::vector<std::unique_ptr<CMetadataItem>> mItems;
	CMetadataValueStorageArray mStorages;
	// The objects the listener sends the edit to; the cell's own when empty.
	CMetadataValueStorageArray mTarget;
	// Cell options passed to every value-cell setup; 0 means none.
	UInt32 mOptions = 0;
	// Listener calls in the order they came: "showing", "parentWindow", "hiding", "pending".
	std::vector<std::string> mCalls;
	// Number of objects the last pending edit named; it is set only in the pending callback.
	UInt32 mPendingCount = 0;

private:
	// Goes from a model index to the data source's record and from there to the metadata item, the
	// same pointer that fill stored.
	const CMetadataItem* rowItem(const QModelIndex& index) const {
		return static_cast<CMetadataItem*>(
		    mDataSource.outlineViewItemForIndex(index)->outlineViewDataSourceItem()->mItem);
	}
};

// The base fixture provides the two assets, the metadata source, storages() and the broadcast
// recorder that these tests use.
class MetadataUIHelperTest : public SUIHelpersTest {
protected:
	void SetUp() override {
		SUIHelpersTest::SetUp();
		mList = std::make_unique<SMetadataList>();
		mList->show();
		// The list must be mapped before clicks land and before visualRect gives screen places; a
		// window that is never exposed stops the test here.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mList.get()));
	}
	void TearDown() override {
		// The list and its sheets are destroyed before the base fixture's teardown runs, while the
		// objects its arrays point at still exist.
		mList.reset();
		SUIHelpersTest::TearDown();
	}
	// The two assets in the order a broadcast is expected to list them.
	std::vector<const CMediaAsset*> assets() const { return {mFirstAsset.get(), mSecondAsset.get()}; }

	std::unique_ptr<SMetadataList> mList;
};

using Lines = std::vector<std::string>;

TEST_F(MetadataUIHelperTest, ItemsWithAnEditorGetTheButtonCellTextItemsTheTextCellOthersNone) {
	MetadataUIHelper& helper = mList->mHelper;
	// Comments have a sheet, so they get the button cell, and the button must be present.
	QStyledItemDelegate* buttonCell = helper.dataCellForMetadataItem(mList->item(sFourCharCode("COMM")));
	ASSERT_NE(dynamic_cast<TextAndButtonCell*>(buttonCell), nullptr);
	EXPECT_TRUE(static_cast<TextAndButtonCell*>(buttonCell)->hasButton());
	// One cell shared by every item with an editor.
	EXPECT_EQ(helper.dataCellForMetadataItem(mList->item(kMP4CoverArtItemID)), buttonCell);
	QStyledItemDelegate* textCell = helper.dataCellForMetadataItem(mList->item(kTitleItemID));
	ASSERT_NE(textCell, nullptr);
	EXPECT_EQ(dynamic_cast<TextAndButtonCell*>(textCell), nullptr);
	// The opaque item has neither a string value nor a sheet, so no cell.
	EXPECT_EQ(helper.dataCellForMetadataItem(mList->item(kOpaqueItemID)), nullptr);

	// A cell of another kind is left as it was.
	QStyledItemDelegate other;
	SMetadataDataCell untouched;
	untouched.mText = "before";
	// A delegate not made by the helper is not set up: the data cell keeps the text it already
	// had.
	helper.setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
	    &other, untouched, mList->item(kTitleItemID), mList->mRegistry, storages(), false, 0);
	EXPECT_EQ(untouched.mText, "before");
}

TEST_F(MetadataUIHelperTest, DifferingValuesShowThePlaceholderButTheFirstValueForEditing) {
	// Both objects get comments with the same description and different text, so their values
	// differ.
	CID3TagCommentsMetadataItem::setComments(CID3TagComments("eng", "d", "first"), sOne(*mFirstAsset));
	CID3TagCommentsMetadataItem::setComments(CID3TagComments("eng", "d", "second"), sOne(*mSecondAsset));
	CMetadataValueStorageArray two;
	two.add(mFirstAsset.get()).add(mSecondAsset.get());
	mList->fill(two);
	QModelIndex comment = mList->valueIndex(sFourCharCode("COMM"));
	EXPECT_EQ(comment.data().toString(), MetadataValueSheet::sQString(CMetadataRegistry::mMultipleValuesPlaceholder));
	// The edit role shows the first object's value as description and text: "d" and "first" give
	// "d: first".
	EXPECT_EQ(comment.data(Qt::EditRole).toString(), "d: first");
	// Only the button cell carries cell info, the item ID and the objects an edit will go to.
	auto cellInfo = comment.data(kMetadataUIHelperCellInfoRole).value<std::shared_ptr<MetadataUIHelperCellInfo>>();
	ASSERT_TRUE(cellInfo);
	EXPECT_EQ(cellInfo->mMetadataItemID, sFourCharCode("COMM"));
	EXPECT_EQ(cellInfo->mMetadataValueStorages.getCount(), 2u);
	// A text cell carries no cell info.
	EXPECT_FALSE(mList->valueIndex(kTitleItemID).data(kMetadataUIHelperCellInfoRole).isValid());
}

// One options value with the font and colour it must produce.
struct SOptionsCase {
	UInt32 mOptions;
	// True when the font must be smaller than the application font.
	bool mSmall;
	bool mBold;
	bool mItalic;
	// True when the text must be gray; otherwise it must be black.
	bool mGrey;
};

TEST_F(MetadataUIHelperTest, CellOptionsChooseTheFontAndTheColour) {
	// Each option alone, then bold, italic and grey together, to show that options combine and do
	// not replace one another.
	const SOptionsCase cases[] = {
	    {0, false, false, false, false},
	    {kMetadataCellOptionSmallFont, true, false, false, false},
	    {kMetadataCellOptionBold, false, true, false, false},
	    {kMetadataCellOptionItalic, false, false, true, false},
	    {kMetadataCellOptionBold | kMetadataCellOptionItalic | kMetadataCellOptionGrey, false, true, true, true},
	};
	QFont regular = QApplication::font();
	for (const SOptionsCase& testCase : cases) {
		SCOPED_TRACE(testCase.mOptions);
		MetadataUIHelper& helper = mList->mHelper;
		const CMetadataItem& title = mList->item(kTitleItemID);
		SMetadataDataCell cell;
		helper.setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
		    helper.dataCellForMetadataItem(title), cell, title, mList->mRegistry, storages(), false, testCase.mOptions);
		// Only the direction matters here: the small font is compared against the application
		// font, not against a set size.
		EXPECT_EQ(cell.mFont.pointSizeF() < regular.pointSizeF(), testCase.mSmall);
		EXPECT_EQ(cell.mFont.bold(), testCase.mBold);
		EXPECT_EQ(cell.mFont.italic(), testCase.mItalic);
		EXPECT_EQ(cell.mTextColor, testCase.mGrey ? QColor(Qt::gray) : QColor(Qt::black));
		// The title stays editable whatever the options are; options change only how it looks.
		EXPECT_TRUE(cell.mEditable);
		// The font role must give the same font the cell holds.
		EXPECT_EQ(qvariant_cast<QFont>(cell.dataForRole(Qt::FontRole)), cell.mFont);
	}
	// The picture item has no text to edit.
	SMetadataDataCell picture;
	const CMetadataItem& apic = mList->item(sFourCharCode("APIC"));
	mList->mHelper.setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
	    mList->mHelper.dataCellForMetadataItem(apic), picture, apic, mList->mRegistry, storages(), false, 0);
	// A picture has no text form to edit, so its cell is not editable even though it has an edit
	// button.
	EXPECT_FALSE(picture.mEditable);
}

TEST_F(MetadataUIHelperTest, TheEditButtonOpensTheItemsSheetAndCancelOnlyHidesIt) {
	// The user-defined text "Mood"/"Calm" is written to every fixture object, so the sheet opens
	// on "Calm".
	CID3TagUserDefinedTextMetadataItem::setUserDefinedText(CID3TagUserDefinedText("Mood", "Calm"), storages());
	mList->fill(storages());
	mList->clickEditButton(sFourCharCode("TXXX"));
	ID3UserDefinedTextWindow* sheet = mList->mHelper.id3UserDefinedTextWindow();
	ASSERT_NE(sheet, nullptr);
	EXPECT_TRUE(sheet->isSheetOpen());
	EXPECT_TRUE(sheet->isVisible());
	EXPECT_EQ(sheet->parentWidget(), mList.get());
	EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
	// The sheet's field starts with the current value.
	EXPECT_EQ(sheet->textTextField()->text(), "Calm");
	// The listener hears "showing" before the helper asks it for the parent window.
	EXPECT_EQ(mList->mCalls, (Lines{"showing", "parentWindow"}));

	QTest::keyClicks(sheet->textTextField(), " sea");
	// The typed " sea" is dropped on cancel: only "hiding" follows, no "pending", the value stays
	// "Calm" and nothing is broadcast.
	QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
	EXPECT_FALSE(sheet->isSheetOpen());
	EXPECT_EQ(mList->mCalls, (Lines{"showing", "parentWindow", "hiding"}));
	EXPECT_EQ(sUTF8(CID3TagUserDefinedTextMetadataItem::getUserDefinedText(*mFirstAsset).getText()), "Calm");
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
}

// Each item's sheet, opened from its cell, confirmed after a change and then
// removing the value.
struct SSheetCase {
	const char* mName;
	OSType mItemID;
	// Gives the objects differing values.
	std::function<void(SUIHelpersTest&, CMetadataValueStorage&, CMetadataValueStorage&)> mSetUp;
	// Acts in the open sheet as the user.
	std::function<void(MetadataUIHelper&)> mChange;
	// Checks one object after the confirmation.
	std::function<void(const CMetadataValueStorage&)> mCheck;
	// Every form ID that must be gone from every object after Remove, all forms of the item and
	// not only its own ID.
	std::vector<OSType> mRemovedForms;
};

const SSheetCase sSheetCases[] = {
    {"attached picture",
     sFourCharCode("APIC"),
     [](SUIHelpersTest&, CMetadataValueStorage& first, CMetadataValueStorage& second) {
	     // Red and blue pictures with type 3 and descriptions "a" and "b" make the two assets
	     // differ.
	     CID3TagAttachedPictureMetadataItem::setAttachedPicture(
	         CID3TagAttachedPicture(CImageX::kFormatPNG, sEncodedPicture(Qt::red, "PNG"), 3, "a"), sOne(first));
	     CID3TagAttachedPictureMetadataItem::setAttachedPicture(
	         CID3TagAttachedPicture(CImageX::kFormatPNG, sEncodedPicture(Qt::blue, "PNG"), 3, "b"), sOne(second));
     },
     [](MetadataUIHelper& helper) {
	     QComboBox* popUp = helper.id3AttachedPictureWindow()->pictureTypePopUpButton();
	     popUp->setFocus();
	     // One step down in the picture-type pop-up; the check then expects type 4 on both
	     // objects, one above the 3 both started with.
	     QTest::keyClick(popUp, Qt::Key_Down);
     },
     [](const CMetadataValueStorage& storage) {
	     CID3TagAttachedPicture picture = CID3TagAttachedPictureMetadataItem::getAttachedPicture(storage);
	     EXPECT_EQ(picture.getPictureType(), 4);
	     EXPECT_EQ(picture.getImageType(), CImageX::kFormatPNG);
	     EXPECT_EQ(sDecodedPicture(picture.getImageData()).size(), QSize(24, 16));
     },
     {sFourCharCode("APIC"), sFourCharCode("API2"), sFourCharCode("APIs")}},
    {"comment",
     sFourCharCode("COMM"),
     [](SUIHelpersTest&, CMetadataValueStorage& first, CMetadataValueStorage& second) {
	     CID3TagCommentsMetadataItem::setComments(CID3TagComments("eng", "a", "x"), sOne(first));
	     // Languages differ and the text is the same; the check expects "eng" on both, so the
	     // sheet writes the first object's language to every object.
	     CID3TagCommentsMetadataItem::setComments(CID3TagComments("deu", "b", "x"), sOne(second));
     },
     [](MetadataUIHelper& helper) { QTest::keyClicks(helper.id3CommentsWindow()->commentTextField(), "y"); },
     [](const CMetadataValueStorage& storage) {
	     CID3TagComments comments = CID3TagCommentsMetadataItem::getComments(storage);
	     EXPECT_EQ(sUTF8(comments.getText()), "xy");
	     EXPECT_EQ(sUTF8(comments.getLanguage()), "eng");
     },
     {sFourCharCode("COMM")}},
    {"user-defined text",
     sFourCharCode("TXXX"),
     [](SUIHelpersTest&, CMetadataValueStorage& first, CMetadataValueStorage& second) {
	     CID3TagUserDefinedTextMetadataItem::setUserDefinedText(CID3TagUserDefinedText("a", "x"), sOne(first));
	     CID3TagUserDefinedTextMetadataItem::setUserDefinedText(CID3TagUserDefinedText("b", "x"), sOne(second));
     },
     [](MetadataUIHelper& helper) { QTest::keyClicks(helper.id3UserDefinedTextWindow()->textTextField(), "y"); },
     [](const CMetadataValueStorage& storage) {
	     // "x" plus the typed "y" gives "xy" on each object, although their descriptions differed.
	     EXPECT_EQ(sUTF8(CID3TagUserDefinedTextMetadataItem::getUserDefinedText(storage).getText()), "xy");
     },
     {sFourCharCode("TXXX")}},
    {"user-defined URL",
     sFourCharCode("WXXX"),
     [](SUIHelpersTest&, CMetadataValueStorage& first, CMetadataValueStorage& second) {
	     CID3TagUserDefinedURLMetadataItem::setUserDefinedURL(CID3TagUserDefinedURL("a", "http://x"), sOne(first));
	     CID3TagUserDefinedURLMetadataItem::setUserDefinedURL(CID3TagUserDefinedURL("b", "http://x"), sOne(second));
     },
     [](MetadataUIHelper& helper) { QTest::keyClicks(helper.id3UserDefinedURLWindow()->URLTextField(), "/y"); },
     [](const CMetadataValueStorage& storage) {
	     EXPECT_EQ(sUTF8(CID3TagUserDefinedURLMetadataItem::getUserDefinedURL(storage).getURL()), "http://x/y");
     },
     {sFourCharCode("WXXX")}},
    {"cover art",
     kMP4CoverArtItemID,
     [](SUIHelpersTest&, CMetadataValueStorage& first, CMetadataValueStorage& second) {
	     CMP4CoverArtMetadataItem::setCoverArt(sOne(first),
	                                           CMP4CoverArt(CImageX::kFormatPNG, sEncodedPicture(Qt::red, "PNG")));
	     CMP4CoverArtMetadataItem::setCoverArt(sOne(second),
	                                           CMP4CoverArt(CImageX::kFormatPNG, sEncodedPicture(Qt::blue, "PNG")));
     },
     [](MetadataUIHelper& helper) {
	     QComboBox* popUp = helper.mpeg4CovertArtWindow()->imageStorageTypePopUpButton();
	     popUp->setFocus();
	     // One step up in the image-storage pop-up; the check expects JPEG both in the stored type
	     // and in the format detected from the data itself.
	     QTest::keyClick(popUp, Qt::Key_Up);
     },
     [](const CMetadataValueStorage& storage) {
	     CMP4CoverArt coverArt = CMP4CoverArtMetadataItem::getCoverArt(storage);
	     EXPECT_EQ(coverArt.getImageType(), CImageX::kFormatJPEG);
	     EXPECT_EQ(CImageX::getImageFormatForData(coverArt.getImage()), CImageX::kFormatJPEG);
     },
     {kMP4CoverArtItemID, sFourCharCode("MsCv")}},
};

TEST_F(MetadataUIHelperTest, EachSheetWritesAndRemovesForEveryChosenObjectAndAnnouncesTheAssetsOnly) {
	// One sheet per case: set up, confirm a change, then remove. The recorder and the call log are
	// cleared each time so that each case is judged alone.
	for (const SSheetCase& testCase : sSheetCases) {
		SCOPED_TRACE(testCase.mName);
		mRecorder.mBroadcasts.clear();
		mList->mCalls.clear();
		testCase.mSetUp(*this, *mFirstAsset, *mSecondAsset);
		CMetadataValueStorageArray two;
		two.add(mFirstAsset.get()).add(mSecondAsset.get());
		// The cell is filled over the two assets only, so the pending edit names 2 objects.
		mList->fill(two);
		// The listener sends the edit to both assets and the source.
		mList->mTarget = storages();

		mList->clickEditButton(testCase.mItemID);
		// The sheet is looked up by item ID, so each case checks the sheet that belongs to its own
		// item.
		MetadataValueSheet* sheet = mList->mHelper.sheetForMetadataItemID(testCase.mItemID);
		ASSERT_NE(sheet, nullptr);
		ASSERT_TRUE(sheet->isSheetOpen());
		testCase.mChange(mList->mHelper);
		QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
		// "hiding" comes before "pending": the sheet is closed before the listener is asked to
		// apply the edit.
		EXPECT_EQ(mList->mCalls, (Lines{"showing", "parentWindow", "hiding", "pending"}));
		EXPECT_EQ(mList->mPendingCount, 2u);
		// The helper keeps the item and the button that ended the last sheet after it closes.
		EXPECT_EQ(mList->mHelper.currentMetadataItemID(), testCase.mItemID);
		EXPECT_EQ(mList->mHelper.currentReturnCode(), MetadataValueSheet::kReturnCodeConfirm);
		testCase.mCheck(*mFirstAsset);
		testCase.mCheck(*mSecondAsset);
		// Though the source was edited too, exactly one broadcast is made, and it lists only the
		// two assets.
		EXPECT_EQ(mRecorder.mBroadcasts, (std::vector<std::vector<const CMediaAsset*>>{assets()}));

		mRecorder.mBroadcasts.clear();
		mList->clickEditButton(testCase.mItemID);
		// A second click opens the same sheet again, this time to remove the value.
		ASSERT_TRUE(sheet->isSheetOpen());
		QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
		EXPECT_EQ(mList->mHelper.currentReturnCode(), MetadataValueSheet::kReturnCodeRemove);
		// storages() includes the source, so removal is checked on it as well as on both assets.
		for (CMetadataValueStorage* storage : storages())
			for (OSType form : testCase.mRemovedForms)
				EXPECT_FALSE(storage->hasValue(form)) << sUTF8(CString(form, true, CString::kOSType));
		EXPECT_EQ(mRecorder.mBroadcasts, (std::vector<std::vector<const CMediaAsset*>>{assets()}));
	}
}

// Only the source is in the cell and mTarget is empty, so the edit goes to the source alone.
TEST_F(MetadataUIHelperTest, AnEditOfAMetadataSourceAloneIsWrittenWithoutABroadcast) {
	CID3TagCommentsMetadataItem::setComments(CID3TagComments("eng", "", "old"), sOne(mSource));
	mList->fill(sOne(mSource));
	mList->clickEditButton(sFourCharCode("COMM"));
	ID3CommentsWindow* sheet = mList->mHelper.id3CommentsWindow();
	ASSERT_TRUE(sheet->isSheetOpen());
	sheet->commentTextField()->selectAll();
	QTest::keyClicks(sheet->commentTextField(), "new");
	// Return confirms the sheet like its confirm button: it closes and the new text is written.
	QTest::keyClick(sheet->commentTextField(), Qt::Key_Return);
	EXPECT_FALSE(sheet->isSheetOpen());
	EXPECT_EQ(sUTF8(CID3TagCommentsMetadataItem::getComments(mSource).getText()), "new");
	// No asset took part, so nothing is broadcast.
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
}

using ScreenshotsMetadataList = SUIHelpersTest;

TEST_F(ScreenshotsMetadataList, MetadataListShowsTheEditButtons) {
	CID3TagCommentsMetadataItem::setComments(CID3TagComments("eng", "Notes", "Live"), storages());
	// A list of its own, not the fixture's shown one, so the screenshot has only this list in it.
	SMetadataList list;
	list.fill(storages());
	QImage shot = sWriteScreenshot(list, "MetadataUIHelper", "cells");
	ASSERT_FALSE(shot.isNull());
	// The edit button's grey disc (lighter at rest, darker under the mouse)
	// shows in the comment's value cell.
	QModelIndex comment = list.valueIndex(sFourCharCode("COMM"));
	auto* cell = dynamic_cast<TextAndButtonCell*>(list.itemDelegateForIndex(comment));
	ASSERT_NE(cell, nullptr);
	QRect button =
	    cell->imageRectForBounds(list.visualRect(comment)).translated(list.viewport()->mapTo(&list, QPoint(0, 0)));
	QImage buttonPixels = shot.copy(button);
	// Pixels within 12 of either grey are counted; together they must cover more than 30% of the
	// button's area.
	EXPECT_GT(sShareOfPixelsNear(buttonPixels, qRgb(0x8c, 0x8c, 0x8c), 12) +
	              sShareOfPixelsNear(buttonPixels, qRgb(0x62, 0x62, 0x62), 12),
	          0.3);
}

} // namespace
} // namespace MetadataUIHelperTests
