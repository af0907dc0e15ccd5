#include "CAudioAnalyzerOutputUnit.h"

#include "CApplication.h"
#include "CAudioDataArray.h"
#include "CAudioWaveformOverview.h"
#include "CString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr UInt32 kSampleByteCount = sizeof(Float32);

// The accumulators of one channel. The sum of squares is kept in double
// precision: in single precision each sample added to a sum of some million
// squares loses most of its bits, and an RMS over a long file came out far
// too low.
struct SChannelInfo {
	Float32 mPeak = 0.0f;
	Float64 mSumOfSquares = 0.0;
	UInt64 mFrameCount = 0;
};

// Sets the quiet flag for its lifetime and then puts back the value it found.
class SQuietScope {
public:
	SQuietScope() : mPrevious(getSuppressWarningAlerts()) { setSuppressWarningAlerts(true); }
	~SQuietScope() { setSuppressWarningAlerts(mPrevious); }
	SQuietScope(const SQuietScope&) = delete;
	SQuietScope& operator=(const SQuietScope&) = delete;

private:
	bool mPrevious;
};

const CAudioTrackMediaInfo& sInputFormat() {
	static const CAudioTrackMediaInfo* sFormat = [] {
		auto* format = new CAudioTrackMediaInfo(nullptr);
		format->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		format->setBitDepth(32);
		format->setSampleRate(CAudioTrackMediaInfo::kSampleRateAny);
		format->setChannels(CAudioTrackMediaInfo::kChannelsAny);
		format->setDataIsInterleaved(true);
		return format;
	}();
	return *sFormat;
}

} // namespace

class CAudioAnalyzerOutputUnitInternals {
public:
	// One interleaved buffer, the whole byte budget.
	CAudioDataArray mReadData{1, CMPU::kAudioDataArrayByteCount};
	CAudioWaveformOverview mOverview{CDictionaryX::mEmpty, CAudioWaveformOverview::kDefaultSamplesPerBlock};
	std::vector<SChannelInfo> mChannels;
};

CAudioAnalyzerOutputUnit::CAudioAnalyzerOutputUnit()
    : CAudioOutputUnitMPU(1), mInternals(new CAudioAnalyzerOutputUnitInternals) {}

CAudioAnalyzerOutputUnit::~CAudioAnalyzerOutputUnit() {
	delete mInternals;
}

TPtrArray<CAudioTrackMediaInfo*> CAudioAnalyzerOutputUnit::getAudioTrackInFormats(UInt32) {
	// The array hands the shared record out without owning it; no caller
	// changes an offered format.
	return TPtrArray<CAudioTrackMediaInfo*>(const_cast<CAudioTrackMediaInfo*>(&sInputFormat()), false);
}

UInt64 CAudioAnalyzerOutputUnit::processNextAudioBuffer(SMPUReadInfo* audioReadInfo, CTimeInfo*) {
	UInt16 channels = getAudioTrackInFormat(0)->getChannels();
	if ((channels == CAudioTrackMediaInfo::kChannelsUnchanged) || (channels == CAudioTrackMediaInfo::kChannelsAny) ||
	    (channels == CAudioTrackMediaInfo::kChannelsSpecial) || (channels == CAudioTrackMediaInfo::kChannelsNoTrack)) {
		CReportError(kParamError, CString("analyzing audio of an input without a channel count"));
		return kParamError;
	}
	UInt32 channelCount = CAudioTrackMediaInfo::getChannelCount(channels);

	CAudioDataArray& readData = mInternals->mReadData;
	UInt64 error;
	{
		SQuietScope quiet;
		error = readAudioDataFromSource(0, &readData, audioReadInfo, &kMPUReadContinue);
	}
	if (error != 0)
		return error;

	const CAudioData& audioData = *readData.getMainAudioData();
	// A source that reports more frames than its bytes hold is held to its
	// bytes.
	UInt64 frameCount =
	    std::min<UInt64>(audioData.getFrameCount(), audioData.getUsedByteCount() / (kSampleByteCount * channelCount));
	if (frameCount == 0)
		return 0;

	std::vector<SChannelInfo>& channelInfos = mInternals->mChannels;
	if (channelInfos.size() < channelCount)
		channelInfos.resize(channelCount);
	const UInt8* bytes = audioData.getData();
	for (UInt32 channel = 0; channel < channelCount; channel++) {
		SChannelInfo& info = channelInfos[channel];
		Float32 peak = info.mPeak;
		Float64 sum = info.mSumOfSquares;
		UInt64 offset = UInt64(channel) * kSampleByteCount;
		for (UInt64 frame = 0; frame < frameCount; frame++, offset += UInt64(channelCount) * kSampleByteCount) {
			Float32 sample;
			std::memcpy(&sample, bytes + offset, sizeof(sample));
			// One bad sample of a float file must not turn the whole
			// measurement into NaN.
			if (std::isnan(sample))
				continue;
			Float32 magnitude = std::fabs(sample);
			if (magnitude > peak)
				peak = magnitude;
			sum += Float64(sample) * Float64(sample);
		}
		info.mPeak = peak;
		info.mSumOfSquares = sum;
		info.mFrameCount += frameCount;
	}

	mInternals->mOverview.addFloatSamples(audioData, UInt16(channelCount));
	return 0;
}

void CAudioAnalyzerOutputUnit::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("Audio Analyzer Output Unit"));
}

void CAudioAnalyzerOutputUnit::resetInstance() {}

void CAudioAnalyzerOutputUnit::getPeakRMSValues(UInt16 channel, Float32* peak, Float32* rms) const {
	Float32 peakValue = 0.0f;
	Float64 rmsValue = 0.0;
	const std::vector<SChannelInfo>& channelInfos = mInternals->mChannels;
	if (channelInfos.empty()) {
		// Nothing measured yet.
	} else if (channel == kAllChannels) {
		Float64 sum = 0.0;
		for (const SChannelInfo& info : channelInfos) {
			peakValue = std::max(peakValue, info.mPeak);
			sum += info.mSumOfSquares;
		}
		// Every channel is weighted by the frames of the first; all channels
		// of one input receive the same frames.
		Float64 sampleCount = Float64(channelInfos.size()) * Float64(channelInfos.front().mFrameCount);
		if (sampleCount > 0.0)
			rmsValue = std::sqrt(sum / sampleCount);
	} else if (!AssertFailIf(channel >= channelInfos.size())) {
		const SChannelInfo& info = channelInfos[channel];
		peakValue = info.mPeak;
		if (info.mFrameCount > 0)
			rmsValue = std::sqrt(info.mSumOfSquares / Float64(info.mFrameCount));
	}
	if (peak != nullptr)
		*peak = peakValue;
	if (rms != nullptr)
		*rms = Float32(rmsValue);
}

UInt32 CAudioAnalyzerOutputUnit::getChannelCount() const {
	return UInt32(mInternals->mChannels.size());
}

CAudioWaveformOverview& CAudioAnalyzerOutputUnit::getAudioWaveformOverview() {
	return mInternals->mOverview;
}
