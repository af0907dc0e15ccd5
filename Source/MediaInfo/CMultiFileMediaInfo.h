// CMultiFileMediaInfo: one piece of media that may span several files:
// usually one file, or a group of split single-channel files (one file per
// channel) that together make one multichannel recording. It owns one
// CFileMediaInfo per file, the group's fades, loops, markers and regions and,
// for a split group, the channel configuration word of the whole (its channel
// map). It is the base of the media asset.
//
// Metadata values fall back to the first file: an item the group holds no
// value for answers with the first file's value, so a group shows the tags of
// its first file until it is given its own.
//
// Track queries take a SInt32 track index, -1 meaning "the only track"; the
// track is looked up in the first file. A group without such a track answers
// with the no-track values of CAudioTrackMediaInfo (bit depth 253, sample
// rate -40, channel word 0xFFFD, peak and RMS -1, codec 0) and -1 for the
// video frame values. Channel queries of a split group (two or more files)
// are answered by the group itself: one channel per file.
//
// Dictionary form: the CMediaInfo keys plus "mediaFileMetadata" (the
// CMediaFileMetadata form), "fileInfos" (array of the files' forms, only when
// there is a file) and "channelMap" (UInt16, only for a split group with a
// map that has one channel per file). Older documents kept the group's fades,
// loops, markers and regions in the first file's dictionary; they are still
// read from there.
#pragma once

#include "CAudioWaveformOverview.h"
#include "CFileMediaInfo.h"
#include "CMediaFileMetadata.h"
#include "CMediaInfo.h"

class CMultiFileMediaInfoInternals;

class CMultiFileMediaInfo : public CMediaInfo {
public:
	// The items whose value is the sum over the files (byte counts of the
	// resource fork and of the data fork).
	static constexpr OSType kResourceForkSizeItemID = sFourCharCode("FIrs");
	static constexpr OSType kDataForkSizeItemID = sFourCharCode("FIda");
	// The track index that stands for the only track of its kind.
	static constexpr SInt32 kOnlyTrack = -1;

	// No files, empty metadata, channel map 0.
	CMultiFileMediaInfo();
	// From the dictionary form. Each element of "fileInfos" becomes a file of
	// this group, its tracks read with ignoreCodecSettings; the files' own
	// settings records are not kept. Values of the wrong type read as absent,
	// with a warning; so does a channel map that does not have one channel
	// per file of a split group.
	CMultiFileMediaInfo(const CDictionaryX& info, bool ignoreCodecSettings);
	CMultiFileMediaInfo(const CMultiFileMediaInfo&) = delete;
	~CMultiFileMediaInfo() override;

	// Replaces every file by a copy of the other's (owned by this group),
	// copies the media file metadata (deeply), the channel map and the
	// CMediaInfo part. The longest duration is not copied: it is recomputed
	// from the files. Nothing for itself.
	CMultiFileMediaInfo& operator=(const CMultiFileMediaInfo& other);

	// A new group with this one's content; the caller owns it.
	CMetadataValueProvider* copy() const override;
	CDictionaryX getInfo(const CArchiveDocument& document) const override;

	using CMediaInfo::isEqual;
	// The same number of files, each pair equal, and equal CMediaInfo parts.
	// The media file metadata and the channel map are not compared.
	bool isEqual(const CMultiFileMediaInfo& other) const;

	// The own value when the group holds the item; else the first file's; with
	// no file, false or the empty value.
	bool hasValue(OSType itemID) const override;
	CData getData(OSType itemID) const override;
	CDictionaryX getDictionary(OSType itemID) const override;
	Float32 getFloat32(OSType itemID) const override;
	Float64 getFloat64(OSType itemID) const override;
	SInt8 getSInt8(OSType itemID) const override;
	SInt16 getSInt16(OSType itemID) const override;
	SInt32 getSInt32(OSType itemID) const override;
	SInt64 getSInt64(OSType itemID) const override;
	UInt8 getUInt8(OSType itemID) const override;
	UInt16 getUInt16(OSType itemID) const override;
	UInt32 getUInt32(OSType itemID) const override;
	// As above, except for the fork sizes: the sum over every file (0 without
	// files), whatever the group holds itself.
	UInt64 getUInt64(OSType itemID) const override;
	CString getString(OSType itemID) const override;
	// Arrays are answered from the group's own values only (inherited).
	// Removes the group's own value, then every file's.
	void removeValue(OSType itemID) override;

	// The sum of the files' bit rates (wraps like UInt32).
	UInt32 getBitRate() const override;
	// The longest file duration seen so far: it only grows, also when files
	// are removed later.
	CTimeInfo& getDuration() override;

	// Takes ownership of the file and makes this group its parent.
	virtual void addFileMediaInfo(CFileMediaInfo* fileMediaInfo);
	UInt32 getFileMediaInfoCount() const;
	// The file at the index, owned by this group. An index at or past the
	// count fails the internal check and gives null.
	CFileMediaInfo* getFileMediaInfoAtIndex(UInt32 index) const;
	// Deletes every file.
	void removeAllFileMediaInfos();

	CMediaFileMetadata& getMediaFileMetadata();
	const CMediaFileMetadata& getMediaFileMetadata() const;

	// The file names joined by ", "; "**needs to be ripped from CD**" for a
	// group without files.
	CString getFilenamesString() const;

	// Audio track queries, with the answer without such a track after each.
	// The texts are the track's: the bit depth without units, the sample
	// rate with units, the levels against a full scale of 1.0.
	OSType getAudioCodecTypeID(SInt32 track) const;        // 0
	UInt8 getAudioBitDepth(SInt32 track) const;            // 253
	CString getAudioBitDepthString(SInt32 track) const;    // ""
	Float32 getAudioSampleRate(SInt32 track) const;        // -40 (no default rate applied)
	CString getAudioSampleRateString(SInt32 track) const;  // ""
	Float32 getAudioPeakValue(SInt32 track) const;         // -1
	Float32 getAudioRMSValue(SInt32 track) const;          // -1
	CString getAudioPeakPercentString(SInt32 track) const; // "Unknown"
	CString getAudioPeakDecibelString(SInt32 track) const; // "Unknown"
	CString getAudioRMSPercentString(SInt32 track) const;  // "Unknown"
	CString getAudioRMSDecibelString(SInt32 track) const;  // "Unknown"
	// The track's overview (made on first use); without a track a shared
	// empty overview of 256 frames per block, emptied again on every call.
	CAudioWaveformOverview& getAudioWaveformOverview(SInt32 track);

	// Channels. Fewer than two files: the track's channel count (0xFFFD
	// without a track), its channels text with names ("" without one) and
	// its channel word (0 without one). A split group, track 0 or -1: the
	// number of files, the text of the number of files taken as a channel
	// word ("Stereo" for 2), and the channel map or, while it is 0, the
	// number of files. A split group, other tracks: 0xFFFD, "" and the
	// channel map.
	UInt16 getAudioChannelCount(SInt32 track) const;
	CString getAudioChannelsString(SInt32 track) const;
	UInt16 getAudioChannelMap(SInt32 track) const;
	// The role of each channel of the track: a single file's own, a group's
	// by its map.
	SChannelRoles getAudioChannelRoles(SInt32 track) const;
	// The layout name of the word getAudioChannelMap gives; "" when none.
	CString getAudioChannelLayoutName(SInt32 track) const;
	// Sets the channel map of a split group. The track must be 0 and the
	// group must not hold exactly one file: otherwise the internal check
	// fails and nothing is stored.
	void setAudioChannelMap(SInt32 track, UInt16 channelMap);

	// Video track queries, with the answer without such a track after each.
	// The texts are the track's, without units.
	OSType getVideoCodecTypeID(SInt32 track) const;        // 0
	Float32 getVideoFrameWidth(SInt32 track) const;        // -1
	Float32 getVideoFrameHeight(SInt32 track) const;       // -1
	Float32 getVideoFramerate(SInt32 track) const;         // -1
	CString getVideoFrameSizeString(SInt32 track) const;   // ""
	CString getVideoFrameWidthString(SInt32 track) const;  // ""
	CString getVideoFrameHeightString(SInt32 track) const; // ""
	CString getVideoFramerateString(SInt32 track) const;   // ""

private:
	CMultiFileMediaInfoInternals* mInternals;
};
