// File media information: name, type, settings and owned tracks; the bit rate
// and longest duration of its tracks; deep copies, comparison and the
// dictionary form with several tracks, also as the platform's property list
// reader sees it.
#include "CFileMediaInfo.h"

#include "SMediaInfoTestSupport.h"
#include "SMetadataTestSupport.h"
#include "TestSupport.h"

#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileMediaInfoTests {

namespace {

// Adds nothing to SMetadataTest. The tests below use its warnings() and clearLog() to check what
// the log received while a dictionary was read.
class CFileMediaInfoTest : public SMetadataTest {};

// Gives a track a duration counted in samples. For example, 480000 samples at 48000 Hz is 10 s,
// which is the length the round-trip test expects for the whole file.
void sSetSamples(CMediaInfo& track, UInt64 count, Float32 rate) {
	track.getDuration().setSampleRate(rate);
	track.getDuration().setSampleCount(count);
}

// Gives a track a duration counted in frames. For example, 250 frames at 25 per second is 10 s,
// the same length as the audio tracks in sFillFile.
void sSetFrames(CMediaInfo& track, UInt64 count, Float32 rate) {
	track.getDuration().setFrameRate(rate);
	track.getDuration().setFrameCount(count);
}

// A WAVE-like file of two audio tracks and one video track, every value set.
void sFillFile(CFileMediaInfo& file) {
	// The four bytes of the settings are given with an explicit length. The plist test later reads
	// them back as the hex text 05776176.
	file.setFilename("Take 1.wav");
	file.setFileTypeID(sFourCharCode("WAVE"));
	file.setFileSettings(CData("\x05wav", 4));
	file.setString(sFourCharCode("TIT2"), "Session");

	// Tracks are created by the file and stay owned by it, so the returned pointers are only
	// configured here, never freed. The three bit rates add up to 6912000 + 500000 + 2000000 =
	// 9412000, the value sExpectFilledFile expects from getBitRate.
	CAudioTrackMediaInfo* first = file.newAudioTrackMediaInfo();
	first->setCodecTypeID(sFourCharCode("NONE"));
	first->setBitDepth(24);
	first->setSampleRate(48000.0f);
	first->setChannels(0x0106);
	first->setPeakValue(0.9f);
	first->setBitRate(6912000);
	sSetSamples(*first, 480000, 48000.0f);

	// This track leaves bit depth and sample rate at their defaults. Its 441000 samples at 44100
	// Hz also last 10 s, so every track in the file is equally long.
	CAudioTrackMediaInfo* second = file.newAudioTrackMediaInfo();
	second->setCodecTypeID(sFourCharCode("alac"));
	second->setCodecSettings(CData("\x01\x02", 2));
	second->setChannels(1);
	second->setBitRate(500000);
	sSetSamples(*second, 441000, 44100.0f);

	CVideoTrackMediaInfo* video = file.newVideoTrackMediaInfo();
	video->setCodecTypeID(sFourCharCode("avc1"));
	video->setFrameSize(1280.0f, 720.0f);
	video->setBitRate(2000000);
	sSetFrames(*video, 250, 25.0f);
}

// This helper runs on copies and rereads as well as on the source. The parent checks therefore
// prove that every track points at the file it now belongs to, not at the file it came from.
void sExpectFilledFile(CFileMediaInfo& file) {
	EXPECT_EQ(sUTF8(file.getFilename()), "Take 1.wav");
	EXPECT_EQ(file.getFileTypeID(), sFourCharCode("WAVE"));
	EXPECT_EQ(file.getFileSettings(), CData("\x05wav", 4));
	EXPECT_EQ(sUTF8(file.getString(sFourCharCode("TIT2"))), "Session");
	// ASSERT rather than EXPECT, so the index lookups below never run against a shorter list,
	// which would abort the process.
	ASSERT_EQ(file.getAudioTrackMediaInfoCount(), 2u);
	ASSERT_EQ(file.getVideoTrackMediaInfoCount(), 1u);

	CAudioTrackMediaInfo* first = file.getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(first->getParentMediaInfo(), &file);
	EXPECT_EQ(first->getCodecTypeID(), sFourCharCode("NONE"));
	EXPECT_EQ(first->getChannels(), 0x0106);
	EXPECT_EQ(first->getDuration().getSampleCount(), 480000u);
	CAudioTrackMediaInfo* second = file.getAudioTrackMediaInfoAtIndex(1);
	EXPECT_EQ(second->getParentMediaInfo(), &file);
	EXPECT_EQ(second->getCodecSettings(), CData("\x01\x02", 2));
	EXPECT_EQ(second->getChannels(), 1);
	CVideoTrackMediaInfo* video = file.getVideoTrackMediaInfoAtIndex(0);
	EXPECT_EQ(video->getParentMediaInfo(), &file);
	EXPECT_EQ(video->getCodecTypeID(), sFourCharCode("avc1"));
	EXPECT_EQ(video->getFrameWidth(), 1280.0f);
	EXPECT_EQ(video->getDuration().getFrameCount(), 250u);
	EXPECT_EQ(file.getBitRate(), 6912000u + 500000u + 2000000u);
}

} // namespace

TEST_F(CFileMediaInfoTest, ANewFileHasNoTracksNoBitRateAndNoDuration) {
	CMediaInfo parent;
	CFileMediaInfo file(&parent);
	// A file reports its own fixed type code, whatever parent it is given.
	EXPECT_EQ(file.getTypeID(), sFourCharCode("CFMI"));
	EXPECT_EQ(file.getParentMediaInfo(), &parent);
	EXPECT_EQ(sUTF8(file.getFilename()), "");
	EXPECT_EQ(file.getFileTypeID(), 0u);
	EXPECT_EQ(file.getFileSettings().getLength(), 0u);
	EXPECT_EQ(file.getAudioTrackMediaInfoCount(), 0u);
	EXPECT_EQ(file.getVideoTrackMediaInfoCount(), 0u);
	EXPECT_EQ(file.getBitRate(), 0u);
	// With no tracks, the computed duration is 0 s.
	EXPECT_EQ(file.getDuration().getSecondCount(), 0.0f);

	file.setParentMediaInfo(nullptr);
	EXPECT_EQ(file.getParentMediaInfo(), nullptr);
}

TEST_F(CFileMediaInfoTest, NewTracksAreDefaultTracksOwnedByTheFile) {
	CFileMediaInfo file(nullptr);
	CAudioTrackMediaInfo* audio = file.newAudioTrackMediaInfo();
	CVideoTrackMediaInfo* video = file.newVideoTrackMediaInfo();
	EXPECT_EQ(file.getAudioTrackMediaInfoAtIndex(0), audio);
	EXPECT_EQ(file.getVideoTrackMediaInfoAtIndex(0), video);
	EXPECT_EQ(audio->getParentMediaInfo(), &file);
	// A new track compares equal to a track built with no parent, even though this one's parent is
	// the file. So isEqual does not compare parents.
	EXPECT_TRUE(audio->isEqual(CAudioTrackMediaInfo(nullptr)));
	EXPECT_TRUE(video->isEqual(CVideoTrackMediaInfo(nullptr)));

	// Each removeAll call clears only its own kind of track, and removeAllTrackMediaInfos clears
	// both kinds.
	file.removeAllAudioTrackMediaInfos();
	EXPECT_EQ(file.getAudioTrackMediaInfoCount(), 0u);
	EXPECT_EQ(file.getVideoTrackMediaInfoCount(), 1u);
	file.newAudioTrackMediaInfo();
	file.removeAllVideoTrackMediaInfos();
	EXPECT_EQ(file.getAudioTrackMediaInfoCount(), 1u);
	EXPECT_EQ(file.getVideoTrackMediaInfoCount(), 0u);
	file.newVideoTrackMediaInfo();
	file.removeAllTrackMediaInfos();
	EXPECT_EQ(file.getAudioTrackMediaInfoCount() + file.getVideoTrackMediaInfoCount(), 0u);
}

TEST_F(CFileMediaInfoTest, AnIndexPastTheTracksFailsTheInternalCheck) {
	CFileMediaInfo file(nullptr);
	file.newAudioTrackMediaInfo();
	// An index past the end stops the process. EXPECT_DEATH runs the call in a child process, so
	// the test itself carries on.
	EXPECT_DEATH(file.getAudioTrackMediaInfoAtIndex(1), "");
	EXPECT_DEATH(file.getVideoTrackMediaInfoAtIndex(0), "");
}

// The tracks' rates are added as UInt32: 0xFFFFFFF0 + 0x20 wraps to 0x10, and adding 5 gives 0x15.
// The value set on the file itself is not added in. It is, however, what the dictionary's
// "bitRate" holds.
TEST_F(CFileMediaInfoTest, TheBitRateIsTheSumOfTheTracksAndWrapsLikeUInt32) {
	CFileMediaInfo file(nullptr);
	// The file's own bit rate is stored but not answered.
	file.setBitRate(1);
	file.newAudioTrackMediaInfo()->setBitRate(0xFFFFFFF0);
	file.newAudioTrackMediaInfo()->setBitRate(0x20);
	file.newVideoTrackMediaInfo()->setBitRate(5);
	EXPECT_EQ(file.getBitRate(), 0x15u);
	const CMediaInfo& mediaInfo = file;
	// The same answer comes through a base-class reference, so the summing override is reached
	// virtually.
	EXPECT_EQ(mediaInfo.getBitRate(), 0x15u);
	EXPECT_EQ(sInfoOf(file).getUInt32("bitRate"), 1u);
}

// The cases show the rules. On a tie, audio wins and the result is in samples (case one). A longer
// video gives the result in frames. A later, shorter track never replaces an earlier, longer one
// (the last case).
TEST_F(CFileMediaInfoTest, TheDurationIsTheLongestTrack) {
	struct SCase {
		const char* mName;
		Float32 mAudioSeconds[2];
		Float32 mVideoSeconds[2];
		Float32 mExpectedSeconds;
		bool mExpectFrames;
	};
	// 0 seconds: no such track.
	static const SCase kCases[] = {
	    {"audio and video of 10 s: the audio, in samples", {10.0f, 0.0f}, {10.0f, 0.0f}, 10.0f, false},
	    {"video of 12 s against audio of 10 s", {10.0f, 0.0f}, {12.0f, 0.0f}, 12.0f, true},
	    {"video only", {0.0f, 0.0f}, {8.0f, 0.0f}, 8.0f, true},
	    {"the second audio track is longest", {10.0f, 11.0f}, {10.5f, 0.0f}, 11.0f, false},
	    {"the second video track is longest", {10.0f, 11.0f}, {10.5f, 12.0f}, 12.0f, true},
	    {"a shorter first audio track", {2.0f, 1.0f}, {0.0f, 0.0f}, 2.0f, false},
	};
	// Each case starts from a fresh file, so the tracks and the cached duration of one case never
	// leak into the next.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CFileMediaInfo file(nullptr);
		// For example, 11 s becomes 11 × 48000 = 528000 samples. Video seconds become frames at 25
		// per second, and any fraction is truncated: 10.5 s gives 262 frames.
		for (Float32 seconds : testCase.mAudioSeconds)
			if (seconds > 0.0f)
				sSetSamples(*file.newAudioTrackMediaInfo(), UInt64(seconds * 48000.0f), 48000.0f);
		for (Float32 seconds : testCase.mVideoSeconds)
			if (seconds > 0.0f)
				sSetFrames(*file.newVideoTrackMediaInfo(), UInt64(seconds * 25.0f), 25.0f);

		// The duration comes back in the form of the longest track: frames at that track's rate,
		// or samples at its sample rate.
		CTimeInfo& duration = file.getDuration();
		EXPECT_EQ(duration.getSecondCount(), testCase.mExpectedSeconds);
		if (testCase.mExpectFrames) {
			EXPECT_EQ(duration.getFrameRate(), 25.0f);
			// For example, 12 s of video at 25 frames per second is 300 frames.
			EXPECT_EQ(duration.getFrameCount(), UInt64(testCase.mExpectedSeconds * 25.0f));
		} else {
			EXPECT_EQ(duration.getSampleRate(), 48000.0f);
			EXPECT_EQ(duration.getSampleCount(), UInt64(testCase.mExpectedSeconds * 48000.0f));
		}
	}
}

// 96000 samples at 48000 Hz is 2 s. Once the tracks are gone, getDuration keeps that last computed
// value instead of going back to the 0 s of a new file.
TEST_F(CFileMediaInfoTest, TheDurationComputedLastStaysWhenTheTracksGo) {
	CFileMediaInfo file(nullptr);
	sSetSamples(*file.newAudioTrackMediaInfo(), 96000, 48000.0f);
	EXPECT_EQ(file.getDuration().getSecondCount(), 2.0f);
	file.removeAllTrackMediaInfos();
	EXPECT_EQ(file.getDuration().getSecondCount(), 2.0f);
	EXPECT_EQ(file.getDuration().getSampleCount(), 96000u);
}

TEST_F(CFileMediaInfoTest, AFileWithSeveralTracksRoundTripsThroughItsDictionary) {
	CFileMediaInfo file(nullptr);
	sFillFile(file);

	// The file is read straight from its dictionary, with false meaning codec settings are not
	// ignored. No parent comes from the dictionary, so the one passed in is used.
	CFileMediaInfo inMemory(nullptr, sInfoOf(file), false);
	sExpectFilledFile(inMemory);
	EXPECT_TRUE(inMemory.isEqual(file));

	CMediaInfo parent;
	// SArchivedInfo writes the dictionary out to bytes and reads it back. That puts the written
	// form, which the next test parses as a property list, in the path.
	SArchivedInfo archived(file);
	CFileMediaInfo reread(&parent, archived.getInfo(), false);
	EXPECT_EQ(reread.getParentMediaInfo(), &parent);
	sExpectFilledFile(reread);
	EXPECT_TRUE(reread.isEqual(file));
	// Both compute the same longest duration from the same tracks.
	EXPECT_EQ(reread.getDuration().getSecondCount(), 10.0f);
	// Equality is checked again after both files have computed their duration, so computing it
	// does not upset the comparison.
	EXPECT_EQ(file.getDuration().getSecondCount(), 10.0f);
	EXPECT_TRUE(reread.isEqual(file));
	EXPECT_TRUE(warnings().empty());

	// Ignoring codec settings skips only the older key beside the fields;
	// settings among the metadata values stay.
	CFileMediaInfo withoutSettings(nullptr, archived.getInfo(), true);
	EXPECT_EQ(withoutSettings.getAudioTrackMediaInfoAtIndex(1)->getCodecSettings(), CData("\x01\x02", 2));
}

TEST_F(CFileMediaInfoTest, TheWrittenFormIsAPropertyListThatPlistlibReads) {
	// ASSERT makes a missing python3 a test failure, not a skip.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to read the archive with plistlib";
	CFileMediaInfo file(nullptr);
	sFillFile(file);
	SArchivedInfo archived(file);

	// Each key with the kind of its value, as the platform's reader sees them.
	static const char* const kScript = R"(
import plistlib, sys
info = plistlib.loads(sys.stdin.buffer.read())["info"]
def kind(v):
    return {bool: "bool", int: "int", float: "float", str: "str", bytes: "data", dict: "dict", list: "list"}[type(v)]
print(" ".join(k + ":" + kind(v) for k, v in sorted(info.items())))
audio = info["audioTracks"]
print(len(audio), audio[0]["codecTypeID"], audio[0]["bitDepth"], audio[0]["channels"], audio[0]["sampleRate"],
      audio[0]["dataIsInterleaved"], audio[1]["metadataMapInfo"]["Cdec"].hex())
video = info["videoTracks"]
print(len(video), video[0]["frameWidth"], video[0]["frameHeight"], video[0]["framerate"])
print(info["filename"], info["fileSettings"].hex(), info["duration"]["usingType"])
)";
	// The bytes are copied with an explicit length, so any zero bytes in the archive are kept
	// rather than ending the string.
	std::string bytes(reinterpret_cast<const char*>(archived.getBytes().getBytes()), archived.getBytes().getLength());
	std::string output;
	// The archive is fed to the script on standard input. The script's output is appended to the
	// failure message, so a Python error shows up in the log.
	ASSERT_EQ(sRunTool({"python3", "-c", kScript}, bytes, &output), 0) << output;
	// The keys come out sorted. 1313820229 is "NONE" read as a big-endian four-character code, and
	// 262 is the 0x0106 channels value. The video track's own framerate reads -1.0 because
	// sFillFile set only the duration's frame rate.
	EXPECT_EQ(output, "audioTracks:list bitRate:int duration:dict fileSettings:data fileTypeID:int filename:str "
	                  "metadataMapInfo:dict videoTracks:list\n"
	                  "2 1313820229 24 262 48000.0 True 0102\n"
	                  "1 1280.0 720.0 -1.0\n"
	                  "Take 1.wav 05776176 2\n");
}

TEST_F(CFileMediaInfoTest, AFileWithoutTracksOrSettingsWritesNoSuchKeys) {
	CFileMediaInfo file(nullptr);
	// Setting data and then empty data leaves the settings empty, so nothing of the earlier byte
	// is kept.
	file.setFileSettings(CData("x", 1));
	file.setFileSettings(CData());
	EXPECT_EQ(file.getFileSettings().getLength(), 0u);

	// Empty track lists and empty settings are left out of the dictionary. The filename and type
	// ID are still written while empty or zero.
	CDictionaryX info = sInfoOf(file);
	EXPECT_FALSE(info.containsKey("audioTracks"));
	EXPECT_FALSE(info.containsKey("videoTracks"));
	EXPECT_FALSE(info.containsKey("fileSettings"));
	EXPECT_TRUE(info.containsKey("filename"));
	EXPECT_TRUE(info.containsKey("fileTypeID"));

	CFileMediaInfo reread(nullptr, info, false);
	EXPECT_EQ(reread.getAudioTrackMediaInfoCount(), 0u);
	EXPECT_EQ(reread.getVideoTrackMediaInfoCount(), 0u);
	EXPECT_TRUE(reread.isEqual(file));
}

// The cases show how damage is handled. A list of the wrong kind gives no tracks. A number inside
// an array of dictionaries still counts as one entry, so two audio tracks result. A filename that
// is a number gives an empty name, yet the video list next to it is still read. Every case must
// log a warning.
TEST_F(CFileMediaInfoTest, DamagedTrackListsGiveNoTracksWithAWarning) {
	struct SCase {
		const char* mName;
		const char* mBody;
		UInt32 mAudioTracks;
		UInt32 mVideoTracks;
	};
	static const SCase kCases[] = {
	    {"a string for the audio tracks", "<key>audioTracks</key><string>two</string>", 0, 0},
	    {"an array of numbers", "<key>audioTracks</key><array><integer>1</integer></array>", 0, 0},
	    {"a dictionary for the video tracks", "<key>videoTracks</key><dict/>", 0, 0},
	    {"a number among dictionaries",
	     "<key>audioTracks</key><array><dict><key>bitDepth</key><integer>16</integer></dict>"
	     "<integer>1</integer></array>",
	     2, 0},
	    {"the name a number", "<key>filename</key><integer>7</integer><key>videoTracks</key><array><dict/></array>", 0,
	     1},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The log is cleared first, so a warning left by an earlier case cannot satisfy this
		// case's check.
		clearLog();
		CFileMediaInfo file(nullptr, sDictionaryFromPlistBody(testCase.mBody), false);
		EXPECT_EQ(file.getAudioTrackMediaInfoCount(), testCase.mAudioTracks);
		EXPECT_EQ(file.getVideoTrackMediaInfoCount(), testCase.mVideoTracks);
		EXPECT_EQ(sUTF8(file.getFilename()), "");
		EXPECT_FALSE(warnings().empty());
	}
}

TEST_F(CFileMediaInfoTest, CopiesAreDeepAndOwnTheirTracks) {
	CMediaInfo parent;
	CFileMediaInfo file(&parent);
	sFillFile(file);
	// The duration is computed before copying, so the copy and the assignments below carry a
	// cached duration.
	file.getDuration();

	// Self-assignment must leave every track and field in place.
	file = file;
	sExpectFilledFile(file);

	// The copy comes back as a pointer the caller owns, hence the unique_ptr. The copy has no
	// parent, even though its source has one.
	std::unique_ptr<CFileMediaInfo> copy(static_cast<CFileMediaInfo*>(file.copy()));
	EXPECT_EQ(copy->getParentMediaInfo(), nullptr);
	sExpectFilledFile(*copy);
	// The tracks are distinct objects, so changing one side (as below) cannot change the other.
	EXPECT_NE(copy->getAudioTrackMediaInfoAtIndex(0), file.getAudioTrackMediaInfoAtIndex(0));
	// The duration computed on the source came along: a copy used to compare
	// unequal to its source until it was asked for its own duration.
	EXPECT_TRUE(copy->isEqual(file));

	copy->getAudioTrackMediaInfoAtIndex(0)->setBitDepth(16);
	EXPECT_FALSE(copy->isEqual(file));
	EXPECT_EQ(file.getAudioTrackMediaInfoAtIndex(0)->getBitDepth(), 24);

	// Assigning replaces every track.
	CFileMediaInfo other(nullptr);
	other.newAudioTrackMediaInfo();
	other.newAudioTrackMediaInfo();
	other.newAudioTrackMediaInfo();
	other = file;
	sExpectFilledFile(other);
	// Assigning a new file clears the tracks and settings again.
	other = CFileMediaInfo(nullptr);
	EXPECT_EQ(other.getAudioTrackMediaInfoCount(), 0u);
	EXPECT_EQ(other.getFileSettings().getLength(), 0u);
}

TEST_F(CFileMediaInfoTest, EveryPartTakesPartInTheComparison) {
	CFileMediaInfo file(nullptr);
	sFillFile(file);
	CFileMediaInfo other(nullptr);

	// Each round restores an exact copy, so exactly one difference is tested at a time. The
	// filename comparison is case-sensitive. The file's own bit rate is compared too, even though
	// getBitRate does not report it.
	other = file;
	other.setFilename("take 1.wav");
	EXPECT_FALSE(other.isEqual(file));
	other = file;
	other.setFileTypeID(sFourCharCode("BWF "));
	EXPECT_FALSE(other.isEqual(file));
	other = file;
	other.setFileSettings(CData());
	EXPECT_FALSE(other.isEqual(file));
	other = file;
	other.newAudioTrackMediaInfo();
	EXPECT_FALSE(other.isEqual(file));
	other = file;
	other.getVideoTrackMediaInfoAtIndex(0)->setCodecTypeID(0);
	EXPECT_FALSE(other.isEqual(file));
	other = file;
	other.removeAllVideoTrackMediaInfos();
	EXPECT_FALSE(other.isEqual(file));
	other = file;
	other.setString(sFourCharCode("TIT2"), "Other");
	EXPECT_FALSE(other.isEqual(file));
	other = file;
	other.setBitRate(1);
	EXPECT_FALSE(other.isEqual(file));
	other = file;
	EXPECT_TRUE(other.isEqual(file));
}
} // namespace CFileMediaInfoTests
