/*
 * Converts the MP3 encoder's settings record to and from its stored bytes, and gives the settings
 * proc that rewrites a track's record. The constructor picks a layout by the first byte and reads
 * it only when the data reaches that version's minimum length; anything else keeps the defaults.
 * getData always writes version 4, so reading and then writing turns an older record into the
 * newest form, which is what runLAMEAudioCodecUI does to the track.
 */
#include "CLAMEAudioCodecEncodingSettings.h"

#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CByteCursor.h"
#include "CByteWriter.h"

namespace {

constexpr UInt8 kVersion1 = 1;
constexpr UInt8 kVersion2 = 2;
constexpr UInt8 kVersion3 = 3;
constexpr UInt8 kVersion4 = 4;
// The length a version's data must reach before any of its fields is read; shorter data keeps
// every default.
constexpr UInt64 kVersion1MinimumLength = 12;
constexpr UInt64 kVersion2MinimumLength = 24;
constexpr UInt64 kVersion3MinimumLength = 20;
constexpr UInt64 kVersion4Length = 24;

// Version 4: the bytes after the version, then the quality and the bit
// rates.
constexpr UInt64 kVersion4ReservedAfterQuality = 3;

// Versions 1 to 3: where the fields lie.
constexpr UInt64 kVersion1BitRateOffset = 4;
constexpr UInt64 kVersion1QualityOffset = 8;
constexpr UInt64 kVersion2BitRatesOffset = 8;
constexpr UInt64 kVersion2QualityOffset = 20;
constexpr UInt64 kVersion3BitRatesOffset = 8;

// Only the byte 1 counts as true; 0, 2 or 0xFF all read as false.
bool sFlag(CByteCursor& cursor) {
	return cursor.readUInt8() == 1;
}

} // namespace

CLAMEAudioCodecEncodingSettings::CLAMEAudioCodecEncodingSettings(const CData& data) {
	UInt64 length = data.getLength();
	if (length == 0)
		return;
	CByteCursor cursor(data, CByteCursor::kBigEndian);
	UInt8 version = cursor.readUInt8();
	if ((version == kVersion1) && (length >= kVersion1MinimumLength)) {
		mEnforceStrictISOCompliance = sFlag(cursor);
		mMethod = cursor.readUInt8();
		mStereoMode = cursor.readUInt8();
		// After the version and three one-byte fields the cursor already stands at 4; the explicit
		// positions pin each field to its fixed offset.
		cursor.setPosition(kVersion1BitRateOffset);
		mBitRate = cursor.readUInt32();
		cursor.setPosition(kVersion1QualityOffset);
		mQuality = cursor.readUInt8();
	} else if ((version == kVersion2) && (length >= kVersion2MinimumLength)) {
		mEnforceStrictISOCompliance = sFlag(cursor);
		mMinimumStrictlyEnforced = sFlag(cursor);
		mMethod = cursor.readUInt8();
		mStereoMode = cursor.readUInt8();
		cursor.setPosition(kVersion2BitRatesOffset);
		mBitRate = cursor.readUInt32();
		mMinimumBitRate = cursor.readUInt32();
		mMaximumBitRate = cursor.readUInt32();
		cursor.setPosition(kVersion2QualityOffset);
		mQuality = cursor.readUInt8();
	} else if ((version == kVersion3) && (length >= kVersion3MinimumLength)) {
		// Version 3 orders its flags differently from version 2: strict ISO compliance comes
		// third, after the hard minimum.
		mAllowSampleRateAdjustment = sFlag(cursor);
		mMinimumStrictlyEnforced = sFlag(cursor);
		mEnforceStrictISOCompliance = sFlag(cursor);
		mMethod = cursor.readUInt8();
		mStereoMode = cursor.readUInt8();
		mQuality = cursor.readUInt8();
		cursor.setPosition(kVersion3BitRatesOffset);
		mBitRate = cursor.readUInt32();
		mMinimumBitRate = cursor.readUInt32();
		mMaximumBitRate = cursor.readUInt32();
	} else if ((version == kVersion4) && (length >= kVersion4Length)) {
		mAllowSampleRateAdjustment = sFlag(cursor);
		mMinimumStrictlyEnforced = sFlag(cursor);
		mAudioIsCopyrighted = sFlag(cursor);
		mOriginalMaterial = sFlag(cursor);
		mEnforceStrictISOCompliance = sFlag(cursor);
		mMethod = cursor.readUInt8();
		mStereoMode = cursor.readUInt8();
		mQuality = cursor.readUInt8();
		// Bytes 9 to 11 are skipped so the bit rates start at 12, where getData writes them after
		// its three zero bytes.
		cursor.skip(kVersion4ReservedAfterQuality);
		mBitRate = cursor.readUInt32();
		mMinimumBitRate = cursor.readUInt32();
		mMaximumBitRate = cursor.readUInt32();
	}
}

CData CLAMEAudioCodecEncodingSettings::getData() const {
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt8(kVersion4);
	writer.writeUInt8(mAllowSampleRateAdjustment ? 1 : 0);
	writer.writeUInt8(mMinimumStrictlyEnforced ? 1 : 0);
	writer.writeUInt8(mAudioIsCopyrighted ? 1 : 0);
	writer.writeUInt8(mOriginalMaterial ? 1 : 0);
	writer.writeUInt8(mEnforceStrictISOCompliance ? 1 : 0);
	// Only the low byte is stored, so a method of 258 comes back as 2.
	writer.writeUInt8(UInt8(mMethod & 0xFF));
	writer.writeUInt8(UInt8(mStereoMode & 0xFF));
	writer.writeUInt8(mQuality);
	writer.writeZeros(kVersion4ReservedAfterQuality);
	writer.writeUInt32(mBitRate);
	writer.writeUInt32(mMinimumBitRate);
	writer.writeUInt32(mMaximumBitRate);
	return writer.getData();
}

void runLAMEAudioCodecUI(const SAudioCodecSettingsUIInfo& info, UInt32 mode) {
	// The none mode and a missing track leave the settings untouched.
	if ((mode == CAudioCodecEncodingSettings::kSettingsUIModeNone) || (info.mAudioTrackMediaInfo == nullptr))
		return;
	CAudioTrackMediaInfo& track = *info.mAudioTrackMediaInfo;
	// Empty or unreadable data comes back as the 24 bytes of the defaults; a version 1 to 3 record
	// keeps its values in the version 4 layout.
	track.setCodecSettings(CLAMEAudioCodecEncodingSettings(track.getCodecSettings()).getData());
}
