// FLAC files through the path the importer and the file reader take: the
// bytes as a file, identified by the FLAC identifier (STREAMINFO, the
// comments into the file information, the length of a stream that leaves it
// open), then opened as the reading media file and decoded to the end,
// sequentially and from positions. Every value of the file information and
// its track is asked.
#include "CFLACMediaFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sFuzzStartMediaFiles();
	SFuzzMediaFileRead read;
	read.mIdentifyProc = CFLACMediaFile::identify;
	(void)sFuzzReadMediaFile(sFuzzWriteFile("file.flac", bytes, size), read);
	return 0;
}
