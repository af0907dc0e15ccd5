// CID3TagContentTypeMetadataItem: the content type (genre) frame 'TCON'. The
// frame stores genres as codes ("(17)" for Rock, "(17)(RX)" for a Rock remix)
// or as free text; the item shows the codes as names and stores names typed
// by the user as codes again.
#pragma once

#include "CStringMetadataItem.h"

class CID3TagContentTypeMetadataItem : public CStringMetadataItem {
public:
	// Named after the frame, editable as text.
	explicit CID3TagContentTypeMetadataItem(OSType itemID);
	~CID3TagContentTypeMetadataItem() override;

	using CStringMetadataItem::setValueString;

	CMetadataItem* clone() const override;
	// The stored text shown with its codes as names; empty stays empty.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	// Stores getContentTypeStoredString of the text.
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

	// The stored text as shown: "((" unescaped, every genre code "(0)" to
	// "(125)" as its name, "(255)" as "Unknown", "(RX)" as "Remix", "(CR)" as
	// "Cover", blanks after each code and none at either end. A code that is
	// not in the list stays as it is.
	static CString getContentTypeDisplayString(const CString& storedText);
	// The index (0 to 125) of the genre named by the text, whatever its case
	// and blanks at either end; 255 when no genre has that name.
	static UInt8 getGenreIndex(const CString& text);
	// The text to store for a shown or typed genre: "(N)" for a genre name,
	// "(RX)", "(CR)" and "(255)" for "Remix", "Cover" and "Unknown" (any case),
	// any other text as it is.
	static CString getContentTypeStoredString(const CString& text);

protected:
	CID3TagContentTypeMetadataItem(const CID3TagContentTypeMetadataItem& other);
};
