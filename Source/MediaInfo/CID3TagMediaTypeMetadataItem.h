// CID3TagMediaTypeMetadataItem: the media type frame 'TMED'. The frame stores
// the medium the sound came from as codes ("(CD/DD)", "(MC/4/II)") that the
// item shows as readable text ("CD (DDD)") and stores again as codes.
#pragma once

#include "CStringMetadataItem.h"

class CID3TagMediaTypeMetadataItem : public CStringMetadataItem {
public:
	// Named after the frame, editable as text.
	explicit CID3TagMediaTypeMetadataItem(OSType itemID);
	~CID3TagMediaTypeMetadataItem() override;

	using CStringMetadataItem::setValueString;

	CMetadataItem* clone() const override;
	// The stored text shown with its codes as text; empty stays empty.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	// Stores getMediaTypeStoredString of the text.
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

	// The stored text with every code of the media type table replaced by its
	// text, in table order, then "((" unescaped. Unknown codes and free text
	// stay as they are; nothing is trimmed.
	static CString getMediaTypeDisplayString(const CString& storedText);
	// The text to store for a shown or typed media type: every parenthesis
	// doubled, then each text of the table (display-only rows aside) replaced
	// by its code, in table order. Displaying the result gives the text back.
	static CString getMediaTypeStoredString(const CString& text);

protected:
	CID3TagMediaTypeMetadataItem(const CID3TagMediaTypeMetadataItem& other);
};
