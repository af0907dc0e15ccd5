/*
 * Reads and writes the AAC encoder settings record, and builds bit-rate menus for the encoders'
 * settings views. The constructor accepts the version 2 layout or the older version 1 layout; any
 * other data leaves the member defaults in place. getData always writes version 2, 16 bytes.
 * getBitRateInfos walks a menu table that each encoder's subclass supplies, in table order.
 */
#include "CAACAudioCodecEncodingSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CMediaInfoBitrateInfo.h"

namespace {

constexpr UInt8 kVersion1 = 1;
constexpr UInt8 kVersion2 = 2;
constexpr UInt32 kVersion1MinimumLength = 20;
constexpr UInt32 kVersion2MinimumLength = 16;
// Version byte and reserved bytes before the fields.
constexpr UInt32 kFieldsOffset = 4;

} // namespace

CAACAudioCodecEncodingSettings::CAACAudioCodecEncodingSettings(const CData& data) {
	CByteCursor cursor(data, CByteCursor::kBigEndian);
	UInt8 version = cursor.readUInt8();
	if ((version == kVersion2) && (data.getLength() >= kVersion2MinimumLength)) {
		cursor.setPosition(kFieldsOffset);
		mBitrateControlMode = cursor.readSInt32();
		mBitrate = cursor.readSInt32();
		mQuality = cursor.readUInt32();
	} else if ((version == kVersion1) && (data.getLength() >= kVersion1MinimumLength)) {
		// The first layout kept the quality before the bit rate.
		cursor.setPosition(kFieldsOffset);
		mBitrateControlMode = cursor.readSInt32();
		mQuality = cursor.readUInt32();
		mBitrate = cursor.readSInt32();
	}
}

CData CAACAudioCodecEncodingSettings::getData() const {
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt8(kVersion2);
	// Three reserved zero bytes, so the fields start at offset 4 as the reader expects.
	writer.writeZeros(kFieldsOffset - 1);
	writer.writeSInt32(mBitrateControlMode);
	writer.writeSInt32(mBitrate);
	writer.writeUInt32(mQuality);
	return writer.getData();
}

TPtrArray<const CMediaInfoBitrateInfo*>
CAACAudioCodecEncodingSettings::getBitRateInfos(const CMediaInfoBitrateInfo& recommended, const SBitRateMenu* menus,
                                                size_t menuCount, Float32 sampleRate, SInt32 bitrateControlMode) {
	TPtrArray<const CMediaInfoBitrateInfo*> infos;
	// A mode outside the four known ones gives an empty list, not even "Recommended".
	if ((bitrateControlMode < kBitrateControlModeConstant) || (bitrateControlMode > kBitrateControlModeVariable))
		return infos;
	infos.add(&recommended);
	// The variable mode lets the converter choose the rate, so it offers only the recommended
	// entry.
	if (bitrateControlMode == kBitrateControlModeVariable)
		return infos;

	// Constant and long-term average modes pick the constant menus; only variable constrained
	// picks the range menus.
	bool ranges = bitrateControlMode == kBitrateControlModeVariableConstrained;
	for (size_t index = 0; index < menuCount; index++) {
		const SBitRateMenu& menu = menus[index];
		if (menu.mRanges != ranges)
			continue;
		// A menu with no rates catches every rate, so it must come after the rate-specific menus
		// of its kind. For example, 44100 Hz matches no listed rate among the LC range menus and
		// falls through to the last one.
		bool forOtherRates = (menu.mSampleRates[0] == 0) && (menu.mSampleRates[1] == 0);
		bool listed = false;
		for (UInt32 rate : menu.mSampleRates)
			listed = listed || ((rate != 0) && (Float32(rate) == sampleRate));
		if (!forOtherRates && !listed)
			continue;
		for (UInt16 kilobitRate : menu.mKilobitRates) {
			// The 14-entry array is filled from the front, and the first 0 ends the list.
			if (kilobitRate == 0)
				break;
			UInt32 bitRate = UInt32(kilobitRate) * 1000;
			const CMediaInfoBitrateInfo* info = ranges ? CMediaInfoBitrateInfo::getVBRBitrateInfo(bitRate)
			                                           : CMediaInfoBitrateInfo::getCBRBitrateInfo(bitRate);
			// Every rate of the menus is a row of the shared sets.
			if (!AssertFailIfNil(info))
				infos.add(info);
		}
		// Only the first fitting menu is used.
		break;
	}
	return infos;
}
