// A writing media file whose behaviour a test sets: it creates its file with
// a few bytes, records every buffer written to it, and completes with a
// chosen error and a chosen name index, after a chosen count of completion
// parts. It stands in for a format where a
// test needs several tracks, failures or another extension at completion.
#pragma once

#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "CVideoTrackMediaInfo.h"

#include <string>
#include <utility>
#include <vector>

struct STestMediaFileBehaviour {
	UInt64 mPrepareError = 0;
	UInt64 mWriteError = 0;
	UInt64 mCompleteError = 0;
	UInt32 mNameIndex = 0;
	// Written buffers as (track, frames); video as (track + 100, frames).
	std::vector<std::pair<UInt32, UInt32>> mWrites;
	UInt32 mCompletions = 0;
	// Parts of the completion done ahead of completeWriting, and the calls
	// of continueCompletingWriting (the last one finds no part left).
	UInt32 mCompletionParts = 0;
	UInt32 mCompletionPartCalls = 0;
	// Error of the call after this many parts, when not 0.
	UInt64 mCompletionPartError = 0;
	UInt32 mCreations = 0;
	std::vector<std::string> mCreatedPaths;

	static STestMediaFileBehaviour& shared() {
		static STestMediaFileBehaviour sBehaviour;
		return sBehaviour;
	}
	static void reset() { shared() = STestMediaFileBehaviour(); }
};

class CTestMediaFile : public CMediaFile {
public:
	using CMediaFile::completeWriting;
	using CMediaFile::prepareForWrite;
	using CMediaFile::writeAudioData;
	using CMediaFile::writeVideoData;

	CTestMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) : CMediaFile(file, fileMediaInfo) {
		mAudioFormat.setChannels(CAudioTrackMediaInfo::kChannelsMono);
		STestMediaFileBehaviour::shared().mCreations++;
		STestMediaFileBehaviour::shared().mCreatedPaths.push_back(getPath().getCString().getChars());
	}
	~CTestMediaFile() override = default;

	static CMediaFile* create(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
		return new CTestMediaFile(file, fileMediaInfo);
	}

	UInt64 prepareForWrite() override {
		if (STestMediaFileBehaviour::shared().mPrepareError != 0)
			return STestMediaFileBehaviour::shared().mPrepareError;
		UInt64 error = open(3);
		if (error == 0)
			error = write(CString("written"));
		return error;
	}
	UInt64 writeAudioData(UInt32 trackIndex, const CAudioData& audioData) override {
		STestMediaFileBehaviour::shared().mWrites.emplace_back(trackIndex, audioData.getFrameCount());
		return STestMediaFileBehaviour::shared().mWriteError;
	}
	UInt64 writeVideoData(UInt32 trackIndex, const CData&) override {
		STestMediaFileBehaviour::shared().mWrites.emplace_back(trackIndex + 100, 1);
		return STestMediaFileBehaviour::shared().mWriteError;
	}
	UInt64 continueCompletingWriting(bool& outMore) override {
		STestMediaFileBehaviour& behaviour = STestMediaFileBehaviour::shared();
		outMore = false;
		if (behaviour.mCompletionPartCalls++ < behaviour.mCompletionParts) {
			outMore = true;
			return 0;
		}
		return behaviour.mCompletionPartError;
	}
	UInt64 completeWriting(UInt32* outValue) override {
		STestMediaFileBehaviour::shared().mCompletions++;
		(void)close();
		*outValue = STestMediaFileBehaviour::shared().mNameIndex;
		return STestMediaFileBehaviour::shared().mCompleteError;
	}
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(UInt32) override {
		return TPtrArray<CAudioTrackMediaInfo*>(&mAudioFormat, false);
	}
	void setEncodingAudioTrackMediaInfo(UInt32, const CAudioTrackMediaInfo& format) override { mAudioFormat = format; }
	TPtrArray<CVideoTrackMediaInfo*> getEncodingVideoTrackMediaInfos(UInt32) override {
		return TPtrArray<CVideoTrackMediaInfo*>(&mVideoFormat, false);
	}
	void setEncodingVideoTrackMediaInfo(UInt32, const CVideoTrackMediaInfo& format) override { mVideoFormat = format; }

private:
	CAudioTrackMediaInfo mAudioFormat{nullptr};
	CVideoTrackMediaInfo mVideoFormat{nullptr};
};

constexpr OSType kTestFileType = sFourCharCode("Test");

// The write type of test media files, registered on first use.
inline const CMediaFileWriteInfo& sTestWriteInfo() {
	static const CMediaFileWriteInfo* sWriteInfo =
	    CMediaFileRegistry::registerWriteFile(kTestFileType, CString("Test"), nullptr, CTestMediaFile::create, nullptr);
	return *sWriteInfo;
}
