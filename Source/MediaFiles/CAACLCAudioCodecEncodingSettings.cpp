/*
 * Supplies the AAC low complexity encoder's bit-rate menus: one constant-rate menu for every
 * sample rate, and range menus chosen by sample rate.
 */
#include "CAACLCAudioCodecEncodingSettings.h"

#include "CAudioTrackMediaInfo.h"
#include "CMediaInfoBitrateInfo.h"

#include <iterator>

TPtrArray<const CMediaInfoBitrateInfo*>
CAACLCAudioCodecEncodingSettings::getBitRateInfos(const CAudioTrackMediaInfo& audioTrackMediaInfo,
                                                  SInt32 bitrateControlMode) {
	// Constant rates do not depend on the sample rate; the ranges grow with
	// it.
	static constexpr SBitRateMenu kMenus[] = {
	    {false, {0, 0}, {64, 72, 80, 96, 112, 128, 144, 160, 192, 224, 256, 288, 320}},
	    {true, {8000, 0}, {16, 20, 24, 28, 32, 40, 48}},
	    {true, {11025, 0}, {16, 20, 24, 28, 32, 40, 48, 56, 64}},
	    {true, {12000, 0}, {24, 28, 32, 40, 48, 56, 64}},
	    {true, {16000, 0}, {24, 28, 32, 40, 48, 56, 64, 72, 80, 96}},
	    {true, {22050, 24000}, {32, 40, 48, 56, 64, 72, 80, 96, 112, 128}},
	    {true, {32000, 0}, {48, 56, 64, 72, 80, 96, 112, 128, 144, 160, 192}},
	    {true, {0, 0}, {64, 72, 80, 96, 112, 128, 144, 160, 192, 224, 256, 288, 320}},
	};
	// Function-local statics, built once, because the returned list holds pointers into them.
	static const CMediaInfoBitrateInfo sRecommended(UInt32(kBitrateRecommended), CString("Recommended"));
	// The track's sample rate must equal a listed rate exactly. For example, 22050 and 24000 share
	// a menu whose ranges start at 32 kbit/s, and 48000 takes the final catch-all menu.
	return CAACAudioCodecEncodingSettings::getBitRateInfos(
	    sRecommended, kMenus, std::size(kMenus), audioTrackMediaInfo.getSampleRate(false), bitrateControlMode);
}
