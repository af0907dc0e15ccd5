// CID3TagCommentsMetadataItem: the comment frame 'COMM'. Its value is the
// frame body (data, 'ID3C'); it is shown on one line as the description, ": "
// and the text, edited as text (the whole text becomes the comment) and in a
// sheet of its own (language, description and text apart).
//
// The static operations read and write the comment of one provider or of
// several storages at once (the selected files of an editor). The arrays of
// storages never own them.
#pragma once

#include "CDataMetadataItem.h"
#include "CID3TagComments.h"

class CID3TagCommentsMetadataItem : public CDataMetadataItem {
public:
	explicit CID3TagCommentsMetadataItem(OSType itemID);
	~CID3TagCommentsMetadataItem() override;

	using CDataMetadataItem::setValueString;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	// The description and ": ", then the text; for an editor an empty
	// description shows as "<DESCRIPTION>: " and an empty text as "<TEXT>",
	// otherwise empty parts are left out. The language is not shown.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	// Stores a comment of language "eng", no description and the whole text.
	// A description of the stored comment is lost.
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;
	// The shown text, for sorting records; media are not sorted by comments
	// (the compare proc is the base's, none).
	SMetadataValueProviderInfo* newValueProviderInfo(const CMetadataValueProvider* provider) const override;

	// The provider's comment; the empty record ("eng", empty, empty) when it
	// has none.
	static CID3TagComments getComments(const CMetadataValueProvider& provider);
	// The comment common to the storages: the first storage's comment, with
	// the placeholder for a description or a text that another storage does
	// not share; the language is the first one's. The empty record for no
	// storages.
	static CID3TagComments getComments(const CMetadataValueStorageArray& storages, const CString& placeholder);
	static void setComments(const CID3TagComments& comments, const CMetadataValueStorageArray& storages);
	static void removeComments(const CMetadataValueStorageArray& storages);

	// "eng": the language of comments made by the program.
	static const CString mDefaultLanguage;

protected:
	CID3TagCommentsMetadataItem(const CID3TagCommentsMetadataItem& other);
};
