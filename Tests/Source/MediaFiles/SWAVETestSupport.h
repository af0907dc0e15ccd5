// What the tests of the WAVE reader and of the chunk layouts it shares with
// other containers have in common: byte helpers, a metadata provider that
// can exclude items, and the start-up of codecs and media file types.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CData.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CMetadataObject.h"
#include "CString.h"
#include "PlatformAudioCodecRegistrations.h"

#include <set>
#include <string>

inline std::string sWAVEBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

inline CData sWAVEData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

inline std::string sWAVEUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// Little-endian numbers as bytes.
inline std::string sLE(UInt64 value, UInt32 byteCount) {
	std::string bytes;
	for (UInt32 i = 0; i < byteCount; i++)
		bytes += char((value >> (8 * i)) & 0xFF);
	return bytes;
}

inline std::string sBE(UInt64 value, UInt32 byteCount) {
	std::string bytes;
	for (UInt32 i = byteCount; i > 0; i--)
		bytes += char((value >> (8 * (i - 1))) & 0xFF);
	return bytes;
}

// Metadata to write whose provider excludes some items, as a resolver of
// metadata settings does.
class CExcludingMetadata : public CMetadataObject {
public:
	bool isValueIncluded(OSType itemID) const override { return mExcluded.count(itemID) == 0; }

	std::set<OSType> mExcluded;
};

// The codecs and media file types, registered and started once per process.
inline void sStartWAVEMediaFiles() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}
