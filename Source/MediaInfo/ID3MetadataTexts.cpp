/*
 * Supplies the fixed display texts of the ID3 metadata family: the family name, a display name for
 * each ID3v2 frame id, the description that marks a comment taken from an ID3v1 tag, and the
 * one-line display of values made of a description and a text. Frame names come from a constant
 * table that is checked at compile time for its size and its order, and the name lookup depends on
 * that order for its binary search. A qualified item name adds the family name to the frame's
 * name. Nothing here holds mutable state.
 */
#include "ID3MetadataTexts.h"

#include <algorithm>
#include <iterator>

namespace {

// One table row, pairing a frame id with its display name; mName points at a string literal, so it
// stays valid for the whole run.
struct SFrameName {
	OSType mFrameID;
	const char* mName;
};

// Sorted by frame id, so a name is found by binary search.
constexpr SFrameName kFrameNames[] = {
    {sFourCharCode("AENC"), "Audio Encryption"},
    {sFourCharCode("APIC"), "Attached Picture"},
    {sFourCharCode("COMM"), "Comments"},
    {sFourCharCode("COMR"), "Commercial"},
    {sFourCharCode("CRM "), "Encrypted Meta Frame"},
    {sFourCharCode("ENCR"), "Encryption Method Registration"},
    {sFourCharCode("EQUA"), "Equalization"},
    {sFourCharCode("ETCO"), "Event Timing Codes"},
    {sFourCharCode("GEOB"), "General Encapsulated Object"},
    {sFourCharCode("GRID"), "Group Identification Registration"},
    {sFourCharCode("IPLS"), "Involved People List"},
    {sFourCharCode("LINK"), "Linked Information"},
    {sFourCharCode("MCDI"), "Music CD Identifier"},
    {sFourCharCode("MLLT"), "MPEG Location Lookup Table"},
    {sFourCharCode("OWNE"), "Ownership"},
    {sFourCharCode("PCNT"), "Play Counter"},
    {sFourCharCode("POPM"), "Popularimeter"},
    {sFourCharCode("POSS"), "Position Synchronization"},
    {sFourCharCode("PRIV"), "Private"},
    {sFourCharCode("RBUF"), "Recommended Buffer Size"},
    {sFourCharCode("RVAD"), "Relative Volume Adjustment"},
    {sFourCharCode("RVRB"), "Reverb"},
    {sFourCharCode("SYLT"), "Synchronized Lyrics Text"},
    {sFourCharCode("SYTC"), "Synchronized Tempo Codes"},
    {sFourCharCode("TALB"), "Album/Movie/Show Title"},
    {sFourCharCode("TBPM"), "Beats Per Minute"},
    {sFourCharCode("TCMP"), "Part of Compilation"},
    {sFourCharCode("TCOM"), "Composer"},
    {sFourCharCode("TCON"), "Content Type"},
    {sFourCharCode("TCOP"), "Copyright Message"},
    {sFourCharCode("TDAT"), "Date"},
    {sFourCharCode("TDLY"), "Playlist Delay"},
    {sFourCharCode("TENC"), "Encoded By"},
    {sFourCharCode("TEXT"), "Lyricists/Text Writers"},
    {sFourCharCode("TFLT"), "File Type"},
    {sFourCharCode("TIME"), "Time"},
    {sFourCharCode("TIT1"), "Content/Group Description"},
    {sFourCharCode("TIT2"), "Title/Song Name/Content Description"},
    {sFourCharCode("TIT3"), "Subtitle Description Refinement"},
    {sFourCharCode("TKEY"), "Initial Key"},
    {sFourCharCode("TLAN"), "Languages"},
    {sFourCharCode("TLEN"), "Length"},
    {sFourCharCode("TMED"), "Media Type"},
    {sFourCharCode("TOAL"), "Original Album/Movie/Show Title"},
    {sFourCharCode("TOFN"), "Original Filename"},
    {sFourCharCode("TOLY"), "Original Lyricists/Text Writers"},
    {sFourCharCode("TOPE"), "Original Artists/Performers"},
    {sFourCharCode("TORY"), "Original Release Year"},
    {sFourCharCode("TOWN"), "File Owner Licensee"},
    {sFourCharCode("TPE1"), "Lead Artists/Lead Performers"},
    {sFourCharCode("TPE2"), "Band/Orchestra Accompaniment"},
    {sFourCharCode("TPE3"), "Conductor"},
    {sFourCharCode("TPE4"), "Interpreted/Remixed/Otherwise"},
    {sFourCharCode("TPOS"), "Part of a Set"},
    {sFourCharCode("TPUB"), "Publisher"},
    {sFourCharCode("TRCK"), "Track Number/Position in Set"},
    {sFourCharCode("TRDA"), "Recording Dates"},
    {sFourCharCode("TRSN"), "Internet Radio Station Name"},
    {sFourCharCode("TRSO"), "Internet Radio Station Owner"},
    {sFourCharCode("TSIZ"), "Size"},
    {sFourCharCode("TSRC"), "ISRC"},
    {sFourCharCode("TSSE"), "Software/Hardware/Settings"},
    {sFourCharCode("TXXX"), "User Defined Text"},
    {sFourCharCode("TYER"), "Year"},
    {sFourCharCode("UFID"), "Unique File Identifier"},
    {sFourCharCode("USER"), "Terms of Use"},
    {sFourCharCode("USLT"), "Unsynchronized Lyrics Text"},
    {sFourCharCode("WCOM"), "Commercial Information URL"},
    {sFourCharCode("WCOP"), "Copyright/Legal Information URL"},
    {sFourCharCode("WOAF"), "Official Audio File URL"},
    {sFourCharCode("WOAR"), "Official Artist/Performer URL"},
    {sFourCharCode("WOAS"), "Official Audio Source URL"},
    {sFourCharCode("WORS"), "Official Internet Radio Station URL"},
    {sFourCharCode("WPAY"), "Payment URL"},
    {sFourCharCode("WPUB"), "Publisher Official URL"},
    {sFourCharCode("WXXX"), "User Defined URL"},
};

// The count matches the 76 rows asserted for the ID3v2 frame table, so every frame that can be
// read or written has a name here.
static_assert(std::size(kFrameNames) == 76, "one name per ID3 item");
// A row added out of numeric id order stops the build, instead of making std::lower_bound quietly
// miss names that are present.
static_assert(std::is_sorted(std::begin(kFrameNames), std::end(kFrameNames),
                             [](const SFrameName& a, const SFrameName& b) { return a.mFrameID < b.mFrameID; }),
              "frame names are looked up by binary search");

constexpr const char* kFamilyName = "ID3 Tag";

} // namespace

const CString kID3v1CommentDescription("v1.1Comment");

CString getID3MetadataFamilyName() {
	return CString(kFamilyName);
}

CString getID3MetadataItemName(OSType frameID, bool qualified) {
	// Finds the first row whose id is not less than frameID. Looking up "TCON" lands on its own
	// row. An id with no row lands on the next larger id or on the end.
	const SFrameName* row = std::lower_bound(std::begin(kFrameNames), std::end(kFrameNames), frameID,
	                                         [](const SFrameName& entry, OSType id) { return entry.mFrameID < id; });
	// A landing row with another id means frameID has no name. For example, an id that sorts
	// between "TYER" and "UFID" lands on "UFID".
	if ((row == std::end(kFrameNames)) || (row->mFrameID != frameID))
		return CString::mEmpty;

	CString name(row->mName);
	// For "TCON" this gives "Content Type" + " (" + "ID3 Tag" + ")", which is "Content Type (ID3
	// Tag)".
	if (qualified)
		name += CString(" (") + getID3MetadataFamilyName() + CString(")");
	return name;
}

CString sGetID3DescriptionAndTextDisplayString(const CString& description, const CString& text, bool forEditing) {
	// Starts empty, so with forEditing false and both parts empty the result is the empty text.
	CString display;
	if (description.getLength() > 0)
		display = description + CString(": ");
	else if (forEditing)
		display = CString("<DESCRIPTION>: ");

	// Appends whether or not a description prefix was set. With description "lang" and text "hi"
	// the result is "lang: hi". With both parts empty and forEditing set it is "<DESCRIPTION>:
	// <TEXT>".
	if (text.getLength() > 0)
		display += text;
	else if (forEditing)
		display += CString("<TEXT>");
	return display;
}
