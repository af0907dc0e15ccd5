/*
 * Converts the media type frame between its stored codes and readable text, using one table of
 * code/text rows that is built on first use and shared by both directions. Display replaces each
 * row's code with its text over the whole string, then turns "((" back into "(". Storing first
 * doubles every "(" and then replaces each row's text with its code, skipping display-only rows.
 * Both passes walk the table in the same order, so a shorter leading text such as "Video" is
 * matched before "Video - PAL", and the rest stays as literal text that displays the same.
 * Changing the row order below changes what gets stored.
 */
#include "CID3TagMediaTypeMetadataItem.h"

#include "CMetadataValueProvider.h"
#include "ID3MetadataTexts.h"

#include <vector>

namespace {

// One row of the media type table. Display-only rows are the refinements
// given in the other order ("(MC/II/4)" besides "(MC/4/II)"): read, never
// written.
struct SMediaType {
	CString mCode;
	CString mText;
	// Set only on rows that list their refinements in reversed order. Display uses these rows;
	// storing skips them.
	bool mDisplayOnly = false;
};

struct SWord {
	const char* mCode;
	const char* mText;
};

// These are the refinement words of the video group. sCode joins each code to "VID", and sText
// joins each text to "Video".
constexpr SWord kVideoSystems[] = {{"PAL", "PAL"}, {"NTSC", "NTSC"}, {"SECAM", "SECAM"}};
constexpr SWord kVideoFormats[] = {{"VHS", "VHS"}, {"SVHS", "SVHS"}, {"BETA", "Beta"}};
// Both tape media share these tape types. Each medium has its own list of speeds, and that list is
// passed to sAddTapeRows.
constexpr SWord kTapeTypes[] = {{"I", "Type I cassette (ferric/normal)"},
                                {"II", "Type II cassette (chrome)"},
                                {"III", "Type III cassette (ferric chrome)"},
                                {"IV", "Type IV cassette (metal)"}};
constexpr SWord kCassetteSpeeds[] = {{"4", "4.75cm/s"}, {"9", "9.5cm/s"}};
constexpr SWord kReelSpeeds[] = {{"9", "9.5cm/s"}, {"19", "19cm/s"}, {"38", "38cm/s"}, {"76", "76cm/s"}};

// The fixed rows, up to the video group.
constexpr SWord kLeadingRows[] = {
    {"(DIG)", "Other digital media"},
    {"(DIG/A)", "Analog Transfer from other digital media"},
    {"(ANA)", "Other analog media"},
    {"(ANA/WAC)", "Wax cylinder"},
    {"(ANA/8CA)", "8-track tape cassette"},
    {"(CD)", "CD"},
    {"(CD/A)", "Analog Transfer from CD"},
    {"(CD/DD)", "CD (DDD)"},
    {"(CD/AD)", "CD (ADD)"},
    {"(CD/AA)", "CD (AAD)"},
    {"(LD)", "Laserdisc"},
    {"(LD/A)", "Analog Transfer from Laserdisc"},
    {"(TT)", "Turntable record"},
    {"(TT/33)", "Turntable record (33.33rpm)"},
    {"(TT/45)", "Turntable record (45rpm)"},
    {"(TT/71)", "Turntable record (71.29rpm)"},
    // The ID3v2.3 list gives 76.59 rpm for this refinement.
    {"(TT/76)", "Turntable record (76.59rpm)"},
    {"(TT/78)", "Turntable record (78.26rpm)"},
    {"(TT/80)", "Turntable record (80rpm)"},
    {"(MD)", "MiniDisc"},
    {"(MD/A)", "Analog Transfer from MiniDisc"},
    {"(DAT)", "DAT"},
    {"(DAT/A)", "Analog Transfer from DAT"},
    {"(DAT/1)", "DAT (standard) 48kHz, 16bits, linear"},
    {"(DAT/2)", "DAT (mode 2) 32kHz, 16bits, linear"},
    {"(DAT/3)", "DAT (mode 3) 32kHz, 12bits, nonlinear, low speed"},
    {"(DAT/4)", "DAT (mode 4) 32kHz, 12bits, 4 channels"},
    {"(DAT/5)", "DAT (mode 5) 44.1kHz, 16bits, linear"},
    {"(DAT/6)", "DAT (mode 6) 44.1kHz, 16bits, \"wide track\" play"},
    {"(DCC)", "DCC"},
    {"(DCC/A)", "Analog Transfer from DCC"},
    {"(DVD)", "DVD"},
    {"(DVD/A)", "Analog Transfer from DVD"},
    {"(TV)", "Television"},
    {"(TV/PAL)", "Television - PAL"},
    {"(TV/NTSC)", "Television - NTSC"},
    {"(TV/SECAM)", "Television - SECAM"},
};

constexpr SWord kRadioAndTelephoneRows[] = {
    {"(RAD)", "Radio"},         {"(RAD/AM)", "Radio - AM"}, {"(RAD/FM)", "Radio - FM"},      {"(RAD/LW)", "Radio - LW"},
    {"(RAD/MW)", "Radio - MW"}, {"(TEL)", "Telephone"},     {"(TEL/I)", "Telephone - ISDN"},
};

// sCode("MC", {"4", "II"}) gives "(MC/4/II)". With no refinements, sCode("MC", {}) gives "(MC)".
CString sCode(const char* base, std::initializer_list<const char*> refinements) {
	CString code = CString("(") + CString(base);
	for (const char* refinement : refinements)
		code += CString("/") + CString(refinement);
	return code + CString(")");
}

// sText("Video", {"PAL", "VHS"}) gives "Video - PAL - VHS".
CString sText(const char* base, std::initializer_list<const char*> parts) {
	CString text(base);
	for (const char* part : parts)
		text += CString(" - ") + CString(part);
	return text;
}

// The rows of a tape medium: by speed, each speed followed by its tape
// types; then by tape type, each followed by the display-only rows of its
// speeds.
template <std::size_t kSpeedCount>
void sAddTapeRows(std::vector<SMediaType>& rows, const char* baseCode, const char* baseText,
                  const SWord (&speeds)[kSpeedCount]) {
	// The cassette has 2 speeds and 4 types, so it adds 1 + 2x(1+4) + 4x(1+2) = 23 rows, 8 of them
	// display-only. The reel has 4 speeds, so it adds 1 + 4x5 + 4x5 = 41 rows, 16 of them
	// display-only.
	rows.push_back({sCode(baseCode, {}), CString(baseText)});
	for (const SWord& speed : speeds) {
		rows.push_back({sCode(baseCode, {speed.mCode}), sText(baseText, {speed.mText})});
		for (const SWord& type : kTapeTypes)
			rows.push_back({sCode(baseCode, {speed.mCode, type.mCode}), sText(baseText, {speed.mText, type.mText})});
	}
	for (const SWord& type : kTapeTypes) {
		rows.push_back({sCode(baseCode, {type.mCode}), sText(baseText, {type.mText})});
		for (const SWord& speed : speeds)
			rows.push_back(
			    {sCode(baseCode, {type.mCode, speed.mCode}), sText(baseText, {speed.mText, type.mText}), true});
	}
}

// The table, in the order the conversions try its rows; made once.
const std::vector<SMediaType>& sMediaTypes() {
	// C++ runs a function-local static initializer only once, even when first calls happen at the
	// same time, so both conversions read one table that never changes.
	static const std::vector<SMediaType> sRows = [] {
		std::vector<SMediaType> rows;
		for (const SWord& row : kLeadingRows)
			rows.push_back({CString(row.mCode), CString(row.mText)});

		// The video group adds 1 + 3x(1+3) + 3x(1+3) = 25 rows, 9 of them display-only.
		rows.push_back({CString("(VID)"), CString("Video")});
		for (const SWord& system : kVideoSystems) {
			rows.push_back({sCode("VID", {system.mCode}), sText("Video", {system.mText})});
			for (const SWord& format : kVideoFormats)
				rows.push_back(
				    {sCode("VID", {system.mCode, format.mCode}), sText("Video", {system.mText, format.mText})});
		}
		for (const SWord& format : kVideoFormats) {
			rows.push_back({sCode("VID", {format.mCode}), sText("Video", {format.mText})});
			for (const SWord& system : kVideoSystems)
				rows.push_back(
				    {sCode("VID", {format.mCode, system.mCode}), sText("Video", {system.mText, format.mText}), true});
		}

		for (const SWord& row : kRadioAndTelephoneRows)
			rows.push_back({CString(row.mCode), CString(row.mText)});

		sAddTapeRows(rows, "MC", "Normal Cassette", kCassetteSpeeds);
		sAddTapeRows(rows, "REE", "Reel", kReelSpeeds);
		return rows;
	}();
	return sRows;
}

} // namespace

CID3TagMediaTypeMetadataItem::CID3TagMediaTypeMetadataItem(OSType itemID)
    : CStringMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                          kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CID3TagMediaTypeMetadataItem::CID3TagMediaTypeMetadataItem(const CID3TagMediaTypeMetadataItem& other) = default;

CID3TagMediaTypeMetadataItem::~CID3TagMediaTypeMetadataItem() = default;

CMetadataItem* CID3TagMediaTypeMetadataItem::clone() const {
	return new CID3TagMediaTypeMetadataItem(*this);
}

// The edit flag is ignored: an editor gets the same readable text, and setValueString turns it
// back into codes. An empty stored value returns at once without walking the table.
CString CID3TagMediaTypeMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	CString stored = provider.getString(getID());
	if (stored.getLength() == 0)
		return CString::mEmpty;
	return getMediaTypeDisplayString(stored);
}

void CID3TagMediaTypeMetadataItem::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	storage.setString(getID(), getMediaTypeStoredString(text));
}

CString CID3TagMediaTypeMetadataItem::getMediaTypeDisplayString(const CString& storedText) {
	CString text = storedText;
	// Every code ends in ")", so a short code such as "(CD)" never matches inside a longer one
	// such as "(CD/DD)".
	for (const SMediaType& row : sMediaTypes())
		text = text.getByReplacing(row.mCode, row.mText);
	// "((" escapes a parenthesis of free text.
	return text.getByReplacing(CString("(("), CString("("));
}

CString CID3TagMediaTypeMetadataItem::getMediaTypeStoredString(const CString& text) {
	// Doubling every parenthesis first keeps free text from being read as a
	// code; texts with parentheses of their own ("CD (DDD)") are then stored
	// as the code of their leading part followed by the rest, which shows the
	// same.
	CString stored = text.getByReplacing(CString("("), CString("(("));
	// A display-only row has the same text as a speed-first or system-first row. Skipping it keeps
	// the reversed codes out of storage.
	for (const SMediaType& row : sMediaTypes())
		if (!row.mDisplayOnly)
			stored = stored.getByReplacing(row.mText, row.mCode);
	// Traced: "CD (DDD)" doubles to "CD ((DDD)". The row "(CD)" comes first and its text "CD"
	// matches, giving "(CD) ((DDD)". That displays as "CD ((DDD)" and then as "CD (DDD)".
	return stored;
}
