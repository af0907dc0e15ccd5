// ID3AttachedPictureWindow: the value sheet of the ID3 attached picture
// ('APIC'): the picture, its picture type, the format it is stored in (JPEG
// or PNG) and its description.
//
// Confirming writes, into each object, its own picture with what the user
// changed: a new picture (dropped or pasted) replaces every object's picture;
// another storage format re-encodes each object's own picture (or the new
// one) in it; a changed picture type or description replaces that field
// only. An object that ends without picture bytes is left alone, and a
// cleared picture removes the value from every object.
#pragma once

#include "MetadataValueSheet.h"

#include <memory>

namespace Ui {
class ID3AttachedPictureWindow;
}

class MetadataImageView;
class QComboBox;
class QLineEdit;

class ID3AttachedPictureWindow : public MetadataValueSheet {
public:
	ID3AttachedPictureWindow();
	~ID3AttachedPictureWindow() override;

	void setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) override;
	bool collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) override;
	bool removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) override;

	QComboBox* pictureTypePopUpButton() const;
	MetadataImageView* imageView() const;
	QComboBox* imageStorageTypePopUpButton() const;
	QLineEdit* descriptionTextField() const;

private:
	std::unique_ptr<Ui::ID3AttachedPictureWindow> mUi;
	// What the last filling showed, to tell the user's changes from it.
	int mShownPictureType = 0;
	int mShownImageStorageType = 0;
	QString mShownDescription;
	bool mImageChanged = false;
};
