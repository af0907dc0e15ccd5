// CFileMediaInfoFilenameMetadataItem: 'FlNm' "Filename": the file names of an
// asset joined by ", " ("**needs to be ripped from CD**" without files), the
// name of a file, and for a track five spaces, its file's name and " - Audio
// Track" or " - Video Track", so that tracks listed under their file stand
// indented. A track that belongs to no file shows nothing, as do other
// providers.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CFileMediaInfoFilenameMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("FlNm");

	CFileMediaInfoFilenameMetadataItem();
	~CFileMediaInfoFilenameMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CFileMediaInfoFilenameMetadataItem(const CFileMediaInfoFilenameMetadataItem& other);
};
