/*
 * Builds the bit-rate menu of the low-delay AAC encoder from a static table of menus keyed by
 * sample rate. Each key appears twice, once with the flag false and once with it true. The table,
 * a shared "Recommended" entry and the track's sample rate go to the base class builder.
 */
#include "CAACLDAudioCodecEncodingSettings.h"

#include "CAudioTrackMediaInfo.h"
#include "CMediaInfoBitrateInfo.h"

#include <iterator>

TPtrArray<const CMediaInfoBitrateInfo*>
CAACLDAudioCodecEncodingSettings::getBitRateInfos(const CAudioTrackMediaInfo& audioTrackMediaInfo,
                                                  SInt32 bitrateControlMode) {
	// The low-delay encoder skips some rates of the low-complexity menus
	// (no 256 or 288 kbps, fewer ranges).
	static constexpr SBitRateMenu kMenus[] = {
	    {false, {16000, 0}, {24, 32, 48, 64, 80, 96}},
	    {false, {22050, 24000}, {32, 48, 64, 80, 96, 112, 128, 144}},
	    {false, {32000, 0}, {48, 64, 80, 96, 112, 128, 144, 160, 192}},
	    {false, {0, 0}, {64, 80, 96, 112, 128, 144, 160, 192, 224, 320}},
	    {true, {16000, 0}, {24, 32, 48, 64, 80, 96}},
	    {true, {22050, 24000}, {32, 48, 64, 80, 96, 112, 128, 144}},
	    {true, {32000, 0}, {48, 64, 80, 96, 112, 128, 144, 160, 192}},
	    {true, {0, 0}, {64, 80, 96, 112, 128, 144, 160, 192, 224, 320}},
	};
	// A function-local static is built on the first call and lives until exit, so every returned
	// list can keep its address across calls.
	static const CMediaInfoBitrateInfo sRecommended(UInt32(kBitrateRecommended), CString("Recommended"));
	return CAACAudioCodecEncodingSettings::getBitRateInfos(
	    sRecommended, kMenus, std::size(kMenus), audioTrackMediaInfo.getSampleRate(false), bitrateControlMode);
}
