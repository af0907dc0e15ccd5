// What the processing unit tests share: the log lines, warnings and errors
// written since a test began (without time stamps), a catcher under which the
// internal check returns instead of stopping the process, the start-up of the
// codecs and media file types, and small units whose lives can be watched.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CAudioDataArray.h"
#include "CAudioMPU.h"
#include "CAudioOutputUnitMPU.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "COutputUnitMPU.h"
#include "CString.h"
#include "CURLX.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SRecordedLog.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using SProcessorLog = SRecordedLog;
using SProcessorCheckCatcher = SCheckCatcher;
using SProcessorTest = SRecordedLogTest;

inline CFileX sFileAt(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// The codecs and media file types, registered and started once per process.
inline void sStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

// The names of the test units alive; each unit adds itself when made and
// removes itself when destroyed, and counts its destructions.
struct SUnitLives {
	std::set<std::string> mAlive;
	std::vector<std::string> mDestroyed;
	std::vector<std::string> mResets;
};

// A source of 'fPCM' mono frames: mFrameCount frames in total, at most
// mFramesPerRead per read, each frame holding its index as a float. With
// several outputs, each output counts its own frames.
class CTestSourceMPU : public CAudioMPU {
public:
	CTestSourceMPU(SUnitLives& lives, const std::string& name, UInt32 outputCount, UInt32 frameCount)
	    : CAudioMPU(0, outputCount), mLives(lives), mName(name), mFrameCount(frameCount), mPositions(outputCount, 0) {
		mLives.mAlive.insert(mName);
		for (UInt32 i = 0; i < outputCount; i++) {
			CAudioTrackMediaInfo format(nullptr);
			format.setChannels(CAudioTrackMediaInfo::kChannelsMono);
			setAudioTrackOutFormat(i, format);
		}
	}
	~CTestSourceMPU() override {
		mLives.mAlive.erase(mName);
		mLives.mDestroyed.push_back(mName);
	}

	void logInstance(OSType, UInt32 track, UInt32 indent) override {
		logIndentedLine(indent, CString((mName + " track " + std::to_string(track)).c_str()));
	}
	UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                     const SMPUReadRequest* request) override {
		if (request->mMode == SMPUReadRequest::kModeFromPosition)
			mPositions[outputTrack] = UInt32(request->mPosition->getSampleCount());
		UInt32& position = mPositions[outputTrack];
		if (position >= mFrameCount)
			return kEndOfDataError;
		CAudioData& audioData = *data->getMainAudioData();
		UInt32 frames = std::min({mFramesPerRead, mFrameCount - position, audioData.getBufferByteCount() / 4});
		auto* samples = reinterpret_cast<Float32*>(audioData.getData());
		for (UInt32 i = 0; i < frames; i++)
			samples[i] = Float32(position + i);
		audioData.setUsedByteCount(frames * 4);
		audioData.setFrameCount(frames);
		audioData.setPacketCount(frames);
		position += frames;
		readInfo->mDuration = CTimeInfo(CTimeInfo::kFormatSamples, frames, 44100.0f);
		return 0;
	}
	void resetInstance() override { mLives.mResets.push_back(mName); }

	UInt32 mFramesPerRead = 1000;

private:
	SUnitLives& mLives;
	std::string mName;
	UInt32 mFrameCount;
	std::vector<UInt32> mPositions;
};

// Passes every read of its outputs on to the input of the same number.
class CTestPassMPU : public CAudioMPU {
public:
	CTestPassMPU(SUnitLives& lives, const std::string& name, UInt32 inputCount, UInt32 outputCount)
	    : CAudioMPU(inputCount, outputCount), mLives(lives), mName(name) {
		mLives.mAlive.insert(mName);
	}
	~CTestPassMPU() override {
		mLives.mAlive.erase(mName);
		mLives.mDestroyed.push_back(mName);
	}

	void logInstance(OSType, UInt32, UInt32 indent) override { logIndentedLine(indent, CString(mName.c_str())); }
	UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                     const SMPUReadRequest* request) override {
		return readAudioDataFromSource(std::min(outputTrack, getAudioTrackInCount() - 1), data, readInfo, request);
	}
	void resetInstance() override { mLives.mResets.push_back(mName); }

private:
	SUnitLives& mLives;
	std::string mName;
};

// Pulls its first input until the end; the frames read are kept.
class CTestOutputMPU : public CAudioOutputUnitMPU {
public:
	CTestOutputMPU(SUnitLives& lives, const std::string& name, UInt32 inputCount)
	    : CAudioOutputUnitMPU(inputCount), mLives(lives), mName(name) {
		mLives.mAlive.insert(mName);
	}
	~CTestOutputMPU() override {
		mLives.mAlive.erase(mName);
		mLives.mDestroyed.push_back(mName);
	}

	void logInstance(OSType, UInt32 track, UInt32 indent) override {
		logIndentedLine(indent, CString((mName + " input " + std::to_string(track)).c_str()));
	}
	UInt64 processNextAudioBuffer(SMPUReadInfo* readInfo, CTimeInfo*) override {
		if (!mData) {
			CAudioTrackMediaInfo format(nullptr);
			format.setChannels(CAudioTrackMediaInfo::kChannelsMono);
			mData.reset(newAudioDataArray(format));
		}
		UInt64 error = readAudioDataFromSource(0, mData.get(), readInfo, &kMPUReadContinue);
		if (error != 0)
			return error;
		const CAudioData& audioData = *mData->getMainAudioData();
		const auto* samples = reinterpret_cast<const Float32*>(audioData.getData());
		mSamples.insert(mSamples.end(), samples, samples + audioData.getFrameCount());
		return 0;
	}
	void resetInstance() override { mLives.mResets.push_back(mName); }

	std::vector<Float32> mSamples;

private:
	SUnitLives& mLives;
	std::string mName;
	std::unique_ptr<CAudioDataArray> mData;
};
