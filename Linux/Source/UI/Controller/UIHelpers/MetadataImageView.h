// MetadataImageView: the picture well of the value sheets. It shows a picture
// scaled down to fit (never enlarged), centred in a sunken frame, and lets the
// user replace it: by dropping a picture file or picture data on it, by
// pasting one (Ctrl+V) or by clearing it (Delete or Backspace). Each change
// that the user makes runs the change procedure; pictures set by the program
// do not.
#pragma once

#include <QFrame>
#include <QImage>

#include <functional>

class QMimeData;

class MetadataImageView : public QFrame {
public:
	using ImageChangedProc = std::function<void()>;

	explicit MetadataImageView(QWidget* parent = nullptr);
	~MetadataImageView() override;

	// A null image shows the empty well.
	const QImage& image() const { return mImage; }
	void setImage(const QImage& image);
	bool hasImage() const { return !mImage.isNull(); }

	void setImageChangedProc(ImageChangedProc proc) { mImageChangedProc = std::move(proc); }

	// The picture carried by the data: image data, else the first local file
	// that reads as a picture; a null image when there is none.
	static QImage imageFromMimeData(const QMimeData& mimeData);

protected:
	void paintEvent(QPaintEvent* event) override;
	void keyPressEvent(QKeyEvent* event) override;
	void dragEnterEvent(QDragEnterEvent* event) override;
	void dragMoveEvent(QDragMoveEvent* event) override;
	void dropEvent(QDropEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;

private:
	void userSetImage(const QImage& image);

	QImage mImage;
	ImageChangedProc mImageChangedProc = [] {};
};
