/*
 * The picture well's behaviour: paint draws the picture shrunk only when it is larger than the
 * inset frame area. Paste, Delete/Backspace and drops all go through userSetImage, so only user
 * changes run the change procedure. Paste, drag enter and drop all decode their data with
 * imageFromMimeData.
 */
#include "MetadataImageView.h"

#include "Workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <cstddef>
#include <string>

namespace {

// Far above any picture worth attaching; a larger file is not read.
constexpr std::size_t kMaximumImageFileSize = 256 * 1024 * 1024;

} // namespace

// Strong focus lets the paste and delete keys reach keyPressEvent; drops are accepted so the drag
// events arrive at all.
MetadataImageView::MetadataImageView(QWidget* parent) : QFrame(parent) {
	setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
	setFocusPolicy(Qt::StrongFocus);
	setAcceptDrops(true);
}

MetadataImageView::~MetadataImageView() = default;

void MetadataImageView::setImage(const QImage& image) {
	mImage = image;
	update();
}

QImage MetadataImageView::imageFromMimeData(const QMimeData& mimeData) {
	if (mimeData.hasImage()) {
		QImage image = qvariant_cast<QImage>(mimeData.imageData());
		if (!image.isNull())
			return image;
	}
	for (const QUrl& url : mimeData.urls()) {
		if (!url.isLocalFile())
			continue;
		// Read through Workspace::readFile: a FIFO dropped, or put in the
		// file's place, is never waited for.
		std::string bytes;
		if (Platform::Workspace::readFile(url.toLocalFile().toStdString(), kMaximumImageFileSize, bytes) != 0)
			continue;
		QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
		if (!image.isNull())
			return image;
	}
	return QImage();
}

void MetadataImageView::userSetImage(const QImage& image) {
	setImage(image);
	mImageChangedProc();
}

void MetadataImageView::paintEvent(QPaintEvent* event) {
	QFrame::paintEvent(event);
	if (mImage.isNull())
		return;
	// A 4-pixel inset on every side. For example, a 200x100 contents rect gives a 192x92 area; a
	// 400x200 picture scales to 184x92, while a 50x50 one keeps its size and is only centred.
	QRect area = contentsRect().adjusted(4, 4, -4, -4);
	QSize size = mImage.size();
	if ((size.width() > area.width()) || (size.height() > area.height()))
		size.scale(area.size(), Qt::KeepAspectRatio);
	QRect target(QPoint(0, 0), size);
	target.moveCenter(area.center());
	QPainter painter(this);
	painter.setRenderHint(QPainter::SmoothPixmapTransform);
	painter.drawImage(target, mImage);
}

void MetadataImageView::keyPressEvent(QKeyEvent* event) {
	if (event->matches(QKeySequence::Paste)) {
		const QMimeData* mimeData = QApplication::clipboard()->mimeData();
		// The clipboard may hold no data at all, which counts as no picture.
		QImage image = (mimeData != nullptr) ? imageFromMimeData(*mimeData) : QImage();
		if (!image.isNull())
			userSetImage(image);
		return;
	}
	if ((event->key() == Qt::Key_Delete) || (event->key() == Qt::Key_Backspace)) {
		// Clearing an empty well changes nothing and runs no change procedure.
		if (hasImage())
			userSetImage(QImage());
		return;
	}
	// Any other key goes to the frame as usual.
	QFrame::keyPressEvent(event);
}

void MetadataImageView::dragEnterEvent(QDragEnterEvent* event) {
	// Only a drag that carries a picture is accepted; Qt then delivers no move or drop events for
	// a refused drag, so dragMoveEvent can accept unconditionally.
	if (!imageFromMimeData(*event->mimeData()).isNull())
		event->acceptProposedAction();
}

void MetadataImageView::dragMoveEvent(QDragMoveEvent* event) {
	event->acceptProposedAction();
}

void MetadataImageView::dropEvent(QDropEvent* event) {
	QImage image = imageFromMimeData(*event->mimeData());
	// The data is decoded again here, so a drop that no longer yields a picture is ignored.
	if (image.isNull())
		return;
	event->acceptProposedAction();
	userSetImage(image);
}

void MetadataImageView::mousePressEvent(QMouseEvent* event) {
	// Clicking the well gives it focus, so a following Ctrl+V or Delete reaches keyPressEvent.
	setFocus(Qt::MouseFocusReason);
	QFrame::mousePressEvent(event);
}
