// ID3v1 tags from outside (the end of MP3 files): the bytes as a region,
// searched for a tag, its fields read into values, every value shown, and a
// tag written from the values, which must hold 128 bytes and read back with
// the same year, track and genre.
#include "ID3v1Tag.h"
#include "CHVMetadataRegistry.h"
#include "CMetadataMap.h"
#include "FuzzSupport.h"
#include "ID3MetadataItems.h"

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

struct SRegion {
	const std::uint8_t* mBytes;
	UInt64 mSize;
	UInt64 mPosition = 0;

	static UInt64 getSize(void* userData) { return static_cast<SRegion*>(userData)->mSize; }
	static UInt64 setPos(void* userData, UInt32 mode, SInt64 offset) {
		SRegion* region = static_cast<SRegion*>(userData);
		SInt64 size = SInt64(region->mSize);
		SInt64 position = (mode == kID3RegionPositionFromStart)     ? offset
		                  : (mode == kID3RegionPositionFromCurrent) ? SInt64(region->mPosition) + offset
		                                                            : size - offset;
		if ((position < 0) || (position > size))
			return 1;
		region->mPosition = UInt64(position);
		return 0;
	}
	static UInt64 read(void* userData, void* buffer, UInt64 count) {
		SRegion* region = static_cast<SRegion*>(userData);
		if (count > region->mSize - region->mPosition)
			return 1;
		if (count > 0)
			std::memcpy(buffer, region->mBytes + region->mPosition, count);
		region->mPosition += count;
		return 0;
	}
};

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

	SRegion region{bytes, size};
	CData tag = getID3v1TagData(SRegion::getSize, SRegion::setPos, SRegion::read, &region);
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
