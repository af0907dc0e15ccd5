// Damaged FLAC sources and the destination families a batch converts them
// to, for the tests that run a batch over them between good files (the batch
// processor, the convert window): the damaged fixtures are derived from
// flac-16-stereo.flac by Tests/Fixtures/FLAC/make-fixtures.sh, and each
// fails with the plain words given. Header only; the test program links the
// engine.
#pragma once

#include "CAIFFMediaFile.h"
#include "CAUMediaFile.h"
#include "CAudioTrackMediaInfo.h"
#include "CFLACAudioCodec.h"
#include "CFLACMediaFile.h"
#include "CFileMediaInfo.h"
#include "CLAMEAudioCodec.h"
#include "CMP3MediaFile.h"
#include "CMP4MediaFile.h"
#include "COggMediaFile.h"
#include "CSD2MediaFile.h"
#include "CVorbisAudioCodec.h"
#include "CWAVEMediaFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

struct SDamagedFLAC {
	const char* mFixture;
	// The start of the failure's plain reason.
	const char* mReason;
};

inline const SDamagedFLAC kDamagedFLACs[] = {
    // Cut in the middle of its second frame.
    {"damaged-truncated.flac", "cannot be read: the FLAC stream "},
    // Cut exactly after its second frame: every frame left is whole.
    {"damaged-cut-at-frame.flac",
     "cannot be read: the FLAC stream ends after 8192 of the 13230 samples its header states"},
    // One byte changed in its last frame.
    {"damaged-last-frame.flac", "cannot be read: the FLAC stream is damaged at byte "},
    // Bytes changed in a frame in its middle.
    {"damaged-frame-crc.flac", "cannot be read: the FLAC stream is damaged at byte "},
    // Every frame whole; the signature of its audio in STREAMINFO changed.
    {"damaged-md5.flac", "cannot be read: the FLAC stream's audio does not match the checksum in its header"},
};

// The good source the damaged ones are made from, and its length.
inline const char* const kGoodFLAC = "flac-16-stereo.flac";
constexpr long kGoodFLACFrameCount = 13230;

// One destination family: file type, codec, the extension its outputs take
// and whether it is lossless (its outputs have the source's exact length).
struct SDamagedSourceDestination {
	const char* mName;
	OSType mFileType;
	OSType mCodec;
	const char* mExtension;
	bool mLossless;
};

inline const SDamagedSourceDestination kDamagedSourceDestinations[] = {
    {"WAVE", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".wav", true},
    {"AIFF", CAIFFMediaFile::kFileTypeAIFF, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".aif", true},
    {"AU", CAUMediaFile::kFileType, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".au", true},
    {"SoundDesignerII", CSD2MediaFile::kFileType, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".sd2", true},
    {"FLAC", CFLACMediaFile::kFileType, CFLACAudioCodec::kCodecID, ".flac", true},
    {"MP3", CMP3MediaFile::kFileTypeMP3, CLAMEAudioCodec::kCodecID, ".mp3", false},
    {"Vorbis", COggMediaFile::kFileType, CVorbisAudioCodec::kCodecID, ".ogg", false},
    {"OggFLAC", COggMediaFile::kFileType, CFLACAudioCodec::kCodecID, ".ogg", true},
    {"MPEG4", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAppleLossless, ".m4a", true},
};

// Sets the destination's file type and codec on a processing settings' file
// media information, bit depth, rate and channels unchanged.
inline void sSetDamagedSourceDestination(CFileMediaInfo& fileMediaInfo, const SDamagedSourceDestination& destination) {
	fileMediaInfo.setFileTypeID(destination.mFileType);
	CAudioTrackMediaInfo& track = *fileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	track.setCodecTypeID(destination.mCodec);
	track.setBitDepth(0);
	track.setSampleRate(0.0f);
	track.setChannels(0);
}

// Expects a good output to be whole as a tool decodes it: sndfile-info for
// Sound Designer II (its format lies in the "._" file beside it, which
// ffmpeg does not read), ffmpeg for the others; a FLAC output must also
// pass flac's test. Lossy codecs may add up to two frames of priming and
// padding.
inline void sExpectWholeOutput(const std::string& file, const SDamagedSourceDestination& destination) {
	SCOPED_TRACE(file);
	std::string output;
	long frames = -1;
	if (destination.mFileType == CSD2MediaFile::kFileType) {
		ASSERT_TRUE(sHasTool("sndfile-info")) << "sndfile-info judges Sound Designer II files";
		EXPECT_EQ(sRunTool({"sndfile-info", file}, "", &output), 0) << output;
		size_t at = output.find("Frames      : ");
		if (at != std::string::npos)
			frames = std::stol(output.substr(at + 14));
	} else {
		ASSERT_TRUE(sHasTool("ffmpeg")) << "ffmpeg judges the outputs";
		EXPECT_EQ(sRunTool({"sh", "-c", "ffmpeg -nostdin -v error -i \"$0\" -f s16le -c:a pcm_s16le - | wc -c", file},
		                   "", &output),
		          0);
		frames = std::stol(output) / 4;
	}
	if (destination.mLossless)
		EXPECT_EQ(frames, kGoodFLACFrameCount) << output;
	else
		EXPECT_NEAR(double(frames), double(kGoodFLACFrameCount), 2.0 * 2304.0) << output;
	if (destination.mFileType == CFLACMediaFile::kFileType) {
		ASSERT_TRUE(sHasTool("flac")) << "flac tests the FLAC outputs";
		EXPECT_EQ(sRunTool({"flac", "-t", "-s", file}, "", &output), 0) << output;
	}
}
