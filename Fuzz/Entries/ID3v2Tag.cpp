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
#include "SID3ByteRegion.h"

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
	SID3ByteRegion region{bytes.getBytes(), bytes.getLength()};
	CData tag = getID3v2TagData(SID3ByteRegion::getSize, SID3ByteRegion::setPos, SID3ByteRegion::read, &region);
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
