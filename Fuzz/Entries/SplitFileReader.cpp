// Split channel files through the split-file reader, the path of a
// multi-file asset into a pipeline: two files identified by the media file
// registry, opened as one planar track and read to the end, then from a
// position, after a reset. The input holds both files: a big-endian UInt16
// n, n bytes of the left file (fewer when the input is shorter), then the
// right file.
#include "AudioCodecRegistrations.h"
#include "CAudioDataArray.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CMultiFileMediaInfo.h"
#include "CSplitFileReaderInputUnit.h"
#include "CURLX.h"
#include "FuzzSupport.h"
#include "PlatformAudioCodecRegistrations.h"

#include <algorithm>
#include <memory>

namespace {

// Reading stops after this many deliveries: a header may declare hours of
// audio in a few bytes.
constexpr UInt32 kMaximumReads = 256;

void sStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

// Every count of the delivery, and every sample byte within them.
void sWalkDelivery(const CAudioDataArray& data, const SMPUReadInfo& readInfo) {
	(void)readInfo.mDuration.getSampleCount();
	(void)data.getTime().getSampleCount();
	unsigned sum = 0;
	for (UInt32 i = 0; i < data.getCount(); i++) {
		const CAudioData& audioData = *data.getAudioData(i);
		(void)audioData.getFrameCount();
		(void)audioData.getPacketCount();
		for (UInt32 j = 0; j < audioData.getUsedByteCount(); j++)
			sum += audioData.getData()[j];
	}
	(void)sum;
}

void sRead(CSplitFileReaderInputUnit& reader, CAudioDataArray& data, const SMPUReadRequest& firstRequest) {
	const SMPUReadRequest* request = &firstRequest;
	for (UInt32 reads = 0; reads < kMaximumReads; reads++) {
		SMPUReadInfo readInfo;
		if (reader.readAudioData(0, &data, &readInfo, request) != 0)
			return;
		sWalkDelivery(data, readInfo);
		request = &kMPUReadContinue;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sStartMediaFiles();
	if (size < 2)
		return 0;
	std::size_t leftSize = std::min<std::size_t>((std::size_t(bytes[0]) << 8) | bytes[1], size - 2);
	std::string paths[] = {sFuzzWriteFile("Take.L.wav", bytes + 2, leftSize),
	                       sFuzzWriteFile("Take.R.wav", bytes + 2 + leftSize, size - 2 - leftSize)};

	CMultiFileMediaInfo asset;
	TPtrArray<CFileX*> files(true);
	for (const std::string& path : paths) {
		CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
		auto* fileMediaInfo = new CFileMediaInfo(nullptr);
		CMediaFileMetadata metadata;
		bool identified = CMediaFileRegistry::canIDFile(file, *fileMediaInfo, metadata);
		asset.addFileMediaInfo(fileMediaInfo);
		if (!identified || (fileMediaInfo->getAudioTrackMediaInfoCount() == 0))
			return 0;
		files.add(new CFileX(file));
	}

	CSplitFileReaderInputUnit reader(&asset);
	if (reader.open(files) != 0)
		return 0;
	TPtrArray<CAudioTrackMediaInfo*> formats = reader.getAudioTrackOutFormats(0);
	if (formats.getCount() == 0)
		return 0;
	CAudioTrackMediaInfo format(nullptr);
	format = *formats.getFirst();
	reader.setAudioTrackOutFormat(0, format);
	reader.logInstance(CMPU::kTrackKindAudio, 0, 1);
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	if (data->getCount() != files.getCount())
		return 0;

	sRead(reader, *data, kMPUReadContinue);
	UInt64 frames = asset.getDuration().getSampleCount();
	Float32 sampleRate = format.getSampleRate(true);
	for (UInt64 frame : {frames / 2, UInt64(0), frames + 10}) {
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, sampleRate);
		sRead(reader, *data, SMPUReadRequest{SMPUReadRequest::kModeFromPosition, &position});
		reader.resetInstance();
	}
	return 0;
}
