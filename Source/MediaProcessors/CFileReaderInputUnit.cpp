/*
 * Opens one media file through the registry, after refusing any path that SMediaFileAccess
 * rejects, and then hands format queries, format settings and reads for each output track to that
 * media file. open must succeed first: every format and read method asserts and gives up while no
 * media file exists. Audio reads pass through a read span. The request is adjusted to the span,
 * the file decodes into the main buffer, the array takes the buffer's time, and then the span
 * limits the array. release deletes the unit only after all of its outputs have been released.
 */
#include "CFileReaderInputUnit.h"

#include "CAudioDataArray.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "CString.h"
#include "CVideoData.h"
#include "SAudioReadSpan.h"
#include "SMediaFileAccess.h"

#include <memory>

class CFileReaderInputUnitInternals {
public:
	explicit CFileReaderInputUnitInternals(CFileMediaInfo* fileMediaInfo) : mFileMediaInfo(fileMediaInfo) {}

	// The caller's media information. It drives the reader's creation and serves as the logging
	// fallback.
	CFileMediaInfo* mFileMediaInfo;
	std::unique_ptr<CMediaFile> mMediaFile;
	// Span state, handed to adjust and limit on every audio read and replaced by setReadSpan.
	SAudioReadSpan mSpan;
	CTimeInfo mSpanPosition{0.0f};
};

// The track counts are read before the null assert, so a null media info gives zero outputs rather
// than a crash in the base initializer.
CFileReaderInputUnit::CFileReaderInputUnit(CFileMediaInfo* fileMediaInfo)
    : CMPU(0, (fileMediaInfo != nullptr) ? fileMediaInfo->getAudioTrackMediaInfoCount() : 0, 0,
           (fileMediaInfo != nullptr) ? fileMediaInfo->getVideoTrackMediaInfoCount() : 0),
      mInternals(new CFileReaderInputUnitInternals(fileMediaInfo)) {
	AssertFailIfNil(fileMediaInfo);
}

CFileReaderInputUnit::~CFileReaderInputUnit() {
	delete mInternals;
}

UInt64 CFileReaderInputUnit::open(const CFileX& file) {
	if (AssertFailIfNil(mInternals->mFileMediaInfo))
		return kNilValueError;
	// A source named by a document may have become a pipe or a device since
	// it was checked; opening that could block for good.
	CString refusal = SMediaFileAccess::getRefusal(file.getPath());
	// A non-empty refusal is reported and fails the open before any media file is created.
	if (refusal.getLength() > 0) {
		CReportErrorMessage(CString("'") + file.getPath() + CString("' ") + refusal,
		                    CString("opening the source file"));
		return CMediaFile::kCouldNotCreateMediaFileError;
	}
	// reset deletes any media file from an earlier open before it keeps the new one, which may be
	// null.
	mInternals->mMediaFile.reset(CMediaFileRegistry::createReadMediaFile(file, *mInternals->mFileMediaInfo));
	if (!mInternals->mMediaFile)
		return CMediaFile::kCouldNotCreateMediaFileError;
	// The media file stays even when preparing it fails.
	return mInternals->mMediaFile->prepareForRead();
}

TPtrArray<CAudioTrackMediaInfo*> CFileReaderInputUnit::getAudioTrackOutFormats(UInt32 outputTrack) {
	if (AssertFailIfNil(mInternals->mMediaFile.get()))
		return TPtrArray<CAudioTrackMediaInfo*>();
	return mInternals->mMediaFile->getDecodingAudioTrackMediaInfos(outputTrack);
}

void CFileReaderInputUnit::setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) {
	CMPU::setAudioTrackOutFormat(outputTrack, format);
	if (AssertFailIfNil(mInternals->mMediaFile.get()))
		return;
	mInternals->mMediaFile->setDecodingAudioTrackMediaInfo(outputTrack, format);
}

TPtrArray<CVideoTrackMediaInfo*> CFileReaderInputUnit::getVideoTrackOutFormats(UInt32 outputTrack) {
	if (AssertFailIfNil(mInternals->mMediaFile.get()))
		return TPtrArray<CVideoTrackMediaInfo*>();
	return mInternals->mMediaFile->getDecodingVideoTrackMediaInfos(outputTrack);
}

void CFileReaderInputUnit::setVideoTrackOutFormat(UInt32 outputTrack, const CVideoTrackMediaInfo& format) {
	CMPU::setVideoTrackOutFormat(outputTrack, format);
	if (AssertFailIfNil(mInternals->mMediaFile.get()))
		return;
	mInternals->mMediaFile->setDecodingVideoTrackMediaInfo(outputTrack, format);
}

UInt64 CFileReaderInputUnit::readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                           const SMPUReadRequest* request) {
	if (AssertFailIfNil(mInternals->mMediaFile.get()) || AssertFailIfNil(data) || AssertFailIfNil(readInfo) ||
	    AssertFailIfNil(request))
		return kNilValueError;
	CAudioData* audioData = data->getMainAudioData();
	if (AssertFailIfNil(audioData))
		return kNilValueError;
	const CAudioTrackMediaInfo* format = getAudioTrackOutFormat(outputTrack);
	// With no output format set the rate is 0, which goes to the span and into the duration as it
	// is.
	Float32 sampleRate = (format != nullptr) ? format->getSampleRate(false) : 0.0f;
	SAudioReadSpan& span = mInternals->mSpan;
	SMPUReadRequest spanRequest = span.adjust(*request, sampleRate, mInternals->mSpanPosition);
	// An exhausted span ends the stream without touching the media file.
	if (span.isUsedUp())
		return kEndOfDataError;
	UInt64 error = mInternals->mMediaFile->readAudioData(outputTrack, *audioData, spanRequest);
	if (error != 0)
		return error;
	// Units downstream (fades) place their work by the array's time: the
	// medium's, or the span's when one is read.
	data->setTime(audioData->getTime());
	// The time is stamped before the span limits the array, so it stays the position of the first
	// frame delivered.
	span.limit(*data, sampleRate);

	// Counted after the limit, so it reflects only the frames handed on. For example, 512 frames
	// at 44100 Hz give a duration of 512 samples.
	readInfo->mDuration = CTimeInfo(CTimeInfo::kFormatSamples, audioData->getFrameCount(), sampleRate);
	return 0;
}

UInt64 CFileReaderInputUnit::readVideoData(UInt32 outputTrack, CVideoData* data, CTimeInfo* durationRead,
                                           const SMPUReadRequest* request) {
	if (AssertFailIfNil(mInternals->mMediaFile.get()) || AssertFailIfNil(data) || AssertFailIfNil(durationRead) ||
	    AssertFailIfNil(request))
		return kNilValueError;
	UInt64 error = mInternals->mMediaFile->readVideoData(outputTrack, data->getData(), *request);
	if (error != 0)
		return error;

	const CVideoTrackMediaInfo* format = getVideoTrackOutFormat(outputTrack);
	// The frame rate is 0 when the output has no format.
	durationRead->setFrameRate((format != nullptr) ? format->getFramerate() : 0.0f);
	durationRead->setFrameCount(data->getFrameCount());
	return 0;
}

void CFileReaderInputUnit::logInstance(OSType, UInt32, UInt32 indent) {
	// Uses the media file's name, falling back to the info's filename and then to an empty text.
	CString name =
	    mInternals->mMediaFile
	        ? mInternals->mMediaFile->getName()
	        : ((mInternals->mFileMediaInfo != nullptr) ? mInternals->mFileMediaInfo->getFilename() : CString());
	UInt64 sampleCount =
	    (mInternals->mFileMediaInfo != nullptr) ? mInternals->mFileMediaInfo->getDuration().getSampleCount() : 0;
	logIndentedLine(indent, CString("File Reader Input Unit: ") + name + CString(", ") + CString(sampleCount) +
	                            CString(" samples"));
}

void CFileReaderInputUnit::release() {
	if (allOutputsReleased())
		delete this;
}

// The span is not cleared either.
void CFileReaderInputUnit::resetInstance() {}

// The new span applies from the next audio read.
void CFileReaderInputUnit::setReadSpan(const CTimeInfo& start, const CTimeInfo& duration) {
	mInternals->mSpan.set(start, duration);
}

CMediaFile* CFileReaderInputUnit::getMediaFile() const {
	return mInternals->mMediaFile.get();
}
