// AU files through the path the importer and the file reader take: the bytes
// as a file, identified by the media file registry (the header, the
// decoder's duration), then opened as the reading media file and decoded to
// the end, sequentially and from positions. Every value of the file
// information and its track is asked.
#include "AudioCodecRegistrations.h"
#include "CArchiveDocument.h"
#include "CAudioData.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CURLX.h"
#include "FuzzSupport.h"

#include <memory>

namespace {

// Decoding stops after this many buffers: a header may declare hours of
// audio, and every buffer past the data is the same end.
constexpr UInt32 kMaximumReads = 512;

void sStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

void sDecode(CMediaFile& mediaFile) {
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile.getDecodingAudioTrackMediaInfos(0);
	if (formats.getCount() == 0)
		return;
	mediaFile.setDecodingAudioTrackMediaInfo(0, *formats.getAt(0));
	CAudioData buffer(4099);
	UInt32 reads = 0;
	while ((reads++ < kMaximumReads) && (mediaFile.readAudioData(0, buffer, kMediaReadRequestNext) == 0))
		(void)buffer.getUsedByteCount();
	// From positions: the start, the middle, past the end.
	UInt64 frames = mediaFile.getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getDuration().getSampleCount();
	for (UInt64 frame : {UInt64(0), frames / 2, frames + 10}) {
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, formats.getAt(0)->getSampleRate(true));
		SMediaReadRequest request{SMediaReadRequest::kModeFromPosition, &position};
		(void)mediaFile.readAudioData(0, buffer, request);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sStartMediaFiles();
	std::string path = sFuzzWriteFile("file.au", bytes, size);
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	CFileMediaInfo fileMediaInfo(nullptr);
	CMediaFileMetadata metadata;
	if (!CMediaFileRegistry::canIDFile(file, fileMediaInfo, metadata))
		return 0;

	CArchiveDocument document;
	sFuzzWalk(fileMediaInfo.getInfo(document));
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(file, fileMediaInfo));
	if (mediaFile && (mediaFile->prepareForRead() == 0))
		sDecode(*mediaFile);
	return 0;
}
