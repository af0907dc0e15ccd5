#include "CLAMEAudioCodec.h"

#include "CAudioCodecEncodingSettings.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CLAMEAudioCodecEncodingSettings.h"
#include "CMediaInfoBitrateInfo.h"

#include <lame/lame.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {

constexpr UInt32 kBytesPerSample = 2;
constexpr UInt8 kInputBitDepth = 16;

// LAME's advice for the output buffer of n frames: 1.25 n + 7200 bytes. Each
// call takes at most kMaximumFramesPerCall frames, so that the size stays far
// inside LAME's int arguments whatever a buffer holds.
constexpr UInt32 kMaximumFramesPerCall = 65536;
constexpr UInt32 kOutputBufferPadding = 7200;
// The tag frame is one frame: at most 1441 bytes for layer III.
constexpr size_t kTagFrameBufferSize = 2880;

// LAME's modes by the record's stereo modes: left to LAME, mono, stereo,
// joint stereo.
constexpr MPEG_mode kLAMEModes[] = {NOT_SET, MONO, STEREO, JOINT_STEREO};

// The record's bit-rate menus, kbit/s.
constexpr UInt32 kUnchangedRateKilobitRates[] = {8,  16,  24,  32,  40,  48,  56,  64,  80,
                                                 96, 112, 128, 144, 160, 192, 224, 256, 320};
constexpr UInt32 kMPEG1RateKilobitRates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr UInt32 kLowRateKilobitRates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// The sample rates MPEG audio has, the ones of MPEG-1 (which start at 32
// kbit/s and have no 144 kbit/s) and the highest rate of the lower ones.
constexpr UInt32 kSnappedSampleRates[] = {48000, 44100, 32000, 24000, 22050, 16000, 12000};
constexpr UInt32 kSampleRate11025 = 11025;
constexpr UInt32 kSampleRate8000 = 8000;
constexpr UInt32 kSettingsSampleRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr UInt32 kMPEG1MinimumKilobitRate = 32;
constexpr UInt32 kMissingMPEG1KilobitRate = 144;
constexpr UInt32 kLowRateMaximumKilobitRate = 160;

// The bit depth the settings menu shows: MP3 has none.
constexpr UInt8 kPlaceholderBits = 32;
constexpr const char* kPlaceholderBitsText = "n/a";

bool sIsMPEG1SampleRate(Float32 sampleRate) {
	return (sampleRate == 32000.0f) || (sampleRate == 44100.0f) || (sampleRate == 48000.0f);
}

// LAME takes any bit rate and snaps it to one its format has, but a rate of
// hundreds of millions of kbit/s overflows its frame size arithmetic (and,
// with strict ISO compliance, stops the process in an assertion). Records
// come from presets and documents: no rate above LAME's own highest, that of
// its free format, reaches it.
constexpr UInt32 kMaximumKilobitRate = 640;

int sKilobitRate(UInt32 value) {
	return int(std::min(value, kMaximumKilobitRate));
}

} // namespace

class CLAMEAudioCodecInternals {
public:
	CLAMEAudioCodecEncodingSettings mSettings;
	// Made by the first encoded buffer, closed by finishing or with the codec.
	lame_global_flags* mHandle = nullptr;
	// Why the encoder could not start; every later buffer and the finish
	// return it without calling LAME again.
	UInt64 mStartError = 0;
	std::vector<UInt8> mOutputBuffer;
	// The samples of one call, aligned for LAME.
	std::vector<short> mSamples;
	// LAME's last error message, kept by the error callback for the report of
	// the call that failed.
	CString mLastLibraryMessage;
	// The input format handed out; owned here so that codecs on different
	// threads never share it.
	CAudioTrackMediaInfo mEncodingAudioTrackMediaInfo{nullptr};
};

namespace {

// The codec whose LAME calls run on this thread; LAME's report callbacks have
// no client data.
thread_local CLAMEAudioCodecInternals* tCurrentInternals = nullptr;

// Marks the codec as the one driving LAME on this thread while alive.
class SLAMECallScope {
public:
	explicit SLAMECallScope(CLAMEAudioCodecInternals& internals) : mPrevious(tCurrentInternals) {
		tCurrentInternals = &internals;
		internals.mLastLibraryMessage = CString();
	}
	~SLAMECallScope() { tCurrentInternals = mPrevious; }
	SLAMECallScope(const SLAMECallScope&) = delete;
	SLAMECallScope& operator=(const SLAMECallScope&) = delete;

private:
	CLAMEAudioCodecInternals* mPrevious;
};

// LAME's error callback: the message goes to the log as an error and is kept
// for the codec's own report.
void sErrorFunc(const char* format, va_list arguments) {
	if (format == nullptr)
		return;
	va_list sizing;
	va_copy(sizing, arguments);
	int length = std::vsnprintf(nullptr, 0, format, sizing);
	va_end(sizing);
	if (length < 0)
		return;
	std::vector<char> text(size_t(length) + 1, '\0');
	std::vsnprintf(text.data(), text.size(), format, arguments);
	// LAME ends its messages with a line feed; the log adds its own.
	while ((length > 0) && ((text[size_t(length) - 1] == '\n') || (text[size_t(length) - 1] == '\r')))
		text[size_t(--length)] = '\0';
	CString message(text.data());
	CReportErrorMessage(message, CString());
	if (tCurrentInternals != nullptr)
		tCurrentInternals->mLastLibraryMessage = message;
}

// LAME's debug and message callbacks: its configuration print-out and
// progress texts are not wanted.
void sIgnoreFunc(const char*, va_list) {}

CString sWithLibraryMessage(const CString& what, const CLAMEAudioCodecInternals& internals) {
	if (internals.mLastLibraryMessage.getLength() == 0)
		return what;
	return what + CString(" (LAME: ") + internals.mLastLibraryMessage + CString(")");
}

void sLAMEMakeLegal(const CAudioCodecEncodingSettings&, CAudioTrackMediaInfo& audioTrackMediaInfo) {
	CLAMEAudioCodecEncodingSettings settings(audioTrackMediaInfo.getCodecSettings());
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	if (sampleRate == CAudioTrackMediaInfo::kSampleRateUnchanged)
		return;

	UInt32 snappedRate = 0;
	for (UInt32 rate : kSnappedSampleRates)
		if (Float32(rate) <= sampleRate) {
			snappedRate = rate;
			break;
		}
	if (snappedRate == 0)
		snappedRate = (sampleRate >= Float32(kSampleRate11025)) ? kSampleRate11025 : kSampleRate8000;
	audioTrackMediaInfo.setSampleRate(Float32(snappedRate));

	if (sIsMPEG1SampleRate(Float32(snappedRate))) {
		// MPEG-1 starts at 32 kbit/s and has no 144 kbit/s: the neighbour
		// above for the rate and the maximum, below for the minimum.
		if (settings.mBitRate < kMPEG1MinimumKilobitRate)
			settings.mBitRate = kMPEG1MinimumKilobitRate;
		else if (settings.mBitRate == kMissingMPEG1KilobitRate)
			settings.mBitRate = 160;
		if (settings.mMinimumBitRate != 0) {
			if (settings.mMinimumBitRate < kMPEG1MinimumKilobitRate)
				settings.mMinimumBitRate = kMPEG1MinimumKilobitRate;
			else if (settings.mMinimumBitRate == kMissingMPEG1KilobitRate)
				settings.mMinimumBitRate = 128;
		}
		if (settings.mMaximumBitRate != 0) {
			if (settings.mMaximumBitRate < kMPEG1MinimumKilobitRate)
				settings.mMaximumBitRate = kMPEG1MinimumKilobitRate;
			else if (settings.mMaximumBitRate == kMissingMPEG1KilobitRate)
				settings.mMaximumBitRate = 160;
		}
	} else {
		settings.mBitRate = std::min(settings.mBitRate, kLowRateMaximumKilobitRate);
		settings.mMinimumBitRate = std::min(settings.mMinimumBitRate, kLowRateMaximumKilobitRate);
		settings.mMaximumBitRate = std::min(settings.mMaximumBitRate, kLowRateMaximumKilobitRate);
	}
	audioTrackMediaInfo.setCodecSettings(settings.getData());
}

} // namespace

CLAMEAudioCodec::CLAMEAudioCodec() : mInternals(new CLAMEAudioCodecInternals) {}

CLAMEAudioCodec::~CLAMEAudioCodec() {
	if (mInternals->mHandle != nullptr) {
		SLAMECallScope scope(*mInternals);
		lame_close(mInternals->mHandle);
	}
	delete mInternals;
}

CAudioCodec* CLAMEAudioCodec::create(OSType) {
	return new CLAMEAudioCodec;
}

void CLAMEAudioCodec::registerErrorDescriptions() {
	sRegisterErrorDescription(kCantStartError, CString("Can't Start LAME Error"));
	sRegisterErrorDescription(kBufferTooSmallError, CString("Buffer Too Small Error"));
	sRegisterErrorDescription(kMallocError, CString("LAME malloc Error"));
	sRegisterErrorDescription(kPsychoacousticsError, CString("LAME Psychoacoustics Error"));
}

UInt64 CLAMEAudioCodec::getErrorForLAMEResult(int result) {
	switch (result) {
	case -1:
		return kBufferTooSmallError;
	case -2:
		return kMallocError;
	case -3:
		// lame_init_params was not called, or failed.
		return kCantStartError;
	case -4:
		return kPsychoacousticsError;
	default:
		return kAssertFailedError;
	}
}

TPtrArray<const CMediaInfoBitrateInfo*>
CLAMEAudioCodec::getBitRateInfos(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	const UInt32* begin = std::begin(kLowRateKilobitRates);
	const UInt32* end = std::end(kLowRateKilobitRates);
	if (sampleRate == CAudioTrackMediaInfo::kSampleRateUnchanged) {
		begin = std::begin(kUnchangedRateKilobitRates);
		end = std::end(kUnchangedRateKilobitRates);
	} else if (sIsMPEG1SampleRate(sampleRate)) {
		begin = std::begin(kMPEG1RateKilobitRates);
		end = std::end(kMPEG1RateKilobitRates);
	}
	TPtrArray<const CMediaInfoBitrateInfo*> infos;
	for (const UInt32* kilobitRate = begin; kilobitRate != end; kilobitRate++) {
		const CMediaInfoBitrateInfo* info = CMediaInfoBitrateInfo::getCBRBitrateInfo(*kilobitRate * 1000);
		// Every rate of the menus is a row of the shared set.
		if (!AssertFailIfNil(info))
			infos.add(info);
	}
	return infos;
}

TPtrArray<CAudioTrackMediaInfo*>
CLAMEAudioCodec::getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) {
	UInt16 channelCount = destination.getChannelCount();
	if ((channelCount != 1) && (channelCount != 2))
		return TPtrArray<CAudioTrackMediaInfo*>(false);
	CAudioTrackMediaInfo& format = mInternals->mEncodingAudioTrackMediaInfo;
	format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	format.setBitDepth(kInputBitDepth);
	format.setChannels(channelCount);
	format.setDataIsInterleaved(true);
	format.setDataIsBigEndian(std::endian::native == std::endian::big);
	format.setDataIsOffsetBinary(false);
	format.setSampleRate(destination.getSampleRate(false));
	return TPtrArray<CAudioTrackMediaInfo*>(&format, false);
}

void CLAMEAudioCodec::setCodecSettings(const CData& codecSettings) {
	mInternals->mSettings = CLAMEAudioCodecEncodingSettings(codecSettings);
}

UInt64 CLAMEAudioCodec::startEncoder() {
	CLAMEAudioCodecInternals& internals = *mInternals;
	const CLAMEAudioCodecEncodingSettings& settings = internals.mSettings;
	SLAMECallScope scope(internals);
	// Reported under this function's name.
	const char* function = __func__;
	auto fail = [&internals, function](const char* what) {
		sReportError(kCantStartError, sWithLibraryMessage(CString(what), internals), __FILE__, function, __LINE__);
		return kCantStartError;
	};

	internals.mHandle = lame_init();
	if (internals.mHandle == nullptr)
		return fail("making the LAME encoder");
	lame_global_flags* handle = internals.mHandle;

	// The rate as an integer; one outside LAME's range is refused by it.
	Float32 sampleRate = mAudioTrackMediaInfo.getSampleRate(false);
	int inputSampleRate = 0;
	if (sampleRate >= Float32(std::numeric_limits<int>::max()))
		inputSampleRate = std::numeric_limits<int>::max();
	else if (sampleRate > 0.0f)
		inputSampleRate = int(sampleRate);
	if (lame_set_in_samplerate(handle, inputSampleRate) != 0)
		return fail("setting LAME's input sample rate");
	if (lame_set_num_channels(handle, int(mAudioTrackMediaInfo.getChannelCount())) != 0)
		return fail("setting LAME's channel count");
	if (lame_set_quality(handle, settings.mQuality) != 0)
		return fail("setting LAME's quality");
	if ((settings.mStereoMode < std::size(kLAMEModes)) &&
	    (lame_set_mode(handle, kLAMEModes[settings.mStereoMode]) != 0))
		return fail("setting LAME's stereo mode");
	if ((lame_set_errorf(handle, sErrorFunc) != 0) || (lame_set_debugf(handle, sIgnoreFunc) != 0) ||
	    (lame_set_msgf(handle, sIgnoreFunc) != 0))
		return fail("setting LAME's report callbacks");
	if (lame_set_brate(handle, sKilobitRate(settings.mBitRate)) != 0)
		return fail("setting LAME's bit rate");
	if (lame_set_copyright(handle, settings.mAudioIsCopyrighted ? 1 : 0) != 0)
		return fail("setting LAME's copyright flag");
	if (lame_set_original(handle, settings.mOriginalMaterial ? 1 : 0) != 0)
		return fail("setting LAME's original flag");
	if (lame_set_strict_ISO(handle, settings.mEnforceStrictISOCompliance ? 1 : 0) != 0)
		return fail("setting LAME's strict ISO compliance");

	if (settings.mMethod != CLAMEAudioCodecEncodingSettings::kMethodConstantBitRate) {
		bool average = settings.mMethod == CLAMEAudioCodecEncodingSettings::kMethodAverageBitRate;
		if (lame_set_VBR(handle, average ? vbr_abr : vbr_rh) != 0)
			return fail("setting LAME's variable bit rate mode");
		if (lame_set_VBR_q(handle, settings.mQuality) != 0)
			return fail("setting LAME's variable bit rate quality");
		if (average && (lame_set_VBR_mean_bitrate_kbps(handle, sKilobitRate(settings.mBitRate)) != 0))
			return fail("setting LAME's average bit rate");
		// A minimum above the maximum stops LAME's average bit rate loop in
		// an assertion; such a record gets the maximum as its minimum.
		UInt32 minimum = settings.mMinimumBitRate;
		if ((settings.mMaximumBitRate != 0) && (sKilobitRate(minimum) > sKilobitRate(settings.mMaximumBitRate)))
			minimum = settings.mMaximumBitRate;
		if ((minimum != 0) && (lame_set_VBR_min_bitrate_kbps(handle, sKilobitRate(minimum)) != 0))
			return fail("setting LAME's minimum bit rate");
		if (settings.mMinimumStrictlyEnforced && (lame_set_VBR_hard_min(handle, 1) != 0))
			return fail("making LAME's minimum bit rate strict");
		if ((settings.mMaximumBitRate != 0) &&
		    (lame_set_VBR_max_bitrate_kbps(handle, sKilobitRate(settings.mMaximumBitRate)) != 0))
			return fail("setting LAME's maximum bit rate");
	}
	// Without adjustment LAME keeps the input rate; whether it can is decided
	// by lame_init_params.
	if (!settings.mAllowSampleRateAdjustment && (lame_set_out_samplerate(handle, inputSampleRate) != 0))
		CReportWarningMessage(CString("LAME cannot write the input rate of ") + CString(SInt32(inputSampleRate)) +
		                          CString(" Hz; it chooses the output rate itself"),
		                      CString("keeping the input sample rate"));
	if (lame_init_params(handle) != 0)
		return fail("starting LAME with the settings and input format");

	(void)lame_set_nogap_total(handle, 10);
	(void)lame_set_nogap_currentindex(handle, 5);
	lame_print_config(handle);
	return 0;
}

UInt64 CLAMEAudioCodec::writeOutput(int result, UInt32 frameCount, const char* what) {
	CLAMEAudioCodecInternals& internals = *mInternals;
	if (result == 0)
		return 0;
	if (result < 0) {
		UInt64 error = getErrorForLAMEResult(result);
		CReportError(error,
		             sWithLibraryMessage(CString(what) + CString(" (result ") + CString(SInt32(result)) + CString(")"),
		                                 internals));
		return error;
	}
	// LAME never claims more than the buffer it was given.
	if (AssertFailIf(size_t(result) > internals.mOutputBuffer.size()))
		return kAssertFailedError;
	CAudioData output(internals.mOutputBuffer.data(), UInt32(internals.mOutputBuffer.size()), UInt32(result), 0,
	                  frameCount);
	return callWrite(output);
}

UInt64 CLAMEAudioCodec::encodeFrames(const UInt8* bytes, UInt32 frameCount, UInt32 channelCount) {
	CLAMEAudioCodecInternals& internals = *mInternals;
	// 32-bit arithmetic cannot wrap: frameCount is at most kMaximumFramesPerCall.
	UInt32 outputSize = ((frameCount * 5) / 4) + kOutputBufferPadding;
	if (internals.mOutputBuffer.size() < outputSize) {
		// Replaced, never grown in place: no bytes need to survive.
		internals.mOutputBuffer = std::vector<UInt8>(outputSize);
	}
	size_t sampleCount = size_t(frameCount) * channelCount;
	if (internals.mSamples.size() < sampleCount)
		internals.mSamples.resize(sampleCount);
	std::memcpy(internals.mSamples.data(), bytes, sampleCount * kBytesPerSample);

	int result = 0;
	{
		SLAMECallScope scope(internals);
		if (channelCount == 1)
			result = lame_encode_buffer(internals.mHandle, internals.mSamples.data(), internals.mSamples.data(),
			                            int(frameCount), internals.mOutputBuffer.data(),
			                            int(internals.mOutputBuffer.size()));
		else
			result =
			    lame_encode_buffer_interleaved(internals.mHandle, internals.mSamples.data(), int(frameCount),
			                                   internals.mOutputBuffer.data(), int(internals.mOutputBuffer.size()));
	}
	return writeOutput(result, frameCount, "encoding with LAME");
}

UInt64 CLAMEAudioCodec::performEncode(const CAudioData& audioData, const CTimeInfo&, CTimeInfo&) {
	CLAMEAudioCodecInternals& internals = *mInternals;
	UInt32 channelCount = mAudioTrackMediaInfo.getChannelCount();
	if ((channelCount != 1) && (channelCount != 2)) {
		CReportError(kParamError, CString("encoding MP3 from ") + CString(channelCount) + CString(" channels"));
		return kParamError;
	}
	if (internals.mStartError != 0)
		return internals.mStartError;
	if (internals.mHandle == nullptr) {
		UInt64 error = startEncoder();
		if (error != 0) {
			internals.mStartError = error;
			if (internals.mHandle != nullptr) {
				SLAMECallScope scope(internals);
				lame_close(internals.mHandle);
				internals.mHandle = nullptr;
			}
			return error;
		}
	}

	// The whole frames the buffer holds; a trailing partial frame is ignored.
	UInt32 frameByteCount = kBytesPerSample * channelCount;
	UInt32 frameCount = audioData.getUsedByteCount() / frameByteCount;
	const UInt8* bytes = audioData.getData();
	while (frameCount > 0) {
		UInt32 count = std::min(frameCount, kMaximumFramesPerCall);
		UInt64 error = encodeFrames(bytes, count, channelCount);
		if (error != 0)
			return error;
		bytes += size_t(count) * frameByteCount;
		frameCount -= count;
	}
	return 0;
}

UInt64 CLAMEAudioCodec::finishEncode(const CTimeInfo&, CTimeInfo&) {
	CLAMEAudioCodecInternals& internals = *mInternals;
	if (internals.mStartError != 0)
		return internals.mStartError;
	// Nothing was encoded: there is no encoder, and no stream to finish.
	if (internals.mHandle == nullptr)
		return 0;

	if (internals.mOutputBuffer.size() < kOutputBufferPadding)
		internals.mOutputBuffer = std::vector<UInt8>(kOutputBufferPadding);
	int result = 0;
	{
		SLAMECallScope scope(internals);
		result =
		    lame_encode_flush(internals.mHandle, internals.mOutputBuffer.data(), int(internals.mOutputBuffer.size()));
	}
	UInt64 error = writeOutput(result, 0, "flushing LAME");
	if (error != 0)
		return error;

	// The tag frame replaces LAME's place holder, the first frame of the
	// stream, whatever the method: left alone it decodes as a frame of
	// silence and the stream loses its delay and length information.
	std::vector<UInt8> tagFrame(kTagFrameBufferSize);
	size_t tagFrameSize = 0;
	{
		SLAMECallScope scope(internals);
		tagFrameSize = lame_get_lametag_frame(internals.mHandle, tagFrame.data(), tagFrame.size());
	}
	if (tagFrameSize > tagFrame.size()) {
		// LAME tells the size it needs without writing.
		CReportError(kBufferTooSmallError,
		             CString("getting LAME's tag frame of ") + CString(UInt64(tagFrameSize)) + CString(" bytes"));
		return kBufferTooSmallError;
	}
	if (tagFrameSize > 0) {
		error = callSetPos(kSetPosFromStart, 0);
		if (error != 0)
			return error;
		CAudioData tagData(tagFrame.data(), UInt32(tagFrame.size()), UInt32(tagFrameSize), 1, 0);
		error = callWrite(tagData);
		if (error != 0)
			return error;
	}

	{
		SLAMECallScope scope(internals);
		lame_close(internals.mHandle);
	}
	internals.mHandle = nullptr;
	return 0;
}

void sSetupLAMEEncodingSettings(CAudioCodecEncodingSettings& settings) {
	if (settings.getCodecID() != CLAMEAudioCodec::kCodecID)
		return;
	settings.mSettingsUIProc = runLAMEAudioCodecUI;
	settings.mSupportsUnchangedSampleRate = true;
	settings.mSupportsOtherSampleRate = false;
	settings.mSupportsPullUpPullDownSampleRates = false;
	settings.mSupportsSampleRatesAbove64k = false;
	for (UInt32 sampleRate : kSettingsSampleRates)
		settings.addSampleRate(Float32(sampleRate));
	settings.mSupportsUnchangedBits = false;
	settings.addBits(kPlaceholderBits, CString(kPlaceholderBitsText));
	settings.mSupportsUnchangedChannels = true;
	settings.addStandardChannelMaps();
	// LAME encodes mono and stereo only.
	settings.mWritesListedChannelCountsOnly = true;
	settings.setWrittenName(CString("MP3"));
	settings.mMakeLegalProc = sLAMEMakeLegal;
}
