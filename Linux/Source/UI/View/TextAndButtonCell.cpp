/*
 * A list-cell delegate drawing text with a picture button at its right end. imageRectForBounds and
 * titleRectForBounds split each cell, and painting, size hints, hit testing and editor placement
 * all use that split. A click is tracked in three calls: trackMouseDown records the view, frame
 * and index only when the press lands on the button, trackMouseDragged updates the pressed flag,
 * and trackMouseUp clears the state and runs the action. Without a prior press on the button the
 * other two return at once, since no view is being tracked.
 */
#include "TextAndButtonCell.h"

#include "CellHitTest.h"
#include "HVListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QStyle>

#include <cmath>

TextAndButtonCell::TextAndButtonCell(QObject* parent) : QStyledItemDelegate(parent) {}

TextAndButtonCell::~TextAndButtonCell() = default;

// The tracking view, frame and index are not copied, so the copy tracks no click; without a valid
// tracking index imageToDraw never picks its pressed picture.
TextAndButtonCell* TextAndButtonCell::copy(QObject* parent) const {
	auto* cell = new TextAndButtonCell(parent);
	cell->mButtonAction = mButtonAction;
	cell->mButtonNormalImage = mButtonNormalImage;
	cell->mButtonPressedImage = mButtonPressedImage;
	cell->mButtonOverImage = mButtonOverImage;
	cell->mButtonIsPressed = mButtonIsPressed;
	return cell;
}

QRect TextAndButtonCell::imageRectForBounds(const QRect& bounds) const {
	if (!hasButton())
		return QRect();
	// Sizes are in device-independent pixels: a 32x32 pixmap at ratio 2 counts as 16x16.
	QSize size = mButtonNormalImage.deviceIndependentSize().toSize();
	int x = bounds.x() + bounds.width() - (kButtonGap + size.width());
	// Bounds (0,0,200,20) with a 16x16 picture give x = 200-19 = 181 and y = ceil(4*0.5) = 2; for
	// an odd difference such as 5, ceil puts the extra pixel above.
	int y = bounds.y() + int(std::ceil((bounds.height() - size.height()) * 0.5));
	return QRect(QPoint(x, y), size);
}

QRect TextAndButtonCell::titleRectForBounds(const QRect& bounds) const {
	if (!hasButton())
		return bounds;
	QRect title = bounds;
	// With those numbers the title is 181 wide, ending where the button starts; the 3-pixel gap
	// lies right of the button.
	title.setWidth(bounds.width() - (mButtonNormalImage.deviceIndependentSize().toSize().width() + kButtonGap));
	return title;
}

UInt32 TextAndButtonCell::hitTest(const QPoint& point, const QRect& cellFrame, const QModelIndex& index) const {
	// The button is checked first, so it wins even in an editable cell.
	if (hasButton() && imageRectForBounds(cellFrame).contains(point))
		return kCellHitContentArea | kCellHitTrackableArea;
	if (index.flags().testFlag(Qt::ItemIsEditable))
		return titleRectForBounds(cellFrame).contains(point) ? (kCellHitContentArea | kCellHitEditableTextArea)
		                                                     : kCellHitNone;
	return kCellHitContentArea;
}

bool TextAndButtonCell::trackMouseDown(const QPoint& point, const QRect& cellFrame, QWidget& view,
                                       const QModelIndex& index) {
	// Every press sets the flag anew, so a press off the button clears a stale pressed state.
	mButtonIsPressed = hasButton() && imageRectForBounds(cellFrame).contains(point);
	if (!mButtonIsPressed)
		return false;
	// Held through QPointer: once the view is destroyed it reads null and the later tracking calls
	// return at once.
	mTrackingView = &view;
	mTrackingFrame = cellFrame;
	mTrackingIndex = index;
	view.update(cellFrame);
	return true;
}

void TextAndButtonCell::trackMouseDragged(const QPoint& point) {
	if (!mTrackingView)
		return;
	mButtonIsPressed = imageRectForBounds(mTrackingFrame).contains(point);
	mTrackingView->update(mTrackingFrame);
}

void TextAndButtonCell::trackMouseUp(const QPoint& point) {
	if (!mTrackingView)
		return;
	// The release point counts as the last drag: a release is only ever
	// reported together with where it happened.
	trackMouseDragged(point);
	// The state is copied and cleared before the action runs, so the action finds the cell idle;
	// the persistent index has followed any rows moved during the click.
	QModelIndex index = mTrackingIndex;
	QPointer<QWidget> view = mTrackingView;
	bool pressed = mButtonIsPressed;
	mButtonIsPressed = false;
	mTrackingView.clear();
	mTrackingIndex = QPersistentModelIndex();
	if (view)
		view->update(mTrackingFrame);
	// The action runs only when the release was over the button.
	if (pressed)
		mButtonAction(*this, index);
}

const QPixmap& TextAndButtonCell::imageToDraw(const QStyleOptionViewItem& option, const QModelIndex& index) const {
	// Only the tracked index shows the pressed picture; other rows drawn by the same delegate do
	// not.
	if (mButtonIsPressed && mTrackingIndex.isValid() && mTrackingIndex == index)
		return mButtonPressedImage;
	std::optional<QPoint> mouse;
	// The program's list view reports its own mouse location; other item views map the global
	// cursor into their viewport; any other widget gives no hover.
	if (const auto* listView = dynamic_cast<const HVListView*>(option.widget))
		mouse = listView->mouseLocation();
	else if (const auto* itemView = qobject_cast<const QAbstractItemView*>(option.widget))
		mouse = itemView->viewport()->mapFromGlobal(QCursor::pos());
	if (mouse && imageRectForBounds(option.rect).contains(*mouse))
		return mButtonOverImage;
	return mButtonNormalImage;
}

void TextAndButtonCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
	if (!hasButton()) {
		QStyledItemDelegate::paint(painter, option, index);
		return;
	}
	// The background (and the selection) behind the button too.
	QStyleOptionViewItem background = option;
	// Text, icon and check mark are stripped so only the panel is drawn, across the whole cell,
	// putting the selection behind the button too.
	initStyleOption(&background, index);
	background.text.clear();
	background.icon = QIcon();
	background.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
	                         QStyleOptionViewItem::HasCheckIndicator);
	QStyle* style = (option.widget != nullptr) ? option.widget->style() : QApplication::style();
	style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);

	const QPixmap& image = imageToDraw(option, index);
	// A null picture for the current state, such as an unset pressed or hovered picture, draws no
	// button then.
	if (!image.isNull())
		painter->drawPixmap(imageRectForBounds(option.rect), image);

	QStyleOptionViewItem text = option;
	text.rect = titleRectForBounds(option.rect);
	QStyledItemDelegate::paint(painter, text, index);
}

QSize TextAndButtonCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
	QSize size = QStyledItemDelegate::sizeHint(option, index);
	if (hasButton())
		size.rwidth() += mButtonNormalImage.deviceIndependentSize().toSize().width() + kButtonGap;
	return size;
}

void TextAndButtonCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
	QStyleOptionViewItem text = option;
	text.rect = titleRectForBounds(option.rect);
	QStyledItemDelegate::updateEditorGeometry(editor, text, index);
}
