#include "CodecConfiguration.h"

#include "AudioStreamDescription.h"
#include "ByteReader.h"

#include <iterator>
#include <utility>

namespace Platform {

namespace {

// Sizes and codes of QuickTime boxes: UInt32 size (header included), type.
constexpr std::size_t kBoxHeaderSize = 8;
constexpr std::uint32_t kBoxTypeFormat = sAudioCode("frma");
constexpr std::uint32_t kBoxTypeESDS = sAudioCode("esds");
constexpr std::uint32_t kBoxTypeAppleLossless = sAudioCode("alac");
constexpr std::uint32_t kBoxTypeQDesignAtom = sAudioCode("QDCA");

// MPEG-4 descriptor tags (ISO/IEC 14496-1).
constexpr std::uint8_t kTagESDescriptor = 0x03;
constexpr std::uint8_t kTagDecoderConfigDescriptor = 0x04;
constexpr std::uint8_t kTagDecoderSpecificInfo = 0x05;
// ES descriptor flags: a dependent stream id, a URL, an OCR stream id follow.
constexpr std::uint8_t kESFlagStreamDependence = 0x80;
constexpr std::uint8_t kESFlagURL = 0x40;
constexpr std::uint8_t kESFlagOCRStream = 0x20;
constexpr std::uint8_t kTagSLConfigDescriptor = 0x06;
// Object type, stream type, 24-bit buffer size, maximum and average rates.
constexpr std::size_t kDecoderConfigFixedSize = 13;
// Object type indication of MPEG-4 audio; the stream type byte of an audio
// stream (type 5 in the top six bits, the reserved bit 1 set).
constexpr std::uint8_t kObjectTypeIndicationMPEG4Audio = 0x40;
constexpr std::uint8_t kStreamTypeAudio = 0x15;
// The predefined SL configuration 2, which MPEG-4 files use.
constexpr std::uint8_t kSLConfigPredefinedMP4 = 0x02;

// The sampling frequencies of the 4-bit index; 15 means a 24-bit rate
// follows, 13 and 14 are reserved.
constexpr std::uint32_t kAACSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                             22050, 16000, 12000, 11025, 8000,  7350};
constexpr std::uint32_t kAACExplicitRateIndex = 15;
constexpr std::uint32_t kAACEscapeObjectType = 31;
constexpr std::uint32_t kAACObjectTypeSBR = 5;
constexpr std::uint32_t kAACObjectTypePS = 29;
constexpr std::uint32_t kAACMaxChannelConfiguration = 7;

// Apple Lossless: UInt32 frame length, UInt8 compatible version, bit depth,
// three tuning values, channel count, UInt16 maximum run, UInt32 maximum
// frame bytes, average bit rate and sample rate.
constexpr std::size_t kAppleLosslessConfigSize = 24;
constexpr std::size_t kAppleLosslessBoxSize = kBoxHeaderSize + 4 + kAppleLosslessConfigSize;
// Offsets within the configuration of the two values the encoder's
// statistics replace.
constexpr std::size_t kAppleLosslessMaximumFrameBytesOffset = 12;
constexpr std::size_t kAppleLosslessAverageBitRateOffset = 16;
// 'frma' box: header and the format it names.
constexpr std::size_t kFormatBoxSize = kBoxHeaderSize + 4;
constexpr std::size_t kTerminatorBoxSize = kBoxHeaderSize;
// Streams of longer frames are rejected: the decoder sizes its buffers by
// the frame length, and the encoder writes 4096.
constexpr std::uint32_t kAppleLosslessMaxFrameLength = 65536;
constexpr std::uint32_t kAppleLosslessMaxChannels = 8;

// 'QDCA': size, type, UInt32 version, then UInt32 channels, sample rate,
// bit rate, frames per packet, frame size and bytes per packet.
constexpr std::size_t kQDesignAtomSize = kBoxHeaderSize + 4 + (6 * 4);
constexpr std::uint32_t kQDesignMaxChannels = 2;
constexpr std::uint32_t kQDesignMaxPacketValue = 65536;

void sAppendUInt32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
	for (int shift = 24; shift >= 0; shift -= 8)
		bytes.push_back(std::uint8_t(value >> shift));
}

void sStoreUInt32(std::uint8_t* bytes, std::uint32_t value) {
	for (int i = 0; i < 4; i++)
		bytes[i] = std::uint8_t(value >> (24 - (8 * i)));
}

// A descriptor: tag, length in the four-byte form (seven bits a byte, the
// high bit set on all but the last), body.
void sAppendDescriptor(std::vector<std::uint8_t>& bytes, std::uint8_t tag, const std::vector<std::uint8_t>& body) {
	std::size_t length = body.size();
	bytes.insert(bytes.end(),
	             {tag, std::uint8_t(0x80 | ((length >> 21) & 0x7F)), std::uint8_t(0x80 | ((length >> 14) & 0x7F)),
	              std::uint8_t(0x80 | ((length >> 7) & 0x7F)), std::uint8_t(length & 0x7F)});
	bytes.insert(bytes.end(), body.begin(), body.end());
}

// A descriptor's length: one to four bytes of seven bits each, the high bit
// set on all but the last.
std::size_t sReadDescriptorLength(ByteReader& reader) {
	std::size_t length = 0;
	for (int i = 0; i < 4; i++) {
		std::uint8_t byte = reader.readUInt8();
		length = (length << 7) | (byte & 0x7F);
		if ((byte & 0x80) == 0)
			break;
	}
	return length;
}

// Finds the descriptor of the tag among those the reader holds; its body's
// reader, or false.
bool sFindDescriptor(ByteReader& reader, std::uint8_t tag, ByteReader& body) {
	while ((reader.remaining() >= 2) && !reader.hasFailed()) {
		std::uint8_t found = reader.readUInt8();
		std::size_t length = sReadDescriptorLength(reader);
		ByteReader sub = reader.readSubReader(length);
		if (found == tag) {
			body = sub;
			return true;
		}
	}
	return false;
}

// The AudioSpecificConfig inside an ES descriptor's body.
bool sReadESDescriptor(ByteReader reader, std::vector<std::uint8_t>& audioSpecificConfig) {
	reader.skip(2);
	std::uint8_t flags = reader.readUInt8();
	if ((flags & kESFlagStreamDependence) != 0)
		reader.skip(2);
	if ((flags & kESFlagURL) != 0)
		reader.skip(reader.readUInt8());
	if ((flags & kESFlagOCRStream) != 0)
		reader.skip(2);
	if (reader.hasFailed())
		return false;
	ByteReader decoderConfig(nullptr, 0);
	if (!sFindDescriptor(reader, kTagDecoderConfigDescriptor, decoderConfig))
		return false;
	decoderConfig.skip(kDecoderConfigFixedSize);
	ByteReader specificInfo(nullptr, 0);
	if (decoderConfig.hasFailed() || !sFindDescriptor(decoderConfig, kTagDecoderSpecificInfo, specificInfo))
		return false;
	audioSpecificConfig.assign(specificInfo.getCurrent(), specificInfo.getCurrent() + specificInfo.remaining());
	return true;
}

// An ES descriptor from its tag on.
bool sReadTaggedESDescriptor(ByteReader reader, std::vector<std::uint8_t>& audioSpecificConfig) {
	ByteReader body(nullptr, 0);
	return sFindDescriptor(reader, kTagESDescriptor, body) && sReadESDescriptor(body, audioSpecificConfig);
}

// Whether the bytes begin with a QuickTime box of one of the types.
bool sStartsWithBox(const std::uint8_t* bytes, std::size_t length, std::initializer_list<std::uint32_t> types) {
	ByteReader reader(bytes, length);
	std::uint32_t size = reader.readUInt32();
	std::uint32_t type = reader.readUInt32();
	if (reader.hasFailed() || (size < kBoxHeaderSize))
		return false;
	for (std::uint32_t candidate : types)
		if (type == candidate)
			return true;
	return false;
}

// Walks a chain of boxes; the body of the first of the type (after its
// header), cut to what the chain holds. A size below the header ends the
// chain (the 8-byte terminator of QuickTime has type 0 and ends it too).
bool sFindBox(const std::uint8_t* bytes, std::size_t length, std::uint32_t type, ByteReader& body) {
	ByteReader reader(bytes, length);
	while (reader.remaining() >= kBoxHeaderSize) {
		std::uint32_t size = reader.readUInt32();
		std::uint32_t found = reader.readUInt32();
		if ((size < kBoxHeaderSize) || (found == 0))
			return false;
		ByteReader sub = reader.readSubReader(size - kBoxHeaderSize);
		if (found == type) {
			body = sub;
			return true;
		}
	}
	return false;
}

// GASpecificConfig after its first bit: a core coder's delay when the
// stream depends on one, the extension flag.
constexpr unsigned kCoreCoderDelayBits = 14;

// program_config_element (ISO/IEC 14496-3): instance tag, object type and
// rate index, the counts of front, side, back and low-frequency elements,
// of data and coupling elements, three optional mixdown fields, then each
// front, side and back element (a pair flag and a tag) and each
// low-frequency element (a tag).
constexpr unsigned kPCEHeaderBits = 4 + 2 + 4;
constexpr unsigned kPCEPlacedCountBits = 4;
constexpr unsigned kPCELowFrequencyCountBits = 2;
constexpr unsigned kPCEOtherCountBits = 3 + 4;
constexpr unsigned kPCEMixdownBits = 4;
constexpr unsigned kPCEMatrixMixdownBits = 2 + 1;
constexpr unsigned kPCEElementTagBits = 4;

std::vector<AACConfiguration::ProgramElement> sReadProgramElements(BitReader& bits) {
	using Place = AACConfiguration::ProgramPlace;
	(void)bits.read(kPCEHeaderBits);
	std::uint32_t frontCount = bits.read(kPCEPlacedCountBits);
	std::uint32_t sideCount = bits.read(kPCEPlacedCountBits);
	std::uint32_t backCount = bits.read(kPCEPlacedCountBits);
	std::uint32_t lowFrequencyCount = bits.read(kPCELowFrequencyCountBits);
	(void)bits.read(kPCEOtherCountBits);
	for (unsigned mixdownBits : {kPCEMixdownBits, kPCEMixdownBits, kPCEMatrixMixdownBits})
		if (bits.read(1) != 0)
			(void)bits.read(mixdownBits);
	std::vector<AACConfiguration::ProgramElement> elements;
	for (auto [place, count] : {std::pair{Place::kFront, frontCount}, std::pair{Place::kSide, sideCount},
	                            std::pair{Place::kBack, backCount}}) {
		for (std::uint32_t i = 0; i < count; i++) {
			bool pair = bits.read(1) != 0;
			(void)bits.read(kPCEElementTagBits);
			elements.push_back({place, pair});
		}
	}
	for (std::uint32_t i = 0; i < lowFrequencyCount; i++) {
		(void)bits.read(kPCEElementTagBits);
		elements.push_back({Place::kLowFrequency, false});
	}
	if (bits.hasFailed())
		elements.clear();
	return elements;
}

bool sParseAudioSpecificConfig(AACConfiguration& configuration) {
	BitReader bits(configuration.mBytes.data(), configuration.mBytes.size());
	auto readObjectType = [&bits] {
		std::uint32_t objectType = bits.read(5);
		return (objectType == kAACEscapeObjectType) ? 32 + bits.read(6) : objectType;
	};
	auto readSampleRate = [&bits]() -> std::uint32_t {
		std::uint32_t index = bits.read(4);
		if (index == kAACExplicitRateIndex)
			return bits.read(24);
		return (index < std::size(kAACSampleRates)) ? kAACSampleRates[index] : 0;
	};

	std::uint32_t objectType = readObjectType();
	std::uint32_t sampleRate = readSampleRate();
	std::uint32_t channelConfiguration = bits.read(4);
	if ((objectType == kAACObjectTypeSBR) || (objectType == kAACObjectTypePS)) {
		// Explicit SBR or PS: the extension's rate, then the core's type.
		(void)readSampleRate();
		objectType = readObjectType();
	}
	// GASpecificConfig's first bit, for the object types that have one.
	bool shortFrames = false;
	switch (objectType) {
	case 1:
	case 2:
	case 3:
	case 4:
	case 6:
	case 7:
	case 17:
	case 19:
	case 20:
	case 21:
	case 22:
	case 23:
		shortFrames = bits.read(1) != 0;
		if (channelConfiguration == 0) {
			// On a copy: a configuration cut short after its first bit is
			// still one whose channels are counted by the file.
			BitReader rest = bits;
			if (rest.read(1) != 0)
				(void)rest.read(kCoreCoderDelayBits);
			(void)rest.read(1);
			if (!rest.hasFailed())
				configuration.mProgramElements = sReadProgramElements(rest);
		}
		break;
	default:
		break;
	}
	if (bits.hasFailed() || (objectType == 0) || (sampleRate == 0) ||
	    (channelConfiguration > kAACMaxChannelConfiguration))
		return false;
	configuration.mObjectType = objectType;
	configuration.mSampleRate = sampleRate;
	configuration.mChannelConfiguration = channelConfiguration;
	if (objectType == AACConfiguration::kObjectTypeLowDelay)
		configuration.mFramesPerPacket = shortFrames ? 480 : 512;
	else
		configuration.mFramesPerPacket = shortFrames ? 960 : 1024;
	return true;
}

} // namespace

bool AACConfiguration::sRead(const std::uint8_t* bytes, std::size_t length, AACConfiguration& configuration) {
	configuration = AACConfiguration();
	std::vector<std::uint8_t> found;
	bool haveDescriptor = false;
	ByteReader box(nullptr, 0);
	if ((length > 0) && (bytes[0] == kTagESDescriptor))
		haveDescriptor = sReadTaggedESDescriptor(ByteReader(bytes, length), found);
	if (!haveDescriptor && sStartsWithBox(bytes, length, {kBoxTypeESDS, kBoxTypeFormat}) &&
	    sFindBox(bytes, length, kBoxTypeESDS, box)) {
		// The box body: version and flags, then the ES descriptor.
		box.skip(4);
		haveDescriptor = !box.hasFailed() && sReadTaggedESDescriptor(box, found);
	}
	if (haveDescriptor)
		configuration.mBytes = found;
	else
		configuration.mBytes.assign(bytes, bytes + length);
	return sParseAudioSpecificConfig(configuration);
}

bool AACConfiguration::sMakeLowComplexity(std::uint32_t sampleRate, std::uint32_t channelCount,
                                          AACConfiguration& configuration) {
	configuration = AACConfiguration();
	std::uint32_t index = 0;
	while ((index < std::size(kAACSampleRates)) && (kAACSampleRates[index] != sampleRate))
		index++;
	if ((index == std::size(kAACSampleRates)) || (channelCount == 0) || (channelCount > 2))
		return false;
	// 5 bits object type, 4 bits rate index, 4 bits channel configuration,
	// 3 bits of GASpecificConfig (all 0).
	std::uint32_t bits = (kObjectTypeLowComplexity << 11) | (index << 7) | (channelCount << 3);
	configuration.mBytes = {std::uint8_t(bits >> 8), std::uint8_t(bits & 0xFF)};
	return sParseAudioSpecificConfig(configuration);
}

bool AACConfiguration::sMakeLowDelay(std::uint32_t sampleRate, std::uint32_t channelConfiguration,
                                     std::uint32_t framesPerPacket, AACConfiguration& configuration) {
	configuration = AACConfiguration();
	std::uint32_t index = 0;
	while ((index < std::size(kAACSampleRates)) && (kAACSampleRates[index] != sampleRate))
		index++;
	if ((index == std::size(kAACSampleRates)) || (channelConfiguration == 0) ||
	    (channelConfiguration > kAACMaxChannelConfiguration) || ((framesPerPacket != 512) && (framesPerPacket != 480)))
		return false;
	// 5 bits object type, 4 bits rate index, 4 bits channel configuration;
	// GASpecificConfig: frame length flag, depends on core coder 0,
	// extension flag 1 (required of the error-resilient types), the three
	// resilience flags 0 (sections, scalefactors and spectral data coded as
	// in Low Complexity), extension flag 3 0; then epConfig 0 (2 bits). 22
	// bits, padded with zeros to 3 bytes.
	std::uint32_t bits = (kObjectTypeLowDelay << 17) | (index << 13) | (channelConfiguration << 9) |
	                     (std::uint32_t(framesPerPacket == 480) << 8) | (1u << 6);
	bits <<= 2;
	configuration.mBytes = {std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
	return sParseAudioSpecificConfig(configuration);
}

std::vector<std::uint8_t> AACConfiguration::sMakeESDescriptor(const std::vector<std::uint8_t>& audioSpecificConfig,
                                                              std::uint32_t bufferSize, std::uint32_t maximumBitRate,
                                                              std::uint32_t averageBitRate) {
	std::vector<std::uint8_t> decoderConfig = {kObjectTypeIndicationMPEG4Audio, kStreamTypeAudio,
	                                           std::uint8_t(bufferSize >> 16), std::uint8_t(bufferSize >> 8),
	                                           std::uint8_t(bufferSize)};
	sAppendUInt32(decoderConfig, maximumBitRate);
	sAppendUInt32(decoderConfig, averageBitRate);
	sAppendDescriptor(decoderConfig, kTagDecoderSpecificInfo, audioSpecificConfig);

	// ES id 0 and no flags: no dependence, URL or OCR stream.
	std::vector<std::uint8_t> esBody = {0, 0, 0};
	sAppendDescriptor(esBody, kTagDecoderConfigDescriptor, decoderConfig);
	sAppendDescriptor(esBody, kTagSLConfigDescriptor, {kSLConfigPredefinedMP4});
	std::vector<std::uint8_t> descriptor;
	sAppendDescriptor(descriptor, kTagESDescriptor, esBody);
	return descriptor;
}

std::vector<std::uint8_t> AACConfiguration::sMakeESDescriptorForPackets(
    const std::vector<std::uint8_t>& audioSpecificConfig, double sampleRate, std::uint32_t framesPerPacket,
    std::uint64_t packetCount, std::uint64_t byteCount, std::uint32_t largestPacket, std::uint32_t targetBitRate) {
	std::uint32_t maximumBitRate = targetBitRate;
	std::uint32_t averageBitRate = targetBitRate;
	if (packetCount > 0) {
		maximumBitRate = std::uint32_t(double(largestPacket) * 8.0 * sampleRate / framesPerPacket);
		averageBitRate =
		    std::uint32_t(double(byteCount) * 8.0 * sampleRate / (double(packetCount) * double(framesPerPacket)));
	}
	return sMakeESDescriptor(audioSpecificConfig, largestPacket, maximumBitRate, averageBitRate);
}

bool AppleLosslessConfiguration::sRead(const std::uint8_t* bytes, std::size_t length,
                                       AppleLosslessConfiguration& configuration) {
	configuration = AppleLosslessConfiguration();
	ByteReader config(bytes, length);
	if (sStartsWithBox(bytes, length, {kBoxTypeAppleLossless, kBoxTypeFormat})) {
		ByteReader box(nullptr, 0);
		if (!sFindBox(bytes, length, kBoxTypeAppleLossless, box))
			return false;
		// Version and flags.
		box.skip(4);
		config = box;
	}
	if (config.remaining() < kAppleLosslessConfigSize)
		return false;
	const std::uint8_t* configBytes = config.getCurrent();
	std::uint32_t framesPerPacket = config.readUInt32();
	config.skip(1);
	std::uint32_t bitDepth = config.readUInt8();
	config.skip(3);
	std::uint32_t channelCount = config.readUInt8();
	config.skip(2);
	std::uint32_t maximumPacketSize = config.readUInt32();
	config.skip(4);
	std::uint32_t sampleRate = config.readUInt32();
	if (config.hasFailed() || (framesPerPacket == 0) || (framesPerPacket > kAppleLosslessMaxFrameLength) ||
	    (channelCount == 0) || (channelCount > kAppleLosslessMaxChannels) ||
	    ((bitDepth != 16) && (bitDepth != 20) && (bitDepth != 24) && (bitDepth != 32)))
		return false;

	configuration.mFramesPerPacket = framesPerPacket;
	configuration.mBitDepth = bitDepth;
	configuration.mChannelCount = channelCount;
	configuration.mSampleRate = sampleRate;
	// A frame that does not compress is stored as it is, behind a header of
	// a few bytes; a stated maximum below that is not trusted. Its samples
	// take their depth in bits, 20-bit ones too: 2.5 bytes each.
	std::uint32_t uncompressedSize = ((framesPerPacket * channelCount * bitDepth) + 7) / 8 + 64;
	configuration.mMaximumPacketSize = std::max(maximumPacketSize, uncompressedSize);
	configuration.mBox = {0, 0, 0, std::uint8_t(kAppleLosslessBoxSize), 'a', 'l', 'a', 'c', 0, 0, 0, 0};
	configuration.mBox.insert(configuration.mBox.end(), configBytes, configBytes + kAppleLosslessConfigSize);
	return true;
}

std::vector<std::uint8_t> AppleLosslessConfiguration::sMakeBox(std::uint32_t framesPerPacket, std::uint32_t bitDepth,
                                                               std::uint32_t channelCount,
                                                               std::uint32_t maximumPacketSize,
                                                               std::uint32_t averageBitRate, std::uint32_t sampleRate) {
	std::vector<std::uint8_t> box;
	sAppendUInt32(box, kAppleLosslessBoxSize);
	sAppendUInt32(box, kBoxTypeAppleLossless);
	// Version and flags.
	sAppendUInt32(box, 0);
	sAppendUInt32(box, framesPerPacket);
	// The compatible version, 0.
	box.push_back(0);
	box.push_back(std::uint8_t(bitDepth));
	box.insert(box.end(), {kRiceHistoryMultiplier, kRiceInitialHistory, kRiceLimit});
	box.push_back(std::uint8_t(channelCount));
	box.insert(box.end(), {std::uint8_t(kMaximumRun >> 8), std::uint8_t(kMaximumRun)});
	sAppendUInt32(box, maximumPacketSize);
	sAppendUInt32(box, averageBitRate);
	sAppendUInt32(box, sampleRate);
	return box;
}

std::vector<std::uint8_t> AppleLosslessConfiguration::sMakeCookie(const std::vector<std::uint8_t>& box,
                                                                  std::uint32_t maximumPacketSize,
                                                                  std::uint32_t averageBitRate) {
	if ((box.size() != kAppleLosslessBoxSize) || !sStartsWithBox(box.data(), box.size(), {kBoxTypeAppleLossless}))
		return {};
	std::vector<std::uint8_t> cookie;
	sAppendUInt32(cookie, kFormatBoxSize);
	sAppendUInt32(cookie, kBoxTypeFormat);
	sAppendUInt32(cookie, kBoxTypeAppleLossless);
	std::size_t configuration = cookie.size() + kBoxHeaderSize + 4;
	cookie.insert(cookie.end(), box.begin(), box.end());
	if (maximumPacketSize != 0)
		sStoreUInt32(cookie.data() + configuration + kAppleLosslessMaximumFrameBytesOffset, maximumPacketSize);
	if (averageBitRate != 0)
		sStoreUInt32(cookie.data() + configuration + kAppleLosslessAverageBitRateOffset, averageBitRate);
	sAppendUInt32(cookie, kTerminatorBoxSize);
	sAppendUInt32(cookie, 0);
	return cookie;
}

bool QDesign2Configuration::sRead(const std::uint8_t* bytes, std::size_t length, QDesign2Configuration& configuration) {
	configuration = QDesign2Configuration();
	// The boxes may come inside a 'wave' box or behind other data: look for
	// the 'frma' box that names the format, as the decoder does.
	ByteReader reader(bytes, length);
	while ((reader.remaining() >= 8) && !reader.peekEquals("frmaQDM2", 8))
		reader.skip(1);
	if (reader.remaining() < 8)
		return false;
	reader.skip(8);
	std::uint32_t size = reader.readUInt32();
	std::uint32_t type = reader.readUInt32();
	if ((type != kBoxTypeQDesignAtom) || (size < kQDesignAtomSize) || (size - kBoxHeaderSize > reader.remaining()))
		return false;
	reader.skip(4);
	std::uint32_t channelCount = reader.readUInt32();
	std::uint32_t sampleRate = reader.readUInt32();
	reader.skip(4);
	std::uint32_t framesPerPacket = reader.readUInt32();
	reader.skip(4);
	std::uint32_t bytesPerPacket = reader.readUInt32();
	if (reader.hasFailed() || (channelCount == 0) || (channelCount > kQDesignMaxChannels) || (sampleRate == 0) ||
	    (framesPerPacket == 0) || (framesPerPacket > kQDesignMaxPacketValue) || (bytesPerPacket == 0) ||
	    (bytesPerPacket > kQDesignMaxPacketValue))
		return false;
	configuration.mChannelCount = channelCount;
	configuration.mSampleRate = sampleRate;
	configuration.mFramesPerPacket = framesPerPacket;
	configuration.mBytesPerPacket = bytesPerPacket;
	return true;
}

} // namespace Platform
