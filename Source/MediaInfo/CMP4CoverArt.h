// CMP4CoverArt: the value of the MPEG-4 cover art item ('M4Cv'): an encoded
// picture and its image type. Items keep it as data of this form:
//
//     MIME type ("image/jpeg", "image/png"), ISO Latin-1, no terminator
//     one zero byte
//     the picture's bytes
//
// The empty value (no picture) is the single zero byte. Each value owns its
// fields; copies are independent.
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"

class CMP4CoverArtInternals;

class CMP4CoverArt {
public:
	// The empty value: image type 0, no bytes.
	CMP4CoverArt();
	// imageType is 'JPEG', 'PNG ' or 0.
	CMP4CoverArt(OSType imageType, const CData& image);
	// Decoded from the item's data. Never fails: empty data, data without a
	// zero byte or with nothing after it give the empty value; a MIME type
	// other than JPEG or PNG gives image type 0 with the bytes.
	explicit CMP4CoverArt(const CData& itemData);
	CMP4CoverArt(const CMP4CoverArt& other);
	~CMP4CoverArt();

	CMP4CoverArt& operator=(const CMP4CoverArt& other);
	// Same image type and same bytes.
	bool operator==(const CMP4CoverArt& other) const;
	bool operator!=(const CMP4CoverArt& other) const { return !(*this == other); }

	OSType getImageType() const;
	const CData& getImage() const;
	// Image type 0 and no bytes.
	bool isEmpty() const;

	// The item's data form (above).
	CData getItemData() const;

private:
	CMP4CoverArtInternals* mInternals;
};
