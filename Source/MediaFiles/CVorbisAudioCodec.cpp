#include "CVorbisAudioCodec.h"

#include "CAudioCodecEncodingSettings.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMediaInfo.h"
#include "CMetadataValueStorage.h"
#include "CVorbisAudioCodecBitRangeMenuItem.h"
#include "CVorbisAudioCodecEncodingSettings.h"
#include "EncoderNameAndVersion.h"
#include "SPositionInSet.h"
#include "VorbisCommentMetadata.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>

namespace {

// The bit depth of the float format and of the encoder's input.
constexpr UInt8 kFloatBitDepth = 32;
constexpr UInt32 kFloatBytesPerSample = 4;
constexpr UInt32 kFiveOneChannelCount = 6;

// Holes and unknown comments are logged up to these counts per stream, then
// counted, so that a hostile file cannot flood the log.
constexpr UInt32 kMaximumLoggedHoles = 10;
constexpr UInt32 kMaximumLoggedUnknownComments = 10;

// The bit-rate menu of the settings dialog, in menu order.
constexpr CVorbisAudioCodecBitRangeMenuItem kBitRangeMenuItems[] = {
    {6000, "6 kbps"},     {8000, "8 kbps"},     {12000, "12 kbps"},   {15000, "15 kbps"},   {16000, "16 kbps"},
    {20000, "20 kbps"},   {22500, "22.5 kbps"}, {24000, "24 kbps"},   {30000, "30 kbps"},   {32000, "32 kbps"},
    {40000, "40 kbps"},   {42000, "42 kbps"},   {45000, "45 kbps"},   {48000, "48 kbps"},   {50000, "50 kbps"},
    {56000, "56 kbps"},   {64000, "64 kbps"},   {80000, "80 kbps"},   {84000, "84 kbps"},   {90000, "90 kbps"},
    {96000, "96 kbps"},   {100000, "100 kbps"}, {112000, "112 kbps"}, {128000, "128 kbps"}, {144000, "144 kbps"},
    {160000, "160 kbps"}, {180000, "180 kbps"}, {190000, "190 kbps"}, {192000, "192 kbps"}, {200000, "200 kbps"},
    {224000, "224 kbps"}, {250000, "250 kbps"},
};
static_assert(std::size(kBitRangeMenuItems) == 32);

// The managed encoder's bit-rate range per channel by sample rate; a row
// holds a rate when low <= rate <= high, and the first such row counts.
struct SBitRateRange {
	Float32 mLowSampleRate;
	Float32 mHighSampleRate;
	UInt32 mMinimumPerChannel;
	UInt32 mMaximumPerChannel;
};
constexpr SBitRateRange kBitRateRanges[] = {
    {8000.0f, 9000.0f, 6000, 42000},    {9000.0f, 15000.0f, 8000, 50000},    {15000.0f, 19000.0f, 12000, 100000},
    {19000.0f, 26000.0f, 15000, 90000}, {26000.0f, 40000.0f, 20000, 190000}, {40000.0f, 50000.0f, 22500, 250000},
};

constexpr Float32 kEncodingSampleRates[] = {8000.0f,  11025.0f, 16000.0f, 22050.0f, 24000.0f,  32000.0f,
                                            44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};

const SBitRateRange* sFindBitRateRange(Float32 sampleRate) {
	for (const SBitRateRange& range : kBitRateRanges)
		if ((range.mLowSampleRate <= sampleRate) && (sampleRate <= range.mHighSampleRate))
			return &range;
	return nullptr;
}

// The real channel count of a format, 0 for none or for the special words.
UInt32 sChannelCount(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	UInt32 channelCount = audioTrackMediaInfo.getChannelCount();
	return (channelCount > 0xFF) ? 0 : channelCount;
}

void sSetFormat(CAudioTrackMediaInfo& format, OSType codecType, UInt8 bitDepth, bool bigEndian, bool offsetBinary,
                const CAudioTrackMediaInfo& track) {
	format.setCodecTypeID(codecType);
	format.setBitDepth(bitDepth);
	format.setSampleRate(track.getSampleRate(false));
	format.setChannels(track.getChannels());
	format.setDataIsInterleaved(true);
	format.setDataIsBigEndian(bigEndian);
	format.setDataIsOffsetBinary(offsetBinary);
}

// This program's name and version, for the "ENCODER" comment.
CString sEncoderText() {
	return getEncoderNameAndVersion();
}

} // namespace

// The libogg and libvorbis records the codec holds. Each pointer exists only
// while its record is initialised, so that the destructor clears exactly
// what was set up.
class CVorbisAudioCodecInternals {
public:
	~CVorbisAudioCodecInternals() {
		if (mStream)
			ogg_stream_clear(mStream.get());
		if (mBlock)
			vorbis_block_clear(mBlock.get());
		if (mDSP)
			vorbis_dsp_clear(mDSP.get());
		if (mComment)
			vorbis_comment_clear(mComment.get());
		if (mInfo)
			vorbis_info_clear(mInfo.get());
		if (mFile)
			ov_clear(mFile.get());
	}

	// The first error of a callback since the last library call began; the
	// library only sees that the call failed.
	UInt64 takeCallbackError() {
		UInt64 error = mCallbackError;
		mCallbackError = 0;
		return error;
	}

	CVorbisAudioCodecEncodingSettings mSettings;

	// Decoding: the stream opened at the first decode, the format of its
	// first link, and the sample position of the next buffer.
	std::unique_ptr<OggVorbis_File> mFile;
	int mStreamChannelCount = 0;
	long mStreamSampleRate = 0;
	UInt64 mPosition = 0;
	UInt32 mHoleCount = 0;
	bool mLoggedLinkChange = false;

	// Encoding.
	std::unique_ptr<ogg_stream_state> mStream;
	ogg_page mPage{};
	ogg_packet mPacket{};
	std::unique_ptr<vorbis_info> mInfo;
	std::unique_ptr<vorbis_comment> mComment;
	std::unique_ptr<vorbis_dsp_state> mDSP;
	std::unique_ptr<vorbis_block> mBlock;
	bool mEncoderStarted = false;
	bool mEncoderFinished = false;
	bool mLastPageWritten = false;
	// The first failure of the encoder; it cannot go on after one.
	UInt64 mEncoderError = 0;

	UInt64 mCallbackError = 0;

	// The formats handed out, owned here so that codecs on different threads
	// never share them.
	CAudioTrackMediaInfo mFloatFormat{nullptr};
	CAudioTrackMediaInfo mOffsetBinary8Format{nullptr};
	CAudioTrackMediaInfo mBigEndian16Format{nullptr};
	CAudioTrackMediaInfo mLittleEndian16Format{nullptr};
	CAudioTrackMediaInfo mEncodingFormat{nullptr};
};

// The libvorbisfile callbacks: the data source is the codec, and every call
// goes through its decode callbacks. A failing callback records its error in
// the internals and answers in the library's terms.
struct SVorbisAudioCodecLibraryCallbacks {
	static size_t read(void* buffer, size_t size, size_t count, void* dataSource) {
		auto* codec = static_cast<CVorbisAudioCodec*>(dataSource);
		// libvorbisfile tells an error from the end by errno when no byte
		// comes.
		errno = 0;
		if ((size == 0) || (count == 0))
			return 0;
		size_t byteCount = std::min<size_t>(count, UINT32_MAX / size) * size;
		CAudioData audioData(buffer, UInt32(byteCount), 0, 0, 0);
		UInt64 error = codec->callRead(audioData);
		if (error == CAudioCodec::kEndOfDataError)
			return 0;
		if (error != 0) {
			if (codec->mInternals->mCallbackError == 0)
				codec->mInternals->mCallbackError = error;
			errno = EIO;
			return 0;
		}
		return audioData.getUsedByteCount() / size;
	}
	static int seek(void* dataSource, ogg_int64_t offset, int whence) {
		auto* codec = static_cast<CVorbisAudioCodec*>(dataSource);
		SInt32 callbackWhence = CAudioCodec::kSetPosFromStart;
		if (whence == SEEK_CUR)
			callbackWhence = CAudioCodec::kSetPosFromCurrent;
		else if (whence == SEEK_END)
			callbackWhence = CAudioCodec::kSetPosFromEnd;
		UInt64 error = codec->callSetPos(callbackWhence, SInt64(offset));
		if (error == 0)
			return 0;
		if (codec->mInternals->mCallbackError == 0)
			codec->mInternals->mCallbackError = error;
		return -1;
	}
	// The source belongs to the media file.
	static int close(void*) { return 0; }
	static long tell(void* dataSource) {
		auto* codec = static_cast<CVorbisAudioCodec*>(dataSource);
		return long(std::min<UInt64>(codec->callGetPos(), LONG_MAX));
	}

	static constexpr ov_callbacks kCallbacks{read, seek, close, tell};

	// Opens the decode callbacks' data from its start; the error of the
	// rewind, of a callback, or 'Vorb' with the library's result.
	static UInt64 open(CVorbisAudioCodec& codec, OggVorbis_File& file) {
		UInt64 error = codec.callSetPos(CAudioCodec::kSetPosFromStart, 0);
		if (error != 0)
			return error;
		(void)codec.mInternals->takeCallbackError();
		int result = ov_open_callbacks(&codec, &file, nullptr, 0, kCallbacks);
		if (result == 0)
			return 0;
		// A failed open has already cleared the record.
		return libraryError(codec, result);
	}

	// The error of a failed library call: what a callback recorded, else the
	// library's own result.
	static UInt64 libraryError(CVorbisAudioCodec& codec, long result) {
		UInt64 callbackError = codec.mInternals->takeCallbackError();
		return (callbackError != 0) ? callbackError : CVorbisAudioCodec::makeError(SInt32(result));
	}
};

CVorbisAudioCodec::CVorbisAudioCodec() : mInternals(new CVorbisAudioCodecInternals) {}

CVorbisAudioCodec::~CVorbisAudioCodec() {
	delete mInternals;
}

CAudioCodec* CVorbisAudioCodec::create(OSType) {
	return new CVorbisAudioCodec;
}

void CVorbisAudioCodec::registerMetadataFamily() {
	sRegisterVorbisCommentMetadataFamily(*CHVMetadataRegistry::getSharedMetadataRegistry());
}

void CVorbisAudioCodec::setupEncodingSettings(CAudioCodecEncodingSettings& settings) {
	settings.mSettingsUIProc = runVorbisAudioCodecUI;
	settings.mSupportsUnchangedSampleRate = true;
	settings.mSupportsOtherSampleRate = false;
	settings.mSupportsPullUpPullDownSampleRates = false;
	settings.mSupportsSampleRatesAbove64k = true;
	settings.mSupportsUnchangedBits = false;
	settings.mSupportsUnchangedChannels = true;
	for (Float32 sampleRate : kEncodingSampleRates)
		settings.addSampleRate(sampleRate);
	// The encoder takes floats; its output has no bit depth.
	settings.addBits(kFloatBitDepth, CString("n/a"));
	settings.addStandardChannelMaps();
	// The stream's channels are in the order the format defines for them.
	settings.mChannelOrder = EChannelOrder::kVorbis;
	// libvorbis codes the sixth of six channels, 5.1's LFE, with low
	// frequencies only (a 1259 Hz tone there is gone); the LFE places of
	// seven and eight channels keep the full band.
	settings.mLowFrequencyOnlyCounts = 1u << kFiveOneChannelCount;
	settings.mMakeLegalProc = makeLegal;
}

void CVorbisAudioCodec::makeLegal(const CAudioCodecEncodingSettings&, CAudioTrackMediaInfo& audioTrackMediaInfo) {
	CVorbisAudioCodecEncodingSettings settings(audioTrackMediaInfo.getCodecSettings());
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	if (sampleRate == 0.0f)
		return;
	const SBitRateRange* range = sFindBitRateRange(sampleRate);
	UInt32 channelCount = sChannelCount(audioTrackMediaInfo);
	if (range == nullptr)
		// The managed encoder has no range for this rate.
		settings.mEncodeBasedOn = CVorbisAudioCodecEncodingSettings::kEncodeBasedOnQuality;
	else if (channelCount != 0) {
		if ((settings.mAverageBitrate / channelCount) < range->mMinimumPerChannel)
			settings.mAverageBitrate = range->mMinimumPerChannel * channelCount;
		if ((settings.mAverageBitrate / channelCount) > range->mMaximumPerChannel)
			settings.mAverageBitrate = range->mMaximumPerChannel * channelCount;
	} else
		settings.mAverageBitrate =
		    std::clamp(settings.mAverageBitrate, range->mMinimumPerChannel, range->mMaximumPerChannel);
	audioTrackMediaInfo.setCodecSettings(settings.getData());
}

TPtrArray<const CVorbisAudioCodecBitRangeMenuItem*>
CVorbisAudioCodec::getVorbisBitRangeMenuItems(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	TPtrArray<const CVorbisAudioCodecBitRangeMenuItem*> items(false);
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	UInt32 minimum = 0;
	UInt32 maximum = UINT32_MAX;
	if (sampleRate != 0.0f) {
		const SBitRateRange* range = sFindBitRateRange(sampleRate);
		if (range == nullptr)
			return items;
		UInt32 channelCount = std::max<UInt32>(sChannelCount(audioTrackMediaInfo), 1);
		minimum = range->mMinimumPerChannel * channelCount;
		maximum = range->mMaximumPerChannel * channelCount;
	}
	for (const CVorbisAudioCodecBitRangeMenuItem& item : kBitRangeMenuItems)
		if ((minimum <= item.getBitRate()) && (item.getBitRate() <= maximum))
			items.add(&item);
	return items;
}

UInt64 CVorbisAudioCodec::prepareForDecode() {
	OggVorbis_File file{};
	if (SVorbisAudioCodecLibraryCallbacks::open(*this, file) != 0)
		return 0;
	ov_clear(&file);
	return kCodecID;
}

TPtrArray<CAudioTrackMediaInfo*>
CVorbisAudioCodec::getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) {
	CVorbisAudioCodecInternals& internals = *mInternals;
	sSetFormat(internals.mFloatFormat, CAudioTrackMediaInfo::kCodecTypeIDFloatPCM, kFloatBitDepth, false, false,
	           source);
	sSetFormat(internals.mOffsetBinary8Format, CAudioTrackMediaInfo::kCodecTypeIDPCM, 8, true, true, source);
	sSetFormat(internals.mBigEndian16Format, CAudioTrackMediaInfo::kCodecTypeIDPCM, 16, true, false, source);
	sSetFormat(internals.mLittleEndian16Format, CAudioTrackMediaInfo::kCodecTypeIDPCM, 16, false, false, source);
	TPtrArray<CAudioTrackMediaInfo*> formats(false);
	formats.add(&internals.mFloatFormat);
	formats.add(&internals.mOffsetBinary8Format);
	formats.add(&internals.mBigEndian16Format);
	formats.add(&internals.mLittleEndian16Format);
	return formats;
}

UInt64 CVorbisAudioCodec::getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) {
	return getAudioTrackMediaInfo(audioTrackMediaInfo, flags, audioTrackMediaInfo.getParentMediaInfo());
}

namespace {

// The audio bits of all links over their seconds; 0 for a stream without
// audio. ov_bitrate computes the same, but ends the last link at the start
// of its last page, which leaves that page out of the average (and gives 0
// for a stream whose audio fits in one page); the last link ends with the
// data here.
UInt32 sAverageBitRate(OggVorbis_File& file, UInt64 dataSize) {
	double seconds = ov_time_total(&file, -1);
	if (!(seconds > 0.0))
		return 0;
	UInt64 audioByteCount = 0;
	for (int link = 0; link < file.links; link++) {
		UInt64 end = (link + 1 < file.links) ? UInt64(file.offsets[link + 1]) : dataSize;
		UInt64 start = UInt64(std::max<ogg_int64_t>(file.dataoffsets[link], 0));
		if (end > start)
			audioByteCount += end - start;
	}
	return UInt32(std::min(double(audioByteCount) * 8.0 / seconds, double(UINT32_MAX)));
}

// Stores one comment ("FIELD=value", UTF-8 of the given length) into the
// target. The name ends at the first "=", so a value may hold "=" itself;
// a comment without a name or a value says nothing and is passed over.
void sReadComment(const char* bytes, int length, CMetadataValueStorage* target, std::map<OSType, CString>& totals,
                  UInt32& unknownCount) {
	if ((bytes == nullptr) || (length <= 0))
		return;
	const char* end = bytes + length;
	const char* separator = std::find(bytes, end, '=');
	if ((separator == end) || (separator == bytes) || (separator + 1 == end))
		return;
	CString name(bytes, SInt32(separator - bytes), CString::kEncodingUTF8);
	CString value(separator + 1, SInt32(end - separator - 1), CString::kEncodingUTF8);
	if (value.getLength() == 0)
		return;
	const SVorbisCommentField* field = findVorbisCommentField(name);
	if (const SVorbisCommentField* numberField = findVorbisCommentTotalField(name);
	    (field == nullptr) && (numberField != nullptr)) {
		totals[numberField->mItemID] = value;
		return;
	}
	if (field == nullptr) {
		if (unknownCount++ < kMaximumLoggedUnknownComments)
			sLogMessage(CString("Vorbis Audio Codec - Unknown metadata: \"") + name + CString("\": \"") + value +
			            CString("\""));
		return;
	}
	if (target == nullptr)
		return;
	const CMetadataItem* item = CHVMetadataRegistry::getSharedMetadataRegistry()->getItem(field->mItemID);
	if (item != nullptr)
		item->setValueString(value, *target);
	else
		target->setString(field->mItemID, value);
}

} // namespace

UInt64 CVorbisAudioCodec::getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags,
                                                 CMetadataValueStorage* metadataTarget) {
	OggVorbis_File file{};
	UInt64 error = SVorbisAudioCodecLibraryCallbacks::open(*this, file);
	if (error != 0)
		return error;
	std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> clearer(&file, ov_clear);

	vorbis_info* info = ov_info(&file, 0);
	if (info == nullptr)
		return makeError(OV_EBADLINK);
	if ((flags & kGetAudioTrackMediaInfoBitDepth) != 0)
		audioTrackMediaInfo.setBitDepth(kFloatBitDepth);
	if ((flags & kGetAudioTrackMediaInfoSampleRate) != 0)
		audioTrackMediaInfo.setSampleRate(Float32(info->rate));
	if ((flags & kGetAudioTrackMediaInfoChannels) != 0)
		audioTrackMediaInfo.setChannels(EChannelOrder::kVorbis, UInt32(std::clamp(info->channels, 0, 0xFF)));
	if ((flags & kGetAudioTrackMediaInfoDuration) != 0) {
		// The links that decoding delivers: those that keep the first link's
		// format.
		UInt64 sampleCount = 0;
		for (int link = 0; link < ov_streams(&file); link++) {
			vorbis_info* linkInfo = ov_info(&file, link);
			if ((linkInfo == nullptr) || (linkInfo->channels != info->channels) || (linkInfo->rate != info->rate))
				break;
			ogg_int64_t linkSampleCount = ov_pcm_total(&file, link);
			if (linkSampleCount < 0)
				return makeError(SInt32(linkSampleCount));
			sampleCount += UInt64(linkSampleCount);
		}
		audioTrackMediaInfo.getDuration() =
		    CTimeInfo(CTimeInfo::kFormatSamples, sampleCount, audioTrackMediaInfo.getSampleRate(false));
	}
	if ((flags & kGetAudioTrackMediaInfoBitRate) != 0)
		audioTrackMediaInfo.setBitRate(sAverageBitRate(file, getDecodeCallbackSize()));
	if ((flags & kGetAudioTrackMediaInfoComments) != 0) {
		vorbis_comment* comment = ov_comment(&file, 0);
		UInt32 unknownCount = 0;
		// Totals (TRACKTOTAL=8) join their numbers once every comment is
		// read, whichever comes first.
		std::map<OSType, CString> totals;
		if (comment != nullptr)
			for (int index = 0; index < comment->comments; index++)
				sReadComment(comment->user_comments[index], comment->comment_lengths[index], metadataTarget, totals,
				             unknownCount);
		if (metadataTarget != nullptr)
			for (const auto& [itemID, total] : totals)
				metadataTarget->setString(itemID,
				                          sCombinePositionInSetTexts(metadataTarget->getString(itemID), total));
		if (unknownCount > kMaximumLoggedUnknownComments)
			sLogMessage(CString("Vorbis Audio Codec - ") + CString(unknownCount - kMaximumLoggedUnknownComments) +
			            CString(" more unknown comments were not logged"));
	}
	return 0;
}

UInt64 CVorbisAudioCodec::decode(CAudioData& audioData, const SMediaReadRequest& request) {
	CVorbisAudioCodecInternals& internals = *mInternals;
	if (!internals.mFile) {
		auto file = std::make_unique<OggVorbis_File>();
		UInt64 error = SVorbisAudioCodecLibraryCallbacks::open(*this, *file);
		if (error != 0)
			return error;
		vorbis_info* info = ov_info(file.get(), 0);
		if (info == nullptr) {
			ov_clear(file.get());
			return makeError(OV_EBADLINK);
		}
		internals.mStreamChannelCount = info->channels;
		internals.mStreamSampleRate = info->rate;
		internals.mPosition = 0;
		internals.mFile = std::move(file);
	}
	OggVorbis_File* file = internals.mFile.get();
	// A failed read is tried again by the library's next read, so an error
	// from an earlier call would only be stale here.
	(void)internals.takeCallbackError();

	UInt32 channelCount = sChannelCount(mAudioTrackMediaInfo);
	bool isInteger = mAudioTrackMediaInfo.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDPCM;
	UInt32 bitDepth = isInteger ? mAudioTrackMediaInfo.getBitDepth() : kFloatBitDepth;
	if ((SInt64(channelCount) != internals.mStreamChannelCount) || (isInteger && (bitDepth != 8) && (bitDepth != 16))) {
		CReportError(kParamError, CString("decoding a Vorbis stream of ") +
		                              CString(SInt32(internals.mStreamChannelCount)) + CString(" channels into ") +
		                              CString(channelCount) + CString(" channels of ") + CString(bitDepth) +
		                              CString(" bits"));
		return kParamError;
	}

	if (request.mMode == SMediaReadRequest::kModeFromPosition) {
		UInt64 position = request.mPosition->getSampleCount();
		int result = ov_pcm_seek(file, ogg_int64_t(std::min<UInt64>(position, INT64_MAX)));
		if (result != 0)
			return SVorbisAudioCodecLibraryCallbacks::libraryError(*this, result);
		internals.mPosition = position;
	}
	audioData.setTime(
	    CTimeInfo(CTimeInfo::kFormatSamples, internals.mPosition, mAudioTrackMediaInfo.getSampleRate(false)));
	audioData.reset();

	// A link that changes the rate or the channel count would not fit the
	// buffer's format: the stream ends before it.
	auto linkKeepsFormat = [&](int link) {
		vorbis_info* info = ov_info(file, link);
		if ((info != nullptr) && (info->channels == internals.mStreamChannelCount) &&
		    (info->rate == internals.mStreamSampleRate))
			return true;
		if (!internals.mLoggedLinkChange) {
			internals.mLoggedLinkChange = true;
			CReportWarningMessage(CString("Vorbis Audio Codec - link ") + CString(SInt32(link)) +
			                          CString(" changes the stream's sample rate or channels; the stream ends there"),
			                      CString("decoding a chained Vorbis stream"));
		}
		return false;
	};
	// libvorbisfile ends the stream where a read fails: the callback's error,
	// kept until a buffer with no audio can carry it, is the outcome then.
	auto endOfStream = [&]() -> UInt64 {
		if (audioData.getUsedByteCount() != 0)
			return 0;
		UInt64 callbackError = internals.takeCallbackError();
		return (callbackError != 0) ? callbackError : kEndOfDataError;
	};

	UInt32 bufferByteCount = audioData.getBufferByteCount();
	if (isInteger) {
		UInt32 bytesPerSample = bitDepth / 8;
		UInt32 frameByteCount = bytesPerSample * channelCount;
		int bigEndian = ((bitDepth == 8) || mAudioTrackMediaInfo.getDataIsBigEndian()) ? 1 : 0;
		int isSigned = (bitDepth == 8) ? 0 : 1;
		while ((bufferByteCount - audioData.getUsedByteCount()) >= frameByteCount) {
			UInt32 room = bufferByteCount - audioData.getUsedByteCount();
			room = std::min<UInt32>(room, INT_MAX);
			room -= room % frameByteCount;
			int link = 0;
			long result = ov_read(file, reinterpret_cast<char*>(audioData.getData() + audioData.getUsedByteCount()),
			                      int(room), bigEndian, int(bytesPerSample), isSigned, &link);
			if (result == 0)
				return endOfStream();
			if (result < 0)
				return SVorbisAudioCodecLibraryCallbacks::libraryError(*this, result);
			// The bytes of a link that changes the format are dropped.
			if (!linkKeepsFormat(link))
				return endOfStream();
			UInt32 frameCount = UInt32(result) / frameByteCount;
			audioData.setUsedByteCount(audioData.getUsedByteCount() + frameCount * frameByteCount);
			audioData.setPacketCount(audioData.getPacketCount() + frameCount);
			audioData.setFrameCount(audioData.getFrameCount() + frameCount);
			internals.mPosition += frameCount;
		}
		return 0;
	}

	UInt32 frameCount = bufferByteCount / kFloatBytesPerSample / channelCount;
	while (frameCount >= 1) {
		float** channelSamples = nullptr;
		int link = 0;
		long result = ov_read_float(file, &channelSamples, int(std::min<UInt32>(frameCount, INT_MAX)), &link);
		if (result == 0)
			return endOfStream();
		if (result == OV_HOLE) {
			// Audio is missing here (a damaged or cut stream); decoding goes
			// on after it.
			if (internals.mHoleCount++ < kMaximumLoggedHoles)
				sReportWarningMessage(CString("Found a hole at sample ") + CString(internals.mPosition),
				                      CString("decoding a Vorbis stream"), __FILE__, "decode", __LINE__);
			else if (internals.mHoleCount == kMaximumLoggedHoles + 1)
				sReportWarningMessage(CString("Further holes of this Vorbis stream are not logged"),
				                      CString("decoding a Vorbis stream"), __FILE__, "decode", __LINE__);
			continue;
		}
		if (result < 0)
			return SVorbisAudioCodecLibraryCallbacks::libraryError(*this, result);
		if (!linkKeepsFormat(link))
			return endOfStream();
		UInt32 deliveredCount = std::min<UInt32>(UInt32(result), frameCount);
		audioData.appendInterleavedSamples32(reinterpret_cast<const void* const*>(channelSamples), channelCount,
		                                     deliveredCount);
		internals.mPosition += deliveredCount;
		frameCount -= deliveredCount;
	}
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*>
CVorbisAudioCodec::getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) {
	sSetFormat(mInternals->mEncodingFormat, CAudioTrackMediaInfo::kCodecTypeIDFloatPCM, kFloatBitDepth, false, false,
	           destination);
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mEncodingFormat, false);
}

void CVorbisAudioCodec::setCodecSettings(const CData& codecSettings) {
	mInternals->mSettings = CVorbisAudioCodecEncodingSettings(codecSettings);
}

// The encoder's steps over the internals; each returns the first failure and
// keeps it as the encoder's error.
struct SVorbisAudioCodecEncoder {
	CVorbisAudioCodec& mCodec;
	CVorbisAudioCodecInternals& mInternals;

	UInt64 fail(UInt64 error, const char* what) {
		if (mInternals.mEncoderError == 0)
			mInternals.mEncoderError = error;
		if (sGetErrorDomain(error) == CVorbisAudioCodec::kErrorDomain)
			CReportError(error, CString(what));
		return error;
	}

	UInt64 writePage(const ogg_page& page) {
		CAudioData header(page.header, UInt32(page.header_len), UInt32(page.header_len), 0, 0);
		UInt64 error = mCodec.callWrite(header);
		if (error != 0)
			return fail(error, "writing an Ogg page header");
		CAudioData body(page.body, UInt32(page.body_len), UInt32(page.body_len), 0, 0);
		error = mCodec.callWrite(body);
		if (error != 0)
			return fail(error, "writing an Ogg page body");
		return 0;
	}

	// libvorbis set-up, the comments, the Ogg stream and the header pages.
	UInt64 start(const CAudioTrackMediaInfo& format) {
		mInternals.mEncoderStarted = true;
		const CVorbisAudioCodecEncodingSettings& settings = mInternals.mSettings;
		mInternals.mInfo = std::make_unique<vorbis_info>();
		vorbis_info_init(mInternals.mInfo.get());
		long channelCount = long(sChannelCount(format));
		long sampleRate = long(format.getSampleRate(false));
		int result;
		if (settings.mEncodeBasedOn != CVorbisAudioCodecEncodingSettings::kEncodeBasedOnAverageBitrate)
			result = vorbis_encode_init_vbr(mInternals.mInfo.get(), channelCount, sampleRate, settings.mQuality);
		else
			result =
			    vorbis_encode_init(mInternals.mInfo.get(), channelCount, sampleRate,
			                       settings.mAverageBitrateMaximumEnabled ? long(settings.mAverageBitrateMaximum) : -1,
			                       long(settings.mAverageBitrate),
			                       settings.mAverageBitrateMinimumEnabled ? long(settings.mAverageBitrateMinimum) : -1);
		if (result != 0)
			return fail(CVorbisAudioCodec::makeError(result), "setting up the Vorbis encoder");

		mInternals.mComment = std::make_unique<vorbis_comment>();
		vorbis_comment_init(mInternals.mComment.get());
		vorbis_comment_add_tag(mInternals.mComment.get(), "ENCODER", sEncoderText().getCString().getChars());
		for (const auto& [name, value] :
		     getVorbisCommentsToWrite([this](OSType itemID) { return mCodec.callGetMetadataString(itemID); }))
			vorbis_comment_add_tag(mInternals.mComment.get(), name.c_str(),
			                       value.getCString(CString::kEncodingUTF8).getChars());

		auto dsp = std::make_unique<vorbis_dsp_state>();
		if (vorbis_analysis_init(dsp.get(), mInternals.mInfo.get()) != 0)
			return fail(CVorbisAudioCodec::makeError(OV_EFAULT), "setting up the Vorbis analysis");
		mInternals.mDSP = std::move(dsp);
		auto block = std::make_unique<vorbis_block>();
		if (vorbis_block_init(mInternals.mDSP.get(), block.get()) != 0)
			return fail(CVorbisAudioCodec::makeError(OV_EFAULT), "setting up a Vorbis block");
		mInternals.mBlock = std::move(block);
		std::srand(unsigned(std::time(nullptr)));
		auto stream = std::make_unique<ogg_stream_state>();
		if (ogg_stream_init(stream.get(), std::rand()) != 0)
			return fail(CVorbisAudioCodec::makeError(-1), "setting up the Ogg stream");
		mInternals.mStream = std::move(stream);

		ogg_packet identification{};
		ogg_packet comments{};
		ogg_packet setup{};
		result = vorbis_analysis_headerout(mInternals.mDSP.get(), mInternals.mComment.get(), &identification, &comments,
		                                   &setup);
		if (result != 0)
			return fail(CVorbisAudioCodec::makeError(result), "making the Vorbis header packets");
		for (ogg_packet* packet : {&identification, &comments, &setup})
			if (ogg_stream_packetin(mInternals.mStream.get(), packet) != 0)
				return fail(CVorbisAudioCodec::makeError(-1), "adding a Vorbis header packet to the Ogg stream");
		// The header pages stand alone, so audio starts on a page of its own.
		while (ogg_stream_flush(mInternals.mStream.get(), &mInternals.mPage) != 0) {
			UInt64 error = writePage(mInternals.mPage);
			if (error != 0)
				return error;
		}
		return 0;
	}

	// Moves every block that the analysis has ready through the bit-rate
	// manager into packets, and writes the pages libogg fills.
	UInt64 writeBlocks() {
		while (true) {
			int result = vorbis_analysis_blockout(mInternals.mDSP.get(), mInternals.mBlock.get());
			if (result < 0)
				return fail(CVorbisAudioCodec::makeError(result), "taking a Vorbis block");
			if (result == 0)
				return 0;
			result = vorbis_analysis(mInternals.mBlock.get(), nullptr);
			if (result < 0)
				return fail(CVorbisAudioCodec::makeError(result), "analysing a Vorbis block");
			result = vorbis_bitrate_addblock(mInternals.mBlock.get());
			if (result < 0)
				return fail(CVorbisAudioCodec::makeError(result), "managing the bit rate of a Vorbis block");
			while ((result = vorbis_bitrate_flushpacket(mInternals.mDSP.get(), &mInternals.mPacket)) > 0) {
				if (ogg_stream_packetin(mInternals.mStream.get(), &mInternals.mPacket) != 0)
					return fail(CVorbisAudioCodec::makeError(-1), "adding a Vorbis packet to the Ogg stream");
				while (!mInternals.mLastPageWritten &&
				       (ogg_stream_pageout(mInternals.mStream.get(), &mInternals.mPage) != 0)) {
					UInt64 error = writePage(mInternals.mPage);
					if (error != 0)
						return error;
					mInternals.mLastPageWritten = ogg_page_eos(&mInternals.mPage) != 0;
				}
			}
			if (result < 0)
				return fail(CVorbisAudioCodec::makeError(result), "taking a Vorbis packet");
		}
	}
};

UInt64 CVorbisAudioCodec::performEncode(const CAudioData& audioData, const CTimeInfo&, CTimeInfo& trackDuration) {
	CVorbisAudioCodecInternals& internals = *mInternals;
	if (internals.mEncoderFinished) {
		CReportError(kParamError, CString("encoding Vorbis audio after the end of the stream"));
		return kParamError;
	}
	SVorbisAudioCodecEncoder encoder{*this, internals};
	if (!internals.mEncoderStarted)
		(void)encoder.start(mAudioTrackMediaInfo);
	if (internals.mEncoderError != 0)
		return internals.mEncoderError;

	// Only the frames the used bytes hold; a buffer without any is passed
	// over, since telling libvorbis of 0 frames would end the stream.
	UInt32 channelCount = UInt32(internals.mInfo->channels);
	UInt32 frameCount = std::min<UInt32>(audioData.getFrameCount(),
	                                     audioData.getUsedByteCount() / (kFloatBytesPerSample * channelCount));
	if (frameCount == 0)
		return 0;
	float** channelBuffers = vorbis_analysis_buffer(internals.mDSP.get(), int(frameCount));
	audioData.getDeinterleavedSamples32(reinterpret_cast<void* const*>(channelBuffers), channelCount);
	int result = vorbis_analysis_wrote(internals.mDSP.get(), int(frameCount));
	if (result != 0)
		return encoder.fail(makeError(result), "handing samples to the Vorbis encoder");
	trackDuration.addSamples(SInt64(frameCount));
	return encoder.writeBlocks();
}

UInt64 CVorbisAudioCodec::finishEncode(const CTimeInfo&, CTimeInfo&) {
	CVorbisAudioCodecInternals& internals = *mInternals;
	if (internals.mEncoderFinished)
		return internals.mEncoderError;
	internals.mEncoderFinished = true;
	SVorbisAudioCodecEncoder encoder{*this, internals};
	// A stream without audio still gets its headers, so that it is valid.
	if (!internals.mEncoderStarted)
		(void)encoder.start(mAudioTrackMediaInfo);
	if (internals.mEncoderError != 0)
		return internals.mEncoderError;
	int result = vorbis_analysis_wrote(internals.mDSP.get(), 0);
	if (result != 0)
		return encoder.fail(makeError(result), "ending the Vorbis stream");
	return encoder.writeBlocks();
}
