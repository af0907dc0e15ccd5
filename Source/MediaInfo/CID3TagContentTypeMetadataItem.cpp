/*
 * Translates the 'TCON' text between its stored form and the names the user sees and types; the
 * stored form mixes genre codes like "(17)" and "(RX)" with free text. getValueString runs stored
 * text through getContentTypeDisplayString, which works by plain string replacement.
 * setValueString runs typed text through getContentTypeStoredString, which uses getGenreIndex to
 * find a name's code. Both directions draw on kGenreNames through the lazily built sGenreCodes
 * list, so a genre's index, code and name agree.
 */
#include "CID3TagContentTypeMetadataItem.h"

#include "CMetadataValueProvider.h"
#include "ID3MetadataTexts.h"

#include <iterator>
#include <vector>

namespace {

// The ID3v1 genre list; a genre's number is its index.
constexpr const char* kGenreNames[] = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "Alternative Rock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humor",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
};

// Ties the table to genres 0 to 125, the range covered by the codes "(0)" to "(125)" and by
// getGenreIndex.
static_assert(std::size(kGenreNames) == 126, "genres 0 to 125");

// Returned by getGenreIndex when no name matches; it lies outside 0 to 125, so it cannot be
// mistaken for a genre.
constexpr UInt8 kNoGenre = 255;

// Codes with a text of their own besides the genre numbers.
struct SSpecialCode {
	const char* mCode;
	const char* mText;
};

// Looked up in both directions: for display the code is replaced by the text, and for storing the
// text is matched whatever its case.
constexpr SSpecialCode kSpecialCodes[] = {
    {"(255)", "Unknown"},
    {"(RX)", "Remix"},
    {"(CR)", "Cover"},
};

// Genre names and special texts typed by the user are recognised whatever
// their case.
constexpr UInt32 kNameCompareFlags =
    CString::kCompareCaseInsensitive | CString::kCompareNonLiteral | CString::kCompareLocalized;

// Pairs a genre's stored code with its shown name, built from kGenreNames.
struct SCodeText {
	CString mCode;
	CString mText;
};

// "(N)" and the name of each genre, in genre order, made once.
const std::vector<SCodeText>& sGenreCodes() {
	// Built once on the first call. Index N holds "(N)" and the Nth name, which
	// getContentTypeStoredString relies on when it indexes by getGenreIndex's result.
	static const std::vector<SCodeText> sCodes = [] {
		std::vector<SCodeText> codes;
		for (UInt32 index = 0; index < std::size(kGenreNames); index++)
			codes.push_back({CString("(") + CString(index) + CString(")"), CString(kGenreNames[index])});
		return codes;
	}();
	return sCodes;
}

} // namespace

// Editable as plain text; the conversions run in getValueString and setValueString.
CID3TagContentTypeMetadataItem::CID3TagContentTypeMetadataItem(OSType itemID)
    : CStringMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                          kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CID3TagContentTypeMetadataItem::CID3TagContentTypeMetadataItem(const CID3TagContentTypeMetadataItem& other) = default;

CID3TagContentTypeMetadataItem::~CID3TagContentTypeMetadataItem() = default;

CMetadataItem* CID3TagContentTypeMetadataItem::clone() const {
	return new CID3TagContentTypeMetadataItem(*this);
}

CString CID3TagContentTypeMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	CString stored = provider.getString(getID());
	// Empty stored text skips the conversion and shows as empty.
	if (stored.getLength() == 0)
		return CString::mEmpty;
	return getContentTypeDisplayString(stored);
}

void CID3TagContentTypeMetadataItem::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	// The typed text is converted first, so a name the list knows is stored as its code.
	storage.setString(getID(), getContentTypeStoredString(text));
}

CString CID3TagContentTypeMetadataItem::getContentTypeDisplayString(const CString& storedText) {
	// "((" escapes a parenthesis that opens free text.
	CString text = storedText.getByReplacing(CString("(("), CString("("));
	// Codes follow each other without blanks: "(17)(RX)" shows "Rock Remix".
	text = text.getByReplacing(CString(")"), CString(") "));
	// Plain substring replacement: the code "(1)" cannot match inside "(10) " because a closing
	// parenthesis must follow the digit. Example: "(17)(RX)" becomes "(17) (RX) ", then "Rock (RX)
	// ", then "Rock Remix ", and trimming gives "Rock Remix".
	for (const SCodeText& genre : sGenreCodes())
		text = text.getByReplacing(genre.mCode, genre.mText);
	for (const SSpecialCode& special : kSpecialCodes)
		text = text.getByReplacing(CString(special.mCode), CString(special.mText));
	// Trimming removes the blank added after the last code; "((Live)" ends up as "(Live)".
	return text.getTrimmed();
}

UInt8 CID3TagContentTypeMetadataItem::getGenreIndex(const CString& text) {
	// Only names are matched, so a typed code such as "(17)" gives 255; the scan is linear over
	// the 126 genres.
	CString name = text.getTrimmed();
	const std::vector<SCodeText>& genres = sGenreCodes();
	for (UInt32 index = 0; index < genres.size(); index++)
		if (name.equals(genres[index].mText, kNameCompareFlags))
			return UInt8(index);
	return kNoGenre;
}

CString CID3TagContentTypeMetadataItem::getContentTypeStoredString(const CString& text) {
	CString name = text.getTrimmed();
	// Special texts are checked before genre names, so "remix" in any case is stored as "(RX)".
	for (const SSpecialCode& special : kSpecialCodes)
		if (name.equals(CString(special.mText), kNameCompareFlags))
			return CString(special.mCode);

	UInt8 index = getGenreIndex(name);
	// Example: " rock " trims to "rock", matches genre 17 and is stored as "(17)". Text that
	// matches nothing is returned as typed, blanks included.
	if (index != kNoGenre)
		return sGenreCodes()[index].mCode;

	// Free text (a genre the list does not have) is kept as the user typed it,
	// as ID3v2 allows, so that nothing typed is lost.
	return text;
}
