// JPEG pictures: decoded through a byte parceller as given the format, and
// with the format detected from the bytes; every pixel row is read.
#include "CByteParceller.h"
#include "CImage.h"
#include "FuzzSupport.h"
#include "SMemoryDataSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	sFuzzStart();
	std::string bytes(reinterpret_cast<const char*>(data), size);
	CImage image(CByteParceller(new SMemoryDataSource(bytes)), TOptional<OSType>(CImage::kFormatJPEG));
	sFuzzWalk(image.getBitmap());
	sFuzzWalk(CImage::getBitmap(CByteParceller(new SMemoryDataSource(bytes))));
	return 0;
}
