/*
 * Edits the attached picture of a set of storages through a sheet. Setup fills the controls from
 * the value the storages share and records what it showed. Collect compares the controls with that
 * record and writes only the changed fields into each storage. Remove deletes the picture from
 * every storage. Both writing paths post an assets-updated notice for the storages they touched.
 */
#include "ID3AttachedPictureWindow.h"

#include "CID3TagAttachedPictureMetadataItem.h"
#include "CImageX.h"
#include "HVContentView.h"
#include "ImageFromCImageX.h"
#include "MetadataImageView.h"
#include "ui_ID3AttachedPictureWindow.h"

ID3AttachedPictureWindow::ID3AttachedPictureWindow()
    : MetadataValueSheet(QStringLiteral("ID3AttachedPictureWindow")),
      mUi(std::make_unique<Ui::ID3AttachedPictureWindow>()) {
	mUi->setupUi(contentView());
	localizeTexts({mUi->pictureTypeLabel, mUi->imageStorageTypeLabel, mUi->descriptionLabel});
	fillImageStorageTypePopUp(*mUi->mImageStorageTypePopUpButton);
	// setImage during setup may fire this as well, which is why setup clears the flag only after
	// loading its own image.
	mUi->mImageView->setImageChangedProc([this] { mImageChanged = true; });
	awakeFromInterfaceFile(mUi->cancelButton, mUi->confirmButton, mUi->removeButton);
}

ID3AttachedPictureWindow::~ID3AttachedPictureWindow() = default;

QComboBox* ID3AttachedPictureWindow::pictureTypePopUpButton() const {
	return mUi->mPictureTypePopUpButton;
}

MetadataImageView* ID3AttachedPictureWindow::imageView() const {
	return mUi->mImageView;
}

QComboBox* ID3AttachedPictureWindow::imageStorageTypePopUpButton() const {
	return mUi->mImageStorageTypePopUpButton;
}

QLineEdit* ID3AttachedPictureWindow::descriptionTextField() const {
	return mUi->mDescriptionTextField;
}

void ID3AttachedPictureWindow::setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) {
	// Gives the value shared by all storages; where they differ, the given placeholders stand in
	// for the image or the text.
	CID3TagAttachedPicture picture = CID3TagAttachedPictureMetadataItem::getAttachedPicture(
	    storages, noImage(), multipleImages(), sCString(multipleValuesText()));

	QComboBox* pictureTypes = mUi->mPictureTypePopUpButton;
	pictureTypes->clear();
	for (const CString& name : CID3TagAttachedPictureMetadataItem::getPictureTypeNames())
		pictureTypes->addItem(sQString(name));
	// A picture type at or above the count of names falls back to the first entry rather than
	// leaving no selection.
	pictureTypes->setCurrentIndex(picture.getPictureType() < pictureTypes->count() ? picture.getPictureType() : 0);

	mUi->mImageView->setImage(sQPixmapFromCImageX(CImageX(picture.getImageData(), picture.getImageType())).toImage());
	// Pictures that differ but share their format show that format, so that
	// choosing the other one converts them all.
	OSType imageType = picture.getImageType();
	TNumericArray<OSType> imageTypes;
	for (CMetadataValueStorage* storage : storages) {
		CID3TagAttachedPicture own = CID3TagAttachedPictureMetadataItem::getAttachedPicture(*storage);
		// Only storages holding picture bytes vote on the format, so a storage without a picture
		// cannot pull the choice away from the others.
		if (own.getImageData().getLength() > 0)
			imageTypes.add(own.getImageType());
	}
	imageType = sCommonImageType(imageTypes, imageType);
	// Any type other than JPEG is shown as PNG.
	mUi->mImageStorageTypePopUpButton->setCurrentIndex((imageType == CImageX::kFormatJPEG) ? kImageStorageTypeJPEG
	                                                                                       : kImageStorageTypePNG);
	mUi->mDescriptionTextField->setText(sQString(picture.getDescription()));

	// The record is read back from the controls, not from the value, so an unchanged control
	// always compares equal.
	mShownPictureType = pictureTypes->currentIndex();
	mShownImageStorageType = mUi->mImageStorageTypePopUpButton->currentIndex();
	mShownDescription = mUi->mDescriptionTextField->text();
	mImageChanged = false;
}

bool ID3AttachedPictureWindow::collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	int pictureType = mUi->mPictureTypePopUpButton->currentIndex();
	int imageStorageType = mUi->mImageStorageTypePopUpButton->currentIndex();
	QString description = mUi->mDescriptionTextField->text();
	bool pictureTypeChanged = pictureType != mShownPictureType;
	bool imageStorageTypeChanged = imageStorageType != mShownImageStorageType;
	bool descriptionChanged = description != mShownDescription;
	// The placeholders shown are no values: an untouched sheet writes nothing.
	if (!mImageChanged && !pictureTypeChanged && !imageStorageTypeChanged && !descriptionChanged)
		return false;

	// A result of 0 means no format and leads to removal below.
	OSType imageType = sImageTypeForStorageTypeItem(imageStorageType);
	CData newImageData;
	// The image is encoded only when it changed; otherwise each storage keeps its own bytes.
	if (mImageChanged && (imageType != 0))
		newImageData = sEncodedImage(mUi->mImageView->image(), imageType);
	// No storage format, or a picture the user cleared (or that cannot be
	// encoded): no picture at all.
	if ((imageType == 0) || (mImageChanged && (newImageData.getLength() == 0))) {
		return removeForMetadataValueStorages(storages);
	}

	// Only storages that really get a value are collected, so the notice and the result leave out
	// skipped ones.
	CMetadataValueStorageArray written;
	for (CMetadataValueStorage* storage : storages) {
		CID3TagAttachedPicture own = CID3TagAttachedPictureMetadataItem::getAttachedPicture(*storage);
		OSType type = own.getImageType();
		CData data = own.getImageData();
		if (mImageChanged) {
			type = imageType;
			data = newImageData;
		} else if (data.getLength() == 0) {
			// Nothing of its own to keep, and no new picture for it.
			continue;
		} else if (imageStorageTypeChanged) {
			// If conversion yields no bytes, the storage keeps its own format and data.
			CData converted = sImageDataInType(data, imageType);
			if (converted.getLength() > 0) {
				type = imageType;
				data = converted;
			}
		}
		// Unchanged fields keep each storage's own value. For example, storages described "a" and
		// "b" keep those descriptions when only the picture type changes.
		CID3TagAttachedPicture value(type, data, pictureTypeChanged ? UInt8(pictureType) : own.getPictureType(),
		                             descriptionChanged ? sCString(description) : own.getDescription());
		CMetadataValueStorageArray one;
		one.add(storage);
		// A one-element array is used so that each storage receives its own merged value instead
		// of a shared one.
		CID3TagAttachedPictureMetadataItem::setAttachedPicture(value, one);
		written.add(storage);
	}
	postMediaAssetsUpdated(written);
	// Returns false when every storage was skipped, for example when only the description changed
	// and no storage had picture bytes.
	return written.getCount() > 0;
}

bool ID3AttachedPictureWindow::removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	CID3TagAttachedPictureMetadataItem::removeAttachedPicture(storages);
	// All given storages are reported, and the result is always true.
	postMediaAssetsUpdated(storages);
	return true;
}
