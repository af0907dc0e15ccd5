/*
 * Reads one single-channel media file per channel in step and delivers them as one planar
 * multichannel track. open creates and prepares the files in channel order. The output format
 * comes from the first file's decoding format, with the asset's channel count, and a mono copy of
 * the chosen format goes back to every file. Each readAudioData passes the request through the
 * read span, then fills buffer i from file i or from that file's carried frames. It then cuts all
 * buffers to the smallest counts and lets the span cut and stamp the result. The files, carried
 * frames and span state live in the internals and persist between reads.
 */
#include "CSplitFileReaderInputUnit.h"

#include "CAudioDataArray.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "CMultiFileMediaInfo.h"
#include "CString.h"
#include "SAudioReadSpan.h"
#include "SMediaFileAccess.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Each channel file is single-channel; its audio is its track 0.
constexpr UInt32 kFileTrack = 0;

// A hostile or odd set of files could differ in every read; the first ones
// are logged, then one line says the rest are not.
constexpr UInt32 kMaxUnequalBufferLogCount = 10;

// Frames that one file read beyond what the other files matched, handed out
// at the start of the next delivery.
struct SCarriedFrames {
	// A copy of the bytes past the cut, because the buffer they came from is refilled by the next
	// read.
	std::vector<UInt8> mBytes;
	UInt32 mFrameCount = 0;
	// The time of the first carried frame.
	CTimeInfo mTime{0.0f};

	void clear() {
		mBytes.clear();
		mFrameCount = 0;
	}
};

// Puts the carried frames into the buffer, as a read of the file would.
void sDeliverCarriedFrames(SCarriedFrames& carried, CAudioData& audioData) {
	UInt32 byteCount = UInt32(carried.mBytes.size());
	// The buffer is sized to the carried bytes before they are copied in; an empty carry skips the
	// copy.
	audioData.setBufferByteCount(byteCount, false);
	if (byteCount > 0)
		std::memcpy(audioData.getData(), carried.mBytes.data(), byteCount);
	audioData.setUsedByteCount(byteCount);
	audioData.setFrameCount(carried.mFrameCount);
	// Packets equal frames because only data with one packet per frame is ever carried.
	audioData.setPacketCount(carried.mFrameCount);
	audioData.setTime(carried.mTime);
	// Emptied so that the next delivery reads the file again.
	carried.clear();
}

// Cuts a buffer that holds more than frameCount frames. Decoded PCM (one packet per frame,
// frames of equal size) keeps the frames beyond the cut for the next
// delivery; other data can only be cut to the smallest counts.
void sCutBuffer(CAudioData& audioData, SCarriedFrames& carried, UInt32 frameCount, UInt32 packetCount,
                UInt32 usedByteCount) {
	UInt32 bufferFrameCount = audioData.getFrameCount();
	UInt32 bufferByteCount = audioData.getUsedByteCount();
	// The smallest buffer, and any buffer equal to it, is left as it is.
	if (bufferFrameCount <= frameCount)
		return;
	// Splittable means one packet per frame and a used byte count that divides evenly by the
	// frames, so every frame has the same whole number of bytes.
	bool isSplittable = (audioData.getPacketCount() == bufferFrameCount) && (bufferByteCount >= bufferFrameCount) &&
	                    ((bufferByteCount % bufferFrameCount) == 0);
	if (!isSplittable) {
		// Here the extra data is dropped: the counts become the delivery's minimums, and the bytes
		// are capped at the smallest used byte count.
		audioData.setFrameCount(frameCount);
		audioData.setPacketCount(packetCount);
		audioData.setUsedByteCount(std::min(usedByteCount, bufferByteCount));
		return;
	}

	// Example: 1024 frames in 4096 bytes give 4 bytes per frame; cut to 1000 frames, 4000 bytes
	// stay and the last 96 bytes (24 frames) are carried.
	UInt32 bytesPerFrame = bufferByteCount / bufferFrameCount;
	UInt32 keptByteCount = frameCount * bytesPerFrame;
	carried.mBytes.assign(audioData.getData() + keptByteCount, audioData.getData() + bufferByteCount);
	carried.mFrameCount = bufferFrameCount - frameCount;
	carried.mTime = audioData.getTime();
	// The carry starts frameCount samples after the buffer's own time.
	carried.mTime.addSamples(frameCount);
	audioData.setUsedByteCount(keptByteCount);
	audioData.setFrameCount(frameCount);
	audioData.setPacketCount(frameCount);
}

} // namespace

// State shared by all calls of one unit.
class CSplitFileReaderInputUnitInternals {
public:
	explicit CSplitFileReaderInputUnitInternals(CMultiFileMediaInfo* assetInfo) : mAssetInfo(assetInfo) {}

	// The format list returned by getAudioTrackOutFormats points at this member, so the list is
	// usable only while the unit lives.
	CAudioTrackMediaInfo mWorkingFormat{nullptr};
	CMultiFileMediaInfo* mAssetInfo;
	// In channel order.
	TPtrArray<CMediaFile*> mFiles{true};
	// One per file.
	std::vector<SCarriedFrames> mCarriedFrames;
	// Counts the deliveries whose buffers differed, to bound the log.
	UInt32 mUnequalBufferLogCount = 0;
	SAudioReadSpan mSpan;
	// The time that the span's adjusted request points at; the request holds its address, so it
	// must outlive the read and is kept as a member.
	CTimeInfo mSpanPosition{0.0f};
};

CSplitFileReaderInputUnit::CSplitFileReaderInputUnit(CMultiFileMediaInfo* assetInfo)
    : CAudioMPU(0, 1), mInternals(new CSplitFileReaderInputUnitInternals(assetInfo)) {
	// The check reports a null asset but does not stop construction; open checks it again.
	AssertFailIfNil(assetInfo);
}

CSplitFileReaderInputUnit::~CSplitFileReaderInputUnit() {
	delete mInternals;
}

UInt64 CSplitFileReaderInputUnit::open(const TPtrArray<CFileX*>& files) {
	CSplitFileReaderInputUnitInternals& internals = *mInternals;
	if (AssertFailIfNil(internals.mAssetInfo))
		return kNilValueError;
	// Exactly one file per file media info of the asset is needed, and an empty list is refused
	// even when the asset has no file infos.
	if ((files.getCount() == 0) || (files.getCount() != internals.mAssetInfo->getFileMediaInfoCount())) {
		CReportError(kParamError, CString("opening split files: ") + CString(files.getCount()) +
		                              CString(" files for an asset of ") +
		                              CString(internals.mAssetInfo->getFileMediaInfoCount()));
		return kParamError;
	}

	// A second open drops the files and carried frames of the first.
	internals.mFiles.removeAll();
	internals.mCarriedFrames.clear();
	for (UInt32 i = 0; i < files.getCount(); i++) {
		// A pipe or a device in a channel file's place could block for good.
		CString refusal = SMediaFileAccess::getRefusal(files.getAt(i)->getPath());
		// A non-empty refusal text means the path is not opened.
		if (refusal.getLength() > 0) {
			CReportErrorMessage(CString("'") + files.getAt(i)->getPath() + CString("' ") + refusal,
			                    CString("opening split files"));
			return CMediaFile::kCouldNotCreateMediaFileError;
		}
		CMediaFile* mediaFile =
		    CMediaFileRegistry::createReadMediaFile(*files.getAt(i), *internals.mAssetInfo->getFileMediaInfoAtIndex(i));
		if (mediaFile == nullptr)
			return CMediaFile::kCouldNotCreateMediaFileError;
		internals.mFiles.add(mediaFile);
		// One carry slot is added with each file, which keeps the two lists index-aligned; both
		// are added before prepareForRead, so a file whose preparation fails stays listed.
		internals.mCarriedFrames.emplace_back();
		UInt64 error = mediaFile->prepareForRead();
		if (error != 0)
			return error;
	}
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*> CSplitFileReaderInputUnit::getAudioTrackOutFormats(UInt32 outputTrack) {
	CSplitFileReaderInputUnitInternals& internals = *mInternals;
	if (AssertFailIf((outputTrack != 0) || (internals.mFiles.getCount() == 0)))
		return TPtrArray<CAudioTrackMediaInfo*>();
	TPtrArray<CAudioTrackMediaInfo*> decodingFormats =
	    internals.mFiles.getFirst()->getDecodingAudioTrackMediaInfos(kFileTrack);
	if (decodingFormats.getCount() == 0)
		return TPtrArray<CAudioTrackMediaInfo*>();

	// A copy: the first file's track 0 format stands for all files.
	internals.mWorkingFormat = *decodingFormats.getFirst();
	// The channel count is that of the asset's track 0, and the data is planar so each channel is
	// its own buffer.
	internals.mWorkingFormat.setChannels(internals.mAssetInfo->getAudioChannelCount(0));
	internals.mWorkingFormat.setDataIsInterleaved(false);
	return TPtrArray<CAudioTrackMediaInfo*>(&internals.mWorkingFormat, false);
}

void CSplitFileReaderInputUnit::setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) {
	CAudioMPU::setAudioTrackOutFormat(outputTrack, format);
	CAudioTrackMediaInfo fileFormat(nullptr);
	fileFormat = format;
	// Each file decodes a single channel into its own buffer.
	fileFormat.setChannels(CAudioTrackMediaInfo::kChannelsMono);
	for (CMediaFile* mediaFile : mInternals->mFiles)
		mediaFile->setDecodingAudioTrackMediaInfo(kFileTrack, fileFormat);
}

UInt64 CSplitFileReaderInputUnit::readAudioData(UInt32, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                                const SMPUReadRequest* request) {
	CSplitFileReaderInputUnitInternals& internals = *mInternals;
	UInt32 fileCount = internals.mFiles.getCount();
	// data must hold exactly one buffer per file.
	if (AssertFailIf((data == nullptr) || (fileCount == 0) || (data->getCount() != fileCount)) ||
	    AssertFailIfNil(readInfo) || AssertFailIfNil(request))
		return kAssertFailedError;

	const CAudioTrackMediaInfo* format = getAudioTrackOutFormat(0);
	// Without an output format the rate is 0.
	Float32 sampleRate = (format != nullptr) ? format->getSampleRate(false) : 0.0f;
	// Without a span the request comes back unchanged; with one it may become a positioned request
	// that points at mSpanPosition.
	SMPUReadRequest spanRequest = internals.mSpan.adjust(*request, sampleRate, internals.mSpanPosition);
	// A used-up span ends the read before any file is touched.
	if (internals.mSpan.isUsedUp())
		return kEndOfDataError;
	// From here on, the adjusted request rather than the caller's governs the reads and the carry
	// clearing below.
	request = &spanRequest;

	// A new position makes the frames kept from the old one worthless.
	if (request->mMode == SMPUReadRequest::kModeFromPosition) {
		for (SCarriedFrames& carried : internals.mCarriedFrames)
			carried.clear();
	}

	for (UInt32 i = 0; i < fileCount; i++) {
		CAudioData& audioData = *data->getAudioData(i);
		SCarriedFrames& carried = internals.mCarriedFrames[i];
		// A file with carried frames is not read in this delivery; those frames stand in for its
		// read, which keeps it in step with the files that delivered fewer last time.
		if (carried.mFrameCount > 0) {
			sDeliverCarriedFrames(carried, audioData);
			continue;
		}
		UInt64 error = internals.mFiles.getAt(i)->readAudioData(kFileTrack, audioData, *request);
		// The first failing file ends the call; the files before it have already read into their
		// buffers.
		if (error != 0)
			return error;
	}

	// Every buffer of a delivery holds the frames of the smallest one.
	const CAudioData& first = *data->getMainAudioData();
	// Example: three files deliver 1024, 1000 and 1024 frames; the delivery is cut to 1000, and
	// files 0 and 2 each carry 24 frames into the next one.
	UInt32 frameCount = first.getFrameCount();
	UInt32 packetCount = first.getPacketCount();
	UInt32 usedByteCount = first.getUsedByteCount();
	bool differ = false;
	for (UInt32 i = 1; i < fileCount; i++) {
		const CAudioData& audioData = *data->getAudioData(i);
		// differ compares each buffer with the first, while the three minimums are taken
		// independently of one another.
		differ = differ || (audioData.getFrameCount() != first.getFrameCount()) ||
		         (audioData.getPacketCount() != first.getPacketCount()) ||
		         (audioData.getUsedByteCount() != first.getUsedByteCount());
		frameCount = std::min(frameCount, audioData.getFrameCount());
		packetCount = std::min(packetCount, audioData.getPacketCount());
		usedByteCount = std::min(usedByteCount, audioData.getUsedByteCount());
	}
	if (differ) {
		// The first ten unequal deliveries log a line each, the eleventh logs that no more follow,
		// and later ones log nothing.
		if (internals.mUnequalBufferLogCount < kMaxUnequalBufferLogCount)
			sLogMessage(CString("CSplitFileReaderInputUnit - Reading buffers that are not identical in size."));
		else if (internals.mUnequalBufferLogCount == kMaxUnequalBufferLogCount)
			sLogMessage(CString("CSplitFileReaderInputUnit - Further buffers that are not identical in size are "
			                    "not logged."));
		internals.mUnequalBufferLogCount++;
		for (UInt32 i = 0; i < fileCount; i++)
			sCutBuffer(*data->getAudioData(i), internals.mCarriedFrames[i], frameCount, packetCount, usedByteCount);
	}

	// The array takes the first buffer's time; with a span set, limit restamps it with the span's
	// time.
	data->setTime(first.getTime());
	internals.mSpan.limit(*data, sampleRate);
	// The duration counts the first buffer's frames after the span's cut.
	readInfo->mDuration = CTimeInfo(CTimeInfo::kFormatSamples, first.getFrameCount(), sampleRate);
	return 0;
}

void CSplitFileReaderInputUnit::logInstance(OSType, UInt32, UInt32 indent) {
	CSplitFileReaderInputUnitInternals& internals = *mInternals;
	CString names;
	for (UInt32 i = 0; i < internals.mFiles.getCount(); i++) {
		if (i > 0)
			names += CString(", ");
		names += internals.mFiles.getAt(i)->getName();
	}
	// The asset's duration rather than what was read; 0 without an asset.
	UInt64 sampleCount = (internals.mAssetInfo != nullptr) ? internals.mAssetInfo->getDuration().getSampleCount() : 0;
	logIndentedLine(indent, CString("Split File Reader Input Unit (") + CString(internals.mFiles.getCount()) +
	                            CString(" files): \"") + names + CString("\", ") + CString(sampleCount) +
	                            CString(" samples"));
}

void CSplitFileReaderInputUnit::setReadSpan(const CTimeInfo& start, const CTimeInfo& duration) {
	// Setting the span also unpositions it, so the next read starts at the span's start.
	mInternals->mSpan.set(start, duration);
}

void CSplitFileReaderInputUnit::resetInstance() {
	// Only the carried frames are dropped; the span keeps its position.
	for (SCarriedFrames& carried : mInternals->mCarriedFrames)
		carried.clear();
}
