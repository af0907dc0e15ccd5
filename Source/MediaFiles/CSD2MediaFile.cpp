#include "CSD2MediaFile.h"

#include "BextChunk.h"
#include "CAppleResourceFork.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CAudioWaveformOverview.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMetadataObject.h"
#include "CMultiFileMediaInfo.h"
#include "CRegion.h"
#include "CSD2MediaFileSettings.h"
#include "ChunkTexts.h"
#include "ChunkWriting.h"
#include "ProductionChunks.h"
#include "SDateTime.h"
#include "SFileAudioData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

namespace {

constexpr OSType kStringResourceType = sFourCharCode("STR ");
constexpr SInt16 kSampleSizeID = 1000;
constexpr SInt16 kSampleRateID = 1001;
constexpr SInt16 kChannelsID = 1002;
const char* const kSampleSizeName = "sample-size";
const char* const kSampleRateName = "sample-rate";
const char* const kChannelsName = "channels";

constexpr OSType kUMIDResourceType = sFourCharCode("umid");
constexpr OSType kOverviewResourceType = sFourCharCode("ddOV");
constexpr OSType kRegionListResourceType = sFourCharCode("ddRL");
constexpr OSType kOMFIResourceType = sFourCharCode("omfi");
constexpr OSType kDescriptionResourceType = sFourCharCode("mTDs");
// The id every resource is written with; readers also look at 0 (and 999
// for the description) first.
constexpr SInt16 kWrittenID = 1000;
constexpr std::initializer_list<SInt16> kReadIDs = {0, kWrittenID};
constexpr std::initializer_list<SInt16> kDescriptionReadIDs = {0, 999, kWrittenID};

// 'umid': 8 zero bytes, then a 16-byte identifier.
constexpr UInt32 kUMIDSize = 24;
constexpr UInt32 kUMIDPaddingSize = kUMIDSize - kUniqueIDSize;

// 'ddOV': UInt16 1, UInt32 14, UInt32 samples per overview block, UInt32
// audio byte count, then the overview's bytes.
constexpr UInt16 kOverviewVersion = 1;
constexpr UInt32 kOverviewHeaderSize = 14;

// 'ddRL': an 18-byte header, then 56-byte entries.
//
//     header                          entry
//     0   UInt16  1                   0   UInt32  entry number from 1
//     2   UInt32  12                  4   UInt32  start, in sample frames
//     6   UInt32  56 (entry size)     8   UInt32  end = start + duration
//     10  UInt32  0                   12  UInt32  synch point
//     14  UInt32  entries + 1         16  UInt32  user time stamp
//                                     20  UInt32  original time stamp
//                                     24  UInt8   name length n (<= 31)
//                                     25  31      n bytes of Mac Roman text
constexpr UInt16 kRegionListVersion = 1;
constexpr UInt32 kRegionListHeaderField = 12;
constexpr UInt32 kRegionListHeaderSize = 18;
constexpr UInt32 kRegionEntrySize = 56;
constexpr UInt32 kRegionNameMaxLength = 31;
static_assert(kRegionEntrySize == (6 * 4) + 1 + kRegionNameMaxLength);
// Region lists larger than this are not read (about 75000 regions).
constexpr UInt64 kMaximumRegionListSize = 4 * 1024 * 1024;

// Written for characters Mac Roman lacks.
constexpr UInt8 kMacRomanLossByte = '?';

// What the 'STR ' resources may describe.
constexpr UInt32 kMaximumBytesPerSample = 4;
constexpr UInt32 kMaximumChannelCount = 255;
constexpr Float32 kMaximumSampleRate = 1536000.0f;
constexpr UInt32 kMaximumBitDepth = 32;

// The annotation item, the description's second source.
constexpr OSType kAnnotationItemID = sFourCharCode("anno");

constexpr SInt32 kIdentifierPriority = 1;
const char* const kTypeName = "Sound Designer II";
const char* const kExtension = "sd2";

CString sLine(const CString& text) {
	return CString("SD2 Media File - ") + text;
}

std::atomic<UInt32>& sUniqueIDCounter() {
	static std::atomic<UInt32> sCounter{UInt32(SInt64(sGetCurrentTime()))};
	return sCounter;
}

// A new identifier from this format's counter c, made as region identifiers
// are: byte i is ((c + i) >> (8 × (i mod 4))) & 0xFF; the counter then grows
// by 16.
SUniqueID sMakeUniqueID() {
	UInt32 counter = sUniqueIDCounter().fetch_add(kUniqueIDSize);
	SUniqueID identifier{};
	for (UInt32 i = 0; i < kUniqueIDSize; i++)
		identifier[i] = UInt8(((counter + i) >> (8 * (i % 4))) & 0xFF);
	return identifier;
}

// The first resource of the type among the ids, in their order.
TOptional<CData> sFindResource(const CAppleResourceFork& fork, OSType type, std::initializer_list<SInt16> ids) {
	for (SInt16 id : ids) {
		TOptional<CData> body = fork.getResource(type, id);
		if (body.hasValue())
			return body;
	}
	return std::nullopt;
}

// The time in whole samples at the rate (a time held in samples is rescaled
// exactly), cut to what a UInt32 field holds.
UInt32 sSampleCountField(const CTimeInfo& time, Float32 sampleRate) {
	CTimeInfo converted(time);
	converted.setSampleRate(sampleRate);
	return UInt32(std::min<UInt64>(converted.getSampleCount(), std::numeric_limits<UInt32>::max()));
}

CTimeInfo sSamples(UInt64 count, Float32 sampleRate) {
	return CTimeInfo(CTimeInfo::kFormatSamples, count, sampleRate);
}

// The description as written: a string resource, a count byte and Mac
// Roman text. Other writers store UTF-8 without the count.
CString sReadDescription(const CData& body) {
	CByteCursor cursor(body);
	if ((body.getLength() > 1) && (body.getBytes()[0] == body.getLength() - 1)) {
		cursor.skip(1);
		return cursor.readText(UInt32(cursor.remaining()), CString::kEncodingMacRoman);
	}
	return sReadChunkText(cursor, body.getLength());
}

// The regions of a 'ddRL' body at the track's rate; the whole-file entry
// gives the file's time stamps instead.
void sReadRegionList(const CData& body, CFileMediaInfo& fileMediaInfo, CAudioTrackMediaInfo& track,
                     CMediaFileMetadata& metadata) {
	CByteCursor cursor(body, CByteCursor::kBigEndian);
	cursor.skip(kRegionListHeaderSize);
	// The header's count is not trusted: the entries are what the body holds.
	UInt64 entryCount = cursor.remaining() / kRegionEntrySize;
	Float32 sampleRate = track.getSampleRate(true);
	UInt64 trackLength = track.getDuration().getSampleCount();
	for (UInt64 index = 0; index < entryCount; index++) {
		CByteCursor entry = cursor.readSubCursor(kRegionEntrySize);
		entry.skip(4);
		UInt64 start = entry.readUInt32();
		UInt64 end = entry.readUInt32();
		UInt64 synchPoint = entry.readUInt32();
		UInt64 userTimeStamp = entry.readUInt32();
		UInt64 originalTimeStamp = entry.readUInt32();
		UInt32 nameLength = std::min<UInt32>(entry.readUInt8(), kRegionNameMaxLength);
		CString name = entry.readText(nameLength, CString::kEncodingMacRoman);
		// An entry that ends before it starts describes nothing.
		if (entry.hasFailed() || (end < start))
			continue;
		if ((start == 0) && (end == trackLength)) {
			sSetBextTimeReference(fileMediaInfo, userTimeStamp, track);
			sSetOriginalTimeStamp(fileMediaInfo, originalTimeStamp, track);
			sSetUserTimeStamp(fileMediaInfo, userTimeStamp, track);
			continue;
		}
		// A region reaching past the audio is cut to it.
		UInt64 clampedStart = std::min(start, trackLength);
		UInt64 clampedEnd = std::min(end, trackLength);
		auto* region = new CRegion;
		region->mName = name;
		region->mStartTime = sSamples(clampedStart, sampleRate);
		region->mDuration = sSamples(clampedEnd - clampedStart, sampleRate);
		region->mSynchPoint = sSamples(synchPoint, sampleRate);
		region->mUserTimeStamp = sSamples(userTimeStamp, sampleRate);
		region->mOrigTimeStamp = sSamples(originalTimeStamp, sampleRate);
		metadata.mRegions.add(region);
	}
}

// The 'ddRL' body of the regions at the track's rate, numbered from 1. No
// whole-file entry is written.
CData sMakeRegionList(const TPtrArray<CRegion*>& regions, CAudioTrackMediaInfo& track) {
	Float32 sampleRate = track.getSampleRate(true);
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt16(kRegionListVersion);
	writer.writeUInt32(kRegionListHeaderField);
	writer.writeUInt32(kRegionEntrySize);
	writer.writeUInt32(0);
	writer.writeUInt32(regions.getCount() + 1);
	UInt32 number = 1;
	for (const CRegion* source : regions) {
		// Only the name, start and duration go over; the synch point and
		// time stamps of the copy are 0.
		std::unique_ptr<CRegion> region(source->copy());
		UInt32 start = sSampleCountField(region->mStartTime, sampleRate);
		UInt64 end = UInt64(start) + sSampleCountField(region->mDuration, sampleRate);
		writer.writeUInt32(number++);
		writer.writeUInt32(start);
		writer.writeUInt32(UInt32(std::min<UInt64>(end, std::numeric_limits<UInt32>::max())));
		writer.writeUInt32(sSampleCountField(region->mSynchPoint, sampleRate));
		writer.writeUInt32(sSampleCountField(region->mUserTimeStamp, sampleRate));
		writer.writeUInt32(sSampleCountField(region->mOrigTimeStamp, sampleRate));
		CData name = region->mName.getData(CString::kEncodingMacRoman, kMacRomanLossByte);
		UInt32 nameLength = std::min(name.getLength(), kRegionNameMaxLength);
		writer.writeUInt8(UInt8(nameLength));
		writer.writeBytes(name.getBytes(), nameLength);
		writer.writeZeros(kRegionNameMaxLength - nameLength);
	}
	return writer.getData();
}

// The 'ddOV' body; empty data when the overview has no block.
CData sMakeOverview(CAudioTrackMediaInfo& track) {
	CAudioWaveformOverview& overview = track.getAudioWaveformOverview();
	UInt32 samplesPerBlock = 0;
	UInt32 bitsPerBlock = 0;
	UInt32 channelsPerBlock = 0;
	UInt32 blockCount = 0;
	overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, blockCount);
	if (blockCount == 0)
		return CData();
	UInt64 audioByteCount = UInt64(track.getChannelCount()) * CAudioData::getBytesPerSample(track.getBitDepth()) *
	                        track.getDuration().getSampleCount();
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt16(kOverviewVersion);
	writer.writeUInt32(kOverviewHeaderSize);
	writer.writeUInt32(samplesPerBlock);
	writer.writeUInt32(UInt32(std::min<UInt64>(audioByteCount, std::numeric_limits<UInt32>::max())));
	writer.writeData(overview.getData());
	return writer.getData();
}

// The 'umid' body: the metadata's own when it is exactly 24 bytes, else 8
// zero bytes and a new identifier.
CData sMakeUMID(const CMetadataValueProvider& metadata) {
	CData stored = metadata.getData(kProductionUMIDItemID);
	if (stored.getLength() == kUMIDSize)
		return stored;
	SUniqueID identifier = sMakeUniqueID();
	CByteWriter writer;
	writer.writeZeros(kUMIDPaddingSize);
	writer.writeBytes(identifier.data(), identifier.size());
	return writer.getData();
}

} // namespace

class CSD2MediaFileInternals {
public:
	// The data fork's audio: it starts at 0; its length is the whole frames
	// while reading, the bytes written while writing.
	SFileAudioData mAudioData;
};

CSD2MediaFile::CSD2MediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new CSD2MediaFileInternals) {}

CSD2MediaFile::~CSD2MediaFile() {
	delete mInternals;
}

void CSD2MediaFile::registerFileType() {
	CMediaFileIDInfo* idInfo = CMediaFileRegistry::registerIDFile(CString(kTypeName), kIdentifierPriority, identify);
	idInfo->addExtension(CString(kExtension));
	CMediaFileRegistry::registerReadFile(kFileType, CString(kTypeName), createReadMediaFile);
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::registerWriteFile(kFileType, CString(kTypeName), getExtensions,
	                                                                       createWriteMediaFile, runSD2MediaFileUI);
	writeInfo->setAcceptsForcedSampleRate(true);
	CAudioCodecEncodingSettings* settings = writeInfo->addAudioCodec(CAudioTrackMediaInfo::kCodecTypeIDPCM, true);
	if (settings != nullptr)
		sSetupUncompressedEncodingSettings(*settings);
}

bool CSD2MediaFile::identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata) {
	CAppleResourceFork fork(file);
	CString sampleSizeText = fork.getStringResource(kStringResourceType, kSampleSizeID);
	// Most files have no fork, or one without this description.
	if (sampleSizeText.getLength() == 0)
		return false;
	CString sampleRateText = fork.getStringResource(kStringResourceType, kSampleRateID);
	CString channelsText = fork.getStringResource(kStringResourceType, kChannelsID);
	if ((sampleRateText.getLength() == 0) || (channelsText.getLength() == 0)) {
		sLogMessage(sLine(CString("the resource fork of ") + file.getName() +
		                  CString(" has no sample rate or no channel count")));
		return false;
	}
	// Sizes of whole bytes only: a larger size would be read as another one
	// and give noise.
	UInt32 bytesPerSample = sampleSizeText.getUInt32(10);
	if ((bytesPerSample == 0) || (bytesPerSample > kMaximumBytesPerSample)) {
		sLogMessage(sLine(CString("a sample size of \"") + sampleSizeText + CString("\" bytes is not supported")));
		return false;
	}
	Float32 sampleRate = sampleRateText.getFloat32();
	if (!std::isfinite(sampleRate) || (sampleRate <= 0.0f) || (sampleRate > kMaximumSampleRate)) {
		sLogMessage(sLine(CString("a sample rate of \"") + sampleRateText + CString("\" Hz is not supported")));
		return false;
	}
	// The channel word of a track holds the count in its low byte.
	UInt32 channelCount = channelsText.getUInt32(10);
	if ((channelCount == 0) || (channelCount > kMaximumChannelCount)) {
		sLogMessage(sLine(CString("a channel count of \"") + channelsText + CString("\" is not supported")));
		return false;
	}

	UInt8 bitDepth = UInt8(bytesPerSample * 8);
	CAudioTrackMediaInfo& track = *fileMediaInfo.newAudioTrackMediaInfo();
	track.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track.setBitDepth(bitDepth);
	track.setSampleRate(sampleRate);
	track.setChannels(UInt16(channelCount));
	track.setDataIsBigEndian(true);
	track.setDataIsOffsetBinary(false);
	track.setDataIsInterleaved(true);
	UInt64 frameCount = file.getSize() / channelCount / bytesPerSample;
	track.getDuration() = sSamples(frameCount, sampleRate);
	track.setBitRate(
	    UInt32(std::min<Float64>(Float64(sampleRate) * channelCount * bitDepth, std::numeric_limits<UInt32>::max())));
	fileMediaInfo.setFileTypeID(kFileType);

	TOptional<CData> umid = sFindResource(fork, kUMIDResourceType, kReadIDs);
	if (umid.hasValue() && (umid->getLength() >= kUMIDSize))
		fileMediaInfo.setData(kProductionUMIDItemID, *umid);
	TOptional<CData> description = sFindResource(fork, kDescriptionResourceType, kDescriptionReadIDs);
	if (description.hasValue() && (description->getLength() != 0)) {
		CString text = sReadDescription(*description);
		if (text.getLength() != 0)
			fileMediaInfo.setString(kProductionAnnotationItemID, text);
	}
	TOptional<CData> regionList = sFindResource(fork, kRegionListResourceType, kReadIDs);
	if (regionList.hasValue() && (regionList->getLength() > kRegionListHeaderSize)) {
		if (regionList->getLength() > kMaximumRegionListSize)
			CReportWarningMessage(sLine(CString("the region list of ") + CString(regionList->getLength()) +
			                            CString(" bytes is larger than the ") + CString(kMaximumRegionListSize) +
			                            CString(" bytes this reader takes; it is skipped")),
			                      CString("identifying a Sound Designer II file"));
		else
			sReadRegionList(*regionList, fileMediaInfo, track, metadata);
	}
	TOptional<CData> omfi = sFindResource(fork, kOMFIResourceType, kReadIDs);
	if (omfi.hasValue())
		fileMediaInfo.setData(kProductionOMFIItemID, *omfi);
	return true;
}

CMediaFile* CSD2MediaFile::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	return new CSD2MediaFile(file, fileMediaInfo);
}

CMediaFile* CSD2MediaFile::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0)
		return nullptr;
	CAudioTrackMediaInfo& track = *fileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	if ((track.getCodecTypeID() != CAudioTrackMediaInfo::kCodecTypeIDPCM) || (track.getBitDepth() == 0) ||
	    (track.getBitDepth() > kMaximumBitDepth))
		return nullptr;
	track.setDataIsBigEndian(true);
	track.setDataIsOffsetBinary(false);
	return new CSD2MediaFile(file, fileMediaInfo);
}

void CSD2MediaFile::getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	extensions.add(CSD2MediaFileSettings(fileMediaInfo.getFileSettings()).getExtension());
}

UInt32 CSD2MediaFile::getUniqueIDCounter() {
	return sUniqueIDCounter().load();
}

void CSD2MediaFile::setUniqueIDCounter(UInt32 value) {
	sUniqueIDCounter().store(value);
}

UInt64 CSD2MediaFile::prepareForRead() {
	if (AssertFailIf(isWriting()))
		return kParamError;
	CAudioTrackMediaInfo* track = getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	UInt64 frameSize =
	    (track != nullptr) ? UInt64(track->getChannelCount()) * CAudioData::getBytesPerSample(track->getBitDepth()) : 0;
	if (frameSize == 0) {
		CReportError(kCouldNotReadAudioTrackError, CString("preparing a Sound Designer II track without frames"));
		return kCouldNotReadAudioTrackError;
	}
	UInt64 error = openRegularFile(1);
	if (error != 0)
		return error;
	// A partial last frame is not audio.
	UInt64 size = getSize();
	mInternals->mAudioData = SFileAudioData{this, 0, size - (size % frameSize), CData()};
	return CMediaFile::prepareForRead();
}

UInt64 CSD2MediaFile::prepareForRead(UInt32, CAudioCodec& audioCodec) {
	audioCodec.setDecodeCallbacks(mInternals->mAudioData.makeDecodeCallbacks());
	return 0;
}

UInt64 CSD2MediaFile::prepareForWrite() {
	CAudioTrackMediaInfo* track = getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	if (AssertFailIfNil(track))
		return kParamError;
	Float32 sampleRate = track->getSampleRate(true);
	sLogMessage(sLine(CString("Creating (") + CAudioCodecRegistry::getEncoderName(track->getCodecTypeID()) +
	                  CString(", ") + CString(UInt32(track->getBitDepth())) + CString(" bits, ") +
	                  CString(sampleRate, 10, 0) + CString(" Hz, ") + CString(UInt32(track->getChannelCount())) +
	                  CString(" channels)")));

	UInt64 error = open(5);
	if (error != 0)
		return error;
	// The fork of a file that stood here before describes other audio.
	error = CAppleResourceFork::removeFork(*this);
	if (error != 0)
		return error;
	mInternals->mAudioData = SFileAudioData{this, 0, 0, CData()};
	track->getDuration() = sSamples(0, sampleRate);
	return CMediaFile::prepareForWrite();
}

UInt64 CSD2MediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	audioCodec.setEncodeCallbacks(mInternals->mAudioData.makeEncodeCallbacks());
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

UInt64 CSD2MediaFile::writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec, const CAudioData& audioData) {
	return encodeAndAddToOverview(trackIndex, audioCodec, audioData);
}

UInt64 CSD2MediaFile::completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32*) {
	return audioCodec.finish(getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex)->getDuration());
}

UInt64 CSD2MediaFile::completeWriting(UInt32* outValue) {
	UInt64 error = CMediaFile::completeWriting(outValue);
	if (error != 0)
		return error;
	error = close();
	if (error != 0) {
		(void)remove();
		return error;
	}

	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	CAppleResourceFork fork(*this);
	fork.setStringResource(kStringResourceType, kSampleSizeID, CString(kSampleSizeName),
	                       CString(CAudioData::getBytesPerSample(track.getBitDepth())));
	fork.setStringResource(kStringResourceType, kSampleRateID, CString(kSampleRateName),
	                       CString(Float64(track.getSampleRate(true)), 0, 6));
	fork.setStringResource(kStringResourceType, kChannelsID, CString(kChannelsName),
	                       CString(UInt32(track.getChannelCount())));

	if ((getWriteOptions() & kWriteOptionMediaFileMetadata) != 0) {
		CMetadataObject noMetadata;
		const CMetadataValueProvider& metadata = (getMetadataProvider() != nullptr)
		                                             ? *getMetadataProvider()
		                                             : static_cast<const CMetadataValueProvider&>(noMetadata);
		fork.setResource(kUMIDResourceType, kWrittenID, CString::mEmpty, sMakeUMID(metadata));
		CData overview = sMakeOverview(track);
		if (overview.getLength() != 0)
			fork.setResource(kOverviewResourceType, kWrittenID, CString::mEmpty, overview);
		const CMultiFileMediaInfo* source = getSourceAsset();
		if ((source != nullptr) && (source->getFileMediaInfoCount() > 0) &&
		    (source->getMediaFileMetadata().mRegions.getCount() != 0))
			fork.setResource(kRegionListResourceType, kWrittenID, CString::mEmpty,
			                 sMakeRegionList(source->getMediaFileMetadata().mRegions, track));
		CData omfi = metadata.getData(kProductionOMFIItemID);
		if (omfi.getLength() != 0)
			fork.setResource(kOMFIResourceType, kWrittenID, CString::mEmpty, omfi);
		CString description = sFirstText(metadata, {kProductionAnnotationItemID, kAnnotationItemID});
		if (description.getLength() != 0)
			fork.setStringResource(kDescriptionResourceType, kWrittenID, CString::mEmpty, description);
	}

	error = fork.write();
	if (error != 0)
		// An output without its description is no Sound Designer II file.
		(void)remove();
	return error;
}
