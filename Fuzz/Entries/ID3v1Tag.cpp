// ID3v1 tags from outside (the end of MP3 files): the bytes as a region,
// searched for a tag, its fields read into values, every value shown, and a
// tag written from the values, which must hold 128 bytes and read back with
// the same year, track and genre.
#include "ID3v1Tag.h"
#include "CHVMetadataRegistry.h"
#include "CMetadataMap.h"
#include "FuzzSupport.h"
#include "ID3MetadataItems.h"
#include "SID3ByteRegion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "ID3v1Tag: %s\n", what);
	std::abort();
}

void sShowEverything(const CMetadataValueProvider& values) {
	CMetadataItemArray items = CHVMetadataRegistry::getSharedMetadataRegistry()->getItemsOfFamily(
	    kID3MetadataFamilyID, 0, kMetadataItemNameKindPlain);
	for (const CMetadataItem* item : items)
		(void)item->getValueString(values, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sRegisterID3MetadataItems();

	SID3ByteRegion region{bytes, size};
	CData tag = getID3v1TagData(SID3ByteRegion::getSize, SID3ByteRegion::setPos, SID3ByteRegion::read, &region);
	sExpect((tag.getLength() == 0) || (tag.getLength() == 128), "a tag of another size");

	// The found tag, and the bytes as they are (a block without "TAG").
	for (const CData& data : {tag, sFuzzData(bytes, size)}) {
		CMetadataMap values;
		readID3v1TagData(data, values);
		sShowEverything(values);

		CData written = makeID3v1TagData(values);
		sExpect(written.getLength() == 128, "a written tag is not 128 bytes");
		CMetadataMap readBack;
		readID3v1TagData(written, readBack);
		for (OSType id : {sFourCharCode("TRCK"), sFourCharCode("TCON")}) {
			sExpect(readBack.hasValue(id) == values.hasValue(id), "a track or genre came or went");
			sExpect(readBack.getString(id).getUnits() == values.getString(id).getUnits(), "a track or genre changed");
		}
		// A year field such as "-1" parses to a number of more than four
		// digits, which the field cannot hold again.
		UInt32 year = values.getUInt32(sFourCharCode("TYER"));
		if (year <= 9999)
			sExpect(readBack.getUInt32(sFourCharCode("TYER")) == year, "a year changed");
	}
	return 0;
}
