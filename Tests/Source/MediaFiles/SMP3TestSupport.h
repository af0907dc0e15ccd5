// What the MP3 file tests share: the start-up of codecs, file types and the
// ID3 family, files by path, ffprobe's answers, and writing a tone through
// the MP3 write type as the file writer unit does.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CAudioData.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMP3MediaFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CURLX.h"
#include "ID3MetadataItems.h"
#include "PlatformAudioCodecRegistrations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

inline void sStartMP3MediaFiles() {
	static bool sStarted = [] {
		sRegisterID3MetadataItems();
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

inline CFileX sMP3File(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

inline std::string sMP3FixturePath(const std::string& name) {
	return sTestFixturePath("MP3", name);
}

inline std::string sMP3UTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// One value that ffprobe reports for the file ("stream=duration",
// "format_tags=title"); empty when it reports none.
inline std::string sMP3Probe(const std::string& path, const std::string& entry) {
	std::string output;
	EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", entry, "-of",
	                    "default=noprint_wrappers=1:nokey=1", path},
	                   "", &output),
	          0)
	    << "ffprobe could not read " << path;
	while (!output.empty() && ((output.back() == '\n') || (output.back() == '\r')))
		output.pop_back();
	return output;
}

// Interleaved 16-bit tones (440 Hz left, 660 Hz right) at amplitude 8000.
inline std::vector<SInt16> sMP3Tone(UInt32 frameCount, UInt32 channelCount, Float32 sampleRate) {
	std::vector<SInt16> samples;
	for (UInt32 frame = 0; frame < frameCount; frame++)
		for (UInt32 channel = 0; channel < channelCount; channel++) {
			Float64 frequency = (channel == 0) ? 440.0 : 660.0;
			samples.push_back(SInt16(8000.0 * std::sin(2.0 * std::numbers::pi * frequency * frame / sampleRate)));
		}
	return samples;
}

// What to write through the MP3 write type.
struct SMP3WriteRequest {
	Float32 mSampleRate = 44100.0f;
	UInt16 mChannels = 2;
	UInt32 mFrameCount = 22050;
	CData mCodecSettings;
	CData mFileSettings;
	const CMetadataValueProvider* mMetadata = nullptr;
	UInt32 mWriteOptions = 0;
	// Stop before completeWriting and destroy the file object.
	bool mAbandon = false;
};

// Writes the tone in buffers of 1000 frames; the first error.
inline UInt64 sWriteMP3(const std::string& path, const SMP3WriteRequest& request) {
	sStartMP3MediaFiles();
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(CMP3MediaFile::kFileTypeMP3);
	destination.setFileSettings(request.mFileSettings);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(CMP3MediaFile::kCodecIDLAME);
	track.setBitDepth(32);
	track.setSampleRate(request.mSampleRate);
	track.setChannels(request.mChannels);
	track.setCodecSettings(request.mCodecSettings);

	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(CMP3MediaFile::kFileTypeMP3);
	EXPECT_NE(writeInfo, nullptr);
	if (writeInfo == nullptr)
		return kParamError;
	std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(sMP3File(path), destination));
	EXPECT_NE(mediaFile, nullptr);
	if (!mediaFile)
		return kParamError;
	mediaFile->setMetadataSource(nullptr, request.mMetadata, request.mWriteOptions);
	UInt64 error = mediaFile->prepareForWrite();
	if (error != 0)
		return error;
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getEncodingAudioTrackMediaInfos(0);
	EXPECT_EQ(formats.getCount(), 1u);
	if (formats.getCount() == 0)
		return kParamError;
	CAudioTrackMediaInfo input(nullptr);
	input = *formats.getAt(0);
	mediaFile->setEncodingAudioTrackMediaInfo(0, input);

	std::vector<SInt16> samples = sMP3Tone(request.mFrameCount, request.mChannels, request.mSampleRate);
	constexpr UInt32 kFramesPerBuffer = 1000;
	for (UInt32 frame = 0; frame < request.mFrameCount; frame += kFramesPerBuffer) {
		UInt32 frames = std::min(kFramesPerBuffer, request.mFrameCount - frame);
		CData bytes(samples.data() + size_t(frame) * request.mChannels, frames * request.mChannels * 2);
		CAudioData buffer(bytes, frames, frames);
		error = mediaFile->writeAudioData(0, buffer);
		if (error != 0)
			return error;
	}
	if (request.mAbandon)
		return 0;
	UInt32 outValue = 0;
	return mediaFile->completeWriting(&outValue);
}
