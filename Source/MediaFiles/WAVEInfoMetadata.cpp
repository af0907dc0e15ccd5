/*
 * Reads and writes the RIFF "LIST" chunk of type "INFO" and registers its items as a metadata
 * family. A 24-entry table maps each four-character id to its plain name, and every lookup
 * searches it. Reading walks the subchunks with a little-endian cursor and keeps only ids found in
 * the table. Writing follows the registry's order for the family, so
 * sRegisterWAVEInfoMetadataFamily decides the order of the written items. The writer puts a
 * placeholder length first and patches it at the end.
 */
#include "WAVEInfoMetadata.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CMetadataRegistry.h"
#include "CMetadataValueStorage.h"
#include "CWAVEINFOStringMetadataItem.h"
#include "ChunkTexts.h"
#include "SPositionInSet.h"

#include <iterator>
#include <optional>

namespace {

struct SWAVEInfoItem {
	OSType mItemID;
	const char* mName;
};

// The family's items in registration order.
const SWAVEInfoItem kWAVEInfoItems[] = {
    {sFourCharCode("IARL"), "Archival Location"},
    {sFourCharCode("IART"), "Artist"},
    {sFourCharCode("ICMS"), "Commissioned By"},
    {sFourCharCode("ICMT"), "Comments"},
    {sFourCharCode("ICOP"), "Copyright"},
    {sFourCharCode("ICRD"), "Creation Date"},
    {sFourCharCode("ICRP"), "Cropped"},
    {sFourCharCode("IDIM"), "Dimensions"},
    {sFourCharCode("IDPI"), "Dots Per Inch"},
    {sFourCharCode("IENG"), "Engineer"},
    {sFourCharCode("IGNR"), "Genre"},
    {sFourCharCode("IKEY"), "Keywords"},
    {sFourCharCode("ILGT"), "Lightness"},
    {sFourCharCode("IMED"), "Medium"},
    {sFourCharCode("INAM"), "Name"},
    {sFourCharCode("IPLT"), "Palette Setting"},
    {sFourCharCode("IPRD"), "Product"},
    // The track number as RIFF writers (ffmpeg, sox through libsndfile's
    // readers) put it.
    {sFourCharCode("IPRT"), "Track Number"},
    {sFourCharCode("ISBJ"), "Subject"},
    {sFourCharCode("ISFT"), "Software"},
    {sFourCharCode("ISHP"), "Sharpness"},
    {sFourCharCode("ISRC"), "Source"},
    {sFourCharCode("ISRF"), "Source Form"},
    {sFourCharCode("ITCH"), "Technician"},
};
// Keeps the table at the 24 items the header promises.
static_assert(std::size(kWAVEInfoItems) == 24);

constexpr OSType kListChunkID = sFourCharCode("LIST");
constexpr OSType kTrackNumberItemID = sFourCharCode("IPRT");
constexpr UInt32 kChunkHeaderSize = 8;
constexpr UInt32 kChunkLengthOffset = 4;
constexpr UInt32 kListTypeSize = 4;

// Linear search, which suits a table this small; nullptr when the id is not in the table.
const SWAVEInfoItem* sFindItem(OSType itemID) {
	for (const SWAVEInfoItem& item : kWAVEInfoItems)
		if (item.mItemID == itemID)
			return &item;
	return nullptr;
}

// The item's text as the list holds it: a track number as "3/8", the form
// RIFF writers use, whatever form the other family gave it in ("3 of 8").
CString sItemText(const CMetadataValueProvider& metadata, OSType itemID) {
	CString text = metadata.getString(itemID);
	if (itemID != kTrackNumberItemID)
		return text;
	// A track number that does not parse is written back exactly as stored.
	std::optional<SPositionInSet> position = SPositionInSet::parse(text);
	return position ? position->getText() : text;
}

} // namespace

CString getWAVEInfoMetadataFamilyName() {
	return CString("WAVE Info");
}

CString getWAVEInfoMetadataItemName(OSType itemID, bool qualified) {
	const SWAVEInfoItem* item = sFindItem(itemID);
	if (item == nullptr)
		return CString::mEmpty;
	CString name(item->mName);
	// With qualified set, "Artist" becomes "Artist (WAVE Info)".
	if (qualified)
		name += CString(" (") + getWAVEInfoMetadataFamilyName() + CString(")");
	return name;
}

bool isWAVEInfoMetadataItem(OSType itemID) {
	return sFindItem(itemID) != nullptr;
}

void sRegisterWAVEInfoMetadataFamily(CMetadataRegistry& registry) {
	registry.addMetadataFamily(kWAVEInfoMetadataFamilyID, getWAVEInfoMetadataFamilyName(), kMetadataFamilyKindTag);
	for (const SWAVEInfoItem& item : kWAVEInfoItems)
		registry.addMetadataItem(kWAVEInfoMetadataFamilyID, CWAVEINFOStringMetadataItem(item.mItemID));
}

void sReadWAVEInfoListChunkBody(CMetadataValueStorage& storage, const CData& listBody) {
	CByteCursor cursor(listBody, CByteCursor::kLittleEndian);
	// Steps over the list type without checking it; a body shorter than 4 bytes yields nothing.
	if (!cursor.skip(kListTypeSize))
		return;
	while (cursor.remaining() > kChunkHeaderSize) {
		OSType itemID = cursor.readOSType();
		UInt32 length = cursor.readUInt32();
		if (length > cursor.remaining())
			break;
		// Taking the sub-cursor moves the main cursor past the text, so subchunks outside the
		// family are stepped over as well.
		CByteCursor text = cursor.readSubCursor(length);
		if (isWAVEInfoMetadataItem(itemID))
			storage.setString(itemID, sReadChunkText(text, length));
		// The pad byte is not counted in the length: for a length of 5, the next subchunk starts 8
		// + 5 + 1 bytes after this one.
		if ((length % 2) != 0)
			cursor.skip(1);
	}
}

CData sMakeWAVEInfoListChunk(const CMetadataValueProvider& metadata, const CMetadataRegistry& registry) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeOSType(kListChunkID);
	// A placeholder, patched once the whole body is written.
	writer.writeUInt32(0);
	writer.writeOSType(kWAVEInfoMetadataFamilyID);
	CMetadataItemArray items = registry.getItemsOfFamily(kWAVEInfoMetadataFamilyID, 0, kMetadataItemNameKindPlain);
	for (const CMetadataItem* item : items) {
		CData text = sItemText(metadata, item->getID()).getData(CString::kEncodingUTF8);
		// Empty texts get no subchunk at all.
		if (text.getLength() == 0)
			continue;
		// The length counts the NUL: "Anna" gives 5, so a pad byte follows and the subchunk takes
		// 8 + 5 + 1 = 14 bytes.
		UInt32 length = text.getLength() + 1;
		writer.writeOSType(item->getID());
		writer.writeUInt32(length);
		writer.writeData(text);
		writer.writeUInt8(0);
		if ((length % 2) != 0)
			writer.writeUInt8(0);
	}
	// Every subchunk is padded to even, so the body never needs a pad byte.
	writer.patchUInt32(kChunkLengthOffset, UInt32(writer.getLength() - kChunkHeaderSize));
	return writer.getData();
}
