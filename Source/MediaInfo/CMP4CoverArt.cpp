/*
 * Holds one cover picture and its image type in a private internals object that each value owns
 * alone, and converts between that pair and the item's byte form. The data constructor scans for
 * the first zero byte, reads the MIME type before it and takes everything after it as the picture.
 * getItemData writes the same three parts back in that order.
 */
#include "CMP4CoverArt.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CImageX.h"
#include "CString.h"

class CMP4CoverArtInternals {
public:
	OSType mImageType = 0;
	CData mImage;
};

CMP4CoverArt::CMP4CoverArt() : mInternals(new CMP4CoverArtInternals) {}

CMP4CoverArt::CMP4CoverArt(OSType imageType, const CData& image) : mInternals(new CMP4CoverArtInternals) {
	mInternals->mImageType = imageType;
	mInternals->mImage = image;
}

CMP4CoverArt::CMP4CoverArt(const CData& itemData) : mInternals(new CMP4CoverArtInternals) {
	const UInt8* bytes = itemData.getBytes();
	UInt64 length = itemData.getLength();
	UInt64 zero = 0;
	// Example: "image/png", a zero byte and 4 picture bytes give length 14 and zero 9; since 10 <
	// 14, the 4 bytes are read. A lone zero byte gives zero 0 and stops at 1 >= 1.
	while ((zero < length) && (bytes[zero] != 0))
		zero++;
	// No zero byte, or nothing behind it: no picture.
	if (zero + 1 >= length)
		return;
	CByteCursor cursor(itemData);
	// When the zero byte comes first, no text is read and the MIME type stays empty.
	CString mimeType = (zero == 0) ? CString() : cursor.readText(UInt32(zero), CString::kEncodingISOLatin1);
	cursor.skip(1);
	mInternals->mImageType = CImageX::getImageFormatForMIMEType(mimeType);
	mInternals->mImage = cursor.readData(cursor.remaining());
}

CMP4CoverArt::CMP4CoverArt(const CMP4CoverArt& other) : mInternals(new CMP4CoverArtInternals(*other.mInternals)) {}

CMP4CoverArt::~CMP4CoverArt() {
	delete mInternals;
}

// Copies the contents into this value's own internals, so each value keeps its own internals
// object, including under self-assignment.
CMP4CoverArt& CMP4CoverArt::operator=(const CMP4CoverArt& other) {
	*mInternals = *other.mInternals;
	return *this;
}

bool CMP4CoverArt::operator==(const CMP4CoverArt& other) const {
	return (mInternals->mImageType == other.mInternals->mImageType) && (mInternals->mImage == other.mInternals->mImage);
}

OSType CMP4CoverArt::getImageType() const {
	return mInternals->mImageType;
}

const CData& CMP4CoverArt::getImage() const {
	return mInternals->mImage;
}

bool CMP4CoverArt::isEmpty() const {
	// A value of type 0 that still holds bytes is not empty.
	return (mInternals->mImageType == 0) && (mInternals->mImage.getLength() == 0);
}

CData CMP4CoverArt::getItemData() const {
	CByteWriter writer;
	writer.writeData(CImageX::getMIMETypeForImageFormat(mInternals->mImageType).getData(CString::kEncodingISOLatin1));
	writer.writeUInt8(0);
	writer.writeData(mInternals->mImage);
	return writer.getData();
}
