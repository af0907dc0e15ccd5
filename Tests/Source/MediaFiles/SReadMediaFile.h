// Reading a file as the importer and the file reader do: identified through
// the media file registry, then decoded whole by its reading media file; and
// the output of the real tools that judge the decoded samples.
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

inline CFileX sMediaFileAt(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// A file identified through the registry, and what its reading media file
// decodes.
struct SReadMediaFile {
	bool mIdentified = false;
	CFileMediaInfo mFileMediaInfo{nullptr};
	CMediaFileMetadata mMetadata;
	// The decoder's format and the bytes it delivered, in order.
	CAudioTrackMediaInfo mDecodedFormat{nullptr};
	std::string mDecoded;
	UInt64 mReadError = 0;

	CAudioTrackMediaInfo& track() { return *mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0); }
};

inline void sIdentifyMediaFile(const std::string& path, SReadMediaFile& file) {
	CFileX mediaFile = sMediaFileAt(path);
	file.mIdentified = CMediaFileRegistry::canIDFile(mediaFile, file.mFileMediaInfo, file.mMetadata);
}

// Identifies and reads the whole track in buffers of an awkward size.
inline void sReadMediaFile(const std::string& path, SReadMediaFile& file) {
	sIdentifyMediaFile(path, file);
	if (!file.mIdentified)
		return;
	std::unique_ptr<CMediaFile> mediaFile(
	    CMediaFileRegistry::createReadMediaFile(sMediaFileAt(path), file.mFileMediaInfo));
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

// What a tool writes to its standard output; the test fails when the tool is
// missing or fails.
inline std::string sToolOutput(const std::vector<std::string>& arguments) {
	std::string output;
	EXPECT_TRUE(sHasTool(arguments[0])) << arguments[0] << " is needed to judge the file";
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << arguments[0] << " could not read the file";
	return output;
}

// Integer samples as ffmpeg's s32le gives them: each container's value in
// the given byte order, sign-extended (offset binary turned signed) and moved
// to the top bits.
inline std::string sToS32(const std::string& bytes, UInt8 bitDepth, bool bigEndian, bool offsetBinary) {
	UInt32 container = CAudioData::getBytesPerSample(bitDepth);
	std::string out;
	for (size_t offset = 0; offset + container <= bytes.size(); offset += container) {
		UInt32 value = 0;
		for (UInt32 i = 0; i < container; i++) {
			UInt32 shift = bigEndian ? 8 * (container - 1 - i) : 8 * i;
			value |= UInt32(UInt8(bytes[offset + i])) << shift;
		}
		value <<= 32 - (8 * container);
		if (offsetBinary)
			value ^= 0x80000000u;
		out += sLE(value, 4);
	}
	return out;
}

// The same in the format's byte order and offset binary flag.
inline std::string sToS32(const std::string& bytes, const CAudioTrackMediaInfo& format) {
	return sToS32(bytes, format.getBitDepth(), format.getDataIsBigEndian(), format.getDataIsOffsetBinary());
}

// The little-endian 32-bit float sample at the index.
inline Float32 sFloat32LE(const std::string& bytes, size_t index) {
	UInt32 bits = 0;
	for (UInt32 b = 0; b < 4; b++)
		bits |= UInt32(UInt8(bytes[(4 * index) + b])) << (8 * b);
	Float32 value;
	static_assert(sizeof(value) == sizeof(bits));
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

// The samples read against ffmpeg's decoding of the file at path: as s32le
// for integer samples, as f32le when the decoder delivers 32-bit floats.
inline void sExpectDecodedAsFFmpeg(const std::string& path, const SReadMediaFile& file, UInt64 frameCount,
                                   UInt32 channelCount, bool asFloat) {
	if (asFloat) {
		std::string reference = sToolOutput({"ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-"});
		EXPECT_EQ(file.mDecodedFormat.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		EXPECT_EQ(file.mDecodedFormat.getBitDepth(), 32);
		EXPECT_EQ(reference.size(), frameCount * 4 * channelCount);
		EXPECT_TRUE(file.mDecoded == reference);
	} else {
		std::string reference = sToolOutput({"ffmpeg", "-v", "error", "-i", path, "-f", "s32le", "-"});
		EXPECT_EQ(reference.size(), frameCount * 4 * channelCount);
		EXPECT_TRUE(sToS32(file.mDecoded, file.mDecodedFormat) == reference);
	}
}
