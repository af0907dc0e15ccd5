/*
 * Holds an ID3v2 attached picture and converts it to and from a frame body. The body has one
 * text-encoding byte, then the image format: three characters in version 2.2, otherwise a
 * zero-terminated ISO-8859-1 MIME type. After that come the picture-type byte, the description in
 * the frame's encoding, and the image bytes to the end. The parsing constructor reads each field
 * only while bytes remain, so a short frame leaves the later fields at their defaults.
 * getFrameData writes the same layout. An image type of 0 marks the picture as empty.
 */
#include "CID3TagAttachedPicture.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "SID3EncodedString.h"

namespace {

// The version 2.2 image format field: three ISO-8859-1 characters.
constexpr UInt32 kPICImageFormatSize = 3;

} // namespace

class CID3TagAttachedPictureInternals {
public:
	OSType mImageType = 0;
	CData mImageData;
	UInt8 mPictureType = 0;
	CString mDescription;
};

CID3TagAttachedPicture::CID3TagAttachedPicture() : mInternals(new CID3TagAttachedPictureInternals) {}

CID3TagAttachedPicture::CID3TagAttachedPicture(OSType imageType, const CData& imageData, UInt8 pictureType,
                                               const CString& description)
    : mInternals(new CID3TagAttachedPictureInternals) {
	mInternals->mImageType = imageType;
	mInternals->mImageData = imageData;
	mInternals->mPictureType = pictureType;
	mInternals->mDescription = description;
}

CID3TagAttachedPicture::CID3TagAttachedPicture(const CData& frameData, UInt32 id3TagVersion)
    : mInternals(new CID3TagAttachedPictureInternals) {
	CByteCursor cursor(frameData);
	// An empty frame gives an empty picture.
	if (cursor.isAtEnd())
		return;

	// The encoding byte applies only to the description; the format text is always read as
	// ISO-8859-1.
	CString::Encoding encoding = sGetID3TextEncodingForByte(cursor.readUInt8());

	if (id3TagVersion == kID3TagVersion2_2) {
		// Fewer than three bytes leave the image type at 0 and parsing goes on.
		if (cursor.remaining() >= kPICImageFormatSize)
			mInternals->mImageType =
			    CImageX::getImageFormatForMIMEType(cursor.readText(kPICImageFormatSize, CString::kEncodingISOLatin1));
	} else if (!cursor.isAtEnd())
		mInternals->mImageType = CImageX::getImageFormatForMIMEType(sReadID3Text(cursor, CString::kEncodingISOLatin1));

	if (!cursor.isAtEnd())
		mInternals->mPictureType = cursor.readUInt8();

	mInternals->mDescription = sReadID3Text(cursor, encoding);
	// Everything after the description is taken as the image data.
	mInternals->mImageData = cursor.readData(cursor.remaining());
}

CID3TagAttachedPicture::CID3TagAttachedPicture(const CID3TagAttachedPicture& other)
    : mInternals(new CID3TagAttachedPictureInternals(*other.mInternals)) {}

CID3TagAttachedPicture::~CID3TagAttachedPicture() {
	delete mInternals;
}

CID3TagAttachedPicture& CID3TagAttachedPicture::operator=(const CID3TagAttachedPicture& other) {
	if (this != &other)
		*mInternals = *other.mInternals;
	return *this;
}

OSType CID3TagAttachedPicture::getImageType() const {
	return mInternals->mImageType;
}

const CData& CID3TagAttachedPicture::getImageData() const {
	return mInternals->mImageData;
}

UInt8 CID3TagAttachedPicture::getPictureType() const {
	return mInternals->mPictureType;
}

const CString& CID3TagAttachedPicture::getDescription() const {
	return mInternals->mDescription;
}

bool CID3TagAttachedPicture::isEmpty() const {
	// Only the type decides this: a picture that has data but type 0 counts as empty, and getImage
	// then gives an empty image.
	return mInternals->mImageType == 0;
}

CImageX CID3TagAttachedPicture::getImage() const {
	if (isEmpty())
		return CImageX();
	return CImageX(mInternals->mImageData, mInternals->mImageType);
}

CData CID3TagAttachedPicture::getFrameData(UInt32 id3TagVersion) const {
	// The encoding is chosen for the version, and its byte is written first, just as the parser
	// reads it first.
	SID3EncodedString description = sEncodeID3String(mInternals->mDescription, id3TagVersion);

	CByteWriter writer;
	writer.writeUInt8(sGetID3TextEncodingByte(description.mEncoding));
	if (id3TagVersion == kID3TagVersion2_2) {
		if (mInternals->mImageType == CImageX::kFormatJPEG)
			writer.writeBytes("JPG", kPICImageFormatSize);
		else if (mInternals->mImageType == CImageX::kFormatPNG)
			writer.writeBytes("PNG", kPICImageFormatSize);
		else
			writer.writeZeros(kPICImageFormatSize);
	} else {
		writer.writeData(sGetID3ISOLatin1Bytes(CImageX::getMIMETypeForImageFormat(mInternals->mImageType)));
		// This zero byte ends the MIME type.
		writer.writeZeros(1);
	}
	writer.writeUInt8(mInternals->mPictureType);
	writer.writeData(description.mBytes);
	writer.writeData(mInternals->mImageData);
	return writer.getData();
}
