// ImageAndTextCell: a list cell that shows a picture before its text, with
// space before and after the picture and an optional largest size for it.
// Without a picture it sizes, draws, edits and answers hit tests as a plain
// text cell. A picture taller than the cell is drawn with the cell's height
// (its width unchanged) from the cell's top; a shorter one is centred
// vertically, the offset rounded up.
#pragma once

#include "PlatformDefinitions.h"

#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QStyledItemDelegate>

class ImageAndTextCell : public QStyledItemDelegate {
public:
	explicit ImageAndTextCell(QObject* parent = nullptr);
	~ImageAndTextCell() override;

	// A new cell with the same picture (shared) and spacing, owned by the
	// parent.
	ImageAndTextCell* copy(QObject* parent = nullptr) const;

	QPixmap image() const;
	void setImage(const QPixmap& image);
	qreal imageLeftSpacing() const { return mImageLeftSpacing; }
	void setImageLeftSpacing(qreal spacing) { mImageLeftSpacing = spacing; }
	qreal imageRightSpacing() const { return mImageRightSpacing; }
	void setImageRightSpacing(qreal spacing) { mImageRightSpacing = spacing; }
	// (0, 0): no limit. Otherwise both limits apply, even one that is 0.
	QSizeF imageMaxSize() const { return mImageMaxSize; }
	void setImageMaxSize(const QSizeF& size) { mImageMaxSize = size; }

	// The picture's rectangle in a cell of those bounds; empty without a
	// picture.
	QRectF imageRectForBounds(const QRectF& bounds) const;
	// The text's rectangle: the bounds, right of the picture and its spacing.
	QRectF titleRectForBounds(const QRectF& bounds) const;

	// Content on the picture; for an editable cell, content and editable
	// text inside the text rectangle and nothing outside it; otherwise the
	// content area (CellHitTest.h).
	UInt32 hitTest(const QPoint& point, const QRect& cellFrame, const QModelIndex& index) const;

	void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
	QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
	// The editor covers the text only.
	void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
	                          const QModelIndex& index) const override;

private:
	bool hasMaxSize() const { return !mImageMaxSize.isNull(); }
	// The width the picture takes: the largest width when that is set and
	// smaller than the picture's, else the picture's.
	qreal shownImageWidth() const;

	qreal mImageLeftSpacing = 0.0;
	qreal mImageRightSpacing = 0.0;
	QSizeF mImageMaxSize{0.0, 0.0};
	QPixmap mImage;
};
