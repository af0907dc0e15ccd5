/*
 * Joins single-channel inputs into the caller's array, input i landing in buffer i. Each input is
 * pulled once per call through readAudioDataFromSource, either into the unit's own intermediate
 * array and copied out, or straight into the caller's array and moved from its first buffer. End
 * of data from any input is held back until every input has been read. The array's time comes from
 * input 0.
 */
#include "CAudioChannelJoinerAudioMPU.h"

#include "CAudioDataArray.h"
#include "CString.h"

#include <memory>

class CAudioChannelJoinerAudioMPUInternals {
public:
	// One buffer; present only with intermediate buffering.
	std::unique_ptr<CAudioDataArray> mIntermediateData;
};

CAudioChannelJoinerAudioMPU::CAudioChannelJoinerAudioMPU(UInt32 inputCount, bool intermediateBuffering)
    : CAudioMPU(inputCount, 1), mInternals(new CAudioChannelJoinerAudioMPUInternals) {
	if (intermediateBuffering)
		mInternals->mIntermediateData = std::make_unique<CAudioDataArray>(1, kAudioDataArrayByteCount);
}

CAudioChannelJoinerAudioMPU::~CAudioChannelJoinerAudioMPU() {
	delete mInternals;
}

UInt64 CAudioChannelJoinerAudioMPU::readAudioData(UInt32, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                                  const SMPUReadRequest* request) {
	UInt32 inputCount = getAudioTrackInCount();
	// Every input needs its own destination buffer, so an array with fewer buffers than inputs is
	// refused before anything is read.
	if ((data == nullptr) || (data->getCount() < inputCount)) {
		CReportError(kParamError, CString("joining channels into an array without a buffer per input"));
		return kParamError;
	}
	CAudioDataArray* intermediate = mInternals->mIntermediateData.get();
	bool ended = false;
	CTimeInfo firstTime(0.0f);
	// Without intermediate buffering every input fills the caller's first
	// buffer, so the inputs are read from the last to the first and each
	// channel is moved to its own buffer before the next read.
	for (UInt32 step = 0; step < inputCount; step++) {
		UInt32 i = (intermediate != nullptr) ? step : inputCount - 1 - step;
		CAudioData& destination = *data->getAudioData(i);
		CAudioDataArray& target = (intermediate != nullptr) ? *intermediate : *data;
		if (intermediate != nullptr)
			intermediate->getMainAudioData()->setBufferByteCount(destination.getBufferByteCount(), true);
		UInt64 error = readAudioDataFromSource(i, &target, readInfo, request);
		// One ended input does not stop the rest: the other inputs are still read, and the end is
		// reported after the loop.
		if (error == kEndOfDataError) {
			ended = true;
			continue;
		}
		if (error != 0)
			return error;
		// Without intermediate buffering, input 0 is read last and is already in buffer 0, so no
		// copy is needed. For 3 inputs the order is 2, 1, 0, and each later read refills buffer 0
		// only after the channel before it has been moved out.
		if ((intermediate != nullptr) || (i > 0))
			destination = *target.getMainAudioData();
		destination.setTime(target.getTime());
		if (i == 0)
			firstTime = target.getTime();
	}
	if (ended)
		return kEndOfDataError;
	data->setTime(firstTime);
	return 0;
}

void CAudioChannelJoinerAudioMPU::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("Audio Channel Joiner (") + CString(getAudioTrackOutFormat(0)->getChannelCount()) +
	                            CString(" channels)"));
}

void CAudioChannelJoinerAudioMPU::resetInstance() {}
