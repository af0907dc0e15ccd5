/*
 * Keeps one media file's information in a private internals object: name, file type, settings
 * bytes, a cached longest duration and two owning arrays of tracks. The dictionary constructor and
 * getInfo are the two halves of the dictionary form. The constructor reads the keys and builds
 * each track from its dictionary with this file as owner. getInfo writes them back, leaving out
 * empty settings and empty track lists. Assignment, and copy through it, delete and rebuild the
 * tracks with newAudioTrackMediaInfo and newVideoTrackMediaInfo, so every copied track refers back
 * to its new file. getDuration refreshes the cached duration that isEqual compares, so equality
 * depends on when each file was last asked for its duration.
 */
#include "CFileMediaInfo.h"

#include "CArchiveDocument.h"
#include "CErrors.h"
#include "CLogFile.h"

// Reached through one pointer that both constructors create and the destructor deletes. The copy
// constructor is deleted, so no two files share one internals object.
class CFileMediaInfoInternals {
public:
	explicit CFileMediaInfoInternals(CMediaInfo* parentMediaInfo) : mParentMediaInfo(parentMediaInfo) {}

	// Empty data stands for no settings.
	CData mFileSettings;
	// Not owned: deleting the internals leaves the parent alone.
	CMediaInfo* mParentMediaInfo;
	CString mFilename;
	// Written only by getDuration and by assignment; it starts at 0 seconds.
	CTimeInfo mLongestDuration{0.0f};
	OSType mFileTypeID = 0;
	// true makes the array own its tracks, so removeAll and the destruction of the internals
	// delete them.
	TPtrArray<CAudioTrackMediaInfo*> mAudioTracks{true};
	TPtrArray<CVideoTrackMediaInfo*> mVideoTracks{true};
};

namespace {

const CString kFilenameKey("filename");
const CString kFileTypeIDKey("fileTypeID");
const CString kFileSettingsKey("fileSettings");
const CString kAudioTracksKey("audioTracks");
const CString kVideoTracksKey("videoTracks");

// The array of track dictionaries under the key. An array of something else
// can only come from a damaged document: it is reported and gives no tracks.
// (An element of another kind among dictionaries reads as an empty one.)
CArrayX sGetTrackInfos(const CDictionaryX& info, const CString& key) {
	CArrayX array = info.getArray(key);
	// An empty array passes whatever its element type and yields no tracks.
	if ((array.getCount() > 0) && (array.getElementType() != CArrayX::kElementTypeDictionary)) {
		sLogWarning(CString::format("File Media Info - \"%@\" holds %u elements that are not dictionaries; no "
		                            "tracks read from it",
		                            key.getPlatformText(), array.getCount()));
		return CArrayX();
	}
	return array;
}

} // namespace

CFileMediaInfo::CFileMediaInfo(CMediaInfo* parentMediaInfo)
    : mInternals(new CFileMediaInfoInternals(parentMediaInfo)) {}

CFileMediaInfo::CFileMediaInfo(CMediaInfo* parentMediaInfo, const CDictionaryX& info, bool ignoreCodecSettings)
    : CMediaInfo(info), mInternals(new CFileMediaInfoInternals(parentMediaInfo)) {
	mInternals->mFilename = info.getString(kFilenameKey);
	mInternals->mFileTypeID = info.getUInt32(kFileTypeIDKey, 0);
	mInternals->mFileSettings = info.getData(kFileSettingsKey);

	// Each track is built with this file as its parent before it is added, so it refers back to
	// the file under construction.
	CArrayX audioTracks = sGetTrackInfos(info, kAudioTracksKey);
	for (UInt32 i = 0; i < audioTracks.getCount(); i++)
		mInternals->mAudioTracks.add(
		    new CAudioTrackMediaInfo(this, audioTracks.getDictionaryAtIndex(i), ignoreCodecSettings));
	CArrayX videoTracks = sGetTrackInfos(info, kVideoTracksKey);
	for (UInt32 i = 0; i < videoTracks.getCount(); i++)
		mInternals->mVideoTracks.add(new CVideoTrackMediaInfo(this, videoTracks.getDictionaryAtIndex(i)));
}

CFileMediaInfo::~CFileMediaInfo() {
	delete mInternals;
}

CFileMediaInfo& CFileMediaInfo::operator=(const CFileMediaInfo& other) {
	// The self-check matters: removeAllTrackMediaInfos below would delete the tracks that the
	// loops then copy from.
	if (this == &other)
		return *this;
	mInternals->mFilename = other.mInternals->mFilename;
	mInternals->mFileTypeID = other.mInternals->mFileTypeID;
	mInternals->mFileSettings = other.mInternals->mFileSettings;
	// The cached longest duration too, so that a copy compares equal to its
	// source whichever of the two was asked for its duration last.
	mInternals->mLongestDuration = other.mInternals->mLongestDuration;

	// The old tracks are deleted first. Each copy is then made by newAudioTrackMediaInfo or
	// newVideoTrackMediaInfo, so this file owns it, and only after that is it given the other
	// track's content.
	removeAllTrackMediaInfos();
	for (CAudioTrackMediaInfo* track : other.mInternals->mAudioTracks)
		*newAudioTrackMediaInfo() = *track;
	for (CVideoTrackMediaInfo* track : other.mInternals->mVideoTracks)
		*newVideoTrackMediaInfo() = *track;

	CMediaInfo::operator=(other);
	return *this;
}

OSType CFileMediaInfo::getTypeID() const {
	return kTypeIDFileMediaInfo;
}

CMetadataValueProvider* CFileMediaInfo::copy() const {
	// Null parent, and assignment never copies the parent, so the copy starts without one.
	CFileMediaInfo* fileMediaInfo = new CFileMediaInfo(nullptr);
	*fileMediaInfo = *this;
	return fileMediaInfo;
}

CDictionaryX CFileMediaInfo::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMediaInfo::getInfo(document);
	info.set(kFilenameKey, mInternals->mFilename);
	info.set(kFileTypeIDKey, UInt32(mInternals->mFileTypeID));
	// Empty settings are left out, and the reading constructor then finds no key and gets empty
	// data again.
	if (mInternals->mFileSettings.getLength() > 0)
		info.set(kFileSettingsKey, mInternals->mFileSettings);
	if (mInternals->mAudioTracks.getCount() > 0) {
		// The array comes from the document, which also builds the track dictionaries added to it.
		CArrayX audioTracks = document.getRootArrayX();
		for (CAudioTrackMediaInfo* track : mInternals->mAudioTracks)
			audioTracks += track->getInfo(document);
		info.set(kAudioTracksKey, audioTracks);
	}
	if (mInternals->mVideoTracks.getCount() > 0) {
		CArrayX videoTracks = document.getRootArrayX();
		for (CVideoTrackMediaInfo* track : mInternals->mVideoTracks)
			videoTracks += track->getInfo(document);
		info.set(kVideoTracksKey, videoTracks);
	}
	return info;
}

bool CFileMediaInfo::isEqual(const CFileMediaInfo& other) const {
	const CFileMediaInfoInternals& a = *mInternals;
	const CFileMediaInfoInternals& b = *other.mInternals;
	// The cached durations are compared as they are, not recomputed. Two files with equal tracks
	// can therefore differ until getDuration has been called on both.
	if ((a.mFileTypeID != b.mFileTypeID) || !(a.mFileSettings == b.mFileSettings) || !(a.mFilename == b.mFilename) ||
	    (a.mLongestDuration != b.mLongestDuration))
		return false;

	// The counts are checked before the pairwise loop, so indexing b stays in range.
	if (a.mAudioTracks.getCount() != b.mAudioTracks.getCount())
		return false;
	for (UInt32 i = 0; i < a.mAudioTracks.getCount(); i++)
		if (!a.mAudioTracks[i]->isEqual(*b.mAudioTracks[i]))
			return false;
	if (a.mVideoTracks.getCount() != b.mVideoTracks.getCount())
		return false;
	for (UInt32 i = 0; i < a.mVideoTracks.getCount(); i++)
		if (!a.mVideoTracks[i]->isEqual(*b.mVideoTracks[i]))
			return false;

	return CMediaInfo::isEqual(other);
}

UInt32 CFileMediaInfo::getBitRate() const {
	UInt32 bitRate = 0;
	for (CAudioTrackMediaInfo* track : mInternals->mAudioTracks)
		bitRate += track->getBitRate();
	for (CVideoTrackMediaInfo* track : mInternals->mVideoTracks)
		bitRate += track->getBitRate();
	return bitRate;
}

CTimeInfo& CFileMediaInfo::getDuration() {
	CTimeInfo& longest = mInternals->mLongestDuration;
	TPtrArray<CAudioTrackMediaInfo*>& audioTracks = mInternals->mAudioTracks;
	TPtrArray<CVideoTrackMediaInfo*>& videoTracks = mInternals->mVideoTracks;

	// Seeding from the first tracks overwrites the old cache, so a track that has since become
	// shorter cannot leave a stale, longer value behind.
	if (videoTracks.getCount() > 0) {
		CTimeInfo& duration = videoTracks[0]->getDuration();
		longest.setFrameRate(duration.getFrameRate());
		longest.setFrameCount(duration.getFrameCount());
	}
	if (audioTracks.getCount() > 0) {
		CTimeInfo& duration = audioTracks[0]->getDuration();
		longest.setSampleRate(duration.getSampleRate());
		longest.setSampleCount(duration.getSampleCount());
	}
	// Audio is checked before video, and > never replaces an equal value, so on a tie the audio
	// samples stay. Example: audio of 10 s and video of 12 s. The seeds end with the audio
	// samples, the audio loop finds nothing longer, and the video loop sees 12 s > 10 s and sets
	// the frames.
	for (CAudioTrackMediaInfo* track : audioTracks) {
		CTimeInfo& duration = track->getDuration();
		if (duration > longest) {
			longest.setSampleRate(duration.getSampleRate());
			longest.setSampleCount(duration.getSampleCount());
		}
	}
	for (CVideoTrackMediaInfo* track : videoTracks) {
		CTimeInfo& duration = track->getDuration();
		if (duration > longest) {
			longest.setFrameRate(duration.getFrameRate());
			longest.setFrameCount(duration.getFrameCount());
		}
	}
	return longest;
}

CMediaInfo* CFileMediaInfo::getParentMediaInfo() const {
	return mInternals->mParentMediaInfo;
}

void CFileMediaInfo::setParentMediaInfo(CMediaInfo* parentMediaInfo) {
	mInternals->mParentMediaInfo = parentMediaInfo;
}

const CString& CFileMediaInfo::getFilename() const {
	return mInternals->mFilename;
}

void CFileMediaInfo::setFilename(const CString& filename) {
	mInternals->mFilename = filename;
}

OSType CFileMediaInfo::getFileTypeID() const {
	return mInternals->mFileTypeID;
}

void CFileMediaInfo::setFileTypeID(OSType fileTypeID) {
	mInternals->mFileTypeID = fileTypeID;
}

CData CFileMediaInfo::getFileSettings() const {
	return (mInternals->mFileSettings.getLength() > 0) ? mInternals->mFileSettings : CData::mEmpty;
}

void CFileMediaInfo::setFileSettings(const CData& fileSettings) {
	// Keeps mFileSettings empty exactly when there are no settings, the case that getInfo's length
	// check tests.
	mInternals->mFileSettings = (fileSettings.getLength() > 0) ? fileSettings : CData();
}

CAudioTrackMediaInfo* CFileMediaInfo::newAudioTrackMediaInfo() {
	// The new track gets this file as its parent.
	CAudioTrackMediaInfo* track = new CAudioTrackMediaInfo(this);
	mInternals->mAudioTracks.add(track);
	return track;
}

CVideoTrackMediaInfo* CFileMediaInfo::newVideoTrackMediaInfo() {
	CVideoTrackMediaInfo* track = new CVideoTrackMediaInfo(this);
	mInternals->mVideoTracks.add(track);
	return track;
}

UInt32 CFileMediaInfo::getAudioTrackMediaInfoCount() const {
	return mInternals->mAudioTracks.getCount();
}

UInt32 CFileMediaInfo::getVideoTrackMediaInfoCount() const {
	return mInternals->mVideoTracks.getCount();
}

CAudioTrackMediaInfo* CFileMediaInfo::getAudioTrackMediaInfoAtIndex(UInt32 index) const {
	// AssertFailIf is true when the check fails, and that case returns null.
	if (AssertFailIf(index >= mInternals->mAudioTracks.getCount()))
		return nullptr;
	return mInternals->mAudioTracks[index];
}

CVideoTrackMediaInfo* CFileMediaInfo::getVideoTrackMediaInfoAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= mInternals->mVideoTracks.getCount()))
		return nullptr;
	return mInternals->mVideoTracks[index];
}

void CFileMediaInfo::removeAllTrackMediaInfos() {
	// Audio first, then video; the owning arrays delete each track.
	removeAllAudioTrackMediaInfos();
	removeAllVideoTrackMediaInfos();
}

void CFileMediaInfo::removeAllAudioTrackMediaInfos() {
	mInternals->mAudioTracks.removeAll();
}

void CFileMediaInfo::removeAllVideoTrackMediaInfos() {
	mInternals->mVideoTracks.removeAll();
}
