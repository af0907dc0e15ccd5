#include "CCoreAudioAudioCodec.h"

#include "AudioConverter.h"
#include "CAACLCAudioCodecEncodingSettings.h"
#include "CAACLDAudioCodecEncodingSettings.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CCoreAudioCodecCBRDecoder.h"
#include "CCoreAudioCodecCBREncoder.h"
#include "CCoreAudioCodecCBRWithMagicCookieDecoder.h"
#include "CCoreAudioCodecMPEGDecoder.h"
#include "CCoreAudioCodecVBRDecoder.h"
#include "CCoreAudioCodecVBREncoder.h"
#include "CErrors.h"
#include "CLogFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The bytes handed to the converter per read of a CBR stream.
constexpr UInt32 kScratchByteCount = 16384;

enum class EPacketDecoder { kMPEG, kVBR, kCBR, kCBRWithMagicCookie };

// How a codec id decodes: the converter's input format, the frames per
// packet given to it (0: the converter's own), whether packets are handed
// over with descriptions, and which packet decoder fetches them.
struct SDecodeSetup {
	OSType mCodecID;
	UInt32 mFormatID;
	UInt32 mFramesPerPacket;
	bool mUsesPacketDescriptions;
	EPacketDecoder mPacketDecoder;
};

// 'samr' (AMR narrow-band) is listed though no codec of that id is
// registered: no object is ever made for it.
constexpr OSType kCodecIDAMRNarrowBand = sFourCharCode("samr");
constexpr UInt32 kAppleLosslessFramesPerPacket = 4096;

constexpr SDecodeSetup kDecodeSetups[] = {
    {CCoreAudioAudioCodec::kCodecIDMP3CBR, Platform::AudioFormat::kMPEGAudio, 0, true, EPacketDecoder::kMPEG},
    {CCoreAudioAudioCodec::kCodecIDMP3VBR, Platform::AudioFormat::kMPEGAudio, 0, true, EPacketDecoder::kMPEG},
    {CCoreAudioAudioCodec::kCodecIDQDesign2, Platform::AudioFormat::kQDesign2, 0, false,
     EPacketDecoder::kCBRWithMagicCookie},
    {CCoreAudioAudioCodec::kCodecIDQCELP, Platform::AudioFormat::kQCELP, 0, false, EPacketDecoder::kCBR},
    {CCoreAudioAudioCodec::kCodecIDAACLowDelay, Platform::AudioFormat::kAACLowDelay, 0, true, EPacketDecoder::kVBR},
    {CCoreAudioAudioCodec::kCodecIDAppleLossless, Platform::AudioFormat::kAppleLossless, kAppleLosslessFramesPerPacket,
     true, EPacketDecoder::kVBR},
    {CCoreAudioAudioCodec::kCodecIDALaw, Platform::AudioFormat::kALaw, 0, false, EPacketDecoder::kCBR},
    {CCoreAudioAudioCodec::kCodecIDIMA4, Platform::AudioFormat::kIMA4, 0, false, EPacketDecoder::kCBR},
    {CCoreAudioAudioCodec::kCodecIDAACLowComplexity, Platform::AudioFormat::kAAC, 0, true, EPacketDecoder::kVBR},
    {kCodecIDAMRNarrowBand, kCodecIDAMRNarrowBand, 0, true, EPacketDecoder::kCBR},
    {CCoreAudioAudioCodec::kCodecIDULaw, Platform::AudioFormat::kULaw, 0, false, EPacketDecoder::kCBR},
};

const SDecodeSetup* sFindDecodeSetup(OSType codecID) {
	for (const SDecodeSetup& setup : kDecodeSetups)
		if (setup.mCodecID == codecID)
			return &setup;
	return nullptr;
}

enum class EAACSettings { kNone, kLowComplexity, kLowDelay };

// How a codec id encodes: the converter's output format, whether packets
// are asked for one at a time (VBR) or as many as the input holds (CBR), and
// which AAC settings record applies. The decoding-only ids have no row: the
// output format stays 0, which no converter takes.
struct SEncodeSetup {
	OSType mCodecID;
	UInt32 mFormatID;
	bool mVBR;
	EAACSettings mAACSettings;
};

constexpr SEncodeSetup kEncodeSetups[] = {
    {CCoreAudioAudioCodec::kCodecIDAACLowComplexity, Platform::AudioFormat::kAAC, true, EAACSettings::kLowComplexity},
    {CCoreAudioAudioCodec::kCodecIDAACLowDelay, Platform::AudioFormat::kAACLowDelay, true, EAACSettings::kLowDelay},
    {CCoreAudioAudioCodec::kCodecIDAppleLossless, Platform::AudioFormat::kAppleLossless, true, EAACSettings::kNone},
    {CCoreAudioAudioCodec::kCodecIDALaw, Platform::AudioFormat::kALaw, false, EAACSettings::kNone},
    {CCoreAudioAudioCodec::kCodecIDULaw, Platform::AudioFormat::kULaw, false, EAACSettings::kNone},
    {CCoreAudioAudioCodec::kCodecIDIMA4, Platform::AudioFormat::kIMA4, false, EAACSettings::kNone},
};

const SEncodeSetup* sFindEncodeSetup(OSType codecID) {
	for (const SEncodeSetup& setup : kEncodeSetups)
		if (setup.mCodecID == codecID)
			return &setup;
	return nullptr;
}

// The bit-rate control modes that the converter knows; a stored mode beyond
// them is not passed on.
constexpr SInt32 kMaxBitRateControlMode = 3;

// Bytes of the output buffer when the stream is finished; the largest
// packet when that is more (an Apple Lossless packet of 4096 frames of 24-bit
// stereo takes 24 KiB).
constexpr UInt32 kFinishByteCount = 16384;
// The most bytes one fill of a CBR format writes.
constexpr UInt32 kMaxEncodeByteCount = 16 * 1024 * 1024;

// The converter fails its input proc with this when a packet decoder
// failed; the decoder's own error value is kept beside it.
constexpr Platform::AudioConverter::Status kPacketDecoderFailedStatus =
    Platform::AudioConverter::Status(sFourCharCode("pdf!"));

// The description's lines for the log.
void sLogStreamDescription(const char* title, const Platform::AudioStreamDescription& description) {
	sLogMessage(CString(title));
	sLogMessage(CString::format("\tSample Rate:        %.0f", description.mSampleRate));
	sLogMessage(CString("\tFormat ID:          ") + CString(description.mFormatID, true, CString::kOSType));
	sLogMessage(CString::format("\tFormat Flags:       0x%x", description.mFormatFlags));
	sLogMessage(CString::format("\tBytes per Packet:   %u", description.mBytesPerPacket));
	sLogMessage(CString::format("\tFrames per Packet:  %u", description.mFramesPerPacket));
	sLogMessage(CString::format("\tBytes per Frame:    %u", description.mBytesPerFrame));
	sLogMessage(CString::format("\tChannels per Frame: %u", description.mChannelsPerFrame));
	sLogMessage(CString::format("\tBits per Channel:   %u", description.mBitsPerChannel));
}

// The real channel count of a format; 0 for the special words.
UInt32 sChannelCount(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	UInt32 channelCount = audioTrackMediaInfo.getChannelCount();
	return (channelCount > 0xFF) ? 0 : channelCount;
}

// The output description a decoded format asks for.
Platform::AudioStreamDescription sOutputDescription(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	Platform::AudioStreamDescription output;
	output.mSampleRate = Float64(audioTrackMediaInfo.getSampleRate(false));
	output.mFormatID = Platform::AudioFormat::kLinearPCM;
	output.mFormatFlags = Platform::AudioFormatFlags::kFloat | Platform::AudioFormatFlags::kPacked;
	if (audioTrackMediaInfo.getDataIsBigEndian())
		output.mFormatFlags |= Platform::AudioFormatFlags::kBigEndian;
	output.mBitsPerChannel = audioTrackMediaInfo.getBitDepth();
	output.mChannelsPerFrame = sChannelCount(audioTrackMediaInfo);
	output.mBytesPerFrame = (output.mBitsPerChannel / 8) * output.mChannelsPerFrame;
	output.mBytesPerPacket = output.mBytesPerFrame;
	output.mFramesPerPacket = 1;
	return output;
}

} // namespace

class CCoreAudioAudioCodecInternals {
public:
	CCoreAudioAudioCodecInternals(CCoreAudioAudioCodec& codec, OSType codecID) : mCodec(codec), mCodecID(codecID) {}

	CCoreAudioAudioCodec& mCodec;
	OSType mCodecID;
	std::unique_ptr<Platform::AudioConverter> mConverter;
	// The roles of the destination's channels, in the order they come.
	SChannelRoles mDestinationRoles;
	Platform::AudioStreamDescription mInputDescription;
	Platform::AudioStreamDescription mOutputDescription;
	CAudioData mScratchBuffer{kScratchByteCount};
	// For the formats handed over with descriptions: as many as the last
	// read gave packets.
	bool mUsesPacketDescriptions = false;
	std::vector<Platform::AudioPacketDescription> mPacketDescriptions;
	std::unique_ptr<CCoreAudioCodecDecoder> mPacketDecoder;
	UInt64 mPosition = 0;
	// The error of the packet decoder that ended the last fill.
	UInt64 mPacketDecoderError = 0;
	// Decoded frames that are not audio (the packet decoder's leading and
	// trailing frames): those still to be dropped at the start, and, while
	// there are trailing frames, the decoded frames held back until the end
	// of the stream shows which of them are the last (output bytes).
	UInt64 mFramesToDrop = 0;
	std::vector<UInt8> mHeldBytes;
	bool mHeldStreamEnded = false;

	// Encoding: whether input may still come, the track's codec settings,
	// the packet encoder, and the buffer the converter fills.
	bool mMoreInput = false;
	CData mCodecSettings;
	std::unique_ptr<CCoreAudioCodecEncoder> mPacketEncoder;
	std::vector<UInt8> mEncodedBytes;
	std::vector<Platform::AudioPacketDescription> mEncodedPacketDescriptions;

	// The formats handed out, owned here so that codecs on different
	// threads never share them.
	CAudioTrackMediaInfo mDecodingAudioTrackMediaInfo{nullptr};
	CAudioTrackMediaInfo mEncodingAudioTrackMediaInfo{nullptr};

	// Hands the converter the buffer given to performEncode, once: the
	// next call has nothing and answers "no input now", so that the fill
	// stops without ending the stream, until finishEncode ends it.
	static Platform::AudioConverter::Status sEncodeInputProc(Platform::AudioConverter&, UInt32& packetCount,
	                                                         Platform::AudioBuffer& buffer,
	                                                         const Platform::AudioPacketDescription**, void* userData) {
		CCoreAudioAudioCodecInternals& internals = *static_cast<CCoreAudioAudioCodecInternals*>(userData);
		CAudioData& scratch = internals.mScratchBuffer;
		UInt32 bytesPerFrame = std::max<UInt32>(internals.mInputDescription.mBytesPerFrame, 1);
		// Linear PCM: one frame per packet, never more than the bytes hold.
		packetCount = std::min(scratch.getFrameCount(), scratch.getUsedByteCount() / bytesPerFrame);
		buffer.mData = scratch.getData();
		buffer.mByteSize = packetCount * bytesPerFrame;
		scratch.reset();
		return ((packetCount > 0) || !internals.mMoreInput) ? 0 : Platform::AudioConverter::kStatusNoInputNow;
	}

	// The decoding starts over (a new converter, or a seek): what was held
	// goes, and the leading frames are dropped again when it starts at the
	// stream's start.
	void restartDecoding(bool fromStart) {
		mHeldBytes.clear();
		mHeldStreamEnded = false;
		mFramesToDrop = (fromStart && mPacketDecoder) ? mPacketDecoder->getLeadingFrames() : 0;
	}

	// One fill of the converter: up to frameCount frames into the bytes.
	// The converter's failure, or the packet decoder's own error.
	UInt64 fill(void* bytes, UInt32 frameCount, UInt32& outFrameCount) {
		UInt32 bytesPerPacket = mOutputDescription.mBytesPerPacket;
		UInt32 packetCount = frameCount / std::max<UInt32>(mOutputDescription.mFramesPerPacket, 1);
		Platform::AudioBuffer buffer{mOutputDescription.mChannelsPerFrame, packetCount * bytesPerPacket, bytes};
		mPacketDecoderError = 0;
		Platform::AudioConverter::Status status = mConverter->fill(sInputProc, this, packetCount, buffer, nullptr);
		outFrameCount = packetCount * mOutputDescription.mFramesPerPacket;
		if (status == kPacketDecoderFailedStatus)
			return mPacketDecoderError;
		// The converter's failure is passed on even when no frame came: it
		// is not the end of the data.
		return (status != 0) ? sMakeOSStatusError(status) : 0;
	}

	// The next audio frames, up to frameCapacity, into the bytes: the
	// leading frames dropped, the trailing ones held back and dropped at
	// the end. Fewer than asked only at the end of the stream.
	UInt64 readFrames(UInt8* bytes, UInt32 frameCapacity, UInt32& outFrameCount) {
		outFrameCount = 0;
		while (mFramesToDrop > 0) {
			UInt32 count = UInt32(std::min<UInt64>(frameCapacity, mFramesToDrop));
			UInt32 dropped = 0;
			UInt64 error = fill(bytes, count, dropped);
			mFramesToDrop -= std::min<UInt64>(dropped, mFramesToDrop);
			if (error != 0)
				return error;
			if (dropped < count)
				// The stream ended before its audio began.
				mFramesToDrop = 0;
		}
		UInt64 trailing = mPacketDecoder ? mPacketDecoder->getTrailingFrames() : 0;
		if (trailing == 0)
			return fill(bytes, frameCapacity, outFrameCount);

		UInt64 bytesPerFrame = mOutputDescription.mBytesPerPacket;
		while (!mHeldStreamEnded && (mHeldBytes.size() / bytesPerFrame < frameCapacity + trailing)) {
			UInt32 count = UInt32(frameCapacity + trailing - (mHeldBytes.size() / bytesPerFrame));
			std::size_t start = mHeldBytes.size();
			mHeldBytes.resize(start + (count * bytesPerFrame));
			UInt32 decoded = 0;
			UInt64 error = fill(mHeldBytes.data() + start, count, decoded);
			mHeldBytes.resize(start + (decoded * bytesPerFrame));
			if (error != 0)
				return error;
			if (decoded < count)
				mHeldStreamEnded = true;
		}
		UInt64 heldFrames = mHeldBytes.size() / bytesPerFrame;
		UInt64 audioFrames = (heldFrames > trailing) ? heldFrames - trailing : 0;
		outFrameCount = UInt32(std::min<UInt64>(frameCapacity, audioFrames));
		std::size_t byteCount = std::size_t(outFrameCount * bytesPerFrame);
		std::copy(mHeldBytes.begin(), mHeldBytes.begin() + std::ptrdiff_t(byteCount), bytes);
		mHeldBytes.erase(mHeldBytes.begin(), mHeldBytes.begin() + std::ptrdiff_t(byteCount));
		if (mHeldStreamEnded && (outFrameCount == audioFrames))
			// What is left is the padding.
			mHeldBytes.clear();
		return 0;
	}

	static Platform::AudioConverter::Status sInputProc(Platform::AudioConverter&, UInt32& packetCount,
	                                                   Platform::AudioBuffer& buffer,
	                                                   const Platform::AudioPacketDescription** packetDescriptions,
	                                                   void* userData) {
		CCoreAudioAudioCodecInternals& internals = *static_cast<CCoreAudioAudioCodecInternals*>(userData);
		CAudioData& scratch = internals.mScratchBuffer;
		scratch.reset();
		UInt64 error = internals.mPacketDecoder->readPackets(scratch);
		if (error != 0) {
			packetCount = 0;
			if (packetDescriptions != nullptr)
				*packetDescriptions = nullptr;
			if (error == CAudioCodec::kEndOfDataError)
				// No packet: the converter ends the stream.
				return 0;
			// The converter carries a status of 32 bits, which may be 0 in
			// an error value: it gets one of its own, and decode returns
			// the whole value.
			internals.mPacketDecoderError = error;
			return kPacketDecoderFailedStatus;
		}
		buffer.mData = scratch.getData();
		buffer.mByteSize = scratch.getUsedByteCount();
		packetCount = scratch.getPacketCount();
		if (packetDescriptions != nullptr) {
			*packetDescriptions = nullptr;
			if ((packetCount > 0) && internals.mUsesPacketDescriptions) {
				if (internals.mPacketDescriptions.size() < packetCount)
					internals.mPacketDescriptions.resize(packetCount);
				// Every read gives packets of one size: one packet for VBR
				// and MPEG, equal packets for CBR.
				UInt32 packetByteCount = scratch.getUsedByteCount() / packetCount;
				for (UInt32 i = 0; i < packetCount; i++)
					internals.mPacketDescriptions[i] = {SInt64(i) * packetByteCount, 0, packetByteCount};
				*packetDescriptions = internals.mPacketDescriptions.data();
			}
		}
		return 0;
	}
};

CCoreAudioAudioCodec::CCoreAudioAudioCodec(OSType codecID)
    : mInternals(new CCoreAudioAudioCodecInternals(*this, codecID)) {}

CCoreAudioAudioCodec::~CCoreAudioAudioCodec() {
	delete mInternals;
}

CAudioCodec* CCoreAudioAudioCodec::create(OSType codecID) {
	return new CCoreAudioAudioCodec(codecID);
}

UInt64 CCoreAudioAudioCodec::prepareForDecode() {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	auto packetDecoder = std::make_unique<CCoreAudioCodecMPEGDecoder>(*this, internals.mInputDescription);
	OSType codecID = packetDecoder->getCodecID();
	if (codecID != 0) {
		// The decoder of an earlier set-up goes with its converter.
		internals.mConverter.reset();
		internals.mPacketDecoder = std::move(packetDecoder);
	}
	return codecID;
}

TPtrArray<CAudioTrackMediaInfo*>
CCoreAudioAudioCodec::getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) {
	CAudioTrackMediaInfo& format = mInternals->mDecodingAudioTrackMediaInfo;
	format = CAudioTrackMediaInfo(nullptr);
	format.setSampleRate(source.getSampleRate(false));
	format.setChannels(source.getChannels());
	return TPtrArray<CAudioTrackMediaInfo*>(&format, false);
}

void CCoreAudioAudioCodec::setDecodingAudioTrackMediaInfo(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	CAudioCodec::setDecodingAudioTrackMediaInfo(audioTrackMediaInfo);
	// A converter made while the track was identified (for its channels at
	// a default rate) would deliver another format than the one chosen.
	if (internals.mConverter && (internals.mOutputDescription != sOutputDescription(audioTrackMediaInfo)))
		internals.mConverter.reset();
	if (!internals.mConverter)
		(void)setupForDecode(audioTrackMediaInfo);
}

UInt64 CCoreAudioAudioCodec::getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	if (internals.mPacketDecoder)
		return internals.mPacketDecoder->getAudioTrackMediaInfo(audioTrackMediaInfo, flags);

	CAudioTrackMediaInfo format(nullptr);
	format.setChannels(audioTrackMediaInfo.getChannels());
	UInt64 error = setupForDecode(format);
	if (error != 0)
		return error;
	// MPEG audio: the set-up made the packet decoder that knows the stream.
	const SDecodeSetup* setup = sFindDecodeSetup(internals.mCodecID);
	if (setup->mPacketDecoder == EPacketDecoder::kMPEG)
		return internals.mPacketDecoder->getAudioTrackMediaInfo(audioTrackMediaInfo, flags);

	UInt64 byteCount = getDecodeCallbackSize();
	UInt64 bytesPerPacket = internals.mInputDescription.mBytesPerPacket;
	UInt64 framesPerPacket = internals.mInputDescription.mFramesPerPacket;
	// Formats of variable packet size (AAC, Apple Lossless) give no fixed
	// packet size to count by: their duration and bit rate stay unset here
	// instead of dividing by zero.
	if ((bytesPerPacket == 0) || (framesPerPacket == 0))
		return 0;
	UInt64 frameCount = framesPerPacket * (byteCount / bytesPerPacket);
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	if ((flags & kGetAudioTrackMediaInfoDuration) != 0)
		audioTrackMediaInfo.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, frameCount, sampleRate);
	if (((flags & kGetAudioTrackMediaInfoBitRate) != 0) && (frameCount > 0)) {
		Float64 bitRate = Float64(sampleRate) * Float64(byteCount) * 8.0 / Float64(frameCount);
		UInt32 value = 0;
		if (bitRate >= Float64(std::numeric_limits<UInt32>::max()))
			value = std::numeric_limits<UInt32>::max();
		else if (bitRate > 0.0)
			value = UInt32(bitRate);
		audioTrackMediaInfo.setBitRate(value);
	}
	return 0;
}

UInt64 CCoreAudioAudioCodec::setupForDecode(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	const SDecodeSetup* setup = sFindDecodeSetup(internals.mCodecID);
	if (setup == nullptr) {
		CReportError(kParamError, CString("setting up the converter for codec ") +
		                              CString(internals.mCodecID, true, CString::kOSType));
		return kParamError;
	}

	Platform::AudioStreamDescription& input = internals.mInputDescription;
	input = Platform::AudioStreamDescription();
	input.mSampleRate = Float64(audioTrackMediaInfo.getSampleRate(false));
	input.mChannelsPerFrame = sChannelCount(audioTrackMediaInfo);
	input.mFormatID = setup->mFormatID;
	input.mFramesPerPacket = setup->mFramesPerPacket;
	internals.mUsesPacketDescriptions = setup->mUsesPacketDescriptions;
	if (setup->mUsesPacketDescriptions && internals.mPacketDescriptions.empty())
		internals.mPacketDescriptions.resize(1);
	// A packet decoder made before (by prepareForDecode, or by a set-up
	// whose converter was replaced) stays: it reads the description above.
	if (!internals.mPacketDecoder) {
		switch (setup->mPacketDecoder) {
		case EPacketDecoder::kMPEG:
			internals.mPacketDecoder = std::make_unique<CCoreAudioCodecMPEGDecoder>(*this, input);
			break;
		case EPacketDecoder::kVBR:
			internals.mPacketDecoder = std::make_unique<CCoreAudioCodecVBRDecoder>(*this, input);
			break;
		case EPacketDecoder::kCBR:
			internals.mPacketDecoder = std::make_unique<CCoreAudioCodecCBRDecoder>(*this, input);
			break;
		case EPacketDecoder::kCBRWithMagicCookie:
			internals.mPacketDecoder = std::make_unique<CCoreAudioCodecCBRWithMagicCookieDecoder>(*this, input);
			break;
		}
	}

	internals.mOutputDescription = sOutputDescription(audioTrackMediaInfo);
	internals.mConverter.reset();
	Platform::AudioConverter::Status status =
	    Platform::AudioConverter::create(input, internals.mOutputDescription, internals.mConverter);
	if (status != 0) {
		sLogStreamDescription("Source ASBD:", input);
		sLogStreamDescription("Destination ASBD:", internals.mOutputDescription);
		return sMakeOSStatusError(status);
	}

	CData cookie = internals.mPacketDecoder->getMagicCookie();
	if (cookie.getLength() > 0) {
		status = internals.mConverter->setDecompressionCookie(cookie.getBytes(), cookie.getLength());
		if (status != 0) {
			UInt64 error = sMakeOSStatusError(status);
			CReportError(error, "setting decompression magic cookie");
			internals.mConverter.reset();
			return error;
		}
	}

	// Bytes and frames per packet as the converter knows them.
	input = internals.mConverter->getCurrentInputDescription();
	internals.mPacketDecoder->setMaximumPacketSize(internals.mConverter->getMaximumInputPacketSize());
	internals.restartDecoding(internals.mPosition == 0);
	return 0;
}

UInt64 CCoreAudioAudioCodec::decode(CAudioData& audioData, const SMediaReadRequest& request) {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	if (!internals.mConverter) {
		UInt64 error = setupForDecode(mAudioTrackMediaInfo);
		if (error != 0)
			return error;
	}
	Platform::AudioConverter& converter = *internals.mConverter;

	if (request.mMode == SMediaReadRequest::kModeFromPosition) {
		converter.reset();
		UInt64 requested = (request.mPosition != nullptr) ? request.mPosition->getSampleCount() : 0;
		// Positions are those of the audio; the packet decoder counts its
		// leading frames too. From the start they are decoded and dropped;
		// elsewhere the seek goes straight past them.
		UInt64 leading = internals.mPacketDecoder->getLeadingFrames();
		UInt64 position = (requested == 0) ? 0 : requested + leading;
		UInt64 error = internals.mPacketDecoder->seek(position);
		if (error != 0)
			return error;
		internals.mPosition = (requested == 0) ? 0 : position - std::min(position, leading);
		internals.restartDecoding(requested == 0);
	}
	audioData.setTime(
	    CTimeInfo(CTimeInfo::kFormatSamples, internals.mPosition, mAudioTrackMediaInfo.getSampleRate(false)));

	UInt32 bytesPerPacket = internals.mOutputDescription.mBytesPerPacket;
	UInt32 packetCount = audioData.getBufferByteCount() / bytesPerPacket;
	audioData.reset();
	// A buffer too small for one frame gets none; the stream has not ended.
	if (packetCount == 0)
		return 0;
	UInt32 frameCount = 0;
	UInt64 error = internals.readFrames(static_cast<UInt8*>(audioData.getData()),
	                                    packetCount * internals.mOutputDescription.mFramesPerPacket, frameCount);
	audioData.setUsedByteCount(frameCount * bytesPerPacket);
	audioData.setFrameCount(frameCount);
	audioData.setPacketCount(frameCount);
	internals.mPosition += frameCount;
	if (error != 0)
		return error;
	return (frameCount == 0) ? kEndOfDataError : 0;
}

TPtrArray<CAudioTrackMediaInfo*>
CCoreAudioAudioCodec::getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) {
	CAudioTrackMediaInfo& format = mInternals->mEncodingAudioTrackMediaInfo;
	format = CAudioTrackMediaInfo(nullptr);
	if (destination.getCodecTypeID() == kCodecIDAppleLossless) {
		format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		format.setBitDepth(destination.getBitDepth());
	}
	format.setSampleRate(destination.getSampleRate(false));
	format.setChannels(destination.getChannels());
	format.setChannelRoles(destination.getChannelRoles());
	// The format the pipeline hands back keeps only the channel word; the
	// encoder places the channels by the destination's roles.
	// A word that names the stream's own configuration, or no layout, is
	// that configuration, whatever roles the layout table gives the word.
	bool standard = !destination.hasOwnChannelRoles() &&
	                ((destination.getChannels() ==
	                  sGetLayoutForOrder(EChannelOrder::kAAC, destination.getChannelCount())) ||
	                 ((destination.getChannels() >> 8) == 0));
	mInternals->mDestinationRoles = standard ? SChannelRoles() : destination.getChannelRoles();
	return TPtrArray<CAudioTrackMediaInfo*>(&format, false);
}

void CCoreAudioAudioCodec::setCodecSettings(const CData& codecSettings) {
	mInternals->mCodecSettings = codecSettings;
}

UInt32 CCoreAudioAudioCodec::getEncodedPacketCount() const {
	return mInternals->mPacketEncoder ? mInternals->mPacketEncoder->getPacketCount() : 0;
}

CData CCoreAudioAudioCodec::getMagicCookie() {
	return mInternals->mPacketEncoder ? mInternals->mPacketEncoder->getMagicCookie() : CData();
}

UInt64 CCoreAudioAudioCodec::writeEncodedData(const CAudioData& audioData) {
	return callWrite(audioData);
}

UInt64 CCoreAudioAudioCodec::setupForEncode() {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	const SEncodeSetup* setup = sFindEncodeSetup(internals.mCodecID);

	Platform::AudioStreamDescription& input = internals.mInputDescription;
	input = Platform::AudioStreamDescription();
	input.mSampleRate = Float64(mAudioTrackMediaInfo.getSampleRate(false));
	input.mFormatID = Platform::AudioFormat::kLinearPCM;
	input.mFormatFlags = Platform::AudioFormatFlags::kPacked |
	                     ((mAudioTrackMediaInfo.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM)
	                          ? Platform::AudioFormatFlags::kFloat
	                          : Platform::AudioFormatFlags::kSignedInteger);
	if (mAudioTrackMediaInfo.getDataIsBigEndian())
		input.mFormatFlags |= Platform::AudioFormatFlags::kBigEndian;
	input.mBitsPerChannel = mAudioTrackMediaInfo.getBitDepth();
	input.mChannelsPerFrame = sChannelCount(mAudioTrackMediaInfo);
	// A depth that is not a whole number of bytes sits at the top of the
	// whole bytes it takes.
	input.mBytesPerFrame = CAudioData::getBytesPerSample(input.mBitsPerChannel) * input.mChannelsPerFrame;
	input.mBytesPerPacket = input.mBytesPerFrame;
	input.mFramesPerPacket = 1;

	Platform::AudioStreamDescription& output = internals.mOutputDescription;
	output = Platform::AudioStreamDescription();
	output.mSampleRate = input.mSampleRate;
	output.mChannelsPerFrame = input.mChannelsPerFrame;
	if (setup != nullptr) {
		output.mFormatID = setup->mFormatID;
		if (setup->mVBR)
			internals.mPacketEncoder = std::make_unique<CCoreAudioCodecVBREncoder>();
		else
			internals.mPacketEncoder = std::make_unique<CCoreAudioCodecCBREncoder>();
	}

	internals.mConverter.reset();
	Platform::AudioConverter::Status status = Platform::AudioConverter::create(input, output, internals.mConverter);
	if (status != 0) {
		sLogStreamDescription("Source ASBD:", input);
		sLogStreamDescription("Destination ASBD:", output);
		UInt64 error = sMakeOSStatusError(status);
		CString what =
		    CString("creating the audio converter to encode ") + CString(internals.mCodecID, true, CString::kOSType);
		if (status == Platform::AudioConverter::kStatusFormatNotSupported) {
			// Say what was refused (an input the encoder does not take, such
			// as 32-bit samples for Apple Lossless), not only the status code.
			bool isFloat = (input.mFormatFlags & Platform::AudioFormatFlags::kFloat) != 0;
			CString message = CAudioCodecRegistry::getEncoderName(internals.mCodecID) +
			                  CString(" does not take this input: ") + CString(UInt32(input.mBitsPerChannel)) +
			                  CString(isFloat ? "-bit floating-point PCM, " : "-bit integer PCM, ") +
			                  CString(UInt32(input.mSampleRate)) + CString(" Hz, ") +
			                  CString(UInt32(input.mChannelsPerFrame)) + CString(" channels (") +
			                  sGetErrorDescription(error) + CString(")");
			CReportErrorMessage(message, what);
		} else
			CReportError(error, what);
		return error;
	}
	Platform::AudioConverter& converter = *internals.mConverter;

	if ((setup != nullptr) && (setup->mAACSettings != EAACSettings::kNone)) {
		CAACAudioCodecEncodingSettings settings =
		    (setup->mAACSettings == EAACSettings::kLowComplexity)
		        ? CAACAudioCodecEncodingSettings(CAACLCAudioCodecEncodingSettings(internals.mCodecSettings))
		        : CAACAudioCodecEncodingSettings(CAACLDAudioCodecEncodingSettings(internals.mCodecSettings));
		if ((settings.mBitrateControlMode >= 0) && (settings.mBitrateControlMode <= kMaxBitRateControlMode)) {
			status = converter.setBitRateControlMode(UInt32(settings.mBitrateControlMode));
			if (status != 0)
				CReportError(sMakeOSStatusError(status), "setting compression bit rate method");
		}
		// "Recommended" (-1) goes in as 0xFFFFFFFF: the encoder's choice.
		status = converter.setEncodeBitRate(UInt32(settings.mBitrate));
		if (status != 0)
			CReportError(sMakeOSStatusError(status), "setting compression target bit rate");
		status = converter.setCodecQuality(settings.mQuality);
		if (status != 0)
			CReportError(sMakeOSStatusError(status), "setting compression quality");
		// Channels of a layout the stream's channel configurations do not
		// have come in the stream's element order, described by their
		// places; written in the configuration of their count, a full-range
		// channel could play as the LFE channel. An encoder that does not
		// take them stops here, before any packet is written.
		SChannelRoles roles = internals.mDestinationRoles;
		if (roles.isKnown() && !sHaveSamePlaces(roles, sGetChannelRolesForOrder(EChannelOrder::kAAC, roles.mCount))) {
			UInt32 mask = sGetWAVEMaskForChannelRoles(sGetChannelRolesInMaskOrder(roles));
			status = (mask != 0) ? converter.setInputChannelMask(mask)
			                     : Platform::AudioConverter::kStatusPropertyNotSupported;
			if (status != 0) {
				UInt64 error = sMakeOSStatusError(status);
				CReportErrorMessage(CAudioCodecRegistry::getEncoderName(internals.mCodecID) +
				                        CString(" does not write the layout ") + sGetChannelRolesText(roles) +
				                        CString(" (") + sGetErrorDescription(error) + CString(")"),
				                    CString("setting the input channel layout"));
				internals.mConverter.reset();
				return error;
			}
		}
	}

	output = converter.getCurrentOutputDescription();
	// Packets of variable size: each fill asks for one, in a buffer of the
	// largest.
	if (internals.mPacketEncoder->isVBR())
		output.mBytesPerPacket = converter.getMaximumOutputPacketSize();
	internals.mMoreInput = true;
	return 0;
}

UInt64 CCoreAudioAudioCodec::encodePackets(UInt32 byteCapacity, UInt32 packetCount, const CTimeInfo& encodePosition,
                                           CTimeInfo& trackDuration, bool& gotPackets) {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	gotPackets = false;
	if (internals.mEncodedBytes.size() < byteCapacity)
		internals.mEncodedBytes.resize(byteCapacity);
	if (internals.mEncodedPacketDescriptions.size() < packetCount)
		internals.mEncodedPacketDescriptions.resize(packetCount);
	Platform::AudioBuffer buffer{internals.mOutputDescription.mChannelsPerFrame, byteCapacity,
	                             internals.mEncodedBytes.data()};
	Platform::AudioConverter::Status status =
	    internals.mConverter->fill(CCoreAudioAudioCodecInternals::sEncodeInputProc, &internals, packetCount, buffer,
	                               internals.mEncodedPacketDescriptions.data());
	if ((status != 0) && (status != Platform::AudioConverter::kStatusNoInputNow)) {
		UInt64 error = sMakeOSStatusError(status);
		CReportError(error, "encoding audio");
		return error;
	}
	if (packetCount == 0)
		return 0;
	gotPackets = true;
	return internals.mPacketEncoder->writePackets(*this, internals.mOutputDescription, buffer, packetCount,
	                                              internals.mEncodedPacketDescriptions.data(), encodePosition,
	                                              trackDuration);
}

UInt64 CCoreAudioAudioCodec::performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
                                           CTimeInfo& trackDuration) {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	// A converter made for decoding has no packet encoder.
	if (!internals.mConverter || !internals.mPacketEncoder) {
		UInt64 error = setupForEncode();
		if (error != 0)
			return error;
	}
	bool vbr = internals.mPacketEncoder->isVBR();
	UInt32 inputBytesPerPacket = std::max<UInt32>(internals.mInputDescription.mBytesPerPacket, 1);
	UInt32 outputBytesPerPacket = std::max<UInt32>(internals.mOutputDescription.mBytesPerPacket, 1);
	// As many CBR packets as the buffer holds frames, within a bound on the
	// output buffer (the fills go on until the input is used up).
	UInt32 inputPackets =
	    std::min(audioData.getBufferByteCount() / inputBytesPerPacket, kMaxEncodeByteCount / outputBytesPerPacket);
	UInt32 packetCount = vbr ? 1 : inputPackets;
	UInt32 byteCapacity = outputBytesPerPacket * packetCount;

	internals.mScratchBuffer = audioData;
	for (;;) {
		bool gotPackets = false;
		UInt64 error = encodePackets(byteCapacity, packetCount, encodePosition, trackDuration, gotPackets);
		if ((error != 0) || !gotPackets)
			return error;
	}
}

UInt64 CCoreAudioAudioCodec::finishEncode(const CTimeInfo& encodePosition, CTimeInfo& trackDuration) {
	CCoreAudioAudioCodecInternals& internals = *mInternals;
	// A track that never received audio still gets its converter: its
	// stream is empty, but its file wants the codec configuration.
	if (!internals.mConverter || !internals.mPacketEncoder) {
		UInt64 error = setupForEncode();
		if (error != 0)
			return error;
	}
	internals.mMoreInput = false;
	UInt32 byteCapacity = std::max(kFinishByteCount, internals.mOutputDescription.mBytesPerPacket);
	for (;;) {
		bool gotPackets = false;
		UInt64 error = encodePackets(byteCapacity, 1, encodePosition, trackDuration, gotPackets);
		if (error != 0)
			return error;
		if (!gotPackets)
			break;
	}
	return internals.mPacketEncoder->finishEncode(*internals.mConverter);
}
