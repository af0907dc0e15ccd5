// MP3 files through the path the importer and the file reader take: the
// bytes as a file, identified by the MP3 reader (the tags at both ends, the
// MPEG decoders asked about the audio between them, the track completed by
// the decoder), then opened as the reading media file and decoded through the
// converter, sequentially and from positions. Every value of the file
// information and its track is asked.
#include "CMP3MediaFile.h"
#include "FuzzSupport.h"
#include "ID3MetadataItems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	static bool sStarted = [] {
		sRegisterID3MetadataItems();
		return true;
	}();
	(void)sStarted;
	sFuzzStartMediaFiles();
	SFuzzMediaFileRead read;
	read.mIdentifyProc = CMP3MediaFile::identify;
	read.mCreateProc = CMP3MediaFile::createReadMediaFile;
	read.mMaximumReads = 256;
	(void)sFuzzReadMediaFile(sFuzzWriteFile("file.mp3", bytes, size), read);
	return 0;
}
