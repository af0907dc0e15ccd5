// WAVE files through the path the importer and the file reader take: the
// bytes as a file, identified by the media file registry (every chunk the
// reader knows, the decoder's duration), then opened as the reading media
// file and decoded to the end, sequentially and from positions. Every value
// of the file information, its track, markers, regions and loops is asked.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sFuzzStartMediaFiles();
	(void)sFuzzReadMediaFile(sFuzzWriteFile("file.wav", bytes, size));
	return 0;
}
