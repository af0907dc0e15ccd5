/*
 * Identifies, reads and writes AIFF and AIFF-C audio files. Identification checks the FORM header
 * and walks its chunks with CChunkReader. The reader sets up the track from 'COMM', sends metadata
 * straight to the file info, and keeps the audio location, codec configuration, layout, markers
 * and production data in an SIdentification until a decoder has filled in duration and bit rate.
 * Reading repeats the walk in prepareForRead to find the same audio bytes, then hands them to the
 * codec through SFileAudioData's callbacks. Writing emits everything up to the 'SSND' header in
 * prepareForWrite and lets the encoder append the audio. The two completeWriting calls then patch
 * the offsets prepareForWrite stored and append the metadata and tag chunks, so prepareForWrite
 * must run first.
 */
#include "CAIFFMediaFile.h"

#include "AIFFChannelLayoutChunk.h"
#include "AIFFCommonChunk.h"
#include "AIFFMarkerChunks.h"
#include "BextChunk.h"
#include "CAIFFMediaFileSettings.h"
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
#include "CReadingScope.h"
#include "ChunkWalk.h"
#include "ChunkWriting.h"
#include "ID3v2Tag.h"
#include "ProductionChunks.h"
#include "SFileAudioData.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The form header: "FORM", UInt32 length, form type.
constexpr OSType kFORMID = sFourCharCode("FORM");
constexpr OSType kAIFFFormType = sFourCharCode("AIFF");
// The form type decides whether 'COMM' is parsed with AIFF-C's compression fields and whether
// 'FVER' is written.
constexpr OSType kAIFCFormType = sFourCharCode("AIFC");
// 12 = four-byte 'FORM', four-byte length, four-byte form type; the first chunk starts right
// after.
constexpr UInt32 kFormHeaderSize = 12;
// Where the form length sits, patched last by completeWriting.
constexpr UInt32 kFormLengthOffset = 4;
// The form length counts the form type before the chunks.
constexpr UInt32 kFormTypeSize = 4;

// Chunk header: identifier, UInt32 body length (big-endian). A body of odd
// length is followed by a pad byte the length does not count.
constexpr UInt32 kChunkHeaderSize = 8;
// Where a chunk's length field sits, used to patch the 'SSND' length once the audio's size is
// known.
constexpr UInt32 kChunkLengthOffset = 4;

constexpr OSType kCommonChunkID = sFourCharCode("COMM");
constexpr OSType kFormatVersionChunkID = sFourCharCode("FVER");
constexpr OSType kSoundDataChunkID = sFourCharCode("SSND");
constexpr OSType kChannelLayoutChunkID = sFourCharCode("CHAN");
// Both spellings of the annotation and ID3 identifiers are accepted on reading; writing uses
// lowercase 'anno' and uppercase 'ID3 '.
constexpr OSType kAnnotationChunkUpperID = sFourCharCode("ANNO");
constexpr OSType kAnnotationChunkID = sFourCharCode("anno");
constexpr OSType kID3ChunkID = sFourCharCode("ID3 ");
constexpr OSType kID3ChunkLowerID = sFourCharCode("id3 ");
constexpr OSType kBextChunkID = sFourCharCode("bext");
constexpr OSType kMINFChunkID = sFourCharCode("minf");
constexpr OSType kOMFIChunkID = sFourCharCode("omfi");
constexpr OSType kUMIDChunkID = sFourCharCode("umid");
constexpr OSType kOVWFChunkID = sFourCharCode("ovwf");
constexpr OSType kMarkerChunkID = sFourCharCode("MARK");
constexpr OSType kInstrumentChunkID = sFourCharCode("INST");
constexpr OSType kRegionListChunkID = sFourCharCode("regn");
// The 'wave' body becomes the magic cookie handed to the decoder along with the audio location.
constexpr OSType kCodecConfigurationChunkID = sFourCharCode("wave");

// Chunks stepped over without a word: application data, fillers, overviews.
constexpr OSType kQuietlySkippedChunkIDs[] = {
    sFourCharCode("APPL"), sFourCharCode("FLLR"), sFourCharCode("SNDM"),
    sFourCharCode("elm1"), sFourCharCode("elmo"), kOVWFChunkID,
};

// 'SSND': UInt32 offset and UInt32 block size before the audio (and the
// offset's bytes).
constexpr UInt32 kSoundDataHeaderSize = 8;

// Ceilings of the chunk bodies read into memory; a larger one is skipped
// with a warning. Lists of markers, loops and regions; tags, opaque
// production data and codec configurations; annotations; the fixed-size
// production chunks.
constexpr UInt64 kMaximumListChunkSize = 4 * 1024 * 1024;
constexpr UInt64 kMaximumTagChunkSize = 16 * 1024 * 1024;
constexpr UInt64 kMaximumAnnotationChunkSize = 1024 * 1024;
constexpr UInt64 kMaximumIdentifierChunkSize = 64 * 1024;

constexpr SInt32 kIdentifierPriority = 2;
const char* const kIdentifierName = "AIFF";
const char* const kReadTypeName = "AIFF";
const char* const kWriteTypeName = "AIFF";
const char* const kExtensions[] = {"aif", "aiff"};

// The codecs whose tracks this reader hands to a decoder.
constexpr OSType kReadableCodecIDs[] = {
    CAudioTrackMediaInfo::kCodecTypeIDPCM,
    kAIFFCompressionQDesign2,
    kAIFFCompressionQCELP,
    kAIFFCompressionALaw,
    kAIFFCompressionIMA4,
    kAIFFCompressionULaw,
};
// The codecs of the write type, in this order ('NONE' the default).
constexpr OSType kWriteCodecIDs[] = {
    CAudioTrackMediaInfo::kCodecTypeIDPCM,
    kAIFFCompressionALaw,
    kAIFFCompressionIMA4,
    kAIFFCompressionULaw,
};
// The compressed codecs the write factory takes.
constexpr OSType kWritableCompressedCodecIDs[] = {
    kAIFFCompressionQCELP,
    kAIFFCompressionALaw,
    kAIFFCompressionIMA4,
    kAIFFCompressionULaw,
};
// Uncompressed samples of this depth are offset binary in AIFF-C ('raw ').
constexpr UInt8 kOffsetBinaryBitDepth = 8;

// The largest file the 32-bit FORM length describes.
constexpr UInt64 kMaximumFileSize = std::numeric_limits<UInt32>::max();

// Private items read back when writing.
constexpr OSType kAnnotationItemID = sFourCharCode("anno");

// What every log line of this reader starts with.
const char* const kLogPrefix = "AIFF Media File - ";

// Refusals sent to sLogMessage and reported warnings get the prefix here; the chunk log is built
// with kLogPrefix, so its messages are passed without it.
CString sLine(const CString& text) {
	return CString(kLogPrefix) + text;
}

// The form header of a file: whether it is AIFF or AIFF-C, and the bytes
// its chunks may take: what its length declares, cut to the file.
struct SForm {
	bool mIsAIFFC = false;
	// The bytes after the 12-byte header that the chunk walk may cover.
	UInt64 mChunksLength = 0;
};

// Reads the first 12 bytes at position 0 and accepts only 'FORM' with an 'AIFF' or 'AIFC' type. A
// file shorter than the header, a seek or read error, or any other identifier gives false.
bool sReadForm(CFileX& file, UInt64 fileSize, SForm& form) {
	UInt8 header[kFormHeaderSize];
	if ((fileSize < kFormHeaderSize) || (file.setPos(0, 0) != 0) || (file.readData(header, kFormHeaderSize) != 0))
		return false;
	CByteCursor cursor(header, kFormHeaderSize, CByteCursor::kBigEndian);
	OSType id = cursor.readOSType();
	UInt32 length = cursor.readUInt32();
	OSType formType = cursor.readOSType();
	if ((id != kFORMID) || ((formType != kAIFFFormType) && (formType != kAIFCFormType)))
		return false;
	form.mIsAIFFC = (formType == kAIFCFormType);
	// The declared length counts the 4-byte form type, so 4 is taken off, and a length below 4
	// gives 0. Example: a 1000-byte file declaring 2000 gets min(988, 1996) = 988 bytes of chunks.
	form.mChunksLength =
	    std::min<UInt64>(fileSize - kFormHeaderSize, (length < kFormTypeSize) ? 0 : length - kFormTypeSize);
	return true;
}

// Where the audio of an 'SSND' chunk lies. False, with the log line that
// says why, when its offset field leaves no room for audio within the chunk.
bool sLocateSoundData(CFileX& file, const SChunk& chunk, UInt64& outDataStart, UInt64& outDataLength,
                      CString& outRefusal) {
	// The body must hold at least the 8 bytes of the offset and block-size fields.
	if (chunk.mBodyLength < kSoundDataHeaderSize) {
		outRefusal = sLine(CString("the 'SSND' chunk of ") + CString(chunk.mBodyLength) +
		                   CString(" bytes is too short for its header"));
		return false;
	}
	UInt8 header[kSoundDataHeaderSize];
	// There is no seek here, so the file must already be positioned at the chunk body's start when
	// this is called.
	UInt64 error = file.readData(header, kSoundDataHeaderSize);
	if (error != 0) {
		outRefusal = sLine(CString("the 'SSND' chunk cannot be read: ") + sGetErrorDescription(error));
		return false;
	}
	CByteCursor cursor(header, kSoundDataHeaderSize, CByteCursor::kBigEndian);
	UInt32 offset = cursor.readUInt32();
	// The subtraction cannot wrap, because the check above ensures a body of at least 8 bytes. An
	// offset equal to the remaining bytes passes with zero-length audio, which both callers then
	// treat as no audio.
	if (offset > chunk.mBodyLength - kSoundDataHeaderSize) {
		outRefusal = sLine(CString("the 'SSND' offset of ") + CString(offset) + CString(" bytes passes its ") +
		                   CString(chunk.mBodyLength - kSoundDataHeaderSize) + CString(" bytes of audio"));
		return false;
	}
	// Example: a body at 100 of 1008 bytes with offset 0 gives audio at 108 for 1000 bytes; with
	// offset 16 the audio is at 124 for 984 bytes.
	outDataStart = chunk.mBodyStart + kSoundDataHeaderSize + offset;
	outDataLength = chunk.mBodyLength - kSoundDataHeaderSize - offset;
	return true;
}

// Walks the chunks of the form, in the bytes its length declares (cut to the
// file).
template <typename TVisitor>
bool sWalkFormChunks(CFileX& file, const SForm& form, CChunkFileLog* log, TVisitor&& visit) {
	// Chunks start right after the 12-byte header and are read big-endian. The log may be null, as
	// prepareForRead passes it.
	return sWalkChunks(file, kFormHeaderSize, form.mChunksLength, CByteCursor::kBigEndian, log,
	                   std::forward<TVisitor>(visit));
}

// What identification keeps from the walk until the track is complete.
struct SIdentification {
	// Set only after 'COMM' has set up the track; identification fails without it.
	bool mHasCommon = false;
	bool mHasSoundData = false;
	// The location from the last 'SSND' read; a length of zero fails identification.
	UInt64 mDataStart = 0;
	UInt64 mDataLength = 0;
	// The body of the 'wave' chunk, passed to the decoder with the audio location.
	CData mMagicCookie;
	// The layout word from 'CHAN', 0 when there is none. It is taken only if its channel count
	// matches the decoded track's.
	UInt16 mChannelLayout = 0;
	// The roles a bitmap or a description list gives.
	SChannelRoles mChannelLayoutRoles;
	// 'bext', 'regn', 'MARK' and 'INST' are kept until the decoder has completed the track, since
	// their readers take the track or its sample rate.
	bool mHasBext = false;
	CData mBext;
	bool mHasRegionList = false;
	CData mRegionList;
	std::vector<SAIFFMarker> mMarkers;
	bool mHasInstrument = false;
	SAIFFInstrument mInstrument;
};

// The visitor of the identification walk, dispatching each chunk by identifier. It holds only
// references, so it must not outlive the objects sIdentify passes in.
class CChunkReader {
public:
	CChunkReader(CFileX& file, const SForm& form, CFileMediaInfo& fileMediaInfo,
	             CAudioTrackMediaInfo& audioTrackMediaInfo, SIdentification& identification, CChunkFileLog& log)
	    : mFile(file), mForm(form), mFileMediaInfo(fileMediaInfo), mAudioTrackMediaInfo(audioTrackMediaInfo),
	      mIdentification(identification), mLog(log) {}

	// False ends identification: a read error, or a form this reader
	// refuses.
	bool read(const SChunk& chunk) {
		// Returning false stops the walk and fails identification; unknown or ignorable chunks
		// return true.
		switch (chunk.mID) {
		case kCommonChunkID:
			return readCommon(chunk);

		case kFormatVersionChunkID: {
			CData body;
			if (sReadChunkBody(mFile, chunk, kAIFFFormatVersionChunkBodySize, body) != 0)
				return false;
			CByteCursor cursor(body, CByteCursor::kBigEndian);
			// Only kAIFFCVersion1 is accepted; an unreadable or different version ends
			// identification.
			UInt32 version = cursor.readUInt32();
			if (cursor.hasFailed() || (version != kAIFFCVersion1)) {
				// Refusals are lines of their own, never lost to the cap.
				sLogMessage(
				    sLine(CString("AIFF-C version ") + CString(version, 8, true, true) + CString(" is not supported")));
				return false;
			}
			return true;
		}

		case kSoundDataChunkID: {
			// A later sound data chunk replaces an earlier one.
			CString refusal;
			// An 'SSND' whose offset leaves no audio ends the walk, and its reason goes to the
			// main log rather than the chunk log.
			if (!sLocateSoundData(mFile, chunk, mIdentification.mDataStart, mIdentification.mDataLength, refusal)) {
				sLogMessage(refusal);
				return false;
			}
			mIdentification.mHasSoundData = true;
			return true;
		}

		case kChannelLayoutChunkID: {
			// A 'CHAN' too short for a layout is ignored, not refused.
			if (chunk.mBodyLength < kAIFFChannelLayoutChunkMinimumBodySize)
				return true;
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumListChunkSize, mLog, body))
				return false;
			// Returns the layout word and fills the roles; a later 'CHAN' replaces the word.
			mIdentification.mChannelLayout =
			    sReadAIFFChannelLayoutChunkBody(body, &mIdentification.mChannelLayoutRoles);
			return true;
		}

		case kAnnotationChunkUpperID:
		case kAnnotationChunkID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumAnnotationChunkSize, mLog, body))
				return false;
			// Annotation text goes straight into the file's info during the walk.
			sReadANNOChunkBody(mFileMediaInfo, body);
			return true;
		}

		case kID3ChunkID:
		case kID3ChunkLowerID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumTagChunkSize, mLog, body))
				return false;
			// An empty body is not handed to the ID3 reader. The body's file offset goes with the
			// data.
			if (body.getLength() != 0)
				readID3v2TagData(body, mFileMediaInfo, chunk.mBodyStart);
			return true;
		}

		case kBextChunkID:
			// Only the fixed part is used; a coding history after it is not.
			if (chunk.mBodyLength < kBextChunkBodySize)
				return true;
			mIdentification.mHasBext = true;
			return sReadChunkBody(mFile, chunk, kBextChunkBodySize, mIdentification.mBext) == 0;

		case kMINFChunkID:
		case kUMIDChunkID: {
			bool isMINF = (chunk.mID == kMINFChunkID);
			// A body shorter than the fixed size of its kind is ignored without failing the walk.
			if (chunk.mBodyLength < (isMINF ? kMINFChunkBodySize : kUMIDChunkBodySize))
				return true;
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumIdentifierChunkSize, mLog, body))
				return false;
			if (body.getLength() == 0)
				return true;
			if (isMINF)
				sReadMINFChunkBody(mFileMediaInfo, body, CByteCursor::kBigEndian);
			else
				sReadUMIDChunkBody(mFileMediaInfo, body, CByteCursor::kBigEndian);
			return true;
		}

		case kOMFIChunkID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumTagChunkSize, mLog, body))
				return false;
			if (body.getLength() != 0)
				sReadOMFIChunkBody(mFileMediaInfo, body);
			return true;
		}

		case kMarkerChunkID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumListChunkSize, mLog, body))
				return false;
			// A later marker chunk replaces an earlier one.
			mIdentification.mMarkers.clear();
			sReadAIFFMarkerChunkBody(body, mIdentification.mMarkers);
			return true;
		}

		case kInstrumentChunkID: {
			CData body;
			// 'INST' is read at its fixed body size. A body that fails to parse keeps
			// identification going and is only logged.
			if (sReadChunkBody(mFile, chunk, kAIFFInstrumentChunkBodySize, body) != 0)
				return false;
			SAIFFInstrument instrument;
			if (sReadAIFFInstrumentChunkBody(body, instrument)) {
				mIdentification.mHasInstrument = true;
				mIdentification.mInstrument = instrument;
			} else
				mLog.message(CString("the 'INST' chunk of ") + CString(chunk.mBodyLength) +
				             CString(" bytes is too short for its loops; it is ignored"));
			return true;
		}

		case kRegionListChunkID: {
			CData body;
			if (!sReadChunkBodyWithin(mFile, chunk, kMaximumListChunkSize, mLog, body))
				return false;
			mIdentification.mHasRegionList = true;
			// Kept raw, because parsing it needs the completed track and the metadata.
			mIdentification.mRegionList = body;
			return true;
		}

		case kCodecConfigurationChunkID:
			return sReadChunkBodyWithin(mFile, chunk, kMaximumTagChunkSize, mLog, mIdentification.mMagicCookie);

		default:
			// Unknown chunks never stop the walk; only identifiers outside kQuietlySkippedChunkIDs
			// are logged.
			if (std::find(std::begin(kQuietlySkippedChunkIDs), std::end(kQuietlySkippedChunkIDs), chunk.mID) ==
			    std::end(kQuietlySkippedChunkIDs))
				mLog.message(CString("Unknown chunk: ") + sChunkCodeText(chunk.mID));
			return true;
		}
	}

private:
	// Reads only the used part of 'COMM' and sets up the shared track, with the form type choosing
	// AIFF or AIFF-C fields. A body too short to parse, or a setup refusal, stops identification.
	bool readCommon(const SChunk& chunk) {
		CData body;
		if (sReadChunkBody(mFile, chunk, kAIFFCommonChunkUsedBodySize, body) != 0)
			return false;
		SAIFFCommonChunk common;
		if (!sReadAIFFCommonChunkBody(body, mForm.mIsAIFFC, common)) {
			sLogMessage(sLine(CString("the 'COMM' chunk of ") + CString(chunk.mBodyLength) +
			                  CString(" bytes is too short to describe the audio")));
			return false;
		}
		// A non-empty result is a refusal already phrased as a log line.
		CString refusal = sSetupAudioTrackForAIFFCommonChunk(common, mAudioTrackMediaInfo);
		if (refusal.getLength() != 0) {
			sLogMessage(refusal);
			return false;
		}
		mIdentification.mHasCommon = true;
		return true;
	}

	CFileX& mFile;
	const SForm& mForm;
	CFileMediaInfo& mFileMediaInfo;
	CAudioTrackMediaInfo& mAudioTrackMediaInfo;
	SIdentification& mIdentification;
	CChunkFileLog& mLog;
};

// Identification runs in this order: form header, chunk walk, checks for 'COMM' and audio, then a
// decoder pass for duration and bit rate. Only then are layout, production data and markers
// applied, since they need the completed track. Each failure returns false.
bool sIdentify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata) {
	CReadingScope scope(file);
	// An error from the reading scope refuses the file before anything is read.
	if (scope.getError() != 0)
		return false;
	SForm form;
	if (!sReadForm(file, file.getSize(), form))
		return false;

	CChunkFileLog log{CString(kLogPrefix)};
	// The track is created before the walk so that readCommon can set it up.
	CAudioTrackMediaInfo& audioTrackMediaInfo = *fileMediaInfo.newAudioTrackMediaInfo();
	SIdentification identification;
	CChunkReader reader(file, form, fileMediaInfo, audioTrackMediaInfo, identification, log);
	if (!sWalkFormChunks(file, form, &log, [&reader](const SChunk& chunk) { return reader.read(chunk); }))
		return false;

	if (!identification.mHasCommon) {
		log.message(CString("the file has no 'COMM' chunk"));
		return false;
	}
	// This checks the length rather than mHasSoundData, so an 'SSND' with no audio bytes also
	// fails.
	if (identification.mDataLength == 0) {
		CReportWarningMessage(sLine(CString("Did not find any audio data in file ") + file.getName()),
		                      CString("identifying an AIFF file"));
		return false;
	}

	// The decoder completes the track: duration and bit rate.
	OSType codecID = audioTrackMediaInfo.getCodecTypeID();
	// The decoder reads the located audio through SFileAudioData's callbacks, after the file is
	// positioned at the audio's start.
	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(codecID));
	if (!decoder) {
		log.message(CString("no decoder reads the codec ") + sChunkCodeText(codecID));
		return false;
	}
	SFileAudioData audioData{&file, identification.mDataStart, identification.mDataLength, identification.mMagicCookie};
	decoder->setDecodeCallbacks(audioData.makeDecodeCallbacks());
	UInt64 error = file.setPos(0, SInt64(identification.mDataStart));
	if (error == 0)
		error = decoder->getAudioTrackMediaInfo(audioTrackMediaInfo, CAudioCodec::kGetAudioTrackMediaInfoDuration |
		                                                                 CAudioCodec::kGetAudioTrackMediaInfoBitRate);
	// The decoder is released before the error check, so it never outlives this pass.
	decoder.reset();
	if (error != 0) {
		log.message(CString("the decoder cannot read the audio: ") + sGetErrorDescription(error));
		return false;
	}

	// A layout of another channel count than the audio's describes other
	// audio: it is not taken.
	UInt16 channelLayout = identification.mChannelLayout;
	// Example: a 6-channel layout on stereo audio is logged and dropped, and the track keeps the
	// channels the decoder set.
	if (channelLayout != 0) {
		if (CAudioTrackMediaInfo::getChannelCount(channelLayout) == audioTrackMediaInfo.getChannelCount()) {
			audioTrackMediaInfo.setChannels(channelLayout);
			audioTrackMediaInfo.setChannelRoles(identification.mChannelLayoutRoles);
		} else
			log.message(CString("the 'CHAN' layout of ") +
			            CString(UInt32(CAudioTrackMediaInfo::getChannelCount(channelLayout))) +
			            CString(" channels does not fit the ") +
			            CString(UInt32(audioTrackMediaInfo.getChannelCount())) +
			            CString(" channels of the audio; it is ignored"));
	}

	if (identification.mHasBext)
		sReadBextChunkBody(fileMediaInfo, audioTrackMediaInfo, identification.mBext, CByteCursor::kBigEndian);
	if (identification.mHasRegionList)
		sReadREGNChunkBody(fileMediaInfo, audioTrackMediaInfo, metadata, identification.mRegionList);
	// Markers and loops are converted with the decoded sample rate. The instrument's loops are
	// passed only when 'INST' parsed.
	sAddAIFFMarkersAndLoops(identification.mMarkers,
	                        identification.mHasInstrument ? &identification.mInstrument : nullptr,
	                        audioTrackMediaInfo.getSampleRate(true), metadata);

	// The file type is set only once every check above has passed.
	fileMediaInfo.setFileTypeID(CAIFFMediaFile::kFileTypeAIFF);
	return true;
}

// A channel configuration word whose high byte names a layout variant.
bool sHasNamedLayout(UInt16 channels) {
	// Example: any word with a zero high byte counts as no named layout, and so do the three
	// special channel values.
	return ((channels >> 8) != 0) && (channels != CAudioTrackMediaInfo::kChannelsNoTrack) &&
	       (channels != CAudioTrackMediaInfo::kChannelsSpecial) && (channels != CAudioTrackMediaInfo::kChannelsAny);
}

} // namespace

class CAIFFMediaFileInternals {
public:
	// The location of the audio, either found by prepareForRead or started after the 'SSND' header
	// by prepareForWrite. Its length decides the pad byte and the patched 'SSND' length.
	SFileAudioData mAudioData;
	// Where 'COMM' and 'SSND' begin, for the lengths patched at the end.
	UInt64 mCommonChunkOffset = 0;
	UInt64 mSoundDataChunkOffset = 0;
};

// mInternals is allocated here and deleted by the destructor.
CAIFFMediaFile::CAIFFMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new CAIFFMediaFileInternals) {}

CAIFFMediaFile::~CAIFFMediaFile() {
	delete mInternals;
}

// Registers identification with both extensions, reading, and writing with the codecs of
// kWriteCodecIDs. Only PCM is the default and gets uncompressed settings.
void CAIFFMediaFile::registerFileType() {
	CMediaFileIDInfo* idInfo =
	    CMediaFileRegistry::registerIDFile(CString(kIdentifierName), kIdentifierPriority, CAIFFMediaFile::identify);
	for (const char* extension : kExtensions)
		idInfo->addExtension(CString(extension));
	CMediaFileRegistry::registerReadFile(kFileTypeAIFF, CString(kReadTypeName), CAIFFMediaFile::createReadMediaFile);

	// The settings dialog is the interface's; it registers its runner there.
	CMediaFileWriteInfo* writeInfo =
	    CMediaFileRegistry::registerWriteFile(kFileTypeAIFF, CString(kWriteTypeName), CAIFFMediaFile::getExtensions,
	                                          CAIFFMediaFile::createWriteMediaFile, runAIFFMediaFileUI);
	writeInfo->setAcceptsForcedSampleRate(true);
	for (OSType codecID : kWriteCodecIDs) {
		bool isDefault = (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM);
		CAudioCodecEncodingSettings* settings = writeInfo->addAudioCodec(codecID, isDefault);
		// A null result skips that codec, leaving its channel placement unset.
		if (settings == nullptr)
			continue;
		if (isDefault)
			sSetupUncompressedEncodingSettings(*settings);
		// Every AIFF output names its layout in its 'CHAN' chunk.
		settings->mChannelPlacement = CAudioCodecEncodingSettings::EChannelPlacement::kMaskOrderOrNamedLayout;
	}
}

bool CAIFFMediaFile::identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata) {
	return sIdentify(file, fileMediaInfo, metadata);
}

// Only the first track is checked; a codec outside kReadableCodecIDs yields null.
CMediaFile* CAIFFMediaFile::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0)
		return nullptr;
	OSType codecID = fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID();
	if (std::find(std::begin(kReadableCodecIDs), std::end(kReadableCodecIDs), codecID) == std::end(kReadableCodecIDs))
		return nullptr;
	return new CAIFFMediaFile(file, fileMediaInfo);
}

// Marks the track big-endian. 8-bit PCM is also marked offset binary, matching the AIFF-C 'raw '
// compression that prepareForWrite chooses for that depth. Codecs outside both lists yield null.
CMediaFile* CAIFFMediaFile::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	if (fileMediaInfo.getAudioTrackMediaInfoCount() == 0)
		return nullptr;
	CAudioTrackMediaInfo& track = *fileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	OSType codecID = track.getCodecTypeID();
	if (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM) {
		track.setDataIsBigEndian(true);
		track.setDataIsOffsetBinary(track.getBitDepth() == kOffsetBinaryBitDepth);
	} else if (std::find(std::begin(kWritableCompressedCodecIDs), std::end(kWritableCompressedCodecIDs), codecID) !=
	           std::end(kWritableCompressedCodecIDs))
		track.setDataIsBigEndian(true);
	else
		return nullptr;
	return new CAIFFMediaFile(file, fileMediaInfo);
}

// The one extension comes from the file's AIFF settings.
void CAIFFMediaFile::getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	CAIFFMediaFileSettings settings(fileMediaInfo.getFileSettings());
	extensions.add(settings.getExtension());
}

UInt64 CAIFFMediaFile::prepareForRead() {
	// Reading is refused on a file opened for writing.
	if (AssertFailIf(isWriting()))
		return kParamError;
	UInt64 error = openRegularFile(1);
	if (error != 0)
		return error;

	// The same walk as identification, so that both find the same data.
	SFileAudioData& audioData = mInternals->mAudioData;
	// Reset so that a repeated call keeps no location or cookie from before.
	audioData = SFileAudioData{this, 0, 0, CData()};
	SForm form;
	// A missing form, a failed walk or no audio bytes all report kCouldNotReadAudioTrackError.
	// Like identification, the last 'SSND' wins, but an oversized 'wave' chunk is passed over here
	// without a log line.
	bool walked = sReadForm(*this, getSize(), form) &&
	              sWalkFormChunks(*this, form, nullptr, [this, &audioData](const SChunk& chunk) {
		              if (chunk.mID == kSoundDataChunkID) {
			              CString refusal;
			              return sLocateSoundData(*this, chunk, audioData.mDataStart, audioData.mDataLength, refusal);
		              }
		              if ((chunk.mID == kCodecConfigurationChunkID) && (chunk.mBodyLength <= kMaximumTagChunkSize))
			              return sReadChunkBody(*this, chunk, chunk.mBodyLength, audioData.mMagicCookie) == 0;
		              return true;
	              });
	if (!walked || (audioData.mDataLength == 0)) {
		CReportError(kCouldNotReadAudioTrackError, CString("locating the audio data of an AIFF file"));
		return kCouldNotReadAudioTrackError;
	}
	// Decoders read on from where the data starts.
	error = setPos(0, SInt64(audioData.mDataStart));
	if (error != 0)
		return error;
	return CMediaFile::prepareForRead();
}

// trackIndex is ignored; the callbacks always read mAudioData.
UInt64 CAIFFMediaFile::prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) {
	(void)trackIndex;
	audioCodec.setDecodeCallbacks(mInternals->mAudioData.makeDecodeCallbacks());
	return 0;
}

// Writes everything before the audio in one buffer: the form header, 'FVER' for AIFF-C, 'COMM', at
// most one 'CHAN', and the 'SSND' header. Values not yet known are written as 0 and patched by the
// completeWriting calls.
UInt64 CAIFFMediaFile::prepareForWrite() {
	CAudioTrackMediaInfo* track = getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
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

	bool isUncompressed = (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM);
	// AIFF-C is used for every compressed codec and for 8-bit PCM. Example: 16-bit PCM gives
	// 'AIFF' without 'FVER', while 8-bit PCM gives 'AIFC' with 'raw '.
	bool isAIFFC = !isUncompressed || (bitDepth == kOffsetBinaryBitDepth);
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeOSType(kFORMID);
	// The form length, patched last.
	writer.writeUInt32(0);
	writer.writeOSType(isAIFFC ? kAIFCFormType : kAIFFFormType);
	if (isAIFFC) {
		writer.writeOSType(kFormatVersionChunkID);
		writer.writeUInt32(kAIFFFormatVersionChunkBodySize);
		writer.writeUInt32(kAIFFCVersion1);
	}

	// The compression's name is the one the write type shows for the codec.
	OSType compressionType = isUncompressed ? kAIFFCompressionRaw : codecID;
	CString compressionName = CAudioCodecRegistry::getEncoderName(codecID);
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kFileTypeAIFF);
	CAudioCodecEncodingSettings* codecSettings =
	    (writeInfo != nullptr) ? writeInfo->getAudioCodecEncodingSettings(codecID) : nullptr;
	if (codecSettings != nullptr)
		compressionName = codecSettings->getName();
	CData common = sMakeAIFFCommonChunkBody(*track, isAIFFC, compressionType, compressionName);
	// The 'COMM' header's offset, kept so its sample-frame count can be patched.
	mInternals->mCommonChunkOffset = writer.getLength();
	writer.writeOSType(kCommonChunkID);
	writer.writeUInt32(common.getLength());
	writer.writeData(common);

	// The layout of the track's channels (the pipeline put them in the
	// order of the track's roles): the tag of the named layout of those
	// roles, else a bitmap of their places. A track of no layout takes the
	// source's, when that describes these channels; channels whose places
	// no one states get no layout chunk.
	SChannelRoles roles;
	const CMultiFileMediaInfo* source = getSourceAsset();
	// Roles come from the track when it has its own or a named layout. Otherwise they come from
	// the source, but only when its first track has the same channel count and an AIFF-expressible
	// map. If neither applies, they stay default.
	if (track->hasOwnChannelRoles() || sHasNamedLayout(track->getChannels()))
		roles = track->getChannelRoles();
	else if ((source != nullptr) && (source->getAudioChannelCount(0) == channelCount) &&
	         sHasAIFFChannelLayout(source->getAudioChannelMap(0)))
		roles = source->getAudioChannelRoles(0);
	UInt16 layoutChannels = sGetLayoutForChannelRoles(roles);
	// A named layout that the roles map back to exactly is kept even when
	// sGetLayoutForChannelRoles finds no tag.
	if ((layoutChannels == 0) && (roles == sGetChannelRolesForLayout(track->getChannels())) &&
	    sHasNamedLayout(track->getChannels()))
		layoutChannels = track->getChannels();
	if (!sHasAIFFChannelLayout(layoutChannels))
		layoutChannels = 0;
	UInt32 layoutMask = sGetWAVEMaskForChannelRoles(roles);
	// A bitmap is written only when no tag applies, the channels are not plain mono or stereo, and
	// a mask exists. The two branches exclude each other, so at most one 'CHAN' is written.
	if ((layoutChannels == 0) && !sArePlainMonoOrStereo(roles) && (layoutMask != 0)) {
		CData layout = sMakeAIFFChannelBitmapChunkBody(layoutMask);
		writer.writeOSType(kChannelLayoutChunkID);
		writer.writeUInt32(layout.getLength());
		writer.writeData(layout);
	}
	if (layoutChannels != 0) {
		CData layout = sMakeAIFFChannelLayoutChunkBody(layoutChannels);
		writer.writeOSType(kChannelLayoutChunkID);
		writer.writeUInt32(layout.getLength());
		writer.writeData(layout);
	}

	// The 'SSND' header's offset, kept so its length can be patched.
	mInternals->mSoundDataChunkOffset = writer.getLength();
	writer.writeOSType(kSoundDataChunkID);
	// The chunk length, patched by the file-level completeWriting.
	writer.writeUInt32(0);
	// The offset and block size stay 0, so the audio starts right after them.
	writer.writeUInt32(0);
	writer.writeUInt32(0);
	error = write(writer.getData());
	if (error != 0)
		return error;

	// The audio starts where the header bytes end, with a length of 0 so far.
	mInternals->mAudioData = SFileAudioData{this, getPos(), 0, CData()};
	// The duration restarts at zero samples at the track's rate; the per-track completeWriting
	// passes it to audioCodec.finish.
	track->getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 0, sampleRate);
	return CMediaFile::prepareForWrite();
}

UInt64 CAIFFMediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	audioCodec.setEncodeCallbacks(mInternals->mAudioData.makeEncodeCallbacks());
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

// Also feeds the waveform overview that is later written as 'ovwf'.
UInt64 CAIFFMediaFile::writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec, const CAudioData& audioData) {
	return encodeAndAddToOverview(trackIndex, audioCodec, audioData);
}

// Finishes the encoder and pads odd-length audio. It then patches the frame count in 'COMM' and
// returns to the end, so later chunks append after the audio.
UInt64 CAIFFMediaFile::completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) {
	(void)outValue;
	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex);
	UInt64 error = audioCodec.finish(track.getDuration());
	// Example: 1001 audio bytes get one zero pad byte, while the 'SSND' length still counts 1001 +
	// 8.
	if ((error == 0) && ((mInternals->mAudioData.mDataLength % 2) != 0)) {
		UInt8 pad = 0;
		error = write(&pad, 1);
	}
	if (error != 0)
		return error;
	// The sample frames of 'COMM' count the encoder's packets (IMA4: blocks).
	UInt64 end = getPos();
	// The field lies at the 'COMM' start + the 8-byte chunk header + the field's offset within the
	// body.
	error = sPatchFileUInt32(*this, CByteCursor::kBigEndian,
	                         mInternals->mCommonChunkOffset + kChunkHeaderSize + kAIFFCommonChunkSampleFramesOffset,
	                         audioCodec.getEncodedPacketCount());
	if (error == 0)
		error = setPos(0, SInt64(end));
	return error;
}

// Runs after the per-track completeWriting. It does the base call, bit rate, 'SSND' length,
// metadata chunks, ID3 chunk and form length in that order, then closes the file.
UInt64 CAIFFMediaFile::completeWriting(UInt32* outValue) {
	UInt64 error = CMediaFile::completeWriting(outValue);
	if (error != 0)
		return error;

	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	Float32 sampleRate = track.getSampleRate(true);
	UInt64 dataLength = mInternals->mAudioData.mDataLength;
	UInt64 duration = track.getDuration().getSampleCount();
	if (duration != 0)
		track.setBitRate(UInt32(std::min<Float64>(Float64(sampleRate) * Float64((dataLength * 8) / duration),
		                                          std::numeric_limits<UInt32>::max())));

	// The sound data's length: the audio and the offset and block size.
	UInt64 end = getPos();
	// Clamped to the 32-bit field. Example: 1000 audio bytes give a length of 1008.
	error = sPatchFileUInt32(
	    *this, CByteCursor::kBigEndian, mInternals->mSoundDataChunkOffset + kChunkLengthOffset,
	    UInt32(std::min<UInt64>(dataLength + kSoundDataHeaderSize, std::numeric_limits<UInt32>::max())));
	if (error == 0)
		error = setPos(0, SInt64(end));
	if (error != 0)
		return error;

	// With no provider, the chunk builders read an empty CMetadataObject.
	CMetadataObject noMetadata;
	const CMetadataValueProvider& metadata = (getMetadataProvider() != nullptr)
	                                             ? *getMetadataProvider()
	                                             : static_cast<const CMetadataValueProvider&>(noMetadata);
	const CMultiFileMediaInfo* source = getSourceAsset();
	bool sourceHasFiles = (source != nullptr) && (source->getFileMediaInfoCount() > 0);

	if ((getWriteOptions() & kWriteOptionMediaFileMetadata) != 0) {
		std::vector<std::pair<OSType, CData>> chunks;
		// Uses the source's rate, or the output's when there is no source or the source reports no
		// positive rate.
		Float32 sourceSampleRate = (source != nullptr) ? source->getAudioSampleRate(-1) : sampleRate;
		if (!(sourceSampleRate > 0.0f))
			sourceSampleRate = sampleRate;
		CString description = sFirstText(metadata, {kProductionAnnotationItemID, kAnnotationItemID});
		chunks.emplace_back(kBextChunkID, sMakeBextChunkBody(metadata, description, sourceSampleRate, sampleRate,
		                                                     CByteCursor::kBigEndian));
		chunks.emplace_back(kUMIDChunkID, sMakeUMIDChunkBody(metadata, CByteCursor::kBigEndian));
		chunks.emplace_back(kMINFChunkID, sMakeMINFChunkBody(CByteCursor::kBigEndian));
		CData overview = sMakeOVWFChunkBody(track.getAudioWaveformOverview(), CByteCursor::kBigEndian);
		if (overview.getLength() != 0)
			chunks.emplace_back(kOVWFChunkID, overview);
		// The source's regions are copied before the 'regn' body is built from them.
		if (sourceHasFiles && (source->getMediaFileMetadata().mRegions.getCount() != 0)) {
			TPtrArray<CRegion*> regions(true);
			for (const CRegion* region : source->getMediaFileMetadata().mRegions)
				regions.add(region->copy());
			chunks.emplace_back(kRegionListChunkID, sMakeREGNChunkBody(regions, track, CByteCursor::kBigEndian));
		}
		CData omfi = sMakeOMFIChunkBody(metadata);
		if (omfi.getLength() != 0)
			chunks.emplace_back(kOMFIChunkID, omfi);
		CString annotation =
		    sFirstText(metadata, {kProductionAnnotationItemID, kBextDescriptionItemID, kAnnotationItemID});
		if (annotation.getLength() != 0)
			chunks.emplace_back(kAnnotationChunkID, sMakeANNOChunkBody(annotation));

		// Loops lie between markers: the source's markers, and one for each
		// loop end that has none.
		if (sourceHasFiles) {
			const CMediaFileMetadata& sourceMetadata = source->getMediaFileMetadata();
			std::vector<SAIFFMarker> markers;
			SAIFFInstrument instrument;
			bool hasInstrument = false;
			sMakeAIFFMarkersAndLoops(sourceMetadata.mMarkers, sourceMetadata.mLoops, sampleRate, markers, instrument,
			                         hasInstrument);
			if (hasInstrument)
				chunks.emplace_back(kInstrumentChunkID, sMakeAIFFInstrumentChunkBody(instrument));
			if (!markers.empty())
				chunks.emplace_back(kMarkerChunkID, sMakeAIFFMarkerChunkBody(markers));
		}

		// Chunks are appended after the audio in the order they were added; the first failure
		// stops writing.
		for (const auto& [chunkID, body] : chunks) {
			error = sWriteFileChunk(*this, CByteCursor::kBigEndian, chunkID, body);
			if (error != 0)
				return error;
		}
	}

	if ((getWriteOptions() & kWriteOptionTags) != 0) {
		CAIFFMediaFileSettings settings(getFileMediaInfo().getFileSettings());
		// ID3v2.2 is written only when the settings ask for it; any other setting writes ID3v2.3.
		CData tag = (settings.getID3TagVersion() == CAIFFMediaFileSettings::kID3TagVersion2_2)
		                ? makeID3v2_2TagData(metadata)
		                : makeID3v2_3TagData(metadata);
		error = sWriteFileChunk(*this, CByteCursor::kBigEndian, kID3ChunkID, tag);
		if (error != 0)
			return error;
	}

	UInt64 size = getPos();
	// The form length is 32-bit, so a file over 4294967295 bytes is refused, after everything has
	// been written.
	if (size > kMaximumFileSize) {
		CReportError(kMediaFileExceedsMaximumSizeError, CString("when completing writing"));
		return kMediaFileExceedsMaximumSizeError;
	}
	// The length leaves out 'FORM' and the length field itself. Example: a 1,000,000-byte file
	// gets 999,992.
	error = sPatchFileUInt32(*this, CByteCursor::kBigEndian, kFormLengthOffset, UInt32(size - kChunkHeaderSize));
	if (error != 0)
		return error;
	return close();
}
