// The program's outline and table views: Alt-click editing, per-cell context
// menus, the shared double-click preference, rows of items, column
// information and the editing notices of the table. Clicks are real mouse
// events on the views' viewports.
#include "HVOutlineView.h"
#include "HVTableView.h"
#include "OutlineViewAdditions.h"
#include "TableViewAdditions.h"

#include <gtest/gtest.h>

#include "CFileReader.h"
#include "SOpenSwap.h"
#include "TestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>

#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ListViewTests {

namespace {

// Every column is set to this width, so column c covers x from 80c to 80c + 80 and the three
// columns end at x = 240. Tests use this to aim clicks past the last column.
constexpr int kColumnWidth = 80;

// Three columns "name", "size" and "kind"; parents "A" (children "A1",
// "A2") and "B" (child "B1"), then "C".
void sFillModel(QStandardItemModel& model, bool withChildren) {
	model.setColumnCount(3);
	const char* identifiers[] = {"name", "size", "kind"};
	for (int column = 0; column < 3; column++) {
		// The header shows the identifier in upper case ("NAME"), while kTableColumnIdentifierRole
		// holds the lower-case identifier that column information and sort descriptors refer to.
		model.setHeaderData(column, Qt::Horizontal, QString(identifiers[column]).toUpper(), Qt::DisplayRole);
		model.setHeaderData(column, Qt::Horizontal, identifiers[column], kTableColumnIdentifierRole);
	}
	// Each row has three cells: the name, the name plus " size" and the name plus " kind". Tests
	// read these back, for example "C size" and "B kind".
	auto row = [](const QString& name) {
		return QList<QStandardItem*>{new QStandardItem(name), new QStandardItem(name + " size"),
		                             new QStandardItem(name + " kind")};
	};
	for (const char* name : {"A", "B", "C"}) {
		QList<QStandardItem*> items = row(name);
		// Only A and B get children. With every parent collapsed the rows are A = 0, B = 1 and C =
		// 2.
		if (withChildren && QString(name) == "A") {
			items[0]->appendRow(row("A1"));
			items[0]->appendRow(row("A2"));
		}
		if (withChildren && QString(name) == "B")
			items[0]->appendRow(row("B1"));
		model.appendRow(items);
	}
}

struct SEditQuestion {
	int mColumn;
	QString mItemName;
};

// Records each edit question as its column and the item's display text, then answers with mAnswer,
// which tests can switch to refuse.
class SRecordingOutlineDelegate : public HVOutlineViewDelegate {
public:
	bool outlineViewShouldEditTableColumn(HVOutlineView&, int column, const QModelIndex& item) override {
		mQuestions.push_back({column, item.data().toString()});
		return mAnswer;
	}

	bool mAnswer = true;
	std::vector<SEditQuestion> mQuestions;
};

// Records the column and item it is asked about and returns its own menu only for a valid item.
// mAskedColumn starts at -2 so that an answer of -1 (no column) can be told apart from never being
// asked.
class SMenuOutlineView : public HVOutlineView {
public:
	QMenu* menuForTableColumn(int column, const QModelIndex& item) override {
		mAskedColumn = column;
		mAskedItem = item.data().toString();
		mAskedItemIsValid = item.isValid();
		return item.isValid() ? &mMenu : nullptr;
	}

	QMenu mMenu;
	int mAskedColumn = -2;
	QString mAskedItem;
	bool mAskedItemIsValid = false;
};

class OutlineViewTests : public testing::Test {
protected:
	void SetUp() override {
		sFillModel(mModel, true);
		mView.setModel(&mModel);
		// Without this, the last section would stretch to fill the 400 pixel view and break the 80
		// pixel layout that the click points assume.
		mView.header()->setStretchLastSection(false);
		for (int column = 0; column < 3; column++)
			mView.header()->resizeSection(column, kColumnWidth);
		mView.setDelegate(&mDelegate);
		// Extended selection lets selectRowByExtendingSelection add rows to the selection, which
		// SelectedItemsComeInRowOrder relies on.
		mView.setSelectionMode(QAbstractItemView::ExtendedSelection);
		mView.resize(400, 300);
		// The view must be shown and exposed before the tests run, because mouse events are
		// hit-tested against the laid-out viewport.
		mView.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mView));
	}

	// The centre of a cell's frame in viewport coordinates, which is the coordinate space mouse
	// events on the viewport use.
	QPoint centreOf(int column, int row) { return mView.frameOfCellAtColumnRow(column, row).center(); }

	QStandardItemModel mModel;
	SMenuOutlineView mView;
	SRecordingOutlineDelegate mDelegate;
};

// Row 2 of the collapsed outline is C. The delegate is asked once about column 1, and the editor
// opens on "C size" with all of its text selected.
TEST_F(OutlineViewTests, AnAltClickEditsTheCellTheDelegateAllows) {
	mView.setAllowsOptionClickEdit(true);
	QTest::mouseClick(mView.viewport(), Qt::LeftButton, Qt::AltModifier, centreOf(1, 2));
	ASSERT_EQ(mDelegate.mQuestions.size(), 1u);
	EXPECT_EQ(mDelegate.mQuestions[0].mColumn, 1);
	EXPECT_EQ(mDelegate.mQuestions[0].mItemName, "C");
	EXPECT_TRUE(mView.isEditing());
	auto* editor = mView.viewport()->findChild<QLineEdit*>();
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->text(), "C size");
	EXPECT_EQ(editor->selectedText(), "C size");
	// The click did not select.
	EXPECT_TRUE(mView.selectedRowIndexes().isEmpty());
}

// In each case below, the delegate is never asked, no editor opens and the click selects row 1 the
// way an ordinary click does.
TEST_F(OutlineViewTests, AnAltClickWithAnotherModifierOrWithoutTheFlagIsAnOrdinaryClick) {
	struct SCase {
		const char* mName;
		bool mAllows;
		Qt::KeyboardModifiers mModifiers;
	};
	const SCase kCases[] = {
	    {"Alt with Shift", true, Qt::AltModifier | Qt::ShiftModifier},
	    {"Alt with Control", true, Qt::AltModifier | Qt::ControlModifier},
	    {"Alt-click editing off", false, Qt::AltModifier},
	    {"no modifier", true, Qt::NoModifier},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The selection and the recorded questions are reset on every pass so that each case is
		// checked on its own.
		mView.clearSelection();
		mDelegate.mQuestions.clear();
		mView.setAllowsOptionClickEdit(testCase.mAllows);
		QTest::mouseClick(mView.viewport(), Qt::LeftButton, testCase.mModifiers, centreOf(0, 1));
		EXPECT_TRUE(mDelegate.mQuestions.empty());
		EXPECT_FALSE(mView.isEditing());
		EXPECT_TRUE(mView.selectedRowIndexes().contains(1));
	}
}

TEST_F(OutlineViewTests, AnAltClickRightOfTheLastColumnAsksWithNoColumn) {
	mView.setAllowsOptionClickEdit(true);
	// The point has x = 260, past the 240 pixels covered by the three columns, but it lies on row
	// 0, which is item A.
	QPoint point(3 * kColumnWidth + 20, centreOf(0, 0).y());
	QTest::mouseClick(mView.viewport(), Qt::LeftButton, Qt::AltModifier, point);
	ASSERT_EQ(mDelegate.mQuestions.size(), 1u);
	EXPECT_EQ(mDelegate.mQuestions[0].mColumn, -1);
	EXPECT_EQ(mDelegate.mQuestions[0].mItemName, "A");
	EXPECT_FALSE(mView.isEditing());
}

// Row 2 is selected first. The refused Alt-click on A must neither select row 0 nor expand A.
TEST_F(OutlineViewTests, ARefusedAltClickChangesNothing) {
	mView.setAllowsOptionClickEdit(true);
	mDelegate.mAnswer = false;
	selectRowByExtendingSelection(mView, 2, false);
	QTest::mouseClick(mView.viewport(), Qt::LeftButton, Qt::AltModifier, centreOf(0, 0));
	EXPECT_EQ(mDelegate.mQuestions.size(), 1u);
	EXPECT_FALSE(mView.isEditing());
	EXPECT_EQ(mView.selectedRowIndexes(), QList<int>({2}));
	EXPECT_FALSE(mView.isExpanded(mView.itemAtRow(0)));
}

// With no delegate there is nobody to ask, so the Alt-click starts no edit.
TEST_F(OutlineViewTests, WithoutADelegateAnAltClickEditsNothing) {
	mView.setAllowsOptionClickEdit(true);
	mView.setDelegate(nullptr);
	QTest::mouseClick(mView.viewport(), Qt::LeftButton, Qt::AltModifier, centreOf(0, 0));
	EXPECT_FALSE(mView.isEditing());
}

TEST_F(OutlineViewTests, TheContextMenuIsAskedForTheClickedCell) {
	// The same point is given in viewport coordinates and in global coordinates. sendEvent
	// delivers the event at once, so the results can be checked on the next line.
	QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(2, 1), mView.viewport()->mapToGlobal(centreOf(2, 1)));
	QApplication::sendEvent(mView.viewport(), &event);
	EXPECT_EQ(mView.mAskedColumn, 2);
	EXPECT_EQ(mView.mAskedItem, "B");
	EXPECT_TRUE(mView.mMenu.isVisible());
	// The menu is hidden here so it does not stay open during the next check.
	mView.mMenu.hide();

	// Below the last row and right of the last column: neither.
	EXPECT_EQ(mView.menuForPoint(QPoint(3 * kColumnWidth + 10, 280)), nullptr);
	// menuForPoint still asks for a menu there, passing column -1 and an invalid item, and gets
	// nullptr back.
	EXPECT_EQ(mView.mAskedColumn, -1);
	EXPECT_FALSE(mView.mAskedItemIsValid);
}

TEST_F(OutlineViewTests, RowsOfItemsSkipThoseInsideCollapsedParents) {
	QModelIndex a = mModel.index(0, 0);
	QModelIndex a2 = mModel.index(1, 0, a);
	QModelIndex b1 = mModel.index(0, 0, mModel.index(1, 0));
	QModelIndex c = mModel.index(2, 0);
	// While collapsed, only A (row 0) and C (row 2) have rows, and the result is sorted by row
	// whatever order the items are given in. After A is expanded, the rows are A, A1, A2, B, C, so
	// A2 becomes row 2 and C row 4.
	EXPECT_EQ(rowIndexesForItems(mView, {c, a2, b1, a}), QList<int>({0, 2}));
	mView.expand(a);
	EXPECT_EQ(mView.numberOfRows(), 5);
	EXPECT_EQ(rowIndexesForItems(mView, {c, a2, b1, a}), QList<int>({0, 2, 4}));
	EXPECT_EQ(mView.itemAtRow(2), a2);
	// Any cell of the row stands for its item.
	EXPECT_EQ(mView.rowForItem(mModel.index(1, 2, a)), 2);
	mView.collapse(a);
	EXPECT_EQ(mView.rowForItem(a2), -1);
	// Collapsing A leaves 3 rows, so row 3 is out of range and gives an invalid item.
	EXPECT_FALSE(mView.itemAtRow(3).isValid());
}

TEST_F(OutlineViewTests, SelectedItemsComeInRowOrder) {
	// With A expanded the rows are A, A1, A2, B, C. Selecting C (row 4) and then adding A1 (row 1)
	// must still give the items in row order: A1 first, then C.
	mView.expand(mModel.index(0, 0));
	selectRowByExtendingSelection(mView, 4, false);
	selectRowByExtendingSelection(mView, 1, true);
	QList<QModelIndex> items = selectedItems(mView);
	ASSERT_EQ(items.size(), 2);
	EXPECT_EQ(items[0].data().toString(), "A1");
	EXPECT_EQ(items[1].data().toString(), "C");

	// Reloading keeps the selected rows 1 and 4. A selection made afterwards with extend set to
	// false replaces them.
	reloadDataRetainingSelection(mView);
	EXPECT_EQ(mView.selectedRowIndexes(), QList<int>({1, 4}));
	selectRowByExtendingSelection(mView, 0, false);
	EXPECT_EQ(mView.selectedRowIndexes(), QList<int>({0}));
}

TEST_F(OutlineViewTests, RemovingAllColumnsLeavesTheOutlineColumn) {
	// For the outline, the outline column "name" survives, so the model keeps one column.
	removeAllTableColumns(mView);
	EXPECT_EQ(mModel.columnCount(), 1);
	EXPECT_EQ(mView.identifierOfTableColumn(0), "name");
}

TEST_F(OutlineViewTests, TheHoveredCellIsFollowed) {
	QTest::mouseMove(mView.viewport(), centreOf(1, 1));
	ASSERT_TRUE(mView.mouseLocation().has_value());
	EXPECT_EQ(*mView.mouseLocation(), centreOf(1, 1));
	QTest::mouseMove(mView.viewport(), centreOf(2, 0));
	EXPECT_EQ(*mView.mouseLocation(), centreOf(2, 0));
}

// The setting is a single static value shared by both list classes. This test expects it to be 1
// at the start, and its last line sets it back to 1 for other tests. Every call to set it returns
// 0.
TEST(DoubleClickActionTests, BothListClassesShareOnePreference) {
	EXPECT_EQ(HVOutlineView::doubleClickAction(), 1u);
	EXPECT_EQ(HVTableView::doubleClickAction(), 1u);
	EXPECT_EQ(HVOutlineView::setDoubleClickAction(3), 0u);
	EXPECT_EQ(HVTableView::doubleClickAction(), 3u);
	EXPECT_EQ(HVTableView::setDoubleClickAction(0), 0u);
	EXPECT_EQ(HVOutlineView::doubleClickAction(), 0u);
	EXPECT_EQ(HVTableView::setDoubleClickAction(1), 0u);
}

// A double-click on a table cell, with no delegate set, does not open an editor.
TEST(DoubleClickActionTests, ADoubleClickDoesNotEditByItself) {
	QStandardItemModel model;
	sFillModel(model, false);
	HVTableView view;
	view.setModel(&model);
	view.resize(400, 200);
	view.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
	QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.frameOfCellAtColumnRow(0, 0).center());
	EXPECT_FALSE(view.isEditing());
}

class SRecordingTableDelegate : public HVTableViewDelegate {
public:
	explicit SRecordingTableDelegate(std::vector<QString>& log) : mLog(log) {}

	bool tableViewShouldEditTableColumn(HVTableView& tableView, int column, int row) override {
		mLog.push_back(QString("should %1 %2").arg(column).arg(row));
		// The question is logged and then answered by the base class, so the default rules still
		// decide.
		return HVTableViewDelegate::tableViewShouldEditTableColumn(tableView, column, row);
	}
	void hvTableViewWillBeginEditing(HVTableView& tableView) override {
		// Logs whether the view was already editing when each notice arrived. This shows the
		// order: "will" comes before the editor opens and "did" after it.
		mLog.push_back(tableView.isEditing() ? "will (editing)" : "will");
	}
	void hvTableViewDidBeginEditing(HVTableView& tableView) override {
		mLog.push_back(tableView.isEditing() ? "did (editing)" : "did");
	}

	std::vector<QString>& mLog;
};

class TableViewTests : public testing::Test {
protected:
	void SetUp() override {
		sFillModel(mModel, false);
		mView.setModel(&mModel);
		mView.horizontalHeader()->setStretchLastSection(false);
		for (int column = 0; column < 3; column++)
			mView.horizontalHeader()->resizeSection(column, kColumnWidth);
		mView.setDelegate(&mDelegate);
		mView.resize(400, 200);
		mView.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mView));
	}

	QStandardItemModel mModel;
	HVTableView mView;
	std::vector<QString> mLog;
	// Initialised from mLog, so mLog must be declared above this member and built before it.
	SRecordingTableDelegate mDelegate{mLog};
};

TEST_F(TableViewTests, TheDelegateHearsBeforeAndAfterAnEditBegins) {
	mView.setAllowsOptionClickEdit(true);
	// Column 2, row 1 of the flat table is B's kind cell. The log shows one question, then "will"
	// while not yet editing, then "did" once editing.
	QTest::mouseClick(mView.viewport(), Qt::LeftButton, Qt::AltModifier, mView.frameOfCellAtColumnRow(2, 1).center());
	EXPECT_EQ(mLog, std::vector<QString>({"should 2 1", "will", "did (editing)"}));
	auto* editor = mView.viewport()->findChild<QLineEdit*>();
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->text(), "B kind");
}

TEST_F(TableViewTests, EditingWithoutSelectingPutsTheCaretAtTheEnd) {
	// Column 0, row 2 is "C", edited without selecting the text. The caret stands at 1, the length
	// of "C".
	mView.editColumn(0, 2, nullptr, false);
	auto* editor = mView.viewport()->findChild<QLineEdit*>();
	ASSERT_NE(editor, nullptr);
	EXPECT_TRUE(editor->selectedText().isEmpty());
	EXPECT_EQ(editor->cursorPosition(), 1);
}

// The default answer refuses a negative column, a negative row, row 7 (the table has 3 rows) and
// an item marked not editable.
TEST_F(TableViewTests, TheDefaultDelegateAnswerRefusesCellsThatDoNotExist) {
	HVTableViewDelegate plain;
	EXPECT_FALSE(plain.tableViewShouldEditTableColumn(mView, -1, 0));
	EXPECT_FALSE(plain.tableViewShouldEditTableColumn(mView, 0, -1));
	EXPECT_FALSE(plain.tableViewShouldEditTableColumn(mView, 0, 7));
	EXPECT_TRUE(plain.tableViewShouldEditTableColumn(mView, 0, 0));
	mModel.item(0, 0)->setEditable(false);
	EXPECT_FALSE(plain.tableViewShouldEditTableColumn(mView, 0, 0));
}

TEST_F(TableViewTests, ColumnInformationRestoresOrderWidthsHiddenStatesAndSorting) {
	QHeaderView& header = *mView.horizontalHeader();
	// The visual order becomes kind, name, size. Then size (logical 1) is set to 123 pixels and
	// name (logical 0) is hidden while it is still 80 pixels wide.
	header.moveSection(header.visualIndex(2), 0); // kind, name, size
	header.resizeSection(1, 123);
	header.setSectionHidden(0, true);
	mView.setSortDescriptors({{"size", false}, {"name", true}});
	CDictionary info = getInfo(mView);

	// The order, visibility, widths and sorting are then changed, so that setup has something to
	// restore.
	header.moveSection(header.visualIndex(0), 0);
	header.moveSection(header.visualIndex(1), 1);
	header.setSectionHidden(0, false);
	header.resizeSection(0, 50);
	header.resizeSection(1, 60);
	mView.setSortDescriptors({});

	std::vector<QList<SSortDescriptor>> changes;
	// The callback is installed after the reset, so it sees only setup's change. It receives the
	// old descriptors, which are empty here.
	mView.setSortDescriptorsChangedProc([&](const QList<SSortDescriptor>& old) { changes.push_back(old); });
	setup(mView, info);
	EXPECT_EQ(header.logicalIndex(0), 2);
	EXPECT_EQ(header.logicalIndex(1), 0);
	EXPECT_EQ(header.logicalIndex(2), 1);
	EXPECT_EQ(header.sectionSize(1), 123);
	EXPECT_TRUE(header.isSectionHidden(0));
	// The hidden column keeps the width it had when it was hidden.
	header.setSectionHidden(0, false);
	// When shown again, name comes back at 80, the width saved when it was hidden, not the 50 set
	// later.
	EXPECT_EQ(header.sectionSize(0), kColumnWidth);
	EXPECT_EQ(mView.sortDescriptors(), QList<SSortDescriptor>({{"size", false}, {"name", true}}));
	// The sort indicator follows the first descriptor: "size" is logical column 1, and an
	// ascending flag of false means descending.
	EXPECT_EQ(header.sortIndicatorSection(), 1);
	EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
	ASSERT_EQ(changes.size(), 1u);
	EXPECT_TRUE(changes[0].isEmpty());
}

TEST_F(TableViewTests, SetupSkipsUnknownColumnsAndPutsUnlistedOnesLast) {
	QHeaderView& header = *mView.horizontalHeader();
	CDictionary kind;
	// The unknown identifier "colour" is skipped, along with its width and hidden flag. "kind"
	// moves to the front at 40 pixels, and the columns not listed keep their order and width after
	// it.
	kind.set("identifier", "kind").set("width", Float64(40.0)).set("isHidden", false);
	CDictionary unknown;
	unknown.set("identifier", "colour").set("width", Float64(99.0)).set("isHidden", true);
	TNArray<CDictionary> columns;
	columns.add(unknown);
	columns.add(kind);
	CDictionary info;
	info.set("tableColumnsInfo", columns);
	setup(mView, info);
	EXPECT_EQ(header.logicalIndex(0), 2);
	EXPECT_EQ(header.logicalIndex(1), 0);
	EXPECT_EQ(header.logicalIndex(2), 1);
	EXPECT_EQ(header.sectionSize(2), 40);
	EXPECT_EQ(header.sectionSize(0), kColumnWidth);
	EXPECT_EQ(header.sectionSize(1), kColumnWidth);
	for (int column = 0; column < 3; column++)
		EXPECT_FALSE(header.isSectionHidden(column));
	EXPECT_TRUE(mView.sortDescriptors().isEmpty());
}

TEST_F(TableViewTests, SetupReadsValuesOfTheWrongTypeAsAbsent) {
	// Column information can come from a stored document.
	QHeaderView& header = *mView.horizontalHeader();
	CDictionary badColumn;
	// A width given as a string and a hidden flag given as a string are both read as absent. Only
	// the column order applies, so "size" (logical 1) moves to the front.
	badColumn.set("identifier", "size").set("width", "wide").set("isHidden", "yes");
	TNArray<CDictionary> columns;
	columns.add(badColumn);
	CDictionary info;
	info.set("tableColumnsInfo", columns);
	// A string where the sort descriptor information is expected is read as absent, like the other
	// wrong-typed values.
	info.set("sortDescriptorsInfo", "name");
	setup(mView, info);
	EXPECT_EQ(header.logicalIndex(0), 1);
	EXPECT_EQ(header.sectionSize(1), kColumnWidth);
	EXPECT_FALSE(header.isSectionHidden(1));

	CDictionary notAnArray;
	notAnArray.set("tableColumnsInfo", Float64(3.0));
	// When the column list is a number instead of an array, setup leaves all three columns in
	// place.
	setup(mView, notAnArray);
	EXPECT_EQ(header.count(), 3);
}

TEST_F(TableViewTests, RemovingAllColumnsLeavesNone) {
	// Unlike the outline, which keeps its outline column, the table keeps no column at all.
	removeAllTableColumns(mView);
	EXPECT_EQ(mModel.columnCount(), 0);
}

} // namespace

namespace {

TEST(ListDataLoadingTests, AFileIsReadWholeOrNotAtAll) {
	QString path = QDir::temp().filePath("orvalis-list-data.bin");
	{
		QFile file(path);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("abcdef");
	}
	CFile file(CFilesystemPath(CString(path.toUtf8().constData())));
	// The error starts at 1 so that a 0 afterwards shows the call really set it.
	UInt64 error = 1;
	CData data = dataFromFile(file, error);
	EXPECT_EQ(error, 0u);
	EXPECT_EQ(data, CData("abcdef", 6));

	CFileReader reader(file);
	ASSERT_EQ(reader.open(true), 0u);
	// After the first 4 bytes are read, only 2 of the 6 bytes remain, so the next 4-byte read runs
	// past the end.
	CData start = dataFromFileReader(reader, 4, error);
	EXPECT_EQ(error, 0u);
	EXPECT_EQ(start, CData("abcd", 4));
	// Past the end: the empty data and the reader's error.
	CData rest = dataFromFileReader(reader, 4, error);
	EXPECT_EQ(error, kFileEndOfDataError);
	EXPECT_EQ(rest.getLength(), 0u);
	// A request for 2^32 bytes, one more than UINT32_MAX, returns empty data and kMemFailedError.
	CData tooLarge = dataFromFileReader(reader, UInt64(UINT32_MAX) + 1, error);
	EXPECT_EQ(error, kMemFailedError);
	EXPECT_EQ(tooLarge.getLength(), 0u);
	(void)reader.close();

	QFile::remove(path);
	// The file has just been removed, so reading it fails with a nonzero error and returns empty
	// data.
	CData missing = dataFromFile(file, error);
	EXPECT_NE(error, 0u);
	EXPECT_EQ(missing.getLength(), 0u);
}

// A file renamed over by another one just after its opening used to be read
// for as many bytes as the other one held: a larger one gave nothing, a
// smaller one a cut copy. The open file is read whole.
TEST(ListDataLoadingTests, AFileRenamedOverAfterItsOpeningIsReadFromTheOpenFile) {
	std::string path = sFreshTestFolder() + "/swapped.bin";
	std::string replacementPath = path + ".replacement";
	CFile file(CFilesystemPath(CString(path.c_str())));
	// The replacement is larger than the 6-byte file in one pass (100 bytes) and smaller in the
	// other (2 bytes).
	for (std::size_t replacementSize : {std::size_t(100), std::size_t(2)}) {
		SCOPED_TRACE(replacementSize);
		sWriteFile(path, "abcdef");
		sWriteFile(replacementPath, std::string(replacementSize, 'x'));
		// SOpenSwap is set to put the replacement in place of the file at the kAfterTheOpen step.
		// hasSwapped confirms the swap happened during the read.
		SOpenSwap swap(path, replacementPath, SOpenSwap::EStep::kAfterTheOpen);
		UInt64 error = 1;
		CData data = dataFromFile(file, error);
		EXPECT_TRUE(swap.hasSwapped());
		EXPECT_EQ(error, 0u);
		EXPECT_EQ(data, CData("abcdef", 6));
	}
}

} // namespace

namespace {

// Setting the same model twice once cut the view's own connections to it,
// so the view stopped following the model's changes.
TEST(OutlineViewModelTests, RowsFollowTheModelAcrossModelChanges) {
	QStandardItemModel first;
	sFillModel(first, true);
	QStandardItemModel second;
	sFillModel(second, false);
	HVOutlineView view;
	view.setModel(&first);
	// The first model's A, B and C are all collapsed, so the view shows 3 rows.
	EXPECT_EQ(view.numberOfRows(), 3);
	view.setModel(&second);
	// The same model is set a second time. Appending D afterwards must still raise the row count
	// to 4.
	view.setModel(&second);
	second.appendRow(new QStandardItem("D"));
	EXPECT_EQ(view.numberOfRows(), 4);
	// The view itself still follows the model.
	second.removeRows(0, 2);
	EXPECT_EQ(view.model()->rowCount(), 2);
	EXPECT_EQ(view.itemAtRow(0).data().toString(), "C");
	EXPECT_EQ(view.numberOfRows(), 2);
	// Changes to the model that was replaced must not reach the view.
	first.appendRow(new QStandardItem("E"));
	EXPECT_EQ(view.numberOfRows(), 2);
}

} // namespace

namespace {

TEST(ListSortingTests, AClickOnASortingColumnHeaderPutsItsKeyFirst) {
	QStandardItemModel model;
	sFillModel(model, false);
	HVTableView view;
	view.setModel(&model);
	QHeaderView& header = *view.horizontalHeader();
	header.setStretchLastSection(false);
	header.setSectionsClickable(true);
	header.setSortIndicatorShown(true);
	for (int column = 0; column < 3; column++)
		header.resizeSection(column, kColumnWidth);
	view.resize(400, 200);
	view.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
	// Sorting starts as name ascending, then kind descending. Each change passes the old
	// descriptor list to the callback.
	view.setSortDescriptors({{"name", true}, {"kind", false}});
	std::vector<QList<SSortDescriptor>> changes;
	view.setSortDescriptorsChangedProc([&](const QList<SSortDescriptor>& old) { changes.push_back(old); });

	auto clickHeader = [&](int column) {
		// Clicks the middle of the column's header section, half the header's height down.
		QPoint point(header.sectionViewportPosition(column) + kColumnWidth / 2, header.height() / 2);
		QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, point);
	};
	// The first click moves kind to the front as ascending and drops its old descending entry. The
	// second click flips it to descending, and the header indicator follows.
	clickHeader(2);
	EXPECT_EQ(view.sortDescriptors(), QList<SSortDescriptor>({{"kind", true}, {"name", true}}));
	clickHeader(2);
	EXPECT_EQ(view.sortDescriptors(), QList<SSortDescriptor>({{"kind", false}, {"name", true}}));
	EXPECT_EQ(header.sortIndicatorSection(), 2);
	EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
	ASSERT_EQ(changes.size(), 2u);
	EXPECT_EQ(changes[0], QList<SSortDescriptor>({{"name", true}, {"kind", false}}));
	// The owner sorts: the rows are as they were.
	EXPECT_EQ(model.item(0, 0)->text(), "A");
}

} // namespace
} // namespace ListViewTests
