/*
 * Connects FLAC files to the media file framework, leaving the stream itself to the FLAC codec.
 * identify checks for the stream marker, then lets a decoder read the stream through callbacks to
 * fill one audio track. Reading and writing hand the codec the same callbacks over this media
 * file, which is itself the file they use. Every callback reaches the file through the one
 * SFLACFileIO in the internals: its file is set at construction, and its metadata and write
 * options are set by the per-track write preparation, so that step must run before any encoding.
 * Writing ends by finishing the encoder, deriving a bit rate from the file size and closing the
 * file.
 */
#include "CFLACMediaFile.h"

#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CByteCursor.h"
#include "CErrors.h"
#include "CFLACAudioCodec.h"
#include "CFLACMediaFileSettings.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CMetadataValueProvider.h"
#include "CReadingScope.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr SInt32 kIdentifierPriority = 3;
const char* const kName = "FLAC";
const char* const kExtension = "flac";

// The stream marker, at the start of the file or right after an ID3v2 tag
// (which some taggers put in front of FLAC streams, and the decoder steps
// over).
constexpr OSType kStreamMarker = sFourCharCode("fLaC");
// The ID3v2 header: "ID3", version (2 bytes), flags, size (4 bytes of 7
// bits, most significant first); a footer of the same size follows the tag
// when flag 0x10 is set.
constexpr UInt32 kMarkerSize = 4;
constexpr UInt32 kID3v2HeaderSize = 10;
constexpr UInt32 kID3v2FlagsOffset = 5;
constexpr UInt8 kID3v2FooterFlag = 0x10;
constexpr UInt32 kID3v2FooterSize = 10;
const UInt8 kID3v2Identifier[] = {'I', 'D', '3'};

// The file as the FLAC codec sees it through its callbacks: the whole file
// is the stream.
struct SFLACFileIO {
	// Points at this media file when it comes from the constructor, or at the file being examined
	// in identify; every callback dereferences it without a check.
	CFileX* mFile = nullptr;
	// The metadata to write (owned by the media file) and the write options.
	const CMetadataValueProvider* mMetadata = nullptr;
	// Only the tags bit is read, by sGetMetadataString.
	UInt32 mWriteOptions = 0;
};

UInt64 sGetSize(void* userData) {
	return static_cast<SFLACFileIO*>(userData)->mFile->getSize();
}

// The codec's signed whence is passed to the file as unsigned, and the file's result is returned
// as is; the callers in this file treat 0 as success.
UInt64 sSetPos(void* userData, SInt32 whence, SInt64 offset) {
	return static_cast<SFLACFileIO*>(userData)->mFile->setPos(UInt32(whence), offset);
}

UInt64 sGetPos(void* userData) {
	return static_cast<SFLACFileIO*>(userData)->mFile->getPos();
}

// Reads no more than lies between the position and the end. For example, with size 1000, position
// 900 and a 4096-byte buffer, count is 100 and the used byte count becomes 100. At or past the end
// it returns the codec's end-of-data error, never a zero count.
UInt64 sRead(void* userData, CAudioData& buffer) {
	CFileX& file = *static_cast<SFLACFileIO*>(userData)->mFile;
	UInt64 size = file.getSize();
	UInt64 position = file.getPos();
	UInt32 count = UInt32(std::min<UInt64>(buffer.getBufferByteCount(), (position < size) ? size - position : 0));
	if (count == 0)
		return CAudioCodec::kEndOfDataError;
	UInt64 error = file.readData(buffer.getData(), count);
	if (error != 0)
		return error;
	// The used count is set only after a successful read, so a failed read leaves the buffer's
	// count as it was.
	buffer.setUsedByteCount(count);
	return 0;
}

UInt64 sWrite(void* userData, const CAudioData& buffer) {
	return static_cast<SFLACFileIO*>(userData)->mFile->write(buffer.getData(), buffer.getUsedByteCount());
}

// Returns the empty string unless tags are requested in the write options, a provider is set and
// that provider includes the item.
CString sGetMetadataString(void* userData, OSType itemID) {
	const SFLACFileIO& io = *static_cast<SFLACFileIO*>(userData);
	if (((io.mWriteOptions & CMediaFile::kWriteOptionTags) == 0) || (io.mMetadata == nullptr) ||
	    !io.mMetadata->isValueIncluded(itemID))
		return CString::mEmpty;
	return io.mMetadata->getString(itemID);
}

// Decoding needs the size but never writes; both sets of callbacks carry the address of io, so io
// must outlive the codec's use of them.
SAudioCodecDecodeCallbacks sMakeDecodeCallbacks(SFLACFileIO& io) {
	SAudioCodecDecodeCallbacks callbacks;
	callbacks.mGetSizeProc = sGetSize;
	callbacks.mSetPosProc = sSetPos;
	callbacks.mGetPosProc = sGetPos;
	callbacks.mReadProc = sRead;
	callbacks.mUserData = &io;
	return callbacks;
}

SAudioCodecEncodeCallbacks sMakeEncodeCallbacks(SFLACFileIO& io) {
	SAudioCodecEncodeCallbacks callbacks;
	callbacks.mSetPosProc = sSetPos;
	callbacks.mGetPosProc = sGetPos;
	callbacks.mReadProc = sRead;
	callbacks.mWriteProc = sWrite;
	callbacks.mGetMetadataStringProc = sGetMetadataString;
	callbacks.mUserData = &io;
	return callbacks;
}

CString sLine(const CString& text) {
	return CString("FLAC Media File - ") + text;
}

// Whether the open file starts with the stream marker, directly or after one
// ID3v2 tag.
bool sHasStreamMarker(CFileX& file) {
	UInt64 size = file.getSize();
	UInt8 header[kID3v2HeaderSize] = {};
	// A file shorter than the 10-byte header is read only as far as it goes: the marker test needs
	// 4 bytes and the ID3v2 test needs all 10.
	UInt64 headerSize = std::min<UInt64>(size, sizeof(header));
	if ((headerSize < kMarkerSize) || (file.setPos(0, 0) != 0) || (file.readData(header, headerSize) != 0))
		return false;
	CByteCursor cursor(header, headerSize, CByteCursor::kBigEndian);
	if (cursor.readOSType() == kStreamMarker)
		return true;
	if ((headerSize < kID3v2HeaderSize) ||
	    !std::equal(std::begin(kID3v2Identifier), std::end(kID3v2Identifier), header))
		return false;

	cursor.setPosition(kID3v2FlagsOffset);
	UInt8 flags = cursor.readUInt8();
	UInt64 tagSize = 0;
	// The size is syncsafe: each of its 4 bytes gives only its low 7 bits. For example, 00 00 02
	// 01 gives (2 << 7) | 1 = 257.
	for (int i = 0; i < 4; i++)
		tagSize = (tagSize << 7) | (cursor.readUInt8() & 0x7F);
	// For example, a tag size of 257 with the footer flag set puts the marker at 10 + 257 + 10 =
	// 277.
	UInt64 markerOffset = kID3v2HeaderSize + tagSize + (((flags & kID3v2FooterFlag) != 0) ? kID3v2FooterSize : 0);
	UInt8 marker[kMarkerSize] = {};
	// A marker position past the end is refused before any seek.
	if ((markerOffset + kMarkerSize > size) || (file.setPos(0, SInt64(markerOffset)) != 0) ||
	    (file.readData(marker, kMarkerSize) != 0))
		return false;
	return CByteCursor(marker, kMarkerSize, CByteCursor::kBigEndian).readOSType() == kStreamMarker;
}

} // namespace

// Holds the callback state behind a pointer, so the header does not need SFLACFileIO; codecs are
// given its address, so it lives exactly as long as the media file.
class CFLACMediaFileInternals {
public:
	SFLACFileIO mIO;
};

CFLACMediaFile::CFLACMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new CFLACMediaFileInternals) {
	mInternals->mIO.mFile = this;
}

CFLACMediaFile::~CFLACMediaFile() {
	delete mInternals;
}

void CFLACMediaFile::registerFileType() {
	CMediaFileIDInfo* idInfo = CMediaFileRegistry::registerIDFile(CString(kName), kIdentifierPriority, identify);
	idInfo->addExtension(CString(kExtension));
	CMediaFileRegistry::registerReadFile(kFileType, CString(kName), createReadMediaFile);
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::registerWriteFile(
	    kFileType, CString(kName), getWriteExtensions, createWriteMediaFile, runFLACMediaFileUI);
	(void)writeInfo->addAudioCodec(CFLACAudioCodec::kCodecID, true);
}

// The marker test runs before any decoder is created, so a file that is not FLAC never needs a
// codec.
bool CFLACMediaFile::identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata&) {
	CReadingScope scope(file);
	if ((scope.getError() != 0) || !sHasStreamMarker(file))
		return false;

	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(CFLACAudioCodec::kCodecID));
	if (!decoder)
		return false;
	// io is local to this call, so the decoder's callbacks can be used only while identify runs;
	// no metadata is set, because decoding writes nothing.
	SFLACFileIO io{&file, nullptr, 0};
	decoder->setDecodeCallbacks(sMakeDecodeCallbacks(io));
	// prepareForDecode's result is also the codec type id, and 0 means the stream could not be
	// read.
	OSType codecID = OSType(decoder->prepareForDecode());
	if (codecID == 0) {
		sLogMessage(sLine(CString("the FLAC stream of \"") + file.getName() + CString("\" cannot be read")));
		return false;
	}

	// The comments become values of the file's information, the parent of
	// the new track.
	CAudioTrackMediaInfo& track = *fileMediaInfo.newAudioTrackMediaInfo();
	// The track is added to the information before it is described, so it is already present when
	// the description fails.
	track.setCodecTypeID(codecID);
	UInt64 error = decoder->getAudioTrackMediaInfo(track, CFLACAudioCodec::kGetAudioTrackMediaInfoAll);
	if (error != 0) {
		sLogMessage(sLine(CString("the FLAC stream of \"") + file.getName() + CString("\" cannot be described: ") +
		                  sGetErrorDescription(error)));
		return false;
	}
	// The file type is set only after the track has been described.
	fileMediaInfo.setFileTypeID(kFileType);
	return true;
}

CMediaFile* CFLACMediaFile::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	return new CFLACMediaFile(file, fileMediaInfo);
}

CMediaFile* CFLACMediaFile::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	// Only the first track's codec decides; any later tracks are not checked.
	if ((fileMediaInfo.getAudioTrackMediaInfoCount() == 0) ||
	    (fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID() != CFLACAudioCodec::kCodecID))
		return nullptr;
	return new CFLACMediaFile(file, fileMediaInfo);
}

void CFLACMediaFile::getWriteExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	extensions.add(CFLACMediaFileSettings(fileMediaInfo.getFileSettings()).getExtension());
}

UInt64 CFLACMediaFile::prepareForRead() {
	if (AssertFailIf(isWriting()))
		return kParamError;
	// The file is opened in mode 1 before the base preparation, which makes the decoder and calls
	// the per-track step below.
	UInt64 error = openRegularFile(1);
	if (error != 0)
		return error;
	return CMediaFile::prepareForRead();
}

UInt64 CFLACMediaFile::prepareForRead(UInt32, CAudioCodec& audioCodec) {
	// The track index is ignored: the file holds a single stream.
	audioCodec.setDecodeCallbacks(sMakeDecodeCallbacks(mInternals->mIO));
	return 0;
}

UInt64 CFLACMediaFile::prepareForWrite() {
	CFileMediaInfo& fileMediaInfo = getFileMediaInfo();
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0) {
		CReportError(kParamError, CString("creating a FLAC file without audio track"));
		return kParamError;
	}
	CAudioTrackMediaInfo& track = *fileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	Float32 sampleRate = track.getSampleRate(false);
	sLogMessage(sLine(CString("Creating (") + CAudioCodecRegistry::getEncoderName(track.getCodecTypeID()) +
	                  CString(", ") + CString(track.getBitDepth()) + CString(" bits, ") + CString(sampleRate, 10, 0) +
	                  CString(" Hz, ") + CString(track.getChannelCount()) + CString(" channels)")));
	UInt64 error = open(5);
	if (error != 0)
		return error;
	// The duration restarts at 0 samples at the track's rate. Each writeAudioData passes it to
	// encode, and completeWriting reads the total.
	track.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 0, sampleRate);
	return CMediaFile::prepareForWrite();
}

UInt64 CFLACMediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	SFLACFileIO& io = mInternals->mIO;
	// The provider and options are captured just before the callbacks go to the encoder, which
	// reads them later through sGetMetadataString.
	io.mMetadata = getMetadataProvider();
	io.mWriteOptions = getWriteOptions();
	audioCodec.setEncodeCallbacks(sMakeEncodeCallbacks(io));
	// The FLAC codec's own preparation, with the channel roles to be written, runs before the base
	// step that hands over the codec settings.
	CFLACAudioCodec::prepareForWriting(audioCodec, false, getWrittenChannelRoles(trackIndex));
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

UInt64 CFLACMediaFile::writeAudioData(UInt32, CAudioCodec& audioCodec, const CAudioData& audioData) {
	// Always track 0, whatever the index.
	return audioCodec.encode(audioData, getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getDuration());
}

UInt64 CFLACMediaFile::completeWriting(UInt32, CAudioCodec& audioCodec, UInt32*) {
	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	UInt64 error = audioCodec.finish(track.getDuration());
	if (error != 0)
		return error;
	// The encoder's last act is a seek back to STREAMINFO, which has put
	// every frame into the file, so its size is the stream's.
	UInt64 sampleCount = track.getDuration().getSampleCount();
	// With no samples the bit rate is left unchanged and there is no division by zero.
	if (sampleCount != 0) {
		// The division is done in integers first. For example, 1,000,000 bytes over 441,000
		// samples gives 8,000,000 / 441,000 = 18 bits per sample, the fraction dropped; times
		// 44,100 Hz that is 793,800 bit/s.
		UInt64 bitsPerSample = (getSize() * 8) / sampleCount;
		Float64 bitRate = Float64(track.getSampleRate(false)) * Float64(bitsPerSample);
		// The rate is clamped to UInt32's maximum, so a huge rate cannot wrap when converted.
		track.setBitRate((bitRate >= Float64(std::numeric_limits<UInt32>::max())) ? std::numeric_limits<UInt32>::max()
		                                                                          : UInt32(bitRate));
	}
	return 0;
}

UInt64 CFLACMediaFile::completeWriting(UInt32* outValue) {
	UInt64 error = CMediaFile::completeWriting(outValue);
	if (error != 0)
		return error;
	error = close();
	if (error != 0)
		(void)remove();
	return error;
}
