// CID3TagAttachedPictureMetadataItem: the attached picture frame 'APIC'
// ('ID3P'). A storage holds the picture in one of three forms, looked at in
// this order:
//
//     'APIC'  data: a version 2.3 APIC frame body
//     'API2'  data: a version 2.2 PIC frame body
//     'APIs'  dictionary: a reference to a picture frame still in the media
//             file, so that its bytes are read only when the picture itself
//             is wanted (copying, writing, editing), never to show its text:
//
//             "start"               UInt64  file position of the body's first byte
//             "count"               UInt32  length of the body
//             "imageType"           SInt32  'JPEG', 'PNG ' or 0
//             "attachedPictureType" SInt32  ID3v2 picture type
//             "description"         string  picture description
//             "id3TagVersion"       SInt32  layout of the body (0: 2.2, 1: 2.3, 2: 2.4)
//
// The item shows a one-line summary and has an editor of its own. The static
// operations read and write the picture of one provider or of several storages
// at once (the selected files of an editor); the arrays of storages never own
// them. Records handed out belong to the caller.
#pragma once

#include "CID3TagAttachedPicture.h"
#include "CImageX.h"
#include "CMetadataItem.h"

class CID3TagAttachedPictureMetadataItem : public CMetadataItem {
public:
	explicit CID3TagAttachedPictureMetadataItem(OSType itemID);
	~CID3TagAttachedPictureMetadataItem() override;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	// True when the provider holds any of the three forms.
	bool hasValue(const CMetadataValueProvider& provider) const override;
	// Stores the source's picture (a referenced one read from its file) as
	// 'APIC' in the target, which then holds no other form.
	void copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const override;
	// The description and a blank (when there is one), "(JPEG - " or
	// "(PNG - ", the picture type's name, "): View/Edit by clicking icon";
	// empty without a picture. A reference is shown from its dictionary,
	// without reading the file.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	// The shown text, for sorting records; media are not sorted by pictures
	// (the compare proc is the base's, none).
	SMetadataValueProviderInfo* newValueProviderInfo(const CMetadataValueProvider* provider) const override;

	// The 21 names of the ID3v2 picture types, indexed by type ("Other",
	// "32x32 pixels 'file icon' (PNG only)", ..., "Publisher/Studio Logo").
	static const TNArray<CString>& getPictureTypeNames();

	// The provider's picture; a reference is read from the file through
	// CMetadataValueProvider::getFileData. The empty record when there is no
	// picture (or its bytes cannot be read).
	static CID3TagAttachedPicture getAttachedPicture(const CMetadataValueProvider& provider);
	// The picture common to the storages: the first storage's picture; its
	// image becomes multipleImages where another storage has other image
	// bytes, and its description the placeholder where another storage has
	// another one; the picture type is the first one's. Without any image at
	// the end (no storages, or none has a picture) it is noImage with picture
	// type 0 and no description.
	static CID3TagAttachedPicture getAttachedPicture(const CMetadataValueStorageArray& storages, const CImageX& noImage,
	                                                 const CImageX& multipleImages, const CString& placeholder);
	// Stores the picture as 'APIC' in each storage, removing the other forms.
	static void setAttachedPicture(const CID3TagAttachedPicture& picture, const CMetadataValueStorageArray& storages);
	// Removes every form of the picture from each storage.
	static void removeAttachedPicture(const CMetadataValueStorageArray& storages);
	// Stores a reference to a picture frame body of the media file: the body
	// lies at start and has count bytes; body is those bytes, read only to
	// learn the picture's type and description (they are not kept), laid out
	// for id3TagVersion. 'APIC' and 'API2' are removed.
	static void setAttachedPictureReference(UInt64 start, UInt32 count, const CData& body, UInt32 id3TagVersion,
	                                        CMetadataValueStorage& storage);

	// The item ids of the three forms.
	static constexpr OSType kAttachedPictureItemID = sFourCharCode("APIC");
	static constexpr OSType kVersion2_2AttachedPictureItemID = sFourCharCode("API2");
	static constexpr OSType kAttachedPictureReferenceItemID = sFourCharCode("APIs");

	// The keys of the reference dictionary.
	static const CString mStartKey;
	static const CString mCountKey;
	static const CString mImageTypeKey;
	static const CString mAttachedPictureTypeKey;
	static const CString mDescriptionKey;
	static const CString mID3TagVersionKey;

protected:
	CID3TagAttachedPictureMetadataItem(const CID3TagAttachedPictureMetadataItem& other);
};
