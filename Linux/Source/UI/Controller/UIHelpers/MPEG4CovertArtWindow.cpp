/*
 * Edits MPEG-4 cover art for a set of storages. Filling shows the merged picture and a storage
 * format, records the shown format, and clears the flag that the image view's callback sets.
 * Confirming either encodes the new picture once and writes it to every storage, or re-encodes
 * each storage's own picture in the newly chosen format. A zero image type, or a changed picture
 * that encodes to no bytes, removes the art instead. Filling must come before confirming, since
 * both change checks compare against what filling recorded.
 */
#include "MPEG4CovertArtWindow.h"

#include "CImageX.h"
#include "CMP4CoverArtMetadataItem.h"
#include "HVContentView.h"
#include "ImageFromCImageX.h"
#include "MetadataImageView.h"
#include "ui_MPEG4CovertArtWindow.h"

MPEG4CovertArtWindow::MPEG4CovertArtWindow()
    : MetadataValueSheet(QStringLiteral("MPEG4CovertArtWindow")), mUi(std::make_unique<Ui::MPEG4CovertArtWindow>()) {
	mUi->setupUi(contentView());
	localizeTexts({mUi->imageStorageTypeLabel});
	fillImageStorageTypePopUp(*mUi->mImageStorageTypePopUpButton);
	// This callback is the only place mImageChanged becomes true; filling sets it back to false.
	mUi->mImageView->setImageChangedProc([this] { mImageChanged = true; });
	awakeFromInterfaceFile(mUi->cancelButton, mUi->confirmButton, mUi->removeButton);
}

MPEG4CovertArtWindow::~MPEG4CovertArtWindow() = default;

MetadataImageView* MPEG4CovertArtWindow::imageView() const {
	return mUi->mImageView;
}

QComboBox* MPEG4CovertArtWindow::imageStorageTypePopUpButton() const {
	return mUi->mImageStorageTypePopUpButton;
}

void MPEG4CovertArtWindow::setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) {
	// The merged getter takes providers, so the storages are copied into a provider array.
	CMetadataValueProviderArray providers;
	for (CMetadataValueStorage* storage : storages)
		providers.add(storage);
	CMP4CoverArt coverArt = CMP4CoverArtMetadataItem::getCoverArt(providers, noImage(), multipleImages());
	mUi->mImageView->setImage(sQPixmapFromCImageX(CImageX(coverArt.getImage(), coverArt.getImageType())).toImage());
	// Pictures that differ but share their format show that format, so that
	// choosing the other one converts them all.
	TNumericArray<OSType> imageTypes;
	// Only storages that actually hold picture bytes contribute a format to the common-type
	// choice.
	for (CMetadataValueStorage* storage : storages) {
		CMP4CoverArt own = CMP4CoverArtMetadataItem::getCoverArt(*storage);
		if (own.getImage().getLength() > 0)
			imageTypes.add(own.getImageType());
	}
	OSType imageType = sCommonImageType(imageTypes, coverArt.getImageType());
	// Any type other than JPEG, including no type at all, selects the PNG item.
	mUi->mImageStorageTypePopUpButton->setCurrentIndex((imageType == CImageX::kFormatJPEG) ? kImageStorageTypeJPEG
	                                                                                       : kImageStorageTypePNG);
	mShownImageStorageType = mUi->mImageStorageTypePopUpButton->currentIndex();
	mImageChanged = false;
}

bool MPEG4CovertArtWindow::collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	int imageStorageType = mUi->mImageStorageTypePopUpButton->currentIndex();
	bool imageStorageTypeChanged = imageStorageType != mShownImageStorageType;
	// The placeholders shown are no values: an untouched sheet writes nothing.
	if (!mImageChanged && !imageStorageTypeChanged)
		return false;

	OSType imageType = sImageTypeForStorageTypeItem(imageStorageType);
	CData newImageData;
	// A new picture is encoded once and shared by every storage; when only the format changed,
	// nothing is encoded here.
	if (mImageChanged && (imageType != 0))
		newImageData = sEncodedImage(mUi->mImageView->image(), imageType);
	// A chosen item whose type is zero, or a changed picture whose encoding is empty, removes the
	// cover art from every storage rather than writing an empty picture.
	if ((imageType == 0) || (mImageChanged && (newImageData.getLength() == 0))) {
		return removeForMetadataValueStorages(storages);
	}

	// Only the storages actually written are collected, so the notification and the return value
	// cover just those; e.g. with three storages, one of them without art, a format change writes
	// two and returns true.
	CMetadataValueStorageArray written;
	for (CMetadataValueStorage* storage : storages) {
		CData data = newImageData;
		if (!mImageChanged) {
			CMP4CoverArt own = CMP4CoverArtMetadataItem::getCoverArt(*storage);
			// Nothing of its own to re-encode.
			if (own.getImage().getLength() == 0)
				continue;
			// A conversion that yields no bytes leaves that storage as it was.
			data = sImageDataInType(own.getImage(), imageType);
			if (data.getLength() == 0)
				continue;
		}
		CMetadataValueStorageArray one;
		one.add(storage);
		CMP4CoverArtMetadataItem::setCoverArt(one, *CMP4CoverArtMetadataItem::newCoverArt(imageType, data));
		written.add(storage);
	}
	postMediaAssetsUpdated(written);
	return written.getCount() > 0;
}

bool MPEG4CovertArtWindow::removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	CMP4CoverArtMetadataItem::removeCoverArt(storages);
	postMediaAssetsUpdated(storages);
	return true;
}
