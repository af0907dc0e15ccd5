/*
 * Chooses the decoder for an input by its format ID: A-law and µ-law go to G711AudioDecoder, IMA4
 * to IMA4AudioDecoder, and any other format to FFmpegAudioDecoder if it takes it. The base
 * setCookie and drain do nothing and report success.
 */
#include "AudioPacketDecoder.h"

#include "FFmpegAudioDecoder.h"
#include "G711AudioDecoder.h"
#include "IMA4AudioDecoder.h"

namespace Platform {

AudioPacketDecoder::Status AudioPacketDecoder::create(const AudioStreamDescription& input,
                                                      std::unique_ptr<AudioPacketDecoder>& decoder) {
	switch (input.mFormatID) {
	case AudioFormat::kALaw:
	case AudioFormat::kULaw:
		decoder = std::make_unique<G711AudioDecoder>(input.mFormatID, input.mChannelsPerFrame, input.mSampleRate);
		return 0;
	case AudioFormat::kIMA4:
		decoder = std::make_unique<IMA4AudioDecoder>(input.mChannelsPerFrame, input.mSampleRate);
		return 0;
	default:
		// A format the FFmpeg decoder does not take is refused here, and decoder is left as it
		// was.
		if (!FFmpegAudioDecoder::sDecodes(input.mFormatID))
			return AudioConverter::kStatusFormatNotSupported;
		decoder = std::make_unique<FFmpegAudioDecoder>(input);
		return 0;
	}
}

AudioPacketDecoder::Status AudioPacketDecoder::setCookie(const std::uint8_t*, std::size_t) {
	return 0;
}

AudioPacketDecoder::Status AudioPacketDecoder::drain(DecodedAudioSink&) {
	return 0;
}

} // namespace Platform
