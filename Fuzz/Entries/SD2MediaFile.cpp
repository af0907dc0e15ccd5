// Sound Designer II files through the path the importer and the file reader
// take. The input holds both forks: a big-endian UInt16 n, then n bytes of
// data fork (fewer when the input ends first), then the "._<name>" store of
// the resource fork. The file is identified by the media file registry (the
// description, production resources and regions of the fork), then opened as
// the reading media file and decoded to the end, sequentially and from
// positions. Every value of the file information, its track and regions is
// asked.
#include "FuzzSupport.h"

#include <algorithm>

namespace {

constexpr std::size_t kLengthSize = 2;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sFuzzStartMediaFiles();
	if (size < kLengthSize)
		return 0;
	std::size_t dataLength = std::min((std::size_t(bytes[0]) << 8) | bytes[1], size - kLengthSize);
	std::string path = sFuzzWriteFile("file.sd2", bytes + kLengthSize, dataLength);
	(void)sFuzzWriteFile("._file.sd2", bytes + kLengthSize + dataLength, size - kLengthSize - dataLength);
	(void)sFuzzReadMediaFile(path);
	return 0;
}
