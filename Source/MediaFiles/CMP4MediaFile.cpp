#include "CMP4MediaFile.h"

#include "CAtomFile.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMP4MediaFilePacketFile.h"
#include "CMP4MediaFileSettings.h"
#include "CMediaFileRegistry.h"
#include "CMetadataAtomContainer.h"
#include "CMetadataObject.h"
#include "CReadingScope.h"
#include "MP4Atoms.h"
#include "MP4ItemList.h"
#include "MP4MetadataItems.h"
#include "MP4Movie.h"
#include "SDateTime.h"

#include <bit>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr SInt32 kIdentifierPriority = 2;
const char* const kName = "MPEG 4 Audio";
const char* const kExtensionM4A = "m4a";
const char* const kExtensionMP4 = "mp4";

// Seconds from 1 January 1904 (the movie's time stamps) to 1 January 2001
// (the clock's).
constexpr Float64 kSecondsFrom1904To2001 = 3061152000.0;

// The sample entry must reach the codec box; each codec needs its box's
// fields (sizes of the 'stsd' body).
constexpr UInt64 kLeastSampleDescriptionSize = 16;
constexpr UInt64 kLeastAudioSampleDescriptionSize = SMP4AudioSampleEntry::kCodecBoxOffset;
constexpr UInt64 kLeastAACSampleDescriptionSize = 56;
constexpr UInt64 kLeastAACDescriptorSize = 60;
constexpr UInt64 kLeastAppleLosslessSampleDescriptionSize = 80;
constexpr UInt16 kAppleLosslessSixChannels = 6;
// The 'esds' box header, as its size must exceed.
constexpr UInt32 kESDSHeaderSize = SMP4ESDescriptorBox::kHeaderSize;

// The QuickTime form of the Apple Lossless cookie around the 'alac' box.
constexpr UInt32 kFormatBoxSize = 12;
constexpr OSType kFormatBoxType = sFourCharCode("frma");
constexpr UInt32 kTerminatorBoxSize = 8;

CString sLine(const CString& text) {
	return CString("MP4 Media File - ") + text;
}

// The body of an atom as data; false when there is no atom or its body
// cannot be loaded.
bool sBody(CAtom* atom, CData& outBody) {
	if (atom == nullptr)
		return false;
	const UInt8* bytes = atom->getData();
	if (bytes == nullptr)
		return false;
	outBody = CData(bytes, UInt32(atom->getDataSize()));
	return true;
}

// The child of a container (null when the atom is none or no container).
CAtom* sChild(CAtom* atom, OSType type) {
	if ((atom == nullptr) || !atom->isContainer())
		return nullptr;
	return static_cast<CAtomContainer*>(atom)->getAtomByType(type);
}

// A duration in a time scale as seconds; 0 without a time scale.
Float32 sSeconds(UInt64 duration, UInt32 timeScale) {
	return (timeScale == 0) ? 0.0f : Float32(Float64(duration) / Float64(timeScale));
}

// Σ count × delta, held at the largest signed 64-bit count (what times keep
// in their stored form) when it is larger.
UInt64 sSampleTotal(const std::vector<SMP4TimeToSample>& timeToSample) {
	constexpr UInt64 kLargestTotal = UInt64(std::numeric_limits<SInt64>::max());
	unsigned __int128 total = 0;
	for (const SMP4TimeToSample& entry : timeToSample)
		total += UInt64(entry.mSampleCount) * entry.mSampleDelta;
	return (total > kLargestTotal) ? kLargestTotal : UInt64(total);
}

// The sample tables of a track as read.
struct SSampleTables {
	std::vector<SMP4TimeToSample> mTimeToSample;
	std::vector<SMP4SampleToChunk> mSampleToChunk;
	SMP4SampleSizes mSampleSizes;
	std::vector<UInt64> mChunkOffsets;
};

// Every packet the tables place: its frames (the sample delta), its size and
// its offset. Chunks hold their packets back to back; past the last chunk the
// last offset stays. The table ends where the sizes end, where a packet would
// lie beyond the file, or at the packets the file can hold: the counts come
// from the file and may be far larger than the data.
TNArray<SAudioPacketLocationInfo> sMakePacketLocations(const SSampleTables& tables, UInt64 fileSize,
                                                       UInt32 trackIndex) {
	TNArray<SAudioPacketLocationInfo> locations;
	const SMP4SampleSizes& sizes = tables.mSampleSizes;
	const std::vector<UInt64>& chunkOffsets = tables.mChunkOffsets;
	const std::vector<SMP4SampleToChunk>& sampleToChunk = tables.mSampleToChunk;
	bool fixedSize = sizes.mSampleSize != 0;
	UInt64 packetLimit =
	    fixedSize ? std::min<UInt64>(sizes.mSampleCount, fileSize / sizes.mSampleSize) : sizes.mSizes.size();

	UInt64 chunkIndex = 0;
	UInt64 offset = chunkOffsets.empty() ? 0 : chunkOffsets[0];
	UInt64 samplesPerChunk = sampleToChunk.empty() ? 0 : sampleToChunk[0].mSamplesPerChunk;
	UInt64 sampleToChunkIndex = 0;
	UInt64 sampleInChunk = 0;
	UInt64 packetIndex = 0;
	UInt64 countedSamples = 0;
	bool beyondFile = false;
	for (const SMP4TimeToSample& entry : tables.mTimeToSample) {
		countedSamples += entry.mSampleCount;
		for (UInt32 i = 0; (i < entry.mSampleCount) && (packetIndex < packetLimit) && !beyondFile; i++) {
			UInt32 size = fixedSize ? sizes.mSampleSize : sizes.mSizes[packetIndex];
			if ((offset > fileSize) || (size > fileSize - offset)) {
				beyondFile = true;
				break;
			}
			locations.add(SAudioPacketLocationInfo{entry.mSampleDelta, size, offset});
			sampleInChunk++;
			if (sampleInChunk < samplesPerChunk)
				offset += size;
			else {
				if (chunkIndex + 1 < chunkOffsets.size()) {
					offset = chunkOffsets[chunkIndex + 1];
					sampleInChunk = 0;
					if ((sampleToChunkIndex + 1 < sampleToChunk.size()) &&
					    (sampleToChunk[sampleToChunkIndex + 1].mFirstChunk == chunkIndex + 2)) {
						sampleToChunkIndex++;
						samplesPerChunk = sampleToChunk[sampleToChunkIndex].mSamplesPerChunk;
					}
				}
				chunkIndex++;
			}
			packetIndex++;
		}
	}
	if (locations.getCount() < countedSamples)
		CReportWarningMessage(sLine(CString("track ") + CString(trackIndex) + CString(" counts ") +
		                            CString(countedSamples) + CString(" packets, its tables place ") +
		                            CString(UInt64(locations.getCount())) +
		                            (beyondFile ? CString(" inside the file") : CString(" with a size")) +
		                            CString("; reading stops after them")),
		                      CString("reading the sample tables"));
	return locations;
}

// The Apple Lossless cookie in its QuickTime form: 'frma' naming "alac",
// the 'alac' box, the terminator.
CData sAppleLosslessCookie(const CData& alacBox) {
	CByteWriter writer;
	writer.writeUInt32(kFormatBoxSize);
	writer.writeOSType(kFormatBoxType);
	writer.writeOSType(kMP4AppleLosslessFormat);
	writer.writeData(alacBox);
	writer.writeUInt32(kTerminatorBoxSize);
	writer.writeUInt32(0);
	return writer.getData();
}

// What the sample entry says of a usable track.
struct STrackFormat {
	OSType mCodecID = 0;
	UInt8 mBitDepth = 0;
	Float32 mSampleRate = 0.0f;
	UInt16 mChannels = 0;
	// The roles of the channels, where the word does not name them.
	SChannelRoles mRoles;
	// AAC: from the ES descriptor; Apple Lossless: from the file's size.
	UInt32 mBitRate = 0;
	CData mMagicCookie;
};

CMP4MediaFile::AACProgramChannelsProc sAACProgramChannelsProc = nullptr;

// The channels of an AAC track whose configuration leaves them to its program
// configuration element: as many as the element's elements decode to, with
// the places of the element's channels in the order the decoder delivers
// them (the stream's element order) where this program names every one of
// them, else with no places. Without an element that can be read, the
// sample entry's count. The element wins over the count, which many writers
// leave at 2 whatever the stream holds: the decoder delivers the element's
// channels, and a count below them would lose some.
void sGetAACProgramChannels(const CData& audioSpecificConfig, UInt16 channelCount, STrackFormat& outFormat) {
	CMP4MediaFile::SAACProgramChannels program;
	if (sAACProgramChannelsProc != nullptr)
		program = sAACProgramChannelsProc(audioSpecificConfig);
	constexpr UInt32 kMaximumChannelCount = 0xFF;
	if ((program.mCount == 0) || (program.mCount > kMaximumChannelCount)) {
		outFormat.mChannels = channelCount;
		return;
	}
	SChannelRoles roles = sGetChannelRolesInElementOrder(
	    sGetChannelRolesForWAVEMask(program.mMask, UInt32(std::popcount(program.mMask))));
	if (!roles.isKnown() || (roles.mCount != program.mCount)) {
		outFormat.mChannels = UInt16(program.mCount);
		return;
	}
	outFormat.mChannels = sGetChannelsForChannelRoles(roles);
	outFormat.mRoles = roles;
}

// The codec of the sample entry; false for an entry this reader cannot use.
bool sReadTrackFormat(const CData& sampleDescription, STrackFormat& outFormat) {
	SMP4AudioSampleEntry entry = SMP4AudioSampleEntry::read(sampleDescription);
	switch (entry.mFormat) {
	case kMP4AppleLosslessFormat: {
		SMP4AppleLosslessBox box;
		if ((entry.mBodyLength < kLeastAppleLosslessSampleDescriptionSize) ||
		    !SMP4AppleLosslessBox::read(entry.mCodecBox, box))
			return false;
		UInt32 boxSize = CByteCursor(entry.mCodecBox).readUInt32();
		CData alacBox =
		    CByteCursor(entry.mCodecBox)
		        .readData(std::clamp<UInt64>(boxSize, SMP4AppleLosslessBox::kSize, entry.mCodecBox.getLength()));
		outFormat.mCodecID = CMP4MediaFile::kCodecIDAppleLossless;
		outFormat.mBitDepth = box.mBitDepth;
		outFormat.mSampleRate = Float32(box.mSampleRate);
		// The format fixes the order of each count, the centre first (six
		// channels as C L R Ls Rs LFE, as AAC's channel configuration 6).
		outFormat.mChannels = sGetLayoutForOrder(EChannelOrder::kAppleLossless, entry.mChannelCount);
		outFormat.mRoles = sGetChannelRolesForOrder(EChannelOrder::kAppleLossless, entry.mChannelCount);
		outFormat.mMagicCookie = sAppleLosslessCookie(alacBox);
		return true;
	}
	case kMP4AACFormat: {
		if (entry.mBodyLength < kLeastAACSampleDescriptionSize)
			return false;
		UInt32 boxSize = CByteCursor(entry.mCodecBox).readUInt32();
		if (boxSize < kESDSHeaderSize) {
			sLogMessage(sLine(CString("esdsAtomHeader->mSize: ") + CString(boxSize) +
			                  CString(", sizeof(SMP4esdsAtomHeader: ") + CString(kESDSHeaderSize)));
			return false;
		}
		if (entry.mBodyLength < kLeastAACDescriptorSize)
			return false;
		// The ES descriptor and what follows it, as far as the box and the
		// body reach.
		CByteCursor descriptor(entry.mCodecBox);
		descriptor.setPosition(kESDSHeaderSize);
		outFormat.mMagicCookie =
		    descriptor.readData(std::min<UInt64>(boxSize - kESDSHeaderSize, descriptor.remaining()));

		SMP4ESDescriptorBox esds;
		SMP4AudioSpecificConfig config;
		if (!SMP4ESDescriptorBox::read(entry.mCodecBox, esds) ||
		    !SMP4AudioSpecificConfig::read(esds.mAudioSpecificConfig, config))
			return false;
		if (config.mObjectType == SMP4AudioSpecificConfig::kObjectTypeLowComplexity)
			outFormat.mCodecID = CMP4MediaFile::kCodecIDAACLowComplexity;
		else if (config.mObjectType == SMP4AudioSpecificConfig::kObjectTypeLowDelay)
			outFormat.mCodecID = CMP4MediaFile::kCodecIDAACLowDelay;
		else
			return false;
		if ((config.mFrequencyIndex > SMP4AudioSpecificConfig::kMaximumFrequencyIndex) ||
		    (config.mChannelConfiguration > SMP4AudioSpecificConfig::kMaximumChannelConfiguration))
			return false;
		outFormat.mBitDepth = UInt8(entry.mSampleSize & 0xFF);
		outFormat.mSampleRate = Float32(SMP4AudioSpecificConfig::getSampleRate(config.mFrequencyIndex));
		if (config.mChannelConfiguration == 0)
			sGetAACProgramChannels(esds.mAudioSpecificConfig, entry.mChannelCount, outFormat);
		else {
			outFormat.mChannels = SMP4AudioSpecificConfig::getChannels(config.mChannelConfiguration);
			outFormat.mRoles = sGetChannelRolesForOrder(EChannelOrder::kAAC,
			                                            CAudioTrackMediaInfo::getChannelCount(outFormat.mChannels));
		}
		outFormat.mBitRate = (esds.mAverageBitRate != 0) ? esds.mAverageBitRate : esds.mMaximumBitRate;
		return true;
	}
	default:
		return false;
	}
}

// What the walk of the movie atom keeps from one track to the next.
struct SMovieState {
	UInt32 mTimeScale = 0;
	Float32 mMovieSeconds = 0.0f;
	UInt32 mTrackIndex = 0;
	bool mTimeScaleWarned = false;
};

// One 'trak': a new audio track and/or the track's data, when it is a sound
// track with a usable sample entry and sample tables.
void sReadTrack(CAtom* track, UInt64 fileSize, SMovieState& state, CFileMediaInfo* fileMediaInfo,
                std::vector<SMP4TrackData>* tracks) {
	CData trackHeaderBody;
	if (!sBody(sChild(track, kMP4TrackHeaderAtomType), trackHeaderBody))
		return;
	SMP4TrackHeader trackHeader;
	Float32 trackSeconds = 0.0f;
	if (SMP4TrackHeader::read(trackHeaderBody, trackHeader)) {
		if ((state.mTimeScale == 0) && !state.mTimeScaleWarned) {
			CReportWarningMessage(sLine(CString("a track comes without the movie's time scale; its own "
			                                    "duration is not used")),
			                      CString("reading the track header"));
			state.mTimeScaleWarned = true;
		}
		trackSeconds = sSeconds(trackHeader.mDuration, state.mTimeScale);
	}

	CAtom* media = sChild(track, kMP4MediaAtomType);
	CAtom* sampleTable = sChild(sChild(media, kMP4MediaInformationAtomType), kMP4SampleTableAtomType);
	CData handler;
	CData timeToSampleBody;
	CData sampleDescription;
	if (!sBody(sChild(media, kMP4HandlerAtomType), handler) ||
	    !sBody(sChild(sampleTable, kMP4TimeToSampleAtomType), timeToSampleBody) ||
	    !sBody(sChild(sampleTable, kMP4SampleDescriptionAtomType), sampleDescription) ||
	    (sampleDescription.getLength() < kLeastSampleDescriptionSize) ||
	    (SMP4Handler::readHandlerType(handler) != kMP4SoundHandlerType) ||
	    (sampleDescription.getLength() < kLeastAudioSampleDescriptionSize))
		return;

	// Without these the packets cannot be found: such a track can be neither
	// read nor offered.
	CAtom* chunkOffsetAtom = sChild(sampleTable, kMP4ChunkOffsetAtomType);
	bool offsets64Bit = false;
	if (chunkOffsetAtom == nullptr) {
		chunkOffsetAtom = sChild(sampleTable, kMP4ChunkOffset64AtomType);
		offsets64Bit = true;
	}
	CAtom* sampleToChunkAtom = sChild(sampleTable, kMP4SampleToChunkAtomType);
	CAtom* sampleSizeAtom = sChild(sampleTable, kMP4SampleSizeAtomType);
	if ((chunkOffsetAtom == nullptr) || (sampleToChunkAtom == nullptr) || (sampleSizeAtom == nullptr))
		return;

	STrackFormat format;
	if (!sReadTrackFormat(sampleDescription, format))
		return;

	SSampleTables tables;
	tables.mTimeToSample = SMP4TimeToSample::read(timeToSampleBody);
	UInt64 sampleTotal = sSampleTotal(tables.mTimeToSample);
	if (tracks != nullptr) {
		CData sampleToChunkBody;
		CData sampleSizeBody;
		CData chunkOffsetBody;
		if (!sBody(sampleToChunkAtom, sampleToChunkBody) || !sBody(sampleSizeAtom, sampleSizeBody) ||
		    !sBody(chunkOffsetAtom, chunkOffsetBody))
			return;
		tables.mSampleToChunk = SMP4SampleToChunk::read(sampleToChunkBody);
		tables.mSampleSizes = SMP4SampleSizes::read(sampleSizeBody);
		tables.mChunkOffsets = SMP4ChunkOffsets::read(chunkOffsetBody, offsets64Bit);
		tracks->push_back(
		    SMP4TrackData{format.mMagicCookie, sMakePacketLocations(tables, fileSize, UInt32(tracks->size()))});
	}

	if (fileMediaInfo != nullptr) {
		CAudioTrackMediaInfo& audioTrack = *fileMediaInfo->newAudioTrackMediaInfo();
		audioTrack.setCodecTypeID(format.mCodecID);
		audioTrack.setBitDepth(format.mBitDepth);
		audioTrack.setSampleRate(format.mSampleRate);
		audioTrack.setChannels(format.mChannels);
		audioTrack.setChannelRoles(format.mRoles);
		if (sampleTotal != 0)
			audioTrack.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, sampleTotal, format.mSampleRate);
		else {
			audioTrack.getDuration() = CTimeInfo((trackSeconds > 0.0f) ? trackSeconds : state.mMovieSeconds);
			audioTrack.getDuration().setSampleRate(format.mSampleRate);
		}
		UInt32 bitRate = format.mBitRate;
		if (format.mCodecID == CMP4MediaFile::kCodecIDAppleLossless) {
			Float32 seconds = audioTrack.getDuration().getSecondCount();
			Float64 fileBitRate = (seconds > 0.0f) ? Float64(Float32(Float64(fileSize) * 8.0 / seconds)) : 0.0;
			bitRate = (fileBitRate >= Float64(std::numeric_limits<UInt32>::max())) ? std::numeric_limits<UInt32>::max()
			                                                                       : UInt32(fileBitRate);
		}
		audioTrack.setBitRate(bitRate);
	}
	state.mTrackIndex++;
}

// Whether the open file starts with an 'ftyp' atom: checked before the atom
// tree is read, so that other files are turned down without a word.
bool sStartsWithFileType(CFileX& file) {
	UInt8 header[SAtomHeader::kSize] = {};
	if ((file.getSize() < SAtomHeader::kSize) || (file.setPos(0, 0) != 0) ||
	    (file.readData(header, SAtomHeader::kSize) != 0))
		return false;
	CByteCursor cursor(header, SAtomHeader::kSize);
	UInt32 size = cursor.readUInt32();
	return (cursor.readOSType() == kMP4FileTypeAtomType) &&
	       ((size >= SAtomHeader::kSize) || (size == SAtomHeader::kSizeIsExtended));
}

// One track's decoding: its data and the file it is read from.
struct STrackReading {
	CMP4MediaFile* mFile = nullptr;
	SMP4TrackData mData;
};

CData sGetMagicCookie(void* userData) {
	return static_cast<STrackReading*>(userData)->mData.mMagicCookie;
}

TNArray<SAudioPacketLocationInfo> sGetPacketLocations(void* userData) {
	return static_cast<STrackReading*>(userData)->mData.mPacketLocations;
}

UInt64 sGetSize(void* userData) {
	return static_cast<STrackReading*>(userData)->mFile->getSize();
}

UInt64 sGetPos(void* userData) {
	return static_cast<STrackReading*>(userData)->mFile->getPos();
}

// Offsets are absolute file offsets.
UInt64 sSetPos(void* userData, SInt32 whence, SInt64 offset) {
	return static_cast<STrackReading*>(userData)->mFile->setPos(UInt32(whence), offset);
}

// Exactly the buffer's byte count from the file's position.
UInt64 sRead(void* userData, CAudioData& audioData) {
	audioData.setUsedByteCount(0);
	UInt64 error =
	    static_cast<STrackReading*>(userData)->mFile->readData(audioData.getData(), audioData.getBufferByteCount());
	if (error != 0)
		return error;
	audioData.setUsedByteCount(audioData.getBufferByteCount());
	return 0;
}

} // namespace

class CMP4MediaFileInternals {
public:
	// Reading: one record per sound track, in track order.
	std::vector<std::unique_ptr<STrackReading>> mTracks;
	// Writing.
	CMP4MediaFilePacketFile mPacketFile;
	std::vector<SMP4PacketRun> mRuns;
	CData mMagicCookie;
	// How far completion has come: nothing done yet, the packets being
	// copied behind the movie atom, or only the closing left.
	enum ECompletion { kCompletionNotStarted, kCompletionCopying, kCompletionCopied };
	ECompletion mCompletion = kCompletionNotStarted;
};

namespace {

// The encoder's output: each buffer becomes a run (one chunk) of its packets
// in the packet file.
UInt64 sWrite(void* userData, const CAudioData& audioData) {
	CMP4MediaFileInternals& internals = *static_cast<CMP4MediaFileInternals*>(userData);
	UInt32 byteCount = audioData.getUsedByteCount();
	UInt32 packetCount = audioData.getPacketCount();
	if ((packetCount == 0) && (byteCount == 0))
		return 0;
	// Bytes that come without a packet count are one packet.
	packetCount = std::max<UInt32>(packetCount, 1);
	// A packet needs bytes: stored empty, it decodes to nothing, and the
	// file would lose its frames while its writing seemed to succeed.
	if (byteCount < packetCount) {
		CReportErrorMessage(sLine(CString("the encoder gave ") + CString(packetCount) + CString(" packets in ") +
		                          CString(byteCount) + CString(" bytes")),
		                    CString("storing encoded packets"));
		return CMediaFile::kCouldNotCreateMediaFileError;
	}
	internals.mRuns.push_back(
	    SMP4PacketRun{packetCount, audioData.getFrameCount() / packetCount, byteCount / packetCount, byteCount});
	return internals.mPacketFile.write(audioData.getData(), byteCount);
}

} // namespace

UInt64 sReadMP4Atoms(CFileX& file, CFileMediaInfo* fileMediaInfo, std::vector<SMP4TrackData>* tracks) {
	UInt64 error = file.isOpen() ? 0 : file.openRegularFile(1);
	// An item that is not a regular file is told as such, not as an
	// unknown type: the failure of its item gives that reason.
	if (error == kFileIsNotRegularError)
		return error;
	if ((error != 0) || !sStartsWithFileType(file))
		return CMediaFile::kUnknownMediaFileTypeError;

	CAtomFile atomFile;
	sDeclareMP4Containers(atomFile, fileMediaInfo != nullptr);
	error = atomFile.read(&file, kAtomByteOrderBigEndian);
	if ((error != 0) || (atomFile.getAtomCount() == 0) ||
	    (atomFile.getAtomAtIndex(0)->getType() != kMP4FileTypeAtomType))
		return CMediaFile::kUnknownMediaFileTypeError;
	CAtom* movie = atomFile.getAtomByType(kMP4MovieAtomType);
	if ((movie == nullptr) || !movie->isContainer())
		return CMediaFile::kUnknownMediaFileTypeError;

	UInt64 fileSize = file.getSize();
	SMovieState state;
	CAtomContainer& movieContainer = *static_cast<CAtomContainer*>(movie);
	for (UInt32 i = 0; i < movieContainer.getAtomCount(); i++) {
		CAtom* atom = movieContainer.getAtomAtIndex(i);
		switch (atom->getType()) {
		case kMP4MovieHeaderAtomType: {
			CData body;
			SMP4MovieHeader header;
			if (sBody(atom, body) && SMP4MovieHeader::read(body, header)) {
				state.mTimeScale = header.mTimeScale;
				state.mMovieSeconds = sSeconds(header.mDuration, header.mTimeScale);
			}
			break;
		}
		case kMP4TrackAtomType:
			sReadTrack(atom, fileSize, state, fileMediaInfo, tracks);
			break;
		case kMP4UserDataAtomType:
			if (fileMediaInfo != nullptr) {
				CAtom* itemList = sChild(sChild(atom, kMP4MetaAtomType), kMP4ItemListAtomType);
				if ((itemList != nullptr) && itemList->isContainer())
					sReadMP4ItemList(*static_cast<CAtomContainer*>(itemList), file, *fileMediaInfo);
			}
			break;
		default:
			break;
		}
	}

	if (fileMediaInfo == nullptr)
		return 0;
	if (state.mTrackIndex == 0)
		return CMediaFile::kUnknownMediaFileTypeError;
	fileMediaInfo->setFileTypeID(CMP4MediaFile::kFileType);
	return 0;
}

CMP4MediaFile::CMP4MediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new CMP4MediaFileInternals) {}

CMP4MediaFile::~CMP4MediaFile() {
	delete mInternals;
}

void CMP4MediaFile::registerFileType() {
	CMediaFileIDInfo* idInfo = CMediaFileRegistry::registerIDFile(CString(kName), kIdentifierPriority, identify);
	idInfo->addExtension(CString(kExtensionM4A));
	idInfo->addExtension(CString(kExtensionMP4));
	CMediaFileRegistry::registerReadFile(kFileType, CString(kName), createReadMediaFile);
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::registerWriteFile(
	    kFileType, CString(kName), getWriteExtensions, createWriteMediaFile, runMP4MediaFileUI);
	(void)writeInfo->addAudioCodec(kCodecIDAppleLossless, false);
	(void)writeInfo->addAudioCodec(kCodecIDAACLowComplexity, true);
	(void)writeInfo->addAudioCodec(kCodecIDAACLowDelay, false);
	sRegisterMPEG4MetadataItems();
}

bool CMP4MediaFile::identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata&) {
	CReadingScope scope(file);
	return (scope.getError() == 0) && (sReadMP4Atoms(file, &fileMediaInfo, nullptr) == 0);
}

CMediaFile* CMP4MediaFile::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	return new CMP4MediaFile(file, fileMediaInfo);
}

CMediaFile* CMP4MediaFile::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	return new CMP4MediaFile(file, fileMediaInfo);
}

void CMP4MediaFile::getWriteExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	extensions.add(CMP4MediaFileSettings(fileMediaInfo.getFileSettings()).getExtension());
}

void CMP4MediaFile::setAACProgramChannelsProc(AACProgramChannelsProc proc) {
	sAACProgramChannelsProc = proc;
}

UInt64 CMP4MediaFile::prepareForRead() {
	if (AssertFailIf(isWriting()))
		return kParamError;
	std::vector<SMP4TrackData> tracks;
	UInt64 error = sReadMP4Atoms(*this, nullptr, &tracks);
	if (error != 0) {
		CReportError(error, CString("reading the movie atom of an MPEG 4 file"));
		return error;
	}
	mInternals->mTracks.clear();
	for (SMP4TrackData& track : tracks)
		mInternals->mTracks.push_back(std::make_unique<STrackReading>(STrackReading{this, std::move(track)}));
	return CMediaFile::prepareForRead();
}

UInt64 CMP4MediaFile::prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) {
	std::vector<std::unique_ptr<STrackReading>>& tracks = mInternals->mTracks;
	// A track the file no longer has reads as an empty one.
	while (tracks.size() <= trackIndex)
		tracks.push_back(std::make_unique<STrackReading>(STrackReading{this, SMP4TrackData()}));
	SAudioCodecDecodeCallbacks callbacks;
	callbacks.mGetSizeProc = sGetSize;
	callbacks.mGetMagicCookieProc = sGetMagicCookie;
	callbacks.mGetPacketLocationsProc = sGetPacketLocations;
	callbacks.mSetPosProc = sSetPos;
	callbacks.mGetPosProc = sGetPos;
	callbacks.mReadProc = sRead;
	callbacks.mUserData = tracks[trackIndex].get();
	audioCodec.setDecodeCallbacks(callbacks);
	return 0;
}

UInt64 CMP4MediaFile::prepareForWrite() {
	CFileMediaInfo& fileMediaInfo = getFileMediaInfo();
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0) {
		CReportError(kParamError, CString("creating an MPEG 4 file without audio track"));
		return kParamError;
	}
	CAudioTrackMediaInfo& track = *fileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	Float32 sampleRate = track.getSampleRate(false);
	sLogMessage(sLine(CString("Creating (") + CAudioCodecRegistry::getEncoderName(track.getCodecTypeID()) +
	                  CString(", ") + CString(Float64(sampleRate), 0, 0, false) + CString("Hz, ") +
	                  CString(UInt32(track.getBitDepth())) + CString(" bits, ") +
	                  CString(UInt32(track.getChannelCount())) + CString(" channels)")));
	mInternals->mRuns.clear();
	mInternals->mMagicCookie = CData();
	mInternals->mCompletion = CMP4MediaFileInternals::kCompletionNotStarted;
	UInt64 error = open(5);
	if (error == 0)
		error = mInternals->mPacketFile.create();
	if (error != 0)
		return error;
	track.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 0, sampleRate);
	return CMediaFile::prepareForWrite();
}

UInt64 CMP4MediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	SAudioCodecEncodeCallbacks callbacks;
	callbacks.mWriteProc = sWrite;
	callbacks.mUserData = mInternals;
	audioCodec.setEncodeCallbacks(callbacks);
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

UInt64 CMP4MediaFile::writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec, const CAudioData& audioData) {
	return audioCodec.encode(audioData, getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex)->getDuration());
}

UInt64 CMP4MediaFile::completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32*) {
	UInt64 error = audioCodec.finish(getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex)->getDuration());
	if (error == 0)
		mInternals->mMagicCookie = audioCodec.getMagicCookie();
	return error;
}

UInt64 CMP4MediaFile::continueCompletingWriting(bool& outMore) {
	CMP4MediaFileInternals& internals = *mInternals;
	outMore = false;
	if (internals.mCompletion == CMP4MediaFileInternals::kCompletionCopied)
		return 0;
	if (internals.mCompletion == CMP4MediaFileInternals::kCompletionCopying) {
		bool done = false;
		UInt64 error = internals.mPacketFile.copyTo(*this, kCompletionBytesPerCall, done);
		if ((error != 0) || done) {
			internals.mPacketFile.remove();
			internals.mCompletion = (error != 0) ? CMP4MediaFileInternals::kCompletionNotStarted
			                                     : CMP4MediaFileInternals::kCompletionCopied;
		}
		outMore = (error == 0) && !done;
		return error;
	}

	Float64 now = sGetCurrentTime();
	// No format sets the out value; completeWriting's caller keeps its own.
	UInt32 outValue = 0;
	UInt64 error = CMediaFile::completeWriting(&outValue);
	if (error != 0) {
		internals.mPacketFile.remove();
		return error;
	}

	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	SMP4MovieDescription description;
	description.mCodecID = track.getCodecTypeID();
	description.mChannelCount = track.getChannelCount();
	description.mBitDepth = track.getBitDepth();
	description.mSampleRate = track.getSampleRate(false);
	description.mLength = track.getDuration().getSampleCount();
	description.mTimeStamp = UInt32(UInt64(std::max(now + kSecondsFrom1904To2001, 0.0)));
	description.mMagicCookie = internals.mMagicCookie;
	description.mRuns = internals.mRuns;

	std::unique_ptr<CMetadataAtomContainer> itemList;
	if ((getWriteOptions() & kWriteOptionTags) != 0) {
		itemList = std::make_unique<CMetadataAtomContainer>();
		CMetadataObject noMetadata;
		sAddMP4Items(*itemList, (getMetadataProvider() != nullptr)
		                            ? *getMetadataProvider()
		                            : static_cast<const CMetadataValueProvider&>(noMetadata));
	}

	error = setPos(0, 0);
	if (error == 0)
		error = sWriteAtom(this, kMP4FileTypeAtomType, SMP4FileType::make(), kAtomByteOrderBigEndian);
	if (error == 0)
		error = sWriteMP4MovieAndMediaDataHeader(*this, description, itemList.get());
	if (error != 0) {
		internals.mPacketFile.remove();
		return error;
	}
	// The packets follow in the next calls.
	internals.mCompletion = CMP4MediaFileInternals::kCompletionCopying;
	outMore = true;
	return 0;
}

UInt64 CMP4MediaFile::completeWriting(UInt32*) {
	CMP4MediaFileInternals& internals = *mInternals;
	// What the caller has not done in parts is done here at once.
	for (bool more = true; more;) {
		UInt64 error = continueCompletingWriting(more);
		if (error != 0)
			return error;
	}
	internals.mCompletion = CMP4MediaFileInternals::kCompletionNotStarted;
	UInt64 error = close();
	if (error != 0)
		// The file could not be completed on disk: no half-written output.
		(void)remove();
	return error;
}
