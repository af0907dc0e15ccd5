// CMediaInfoBitrateInfo: one entry of a bit-rate menu, a bit rate and the text
// shown for it. The encoder settings build their menus from the two shared
// sets below, picking rows by bit rate, and may add entries of their own.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CMediaInfoBitrateInfo {
public:
	CMediaInfoBitrateInfo(UInt32 bitRate, const CString& label);
	~CMediaInfoBitrateInfo();

	// Bits per second.
	UInt32 getBitRate() const { return mBitRate; }
	// The menu text ("128 kbps").
	const CString& getLabel() const { return mLabel; }

	// The shared sets, in ascending order of bit rate. They are made once and
	// live until exit; lists built from them must not own their entries.
	// 23 constant rates, 8 kbps to 320 kbps.
	static const TPtrArray<const CMediaInfoBitrateInfo*>& getCBRBitrateInfos();
	// 21 variable ranges, "16 kbps - 18 kbps" to "320 kbps - 381 kbps"; the
	// bit rate of a row is the lower end of its range.
	static const TPtrArray<const CMediaInfoBitrateInfo*>& getVBRBitrateInfos();
	// The row of the set with exactly that bit rate; null when there is none.
	static const CMediaInfoBitrateInfo* getCBRBitrateInfo(UInt32 bitRate);
	static const CMediaInfoBitrateInfo* getVBRBitrateInfo(UInt32 bitRate);

private:
	UInt32 mBitRate;
	CString mLabel;
};
