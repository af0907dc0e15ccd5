// Writing a file as the file writer does: a destination of one track, the
// registry's write type for it, the encoder's first input format, and
// deterministic samples in buffers of an awkward size.
#pragma once

#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "SMediaFileTestSupport.h"
#include "SReadMediaFile.h"
#include "SWAVETestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

class CMultiFileMediaInfo;
class CMetadataValueProvider;

// What to write: the destination track, the source asset, the metadata to
// write, the write options and the file settings record.
struct SMediaFileWriteRequest {
	OSType mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM;
	UInt8 mBitDepth = 16;
	Float32 mSampleRate = 44100.0f;
	UInt16 mChannels = 2;
	UInt32 mFrameCount = 1000;
	const CMultiFileMediaInfo* mSource = nullptr;
	const CMetadataValueProvider* mMetadata = nullptr;
	UInt32 mWriteOptions = 0;
	CData mFileSettings;
	// Stops after prepareForWrite and one buffer, abandoning the output.
	bool mAbandon = false;
};

// Deterministic noise bytes.
inline std::string sNoiseSamples(size_t byteCount) {
	std::string samples;
	UInt32 seed = 12345;
	for (size_t i = 0; i < byteCount; i++) {
		seed = (seed * 1103515245u) + 12345u;
		samples += char(seed >> 16);
	}
	return samples;
}

// Little-endian 32-bit floats of a sine per channel, so that lossy encoders
// get real audio.
inline std::string sSineFloatSamples(UInt32 frameCount, UInt32 channelCount) {
	std::string samples;
	for (UInt32 frame = 0; frame < frameCount; frame++)
		for (UInt32 channel = 0; channel < channelCount; channel++) {
			float value = 0.5f * std::sin(float(frame) * 0.05f * float(channel + 1));
			UInt32 bits;
			std::memcpy(&bits, &value, 4);
			samples += sLE(bits, 4);
		}
	return samples;
}

// The samples to write, given the encoder's input format.
using SMediaFileSampleMaker =
    std::function<std::string(const CAudioTrackMediaInfo& input, UInt32 frameCount, UInt32 channelCount)>;

// A sine for a float input (the companded and lossy encoders), noise for
// integer samples.
inline std::string sNoiseOrSineSamples(const CAudioTrackMediaInfo& input, UInt32 frameCount, UInt32 channelCount) {
	if (input.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM)
		return sSineFloatSamples(frameCount, channelCount);
	return sNoiseSamples(size_t(frameCount) * CAudioData::getBytesPerSample(input.getBitDepth()) * channelCount);
}

// Writes a file of the type through the registry's write type; the samples
// given come back in outSamples.
inline UInt64 sWriteMediaFile(OSType fileType, const std::string& path, const SMediaFileWriteRequest& request,
                              std::string* outSamples = nullptr,
                              const SMediaFileSampleMaker& makeSamples = sNoiseOrSineSamples) {
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(fileType);
	destination.setFileSettings(request.mFileSettings);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(request.mCodec);
	track.setBitDepth(request.mBitDepth);
	track.setSampleRate(request.mSampleRate);
	track.setChannels(request.mChannels);

	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(fileType);
	EXPECT_NE(writeInfo, nullptr);
	if (writeInfo == nullptr)
		return kParamError;
	std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(sMediaFileAt(path), destination));
	EXPECT_NE(mediaFile, nullptr);
	if (!mediaFile)
		return kParamError;
	mediaFile->setMetadataSource(request.mSource, request.mMetadata, request.mWriteOptions);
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

	UInt32 channelCount = CAudioTrackMediaInfo::getChannelCount(request.mChannels);
	UInt32 frameSize = CAudioData::getBytesPerSample(input.getBitDepth()) * channelCount;
	std::string samples = makeSamples(input, request.mFrameCount, channelCount);
	if (outSamples != nullptr)
		*outSamples = samples;

	const UInt32 kFramesPerBuffer = 333;
	for (UInt32 frame = 0; frame < request.mFrameCount; frame += kFramesPerBuffer) {
		UInt32 frames = std::min(kFramesPerBuffer, request.mFrameCount - frame);
		CAudioData buffer(CData(samples.data() + (frame * frameSize), frames * frameSize), frames, frames);
		error = mediaFile->writeAudioData(0, buffer);
		if (error != 0)
			return error;
		if (request.mAbandon)
			return 0;
	}
	UInt32 outValue = 0;
	return mediaFile->completeWriting(&outValue);
}

// A write type's factory (createWriteMediaFile).
using SMediaFileWriteFactory = CMediaFile* (*)(const CFileX& file, CFileMediaInfo& fileMediaInfo);

// A track the factory is given, and whether it makes a media file of it.
struct SWriteFactoryCase {
	OSType mCodec;
	UInt8 mBitDepth;
	bool mMade;
};

// Each track (marked offset binary) through the factory: a media file is made
// or not as the case says, and a made one has set the track to big-endian
// samples that are not offset binary.
inline void sExpectBigEndianWriteFactory(SMediaFileWriteFactory createWriteMediaFile, const std::string& path,
                                         std::initializer_list<SWriteFactoryCase> cases) {
	for (const SWriteFactoryCase& row : cases) {
		SCOPED_TRACE(sMediaFileUTF8(CString(row.mCodec, true, CString::kOSType)) + " " + std::to_string(row.mBitDepth));
		CFileMediaInfo destination(nullptr);
		CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
		track.setCodecTypeID(row.mCodec);
		track.setBitDepth(row.mBitDepth);
		track.setDataIsOffsetBinary(true);
		std::unique_ptr<CMediaFile> mediaFile(createWriteMediaFile(sMediaFileAt(path), destination));
		EXPECT_EQ(mediaFile != nullptr, row.mMade);
		if (row.mMade) {
			EXPECT_TRUE(track.getDataIsBigEndian());
			EXPECT_FALSE(track.getDataIsOffsetBinary());
		}
	}
}

// A 16-bit output the factory makes and that is prepared, then dropped
// unfinished: its file exists while it is open and is removed with it.
inline void sExpectAbandonedOutputRemoved(SMediaFileWriteFactory createWriteMediaFile, const std::string& file) {
	{
		CFileMediaInfo destination(nullptr);
		CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
		track.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track.setBitDepth(16);
		std::unique_ptr<CMediaFile> mediaFile(createWriteMediaFile(sMediaFileAt(file), destination));
		ASSERT_NE(mediaFile, nullptr);
		ASSERT_EQ(mediaFile->prepareForWrite(), 0u);
		EXPECT_TRUE(sMediaFileAt(file).exists());
	}
	EXPECT_FALSE(sMediaFileAt(file).exists());
}
