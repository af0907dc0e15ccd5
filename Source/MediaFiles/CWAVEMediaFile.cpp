#include "CWAVEMediaFile.h"

#include "BextChunk.h"
#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CByteCursor.h"
#include "CErrors.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CUncompressedAudioCodec.h"
#include "ID3v2Tag.h"
#include "ProductionChunks.h"
#include "WAVEFormatChunk.h"
#include "WAVEInfoMetadata.h"
#include "WAVEMarkerChunks.h"

#include <algorithm>
#include <memory>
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

// Lines one file may add to the log before the rest are only counted.
constexpr UInt32 kMaximumLogLinesPerFile = 10;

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

// The codecs whose tracks this reader hands to a decoder.
const OSType kReadableCodecIDs[] = {
    CAudioTrackMediaInfo::kCodecTypeIDPCM,
    CUncompressedAudioCodec::kCodecIDFloat32,
    sFourCharCode("alaw"),
    sFourCharCode("ulaw"),
    CAudioCodecRegistry::getWAVEFormatCodecID(kWAVEFormatTagIMAADPCM),
};

CString sCodeText(OSType code) {
	return CString(code, true, CString::kOSType);
}

CString sLine(const CString& text) {
	return CString("WAVE Media File - ") + text;
}

// The log lines of one file, so that a hostile file cannot flood the log:
// the first few are written, the rest counted and named once at the end.
class SWAVEFileLog {
public:
	~SWAVEFileLog() {
		if (mSuppressedCount > 0)
			sLogMessage(sLine(CString(mSuppressedCount) + CString(" more messages about this file were not logged")));
	}

	void message(const CString& text) {
		if (take())
			sLogMessage(sLine(text));
	}
	// Whether one more line may be written; callers report their warnings
	// themselves, so that the report names them.
	bool take() {
		if (mLineCount < kMaximumLogLinesPerFile) {
			mLineCount++;
			return true;
		}
		mSuppressedCount++;
		return false;
	}

private:
	UInt32 mLineCount = 0;
	UInt32 mSuppressedCount = 0;
};

// One chunk of a walk: where its body starts and its length, cut to what the
// file holds.
struct SChunk {
	OSType mID = 0;
	UInt64 mBodyStart = 0;
	UInt64 mBodyLength = 0;
	UInt64 mDeclaredLength = 0;
};

// Walks the chunks after the RIFF header in file order; the visitor gets each
// one with the file at its body and returns false to end the walk with a
// failure. A chunk longer than what is left of the file is cut to it (with a
// warning when a log is given). False on a read or seek error.
template <typename TVisitor>
bool sWalkChunks(CFileX& file, UInt64 fileSize, SWAVEFileLog* log, TVisitor&& visit) {
	if (fileSize < kRIFFHeaderSize)
		return false;
	UInt64 remaining = fileSize - kRIFFHeaderSize;
	UInt64 position = kRIFFHeaderSize;
	while (remaining >= kChunkHeaderSize) {
		UInt8 header[kChunkHeaderSize];
		if ((file.setPos(0, SInt64(position)) != 0) || (file.readData(header, kChunkHeaderSize) != 0))
			return false;
		CByteCursor cursor(header, kChunkHeaderSize, CByteCursor::kLittleEndian);
		SChunk chunk;
		chunk.mID = cursor.readOSType();
		chunk.mDeclaredLength = cursor.readUInt32();
		chunk.mBodyStart = position + kChunkHeaderSize;
		chunk.mBodyLength = std::min(chunk.mDeclaredLength, remaining - kChunkHeaderSize);
		if ((chunk.mBodyLength < chunk.mDeclaredLength) && (log != nullptr) && log->take())
			CReportWarningMessage(sLine(CString("chunk ") + sCodeText(chunk.mID) + CString(" declares ") +
			                            CString(chunk.mDeclaredLength) + CString(" bytes but the file holds ") +
			                            CString(chunk.mBodyLength) + CString("; it is cut there")),
			                      CString("walking the chunks"));
		if (!visit(chunk))
			return false;

		remaining -= kChunkHeaderSize + chunk.mBodyLength;
		UInt64 pad = chunk.mBodyLength & 1;
		if (remaining < pad)
			break;
		remaining -= pad;
		position = chunk.mBodyStart + chunk.mBodyLength + pad;
	}
	return true;
}

// The first byteCount bytes of the body (at most its length); the file
// stands at the body.
UInt64 sReadBody(CFileX& file, const SChunk& chunk, UInt64 byteCount, CData& outBody) {
	UInt32 length = UInt32(std::min(chunk.mBodyLength, byteCount));
	outBody = CData(length);
	if (length == 0)
		return 0;
	return file.readData(outBody.getMutableBytes(), length);
}

// The audio data of a file as its decoder sees it, through the decode
// callbacks: offsets are from the start of the data.
struct SWAVEAudioData {
	CFileX* mFile = nullptr;
	UInt64 mDataStart = 0;
	UInt64 mDataLength = 0;
	// The format chunk's body, the decoder's configuration (the block
	// geometry of IMA ADPCM).
	CData mFormat;
};

UInt64 sGetDataSize(void* userData) {
	return static_cast<SWAVEAudioData*>(userData)->mDataLength;
}

CData sGetFormat(void* userData) {
	return static_cast<SWAVEAudioData*>(userData)->mFormat;
}

UInt64 sSetDataPosition(void* userData, SInt32 whence, SInt64 offset) {
	SWAVEAudioData& audioData = *static_cast<SWAVEAudioData*>(userData);
	__int128 target = 0;
	switch (whence) {
	case CAudioCodec::kSetPosFromStart:
		target = offset;
		break;
	case CAudioCodec::kSetPosFromCurrent:
		target = __int128(audioData.mFile->getPos()) - __int128(audioData.mDataStart) + offset;
		break;
	case CAudioCodec::kSetPosFromEnd:
		target = __int128(audioData.mDataLength) - offset;
		break;
	default:
		return 0;
	}
	if (target < 0) {
		CReportError(kParamError, CString("seeking before the audio data of a WAVE file"));
		return kParamError;
	}
	// Past the end every read ends the data, as at the end itself.
	UInt64 position = audioData.mDataStart + UInt64(std::min<__int128>(target, audioData.mDataLength));
	return audioData.mFile->setPos(0, SInt64(position));
}

UInt64 sReadData(void* userData, CAudioData& buffer) {
	SWAVEAudioData& audioData = *static_cast<SWAVEAudioData*>(userData);
	buffer.setUsedByteCount(0);
	UInt64 end = audioData.mDataStart + audioData.mDataLength;
	UInt64 position = audioData.mFile->getPos();
	if ((position < audioData.mDataStart) || (position >= end))
		return CAudioCodec::kEndOfDataError;
	UInt32 count = UInt32(std::min<UInt64>(buffer.getBufferByteCount(), end - position));
	UInt64 error = audioData.mFile->readData(buffer.getData(), count);
	if (error != 0)
		return error;
	buffer.setUsedByteCount(count);
	return 0;
}

SAudioCodecDecodeCallbacks sMakeDecodeCallbacks(SWAVEAudioData& audioData) {
	SAudioCodecDecodeCallbacks callbacks;
	callbacks.mGetSizeProc = sGetDataSize;
	callbacks.mGetMagicCookieProc = sGetFormat;
	callbacks.mSetPosProc = sSetDataPosition;
	callbacks.mReadProc = sReadData;
	callbacks.mUserData = &audioData;
	return callbacks;
}

// Opens a file for reading when it is closed, and closes it again at the end
// of the scope.
class SReadingScope {
public:
	explicit SReadingScope(CFileX& file) : mFile(file), mWasOpen(file.isOpen()) { mError = mFile.open(1); }
	~SReadingScope() {
		if (!mWasOpen && mFile.isOpen())
			(void)mFile.close();
	}
	UInt64 getError() const { return mError; }

private:
	CFileX& mFile;
	bool mWasOpen;
	UInt64 mError = 0;
};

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
	             SIdentification& identification, SWAVEFileLog& log)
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
			if (!readKept(chunk, kMaximumListChunkSize, body))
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
			if (!readKept(chunk, kMaximumListChunkSize, body))
				return false;
			if (body.getLength() != 0)
				mIdentification.mSamplerBodies.push_back(body);
			return true;
		}

		case kBextChunkID:
		case kBextChunkUpperID:
			// Only the fixed part is used; a coding history after it is not.
			mIdentification.mHasBext = true;
			return sReadBody(mFile, chunk, kBextChunkBodySize, mIdentification.mBext) == 0;

		case kAnnotationChunkID:
		case kAnnotationChunkUpperID: {
			CData body;
			if (!readKept(chunk, kMaximumAnnotationChunkSize, body))
				return false;
			sReadANNOChunkBody(mFileMediaInfo, body);
			return true;
		}

		case kID3ChunkID:
		case kID3ChunkLowerID: {
			CData body;
			if (!readKept(chunk, kMaximumTagChunkSize, body))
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
			if (!readKept(chunk, kMaximumIdentifierChunkSize, body))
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
			if (!readKept(chunk, kMaximumTagChunkSize, body))
				return false;
			sReadOMFIChunkBody(mFileMediaInfo, body);
			return true;
		}

		case kRegionListChunkID: {
			CData body;
			if (!readKept(chunk, kMaximumListChunkSize, body))
				return false;
			mIdentification.mHasRegionList = true;
			mIdentification.mRegionList = body;
			return true;
		}

		default:
			if (std::find(std::begin(kQuietlySkippedChunkIDs), std::end(kQuietlySkippedChunkIDs), chunk.mID) ==
			    std::end(kQuietlySkippedChunkIDs))
				mLog.message(CString("Unknown chunk: ") + sCodeText(chunk.mID));
			return true;
		}
	}

private:
	// The whole body when it is within the ceiling; above it the chunk is
	// skipped with a warning and the body left empty. False on a read error.
	bool readKept(const SChunk& chunk, UInt64 ceiling, CData& outBody) {
		if (chunk.mBodyLength > ceiling) {
			if (mLog.take())
				CReportWarningMessage(sLine(CString("chunk ") + sCodeText(chunk.mID) + CString(" of ") +
				                            CString(chunk.mBodyLength) + CString(" bytes is larger than the ") +
				                            CString(ceiling) + CString(" bytes this reader takes; it is skipped")),
				                      CString("reading a chunk"));
			outBody = CData();
			return true;
		}
		return sReadBody(mFile, chunk, chunk.mBodyLength, outBody) == 0;
	}

	bool readFormat(const SChunk& chunk) {
		CData body;
		if (sReadBody(mFile, chunk, kWAVEFormatChunkUsedBodySize, body) != 0)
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
		if (!readKept(chunk, kMaximumListChunkSize, body))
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
	SWAVEFileLog& mLog;
};

bool sIdentify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata) {
	SReadingScope scope(file);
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

	SWAVEFileLog log;
	CAudioTrackMediaInfo& audioTrackMediaInfo = *fileMediaInfo.newAudioTrackMediaInfo();
	SIdentification identification;
	SChunkReader reader(file, fileMediaInfo, audioTrackMediaInfo, identification, log);
	if (!sWalkChunks(file, fileSize, &log, [&reader](const SChunk& chunk) { return reader.read(chunk); }))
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
		log.message(CString("no decoder reads the codec ") + sCodeText(codecID));
		return false;
	}
	SWAVEAudioData audioData{&file, identification.mDataStart, identification.mDataLength, identification.mFormat};
	decoder->setDecodeCallbacks(sMakeDecodeCallbacks(audioData));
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

} // namespace

class CWAVEMediaFileInternals {
public:
	SWAVEAudioData mAudioData;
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

UInt64 CWAVEMediaFile::prepareForRead() {
	if (AssertFailIf(isWriting()))
		return kParamError;
	UInt64 error = open(1);
	if (error != 0)
		return error;
	OSType fileType = getFileMediaInfo().getFileTypeID();
	if ((fileType != kFileTypeWAVE) && (fileType != kFileTypeBroadcastWAVE)) {
		CReportError(kParamError, CString("reading a WAVE file of type ") + sCodeText(fileType));
		return kParamError;
	}

	// The same walk as identification, so that both find the same data.
	UInt64 fileSize = getSize();
	SWAVEAudioData& audioData = mInternals->mAudioData;
	audioData = SWAVEAudioData{this, 0, 0, CData()};
	bool walked = (sReadHeader(*this, fileSize) == EHeader::kWAVE) &&
	              sWalkChunks(*this, fileSize, nullptr, [this, &audioData](const SChunk& chunk) {
		              if (chunk.mID == kDataChunkID) {
			              audioData.mDataStart = chunk.mBodyStart;
			              audioData.mDataLength = chunk.mBodyLength;
		              } else if (chunk.mID == kFormatChunkID)
			              return sReadBody(*this, chunk, kWAVEFormatChunkUsedBodySize, audioData.mFormat) == 0;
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
	audioCodec.setDecodeCallbacks(sMakeDecodeCallbacks(mInternals->mAudioData));
	return 0;
}
