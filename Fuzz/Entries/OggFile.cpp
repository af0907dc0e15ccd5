// Ogg files through the path the importer and the file reader take: the
// bytes as a file, identified by the media file registry (the Vorbis decoder
// first, then the FLAC decoder in Ogg mode, with the stream's comments), then
// opened as the reading media file and decoded to the end in each offered
// format, sequentially and from positions. Every value of the file
// information and its track is asked.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sFuzzStartMediaFiles();
	SFuzzMediaFileRead read;
	read.mMaximumReads = 256;
	// The float format and the 16-bit little-endian format of the Vorbis
	// decoder (the FLAC decoder offers one format): the two decoding paths.
	read.mFormatIndexes = {0, 3};
	(void)sFuzzReadMediaFile(sFuzzWriteFile("file.ogg", bytes, size), read);
	return 0;
}
