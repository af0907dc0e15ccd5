/*
 * Reads and writes AU files: a big-endian header starting with ".snd", then the audio from the
 * header's data offset. sReadHeader parses and checks that header for both identify and
 * prepareForRead; identify builds the one audio track and lets a decoder add duration and bit
 * rate. The SFileAudioData in the internals holds where the audio lies and hands the codec its
 * decode or encode callbacks. Writing runs prepareForWrite, which puts down a 28-byte header with
 * a data size of 0, then the encoder's output, and completeWriting, which patches that size at
 * offset 8 and closes the file.
 */
#include "CAUMediaFile.h"

#include "CAUMediaFileSettings.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CReadingScope.h"
#include "SFileAudioData.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

namespace {

constexpr OSType kMagic = sFourCharCode(".snd");
// The fields every header has; the annotation after them runs up to the
// data offset.
constexpr UInt32 kFixedHeaderSize = 24;
// The data size follows the 4-byte magic and the 4-byte data offset.
constexpr UInt64 kDataSizeOffset = 8;
// What is written: the fixed fields and an empty annotation of 4 bytes.
constexpr UInt32 kWrittenHeaderSize = 28;
// Four zero bytes, so the written data offset is 28.
constexpr UInt32 kWrittenAnnotationSize = kWrittenHeaderSize - kFixedHeaderSize;
// The data size of a writer that could not go back to patch it (a pipe).
constexpr UInt32 kUnknownDataSize = 0xFFFFFFFF;

// Encodings.
constexpr UInt32 kEncodingULaw = 1;
// Linear encodings 2 to 5 map to 8 × (encoding − 1) bits: 2 gives 8, 3 gives 16, 4 gives 24 and 5
// gives 32.
constexpr UInt32 kEncodingLinear8 = 2;
constexpr UInt32 kEncodingLinear32 = 5;
// The floating-point encodings are known only to name them in the refusal; no track is made for
// them.
constexpr UInt32 kEncodingFloat = 6;
constexpr UInt32 kEncodingDouble = 7;
constexpr UInt32 kEncodingALaw = 27;
// The bits of a track of the companded codecs.
constexpr UInt8 kCompandedBitDepth = 16;

constexpr OSType kCodecIDALaw = sFourCharCode("alaw");
constexpr OSType kCodecIDULaw = sFourCharCode("ulaw");
// The codecs this format reads and writes, in this order ('NONE' the
// default).
constexpr OSType kCodecIDs[] = {CAudioTrackMediaInfo::kCodecTypeIDPCM, kCodecIDALaw, kCodecIDULaw};

// The channel count must fit the UInt16 of the track and is capped at 255.
constexpr UInt32 kMaximumChannelCount = 255;
constexpr UInt32 kMaximumSampleRate = 1536000;
// Writing refuses PCM tracks deeper than this, as the linear encodings end at 32 bits.
constexpr UInt32 kMaximumBitDepth = 32;

constexpr SInt32 kIdentifierPriority = 4;
const char* const kTypeName = "AU";
const char* const kExtension = "au";

CString sLine(const CString& text) {
	return CString("AU Media File - ") + text;
}

// A linear search over the three codecs; both factories use it to accept a first track.
bool sIsCodecOfFormat(OSType codecID) {
	return std::find(std::begin(kCodecIDs), std::end(kCodecIDs), codecID) != std::end(kCodecIDs);
}

// What a header says, checked: where the audio lies and how it is stored.
struct SAUHeader {
	OSType mCodecID = 0;
	UInt8 mBitDepth = 0;
	UInt32 mSampleRate = 0;
	UInt16 mChannelCount = 0;
	// The header's data offset, in bytes from the start of the file.
	UInt64 mDataStart = 0;
	// The audio length after cutting to what the file holds past the data start.
	UInt64 mDataLength = 0;
	// The declared size, when it passes what the file holds.
	bool mIsDataSizeCut = false;
	UInt32 mDeclaredDataSize = 0;
};

// kNotAU means the file is not this format and is dropped without a log line; kRefused means the
// magic matched but a field cannot be read.
enum class EHeader { kNotAU, kRefused, kRead };

// Reads the header at the start of the file. kRefused comes with the log
// line that says why.
EHeader sReadHeader(CFileX& file, SAUHeader& outHeader, CString& outRefusal) {
	// A file shorter than the 24 fixed bytes is not AU, checked before any read.
	UInt64 fileSize = file.getSize();
	UInt8 bytes[kFixedHeaderSize];
	// A failed seek or read counts as not AU, not as a refusal.
	if ((fileSize < kFixedHeaderSize) || (file.setPos(0, 0) != 0) || (file.readData(bytes, kFixedHeaderSize) != 0))
		return EHeader::kNotAU;
	CByteCursor cursor(bytes, kFixedHeaderSize, CByteCursor::kBigEndian);
	if (cursor.readOSType() != kMagic)
		return EHeader::kNotAU;
	// Fields after the magic, in header order: data offset, data size, encoding, sample rate,
	// channels.
	UInt32 dataOffset = cursor.readUInt32();
	UInt32 dataSize = cursor.readUInt32();
	UInt32 encoding = cursor.readUInt32();
	UInt32 sampleRate = cursor.readUInt32();
	UInt32 channels = cursor.readUInt32();

	if (encoding == kEncodingULaw) {
		outHeader.mCodecID = kCodecIDULaw;
		outHeader.mBitDepth = kCompandedBitDepth;
	} else if (encoding == kEncodingALaw) {
		outHeader.mCodecID = kCodecIDALaw;
		outHeader.mBitDepth = kCompandedBitDepth;
	} else if ((encoding >= kEncodingLinear8) && (encoding <= kEncodingLinear32)) {
		outHeader.mCodecID = CAudioTrackMediaInfo::kCodecTypeIDPCM;
		outHeader.mBitDepth = UInt8(8 * (encoding - 1));
	} else {
		CString name = (encoding == kEncodingFloat)    ? CString(" (32-bit floating point)")
		               : (encoding == kEncodingDouble) ? CString(" (64-bit floating point)")
		                                               : CString();
		outRefusal = sLine(CString("Unsupported encoding: ") + CString(encoding) + name);
		return EHeader::kRefused;
	}
	// An offset inside the fixed fields is refused; an offset past the end of the file is accepted
	// and leaves no audio.
	if (dataOffset < kFixedHeaderSize) {
		outRefusal =
		    sLine(CString("the data offset of ") + CString(dataOffset) + CString(" bytes lies inside the header of ") +
		          CString(kFixedHeaderSize) + CString(" bytes"));
		return EHeader::kRefused;
	}
	// The channel word of a track holds the count in its low byte.
	if ((channels == 0) || (channels > kMaximumChannelCount)) {
		outRefusal = (channels == 0) ? sLine(CString("the file has no channels"))
		                             : sLine(CString(channels) + CString(" channels are more than are supported (") +
		                                     CString(kMaximumChannelCount) + CString(")"));
		return EHeader::kRefused;
	}
	if ((sampleRate == 0) || (sampleRate > kMaximumSampleRate)) {
		outRefusal = sLine(CString("a sample rate of ") + CString(sampleRate) + CString(" Hz is not supported"));
		return EHeader::kRefused;
	}

	// With a 1000-byte file and data offset 28, 972 bytes are available; an offset of 2000 gives 0
	// rather than a wrapped value.
	UInt64 available = (dataOffset < fileSize) ? fileSize - dataOffset : 0;
	outHeader.mSampleRate = sampleRate;
	outHeader.mChannelCount = UInt16(channels);
	outHeader.mDataStart = dataOffset;
	// The unknown size takes everything to the end of the file; otherwise the smaller of declared
	// and available: 5000 declared with 972 available gives 972 and marks the size cut.
	outHeader.mDataLength = (dataSize == kUnknownDataSize) ? available : std::min<UInt64>(dataSize, available);
	outHeader.mDeclaredDataSize = dataSize;
	// The cut flag stays false for the unknown size, since no size was declared.
	outHeader.mIsDataSizeCut = (dataSize != kUnknownDataSize) && (dataSize > available);
	return EHeader::kRead;
}

} // namespace

class CAUMediaFileInternals {
public:
	SFileAudioData mAudioData;
};

CAUMediaFile::CAUMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new CAUMediaFileInternals) {}

CAUMediaFile::~CAUMediaFile() {
	delete mInternals;
}

// Registers the identifier (extension "au"), the read type and the write type with its settings
// UI; the write type accepts a forced sample rate.
void CAUMediaFile::registerFileType() {
	CMediaFileIDInfo* idInfo = CMediaFileRegistry::registerIDFile(CString(kTypeName), kIdentifierPriority, identify);
	idInfo->addExtension(CString(kExtension));
	CMediaFileRegistry::registerReadFile(kFileType, CString(kTypeName), createReadMediaFile);
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::registerWriteFile(kFileType, CString(kTypeName), getExtensions,
	                                                                       createWriteMediaFile, runAUMediaFileUI);
	writeInfo->setAcceptsForcedSampleRate(true);
	// The codecs are added in table order; only PCM is the default, and it gets the uncompressed
	// encoding settings when addAudioCodec returns them.
	for (OSType codecID : kCodecIDs) {
		bool isDefault = (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM);
		CAudioCodecEncodingSettings* settings = writeInfo->addAudioCodec(codecID, isDefault);
		if (isDefault && (settings != nullptr))
			sSetupUncompressedEncodingSettings(*settings);
	}
}

bool CAUMediaFile::identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata&) {
	// A scope error ends identification with false before any byte is read.
	CReadingScope scope(file);
	if (scope.getError() != 0)
		return false;
	SAUHeader header;
	CString refusal;
	switch (sReadHeader(file, header, refusal)) {
	case EHeader::kNotAU:
		return false;
	case EHeader::kRefused:
		sLogMessage(refusal);
		return false;
	case EHeader::kRead:
		break;
	}
	// A cut size is reported as a warning, but the file is still accepted with the shorter length.
	if (header.mIsDataSizeCut)
		CReportWarningMessage(sLine(CString("the header declares ") + CString(header.mDeclaredDataSize) +
		                            CString(" bytes of audio but the file holds ") + CString(header.mDataLength) +
		                            CString("; the audio is cut there")),
		                      CString("identifying an AU file"));

	CAudioTrackMediaInfo& track = *fileMediaInfo.newAudioTrackMediaInfo();
	track.setCodecTypeID(header.mCodecID);
	track.setBitDepth(header.mBitDepth);
	track.setSampleRate(Float32(header.mSampleRate));
	track.setChannels(header.mChannelCount);
	// AU samples are big-endian, signed and interleaved, including the 8-bit linear encoding.
	track.setDataIsBigEndian(true);
	track.setDataIsOffsetBinary(false);
	track.setDataIsInterleaved(true);

	// The decoder completes the track: duration and bit rate.
	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(header.mCodecID));
	if (!decoder) {
		sLogMessage(sLine(CString("no decoder reads the codec ") + CString(header.mCodecID, true, CString::kOSType)));
		return false;
	}
	// A local audio span for identification only; the reading file makes its own in
	// prepareForRead.
	SFileAudioData audioData{&file, header.mDataStart, header.mDataLength, CData()};
	decoder->setDecodeCallbacks(audioData.makeDecodeCallbacks());
	// The decoder reads on from the current position, so the file is placed at the data start
	// first.
	UInt64 error = file.setPos(0, SInt64(header.mDataStart));
	if (error == 0)
		error = decoder->getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration |
		                                                   CAudioCodec::kGetAudioTrackMediaInfoBitRate);
	if (error != 0) {
		sLogMessage(sLine(CString("the decoder cannot read the audio: ") + sGetErrorDescription(error)));
		return false;
	}
	// The file type is set only once the decoder has filled the track.
	fileMediaInfo.setFileTypeID(kFileType);
	return true;
}

CMediaFile* CAUMediaFile::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	// A file with no track, or with a first track of another codec, gets no reader.
	if ((fileMediaInfo.getAudioTrackMediaInfoCount() == 0) ||
	    !sIsCodecOfFormat(fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID()))
		return nullptr;
	return new CAUMediaFile(file, fileMediaInfo);
}

CMediaFile* CAUMediaFile::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0)
		return nullptr;
	CAudioTrackMediaInfo& track = *fileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	OSType codecID = track.getCodecTypeID();
	if (!sIsCodecOfFormat(codecID))
		return nullptr;
	// The header's encodings hold whole samples of 1 to 4 bytes.
	if ((codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM) &&
	    ((track.getBitDepth() == 0) || (track.getBitDepth() > kMaximumBitDepth)))
		return nullptr;
	// The track is set to big-endian signed data so the encoder produces what the header declares.
	track.setDataIsBigEndian(true);
	track.setDataIsOffsetBinary(false);
	return new CAUMediaFile(file, fileMediaInfo);
}

void CAUMediaFile::getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	extensions.add(CAUMediaFileSettings(fileMediaInfo.getFileSettings()).getExtension());
}

// 1000 bytes give 1000; 0xFFFFFFFF bytes or more give 0xFFFFFFFF.
UInt32 CAUMediaFile::getHeaderDataSize(UInt64 audioByteCount) {
	// Audio past 32 bits of size gets the unknown size, which readers take
	// as running to the end of the file, rather than a wrapped one.
	return (audioByteCount >= kUnknownDataSize) ? kUnknownDataSize : UInt32(audioByteCount);
}

UInt64 CAUMediaFile::prepareForRead() {
	// Reading while the file is being written fails the internal check with 'Core' 'Parm'.
	if (AssertFailIf(isWriting()))
		return kParamError;
	UInt64 error = openRegularFile(1);
	if (error != 0)
		return error;
	SAUHeader header;
	CString refusal;
	// The header is read again on opening; a file that no longer parses, refused or not AU, is
	// reported as an unreadable audio track.
	if (sReadHeader(*this, header, refusal) != EHeader::kRead) {
		CReportError(kCouldNotReadAudioTrackError, CString("reading the header of an AU file"));
		return kCouldNotReadAudioTrackError;
	}
	// This span is what prepareForRead for the track hands the decoder through its callbacks.
	mInternals->mAudioData = SFileAudioData{this, header.mDataStart, header.mDataLength, CData()};
	// Decoders read on from where the data starts.
	error = setPos(0, SInt64(header.mDataStart));
	if (error != 0)
		return error;
	return CMediaFile::prepareForRead();
}

// The decoder gets callbacks over the span found when the file was opened.
UInt64 CAUMediaFile::prepareForRead(UInt32, CAudioCodec& audioCodec) {
	audioCodec.setDecodeCallbacks(mInternals->mAudioData.makeDecodeCallbacks());
	return 0;
}

UInt64 CAUMediaFile::prepareForWrite() {
	CAudioTrackMediaInfo* track = getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	// Writing needs a first track; without one the internal check fails and 'Core' 'Parm' comes
	// back.
	if (AssertFailIfNil(track))
		return kParamError;
	OSType codecID = track->getCodecTypeID();
	UInt8 bitDepth = track->getBitDepth();
	Float32 sampleRate = track->getSampleRate(true);
	UInt16 channelCount = track->getChannelCount();
	sLogMessage(sLine(CString("Creating (") + CAudioCodecRegistry::getEncoderName(codecID) + CString(", ") +
	                  CString(UInt32(bitDepth)) + CString(" bits, ") + CString(sampleRate, 10, 0) + CString(" Hz, ") +
	                  CString(UInt32(channelCount)) + CString(" channels)")));

	UInt64 error = open(5);
	if (error != 0)
		return error;

	// Samples of a depth between whole bytes sit in the next larger one.
	UInt32 encoding = (codecID == kCodecIDALaw)   ? kEncodingALaw
	                  : (codecID == kCodecIDULaw) ? kEncodingULaw
	                                              : CAudioData::getBytesPerSample(bitDepth) + 1;
	// The rate is rounded to the nearest whole hertz, 44099.6 becoming 44100; NaN and infinities
	// become 0, and the clamp keeps the conversion to UInt32 in range.
	Float64 rate = std::isfinite(sampleRate) ? std::floor(Float64(sampleRate) + 0.5) : 0.0;
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeOSType(kMagic);
	writer.writeUInt32(kWrittenHeaderSize);
	// A data size of 0 for now; completeWriting patches it once the audio length is known.
	writer.writeUInt32(0);
	writer.writeUInt32(encoding);
	writer.writeUInt32(UInt32(std::clamp<Float64>(rate, 0.0, std::numeric_limits<UInt32>::max())));
	writer.writeUInt32(channelCount);
	writer.writeZeros(kWrittenAnnotationSize);
	error = write(writer.getData());
	if (error != 0)
		return error;

	// The encoder's output starts right after the 28-byte header, with no audio yet.
	mInternals->mAudioData = SFileAudioData{this, kWrittenHeaderSize, 0, CData()};
	// Duration restarts at 0 samples at the track's rate.
	track->getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 0, sampleRate);
	return CMediaFile::prepareForWrite();
}

UInt64 CAUMediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	// The encoder writes through callbacks over the span set up in prepareForWrite.
	audioCodec.setEncodeCallbacks(mInternals->mAudioData.makeEncodeCallbacks());
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

UInt64 CAUMediaFile::writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec, const CAudioData& audioData) {
	// Each buffer goes to the encoder along with the track's duration.
	return audioCodec.encode(audioData, getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex)->getDuration());
}

UInt64 CAUMediaFile::completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32*) {
	// The encoder finishes with the track's duration; nothing is padded or patched here.
	return audioCodec.finish(getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex)->getDuration());
}

UInt64 CAUMediaFile::completeWriting(UInt32* outValue) {
	// The base's completion runs first; on its error the file is left as it stands and the error
	// is returned.
	UInt64 error = CMediaFile::completeWriting(outValue);
	if (error != 0)
		return error;
	CByteWriter writer(CByteCursor::kBigEndian);
	// The size written comes from the length the encode callbacks recorded, through
	// getHeaderDataSize so it fits 32 bits.
	writer.writeUInt32(getHeaderDataSize(mInternals->mAudioData.mDataLength));
	error = setPos(0, SInt64(kDataSizeOffset));
	if (error == 0)
		error = write(writer.getData());
	if (error != 0)
		return error;
	// The file is closed only after the size patch succeeded.
	return close();
}
