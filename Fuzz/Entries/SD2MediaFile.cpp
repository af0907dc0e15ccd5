// Sound Designer II files through the path the importer and the file reader
// take. The input holds both forks: a big-endian UInt16 n, then n bytes of
// data fork (fewer when the input ends first), then the "._<name>" store of
// the resource fork. The file is identified by the media file registry (the
// description, production resources and regions of the fork), then opened as
// the reading media file and decoded to the end, sequentially and from
// positions. Every value of the file information, its track and regions is
// asked.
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

// Decoding stops after this many buffers.
constexpr UInt32 kMaximumReads = 512;
constexpr std::size_t kLengthSize = 2;

void sStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

void sWalkTime(const CTimeInfo& time) {
	(void)time.getSampleCount();
	(void)time.getSampleRate();
	(void)time.getSecondCount();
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
	if (size < kLengthSize)
		return 0;
	std::size_t dataLength = std::min((std::size_t(bytes[0]) << 8) | bytes[1], size - kLengthSize);
	std::string path = sFuzzWriteFile("file.sd2", bytes + kLengthSize, dataLength);
	(void)sFuzzWriteFile("._file.sd2", bytes + kLengthSize + dataLength, size - kLengthSize - dataLength);
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	CFileMediaInfo fileMediaInfo(nullptr);
	CMediaFileMetadata metadata;
	if (!CMediaFileRegistry::canIDFile(file, fileMediaInfo, metadata))
		return 0;

	CArchiveDocument document;
	sFuzzWalk(fileMediaInfo.getInfo(document));
	sFuzzWalk(metadata.getInfo(document));
	for (const CRegion* region : metadata.mRegions) {
		(void)region->mName.getLength();
		sWalkTime(region->mStartTime);
		sWalkTime(region->mDuration);
		sWalkTime(region->mSynchPoint);
		sWalkTime(region->mUserTimeStamp);
		sWalkTime(region->mOrigTimeStamp);
	}
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(file, fileMediaInfo));
	if (mediaFile && (mediaFile->prepareForRead() == 0))
		sDecode(*mediaFile);
	return 0;
}
