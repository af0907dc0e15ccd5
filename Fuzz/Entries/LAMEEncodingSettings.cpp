// The MP3 encoder's settings record, which comes from presets and session
// documents: the bytes read as a record, stored again and read back (it must
// come back equal), then used as they are and after make-legal to encode a
// short tone, so that every value a record can hold reaches LAME. The
// record's length picks the channel count and the sample rate.
#include "AudioCodecRegistrations.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CLAMEAudioCodec.h"
#include "CLAMEAudioCodecEncodingSettings.h"
#include "FuzzSupport.h"
#include "PlatformAudioCodecRegistrations.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Rates MPEG has, and rates the encoder must resample or refuse.
constexpr Float32 kSampleRates[] = {8000, 11025, 22050, 32000, 44100, 48000, 96000, 7000, 1};
constexpr UInt32 kFrameCount = 2 * 1152;

// Takes the encoder's output and lets it seek back to the start.
struct SSink {
	std::vector<UInt8> mBytes;
	UInt64 mPosition = 0;

	static UInt64 sSetPos(void* userData, SInt32 whence, SInt64 offset) {
		SSink& sink = *static_cast<SSink*>(userData);
		if ((whence != CAudioCodec::kSetPosFromStart) || (offset < 0) || (UInt64(offset) > sink.mBytes.size()))
			return kParamError;
		sink.mPosition = UInt64(offset);
		return 0;
	}
	static UInt64 sGetPos(void* userData) { return static_cast<SSink*>(userData)->mPosition; }
	static UInt64 sWrite(void* userData, const CAudioData& audioData) {
		SSink& sink = *static_cast<SSink*>(userData);
		UInt64 end = sink.mPosition + audioData.getUsedByteCount();
		if (sink.mBytes.size() < end)
			sink.mBytes.resize(end);
		std::copy(audioData.getData(), audioData.getData() + audioData.getUsedByteCount(),
		          sink.mBytes.begin() + std::ptrdiff_t(sink.mPosition));
		sink.mPosition = end;
		return 0;
	}
};

void sEncode(const CData& settings, UInt16 channels, Float32 sampleRate) {
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createEncoder(CLAMEAudioCodec::kCodecID));
	if (!codec)
		std::abort();
	SSink sink;
	SAudioCodecEncodeCallbacks callbacks;
	callbacks.mSetPosProc = SSink::sSetPos;
	callbacks.mGetPosProc = SSink::sGetPos;
	callbacks.mWriteProc = SSink::sWrite;
	callbacks.mUserData = &sink;
	codec->setEncodeCallbacks(callbacks);
	codec->setCodecSettings(settings);
	CAudioTrackMediaInfo destination(nullptr);
	destination.setChannels(channels);
	destination.setSampleRate(sampleRate);
	TPtrArray<CAudioTrackMediaInfo*> formats = codec->getEncodingAudioTrackMediaInfos(destination);
	if (formats.getCount() != 1)
		std::abort();
	codec->setEncodingAudioTrackMediaInfo(*formats.getAt(0));

	std::vector<SInt16> samples(size_t(kFrameCount) * channels);
	for (size_t i = 0; i < samples.size(); i++)
		samples[i] = SInt16(8000.0 * std::sin(Float64(i / channels) * 0.06));
	CAudioData buffer(CData(samples.data(), UInt32(samples.size() * 2)), kFrameCount, kFrameCount);
	CTimeInfo duration(0.0f);
	if (codec->encode(buffer, duration) == 0)
		(void)codec->finish(duration);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	CData data = sFuzzData(bytes, size);
	CLAMEAudioCodecEncodingSettings settings(data);
	CData stored = settings.getData();
	if ((stored.getLength() != 24) || !(CLAMEAudioCodecEncodingSettings(stored) == settings))
		std::abort();

	UInt16 channels = UInt16(1 + (size % 2));
	Float32 sampleRate = kSampleRates[(size / 2) % std::size(kSampleRates)];
	sEncode(stored, channels, sampleRate);

	// The same record after make-legal, as the interface stores it.
	std::unique_ptr<CAudioCodecEncodingSettings> encodingSettings(
	    CAudioCodecRegistry::createEncodingSettings(CLAMEAudioCodec::kCodecID));
	if (!encodingSettings)
		std::abort();
	CAudioTrackMediaInfo track(nullptr);
	track.setSampleRate(sampleRate);
	track.setCodecSettings(stored);
	encodingSettings->makeLegal(track);
	sEncode(track.getCodecSettings(), channels, track.getSampleRate(false));
	return 0;
}
