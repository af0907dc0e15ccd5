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
#include "SWAVETestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

inline CFileX sAIFFFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

inline std::string sAIFFFixturePath(const std::string& name) {
	return sTestFixturePath("AIFF", name);
}

// A file identified through the registry, and what its reading media file
// decodes.
struct SAIFFReadFile {
	bool mIdentified = false;
	CFileMediaInfo mFileMediaInfo{nullptr};
	CMediaFileMetadata mMetadata;
	// The decoder's format and the bytes it delivered, in order.
	CAudioTrackMediaInfo mDecodedFormat{nullptr};
	std::string mDecoded;
	UInt64 mReadError = 0;

	CAudioTrackMediaInfo& track() { return *mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0); }
};

inline void sAIFFIdentify(const std::string& path, SAIFFReadFile& file) {
	CFileX fixture = sAIFFFile(path);
	file.mIdentified = CMediaFileRegistry::canIDFile(fixture, file.mFileMediaInfo, file.mMetadata);
}

// Identifies and reads the whole track in buffers of an awkward size.
inline void sAIFFRead(const std::string& path, SAIFFReadFile& file) {
	sAIFFIdentify(path, file);
	if (!file.mIdentified)
		return;
	CFileX fixture = sAIFFFile(path);
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(fixture, file.mFileMediaInfo));
	ASSERT_NE(mediaFile, nullptr);
	ASSERT_EQ(mediaFile->prepareForRead(), 0u);
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getDecodingAudioTrackMediaInfos(0);
	ASSERT_GE(formats.getCount(), 1u);
	file.mDecodedFormat = *formats.getAt(0);
	mediaFile->setDecodingAudioTrackMediaInfo(0, *formats.getAt(0));
	CAudioData buffer(1000);
	for (;;) {
		UInt64 error = mediaFile->readAudioData(0, buffer, kMediaReadRequestNext);
		if (error != 0) {
			file.mReadError = error;
			break;
		}
		file.mDecoded.append(reinterpret_cast<const char*>(buffer.getData()), buffer.getUsedByteCount());
	}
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

// What a tool writes to its standard output; the test fails when the tool is
// missing or fails.
inline std::string sAIFFToolOutput(const std::vector<std::string>& arguments) {
	std::string output;
	EXPECT_TRUE(sHasTool(arguments[0])) << arguments[0] << " is needed to judge the samples";
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << arguments[0] << " could not read the file";
	return output;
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
