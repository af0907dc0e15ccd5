#include "CFileWriterOutputUnit.h"

#include "CAudioDataArray.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileWriterFileInfo.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "CVideoData.h"

#include <memory>

namespace {

// The state of one audio input, made on the first step.
class CFileWriterAudioTrackInfo {
public:
	explicit CFileWriterAudioTrackInfo(const CAudioTrackMediaInfo& format)
	    : mData(CMPU::newAudioDataArray(format)), mPosition(CTimeInfo::kFormatSamples, 0, format.getSampleRate(false)) {
	}

	bool mEnded = false;
	std::unique_ptr<CAudioDataArray> mData;
	// The audio written so far.
	CTimeInfo mPosition;
};

// The state of one video input, made on the first step.
class CFileWriterVideoTrackInfo {
public:
	explicit CFileWriterVideoTrackInfo(const CVideoTrackMediaInfo& format)
	    : mPosition(CTimeInfo::kFormatFrames, 0, format.getFramerate()) {}

	bool mEnded = false;
	CVideoData mData;
	CTimeInfo mPosition;
};

// The index of the track with the earliest position among those that have
// not ended (the lower index on equal positions); -1 when all have ended.
template <typename T>
SInt32 sEarliestTrack(const TPtrArray<T*>& tracks) {
	SInt32 earliest = -1;
	for (UInt32 i = 0; i < tracks.getCount(); i++) {
		const T& track = *tracks.getAt(i);
		if (track.mEnded)
			continue;
		if ((earliest < 0) || (track.mPosition < tracks.getAt(UInt32(earliest))->mPosition))
			earliest = SInt32(i);
	}
	return earliest;
}

} // namespace

class CFileWriterOutputUnitInternals {
public:
	CFileWriterOutputUnitInternals(CFileMediaInfo* fileMediaInfo, CFileWriterFileInfo* fileInfo)
	    : mFileMediaInfo(fileMediaInfo), mFileInfo(fileInfo) {}

	CFileMediaInfo* mFileMediaInfo;
	CFileWriterFileInfo* mFileInfo;
	CString mComment;
	TPtrArray<CFileWriterAudioTrackInfo*> mAudioTracks{true};
	TPtrArray<CFileWriterVideoTrackInfo*> mVideoTracks{true};
	// For callers that pass no read info.
	SMPUReadInfo mReadInfo;
	CTimeInfo mVideoDuration{0.0f};
};

CFileWriterOutputUnit::CFileWriterOutputUnit(CFileMediaInfo* fileMediaInfo, CFileWriterFileInfo* fileInfo)
    : COutputUnitMPU((fileMediaInfo != nullptr) ? fileMediaInfo->getAudioTrackMediaInfoCount() : 0, 0,
                     (fileMediaInfo != nullptr) ? fileMediaInfo->getVideoTrackMediaInfoCount() : 0, 0),
      mInternals(new CFileWriterOutputUnitInternals(fileMediaInfo, fileInfo)) {
	AssertFailIfNil(fileMediaInfo);
	AssertFailIfNil(fileInfo);
}

CFileWriterOutputUnit::~CFileWriterOutputUnit() {
	delete mInternals;
}

UInt64 CFileWriterOutputUnit::setup(const CString& comment, const CMultiFileMediaInfo* sourceAsset,
                                    const CMetadataValueProvider* metadata, UInt32 writeOptions) {
	if (AssertFailIfNil(mInternals->mFileMediaInfo) || AssertFailIfNil(mInternals->mFileInfo))
		return kNilValueError;
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(mInternals->mFileMediaInfo->getFileTypeID());
	if (writeInfo == nullptr) {
		CReportError(kParamError, CString("getting write info"));
		return kParamError;
	}
	UInt64 error = mInternals->mFileInfo->createMediaFile(*writeInfo, *mInternals->mFileMediaInfo, sourceAsset,
	                                                      metadata, writeOptions);
	if (error != 0)
		return error;
	mInternals->mComment = comment;
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*> CFileWriterOutputUnit::getAudioTrackInFormats(UInt32 inputTrack) {
	if (mInternals->mFileInfo == nullptr)
		return TPtrArray<CAudioTrackMediaInfo*>();
	return mInternals->mFileInfo->getEncodingAudioTrackMediaInfos(inputTrack);
}

void CFileWriterOutputUnit::setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) {
	CMPU::setAudioTrackInFormat(inputTrack, format);
	if (mInternals->mFileInfo != nullptr)
		mInternals->mFileInfo->setEncodingAudioTrackMediaInfo(inputTrack, format);
}

TPtrArray<CVideoTrackMediaInfo*> CFileWriterOutputUnit::getVideoTrackInFormats(UInt32 inputTrack) {
	if (mInternals->mFileInfo == nullptr)
		return TPtrArray<CVideoTrackMediaInfo*>();
	return mInternals->mFileInfo->getEncodingVideoTrackMediaInfos(inputTrack);
}

void CFileWriterOutputUnit::setVideoTrackInFormat(UInt32 inputTrack, const CVideoTrackMediaInfo& format) {
	CMPU::setVideoTrackInFormat(inputTrack, format);
	if (mInternals->mFileInfo != nullptr)
		mInternals->mFileInfo->setEncodingVideoTrackMediaInfo(inputTrack, format);
}

UInt64 CFileWriterOutputUnit::processNextStep(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) {
	CFileWriterOutputUnitInternals& internals = *mInternals;
	if ((internals.mFileInfo == nullptr) || (internals.mFileInfo->getMediaFile() == nullptr))
		return CMediaFile::kCouldNotCreateMediaFileError;
	if (audioReadInfo == nullptr)
		audioReadInfo = &internals.mReadInfo;
	if (videoDuration == nullptr)
		videoDuration = &internals.mVideoDuration;

	// The per-track states are made once, then reused by every step.
	if ((internals.mAudioTracks.getCount() == 0) && (internals.mVideoTracks.getCount() == 0)) {
		for (UInt32 i = 0; i < getAudioTrackInCount(); i++)
			internals.mAudioTracks.add(new CFileWriterAudioTrackInfo(*getAudioTrackInFormat(i)));
		for (UInt32 i = 0; i < getVideoTrackInCount(); i++)
			internals.mVideoTracks.add(new CFileWriterVideoTrackInfo(*getVideoTrackInFormat(i)));
	}

	SInt32 audioTrack = sEarliestTrack(internals.mAudioTracks);
	SInt32 videoTrack = sEarliestTrack(internals.mVideoTracks);
	if ((videoTrack >= 0) && (audioTrack >= 0) &&
	    (internals.mAudioTracks.getAt(UInt32(audioTrack))->mPosition <
	     internals.mVideoTracks.getAt(UInt32(videoTrack))->mPosition))
		videoTrack = -1;

	// A step that pulls from a source does nothing else: the completion,
	// which gives the output its final name, comes at a later step. So the
	// caller sees what the last read of a source noted (a decoder that met
	// damage at the stream's end) before the output is complete, and can
	// abandon it while it is still unfinished.
	if (videoTrack >= 0) {
		CFileWriterVideoTrackInfo& track = *internals.mVideoTracks.getAt(UInt32(videoTrack));
		UInt64 error = readVideoDataFromSource(UInt32(videoTrack), &track.mData, videoDuration, &kMPUReadContinue);
		if (error == kEndOfDataError)
			track.mEnded = true;
		else if (error != 0)
			return error;
		else {
			track.mPosition.addFrames(track.mData.getFrameCount());
			error = internals.mFileInfo->writeVideoData(UInt32(videoTrack), track.mData);
			if (error != 0)
				return error;
		}
		return 0;
	}
	if (audioTrack >= 0) {
		CFileWriterAudioTrackInfo& track = *internals.mAudioTracks.getAt(UInt32(audioTrack));
		UInt64 error = readAudioDataFromSource(UInt32(audioTrack), track.mData.get(), audioReadInfo, &kMPUReadContinue);
		if (error == kEndOfDataError)
			track.mEnded = true;
		else if (error != 0)
			return error;
		else {
			const CAudioData& audioData = *track.mData->getMainAudioData();
			track.mPosition.addSamples(audioData.getFrameCount());
			error = internals.mFileInfo->writeAudioData(UInt32(audioTrack), audioData);
			if (error != 0)
				return error;
		}
		return 0;
	}

	// Every track has ended. A format that completes in parts (the packets copied behind a header
	// only known at the end) does one part a step, so that no step holds up
	// the main loop for long.
	bool more = false;
	UInt64 error = internals.mFileInfo->getMediaFile()->continueCompletingWriting(more);
	if (error != 0)
		return error;
	if (more)
		return 0;
	error = internals.mFileInfo->completeWriting();
	if (error != 0)
		return error;
	// A comment that cannot be written leaves a complete output all the same.
	if ((internals.mComment.getLength() > 0) && (internals.mFileInfo->setComment(internals.mComment) != 0))
		CReportWarningMessage(CString("File Writer Output Unit - Could not set the comment of \"") +
		                          internals.mFileInfo->getName() + CString("\""),
		                      CString("setting file comment"));
	return kEndOfDataError;
}

void CFileWriterOutputUnit::logInstance(OSType, UInt32, UInt32 indent) {
	CString name = (mInternals->mFileInfo != nullptr) ? mInternals->mFileInfo->getName()
	                                                  : CFileWriterFileInfo::getCouldNotCreateFileName();
	logIndentedLine(indent, CString("File Writer Output Unit: ") + name);
}

void CFileWriterOutputUnit::release() {}

void CFileWriterOutputUnit::resetInstance() {}
