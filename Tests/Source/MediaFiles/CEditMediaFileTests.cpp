// The editable media file: the hidden sample file, writing and committing
// runs of blocks, segment edits checked against a plain model of the
// timeline, reading the selection and the visible channels, the overview
// pyramids, the mapped sample data, zero crossings and undo states.
#include "CAudioData.h"
#include "CEditMediaFile.h"
#include "CFolderX.h"
#include "CMacOSApplication.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CEditMediaFileTests {

namespace {

// A file of one track of the channels at 48000 Hz.
std::unique_ptr<CEditMediaFile> sMakeFile(UInt16 channels) {
	CFileMediaInfo info(nullptr);
	CAudioTrackMediaInfo* track = info.newAudioTrackMediaInfo();
	track->setChannels(channels);
	track->setSampleRate(48000.0f);
	return std::make_unique<CEditMediaFile>(info);
}

// A recognisable sample for every frame and channel, exact in Float32.
Float32 sSample(UInt64 frame, UInt16 channel) {
	return Float32(SInt32(frame % 2000) - 1000) / 1024.0f + Float32(channel) / 8.0f;
}

std::vector<Float32> sFrames(UInt64 firstFrame, UInt64 frameCount, UInt16 channels) {
	std::vector<Float32> samples;
	for (UInt64 frame = firstFrame; frame < firstFrame + frameCount; frame++)
		for (UInt16 channel = 0; channel < channels; channel++)
			samples.push_back(sSample(frame, channel));
	return samples;
}

// Writes the samples as one run, in buffers of at most bufferFrames frames.
void sWriteRun(CEditMediaFile& file, std::vector<Float32> samples, UInt64 bufferFrames = 10000) {
	UInt16 channels = file.getChannelCount();
	ASSERT_EQ(file.prepareForWrite(), 0u);
	for (UInt64 first = 0; first < samples.size() / channels; first += bufferFrames) {
		UInt64 count = std::min<UInt64>(bufferFrames, samples.size() / channels - first);
		UInt32 bytes = UInt32(count * channels * sizeof(Float32));
		CAudioData audioData(&samples[first * channels], bytes, bytes, UInt32(count), UInt32(count));
		ASSERT_EQ(file.writeAudioData(0, audioData), 0u);
	}
	UInt32 outValue = 0;
	ASSERT_EQ(file.completeWriting(&outValue), 0u);
}

// Every sample of the selection, read on from its start in buffers of the
// byte count; also counts the reads.
std::vector<Float32> sReadSelection(CEditMediaFile& file, UInt32 bufferBytes = 4096, UInt32* readCount = nullptr) {
	std::vector<Float32> samples;
	CAudioData audioData(bufferBytes);
	UInt32 reads = 0;
	for (;;) {
		UInt64 error = file.readAudioData(0, audioData, kMediaReadRequestNext);
		if (error != 0) {
			EXPECT_EQ(error, kFileEndOfFileError);
			EXPECT_EQ(audioData.getUsedByteCount(), 0u);
			break;
		}
		reads++;
		const auto* data = reinterpret_cast<const Float32*>(audioData.getData());
		samples.insert(samples.end(), data, data + audioData.getUsedByteCount() / sizeof(Float32));
		if (reads > 100000)
			break;
	}
	if (readCount != nullptr)
		*readCount = reads;
	return samples;
}

std::vector<Float32> sReadAll(CEditMediaFile& file, UInt32 bufferBytes = 4096) {
	(void)file.setSelection(0, file.getDuration());
	return sReadSelection(file, bufferBytes);
}

} // namespace

TEST(CEditMediaFile, SampleFileIsHiddenInTheTemporaryFolderAndGoesWithTheObject) {
	std::vector<std::string> paths;
	std::set<std::string> names;
	{
		std::vector<std::unique_ptr<CEditMediaFile>> files;
		// Made back to back: each gets a file of its own.
		for (int i = 0; i < 8; i++)
			files.push_back(sMakeFile(2));
		for (const auto& file : files) {
			std::string name = sMediaFileUTF8(file->getName());
			ASSERT_GT(name.size(), 1u);
			EXPECT_EQ(name[0], '.');
			EXPECT_EQ(name.find_first_not_of("0123456789", 1), std::string::npos) << name;
			EXPECT_TRUE(file->isOpen());
			EXPECT_TRUE(file->exists());
			EXPECT_TRUE(std::filesystem::equivalent(
			    std::filesystem::path(sMediaFileUTF8(file->getPath())).parent_path(),
			    std::filesystem::path(sMediaFileUTF8(CFolderX::getTemporaryFolder().getPath()))));
			names.insert(name);
			paths.push_back(sMediaFileUTF8(file->getPath()));
		}
	}
	EXPECT_EQ(names.size(), 8u);
	for (const std::string& path : paths)
		EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

TEST(CEditMediaFile, TrackDescribesTheFloatSamples) {
	CFileMediaInfo info(nullptr);
	CAudioTrackMediaInfo* track = info.newAudioTrackMediaInfo();
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setBitDepth(16);
	track->setChannels(0x0106);
	track->setSampleRate(96000.0f);
	CEditMediaFile file(info);

	TPtrArray<CAudioTrackMediaInfo*> encoding = file.getEncodingAudioTrackMediaInfos(0);
	ASSERT_EQ(encoding.getCount(), 1u);
	EXPECT_EQ(encoding[0]->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(encoding[0]->getBitDepth(), 32);
	EXPECT_EQ(encoding[0]->getChannels(), 0x0106);
	EXPECT_EQ(file.getChannelCount(), 6);
	EXPECT_EQ(file.getSampleRate(), 96000.0f);
	EXPECT_EQ(file.getDuration(), 0u);
	EXPECT_EQ(file.prepareForRead(), 0u);
}

TEST(CEditMediaFile, WrittenRunsReadBackOnceCommitted) {
	auto file = sMakeFile(2);
	// 70000 frames: a full block of 65536 and the start of the next.
	sWriteRun(*file, sFrames(0, 70000, 2), 3000);
	EXPECT_EQ(file->getDuration(), 0u);
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);
	EXPECT_EQ(file->getDuration(), 70000u);
	SEditMediaFileEditState state = file->getEditState();
	ASSERT_EQ(state.mSegments.size(), 2u);
	EXPECT_EQ(state.mSegments[0].mFrameCount, 65536u);
	EXPECT_EQ(state.mSegments[1].mFrameCount, 4464u);
	// The track's duration follows.
	EXPECT_EQ(file->getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getDuration().getSampleCount(), 70000u);

	EXPECT_EQ(sReadAll(*file), sFrames(0, 70000, 2));
	// One read delivers from one segment only.
	UInt32 reads = 0;
	(void)file->setSelection(0, 70000);
	EXPECT_EQ(sReadSelection(*file, 1 << 20, &reads).size(), 140000u);
	EXPECT_EQ(reads, 2u);

	// A second run goes in before the first.
	sWriteRun(*file, sFrames(100000, 500, 2));
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);
	std::vector<Float32> expected = sFrames(100000, 500, 2);
	std::vector<Float32> first = sFrames(0, 70000, 2);
	expected.insert(expected.end(), first.begin(), first.end());
	EXPECT_EQ(sReadAll(*file), expected);
}

TEST(CEditMediaFile, SegmentEditsMatchAPlainTimeline) {
	auto file = sMakeFile(2);
	std::vector<Float32> model = sFrames(0, 5000, 2);
	sWriteRun(*file, model, 700);
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);

	auto insertSilence = [&](UInt64 frame, UInt64 length) {
		ASSERT_EQ(file->insertSilence(frame, length), 0u);
		model.insert(model.begin() + SInt64(frame * 2), size_t(length * 2), 0.0f);
	};
	auto remove = [&](UInt64 start, UInt64 length) {
		file->removeSamples(start, length);
		UInt64 frames = model.size() / 2;
		start = std::min(start, frames);
		length = std::min(length, frames - start);
		model.erase(model.begin() + SInt64(start * 2), model.begin() + SInt64((start + length) * 2));
	};
	auto insertRun = [&](UInt64 frame, UInt64 firstFrame, UInt64 frameCount) {
		std::vector<Float32> run = sFrames(firstFrame, frameCount, 2);
		sWriteRun(*file, run, 333);
		ASSERT_EQ(file->commitWrittenSamples(frame), 0u);
		model.insert(model.begin() + SInt64(frame * 2), run.begin(), run.end());
	};

	struct SStep {
		const char* mName;
		std::function<void()> mEdit;
	};
	const SStep kSteps[] = {
	    {"silence inside a segment", [&] { insertSilence(1234, 100); }},
	    {"silence at the start", [&] { insertSilence(0, 10); }},
	    {"silence at the end", [&] { insertSilence(model.size() / 2, 25); }},
	    {"silence beside silence", [&] { insertSilence(1234 + 10, 50); }},
	    {"remove across segments", [&] { remove(1000, 400); }},
	    {"remove past the end", [&] { remove(model.size() / 2 - 20, 1000); }},
	    {"remove nothing", [&] { remove(100, 0); }},
	    {"remove from past the end", [&] { remove(1000000, 5); }},
	    {"run inside silence", [&] { insertRun(5, 9000, 1500); }},
	    {"run at the end", [&] { insertRun(model.size() / 2, 20000, 10); }},
	    {"remove the start", [&] { remove(0, 3); }},
	};
	for (const SStep& step : kSteps) {
		SCOPED_TRACE(step.mName);
		step.mEdit();
		EXPECT_EQ(file->getDuration(), model.size() / 2);
		EXPECT_EQ(sReadAll(*file, 1000), model);
		// Tidy: no empty segments, no silence beside silence.
		std::vector<SEditMediaFileSegment> segments = file->getEditState().mSegments;
		for (size_t i = 0; i < segments.size(); i++) {
			EXPECT_GT(segments[i].mFrameCount, 0u);
			if (i > 0) {
				EXPECT_FALSE((segments[i].mKind == SEditMediaFileSegment::kKindSilence) &&
				             (segments[i - 1].mKind == SEditMediaFileSegment::kKindSilence));
			}
		}
	}

	// Past the end nothing is inserted.
	UInt64 duration = file->getDuration();
	EXPECT_EQ(file->insertSilence(duration + 1, 10), kFileEndOfFileError);
	EXPECT_EQ(file->getDuration(), duration);
	sWriteRun(*file, sFrames(0, 10, 2));
	EXPECT_EQ(file->commitWrittenSamples(duration + 1), kFileEndOfFileError);
	EXPECT_EQ(file->getDuration(), duration);
	// The run waits for a commit that fits.
	ASSERT_EQ(file->commitWrittenSamples(duration), 0u);
	EXPECT_EQ(file->getDuration(), duration + 10);
}

TEST(CEditMediaFile, SelectionBoundsReadingAndPositionsCountFromItsStart) {
	auto file = sMakeFile(2);
	sWriteRun(*file, sFrames(0, 48000 * 3, 2));
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);

	// Clamped to the duration; the size counts 8 bytes a frame.
	EXPECT_EQ(file->setSelection(200000, 10), 0u);
	UInt64 start = 0, length = 0;
	file->getSelection(start, length);
	EXPECT_EQ(start, 144000u);
	EXPECT_EQ(length, 0u);
	EXPECT_EQ(file->setSelection(100000, 100000), 44000u * 8);
	EXPECT_EQ(file->setSelection(48000, 96000), 96000u * 8);
	EXPECT_EQ(sReadSelection(*file), sFrames(48000, 96000, 2));

	// Half a second given at 96000 Hz is 24000 frames at the file's rate.
	CAudioData audioData(800);
	CTimeInfo position(CTimeInfo::kFormatSamples, 48000, 96000.0f);
	SMediaReadRequest request{SMediaReadRequest::kModeFromPosition, &position};
	ASSERT_EQ(file->readAudioData(0, audioData, request), 0u);
	EXPECT_EQ(audioData.getFrameCount(), 100u);
	EXPECT_EQ(audioData.getTime().getSampleCount(), 72000u);
	const auto* data = reinterpret_cast<const Float32*>(audioData.getData());
	EXPECT_EQ(std::vector<Float32>(data, data + 200), sFrames(72000, 100, 2));
	// Reading on continues there.
	ASSERT_EQ(file->readAudioData(0, audioData, kMediaReadRequestNext), 0u);
	EXPECT_EQ(audioData.getTime().getSampleCount(), 72100u);

	// A position past the selection ends the read and rewinds to its start.
	CTimeInfo past(CTimeInfo::kFormatSamples, 96001, 48000.0f);
	SMediaReadRequest pastRequest{SMediaReadRequest::kModeFromPosition, &past};
	EXPECT_EQ(file->readAudioData(0, audioData, pastRequest), kFileEndOfFileError);
	EXPECT_EQ(audioData.getUsedByteCount(), 0u);
	ASSERT_EQ(file->readAudioData(0, audioData, kMediaReadRequestNext), 0u);
	EXPECT_EQ(audioData.getTime().getSampleCount(), 48000u);

	// An empty selection reads nothing.
	(void)file->setSelection(10, 0);
	EXPECT_EQ(file->readAudioData(0, audioData, kMediaReadRequestNext), kFileEndOfFileError);
}

TEST(CEditMediaFile, VisibleChannelsAreTheOnesRead) {
	auto file = sMakeFile(3);
	std::vector<Float32> written = sFrames(0, 1000, 3);
	sWriteRun(*file, written);
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);

	auto channels = [&](std::vector<int> picked) {
		std::vector<Float32> samples;
		for (UInt64 frame = 0; frame < 1000; frame++)
			for (int channel : picked)
				samples.push_back((channel < 0) ? 0.0f : written[frame * 3 + UInt64(channel)]);
		return samples;
	};
	struct SCase {
		const char* mName;
		UInt16 mCount;
		UInt32 mMask;
		UInt16 mDeliveredCount;
		std::vector<int> mChannels;
	};
	const SCase kCases[] = {
	    {"first and last", 2, 0b101, 2, {0, 2}},
	    {"middle", 1, 0b010, 1, {1}},
	    {"more bits than the count", 1, 0b110, 1, {1}},
	    // The mask names too few: the rest of the frame is silent.
	    {"fewer bits than the count", 2, 0b100, 2, {2, -1}},
	    {"count above the channels", 7, 0b1, 3, {0, 1, 2}},
	    {"count zero", 0, 0b1, 3, {0, 1, 2}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		file->setVisibleChannels(testCase.mCount, testCase.mMask);
		EXPECT_EQ(file->getVisibleChannelCount(), testCase.mDeliveredCount);
		TPtrArray<CAudioTrackMediaInfo*> decoding = file->getDecodingAudioTrackMediaInfos(0);
		ASSERT_EQ(decoding.getCount(), 1u);
		EXPECT_EQ(decoding[0]->getChannelCount(), testCase.mDeliveredCount);
		EXPECT_EQ(sReadAll(*file, 1200), channels(testCase.mChannels));
	}
	EXPECT_EQ(file->getVisibleChannelMask(), 0b111u);
}

TEST(CEditMediaFile, OverviewsGiveTheLevelsOfRanges) {
	auto file = sMakeFile(2);
	// A ramp per channel, so that every range has a known min and max.
	std::vector<Float32> samples;
	for (UInt64 frame = 0; frame < 140000; frame++) {
		samples.push_back(Float32(frame) / 1024.0f);
		samples.push_back(-Float32(frame) / 2048.0f);
	}
	sWriteRun(*file, samples, 9999);
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);
	ASSERT_EQ(file->insertSilence(100000, 1000), 0u);

	auto check = [&](UInt64 start, UInt64 count, UInt16 channel, Float32 expectedMin, Float32 expectedMax) {
		Float32 min = 7.0f, max = -7.0f;
		ASSERT_EQ(file->getMinMaxSample(start, count, channel, min, max), 0u);
		EXPECT_EQ(min, expectedMin);
		EXPECT_EQ(max, expectedMax);
	};
	struct SCase {
		const char* mName;
		UInt64 mStart;
		UInt64 mCount;
		UInt16 mChannel;
		Float32 mMin;
		Float32 mMax;
	};
	const SCase kCases[] = {
	    // Aligned ranges are exact at every level.
	    {"one 16-frame pair", 32, 16, 0, 32 / 1024.0f, 47 / 1024.0f},
	    {"256-frame pairs", 512, 512, 0, 512 / 1024.0f, 1023 / 1024.0f},
	    {"4096-frame pairs", 8192, 8192, 1, -16383 / 2048.0f, -8192 / 2048.0f},
	    {"a whole block", 0, 65536, 0, 0.0f, 65535 / 1024.0f},
	    {"both channels", 32, 16, CEditMediaFile::kAllChannels, -47 / 2048.0f, 47 / 1024.0f},
	    // Unaligned ranges take the whole pairs holding their ends.
	    {"unaligned 16-frame pairs", 20, 20, 0, 16 / 1024.0f, 47 / 1024.0f},
	    {"unaligned 256-frame pairs", 300, 300, 0, 256 / 1024.0f, 767 / 1024.0f},
	    // Silence counts as 0.
	    {"silence alone", 100100, 100, 1, 0.0f, 0.0f},
	    {"samples and silence", 99990, 20, 1, -99999 / 2048.0f, 0.0f},
	    {"nothing", 50, 0, 0, 0.0f, 0.0f},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		check(testCase.mStart, testCase.mCount, testCase.mChannel, testCase.mMin, testCase.mMax);
	}

	// Ranges past the end and unknown channels are caller errors.
	SMediaFileCheckCatcher catcher;
	Float32 min = 0.0f, max = 0.0f;
	EXPECT_EQ(file->getMinMaxSample(file->getDuration() - 5, 10, 0, min, max), kParamError);
	EXPECT_EQ(file->getMinMaxSample(0, 10, 2, min, max), kParamError);
	EXPECT_EQ(catcher.getCheckCount(), 2);
}

TEST(CEditMediaFile, SampleDataComesFromAMappingOfTheSampleFile) {
	auto file = sMakeFile(2);
	sWriteRun(*file, sFrames(0, 1000, 2));
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);
	// The second run starts on a page of its own.
	sWriteRun(*file, sFrames(5000, 30000, 2));
	ASSERT_EQ(file->commitWrittenSamples(1000), 0u);
	ASSERT_EQ(file->insertSilence(500, 77), 0u);

	UInt8 kind = 9;
	const Float32* samples = nullptr;
	UInt64 frameCount = 0;
	ASSERT_EQ(file->getSampleData(10, kind, samples, frameCount), 0u);
	EXPECT_EQ(kind, SEditMediaFileSegment::kKindSamples);
	EXPECT_EQ(frameCount, 490u); // to the silence
	EXPECT_EQ(std::vector<Float32>(samples, samples + 2 * frameCount), sFrames(10, 490, 2));

	ASSERT_EQ(file->getSampleData(520, kind, samples, frameCount), 0u);
	EXPECT_EQ(kind, SEditMediaFileSegment::kKindSilence);
	EXPECT_EQ(samples, nullptr);
	EXPECT_EQ(frameCount, 57u);

	UInt64 pageSize = CMacOSApplication::getPageSize();
	ASSERT_EQ(file->getSampleData(1077, kind, samples, frameCount), 0u);
	EXPECT_EQ(kind, SEditMediaFileSegment::kKindSamples);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(samples) % pageSize, 0u);
	// 65536 bytes of 8-byte frames.
	EXPECT_EQ(frameCount, 8192u);
	EXPECT_EQ(std::vector<Float32>(samples, samples + 2 * frameCount), sFrames(5000, 8192, 2));

	EXPECT_EQ(file->getSampleData(file->getDuration(), kind, samples, frameCount), kFileEndOfFileError);
}

// The sample data used to come from a memory map of the sample file: once
// another program cut the file short (a cleaner of the temporary folder, a
// truncate), the first read of the samples handed out past the file's new
// end stopped the program with SIGBUS. The samples handed out are now read
// into memory and stay as read; samples asked for after the cut are those
// the file still holds, or the end of the data, or the file's error.
TEST(CEditMediaFile, SampleDataStaysAsReadWhenTheSampleFileIsCutShort) {
	// Frame 1000 of two channels of Float32 is at byte 8000; its window starts
	// on the page that holds it and ends 65536 bytes further.
	const UInt64 kFrame = 1000;
	const UInt64 kFrameBytes = 8;
	const UInt64 kWindowStart =
	    (kFrame * kFrameBytes / CMacOSApplication::getPageSize()) * CMacOSApplication::getPageSize();
	const UInt64 kWholeWindowFrames = (kWindowStart + 65536 - kFrame * kFrameBytes) / kFrameBytes;
	struct SCase {
		const char* mName;
		// Cut before the samples are asked for, else after.
		bool mCutFirst;
		UInt64 mCutLength;
		UInt64 mError;
		UInt64 mFrameCount;
	};
	const SCase kCases[] = {
	    {"cut after the samples were read", false, 0, 0, kWholeWindowFrames},
	    {"cut to the middle of the window first", true, kFrame * kFrameBytes + 800, 0, 100},
	    {"cut to the middle of the frame first", true, kFrame * kFrameBytes + 4, kFileEndOfFileError, 0},
	    {"cut before the window first", true, kWindowStart, sMakePOSIXError(EINVAL), 0},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		auto file = sMakeFile(2);
		sWriteRun(*file, sFrames(0, 30000, 2));
		ASSERT_EQ(file->commitWrittenSamples(0), 0u);
		std::string samplePath = sMediaFileUTF8(file->getPath());
		UInt8 kind = 9;
		const Float32* samples = nullptr;
		UInt64 frameCount = 0;
		if (c.mCutFirst)
			ASSERT_EQ(::truncate(samplePath.c_str(), off_t(c.mCutLength)), 0);
		EXPECT_EQ(file->getSampleData(kFrame, kind, samples, frameCount), c.mError);
		if (!c.mCutFirst)
			ASSERT_EQ(::truncate(samplePath.c_str(), off_t(c.mCutLength)), 0);
		EXPECT_EQ(frameCount, c.mFrameCount);
		if (c.mError == 0)
			EXPECT_EQ(std::vector<Float32>(samples, samples + 2 * frameCount), sFrames(kFrame, frameCount, 2));
	}
}

TEST(CEditMediaFile, ZeroCrossingsAreFoundNearestFirst) {
	auto file = sMakeFile(1);
	// The sign changes every 240 frames, and no sample is near 0.
	std::vector<Float32> samples;
	for (UInt64 frame = 0; frame < 4800; frame++)
		samples.push_back((((frame / 240) % 2) == 0 ? 1.0f : -1.0f) * (0.1f + Float32(frame % 240) / 480.0f));
	sWriteRun(*file, samples);
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);
	ASSERT_EQ(file->insertSilence(4800, 100), 0u);

	struct SCase {
		const char* mName;
		UInt64 mFrame;
		UInt32 mDirections;
		UInt64 mMaxDistance;
		UInt64 mExpectedError;
		UInt64 mExpectedFrame;
	};
	const UInt32 kBoth = CEditMediaFile::kSearchBackward | CEditMediaFile::kSearchForward;
	const SCase kCases[] = {
	    {"forward", 100, CEditMediaFile::kSearchForward, 1000, 0, 240},
	    {"backward", 300, CEditMediaFile::kSearchBackward, 1000, 0, 240},
	    {"nearest either way", 470, kBoth, 1000, 0, 480},
	    {"at the crossing", 720, kBoth, 1000, 0, 720},
	    {"equally near: the earlier", 360, kBoth, 1000, 0, 240},
	    {"too far", 100, CEditMediaFile::kSearchForward, 100, kFileEndOfFileError, 0},
	    {"none backward", 100, CEditMediaFile::kSearchBackward, 1000, kFileEndOfFileError, 0},
	    {"silence", 4850, kBoth, 10, 0, 4850},
	    {"into the silence", 4790, CEditMediaFile::kSearchForward, 1000, 0, 4800},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		UInt64 found = 12345;
		EXPECT_EQ(file->findZeroCrossing(testCase.mFrame, 0, testCase.mDirections, testCase.mMaxDistance, found),
		          testCase.mExpectedError);
		if (testCase.mExpectedError == 0) {
			EXPECT_EQ(found, testCase.mExpectedFrame);
		}
	}
}

TEST(CEditMediaFile, EditStatePutsTheTimelineBack) {
	auto file = sMakeFile(2);
	sWriteRun(*file, sFrames(0, 3000, 2));
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);
	(void)file->setSelection(100, 2000);
	SEditMediaFileEditState before = file->getEditState();
	std::vector<Float32> content = sFrames(0, 3000, 2);

	file->removeSamples(50, 2500);
	ASSERT_EQ(file->insertSilence(10, 300), 0u);
	file->setSampleRate(44100.0f);
	EXPECT_EQ(file->getDuration(), 800u);

	file->setEditState(before);
	EXPECT_EQ(file->getDuration(), 3000u);
	EXPECT_EQ(file->getSampleRate(), 48000.0f);
	UInt64 start = 0, length = 0;
	file->getSelection(start, length);
	EXPECT_EQ(start, 100u);
	EXPECT_EQ(length, 2000u);
	EXPECT_EQ(sReadSelection(*file), sFrames(100, 2000, 2));
	EXPECT_EQ(sReadAll(*file), content);
}

TEST(CEditMediaFile, RateChangesKeepTheSamplesAndChannelsAreFixedOnceWritten) {
	auto file = sMakeFile(2);
	file->setChannels(1);
	EXPECT_EQ(file->getChannelCount(), 1);
	file->setChannels(2);
	sWriteRun(*file, sFrames(0, 4800, 2));
	ASSERT_EQ(file->commitWrittenSamples(0), 0u);

	file->setSampleRate(96000.0f);
	EXPECT_EQ(file->getDuration(), 4800u);
	CTimeInfo& duration = file->getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getDuration();
	EXPECT_EQ(duration.getSampleCount(), 4800u);
	EXPECT_FLOAT_EQ(duration.getSecondCount(), 0.05f);

	SMediaFileCheckCatcher catcher;
	file->setChannels(1);
	EXPECT_EQ(catcher.getCheckCount(), 1);
	EXPECT_EQ(file->getChannelCount(), 2);
	CAudioData audioData(64);
	EXPECT_EQ(file->readAudioData(1, audioData, kMediaReadRequestNext), kParamError);
	EXPECT_EQ(file->getDecodingAudioTrackMediaInfos(1).getCount(), 0u);
	EXPECT_EQ(catcher.getCheckCount(), 3);
}
} // namespace CEditMediaFileTests
