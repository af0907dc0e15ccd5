// CMP4CoverArtMetadataItem: the cover art of MPEG-4 files ('M4Cv', data type
// 'MP4C'). A storage holds the picture in one of two forms, looked at in
// this order:
//
//     'M4Cv'  data: the CMP4CoverArt item data (MIME type, zero byte,
//             picture)
//     'MsCv'  dictionary: where the picture lies in the media file it was
//             read from, so that its bytes are read only when the picture
//             itself is wanted (copying, writing), never to show its text:
//
//             "imageType"  SInt32 (read as UInt32)  'JPEG', 'PNG ' or 0
//             "start"      UInt64  file position of the picture's first byte
//             "count"      UInt32  length of the picture
//             "iType"      UInt32  read only: the item atom's data type
//                                  (13 JPEG, 14 PNG), used when "imageType"
//                                  is 0 or absent
//
// The item shows a one-line description and has an editor of its own. The
// static operations read and write the picture of one provider or of several
// storages at once; arrays of providers and storages never own them.
#pragma once

#include "CImageX.h"
#include "CMP4CoverArt.h"
#include "CMetadataItem.h"

#include <memory>

class CMP4CoverArtMetadataItem : public CMetadataItem {
public:
	// 'M4Cv' with the family's names; flags: has a text value, own editor.
	CMP4CoverArtMetadataItem();
	~CMP4CoverArtMetadataItem() override;

	// 'MP4C'.
	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	// True when the provider holds either form.
	bool hasValue(const CMetadataValueProvider& provider) const override;
	// Stores the source's picture (a referenced one read from its file) as
	// 'M4Cv' in the target; an empty picture is stored too, as one zero byte.
	void copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const override;
	// getMPEG4CoverArtImageDescription of the value; a reference is shown
	// from its image type, without reading the file.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	// The shown text, for sorting records; media are not sorted by pictures
	// (the compare proc is the base's, none).
	SMetadataValueProviderInfo* newValueProviderInfo(const CMetadataValueProvider* provider) const override;

	// Values handed out through owning pointers: the empty value, a value of
	// an image type and picture, one decoded from 'M4Cv' data, a copy.
	static std::unique_ptr<CMP4CoverArt> newCoverArt();
	static std::unique_ptr<CMP4CoverArt> newCoverArt(OSType imageType, const CData& image);
	static std::unique_ptr<CMP4CoverArt> newCoverArt(const CData& itemData);
	static std::unique_ptr<CMP4CoverArt> newCoverArt(const CMP4CoverArt& coverArt);
	// Deletes the value and clears the pointer.
	static void disposeCoverArt(std::unique_ptr<CMP4CoverArt>& coverArt);
	// The 'M4Cv' data of the value.
	static CData getCoverArtData(const CMP4CoverArt& coverArt);

	// Stores the value as 'M4Cv' in every storage.
	static void setCoverArt(const CMetadataValueStorageArray& storages, const CMP4CoverArt& coverArt);
	// Removes both forms from every storage.
	static void removeCoverArt(const CMetadataValueStorageArray& storages);
	// The provider's picture: from 'M4Cv', else from the 'MsCv' reference
	// (its bytes through CMetadataValueProvider::getFileData), else empty.
	static CMP4CoverArt getCoverArt(const CMetadataValueProvider& provider);
	// One picture for a selection: the first provider's picture, or noImage
	// when it has none; at the first later provider whose picture differs
	// from that, multipleImages. An empty list gives the empty value.
	static CMP4CoverArt getCoverArt(const CMetadataValueProviderArray& providers, const CImageX& noImage,
	                                const CImageX& multipleImages);
	// Stores the reference dictionary {"imageType", "start", "count"} as
	// 'MsCv' in the storage, removing its 'M4Cv'.
	static void setCoverArtReference(OSType imageType, UInt64 start, UInt32 count, CMetadataValueStorage& storage);
	static void copyCoverArt(CMP4CoverArt& destination, const CMP4CoverArt& source);
	static bool isEqualCoverArt(const CMP4CoverArt& coverArt1, const CMP4CoverArt& coverArt2);

	// The id of the reference form.
	static constexpr OSType kCoverArtReferenceItemID = sFourCharCode("MsCv");
	// The keys of the reference dictionary.
	static const CString mImageTypeKey;
	static const CString mStartKey;
	static const CString mCountKey;
	static const CString mITypeKey;

protected:
	CMP4CoverArtMetadataItem(const CMP4CoverArtMetadataItem& other);
};
