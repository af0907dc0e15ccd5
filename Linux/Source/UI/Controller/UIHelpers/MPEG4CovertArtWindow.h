// MPEG4CovertArtWindow: the value sheet of the cover art of MPEG-4 files
// ('M4Cv'): the picture and the format it is stored in (JPEG or PNG).
//
// Confirming writes, into each object, a new picture (dropped or pasted) or
// its own picture re-encoded in another chosen format; an object that ends
// without picture bytes is left alone, and a cleared picture removes the
// value from every object.
#pragma once

#include "MetadataValueSheet.h"

#include <memory>

namespace Ui {
class MPEG4CovertArtWindow;
}

class MetadataImageView;
class QComboBox;

class MPEG4CovertArtWindow : public MetadataValueSheet {
public:
	MPEG4CovertArtWindow();
	~MPEG4CovertArtWindow() override;

	void setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) override;
	bool collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) override;
	bool removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) override;

	MetadataImageView* imageView() const;
	QComboBox* imageStorageTypePopUpButton() const;

private:
	std::unique_ptr<Ui::MPEG4CovertArtWindow> mUi;
	// What the last filling showed, to tell the user's changes from it.
	int mShownImageStorageType = 0;
	bool mImageChanged = false;
};
