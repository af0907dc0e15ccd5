/*
 * Reads and writes the MPEG-4 cover art of metadata providers and storages in its two stored
 * forms: the encoded 'M4Cv' data and the 'MsCv' reference into the media file. Every reader checks
 * 'M4Cv' first and falls back to the reference, so a picture stored directly hides a reference
 * left beside it. Pictures are turned into and out of bytes only through CMP4CoverArt, and the
 * image type of a reference is worked out by sReferenceImageType.
 */
#include "CMP4CoverArtMetadataItem.h"

#include "MP4MetadataItems.h"

namespace {

// The item atom data types of the pictures, as "iType" keeps them.
constexpr UInt32 kDataTypeJPEG = 13;
constexpr UInt32 kDataTypePNG = 14;

// The image type of a reference dictionary.
OSType sReferenceImageType(const CDictionaryX& reference) {
	// "imageType" wins when it is nonzero. Only when it is 0 or absent does the "iType" data type
	// decide.
	OSType imageType = reference.getUInt32(CMP4CoverArtMetadataItem::mImageTypeKey);
	if (imageType != 0)
		return imageType;
	// Example: no "imageType" and an "iType" of 14 give CImageX::kFormatPNG. Any data type other
	// than 13 or 14 gives 0.
	switch (reference.getUInt32(CMP4CoverArtMetadataItem::mITypeKey)) {
	case kDataTypeJPEG:
		return CImageX::kFormatJPEG;
	case kDataTypePNG:
		return CImageX::kFormatPNG;
	default:
		return 0;
	}
}

} // namespace

const CString CMP4CoverArtMetadataItem::mImageTypeKey("imageType");
const CString CMP4CoverArtMetadataItem::mStartKey("start");
const CString CMP4CoverArtMetadataItem::mCountKey("count");
// Only read, by sReferenceImageType; setCoverArtReference never writes it.
const CString CMP4CoverArtMetadataItem::mITypeKey("iType");

CMP4CoverArtMetadataItem::CMP4CoverArtMetadataItem()
    : CMetadataItem(kMP4CoverArtItemID, getMPEG4MetadataItemName(kMP4CoverArtItemID, false),
                    getMPEG4MetadataItemName(kMP4CoverArtItemID, true),
                    kMetadataItemFlagHasStringValue | kMetadataItemFlagHasCustomEditor) {}

CMP4CoverArtMetadataItem::CMP4CoverArtMetadataItem(const CMP4CoverArtMetadataItem& other) = default;

CMP4CoverArtMetadataItem::~CMP4CoverArtMetadataItem() = default;

OSType CMP4CoverArtMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeMP4CoverArt;
}

CMetadataItem* CMP4CoverArtMetadataItem::clone() const {
	return new CMP4CoverArtMetadataItem(*this);
}

bool CMP4CoverArtMetadataItem::hasValue(const CMetadataValueProvider& provider) const {
	return provider.hasValue(kMP4CoverArtItemID) || provider.hasValue(kCoverArtReferenceItemID);
}

void CMP4CoverArtMetadataItem::copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const {
	// The picture is read in full, a referenced one from the file through getCoverArt, and written
	// as 'M4Cv' data. A source with neither form writes the empty value's data.
	setCoverArt(CMetadataValueStorageArray().add(&to), getCoverArt(from));
}

CString CMP4CoverArtMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	if (provider.hasValue(kMP4CoverArtItemID))
		return getMPEG4CoverArtImageDescription(CMP4CoverArt(provider.getData(kMP4CoverArtItemID)));
	if (provider.hasValue(kCoverArtReferenceItemID))
		return getMPEG4CoverArtImageDescription(
		    CMP4CoverArt(sReferenceImageType(provider.getDictionary(kCoverArtReferenceItemID)), CData()));
	return CString::mEmpty;
}

SMetadataValueProviderInfo*
CMP4CoverArtMetadataItem::newValueProviderInfo(const CMetadataValueProvider* provider) const {
	// provider is dereferenced, so it must not be null.
	return new TMetadataValueProviderInfo<CString>(provider, getValueString(*provider, false));
}

std::unique_ptr<CMP4CoverArt> CMP4CoverArtMetadataItem::newCoverArt() {
	return std::make_unique<CMP4CoverArt>();
}

std::unique_ptr<CMP4CoverArt> CMP4CoverArtMetadataItem::newCoverArt(OSType imageType, const CData& image) {
	return std::make_unique<CMP4CoverArt>(imageType, image);
}

std::unique_ptr<CMP4CoverArt> CMP4CoverArtMetadataItem::newCoverArt(const CData& itemData) {
	return std::make_unique<CMP4CoverArt>(itemData);
}

std::unique_ptr<CMP4CoverArt> CMP4CoverArtMetadataItem::newCoverArt(const CMP4CoverArt& coverArt) {
	return std::make_unique<CMP4CoverArt>(coverArt);
}

void CMP4CoverArtMetadataItem::disposeCoverArt(std::unique_ptr<CMP4CoverArt>& coverArt) {
	coverArt.reset();
}

CData CMP4CoverArtMetadataItem::getCoverArtData(const CMP4CoverArt& coverArt) {
	return coverArt.getItemData();
}

void CMP4CoverArtMetadataItem::setCoverArt(const CMetadataValueStorageArray& storages, const CMP4CoverArt& coverArt) {
	// The value is encoded once and the same data goes to every storage; an empty array writes
	// nothing. A 'MsCv' reference already in a storage stays, hidden by the new 'M4Cv'.
	CData data = coverArt.getItemData();
	for (CMetadataValueStorage* storage : storages)
		storage->setData(kMP4CoverArtItemID, data);
}

void CMP4CoverArtMetadataItem::removeCoverArt(const CMetadataValueStorageArray& storages) {
	for (CMetadataValueStorage* storage : storages) {
		storage->removeValue(kMP4CoverArtItemID);
		storage->removeValue(kCoverArtReferenceItemID);
	}
}

CMP4CoverArt CMP4CoverArtMetadataItem::getCoverArt(const CMetadataValueProvider& provider) {
	if (provider.hasValue(kMP4CoverArtItemID))
		return CMP4CoverArt(provider.getData(kMP4CoverArtItemID));
	if (provider.hasValue(kCoverArtReferenceItemID)) {
		CDictionaryX reference = provider.getDictionary(kCoverArtReferenceItemID);
		// The bytes come from provider.getFileData. If that gives empty data, the value still
		// carries the reference's image type, so it is not empty when that type is nonzero.
		return CMP4CoverArt(sReferenceImageType(reference),
		                    provider.getFileData(reference.getUInt64(mStartKey), reference.getUInt32(mCountKey)));
	}
	return CMP4CoverArt();
}

CMP4CoverArt CMP4CoverArtMetadataItem::getCoverArt(const CMetadataValueProviderArray& providers, const CImageX& noImage,
                                                   const CImageX& multipleImages) {
	if (providers.getCount() == 0)
		return CMP4CoverArt();
	// The first provider sets the picture the others are compared against, with noImage standing
	// in when it has none.
	CMP4CoverArt result = getCoverArt(*providers[0]);
	if (result.isEmpty())
		result = CMP4CoverArt(noImage.getFormat(), noImage.getData());
	// Each later provider's picture is fetched in full for the comparison, a referenced one from
	// its file, and the loop ends at the first difference.
	for (UInt32 i = 1; i < providers.getCount(); i++)
		if (getCoverArt(*providers[i]) != result)
			return CMP4CoverArt(multipleImages.getFormat(), multipleImages.getData());
	return result;
}

void CMP4CoverArtMetadataItem::setCoverArtReference(OSType imageType, UInt64 start, UInt32 count,
                                                    CMetadataValueStorage& storage) {
	CDictionaryX reference;
	// Stored as SInt32 and read back as UInt32 by sReferenceImageType, which gives the same
	// four-character code. No "iType" is written, so a type of 0 reads back as 0.
	reference.set(mImageTypeKey, SInt32(imageType));
	reference.set(mStartKey, start);
	reference.set(mCountKey, count);
	// A picture held before would hide the reference.
	storage.removeValue(kMP4CoverArtItemID);
	storage.setDictionary(kCoverArtReferenceItemID, reference);
}

void CMP4CoverArtMetadataItem::copyCoverArt(CMP4CoverArt& destination, const CMP4CoverArt& source) {
	destination = source;
}

bool CMP4CoverArtMetadataItem::isEqualCoverArt(const CMP4CoverArt& coverArt1, const CMP4CoverArt& coverArt2) {
	return coverArt1 == coverArt2;
}
