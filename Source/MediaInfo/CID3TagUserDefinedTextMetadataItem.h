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

	// The description and ": ", then the text. For an editor an empty
	// description shows as "<DESCRIPTION>: " and an empty text as "<TEXT>";
	// otherwise empty parts (and the ": " of an empty description) are left
	// out.
	static CString getDisplayString(const CID3TagUserDefinedText& value, bool forEditing);

protected:
	CID3TagUserDefinedTextMetadataItem(const CID3TagUserDefinedTextMetadataItem& other);
};
