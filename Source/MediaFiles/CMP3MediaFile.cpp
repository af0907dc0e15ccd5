#include "CMP3MediaFile.h"

#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMP3MediaFileSettings.h"
#include "CMediaFileRegistry.h"
#include "CMetadataObject.h"
#include "CReadingScope.h"
#include "ID3v1Tag.h"
#include "ID3v2Tag.h"

#include <algorithm>
#include <memory>

namespace {

constexpr SInt32 kIdentifierPriority = 2;
const char* const kName = "MP3";
const char* const kExtension = "mp3";

// The WAVE-tag form of MPEG layer III: the codec of a stream without a Xing
// table of contents.
constexpr OSType kCodecIDMP3CBR =
    CAudioCodecRegistry::getWAVEFormatCodecID(CAudioCodecRegistry::kWAVEFormatTagMPEGLayer3);
// A stream with a Xing table of contents.
constexpr OSType kCodecIDMP3VBR = sFourCharCode(".mp3");

// The decoders asked in turn whether the audio is an MPEG stream.
constexpr OSType kIdentifyingDecoderIDs[] = {CMP3MediaFile::kCodecIDFhG, CMP3MediaFile::kCodecIDMP3WithHeader,
                                             kCodecIDMP3CBR};

// What the decoder completes of the track: bit depth, rate, channels,
// duration and bit rate.
constexpr UInt32 kTrackInfoFlags = 0x1F;

// The audio region of the file as the tag readers and the codec see it:
// positions are from its start; it never reaches beyond its length.
struct SMP3Region {
	CFileX* mFile = nullptr;
	UInt64 mStart = 0;
	UInt64 mLength = 0;
};

UInt64 sRegionSize(void* userData) {
	return static_cast<SMP3Region*>(userData)->mLength;
}

UInt64 sRegionSetPos(SMP3Region& region, UInt32 whence, SInt64 offset) {
	__int128 target = 0;
	switch (whence) {
	case CAudioCodec::kSetPosFromStart:
		target = offset;
		break;
	case CAudioCodec::kSetPosFromCurrent:
		target = __int128(region.mFile->getPos()) - __int128(region.mStart) + offset;
		break;
	case CAudioCodec::kSetPosFromEnd:
		// The offset counts back from the region's end.
		target = __int128(region.mLength) - offset;
		break;
	default:
		return 0;
	}
	if (target < 0) {
		CReportError(kParamError, CString("seeking before the audio region of an MP3 file"));
		return kParamError;
	}
	// Past the end every read ends the data, as at the end itself.
	UInt64 position = region.mStart + UInt64(std::min<__int128>(target, region.mLength));
	return region.mFile->setPos(0, SInt64(position));
}

UInt64 sRegionSetPosForTags(void* userData, UInt32 mode, SInt64 offset) {
	return sRegionSetPos(*static_cast<SMP3Region*>(userData), mode, offset);
}

UInt64 sRegionSetPosForCodec(void* userData, SInt32 whence, SInt64 offset) {
	return sRegionSetPos(*static_cast<SMP3Region*>(userData), UInt32(whence), offset);
}

UInt64 sRegionGetPos(void* userData) {
	SMP3Region& region = *static_cast<SMP3Region*>(userData);
	UInt64 position = region.mFile->getPos();
	return (position > region.mStart) ? position - region.mStart : 0;
}

// The bytes left in the region from the file's position; 0 outside it.
UInt64 sRegionRemaining(const SMP3Region& region) {
	UInt64 position = region.mFile->getPos();
	UInt64 end = region.mStart + region.mLength;
	return ((position < region.mStart) || (position >= end)) ? 0 : end - position;
}

// The tag readers take a read as all or nothing: count bytes, or 'OSSt' -39
// when the region holds fewer.
UInt64 sRegionReadForTags(void* userData, void* buffer, UInt64 count) {
	SMP3Region& region = *static_cast<SMP3Region*>(userData);
	if ((count == 0) || (count > sRegionRemaining(region)))
		return CAudioCodec::kEndOfDataError;
	return region.mFile->readData(buffer, count);
}

UInt64 sRegionReadForCodec(void* userData, CAudioData& audioData) {
	SMP3Region& region = *static_cast<SMP3Region*>(userData);
	audioData.setUsedByteCount(0);
	UInt32 count = UInt32(std::min<UInt64>(audioData.getBufferByteCount(), sRegionRemaining(region)));
	if (count == 0)
		return CAudioCodec::kEndOfDataError;
	UInt64 error = region.mFile->readData(audioData.getData(), count);
	if (error != 0)
		return error;
	audioData.setUsedByteCount(count);
	return 0;
}

// Writes at the file's position; the region grows to hold what was written
// (a rewrite inside it leaves its length).
UInt64 sRegionWrite(void* userData, const CAudioData& audioData) {
	SMP3Region& region = *static_cast<SMP3Region*>(userData);
	UInt64 error = region.mFile->write(audioData.getData(), audioData.getUsedByteCount());
	if (error != 0)
		return error;
	UInt64 end = region.mFile->getPos();
	if (end > region.mStart)
		region.mLength = std::max(region.mLength, end - region.mStart);
	return 0;
}

SAudioCodecDecodeCallbacks sMakeDecodeCallbacks(SMP3Region& region) {
	SAudioCodecDecodeCallbacks callbacks;
	callbacks.mGetSizeProc = sRegionSize;
	callbacks.mSetPosProc = sRegionSetPosForCodec;
	callbacks.mGetPosProc = sRegionGetPos;
	callbacks.mReadProc = sRegionReadForCodec;
	callbacks.mUserData = &region;
	return callbacks;
}

SAudioCodecEncodeCallbacks sMakeEncodeCallbacks(SMP3Region& region) {
	SAudioCodecEncodeCallbacks callbacks;
	callbacks.mSetPosProc = sRegionSetPosForCodec;
	callbacks.mGetPosProc = sRegionGetPos;
	callbacks.mReadProc = sRegionReadForCodec;
	callbacks.mWriteProc = sRegionWrite;
	callbacks.mUserData = &region;
	return callbacks;
}

// The tags of the whole file.
struct SMP3Tags {
	CData mID3v1;
	CData mID3v2;
};

SMP3Tags sReadTags(CFileX& file) {
	SMP3Region region{&file, 0, file.getSize()};
	SMP3Tags tags;
	tags.mID3v1 = getID3v1TagData(sRegionSize, sRegionSetPosForTags, sRegionReadForTags, &region);
	tags.mID3v2 = getID3v2TagData(sRegionSize, sRegionSetPosForTags, sRegionReadForTags, &region);
	return tags;
}

// The audio region of a file of fileSize bytes for a codec: without both tags
// for the decoders that read frames only, without the ID3v1 tag for those
// that read the ID3v2 tag themselves, the whole file for any other. Tags
// that overlap (an ID3v1 tag inside a file-long ID3v2 tag) leave nothing.
SMP3Region sAudioRegion(CFileX& file, UInt64 fileSize, const SMP3Tags& tags, OSType codecID) {
	UInt64 id3v1Length = tags.mID3v1.getLength();
	UInt64 id3v2Length = tags.mID3v2.getLength();
	switch (codecID) {
	case kCodecIDMP3VBR:
	case kCodecIDMP3CBR:
	case CMP3MediaFile::kCodecIDFhG: {
		UInt64 tagLength = id3v1Length + id3v2Length;
		return SMP3Region{&file, std::min(id3v2Length, fileSize), (tagLength < fileSize) ? fileSize - tagLength : 0};
	}
	case CMP3MediaFile::kCodecIDMP3WithHeader:
	case CMP3MediaFile::kCodecIDMP3WithHeaderVBR:
		return SMP3Region{&file, 0, (id3v1Length < fileSize) ? fileSize - id3v1Length : 0};
	default:
		return SMP3Region{&file, 0, fileSize};
	}
}

OSType sFirstTrackCodecID(const CFileMediaInfo& fileMediaInfo) {
	return (fileMediaInfo.getAudioTrackMediaInfoCount() > 0)
	           ? fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID()
	           : OSType(0);
}

} // namespace

class CMP3MediaFileInternals {
public:
	// The ID3v2 tag is written and the encoder's region fixed with the first
	// buffer.
	bool mTagWritten = false;
	SMP3Region mRegion;
};

CMP3MediaFile::CMP3MediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new CMP3MediaFileInternals) {
	mInternals->mRegion.mFile = this;
}

CMP3MediaFile::~CMP3MediaFile() {
	delete mInternals;
}

void CMP3MediaFile::registerFileType() {
	CMediaFileIDInfo* idInfo =
	    CMediaFileRegistry::registerIDFile(CString(kName), kIdentifierPriority, CMP3MediaFile::identify);
	idInfo->addExtension(CString(kExtension));
	CMediaFileRegistry::registerReadFile(kFileTypeMP3, CString(kName), CMP3MediaFile::createReadMediaFile);
	CMediaFileWriteInfo* writeInfo =
	    CMediaFileRegistry::registerWriteFile(kFileTypeMP3, CString(kName), CMP3MediaFile::getExtensions,
	                                          CMP3MediaFile::createWriteMediaFile, runMP3MediaFileUI);
	// The first of these that the codec registry knows becomes the default.
	bool added = writeInfo->addAudioCodec(kCodecIDFhG, true) != nullptr;
	added = writeInfo->addAudioCodec(kCodecIDFhGHigh, !added) != nullptr;
	(void)writeInfo->addAudioCodec(kCodecIDLAME, !added);
}

bool CMP3MediaFile::identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata&) {
	CReadingScope scope(file);
	if (scope.getError() != 0)
		return false;
	UInt64 fileSize = file.getSize();
	SMP3Tags tags = sReadTags(file);

	bool madeTrack = false;
	for (OSType decoderID : kIdentifyingDecoderIDs) {
		std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(decoderID));
		if (!decoder)
			continue;
		SMP3Region region = sAudioRegion(file, fileSize, tags, decoderID);
		if (region.mLength == 0)
			continue;
		decoder->setDecodeCallbacks(sMakeDecodeCallbacks(region));
		OSType codecID = OSType(decoder->prepareForDecode());
		if (codecID == 0)
			continue;
		CAudioTrackMediaInfo& track = *fileMediaInfo.newAudioTrackMediaInfo();
		track.setCodecTypeID(codecID);
		if (decoder->getAudioTrackMediaInfo(track, kTrackInfoFlags) != 0)
			return false;
		madeTrack = true;
		break;
	}
	if (!madeTrack)
		return false;

	// ID3v2 values replace those of the ID3v1 tag.
	if (tags.mID3v1.getLength() != 0)
		readID3v1TagData(tags.mID3v1, fileMediaInfo);
	if (tags.mID3v2.getLength() != 0)
		readID3v2TagData(tags.mID3v2, fileMediaInfo, 0);
	fileMediaInfo.setFileTypeID(kFileTypeMP3);
	return true;
}

CMediaFile* CMP3MediaFile::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	return new CMP3MediaFile(file, fileMediaInfo);
}

CMediaFile* CMP3MediaFile::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	return new CMP3MediaFile(file, fileMediaInfo);
}

void CMP3MediaFile::getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	extensions.add(CMP3MediaFileSettings(fileMediaInfo.getFileSettings()).getExtension());
}

UInt64 CMP3MediaFile::prepareForRead() {
	if (AssertFailIf(isWriting()))
		return kParamError;
	UInt64 error = openRegularFile(1);
	if (error != 0)
		return error;
	return CMediaFile::prepareForRead();
}

UInt64 CMP3MediaFile::prepareForRead(UInt32, CAudioCodec& audioCodec) {
	SMP3Tags tags = sReadTags(*this);
	mInternals->mRegion = sAudioRegion(*this, getSize(), tags, sFirstTrackCodecID(getFileMediaInfo()));
	audioCodec.setDecodeCallbacks(sMakeDecodeCallbacks(mInternals->mRegion));
	return 0;
}

UInt64 CMP3MediaFile::prepareForWrite() {
	const CFileMediaInfo& fileMediaInfo = getFileMediaInfo();
	if (fileMediaInfo.getAudioTrackMediaInfoCount() > 0) {
		const CAudioTrackMediaInfo& track = *fileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
		sLogMessage(CString("MP3 Media File - Creating (") +
		            CAudioCodecRegistry::getEncoderName(track.getCodecTypeID()) + CString(", ") +
		            CString(UInt32(track.getBitDepth())) + CString(" bits, ") +
		            CString(Float64(track.getSampleRate(false)), 0, 0, false) + CString(" Hz, ") +
		            CString(UInt32(track.getChannelCount())) + CString(" channels)"));
	}
	mInternals->mTagWritten = false;
	mInternals->mRegion = SMP3Region{this, 0, 0};
	UInt64 error = open(5);
	if (error != 0)
		return error;
	return CMediaFile::prepareForWrite();
}

UInt64 CMP3MediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	audioCodec.setEncodeCallbacks(sMakeEncodeCallbacks(mInternals->mRegion));
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

UInt64 CMP3MediaFile::writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec, const CAudioData& audioData) {
	CMP3MediaFileInternals& internals = *mInternals;
	if (!internals.mTagWritten) {
		CMP3MediaFileSettings settings(getFileMediaInfo().getFileSettings());
		if (settings.mWriteID3v2Tag && ((getWriteOptions() & kWriteOptionTags) != 0)) {
			CMetadataObject noMetadata;
			const CMetadataValueProvider& metadata = (getMetadataProvider() != nullptr)
			                                             ? *getMetadataProvider()
			                                             : static_cast<const CMetadataValueProvider&>(noMetadata);
			CData tag = (settings.mID3v2VersionChoice == CMP3MediaFileSettings::kID3v2VersionChoice2_2)
			                ? makeID3v2_2TagData(metadata)
			                : makeID3v2_3TagData(metadata);
			UInt64 error = write(tag);
			if (error != 0)
				return error;
		}
		internals.mTagWritten = true;

		// The encoder's stream starts here; 'FhGH' encoders write the tag
		// themselves and start at the file's start.
		switch (sFirstTrackCodecID(getFileMediaInfo())) {
		case kCodecIDFhG:
		case kCodecIDLAME:
			internals.mRegion.mStart = getPos();
			internals.mRegion.mLength = 0;
			break;
		case kCodecIDFhGHigh:
			internals.mRegion.mStart = 0;
			internals.mRegion.mLength = getPos();
			break;
		default:
			break;
		}
	}
	return audioCodec.encode(audioData, getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex)->getDuration());
}

UInt64 CMP3MediaFile::completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32*) {
	return audioCodec.finish(getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex)->getDuration());
}

UInt64 CMP3MediaFile::completeWriting(UInt32* outValue) {
	CMP3MediaFileSettings settings(getFileMediaInfo().getFileSettings());
	UInt64 error = CMediaFile::completeWriting(outValue);
	if (error != 0)
		return error;
	if (settings.mWriteID3v1Tag && ((getWriteOptions() & kWriteOptionTags) != 0)) {
		CMetadataObject noMetadata;
		const CMetadataValueProvider& metadata = (getMetadataProvider() != nullptr)
		                                             ? *getMetadataProvider()
		                                             : static_cast<const CMetadataValueProvider&>(noMetadata);
		error = setPos(2, 0);
		if (error == 0)
			error = write(makeID3v1TagData(metadata));
		if (error != 0)
			return error;
	}
	error = close();
	if (error != 0) {
		// The file could not be completed on disk: no half-written output.
		(void)remove();
		return error;
	}
	return 0;
}
