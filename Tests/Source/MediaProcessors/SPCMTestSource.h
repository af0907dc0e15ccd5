// What the converter and channel unit tests share: formats made in one call,
// a source unit that hands out given PCM bytes in any format, and a reader
// that pulls a unit's output until its end.
#pragma once

#include "CAudioDataArray.h"
#include "CAudioMPU.h"
#include "CErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

struct SFormatShape {
	OSType mCodec = CAudioTrackMediaInfo::kCodecTypeIDFloatPCM;
	UInt8 mBits = 32;
	Float32 mRate = 44100.0f;
	UInt16 mChannels = CAudioTrackMediaInfo::kChannelsMono;
	bool mInterleaved = true;
	bool mBigEndian = false;
	bool mOffsetBinary = false;
};

inline std::unique_ptr<CAudioTrackMediaInfo> sMakeFormat(const SFormatShape& shape) {
	auto format = std::make_unique<CAudioTrackMediaInfo>(nullptr);
	format->setCodecTypeID(shape.mCodec);
	format->setBitDepth(shape.mBits);
	format->setSampleRate(shape.mRate);
	format->setChannels(shape.mChannels);
	format->setDataIsInterleaved(shape.mInterleaved);
	format->setDataIsBigEndian(shape.mBigEndian);
	format->setDataIsOffsetBinary(shape.mOffsetBinary);
	return format;
}

// 32-bit floats as the bytes of one buffer.
inline std::vector<UInt8> sFloatBytes(const std::vector<Float32>& samples) {
	std::vector<UInt8> bytes(samples.size() * sizeof(Float32));
	if (!bytes.empty())
		std::memcpy(bytes.data(), samples.data(), bytes.size());
	return bytes;
}

inline std::vector<Float32> sFloats(const std::vector<UInt8>& bytes) {
	std::vector<Float32> samples(bytes.size() / sizeof(Float32));
	if (!samples.empty())
		std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Float32));
	return samples;
}

// Hands out the bytes of its buffers (one per channel of a planar format,
// else one) in reads of at most mFramesPerRead frames, then end of data. A
// mode-0 request moves to its position taken at the format's rate. Each
// array gets the position of its first frame in samples, each read info the
// frames read.
class CPCMTestSourceMPU : public CAudioMPU {
public:
	CPCMTestSourceMPU(const CAudioTrackMediaInfo& format, std::vector<std::vector<UInt8>> buffers)
	    : CAudioMPU(0, 1), mBuffers(std::move(buffers)) {
		setAudioTrackOutFormat(0, format);
		UInt32 bytesPerSample = format.getBitDepth() / 8;
		mBytesPerFrame = (mBuffers.size() == 1) ? bytesPerSample * format.getChannelCount() : bytesPerSample;
	}
	~CPCMTestSourceMPU() override {
		if (mDestroyedCount != nullptr)
			(*mDestroyedCount)++;
	}

	UInt64 getFrameCount() const { return mBuffers[0].size() / mBytesPerFrame; }

	void logInstance(OSType, UInt32, UInt32 indent) override { logIndentedLine(indent, CString("PCM source")); }
	UInt64 readAudioData(UInt32, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                     const SMPUReadRequest* request) override {
		mReadCount++;
		mModes.push_back(request->mMode);
		Float32 rate = getAudioTrackOutFormat(0)->getSampleRate(false);
		if (request->mMode == SMPUReadRequest::kModeFromPosition) {
			CTimeInfo position = *request->mPosition;
			position.setSampleRate(rate);
			mPosition = position.getSampleCount();
		}
		if (mPosition >= mFailAt)
			return mFailure;
		if (mPosition >= getFrameCount())
			return CMPU::kEndOfDataError;
		// A joiner may hand each of its inputs its whole array.
		EXPECT_GE(data->getCount(), mBuffers.size());
		UInt64 frames = std::min<UInt64>({mFramesPerRead, getFrameCount() - mPosition, mFailAt - mPosition,
		                                  data->getMainAudioData()->getBufferByteCount() / mBytesPerFrame});
		CTimeInfo time(CTimeInfo::kFormatSamples, mPosition, rate);
		for (UInt32 i = 0; i < mBuffers.size(); i++) {
			CAudioData& audioData = *data->getAudioData(i);
			std::memcpy(audioData.getData(), mBuffers[i].data() + (mPosition * mBytesPerFrame),
			            frames * mBytesPerFrame);
			audioData.setUsedByteCount(UInt32(frames * mBytesPerFrame));
			audioData.setFrameCount(UInt32(frames));
			audioData.setPacketCount(UInt32(frames));
			audioData.setTime(time);
		}
		data->setTime(time);
		readInfo->mDuration = CTimeInfo(CTimeInfo::kFormatSamples, frames, rate);
		mPosition += frames;
		return 0;
	}
	void resetInstance() override { mResetCount++; }

	UInt32 mFramesPerRead = 1000;
	// From this frame on, reads answer mFailure.
	UInt64 mFailAt = std::numeric_limits<UInt64>::max();
	UInt64 mFailure = 0;
	UInt32 mReadCount = 0;
	UInt32 mResetCount = 0;
	std::vector<UInt32> mModes;
	UInt64 mPosition = 0;
	// Counts the source's destruction, when set.
	int* mDestroyedCount = nullptr;

private:
	std::vector<std::vector<UInt8>> mBuffers;
	UInt32 mBytesPerFrame = 0;
};

// What a unit's output gave until it stopped: the bytes of each buffer, the
// time and frame count of every read, the durations read, and the error
// that ended it.
struct SPulled {
	std::vector<std::vector<UInt8>> mBuffers;
	std::vector<CTimeInfo> mTimes;
	std::vector<UInt32> mFrameCounts;
	Float64 mDurationSeconds = 0.0;
	UInt64 mEnd = 0;
};

// Reads the unit's output track into an array made for the format until a
// read fails (at most maxReads reads); the first read carries the request.
inline SPulled sPullAll(CMPU& unit, const CAudioTrackMediaInfo& outputFormat,
                        const SMPUReadRequest& firstRequest = kMPUReadContinue, UInt32 maxReads = 100000) {
	SPulled pulled;
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(outputFormat));
	pulled.mBuffers.resize(data->getCount());
	const SMPUReadRequest* request = &firstRequest;
	for (UInt32 read = 0; read < maxReads; read++) {
		SMPUReadInfo readInfo;
		UInt64 error = unit.readAudioData(0, data.get(), &readInfo, request);
		request = &kMPUReadContinue;
		if (error != 0) {
			pulled.mEnd = error;
			break;
		}
		pulled.mDurationSeconds += readInfo.mDuration.getSecondCount();
		pulled.mTimes.push_back(data->getTime());
		pulled.mFrameCounts.push_back(data->getMainAudioData()->getFrameCount());
		for (UInt32 i = 0; i < data->getCount(); i++) {
			const CAudioData& audioData = *data->getAudioData(i);
			pulled.mBuffers[i].insert(pulled.mBuffers[i].end(), audioData.getData(),
			                          audioData.getData() + audioData.getUsedByteCount());
		}
	}
	return pulled;
}
