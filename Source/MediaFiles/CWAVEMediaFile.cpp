#include "CWAVEMediaFile.h"

#include "BextChunk.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CAudioWaveformOverview.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CDVIIntelIMAADPCMAudioCodec.h"
#include "CErrors.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMetadataObject.h"
#include "CMultiFileMediaInfo.h"
#include "CReadingScope.h"
#include "CUncompressedAudioCodec.h"
#include "CWAVEMediaFileSettings.h"
#include "ChunkLengths.h"
#include "ChunkWalk.h"
#include "ChunkWriting.h"
#include "ID3v2Tag.h"
#include "ProductionChunks.h"
#include "SFileAudioData.h"
#include "WAVEFormatChunk.h"
#include "WAVEInfoMetadata.h"
#include "WAVEMarkerChunks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The RIFF header: "RIFF", UInt32 length (not used), "WAVE".
constexpr OSType kRIFFID = sFourCharCode("RIFF");
constexpr OSType kWAVEFormID = sFourCharCode("WAVE");
constexpr UInt32 kRIFFHeaderSize = 12;
constexpr UInt32 kRIFFFormOffset = 8;
// No WAVE file is shorter: the header, a format chunk and a data chunk.
constexpr UInt64 kMinimumFileSize = 40;
// The RF64 forms of the header, and the first GUID of a Wave64 file.
constexpr OSType kRF64ID = sFourCharCode("RF64");
constexpr OSType kBW64ID = sFourCharCode("BW64");
constexpr UInt8 kWave64RIFFGUID[] = {0x72, 0x69, 0x66, 0x66, 0x2E, 0x91, 0xCF, 0x11,
                                     0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};

// Chunk header: identifier, UInt32 body length (little-endian). A body of
// odd length is followed by a pad byte the length does not count.
constexpr UInt32 kChunkHeaderSize = 8;
constexpr UInt32 kListTypeSize = 4;

constexpr OSType kFormatChunkID = sFourCharCode("fmt ");
constexpr OSType kDataChunkID = sFourCharCode("data");
constexpr OSType kCueChunkID = sFourCharCode("cue ");
constexpr OSType kListChunkID = sFourCharCode("LIST");
constexpr OSType kListChunkLowerID = sFourCharCode("list");
constexpr OSType kAssociatedDataListType = sFourCharCode("adtl");
constexpr OSType kSamplerChunkID = sFourCharCode("smpl");
constexpr OSType kBextChunkID = sFourCharCode("bext");
constexpr OSType kBextChunkUpperID = sFourCharCode("BEXT");
constexpr OSType kAnnotationChunkID = sFourCharCode("anno");
constexpr OSType kAnnotationChunkUpperID = sFourCharCode("ANNO");
constexpr OSType kID3ChunkID = sFourCharCode("ID3 ");
constexpr OSType kID3ChunkLowerID = sFourCharCode("id3 ");
constexpr OSType kMINFChunkID = sFourCharCode("minf");
constexpr OSType kUMIDChunkID = sFourCharCode("umid");
constexpr OSType kOMFIChunkID = sFourCharCode("omfi");
constexpr OSType kRegionListChunkID = sFourCharCode("regn");
constexpr OSType kFactChunkID = sFourCharCode("fact");
constexpr OSType kOVWFChunkID = sFourCharCode("ovwf");

// The RIFF length and the data length are the header's UInt32 fields.
constexpr UInt32 kRIFFLengthOffset = 4;
constexpr UInt32 kChunkLengthOffset = 4;

// Chunks stepped over without a word: padding, levels, fillers, the sample
// count of compressed data (the decoder's duration counts), overviews and
// the trailers of the large-file forms.
constexpr OSType kQuietlySkippedChunkIDs[] = {
    sFourCharCode("JUNK"), sFourCharCode("FLLR"), sFourCharCode("LEVL"), sFourCharCode("SMED"), sFourCharCode("SNDM"),
    sFourCharCode("elm1"), sFourCharCode("elmo"), sFourCharCode("fact"), sFourCharCode("filr"), sFourCharCode("ovwf"),
    sFourCharCode("plst"), sFourCharCode("r64m"), sFourCharCode("w64m"),
};

// The least of the 'smpl' body that holds its loop count.
constexpr UInt64 kSamplerChunkMinimumBodySize = 36;

// Ceilings of the chunk bodies read into memory; a larger one is skipped
// with a warning. Lists of markers, regions, loops and texts; tags and
// opaque production data, which may hold pictures; annotations; the
// fixed-size production chunks.
constexpr UInt64 kMaximumListChunkSize = 4 * 1024 * 1024;
constexpr UInt64 kMaximumTagChunkSize = 16 * 1024 * 1024;
constexpr UInt64 kMaximumAnnotationChunkSize = 1024 * 1024;
constexpr UInt64 kMaximumIdentifierChunkSize = 64 * 1024;

constexpr SInt32 kIdentifierPriority = 2;
const char* const kIdentifierName = "WAVE / BWAVE";
const char* const kExtensions[] = {"wav", "wave", "bwave", "bwf", "w64"};

struct SReadType {
	OSType mFileType;
	const char* mName;
};
const SReadType kReadTypes[] = {
    {CWAVEMediaFile::kFileTypeWAVE, "WAVE"},     {CWAVEMediaFile::kFileTypeBroadcastWAVE, "Broadcast WAVE"},
    {CWAVEMediaFile::kFileTypeRF64, "RF64"},     {CWAVEMediaFile::kFileTypeBroadcastRF64, "Broadcast RF64"},
    {CWAVEMediaFile::kFileTypeWAVE64, "WAVE64"}, {CWAVEMediaFile::kFileTypeBroadcastWAVE64, "Broadcast WAVE64"},
};

struct SWriteType {
	OSType mFileType;
	const char* mName;
	CMediaFileSettingsUIProc mSettingsUIProc;
};
const SWriteType kWriteTypes[] = {
    {CWAVEMediaFile::kFileTypeWAVE, "WAVE", runWAVEMediaFileUI},
    {CWAVEMediaFile::kFileTypeBroadcastWAVE, "Broadcast WAVE", runBroadcastWAVEMediaFileUI},
};

// The codecs of the write types, in this order ('NONE' the default).
constexpr OSType kWriteCodecIDs[] = {
    CAudioTrackMediaInfo::kCodecTypeIDPCM,
    sFourCharCode("alaw"),
    CDVIIntelIMAADPCMAudioCodec::kCodecID,
    sFourCharCode("ulaw"),
};
// Uncompressed samples of this depth are offset binary.
constexpr UInt8 kOffsetBinaryBitDepth = 8;
// The depths of uncompressed samples a WAVE file holds, and the most channels
// a reader takes (the low byte of a channel word).
constexpr UInt8 kMinimumPCMBitDepth = 8;
constexpr UInt8 kMaximumPCMBitDepth = 32;
constexpr UInt32 kMaximumChannelCount = 0xFF;
constexpr UInt32 kStereoChannelCount = 2;

// Private items read back when writing.
constexpr OSType kAnnotationItemID = sFourCharCode("anno");

// The codecs whose tracks this reader hands to a decoder.
const OSType kReadableCodecIDs[] = {
    CAudioTrackMediaInfo::kCodecTypeIDPCM,
    CUncompressedAudioCodec::kCodecIDFloat32,
    sFourCharCode("alaw"),
    sFourCharCode("ulaw"),
    CAudioCodecRegistry::getWAVEFormatCodecID(kWAVEFormatTagIMAADPCM),
};

// What every log line of this reader starts with.
const char* const kLogPrefix = "WAVE Media File - ";

CString sLine(const CString& text) {
	return CString(kLogPrefix) + text;
}

// Walks the chunks after the RIFF header up to the end of the file, whatever
// the RIFF length says.
template <typename TVisitor>
bool sWalkWAVEChunks(CFileX& file, UInt64 fileSize, CChunkFileLog* log, TVisitor&& visit) {
	return (fileSize >= kRIFFHeaderSize) && sWalkChunks(file, kRIFFHeaderSize, fileSize - kRIFFHeaderSize,
	                                                    CByteCursor::kLittleEndian, log, std::forward<TVisitor>(visit));
}

enum class EHeader { kWAVE, kRF64, kWave64, kOther };

// What the first bytes of a file are.
EHeader sReadHeader(CFileX& file, UInt64 fileSize) {
	UInt8 header[sizeof(kWave64RIFFGUID)] = {};
	if ((fileSize < sizeof(header)) || (file.setPos(0, 0) != 0) || (file.readData(header, sizeof(header)) != 0))
		return EHeader::kOther;
	CByteCursor cursor(header, sizeof(header), CByteCursor::kLittleEndian);
	OSType riff = cursor.readOSType();
	cursor.setPosition(kRIFFFormOffset);
	OSType form = cursor.readOSType();
	if ((riff == kRIFFID) && (form == kWAVEFormID))
		return EHeader::kWAVE;
	if (((riff == kRF64ID) || (riff == kBW64ID)) && (form == kWAVEFormID))
		return EHeader::kRF64;
	if (std::equal(std::begin(kWave64RIFFGUID), std::end(kWave64RIFFGUID), header))
		return EHeader::kWave64;
	return EHeader::kOther;
}

// What identification keeps from the walk until the track is complete.
struct SIdentification {
	bool mHasFormat = false;
	CData mFormat;
	UInt64 mDataStart = 0;
	UInt64 mDataLength = 0;
	bool mHasBext = false;
	CData mBext;
	std::vector<SWAVECuePoint> mCuePoints;
	std::vector<SWAVELabel> mLabels;
	std::vector<CData> mSamplerBodies;
	bool mHasRegionList = false;
	CData mRegionList;
};

class SChunkReader {
public:
	SChunkReader(CFileX& file, CFileMediaInfo& fileMediaInfo, CAudioTrackMediaInfo& audioTrackMediaInfo,
	             SIdentification& identification, CChunkFileLog& log)
	    : mFile(file), mFileMediaInfo(fileMediaInfo), mAudioTrackMediaInfo(audioTrackMediaInfo),
	      mIdentification(identification), mLog(log) {}

	// False ends identification: a read error, or a format this reader
	// refuses.
	bool read(const SChunk& chunk) {
		switch (chunk.mID) {
		case kFormatChunkID:
			return readFormat(chunk);

		case kDataChunkID:
			// A later data chunk replaces an earlier one.
			mIdentification.mDataStart = chunk.mBodyStart;
			mIdentification.mDataLength = chunk.mBodyLength;
			return true;

		case kCueChunkID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumListChunkSize, mLog, body))
				return false;
			// A later cue table replaces an earlier one.
			mIdentification.mCuePoints.clear();
			sReadWAVECueChunkBody(body, mIdentification.mCuePoints);
			return true;
		}

		case kListChunkID:
		case kListChunkLowerID:
			return readList(chunk);

		case kSamplerChunkID: {
			if (chunk.mBodyLength < kSamplerChunkMinimumBodySize)
				return true;
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumListChunkSize, mLog, body))
				return false;
			if (body.getLength() != 0)
				mIdentification.mSamplerBodies.push_back(body);
			return true;
		}

		case kBextChunkID:
		case kBextChunkUpperID:
			// Only the fixed part is used; a coding history after it is not.
			mIdentification.mHasBext = true;
			return sReadChunkBody(mFile, chunk, kBextChunkBodySize, mIdentification.mBext) == 0;

		case kAnnotationChunkID:
		case kAnnotationChunkUpperID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumAnnotationChunkSize, mLog, body))
				return false;
			sReadANNOChunkBody(mFileMediaInfo, body);
			return true;
		}

		case kID3ChunkID:
		case kID3ChunkLowerID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumTagChunkSize, mLog, body))
				return false;
			if (body.getLength() != 0)
				readID3v2TagData(body, mFileMediaInfo, chunk.mBodyStart);
			return true;
		}

		case kMINFChunkID:
		case kUMIDChunkID: {
			bool isMINF = (chunk.mID == kMINFChunkID);
			if (chunk.mBodyLength < (isMINF ? kMINFChunkBodySize : kUMIDChunkBodySize))
				return true;
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumIdentifierChunkSize, mLog, body))
				return false;
			if (body.getLength() == 0)
				return true;
			if (isMINF)
				sReadMINFChunkBody(mFileMediaInfo, body, CByteCursor::kLittleEndian);
			else
				sReadUMIDChunkBody(mFileMediaInfo, body, CByteCursor::kLittleEndian);
			return true;
		}

		case kOMFIChunkID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumTagChunkSize, mLog, body))
				return false;
			sReadOMFIChunkBody(mFileMediaInfo, body);
			return true;
		}

		case kRegionListChunkID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumListChunkSize, mLog, body))
				return false;
			mIdentification.mHasRegionList = true;
			mIdentification.mRegionList = body;
			return true;
		}

		default:
			if (std::find(std::begin(kQuietlySkippedChunkIDs), std::end(kQuietlySkippedChunkIDs), chunk.mID) ==
			    std::end(kQuietlySkippedChunkIDs))
				mLog.message(CString("Unknown chunk: ") + sChunkCodeText(chunk.mID));
			return true;
		}
	}

private:
	bool readFormat(const SChunk& chunk) {
		CData body;
		if (sReadChunkBody(mFile, chunk, kWAVEFormatChunkUsedBodySize, body) != 0)
			return false;
		SWAVEFormatChunk format;
		if (!sReadWAVEFormatChunkBody(body, format)) {
			mLog.message(CString("the format chunk of ") + CString(chunk.mBodyLength) +
			             CString(" bytes is too short to describe the audio"));
			return false;
		}
		CString refusal = sSetupAudioTrackForWAVEFormat(format, mAudioTrackMediaInfo);
		if (refusal.getLength() != 0) {
			// Refusals are lines of their own, never lost to the cap.
			sLogMessage(refusal);
			return false;
		}
		mIdentification.mHasFormat = true;
		mIdentification.mFormat = body;
		return true;
	}

	bool readList(const SChunk& chunk) {
		if (chunk.mBodyLength < kListTypeSize)
			return true;
		CData body;
		if (!sReadChunkBodyWithin(mFile, chunk, kMaximumListChunkSize, mLog, body))
			return false;
		if (body.getLength() < kListTypeSize)
			return true;
		CByteCursor cursor(body, CByteCursor::kLittleEndian);
		OSType listType = cursor.readOSType();
		if (listType == kWAVEInfoMetadataFamilyID)
			sReadWAVEInfoListChunkBody(mFileMediaInfo, body);
		else if (listType == kAssociatedDataListType)
			sReadWAVEAssociatedDataListBody(cursor.readData(cursor.remaining()), mIdentification.mLabels);
		return true;
	}

	CFileX& mFile;
	CFileMediaInfo& mFileMediaInfo;
	CAudioTrackMediaInfo& mAudioTrackMediaInfo;
	SIdentification& mIdentification;
	CChunkFileLog& mLog;
};

bool sIdentify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata) {
	CReadingScope scope(file);
	if (scope.getError() != 0)
		return false;
	UInt64 fileSize = file.getSize();
	switch (sReadHeader(file, fileSize)) {
	case EHeader::kWAVE:
		break;
	case EHeader::kRF64:
		sLogMessage(sLine(CString("RF64 files are not read")));
		return false;
	case EHeader::kWave64:
		sLogMessage(sLine(CString("Wave64 files are not read")));
		return false;
	default:
		return false;
	}
	if (fileSize < kMinimumFileSize) {
		sLogMessage(sLine(CString("the file is too short (") + CString(fileSize) +
		                  CString(" bytes) to hold a format and audio data")));
		return false;
	}

	CChunkFileLog log{CString(kLogPrefix)};
	CAudioTrackMediaInfo& audioTrackMediaInfo = *fileMediaInfo.newAudioTrackMediaInfo();
	SIdentification identification;
	SChunkReader reader(file, fileMediaInfo, audioTrackMediaInfo, identification, log);
	if (!sWalkWAVEChunks(file, fileSize, &log, [&reader](const SChunk& chunk) { return reader.read(chunk); }))
		return false;

	if (!identification.mHasFormat) {
		log.message(CString("the file has no format chunk"));
		return false;
	}
	if (identification.mDataLength == 0) {
		log.message(CString("the file holds no audio data"));
		return false;
	}

	// The decoder completes the track: duration and bit rate.
	OSType codecID = audioTrackMediaInfo.getCodecTypeID();
	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(codecID));
	if (!decoder) {
		log.message(CString("no decoder reads the codec ") + sChunkCodeText(codecID));
		return false;
	}
	SFileAudioData audioData{&file, identification.mDataStart, identification.mDataLength, identification.mFormat};
	decoder->setDecodeCallbacks(audioData.makeDecodeCallbacks());
	UInt64 error = file.setPos(0, SInt64(identification.mDataStart));
	if (error == 0)
		error = decoder->getAudioTrackMediaInfo(audioTrackMediaInfo, CAudioCodec::kGetAudioTrackMediaInfoDuration |
		                                                                 CAudioCodec::kGetAudioTrackMediaInfoBitRate);
	decoder.reset();
	if (error != 0) {
		log.message(CString("the decoder cannot read the audio: ") + sGetErrorDescription(error));
		return false;
	}

	OSType fileType = CWAVEMediaFile::kFileTypeWAVE;
	if (identification.mHasBext &&
	    sReadBextChunkBody(fileMediaInfo, audioTrackMediaInfo, identification.mBext, CByteCursor::kLittleEndian))
		fileType = CWAVEMediaFile::kFileTypeBroadcastWAVE;

	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(true);
	for (const CData& body : identification.mSamplerBodies)
		sReadWAVESamplerChunkBody(body, sampleRate, metadata);
	sAddWAVECueMarkersAndRegions(identification.mCuePoints, identification.mLabels,
	                             audioTrackMediaInfo.getDuration().getSampleCount(), sampleRate, metadata);
	if (identification.mHasRegionList)
		sReadREGNChunkBody(fileMediaInfo, audioTrackMediaInfo, metadata, identification.mRegionList);

	fileMediaInfo.setFileTypeID(fileType);
	return true;
}

// Why a track's format has no place in a WAVE file (a reader would refuse
// it); the empty text when it has one.
CString sGetUnwritableFormat(const CAudioTrackMediaInfo& track, const SWAVEFormatChunk& format) {
	if ((format.mChannelCount == 0) || (track.getChannelCount() > kMaximumChannelCount))
		return CString(UInt32(track.getChannelCount())) + CString(" channels");
	if ((format.mSampleRate == 0) || (format.mSampleRate > kWAVEMaximumSampleRate))
		return CString("a sample rate of ") + CString(track.getSampleRate(true), 0, 2) + CString(" Hz");
	if ((track.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDPCM) &&
	    ((track.getBitDepth() < kMinimumPCMBitDepth) || (track.getBitDepth() > kMaximumPCMBitDepth)))
		return CString(UInt32(track.getBitDepth())) + CString("-bit samples");
	return CString::mEmpty;
}

// A file time stamp of the metadata to write, in samples at the track's
// rate: the samples item rescaled from the source's rate when both are known,
// else the seconds item. In double precision and rounded to the nearest
// sample, so that a stamp read at a rate and written at the same rate keeps
// its exact value (single-precision seconds lose whole samples past a few
// minutes, and stamps are often hours).
CTimeInfo sTimeStamp(const CMetadataValueProvider& metadata, OSType secondsItemID, OSType samplesItemID,
                     Float32 sourceSampleRate, Float32 sampleRate) {
	// Well below 2^64, so that the conversion is defined.
	constexpr Float64 kLargestCount = 9.0e18;
	Float64 samples = (metadata.hasValue(samplesItemID) && (sourceSampleRate > 0.0f))
	                      ? Float64(metadata.getUInt64(samplesItemID)) * sampleRate / sourceSampleRate
	                      : metadata.getFloat64(secondsItemID) * sampleRate;
	samples = std::round(samples);
	UInt64 count = (std::isfinite(samples) && (samples > 0.0)) ? UInt64(std::min(samples, kLargestCount)) : 0;
	return CTimeInfo(CTimeInfo::kFormatSamples, count, sampleRate);
}

// 'regn': the whole-file record with the file's time stamps, then the
// source's regions.
CData sMakeRegionList(const CMetadataValueProvider& metadata, const CMultiFileMediaInfo* source,
                      Float32 sourceSampleRate, CAudioTrackMediaInfo& track) {
	Float32 sampleRate = track.getSampleRate(true);
	TPtrArray<CRegion*> regions(true);
	auto* wholeFile = new CRegion;
	wholeFile->mName = CString(" ");
	wholeFile->mStartTime = CTimeInfo(CTimeInfo::kFormatSamples, 0, sampleRate);
	wholeFile->mDuration = CTimeInfo(CTimeInfo::kFormatSamples, track.getDuration().getSampleCount(), sampleRate);
	wholeFile->mUserTimeStamp = sTimeStamp(metadata, kProductionUserTimeStampSecondsItemID,
	                                       kProductionUserTimeStampSamplesItemID, sourceSampleRate, sampleRate);
	wholeFile->mOrigTimeStamp = sTimeStamp(metadata, kProductionOriginalTimeStampSecondsItemID,
	                                       kProductionOriginalTimeStampSamplesItemID, sourceSampleRate, sampleRate);
	regions.add(wholeFile);
	if ((source != nullptr) && (source->getFileMediaInfoCount() > 0))
		for (const CRegion* region : source->getMediaFileMetadata().mRegions)
			regions.add(region->copy());
	return sMakeREGNChunkBody(regions, track, CByteCursor::kLittleEndian);
}

} // namespace

class CWAVEMediaFileInternals {
public:
	SFileAudioData mAudioData;
	// Where the 'data' chunk begins, for its length patched at the end.
	UInt64 mDataChunkOffset = 0;
};

CWAVEMediaFile::CWAVEMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new CWAVEMediaFileInternals) {}

CWAVEMediaFile::~CWAVEMediaFile() {
	delete mInternals;
}

void CWAVEMediaFile::registerFileType() {
	sRegisterErrorDescription(kCodecNotSupportedError, CString("WAVE file codec not supported"));
	CMediaFileIDInfo* idInfo =
	    CMediaFileRegistry::registerIDFile(CString(kIdentifierName), kIdentifierPriority, CWAVEMediaFile::identify);
	for (const char* extension : kExtensions)
		idInfo->addExtension(CString(extension));
	for (const SReadType& readType : kReadTypes)
		CMediaFileRegistry::registerReadFile(readType.mFileType, CString(readType.mName),
		                                     CWAVEMediaFile::createReadMediaFile);

	for (const SWriteType& writeType : kWriteTypes) {
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::registerWriteFile(
		    writeType.mFileType, CString(writeType.mName), CWAVEMediaFile::getExtensions,
		    CWAVEMediaFile::createWriteMediaFile, writeType.mSettingsUIProc);
		writeInfo->setAcceptsForcedSampleRate(true);
		for (OSType codecID : kWriteCodecIDs) {
			bool isDefault = (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM);
			CAudioCodecEncodingSettings* settings = writeInfo->addAudioCodec(codecID, isDefault);
			if (settings == nullptr)
				continue;
			if (isDefault) {
				sSetupUncompressedEncodingSettings(*settings);
				// Linear PCM carries a channel mask, so any places can be named.
				settings->mChannelPlacement = CAudioCodecEncodingSettings::EChannelPlacement::kFixedOrderOrMask;
			} else {
				// The other codecs have only the plain format chunk, whose
				// count alone states 5.1 and 7.1 to every reader. Refusals
				// say that it is their WAVE form that cannot hold a layout.
				settings->mChannelPlacement = CAudioCodecEncodingSettings::EChannelPlacement::kCountOrder;
				settings->setWrittenName(settings->getWrittenName() + CString(" in WAVE"));
			}
		}
	}
	sRegisterWAVEInfoMetadataFamily(*CHVMetadataRegistry::getSharedMetadataRegistry());
}

bool CWAVEMediaFile::identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata) {
	return sIdentify(file, fileMediaInfo, metadata);
}

CMediaFile* CWAVEMediaFile::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0)
		return nullptr;
	OSType codecID = fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID();
	if (std::find(std::begin(kReadableCodecIDs), std::end(kReadableCodecIDs), codecID) == std::end(kReadableCodecIDs))
		return nullptr;
	auto* mediaFile = new CWAVEMediaFile(file, fileMediaInfo);
	CAudioTrackMediaInfo& track = *mediaFile->getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	// Above 8 bits the decoder gets the samples as the file stores them:
	// little-endian, signed.
	if (track.getBitDepth() > 8) {
		track.setDataIsOffsetBinary(false);
		track.setDataIsBigEndian(false);
	}
	return mediaFile;
}

CMediaFile* CWAVEMediaFile::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0)
		return nullptr;
	CAudioTrackMediaInfo& track = *fileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	OSType codecID = track.getCodecTypeID();
	if (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM) {
		bool isOffsetBinary = (track.getBitDepth() == kOffsetBinaryBitDepth);
		track.setDataIsBigEndian(isOffsetBinary);
		track.setDataIsOffsetBinary(isOffsetBinary);
	} else if (std::find(std::begin(kWriteCodecIDs), std::end(kWriteCodecIDs), codecID) != std::end(kWriteCodecIDs))
		track.setDataIsBigEndian(true);
	else
		return nullptr;
	return new CWAVEMediaFile(file, fileMediaInfo);
}

void CWAVEMediaFile::getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	CWAVEMediaFileSettings settings(fileMediaInfo.getFileSettings());
	extensions.add(settings.getExtension());
}

UInt64 CWAVEMediaFile::prepareForRead() {
	if (AssertFailIf(isWriting()))
		return kParamError;
	UInt64 error = openRegularFile(1);
	if (error != 0)
		return error;
	OSType fileType = getFileMediaInfo().getFileTypeID();
	if ((fileType != kFileTypeWAVE) && (fileType != kFileTypeBroadcastWAVE)) {
		CReportError(kParamError, CString("reading a WAVE file of type ") + sChunkCodeText(fileType));
		return kParamError;
	}

	// The same walk as identification, so that both find the same data.
	UInt64 fileSize = getSize();
	SFileAudioData& audioData = mInternals->mAudioData;
	audioData = SFileAudioData{this, 0, 0, CData()};
	bool walked =
	    (sReadHeader(*this, fileSize) == EHeader::kWAVE) &&
	    sWalkWAVEChunks(*this, fileSize, nullptr, [this, &audioData](const SChunk& chunk) {
		    if (chunk.mID == kDataChunkID) {
			    audioData.mDataStart = chunk.mBodyStart;
			    audioData.mDataLength = chunk.mBodyLength;
		    } else if (chunk.mID == kFormatChunkID)
			    return sReadChunkBody(*this, chunk, kWAVEFormatChunkUsedBodySize, audioData.mMagicCookie) == 0;
		    return true;
	    });
	if (!walked || (audioData.mDataLength == 0)) {
		CReportError(kCouldNotReadAudioTrackError, CString("locating the audio data of a WAVE file"));
		return kCouldNotReadAudioTrackError;
	}
	// Decoders read on from where the data starts.
	error = setPos(0, SInt64(audioData.mDataStart));
	if (error != 0)
		return error;
	return CMediaFile::prepareForRead();
}

UInt64 CWAVEMediaFile::prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) {
	(void)trackIndex;
	audioCodec.setDecodeCallbacks(mInternals->mAudioData.makeDecodeCallbacks());
	return 0;
}

UInt64 CWAVEMediaFile::prepareForWrite() {
	CAudioTrackMediaInfo* track = getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	if (AssertFailIfNil(track))
		return kParamError;
	OSType codecID = track->getCodecTypeID();
	Float32 sampleRate = track->getSampleRate(true);
	sLogMessage(sLine(CString("Creating (") + CAudioCodecRegistry::getEncoderName(codecID) + CString(", ") +
	                  CString(UInt32(track->getBitDepth())) + CString(" bits, ") + CString(sampleRate, 10, 0) +
	                  CString(" Hz, ") + CString(UInt32(track->getChannelCount())) + CString(" channels)")));

	// The extensible format carries the channel layout: the places of the
	// track's channels, which the pipeline put in the order of their mask
	// bits (a source's own mask stays as it was). Any layout but plain mono
	// and stereo, which are WAVE's own, carries its mask, since only the
	// mask tells a reader which channel is which; the settings' "include
	// channel mask" gives plain mono and stereo theirs too. Channels whose
	// places the source does not state are written with mask 0 beyond
	// stereo: a plain format chunk of six or eight channels states 5.1 or
	// 7.1 to every reader, this program's own included.
	bool extensible = false;
	UInt32 channelMask = 0;
	if (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM) {
		SChannelRoles roles = getWrittenChannelRoles(0);
		if (roles.isKnown()) {
			channelMask = sGetWAVEMaskForChannelRoles(roles);
			extensible = (channelMask != 0) &&
			             (!sArePlainMonoOrStereo(roles) ||
			              CWAVEMediaFileSettings(getFileMediaInfo().getFileSettings()).getIncludeChannelMask());
		} else
			extensible = track->getChannelCount() > kStereoChannelCount;
	}
	SWAVEFormatChunk format;
	if (!sGetWAVEFormatForAudioTrack(*track, extensible, channelMask, format)) {
		CReportErrorMessage(sLine(CString("Unsupported codec type ") + sChunkCodeText(codecID)),
		                    CString("preparing to write"));
		return kCodecNotSupportedError;
	}
	CString unwritable = sGetUnwritableFormat(*track, format);
	if (unwritable.getLength() != 0) {
		CReportErrorMessage(sLine(unwritable + CString(" cannot be stored")), CString("preparing to write"));
		return kParamError;
	}

	UInt64 error = open(5);
	if (error != 0)
		return error;

	CData formatBody = sMakeWAVEFormatChunkBody(format);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeOSType(kRIFFID);
	writer.writeUInt32(0);
	writer.writeOSType(kWAVEFormID);
	writer.writeOSType(kFormatChunkID);
	writer.writeUInt32(formatBody.getLength());
	writer.writeData(formatBody);
	mInternals->mDataChunkOffset = writer.getLength();
	writer.writeOSType(kDataChunkID);
	writer.writeUInt32(0);
	error = write(writer.getData());
	if (error != 0)
		return error;

	// The 32-bit data chunk length counts the audio.
	mInternals->mAudioData = SFileAudioData{this, getPos(), 0, CData(), kMaximumChunkLength};
	track->getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 0, sampleRate);
	return CMediaFile::prepareForWrite();
}

UInt64 CWAVEMediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	audioCodec.setEncodeCallbacks(mInternals->mAudioData.makeEncodeCallbacks());
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

UInt64 CWAVEMediaFile::writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec, const CAudioData& audioData) {
	return encodeAndAddToOverview(trackIndex, audioCodec, audioData);
}

UInt64 CWAVEMediaFile::completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) {
	(void)outValue;
	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex);
	UInt64 error = audioCodec.finish(track.getDuration());
	if ((error == 0) && ((mInternals->mAudioData.mDataLength % 2) != 0)) {
		UInt8 pad = 0;
		error = write(&pad, 1);
	}
	return error;
}

UInt64 CWAVEMediaFile::completeWriting(UInt32* outValue) {
	UInt64 error = CMediaFile::completeWriting(outValue);
	if (error != 0)
		return error;

	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	OSType codecID = track.getCodecTypeID();
	Float32 sampleRate = track.getSampleRate(true);
	UInt64 dataLength = mInternals->mAudioData.mDataLength;
	UInt64 duration = track.getDuration().getSampleCount();
	if (duration != 0)
		track.setBitRate(UInt32(std::min<Float64>(Float64(sampleRate) * Float64((dataLength * 8) / duration),
		                                          std::numeric_limits<UInt32>::max())));

	CWAVEMediaFileSettings settings(getFileMediaInfo().getFileSettings());
	CMetadataObject noMetadata;
	const CMetadataValueProvider& metadata = (getMetadataProvider() != nullptr)
	                                             ? *getMetadataProvider()
	                                             : static_cast<const CMetadataValueProvider&>(noMetadata);
	const CMultiFileMediaInfo* source = getSourceAsset();
	// The source's rate, which the samples items of the metadata count in; 0
	// when unknown. The broadcast-wave time reference takes the track's then.
	Float32 sourceSampleRate = (source != nullptr) ? source->getAudioSampleRate(-1) : 0.0f;
	if (!(sourceSampleRate > 0.0f))
		sourceSampleRate = 0.0f;
	bool isUncompressed = (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM);

	std::vector<std::pair<OSType, CData>> chunks;
	if (!isUncompressed) {
		CByteWriter fact(CByteCursor::kLittleEndian);
		fact.writeUInt32(UInt32(std::min<UInt64>(duration, kMaximumChunkLength)));
		chunks.emplace_back(kFactChunkID, fact.getData());
	}
	if (getFileMediaInfo().getFileTypeID() == kFileTypeBroadcastWAVE) {
		CString description = sFirstText(metadata, {kProductionAnnotationItemID, kAnnotationItemID});
		chunks.emplace_back(kBextChunkID, sMakeBextChunkBody(metadata, description,
		                                                     (sourceSampleRate > 0.0f) ? sourceSampleRate : sampleRate,
		                                                     sampleRate, CByteCursor::kLittleEndian));
	}

	if (isUncompressed && ((getWriteOptions() & kWriteOptionMediaFileMetadata) != 0)) {
		chunks.emplace_back(kUMIDChunkID, sMakeUMIDChunkBody(metadata, CByteCursor::kLittleEndian));
		chunks.emplace_back(kMINFChunkID, sMakeMINFChunkBody(CByteCursor::kLittleEndian));
		CData overview = sMakeOVWFChunkBody(track.getAudioWaveformOverview(), CByteCursor::kLittleEndian);
		if (overview.getLength() != 0)
			chunks.emplace_back(kOVWFChunkID, overview);
		chunks.emplace_back(kRegionListChunkID, sMakeRegionList(metadata, source, sourceSampleRate, track));
		CData omfi = sMakeOMFIChunkBody(metadata);
		if (omfi.getLength() != 0)
			chunks.emplace_back(kOMFIChunkID, omfi);
		CString annotation =
		    sFirstText(metadata, {kProductionAnnotationItemID, kBextDescriptionItemID, kAnnotationItemID});
		if (annotation.getLength() != 0)
			chunks.emplace_back(kAnnotationChunkID, sMakeANNOChunkBody(annotation));

		// Regions without markers are in 'regn' only: a reader of RIFF files
		// finds every chunk of its own.
		if (source != nullptr) {
			const CMediaFileMetadata& sourceMetadata = source->getMediaFileMetadata();
			if ((source->getFileMediaInfoCount() > 0) && (sourceMetadata.mLoops.getCount() != 0))
				chunks.emplace_back(kSamplerChunkID, sMakeWAVESamplerChunkBody(sourceMetadata.mLoops, sampleRate));
			if (sourceMetadata.mMarkers.getCount() != 0) {
				chunks.emplace_back(kCueChunkID, sMakeWAVECueChunkBody(sourceMetadata.mMarkers, sampleRate));
				chunks.emplace_back(kListChunkID, sMakeWAVEAssociatedDataListBody(sourceMetadata.mMarkers));
			}
		}
	}

	if ((getWriteOptions() & kWriteOptionTags) != 0)
		chunks.emplace_back(kID3ChunkID, (settings.getID3TagVersion() == CWAVEMediaFileSettings::kID3TagVersion2_2)
		                                     ? makeID3v2_2TagData(metadata)
		                                     : makeID3v2_3TagData(metadata));

	for (const auto& [chunkID, body] : chunks) {
		error = sWriteFileChunk(*this, CByteCursor::kLittleEndian, chunkID, body);
		if (error != 0)
			return error;
	}
	if ((getWriteOptions() & kWriteOptionTags) != 0) {
		// A whole chunk, header included.
		error = write(sMakeWAVEInfoListChunk(metadata, *CHVMetadataRegistry::getSharedMetadataRegistry()));
		if (error != 0)
			return error;
	}

	// Both lengths are 32 bits: a file they cannot describe is refused, not
	// written with lengths that wrapped.
	UInt64 size = getPos();
	if ((dataLength > kMaximumChunkLength) || !sOuterChunkLengthFits(size, kChunkHeaderSize)) {
		CReportError(kMediaFileExceedsMaximumSizeError, CString("when writing audio data"));
		return kMediaFileExceedsMaximumSizeError;
	}
	error = sPatchFileUInt32(*this, CByteCursor::kLittleEndian, kRIFFLengthOffset, UInt32(size - kChunkHeaderSize));
	if (error == 0)
		error = sPatchFileUInt32(*this, CByteCursor::kLittleEndian, mInternals->mDataChunkOffset + kChunkLengthOffset,
		                         UInt32(dataLength));
	if (error != 0)
		return error;
	return close();
}
