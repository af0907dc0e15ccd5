// CFileMediaInfo: one media file: its name, its file type (the key under which
// the media file registry knows the format), the format's settings record and
// its audio and video tracks, which it owns.
//
// The bit rate and duration of a file are those of its tracks: getBitRate is
// their sum and getDuration the longest track's duration. The CMediaInfo
// part's own bit rate and duration are still stored and compared.
//
// Dictionary form: the CMediaInfo keys plus "filename" (string), "fileTypeID"
// (UInt32), "fileSettings" (data, only when there are settings),
// "audioTracks" and "videoTracks" (arrays of the tracks' dictionary forms,
// only when there is a track of the kind).
#pragma once

#include "CAudioTrackMediaInfo.h"
#include "CMediaInfo.h"
#include "CVideoTrackMediaInfo.h"

class CFileMediaInfoInternals;

class CFileMediaInfo : public CMediaInfo {
public:
	// No name, file type 0, no settings, no tracks. The parent (a group of
	// files holding this one, or null) is never followed for ownership.
	explicit CFileMediaInfo(CMediaInfo* parentMediaInfo);
	// From the dictionary form; absent keys give the values above. Each
	// element of "audioTracks" and "videoTracks" becomes a track of this file,
	// in array order; audio tracks are read with ignoreCodecSettings.
	CFileMediaInfo(CMediaInfo* parentMediaInfo, const CDictionaryX& info, bool ignoreCodecSettings);
	CFileMediaInfo(const CFileMediaInfo&) = delete;
	~CFileMediaInfo() override;

	// Copies name, file type, settings and the longest duration, replaces
	// every track by a copy of the other's (owned by this file; track
	// overviews are not copied), then the CMediaInfo part. The parent stays.
	// Nothing for itself.
	CFileMediaInfo& operator=(const CFileMediaInfo& other);

	// 'CFMI'.
	OSType getTypeID() const override;
	// A new file information without parent with this one's content; the
	// caller owns it.
	CMetadataValueProvider* copy() const override;
	CDictionaryX getInfo(const CArchiveDocument& document) const override;

	using CMediaInfo::isEqual;
	// Equal file types, settings (none counting as empty data), names (case
	// sensitive), longest durations as last computed, tracks pair by pair,
	// and CMediaInfo parts.
	bool isEqual(const CFileMediaInfo& other) const;

	// The sum of the tracks' bit rates (audio, then video; wraps like UInt32).
	UInt32 getBitRate() const override;
	// The longest track's duration, recomputed: in samples unless a video
	// track is strictly longest; ties go to the first audio track. Without
	// tracks the value computed last (0 seconds at first).
	CTimeInfo& getDuration() override;

	CMediaInfo* getParentMediaInfo() const;
	void setParentMediaInfo(CMediaInfo* parentMediaInfo);

	const CString& getFilename() const;
	void setFilename(const CString& filename);
	OSType getFileTypeID() const;
	void setFileTypeID(OSType fileTypeID);
	// The settings; empty data when there are none.
	CData getFileSettings() const;
	// Keeps a copy; empty data removes the settings.
	void setFileSettings(const CData& fileSettings);

	// A new default track owned by this file, appended and returned.
	CAudioTrackMediaInfo* newAudioTrackMediaInfo();
	CVideoTrackMediaInfo* newVideoTrackMediaInfo();
	UInt32 getAudioTrackMediaInfoCount() const;
	UInt32 getVideoTrackMediaInfoCount() const;
	// The track at the index, owned by this file. An index at or past the
	// count fails the internal check and gives null.
	CAudioTrackMediaInfo* getAudioTrackMediaInfoAtIndex(UInt32 index) const;
	CVideoTrackMediaInfo* getVideoTrackMediaInfoAtIndex(UInt32 index) const;
	// Delete tracks.
	void removeAllTrackMediaInfos();
	void removeAllAudioTrackMediaInfos();
	void removeAllVideoTrackMediaInfos();

private:
	CFileMediaInfoInternals* mInternals;
};
