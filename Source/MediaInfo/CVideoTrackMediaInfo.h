// CVideoTrackMediaInfo: one video track of a file: codec type, codec settings,
// frame size and frame rate. The program processes audio only; video tracks
// are carried through identification, storage and copying so that they can be
// shown and handed on to an output file.
//
// Dictionary form: the CMediaInfo keys plus "codecTypeID" (UInt32),
// "codecSettings" (data, only when there are settings), "framerate",
// "frameWidth" and "frameHeight" (Float32). Older writers stored the frame
// size as 16.16 fixed point; such values are turned into pixels when read.
#pragma once

#include "CMediaInfo.h"

class CVideoTrackMediaInfoInternals;

class CVideoTrackMediaInfo : public CMediaInfo {
public:
	// The value of a frame size or rate that is not known.
	static constexpr Float32 kNoValue = -1.0f;

	// Codec 0, no settings, 0 x 0 pixels, no frame rate. The parent owns this
	// track (or is null); it is never followed for ownership.
	explicit CVideoTrackMediaInfo(CMediaInfo* parentMediaInfo);
	// From the dictionary form; absent keys give codec 0, no settings, frame
	// rate -1 and a size of 0 x 0.
	CVideoTrackMediaInfo(CMediaInfo* parentMediaInfo, const CDictionaryX& info);
	CVideoTrackMediaInfo(const CVideoTrackMediaInfo&) = delete;
	~CVideoTrackMediaInfo() override;

	// Copies codec type, frame rate, size, codec settings and the CMediaInfo
	// part; the parent stays. Nothing for itself.
	CVideoTrackMediaInfo& operator=(const CVideoTrackMediaInfo& other);

	// 'CVMI'.
	OSType getTypeID() const override;
	// A new track without parent with this one's content; the caller owns it.
	CMetadataValueProvider* copy() const override;
	CDictionaryX getInfo(const CArchiveDocument& document) const override;
	// The media information that owns this track; null when none.
	virtual CMediaInfo* getParentMediaInfo() const;

	using CMediaInfo::isEqual;
	// The video fields, the codec settings (none counting as empty data) and
	// the CMediaInfo parts equal.
	bool isEqual(const CVideoTrackMediaInfo& other) const;
	// The video fields and codec settings alone.
	bool hasSameVideoFormat(const CVideoTrackMediaInfo& other) const;

	OSType getCodecTypeID() const;
	void setCodecTypeID(OSType codecTypeID);
	// The settings; empty data when there are none.
	CData getCodecSettings() const;
	// Keeps a copy; empty data removes the settings.
	void setCodecSettings(const CData& codecSettings);

	Float32 getFrameWidth() const;
	Float32 getFrameHeight() const;
	void setFrameSize(Float32 frameWidth, Float32 frameHeight);
	Float32 getFramerate() const;
	void setFramerate(Float32 framerate);

	// Texts of the own values (see the static forms).
	CString getFrameWidthString(bool withUnits) const;
	CString getFrameHeightString(bool withUnits) const;
	CString getFrameSizeString(bool withUnits) const;
	CString getFramerateString(bool withUnits) const;

	// A width or height: empty for -1, else the whole number, with units
	// followed by " pixel" for exactly 1 and " pixels" otherwise.
	static CString getFrameWidthString(Float32 frameWidth, bool withUnits);
	static CString getFrameHeightString(Float32 frameHeight, bool withUnits);
	// "1920 x 1080", with units followed by " pixels"; empty when either is -1.
	static CString getFrameSizeString(Float32 frameWidth, Float32 frameHeight, bool withUnits);
	// Empty for -1; a whole rate without decimals, any other with two ("25",
	// "29.97"), with units followed by " fps".
	static CString getFramerateString(Float32 framerate, bool withUnits);

	// The texts read back: the leading number, -1 for the empty text.
	static Float32 getFrameWidthFromString(const CString& text);
	static Float32 getFrameHeightFromString(const CString& text);
	static Float32 getFramerateFromString(const CString& text);

private:
	CVideoTrackMediaInfoInternals* mInternals;
};
