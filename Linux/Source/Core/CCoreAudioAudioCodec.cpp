#include "CCoreAudioAudioCodec.h"

#include "AudioConverter.h"
#include "CAudioData.h"
#include "CCoreAudioCodecCBRDecoder.h"
#include "CCoreAudioCodecCBRWithMagicCookieDecoder.h"
#include "CCoreAudioCodecVBRDecoder.h"
#include "CErrors.h"
#include "CLogFile.h"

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

	// The formats handed out, owned here so that codecs on different
	// threads never share them.
	CAudioTrackMediaInfo mDecodingAudioTrackMediaInfo{nullptr};
	CAudioTrackMediaInfo mEncodingAudioTrackMediaInfo{nullptr};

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
	return 0;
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
			if (!internals.mPacketDecoder) {
				CReportError(kUnimplementedError, "setting up MPEG audio decoding without a frame scanner");
				return kUnimplementedError;
			}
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
		internals.mPosition = (request.mPosition != nullptr) ? request.mPosition->getSampleCount() : 0;
		UInt64 error = internals.mPacketDecoder->seek(internals.mPosition);
		if (error != 0)
			return error;
	}
	audioData.setTime(
	    CTimeInfo(CTimeInfo::kFormatSamples, internals.mPosition, mAudioTrackMediaInfo.getSampleRate(false)));

	UInt32 bytesPerPacket = internals.mOutputDescription.mBytesPerPacket;
	UInt32 packetCount = audioData.getBufferByteCount() / bytesPerPacket;
	audioData.reset();
	// A buffer too small for one frame gets none; the stream has not ended.
	if (packetCount == 0)
		return 0;
	Platform::AudioBuffer buffer{internals.mOutputDescription.mChannelsPerFrame, packetCount * bytesPerPacket,
	                             audioData.getData()};
	internals.mPacketDecoderError = 0;
	Platform::AudioConverter::Status status =
	    converter.fill(CCoreAudioAudioCodecInternals::sInputProc, &internals, packetCount, buffer, nullptr);

	UInt32 frameCount = packetCount * internals.mOutputDescription.mFramesPerPacket;
	audioData.setUsedByteCount(frameCount * bytesPerPacket);
	audioData.setFrameCount(frameCount);
	audioData.setPacketCount(frameCount);
	internals.mPosition += frameCount;

	if (status == kPacketDecoderFailedStatus)
		return internals.mPacketDecoderError;
	// The converter's failure is passed on even when no frame came: it is
	// not the end of the data.
	if (status != 0)
		return sMakeOSStatusError(status);
	return (packetCount == 0) ? kEndOfDataError : 0;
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
	return TPtrArray<CAudioTrackMediaInfo*>(&format, false);
}

UInt64 CCoreAudioAudioCodec::performEncode(const CAudioData&, const CTimeInfo&, CTimeInfo&) {
	return kUnimplementedError;
}
