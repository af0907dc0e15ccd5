// CID3TagUserDefinedTextMetadataItem: the user-defined text frame 'TXXX'. Its value is
// the frame body (data), shown on one line as the description, ": " and the
// text.
#pragma once

#include "CDataMetadataItem.h"
#include "CID3TagUserDefinedText.h"

class CID3TagUserDefinedTextMetadataItem : public CDataMetadataItem {
public:
	// Named after the frame; its text is shown, edited in a sheet of its own.
	explicit CID3TagUserDefinedTextMetadataItem(OSType itemID);
	~CID3TagUserDefinedTextMetadataItem() override;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	// getDisplayString of the provider's value (the empty record without one).
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	// The shown text, for sorting records; media are not sorted by this item
	// (the compare proc is the base's, none).
	SMetadataValueProviderInfo* newValueProviderInfo(const CMetadataValueProvider* provider) const override;

	// The description and ": ", then the text. For an editor an empty
	// description shows as "<DESCRIPTION>: " and an empty text as "<TEXT>";
	// otherwise empty parts (and the ": " of an empty description) are left
	// out.
	static CString getDisplayString(const CID3TagUserDefinedText& value, bool forEditing);

	// The provider's value; the empty record when it has none.
	static CID3TagUserDefinedText getUserDefinedText(const CMetadataValueProvider& provider);
	// The value common to the storages: the first storage's, with the
	// placeholder for a description or a text that another storage does not
	// share. The empty record for no storages. The arrays of storages never
	// own them.
	static CID3TagUserDefinedText getUserDefinedText(const CMetadataValueStorageArray& storages,
	                                                 const CString& placeholder);
	static void setUserDefinedText(const CID3TagUserDefinedText& value, const CMetadataValueStorageArray& storages);
	static void removeUserDefinedText(const CMetadataValueStorageArray& storages);

protected:
	CID3TagUserDefinedTextMetadataItem(const CID3TagUserDefinedTextMetadataItem& other);
};
