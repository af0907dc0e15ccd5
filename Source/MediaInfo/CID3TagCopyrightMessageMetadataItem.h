// CID3TagCopyrightMessageMetadataItem: the copyright message frame 'TCOP'.
// The frame holds the message alone ("2004 Some Label"); it is shown after
// "Copyright (c) " and edited without it.
#pragma once

#include "CStringMetadataItem.h"

class CID3TagCopyrightMessageMetadataItem : public CStringMetadataItem {
public:
	// Named after the frame, editable as text.
	explicit CID3TagCopyrightMessageMetadataItem(OSType itemID);
	~CID3TagCopyrightMessageMetadataItem() override;

	using CStringMetadataItem::setValueString;

	CMetadataItem* clone() const override;
	// "Copyright (c) " and the stored message; for an editor the message
	// alone. Empty when there is no message.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	// Stores the text without any "Copyright (c) " in it (the empty text too).
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

protected:
	CID3TagCopyrightMessageMetadataItem(const CID3TagCopyrightMessageMetadataItem& other);
};
