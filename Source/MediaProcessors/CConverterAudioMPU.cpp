/*
 * Wraps one CAudioConverterAudioMPU, made by setup, and passes reads, source wiring, resets and
 * input-chain logging through to it. It also keeps one input and one output format record of its
 * own. setup must run before setAudioTrackInSource or readAudioData, which otherwise fail the nil
 * assertion.
 */
#include "CConverterAudioMPU.h"

#include "CAudioConverterAudioMPU.h"

class CConverterAudioMPUInternals {
public:
	~CConverterAudioMPUInternals() { delete mConverter; }

	// Owned; null until setup succeeds.
	CAudioConverterAudioMPU* mConverter = nullptr;
};

CConverterAudioMPU::CConverterAudioMPU() : CAudioMPU(1, 1), mInternals(new CConverterAudioMPUInternals) {}

CConverterAudioMPU::~CConverterAudioMPU() {
	delete mInternals;
}

// The new converter is set up before the current one is dropped, so a failed setup leaves any
// earlier converter and the recorded formats as they were.
UInt64 CConverterAudioMPU::setup(const CAudioTrackMediaInfo& inputFormat, const CAudioTrackMediaInfo& outputFormat) {
	auto* converter = new CAudioConverterAudioMPU;
	UInt64 error = converter->setup(inputFormat, outputFormat);
	if (error != 0) {
		delete converter;
		return error;
	}
	delete mInternals->mConverter;
	mInternals->mConverter = converter;
	// Formats are recorded only after a successful setup; the format getters below read these
	// records back.
	setAudioTrackInFormat(0, inputFormat);
	setAudioTrackOutFormat(0, outputFormat);
	return 0;
}

void CConverterAudioMPU::setAudioTrackInSource(UInt32 inputTrack, CMPU* sourceUnit, UInt32 sourceTrack) {
	if (AssertFailIfNil(mInternals->mConverter))
		return;
	mInternals->mConverter->setAudioTrackInSource(inputTrack, sourceUnit, sourceTrack);
}

UInt64 CConverterAudioMPU::readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                         const SMPUReadRequest* request) {
	if (AssertFailIfNil(mInternals->mConverter))
		return kNilValueError;
	return mInternals->mConverter->readAudioData(outputTrack, data, readInfo, request);
}

// Unlike a read, a reset before setup is a quiet no-op rather than a failed assertion.
void CConverterAudioMPU::resetPipeline() {
	if (mInternals->mConverter != nullptr)
		mInternals->mConverter->resetPipeline();
}

void CConverterAudioMPU::logAudioInputChain(UInt32 inputTrack, UInt32 indent) {
	if (mInternals->mConverter == nullptr)
		return;
	mInternals->mConverter->logAudioInputChain(inputTrack, indent);
	// The wrapped unit writes the log line for this stage, because this class's own logInstance
	// prints nothing.
	mInternals->mConverter->logInstance(kTrackKindAudio, inputTrack, indent);
}

TPtrArray<CAudioTrackMediaInfo*> CConverterAudioMPU::getAudioTrackInFormats(UInt32 inputTrack) {
	return TPtrArray<CAudioTrackMediaInfo*>(getAudioTrackInFormat(inputTrack), false);
}

TPtrArray<CAudioTrackMediaInfo*> CConverterAudioMPU::getAudioTrackOutFormats(UInt32 outputTrack) {
	return TPtrArray<CAudioTrackMediaInfo*>(getAudioTrackOutFormat(outputTrack), false);
}

void CConverterAudioMPU::logInstance(OSType, UInt32, UInt32) {}

void CConverterAudioMPU::resetInstance() {}
