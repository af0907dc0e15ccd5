/*
 * Reads and writes the Vorbis encoder's settings record. The constructor starts from the member
 * defaults and overwrites them only when the version byte and the length match a known form.
 * getData always writes version 2, so reading and then writing upgrades a version 1 record, as
 * runVorbisAudioCodecUI does.
 */
#include "CVorbisAudioCodecEncodingSettings.h"

#include "CAudioTrackMediaInfo.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"

#include <cmath>

namespace {

constexpr UInt8 kVersion1 = 1;
constexpr UInt8 kVersion2 = 2;
constexpr UInt64 kVersion1MinimumLength = 12;
constexpr UInt64 kVersion2Length = 20;

// A flag byte counts only when it is exactly 1.
constexpr UInt8 kFlagTrue = 1;

// A NaN or infinite stored quality becomes the default 0.5; finite values pass through unclamped.
Float32 sQualityOrDefault(Float32 quality) {
	return std::isfinite(quality) ? quality : CVorbisAudioCodecEncodingSettings::kDefaultQuality;
}

} // namespace

CVorbisAudioCodecEncodingSettings::CVorbisAudioCodecEncodingSettings(const CData& data) {
	CByteCursor cursor(data, CByteCursor::kBigEndian);
	UInt8 version = cursor.readUInt8();
	// A version 2 record shorter than 20 bytes keeps every default rather than a mix.
	if ((version == kVersion2) && (data.getLength() >= kVersion2Length)) {
		mAverageBitrateMinimumEnabled = cursor.readUInt8() == kFlagTrue;
		mAverageBitrateMaximumEnabled = cursor.readUInt8() == kFlagTrue;
		mEncodeBasedOn = cursor.readUInt8();
		mAverageBitrate = cursor.readUInt32();
		mAverageBitrateMinimum = cursor.readUInt32();
		mAverageBitrateMaximum = cursor.readUInt32();
		mQuality = sQualityOrDefault(cursor.readFloat32());
	} else if ((version == kVersion1) && (data.getLength() >= kVersion1MinimumLength)) {
		mEncodeBasedOn = cursor.readUInt8();
		// Steps over offsets 2 and 3 to reach the bit rate at offset 4; the minimum and maximum
		// keep their defaults.
		cursor.skip(2);
		mAverageBitrate = cursor.readUInt32();
		mQuality = sQualityOrDefault(cursor.readFloat32());
	}
}

CData CVorbisAudioCodecEncodingSettings::getData() const {
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt8(kVersion2);
	writer.writeUInt8(mAverageBitrateMinimumEnabled ? kFlagTrue : 0);
	writer.writeUInt8(mAverageBitrateMaximumEnabled ? kFlagTrue : 0);
	// Only the low byte is kept: 257 reads back as 1, which means quality based.
	writer.writeUInt8(UInt8(mEncodeBasedOn));
	writer.writeUInt32(mAverageBitrate);
	writer.writeUInt32(mAverageBitrateMinimum);
	writer.writeUInt32(mAverageBitrateMaximum);
	writer.writeFloat32(mQuality);
	return writer.getData();
}

void runVorbisAudioCodecUI(const SAudioCodecSettingsUIInfo& info, UInt32 mode) {
	if (mode == CAudioCodecEncodingSettings::kSettingsUIModeNone)
		return;
	if (AssertFailIfNil(info.mAudioTrackMediaInfo))
		return;
	CVorbisAudioCodecEncodingSettings settings(info.mAudioTrackMediaInfo->getCodecSettings());
	info.mAudioTrackMediaInfo->setCodecSettings(settings.getData());
}
