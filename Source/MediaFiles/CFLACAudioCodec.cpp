#include "CFLACAudioCodec.h"

#include "CAudioData.h"
#include "CErrors.h"
#include "CFLACAudioCodecEncodingSettings.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMetadataValueStorage.h"
#include "CReportCapture.h"
#include "EncoderNameAndVersion.h"
#include "FLACCommentMetadata.h"
#include "SPositionInSet.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The decoder errors and unknown comments one stream may log before the rest
// are only counted (a damaged or hostile stream repeats them).
constexpr UInt32 kMaximumLoggedDecoderErrors = 10;
constexpr UInt32 kMaximumLoggedUnknownComments = 10;

// Rounds of the library without a byte consumed and without a frame before a
// decoder counts as stuck.
constexpr UInt32 kMaximumRoundsWithoutProgress = 3;

// The end of a stream whose STREAMINFO leaves the length open is searched in
// a window before the end of the data, widened by this factor while it holds
// no frame.
constexpr UInt64 kMinimumTailWindow = 256 * 1024;
constexpr UInt64 kTailWindowGrowth = 4;

// What the library can encode and decode.
constexpr UInt32 kMinimumBitDepth = 4;
constexpr UInt32 kMaximumBitDepth = 32;
constexpr UInt32 kMaximumChannelCount = 8;
// One or two channels are mono and stereo, whatever a file states.
constexpr UInt32 kStereoChannelCount = 2;
constexpr Float32 kMaximumSampleRate = 1048575.0f;

constexpr UInt64 sDecoderError(FLAC__StreamDecoderErrorStatus status) {
	return sMakeError(CFLACAudioCodec::kDecoderErrorDomain, SInt32(status));
}
constexpr UInt64 kUnparseableStreamError = sDecoderError(FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM);
constexpr UInt64 kReadAbortError =
    sMakeError(CFLACAudioCodec::kDecoderReadErrorDomain, SInt32(FLAC__STREAM_DECODER_READ_STATUS_ABORT));
constexpr UInt64 kSeekFailedError =
    sMakeError(CFLACAudioCodec::kDecoderSeekErrorDomain, SInt32(FLAC__STREAM_DECODER_SEEK_STATUS_ERROR));

// One libFLAC status type: its status-name table and the numbers of it that
// get a text under the domain.
struct SFLACStatusTexts {
	OSType mDomain;
	const char* const* mNames;
	int mFirst;
	int mLast;
};

const SFLACStatusTexts kStatusTexts[] = {
    {CFLACAudioCodec::kDecoderInitErrorDomain, FLAC__StreamDecoderInitStatusString,
     FLAC__STREAM_DECODER_INIT_STATUS_UNSUPPORTED_CONTAINER, FLAC__STREAM_DECODER_INIT_STATUS_ALREADY_INITIALIZED},
    {CFLACAudioCodec::kDecoderReadErrorDomain, FLAC__StreamDecoderReadStatusString,
     FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM, FLAC__STREAM_DECODER_READ_STATUS_ABORT},
    {CFLACAudioCodec::kDecoderSeekErrorDomain, FLAC__StreamDecoderSeekStatusString,
     FLAC__STREAM_DECODER_SEEK_STATUS_ERROR, FLAC__STREAM_DECODER_SEEK_STATUS_UNSUPPORTED},
    {CFLACAudioCodec::kDecoderTellErrorDomain, FLAC__StreamDecoderTellStatusString,
     FLAC__STREAM_DECODER_TELL_STATUS_ERROR, FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED},
    {CFLACAudioCodec::kDecoderLengthErrorDomain, FLAC__StreamDecoderLengthStatusString,
     FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR, FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED},
    {CFLACAudioCodec::kDecoderWriteErrorDomain, FLAC__StreamDecoderWriteStatusString,
     FLAC__STREAM_DECODER_WRITE_STATUS_ABORT, FLAC__STREAM_DECODER_WRITE_STATUS_ABORT},
    // Through the corrupted-metadata status that the library reports too.
    {CFLACAudioCodec::kDecoderErrorDomain, FLAC__StreamDecoderErrorStatusString,
     FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC, FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA},
    {CFLACAudioCodec::kEncoderInitErrorDomain, FLAC__StreamEncoderInitStatusString,
     FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR, FLAC__STREAM_ENCODER_INIT_STATUS_ALREADY_INITIALIZED},
    {CFLACAudioCodec::kEncoderReadErrorDomain, FLAC__StreamEncoderReadStatusString,
     FLAC__STREAM_ENCODER_READ_STATUS_END_OF_STREAM, FLAC__STREAM_ENCODER_READ_STATUS_UNSUPPORTED},
    {CFLACAudioCodec::kEncoderWriteErrorDomain, FLAC__StreamEncoderWriteStatusString,
     FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR, FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR},
    {CFLACAudioCodec::kEncoderSeekErrorDomain, FLAC__StreamEncoderSeekStatusString,
     FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR, FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED},
    {CFLACAudioCodec::kEncoderTellErrorDomain, FLAC__StreamEncoderTellStatusString,
     FLAC__STREAM_ENCODER_TELL_STATUS_ERROR, FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED},
};

// The sample rates the settings list offers.
constexpr Float32 kEncodingSampleRates[] = {8000.0f,  16000.0f, 22050.0f, 24000.0f,
                                            32000.0f, 44100.0f, 48000.0f, 96000.0f};
constexpr UInt8 kEncodingBitDepths[] = {8, 16, 24};
constexpr UInt8 kDeepestEncodingBitDepth = kEncodingBitDepths[std::size(kEncodingBitDepths) - 1];

CString sLine(const CString& text) {
	return CString("FLAC Audio Codec - ") + text;
}

CString sQuoted(const CString& text) {
	return CString("\"") + text + CString("\"");
}

// The application's name and version, never blank.
CString sEncoderName() {
	return getEncoderNameAndVersion();
}

struct SDecoderDeleter {
	void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
using CDecoderPointer = std::unique_ptr<FLAC__StreamDecoder, SDecoderDeleter>;

struct SEncoderDeleter {
	void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};
using CEncoderPointer = std::unique_ptr<FLAC__StreamEncoder, SEncoderDeleter>;

struct SMetadataDeleter {
	void operator()(FLAC__StreamMetadata* metadata) const { FLAC__metadata_object_delete(metadata); }
};
using CMetadataPointer = std::unique_ptr<FLAC__StreamMetadata, SMetadataDeleter>;

} // namespace

// What the decoder's callbacks share with the codec that drives the decoder.
struct SFLACDecodeClientData {
	CFLACAudioCodec* mCodec = nullptr;
	bool mReportErrors = false;
	// The last status the library's error callback gave, as 'FLD7' with it;
	// cleared by the driver before each step it judges.
	UInt64 mError = 0;
	// The first failure of the decode callbacks (a read or seek of the
	// file), which is why the library stopped.
	UInt64 mCallbackError = 0;
	// Where frames go; none while only the metadata or the frame numbers are
	// wanted.
	CAudioData* mOutput = nullptr;
	// Where comments go; none when they are not wanted.
	CMetadataValueStorage* mTarget = nullptr;

	// From STREAMINFO; mTotalSamples 0 when the length is open, mHasMD5
	// false when the encoder left the signature of the audio unset (all
	// zeros).
	bool mHasStreamInfo = false;
	CTimeInfo mDuration{0.0f};
	UInt16 mBitDepth = 0;
	Float32 mSampleRate = 0.0f;
	UInt16 mChannels = 0;
	UInt64 mTotalSamples = 0;
	UInt32 mMaximumFrameSize = 0;
	bool mHasMD5 = false;
	// From a WAVEFORMATEXTENSIBLE_CHANNEL_MASK comment: the channels' places
	// where they are not in FLAC's order for their count.
	bool mHasChannelMask = false;
	UInt32 mChannelMask = 0;
	// The end of the stream was judged against STREAMINFO (once a decoder).
	bool mEndChecked = false;

	// The sample after the last frame delivered, whether output was wanted
	// or not; whether any frame came since the driver cleared it; and how
	// many came in all.
	UInt64 mPosition = 0;
	bool mHasFrame = false;
	UInt64 mFrameCount = 0;
	// Frames delivered into the output since the driver cleared it.
	UInt32 mDeliveredFrameCount = 0;
	UInt64 mBytesRead = 0;

	UInt32 mLoggedErrorCount = 0;
	UInt32 mUnloggedErrorCount = 0;
	UInt32 mLoggedUnknownCommentCount = 0;
	UInt32 mUnloggedUnknownCommentCount = 0;
	// Frames left out for a channel count or bit depth other than the
	// stream's.
	UInt32 mSkippedFrameCount = 0;

	void recordCallbackError(UInt64 error) {
		if (mCallbackError == 0)
			mCallbackError = error;
	}

	// Logs what was only counted; the driver calls it when it is done with
	// the stream.
	void logCounts() {
		if (mUnloggedErrorCount > 0)
			sLogMessage(sLine(CString(mUnloggedErrorCount) + CString(" more decoder errors were not logged")));
		if (mUnloggedUnknownCommentCount > 0)
			sLogMessage(sLine(CString(mUnloggedUnknownCommentCount) +
			                  CString(" more unknown metadata comments were not logged")));
		if (mSkippedFrameCount > 0)
			CReportWarningMessage(sLine(CString(mSkippedFrameCount) +
			                            CString(" frames whose channels or bit depth differ from the stream's "
			                                    "STREAMINFO (") +
			                            CString(mChannels) + CString(" channels, ") + CString(mBitDepth) +
			                            CString(" bits) were left out")),
			                      CString("decoding a FLAC stream"));
		mUnloggedErrorCount = 0;
		mUnloggedUnknownCommentCount = 0;
		mSkippedFrameCount = 0;
	}
};

// What the encoder's callbacks share with the codec that drives the encoder.
struct SFLACEncodeClientData {
	CFLACAudioCodec* mCodec = nullptr;
	// The destination track's duration, grown by the samples of each frame
	// written (native FLAC; the library's Ogg pages say no samples); none
	// until the first buffer.
	CTimeInfo* mTrackDuration = nullptr;
	UInt64 mBytesWritten = 0;
	// The first failure of the encode callbacks.
	UInt64 mCallbackError = 0;
};

class CFLACAudioCodecInternals {
public:
	~CFLACAudioCodecInternals() {
		if (mDecodeClient)
			mDecodeClient->logCounts();
	}

	// The library's callbacks. The client data is the decode or encode
	// client record; every failure of the codec's callbacks is recorded there
	// before the library is told to stop.
	static FLAC__StreamDecoderReadStatus sDecoderRead(const FLAC__StreamDecoder* decoder, FLAC__byte buffer[],
	                                                  size_t* bytes, void* clientData);
	static FLAC__StreamDecoderSeekStatus sDecoderSeek(const FLAC__StreamDecoder* decoder, FLAC__uint64 offset,
	                                                  void* clientData);
	static FLAC__StreamDecoderTellStatus sDecoderTell(const FLAC__StreamDecoder* decoder, FLAC__uint64* offset,
	                                                  void* clientData);
	static FLAC__StreamDecoderLengthStatus sDecoderLength(const FLAC__StreamDecoder* decoder, FLAC__uint64* length,
	                                                      void* clientData);
	static FLAC__bool sDecoderEOF(const FLAC__StreamDecoder* decoder, void* clientData);
	static FLAC__StreamDecoderWriteStatus sDecoderWrite(const FLAC__StreamDecoder* decoder, const FLAC__Frame* frame,
	                                                    const FLAC__int32* const buffer[], void* clientData);
	static void sDecoderMetadata(const FLAC__StreamDecoder* decoder, const FLAC__StreamMetadata* metadata,
	                             void* clientData);
	static void sDecoderErrorFunc(const FLAC__StreamDecoder* decoder, FLAC__StreamDecoderErrorStatus status,
	                              void* clientData);
	static FLAC__StreamEncoderReadStatus sEncoderRead(const FLAC__StreamEncoder* encoder, FLAC__byte buffer[],
	                                                  size_t* bytes, void* clientData);
	static FLAC__StreamEncoderWriteStatus sEncoderWrite(const FLAC__StreamEncoder* encoder, const FLAC__byte buffer[],
	                                                    size_t bytes, uint32_t samples, uint32_t currentFrame,
	                                                    void* clientData);
	static FLAC__StreamEncoderSeekStatus sEncoderSeek(const FLAC__StreamEncoder* encoder, FLAC__uint64 offset,
	                                                  void* clientData);
	static FLAC__StreamEncoderTellStatus sEncoderTell(const FLAC__StreamEncoder* encoder, FLAC__uint64* offset,
	                                                  void* clientData);

	// A new decoder over the codec's decode callbacks, through the end of the
	// metadata; the client must outlive it. Errors: 'Core' 'MeMF', 'FLD1'
	// with the init status, the reason the metadata could not be read, 'FLD7'
	// 3 when the stream has no STREAMINFO.
	[[nodiscard]] UInt64 openDecoder(CFLACAudioCodec& codec, SFLACDecodeClientData& client, bool respondComments,
	                                 CDecoderPointer& outDecoder) const;
	// Why the library stopped: a callback's failure, else the decoder's state
	// (never 0).
	static UInt64 getStopError(const FLAC__StreamDecoder* decoder, const SFLACDecodeClientData& client);
	// The samples of a stream whose STREAMINFO leaves the length open: the
	// end of its last frame. The decoder stands after the metadata and is
	// repositioned.
	[[nodiscard]] static UInt64 findTotalSamples(CFLACAudioCodec& codec, FLAC__StreamDecoder* decoder,
	                                             SFLACDecodeClientData& client, UInt64& outTotalSamples);
	// The library's rounds until a frame is delivered or the stream ends; 0
	// with a frame, 'OSSt' -39 at the end.
	[[nodiscard]] static UInt64 decodeNextFrame(FLAC__StreamDecoder* decoder, SFLACDecodeClientData& client);
	// The stream of decode has ended: judges it against what its STREAMINFO
	// states, once.
	void checkEndOfStream();

	bool mOgg = false;
	// The encoder writes a mask-0 channel comment beyond stereo when false.
	bool mChannelPlacesStated = true;

	// Decoding: the decoder of decode, made at its first call, and its
	// client. A start that failed, or a stream that can no longer be
	// decoded, keeps its error here for every later call.
	// The clients are declared first so that they outlive the library's
	// objects, which hold them.
	std::unique_ptr<SFLACDecodeClientData> mDecodeClient;
	CDecoderPointer mDecoder;
	UInt64 mDecoderStartError = 0;
	UInt64 mDecoderStopError = 0;
	// The library finished the decoder to check the stream's signature: it
	// decodes nothing more, and a request from a position makes a new one.
	bool mDecoderFinished = false;

	// Encoding: the samples as 32-bit integers for the library, the settings,
	// the encoder from the first buffer to finishEncode with its comment
	// block (kept until the encoder is gone) and its client.
	std::vector<FLAC__int32> mSampleBuffer;
	CFLACAudioCodecEncodingSettings mSettings;
	std::unique_ptr<SFLACEncodeClientData> mEncodeClient;
	CMetadataPointer mCommentBlock;
	CEncoderPointer mEncoder;
	UInt64 mEncoderStartError = 0;

	// The formats handed out, owned here so that codecs on different threads
	// never share them.
	CAudioTrackMediaInfo mDecodingAudioTrackMediaInfo{nullptr};
	CAudioTrackMediaInfo mEncodingAudioTrackMediaInfo{nullptr};
};

// Decoder callbacks.

FLAC__StreamDecoderReadStatus CFLACAudioCodecInternals::sDecoderRead(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                                                     size_t* bytes, void* clientData) {
	SFLACDecodeClientData& client = *static_cast<SFLACDecodeClientData*>(clientData);
	UInt32 byteCount = UInt32(std::min<size_t>(*bytes, std::numeric_limits<UInt32>::max()));
	*bytes = 0;
	CAudioData audioData(buffer, byteCount, 0, 0, 0);
	UInt64 error = client.mCodec->callRead(audioData);
	if ((error == 0) && (audioData.getUsedByteCount() > 0)) {
		*bytes = audioData.getUsedByteCount();
		client.mBytesRead += *bytes;
		return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
	}
	if (error == CAudioCodec::kEndOfDataError)
		return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
	// A read that gave nothing without saying why would make the library ask
	// again forever.
	client.recordCallbackError((error != 0) ? error : kReadAbortError);
	return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
}

FLAC__StreamDecoderSeekStatus CFLACAudioCodecInternals::sDecoderSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                                     void* clientData) {
	SFLACDecodeClientData& client = *static_cast<SFLACDecodeClientData*>(clientData);
	if (offset > FLAC__uint64(std::numeric_limits<SInt64>::max()))
		return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
	UInt64 error = client.mCodec->callSetPos(CAudioCodec::kSetPosFromStart, SInt64(offset));
	if (error != 0) {
		client.recordCallbackError(error);
		return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
	}
	return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus CFLACAudioCodecInternals::sDecoderTell(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                                     void* clientData) {
	*offset = static_cast<SFLACDecodeClientData*>(clientData)->mCodec->callGetPos();
	return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus CFLACAudioCodecInternals::sDecoderLength(const FLAC__StreamDecoder*,
                                                                         FLAC__uint64* length, void* clientData) {
	*length = static_cast<SFLACDecodeClientData*>(clientData)->mCodec->getDecodeCallbackSize();
	return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool CFLACAudioCodecInternals::sDecoderEOF(const FLAC__StreamDecoder*, void* clientData) {
	const CFLACAudioCodec& codec = *static_cast<SFLACDecodeClientData*>(clientData)->mCodec;
	return codec.callGetPos() >= codec.getDecodeCallbackSize();
}

FLAC__StreamDecoderWriteStatus CFLACAudioCodecInternals::sDecoderWrite(const FLAC__StreamDecoder*,
                                                                       const FLAC__Frame* frame,
                                                                       const FLAC__int32* const buffer[],
                                                                       void* clientData) {
	SFLACDecodeClientData& client = *static_cast<SFLACDecodeClientData*>(clientData);
	const FLAC__FrameHeader& header = frame->header;
	// The library numbers every frame it delivers by its first sample.
	UInt64 firstSample = header.number.sample_number;
	client.mPosition = firstSample + header.blocksize;
	client.mHasFrame = true;
	client.mFrameCount++;
	if (client.mOutput == nullptr)
		return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;

	// The delivered format is the STREAMINFO's; a frame of another shape
	// cannot be delivered in it.
	if ((header.channels != client.mChannels) || (header.bits_per_sample != client.mBitDepth)) {
		client.mSkippedFrameCount++;
		return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
	}
	CAudioData& output = *client.mOutput;
	UInt32 byteCount = header.blocksize * header.channels * CAudioData::getBytesPerSample(header.bits_per_sample);
	output.setBufferByteCount(byteCount, false);
	output.reset();
	output.appendPackedSamples(buffer, header.channels, header.blocksize, header.bits_per_sample);
	output.setTime(CTimeInfo(CTimeInfo::kFormatSamples, firstSample, client.mSampleRate));
	client.mDeliveredFrameCount += header.blocksize;
	return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void CFLACAudioCodecInternals::sDecoderMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                                                void* clientData) {
	SFLACDecodeClientData& client = *static_cast<SFLACDecodeClientData*>(clientData);
	if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
		const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
		client.mBitDepth = UInt16(info.bits_per_sample);
		client.mSampleRate = Float32(info.sample_rate);
		client.mChannels = UInt16(info.channels);
		client.mTotalSamples = info.total_samples;
		client.mMaximumFrameSize = info.max_framesize;
		client.mHasMD5 =
		    std::any_of(std::begin(info.md5sum), std::end(info.md5sum), [](FLAC__byte byte) { return byte != 0; });
		client.mDuration = CTimeInfo(CTimeInfo::kFormatSamples, info.total_samples, client.mSampleRate);
		client.mHasStreamInfo = (info.sample_rate > 0) && (info.channels > 0) &&
		                        (info.bits_per_sample >= kMinimumBitDepth) &&
		                        (info.bits_per_sample <= kMaximumBitDepth);
		return;
	}
	if (metadata->type != FLAC__METADATA_TYPE_VORBIS_COMMENT)
		return;

	const FLAC__StreamMetadata_VorbisComment& block = metadata->data.vorbis_comment;
	// Totals (TRACKTOTAL=8) join their numbers once the whole block is read,
	// whichever comes first.
	std::map<OSType, CString> totals;
	for (FLAC__uint32 index = 0; (block.comments != nullptr) && (index < block.num_comments); index++) {
		const FLAC__StreamMetadata_VorbisComment_Entry& entry = block.comments[index];
		SFLACComment comment;
		if (!sReadFLACComment(entry.entry, entry.length, comment))
			continue;
		// The layout is the stream's, not a tag: it is kept whether or not
		// the comments are wanted (the first of two wins).
		if (UInt32 mask = 0; sReadFLACChannelMaskComment(comment, mask)) {
			if (!client.mHasChannelMask) {
				client.mHasChannelMask = true;
				client.mChannelMask = mask;
			}
			continue;
		}
		if (client.mTarget == nullptr)
			continue;
		if (comment.mItemID != 0) {
			client.mTarget->setString(comment.mItemID, comment.mValue);
			continue;
		}
		if (comment.mTotalOfItemID != 0) {
			totals[comment.mTotalOfItemID] = comment.mValue;
			continue;
		}
		if (client.mLoggedUnknownCommentCount < kMaximumLoggedUnknownComments) {
			client.mLoggedUnknownCommentCount++;
			sLogMessage(sLine(CString("Unknown metadata: ") + sQuoted(comment.mName) + CString(": ") +
			                  sQuoted(comment.mValue)));
		} else
			client.mUnloggedUnknownCommentCount++;
	}
	for (const auto& [itemID, total] : totals)
		if (client.mTarget != nullptr)
			client.mTarget->setString(itemID, sCombinePositionInSetTexts(client.mTarget->getString(itemID), total));
}

void CFLACAudioCodecInternals::sDecoderErrorFunc(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status,
                                                 void* clientData) {
	SFLACDecodeClientData& client = *static_cast<SFLACDecodeClientData*>(clientData);
	client.mError = sDecoderError(status);
	if (!client.mReportErrors)
		return;
	// The decoder goes on after the damage, with frames missing: whoever
	// builds a result from this stream (a conversion) learns of it.
	sNoteDamagedData(CString("the FLAC stream is damaged at byte ") + CString(client.mCodec->callGetPos()));
	if (client.mLoggedErrorCount >= kMaximumLoggedDecoderErrors) {
		client.mUnloggedErrorCount++;
		return;
	}
	client.mLoggedErrorCount++;
	CReportWarningMessage(sLine(CString("Decoder encountered error ") +
	                            CString(FLAC__StreamDecoderErrorStatusString[status]) + CString(" at byte offset ") +
	                            CString(client.mCodec->callGetPos())),
	                      CString("decoding a FLAC stream"));
}

// Encoder callbacks.

FLAC__StreamEncoderReadStatus CFLACAudioCodecInternals::sEncoderRead(const FLAC__StreamEncoder*, FLAC__byte buffer[],
                                                                     size_t* bytes, void* clientData) {
	SFLACEncodeClientData& client = *static_cast<SFLACEncodeClientData*>(clientData);
	UInt32 byteCount = UInt32(std::min<size_t>(*bytes, std::numeric_limits<UInt32>::max()));
	*bytes = 0;
	CAudioData audioData(buffer, byteCount, 0, 0, 0);
	UInt64 error = client.mCodec->callRead(audioData);
	if ((error == 0) && (audioData.getUsedByteCount() > 0)) {
		*bytes = audioData.getUsedByteCount();
		return FLAC__STREAM_ENCODER_READ_STATUS_CONTINUE;
	}
	if (error == CAudioCodec::kEndOfDataError)
		return FLAC__STREAM_ENCODER_READ_STATUS_END_OF_STREAM;
	if ((error != 0) && (client.mCallbackError == 0))
		client.mCallbackError = error;
	return FLAC__STREAM_ENCODER_READ_STATUS_ABORT;
}

FLAC__StreamEncoderWriteStatus CFLACAudioCodecInternals::sEncoderWrite(const FLAC__StreamEncoder*,
                                                                       const FLAC__byte buffer[], size_t bytes,
                                                                       uint32_t samples, uint32_t, void* clientData) {
	SFLACEncodeClientData& client = *static_cast<SFLACEncodeClientData*>(clientData);
	if (bytes > std::numeric_limits<UInt32>::max())
		return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
	// The write callback only reads the bytes.
	CAudioData audioData(const_cast<FLAC__byte*>(buffer), UInt32(bytes), UInt32(bytes), 0, 0);
	UInt64 error = client.mCodec->callWrite(audioData);
	if (error != 0) {
		if (client.mCallbackError == 0)
			client.mCallbackError = error;
		return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
	}
	if (client.mTrackDuration != nullptr)
		client.mTrackDuration->addSamples(SInt64(samples));
	client.mBytesWritten += bytes;
	return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus CFLACAudioCodecInternals::sEncoderSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                                                     void* clientData) {
	SFLACEncodeClientData& client = *static_cast<SFLACEncodeClientData*>(clientData);
	if (offset > FLAC__uint64(std::numeric_limits<SInt64>::max()))
		return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
	UInt64 error = client.mCodec->callSetPos(CAudioCodec::kSetPosFromStart, SInt64(offset));
	if (error != 0) {
		if (client.mCallbackError == 0)
			client.mCallbackError = error;
		return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
	}
	return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus CFLACAudioCodecInternals::sEncoderTell(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                                                     void* clientData) {
	*offset = static_cast<SFLACEncodeClientData*>(clientData)->mCodec->callGetPos();
	return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

// Driving the decoder.

namespace {

// Whether a round of the library moved on: a frame came, bytes were read, or
// the position of the next byte to decode moved (native FLAC only).
class SFLACProgress {
public:
	SFLACProgress(const FLAC__StreamDecoder* decoder, const SFLACDecodeClientData& client)
	    : mBytesRead(client.mBytesRead), mFrameCount(client.mFrameCount),
	      mHasPosition(FLAC__stream_decoder_get_decode_position(decoder, &mPosition)) {}

	bool wasMade(const FLAC__StreamDecoder* decoder, const SFLACDecodeClientData& client) const {
		if ((client.mBytesRead != mBytesRead) || (client.mFrameCount != mFrameCount))
			return true;
		FLAC__uint64 position = 0;
		return mHasPosition && FLAC__stream_decoder_get_decode_position(decoder, &position) && (position != mPosition);
	}

private:
	UInt64 mBytesRead;
	UInt64 mFrameCount;
	FLAC__uint64 mPosition = 0;
	bool mHasPosition;
};

} // namespace

UInt64 CFLACAudioCodecInternals::getStopError(const FLAC__StreamDecoder* decoder, const SFLACDecodeClientData& client) {
	if (client.mCallbackError != 0)
		return client.mCallbackError;
	switch (FLAC__stream_decoder_get_state(decoder)) {
	case FLAC__STREAM_DECODER_ABORTED:
		return kReadAbortError;
	case FLAC__STREAM_DECODER_SEEK_ERROR:
		return kSeekFailedError;
	case FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR:
		return kMemFailedError;
	default:
		// A stream the library gave up on; its own reason when it gave one.
		if (client.mError == sDecoderError(FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA))
			return client.mError;
		return kUnparseableStreamError;
	}
}

UInt64 CFLACAudioCodecInternals::openDecoder(CFLACAudioCodec& codec, SFLACDecodeClientData& client,
                                             bool respondComments, CDecoderPointer& outDecoder) const {
	client.mCodec = &codec;
	CDecoderPointer decoder(FLAC__stream_decoder_new());
	if (!decoder) {
		CReportError(kMemFailedError, CString("making a FLAC decoder"));
		return kMemFailedError;
	}
	if (respondComments)
		(void)FLAC__stream_decoder_set_metadata_respond(decoder.get(), FLAC__METADATA_TYPE_VORBIS_COMMENT);
	// A decoder whose output makes a result (decode, which reports damage)
	// checks the audio against the stream's signature. The library checks
	// only a stream decoded from its start to its end without a seek.
	if (client.mReportErrors)
		(void)FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
	FLAC__StreamDecoderInitStatus status =
	    mOgg ? FLAC__stream_decoder_init_ogg_stream(decoder.get(), sDecoderRead, sDecoderSeek, sDecoderTell,
	                                                sDecoderLength, sDecoderEOF, sDecoderWrite, sDecoderMetadata,
	                                                sDecoderErrorFunc, &client)
	         : FLAC__stream_decoder_init_stream(decoder.get(), sDecoderRead, sDecoderSeek, sDecoderTell, sDecoderLength,
	                                            sDecoderEOF, sDecoderWrite, sDecoderMetadata, sDecoderErrorFunc,
	                                            &client);
	if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK)
		return sMakeError(CFLACAudioCodec::kDecoderInitErrorDomain, SInt32(status));
	if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder.get()))
		return getStopError(decoder.get(), client);
	// Without STREAMINFO the stream has no format to deliver.
	if (!client.mHasStreamInfo)
		return kUnparseableStreamError;
	outDecoder = std::move(decoder);
	return 0;
}

UInt64 CFLACAudioCodecInternals::findTotalSamples(CFLACAudioCodec& codec, FLAC__StreamDecoder* decoder,
                                                  SFLACDecodeClientData& client, UInt64& outTotalSamples) {
	outTotalSamples = 0;
	client.mOutput = nullptr;
	client.mHasFrame = false;

	// Native FLAC: the last frames are found from a window before the end.
	// Without a byte position (Ogg) every frame is visited.
	FLAC__uint64 audioStart = 0;
	bool canReposition = FLAC__stream_decoder_get_decode_position(decoder, &audioStart);
	UInt64 size = codec.getDecodeCallbackSize();
	UInt64 window = std::max<UInt64>(kMinimumTailWindow, UInt64(client.mMaximumFrameSize) * 4);
	for (;;) {
		UInt64 start = audioStart;
		if (canReposition) {
			if ((size > audioStart) && (size - audioStart > window))
				start = size - window;
			UInt64 error = codec.callSetPos(CAudioCodec::kSetPosFromStart, SInt64(start));
			if (error != 0)
				return error;
			if (!FLAC__stream_decoder_flush(decoder))
				return getStopError(decoder, client);
		}
		client.mHasFrame = false;
		UInt32 roundsWithoutProgress = 0;
		for (;;) {
			FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder);
			if (state == FLAC__STREAM_DECODER_END_OF_STREAM)
				break;
			SFLACProgress progress(decoder, client);
			// A stream cut inside a frame ends there too.
			bool processed = FLAC__stream_decoder_process_single(decoder);
			state = FLAC__stream_decoder_get_state(decoder);
			if (!processed && (state != FLAC__STREAM_DECODER_END_OF_STREAM))
				return getStopError(decoder, client);
			if ((state != FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC) && (state != FLAC__STREAM_DECODER_READ_FRAME) &&
			    (state != FLAC__STREAM_DECODER_END_OF_STREAM))
				return getStopError(decoder, client);
			roundsWithoutProgress = progress.wasMade(decoder, client) ? 0 : roundsWithoutProgress + 1;
			if (roundsWithoutProgress >= kMaximumRoundsWithoutProgress)
				return kUnparseableStreamError;
		}
		if (client.mHasFrame) {
			outTotalSamples = client.mPosition;
			break;
		}
		if (!canReposition || (start == audioStart))
			break;
		window *= kTailWindowGrowth;
	}
	// The errors of a window that began inside a frame are no errors of the
	// stream.
	client.mError = 0;
	return 0;
}

UInt64 CFLACAudioCodecInternals::decodeNextFrame(FLAC__StreamDecoder* decoder, SFLACDecodeClientData& client) {
	UInt32 roundsWithoutProgress = 0;
	for (;;) {
		SFLACProgress progress(decoder, client);
		bool processed = FLAC__stream_decoder_process_single(decoder);
		if (client.mDeliveredFrameCount > 0)
			return 0;
		FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder);
		// A stream cut inside a frame ends there too.
		if (state == FLAC__STREAM_DECODER_END_OF_STREAM)
			return CAudioCodec::kEndOfDataError;
		if (!processed)
			return getStopError(decoder, client);

		switch (state) {
		case FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC:
		case FLAC__STREAM_DECODER_READ_FRAME:
			break;
		default:
			// The library answers an aborted or broken decoder with success
			// and no frame, over and over.
			return getStopError(decoder, client);
		}
		// Lost sync, bad headers and CRC mismatches pass; a stream the
		// library cannot parse ends decoding.
		if (client.mError == kUnparseableStreamError)
			return client.mError;
		roundsWithoutProgress = progress.wasMade(decoder, client) ? 0 : roundsWithoutProgress + 1;
		if (roundsWithoutProgress >= kMaximumRoundsWithoutProgress) {
			CReportError(kUnparseableStreamError, CString("decoding a FLAC stream that makes no progress"));
			return kUnparseableStreamError;
		}
	}
}

void CFLACAudioCodecInternals::checkEndOfStream() {
	SFLACDecodeClientData& client = *mDecodeClient;
	if (client.mEndChecked)
		return;
	client.mEndChecked = true;
	// A stream cut at a frame boundary ends with whole frames: the library
	// reports nothing, and only the length its STREAMINFO states tells that
	// audio is missing.
	if ((client.mTotalSamples > 0) && (client.mPosition < client.mTotalSamples)) {
		CReportWarningMessage(sLine(CString("The stream ends at sample ") + CString(client.mPosition) +
		                            CString(", its STREAMINFO states ") + CString(client.mTotalSamples) +
		                            CString(" samples")),
		                      CString("decoding a FLAC stream"));
		sNoteDamagedData(CString("the FLAC stream ends after ") + CString(client.mPosition) + CString(" of the ") +
		                 CString(client.mTotalSamples) + CString(" samples its header states"));
		return;
	}
	// The signature is checked when the library finishes the decoder; one
	// that has sought somewhere compared nothing and finishes true.
	if (!client.mHasMD5 || !FLAC__stream_decoder_get_md5_checking(mDecoder.get()))
		return;
	mDecoderFinished = true;
	if (FLAC__stream_decoder_finish(mDecoder.get()))
		return;
	CReportWarningMessage(sLine(CString("The decoded audio does not match the MD5 signature of the stream's "
	                                    "STREAMINFO")),
	                      CString("decoding a FLAC stream"));
	sNoteDamagedData(CString("the FLAC stream's audio does not match the checksum in its header"));
}

// CFLACAudioCodec

CFLACAudioCodec::CFLACAudioCodec() : mInternals(new CFLACAudioCodecInternals) {}

CFLACAudioCodec::~CFLACAudioCodec() {
	delete mInternals;
}

CAudioCodec* CFLACAudioCodec::create(OSType) {
	return new CFLACAudioCodec;
}

void CFLACAudioCodec::registerCodecResources() {
	registerErrorDescriptions();
	sRegisterFLACCommentMetadataFamily(*CHVMetadataRegistry::getSharedMetadataRegistry());
}

void CFLACAudioCodec::registerErrorDescriptions() {
	for (const SFLACStatusTexts& texts : kStatusTexts)
		for (int status = texts.mFirst; status <= texts.mLast; status++)
			sRegisterErrorDescription(sMakeError(texts.mDomain, SInt32(status)), CString(texts.mNames[status]));
}

namespace {

void sMakeFLACLegal(const CAudioCodecEncodingSettings&, CAudioTrackMediaInfo& audioTrackMediaInfo) {
	UInt8 bitDepth = audioTrackMediaInfo.getBitDepth();
	// Depths past the deepest offered (a floating-point or 32-bit source
	// kept unchanged) become the deepest offered: libFLAC writes streams of
	// up to 32 bits, but common decoders read no stream deeper than 24.
	if ((bitDepth != 0) && (bitDepth < kMinimumBitDepth))
		audioTrackMediaInfo.setBitDepth(UInt8(kMinimumBitDepth));
	else if (bitDepth > kDeepestEncodingBitDepth)
		audioTrackMediaInfo.setBitDepth(kDeepestEncodingBitDepth);
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	if ((sampleRate != 0.0f) && (sampleRate > kMaximumSampleRate))
		audioTrackMediaInfo.setSampleRate(kMaximumSampleRate);
	UInt16 channels = audioTrackMediaInfo.getChannels();
	if ((channels != 0) && (audioTrackMediaInfo.getChannelCount() > kMaximumChannelCount))
		audioTrackMediaInfo.setChannels(UInt16(kMaximumChannelCount));
}

} // namespace

void CFLACAudioCodec::setupEncodingSettings(CAudioCodecEncodingSettings& settings) {
	settings.mSettingsUIProc = runFLACAudioCodecUI;
	settings.mChannelOrder = EChannelOrder::kFLAC;
	settings.mSupportsUnchangedSampleRate = true;
	settings.mSupportsOtherSampleRate = false;
	settings.mSupportsPullUpPullDownSampleRates = false;
	settings.mSupportsSampleRatesAbove64k = true;
	settings.mSupportsUnchangedBits = true;
	settings.mSupportsUnchangedChannels = true;
	for (Float32 sampleRate : kEncodingSampleRates)
		settings.addSampleRate(sampleRate);
	for (UInt8 bitDepth : kEncodingBitDepths)
		settings.addBits(bitDepth);
	settings.addStandardChannelMaps();
	settings.mMakeLegalProc = sMakeFLACLegal;
}

void CFLACAudioCodec::setOggContainer(bool ogg) {
	mInternals->mOgg = ogg;
}

void CFLACAudioCodec::setChannelPlacesStated(bool stated) {
	mInternals->mChannelPlacesStated = stated;
}

void CFLACAudioCodec::prepareForWriting(CAudioCodec& audioCodec, bool ogg, const SChannelRoles& writtenRoles) {
	auto* flacCodec = dynamic_cast<CFLACAudioCodec*>(&audioCodec);
	if (flacCodec == nullptr)
		return;
	flacCodec->setOggContainer(ogg);
	flacCodec->setChannelPlacesStated(writtenRoles.isKnown());
}

UInt64 CFLACAudioCodec::prepareForDecode() {
	if (callSetPos(kSetPosFromStart, 0) != 0)
		return 0;
	SFLACDecodeClientData client;
	CDecoderPointer decoder;
	if (mInternals->openDecoder(*this, client, false, decoder) != 0)
		return 0;
	return kCodecID;
}

TPtrArray<CAudioTrackMediaInfo*> CFLACAudioCodec::getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) {
	CAudioTrackMediaInfo& format = mInternals->mDecodingAudioTrackMediaInfo;
	format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	format.setBitDepth(source.getBitDepth());
	format.setSampleRate(source.getSampleRate(false));
	format.setChannels(source.getChannels());
	format.setDataIsInterleaved(true);
	format.setDataIsBigEndian(false);
	format.setDataIsOffsetBinary(false);
	return TPtrArray<CAudioTrackMediaInfo*>(&format, false);
}

UInt64 CFLACAudioCodec::getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) {
	CMediaInfo* parent = audioTrackMediaInfo.getParentMediaInfo();
	return getAudioTrackMediaInfo(audioTrackMediaInfo, flags, parent);
}

UInt64 CFLACAudioCodec::getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags,
                                               CMetadataValueStorage* target) {
	UInt64 error = callSetPos(kSetPosFromStart, 0);
	if (error != 0)
		return error;
	SFLACDecodeClientData client;
	if ((flags & kGetAudioTrackMediaInfoComments) != 0)
		client.mTarget = target;
	CDecoderPointer decoder;
	error = mInternals->openDecoder(*this, client, true, decoder);
	if (error == 0) {
		UInt64 totalSamples = client.mTotalSamples;
		if ((totalSamples == 0) &&
		    ((flags & (kGetAudioTrackMediaInfoDuration | kGetAudioTrackMediaInfoBitRate)) != 0)) {
			error = CFLACAudioCodecInternals::findTotalSamples(*this, decoder.get(), client, totalSamples);
			client.mDuration = CTimeInfo(CTimeInfo::kFormatSamples, totalSamples, client.mSampleRate);
		}
	}
	client.logCounts();
	if (error != 0)
		return error;

	if ((flags & kGetAudioTrackMediaInfoBitDepth) != 0)
		audioTrackMediaInfo.setBitDepth(UInt8(client.mBitDepth));
	if ((flags & kGetAudioTrackMediaInfoSampleRate) != 0)
		audioTrackMediaInfo.setSampleRate(client.mSampleRate);
	if ((flags & kGetAudioTrackMediaInfoChannels) != 0) {
		audioTrackMediaInfo.setChannels(EChannelOrder::kFLAC, client.mChannels);
		// A channel mask comment says where the channels are instead (mask
		// 0: nowhere stated).
		if (client.mHasChannelMask) {
			SChannelRoles roles = sGetChannelRolesForWAVEMask(client.mChannelMask, client.mChannels);
			if (!roles.isKnown() && (client.mChannels <= 2))
				roles = sGetChannelRolesForOrder(EChannelOrder::kFLAC, client.mChannels);
			audioTrackMediaInfo.setChannels(roles.isKnown() ? sGetChannelsForChannelRoles(roles) : client.mChannels);
			audioTrackMediaInfo.setChannelRoles(roles);
		}
	}
	if ((flags & kGetAudioTrackMediaInfoDuration) != 0)
		audioTrackMediaInfo.getDuration() = client.mDuration;
	if ((flags & kGetAudioTrackMediaInfoBitRate) != 0) {
		Float64 seconds = Float64(client.mDuration.getSampleCount()) / Float64(client.mSampleRate);
		Float64 bitRate = (seconds > 0.0) ? Float64(getDecodeCallbackSize()) * 8.0 / seconds : 0.0;
		audioTrackMediaInfo.setBitRate((bitRate >= Float64(std::numeric_limits<UInt32>::max()))
		                                   ? std::numeric_limits<UInt32>::max()
		                                   : UInt32(bitRate));
	}
	return 0;
}

UInt64 CFLACAudioCodec::decode(CAudioData& audioData, const SMediaReadRequest& request) {
	CFLACAudioCodecInternals& internals = *mInternals;
	audioData.reset();
	if (internals.mDecoderStartError != 0)
		return internals.mDecoderStartError;
	if (internals.mDecoderFinished) {
		if (request.mMode != SMediaReadRequest::kModeFromPosition)
			return kEndOfDataError;
		internals.mDecodeClient->logCounts();
		internals.mDecoder.reset();
		internals.mDecoderFinished = false;
	}
	if (!internals.mDecoder) {
		// The stream starts at the start of the data, wherever an earlier
		// look at its information left the callbacks.
		UInt64 error = callSetPos(kSetPosFromStart, 0);
		if (error != 0)
			return error;
		internals.mDecodeClient = std::make_unique<SFLACDecodeClientData>();
		internals.mDecodeClient->mReportErrors = true;
		error = internals.openDecoder(*this, *internals.mDecodeClient, false, internals.mDecoder);
		if (error != 0) {
			internals.mDecoderStartError = error;
			return error;
		}
	}
	SFLACDecodeClientData& client = *internals.mDecodeClient;
	FLAC__StreamDecoder* decoder = internals.mDecoder.get();
	client.mOutput = &audioData;
	client.mDeliveredFrameCount = 0;
	client.mError = 0;

	if (request.mMode == SMediaReadRequest::kModeFromPosition) {
		UInt64 target = (request.mPosition != nullptr) ? request.mPosition->getSampleCount() : 0;
		if ((client.mTotalSamples > 0) && (target >= client.mTotalSamples))
			return kEndOfDataError;
		// A decoder stopped by a failed read or seek can start again from a
		// position.
		FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder);
		if ((state == FLAC__STREAM_DECODER_ABORTED) || (state == FLAC__STREAM_DECODER_SEEK_ERROR)) {
			if (!FLAC__stream_decoder_flush(decoder))
				return CFLACAudioCodecInternals::getStopError(decoder, client);
			client.mCallbackError = 0;
			internals.mDecoderStopError = 0;
		}
		if (!FLAC__stream_decoder_seek_absolute(decoder, target)) {
			bool pastEnd = (FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_SEEK_ERROR) &&
			               (client.mCallbackError == 0) && (client.mTotalSamples == 0);
			UInt64 error = CFLACAudioCodecInternals::getStopError(decoder, client);
			// The decoder must be flushed before it decodes again.
			(void)FLAC__stream_decoder_flush(decoder);
			client.mCallbackError = 0;
			audioData.reset();
			// Without a length the library cannot tell a position past the
			// end from a failure: such a seek ends the data.
			return pastEnd ? kEndOfDataError : error;
		}
		// The frame that holds the position came out of the seek itself.
		if (client.mDeliveredFrameCount > 0)
			return 0;
	} else if (internals.mDecoderStopError != 0)
		return internals.mDecoderStopError;

	UInt64 error = CFLACAudioCodecInternals::decodeNextFrame(decoder, client);
	if (error == kEndOfDataError)
		internals.checkEndOfStream();
	if ((error != 0) && (error != kEndOfDataError)) {
		internals.mDecoderStopError = error;
		audioData.reset();
	}
	// Lost sync, a bad header or a CRC mismatch seen on the way: the frame
	// is delivered, and a stream the library cannot parse stops at the next
	// call.
	if ((error == 0) && (client.mError == kUnparseableStreamError))
		internals.mDecoderStopError = client.mError;
	return error;
}

TPtrArray<CAudioTrackMediaInfo*>
CFLACAudioCodec::getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) {
	CAudioTrackMediaInfo& format = mInternals->mEncodingAudioTrackMediaInfo;
	format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	format.setBitDepth(destination.getBitDepth());
	format.setSampleRate(destination.getSampleRate(false));
	format.setChannels(destination.getChannels());
	format.setDataIsInterleaved(true);
	format.setDataIsBigEndian(false);
	format.setDataIsOffsetBinary(false);
	return TPtrArray<CAudioTrackMediaInfo*>(&format, false);
}

void CFLACAudioCodec::setCodecSettings(const CData& codecSettings) {
	mInternals->mSettings = CFLACAudioCodecEncodingSettings(codecSettings);
}

namespace {

// The comment block to write: every field the metadata to write gives, in
// table order, then "ENCODER". Null when the library runs out of memory.
CMetadataPointer sMakeCommentBlock(const std::vector<std::pair<std::string, CString>>& fields) {
	CMetadataPointer block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT));
	if (!block)
		return nullptr;
	for (const auto& [name, value] : fields) {
		FLAC__StreamMetadata_VorbisComment_Entry entry{};
		if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(
		        &entry, name.c_str(), value.getCString(CString::kEncodingUTF8).getChars()))
			return nullptr;
		// The block takes the entry when it succeeds.
		if (!FLAC__metadata_object_vorbiscomment_append_comment(block.get(), entry, false)) {
			std::free(entry.entry);
			return nullptr;
		}
	}
	return block;
}

} // namespace

UInt64 CFLACAudioCodec::startEncoder(const char* function) {
	CFLACAudioCodecInternals& internals = *mInternals;
	if (internals.mEncoderStartError != 0)
		return internals.mEncoderStartError;

	UInt32 channelCount = mAudioTrackMediaInfo.getChannelCount();
	UInt32 bitDepth = mAudioTrackMediaInfo.getBitDepth();
	Float32 sampleRate = mAudioTrackMediaInfo.getSampleRate(false);
	if ((mAudioTrackMediaInfo.getCodecTypeID() != CAudioTrackMediaInfo::kCodecTypeIDPCM) || (channelCount == 0) ||
	    (channelCount > kMaximumChannelCount) || (bitDepth < kMinimumBitDepth) || (bitDepth > kMaximumBitDepth) ||
	    !(sampleRate > 0.0f) || (sampleRate > kMaximumSampleRate)) {
		CReportError(kParamError, CString("starting a FLAC encoder for ") +
		                              CString(mAudioTrackMediaInfo.getCodecTypeID(), true, CString::kOSType) +
		                              CString(" samples of ") + CString(bitDepth) + CString(" bits, ") +
		                              CString(channelCount) + CString(" channels at ") + CString(sampleRate) +
		                              CString(" Hz"));
		internals.mEncoderStartError = kParamError;
		return kParamError;
	}

	internals.mEncodeClient = std::make_unique<SFLACEncodeClientData>();
	internals.mEncodeClient->mCodec = this;
	CEncoderPointer encoder(FLAC__stream_encoder_new());
	std::vector<std::pair<std::string, CString>> fields =
	    sGetFLACCommentsToWrite([this](OSType itemID) { return callGetMetadataString(itemID); });
	// Channels whose places the source does not state are not FLAC's layout
	// of their count: mask 0 says so to readers that take the comment (this
	// program's own among them), so that they stay unstated.
	if (!internals.mChannelPlacesStated && (channelCount > kStereoChannelCount))
		fields.push_back(sMakeFLACChannelMaskComment(0));
	for (const SFLACCommentField& field : sGetFLACCommentFields())
		if (field.mItemID == kFLACCommentEncoderItemID)
			fields.emplace_back(field.mFieldName, sEncoderName());
	CMetadataPointer commentBlock = encoder ? sMakeCommentBlock(fields) : nullptr;
	if (!encoder || !commentBlock) {
		CReportError(kMemFailedError, CString("making a FLAC encoder and its comment block"));
		internals.mEncoderStartError = kMemFailedError;
		return kMemFailedError;
	}

	const CFLACAudioCodecEncodingSettings& settings = internals.mSettings;
	FLAC__StreamEncoder* flacEncoder = encoder.get();
	(void)FLAC__stream_encoder_set_verify(flacEncoder, false);
	(void)FLAC__stream_encoder_set_do_mid_side_stereo(flacEncoder, settings.mDoMidSide);
	(void)FLAC__stream_encoder_set_loose_mid_side_stereo(flacEncoder, settings.mDoAdaptiveMidSide);
	(void)FLAC__stream_encoder_set_channels(flacEncoder, channelCount);
	(void)FLAC__stream_encoder_set_bits_per_sample(flacEncoder, bitDepth);
	(void)FLAC__stream_encoder_set_sample_rate(flacEncoder, UInt32(sampleRate));
	(void)FLAC__stream_encoder_set_blocksize(flacEncoder, settings.mBlockSize);
	(void)FLAC__stream_encoder_set_max_lpc_order(flacEncoder, settings.mMaxLPCOrder);
	(void)FLAC__stream_encoder_set_do_exhaustive_model_search(flacEncoder, settings.mDoExhaustiveModelSearch);
	(void)FLAC__stream_encoder_set_min_residual_partition_order(flacEncoder, settings.mMinResidualPartitionOrder);
	(void)FLAC__stream_encoder_set_max_residual_partition_order(flacEncoder, settings.mMaxResidualPartitionOrder);
	FLAC__StreamMetadata* blocks[] = {commentBlock.get()};
	if (!FLAC__stream_encoder_set_metadata(flacEncoder, blocks, 1)) {
		CReportError(kMemFailedError, CString("handing the comment block to the FLAC encoder"));
		internals.mEncoderStartError = kMemFailedError;
		return kMemFailedError;
	}

	SFLACEncodeClientData* client = internals.mEncodeClient.get();
	FLAC__StreamEncoderInitStatus status =
	    internals.mOgg ? FLAC__stream_encoder_init_ogg_stream(flacEncoder, CFLACAudioCodecInternals::sEncoderRead,
	                                                          CFLACAudioCodecInternals::sEncoderWrite,
	                                                          CFLACAudioCodecInternals::sEncoderSeek,
	                                                          CFLACAudioCodecInternals::sEncoderTell, nullptr, client)
	                   : FLAC__stream_encoder_init_stream(flacEncoder, CFLACAudioCodecInternals::sEncoderWrite,
	                                                      CFLACAudioCodecInternals::sEncoderSeek,
	                                                      CFLACAudioCodecInternals::sEncoderTell, nullptr, client);
	if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
		CString in = CString(" in ") + CString(function) + CString("()");
		sLogMessage(CString("FLAC__stream_encoder_init_ogg_stream()/FLAC__stream_encoder_init_stream() returned ") +
		            CString(FLAC__StreamEncoderInitStatusString[status]) + in);
		if (status == FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR)
			sLogMessage(CString("FLAC__stream_encoder_get_state() returned ") +
			            CString(FLAC__stream_encoder_get_resolved_state_string(flacEncoder)) + in);
		internals.mEncoderStartError = sMakeError(kEncoderInitErrorDomain, SInt32(status));
		return internals.mEncoderStartError;
	}
	internals.mEncoder = std::move(encoder);
	internals.mCommentBlock = std::move(commentBlock);
	return 0;
}

UInt64 CFLACAudioCodec::performEncode(const CAudioData& audioData, const CTimeInfo&, CTimeInfo& trackDuration) {
	CFLACAudioCodecInternals& internals = *mInternals;
	if (!internals.mEncoder) {
		UInt64 error = startEncoder("performEncode");
		if (error != 0)
			return error;
	}
	internals.mEncodeClient->mTrackDuration = &trackDuration;

	FLAC__StreamEncoder* encoder = internals.mEncoder.get();
	UInt32 channelCount = FLAC__stream_encoder_get_channels(encoder);
	UInt32 bitDepth = FLAC__stream_encoder_get_bits_per_sample(encoder);
	UInt32 containerSize = CAudioData::getBytesPerSample(bitDepth);
	UInt32 frameCount = audioData.getUsedByteCount() / (channelCount * containerSize);
	if (frameCount == 0)
		return 0;
	// Room for every container of the used bytes, a partial last frame too.
	internals.mSampleBuffer.resize(
	    std::max<size_t>(internals.mSampleBuffer.size(), audioData.getUsedByteCount() / containerSize));
	audioData.unpackSamplesToInt32(internals.mSampleBuffer.data(), bitDepth);
	if (!FLAC__stream_encoder_process_interleaved(encoder, internals.mSampleBuffer.data(), frameCount)) {
		sLogMessage(CString("FLAC__stream_encoder_process_interleaved() failed with ") +
		            CString(FLAC__stream_encoder_get_resolved_state_string(encoder)) + CString(" in performEncode()"));
		return kEncoderWriteError;
	}
	// The library's Ogg pages carry no sample counts: in Ogg the samples
	// count when the library takes them.
	if (internals.mOgg)
		trackDuration.addSamples(SInt64(frameCount));
	return 0;
}

UInt64 CFLACAudioCodec::finishEncode(const CTimeInfo&, CTimeInfo& trackDuration) {
	CFLACAudioCodecInternals& internals = *mInternals;
	if (!internals.mEncoder) {
		UInt64 error = startEncoder("finishEncode");
		if (error != 0)
			return error;
	}
	internals.mEncodeClient->mTrackDuration = &trackDuration;

	// The library still writes the last frames and seeks back to complete
	// STREAMINFO while it finishes.
	FLAC__StreamEncoder* encoder = internals.mEncoder.get();
	UInt64 error = 0;
	if (!FLAC__stream_encoder_finish(encoder)) {
		sLogMessage(CString("FLAC__stream_encoder_finish() failed with ") +
		            CString(FLAC__stream_encoder_get_resolved_state_string(encoder)) + CString(" in finishEncode()"));
		error = kEncoderWriteError;
	}
	internals.mEncoder.reset();
	internals.mCommentBlock.reset();
	internals.mEncodeClient->mTrackDuration = nullptr;
	return error;
}

void runFLACAudioCodecUI(const SAudioCodecSettingsUIInfo& info, UInt32 mode) {
	if (mode == CAudioCodecEncodingSettings::kSettingsUIModeNone)
		return;
	if (AssertFailIfNil(info.mAudioTrackMediaInfo))
		return;
	CFLACAudioCodecEncodingSettings settings(info.mAudioTrackMediaInfo->getCodecSettings());
	info.mAudioTrackMediaInfo->setCodecSettings(settings.getData());
}
