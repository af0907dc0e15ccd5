#include "FFmpegAudioEncoder.h"

#include "CodecConfiguration.h"
#include "FFmpegChannelOrder.h"
#include "LinearPCMFormat.h"
#include "PCMSampleConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <mutex>
#include <optional>

namespace Platform {

namespace {

constexpr std::uint32_t kMaxChannels = 8;
constexpr std::uint32_t kAACFramesPerPacket = 1024;
constexpr std::uint32_t kAACRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                       22050, 16000, 12000, 11025, 8000,  7350};
// The bit rate, control mode and quality that mean "the encoder's choice".
constexpr std::uint32_t kBitRateRecommended = 0xFFFFFFFF;
constexpr std::uint32_t kMaxBitRateControlMode = 3;
constexpr std::uint32_t kMaxQuality = 127;
// Below this quality the faster of libavcodec's AAC coders is used.
constexpr std::uint32_t kAACQualityForTwoLoopCoder = 64;

constexpr std::uint32_t kAppleLosslessFramesPerPacket = 4096;
// A frame stored without compression behind its header of a few bytes.
constexpr std::uint32_t kAppleLosslessHeaderAllowance = 64;

// The channel layouts by channel count. AAC: those of the MPEG-4 channel
// configurations (a standard layout needs no program configuration element),
// with 6.1 for seven channels. Apple Lossless: the layouts of its own
// channel configurations, as libavcodec's encoder lists them.
constexpr std::uint64_t kAACLayouts[kMaxChannels] = {
    AV_CH_LAYOUT_MONO,         AV_CH_LAYOUT_STEREO,       AV_CH_LAYOUT_SURROUND,     AV_CH_LAYOUT_4POINT0,
    AV_CH_LAYOUT_5POINT0_BACK, AV_CH_LAYOUT_5POINT1_BACK, AV_CH_LAYOUT_6POINT1_BACK, AV_CH_LAYOUT_7POINT1,
};

bool sIsAACRate(double sampleRate) {
	return std::find(std::begin(kAACRates), std::end(kAACRates), sampleRate) != std::end(kAACRates);
}

void sQuietLibraryLog() {
	// The library's own messages would go to standard error; failures reach
	// the caller as statuses instead.
	static std::once_flag sOnce;
	std::call_once(sOnce, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

struct FFmpegAudioEncoder::Internals {
	std::uint32_t mFormatID = 0;
	double mSampleRate = 0.0;
	std::uint32_t mChannelCount = 0;
	// Apple Lossless: 16 or 24.
	std::uint32_t mBitDepth = 0;

	// Settings, taken when the encoder opens. A bit rate of 0 leaves the
	// choice to the encoder.
	std::uint32_t mBitRate = 0;
	std::uint32_t mQuality = kMaxQuality;
	// AAC: the places of channels the stream describes in a program
	// configuration element; 0 for the channel configuration of the count.
	std::uint64_t mProgramMask = 0;

	AVCodecContext* mContext = nullptr;
	AVFrame* mFrame = nullptr;
	AVPacket* mPacket = nullptr;
	std::vector<int> mChannelOrder;
	// Frames not yet sent: mPending[mPendingStart...], interleaved.
	std::vector<double> mPending;
	std::size_t mPendingStart = 0;
	std::int64_t mNextTimeStamp = 0;
	bool mFinished = false;

	// Of the packets made so far.
	std::uint64_t mByteCount = 0;
	std::uint64_t mPacketCount = 0;
	std::uint64_t mFrameCount = 0;
	std::uint32_t mLargestPacket = 0;

	~Internals() { close(); }

	bool isAAC() const { return mFormatID == AudioFormat::kAAC; }

	std::uint32_t getFramesPerPacket() const { return isAAC() ? kAACFramesPerPacket : kAppleLosslessFramesPerPacket; }

	std::uint32_t getMaximumPacketSize() const {
		if (isAAC())
			return AACConfiguration::kMaximumPacketSizePerChannel * mChannelCount;
		return (kAppleLosslessFramesPerPacket * mChannelCount * (mBitDepth / 8)) + kAppleLosslessHeaderAllowance;
	}

	std::uint32_t getMaximumBitRate() const {
		return std::uint32_t(AACConfiguration::kBufferBitsPerChannel * mChannelCount * mSampleRate / kAACFramesPerPacket);
	}

	void close() {
		avcodec_free_context(&mContext);
		av_frame_free(&mFrame);
		av_packet_free(&mPacket);
	}

	void forgetStream() {
		close();
		mPending.clear();
		mPendingStart = 0;
		mNextTimeStamp = 0;
		mFinished = false;
		mByteCount = 0;
		mPacketCount = 0;
		mFrameCount = 0;
		mLargestPacket = 0;
	}

	bool setLayout(const AVCodec& codec) {
		if (isAAC()) {
			std::uint64_t mask = (mProgramMask != 0) ? mProgramMask : kAACLayouts[mChannelCount - 1];
			return av_channel_layout_from_mask(&mContext->ch_layout, mask) == 0;
		}
		for (const AVChannelLayout* layout = codec.ch_layouts; (layout != nullptr) && (layout->nb_channels > 0);
		     layout++)
			if (std::uint32_t(layout->nb_channels) == mChannelCount)
				return av_channel_layout_copy(&mContext->ch_layout, layout) == 0;
		return false;
	}

	// Opens the encoder with the settings when it is not open yet.
	Status open() {
		if (mContext != nullptr)
			return 0;
		const AVCodec* codec = avcodec_find_encoder(isAAC() ? AV_CODEC_ID_AAC : AV_CODEC_ID_ALAC);
		if (codec == nullptr)
			return AudioConverter::kStatusCodecFailure;
		mContext = avcodec_alloc_context3(codec);
		mFrame = av_frame_alloc();
		mPacket = av_packet_alloc();
		if ((mContext == nullptr) || (mFrame == nullptr) || (mPacket == nullptr) || !setLayout(*codec)) {
			close();
			return AudioConverter::kStatusCodecFailure;
		}
		mContext->sample_rate = int(mSampleRate);
		mContext->time_base = AVRational{1, int(mSampleRate)};
		mContext->thread_count = 1;
		// The configuration goes into the extra data, not into the packets.
		mContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
		if (isAAC()) {
			mContext->sample_fmt = AV_SAMPLE_FMT_FLTP;
			// The encoder has one rate control: an average held through its
			// bit reservoir. Every control mode aims at the bit rate.
			mContext->bit_rate = mBitRate;
			(void)av_opt_set(mContext->priv_data, "aac_coder",
			                 (mQuality >= kAACQualityForTwoLoopCoder) ? "twoloop" : "fast", 0);
		} else {
			mContext->sample_fmt = (mBitDepth == 16) ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S32P;
			mContext->bits_per_raw_sample = int(mBitDepth);
		}
		if ((avcodec_open2(mContext, codec, nullptr) < 0) || (mContext->frame_size <= 0)) {
			close();
			return AudioConverter::kStatusCodecFailure;
		}
		mFrame->nb_samples = mContext->frame_size;
		mFrame->format = mContext->sample_fmt;
		mFrame->sample_rate = mContext->sample_rate;
		if ((av_channel_layout_copy(&mFrame->ch_layout, &mContext->ch_layout) < 0) ||
		    (av_frame_get_buffer(mFrame, 0) < 0)) {
			close();
			return AudioConverter::kStatusCodecFailure;
		}
		mChannelOrder = sFFmpegStreamChannelOrder(mContext->ch_layout);
		if (isAAC() && (mProgramMask != 0))
			takeProgramChannelOrder();
		return 0;
	}

	// Channels described by a program configuration element: libavcodec
	// codes its input channels into the element's channels one after the
	// other, whatever its layout calls them (its octagonal element lists the
	// front pair, the centre, a side pair, a back pair and the back centre,
	// while the layout's own order puts the back pair before the back centre
	// and the side pair). Each channel goes where the element places it.
	void takeProgramChannelOrder() {
		AACConfiguration configuration;
		if ((mContext->extradata == nullptr) || (mContext->extradata_size <= 0) ||
		    !AACConfiguration::sRead(mContext->extradata, std::size_t(mContext->extradata_size), configuration))
			return;
		std::optional<std::vector<AVChannel>> channels = sAACProgramChannels(configuration.mProgramElements);
		if (channels && (channels->size() == mChannelCount))
			mChannelOrder = sFFmpegStreamChannelOrder(*channels);
	}

	std::size_t getPendingFrameCount() const { return (mPending.size() - mPendingStart) / mChannelCount; }

	Status receivePackets(EncodedPacketQueue& queue) {
		for (;;) {
			int result = avcodec_receive_packet(mContext, mPacket);
			if ((result == AVERROR(EAGAIN)) || (result == AVERROR_EOF))
				return 0;
			if (result < 0)
				return AudioConverter::kStatusCodecFailure;
			std::uint32_t byteCount = std::uint32_t(mPacket->size);
			if ((mPacket->size <= 0) || (byteCount > getMaximumPacketSize())) {
				av_packet_unref(mPacket);
				return AudioConverter::kStatusCodecFailure;
			}
			std::uint32_t frameCount =
			    (mPacket->duration > 0) ? std::uint32_t(mPacket->duration) : getFramesPerPacket();
			queue.push(mPacket->data, byteCount, frameCount);
			mByteCount += byteCount;
			mPacketCount++;
			mFrameCount += frameCount;
			mLargestPacket = std::max(mLargestPacket, byteCount);
			av_packet_unref(mPacket);
		}
	}

	Status sendFrame(int frameCount, EncodedPacketQueue& queue) {
		if (av_frame_make_writable(mFrame) < 0)
			return AudioConverter::kStatusCodecFailure;
		mFrame->nb_samples = frameCount;
		const double* samples = mPending.data() + mPendingStart;
		for (std::uint32_t channel = 0; channel < mChannelCount; channel++) {
			std::uint8_t* plane = mFrame->extended_data[mChannelOrder[channel]];
			for (int frame = 0; frame < frameCount; frame++) {
				double sample = samples[(std::size_t(frame) * mChannelCount) + channel];
				if (isAAC())
					reinterpret_cast<float*>(plane)[frame] = std::isfinite(sample) ? float(sample) : 0.0f;
				else if (mBitDepth == 16)
					reinterpret_cast<std::int16_t*>(plane)[frame] = std::int16_t(sSampleToInteger(sample, 16));
				else
					// 24-bit samples in the top of 32 bits.
					reinterpret_cast<std::int32_t*>(plane)[frame] = sSampleToInteger(sample, 24) * 256;
			}
		}
		mPendingStart += std::size_t(frameCount) * mChannelCount;
		mFrame->pts = mNextTimeStamp;
		mNextTimeStamp += frameCount;
		return send(mFrame, queue);
	}

	// Sends a frame (null: the end of the stream) and takes the packets.
	Status send(const AVFrame* frame, EncodedPacketQueue& queue) {
		int result = avcodec_send_frame(mContext, frame);
		if (result == AVERROR(EAGAIN)) {
			Status status = receivePackets(queue);
			if (status != 0)
				return status;
			result = avcodec_send_frame(mContext, frame);
		}
		if (result < 0)
			return AudioConverter::kStatusCodecFailure;
		return receivePackets(queue);
	}

	void dropSentFrames() {
		mPending.erase(mPending.begin(), mPending.begin() + std::ptrdiff_t(mPendingStart));
		mPendingStart = 0;
	}
};

FFmpegAudioEncoder::FFmpegAudioEncoder() : mInternals(new Internals) {}

FFmpegAudioEncoder::~FFmpegAudioEncoder() = default;

AudioPacketEncoder::Status FFmpegAudioEncoder::create(const AudioStreamDescription& input,
                                                      const AudioStreamDescription& output,
                                                      std::unique_ptr<AudioPacketEncoder>& encoder) {
	std::uint32_t channelCount = input.mChannelsPerFrame;
	if ((channelCount == 0) || (channelCount > kMaxChannels))
		return AudioConverter::kStatusFormatNotSupported;
	bool integers = (input.mFormatFlags & AudioFormatFlags::kFloat) == 0;
	std::uint32_t bitDepth = 0;
	switch (output.mFormatID) {
	case AudioFormat::kAAC:
		if (!sIsAACRate(input.mSampleRate))
			return AudioConverter::kStatusFormatNotSupported;
		break;
	case AudioFormat::kAppleLossless:
		// A depth between whole bytes (12, 20 bits) is encoded at the depth of
		// the bytes it fills, the top of which it takes: every sample stays.
		bitDepth = 8 * LinearPCMFormat::sGetBytesPerSample(input);
		if (!integers || ((bitDepth != 16) && (bitDepth != 24)) || (input.mSampleRate != std::floor(input.mSampleRate)))
			return AudioConverter::kStatusFormatNotSupported;
		break;
	default:
		return AudioConverter::kStatusFormatNotSupported;
	}
	sQuietLibraryLog();
	std::unique_ptr<FFmpegAudioEncoder> made(new FFmpegAudioEncoder);
	Internals& internals = *made->mInternals;
	internals.mFormatID = output.mFormatID;
	internals.mSampleRate = input.mSampleRate;
	internals.mChannelCount = channelCount;
	internals.mBitDepth = bitDepth;
	// An encoder that libavcodec lacks (a build without it) is found now,
	// not at the first frame.
	Status status = internals.open();
	if (status != 0)
		return AudioConverter::kStatusFormatNotSupported;
	internals.close();
	encoder = std::move(made);
	return 0;
}

void FFmpegAudioEncoder::completeOutputDescription(AudioStreamDescription& output) const {
	const Internals& internals = *mInternals;
	std::uint32_t flags = 0;
	if (!internals.isAAC())
		flags = (internals.mBitDepth == 16) ? AppleLosslessFormatFlags::k16BitSourceData
		                                    : AppleLosslessFormatFlags::k24BitSourceData;
	describeCompressedPackets(output, flags, internals.getFramesPerPacket());
}

std::uint32_t FFmpegAudioEncoder::getMaximumPacketSize() const {
	return mInternals->getMaximumPacketSize();
}

AudioPacketEncoder::Status FFmpegAudioEncoder::encode(const double* samples, std::uint32_t frameCount,
                                                      EncodedPacketQueue& queue) {
	Internals& internals = *mInternals;
	Status status = internals.open();
	if (status != 0)
		return status;
	if (internals.mFinished)
		return AudioConverter::kStatusBadParameter;
	internals.mPending.insert(internals.mPending.end(), samples,
	                          samples + (std::size_t(frameCount) * internals.mChannelCount));
	std::size_t frameSize = std::size_t(internals.mContext->frame_size);
	while ((status == 0) && (internals.getPendingFrameCount() >= frameSize))
		status = internals.sendFrame(int(frameSize), queue);
	internals.dropSentFrames();
	return status;
}

AudioPacketEncoder::Status FFmpegAudioEncoder::finish(EncodedPacketQueue& queue) {
	Internals& internals = *mInternals;
	Status status = internals.open();
	if ((status != 0) || internals.mFinished)
		return status;
	internals.mFinished = true;
	// Both encoders take a shorter last frame.
	std::size_t rest = internals.getPendingFrameCount();
	if (rest > 0)
		status = internals.sendFrame(int(rest), queue);
	internals.dropSentFrames();
	if (status != 0)
		return status;
	return internals.send(nullptr, queue);
}

void FFmpegAudioEncoder::reset() {
	mInternals->forgetStream();
}

AudioPacketEncoder::Status FFmpegAudioEncoder::getCookie(std::vector<std::uint8_t>& cookie) {
	Internals& internals = *mInternals;
	cookie.clear();
	Status status = internals.open();
	if (status != 0)
		return status;
	const AVCodecContext& context = *internals.mContext;
	std::vector<std::uint8_t> extraData(context.extradata, context.extradata + std::max(context.extradata_size, 0));
	double rate = internals.mSampleRate;
	if (internals.isAAC()) {
		cookie = AACConfiguration::sMakeESDescriptorForPackets(extraData, rate, kAACFramesPerPacket,
		                                                       internals.mPacketCount, internals.mByteCount,
		                                                       internals.mLargestPacket, std::uint32_t(context.bit_rate));
	} else {
		std::uint32_t averageBitRate = 0;
		if (internals.mFrameCount > 0)
			averageBitRate = std::uint32_t(double(internals.mByteCount) * 8.0 * rate / double(internals.mFrameCount));
		cookie = AppleLosslessConfiguration::sMakeCookie(extraData, internals.mLargestPacket, averageBitRate);
	}
	return cookie.empty() ? AudioConverter::kStatusCodecFailure : 0;
}

AudioPacketEncoder::Status FFmpegAudioEncoder::setBitRate(std::uint32_t bitRate) {
	Internals& internals = *mInternals;
	if (!internals.isAAC())
		return AudioConverter::kStatusPropertyNotSupported;
	if (internals.mContext != nullptr)
		return AudioConverter::kStatusEncodingStarted;
	if (bitRate == kBitRateRecommended) {
		internals.mBitRate = 0;
		return 0;
	}
	if ((bitRate == 0) || (bitRate > internals.getMaximumBitRate()))
		return AudioConverter::kStatusBadPropertyValue;
	internals.mBitRate = bitRate;
	return 0;
}

AudioPacketEncoder::Status FFmpegAudioEncoder::setBitRateControlMode(std::uint32_t mode) {
	Internals& internals = *mInternals;
	if (!internals.isAAC())
		return AudioConverter::kStatusPropertyNotSupported;
	if (internals.mContext != nullptr)
		return AudioConverter::kStatusEncodingStarted;
	return (mode <= kMaxBitRateControlMode) ? 0 : AudioConverter::kStatusBadPropertyValue;
}

AudioPacketEncoder::Status FFmpegAudioEncoder::setQuality(std::uint32_t quality) {
	Internals& internals = *mInternals;
	if (!internals.isAAC())
		return AudioConverter::kStatusPropertyNotSupported;
	if (internals.mContext != nullptr)
		return AudioConverter::kStatusEncodingStarted;
	if (quality > kMaxQuality)
		return AudioConverter::kStatusBadPropertyValue;
	internals.mQuality = quality;
	return 0;
}

AudioPacketEncoder::Status FFmpegAudioEncoder::setChannelMask(std::uint64_t mask) {
	Internals& internals = *mInternals;
	if (!internals.isAAC())
		return AudioPacketEncoder::setChannelMask(mask);
	if (internals.mContext != nullptr)
		return AudioConverter::kStatusEncodingStarted;
	if ((mask != 0) && (std::uint32_t(std::popcount(mask)) != internals.mChannelCount))
		return AudioConverter::kStatusBadPropertyValue;
	std::uint64_t previous = internals.mProgramMask;
	internals.mProgramMask = mask;
	// The encoder is made now, as at creation, so that a layout it refuses
	// is known before the first frame.
	if (internals.open() != 0) {
		internals.mProgramMask = previous;
		return AudioConverter::kStatusFormatNotSupported;
	}
	internals.close();
	return 0;
}

} // namespace Platform
