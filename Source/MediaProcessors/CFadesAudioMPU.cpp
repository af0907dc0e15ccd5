#include "CFadesAudioMPU.h"

#include "CAudioDataArray.h"
#include "CFade.h"
#include "CString.h"

#include <algorithm>
#include <limits>

namespace {

constexpr UInt32 kSampleByteCount = sizeof(Float32);
// The channel bitmap of a fade has one bit per channel.
constexpr UInt32 kChannelBitmapBitCount = 64;

// Whether the fade names the channel. Channels past the bitmap are never
// named (a shift by 64 or more would be undefined).
bool sAppliesToChannel(const CFade& fade, UInt32 channel) {
	return (channel < kChannelBitmapBitCount) && (((fade.mChannelBitmap >> channel) & 1) != 0);
}

} // namespace

class CFadesAudioMPUInternals {
public:
	CFadesAudioMPUInternals() {
		mWorkingFormat.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		mWorkingFormat.setBitDepth(32);
		mWorkingFormat.setSampleRate(CAudioTrackMediaInfo::kSampleRateAny);
		mWorkingFormat.setChannels(CAudioTrackMediaInfo::kChannelsAny);
		mWorkingFormat.setDataIsInterleaved(false);
	}

	CAudioTrackMediaInfo mWorkingFormat{nullptr};
	// The fades as given, kept so that every output format rescales from the
	// original times rather than from an earlier rescaling.
	TPtrArray<CFade*> mGivenFades{true};
	// The fades applied: copies of the given ones at the working rate.
	TPtrArray<CFade*> mFades{true};
};

CFadesAudioMPU::CFadesAudioMPU(const TPtrArray<CFade*>& fades)
    : CAudioMPU(1, 1), mInternals(new CFadesAudioMPUInternals) {
	for (CFade* fade : fades) {
		mInternals->mGivenFades.add(new CFade(*fade));
		mInternals->mFades.add(new CFade(*fade));
	}
}

CFadesAudioMPU::~CFadesAudioMPU() {
	delete mInternals;
}

TPtrArray<CAudioTrackMediaInfo*> CFadesAudioMPU::getAudioTrackInFormats(UInt32) {
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mWorkingFormat, false);
}

TPtrArray<CAudioTrackMediaInfo*> CFadesAudioMPU::getAudioTrackOutFormats(UInt32) {
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mWorkingFormat, false);
}

void CFadesAudioMPU::setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) {
	CAudioMPU::setAudioTrackOutFormat(outputTrack, format);
	CFadesAudioMPUInternals& internals = *mInternals;
	internals.mWorkingFormat = format;

	// A rate still open ("any") or otherwise not a rate leaves the times as
	// they were given.
	Float32 sampleRate = format.getSampleRate(false);
	internals.mFades.removeAll();
	for (CFade* givenFade : internals.mGivenFades) {
		auto* fade = new CFade(*givenFade);
		if (sampleRate > 0.0f) {
			fade->mStartTime.setSampleRate(sampleRate);
			fade->mDuration.setSampleRate(sampleRate);
		}
		internals.mFades.add(fade);
	}
}

UInt64 CFadesAudioMPU::readAudioData(UInt32, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                     const SMPUReadRequest* request) {
	UInt64 error = readAudioDataFromSource(0, data, readInfo, request);
	if (error != 0)
		return error;
	CFadesAudioMPUInternals& internals = *mInternals;
	if ((data == nullptr) || (internals.mFades.getCount() == 0))
		return 0;

	// The array's time is the position of its first frame; taken to the
	// working rate, it meets the fades' times.
	CTimeInfo time = data->getTime();
	Float32 sampleRate = internals.mWorkingFormat.getSampleRate(false);
	if (sampleRate > 0.0f)
		time.setSampleRate(sampleRate);
	SInt64 position = SInt64(std::min<UInt64>(time.getSampleCount(), UInt64(std::numeric_limits<SInt64>::max())));

	for (const CFade* fade : internals.mFades) {
		for (UInt32 channel = 0; channel < data->getCount(); channel++) {
			if (!sAppliesToChannel(*fade, channel))
				continue;
			CAudioData& audioData = *data->getAudioData(channel);
			// Never past the buffer, whatever frame count the source claims.
			UInt32 frameCount = std::min(audioData.getFrameCount(), audioData.getBufferByteCount() / kSampleByteCount);
			if ((frameCount == 0) || (audioData.getData() == nullptr))
				continue;
			fade->applyFade(reinterpret_cast<Float32*>(audioData.getData()), frameCount, position, 1);
		}
	}
	return 0;
}

void CFadesAudioMPU::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("Fades Audio MPU"));
}

void CFadesAudioMPU::resetInstance() {}

const TPtrArray<CFade*>& CFadesAudioMPU::getFades() const {
	return mInternals->mFades;
}
