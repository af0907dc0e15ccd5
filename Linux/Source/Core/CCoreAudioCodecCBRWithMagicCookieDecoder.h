// CCoreAudioCodecCBRWithMagicCookieDecoder: packets of one size whose codec
// configuration comes from the media file (QDesign Music 2).
#pragma once

#include "CCoreAudioCodecCBRDecoder.h"

class CCoreAudioCodecCBRWithMagicCookieDecoder : public CCoreAudioCodecCBRDecoder {
public:
	using CCoreAudioCodecCBRDecoder::CCoreAudioCodecCBRDecoder;

	// The decode callbacks' configuration.
	CData getMagicCookie() override;
};
