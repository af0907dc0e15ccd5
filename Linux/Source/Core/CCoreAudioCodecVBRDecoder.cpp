#include "CCoreAudioCodecVBRDecoder.h"

#include "AudioStreamDescription.h"
#include "CAudioCodec.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CString.h"

#include <limits>
#include <optional>

namespace {

// Without a maximum from the converter a packet may not exceed this.
constexpr UInt32 kDefaultMaximumPacketSize = 1024 * 1024;

} // namespace

class CCoreAudioCodecVBRDecoderInternals {
public:
	UInt32 mPacketIndex = 0;
	// The media file's table, fetched once: it does not change while the
	// file is read.
	std::optional<TNArray<SAudioPacketLocationInfo>> mPacketLocations;
};

CCoreAudioCodecVBRDecoder::CCoreAudioCodecVBRDecoder(CCoreAudioAudioCodec& codec,
                                                     const Platform::AudioStreamDescription& inputDescription)
    : CCoreAudioCodecDecoder(codec, inputDescription), mInternals(new CCoreAudioCodecVBRDecoderInternals) {}

CCoreAudioCodecVBRDecoder::~CCoreAudioCodecVBRDecoder() {
	delete mInternals;
}

CData CCoreAudioCodecVBRDecoder::getMagicCookie() {
	return getCallbackMagicCookie();
}

UInt64 CCoreAudioCodecVBRDecoder::seek(UInt64& position) {
	UInt64 framesPerPacket = getInputDescription().mFramesPerPacket;
	if (framesPerPacket == 0) {
		CReportError(kParamError, "seeking in packets of unknown frames");
		return kParamError;
	}
	UInt64 index = (position + (framesPerPacket / 2)) / framesPerPacket;
	// Past the last packet the reads end at once.
	mInternals->mPacketIndex = UInt32(std::min<UInt64>(index, std::numeric_limits<UInt32>::max()));
	position = index * framesPerPacket;
	return 0;
}

UInt64 CCoreAudioCodecVBRDecoder::readPackets(CAudioData& audioData) {
	CCoreAudioCodecVBRDecoderInternals& internals = *mInternals;
	if (!internals.mPacketLocations)
		internals.mPacketLocations = getPacketLocations();
	const TNArray<SAudioPacketLocationInfo>& packetLocations = *internals.mPacketLocations;
	if (internals.mPacketIndex >= packetLocations.getCount())
		return CAudioCodec::kEndOfDataError;
	const SAudioPacketLocationInfo& location = packetLocations[internals.mPacketIndex];
	UInt32 maximumPacketSize = (getMaximumPacketSize() > 0) ? getMaximumPacketSize() : kDefaultMaximumPacketSize;
	if (location.mByteCount > maximumPacketSize) {
		// The table comes from the file: a size beyond any packet of the
		// format is damage, and is not allocated.
		CReportError(kParamError, CString("reading packet ") + CString(internals.mPacketIndex) + CString(" of ") +
		                              CString(location.mByteCount) + CString(" bytes"));
		return kParamError;
	}
	if (location.mByteOffset > UInt64(std::numeric_limits<SInt64>::max()))
		return CAudioCodec::kEndOfDataError;
	UInt64 error = setPos(CAudioCodec::kSetPosFromStart, SInt64(location.mByteOffset));
	if (error == 0)
		error = read(audioData, location.mByteCount);
	if (error != 0)
		return error;
	audioData.setFrameCount(location.mFrameCount);
	audioData.setPacketCount(1);
	internals.mPacketIndex++;
	return 0;
}
