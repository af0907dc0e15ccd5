// The list cells: the text-and-button cell's geometry, hit tests, click
// tracking and hover pictures in an outline view, and the image-and-text
// cell's geometry and drawing. Clicks and moves are real mouse events on the
// view's viewport.
#include "CellHitTest.h"
#include "HVOutlineView.h"
#include "ImageAndTextCell.h"
#include "TextAndButtonCell.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CellTests {

namespace {

// Each picture is one solid colour, so reading a single pixel back shows which picture was drawn.
QPixmap sFilled(int width, int height, const QColor& color) {
	QPixmap pixmap(width, height);
	pixmap.fill(color);
	return pixmap;
}

// The normal, pressed and over pictures get three distinct pure colours, so shownAt can tell the
// button's state from one pixel.
const QColor kNormal(0, 0, 255);
const QColor kPressed(255, 0, 0);
const QColor kOver(0, 200, 0);

// With no button picture set, the cell must match a plain QStyledItemDelegate in its rectangles,
// size hint, drawn pixels and hit tests. The point at x 205 lies past the 200-wide bounds: it
// counts as nothing while the item is editable, and as content once the item is not.
TEST(TextAndButtonCellTests, WithoutPicturesTheCellIsAPlainTextCell) {
	QStandardItemModel model(1, 1);
	model.setItem(0, 0, new QStandardItem("text"));
	QModelIndex index = model.index(0, 0);
	TextAndButtonCell cell;
	QStyledItemDelegate plain;
	QStyleOptionViewItem option;
	option.rect = QRect(0, 0, 200, 20);
	EXPECT_TRUE(cell.imageRectForBounds(option.rect).isNull());
	EXPECT_EQ(cell.titleRectForBounds(option.rect), option.rect);
	EXPECT_EQ(cell.sizeHint(option, index), plain.sizeHint(option, index));
	EXPECT_EQ(cell.hitTest(QPoint(195, 10), option.rect, index), kCellHitContentArea | kCellHitEditableTextArea);
	EXPECT_EQ(cell.hitTest(QPoint(205, 10), option.rect, index), kCellHitNone);
	model.item(0, 0)->setEditable(false);
	EXPECT_EQ(cell.hitTest(QPoint(205, 10), option.rect, index), kCellHitContentArea);

	// Both images start white and are painted with the same option and index, so equal images mean
	// the cell adds nothing to the plain drawing.
	QImage drawnByCell(200, 20, QImage::Format_ARGB32);
	QImage drawnPlain(200, 20, QImage::Format_ARGB32);
	drawnByCell.fill(Qt::white);
	drawnPlain.fill(Qt::white);
	{
		QPainter painter(&drawnByCell);
		cell.paint(&painter, option, index);
	}
	{
		QPainter painter(&drawnPlain);
		plain.paint(&painter, option, index);
	}
	EXPECT_EQ(drawnByCell, drawnPlain);
}

TEST(TextAndButtonCellTests, TheButtonSitsAtTheRightEndCentredVertically) {
	QStandardItemModel model(1, 1);
	model.setItem(0, 0, new QStandardItem("text"));
	QModelIndex index = model.index(0, 0);
	TextAndButtonCell cell;
	cell.setButtonNormalImage(sFilled(16, 15, kNormal));
	QRect bounds(10, 100, 200, 20);
	// x = 10 + 200 - (3 + 16), y = 100 + ceil(2.5)
	EXPECT_EQ(cell.imageRectForBounds(bounds), QRect(191, 103, 16, 15));
	// The title keeps the width left of the button: 191 − 10 = 181.
	EXPECT_EQ(cell.titleRectForBounds(bounds), QRect(10, 100, 181, 20));

	QStyledItemDelegate plain;
	QStyleOptionViewItem option;
	option.rect = bounds;
	// The width grows by the button's 16 pixels plus the 3 pixels of spacing after it, 19 in all.
	// The height is the plain one.
	EXPECT_EQ(cell.sizeHint(option, index).width(), plain.sizeHint(option, index).width() + 19);
	EXPECT_EQ(cell.sizeHint(option, index).height(), plain.sizeHint(option, index).height());

	// x 195 lies inside the button's columns 191 to 206, so the point is trackable rather than
	// text.
	EXPECT_EQ(cell.hitTest(QPoint(195, 110), bounds, index), kCellHitContentArea | kCellHitTrackableArea);
	EXPECT_EQ(cell.hitTest(QPoint(100, 110), bounds, index), kCellHitContentArea | kCellHitEditableTextArea);
	// The 3 pixels right of the button are neither text nor button.
	EXPECT_EQ(cell.hitTest(QPoint(208, 110), bounds, index), kCellHitNone);
	// x 190 is one pixel left of the button, so it still falls in the title.
	EXPECT_EQ(cell.hitTest(QPoint(190, 110), bounds, index), kCellHitContentArea | kCellHitEditableTextArea);
	model.item(0, 0)->setEditable(false);
	EXPECT_EQ(cell.hitTest(QPoint(100, 110), bounds, index), kCellHitContentArea);

	// The copy keeps the same pixmap, as the equal cache keys show, so it lays the button out in
	// the same place.
	TextAndButtonCell* copy = cell.copy(&cell);
	EXPECT_EQ(copy->buttonNormalImage().cacheKey(), cell.buttonNormalImage().cacheKey());
	EXPECT_EQ(copy->imageRectForBounds(bounds), QRect(191, 103, 16, 15));
}

// An outline view of two rows whose second column is drawn by a
// text-and-button cell.
class TextAndButtonCellInListTests : public testing::Test {
protected:
	// Column widths are fixed at 100 and 150, and stretching is off, so the second column's frame
	// and the button inside it have predictable positions.
	void SetUp() override {
		mModel.setColumnCount(2);
		for (const char* name : {"first", "second"})
			mModel.appendRow({new QStandardItem(name), new QStandardItem(QString(name) + " value")});
		mView.setModel(&mModel);
		mView.header()->setStretchLastSection(false);
		mView.header()->resizeSection(0, 100);
		mView.header()->resizeSection(1, 150);
		mCell.setButtonNormalImage(sFilled(12, 12, kNormal));
		mCell.setButtonPressedImage(sFilled(12, 12, kPressed));
		mCell.setButtonOverImage(sFilled(12, 12, kOver));
		// The action records which row's button fired. It also checks that it is handed the
		// fixture's own cell.
		mCell.setButtonTargetAction([this](TextAndButtonCell& cell, const QModelIndex& index) {
			mActions.push_back(index.row());
			EXPECT_EQ(&cell, &mCell);
		});
		// Only the second column is drawn and tracked by the cell. The first column keeps the
		// view's default delegate.
		mView.setItemDelegateForColumn(1, &mCell);
		mView.resize(300, 150);
		mView.show();
		// Mouse events and viewport grabs need a shown, exposed window.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mView));
	}

	// Gives the button's rectangle in viewport coordinates, from the same layout rule the cell
	// paints with. This keeps the test's clicks aligned with what is drawn.
	QRect buttonOfRow(int row) { return mCell.imageRectForBounds(mView.frameOfCellAtColumnRow(1, row)); }
	// qWait(0) lets the repaint queued by a press or move run before the grab. Without it, the
	// grab could show the previous picture.
	QColor shownAt(const QPoint& point) {
		QTest::qWait(0);
		return QColor(mView.viewport()->grab().toImage().pixel(point));
	}

	QStandardItemModel mModel;
	HVOutlineView mView;
	TextAndButtonCell mCell;
	std::vector<int> mActions;
};

// A press shows the pressed picture. The release inside the button runs the action once for row 1,
// and the list neither selects the row nor starts an editor.
TEST_F(TextAndButtonCellInListTests, AClickOnTheButtonRunsTheActionWithoutSelectingOrEditing) {
	QPoint button = buttonOfRow(1).center();
	QTest::mousePress(mView.viewport(), Qt::LeftButton, {}, button);
	EXPECT_TRUE(mCell.buttonIsPressed());
	EXPECT_EQ(shownAt(button), kPressed);
	QTest::mouseRelease(mView.viewport(), Qt::LeftButton, {}, button);
	EXPECT_EQ(mActions, std::vector<int>({1}));
	EXPECT_FALSE(mCell.buttonIsPressed());
	EXPECT_TRUE(mView.selectedRowIndexes().isEmpty());
	EXPECT_FALSE(mView.isEditing());
}

// Leaving the button while the mouse is held drops the pressed state and the picture. Releasing
// outside sends nothing. Coming back before the release presses it again, so the release then
// sends row 0.
TEST_F(TextAndButtonCellInListTests, ReleasingOutsideTheButtonSendsNothingAndComingBackSendsIt) {
	QRect button = buttonOfRow(0);
	QPoint outside = button.center() - QPoint(40, 0);
	QTest::mousePress(mView.viewport(), Qt::LeftButton, {}, button.center());
	QTest::mouseMove(mView.viewport(), outside);
	EXPECT_FALSE(mCell.buttonIsPressed());
	EXPECT_EQ(shownAt(button.center()), kNormal);
	QTest::mouseRelease(mView.viewport(), Qt::LeftButton, {}, outside);
	EXPECT_TRUE(mActions.empty());

	QTest::mousePress(mView.viewport(), Qt::LeftButton, {}, button.center());
	QTest::mouseMove(mView.viewport(), outside);
	QTest::mouseMove(mView.viewport(), button.center());
	EXPECT_TRUE(mCell.buttonIsPressed());
	QTest::mouseRelease(mView.viewport(), Qt::LeftButton, {}, button.center());
	EXPECT_EQ(mActions, std::vector<int>({0}));
}

// Hovering alone, with no button held, switches to the over picture. Moving 60 pixels left
// restores the normal one.
TEST_F(TextAndButtonCellInListTests, TheOverPictureShowsWhileTheMouseRestsOnTheButton) {
	QRect button = buttonOfRow(0);
	EXPECT_EQ(shownAt(button.center()), kNormal);
	QTest::mouseMove(mView.viewport(), button.center());
	EXPECT_EQ(shownAt(button.center()), kOver);
	QTest::mouseMove(mView.viewport(), button.center() - QPoint(60, 0));
	EXPECT_EQ(shownAt(button.center()), kNormal);
}

// A click 20 pixels into the text belongs to the list: it selects row 1 and runs no action. An
// editor opened on that cell stays inside the title rectangle and off the button.
TEST_F(TextAndButtonCellInListTests, AClickOnTheTextIsTheListsAndTheEditorLeavesTheButtonFree) {
	QRect frame = mView.frameOfCellAtColumnRow(1, 1);
	QTest::mouseClick(mView.viewport(), Qt::LeftButton, {}, frame.topLeft() + QPoint(20, frame.height() / 2));
	EXPECT_TRUE(mActions.empty());
	EXPECT_EQ(mView.selectedRowIndexes(), QList<int>({1}));

	mView.editColumn(1, 1, nullptr, true);
	auto* editor = mView.viewport()->findChild<QLineEdit*>();
	ASSERT_NE(editor, nullptr);
	// The editor's right edge may not pass the title's right edge, so the button stays clickable
	// while editing.
	EXPECT_LE(editor->geometry().right(), mCell.titleRectForBounds(frame).right());
	EXPECT_FALSE(editor->geometry().intersects(buttonOfRow(1)));
}

// For every case the bounds are (10, 100, 200, 20). A limit of 0 on a side means a side of 0, not
// "no limit".
TEST(ImageAndTextCellTests, ThePictureRectangleFollowsTheRowAndTheLimits) {
	struct SCase {
		const char* mName;
		QSize mImage;
		QSizeF mMaxSize;
		qreal mLeft;
		qreal mRight;
		QRectF mExpectedImage;
		QRectF mExpectedTitle;
	};
	const QRectF bounds(10, 100, 200, 20);
	// Shorter picture: (20 − 9) / 2 = 5.5 rounds up to 6, giving y 106. Spacing case: x = 10 + 2 =
	// 12 and y = 100 + 5; the title starts at 12 + 16 + 4 = 32 and is 210 − 32 = 178 wide. Limit 8
	// × 6: y = 100 + 7.
	const SCase kCases[] = {
	    {"a taller picture takes the row's height from the top", QSize(16, 40), QSizeF(0, 0), 0, 0,
	     QRectF(10, 100, 16, 20), QRectF(26, 100, 184, 20)},
	    {"a shorter picture is centred, rounding up", QSize(16, 9), QSizeF(0, 0), 0, 0, QRectF(10, 106, 16, 9),
	     QRectF(26, 100, 184, 20)},
	    {"spacing before and after", QSize(16, 10), QSizeF(0, 0), 2, 4, QRectF(12, 105, 16, 10),
	     QRectF(32, 100, 178, 20)},
	    {"the largest size limits both sides", QSize(16, 16), QSizeF(8, 6), 0, 0, QRectF(10, 107, 8, 6),
	     QRectF(18, 100, 192, 20)},
	    {"a limit of 0 still applies", QSize(16, 16), QSizeF(10, 0), 0, 0, QRectF(10, 110, 10, 0),
	     QRectF(20, 100, 190, 20)},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		ImageAndTextCell cell;
		cell.setImage(sFilled(testCase.mImage.width(), testCase.mImage.height(), kNormal));
		cell.setImageMaxSize(testCase.mMaxSize);
		cell.setImageLeftSpacing(testCase.mLeft);
		cell.setImageRightSpacing(testCase.mRight);
		EXPECT_EQ(cell.imageRectForBounds(bounds), testCase.mExpectedImage);
		EXPECT_EQ(cell.titleRectForBounds(bounds), testCase.mExpectedTitle);
	}
}

// The size hint widens by spacing plus picture width: 2 + 16 + 3 = 21. A 10-wide limit gives 2 +
// 10 + 3 = 15, and a 30-wide limit leaves the picture's own 16.
TEST(ImageAndTextCellTests, SizeHitTestsAndCopies) {
	QStandardItemModel model(1, 1);
	model.setItem(0, 0, new QStandardItem("text"));
	QModelIndex index = model.index(0, 0);
	ImageAndTextCell cell;
	QStyledItemDelegate plain;
	QStyleOptionViewItem option;
	option.rect = QRect(0, 0, 200, 20);
	int plainWidth = plain.sizeHint(option, index).width();
	EXPECT_EQ(cell.sizeHint(option, index).width(), plainWidth);
	EXPECT_TRUE(cell.imageRectForBounds(option.rect).isNull());
	EXPECT_EQ(cell.titleRectForBounds(option.rect), QRectF(option.rect));

	cell.setImage(sFilled(16, 16, kNormal));
	cell.setImageLeftSpacing(2);
	cell.setImageRightSpacing(3);
	EXPECT_EQ(cell.sizeHint(option, index).width(), plainWidth + 21);
	cell.setImageMaxSize(QSizeF(10, 10));
	EXPECT_EQ(cell.sizeHint(option, index).width(), plainWidth + 15);
	// A largest width above the picture's leaves the picture's width.
	cell.setImageMaxSize(QSizeF(30, 30));
	EXPECT_EQ(cell.sizeHint(option, index).width(), plainWidth + 21);

	// x 5 lands on the picture area, so it is content but not editable text. y 30 lies below the
	// 20-high row: it is nothing while editable, and content once the item is not editable.
	EXPECT_EQ(cell.hitTest(QPoint(5, 10), option.rect, index), kCellHitContentArea);
	EXPECT_EQ(cell.hitTest(QPoint(100, 10), option.rect, index), kCellHitContentArea | kCellHitEditableTextArea);
	EXPECT_EQ(cell.hitTest(QPoint(100, 30), option.rect, index), kCellHitNone);
	model.item(0, 0)->setEditable(false);
	EXPECT_EQ(cell.hitTest(QPoint(100, 30), option.rect, index), kCellHitContentArea);

	// A copy carries the picture, both spacings and the size limit.
	ImageAndTextCell* copy = cell.copy(&cell);
	EXPECT_EQ(copy->image().cacheKey(), cell.image().cacheKey());
	EXPECT_EQ(copy->imageLeftSpacing(), 2);
	EXPECT_EQ(copy->imageRightSpacing(), 3);
	EXPECT_EQ(copy->imageMaxSize(), QSizeF(30, 30));
}

// The 16 × 40 picture is taller than the row, so it fills the row from the top at x 4 to 19, after
// the 4-pixel left spacing. x 2 stays white, and so does x 20, just past the picture.
TEST(ImageAndTextCellTests, ThePictureIsDrawnBeforeTheText) {
	QStandardItemModel model(1, 1);
	model.setItem(0, 0, new QStandardItem("text"));
	ImageAndTextCell cell;
	cell.setImage(sFilled(16, 40, kPressed));
	cell.setImageLeftSpacing(4);
	QStyleOptionViewItem option;
	option.rect = QRect(0, 0, 200, 20);
	QImage drawn(200, 20, QImage::Format_ARGB32);
	drawn.fill(Qt::white);
	{
		QPainter painter(&drawn);
		cell.paint(&painter, option, model.index(0, 0));
	}
	EXPECT_EQ(QColor(drawn.pixel(2, 10)), QColor(Qt::white));
	EXPECT_EQ(QColor(drawn.pixel(4, 0)), kPressed);
	EXPECT_EQ(QColor(drawn.pixel(19, 19)), kPressed);
	EXPECT_EQ(QColor(drawn.pixel(20, 10)), QColor(Qt::white));
}

} // namespace

namespace {

// The outline's delegate hands out the cell and decides whether it tracks.
class SCellGivingDelegate : public HVOutlineViewDelegate {
public:
	// The cell is handed out only for column 1. The null answer for other columns leaves the view
	// its own choice, which the test checks is not this cell.
	QAbstractItemDelegate* outlineViewDataCellForTableColumn(HVOutlineView&, int column, const QModelIndex&) override {
		return (column == 1) ? mCell : nullptr;
	}
	// Records each question with the item's text. The stored answer decides whether the view lets
	// the cell track the click.
	bool outlineViewShouldTrackCell(HVOutlineView&, QAbstractItemDelegate& cell, int column,
	                                const QModelIndex& item) override {
		mAsked.push_back({&cell, column, item.data().toString()});
		return mAnswer;
	}

	struct SQuestion {
		QAbstractItemDelegate* mCell;
		int mColumn;
		QString mItem;
	};
	TextAndButtonCell* mCell = nullptr;
	bool mAnswer = true;
	std::vector<SQuestion> mAsked;
};

// The per-column delegate is removed first, so the cell can reach the view only through the
// outline delegate.
TEST_F(TextAndButtonCellInListTests, TheDelegateCanGiveTheCellAndRefuseTracking) {
	mView.setItemDelegateForColumn(1, nullptr);
	SCellGivingDelegate delegate;
	delegate.mCell = &mCell;
	mView.setDelegate(&delegate);
	EXPECT_EQ(mView.itemDelegateForIndex(mModel.index(0, 1)), &mCell);
	EXPECT_NE(mView.itemDelegateForIndex(mModel.index(0, 0)), &mCell);

	QPoint button = buttonOfRow(1).center();
	QTest::mouseClick(mView.viewport(), Qt::LeftButton, {}, button);
	EXPECT_EQ(mActions, std::vector<int>({1}));
	ASSERT_EQ(delegate.mAsked.size(), 1u);
	EXPECT_EQ(delegate.mAsked[0].mCell, &mCell);
	EXPECT_EQ(delegate.mAsked[0].mColumn, 1);
	// The question names the row's first-column item, whose text is "second", and not the "second
	// value" item of column 1.
	EXPECT_EQ(delegate.mAsked[0].mItem, "second");

	// Refusing tracking makes the same click on the button a plain list click: no action, but row
	// 1 is selected.
	delegate.mAnswer = false;
	QTest::mouseClick(mView.viewport(), Qt::LeftButton, {}, button);
	EXPECT_EQ(mActions.size(), 1u);
	// The click was the list's: it selected the row.
	EXPECT_EQ(mView.selectedRowIndexes(), QList<int>({1}));
	// The delegate is detached before the local object goes out of scope, so the view keeps no
	// pointer to it.
	mView.setDelegate(nullptr);
}

} // namespace
} // namespace CellTests
