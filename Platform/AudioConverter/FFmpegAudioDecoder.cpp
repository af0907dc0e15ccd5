#include "FFmpegAudioDecoder.h"

#include "CodecConfiguration.h"
#include "FFmpegChannelOrder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform {

namespace {

constexpr std::uint32_t kAACLowComplexityFramesPerPacket = 1024;
constexpr std::uint32_t kAACLowDelayFramesPerPacket = 512;
constexpr std::uint32_t kAppleLosslessDefaultFramesPerPacket = 4096;
// The longest MPEG audio frame: layer II at 160 kbit/s and 8000 Hz
// (144 × 160000 ÷ 8000 + 1 padding byte).
constexpr std::uint32_t kMPEGMaximumPacketSize = 2881;
// Layer III frames: 1152 frames at the MPEG-1 rates, 576 below.
constexpr std::uint32_t kMPEGLowestMPEG1Rate = 32000;
constexpr std::uint32_t kMPEG1FramesPerPacket = 1152;
constexpr std::uint32_t kMPEG2FramesPerPacket = 576;
// QCELP as QuickTime stores it: full-rate frames of 35 bytes (a rate byte
// and 34 bytes) of 160 frames.
constexpr std::uint32_t kQCELPBytesPerPacket = 35;
constexpr std::uint32_t kQCELPFramesPerPacket = 160;

// MPEG audio frame header: 11 sync bits, then version, layer (01 layer III,
// 10 layer II, 11 layer I).
constexpr std::uint32_t kMPEGSyncMask = 0xFFE00000;
constexpr unsigned kMPEGLayerShift = 17;
constexpr std::uint32_t kMPEGLayerMask = 3;

void sQuietLibraryLog() {
	// The library's own messages would go to standard error for every
	// damaged packet; a failure reaches the caller as a status instead.
	static std::once_flag sOnce;
	std::call_once(sOnce, [] { av_log_set_level(AV_LOG_QUIET); });
}

bool sIsCBR(std::uint32_t formatID) {
	return (formatID == AudioFormat::kQDesign2) || (formatID == AudioFormat::kQCELP);
}

} // namespace

struct FFmpegAudioDecoder::Internals {
	AudioStreamDescription mInput;
	AVCodecContext* mContext = nullptr;
	AVPacket* mPacket = nullptr;
	AVFrame* mFrame = nullptr;
	AVCodecID mCodecID = AV_CODEC_ID_NONE;

	// What the decoder is opened with.
	std::vector<std::uint8_t> mExtraData;
	bool mHaveCookie = false;
	std::uint32_t mFramesPerPacket = 0;
	std::uint32_t mBytesPerPacket = 0;
	std::uint32_t mMaximumPacketSize = 0;

	std::vector<double> mSamples;
	std::vector<int> mChannelOrder;
	// AAC: the elements of the configuration's program configuration
	// element, if it has one.
	std::vector<AACConfiguration::ProgramElement> mProgramElements;

	~Internals() { close(); }

	void close() {
		avcodec_free_context(&mContext);
		av_packet_free(&mPacket);
		av_frame_free(&mFrame);
		mCodecID = AV_CODEC_ID_NONE;
	}

	// Opens a decoder of the id with the extra data; failure is the given
	// status (a refused configuration or a library failure).
	Status open(AVCodecID codecID, Status failure) {
		close();
		const AVCodec* codec = avcodec_find_decoder(codecID);
		if (codec == nullptr)
			return AudioConverter::kStatusCodecFailure;
		mContext = avcodec_alloc_context3(codec);
		mPacket = av_packet_alloc();
		mFrame = av_frame_alloc();
		if ((mContext == nullptr) || (mPacket == nullptr) || (mFrame == nullptr)) {
			close();
			return AudioConverter::kStatusCodecFailure;
		}
		mContext->thread_count = 1;
		if ((mInput.mSampleRate >= 1.0) && (mInput.mSampleRate <= double(std::numeric_limits<int>::max())))
			mContext->sample_rate = int(mInput.mSampleRate);
		av_channel_layout_default(&mContext->ch_layout, int(mInput.mChannelsPerFrame));
		if (!mExtraData.empty()) {
			// The library reads ahead: its buffers carry zeroed padding.
			mContext->extradata =
			    static_cast<std::uint8_t*>(av_mallocz(mExtraData.size() + AV_INPUT_BUFFER_PADDING_SIZE));
			if (mContext->extradata == nullptr) {
				close();
				return AudioConverter::kStatusCodecFailure;
			}
			std::memcpy(mContext->extradata, mExtraData.data(), mExtraData.size());
			mContext->extradata_size = int(mExtraData.size());
		}
		if (avcodec_open2(mContext, codec, nullptr) < 0) {
			close();
			return failure;
		}
		mCodecID = codecID;
		return 0;
	}

	// Opens the decoder of the format when it is not open yet.
	Status openForFormat() {
		if (mContext != nullptr)
			return 0;
		switch (mInput.mFormatID) {
		case AudioFormat::kAAC:
		case AudioFormat::kAACLowDelay:
			if (!mHaveCookie) {
				// A Low Complexity stream stored without configuration: the
				// described rate and channels are all there is to go by.
				if (mInput.mFormatID != AudioFormat::kAAC)
					return AudioConverter::kStatusBadCookie;
				AACConfiguration configuration;
				if (!AACConfiguration::sMakeLowComplexity(std::uint32_t(mInput.mSampleRate), mInput.mChannelsPerFrame,
				                                          configuration))
					return AudioConverter::kStatusBadCookie;
				mExtraData = configuration.mBytes;
			}
			return open(AV_CODEC_ID_AAC, AudioConverter::kStatusBadCookie);
		case AudioFormat::kAppleLossless:
			return mHaveCookie ? open(AV_CODEC_ID_ALAC, AudioConverter::kStatusBadCookie)
			                   : AudioConverter::kStatusBadCookie;
		case AudioFormat::kQDesign2:
			return mHaveCookie ? open(AV_CODEC_ID_QDM2, AudioConverter::kStatusBadCookie)
			                   : AudioConverter::kStatusBadCookie;
		case AudioFormat::kQCELP:
			return open(AV_CODEC_ID_QCELP, AudioConverter::kStatusCodecFailure);
		default:
			return AudioConverter::kStatusFormatNotSupported;
		}
	}

	// MPEG audio: the decoder of the layer the frame header names.
	Status openForMPEGFrame(const std::uint8_t* bytes, std::uint32_t byteCount) {
		if (byteCount < 4)
			return AudioConverter::kStatusBadPacket;
		std::uint32_t header = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
		                       (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
		if ((header & kMPEGSyncMask) != kMPEGSyncMask)
			return AudioConverter::kStatusBadPacket;
		AVCodecID codecID = AV_CODEC_ID_NONE;
		switch ((header >> kMPEGLayerShift) & kMPEGLayerMask) {
		case 1:
			codecID = AV_CODEC_ID_MP3;
			break;
		case 2:
			codecID = AV_CODEC_ID_MP2;
			break;
		case 3:
			codecID = AV_CODEC_ID_MP1;
			break;
		default:
			return AudioConverter::kStatusBadPacket;
		}
		return (codecID == mCodecID) ? 0 : open(codecID, AudioConverter::kStatusCodecFailure);
	}

	// The frame as interleaved doubles, in the stream's channel order.
	Status takeFrame(DecodedAudioSink& sink) {
		int channelCount = mFrame->ch_layout.nb_channels;
		int frameCount = mFrame->nb_samples;
		if ((channelCount <= 0) || (frameCount < 0))
			return AudioConverter::kStatusBadPacket;
		if (frameCount == 0)
			return 0;
		makeChannelOrder();
		mSamples.resize(std::size_t(frameCount) * std::size_t(channelCount));
		AVSampleFormat format = AVSampleFormat(mFrame->format);
		bool planar = av_sample_fmt_is_planar(format) != 0;
		for (int outputChannel = 0; outputChannel < channelCount; outputChannel++) {
			int channel = mChannelOrder[std::size_t(outputChannel)];
			const std::uint8_t* plane = planar ? mFrame->extended_data[channel] : mFrame->extended_data[0];
			std::size_t stride = planar ? 1 : std::size_t(channelCount);
			std::size_t first = planar ? 0 : std::size_t(channel);
			double* output = mSamples.data() + outputChannel;
			for (int frame = 0; frame < frameCount; frame++) {
				std::size_t index = first + (std::size_t(frame) * stride);
				double value = 0.0;
				switch (av_get_packed_sample_fmt(format)) {
				case AV_SAMPLE_FMT_U8:
					value = (double(plane[index]) - 128.0) / 128.0;
					break;
				case AV_SAMPLE_FMT_S16:
					value = double(reinterpret_cast<const std::int16_t*>(plane)[index]) / 32768.0;
					break;
				case AV_SAMPLE_FMT_S32:
					value = double(reinterpret_cast<const std::int32_t*>(plane)[index]) / 2147483648.0;
					break;
				case AV_SAMPLE_FMT_S64:
					value = double(reinterpret_cast<const std::int64_t*>(plane)[index]) / 9223372036854775808.0;
					break;
				case AV_SAMPLE_FMT_FLT:
					value = double(reinterpret_cast<const float*>(plane)[index]);
					break;
				case AV_SAMPLE_FMT_DBL:
					value = reinterpret_cast<const double*>(plane)[index];
					break;
				default:
					return AudioConverter::kStatusCodecFailure;
				}
				output[std::size_t(frame) * std::size_t(channelCount)] = value;
			}
		}
		double sampleRate = (mFrame->sample_rate > 0) ? double(mFrame->sample_rate) : mInput.mSampleRate;
		return sink.takeFrames(mSamples.data(), std::uint32_t(frameCount), std::uint32_t(channelCount), sampleRate);
	}

	// For the formats whose layouts put the centre first, the decoder's
	// channels sorted into that order; otherwise as they come.
	void makeChannelOrder() {
		bool reorder = (mCodecID == AV_CODEC_ID_AAC) || (mCodecID == AV_CODEC_ID_ALAC);
		if (reorder && (mCodecID == AV_CODEC_ID_AAC) && !mProgramElements.empty()) {
			// A program configuration element: where this program names the
			// places of its channels, they come in the formats' order of
			// those places (libavcodec names no layout for some of them);
			// where it cannot, they keep the order they are decoded in,
			// the element's, whatever layout libavcodec gives them.
			std::optional<std::vector<AVChannel>> channels = sAACProgramChannels(mProgramElements);
			if (!channels) {
				reorder = false;
			} else if ((mFrame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) &&
			           (channels->size() == std::size_t(mFrame->ch_layout.nb_channels))) {
				mChannelOrder = sFFmpegStreamChannelOrder(*channels);
				return;
			}
		}
		if (reorder) {
			mChannelOrder = sFFmpegStreamChannelOrder(mFrame->ch_layout);
			return;
		}
		mChannelOrder.resize(std::size_t(mFrame->ch_layout.nb_channels));
		for (std::size_t i = 0; i < mChannelOrder.size(); i++)
			mChannelOrder[i] = int(i);
	}

	// Every frame the decoder has ready.
	Status receiveFrames(DecodedAudioSink& sink) {
		for (;;) {
			int result = avcodec_receive_frame(mContext, mFrame);
			if ((result == AVERROR(EAGAIN)) || (result == AVERROR_EOF))
				return 0;
			if (result < 0)
				return AudioConverter::kStatusBadPacket;
			Status status = takeFrame(sink);
			av_frame_unref(mFrame);
			if (status != 0)
				return status;
		}
	}

	Status decodePacket(const std::uint8_t* bytes, std::uint32_t byteCount, DecodedAudioSink& sink) {
		// An empty packet would tell the decoder that the stream ended.
		if ((byteCount == 0) || (byteCount > std::uint32_t(std::numeric_limits<int>::max())))
			return AudioConverter::kStatusBadPacket;
		av_packet_unref(mPacket);
		if (av_new_packet(mPacket, int(byteCount)) < 0)
			return AudioConverter::kStatusCodecFailure;
		std::memcpy(mPacket->data, bytes, byteCount);
		int result = avcodec_send_packet(mContext, mPacket);
		if (result == AVERROR(EAGAIN)) {
			Status status = receiveFrames(sink);
			if (status != 0)
				return status;
			result = avcodec_send_packet(mContext, mPacket);
		}
		if (result < 0)
			return AudioConverter::kStatusBadPacket;
		return receiveFrames(sink);
	}
};

bool FFmpegAudioDecoder::sDecodes(std::uint32_t formatID) {
	switch (formatID) {
	case AudioFormat::kAAC:
	case AudioFormat::kAACLowDelay:
	case AudioFormat::kAppleLossless:
	case AudioFormat::kMPEGAudio:
	case AudioFormat::kQDesign2:
	case AudioFormat::kQCELP:
		return true;
	default:
		return false;
	}
}

namespace {

// The configuration of an AAC stream, in any of the forms the decoder takes;
// false for another format or a configuration that cannot be read.
bool sReadAACConfiguration(std::uint32_t formatID, const std::uint8_t* bytes, std::size_t length,
                           AACConfiguration& outConfiguration) {
	return ((formatID == AudioFormat::kAAC) || (formatID == AudioFormat::kAACLowDelay)) && (bytes != nullptr) &&
	       AACConfiguration::sRead(bytes, length, outConfiguration);
}

} // namespace

std::uint64_t FFmpegAudioDecoder::sGetChannelMask(std::uint32_t formatID, const std::uint8_t* bytes,
                                                 std::size_t length) {
	AACConfiguration configuration;
	if (!sReadAACConfiguration(formatID, bytes, length, configuration))
		return 0;
	std::optional<std::vector<AVChannel>> channels = sAACProgramChannels(configuration.mProgramElements);
	if (!channels)
		return 0;
	std::uint64_t mask = 0;
	for (AVChannel channel : *channels)
		mask |= std::uint64_t(1) << unsigned(channel);
	// A place named twice is no layout.
	return (std::size_t(std::popcount(mask)) == channels->size()) ? mask : 0;
}

std::uint32_t FFmpegAudioDecoder::sGetProgramChannelCount(std::uint32_t formatID, const std::uint8_t* bytes,
                                                         std::size_t length) {
	AACConfiguration configuration;
	if (!sReadAACConfiguration(formatID, bytes, length, configuration))
		return 0;
	std::uint32_t count = 0;
	for (const AACConfiguration::ProgramElement& element : configuration.mProgramElements)
		count += element.mPair ? 2 : 1;
	return count;
}

FFmpegAudioDecoder::FFmpegAudioDecoder(const AudioStreamDescription& input) : mInternals(new Internals) {
	sQuietLibraryLog();
	Internals& internals = *mInternals;
	internals.mInput = input;
	std::uint32_t channelCount = std::max<std::uint32_t>(input.mChannelsPerFrame, 1);
	switch (input.mFormatID) {
	case AudioFormat::kAAC:
		internals.mFramesPerPacket = kAACLowComplexityFramesPerPacket;
		internals.mMaximumPacketSize = AACConfiguration::kMaximumPacketSizePerChannel * channelCount;
		break;
	case AudioFormat::kAACLowDelay:
		internals.mFramesPerPacket = kAACLowDelayFramesPerPacket;
		internals.mMaximumPacketSize = AACConfiguration::kMaximumPacketSizePerChannel * channelCount;
		break;
	case AudioFormat::kAppleLossless:
		internals.mFramesPerPacket =
		    (input.mFramesPerPacket != 0) ? input.mFramesPerPacket : kAppleLosslessDefaultFramesPerPacket;
		break;
	case AudioFormat::kMPEGAudio:
		internals.mFramesPerPacket =
		    (input.mSampleRate >= kMPEGLowestMPEG1Rate) ? kMPEG1FramesPerPacket : kMPEG2FramesPerPacket;
		internals.mMaximumPacketSize = kMPEGMaximumPacketSize;
		break;
	case AudioFormat::kQCELP:
		internals.mFramesPerPacket = kQCELPFramesPerPacket;
		internals.mBytesPerPacket = kQCELPBytesPerPacket;
		internals.mMaximumPacketSize = kQCELPBytesPerPacket;
		break;
	default:
		break;
	}
}

FFmpegAudioDecoder::~FFmpegAudioDecoder() = default;

AudioPacketDecoder::Status FFmpegAudioDecoder::setCookie(const std::uint8_t* bytes, std::size_t length) {
	Internals& internals = *mInternals;
	AVCodecID codecID = AV_CODEC_ID_NONE;
	switch (internals.mInput.mFormatID) {
	case AudioFormat::kAAC:
	case AudioFormat::kAACLowDelay: {
		AACConfiguration configuration;
		if (!AACConfiguration::sRead(bytes, length, configuration))
			return AudioConverter::kStatusBadCookie;
		internals.mExtraData = configuration.mBytes;
		internals.mFramesPerPacket = configuration.mFramesPerPacket;
		internals.mProgramElements = configuration.mProgramElements;
		// Configuration 7 is the one of eight channels (7.1).
		std::uint32_t configuredChannels =
		    (configuration.mChannelConfiguration == 7) ? 8 : configuration.mChannelConfiguration;
		std::uint32_t channelCount =
		    std::max<std::uint32_t>({internals.mInput.mChannelsPerFrame, configuredChannels, 1});
		internals.mMaximumPacketSize = AACConfiguration::kMaximumPacketSizePerChannel * channelCount;
		codecID = AV_CODEC_ID_AAC;
		break;
	}
	case AudioFormat::kAppleLossless: {
		AppleLosslessConfiguration configuration;
		if (!AppleLosslessConfiguration::sRead(bytes, length, configuration))
			return AudioConverter::kStatusBadCookie;
		internals.mExtraData = configuration.mBox;
		internals.mFramesPerPacket = configuration.mFramesPerPacket;
		internals.mMaximumPacketSize = configuration.mMaximumPacketSize;
		codecID = AV_CODEC_ID_ALAC;
		break;
	}
	case AudioFormat::kQDesign2: {
		QDesign2Configuration configuration;
		if (!QDesign2Configuration::sRead(bytes, length, configuration))
			return AudioConverter::kStatusBadCookie;
		internals.mExtraData.assign(bytes, bytes + length);
		internals.mFramesPerPacket = configuration.mFramesPerPacket;
		internals.mBytesPerPacket = configuration.mBytesPerPacket;
		internals.mMaximumPacketSize = configuration.mBytesPerPacket;
		codecID = AV_CODEC_ID_QDM2;
		break;
	}
	default:
		// MPEG audio and QCELP carry everything in their packets.
		return 0;
	}
	internals.mHaveCookie = true;
	return internals.open(codecID, AudioConverter::kStatusBadCookie);
}

void FFmpegAudioDecoder::completeInputDescription(AudioStreamDescription& input) const {
	input.mBytesPerPacket = mInternals->mBytesPerPacket;
	input.mFramesPerPacket = mInternals->mFramesPerPacket;
	input.mBytesPerFrame = 0;
	input.mBitsPerChannel = 0;
}

std::uint32_t FFmpegAudioDecoder::getMaximumPacketSize() const {
	const Internals& internals = *mInternals;
	if ((internals.mInput.mFormatID == AudioFormat::kAppleLossless) && (internals.mMaximumPacketSize == 0))
		// Until the configuration says: an uncompressed frame of 32-bit
		// samples behind its header.
		return internals.mFramesPerPacket * std::max<std::uint32_t>(internals.mInput.mChannelsPerFrame, 1) * 4 + 64;
	return internals.mMaximumPacketSize;
}

AudioPacketDecoder::Status FFmpegAudioDecoder::decode(const std::uint8_t* bytes, std::uint32_t byteCount,
                                                      std::uint32_t packetCount, DecodedAudioSink& sink) {
	Internals& internals = *mInternals;
	Status status = (internals.mInput.mFormatID == AudioFormat::kMPEGAudio)
	                    ? internals.openForMPEGFrame(bytes, byteCount)
	                    : internals.openForFormat();
	if (status != 0)
		return status;
	if (!sIsCBR(internals.mInput.mFormatID))
		return internals.decodePacket(bytes, byteCount, sink);
	for (std::uint32_t packet = 0; packet < packetCount; packet++) {
		status = internals.decodePacket(bytes + (std::size_t(packet) * internals.mBytesPerPacket),
		                                internals.mBytesPerPacket, sink);
		if (status != 0)
			return status;
	}
	return 0;
}

AudioPacketDecoder::Status FFmpegAudioDecoder::drain(DecodedAudioSink& sink) {
	Internals& internals = *mInternals;
	if (internals.mContext == nullptr)
		return 0;
	if (avcodec_send_packet(internals.mContext, nullptr) < 0)
		return 0;
	return internals.receiveFrames(sink);
}

void FFmpegAudioDecoder::reset() {
	if (mInternals->mContext != nullptr)
		avcodec_flush_buffers(mInternals->mContext);
}

} // namespace Platform
