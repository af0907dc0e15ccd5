// TextAndButtonCell: a list cell that shows its text and, at its right end, a
// small picture button with pictures for the normal, pressed and hovered
// states. The button exists only while a normal picture is set; without one
// the cell sizes, draws, edits and answers hit tests as a plain text cell.
// The button follows the text directly, 3 pixels from the cell's right
// edge, vertically centred.
//
// The cell tracks clicks on its button itself (the program's lists hand them
// to it): a click pressed on the button and released on it runs the button
// action with the cell and the clicked index; released elsewhere, nothing.
// Dragging out shows the normal picture again, dragging back in the pressed
// one. The hovered picture shows while the mouse rests over the button.
#pragma once

#include "PlatformDefinitions.h"

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>

class TextAndButtonCell : public QStyledItemDelegate {
public:
	static constexpr int kButtonGap = 3;

	using ButtonAction = std::function<void(TextAndButtonCell& cell, const QModelIndex& index)>;

	explicit TextAndButtonCell(QObject* parent = nullptr);
	~TextAndButtonCell() override;

	// A new cell with the same pictures and action (shared, not duplicated),
	// owned by the parent.
	TextAndButtonCell* copy(QObject* parent = nullptr) const;

	void setButtonTargetAction(ButtonAction action) { mButtonAction = std::move(action); }

	const QPixmap& buttonNormalImage() const { return mButtonNormalImage; }
	void setButtonNormalImage(const QPixmap& image) { mButtonNormalImage = image; }
	const QPixmap& buttonPressedImage() const { return mButtonPressedImage; }
	void setButtonPressedImage(const QPixmap& image) { mButtonPressedImage = image; }
	const QPixmap& buttonOverImage() const { return mButtonOverImage; }
	void setButtonOverImage(const QPixmap& image) { mButtonOverImage = image; }

	bool hasButton() const { return !mButtonNormalImage.isNull(); }
	// True while a click on the button is tracked and the pointer is over it.
	bool buttonIsPressed() const { return mButtonIsPressed; }

	// The button's rectangle in a cell of those bounds; empty without a
	// button.
	QRect imageRectForBounds(const QRect& bounds) const;
	// The text's rectangle: the bounds less the button and the gap.
	QRect titleRectForBounds(const QRect& bounds) const;

	// kCellHitContentArea | kCellHitTrackableArea on the button; for an
	// editable cell, content and editable text inside the text rectangle and
	// nothing outside it; otherwise the content area.
	UInt32 hitTest(const QPoint& point, const QRect& cellFrame, const QModelIndex& index) const;

	// Click tracking, in the coordinates of the view's viewport. A press on
	// the button starts tracking and answers true; any other press answers
	// false and is the view's.
	bool trackMouseDown(const QPoint& point, const QRect& cellFrame, QWidget& view, const QModelIndex& index);
	void trackMouseDragged(const QPoint& point);
	void trackMouseUp(const QPoint& point);

	void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
	QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
	// The editor covers the text only, never the button.
	void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
	                          const QModelIndex& index) const override;

private:
	// The picture for the state: pressed while tracked over the button, over
	// while the mouse rests on it, else normal.
	const QPixmap& imageToDraw(const QStyleOptionViewItem& option, const QModelIndex& index) const;

	ButtonAction mButtonAction = [](TextAndButtonCell&, const QModelIndex&) {};
	QPixmap mButtonNormalImage;
	QPixmap mButtonPressedImage;
	QPixmap mButtonOverImage;
	bool mButtonIsPressed = false;
	// The click being tracked.
	QPointer<QWidget> mTrackingView;
	QRect mTrackingFrame;
	QPersistentModelIndex mTrackingIndex;
};
