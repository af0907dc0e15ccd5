// The outline data source in a real outline view: children loaded only when
// the view first needs them, rows reused by item on refills with their
// children and expansion, the selection kept through refills and re-sorts,
// the three ways a delegate sorts, editing, dragging and dropping, and the
// release of every row. The user selects with clicks, expands with the
// keyboard and re-sorts by clicking the column header.
#include "HVOutlineView.h"
#include "OutlineViewAdditions.h"
#include "OutlineViewDataSource.h"
#include "OutlineViewDataSourceDelegate.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace OutlineViewDataSourceTests {

namespace {

// One object of the delegate's tree.
struct SNode {
	// The text every column of the node's row is built from, and the key that the sorts, the drag
	// text and the recorded calls all use.
	QString mName;
	// Only a node with this set is reported as a container, so only its row can be opened and
	// asked for children.
	bool mIsContainer = false;
	// Expanded when the tree is first filled.
	bool mStartsExpanded = false;
	// Pointers into the fixture's mNodes; their order is the order in which a reload hands the
	// children to the data source.
	std::vector<SNode*> mChildren;
};

// A delegate over a tree of nodes that records what it is asked. Which
// optional operations it implements is chosen per test.
class SNodeDelegate : public OutlineViewDataSourceDelegate {
public:
	// The root record carries a null mItem, so it is checked first; node() would otherwise read
	// through a null pointer for it.
	bool outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(OutlineViewDataSource&,
	                                                                SOutlineViewDataSourceItem* item) override {
		return (item->mItem != nullptr) && node(item)->mIsContainer;
	}
	// In the fixture only "alpha" answers true, which is why the first filling shows "a2" and "a1"
	// and loads alpha's children at once.
	bool outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(OutlineViewDataSource&,
	                                                                       SOutlineViewDataSourceItem* item) override {
		return node(item)->mStartsExpanded;
	}
	// Counts each request under the parent's name before anything else, so a request left unfilled
	// is still counted; the root record maps to mRoot and is counted as "(root)".
	void outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(OutlineViewDataSource& dataSource,
	                                                                 SOutlineViewDataSourceItem* item) override {
		SNode* parent = (item->mItem != nullptr) ? node(item) : mRoot;
		mReloads[parent->mName.toStdString()]++;
		if (mLeaveUnfilled)
			return;
		dataSource.setOutlineViewDataSourceItemItemsArray(
		    item, std::vector<void*>(parent->mChildren.begin(), parent->mChildren.end()));
	}
	// Only the display and edit roles give text; the name column gives the name, any other column
	// the name and the column identifier, so charlie's kind cell reads "charlie kind", the text
	// the editing test finds in its editor.
	QVariant outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(OutlineViewDataSource&,
	                                                                                 SOutlineViewDataSourceItem* item,
	                                                                                 const QString& tableColumn,
	                                                                                 int role) override {
		if ((role != Qt::DisplayRole) && (role != Qt::EditRole))
			return QVariant();
		return (tableColumn == "name") ? node(item)->mName : node(item)->mName + " " + tableColumn;
	}

	// Each test turns sorting, editing, dragging or retaining on by listing the operations here;
	// an empty list answers false for every one.
	bool implementsOptionalOperation(EOptionalOperation operation) const override {
		return std::find(mImplemented.begin(), mImplemented.end(), operation) != mImplemented.end();
	}
	// Names are kept in call order, so a test can compare them with the release list.
	void outlineViewDataSourceRetainOutlineViewDataSourceItem(OutlineViewDataSource&,
	                                                          SOutlineViewDataSourceItem* item) override {
		mRetained.push_back(name(item));
	}
	void outlineViewDataSourceReleaseOutlineViewDataSourceItem(OutlineViewDataSource&,
	                                                           SOutlineViewDataSourceItem* item) override {
		mReleased.push_back(name(item));
	}
	void outlineViewDataSourceSetObjectValueForOutlineViewDataSourceItemTableColumn(
	    OutlineViewDataSource&, const QVariant& value, SOutlineViewDataSourceItem* item,
	    const QString& tableColumn) override {
		// Recorded as "item.column=value", for example "charlie.kind=leaf".
		mEdits.push_back(name(item) + "." + tableColumn.toStdString() + "=" + value.toString().toStdString());
	}
	// Joins the names in the order the records are given, so two cells of one row still give one
	// name; the result of mAllowDrag decides whether the drag gets data.
	bool outlineViewDataSourceWriteItemsItemsCountToPasteboard(OutlineViewDataSource&,
	                                                           const SOutlineViewDataSourceItem* items,
	                                                           UInt32 itemsCount, QMimeData& pasteboard) override {
		QStringList names;
		for (UInt32 i = 0; i < itemsCount; i++)
			names.append(static_cast<SNode*>(items[i].mItem)->mName);
		pasteboard.setText(names.join(","));
		return mAllowDrag;
	}
	Qt::DropAction
	outlineViewDataSourceValidateDropProposedContainerOutlineViewDataSourceItemProposedChildItemIndexProposedChildOutlineViewDataSourceItem(
	    OutlineViewDataSource&, const QMimeData& dragInfo, SOutlineViewDataSourceItem* container, int childIndex,
	    SOutlineViewDataSourceItem* child) override {
		// Records "text>container@index:child"; a null container stands for the top level and is
		// refused, which is why a drop with an invalid parent index cannot be made.
		mDropQuestions.push_back(dragInfo.text().toStdString() + ">" + describe(container, childIndex, child));
		return (container == nullptr) ? Qt::IgnoreAction : Qt::CopyAction;
	}
	bool outlineViewDataSourceAcceptDropContainerOutlineViewDataSourceItemItemIndexChildOutlineViewDataSourceItem(
	    OutlineViewDataSource&, const QMimeData& dragInfo, SOutlineViewDataSourceItem* container, int childIndex,
	    SOutlineViewDataSourceItem* child) override {
		// Records the drop the same way as a question and takes every drop.
		mDrops.push_back(dragInfo.text().toStdString() + ">" + describe(container, childIndex, child));
		return true;
	}
	void outlineViewDataSourceSortDescriptorsChanged(OutlineViewDataSource&) override { mSortChangedCount++; }
	void
	outlineViewDataSourceSortOutlineViewDataSourceItemsForOutlineViewDataSourceItemOutlineViewDataSourceItemsCountSortDescriptors(
	    OutlineViewDataSource&, SOutlineViewDataSourceItem*, SOutlineViewDataSourceItem** items, UInt32 count,
	    const QList<SSortDescriptor>& sortDescriptors) override {
		// Only the first descriptor's direction is read; stable_sort keeps equal names in their
		// old order. Ascending gives "alpha", "charlie", "delta", descending the reverse.
		bool ascending = sortDescriptors.first().mAscending;
		std::stable_sort(items, items + count, [&](SOutlineViewDataSourceItem* a, SOutlineViewDataSourceItem* b) {
			return ascending ? (node(a)->mName < node(b)->mName) : (node(b)->mName < node(a)->mName);
		});
	}
	QVariant outlineViewDataSourceSortObjectForOutlineViewDataSourceItemSortDescriptorKey(
	    OutlineViewDataSource&, SOutlineViewDataSourceItem* item, const QString& sortDescriptorKey) override {
		// Only the "name" key has a sort object; any other key gives an empty variant.
		return (sortDescriptorKey == "name") ? QVariant(node(item)->mName) : QVariant();
	}
	int
	outlineViewDataSourceCompareOutlineViewDataSourceItemToOutlineViewDataSourceItemOldDescriptorsArrayNewDescriptorsArray(
	    OutlineViewDataSource&, SOutlineViewDataSourceItem* a, SOutlineViewDataSourceItem* b,
	    const QList<SSortDescriptor>&, const QList<SSortDescriptor>& newDescriptors) override {
		// QString::compare may return any negative or positive number, so it is reduced to -1, 0
		// or 1 before the sign is flipped for a descending order: "a1" against "a2" gives -1
		// ascending and 1 descending.
		int order = QString::compare(node(a)->mName, node(b)->mName);
		order = (order < 0) ? -1 : (order > 0) ? 1 : 0;
		return newDescriptors.first().mAscending ? order : -order;
	}

	// Turns the opaque item back into the node it was filled with; the caller must know mItem is
	// not null.
	static SNode* node(SOutlineViewDataSourceItem* item) { return static_cast<SNode*>(item->mItem); }
	static std::string name(SOutlineViewDataSourceItem* item) {
		// The root record has no node, so it is named "(root)" in the recorded lists.
		return (item->mItem != nullptr) ? node(item)->mName.toStdString() : std::string("(root)");
	}
	static std::string describe(SOutlineViewDataSourceItem* container, int childIndex,
	                            SOutlineViewDataSourceItem* child) {
		// "alpha", index 1 and child "a1" give "alpha@1:a1"; a null container and no child give
		// "(top)@1:-".
		return ((container != nullptr) ? name(container) : std::string("(top)")) + "@" + std::to_string(childIndex) +
		       ":" + ((child != nullptr) ? name(child) : std::string("-"));
	}

	// The node whose children are handed over when the root record is reloaded.
	SNode* mRoot = nullptr;
	std::vector<EOptionalOperation> mImplemented;
	bool mLeaveUnfilled = false;
	bool mAllowDrag = true;
	// Reading with [] adds a zero entry, so tests that expect no request use count() instead.
	std::map<std::string, int> mReloads;
	std::vector<std::string> mRetained;
	std::vector<std::string> mReleased;
	std::vector<std::string> mEdits;
	std::vector<std::string> mDropQuestions;
	std::vector<std::string> mDrops;
	int mSortChangedCount = 0;
};

// Top level "delta" (a container with "d2", "d1"), "alpha" (a container
// that starts expanded, with "a2", "a1"), "charlie" (a leaf).
class OutlineViewDataSourceTest : public testing::Test {
protected:
	// The tree matches the comment above; each node is owned by mNodes for the whole test.
	void SetUp() override {
		mRoot = node("(root)", false);
		mDelta = node("delta", true);
		mAlpha = node("alpha", true, true);
		mCharlie = node("charlie", false);
		mRoot->mChildren = {mDelta, mAlpha, mCharlie};
		mDelta->mChildren = {node("d2", false), node("d1", false)};
		mAlpha->mChildren = {node("a2", false), node("a1", false)};
		mDelegate.mRoot = mRoot;
		mDataSource = std::make_unique<OutlineViewDataSource>();
		// The delegate and both columns are set before the view is attached, and the view is shown
		// and exposed so that clicks and keys reach it.
		mDataSource->setDelegate(&mDelegate);
		mDataSource->addTableColumn("name", "Name");
		mDataSource->addTableColumn("kind", "Kind");
		mDataSource->setOutlineView(&mView);
		mView.resize(400, 300);
		// A click on a column header sorts by it; a second click reverses
		// the order.
		mView.header()->setSectionsClickable(true);
		mView.header()->setSortIndicatorShown(true);
		// Extended selection lets a Ctrl-click add a row to the selection, and whole rows are
		// selected.
		mView.setSelectionMode(QAbstractItemView::ExtendedSelection);
		mView.setSelectionBehavior(QAbstractItemView::SelectRows);
		mView.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mView));
	}
	// The view lets go of the model before the data source is destroyed; the delegate, a member
	// declared earlier, is still alive when the data source's releases reach it.
	void TearDown() override {
		mView.setModel(nullptr);
		mDataSource.reset();
	}

	// The returned pointer is what the data source keeps as a row's item.
	SNode* node(const char* name, bool isContainer, bool startsExpanded = false) {
		mNodes.push_back(std::make_unique<SNode>(SNode{name, isContainer, startsExpanded, {}}));
		return mNodes.back().get();
	}
	// Fills the root, the null record, with the root node's current children; tests change
	// mRoot->mChildren and call this again to refill.
	void fillTopLevel() {
		mDataSource->setOutlineViewDataSourceItemItemsArray(
		    nullptr, std::vector<void*>(mRoot->mChildren.begin(), mRoot->mChildren.end()));
	}
	// The shown rows' names, top to bottom, children indented by "  ".
	std::vector<std::string> shownRows() const {
		// Only shown rows count: children of a collapsed row are not listed.
		std::vector<std::string> rows;
		for (int row = 0; row < mView.numberOfRows(); row++) {
			QModelIndex index = mView.itemAtRow(row);
			std::string indent;
			// One "  " per ancestor, so "a2" under "alpha" gives "  a2" and a top-level row has no
			// indent.
			for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
				indent += "  ";
			rows.push_back(indent + index.data().toString().toStdString());
		}
		return rows;
	}
	std::vector<std::string> selectedNames() const {
		std::vector<std::string> names;
		// Names come in the order selectedItems gives them, which the tests expect to be the row
		// order.
		for (const QModelIndex& index : selectedItems(mView))
			names.push_back(index.data().toString().toStdString());
		return names;
	}
	int rowNamed(const std::string& name) const {
		// The first shown row with that name, or -1 when it is hidden or gone.
		for (int row = 0; row < mView.numberOfRows(); row++)
			if (mView.itemAtRow(row).data().toString().toStdString() == name)
				return row;
		return -1;
	}
	// A click on the row's name cell; with Ctrl it adds to the selection.
	void clickRow(const std::string& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
		int row = rowNamed(name);
		// An ASSERT in a helper returns from the helper only; the test goes on with the failure
		// recorded.
		ASSERT_GE(row, 0) << name;
		QRect cell = mView.visualRect(mView.itemAtRow(row));
		QTest::mouseClick(mView.viewport(), Qt::LeftButton, modifiers, cell.center());
	}
	// Selects the row and presses the right or left arrow key.
	void expandRow(const std::string& name, bool expand = true) {
		// The click selects the row, so the arrow key acts on it: Right opens a collapsed row,
		// Left closes an open one.
		clickRow(name);
		QTest::keyClick(&mView, expand ? Qt::Key_Right : Qt::Key_Left);
	}
	void clickHeader(int column) {
		QHeaderView* header = mView.header();
		// The middle of the section, in the header viewport's coordinates.
		QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
		QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
	}
	SOutlineViewDataSourceItem* recordOf(const std::string& name) const {
		// Null for a row not shown.
		int row = rowNamed(name);
		return (row >= 0) ? mDataSource->outlineViewDataSourceItemAtRow(row) : nullptr;
	}

	std::vector<std::unique_ptr<SNode>> mNodes;
	SNode* mRoot = nullptr;
	SNode* mDelta = nullptr;
	SNode* mAlpha = nullptr;
	SNode* mCharlie = nullptr;
	// Declared before the view and the data source, so it is destroyed after them.
	SNodeDelegate mDelegate;
	HVOutlineView mView;
	std::unique_ptr<OutlineViewDataSource> mDataSource;
};

using Lines = std::vector<std::string>;

TEST_F(OutlineViewDataSourceTest, ChildrenAreAskedForOnlyWhenTheViewFirstNeedsThem) {
	EXPECT_EQ(mView.numberOfRows(), 0);
	// The view has no rows before the first filling.
	fillTopLevel();
	// The first filling opens what the delegate wants open, loading it.
	EXPECT_EQ(shownRows(), (Lines{"delta", "alpha", "  a2", "  a1", "charlie"}));
	// Alpha is loaded once during the filling because the delegate wants it open; delta is only a
	// container so far.
	EXPECT_EQ(mDelegate.mReloads["alpha"], 1);
	EXPECT_EQ(mDelegate.mReloads.count("delta"), 0u);
	// A leaf is never asked, and the collapsed container shows it can open.
	EXPECT_EQ(mDelegate.mReloads.count("charlie"), 0u);
	// A collapsed container shows it can open although its children were never asked for.
	EXPECT_TRUE(mDataSource->hasChildren(mView.itemAtRow(0)));

	// The user opens "delta": its children load once, through the view's
	// question, without the data source announcing them as insertions.
	QSignalSpy inserted(mDataSource.get(), &QAbstractItemModel::rowsInserted);
	expandRow("delta");
	EXPECT_EQ(shownRows(), (Lines{"delta", "  d2", "  d1", "alpha", "  a2", "  a1", "charlie"}));
	EXPECT_EQ(mDelegate.mReloads["delta"], 1);
	EXPECT_EQ(inserted.count(), 0);
	// Closing and opening again must not ask a second time.
	expandRow("delta", false);
	expandRow("delta");
	EXPECT_EQ(mDelegate.mReloads["delta"], 1);
}

TEST_F(OutlineViewDataSourceTest, ARowTheDelegateLeavesUnfilledIsAskedAgain) {
	fillTopLevel();
	// From now on the delegate counts requests but gives no children.
	mDelegate.mLeaveUnfilled = true;
	expandRow("delta");
	EXPECT_EQ(shownRows(), (Lines{"delta", "alpha", "  a2", "  a1", "charlie"}));
	int asked = mDelegate.mReloads["delta"];
	// The view may ask more than once, so only a lower bound is checked.
	EXPECT_GE(asked, 1);
	mDelegate.mLeaveUnfilled = false;
	expandRow("delta", false);
	expandRow("delta");
	// Once the delegate fills again, reopening asks anew and the children show.
	EXPECT_GT(mDelegate.mReloads["delta"], asked);
	EXPECT_EQ(shownRows(), (Lines{"delta", "  d2", "  d1", "alpha", "  a2", "  a1", "charlie"}));
}

TEST_F(OutlineViewDataSourceTest, ARefillReusesRowsByItemWithTheirUserDataChildrenAndExpansion) {
	// Retain and release are turned on so that reused rows and rows that leave can be told apart.
	mDelegate.mImplemented = {OutlineViewDataSourceDelegate::kRetainOutlineViewDataSourceItem,
	                          OutlineViewDataSourceDelegate::kReleaseOutlineViewDataSourceItem};
	fillTopLevel();
	SOutlineViewDataSourceItem* alphaRecord = recordOf("alpha");
	ASSERT_NE(alphaRecord, nullptr);
	// Any non-null address serves as a marker that must survive the refill.
	alphaRecord->mItemUserData = &mDelegate;
	// The retains of the first filling are dropped so only the refill's show.
	mDelegate.mRetained.clear();
	// The user collapses "alpha": a later refill must not open it again.
	expandRow("alpha", false);

	SNode* echo = node("echo", false);
	SOutlineViewDataSourceItem records[3];
	records[0].mItem = echo;
	records[1].mItem = mAlpha;
	// The new record for alpha has no user data; the kept row still shows its old one.
	records[1].mItemUserData = nullptr;
	records[2].mItem = mCharlie;
	// Echo is new, alpha and charlie come again, delta is gone.
	mDataSource->setOutlineViewDataSourceItemItemsCount(nullptr, records, 3);

	EXPECT_EQ(shownRows(), (Lines{"echo", "alpha", "charlie"}));
	// The same row object with its old second word and its loaded children.
	EXPECT_EQ(recordOf("alpha"), alphaRecord);
	EXPECT_EQ(alphaRecord->mItemUserData, &mDelegate);
	EXPECT_EQ(mDelegate.mReloads["alpha"], 1);
	// Only "echo" is retained: alpha and charlie keep their rows.
	EXPECT_EQ(mDelegate.mRetained, (Lines{"echo"}));
	// "delta" left the tree (its children were never loaded).
	EXPECT_EQ(mDelegate.mReleased, (Lines{"delta"}));
	// Reopening alpha uses its children loaded before, so the reload count stays 1.
	expandRow("alpha");
	EXPECT_EQ(shownRows(), (Lines{"echo", "alpha", "  a2", "  a1", "charlie"}));
	EXPECT_EQ(mDelegate.mReloads["alpha"], 1);

	// Refilling an expanded row keeps it open and reuses its children.
	mAlpha->mChildren = {mAlpha->mChildren[1], node("a3", false)};
	mDataSource->setOutlineViewDataSourceItemItemsArray(
	    alphaRecord, std::vector<void*>(mAlpha->mChildren.begin(), mAlpha->mChildren.end()));
	EXPECT_EQ(shownRows(), (Lines{"echo", "alpha", "  a1", "  a3", "charlie"}));
	EXPECT_EQ(mDelegate.mReleased, (Lines{"delta", "a2"}));
}

TEST_F(OutlineViewDataSourceTest, ARefillKeepsSelectedTheSelectedRowsThatSurviveIt) {
	fillTopLevel();
	clickRow("alpha");
	clickRow("charlie", Qt::ControlModifier);
	clickRow("a1", Qt::ControlModifier);
	// Selected in view order, not click order.
	EXPECT_EQ(selectedNames(), (Lines{"alpha", "a1", "charlie"}));

	// "charlie" goes, "bravo" comes before the rest.
	SNode* bravo = node("bravo", false);
	mRoot->mChildren = {bravo, mAlpha, mDelta};
	fillTopLevel();
	// Alpha stays open through the refill, so a2 and a1 still show.
	EXPECT_EQ(shownRows(), (Lines{"bravo", "alpha", "  a2", "  a1", "delta"}));
	EXPECT_EQ(selectedNames(), (Lines{"alpha", "a1"}));
	// bravo 0, alpha 1, a2 2, a1 3, delta 4: the survivors alpha and a1 are rows 1 and 3.
	EXPECT_EQ(mView.selectedRowIndexes(), (QList<int>{1, 3}));
}

// Rows are found again by their item through a map: several rows of one
// item are taken back in their order, each once, and a refill of thousands
// of rows keeps every row object whose item comes again, whatever its place.
TEST_F(OutlineViewDataSourceTest, ARefillTakesBackRowsOfARepeatedItemInTheirOrderEachOnce) {
	mDelegate.mImplemented = {OutlineViewDataSourceDelegate::kRetainOutlineViewDataSourceItem,
	                          OutlineViewDataSourceDelegate::kReleaseOutlineViewDataSourceItem};
	int firstWord = 1;
	int secondWord = 2;
	SOutlineViewDataSourceItem records[4];
	records[0].mItem = mCharlie;
	records[1].mItem = mCharlie;
	records[1].mItemUserData = &firstWord;
	records[2].mItem = mDelta;
	records[3].mItem = mCharlie;
	records[3].mItemUserData = &secondWord;
	// The first filling is records 1 to 3: charlie with &firstWord, delta, charlie with
	// &secondWord.
	mDataSource->setOutlineViewDataSourceItemItemsCount(nullptr, records + 1, 3);
	EXPECT_EQ(shownRows(), (Lines{"charlie", "delta", "charlie"}));
	SOutlineViewDataSourceItem* first = mDataSource->outlineViewDataSourceItemAtRow(0);
	SOutlineViewDataSourceItem* second = mDataSource->outlineViewDataSourceItemAtRow(2);
	mDelegate.mRetained.clear();

	// Three "charlie" records now: the two rows come back in their order,
	// with their own second words, and the third is new; "delta" leaves.
	records[2].mItem = mCharlie;
	// Now records 0 to 2, all charlie. Rows are matched by item alone, in order: the first takes
	// back row 0 with &firstWord, the second the old row 2 with &secondWord, and the third is a
	// new row.
	mDataSource->setOutlineViewDataSourceItemItemsCount(nullptr, records, 3);
	EXPECT_EQ(shownRows(), (Lines{"charlie", "charlie", "charlie"}));
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemAtRow(0), first);
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemAtRow(0)->mItemUserData, &firstWord);
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemAtRow(1), second);
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemAtRow(1)->mItemUserData, &secondWord);
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemAtRow(2)->mItemUserData, nullptr);
	// Only the third charlie is retained, and only delta is released.
	EXPECT_EQ(mDelegate.mRetained, (Lines{"charlie"}));
	EXPECT_EQ(mDelegate.mReleased, (Lines{"delta"}));
}

TEST_F(OutlineViewDataSourceTest, ARefillOfThousandsOfRowsKeepsEveryRowWhoseItemComesAgain) {
	constexpr int kCount = 3000;
	std::vector<void*> items;
	for (int i = 0; i < kCount; i++)
		items.push_back(node(("n" + std::to_string(i)).c_str(), false));
	mDataSource->setOutlineViewDataSourceItemItemsArray(nullptr, items);
	ASSERT_EQ(mView.numberOfRows(), kCount);
	std::map<void*, SOutlineViewDataSourceItem*> recordOfItem;
	// Remembers which row object holds each item before the refill.
	for (int row = 0; row < kCount; row++)
		recordOfItem[mDataSource->outlineViewDataSourceItemAtRow(row)->mItem] =
		    mDataSource->outlineViewDataSourceItemAtRow(row);
	// Rows 10 and 2000 hold "n10" and "n2000".
	mView.selectRowIndexes({10, 2000}, false);

	// Reversed, every third item left out, a new one in front.
	std::vector<void*> refill{node("new", false)};
	// Skipping i % 3 == 0 leaves 2000 of 3000 items, so with "new" in front there are 2001 rows;
	// 10 % 3 is 1 and 2000 % 3 is 2, so both selected items stay.
	for (int i = kCount - 1; i >= 0; i--)
		if (i % 3 != 0)
			refill.push_back(items[size_t(i)]);
	mDataSource->setOutlineViewDataSourceItemItemsArray(nullptr, refill);
	ASSERT_EQ(mView.numberOfRows(), int(refill.size()));
	// Row 0 is the new item, so the check starts at row 1.
	for (int row = 1; row < int(refill.size()); row++) {
		SOutlineViewDataSourceItem* record = mDataSource->outlineViewDataSourceItemAtRow(row);
		ASSERT_EQ(record->mItem, refill[size_t(row)]) << row;
		ASSERT_EQ(record, recordOfItem[record->mItem]) << "row " << row << " is a new row object";
	}
	// "n10" and "n2000" stay selected, in their new rows.
	EXPECT_EQ(selectedNames(), (Lines{"n2000", "n10"}));
}

// The three ways a delegate sorts give the same order.
struct SSortCase {
	const char* mName;
	OutlineViewDataSourceDelegate::EOptionalOperation mOperation;
};

// Each case turns on one of the three sort operations; the test expects the same rows from all of
// them.
const SSortCase sSortCases[] = {
    {"reorders the records", OutlineViewDataSourceDelegate::kSortOutlineViewDataSourceItems},
    {"gives sort objects", OutlineViewDataSourceDelegate::kSortObjectForOutlineViewDataSourceItem},
    {"compares two rows", OutlineViewDataSourceDelegate::kCompareOutlineViewDataSourceItems},
};

TEST_F(OutlineViewDataSourceTest, AHeaderClickSortsEveryLoadedLevelAndKeepsTheSelectedRows) {
	for (const SSortCase& sortCase : sSortCases) {
		SCOPED_TRACE(sortCase.mName);
		// Each round starts from a new delegate and data source with no sort set, so the first
		// header click sorts ascending.
		mView.setModel(nullptr);
		mView.setSortDescriptors({});
		mDelegate = SNodeDelegate();
		mDelegate.mRoot = mRoot;
		// Sort-changed is turned on too, to count how often the sort changes.
		mDelegate.mImplemented = {sortCase.mOperation, OutlineViewDataSourceDelegate::kSortDescriptorsChanged};
		mDataSource = std::make_unique<OutlineViewDataSource>();
		mDataSource->setDelegate(&mDelegate);
		mDataSource->addTableColumn("name", "Name");
		mDataSource->addTableColumn("kind", "Kind");
		mDataSource->setOutlineView(&mView);
		fillTopLevel();
		// "delta" loaded, then collapsed: its level is sorted all the same.
		expandRow("delta");
		expandRow("delta", false);
		clickRow("a1");
		clickRow("charlie", Qt::ControlModifier);
		SOutlineViewDataSourceItem* a1 = recordOf("a1");

		clickHeader(0);
		// Ascending: alpha with a1 before a2, then charlie, then delta; the same row object for a1
		// stays selected.
		EXPECT_EQ(shownRows(), (Lines{"alpha", "  a1", "  a2", "charlie", "delta"}));
		EXPECT_EQ(selectedNames(), (Lines{"a1", "charlie"}));
		EXPECT_EQ(recordOf("a1"), a1);
		EXPECT_EQ(mDelegate.mSortChangedCount, 1);
		expandRow("delta");
		// Delta's children, loaded while collapsed, were sorted too: d1 before d2.
		EXPECT_EQ(shownRows(), (Lines{"alpha", "  a1", "  a2", "charlie", "delta", "  d1", "  d2"}));

		clickRow("a2");
		// A second click on the same header sorts descending.
		clickHeader(0);
		EXPECT_EQ(shownRows(), (Lines{"delta", "  d2", "  d1", "charlie", "alpha", "  a2", "  a1"}));
		EXPECT_EQ(selectedNames(), (Lines{"a2"}));
		EXPECT_EQ(mDelegate.mSortChangedCount, 2);

		// A filling while a sort is set comes sorted.
		SNode* bravo = node("bravo", false);
		mRoot->mChildren = {mAlpha, bravo, mDelta, mCharlie};
		fillTopLevel();
		// The new filling of alpha, bravo, delta, charlie comes in descending order: bravo lands
		// between charlie and alpha.
		EXPECT_EQ(shownRows(), (Lines{"delta", "  d2", "  d1", "charlie", "bravo", "alpha", "  a2", "  a1"}));
		EXPECT_EQ(selectedNames(), (Lines{"a2"}));
		// Restores the tree for the next round.
		mRoot->mChildren = {mDelta, mAlpha, mCharlie};
	}
}

TEST_F(OutlineViewDataSourceTest, WithoutASortOperationOrADescriptorTheSortChangesNothing) {
	// The sort-changed operation alone sorts nothing and is not called.
	mDelegate.mImplemented = {OutlineViewDataSourceDelegate::kSortDescriptorsChanged};
	fillTopLevel();
	clickRow("charlie");
	clickHeader(0);
	EXPECT_EQ(shownRows(), (Lines{"delta", "alpha", "  a2", "  a1", "charlie"}));
	EXPECT_EQ(selectedNames(), (Lines{"charlie"}));
	EXPECT_EQ(mDelegate.mSortChangedCount, 0);

	// A compare operation with no descriptors still leaves the order as it was.
	mDelegate.mImplemented.push_back(OutlineViewDataSourceDelegate::kCompareOutlineViewDataSourceItems);
	mView.setSortDescriptors({});
	EXPECT_EQ(shownRows(), (Lines{"delta", "alpha", "  a2", "  a1", "charlie"}));
	EXPECT_EQ(mDelegate.mSortChangedCount, 0);
}

TEST_F(OutlineViewDataSourceTest, TheLookupByItemAndUserDataFindsOnlyLoadedRows) {
	fillTopLevel();
	SNode* d1 = mDelta->mChildren[1];
	// D1 has no row yet, as delta was never opened.
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemForItemItemUserData(d1, nullptr), nullptr);
	// The root record is found under a null item and leads to the data source's root item.
	SOutlineViewDataSourceItem* root = mDataSource->outlineViewDataSourceItemForItemItemUserData(nullptr, nullptr);
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(mDataSource->outlineViewItemForOutlineViewDataSourceItem(root), mDataSource->rootItem());
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemForItemItemUserData(mAlpha, nullptr), recordOf("alpha"));
	// The user data must match too: alpha's row has none, so a non-null one finds nothing.
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemForItemItemUserData(mAlpha, &mDelegate), nullptr);
	expandRow("delta");
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemForItemItemUserData(d1, nullptr), recordOf("d1"));
	// A record leads to its row and back.
	OutlineViewItem* row = mDataSource->outlineViewItemForOutlineViewDataSourceItem(recordOf("d1"));
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemForOutlineViewItem(row), recordOf("d1"));
	// A row past the last gives null.
	EXPECT_EQ(mDataSource->outlineViewDataSourceItemAtRow(99), nullptr);
}

TEST_F(OutlineViewDataSourceTest, AnEditedCellGoesToTheDelegateWhenItTakesEdits) {
	fillTopLevel();
	// Cells are not editable until the delegate takes edits.
	EXPECT_FALSE(mDataSource->flags(mView.itemAtRow(0)).testFlag(Qt::ItemIsEditable));
	mDelegate.mImplemented = {OutlineViewDataSourceDelegate::kSetObjectValue};
	mView.editColumn(1, rowNamed("charlie"), nullptr, true);
	QLineEdit* editor = mView.viewport()->findChild<QLineEdit*>();
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->text(), "charlie kind");
	QTest::keyClicks(editor, "leaf");
	// The typed text replaced the whole cell text.
	EXPECT_EQ(editor->text(), "leaf");
	QTest::keyClick(editor, Qt::Key_Return);
	// The item delegate commits on the next turn of the event loop.
	QCoreApplication::processEvents();
	EXPECT_EQ(mDelegate.mEdits, (Lines{"charlie.kind=leaf"}));
}

TEST_F(OutlineViewDataSourceTest, DragsAndDropsGoThroughTheDelegatesOperations) {
	fillTopLevel();
	// Two cells of charlie's row and one of a2's: three indexes, two rows.
	QModelIndexList dragged = {mView.itemAtRow(rowNamed("charlie")),
	                           mView.itemAtRow(rowNamed("charlie")).siblingAtColumn(1),
	                           mView.itemAtRow(rowNamed("a2"))};
	// Without the operation no drag starts and no drop is taken.
	EXPECT_EQ(mDataSource->mimeData(dragged), nullptr);
	QMimeData dropped;
	dropped.setText("x");
	EXPECT_FALSE(mDataSource->canDropMimeData(&dropped, Qt::CopyAction, 0, 0, QModelIndex()));
	EXPECT_FALSE(mDataSource->dropMimeData(&dropped, Qt::CopyAction, 0, 0, QModelIndex()));

	mDelegate.mImplemented = {OutlineViewDataSourceDelegate::kWriteItemsToPasteboard,
	                          OutlineViewDataSourceDelegate::kValidateDrop, OutlineViewDataSourceDelegate::kAcceptDrop};
	std::unique_ptr<QMimeData> written(mDataSource->mimeData(dragged));
	ASSERT_NE(written, nullptr);
	// One record per row, in the order given.
	EXPECT_EQ(written->text(), "charlie,a2");
	// The delegate refuses, so no data comes back even though it wrote text.
	mDelegate.mAllowDrag = false;
	EXPECT_EQ(mDataSource->mimeData(dragged), nullptr);

	QModelIndex alpha = mView.itemAtRow(rowNamed("alpha"));
	// An invalid parent is the top level, which the delegate refuses ("(top)@1:-").
	EXPECT_FALSE(mDataSource->canDropMimeData(&dropped, Qt::CopyAction, 1, 0, QModelIndex()));
	// Under alpha, index 1 holds the child "a1"; index -1 names no child.
	EXPECT_TRUE(mDataSource->canDropMimeData(&dropped, Qt::CopyAction, 1, 0, alpha));
	EXPECT_TRUE(mDataSource->canDropMimeData(&dropped, Qt::CopyAction, -1, 0, alpha));
	EXPECT_TRUE(mDataSource->dropMimeData(&dropped, Qt::CopyAction, 0, 0, alpha));
	// The drop asked no further question: three questions, one drop.
	EXPECT_EQ(mDelegate.mDropQuestions, (Lines{"x>(top)@1:-", "x>alpha@1:a1", "x>alpha@-1:-"}));
	// Dropped at index 0 of alpha, on its child "a2".
	EXPECT_EQ(mDelegate.mDrops, (Lines{"x>alpha@0:a2"}));
}

TEST_F(OutlineViewDataSourceTest, EveryRowMadeIsReleasedWhenTheDataSourceGoes) {
	mDelegate.mImplemented = {OutlineViewDataSourceDelegate::kRetainOutlineViewDataSourceItem,
	                          OutlineViewDataSourceDelegate::kReleaseOutlineViewDataSourceItem};
	fillTopLevel();
	expandRow("delta");
	// Retains come in filling order: root, the top level, alpha's children loaded by the filling,
	// then delta's when opened.
	EXPECT_EQ(mDelegate.mRetained, (Lines{"(root)", "delta", "alpha", "charlie", "a2", "a1", "d2", "d1"}));
	mView.setModel(nullptr);
	// Destroying the data source releases every row; release order may differ, so both lists are
	// sorted before comparing.
	mDataSource.reset();
	std::vector<std::string> retained = mDelegate.mRetained;
	std::vector<std::string> released = mDelegate.mReleased;
	std::sort(retained.begin(), retained.end());
	std::sort(released.begin(), released.end());
	EXPECT_EQ(released, retained);
}

// The fixture's two columns, "name" at 0 and "kind" at 1.
TEST_F(OutlineViewDataSourceTest, RemovingTheColumnsKeepsTheOutlineColumn) {
	fillTopLevel();
	EXPECT_EQ(mView.tableColumnWithIdentifier("kind"), 1);
	EXPECT_EQ(mView.model()->headerData(1, Qt::Horizontal).toString(), "Kind");
	removeAllTableColumns(mView);
	// The first column holds the outline and stays; the rows still show in it.
	EXPECT_EQ(mDataSource->columnCount(), 1);
	EXPECT_EQ(mView.tableColumnWithIdentifier("kind"), -1);
	EXPECT_EQ(shownRows(), (Lines{"delta", "alpha", "  a2", "  a1", "charlie"}));
}

} // namespace
} // namespace OutlineViewDataSourceTests
