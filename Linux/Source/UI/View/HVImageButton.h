// HVImageButton: a button drawn with two pictures from the toolkit's
// resource file, taken by name (":/Pictures/<name>.png"): the image at rest
// and the alternate image while the button is pressed. The transport and
// toggle buttons choose their pictures from their enabled state and their
// own state values.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

class HVImageButton : public QAbstractButton {
public:
	explicit HVImageButton(QWidget* parent = nullptr);

	// The picture of that name, or a null picture (with a warning) when the
	// resource file has none.
	static QPixmap pictureNamed(const QString& name);

	QString imageName() const { return mImageName; }
	void setImage(const QString& name);
	QString alternateImageName() const { return mAlternateImageName; }
	void setAlternateImage(const QString& name);
	// The picture shown now: the alternate image while pressed.
	QPixmap currentPicture() const;

	QSize sizeHint() const override;

protected:
	void paintEvent(QPaintEvent* event) override;
	// Refreshes the pictures when the enabled state changes (through
	// refreshPictures).
	void changeEvent(QEvent* event) override;
	// Chooses the pictures for the current state; nothing in the base.
	virtual void refreshPictures();
	// Whether refreshPictures follows the enabled state; the buttons whose
	// pictures do not depend on it answer no.
	virtual bool picturesFollowEnabledState() const { return true; }

private:
	QString mImageName;
	QString mAlternateImageName;
	QPixmap mImage;
	QPixmap mAlternateImage;
};
