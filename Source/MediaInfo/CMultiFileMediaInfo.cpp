/*
 * Holds one piece of media spread over zero or more files. A private internals object keeps the
 * owned per-file records, the group's fades, loops, markers and regions, the longest duration seen
 * so far and the channel map of a split group. The dictionary constructor and getInfo use the same
 * keys, and the channel map is written only when it fits the file count, so a written group reads
 * back unchanged. Metadata getters answer from the group's own values and fall back to the first
 * file, and track getters look the track up in the first file through sGetTrack. Channel getters
 * of two or more files answer from the file count and the stored map rather than from any file's
 * track.
 */
#include "CMultiFileMediaInfo.h"

#include "CArchiveDocument.h"
#include "CErrors.h"
#include "CLogFile.h"

// Kept behind a pointer that the destructor deletes; each constructor makes exactly one.
class CMultiFileMediaInfoInternals {
public:
	CMediaFileMetadata mMediaFileMetadata;
	// Starts at zero and is raised only by getDuration.
	CTimeInfo mLongestDuration{0.0f};
	// Holds the group's files; removeAll deletes them, which operator= and removeAllFileMediaInfos
	// rely on.
	TPtrArray<CFileMediaInfo*> mFileMediaInfos{true};
	// A value of 0 means no map is stored; getAudioChannelMap then answers with the file count for
	// track 0 or -1.
	UInt16 mChannelMap = 0;
};

namespace {

const CString kMediaFileMetadataKey("mediaFileMetadata");
const CString kFileInfosKey("fileInfos");
const CString kChannelMapKey("channelMap");

const CString kNoFilesText("**needs to be ripped from CD**");
const CString kFilenameSeparator(", ");

// The array of file dictionaries. An array of something else can only come
// from a damaged document: it is reported and gives no files. (An element of
// another kind among dictionaries reads as an empty one.)
CArrayX sGetFileInfos(const CDictionaryX& info) {
	// An absent key is the normal form of a group without files, since getInfo leaves the key out
	// then, so it gives an empty array with no warning.
	UInt32 valueType = info.getValueType(kFileInfosKey);
	if (valueType == CDictionaryX::kValueTypeNone)
		return CArrayX();
	CArrayX array = (valueType == CDictionaryX::kValueTypeArray) ? info.getArray(kFileInfosKey) : CArrayX();
	// An empty array passes whatever its element type, because the element type is tested only
	// when the count is above 0.
	if ((valueType != CDictionaryX::kValueTypeArray) ||
	    ((array.getCount() > 0) && (array.getElementType() != CArrayX::kElementTypeDictionary))) {
		sLogWarning(CString("Multi-File Media Info - \"") + kFileInfosKey +
		            CString("\" is not an array of dictionaries; no files read from it"));
		return CArrayX();
	}
	return array;
}

// Appends copies of the records of one list to another.
template <typename T>
void sAppendRecords(TPtrArray<T*>& records, const TPtrArray<T*>& otherRecords) {
	// Each record is copied into a new object, so the two lists never share a record.
	for (const T* record : otherRecords)
		records.add(new T(*record));
}

// A channel map describes a split group only when it has one channel per
// file; anything else cannot have come from the extension set that grouped
// the files.
bool sChannelMapFitsFiles(UInt64 channelMap, UInt32 fileCount) {
	// Example: two files and a map of 70000 fail the range test before any channels are counted.
	// One file always fails, because a single file answers channel queries from its own track.
	return (fileCount >= 2) && (channelMap <= 0xFFFF) &&
	       (CAudioTrackMediaInfo::getChannelCount(UInt16(channelMap)) == fileCount);
}

// The first file's track of the kind, or null. -1 stands for the only track:
// it finds track 0 when the file has exactly one track of the kind.
template <typename T>
T* sGetTrack(const TPtrArray<CFileMediaInfo*>& files, SInt32 track, UInt32 (CFileMediaInfo::*getCount)() const,
             T* (CFileMediaInfo::*getAtIndex)(UInt32) const) {
	// With no file there is nothing to look in, whatever the index.
	if (files.getCount() == 0)
		return nullptr;
	const CFileMediaInfo* file = files[0];
	UInt32 count = (file->*getCount)();
	// Example: with tracks [A], -1 gives A; with [A, B], -1 gives null, because "the only track"
	// does not pick one.
	if (track == CMultiFileMediaInfo::kOnlyTrack)
		return (count == 1) ? (file->*getAtIndex)(0) : nullptr;
	// Negative indices other than -1, and indices at or past the count, give null before
	// getAtIndex is reached.
	if ((track < 0) || (UInt32(track) >= count))
		return nullptr;
	return (file->*getAtIndex)(UInt32(track));
}

CAudioTrackMediaInfo* sGetAudioTrack(const TPtrArray<CFileMediaInfo*>& files, SInt32 track) {
	return sGetTrack(files, track, &CFileMediaInfo::getAudioTrackMediaInfoCount,
	                 &CFileMediaInfo::getAudioTrackMediaInfoAtIndex);
}

CVideoTrackMediaInfo* sGetVideoTrack(const TPtrArray<CFileMediaInfo*>& files, SInt32 track) {
	return sGetTrack(files, track, &CFileMediaInfo::getVideoTrackMediaInfoCount,
	                 &CFileMediaInfo::getVideoTrackMediaInfoAtIndex);
}

constexpr Float32 kNoVideoValue = -1.0f;

} // namespace

// Starts with no files, empty metadata, a longest duration of 0 and a map of 0.
CMultiFileMediaInfo::CMultiFileMediaInfo() : mInternals(new CMultiFileMediaInfoInternals) {}

CMultiFileMediaInfo::CMultiFileMediaInfo(const CDictionaryX& info, bool ignoreCodecSettings)
    : CMediaInfo(info), mInternals(new CMultiFileMediaInfoInternals) {
	CMediaFileMetadata& metadata = mInternals->mMediaFileMetadata;
	// The group's own records are read first, so legacy records from the first file are appended
	// after them.
	metadata = CMediaFileMetadata(info.getDictionary(kMediaFileMetadataKey));

	CArrayX fileInfos = sGetFileInfos(info);
	for (UInt32 i = 0; i < fileInfos.getCount(); i++) {
		CDictionaryX fileInfo = fileInfos.getDictionaryAtIndex(i);
		CFileMediaInfo* file = new CFileMediaInfo(this, fileInfo, ignoreCodecSettings);
		if (i == 0) {
			// Older documents kept the group's records in its first file.
			CMediaFileMetadata legacy(fileInfo);
			sAppendRecords(metadata.mFades, legacy.mFades);
			sAppendRecords(metadata.mLoops, legacy.mLoops);
			sAppendRecords(metadata.mMarkers, legacy.mMarkers);
			sAppendRecords(metadata.mRegions, legacy.mRegions);
		}
		// Empty data replaces the settings record each file was read with, so no file keeps it.
		file->setFileSettings(CData());
		mInternals->mFileMediaInfos.add(file);
	}

	// Documents written before the map was stored have no key: their groups
	// answer with one channel per file, in unspecified order.
	if (info.containsKey(kChannelMapKey)) {
		// Read only after every file is added, because the fit test needs the final file count.
		UInt64 channelMap = info.getUInt64(kChannelMapKey, 0);
		// A stored 0 fails the test silently; any other misfit is logged and the map stays 0.
		// Example: a map that counts two channels, stored for three files, is dropped with a
		// warning.
		if (sChannelMapFitsFiles(channelMap, getFileMediaInfoCount()))
			mInternals->mChannelMap = UInt16(channelMap);
		else if (channelMap != 0)
			sLogWarning(CString("Multi-File Media Info - channel map ") + CString(channelMap) +
			            CString(" stored for ") + CString(getFileMediaInfoCount()) +
			            CString(" files does not have one channel per file of a split group; reading it as none"));
	}
}

CMultiFileMediaInfo::~CMultiFileMediaInfo() {
	delete mInternals;
}

CMultiFileMediaInfo& CMultiFileMediaInfo::operator=(const CMultiFileMediaInfo& other) {
	if (this == &other)
		return *this;
	// The current files are deleted before the copies are made.
	removeAllFileMediaInfos();
	for (CFileMediaInfo* otherFile : other.mInternals->mFileMediaInfos) {
		// Each copy is created with this group as its parent and then filled by the file's own
		// assignment.
		CFileMediaInfo* file = new CFileMediaInfo(this);
		*file = *otherFile;
		mInternals->mFileMediaInfos.add(file);
	}
	mInternals->mMediaFileMetadata = other.mInternals->mMediaFileMetadata;
	// The map goes along, so that a copied 5.1 group is still 5.1 rather than
	// six channels in unspecified order.
	mInternals->mChannelMap = other.mInternals->mChannelMap;

	// The base part is copied last. mLongestDuration is not touched here and is raised again from
	// the new files by getDuration.
	CMediaInfo::operator=(other);
	return *this;
}

CMetadataValueProvider* CMultiFileMediaInfo::copy() const {
	// Built through the default constructor and operator=, because the copy constructor is
	// deleted.
	CMultiFileMediaInfo* multiFileMediaInfo = new CMultiFileMediaInfo;
	*multiFileMediaInfo = *this;
	return multiFileMediaInfo;
}

CDictionaryX CMultiFileMediaInfo::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMediaInfo::getInfo(document);
	info.set(kMediaFileMetadataKey, mInternals->mMediaFileMetadata.getInfo(document));
	// With no files the key is left out, and sGetFileInfos reads that back as no files without a
	// warning.
	if (mInternals->mFileMediaInfos.getCount() > 0) {
		CArrayX fileInfos = document.getRootArrayX();
		for (CFileMediaInfo* file : mInternals->mFileMediaInfos)
			fileInfos += file->getInfo(document);
		info.set(kFileInfosKey, fileInfos);
	}
	// Only what the reader keeps, so that a written group reads back without
	// a warning.
	if (sChannelMapFitsFiles(mInternals->mChannelMap, getFileMediaInfoCount()))
		info.set(kChannelMapKey, mInternals->mChannelMap);
	return info;
}

bool CMultiFileMediaInfo::isEqual(const CMultiFileMediaInfo& other) const {
	const TPtrArray<CFileMediaInfo*>& files = mInternals->mFileMediaInfos;
	const TPtrArray<CFileMediaInfo*>& otherFiles = other.mInternals->mFileMediaInfos;
	// Files are compared pairwise in order, so the same files in another order are unequal.
	if (files.getCount() != otherFiles.getCount())
		return false;
	for (UInt32 i = 0; i < files.getCount(); i++)
		if (!files[i]->isEqual(*otherFiles[i]))
			return false;
	return CMediaInfo::isEqual(other);
}

// Metadata values: the group's own, else the first file's.

bool CMultiFileMediaInfo::hasValue(OSType itemID) const {
	// The group's own value is checked first; the first file is asked only when the group lacks
	// the item.
	if (CMediaInfo::hasValue(itemID))
		return true;
	return (mInternals->mFileMediaInfos.getCount() > 0) && mInternals->mFileMediaInfos[0]->hasValue(itemID);
}

// Answers with the group's value when it has the item or holds no file, else
// with the first file's.
#define MULTI_FILE_GETTER(Type, getter)                                                                                \
	Type CMultiFileMediaInfo::getter(OSType itemID) const {                                                            \
		if (CMediaInfo::hasValue(itemID) || (mInternals->mFileMediaInfos.getCount() == 0))                             \
			return CMediaInfo::getter(itemID);                                                                         \
		return mInternals->mFileMediaInfos[0]->getter(itemID);                                                         \
	}

// Each expansion defines one getter. With no files the group's own getter also answers, giving
// whatever CMediaInfo returns for an item it lacks.
MULTI_FILE_GETTER(CData, getData)
MULTI_FILE_GETTER(CDictionaryX, getDictionary)
MULTI_FILE_GETTER(Float32, getFloat32)
MULTI_FILE_GETTER(Float64, getFloat64)
MULTI_FILE_GETTER(SInt8, getSInt8)
MULTI_FILE_GETTER(SInt16, getSInt16)
MULTI_FILE_GETTER(SInt32, getSInt32)
MULTI_FILE_GETTER(SInt64, getSInt64)
MULTI_FILE_GETTER(UInt8, getUInt8)
MULTI_FILE_GETTER(UInt16, getUInt16)
MULTI_FILE_GETTER(UInt32, getUInt32)
MULTI_FILE_GETTER(CString, getString)

#undef MULTI_FILE_GETTER

UInt64 CMultiFileMediaInfo::getUInt64(OSType itemID) const {
	// Example: files of 100 and 250 bytes give 350 even when the group holds its own size; with no
	// files the loop leaves 0.
	if ((itemID == kResourceForkSizeItemID) || (itemID == kDataForkSizeItemID)) {
		// The group's size is that of all its files together.
		UInt64 size = 0;
		for (CFileMediaInfo* file : mInternals->mFileMediaInfos)
			size += file->getUInt64(itemID);
		return size;
	}
	// Other UInt64 items follow the same fallback as the getters made by MULTI_FILE_GETTER.
	if (CMediaInfo::hasValue(itemID) || (mInternals->mFileMediaInfos.getCount() == 0))
		return CMediaInfo::getUInt64(itemID);
	return mInternals->mFileMediaInfos[0]->getUInt64(itemID);
}

void CMultiFileMediaInfo::removeValue(OSType itemID) {
	// The value is also removed from every file, since otherwise the first file's value would show
	// through the fallback once the group's own was gone.
	CMediaInfo::removeValue(itemID);
	for (CFileMediaInfo* file : mInternals->mFileMediaInfos)
		file->removeValue(itemID);
}

UInt32 CMultiFileMediaInfo::getBitRate() const {
	// Example: files at 128000 and 256000 give 384000; no files give 0.
	UInt32 bitRate = 0;
	for (CFileMediaInfo* file : mInternals->mFileMediaInfos)
		bitRate += file->getBitRate();
	return bitRate;
}

CTimeInfo& CMultiFileMediaInfo::getDuration() {
	// The stored maximum is compared against each file, so a duration once reached stays even
	// after files are removed or shortened. The reference returned is the stored member itself.
	CTimeInfo& longest = mInternals->mLongestDuration;
	for (CFileMediaInfo* file : mInternals->mFileMediaInfos) {
		CTimeInfo& duration = file->getDuration();
		if (duration > longest)
			longest = duration;
	}
	return longest;
}

// Files

void CMultiFileMediaInfo::addFileMediaInfo(CFileMediaInfo* fileMediaInfo) {
	// A null file fails the check and is not added.
	if (AssertFailIfNil(fileMediaInfo))
		return;
	// The parent is set before the file joins the list.
	fileMediaInfo->setParentMediaInfo(this);
	mInternals->mFileMediaInfos.add(fileMediaInfo);
}

UInt32 CMultiFileMediaInfo::getFileMediaInfoCount() const {
	return mInternals->mFileMediaInfos.getCount();
}

CFileMediaInfo* CMultiFileMediaInfo::getFileMediaInfoAtIndex(UInt32 index) const {
	// Example: with two files, index 2 fails the check and returns null.
	if (AssertFailIf(index >= mInternals->mFileMediaInfos.getCount()))
		return nullptr;
	return mInternals->mFileMediaInfos[index];
}

void CMultiFileMediaInfo::removeAllFileMediaInfos() {
	mInternals->mFileMediaInfos.removeAll();
}

CMediaFileMetadata& CMultiFileMediaInfo::getMediaFileMetadata() {
	return mInternals->mMediaFileMetadata;
}

const CMediaFileMetadata& CMultiFileMediaInfo::getMediaFileMetadata() const {
	return mInternals->mMediaFileMetadata;
}

CString CMultiFileMediaInfo::getFilenamesString() const {
	const TPtrArray<CFileMediaInfo*>& files = mInternals->mFileMediaInfos;
	// Example: files a.wav and b.wav give "a.wav, b.wav"; one file gives its name alone.
	if (files.getCount() == 0)
		return kNoFilesText;
	CString filenames = files[0]->getFilename();
	for (UInt32 i = 1; i < files.getCount(); i++)
		filenames = filenames + kFilenameSeparator + files[i]->getFilename();
	return filenames;
}

// Audio tracks

OSType CMultiFileMediaInfo::getAudioCodecTypeID(SInt32 track) const {
	// Each audio getter below asks sGetAudioTrack for the first file's track and returns a fixed
	// no-track value when it gets null.
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getCodecTypeID() : 0;
}

UInt8 CMultiFileMediaInfo::getAudioBitDepth(SInt32 track) const {
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getBitDepth() : CAudioTrackMediaInfo::kBitDepthNoTrack;
}

CString CMultiFileMediaInfo::getAudioBitDepthString(SInt32 track) const {
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getBitDepthString(false) : CString::mEmpty;
}

Float32 CMultiFileMediaInfo::getAudioSampleRate(SInt32 track) const {
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getSampleRate(false) : CAudioTrackMediaInfo::kSampleRateNoTrack;
}

CString CMultiFileMediaInfo::getAudioSampleRateString(SInt32 track) const {
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getSampleRateString(true) : CString::mEmpty;
}

Float32 CMultiFileMediaInfo::getAudioPeakValue(SInt32 track) const {
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getPeakValue() : CAudioTrackMediaInfo::kLevelNotAnalysed;
}

Float32 CMultiFileMediaInfo::getAudioRMSValue(SInt32 track) const {
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getRMSValue() : CAudioTrackMediaInfo::kLevelNotAnalysed;
}

CString CMultiFileMediaInfo::getAudioPeakPercentString(SInt32 track) const {
	// Goes through getAudioPeakValue, so a missing track reaches the formatter as the not-analysed
	// level.
	return CAudioTrackMediaInfo::getLevelPercentString(getAudioPeakValue(track), 1.0f);
}

CString CMultiFileMediaInfo::getAudioPeakDecibelString(SInt32 track) const {
	return CAudioTrackMediaInfo::getLevelDecibelString(getAudioPeakValue(track), 1.0f);
}

CString CMultiFileMediaInfo::getAudioRMSPercentString(SInt32 track) const {
	return CAudioTrackMediaInfo::getLevelPercentString(getAudioRMSValue(track), 1.0f);
}

CString CMultiFileMediaInfo::getAudioRMSDecibelString(SInt32 track) const {
	return CAudioTrackMediaInfo::getLevelDecibelString(getAudioRMSValue(track), 1.0f);
}

CAudioWaveformOverview& CMultiFileMediaInfo::getAudioWaveformOverview(SInt32 track) {
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	// The track's own overview is returned by reference, so callers write into it directly.
	if (audioTrack != nullptr)
		return audioTrack->getAudioWaveformOverview();

	// One empty overview for every group without the track. It is emptied
	// again each time, so that samples a caller once added to it never show
	// up as another group's waveform.
	static CAudioWaveformOverview* sEmptyOverview = new CAudioWaveformOverview;
	*sEmptyOverview = CAudioWaveformOverview();
	return *sEmptyOverview;
}

// Channels

UInt16 CMultiFileMediaInfo::getAudioChannelCount(SInt32 track) const {
	// A split group answers from the file count alone, without looking at any file's track.
	// Example: six files give 6 for track 0 or -1 and the no-track count for track 1.
	UInt32 fileCount = getFileMediaInfoCount();
	if (fileCount >= 2)
		return ((track == 0) || (track == kOnlyTrack)) ? UInt16(fileCount) : CAudioTrackMediaInfo::kChannelsNoTrack;

	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getChannelCount() : CAudioTrackMediaInfo::kChannelsNoTrack;
}

CString CMultiFileMediaInfo::getAudioChannelsString(SInt32 track) const {
	// Split in the same way as getAudioChannelCount; the text is built from the file count taken
	// as a channel word.
	UInt32 fileCount = getFileMediaInfoCount();
	if (fileCount >= 2)
		return ((track == 0) || (track == kOnlyTrack))
		           ? CAudioTrackMediaInfo::getChannelsString(UInt16(fileCount), true)
		           : CString::mEmpty;

	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getChannelsString(true) : CString::mEmpty;
}

UInt16 CMultiFileMediaInfo::getAudioChannelMap(SInt32 track) const {
	UInt32 fileCount = getFileMediaInfoCount();
	if (fileCount >= 2) {
		// Example: three files with map 0 give 3 for track 0, while track 2 gets the stored map, 0
		// here.
		if (((track == 0) || (track == kOnlyTrack)) && (mInternals->mChannelMap == 0))
			return UInt16(fileCount);
		return mInternals->mChannelMap;
	}

	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getChannels() : 0;
}

SChannelRoles CMultiFileMediaInfo::getAudioChannelRoles(SInt32 track) const {
	// A group of files is laid out by its map alone.
	if (getFileMediaInfoCount() >= 2)
		return sGetChannelRolesForLayout(getAudioChannelMap(track));
	// With fewer than two files: the roles of the first file's track, or empty roles without one.
	CAudioTrackMediaInfo* audioTrack = sGetAudioTrack(mInternals->mFileMediaInfos, track);
	return audioTrack ? audioTrack->getChannelRoles() : SChannelRoles();
}

CString CMultiFileMediaInfo::getAudioChannelLayoutName(SInt32 track) const {
	// Follows getAudioChannelMap, so a split group without a map is named by its file count taken
	// as a channel word.
	return CAudioTrackMediaInfo::getChannelLayoutName(getAudioChannelMap(track));
}

void CMultiFileMediaInfo::setAudioChannelMap(SInt32 track, UInt16 channelMap) {
	// The track test runs first. With zero files the map is still stored.
	if (AssertFailIf(track != 0) || AssertFailIf(getFileMediaInfoCount() == 1))
		return;
	// There is no fit test here: a map that does not fit stays in memory, but getInfo leaves it
	// out, so it reads back as 0.
	mInternals->mChannelMap = channelMap;
}

// Video tracks

OSType CMultiFileMediaInfo::getVideoCodecTypeID(SInt32 track) const {
	// The video getters mirror the audio ones through sGetVideoTrack, returning kNoVideoValue or
	// an empty text without the track.
	CVideoTrackMediaInfo* videoTrack = sGetVideoTrack(mInternals->mFileMediaInfos, track);
	return videoTrack ? videoTrack->getCodecTypeID() : 0;
}

Float32 CMultiFileMediaInfo::getVideoFrameWidth(SInt32 track) const {
	CVideoTrackMediaInfo* videoTrack = sGetVideoTrack(mInternals->mFileMediaInfos, track);
	return videoTrack ? videoTrack->getFrameWidth() : kNoVideoValue;
}

Float32 CMultiFileMediaInfo::getVideoFrameHeight(SInt32 track) const {
	CVideoTrackMediaInfo* videoTrack = sGetVideoTrack(mInternals->mFileMediaInfos, track);
	return videoTrack ? videoTrack->getFrameHeight() : kNoVideoValue;
}

Float32 CMultiFileMediaInfo::getVideoFramerate(SInt32 track) const {
	CVideoTrackMediaInfo* videoTrack = sGetVideoTrack(mInternals->mFileMediaInfos, track);
	return videoTrack ? videoTrack->getFramerate() : kNoVideoValue;
}

CString CMultiFileMediaInfo::getVideoFrameSizeString(SInt32 track) const {
	CVideoTrackMediaInfo* videoTrack = sGetVideoTrack(mInternals->mFileMediaInfos, track);
	return videoTrack ? videoTrack->getFrameSizeString(false) : CString::mEmpty;
}

CString CMultiFileMediaInfo::getVideoFrameWidthString(SInt32 track) const {
	CVideoTrackMediaInfo* videoTrack = sGetVideoTrack(mInternals->mFileMediaInfos, track);
	return videoTrack ? videoTrack->getFrameWidthString(false) : CString::mEmpty;
}

CString CMultiFileMediaInfo::getVideoFrameHeightString(SInt32 track) const {
	CVideoTrackMediaInfo* videoTrack = sGetVideoTrack(mInternals->mFileMediaInfos, track);
	return videoTrack ? videoTrack->getFrameHeightString(false) : CString::mEmpty;
}

CString CMultiFileMediaInfo::getVideoFramerateString(SInt32 track) const {
	CVideoTrackMediaInfo* videoTrack = sGetVideoTrack(mInternals->mFileMediaInfos, track);
	return videoTrack ? videoTrack->getFramerateString(false) : CString::mEmpty;
}
