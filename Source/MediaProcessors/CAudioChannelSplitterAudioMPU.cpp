/*
 * Serves each output its own channel of shared input reads. A new read is made only when the
 * asking output has none pending, and it is queued for every output. It is freed once each output
 * has taken its channel. mBuffers owns the reads, and mWaiting holds per-output iterators into it;
 * those iterators stay valid because erasing from a std::list touches only the erased node.
 */
#include "CAudioChannelSplitterAudioMPU.h"

#include "CAudioDataArray.h"
#include "CString.h"

#include <deque>
#include <iterator>
#include <list>
#include <vector>

namespace {

// One read of the input, with the number of outputs that have still to take
// their channel from it.
struct SSplitterBuffer {
	// Each read holds one buffer per output, so output a copies buffer a.
	explicit SSplitterBuffer(UInt32 outputCount)
	    : mData(outputCount, CMPU::kAudioDataArrayByteCount), mReadersLeft(outputCount) {}

	CAudioDataArray mData;
	UInt32 mReadersLeft;
};

} // namespace

class CAudioChannelSplitterAudioMPUInternals {
public:
	explicit CAudioChannelSplitterAudioMPUInternals(UInt32 outputCount) : mWaiting(outputCount) {}

	// The reads some output has not taken yet, oldest first.
	std::list<SSplitterBuffer> mBuffers;
	// For each output, the reads it has still to take, oldest first.
	std::vector<std::deque<std::list<SSplitterBuffer>::iterator>> mWaiting;
};

CAudioChannelSplitterAudioMPU::CAudioChannelSplitterAudioMPU(UInt32 outputCount)
    : CAudioMPU(1, outputCount), mInternals(new CAudioChannelSplitterAudioMPUInternals(outputCount)) {}

CAudioChannelSplitterAudioMPU::~CAudioChannelSplitterAudioMPU() {
	delete mInternals;
}

UInt64 CAudioChannelSplitterAudioMPU::readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                                    const SMPUReadRequest* request) {
	CAudioChannelSplitterAudioMPUInternals& internals = *mInternals;
	// The caller must pass exactly one buffer, because each output carries a single channel.
	if (AssertFailIf((data == nullptr) || (data->getCount() != 1) || (outputTrack >= internals.mWaiting.size())))
		return kAssertFailedError;
	UInt32 outputCount = UInt32(internals.mWaiting.size());
	std::deque<std::list<SSplitterBuffer>::iterator>& waiting = internals.mWaiting[outputTrack];
	// Only the asking output's queue decides whether the input is read. For example, with three
	// outputs where output 0 has asked twice and the others not at all, outputs 1 and 2 each still
	// hold two queued reads.
	if (waiting.empty()) {
		internals.mBuffers.emplace_back(outputCount);
		auto added = std::prev(internals.mBuffers.end());
		// On failure the read is erased before any queue holds its iterator, so no output is ever
		// handed a read that failed.
		UInt64 error = readAudioDataFromSource(0, &added->mData, readInfo, request);
		if (error != 0) {
			internals.mBuffers.erase(added);
			return error;
		}
		for (auto& outputWaiting : internals.mWaiting)
			outputWaiting.push_back(added);
	}

	auto oldest = waiting.front();
	waiting.pop_front();
	CAudioData& destination = *data->getMainAudioData();
	destination = *oldest->mData.getAudioData(outputTrack);
	destination.setTime(oldest->mData.getTime());
	data->setTime(oldest->mData.getTime());
	// mReadersLeft starts at the output count, so with two outputs the second take erases the
	// read.
	if (--oldest->mReadersLeft == 0)
		internals.mBuffers.erase(oldest);
	return 0;
}

void CAudioChannelSplitterAudioMPU::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent,
	                CString("Audio Channel Splitter (") + CString(getAudioTrackOutCount()) + CString(" channels)"));
}

// Clears the queues and the reads together, so no queued iterator is left pointing at an erased
// read.
void CAudioChannelSplitterAudioMPU::resetInstance() {
	for (auto& outputWaiting : mInternals->mWaiting)
		outputWaiting.clear();
	mInternals->mBuffers.clear();
}
