/*
 * Holds one identified file's media information and metadata. At construction it splits the file
 * name into base name and channel suffix through the media file registry, then decides once
 * whether the file can be a split channel. The destructor deletes both objects; takeFileMediaInfo
 * nulls its pointer, so after hand-over the destructor's delete of it is a no-op.
 */
#include "ImportFileRecord.h"

#include "CFileMediaInfo.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"

namespace {

// The channel filter that searches every split-file extension set.
constexpr UInt16 kEveryExtensionSet = 0xFFFF;

// A stereo, multitrack or video file never counts as one channel of a split set, whatever its
// suffix.
bool sIsMonoAudioOnly(const CFileMediaInfo& fileMediaInfo) {
	return (fileMediaInfo.getAudioTrackMediaInfoCount() == 1) && (fileMediaInfo.getVideoTrackMediaInfoCount() == 0) &&
	       (fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getChannelCount() == 1);
}

} // namespace

ImportFileRecord::ImportFileRecord(CFileMediaInfo* fileMediaInfo, CMediaFileMetadata* fileMetadata)
    : mFileMediaInfo(fileMediaInfo), mFileMetadata(fileMetadata) {
	CMediaFileRegistry::separateFilename(mFileMediaInfo->getFilename(), &mBaseName, nullptr, &mSplitSuffix,
	                                     kEveryExtensionSet);
	mIsSplitChannelFile = (mSplitSuffix.getLength() > 0) && sIsMonoAudioOnly(*mFileMediaInfo);
}

ImportFileRecord::~ImportFileRecord() {
	delete mFileMetadata;
	delete mFileMediaInfo;
}

// Dereferences the pointer, so it must not be called after takeFileMediaInfo has nulled it.
const CFileMediaInfo& ImportFileRecord::getFileMediaInfo() const {
	return *mFileMediaInfo;
}

CFileMediaInfo* ImportFileRecord::takeFileMediaInfo() {
	CFileMediaInfo* fileMediaInfo = mFileMediaInfo;
	mFileMediaInfo = nullptr;
	return fileMediaInfo;
}

const CMediaFileMetadata& ImportFileRecord::getFileMetadata() const {
	return *mFileMetadata;
}

const CString& ImportFileRecord::getBaseName() const {
	return mBaseName;
}

const CString& ImportFileRecord::getSplitSuffix() const {
	return mSplitSuffix;
}

bool ImportFileRecord::isSplitChannelFile() const {
	return mIsSplitChannelFile;
}
