/*
 * Implements the base media file. It keeps the file's media description and, behind a private
 * internals object, the state that reading and writing share: the writing flag, the source asset,
 * an owned metadata copy, the write options, and one codec and one decoded sample rate per audio
 * track. The whole-file calls make any missing codecs through the codec registry, then hand each
 * track's codec to a virtual per-track step and stop at the first error. Reading needs
 * prepareForRead before readAudioData; writing needs prepareForWrite, then writeAudioData, then
 * completeWriting.
 */
#include "CMediaFile.h"

#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CMetadataValueProvider.h"
#include "CMultiFileMediaInfo.h"

#include <memory>
#include <vector>

namespace {

// Gives the codec id as four-character text, for error messages only.
CString sCodecText(OSType codecID) {
	return CString(codecID, true, CString::kOSType);
}

} // namespace

class CMediaFileInternals {
public:
	// The member is first built from null by its initializer, then assigned the caller's
	// information.
	explicit CMediaFileInternals(const CFileMediaInfo& fileMediaInfo) { mFileMediaInfo = fileMediaInfo; }

	// The codec of a track, or null after the internal check for a track
	// that has none.
	CAudioCodec* getCodec(UInt32 trackIndex) const {
		// Any index past mCodecs fails here, including every index before makeCodecs has run.
		if (AssertFailIf(trackIndex >= mCodecs.size()))
			return nullptr;
		return mCodecs[trackIndex].get();
	}

	// Makes the missing codecs of the tracks, in track order.
	UInt64 makeCodecs(bool decoders) {
		// The loop starts at the number of codecs already made, so a repeated call only makes the
		// missing ones. With 3 tracks and no decoder for track 1, track 0 gets its codec and the
		// call fails at i = 1 with one codec kept; the next call starts again at i = 1.
		UInt32 trackCount = mFileMediaInfo.getAudioTrackMediaInfoCount();
		for (UInt32 i = UInt32(mCodecs.size()); i < trackCount; i++) {
			OSType codecID = mFileMediaInfo.getAudioTrackMediaInfoAtIndex(i)->getCodecTypeID();
			CAudioCodec* codec =
			    decoders ? CAudioCodecRegistry::createDecoder(codecID) : CAudioCodecRegistry::createEncoder(codecID);
			// The codecs made before the failing track stay in place.
			if (codec == nullptr) {
				CReportError(CMediaFile::kUnknownAudioCodecError,
				             CString::format("making the %s of track %u (codec %@)", decoders ? "decoder" : "encoder",
				                             i, sCodecText(codecID).getPlatformText()));
				return CMediaFile::kUnknownAudioCodecError;
			}
			// Both vectors grow together, so any index valid for mCodecs is also valid for
			// mDecodedSampleRates.
			mCodecs.emplace_back(codec);
			mDecodedSampleRates.push_back(0.0f);
		}
		return 0;
	}

	CFileMediaInfo mFileMediaInfo{nullptr};
	// Set by prepareForWrite and cleared only by a successful completeWriting; the track-0
	// writeAudioData and completeWriting both require it.
	bool mIsWriting = false;
	// Not owned; it must outlive this object's use of it.
	const CMultiFileMediaInfo* mSourceAsset = nullptr;
	// Owned copy made by setMetadataSource; it is deleted with the internals.
	std::unique_ptr<CMetadataValueProvider> mMetadataProvider;
	UInt32 mWriteOptions = 0;
	// One per audio track, in track order.
	std::vector<std::unique_ptr<CAudioCodec>> mCodecs;
	// The sample rate of the format each decoder delivers, as chosen through
	// setDecodingAudioTrackMediaInfo; 0 until then (the track's own rate).
	std::vector<Float32> mDecodedSampleRates;
};

CMediaFile::CMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CFileX(file), mInternals(new CMediaFileInternals(fileMediaInfo)) {}

// Deleting the internals also frees the codecs and the metadata copy, which the unique_ptr members
// hold.
CMediaFile::~CMediaFile() {
	delete mInternals;
}

void CMediaFile::registerErrorDescriptions() {
	sRegisterErrorDescription(kUnknownMediaFileTypeError, CString("Unknown Media File Type Error"));
	sRegisterErrorDescription(kCouldNotCreateMediaFileError, CString("Could Not Create Media File Error"));
	sRegisterErrorDescription(kMediaFileExceedsMaximumSizeError, CString("Media File Exceeds Maximum Size Error"));
	sRegisterErrorDescription(kCouldNotReadAudioTrackError, CString("Media File Could Not Read Audio Track Error"));
	sRegisterErrorDescription(kIllegalActionError, CString("Media File Illegal Action Error"));
	sRegisterErrorDescription(kUnknownAudioCodecError, CString("Media File Unknown Audio Codec"));
}

void CMediaFile::setMetadataSource(const CMultiFileMediaInfo* sourceAsset,
                                   const CMetadataValueProvider* metadataProvider, UInt32 writeOptions) {
	mInternals->mSourceAsset = sourceAsset;
	// A null provider clears any copy set earlier instead of keeping it.
	mInternals->mMetadataProvider.reset((metadataProvider != nullptr) ? metadataProvider->copy() : nullptr);
	mInternals->mWriteOptions = writeOptions;
}

CFileMediaInfo& CMediaFile::getFileMediaInfo() {
	return mInternals->mFileMediaInfo;
}

const CFileMediaInfo& CMediaFile::getFileMediaInfo() const {
	return mInternals->mFileMediaInfo;
}

bool CMediaFile::isWriting() const {
	return mInternals->mIsWriting;
}

const CMultiFileMediaInfo* CMediaFile::getSourceAsset() const {
	return mInternals->mSourceAsset;
}

// A null track, for an index past the tracks, gives default roles. Otherwise the source's first
// entry is used only when the track has no roles of its own, no bits set above the low 8 of
// getChannels, and the same channel count. For example, a 6-channel track with a 6-channel source
// gets the source's roles, while a 2-channel track keeps its own.
SChannelRoles CMediaFile::getWrittenChannelRoles(UInt32 trackIndex) const {
	const CAudioTrackMediaInfo* track = getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex);
	if (track == nullptr)
		return SChannelRoles();
	// A track of no layout of its own takes the source's, when that
	// describes these channels.
	const CMultiFileMediaInfo* source = getSourceAsset();
	if (!track->hasOwnChannelRoles() && ((track->getChannels() >> 8) == 0) && (source != nullptr) &&
	    (source->getAudioChannelCount(0) == track->getChannelCount()))
		return source->getAudioChannelRoles(0);
	return track->getChannelRoles();
}

const CMetadataValueProvider* CMediaFile::getMetadataProvider() const {
	return mInternals->mMetadataProvider.get();
}

UInt32 CMediaFile::getWriteOptions() const {
	return mInternals->mWriteOptions;
}

CAudioCodec* CMediaFile::getAudioCodec(UInt32 trackIndex) const {
	// Unlike the internal getCodec, an index out of range quietly gives null and trips no
	// assertion.
	return (trackIndex < mInternals->mCodecs.size()) ? mInternals->mCodecs[trackIndex].get() : nullptr;
}

UInt64 CMediaFile::prepareForRead() {
	// If any track has no decoder, no per-track step runs at all. After a successful makeCodecs,
	// mCodecs holds exactly one codec per track.
	UInt64 error = mInternals->makeCodecs(true);
	if (error != 0)
		return error;
	for (UInt32 i = 0; i < mInternals->mCodecs.size(); i++) {
		// The loop stops at the first failing track, so later tracks stay unprepared.
		error = prepareForRead(i, *mInternals->mCodecs[i]);
		if (error != 0)
			return error;
	}
	return 0;
}

UInt64 CMediaFile::readAudioData(UInt32 trackIndex, CAudioData& audioData, const SMediaReadRequest& request) {
	CAudioCodec* codec = mInternals->getCodec(trackIndex);
	if (codec == nullptr)
		return kParamError;
	bool fromPosition = request.mMode == SMediaReadRequest::kModeFromPosition;
	// Only the from-position mode needs a position. In the other modes a missing position becomes
	// zero.
	if (AssertFailIf(fromPosition && (request.mPosition == nullptr)))
		return kParamError;

	// The codec counts positions in samples of the format it delivers.
	CTimeInfo position((request.mPosition != nullptr) ? *request.mPosition : CTimeInfo::kZero);
	if (fromPosition) {
		// The rate chosen by setDecodingAudioTrackMediaInfo wins; 0 means none was chosen, so the
		// track's own rate is used. For example, a 48000 Hz track decoded at 44100 gets
		// position.setSampleRate(44100).
		Float32 sampleRate = mInternals->mDecodedSampleRates[trackIndex];
		if (sampleRate <= 0.0f)
			sampleRate = mInternals->mFileMediaInfo.getAudioTrackMediaInfoAtIndex(trackIndex)->getSampleRate(true);
		position.setSampleRate(sampleRate);
	}
	// The codec sees a request pointing at the local copy, so the caller's position is never
	// changed.
	SMediaReadRequest trackRequest{request.mMode, &position};
	return readAudioData(trackIndex, *codec, audioData, trackRequest);
}

UInt64 CMediaFile::readVideoData(UInt32, CData&, const SMediaReadRequest&) {
	CReportError(kIllegalActionError, CString("reading data from generic media file"));
	return kIllegalActionError;
}

UInt64 CMediaFile::prepareForWrite() {
	// The flag is set before the codecs and per-track steps, so those steps already see
	// isWriting() as true.
	mInternals->mIsWriting = true;
	UInt64 error = mInternals->makeCodecs(false);
	if (error != 0)
		return error;
	for (UInt32 i = 0; i < mInternals->mCodecs.size(); i++) {
		error = prepareForWrite(i, *mInternals->mCodecs[i]);
		if (error != 0)
			return error;
	}
	return 0;
}

UInt64 CMediaFile::writeAudioData(UInt32 trackIndex, const CAudioData& audioData) {
	if (AssertFailIf((trackIndex != 0) || !mInternals->mIsWriting))
		return kParamError;
	// Only track 0 is written, so its codec is the only one looked up.
	CAudioCodec* codec = mInternals->getCodec(0);
	if (codec == nullptr)
		return kParamError;
	return writeAudioData(0, *codec, audioData);
}

UInt64 CMediaFile::writeVideoData(UInt32, const CData&) {
	CReportError(kIllegalActionError, CString("writing data to track in generic media file"));
	return kIllegalActionError;
}

UInt64 CMediaFile::completeWriting(UInt32* outValue) {
	if (AssertFailIf(!mInternals->mIsWriting))
		return kParamError;
	for (UInt32 i = 0; i < mInternals->mCodecs.size(); i++) {
		UInt64 error = completeWriting(i, *mInternals->mCodecs[i], outValue);
		if (error != 0)
			return error;
	}
	// The flag is cleared only after every track succeeds. After an error the file stays in the
	// writing state, and another call runs every track's step again.
	mInternals->mIsWriting = false;
	return 0;
}

UInt64 CMediaFile::continueCompletingWriting(bool& outMore) {
	outMore = false;
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*> CMediaFile::getDecodingAudioTrackMediaInfos(UInt32 trackIndex) {
	CAudioCodec* codec = mInternals->getCodec(trackIndex);
	if (codec == nullptr)
		return TPtrArray<CAudioTrackMediaInfo*>();
	// The codec is offered the file's own description of the track to base its formats on.
	return codec->getDecodingAudioTrackMediaInfos(
	    *mInternals->mFileMediaInfo.getAudioTrackMediaInfoAtIndex(trackIndex));
}

void CMediaFile::setDecodingAudioTrackMediaInfo(UInt32 trackIndex, const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	CAudioCodec* codec = mInternals->getCodec(trackIndex);
	if (codec == nullptr)
		return;
	codec->setDecodingAudioTrackMediaInfo(audioTrackMediaInfo);
	// This rate is what readAudioData later gives the codec's positions.
	mInternals->mDecodedSampleRates[trackIndex] = audioTrackMediaInfo.getSampleRate(false);
}

TPtrArray<CAudioTrackMediaInfo*> CMediaFile::getEncodingAudioTrackMediaInfos(UInt32 trackIndex) {
	CAudioCodec* codec = mInternals->getCodec(trackIndex);
	if (codec == nullptr)
		return TPtrArray<CAudioTrackMediaInfo*>();
	return codec->getEncodingAudioTrackMediaInfos(
	    *mInternals->mFileMediaInfo.getAudioTrackMediaInfoAtIndex(trackIndex));
}

void CMediaFile::setEncodingAudioTrackMediaInfo(UInt32 trackIndex, const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	CAudioCodec* codec = mInternals->getCodec(trackIndex);
	if (codec == nullptr)
		return;
	// No rate is recorded here; only the decoding choice changes how read positions are given.
	codec->setEncodingAudioTrackMediaInfo(audioTrackMediaInfo);
}

TPtrArray<CVideoTrackMediaInfo*> CMediaFile::getDecodingVideoTrackMediaInfos(UInt32 trackIndex) {
	CFileMediaInfo& fileMediaInfo = mInternals->mFileMediaInfo;
	if (AssertFailIf(trackIndex >= fileMediaInfo.getVideoTrackMediaInfoCount()))
		return TPtrArray<CVideoTrackMediaInfo*>();
	return TPtrArray<CVideoTrackMediaInfo*>(fileMediaInfo.getVideoTrackMediaInfoAtIndex(trackIndex), false);
}

void CMediaFile::setDecodingVideoTrackMediaInfo(UInt32 trackIndex, const CVideoTrackMediaInfo& videoTrackMediaInfo) {
	CFileMediaInfo& fileMediaInfo = mInternals->mFileMediaInfo;
	if (AssertFailIf(trackIndex >= fileMediaInfo.getVideoTrackMediaInfoCount()))
		return;
	*fileMediaInfo.getVideoTrackMediaInfoAtIndex(trackIndex) = videoTrackMediaInfo;
}

TPtrArray<CVideoTrackMediaInfo*> CMediaFile::getEncodingVideoTrackMediaInfos(UInt32 trackIndex) {
	// Video has no codec, so the encoding and decoding forms both act on the file's own video
	// track description.
	return getDecodingVideoTrackMediaInfos(trackIndex);
}

void CMediaFile::setEncodingVideoTrackMediaInfo(UInt32 trackIndex, const CVideoTrackMediaInfo& videoTrackMediaInfo) {
	setDecodingVideoTrackMediaInfo(trackIndex, videoTrackMediaInfo);
}

UInt64 CMediaFile::prepareForRead(UInt32, CAudioCodec&) {
	CReportError(kIllegalActionError, CString("preparing for read from track in generic media file"));
	return kIllegalActionError;
}

UInt64 CMediaFile::readAudioData(UInt32, CAudioCodec& audioCodec, CAudioData& audioData,
                                 const SMediaReadRequest& request) {
	// The request already carries the position at the decoded rate, set by the public
	// readAudioData.
	return audioCodec.decode(audioData, request);
}

UInt64 CMediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	CData codecSettings = mInternals->mFileMediaInfo.getAudioTrackMediaInfoAtIndex(trackIndex)->getCodecSettings();
	// Empty settings are skipped, so the codec keeps whatever settings it already had.
	if (codecSettings.getLength() > 0)
		audioCodec.setCodecSettings(codecSettings);
	return 0;
}

UInt64 CMediaFile::writeAudioData(UInt32, CAudioCodec&, const CAudioData&) {
	CReportError(kIllegalActionError, CString("writing audio data to track in generic media file"));
	return kIllegalActionError;
}

UInt64 CMediaFile::encodeAndAddToOverview(UInt32 trackIndex, CAudioCodec& audioCodec, const CAudioData& audioData) {
	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex);
	// An encode error returns before any overview work. Without the metadata option bit, the
	// overview is skipped as well.
	UInt64 error = audioCodec.encode(audioData, track.getDuration());
	if ((error != 0) || ((getWriteOptions() & kWriteOptionMediaFileMetadata) == 0))
		return error;
	// The conversion runs on a new buffer built from the used bytes, with the same packet and
	// frame counts, so the caller's buffer stays as it came.
	if (track.getDataIsOffsetBinary()) {
		// The overview reads signed samples; the encoder has taken the buffer
		// as it came.
		CAudioData signedData(CData(audioData.getData(), audioData.getUsedByteCount()), audioData.getPacketCount(),
		                      audioData.getFrameCount());
		signedData.convertOffsetBinary8();
		track.addSamplesToAudioWaveformOverview(signedData);
	} else
		track.addSamplesToAudioWaveformOverview(audioData);
	return 0;
}

UInt64 CMediaFile::completeWriting(UInt32, CAudioCodec&, UInt32*) {
	CReportError(kIllegalActionError, CString("complete writing to track in generic media file"));
	return kIllegalActionError;
}
