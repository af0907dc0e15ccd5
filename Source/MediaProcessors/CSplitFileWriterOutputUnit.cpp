/*
 * Writes a planar multichannel track as one single-channel file per channel, with all file work
 * going through the CFileWriterFileInfos. setup creates the files. The format calls describe the
 * input as one channel per file info and give the file infos a mono copy of the chosen format.
 * processNextAudioBuffer runs the steps: each pulls one buffer array from the input and writes it.
 * The step whose read reports end of data only sets mEnded; the next step completes the files,
 * sets the comment and answers end of data. setup must have created every file before a step does
 * anything.
 */
#include "CSplitFileWriterOutputUnit.h"

#include "CAudioDataArray.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileWriterFileInfo.h"
#include "CFileWriterFileInfos.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"

#include <memory>

class CSplitFileWriterOutputUnitInternals {
public:
	CSplitFileWriterOutputUnitInternals(CFileMediaInfo* fileMediaInfo, CFileWriterFileInfos* fileInfos)
	    : mFileMediaInfo(fileMediaInfo), mFileInfos(fileInfos) {}

	// One buffer per file info; made on the first step.
	std::unique_ptr<CAudioDataArray> mWorkData;
	CAudioTrackMediaInfo mWorkingFormat{nullptr};
	CFileMediaInfo* mFileMediaInfo;
	// Empty means no comment is set.
	CString mComment;
	CFileWriterFileInfos* mFileInfos;
	// For callers that pass no read info.
	SMPUReadInfo mReadInfo;
	// The input has reported its end; the files are completed from the next
	// step on.
	bool mEnded = false;
};

CSplitFileWriterOutputUnit::CSplitFileWriterOutputUnit(CFileMediaInfo* fileMediaInfo, CFileWriterFileInfos* fileInfos)
    : CAudioOutputUnitMPU(1), mInternals(new CSplitFileWriterOutputUnitInternals(fileMediaInfo, fileInfos)) {
	// The check only reports a null file-info list; the unit is still built.
	AssertFailIfNil(fileInfos);
	if (AssertFailIfNil(fileMediaInfo))
		return;
	CAudioTrackMediaInfo* track =
	    (fileMediaInfo->getAudioTrackMediaInfoCount() > 0) ? fileMediaInfo->getAudioTrackMediaInfoAtIndex(0) : nullptr;
	if (AssertFailIfNil(track))
		return;
	// Describes each output file as planar mono, because a file holds one channel.
	track->setDataIsInterleaved(false);
	track->setChannels(CAudioTrackMediaInfo::kChannelsMono);
}

CSplitFileWriterOutputUnit::~CSplitFileWriterOutputUnit() {
	delete mInternals;
}

UInt64 CSplitFileWriterOutputUnit::setup(const CString& comment, const CMultiFileMediaInfo* sourceAsset,
                                         const CMetadataValueProvider* metadata, UInt32 writeOptions) {
	CSplitFileWriterOutputUnitInternals& internals = *mInternals;
	if (AssertFailIfNil(internals.mFileMediaInfo) || AssertFailIfNil(internals.mFileInfos))
		return kNilValueError;
	// The write info is looked up by the output's file type.
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(internals.mFileMediaInfo->getFileTypeID());
	if (writeInfo == nullptr) {
		CReportError(kParamError, CString("getting write info"));
		return kParamError;
	}
	UInt64 error = internals.mFileInfos->createMediaFiles(*writeInfo, *internals.mFileMediaInfo, sourceAsset, metadata,
	                                                      writeOptions);
	if (error != 0)
		return error;
	// Kept only once every file was created.
	internals.mComment = comment;
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*> CSplitFileWriterOutputUnit::getAudioTrackInFormats(UInt32) {
	CSplitFileWriterOutputUnitInternals& internals = *mInternals;
	if ((internals.mFileInfos == nullptr) || (internals.mFileInfos->getCount() == 0))
		return TPtrArray<CAudioTrackMediaInfo*>();
	TPtrArray<CAudioTrackMediaInfo*> encodingFormats = internals.mFileInfos->getEncodingAudioTrackMediaInfos(0);
	if (encodingFormats.getCount() == 0)
		return TPtrArray<CAudioTrackMediaInfo*>();

	internals.mWorkingFormat = *encodingFormats.getFirst();
	// One channel per file info.
	internals.mWorkingFormat.setChannels(UInt16(internals.mFileInfos->getCount()));
	internals.mWorkingFormat.setDataIsInterleaved(false);
	return TPtrArray<CAudioTrackMediaInfo*>(&internals.mWorkingFormat, false);
}

void CSplitFileWriterOutputUnit::setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) {
	CAudioOutputUnitMPU::setAudioTrackInFormat(inputTrack, format);
	if (mInternals->mFileInfos == nullptr)
		return;
	CAudioTrackMediaInfo fileFormat(nullptr);
	// A mono copy, because each file encodes a single channel.
	fileFormat = format;
	fileFormat.setChannels(CAudioTrackMediaInfo::kChannelsMono);
	mInternals->mFileInfos->setEncodingAudioTrackMediaInfo(0, fileFormat);
}

UInt64 CSplitFileWriterOutputUnit::processNextAudioBuffer(SMPUReadInfo* audioReadInfo, CTimeInfo*) {
	CSplitFileWriterOutputUnitInternals& internals = *mInternals;
	// Without every file there is nowhere to put the channels: nothing is
	// pulled.
	if ((internals.mFileInfos == nullptr) || (internals.mFileInfos->getCount() == 0) ||
	    (internals.mFileInfos->getMediaFiles().getCount() != internals.mFileInfos->getCount()))
		return CMediaFile::kCouldNotCreateMediaFileError;
	if (audioReadInfo == nullptr)
		audioReadInfo = &internals.mReadInfo;

	// Made once, with one buffer per file info of kAudioDataArrayByteCount bytes, and reused for
	// every later step.
	if (!internals.mWorkData)
		internals.mWorkData =
		    std::make_unique<CAudioDataArray>(internals.mFileInfos->getCount(), kAudioDataArrayByteCount);

	// The step that finds the end completes nothing: what that last read
	// reported (damage met at the end of a source) reaches the caller while
	// the files are still unfinished.
	if (!internals.mEnded) {
		// Every read is a continuing request, so the input is read on from its current place.
		UInt64 error = readAudioDataFromSource(0, internals.mWorkData.get(), audioReadInfo, &kMPUReadContinue);
		if (error == kEndOfDataError) {
			internals.mEnded = true;
			// The answer is 0, so this step counts as a success and the caller can still inspect
			// the read info.
			return 0;
		}
		if (error != 0)
			return error;
		// The write's error is the step's result.
		return internals.mFileInfos->writeAudioData(0, *internals.mWorkData);
	}
	// While completion fails, mEnded stays set, so each later step tries completion again.
	UInt64 error = internals.mFileInfos->completeWriting();
	if (error != 0)
		return error;
	// The comment goes on the completed files, once; one that cannot be
	// written leaves the outputs complete all the same.
	if (internals.mComment.getLength() > 0) {
		for (UInt32 i = 0; i < internals.mFileInfos->getCount(); i++) {
			// When one file's comment cannot be set, a warning is issued and the loop moves on to
			// the next file.
			CFileWriterFileInfo* fileInfo = internals.mFileInfos->getFileWriterFileInfoAtIndex(i);
			if (fileInfo->setComment(internals.mComment) != 0)
				CReportWarningMessage(CString("Split File Writer Output Unit - Could not set the comment of \"") +
				                          fileInfo->getName() + CString("\""),
				                      CString("setting file comment"));
		}
	}
	// End of data tells the caller the files are finished.
	return kEndOfDataError;
}

void CSplitFileWriterOutputUnit::logInstance(OSType, UInt32, UInt32 indent) {
	CString names = (mInternals->mFileInfos != nullptr) ? mInternals->mFileInfos->getNames() : CString();
	UInt32 count = (mInternals->mFileInfos != nullptr) ? mInternals->mFileInfos->getCount() : 0;
	logIndentedLine(indent, CString("Split File Writer Output Unit (") + CString(count) + CString(" files): \"") +
	                            names + CString("\""));
}

// Nothing to free here; the destructor deletes the internals.
void CSplitFileWriterOutputUnit::release() {}

void CSplitFileWriterOutputUnit::resetInstance() {}
