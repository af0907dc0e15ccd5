// CID3TagAttachedPicture: the value of an attached picture frame ('APIC', in
// tag version 2.2 'PIC'), read from and written to its frame body.
//
// Version 2.3 and 2.4 body (APIC):      Version 2.2 body (PIC):
//     encoding byte          1              encoding byte          1
//     MIME type, ISO-8859-1  n + 1 (NUL)    image format ("JPG")   3
//     picture type           1              picture type           1
//     description            terminated     description            terminated
//     picture data           the rest       picture data           the rest
//
// Each record owns its fields; copies are independent.
#pragma once

#include "CData.h"
#include "CImageX.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CID3TagAttachedPictureInternals;

class CID3TagAttachedPicture {
public:
	// The empty record: no picture (image type 0), empty data, picture type 0,
	// empty description.
	CID3TagAttachedPicture();
	// imageType is 'JPEG', 'PNG ' or 0 for no picture; pictureType is the
	// ID3v2 picture type (0 to 20).
	CID3TagAttachedPicture(OSType imageType, const CData& imageData, UInt8 pictureType, const CString& description);
	// From a frame body laid out for id3TagVersion. Never fails: a short or
	// malformed body gives the fields that could be read and the empty
	// record's values for the rest; a format other than PNG or JPEG gives
	// image type 0.
	CID3TagAttachedPicture(const CData& frameData, UInt32 id3TagVersion);
	CID3TagAttachedPicture(const CID3TagAttachedPicture& other);
	~CID3TagAttachedPicture();

	CID3TagAttachedPicture& operator=(const CID3TagAttachedPicture& other);

	OSType getImageType() const;
	const CData& getImageData() const;
	UInt8 getPictureType() const;
	const CString& getDescription() const;
	// True when there is no picture (image type 0).
	bool isEmpty() const;
	// The picture as an image; an empty image for an empty record.
	CImageX getImage() const;

	// The frame body laid out for id3TagVersion (0: 2.2, 1: 2.3, 2: 2.4). An
	// image type other than JPEG or PNG is written as no format.
	CData getFrameData(UInt32 id3TagVersion) const;

private:
	CID3TagAttachedPictureInternals* mInternals;
};
