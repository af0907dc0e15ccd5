// Concrete items for the tests of the abstract item classes: a data item and
// a duration computed from a sample count and a sample rate.
#pragma once

#include "CDataMetadataItem.h"
#include "CTimeInfo.h"
#include "CTimeInfoMetadataItem.h"

class STestDataItem : public CDataMetadataItem {
public:
	using CDataMetadataItem::CDataMetadataItem;

	OSType getDataTypeID() const override { return kMetadataDataTypeID3Data; }
	CMetadataItem* clone() const override { return new STestDataItem(*this); }
};

// The duration of "SmCt" samples (UInt64) at "SmRt" (Float32) per second.
class STestDurationItem : public CTimeInfoMetadataItem {
public:
	static constexpr OSType kSampleCountID = sFourCharCode("SmCt");
	static constexpr OSType kSampleRateID = sFourCharCode("SmRt");

	STestDurationItem(OSType itemID, UInt32 timeFormat = CTimeInfo::kFormatHoursMinutesSeconds)
	    : CTimeInfoMetadataItem(itemID, "Duration", "Duration (Test)", kMetadataItemFlagHasStringValue),
	      mTimeFormat(timeFormat) {}

	CTimeInfo getTimeInfo(const CMetadataValueProvider& provider) const override {
		return CTimeInfo(CTimeInfo::kFormatSamples, provider.getUInt64(kSampleCountID),
		                 provider.getFloat32(kSampleRateID));
	}
	UInt32 getTimeFormat() const override { return mTimeFormat; }
	CMetadataItem* clone() const override { return new STestDurationItem(*this); }

private:
	UInt32 mTimeFormat;
};
