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
#include "TestSupport.h"

#include <gtest/gtest.h>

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
