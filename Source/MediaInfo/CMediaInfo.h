// CMediaInfo: the root of every media information object (audio and video
// tracks, files, groups of files): a metadata object that also carries a
// duration and a bit rate. Media files and codecs fill them while they
// identify or write a file; everything above reads them.
//
// Dictionary form: the metadata object's keys plus "bitRate" (UInt32, bits
// per second) and "duration" (the CTimeInfo dictionary form). Older documents
// kept the metadata values under "metaData" and read back from there.
//
// isEqual(const CMediaInfo&) and its namesakes in the subclasses are full
// comparisons and not virtual: called through a CMetadataObject, isEqual
// compares the metadata values only.
#pragma once

#include "CMetadataObject.h"
#include "CTimeInfo.h"

class CMediaInfoInternals;

class CMediaInfo : public CMetadataObject {
public:
	// No metadata values, a duration of 0 seconds, bit rate 0.
	CMediaInfo();
	// From the dictionary form; absent keys read as bit rate 0 and 0 seconds,
	// values of the wrong type as the same, with a warning.
	explicit CMediaInfo(const CDictionaryX& info);
	CMediaInfo(const CMediaInfo&) = delete;
	~CMediaInfo() override;

	// Copies bit rate, duration and metadata values; nothing for itself.
	CMediaInfo& operator=(const CMediaInfo& other);

	// 'MeIn'.
	OSType getTypeID() const override;
	// A new CMediaInfo with this one's content; the caller owns it.
	CMetadataValueProvider* copy() const override;
	CDictionaryX getInfo(const CArchiveDocument& document) const override;

	using CMetadataObject::isEqual;
	// Equal bit rates, durations (in seconds) and metadata values.
	bool isEqual(const CMediaInfo& other) const;

	// Bits per second.
	virtual UInt32 getBitRate() const;
	// The stored duration; media files and codecs set its rate and count in
	// place.
	virtual CTimeInfo& getDuration();

	void setBitRate(UInt32 bitRate);

	// The text of the own bit rate (see the static form).
	CString getBitRateString(bool withUnits) const;
	// Without units the decimal number ("128000"); with units up to 1024 the
	// number and " bps", up to 1048576 the rate in Kibps with two decimals
	// ("125.00 Kibps"), above in Mibps with two decimals.
	static CString getBitRateString(UInt32 bitRate, bool withUnits);
	// Reads such a text back: the leading number, times 1048576 when the text
	// holds "Mbps" or "Mibps" and 1024 when it holds "Kbps" or "Kibps" (any
	// letter case), truncated to a UInt32 (negative numbers give 0, numbers too
	// large the largest UInt32).
	static UInt32 getBitRateFromString(const CString& text);

	// The legacy key of the metadata values ("metaData"), also the legacy
	// inner key.
	static const CString mMetaDataKey;

private:
	CMediaInfoInternals* mInternals;
};
