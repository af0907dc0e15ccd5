// Ogg files through the path the importer and the file reader take: the
// bytes as a file, identified by the media file registry (the Vorbis decoder
// first, then the FLAC decoder in Ogg mode, with the stream's comments), then
// opened as the reading media file and decoded to the end in each offered
// format, sequentially and from positions. Every value of the file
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

#include <algorithm>
#include <memory>

namespace {

// Decoding stops after this many buffers: a stream may declare hours of
// audio in a few bytes, and every buffer past the data is the same end.
constexpr UInt32 kMaximumReads = 256;
// The float format and the 16-bit little-endian format of the Vorbis
// decoder (the FLAC decoder offers one format): the two decoding paths.
constexpr UInt32 kFormatIndexes[] = {0, 3};

void sStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

void sDecode(const CFileX& file, const CFileMediaInfo& fileMediaInfo, UInt32 formatIndex) {
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(file, fileMediaInfo));
	if (!mediaFile || (mediaFile->prepareForRead() != 0))
		return;
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getDecodingAudioTrackMediaInfos(0);
	if (formats.getCount() <= formatIndex)
		return;
	mediaFile->setDecodingAudioTrackMediaInfo(0, *formats.getAt(formatIndex));
	CAudioData buffer(4099);
	UInt32 reads = 0;
	while ((reads++ < kMaximumReads) && (mediaFile->readAudioData(0, buffer, kMediaReadRequestNext) == 0))
		(void)buffer.getUsedByteCount();
	// From positions: the start, the middle, past the end.
	UInt64 frames = mediaFile->getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getDuration().getSampleCount();
	for (UInt64 frame : {UInt64(0), frames / 2, frames + 10}) {
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, formats.getAt(formatIndex)->getSampleRate(true));
		SMediaReadRequest request{SMediaReadRequest::kModeFromPosition, &position};
		if (mediaFile->readAudioData(0, buffer, request) == 0)
			(void)mediaFile->readAudioData(0, buffer, kMediaReadRequestNext);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sStartMediaFiles();
	std::string path = sFuzzWriteFile("file.ogg", bytes, size);
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	CFileMediaInfo fileMediaInfo(nullptr);
	CMediaFileMetadata metadata;
	if (!CMediaFileRegistry::canIDFile(file, fileMediaInfo, metadata))
		return 0;

	CArchiveDocument document;
	sFuzzWalk(fileMediaInfo.getInfo(document));
	sFuzzWalk(metadata.getInfo(document));
	for (UInt32 formatIndex : kFormatIndexes)
		sDecode(file, fileMediaInfo, formatIndex);
	return 0;
}
