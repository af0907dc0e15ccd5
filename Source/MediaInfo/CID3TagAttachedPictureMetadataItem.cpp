/*
 * Connects the stored forms of an ID3 attached picture to the metadata item interface. Reading
 * goes through sGetPictureWithoutFileAccess, which checks 'APIC', then 'API2', then the 'APIs'
 * reference dictionary. Reading also goes through getAttachedPicture, which reads a referenced
 * body from the media file only when the full picture is needed. Writing stores a version 2.3 body
 * under 'APIC' and removes the other two forms, while setAttachedPictureReference stores only the
 * reference and removes the bodies, so a storage holds at most one form after any write. The
 * multi-storage getAttachedPicture merges the pictures of several selected files for an editor.
 */
#include "CID3TagAttachedPictureMetadataItem.h"

#include "ID3MetadataTexts.h"
#include "SID3EncodedString.h"

#include <iterator>

namespace {

// Indexed by ID3v2 picture type; getPictureTypeNames copies these into CStrings, and
// getValueString looks a record's type up there.
const char* const kPictureTypeNames[] = {
    "Other",
    "32x32 pixels 'file icon' (PNG only)",
    "Other File Icon",
    "Cover (Front)",
    "Cover (Back)",
    "Leaflet Page",
    "Media (e.g. Label Side of CD)",
    "Lead Artist/Lead Performer/Soloist",
    "Artist/Performer",
    "Conductor",
    "Band/Orchestra",
    "Composer",
    "Lyricist/Text Writer",
    "Recording Location",
    "During Recording",
    "During Performance",
    "Movie/Video Screen Capture",
    "A Bright Colored Fish",
    "Illustration",
    "Band/Artist Logo",
    "Publisher/Studio Logo",
};
// Holds the table at one entry per type 0 to 20, so any index below the count is a valid type.
static_assert(std::size(kPictureTypeNames) == 21, "one name per ID3v2 picture type");

// The picture of the provider's 'APIC' or 'API2' body, or one made from a
// reference dictionary without its bytes (for showing it).
CID3TagAttachedPicture sGetPictureWithoutFileAccess(const CMetadataValueProvider& provider) {
	using Item = CID3TagAttachedPictureMetadataItem;
	// The checks follow the lookup order of the three forms; an 'APIC' body is parsed with the
	// version 2.3 layout, the one setAttachedPicture writes.
	if (provider.hasValue(Item::kAttachedPictureItemID))
		return CID3TagAttachedPicture(provider.getData(Item::kAttachedPictureItemID), kID3TagVersion2_3);
	if (provider.hasValue(Item::kVersion2_2AttachedPictureItemID))
		return CID3TagAttachedPicture(provider.getData(Item::kVersion2_2AttachedPictureItemID), kID3TagVersion2_2);
	// A reference yields a record with empty image data: type, picture type and description come
	// from the dictionary, so the shown text needs no file read.
	if (provider.hasValue(Item::kAttachedPictureReferenceItemID)) {
		CDictionaryX reference = provider.getDictionary(Item::kAttachedPictureReferenceItemID);
		// The dictionary stores these values as SInt32; here they are cast back to OSType and
		// UInt8.
		return CID3TagAttachedPicture(OSType(reference.getSInt32(Item::mImageTypeKey)), CData(),
		                              UInt8(reference.getSInt32(Item::mAttachedPictureTypeKey)),
		                              reference.getString(Item::mDescriptionKey));
	}
	// No form is present, so this returns the empty record, which isEmpty reports as no picture.
	return CID3TagAttachedPicture();
}

} // namespace

// These are the keys of the reference dictionary, written by setAttachedPictureReference and read
// back here and in getAttachedPicture.
const CString CID3TagAttachedPictureMetadataItem::mStartKey("start");
const CString CID3TagAttachedPictureMetadataItem::mCountKey("count");
const CString CID3TagAttachedPictureMetadataItem::mImageTypeKey("imageType");
const CString CID3TagAttachedPictureMetadataItem::mAttachedPictureTypeKey("attachedPictureType");
const CString CID3TagAttachedPictureMetadataItem::mDescriptionKey("description");
const CString CID3TagAttachedPictureMetadataItem::mID3TagVersionKey("id3TagVersion");

// Flagged as having a string value and a custom editor, but not as editable.
CID3TagAttachedPictureMetadataItem::CID3TagAttachedPictureMetadataItem(OSType itemID)
    : CMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                    kMetadataItemFlagHasStringValue | kMetadataItemFlagHasCustomEditor) {}

CID3TagAttachedPictureMetadataItem::CID3TagAttachedPictureMetadataItem(
    const CID3TagAttachedPictureMetadataItem& other) = default;

CID3TagAttachedPictureMetadataItem::~CID3TagAttachedPictureMetadataItem() = default;

OSType CID3TagAttachedPictureMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeID3AttachedPicture;
}

// Uses the protected copy constructor; the caller owns the new item.
CMetadataItem* CID3TagAttachedPictureMetadataItem::clone() const {
	return new CID3TagAttachedPictureMetadataItem(*this);
}

// Any one of the three forms counts, including a reference whose bytes have not been read.
bool CID3TagAttachedPictureMetadataItem::hasValue(const CMetadataValueProvider& provider) const {
	return provider.hasValue(kVersion2_2AttachedPictureItemID) || provider.hasValue(kAttachedPictureItemID) ||
	       provider.hasValue(kAttachedPictureReferenceItemID);
}

void CID3TagAttachedPictureMetadataItem::copyValue(const CMetadataValueProvider& from,
                                                   CMetadataValueStorage& to) const {
	// Goes through getAttachedPicture, so a reference in the source is read from its file and the
	// target gets a full 'APIC' body rather than a reference into another file. The target is
	// wrapped in a one-element array so that setAttachedPicture can be reused.
	setAttachedPicture(getAttachedPicture(from), CMetadataValueStorageArray().add(&to));
}

CString CID3TagAttachedPictureMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// Uses the no-file-access path, so showing a referenced picture never reads the media file.
	CID3TagAttachedPicture picture = sGetPictureWithoutFileAccess(provider);
	if (picture.isEmpty())
		return CString::mEmpty;

	CString text;
	if (picture.getDescription().getLength() > 0)
		text = picture.getDescription() + CString::mSpace;
	if (picture.getImageType() == CImageX::kFormatJPEG)
		text += CString("(JPEG - ");
	else if (picture.getImageType() == CImageX::kFormatPNG)
		text += CString("(PNG - ");
	const TNArray<CString>& names = getPictureTypeNames();
	// A picture type beyond the table falls back to index 0, "Other". Example: description
	// "Front", JPEG and type 3 give "Front (JPEG - Cover (Front)): View/Edit by clicking icon";
	// type 40 would show "Other".
	UInt32 pictureType = (picture.getPictureType() < names.getCount()) ? picture.getPictureType() : 0;
	return text + names[pictureType] + CString("): View/Edit by clicking icon");
}

SMetadataValueProviderInfo*
CID3TagAttachedPictureMetadataItem::newValueProviderInfo(const CMetadataValueProvider* provider) const {
	// The summary text is computed once here and kept as the record's value.
	return new TMetadataValueProviderInfo<CString>(provider, getValueString(*provider, false));
}

const TNArray<CString>& CID3TagAttachedPictureMetadataItem::getPictureTypeNames() {
	// Built on the first call; C++ runs a local static's initializer once. The array is never
	// freed, so the returned reference stays valid for the life of the program.
	static const TNArray<CString>* sNames = [] {
		TNArray<CString>* names = new TNArray<CString>;
		for (const char* name : kPictureTypeNames)
			names->add(CString(name));
		return names;
	}();
	return *sNames;
}

CID3TagAttachedPicture CID3TagAttachedPictureMetadataItem::getAttachedPicture(const CMetadataValueProvider& provider) {
	// Anything other than a reference alone takes the no-file path: a stored body wins over a
	// reference, and a provider with no form gets the empty record.
	if (provider.hasValue(kAttachedPictureItemID) || provider.hasValue(kVersion2_2AttachedPictureItemID) ||
	    !provider.hasValue(kAttachedPictureReferenceItemID))
		return sGetPictureWithoutFileAccess(provider);

	CDictionaryX reference = provider.getDictionary(kAttachedPictureReferenceItemID);
	// A dictionary without a version key is read as version 2.3.
	UInt32 id3TagVersion = UInt32(reference.getSInt32(mID3TagVersionKey, SInt32(kID3TagVersion2_3)));
	// The bytes come from the media file at the recorded position and length, and the body is
	// parsed again; the dictionary's own type and description are not used here.
	CData body = provider.getFileData(reference.getUInt64(mStartKey), reference.getUInt32(mCountKey));
	return CID3TagAttachedPicture(body, id3TagVersion);
}

CID3TagAttachedPicture
CID3TagAttachedPictureMetadataItem::getAttachedPicture(const CMetadataValueStorageArray& storages,
                                                       const CImageX& noImage, const CImageX& multipleImages,
                                                       const CString& placeholder) {
	OSType imageType = 0;
	CData imageData;
	UInt8 pictureType = 0;
	CString description;
	// The first storage sets every field. Each later storage can only turn the image into
	// multipleImages or the description into the placeholder; the picture type stays the first
	// one's. Example: storages holding (JPEG A, "Front"), (JPEG A, "Back") and (PNG B, "Front")
	// give JPEG A with the placeholder after the second, then multipleImages's image after the
	// third.
	for (UInt32 i = 0; i < storages.getCount(); i++) {
		CID3TagAttachedPicture picture = getAttachedPicture(*storages[i]);
		if (i == 0) {
			imageType = picture.getImageType();
			imageData = picture.getImageData();
			pictureType = picture.getPictureType();
			description = picture.getDescription();
			continue;
		}
		// The comparison is with the current values, which after a change are multipleImages's
		// own; a storage without a picture next to one with a picture also counts as different.
		if ((picture.getImageType() != imageType) || (picture.getImageData() != imageData)) {
			imageType = multipleImages.getFormat();
			imageData = multipleImages.getData();
		}
		if (!(picture.getDescription() == description))
			description = placeholder;
	}

	// Reached with no storages, or when the first storage has no picture and no later one differs
	// from it.
	if (imageType == 0)
		return CID3TagAttachedPicture(noImage.getFormat(), noImage.getData(), 0, CString::mEmpty);
	return CID3TagAttachedPicture(imageType, imageData, pictureType, description);
}

void CID3TagAttachedPictureMetadataItem::setAttachedPicture(const CID3TagAttachedPicture& picture,
                                                            const CMetadataValueStorageArray& storages) {
	// Encoded once as version 2.3, whatever layout the picture came from, and the same body goes
	// to each storage.
	CData body = picture.getFrameData(kID3TagVersion2_3);
	for (CMetadataValueStorage* storage : storages) {
		// Removing 'API2' and 'APIs' leaves 'APIC' as the only form, so the lookup order cannot
		// pick up an older picture.
		storage->removeValue(kVersion2_2AttachedPictureItemID);
		storage->setData(kAttachedPictureItemID, body);
		storage->removeValue(kAttachedPictureReferenceItemID);
	}
}

void CID3TagAttachedPictureMetadataItem::removeAttachedPicture(const CMetadataValueStorageArray& storages) {
	for (CMetadataValueStorage* storage : storages) {
		storage->removeValue(kVersion2_2AttachedPictureItemID);
		storage->removeValue(kAttachedPictureItemID);
		storage->removeValue(kAttachedPictureReferenceItemID);
	}
}

void CID3TagAttachedPictureMetadataItem::setAttachedPictureReference(UInt64 start, UInt32 count, const CData& body,
                                                                     UInt32 id3TagVersion,
                                                                     CMetadataValueStorage& storage) {
	// The body is parsed only to copy its image type, picture type and description into the
	// dictionary for display without file access; the bytes themselves are not stored.
	CID3TagAttachedPicture picture(body, id3TagVersion);
	CDictionaryX reference;
	reference.set(mStartKey, start);
	reference.set(mCountKey, count);
	reference.set(mImageTypeKey, SInt32(picture.getImageType()));
	reference.set(mAttachedPictureTypeKey, SInt32(picture.getPictureType()));
	reference.set(mDescriptionKey, picture.getDescription());
	reference.set(mID3TagVersionKey, SInt32(id3TagVersion));

	// 'APIC' and 'API2' are looked at before 'APIs', so they must be removed or they would hide
	// the new reference.
	storage.removeValue(kVersion2_2AttachedPictureItemID);
	storage.removeValue(kAttachedPictureItemID);
	storage.setDictionary(kAttachedPictureReferenceItemID, reference);
}
