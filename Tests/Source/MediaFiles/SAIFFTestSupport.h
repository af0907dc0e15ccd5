// What the AIFF tests share: reading a file through the media file registry
// as the importer and the file reader do, the tools' decoding as reference,
// and the decoded samples in the tools' forms.
#pragma once

#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CURLX.h"
#include "SReadMediaFile.h"
#include "SWAVETestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

inline CFileX sAIFFFile(const std::string& path) {
	return sMediaFileAt(path);
}

inline std::string sAIFFFixturePath(const std::string& name) {
	return sTestFixturePath("AIFF", name);
}

// Reading through the registry, under the names the AIFF tests use.
using SAIFFReadFile = SReadMediaFile;

inline void sAIFFIdentify(const std::string& path, SAIFFReadFile& file) {
	sIdentifyMediaFile(path, file);
}

inline void sAIFFRead(const std::string& path, SAIFFReadFile& file) {
	sReadMediaFile(path, file);
}

// Integer samples as ffmpeg's s32le gives them: each container's value in
// the format's byte order, sign-extended (offset binary turned signed) and
// moved to the top bits.
inline std::string sAIFFToS32(const std::string& bytes, const CAudioTrackMediaInfo& format) {
	UInt32 container = CAudioData::getBytesPerSample(format.getBitDepth());
	bool bigEndian = format.getDataIsBigEndian();
	std::string out;
	for (size_t offset = 0; offset + container <= bytes.size(); offset += container) {
		UInt32 value = 0;
		for (UInt32 i = 0; i < container; i++) {
			UInt32 shift = bigEndian ? 8 * (container - 1 - i) : 8 * i;
			value |= UInt32(UInt8(bytes[offset + i])) << shift;
		}
		value <<= 32 - (8 * container);
		if (format.getDataIsOffsetBinary())
			value ^= 0x80000000u;
		out += sLE(value, 4);
	}
	return out;
}

// Little-endian 32-bit floats as values.
inline std::vector<float> sAIFFFloats(const std::string& bytes) {
	std::vector<float> values(bytes.size() / 4);
	for (size_t i = 0; i < values.size(); i++) {
		UInt32 bits = 0;
		for (UInt32 b = 0; b < 4; b++)
			bits |= UInt32(UInt8(bytes[(4 * i) + b])) << (8 * b);
		float value;
		static_assert(sizeof(value) == sizeof(bits));
		std::memcpy(&value, &bits, sizeof(value));
		values[i] = value;
	}
	return values;
}
