/*
 * Reads and builds the bodies of the MP4 boxes an audio file needs: file type, movie, track and
 * media headers, handler, sample description with its codec box, and the sample tables. Readers
 * parse a CData body with a CByteCursor at fixed offsets. Writers emit bodies with a CByteWriter
 * and leave the atom header to the caller, except for the codec boxes, which carry their own size
 * and type. Headers switch to version 1 with 64-bit times only when the duration overflows 32
 * bits. sDeclareMP4Containers tells a CAtomFile which atoms hold child atoms.
 */
#include "MP4Atoms.h"

#include "CAtomFile.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "MP4ItemList.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

constexpr UInt32 kVersionAndFlagsSize = 4;

// Rate 1.0 as 16.16 fixed point and volume 1.0 as 8.8, the formats of these header fields.
constexpr UInt32 kRateOne = 0x00010000;
constexpr UInt16 kVolumeOne = 0x0100;
// The one track written takes id 1, so the next free id is 2.
constexpr UInt32 kNextTrackID = 2;
constexpr UInt32 kTrackID = 1;
// Enabled, in movie, in preview.
constexpr UInt32 kTrackFlags = 7;
// "und", packed as three 5-bit letters.
constexpr UInt16 kLanguageUndetermined = 0x55C4;
// The identity transformation.
constexpr UInt32 kMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};

// The sample entry's fields, from the 'stsd' body's start.
constexpr UInt32 kSampleEntryFormatOffset = 12;
constexpr UInt32 kSampleEntryChannelCountOffset = 32;
// The entry's length without its codec box, counted from its size field at body byte 8: size and
// format (8), reserved and data reference index (8), version, revision and vendor (8), channels,
// sample size, compression id and packet size (8), and the rate (4).
constexpr UInt32 kSampleEntryHeaderSize = 36;
// Every entry refers to the single data reference.
constexpr UInt16 kDataReferenceIndex = 1;

// Descriptor tags of the ES descriptor.
constexpr UInt8 kESDescriptorTag = 3;
constexpr UInt8 kDecoderConfigDescriptorTag = 4;
constexpr UInt8 kDecoderSpecificInfoTag = 5;
constexpr UInt8 kSLConfigDescriptorTag = 6;
// The ES descriptor's flags: the fields each one adds.
constexpr UInt8 kStreamDependenceFlag = 0x80;
constexpr UInt8 kURLFlag = 0x40;
constexpr UInt8 kOCRStreamFlag = 0x20;
// Drops the two low bits of the stream-type byte, so only the type itself is compared.
constexpr UInt8 kStreamTypeMask = 0xFC;
// Object type, stream type, buffer size, maximum and average bit rates.
constexpr UInt32 kDecoderConfigFixedSize = 13;
// The object type, frequency index and channel configuration all sit in the first two bytes.
constexpr UInt32 kMinimumAudioSpecificConfigSize = 2;

// Offsets from the box's start, with its 12 bytes of size, type, version and flags included.
constexpr UInt32 kAppleLosslessBitDepthOffset = 17;
constexpr UInt32 kAppleLosslessSampleRateOffset = 32;

// Indexed by the 4-bit frequency index; indices 13 to 15 fall past the table.
constexpr UInt32 kMPEG4SampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                        22050, 16000, 12000, 11025, 8000,  7350};
// Indexed by channel configuration; getChannels gives 0 for indices past the table.
constexpr UInt16 kMPEG4ChannelConfigurations[] = {0, 0x0001, 0x0002, 0x0303, 0x0704, 0x0805, 0x0406, 0x0208};

// Version 1 is chosen only for durations above 0xFFFFFFFF, and the time stamps are then written in
// 64 bits too.
bool sNeedsVersion1(UInt64 duration) {
	return duration > std::numeric_limits<UInt32>::max();
}

void sWriteMatrix(CByteWriter& writer) {
	for (UInt32 value : kMatrix)
		writer.writeUInt32(value);
}

// The entry count of a table, cut to the entries of entrySize bytes that the
// body holds after it.
UInt32 sTableEntryCount(CByteCursor& cursor, UInt32 entrySize) {
	cursor.skip(kVersionAndFlagsSize);
	UInt32 count = cursor.readUInt32();
	// A count of 1000 with 80 bytes left gives 10 entries of 8 bytes, so the count alone never
	// sizes an allocation beyond the body.
	return UInt32(std::min<UInt64>(count, cursor.remaining() / entrySize));
}

// A descriptor length: up to four bytes of seven bits, most significant
// first, each but the last with its high bit set.
UInt32 sReadDescriptorLength(CByteCursor& cursor) {
	UInt32 length = 0;
	// Stops after four bytes even if the fourth has its high bit set, so a length holds at most 28
	// bits. Bytes 0x81 0x05 give (1 << 7) | 5 = 133.
	for (int i = 0; i < 4; i++) {
		UInt8 byte = cursor.readUInt8();
		length = (length << 7) | (byte & 0x7F);
		if ((byte & 0x80) == 0)
			break;
	}
	return length;
}

// The body of the descriptor with the tag at the cursor; false when the tag
// differs or the length runs past what the cursor holds.
bool sReadDescriptor(CByteCursor& cursor, UInt8 tag, CByteCursor& outBody) {
	if (cursor.readUInt8() != tag)
		return false;
	UInt32 length = sReadDescriptorLength(cursor);
	// A read past the end marks the cursor failed, and that is checked before the length is
	// trusted. The sub-cursor then holds exactly the body, and cursor continues after it.
	if (cursor.hasFailed() || (length > cursor.remaining()))
		return false;
	outBody = cursor.readSubCursor(length);
	return true;
}

} // namespace

void sDeclareMP4Containers(CAtomFile& atomFile, bool withMetadata) {
	for (OSType type : {kMP4MovieAtomType, kMP4TrackAtomType, kMP4MediaAtomType, kMP4MediaInformationAtomType,
	                    kMP4DataInformationAtomType, kMP4SampleTableAtomType})
		atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, type, 0);
	// The data reference's children follow 8 bytes of its own: the version, flags and entry count
	// that makeDataReference writes.
	atomFile.addAtomContainerInfo(kMP4DataInformationAtomType, kMP4DataReferenceAtomType, 8);
	// Without metadata, the user data, meta, item list and item atoms are not declared as
	// containers.
	if (!withMetadata)
		return;
	atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, kMP4UserDataAtomType, 0);
	// Children of 'meta' follow its 4 bytes of version and flags.
	atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, kMP4MetaAtomType, kVersionAndFlagsSize);
	atomFile.addAtomContainerInfo(SAtomContainerInfo::kAnyParent, kMP4ItemListAtomType, 0);
	for (OSType type : sGetMP4ItemAtomTypes())
		atomFile.addAtomContainerInfo(kMP4ItemListAtomType, type, 0);
}

// Major brand, minor version 0, then the compatible brands.
CData SMP4FileType::make() {
	CByteWriter writer;
	writer.writeOSType(sFourCharCode("M4A "));
	writer.writeUInt32(0);
	for (OSType brand : {sFourCharCode("M4A "), sFourCharCode("mp42"), sFourCharCode("isom")})
		writer.writeOSType(brand);
	return writer.getData();
}

// Version 0 has the time scale at 12, after version, flags and two 32-bit times; version 1 has it
// at 20, after two 64-bit times. Other versions are refused with outHeader unchanged.
bool SMP4MovieHeader::read(const CData& body, SMP4MovieHeader& outHeader) {
	CByteCursor cursor(body);
	UInt8 version = cursor.readUInt8();
	switch (version) {
	case 0:
		cursor.setPosition(12);
		outHeader.mTimeScale = cursor.readUInt32();
		outHeader.mDuration = cursor.readUInt32();
		return true;
	case 1:
		cursor.setPosition(20);
		outHeader.mTimeScale = cursor.readUInt32();
		outHeader.mDuration = cursor.readUInt64();
		return true;
	default:
		return false;
	}
}

CData SMP4MovieHeader::make(UInt32 timeStamp, UInt32 timeScale, UInt64 duration) {
	bool version1 = sNeedsVersion1(duration);
	CByteWriter writer;
	writer.writeUInt8(version1 ? 1 : 0);
	writer.writeUInt24(0);
	// Creation and modification times both get timeStamp.
	writer.writeUInt(timeStamp, version1 ? 8 : 4);
	writer.writeUInt(timeStamp, version1 ? 8 : 4);
	writer.writeUInt32(timeScale);
	writer.writeUInt(duration, version1 ? 8 : 4);
	writer.writeUInt32(kRateOne);
	writer.writeUInt16(kVolumeOne);
	// Ten reserved bytes follow rate and volume. The six pre-defined words come before the next
	// track id.
	writer.writeZeros(10);
	sWriteMatrix(writer);
	writer.writeZeros(6 * 4);
	writer.writeUInt32(kNextTrackID);
	return writer.getData();
}

// The duration follows version and flags, two times, the track id and a reserved word: 4+4+4+4+4 =
// 20 in version 0, and 4+8+8+4+4 = 28 in version 1.
bool SMP4TrackHeader::read(const CData& body, SMP4TrackHeader& outHeader) {
	CByteCursor cursor(body);
	UInt8 version = cursor.readUInt8();
	switch (version) {
	case 0:
		cursor.setPosition(20);
		outHeader.mDuration = cursor.readUInt32();
		return true;
	case 1:
		cursor.setPosition(28);
		outHeader.mDuration = cursor.readUInt64();
		return true;
	default:
		return false;
	}
}

CData SMP4TrackHeader::make(UInt32 timeStamp, UInt64 duration) {
	bool version1 = sNeedsVersion1(duration);
	CByteWriter writer;
	writer.writeUInt8(version1 ? 1 : 0);
	// The flags share one 32-bit word with the version byte.
	writer.writeUInt24(kTrackFlags);
	writer.writeUInt(timeStamp, version1 ? 8 : 4);
	writer.writeUInt(timeStamp, version1 ? 8 : 4);
	writer.writeUInt32(kTrackID);
	writer.writeUInt32(0);
	writer.writeUInt(duration, version1 ? 8 : 4);
	// Two reserved words after the duration.
	writer.writeZeros(8);
	// Layer, alternate group, volume, reserved.
	writer.writeUInt16(0);
	writer.writeUInt16(0);
	writer.writeUInt16(kVolumeOne);
	writer.writeUInt16(0);
	sWriteMatrix(writer);
	// Width and height.
	writer.writeUInt32(0);
	writer.writeUInt32(0);
	return writer.getData();
}

CData SMP4MediaHeader::make(UInt32 timeStamp, UInt32 timeScale, UInt64 duration) {
	bool version1 = sNeedsVersion1(duration);
	CByteWriter writer;
	writer.writeUInt8(version1 ? 1 : 0);
	writer.writeUInt24(0);
	writer.writeUInt(timeStamp, version1 ? 8 : 4);
	writer.writeUInt(timeStamp, version1 ? 8 : 4);
	writer.writeUInt32(timeScale);
	writer.writeUInt(duration, version1 ? 8 : 4);
	writer.writeUInt16(kLanguageUndetermined);
	writer.writeUInt16(0);
	return writer.getData();
}

OSType SMP4Handler::readHandlerType(const CData& body) {
	CByteCursor cursor(body);
	// The handler type follows version, flags and the pre-defined word.
	cursor.setPosition(8);
	return cursor.readOSType();
}

CData SMP4Handler::make(OSType handlerType, OSType manufacturer) {
	CByteWriter writer;
	writer.writeUInt32(0);
	writer.writeUInt32(0);
	writer.writeOSType(handlerType);
	writer.writeUInt32(manufacturer);
	writer.writeUInt32(0);
	writer.writeUInt32(0);
	// The empty name.
	writer.writeZeros(2);
	return writer.getData();
}

CData SMP4FixedBodies::makeSoundMediaHeader() {
	// Eight zero bytes: version, flags, balance and reserved.
	return CData(UInt32(8));
}

CData SMP4FixedBodies::makeDataReference() {
	CByteWriter writer;
	writer.writeUInt32(0);
	// The entry count: the single URL entry follows.
	writer.writeUInt32(1);
	return writer.getData();
}

CData SMP4FixedBodies::makeDataEntryURL() {
	CByteWriter writer;
	// Flags 1 with no location means the media is in this same file.
	writer.writeUInt32(1);
	return writer.getData();
}

SMP4AudioSampleEntry SMP4AudioSampleEntry::read(const CData& stsdBody) {
	SMP4AudioSampleEntry entry;
	entry.mBodyLength = stsdBody.getLength();
	CByteCursor cursor(stsdBody);
	// All offsets count from the 'stsd' body's start, so only the first entry is read.
	cursor.setPosition(kSampleEntryFormatOffset);
	entry.mFormat = cursor.readOSType();
	cursor.setPosition(kSampleEntryChannelCountOffset);
	entry.mChannelCount = cursor.readUInt16();
	entry.mSampleSize = cursor.readUInt16();
	// Skips the compression id and the packet size.
	cursor.skip(4);
	entry.mSampleRate = cursor.readUInt32();
	// mCodecBox is filled only when bytes lie past kCodecBoxOffset; it then takes every byte up to
	// the body's end.
	if (entry.mBodyLength > kCodecBoxOffset) {
		cursor.setPosition(kCodecBoxOffset);
		entry.mCodecBox = cursor.readData(cursor.remaining());
	}
	return entry;
}

CData SMP4AudioSampleEntry::makeSampleDescription(OSType format, UInt16 channelCount, UInt16 sampleSize,
                                                  UInt32 sampleRate, const CData& codecBox) {
	CByteWriter writer;
	writer.writeUInt32(0);
	writer.writeUInt32(1);
	// The entry size is 36 plus the codec box length, so a 40-byte codec box gives 76.
	writer.writeUInt32(UInt32(kSampleEntryHeaderSize + codecBox.getLength()));
	writer.writeOSType(format);
	writer.writeZeros(6);
	writer.writeUInt16(kDataReferenceIndex);
	// Version, revision, vendor.
	writer.writeUInt16(0);
	writer.writeUInt16(0);
	writer.writeUInt32(0);
	writer.writeUInt16(channelCount);
	writer.writeUInt16(sampleSize);
	// Compression id, packet size.
	writer.writeUInt16(0);
	writer.writeUInt16(0);
	writer.writeUInt32(sampleRate);
	writer.writeData(codecBox);
	return writer.getData();
}

bool SMP4ESDescriptorBox::read(const CData& box, SMP4ESDescriptorBox& outBox) {
	CByteCursor cursor(box);
	// Skips the header that make writes: size, type, version and flags.
	if (!cursor.setPosition(kHeaderSize))
		return false;

	// Starts from box and is replaced by sReadDescriptor, which confines it to the ES descriptor's
	// body; decoderConfig and decoderSpecificInfo are nested the same way.
	CByteCursor esDescriptor(box);
	if (!sReadDescriptor(cursor, kESDescriptorTag, esDescriptor))
		return false;
	// Skips the 16-bit ES id. The URL field is skipped by the length its first byte gives.
	esDescriptor.skip(2);
	UInt8 flags = esDescriptor.readUInt8();
	if ((flags & kStreamDependenceFlag) != 0)
		esDescriptor.skip(2);
	if ((flags & kURLFlag) != 0)
		esDescriptor.skip(esDescriptor.readUInt8());
	if ((flags & kOCRStreamFlag) != 0)
		esDescriptor.skip(2);

	CByteCursor decoderConfig(box);
	if (esDescriptor.hasFailed() || !sReadDescriptor(esDescriptor, kDecoderConfigDescriptorTag, decoderConfig))
		return false;
	UInt8 objectTypeIndication = decoderConfig.readUInt8();
	UInt8 streamType = decoderConfig.readUInt8();
	// Skips the 24-bit buffer size.
	decoderConfig.skip(3);
	UInt32 maximumBitRate = decoderConfig.readUInt32();
	UInt32 averageBitRate = decoderConfig.readUInt32();
	// Only the MPEG-4 audio object type on an audio stream is taken; a read past the fixed fields
	// also fails here.
	if (decoderConfig.hasFailed() || (objectTypeIndication != kObjectTypeMPEG4Audio) ||
	    ((streamType & kStreamTypeMask) != kStreamTypeAudio))
		return false;

	CByteCursor decoderSpecificInfo(box);
	if (!sReadDescriptor(decoderConfig, kDecoderSpecificInfoTag, decoderSpecificInfo) ||
	    (decoderSpecificInfo.getLength() < kMinimumAudioSpecificConfigSize))
		return false;
	// The SL configuration follows the decoder configuration in every file
	// this reader takes.
	if (decoderConfig.remaining() > 0) {
		// The SL descriptor's tag is sought inside the decoder configuration when bytes remain
		// there after the specific info, else next in the ES descriptor. Only the tag byte is
		// checked.
		if (decoderConfig.readUInt8() != kSLConfigDescriptorTag)
			return false;
	} else if (esDescriptor.readUInt8() != kSLConfigDescriptorTag)
		return false;

	outBox.mObjectTypeIndication = objectTypeIndication;
	outBox.mMaximumBitRate = maximumBitRate;
	outBox.mAverageBitRate = averageBitRate;
	// The whole specific-info body, at least two bytes by the check above.
	outBox.mAudioSpecificConfig = decoderSpecificInfo.readData(decoderSpecificInfo.remaining());
	return true;
}

CData SMP4ESDescriptorBox::make(const CData& descriptor) {
	CByteWriter writer;
	// The box length counts the 12 header bytes plus the descriptor's own bytes.
	writer.writeUInt32(UInt32(descriptor.getLength() + kHeaderSize));
	writer.writeOSType(kMP4ESDescriptorBoxType);
	writer.writeUInt32(0);
	writer.writeData(descriptor);
	return writer.getData();
}

// Bytes 0x12 0x10 give object type 0x12 >> 3 = 2, frequency index ((0x12 & 7) << 1) | (0x10 >> 7)
// = 4, and channel configuration (0x10 >> 3) & 0xF = 2.
bool SMP4AudioSpecificConfig::read(const CData& bytes, SMP4AudioSpecificConfig& outConfig) {
	if (bytes.getLength() < kMinimumAudioSpecificConfigSize)
		return false;
	CByteCursor cursor(bytes);
	UInt8 byte0 = cursor.readUInt8();
	UInt8 byte1 = cursor.readUInt8();
	outConfig.mObjectType = byte0 >> 3;
	outConfig.mFrequencyIndex = ((byte0 & 7) << 1) | (byte1 >> 7);
	outConfig.mChannelConfiguration = (byte1 >> 3) & 0xF;
	return true;
}

UInt32 SMP4AudioSpecificConfig::getSampleRate(UInt32 frequencyIndex) {
	// Index 4 gives 44100; indices 13 and above give 0.
	return (frequencyIndex < std::size(kMPEG4SampleRates)) ? kMPEG4SampleRates[frequencyIndex] : 0;
}

UInt16 SMP4AudioSpecificConfig::getChannels(UInt32 channelConfiguration) {
	return (channelConfiguration < std::size(kMPEG4ChannelConfigurations))
	           ? kMPEG4ChannelConfigurations[channelConfiguration]
	           : 0;
}

bool SMP4AppleLosslessBox::read(const CData& box, SMP4AppleLosslessBox& outBox) {
	CByteCursor cursor(box);
	cursor.skip(4);
	// The length check guards the fixed offsets read below; the type is read after skipping the
	// size field.
	if ((box.getLength() < kSize) || (cursor.readOSType() != kMP4AppleLosslessBoxType))
		return false;
	cursor.setPosition(kAppleLosslessBitDepthOffset);
	outBox.mBitDepth = cursor.readUInt8();
	cursor.setPosition(kAppleLosslessSampleRateOffset);
	outBox.mSampleRate = cursor.readUInt32();
	return true;
}

CData SMP4AppleLosslessBox::make(const CData& configuration) {
	CByteWriter writer;
	writer.writeUInt32(kSize);
	writer.writeOSType(kMP4AppleLosslessBoxType);
	writer.writeUInt32(0);
	// Copies at most kConfigurationSize bytes of the configuration after the size, type and zero
	// version and flags.
	writer.writeData(
	    CByteCursor(configuration).readData(std::min<UInt64>(configuration.getLength(), kConfigurationSize)));
	return writer.getData();
}

std::vector<SMP4TimeToSample> SMP4TimeToSample::read(const CData& body) {
	CByteCursor cursor(body);
	// 8-byte entries: sample count, then sample delta.
	UInt32 count = sTableEntryCount(cursor, 8);
	std::vector<SMP4TimeToSample> entries(count);
	for (SMP4TimeToSample& entry : entries) {
		entry.mSampleCount = cursor.readUInt32();
		entry.mSampleDelta = cursor.readUInt32();
	}
	return entries;
}

CData SMP4TimeToSample::make(const std::vector<SMP4TimeToSample>& entries) {
	CByteWriter writer;
	writer.writeUInt32(0);
	writer.writeUInt32(UInt32(entries.size()));
	for (const SMP4TimeToSample& entry : entries) {
		writer.writeUInt32(entry.mSampleCount);
		writer.writeUInt32(entry.mSampleDelta);
	}
	return writer.getData();
}

std::vector<SMP4SampleToChunk> SMP4SampleToChunk::read(const CData& body) {
	CByteCursor cursor(body);
	// 12-byte entries: first chunk, samples per chunk, description index.
	UInt32 count = sTableEntryCount(cursor, 12);
	std::vector<SMP4SampleToChunk> entries(count);
	for (SMP4SampleToChunk& entry : entries) {
		entry.mFirstChunk = cursor.readUInt32();
		entry.mSamplesPerChunk = cursor.readUInt32();
		entry.mSampleDescriptionIndex = cursor.readUInt32();
	}
	return entries;
}

CData SMP4SampleToChunk::make(const std::vector<SMP4SampleToChunk>& entries) {
	CByteWriter writer;
	writer.writeUInt32(0);
	writer.writeUInt32(UInt32(entries.size()));
	for (const SMP4SampleToChunk& entry : entries) {
		writer.writeUInt32(entry.mFirstChunk);
		writer.writeUInt32(entry.mSamplesPerChunk);
		writer.writeUInt32(entry.mSampleDescriptionIndex);
	}
	return writer.getData();
}

SMP4SampleSizes SMP4SampleSizes::read(const CData& body) {
	SMP4SampleSizes sizes;
	CByteCursor cursor(body);
	cursor.skip(kVersionAndFlagsSize);
	sizes.mSampleSize = cursor.readUInt32();
	sizes.mSampleCount = cursor.readUInt32();
	// A nonzero size means every sample has that size and no table follows, so mSizes stays empty.
	// With 0, the table is cut to the whole entries the body holds.
	if (sizes.mSampleSize == 0) {
		sizes.mSizes.resize(std::min<UInt64>(sizes.mSampleCount, cursor.remaining() / 4));
		for (UInt32& size : sizes.mSizes)
			size = cursor.readUInt32();
	}
	return sizes;
}

CData SMP4SampleSizes::make(const std::vector<UInt32>& sizes) {
	CByteWriter writer;
	writer.writeUInt32(0);
	// Packets of one size give it once, with no table. Readers rely on it
	// where the time table alone looks like uncompressed audio (one entry of
	// one frame per packet: a track of a single frame) and take the size of
	// such packets from this field only; with 0 there they read nothing.
	bool oneSize = !sizes.empty() &&
	               std::all_of(sizes.begin(), sizes.end(), [&sizes](UInt32 size) { return size == sizes.front(); });
	// Sizes {4, 4, 4} write size 4 and count 3 with no table; {4, 5} write 0, count 2 and both
	// sizes; an empty list writes 0 and count 0.
	writer.writeUInt32(oneSize ? sizes.front() : 0);
	writer.writeUInt32(UInt32(sizes.size()));
	if (!oneSize)
		for (UInt32 size : sizes)
			writer.writeUInt32(size);
	return writer.getData();
}

std::vector<UInt64> SMP4ChunkOffsets::read(const CData& body, bool is64Bit) {
	CByteCursor cursor(body);
	// Selects 8-byte or 4-byte entries.
	UInt32 count = sTableEntryCount(cursor, is64Bit ? 8 : 4);
	std::vector<UInt64> offsets(count);
	for (UInt64& offset : offsets)
		offset = is64Bit ? cursor.readUInt64() : cursor.readUInt32();
	return offsets;
}

OSType SMP4ChunkOffsets::getAtomType(const std::vector<UInt64>& offsets) {
	// A single offset above 0xFFFFFFFF makes the whole table 64-bit; make must then be called with
	// is64Bit set to match.
	bool needs64Bit = std::any_of(offsets.begin(), offsets.end(),
	                              [](UInt64 offset) { return offset > std::numeric_limits<UInt32>::max(); });
	return needs64Bit ? kMP4ChunkOffset64AtomType : kMP4ChunkOffsetAtomType;
}

CData SMP4ChunkOffsets::make(const std::vector<UInt64>& offsets, bool is64Bit) {
	CByteWriter writer;
	writer.writeUInt32(0);
	writer.writeUInt32(UInt32(offsets.size()));
	for (UInt64 offset : offsets)
		writer.writeUInt(offset, is64Bit ? 8 : 4);
	return writer.getData();
}

// The type as four-character text for messages.
CString sMP4QuotedType(OSType type) {
	return CString(type, true, CString::kOSType);
}
