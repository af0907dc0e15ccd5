#include "MP4Movie.h"

#include "CAtomContainer.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CString.h"
#include "MP4Atoms.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr OSType kCodecIDAACLowComplexity = sFourCharCode("mp4a");
constexpr OSType kCodecIDAACLowDelay = sFourCharCode("aacl");
constexpr OSType kCodecIDAppleLossless = sFourCharCode("alac");

// The QuickTime form of a codec configuration: a 'frma' box naming the
// format, the format's boxes, a terminator.
constexpr OSType kFormatBoxType = sFourCharCode("frma");
constexpr UInt32 kFormatBoxSize = 12;
constexpr UInt32 kBoxHeaderSize = 8;
// A bare Apple Lossless configuration starts with its frame length, 4096,
// in either byte order.
constexpr UInt32 kAppleLosslessFrameLength = 4096;
constexpr UInt32 kAppleLosslessFrameLengthSwapped = 0x00100000;

// The sample rate field is 16.16: rates above its integer part do not fit.
constexpr UInt32 kLargestFixedRate = 0xFFFF;
constexpr UInt32 kAppleLosslessFallbackRate = 44100;

CString sLine(const CString& text) {
	return CString("MP4 Media File - ") + text;
}

// The box of the type at the cursor, whole; false when the cursor holds no
// box of that type (its size cut to what the cursor holds).
bool sReadBox(CByteCursor& cursor, OSType type, CData& outBox, OSType& outFoundType) {
	UInt64 start = cursor.getPosition();
	UInt32 size = cursor.readUInt32();
	outFoundType = cursor.readOSType();
	if (cursor.hasFailed() || (outFoundType != type) || (size < kBoxHeaderSize))
		return false;
	cursor.setPosition(start);
	outBox = cursor.readData(std::min<UInt64>(size, cursor.remaining()));
	return true;
}

// Whether the cookie is the QuickTime form for the format.
bool sIsFormatChain(const CData& cookie, OSType format) {
	CByteCursor cursor(cookie);
	return (cookie.getLength() >= kFormatBoxSize) && (cursor.readUInt32() == kFormatBoxSize) &&
	       (cursor.readOSType() == kFormatBoxType) && (cursor.readOSType() == format);
}

// The 'esds' box of an AAC cookie: taken from the QuickTime form ('frma',
// 'mp4a', 'esds'), else built around the cookie (an ES descriptor).
UInt64 sMakeAACCodecBox(const CData& cookie, CData& outBox) {
	if (!sIsFormatChain(cookie, kMP4AACFormat)) {
		outBox = SMP4ESDescriptorBox::make(cookie);
		return 0;
	}
	CByteCursor cursor(cookie);
	cursor.setPosition(kFormatBoxSize);
	CData formatBox;
	OSType foundType = 0;
	if ((cursor.remaining() >= 12) && sReadBox(cursor, kMP4AACFormat, formatBox, foundType) &&
	    sReadBox(cursor, kMP4ESDescriptorBoxType, outBox, foundType))
		return 0;
	CReportError(kParamError, CString("finding the esds box of the AAC magic cookie"));
	return kParamError;
}

// The 'alac' box of an Apple Lossless cookie, or none for a cookie of
// another form.
UInt64 sMakeAppleLosslessCodecBox(const CData& cookie, CData& outBox) {
	UInt64 taken = cookie.getLength();
	if (sIsFormatChain(cookie, kMP4AppleLosslessFormat)) {
		CByteCursor cursor(cookie);
		cursor.setPosition(kFormatBoxSize);
		OSType foundType = 0;
		if (!sReadBox(cursor, kMP4AppleLosslessBoxType, outBox, foundType)) {
			sLogMessage(sLine(CString("2nd atom type: expected 'alac', got ") + sMP4QuotedType(foundType)));
			CReportError(kParamError, CString("finding the alac box of the Apple Lossless magic cookie"));
			return kParamError;
		}
		taken = outBox.getLength();
	} else {
		UInt32 frameLength = CByteCursor(cookie).readUInt32();
		if ((cookie.getLength() >= SMP4AppleLosslessBox::kConfigurationSize) &&
		    ((frameLength == kAppleLosslessFrameLength) || (frameLength == kAppleLosslessFrameLengthSwapped)))
			outBox = SMP4AppleLosslessBox::make(cookie);
	}
	sLogMessage(sLine(CString("Got magic cookie size: ") + CString(taken)));
	return 0;
}

// The sample entry's 16.16 rate.
UInt32 sFixedSampleRate(OSType codecID, Float32 sampleRate) {
	UInt32 rate = (sampleRate > 0.0f) ? UInt32(sampleRate) : 0;
	if (rate <= kLargestFixedRate)
		return rate << 16;
	// Readers take the rate of these codecs from their configuration.
	return (codecID == kCodecIDAppleLossless) ? (kAppleLosslessFallbackRate << 16) : 0;
}

// The 'stsd' body of the track.
UInt64 sMakeSampleDescription(const SMP4MovieDescription& description, CData& outBody) {
	OSType format = 0;
	CData codecBox;
	UInt64 error = 0;
	switch (description.mCodecID) {
	case kCodecIDAACLowComplexity:
	case kCodecIDAACLowDelay:
		format = kMP4AACFormat;
		error = sMakeAACCodecBox(description.mMagicCookie, codecBox);
		break;
	case kCodecIDAppleLossless:
		format = kMP4AppleLosslessFormat;
		error = sMakeAppleLosslessCodecBox(description.mMagicCookie, codecBox);
		break;
	default: {
		// A codec this format has no sample entry for: the header alone.
		CByteWriter writer;
		writer.writeUInt32(0);
		writer.writeUInt32(1);
		outBody = writer.getData();
		return 0;
	}
	}
	if (error != 0)
		return error;
	outBody = SMP4AudioSampleEntry::makeSampleDescription(
	    format, description.mChannelCount, description.mBitDepth,
	    sFixedSampleRate(description.mCodecID, description.mSampleRate), codecBox);
	return 0;
}

// The movie atom and the atoms it holds: the tree refers to them, the holder
// owns them.
class SMovieTree {
public:
	CAtom* leaf(OSType type, const CData& body) {
		auto atom = std::make_unique<CAtom>(type);
		atom->appendData(body);
		CAtom* result = atom.get();
		mAtoms.push_back(std::move(atom));
		return result;
	}
	CAtomContainer* container(OSType type, const CData& body = CData()) {
		auto atom = std::make_unique<CAtomContainer>(type);
		if (body.getLength() > 0)
			atom->appendData(body);
		CAtomContainer* result = atom.get();
		mAtoms.push_back(std::move(atom));
		return result;
	}

	CAtomContainer* mMovie = nullptr;

private:
	std::vector<std::unique_ptr<CAtom>> mAtoms;
};

struct STables {
	CData mTimeToSample;
	CData mSampleToChunk;
	CData mSampleSizes;
};

STables sMakeTables(const std::vector<SMP4PacketRun>& runs) {
	std::vector<SMP4TimeToSample> timeToSample;
	std::vector<SMP4SampleToChunk> sampleToChunk;
	std::vector<UInt32> sizes;
	for (const SMP4PacketRun& run : runs) {
		if (!timeToSample.empty() && (timeToSample.back().mSampleDelta == run.mFramesPerPacket))
			timeToSample.back().mSampleCount += run.mPacketCount;
		else
			timeToSample.push_back({run.mPacketCount, run.mFramesPerPacket});
		sampleToChunk.push_back({UInt32(sampleToChunk.size() + 1), run.mPacketCount, 1});
		for (UInt32 i = 0; i + 1 < run.mPacketCount; i++)
			sizes.push_back(run.mBytesPerPacket);
		if (run.mPacketCount > 0)
			sizes.push_back(UInt32(run.mByteCount - UInt64(run.mBytesPerPacket) * (run.mPacketCount - 1)));
	}
	return {SMP4TimeToSample::make(timeToSample), SMP4SampleToChunk::make(sampleToChunk), SMP4SampleSizes::make(sizes)};
}

void sBuildMovie(SMovieTree& tree, const SMP4MovieDescription& description, const CData& sampleDescription,
                 const STables& tables, const std::vector<UInt64>& chunkOffsets, bool offsets64Bit, CAtom* itemList) {
	UInt32 timeScale = (description.mSampleRate > 0.0f) ? UInt32(description.mSampleRate) : 0;
	UInt32 timeStamp = description.mTimeStamp;

	CAtomContainer* sampleTable = tree.container(kMP4SampleTableAtomType);
	sampleTable->addAtom(tree.leaf(kMP4SampleDescriptionAtomType, sampleDescription));
	sampleTable->addAtom(tree.leaf(kMP4TimeToSampleAtomType, tables.mTimeToSample));
	sampleTable->addAtom(tree.leaf(kMP4SampleToChunkAtomType, tables.mSampleToChunk));
	sampleTable->addAtom(tree.leaf(kMP4SampleSizeAtomType, tables.mSampleSizes));
	sampleTable->addAtom(tree.leaf(offsets64Bit ? kMP4ChunkOffset64AtomType : kMP4ChunkOffsetAtomType,
	                               SMP4ChunkOffsets::make(chunkOffsets, offsets64Bit)));

	CAtomContainer* dataReference = tree.container(kMP4DataReferenceAtomType, SMP4FixedBodies::makeDataReference());
	dataReference->addAtom(tree.leaf(kMP4DataEntryURLAtomType, SMP4FixedBodies::makeDataEntryURL()));
	CAtomContainer* dataInformation = tree.container(kMP4DataInformationAtomType);
	dataInformation->addAtom(dataReference);

	CAtomContainer* mediaInformation = tree.container(kMP4MediaInformationAtomType);
	mediaInformation->addAtom(tree.leaf(kMP4SoundMediaHeaderAtomType, SMP4FixedBodies::makeSoundMediaHeader()));
	mediaInformation->addAtom(dataInformation);
	mediaInformation->addAtom(sampleTable);

	CAtomContainer* media = tree.container(kMP4MediaAtomType);
	media->addAtom(
	    tree.leaf(kMP4MediaHeaderAtomType, SMP4MediaHeader::make(timeStamp, timeScale, description.mLength)));
	media->addAtom(tree.leaf(kMP4HandlerAtomType, SMP4Handler::make(kMP4SoundHandlerType, 0)));
	media->addAtom(mediaInformation);

	CAtomContainer* track = tree.container(kMP4TrackAtomType);
	track->addAtom(tree.leaf(kMP4TrackHeaderAtomType, SMP4TrackHeader::make(timeStamp, description.mLength)));
	track->addAtom(media);

	tree.mMovie = tree.container(kMP4MovieAtomType);
	tree.mMovie->addAtom(
	    tree.leaf(kMP4MovieHeaderAtomType, SMP4MovieHeader::make(timeStamp, timeScale, description.mLength)));
	tree.mMovie->addAtom(track);
	if (itemList != nullptr) {
		// 'meta' holds its version and flags before its children.
		CAtomContainer* meta = tree.container(kMP4MetaAtomType, CData(UInt32(4)));
		meta->addAtom(tree.leaf(kMP4HandlerAtomType,
		                        SMP4Handler::make(kMP4MetadataHandlerType, kMP4MetadataHandlerManufacturer)));
		meta->addAtom(itemList);
		CAtomContainer* userData = tree.container(kMP4UserDataAtomType);
		userData->addAtom(meta);
		tree.mMovie->addAtom(userData);
	}
}

} // namespace

UInt64 sWriteMP4MovieAndMediaDataHeader(CFileX& file, const SMP4MovieDescription& description, CAtom* itemList) {
	CData sampleDescription;
	UInt64 error = sMakeSampleDescription(description, sampleDescription);
	if (error != 0)
		return error;
	STables tables = sMakeTables(description.mRuns);

	// Where each chunk starts in the packets, and how many bytes they take.
	std::vector<UInt64> chunkOffsets;
	UInt64 mediaDataLength = 0;
	for (const SMP4PacketRun& run : description.mRuns) {
		chunkOffsets.push_back(mediaDataLength);
		mediaDataLength += run.mByteCount;
	}

	// The movie's size depends on the offsets' width only: it is measured
	// with 32-bit offsets first, and again with 64-bit ones when the last
	// chunk would then start beyond 4 GiB.
	UInt64 movieStart = file.getPos();
	UInt64 mediaDataHeaderSize = SAtomHeader::headerSizeFor(mediaDataLength);
	UInt64 lastChunkOffset = chunkOffsets.empty() ? 0 : chunkOffsets.back();
	bool offsets64Bit = false;
	UInt64 dataStart = 0;
	for (bool wide : {false, true}) {
		SMovieTree sizing;
		sBuildMovie(sizing, description, sampleDescription, tables, chunkOffsets, wide, itemList);
		dataStart = movieStart + sizing.mMovie->getWrittenSize() + mediaDataHeaderSize;
		offsets64Bit = wide;
		if (dataStart + lastChunkOffset <= std::numeric_limits<UInt32>::max())
			break;
	}
	for (UInt64& offset : chunkOffsets)
		offset += dataStart;

	SMovieTree tree;
	sBuildMovie(tree, description, sampleDescription, tables, chunkOffsets, offsets64Bit, itemList);
	error = tree.mMovie->write(&file, kAtomByteOrderBigEndian);
	if (error == 0)
		error = file.write(SAtomHeader::make(kMP4MediaDataAtomType, mediaDataLength, kAtomByteOrderBigEndian));
	if ((error == 0) && (file.getPos() != dataStart)) {
		CReportError(kParamError, CString("placing the MPEG 4 packets after the movie atom"));
		return kParamError;
	}
	return error;
}
