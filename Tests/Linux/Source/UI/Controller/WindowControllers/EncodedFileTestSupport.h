// Writing a real file through the engine with a destination as the settings
// windows left it, and reading what outside tools report of it.
#pragma once

#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "CURLX.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

// Samples of a sine per channel in the encoder's input format: 32-bit
// floats, or integers of the input's depth and byte order.
inline std::string sSineSamples(const CAudioTrackMediaInfo& input, UInt32 frameCount, UInt32 channelCount) {
	bool isFloat = input.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM;
	UInt32 bytes = CAudioData::getBytesPerSample(input.getBitDepth());
	std::string samples;
	for (UInt32 frame = 0; frame < frameCount; frame++)
		for (UInt32 channel = 0; channel < channelCount; channel++) {
			double value = 0.5 * std::sin(double(frame) * 0.0626 * double(channel + 1));
			UInt64 bits = 0;
			if (isFloat) {
				float sample = float(value);
				UInt32 word;
				std::memcpy(&word, &sample, 4);
				bits = word;
			} else {
				double scale = double((UInt64(1) << (input.getBitDepth() - 1)) - 1);
				bits = UInt64(SInt64(std::lround(value * scale)));
			}
			for (UInt32 index = 0; index < bytes; index++) {
				UInt32 shift = input.getDataIsBigEndian() ? 8 * (bytes - 1 - index) : 8 * index;
				samples += char((bits >> shift) & 0xFF);
			}
		}
	return samples;
}

// Writes frameCount frames of a sine to the path through the destination's
// write type, with the destination's file and codec settings. 0 on success.
inline UInt64 sWriteDestination(const CFileMediaInfo& destinationToCopy, const std::string& path, UInt32 frameCount) {
	CFileMediaInfo destination(nullptr);
	destination = destinationToCopy;
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(destination.getFileTypeID());
	EXPECT_NE(writeInfo, nullptr);
	if (writeInfo == nullptr)
		return kParamError;
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(file, destination));
	EXPECT_NE(mediaFile, nullptr);
	if (!mediaFile)
		return kParamError;
	mediaFile->setMetadataSource(nullptr, nullptr, 0);
	UInt64 error = mediaFile->prepareForWrite();
	if (error != 0)
		return error;
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getEncodingAudioTrackMediaInfos(0);
	EXPECT_GE(formats.getCount(), 1u);
	if (formats.getCount() == 0)
		return kParamError;
	CAudioTrackMediaInfo input(nullptr);
	input = *formats.getAt(0);
	mediaFile->setEncodingAudioTrackMediaInfo(0, input);

	UInt32 channelCount =
	    CAudioTrackMediaInfo::getChannelCount(destination.getAudioTrackMediaInfoAtIndex(0)->getChannels());
	UInt32 frameSize = CAudioData::getBytesPerSample(input.getBitDepth()) * channelCount;
	std::string samples = sSineSamples(input, frameCount, channelCount);
	constexpr UInt32 kFramesPerBuffer = 1024;
	for (UInt32 frame = 0; frame < frameCount; frame += kFramesPerBuffer) {
		UInt32 frames = std::min(kFramesPerBuffer, frameCount - frame);
		CAudioData buffer(CData(samples.data() + (size_t(frame) * frameSize), frames * frameSize), frames, frames);
		error = mediaFile->writeAudioData(0, buffer);
		if (error != 0)
			return error;
	}
	UInt32 outValue = 0;
	return mediaFile->completeWriting(&outValue);
}

// The standard output of the tool run with the arguments; a failed run fails
// the test.
inline std::string sToolOutput(const std::vector<std::string>& arguments) {
	std::string output;
	EXPECT_TRUE(sHasTool(arguments[0])) << arguments[0] << " is needed to judge the written file";
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << arguments[0] << " failed";
	return output;
}

// The value ffprobe reports for one entry of the first audio stream (or of
// the format with "format=").
inline std::string sFFprobe(const std::string& path, const std::string& entries) {
	bool ofFormat = entries.rfind("format=", 0) == 0;
	std::vector<std::string> arguments = {"ffprobe", "-v", "error"};
	if (!ofFormat) {
		arguments.push_back("-select_streams");
		arguments.push_back("a:0");
	}
	arguments.insert(arguments.end(), {"-show_entries", ofFormat ? entries : "stream=" + entries, "-of",
	                                   "default=noprint_wrappers=1:nokey=1", path});
	std::string output = sToolOutput(arguments);
	while (!output.empty() && ((output.back() == '\n') || (output.back() == '\r')))
		output.pop_back();
	return output;
}
