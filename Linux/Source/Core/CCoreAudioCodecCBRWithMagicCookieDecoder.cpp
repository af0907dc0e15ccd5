/*
 * Hands the converter the media file's codec configuration.
 */
#include "CCoreAudioCodecCBRWithMagicCookieDecoder.h"

CData CCoreAudioCodecCBRWithMagicCookieDecoder::getMagicCookie() {
	return getCallbackMagicCookie();
}
