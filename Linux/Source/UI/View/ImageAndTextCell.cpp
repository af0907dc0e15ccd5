/*
 * Paints a list cell as a picture followed by text by splitting each cell rectangle into an image
 * rectangle on the left and a text rectangle after it. paint, sizeHint, updateEditorGeometry and
 * hitTest all take their geometry from imageRectForBounds and titleRectForBounds, so changing
 * either moves drawing, editing and hit testing together.
 */
#include "ImageAndTextCell.h"

#include "CellHitTest.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

ImageAndTextCell::ImageAndTextCell(QObject* parent) : QStyledItemDelegate(parent) {}

ImageAndTextCell::~ImageAndTextCell() = default;

ImageAndTextCell* ImageAndTextCell::copy(QObject* parent) const {
	auto* cell = new ImageAndTextCell(parent);
	cell->mImageLeftSpacing = mImageLeftSpacing;
	cell->mImageRightSpacing = mImageRightSpacing;
	cell->mImageMaxSize = mImageMaxSize;
	cell->mImage = mImage;
	return cell;
}

QPixmap ImageAndTextCell::image() const {
	return mImage;
}

void ImageAndTextCell::setImage(const QPixmap& image) {
	mImage = image;
}

qreal ImageAndTextCell::shownImageWidth() const {
	// The device-independent size gives a high-DPI pixmap its logical width, not its pixel width.
	qreal width = mImage.deviceIndependentSize().width();
	return (hasMaxSize() && mImageMaxSize.width() < width) ? mImageMaxSize.width() : width;
}

QRectF ImageAndTextCell::imageRectForBounds(const QRectF& bounds) const {
	if (mImage.isNull())
		return QRectF();
	QSizeF size = mImage.deviceIndependentSize();
	if (hasMaxSize())
		size = QSizeF(std::min(size.width(), mImageMaxSize.width()), std::min(size.height(), mImageMaxSize.height()));
	qreal height = std::min(bounds.height(), size.height());
	// Example: bounds 20 high at y 0 and a picture 15 high give a top offset of ceil(2.5) = 3; a
	// picture 30 high is cut to height 20 with offset 0.
	return QRectF(bounds.x() + mImageLeftSpacing, bounds.y() + std::ceil((bounds.height() - height) * 0.5),
	              size.width(), height);
}

QRectF ImageAndTextCell::titleRectForBounds(const QRectF& bounds) const {
	if (mImage.isNull())
		return bounds;
	// The clamped picture width from imageRectForBounds is used, so the text starts right after
	// the drawn picture and its spacing.
	qreal offset = mImageLeftSpacing + imageRectForBounds(bounds).width() + mImageRightSpacing;
	return bounds.adjusted(offset, 0.0, 0.0, 0.0);
}

UInt32 ImageAndTextCell::hitTest(const QPoint& point, const QRect& cellFrame, const QModelIndex& index) const {
	// The picture is tested first, so a point on it never counts as editable text, even in an
	// editable cell.
	if (!mImage.isNull() && imageRectForBounds(cellFrame).contains(point))
		return kCellHitContentArea;
	if (index.flags().testFlag(Qt::ItemIsEditable))
		return titleRectForBounds(cellFrame).contains(point) ? (kCellHitContentArea | kCellHitEditableTextArea)
		                                                     : kCellHitNone;
	return kCellHitContentArea;
}

void ImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
	if (mImage.isNull()) {
		QStyledItemDelegate::paint(painter, option, index);
		return;
	}
	// The background (and the selection) behind the picture too.
	QStyleOptionViewItem background = option;
	initStyleOption(&background, index);
	background.text.clear();
	background.icon = QIcon();
	background.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
	                         QStyleOptionViewItem::HasCheckIndicator);
	// The background strip covers only the picture and both spacings; the base delegate paints the
	// text rectangle's own background below.
	background.rect.setWidth(int(std::ceil(shownImageWidth() + mImageLeftSpacing + mImageRightSpacing)));
	QStyle* style = (option.widget != nullptr) ? option.widget->style() : QApplication::style();
	style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);

	painter->save();
	// save and restore keep the smoothing change from reaching later painting with the same
	// painter.
	painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
	// The source rectangle is the whole pixmap in device pixels, so all of it is scaled into the
	// clamped target rectangle.
	painter->drawPixmap(imageRectForBounds(option.rect), mImage, QRectF(QPointF(0, 0), mImage.size()));
	painter->restore();

	QStyleOptionViewItem text = option;
	text.rect = titleRectForBounds(option.rect).toAlignedRect();
	QStyledItemDelegate::paint(painter, text, index);
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
	QSize size = QStyledItemDelegate::sizeHint(option, index);
	if (!mImage.isNull())
		size.rwidth() += int(std::ceil(mImageLeftSpacing + mImageRightSpacing + shownImageWidth()));
	return size;
}

void ImageAndTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
	QStyleOptionViewItem text = option;
	text.rect = titleRectForBounds(option.rect).toAlignedRect();
	QStyledItemDelegate::updateEditorGeometry(editor, text, index);
}
