// ID3v2 tags from outside (the start of MP3 files, the ID3 chunks of AIFF and
// WAVE files): the bytes as a region, searched for a tag, its frames read
// into values (pictures as references into the bytes), every value shown,
// the pictures fetched, and tags of versions 2.2 and 2.3 written from the
// values. A tag we write must be found again whole, and the texts and numbers
// it holds must read back as they were.
#include "ID3v2Tag.h"
#include "CHVMetadataRegistry.h"
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CMetadataMap.h"
#include "FuzzSupport.h"
#include "ID3MetadataItems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "ID3v2Tag: %s\n", what);
	std::abort();
}

// The bytes behind the region callbacks.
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

// A value map of the input: picture references read their bytes from it.
class SInputMetadataMap : public CMetadataMap {
public:
	SInputMetadataMap(const std::uint8_t* bytes, std::size_t size) : mBytes(bytes), mSize(size) {}

	CData getFileData(UInt64 position, UInt32 byteCount) const override {
		if ((position > mSize) || (byteCount > mSize - position))
			return CData();
		return CData(mBytes + position, byteCount);
	}

private:
	const std::uint8_t* mBytes;
	std::size_t mSize;
};

CData sFindTag(const CData& bytes) {
	SRegion region{bytes.getBytes(), bytes.getLength()};
	CData tag = getID3v2TagData(SRegion::getSize, SRegion::setPos, SRegion::read, &region);
	sExpect(region.mPosition == ((tag.getLength() > 0) ? tag.getLength() : 0) || (bytes.getLength() < 10),
	        "the search left the region elsewhere");
	return tag;
}

void sShowEverything(const CMetadataValueProvider& values) {
	CMetadataItemArray items = CHVMetadataRegistry::getSharedMetadataRegistry()->getItemsOfFamily(
	    kID3MetadataFamilyID, 0, kMetadataItemNameKindPlain);
	for (const CMetadataItem* item : items) {
		(void)item->hasValue(values);
		(void)item->getValueString(values, false);
		(void)item->getValueString(values, true);
	}
	(void)CID3TagAttachedPictureMetadataItem::getAttachedPicture(values);
}

// The texts and numbers of the values read back from a tag we wrote. The
// track number is written in its own form and the encoder is ours.
void sExpectReadBack(const CMetadataValueProvider& values, const CData& written) {
	CData found = sFindTag(written);
	sExpect(found == written, "a tag we wrote was not found whole");
	CMetadataMap readBack;
	readID3v2TagData(found, readBack, 0);

	CMetadataItemArray items = CHVMetadataRegistry::getSharedMetadataRegistry()->getItemsOfFamily(
	    kID3MetadataFamilyID, 0, kMetadataItemNameKindPlain);
	for (const CMetadataItem* item : items) {
		OSType id = item->getID();
		if ((id == sFourCharCode("TRCK")) || (id == sFourCharCode("TENC")) || !values.hasValue(id))
			continue;
		switch (item->getDataTypeID()) {
		case kMetadataDataTypeString:
			if (values.getString(id).getLength() > 0)
				sExpect(readBack.getString(id).getUnits() == values.getString(id).getUnits(), "a text changed");
			break;
		case kMetadataDataTypeSInt32:
			sExpect(readBack.getSInt32(id) == values.getSInt32(id), "a number changed");
			break;
		case kMetadataDataTypeUInt32:
			sExpect(readBack.getUInt32(id) == values.getUInt32(id), "a year changed");
			break;
		default:
			break;
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sRegisterID3MetadataItems();
	CData input = sFuzzData(bytes, size);

	// The bytes as they are (a tag shorter than it claims), and the tag the
	// search finds.
	SInputMetadataMap direct(bytes, size);
	readID3v2TagData(input, direct, 0);
	sShowEverything(direct);

	CData tag = sFindTag(input);
	SInputMetadataMap values(bytes, size);
	readID3v2TagData(tag, values, 0);
	sShowEverything(values);

	sExpectReadBack(values, makeID3v2_3TagData(values));
	CMetadataMap version2_2;
	readID3v2TagData(makeID3v2_2TagData(values), version2_2, 0);
	sShowEverything(version2_2);
	return 0;
}
