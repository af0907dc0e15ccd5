/*
 * Reads and writes Ogg audio by giving a Vorbis or FLAC codec callbacks over the file, with
 * COggMediaFileInternals as their shared user data. Identification checks the capture pattern,
 * then tries decoders in turn and fills the track info from the first one that opens the stream.
 * Writing runs in order: prepareForWrite opens the output, the per-track prepareForWrite fills the
 * internals and sets the encode callbacks, writeAudioData encodes, and completeWriting finishes
 * the encoder, derives the bit rate, drops the reading view and closes. The mWriting flag switches
 * the read callback between reading the file directly and reading back through a second handle.
 */
#include "COggMediaFile.h"

#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CByteCursor.h"
#include "CErrors.h"
#include "CFLACAudioCodec.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CMetadataValueProvider.h"
#include "COggMediaFileSettings.h"
#include "CVorbisAudioCodec.h"

#include <algorithm>
#include <memory>

namespace {

// Every Ogg page begins with this capture pattern.
constexpr OSType kCapturePattern = sFourCharCode("OggS");
constexpr UInt32 kCapturePatternSize = 4;

constexpr const char* kIdentifierName = "Ogg";
constexpr SInt32 kIdentifierPriority = 3;
constexpr const char* kStandardExtension = "ogg";
constexpr const char* kTypeName = "Ogg";

// CFileX open modes: buffered reading; buffered writing of a file removed
// again unless it is closed first.
constexpr UInt32 kOpenModeRead = 1;
constexpr UInt32 kOpenModeWriteTemporary = 5;

// All that getAudioTrackMediaInfo completes: bit depth, rate, channels, duration, bit rate and
// the comments.
constexpr UInt32 kAllTrackInfo = 0x3F;

} // namespace

// What the codec callbacks reach: the file, and while writing the metadata
// to write, the write options and a second, reading view of the output for
// the encoders that read back what they wrote.
class COggMediaFileInternals {
public:
	// Points at the media file object itself, or at the caller's file during identification.
	CFileX* mFile = nullptr;
	const CMetadataValueProvider* mMetadata = nullptr;
	UInt32 mWriteOptions = 0;
	// Set by the per-track write preparation and cleared in completeWriting; while it is set, the
	// size and read callbacks flush first.
	bool mWriting = false;
	// Opened on the first read while writing and reset when writing completes.
	std::unique_ptr<CFileX> mWrittenReader;
};

namespace {

// Within this file, userData is the internals pointer stored by sDecodeCallbacks or
// sEncodeCallbacks.
COggMediaFileInternals& sInternals(void* userData) {
	return *static_cast<COggMediaFileInternals*>(userData);
}

// Bytes still buffered by the writing stream reach the file, so that its
// size and a reading view see them (seeking flushes a stream).
UInt64 sFlushWritten(COggMediaFileInternals& internals) {
	// A zero-byte seek from the current position does the flush; its result is the error code, and
	// 0 comes back when not writing.
	return internals.mWriting ? internals.mFile->setPos(CAudioCodec::kSetPosFromCurrent, 0) : 0;
}

UInt64 sGetSize(void* userData) {
	COggMediaFileInternals& internals = sInternals(userData);
	(void)sFlushWritten(internals);
	return internals.mFile->getSize();
}

UInt64 sSetPos(void* userData, SInt32 whence, SInt64 offset) {
	return sInternals(userData).mFile->setPos(UInt32(whence), offset);
}

UInt64 sGetPos(void* userData) {
	return sInternals(userData).mFile->getPos();
}

// Reads at most the bytes left before the end of the file; 'OSSt' -39 only
// when none are left. While writing, the bytes come from a reading view of
// the output at the writing position, which then moves past them.
UInt64 sRead(void* userData, CAudioData& audioData) {
	COggMediaFileInternals& internals = sInternals(userData);
	UInt64 error = sFlushWritten(internals);
	if (error != 0)
		return error;
	UInt64 position = internals.mFile->getPos();
	UInt64 size = internals.mFile->getSize();
	// Example: a 4096-byte buffer at position 10000 of a 12000-byte file reads 2000 bytes; at or
	// past the end the count is 0.
	UInt64 count = (position < size) ? std::min<UInt64>(audioData.getBufferByteCount(), size - position) : 0;
	if (count == 0)
		return CAudioCodec::kEndOfDataError;
	if (!internals.mWriting) {
		error = internals.mFile->readData(audioData.getData(), count);
		if (error != 0)
			return error;
	} else {
		if (!internals.mWrittenReader) {
			// A second handle on the same URL, opened for reading, lets the encoder read back
			// bytes the write handle has already written.
			auto reader = std::make_unique<CFileX>(internals.mFile->getURL());
			error = reader->openRegularFile(kOpenModeRead);
			if (error != 0)
				return error;
			internals.mWrittenReader = std::move(reader);
		}
		// The reader seeks to the writer's current position on every call, since the writer may
		// have moved since the last read.
		error = internals.mWrittenReader->setPos(CAudioCodec::kSetPosFromStart, SInt64(position));
		if (error == 0)
			error = internals.mWrittenReader->readData(audioData.getData(), count);
		if (error == 0)
			error = internals.mFile->setPos(CAudioCodec::kSetPosFromStart, SInt64(position + count));
		if (error != 0)
			return error;
	}
	audioData.setUsedByteCount(UInt32(count));
	return 0;
}

UInt64 sWrite(void* userData, const CAudioData& audioData) {
	return sInternals(userData).mFile->write(audioData.getData(), audioData.getUsedByteCount());
}

CString sGetMetadataString(void* userData, OSType itemID) {
	COggMediaFileInternals& internals = sInternals(userData);
	// Tags reach the encoder only when the tags write option is set and a provider was given;
	// otherwise every item reads as empty.
	if (((internals.mWriteOptions & CMediaFile::kWriteOptionTags) == 0) || (internals.mMetadata == nullptr))
		return CString::mEmpty;
	return internals.mMetadata->getString(itemID);
}

// Decoders get size, seek, position and read procs, but no write or metadata procs.
SAudioCodecDecodeCallbacks sDecodeCallbacks(COggMediaFileInternals& internals) {
	SAudioCodecDecodeCallbacks callbacks;
	callbacks.mGetSizeProc = sGetSize;
	callbacks.mSetPosProc = sSetPos;
	callbacks.mGetPosProc = sGetPos;
	callbacks.mReadProc = sRead;
	callbacks.mUserData = &internals;
	return callbacks;
}

// Encoders get no size proc, but they can read back what they wrote and ask for tag strings.
SAudioCodecEncodeCallbacks sEncodeCallbacks(COggMediaFileInternals& internals) {
	SAudioCodecEncodeCallbacks callbacks;
	callbacks.mSetPosProc = sSetPos;
	callbacks.mGetPosProc = sGetPos;
	callbacks.mReadProc = sRead;
	callbacks.mWriteProc = sWrite;
	callbacks.mGetMetadataStringProc = sGetMetadataString;
	callbacks.mUserData = &internals;
	return callbacks;
}

// A FLAC codec reads and writes Ogg FLAC from now on.
void sSwitchToOggFLAC(CAudioCodec& audioCodec) {
	// A codec of any other class is left as it is.
	auto* flacCodec = dynamic_cast<CFLACAudioCodec*>(&audioCodec);
	if (flacCodec != nullptr)
		flacCodec->setOggContainer(true);
}

// The decoder for the stream the file holds: Vorbis first, then FLAC in Ogg.
// Null when neither can open it; the caller owns the codec.
CAudioCodec* sOpenDecoder(COggMediaFileInternals& internals, OSType& outCodecType) {
	// Vorbis is tried before FLAC, so a stream both could open is reported as Vorbis.
	for (OSType codecType : {CVorbisAudioCodec::kCodecID, CFLACAudioCodec::kCodecID}) {
		std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(codecType));
		// A decoder missing from the registry is skipped rather than ending the search.
		if (!codec)
			continue;
		codec->setDecodeCallbacks(sDecodeCallbacks(internals));
		if (codecType == CFLACAudioCodec::kCodecID)
			sSwitchToOggFLAC(*codec);
		outCodecType = codec->prepareForDecode();
		// A zero type means this decoder cannot open the stream; the unique_ptr then destroys it
		// and the next type is tried.
		if (outCodecType != 0)
			return codec.release();
	}
	return nullptr;
}

bool sIdentify(CFileX& file, CFileMediaInfo& fileMediaInfo) {
	// A file shorter than four bytes fails this read and is rejected.
	UInt8 capturePattern[kCapturePatternSize] = {};
	if (file.readData(capturePattern, kCapturePatternSize) != 0)
		return false;
	CByteCursor cursor(capturePattern, kCapturePatternSize);
	if (cursor.readOSType() != kCapturePattern)
		return false;

	// A stack internals object with mWriting false, so the callbacks read straight from the
	// caller's file.
	COggMediaFileInternals internals;
	internals.mFile = &file;
	OSType codecType = 0;
	std::unique_ptr<CAudioCodec> codec(sOpenDecoder(internals, codecType));
	if (!codec)
		return false;
	CAudioTrackMediaInfo* track = fileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(codecType);
	// The comments become values of the file's information, the track's
	// parent.
	if (codec->getAudioTrackMediaInfo(*track, kAllTrackInfo) != 0)
		return false;
	// The file type is set only after the track info was filled without error.
	fileMediaInfo.setFileTypeID(COggMediaFile::kFileType);
	return true;
}

} // namespace

COggMediaFile::COggMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new COggMediaFileInternals) {
	mInternals->mFile = this;
}

COggMediaFile::~COggMediaFile() {
	delete mInternals;
}

void COggMediaFile::registerFileType() {
	CMediaFileIDInfo* idInfo =
	    CMediaFileRegistry::registerIDFile(CString(kIdentifierName), kIdentifierPriority, COggMediaFile::identify);
	idInfo->addExtension(CString(kStandardExtension));
	CMediaFileRegistry::registerReadFile(kFileType, CString(kTypeName), COggMediaFile::createReadMediaFile);
	CMediaFileWriteInfo* writeInfo =
	    CMediaFileRegistry::registerWriteFile(kFileType, CString(kTypeName), COggMediaFile::getWriteExtensions,
	                                          COggMediaFile::createWriteMediaFile, runOggMediaFileUI);
	(void)writeInfo->addAudioCodec(CVorbisAudioCodec::kCodecID, true);
	(void)writeInfo->addAudioCodec(CFLACAudioCodec::kCodecID, false);
}

bool COggMediaFile::identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata&) {
	// Recorded so that the close below restores the state the caller had.
	bool wasOpen = file.isOpen();
	if (file.openRegularFile(kOpenModeRead) != 0)
		return false;
	bool identified = sIdentify(file, fileMediaInfo);
	if (!wasOpen)
		(void)file.close();
	return identified;
}

CMediaFile* COggMediaFile::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	return new COggMediaFile(file, fileMediaInfo);
}

CMediaFile* COggMediaFile::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	// Only the first track's codec is checked; any further tracks are not examined here.
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0)
		return nullptr;
	OSType codecType = fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID();
	if ((codecType != CVorbisAudioCodec::kCodecID) && (codecType != CFLACAudioCodec::kCodecID))
		return nullptr;
	return new COggMediaFile(file, fileMediaInfo);
}

void COggMediaFile::getWriteExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	// The destination's settings record chooses the single extension added.
	extensions.add(COggMediaFileSettings(fileMediaInfo.getFileSettings()).getExtension());
}

UInt64 COggMediaFile::prepareForRead() {
	// Reading and writing share one internals object and one file, so reading is refused while a
	// write is in progress.
	if (isWriting()) {
		CReportError(kParamError, CString("reading an Ogg file that is being written"));
		return kParamError;
	}
	UInt64 error = openRegularFile(kOpenModeRead);
	if (error != 0)
		return error;
	return CMediaFile::prepareForRead();
}

UInt64 COggMediaFile::prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) {
	// The codec type comes from the track info, so no decoder is tried here; only FLAC needs the
	// Ogg switch.
	audioCodec.setDecodeCallbacks(sDecodeCallbacks(*mInternals));
	CAudioTrackMediaInfo* track = getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex);
	if ((track != nullptr) && (track->getCodecTypeID() == CFLACAudioCodec::kCodecID))
		sSwitchToOggFLAC(audioCodec);
	return 0;
}

UInt64 COggMediaFile::prepareForWrite() {
	if (getFileMediaInfo().getAudioTrackMediaInfoCount() == 0) {
		CReportError(kParamError, CString("writing an Ogg file without an audio track"));
		return kParamError;
	}
	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	sLogMessage(CString("Ogg Media File - Creating (") + CAudioCodecRegistry::getEncoderName(track.getCodecTypeID()) +
	            CString(", ") + CString(UInt32(track.getBitDepth())) + CString(" bits, ") +
	            CString(track.getSampleRate(false), 10, 0) + CString(" Hz, ") +
	            CString(UInt32(track.getChannelCount())) + CString(" channels)"));
	UInt64 error = open(kOpenModeWriteTemporary);
	if (error != 0)
		return error;
	// The duration starts at 0 samples at the track's rate. Each encoded buffer extends it, and
	// completeWriting uses its final sample count.
	track.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 0, track.getSampleRate(false));
	return CMediaFile::prepareForWrite();
}

UInt64 COggMediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	// The internals are filled before the callbacks are handed over, so every callback sees the
	// metadata, the options and writing mode.
	mInternals->mMetadata = getMetadataProvider();
	mInternals->mWriteOptions = getWriteOptions();
	mInternals->mWriting = true;
	audioCodec.setEncodeCallbacks(sEncodeCallbacks(*mInternals));
	if (getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID() == CFLACAudioCodec::kCodecID)
		CFLACAudioCodec::prepareForWriting(audioCodec, true, getWrittenChannelRoles(trackIndex));
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

UInt64 COggMediaFile::writeAudioData(UInt32, CAudioCodec& audioCodec, const CAudioData& audioData) {
	// Track 0's duration is used whatever the index.
	return audioCodec.encode(audioData, getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getDuration());
}

UInt64 COggMediaFile::completeWriting(UInt32, CAudioCodec& audioCodec, UInt32*) {
	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	// The file is still open here because finishing may read back and rewrite the first pages.
	UInt64 error = audioCodec.finish(track.getDuration());
	if (error != 0)
		return error;
	UInt64 sampleCount = track.getDuration().getSampleCount();
	if (sampleCount != 0) {
		// The flush makes getSize count every byte written.
		error = sFlushWritten(*mInternals);
		if (error != 0)
			return error;
		// Example: a 1,000,000-byte file of 441,000 samples at 44100 Hz gives 8,000,000 / 441,000
		// = 18 bits per sample after integer division, so the bit rate is 44100 × 18 = 793,800;
		// the min caps the product at UINT32_MAX.
		UInt64 bitsPerSample = (getSize() * 8) / sampleCount;
		track.setBitRate(UInt32(
		    std::min<Float64>(Float64(track.getSampleRate(false)) * Float64(bitsPerSample), Float64(UINT32_MAX))));
	}
	return 0;
}

UInt64 COggMediaFile::completeWriting(UInt32* outValue) {
	UInt64 error = CMediaFile::completeWriting(outValue);
	if (error != 0)
		return error;
	// The reading view is closed before the output.
	mInternals->mWrittenReader.reset();
	mInternals->mWriting = false;
	// A successful close keeps the mode-5 output; if the close fails, the partial file is removed
	// explicitly.
	error = close();
	if (error != 0) {
		(void)remove();
		return error;
	}
	return 0;
}
