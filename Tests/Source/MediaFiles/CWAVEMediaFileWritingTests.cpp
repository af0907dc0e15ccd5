// The WAVE writer: files it writes decode in sox, ffmpeg and Python's wave
// module to exactly the samples it was given, with the header ffprobe and
// sox report; they read back here without a word in the log, with their
// markers, loops, regions, time stamps, production chunks and tags; the
// format chunks are byte-exact; the settings record reads in every version.
#include "BextChunk.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMetadataObject.h"
#include "CMultiFileMediaInfo.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "CWAVEMediaFileSettings.h"
#include "ProductionChunks.h"
#include "SMediaFileTestSupport.h"
#include "SReadMediaFile.h"
#include "SWAVETestSupport.h"
#include "SWriteMediaFile.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CWAVEMediaFileWritingTests {

namespace {

constexpr OSType kWAVE = CWAVEMediaFile::kFileTypeWAVE;
constexpr OSType kBWF = CWAVEMediaFile::kFileTypeBroadcastWAVE;
constexpr OSType kPCM = sFourCharCode("NONE");
constexpr OSType kALaw = sFourCharCode("alaw");
constexpr OSType kMuLaw = sFourCharCode("ulaw");
constexpr OSType kIMAADPCM = CAudioCodecRegistry::getWAVEFormatCodecID(0x0011);

// What to write: the destination's type, and the track, source asset,
// metadata, write options and file settings record of every writer.
struct SWriteRequest : SMediaFileWriteRequest {
	OSType mFileType = kWAVE;
	// Uncompressed samples all of this byte instead of noise, when not -1.
	int mFillByte = -1;
};

// Deterministic samples in the encoder's input format (a sine for the
// compressed codecs, noise otherwise), in buffers of an awkward size,
// through the registry's write type as the file writer does; the bytes given
// come back in outSamples.
UInt64 sWriteWAVE(const std::string& path, const SWriteRequest& request, std::string* outSamples = nullptr) {
	auto makeSamples = [&request](const CAudioTrackMediaInfo& input, UInt32 frameCount, UInt32 channelCount) {
		size_t byteCount = size_t(frameCount) * CAudioData::getBytesPerSample(input.getBitDepth()) * channelCount;
		if ((request.mCodec == kPCM) && (request.mFillByte >= 0))
			return std::string(byteCount, char(request.mFillByte));
		if (request.mCodec == kPCM)
			return sNoiseSamples(byteCount);
		std::string samples;
		for (UInt32 frame = 0; frame < frameCount; frame++)
			for (UInt32 channel = 0; channel < channelCount; channel++) {
				Float64 value = 0.5 * std::sin(Float64(frame) * 0.05 * Float64(channel + 1));
				if (input.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM) {
					Float32 single = Float32(value);
					UInt32 bits;
					std::memcpy(&bits, &single, 4);
					samples += sLE(bits, 4);
				} else
					samples += sLE(UInt16(SInt16(value * 32767.0)), 2);
			}
		return samples;
	};
	return sWriteMediaFile(request.mFileType, path, request, outSamples, makeSamples);
}

// The chunks of a written file in order: id and body.
std::vector<std::pair<std::string, std::string>> sChunksOf(const std::string& bytes) {
	std::vector<std::pair<std::string, std::string>> chunks;
	size_t offset = 12;
	while (offset + 8 <= bytes.size()) {
		UInt32 length = 0;
		for (int i = 3; i >= 0; i--)
			length = (length << 8) | UInt8(bytes[offset + 4 + i]);
		chunks.emplace_back(bytes.substr(offset, 4), bytes.substr(offset + 8, length));
		offset += 8 + length + (length & 1);
	}
	return chunks;
}

std::string sChunk(const std::string& bytes, const std::string& id) {
	for (const auto& [chunkID, body] : sChunksOf(bytes))
		if (chunkID == id)
			return body;
	return std::string();
}

std::string sChunkIDs(const std::string& bytes) {
	std::string ids;
	for (const auto& [chunkID, body] : sChunksOf(bytes))
		ids += (ids.empty() ? "" : " ") + chunkID;
	return ids;
}

// Little-endian integer samples as ffmpeg's s32le gives them: each
// container's value sign-extended (8-bit samples are offset binary) and moved
// to the top bits.
std::string sToS32(const std::string& bytes, UInt8 bitDepth) {
	return ::sToS32(bytes, bitDepth, false, bitDepth == 8);
}

// The 16-bit little-endian sample at the index.
Float64 sSample16(const std::string& bytes, size_t index) {
	return Float64(SInt16(UInt16(UInt8(bytes[2 * index])) | (UInt16(UInt8(bytes[(2 * index) + 1])) << 8)));
}

// The frames Python's wave module reads, and its parameters before them.
std::string sPythonWave(const std::string& path) {
	const char* const kScript = "import sys, wave\n"
	                            "w = wave.open(sys.argv[1], 'rb')\n"
	                            "p = w.getparams()\n"
	                            "sys.stdout.write('%d %d %d %d\\n' % (p.nchannels, p.sampwidth, p.framerate, "
	                            "p.nframes))\n"
	                            "sys.stdout.flush()\n"
	                            "sys.stdout.buffer.write(w.readframes(p.nframes))\n";
	return sToolOutput({"python3", "-c", kScript, path});
}

// A source asset of one file whose track has the channels and rate, and the
// given markers, loops and regions.
class CSource {
public:
	explicit CSource(UInt16 channels = 2, Float32 sampleRate = 44100.0f) {
		auto* file = new CFileMediaInfo(nullptr);
		CAudioTrackMediaInfo& track = *file->newAudioTrackMediaInfo();
		track.setCodecTypeID(kPCM);
		track.setChannels(channels);
		track.setSampleRate(sampleRate);
		mSource.addFileMediaInfo(file);
	}

	void addMarker(const char* name, Float32 seconds) {
		auto* marker = new CMarker;
		marker->mName = CString(name);
		marker->mTime = CTimeInfo(seconds);
		mSource.getMediaFileMetadata().mMarkers.add(marker);
	}
	void addLoop(SInt32 type, Float32 start, Float32 duration, UInt32 playCount = 0) {
		auto* loop = new CLoop;
		loop->mName = CString("Loop");
		loop->mType = type;
		loop->mStartTime = CTimeInfo(start);
		loop->mDuration = CTimeInfo(duration);
		loop->mPlayCount = playCount;
		mSource.getMediaFileMetadata().mLoops.add(loop);
	}
	void addRegion(const char* name, Float32 start, Float32 duration) {
		auto* region = new CRegion;
		region->mName = CString(name);
		region->mStartTime = CTimeInfo(start);
		region->mDuration = CTimeInfo(duration);
		mSource.getMediaFileMetadata().mRegions.add(region);
	}

	CMultiFileMediaInfo mSource;
};

class CWAVEWritingTest : public SMediaFileFolderTest {
public:
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }

	// Reads the file back and expects the log to stay silent: no line, no
	// warning, no error.
	void readBackQuietly(const std::string& file, SReadMediaFile& readBack) {
		clearLog();
		sReadMediaFile(file, readBack);
		ASSERT_TRUE(readBack.mIdentified);
		EXPECT_TRUE(messages().empty()) << messages().front();
		EXPECT_TRUE(warnings().empty()) << warnings().front();
		EXPECT_TRUE(errors().empty()) << errors().front();
	}
};

struct SToolCase {
	const char* mName;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt32 mFrameCount;
	const char* mSoxEncoding;
	const char* mFFprobeCodec;
};

const SToolCase kToolCases[] = {
    {"PCM16Stereo44100", 16, 44100, 2, 1000, "Signed Integer PCM", "pcm_s16le"},
    {"PCM24Mono48000", 24, 48000, 1, 999, "Signed Integer PCM", "pcm_s24le"},
    {"PCM32Stereo96000", 32, 96000, 2, 700, "Signed Integer PCM", "pcm_s32le"},
    // 8-bit samples are offset binary; an odd byte count gets a pad byte.
    {"PCM8Mono8000OddLength", 8, 8000, 1, 1001, "Unsigned Integer PCM", "pcm_u8"},
    {"PCM8Stereo22050", 8, 22050, 2, 500, "Unsigned Integer PCM", "pcm_u8"},
    {"PCM24Stereo11025OddLength", 24, 11025, 1, 333, "Signed Integer PCM", "pcm_s24le"},
    {"PCM16Stereo88200", 16, 88200, 2, 300, "Signed Integer PCM", "pcm_s16le"},
    {"PCM16Mono192000", 16, 192000, 1, 300, "Signed Integer PCM", "pcm_s16le"},
};

void PrintTo(const SToolCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CWAVEWrittenFile : public CWAVEWritingTest, public testing::WithParamInterface<SToolCase> {};

TEST_P(CWAVEWrittenFile, DecodesIdenticallyInSoxFFmpegPythonAndHere) {
	const SToolCase& row = GetParam();
	std::string file = path("out.wav");
	SWriteRequest request;
	request.mBitDepth = row.mBitDepth;
	request.mSampleRate = row.mSampleRate;
	request.mChannels = row.mChannels;
	request.mFrameCount = row.mFrameCount;
	std::string samples;
	ASSERT_EQ(sWriteWAVE(file, request, &samples), 0u);

	std::string bytes = sReadFile(file);
	EXPECT_EQ(bytes.substr(0, 12), "RIFF" + sLE(bytes.size() - 8, 4) + "WAVE");
	EXPECT_EQ(sChunkIDs(bytes), "fmt  data");
	EXPECT_TRUE(sChunk(bytes, "data") == samples);
	EXPECT_EQ(bytes.size() % 2, 0u);

	std::string expected = sToS32(samples, row.mBitDepth);
	EXPECT_TRUE(sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "s32le", "-"}) == expected);
	EXPECT_TRUE(sToolOutput({"sox", file, "-t", "s32", "-"}) == expected);
	std::string python = sPythonWave(file);
	std::string header = std::to_string(row.mChannels) + " " + std::to_string(row.mBitDepth / 8) + " " +
	                     std::to_string(UInt32(row.mSampleRate)) + " " + std::to_string(row.mFrameCount) + "\n";
	EXPECT_EQ(python.substr(0, header.size()), header);
	EXPECT_TRUE(python.substr(std::min(header.size(), python.size())) == samples);

	std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_streams", "-of", "flat", file});
	EXPECT_NE(probe.find("codec_name=\"" + std::string(row.mFFprobeCodec) + "\""), std::string::npos) << probe;
	EXPECT_NE(probe.find("sample_rate=\"" + std::to_string(UInt32(row.mSampleRate)) + "\""), std::string::npos)
	    << probe;
	EXPECT_NE(probe.find("channels=" + std::to_string(row.mChannels)), std::string::npos) << probe;
	EXPECT_NE(probe.find("duration_ts=" + std::to_string(row.mFrameCount)), std::string::npos) << probe;
	std::string info = sToolOutput({"sox", "--i", file});
	EXPECT_NE(info.find(row.mSoxEncoding), std::string::npos) << info;
	EXPECT_NE(info.find(std::to_string(row.mFrameCount) + " samples"), std::string::npos) << info;

	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
	EXPECT_EQ(readBack.mFileMediaInfo.getFileTypeID(), kWAVE);
	EXPECT_EQ(readBack.track().getBitDepth(), row.mBitDepth);
	EXPECT_EQ(readBack.track().getSampleRate(false), row.mSampleRate);
	EXPECT_EQ(readBack.track().getDuration().getSampleCount(), row.mFrameCount);
	EXPECT_TRUE(sToS32(readBack.mDecoded, row.mBitDepth) == expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CWAVEWrittenFile, testing::ValuesIn(kToolCases),
                         [](const testing::TestParamInfo<SToolCase>& info) { return info.param.mName; });

TEST_F(CWAVEWritingTest, CreatingLineAndHeader) {
	std::string file = path("header.wav");
	SWriteRequest request;
	request.mFrameCount = 10;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);
	ASSERT_EQ(messages().size(), 1u);
	EXPECT_EQ(messages().front(), "WAVE Media File - Creating (None, 16 bits,      44100 Hz, 2 channels)");
	std::string bytes = sReadFile(file);
	EXPECT_EQ(bytes.size(), 12u + 26u + 8u + 40u);
	EXPECT_EQ(bytes.substr(0, 20), "RIFF" + sLE(78, 4) + "WAVEfmt " + sLE(18, 4));
	EXPECT_EQ(bytes.substr(38, 8), "data" + sLE(40, 4));
}

struct SFormatCase {
	const char* mName;
	OSType mCodec;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mSourceChannels;
	UInt16 mChannels;
	bool mIncludeChannelMask;
	std::string mBody;
};

// Each body in the bytes its fields make.
std::string sFormat(UInt16 tag, UInt16 channels, UInt32 rate, UInt32 bytesPerSecond, UInt16 blockAlign, UInt16 bits,
                    const std::string& extra) {
	return sLE(tag, 2) + sLE(channels, 2) + sLE(rate, 4) + sLE(bytesPerSecond, 4) + sLE(blockAlign, 2) + sLE(bits, 2) +
	       extra;
}

const std::string kPCMSubFormat("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);

const SFormatCase kFormatCases[] = {
    {"PCM16Stereo", kPCM, 16, 44100, 2, 2, false,
     std::string("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00\x00\x00", 18)},
    {"PCM8Mono", kPCM, 8, 8000, 1, 1, false, sFormat(1, 1, 8000, 8000, 1, 8, sLE(0, 2))},
    {"PCM24Stereo", kPCM, 24, 48000, 2, 2, false, sFormat(1, 2, 48000, 288000, 6, 24, sLE(0, 2))},
    {"PCM32Mono", kPCM, 32, 96000, 1, 1, false, sFormat(1, 1, 96000, 384000, 4, 32, sLE(0, 2))},
    // The rate is stored rounded, the byte rate counts the truncated rate.
    {"FractionalRate", kPCM, 16, 44099.6f, 1, 1, false, sFormat(1, 1, 44100, 88198, 2, 16, sLE(0, 2))},
    // A stereo source with a layout, the channel mask asked for.
    {"ExtensibleStereo", kPCM, 16, 44100, 0x202, 2, true,
     sFormat(0xFFFE, 2, 44100, 176400, 4, 16, sLE(22, 2) + sLE(16, 2) + sLE(0x30, 4) + kPCMSubFormat)},
    {"Extensible51", kPCM, 24, 48000, 0x106, 6, true,
     sFormat(0xFFFE, 6, 48000, 864000, 18, 24, sLE(22, 2) + sLE(24, 2) + sLE(0x3F, 4) + kPCMSubFormat)},
    // A depth of 12 or 20 bits used to be written in wBitsPerSample, where
    // sox takes it for the sample size. It names the whole-byte container;
    // the extensible form keeps the depth as its valid bits.
    {"PCM12Stereo", kPCM, 12, 44100, 2, 2, false, sFormat(1, 2, 44100, 176400, 4, 16, sLE(0, 2))},
    {"PCM20Mono", kPCM, 20, 48000, 1, 1, false, sFormat(1, 1, 48000, 144000, 3, 24, sLE(0, 2))},
    {"Extensible12In16", kPCM, 12, 48000, 0x106, 6, true,
     sFormat(0xFFFE, 6, 48000, 576000, 12, 16, sLE(22, 2) + sLE(12, 2) + sLE(0x3F, 4) + kPCMSubFormat)},
    {"Extensible20In24", kPCM, 20, 48000, 0x106, 6, true,
     sFormat(0xFFFE, 6, 48000, 864000, 18, 24, sLE(22, 2) + sLE(20, 2) + sLE(0x3F, 4) + kPCMSubFormat)},
    // The setting asks for the mask of plain mono and stereo too, whatever
    // the source's channels were; off, they are written plain. It used to
    // change nothing.
    {"StereoMaskAskedFor", kPCM, 16, 44100, 2, 2, true,
     sFormat(0xFFFE, 2, 44100, 176400, 4, 16, sLE(22, 2) + sLE(16, 2) + sLE(0x3, 4) + kPCMSubFormat)},
    {"MonoMaskAskedFor", kPCM, 24, 48000, 1, 1, true,
     sFormat(0xFFFE, 1, 48000, 144000, 3, 24, sLE(22, 2) + sLE(24, 2) + sLE(0x4, 4) + kPCMSubFormat)},
    {"StereoOfOtherChannelsMaskAskedFor", kPCM, 16, 44100, 0x106, 2, true,
     sFormat(0xFFFE, 2, 44100, 176400, 4, 16, sLE(22, 2) + sLE(16, 2) + sLE(0x3, 4) + kPCMSubFormat)},
    {"MonoMaskNotAskedFor", kPCM, 24, 48000, 1, 1, false, sFormat(1, 1, 48000, 144000, 3, 24, sLE(0, 2))},
    // 5.1 keeps its mask with the setting off: only the mask says where its
    // surround pair plays.
    {"Extensible51MaskNotAskedFor", kPCM, 16, 48000, 0x106, 6, false,
     sFormat(0xFFFE, 6, 48000, 576000, 12, 16, sLE(22, 2) + sLE(16, 2) + sLE(0x3F, 4) + kPCMSubFormat)},
    // Another layout of one or two channels than plain mono or stereo keeps
    // its mask with the setting off too: written plain, a centre and LFE
    // pair used to play its LFE at the front right.
    {"MaskNotAskedFor", kPCM, 16, 44100, 0x202, 2, false,
     sFormat(0xFFFE, 2, 44100, 176400, 4, 16, sLE(22, 2) + sLE(16, 2) + sLE(0x30, 4) + kPCMSubFormat)},
    {"CentreAndLFE", kPCM, 16, 44100, 0x102, 2, false,
     sFormat(0xFFFE, 2, 44100, 176400, 4, 16, sLE(22, 2) + sLE(16, 2) + sLE(0x0C, 4) + kPCMSubFormat)},
    // Channels whose places are not stated are written with mask 0 at any
    // count above two, whatever the setting: a plain form of six or eight
    // channels states 5.1 or 7.1 to every reader. They used to be given
    // WAVE's first places (3.1 for four channels), then the plain form.
    {"FourOfNoPlace", kPCM, 16, 44100, 4, 4, true,
     sFormat(0xFFFE, 4, 44100, 352800, 8, 16, sLE(22, 2) + sLE(16, 2) + sLE(0, 4) + kPCMSubFormat)},
    {"SixOfNoPlace", kPCM, 24, 48000, 6, 6, false,
     sFormat(0xFFFE, 6, 48000, 864000, 18, 24, sLE(22, 2) + sLE(24, 2) + sLE(0, 4) + kPCMSubFormat)},
    {"EightOfNoPlace", kPCM, 16, 44100, 8, 8, false,
     sFormat(0xFFFE, 8, 44100, 705600, 16, 16, sLE(22, 2) + sLE(16, 2) + sLE(0, 4) + kPCMSubFormat)},
    {"EightOfNoPlaceIn8Bits", kPCM, 8, 8000, 8, 8, true,
     sFormat(0xFFFE, 8, 8000, 64000, 8, 8, sLE(22, 2) + sLE(8, 2) + sLE(0, 4) + kPCMSubFormat)},
    {"ThreeOfNoPlaceIn20Bits", kPCM, 20, 48000, 3, 3, false,
     sFormat(0xFFFE, 3, 48000, 432000, 9, 24, sLE(22, 2) + sLE(20, 2) + sLE(0, 4) + kPCMSubFormat)},
    {"ALawMono", kALaw, 16, 8000, 1, 1, false, sFormat(6, 1, 8000, 8000, 1, 8, sLE(0, 2))},
    {"MuLawStereo", kMuLaw, 16, 44100, 2, 2, true, sFormat(7, 2, 44100, 88200, 2, 8, sLE(0, 2))},
    {"IMAADPCMStereo", kIMAADPCM, 16, 44100, 2, 2, false,
     sFormat(0x11, 2, 44100, 44100, 512, 4, sLE(2, 2) + sLE(505, 2))},
    {"IMAADPCMMono", kIMAADPCM, 16, 22050, 1, 1, false,
     sFormat(0x11, 1, 22050, 11025, 256, 4, sLE(2, 2) + sLE(505, 2))},
};

void PrintTo(const SFormatCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CWAVEWrittenFormat : public CWAVEWritingTest, public testing::WithParamInterface<SFormatCase> {};

TEST_P(CWAVEWrittenFormat, IsByteExact) {
	const SFormatCase& row = GetParam();
	CSource source(row.mSourceChannels);
	CWAVEMediaFileSettings settings;
	settings.setIncludeChannelMask(row.mIncludeChannelMask);
	std::string file = path("format.wav");
	SWriteRequest request;
	request.mCodec = row.mCodec;
	request.mBitDepth = row.mBitDepth;
	request.mSampleRate = row.mSampleRate;
	request.mChannels = row.mChannels;
	request.mSource = &source.mSource;
	request.mFileSettings = settings.getData();
	// No audio: the header does not depend on the encoder.
	request.mFrameCount = 0;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);
	std::string bytes = sReadFile(file);
	EXPECT_EQ(bytes.substr(12, 8), "fmt " + sLE(row.mBody.size(), 4));
	EXPECT_EQ(sChunk(bytes, "fmt "), row.mBody);
	EXPECT_EQ(sChunk(bytes, "fact"), (row.mCodec == kPCM) ? "" : sLE(0, 4));
}

INSTANTIATE_TEST_SUITE_P(Cases, CWAVEWrittenFormat, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<SFormatCase>& info) { return info.param.mName; });

TEST_F(CWAVEWritingTest, ExtensibleFilesCarryTheirLayoutToTheTools) {
	CSource source(0x106, 48000.0f);
	CWAVEMediaFileSettings settings;
	settings.setIncludeChannelMask(true);
	std::string file = path("surround.wav");
	SWriteRequest request;
	request.mBitDepth = 24;
	request.mSampleRate = 48000.0f;
	request.mChannels = 6;
	request.mFrameCount = 500;
	request.mSource = &source.mSource;
	request.mFileSettings = settings.getData();
	std::string samples;
	ASSERT_EQ(sWriteWAVE(file, request, &samples), 0u);

	std::string expected = sToS32(samples, 24);
	EXPECT_TRUE(sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "s32le", "-"}) == expected);
	EXPECT_TRUE(sToolOutput({"sox", file, "-t", "s32", "-"}) == expected);
	std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_streams", "-of", "flat", file});
	EXPECT_NE(probe.find("channel_layout=\"5.1\""), std::string::npos) << probe;

	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
	EXPECT_EQ(readBack.track().getChannels(), 0x106);
	EXPECT_TRUE(sToS32(readBack.mDecoded, 24) == expected);
}

// Samples of 12 and 20 bits sit at the top of 16- and 24-bit containers.
// ffmpeg and libsndfile decode the containers of both forms, sox those of the
// plain form (it reads no extensible form whose valid bits are fewer than
// its container's); we read the plain form at the container's depth and the
// extensible form at its valid bits.
struct SOddDepthCase {
	const char* mName;
	UInt8 mBitDepth;
	bool mExtensible;
	UInt8 mReadBackDepth;
};

const SOddDepthCase kOddDepthCases[] = {
    {"Plain12", 12, false, 16},
    {"Plain20", 20, false, 24},
    {"Extensible12", 12, true, 12},
    {"Extensible20", 20, true, 20},
};

void PrintTo(const SOddDepthCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CWAVEOddDepthFile : public CWAVEWritingTest, public testing::WithParamInterface<SOddDepthCase> {};

TEST_P(CWAVEOddDepthFile, DecodesAsTheToolsDecodeItAndReadsBackAtItsDepth) {
	const SOddDepthCase& row = GetParam();
	constexpr UInt32 kFrameCount = 700;
	// Six channels of a 5.1 source carry their mask in the extensible form.
	UInt16 channels = row.mExtensible ? 6 : 2;
	CSource source(row.mExtensible ? 0x106 : 2, 48000.0f);
	CWAVEMediaFileSettings settings;
	settings.setIncludeChannelMask(row.mExtensible);
	std::string file = path("odd.wav");
	SWriteRequest request;
	request.mBitDepth = row.mBitDepth;
	request.mSampleRate = 48000.0f;
	request.mChannels = channels;
	request.mFrameCount = kFrameCount;
	request.mSource = &source.mSource;
	request.mFileSettings = settings.getData();
	std::string samples;
	ASSERT_EQ(sWriteWAVE(file, request, &samples), 0u);
	EXPECT_EQ(sChunk(sReadFile(file), "fmt ").substr(0, 2), sLE(row.mExtensible ? 0xFFFE : 1, 2));

	std::string expected = sToS32(samples, row.mBitDepth);
	EXPECT_TRUE(sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "s32le", "-"}) == expected);
	std::string raw = path("odd.raw");
	sToolOutput({"sndfile-convert", "-pcm32", file, raw});
	EXPECT_TRUE(sReadFile(raw) == expected) << "libsndfile";
	if (!row.mExtensible) {
		EXPECT_TRUE(sToolOutput({"sox", file, "-t", "s32", "-"}) == expected);
		std::string info = sToolOutput({"sox", "--i", file});
		EXPECT_NE(info.find(std::to_string(kFrameCount) + " samples"), std::string::npos) << info;
	}

	SReadMediaFile readBack;
	ASSERT_NO_FATAL_FAILURE(readBackQuietly(file, readBack));
	EXPECT_EQ(readBack.track().getBitDepth(), row.mReadBackDepth);
	EXPECT_EQ(readBack.track().getChannelCount(), channels);
	EXPECT_EQ(readBack.track().getDuration().getSampleCount(), kFrameCount);
	EXPECT_TRUE(sToS32(readBack.mDecoded, row.mReadBackDepth) == expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CWAVEOddDepthFile, testing::ValuesIn(kOddDepthCases),
                         [](const testing::TestParamInfo<SOddDepthCase>& info) { return info.param.mName; });

TEST_F(CWAVEWritingTest, IMAADPCMDecodesAsTheToolsDecodeIt) {
	CMetadataObject metadata;
	metadata.setString(sFourCharCode("TIT2"), CString("Compressed"));
	CSource source;
	source.addMarker("Unwritten", 0.01f);
	std::string file = path("ima.wav");
	SWriteRequest request;
	request.mCodec = kIMAADPCM;
	request.mChannels = 2;
	request.mFrameCount = 1200;
	request.mSource = &source.mSource;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionTags | CMediaFile::kWriteOptionMediaFileMetadata;
	std::string samples;
	ASSERT_EQ(sWriteWAVE(file, request, &samples), 0u);

	// Three blocks of 505 frames, the last padded; the sample count holds the
	// real frames. A compressed file carries none of the production chunks.
	std::string bytes = sReadFile(file);
	EXPECT_EQ(sChunkIDs(bytes), "fmt  data fact ID3  LIST");
	EXPECT_EQ(sChunk(bytes, "data").size(), 3u * 512u);
	EXPECT_EQ(sChunk(bytes, "fact"), sLE(1200, 4));

	// Both tools decode the sine that was given, within what 4 bits a sample
	// keep (their decoders round differently, so they differ slightly from
	// each other).
	std::string fromSox = sToolOutput({"sox", file, "-t", "s16", "-"});
	std::string fromFFmpeg = sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "s16le", "-"});
	ASSERT_GE(fromSox.size(), 1200u * 4u);
	ASSERT_GE(fromFFmpeg.size(), 1200u * 4u);
	Float64 soxError = 0.0;
	Float64 ffmpegError = 0.0;
	for (size_t i = 0; i < 1200 * 2; i++) {
		soxError += std::fabs(sSample16(fromSox, i) - sSample16(samples, i));
		ffmpegError += std::fabs(sSample16(fromFFmpeg, i) - sSample16(samples, i));
	}
	EXPECT_LT(soxError / 2400.0, 100.0);
	EXPECT_LT(ffmpegError / 2400.0, 100.0);

	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
	EXPECT_EQ(readBack.track().getCodecTypeID(), kIMAADPCM);
	EXPECT_EQ(readBack.mDecoded.substr(0, 1200 * 4), fromSox.substr(0, 1200 * 4));
	EXPECT_EQ(sWAVEUTF8(readBack.mFileMediaInfo.getString(sFourCharCode("TIT2"))), "Compressed");
	EXPECT_EQ(readBack.mMetadata.mMarkers.getCount(), 0u);
}

TEST_F(CWAVEWritingTest, CompandedCodecsDecodeAsTheToolsDecodeThem) {
	struct SCase {
		OSType mCodec;
		UInt16 mChannels;
		Float32 mSampleRate;
		const char* mFFprobeCodec;
	};
	const SCase cases[] = {{kALaw, 1, 8000.0f, "pcm_alaw"}, {kMuLaw, 2, 44100.0f, "pcm_mulaw"}};
	for (const SCase& row : cases) {
		SCOPED_TRACE(row.mFFprobeCodec);
		std::string file = path("companded.wav");
		SWriteRequest request;
		request.mCodec = row.mCodec;
		request.mChannels = row.mChannels;
		request.mSampleRate = row.mSampleRate;
		request.mFrameCount = 800;
		std::string samples;
		UInt64 error = sWriteWAVE(file, request, &samples);
		if (error == kUnimplementedError) {
			// A build whose platform converter does not encode: the output is
			// removed, nothing is left half-written.
			EXPECT_FALSE(sMediaFileAt(file).exists());
			continue;
		}
		ASSERT_EQ(error, 0u);
		UInt32 sampleCount = 800 * row.mChannels;
		std::string bytes = sReadFile(file);
		EXPECT_EQ(sChunkIDs(bytes), "fmt  data fact");
		EXPECT_EQ(sChunk(bytes, "data").size(), sampleCount);
		EXPECT_EQ(sChunk(bytes, "fact"), sLE(800, 4));

		// The tools decode the same samples, close to the sine given (in
		// the encoder's input format: floats or 16-bit integers).
		std::string fromSox = sToolOutput({"sox", file, "-t", "s16", "-"});
		std::string fromFFmpeg = sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "s16le", "-"});
		ASSERT_EQ(fromSox.size(), 2u * sampleCount);
		EXPECT_TRUE(fromSox == fromFFmpeg);
		bool inputIsFloat = (samples.size() == 4u * sampleCount);
		Float64 difference = 0.0;
		for (UInt32 i = 0; i < sampleCount; i++) {
			Float64 given = inputIsFloat ? Float64(sFloat32LE(samples, i)) * 32768.0 : sSample16(samples, i);
			difference += std::fabs(sSample16(fromSox, i) - given);
		}
		EXPECT_LT(difference / sampleCount, 200.0);
		std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_streams", "-of", "flat", file});
		EXPECT_NE(probe.find("codec_name=\"" + std::string(row.mFFprobeCodec) + "\""), std::string::npos) << probe;

		// And here, to the same values.
		SReadMediaFile readBack;
		readBackQuietly(file, readBack);
		EXPECT_EQ(readBack.track().getCodecTypeID(), row.mCodec);
		EXPECT_EQ(readBack.track().getDuration().getSampleCount(), 800u);
		ASSERT_EQ(readBack.mDecodedFormat.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		ASSERT_EQ(readBack.mDecoded.size(), 4u * sampleCount);
		UInt32 unequal = 0;
		for (UInt32 i = 0; i < sampleCount; i++)
			if (std::lround(sFloat32LE(readBack.mDecoded, i) * 32768.0f) != std::lround(sSample16(fromSox, i)))
				unequal++;
		EXPECT_EQ(unequal, 0u);
	}
}

TEST_F(CWAVEWritingTest, MarkersRoundTrip) {
	CSource source(2, 48000.0f);
	// Names of odd byte length get a NUL, of even length a NUL and a pad
	// byte ("Café" is 5 bytes of UTF-8).
	source.addMarker("Intro", 0.5f);
	source.addMarker("Verse2", 1.0f);
	source.addMarker("Caf\u00e9", 1.5f);
	std::string file = path("markers.wav");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	request.mSampleRate = 48000.0f;
	request.mFrameCount = 2 * 48000;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);

	std::string bytes = sReadFile(file);
	EXPECT_EQ(sChunkIDs(bytes), "fmt  data umid minf ovwf regn cue  LIST");
	auto point = [](UInt32 index, UInt32 offset) {
		return sBE(index, 4) + sLE(0, 4) + "data" + sLE(0, 4) + sLE(0, 4) + sLE(offset, 4);
	};
	EXPECT_EQ(sChunk(bytes, "cue "), sLE(3, 4) + point(1, 24000) + point(2, 48000) + point(3, 72000));
	EXPECT_EQ(sChunk(bytes, "LIST"), "adtl"
	                                 "labl" +
	                                     sLE(10, 4) + sBE(1, 4) + "Intro" + std::string(1, '\0') + "labl" + sLE(11, 4) +
	                                     sBE(2, 4) + "Verse2" + std::string(2, '\0') + "labl" + sLE(10, 4) + sBE(3, 4) +
	                                     "Caf\xc3\xa9" + std::string(1, '\0'));

	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
	struct SMarker {
		const char* mName;
		UInt64 mTime;
	};
	const SMarker markers[] = {{"Intro", 24000}, {"Verse2", 48000}, {"Caf\u00e9", 72000}};
	const CMediaFileMetadata& metadata = readBack.mMetadata;
	ASSERT_EQ(metadata.mMarkers.getCount(), std::size(markers));
	for (UInt32 i = 0; i < std::size(markers); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(sWAVEUTF8(metadata.mMarkers.getAt(i)->mName), markers[i].mName);
		EXPECT_EQ(metadata.mMarkers.getAt(i)->mTime.getSampleCount(), markers[i].mTime);
		EXPECT_EQ(metadata.mMarkers.getAt(i)->mTime.getSampleRate(), 48000.0f);
	}
	EXPECT_EQ(metadata.mRegions.getCount(), 0u);

	// Writing what was read gives the same chunks again.
	CSource again(2, 48000.0f);
	again.mSource.getMediaFileMetadata() = metadata;
	std::string second = path("again.wav");
	request.mSource = &again.mSource;
	ASSERT_EQ(sWriteWAVE(second, request), 0u);
	EXPECT_EQ(sChunk(sReadFile(second), "cue "), sChunk(bytes, "cue "));
	EXPECT_EQ(sChunk(sReadFile(second), "LIST"), sChunk(bytes, "LIST"));

	// ffprobe shows the markers as chapters; sox steps over the chunks.
	std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_chapters", "-of", "flat", file});
	for (UInt32 i = 0; i < std::size(markers); i++) {
		std::string chapter = "chapters.chapter." + std::to_string(i) + ".";
		EXPECT_NE(probe.find(chapter + "start=" + std::to_string(markers[i].mTime) + "\n"), std::string::npos) << probe;
		EXPECT_NE(probe.find(chapter + "tags.title=\"" + markers[i].mName + "\""), std::string::npos) << probe;
	}
	std::string fromSox = sToolOutput({"sox", file, "-t", "s16", "-"});
	EXPECT_TRUE(fromSox == sChunk(bytes, "data"));
}

TEST_F(CWAVEWritingTest, LoopsRoundTrip) {
	// Written at 48000 Hz from a source at 44100 Hz: times are re-expressed.
	CSource source(2, 44100.0f);
	source.addLoop(CLoop::kTypeForward, 0.5f, 0.25f, 3);
	source.addLoop(CLoop::kTypeForwardBackward, 1.0f, 0.5f);
	source.addLoop(CLoop::kTypeBackward, 1.5f, 0.125f, 7);
	source.addLoop(CLoop::kTypeNoLoop, 0.0f, 0.0625f);
	std::string file = path("loops.wav");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	request.mSampleRate = 48000.0f;
	request.mFrameCount = 2 * 48000;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);

	auto loop = [](UInt32 identifier, UInt32 type, UInt32 start, UInt32 end, UInt32 playCount) {
		return sLE(identifier, 4) + sLE(type, 4) + sLE(start, 4) + sLE(end, 4) + sLE(0, 4) + sLE(playCount, 4);
	};
	std::string bytes = sReadFile(file);
	EXPECT_EQ(sChunk(bytes, "smpl"), std::string(28, '\0') + sLE(4, 4) + sLE(0, 4) + loop(1, 0, 24000, 36000, 3) +
	                                     loop(2, 1, 48000, 72000, 0) + loop(3, 2, 72000, 78000, 7) +
	                                     loop(4, 0, 0, 3000, 0));

	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
	struct SLoop {
		const char* mName;
		SInt32 mType;
		UInt64 mStart;
		UInt64 mDuration;
		UInt32 mPlayCount;
	};
	// A loop that does not play is written as a forward loop.
	const SLoop loops[] = {
	    {"Loop ID 1", CLoop::kTypeForward, 24000, 12000, 3},
	    {"Loop ID 2", CLoop::kTypeForwardBackward, 48000, 24000, 0},
	    {"Loop ID 3", CLoop::kTypeBackward, 72000, 6000, 7},
	    {"Loop ID 4", CLoop::kTypeForward, 0, 3000, 0},
	};
	const CMediaFileMetadata& metadata = readBack.mMetadata;
	ASSERT_EQ(metadata.mLoops.getCount(), std::size(loops));
	for (UInt32 i = 0; i < std::size(loops); i++) {
		SCOPED_TRACE(i);
		const CLoop& read = *metadata.mLoops.getAt(i);
		EXPECT_EQ(sWAVEUTF8(read.mName), loops[i].mName);
		EXPECT_EQ(read.mType, loops[i].mType);
		EXPECT_EQ(read.mStartTime.getSampleCount(), loops[i].mStart);
		EXPECT_EQ(read.mDuration.getSampleCount(), loops[i].mDuration);
		EXPECT_EQ(read.mPlayCount, loops[i].mPlayCount);
	}
	EXPECT_EQ(metadata.mMarkers.getCount(), 0u);

	// A loop of 1000 frames from frame 1000: start 1000, end 1500.
	CSource frames(1, 8000.0f);
	auto* framed = new CLoop;
	framed->mType = CLoop::kTypeForward;
	framed->mStartTime = CTimeInfo(CTimeInfo::kFormatSamples, 1000, 8000.0f);
	framed->mDuration = CTimeInfo(CTimeInfo::kFormatSamples, 500, 8000.0f);
	frames.mSource.getMediaFileMetadata().mLoops.add(framed);
	request.mSource = &frames.mSource;
	request.mSampleRate = 8000.0f;
	request.mChannels = 1;
	request.mFrameCount = 2000;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);
	EXPECT_EQ(sChunk(sReadFile(file), "smpl").substr(36), loop(1, 0, 1000, 1500, 0));
}

TEST_F(CWAVEWritingTest, RegionsAndTimeStampsRoundTrip) {
	CSource source(2, 48000.0f);
	source.addRegion("Verse", 0.25f, 0.5f);
	source.addRegion("Chorus", 1.0f, 0.25f);
	CMetadataObject metadata;
	// Seconds only: the stamps follow from them at the written rate.
	metadata.setFloat64(kProductionOriginalTimeStampSecondsItemID, 7200.25);
	metadata.setFloat32(kProductionUserTimeStampSecondsItemID, 2.5f);
	std::string file = path("regions.wav");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	request.mSampleRate = 48000.0f;
	request.mFrameCount = 2 * 48000;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);

	// The whole-file record first, then the regions; no block of any other
	// form follows the chunks.
	std::string bytes = sReadFile(file);
	EXPECT_EQ(sChunkIDs(bytes), "fmt  data umid minf ovwf regn");
	std::string regions = sChunk(bytes, "regn");
	ASSERT_EQ(regions.size(), 4u + (3u * 88u));
	EXPECT_EQ(regions.substr(0, 4), sLE(3, 4));
	EXPECT_EQ(regions.substr(4 + 16, 41),
	          sLE(0, 8) + sLE(96000, 8) + sLE(0, 8) + sLE(120000, 8) + sLE(345612000, 8) + std::string(1, '\1'));
	EXPECT_EQ(regions.substr(92 + 16, 40), sLE(12000, 8) + sLE(36000, 8) + std::string(24, '\0'));

	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
	const CMediaFileMetadata& read = readBack.mMetadata;
	ASSERT_EQ(read.mRegions.getCount(), 2u);
	EXPECT_EQ(sWAVEUTF8(read.mRegions.getAt(0)->mName), "Verse");
	EXPECT_EQ(read.mRegions.getAt(0)->mStartTime.getSampleCount(), 12000u);
	EXPECT_EQ(read.mRegions.getAt(0)->mDuration.getSampleCount(), 24000u);
	EXPECT_EQ(sWAVEUTF8(read.mRegions.getAt(1)->mName), "Chorus");
	EXPECT_EQ(read.mRegions.getAt(1)->mStartTime.getSampleCount(), 48000u);
	EXPECT_EQ(read.mRegions.getAt(1)->mDuration.getSampleCount(), 12000u);
	CFileMediaInfo& info = readBack.mFileMediaInfo;
	EXPECT_EQ(info.getUInt64(kProductionOriginalTimeStampSamplesItemID), 345612000u);
	EXPECT_EQ(info.getFloat64(kProductionOriginalTimeStampSecondsItemID), 7200.25);
	EXPECT_EQ(info.getUInt64(kProductionUserTimeStampSamplesItemID), 120000u);
	EXPECT_EQ(info.getFloat32(kProductionUserTimeStampSecondsItemID), 2.5f);
	// Without a broadcast-wave description the user stamp is the time
	// reference.
	EXPECT_EQ(info.getUInt64(kBextTimeReferenceSamplesItemID), 120000u);
}

TEST_F(CWAVEWritingTest, TimeStampsKeepTheirExactSamples) {
	// Ten hours and 17 samples at 48000 Hz. The stamps used to be taken from
	// the seconds items, and a single-precision second holds only about
	// 1/256 s at this size: the user stamp came back hundreds of samples off.
	const UInt64 kStamp = (10ull * 3600ull * 48000ull) + 17ull;
	CSource source(2, 48000.0f);
	CMetadataObject metadata;
	metadata.setUInt64(kProductionUserTimeStampSamplesItemID, kStamp);
	metadata.setFloat32(kProductionUserTimeStampSecondsItemID, Float32(Float64(kStamp) / 48000.0));
	metadata.setUInt64(kProductionOriginalTimeStampSamplesItemID, kStamp + 1);
	metadata.setFloat64(kProductionOriginalTimeStampSecondsItemID, Float64(kStamp + 1) / 48000.0);
	std::string file = path("stamps.wav");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	request.mSampleRate = 48000.0f;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);
	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
	EXPECT_EQ(readBack.mFileMediaInfo.getUInt64(kProductionUserTimeStampSamplesItemID), kStamp);
	EXPECT_EQ(readBack.mFileMediaInfo.getUInt64(kProductionOriginalTimeStampSamplesItemID), kStamp + 1);

	// From a source at 44100 Hz the samples are re-expressed at the written
	// rate: ten seconds become 480000 samples.
	CSource slower(2, 44100.0f);
	CMetadataObject tenSeconds;
	tenSeconds.setUInt64(kProductionOriginalTimeStampSamplesItemID, 441000);
	tenSeconds.setFloat64(kProductionOriginalTimeStampSecondsItemID, 10.0);
	request.mSource = &slower.mSource;
	request.mMetadata = &tenSeconds;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);
	EXPECT_EQ(sChunk(sReadFile(file), "regn").substr(4 + 48, 8), sLE(480000, 8));
}

TEST_F(CWAVEWritingTest, BroadcastWAVEDescriptionRoundTrips) {
	CSource source(2, 44100.0f);
	CMetadataObject metadata;
	metadata.setString(kProductionAnnotationItemID, CString("An annotation"));
	metadata.setString(kBextOriginatorItemID, CString("Orvalis Tests"));
	metadata.setString(kBextOriginationDateItemID, CString("2024-05-06"));
	metadata.setString(kBextOriginationTimeItemID, CString("07:08:09"));
	metadata.setFloat64(kBextTimeReferenceSecondsItemID, 2.5);
	std::string identifier(16, '\x07');
	metadata.setData(kProductionUMIDItemID, sWAVEData(identifier + sBE(99, 8)));
	metadata.setData(kProductionOMFIItemID, sWAVEData("opaque"));
	std::string file = path("broadcast.wav");
	SWriteRequest request;
	request.mFileType = kBWF;
	request.mSource = &source.mSource;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	request.mSampleRate = 48000.0f;
	request.mFrameCount = 48000;
	std::string samples;
	ASSERT_EQ(sWriteWAVE(file, request, &samples), 0u);

	std::string bytes = sReadFile(file);
	EXPECT_EQ(sChunkIDs(bytes), "fmt  data bext umid minf ovwf regn omfi anno");
	std::string bext = sChunk(bytes, "bext");
	ASSERT_EQ(bext.size(), 602u);
	EXPECT_EQ(bext.substr(338, 8), sLE(120000, 8));
	EXPECT_EQ(sChunk(bytes, "umid"), identifier + sLE(99, 8));
	EXPECT_EQ(sChunk(bytes, "anno"), "An annotation");
	std::string ovwf = sChunk(bytes, "ovwf");
	ASSERT_GE(ovwf.size(), 28u);
	EXPECT_EQ(ovwf.substr(0, 4), sLE(1, 4));

	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
	CFileMediaInfo& info = readBack.mFileMediaInfo;
	EXPECT_EQ(info.getFileTypeID(), kBWF);
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextDescriptionItemID)), "An annotation");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginatorItemID)), "Orvalis Tests");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginationDateItemID)), "2024-05-06");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginationTimeItemID)), "07:08:09");
	EXPECT_EQ(info.getUInt64(kBextTimeReferenceSamplesItemID), 120000u);
	EXPECT_EQ(sWAVEUTF8(info.getString(kProductionAnnotationItemID)), "An annotation");
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionUMIDItemID)), identifier + sBE(99, 8));
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionOMFIItemID)), "opaque");
	EXPECT_EQ(info.getData(kProductionMINFItemID).getLength(), 16u);
	EXPECT_TRUE(sToS32(readBack.mDecoded, 16) == sToS32(samples, 16));

	std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_format", "-of", "flat", file});
	EXPECT_NE(probe.find("time_reference=\"120000\""), std::string::npos) << probe;
	// ffprobe names the description, originator and origination date its own
	// way.
	EXPECT_NE(probe.find("comment=\"An annotation\""), std::string::npos) << probe;
	EXPECT_NE(probe.find("encoded_by=\"Orvalis Tests\""), std::string::npos) << probe;
	EXPECT_NE(probe.find("date=\"2024-05-06\""), std::string::npos) << probe;
	EXPECT_TRUE(sToolOutput({"sox", file, "-t", "s16", "-"}) == samples);
}

TEST_F(CWAVEWritingTest, TheOverviewSeesSignedSamples) {
	// 8-bit samples are offset binary: 0x80 is silence, and the overview of
	// silence is all zeros.
	struct SCase {
		UInt8 mBitDepth;
		int mFillByte;
	};
	for (const SCase& row : {SCase{8, 0x80}, SCase{16, 0x00}}) {
		SCOPED_TRACE(UInt32(row.mBitDepth));
		std::string file = path("overview.wav");
		SWriteRequest request;
		request.mBitDepth = row.mBitDepth;
		request.mChannels = 1;
		request.mFrameCount = 512;
		request.mFillByte = row.mFillByte;
		request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
		ASSERT_EQ(sWriteWAVE(file, request), 0u);
		std::string overview = sChunk(sReadFile(file), "ovwf");
		// Version, the format's length, kind, 256 frames a block, 8 bits a
		// value, one channel, two blocks; then the two blocks' minimum and
		// maximum.
		EXPECT_EQ(overview, sLE(1, 4) + sLE(28, 4) + sLE(1, 4) + sLE(256, 4) + sLE(8, 4) + sLE(1, 4) + sLE(2, 4) +
		                        std::string(4, '\0'));
	}
}

TEST_F(CWAVEWritingTest, TagsOfTheChosenID3VersionAndINFO) {
	CMetadataObject metadata;
	metadata.setString(sFourCharCode("TIT2"), CString("A Title"));
	metadata.setString(sFourCharCode("IART"), CString("Joe"));
	metadata.setString(sFourCharCode("ICMT"), CString("Four"));
	for (SInt32 version : {CWAVEMediaFileSettings::kID3TagVersion2_2, CWAVEMediaFileSettings::kID3TagVersion2_3}) {
		SCOPED_TRACE(version);
		CWAVEMediaFileSettings settings;
		settings.setID3TagVersion(version);
		std::string file = path("tags.wav");
		SWriteRequest request;
		request.mMetadata = &metadata;
		request.mWriteOptions = CMediaFile::kWriteOptionTags;
		request.mFileSettings = settings.getData();
		ASSERT_EQ(sWriteWAVE(file, request), 0u);
		std::string bytes = sReadFile(file);
		EXPECT_EQ(sChunkIDs(bytes), "fmt  data ID3  LIST");
		EXPECT_EQ(sChunk(bytes, "ID3 ").substr(0, 4), std::string("ID3") + char((version == 0) ? 2 : 3));
		// 'IART' with "Joe" and its NUL; 'ICMT' with four letters, its NUL
		// and a pad byte.
		std::string info = sChunk(bytes, "LIST");
		EXPECT_NE(info.find("IART" + sLE(4, 4) + "Joe" + std::string(1, '\0')), std::string::npos);
		EXPECT_NE(info.find("ICMT" + sLE(5, 4) + "Four" + std::string(2, '\0')), std::string::npos);

		SReadMediaFile readBack;
		readBackQuietly(file, readBack);
		EXPECT_EQ(sWAVEUTF8(readBack.mFileMediaInfo.getString(sFourCharCode("TIT2"))), "A Title");
		EXPECT_EQ(sWAVEUTF8(readBack.mFileMediaInfo.getString(sFourCharCode("IART"))), "Joe");
		EXPECT_EQ(sWAVEUTF8(readBack.mFileMediaInfo.getString(sFourCharCode("ICMT"))), "Four");
		std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_format", "-of", "flat", file});
		EXPECT_NE(probe.find("artist=\"Joe\""), std::string::npos) << probe;
		EXPECT_NE(probe.find("comment=\"Four\""), std::string::npos) << probe;
	}
}

TEST_F(CWAVEWritingTest, TagsWithoutValuesStillEndWithAnINFOList) {
	std::string file = path("empty-tags.wav");
	SWriteRequest request;
	request.mWriteOptions = CMediaFile::kWriteOptionTags;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);
	std::string bytes = sReadFile(file);
	EXPECT_EQ(bytes.substr(bytes.size() - 12), "LIST" + sLE(4, 4) + "INFO");
	// The tag names the application, whatever the metadata holds.
	EXPECT_NE(sChunk(bytes, "ID3 ").find("TENC"), std::string::npos);
	SReadMediaFile readBack;
	readBackQuietly(file, readBack);
}

TEST_F(CWAVEWritingTest, WithoutWriteOptionsOnlyTheAudio) {
	CSource source;
	source.addMarker("Unwritten", 0.0f);
	source.addRegion("Unwritten", 0.0f, 0.01f);
	CMetadataObject metadata;
	metadata.setString(sFourCharCode("TIT2"), CString("Unwritten"));
	std::string file = path("plain.wav");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mMetadata = &metadata;
	ASSERT_EQ(sWriteWAVE(file, request), 0u);
	EXPECT_EQ(sChunkIDs(sReadFile(file)), "fmt  data");
}

TEST_F(CWAVEWritingTest, WriteFactorySetsTheFlagsAndRefusesOtherCodecs) {
	struct SCase {
		OSType mCodec;
		UInt8 mBitDepth;
		bool mMade;
		bool mBigEndian;
		bool mOffsetBinary;
	};
	const SCase cases[] = {
	    {kPCM, 8, true, true, true},
	    {kPCM, 16, true, false, false},
	    {kPCM, 24, true, false, false},
	    {kALaw, 16, true, true, false},
	    {kMuLaw, 16, true, true, false},
	    {kIMAADPCM, 16, true, true, false},
	    {sFourCharCode("fl32"), 32, false, false, false},
	    {sFourCharCode("ima4"), 16, false, false, false},
	    {sFourCharCode("mp4a"), 16, false, false, false},
	};
	for (const SCase& row : cases) {
		SCOPED_TRACE(sWAVEUTF8(CString(row.mCodec, true, CString::kOSType)));
		CFileMediaInfo destination(nullptr);
		CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
		track.setCodecTypeID(row.mCodec);
		track.setBitDepth(row.mBitDepth);
		track.setDataIsBigEndian(!row.mBigEndian);
		track.setDataIsOffsetBinary(!row.mOffsetBinary);
		std::unique_ptr<CMediaFile> mediaFile(
		    CWAVEMediaFile::createWriteMediaFile(sMediaFileAt(path("f.wav")), destination));
		EXPECT_EQ(mediaFile != nullptr, row.mMade);
		if (!row.mMade)
			continue;
		EXPECT_EQ(track.getDataIsBigEndian(), row.mBigEndian);
		if (row.mCodec == kPCM) {
			EXPECT_EQ(track.getDataIsOffsetBinary(), row.mOffsetBinary);
		}
	}
	CFileMediaInfo noTrack(nullptr);
	EXPECT_EQ(CWAVEMediaFile::createWriteMediaFile(sMediaFileAt(path("f.wav")), noTrack), nullptr);
}

TEST_F(CWAVEWritingTest, WriteTypesOfferTheirCodecs) {
	for (OSType fileType : {kWAVE, kBWF}) {
		SCOPED_TRACE(sWAVEUTF8(CString(fileType, true, CString::kOSType)));
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(fileType);
		ASSERT_NE(writeInfo, nullptr);
		EXPECT_EQ(sWAVEUTF8(writeInfo->getName()), (fileType == kWAVE) ? "WAVE" : "Broadcast WAVE");
		EXPECT_TRUE(writeInfo->getAcceptsForcedSampleRate());
		CAudioCodecEncodingSettings* uncompressed = writeInfo->getDefaultAudioCodecEncodingSettings();
		ASSERT_NE(uncompressed, nullptr);
		EXPECT_EQ(uncompressed->getCodecID(), kPCM);
		EXPECT_EQ(uncompressed->getSampleRateCount(), 12u);
		EXPECT_EQ(uncompressed->getBitsCount(), 4u);
		EXPECT_EQ(uncompressed->getChannelMapCount(), 2u);
		EXPECT_TRUE(uncompressed->mSupportsSampleRatesAbove64k);
		for (OSType codec : {kALaw, kIMAADPCM, kMuLaw})
			EXPECT_NE(writeInfo->getAudioCodecEncodingSettings(codec), nullptr);
		EXPECT_EQ(writeInfo->getAudioCodecEncodingSettingsCount(), 4u);
	}
}

TEST_F(CWAVEWritingTest, AnUnsupportedCodecIsRefusedAndNothingIsLeft) {
	std::string file = path("refused.wav");
	CFileMediaInfo destination(nullptr);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(sFourCharCode("fl32"));
	track.setBitDepth(32);
	track.setSampleRate(44100.0f);
	track.setChannels(2);
	CWAVEMediaFile mediaFile(sMediaFileAt(file), destination);
	EXPECT_EQ(mediaFile.prepareForWrite(), CWAVEMediaFile::kCodecNotSupportedError);
	EXPECT_EQ(sWAVEUTF8(sGetErrorDescription(CWAVEMediaFile::kCodecNotSupportedError)),
	          "WAVE file codec not supported");
	ASSERT_EQ(errors().size(), 1u);
	EXPECT_NE(errors().front().find("WAVE Media File - Unsupported codec type 'fl32'"), std::string::npos)
	    << errors().front();
	EXPECT_FALSE(sMediaFileAt(file).exists());
}

TEST_F(CWAVEWritingTest, AFormatNoWAVEFileHoldsIsRefused) {
	struct SCase {
		const char* mName;
		UInt8 mBitDepth;
		Float32 mSampleRate;
		UInt16 mChannels;
	};
	// Each would make a file that no reader (this one included) takes.
	const SCase cases[] = {
	    {"RateAboveTheReadersLimit", 16, 2000000.0f, 2},
	    {"FourBitSamples", 4, 44100.0f, 1},
	    {"FortyBitSamples", 40, 44100.0f, 1},
	};
	for (const SCase& row : cases) {
		SCOPED_TRACE(row.mName);
		clearLog();
		std::string file = path("refused.wav");
		SWriteRequest request;
		request.mBitDepth = row.mBitDepth;
		request.mSampleRate = row.mSampleRate;
		request.mChannels = row.mChannels;
		EXPECT_EQ(sWriteWAVE(file, request), kParamError);
		EXPECT_EQ(errors().size(), 1u);
		EXPECT_FALSE(sMediaFileAt(file).exists());
	}
}

TEST_F(CWAVEWritingTest, SizesPastWhatTheLengthsHoldAreRefused) {
	// Audio past 4 GiB - 1 bytes used to be written on, and a file past 4 GiB
	// + 7 bytes completed: their lengths wrapped in the 32-bit data and RIFF
	// fields, and a file of 4 GiB claimed to hold a few bytes. The buffer that
	// would pass the data length is refused whole; chunks that push the file
	// past the RIFF length fail the completion; the output is removed. This
	// writes almost 4 GiB, so it runs only when asked for; the limits
	// themselves are checked at their edges by the chunk length tests.
	if (std::getenv("ORVALIS_LARGE_FILE_TESTS") == nullptr)
		GTEST_SKIP() << "writes 4 GiB; set ORVALIS_LARGE_FILE_TESTS=1 to run it";
	const UInt32 kBufferBytes = 64 * 1024 * 1024;
	struct statvfs space {};
	ASSERT_EQ(statvfs(mFolder.c_str(), &space), 0);
	if ((UInt64(space.f_bavail) * space.f_frsize) < (3 * (UInt64(1) << 32)))
		GTEST_SKIP() << "the temporary folder has no room for a file of 4 GiB";

	std::string file = path("large.wav");
	{
		CFileMediaInfo destination(nullptr);
		destination.setFileTypeID(kWAVE);
		CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
		track.setCodecTypeID(kPCM);
		track.setBitDepth(16);
		track.setSampleRate(48000.0f);
		track.setChannels(2);
		std::unique_ptr<CMediaFile> mediaFile(CWAVEMediaFile::createWriteMediaFile(sMediaFileAt(file), destination));
		ASSERT_NE(mediaFile, nullptr);
		CMetadataObject metadata;
		mediaFile->setMetadataSource(nullptr, &metadata, CMediaFile::kWriteOptionTags);
		ASSERT_EQ(mediaFile->prepareForWrite(), 0u);
		mediaFile->setEncodingAudioTrackMediaInfo(0, *mediaFile->getEncodingAudioTrackMediaInfos(0).getAt(0));
		CAudioData buffer(CData(kBufferBytes), kBufferBytes / 4, kBufferBytes / 4);
		// 63 buffers hold 4 GiB - 64 MiB; the 64th would make 4 GiB.
		for (UInt32 i = 0; i < 63; i++)
			ASSERT_EQ(mediaFile->writeAudioData(0, buffer), 0u) << i;
		clearLog();
		EXPECT_EQ(mediaFile->writeAudioData(0, buffer), CMediaFile::kMediaFileExceedsMaximumSizeError);
		ASSERT_EQ(errors().size(), 1u);
		EXPECT_NE(errors().front().find("when writing audio data"), std::string::npos) << errors().front();

		// One frame less fits: 4 GiB - 4 bytes of audio. The header and the
		// tags after it make the file too long for the RIFF length.
		CAudioData lastBuffer(CData(kBufferBytes - 4), (kBufferBytes / 4) - 1, (kBufferBytes / 4) - 1);
		ASSERT_EQ(mediaFile->writeAudioData(0, lastBuffer), 0u);
		clearLog();
		UInt32 outValue = 0;
		EXPECT_EQ(mediaFile->completeWriting(&outValue), CMediaFile::kMediaFileExceedsMaximumSizeError);
		EXPECT_EQ(errors().size(), 1u);
		EXPECT_TRUE(sMediaFileAt(file).exists());
	}
	EXPECT_FALSE(sMediaFileAt(file).exists());
}

TEST_F(CWAVEWritingTest, AnAbandonedOutputIsRemoved) {
	sExpectAbandonedOutputRemoved(CWAVEMediaFile::createWriteMediaFile, path("abandoned.wav"));
}

struct SSettingsCase {
	const char* mName;
	std::string mData;
	bool mIncludeChannelMask;
	SInt32 mExtensionChoice;
	SInt32 mID3TagVersion;
	const char* mCustomExtension;
	OSType mLargeFileType;
	const char* mExtension;
};

std::string sUTF16Record(UInt8 version, const std::string& header, const std::u16string& text, size_t size) {
	std::string record = std::string(1, char(version)) + header + sLE(text.size(), 2);
	for (char16_t unit : text)
		record += sLE(unit, 2);
	record.resize(std::max(record.size(), size), '\0');
	return record;
}

constexpr OSType kNone = CWAVEMediaFileSettings::kLargeFileTypeNone;
constexpr OSType kRF64 = CWAVEMediaFileSettings::kLargeFileTypeRF64;

const SSettingsCase kSettingsCases[] = {
    {"Empty", "", false, 0, 1, "", kNone, "wav"},
    {"Version1", sUTF16Record(1, std::string(1, '\4'), u"snd", 514), false, 4, 1, "snd", kNone, "snd"},
    {"Version1Short", sUTF16Record(1, std::string(1, '\4'), u"snd", 513), false, 0, 1, "", kNone, "wav"},
    // The text ends at a NUL; a surrogate without its partner, which UTF-8
    // cannot hold, used to make a record that read back otherwise once
    // stored.
    {"Version1CutAtNUL", sUTF16Record(1, std::string(1, '\4'), std::u16string(u"ab\0cd", 5), 514), false, 4, 1, "ab",
     kNone, "ab"},
    {"Version2LoneSurrogate", sUTF16Record(2, std::string("\4\1", 2), u"\xD800x\xD83D\xDE00", 515), false, 4, 1,
     "\xEF\xBF\xBDx\xF0\x9F\x98\x80", kNone, "\xEF\xBF\xBDx\xF0\x9F\x98\x80"},
    {"Version2", sUTF16Record(2, std::string("\1\0", 2), u"x", 515), false, 1, 0, "x", kNone, "wave"},
    {"Version2Short", sUTF16Record(2, std::string("\1\0", 2), u"x", 514), false, 0, 1, "", kNone, "wav"},
    {"Version3", std::string("\3\2\0", 3) + sLE(3, 4) + "abc", false, 2, 0, "abc", kNone, "bwf"},
    {"Version3Short", std::string("\3\2\0", 3) + sLE(0, 3), false, 0, 1, "", kNone, "wav"},
    {"Version4", std::string("\4\1\3\0", 4) + sLE(0, 4), true, 3, 0, "", kNone, "bwave"},
    // Only 1 sets the flag.
    {"Version4FlagOtherThanOne", std::string("\4\2\4\1", 4) + sLE(3, 4) + "w64", false, 4, 1, "w64", kNone, "w64"},
    {"Version4Short", std::string("\4\1\3\0", 4) + sLE(0, 3), false, 0, 1, "", kNone, "wav"},
    {"Version5", std::string("\5\1\4\0", 4) + sLE(kRF64, 4) + sLE(4, 4) + "rf64", true, 4, 0, "rf64", kRF64, "rf64"},
    // A length past the record is cut to it.
    {"Version5LengthPastTheEnd", std::string("\5\0\5\1", 4) + sLE(kNone, 4) + sLE(400, 4) + "wav", false, 5, 1, "wav",
     kNone, "wav"},
    {"Version5Short", std::string("\5\1\4\0", 4) + sLE(kRF64, 4) + sLE(0, 3), false, 0, 1, "", kNone, "wav"},
    {"LaterVersion", std::string("\6\1\1\0", 4) + sLE(kRF64, 4) + sLE(0, 4), false, 0, 1, "", kNone, "wav"},
    // A custom extension that is no harmless name part is not used.
    {"UnsafeCustomExtension", std::string("\5\0\4\1", 4) + sLE(kNone, 4) + sLE(4, 4) + "../x", false, 4, 1, "../x",
     kNone, "wav"},
    {"EmptyCustomExtension", std::string("\5\0\4\1", 4) + sLE(kNone, 4) + sLE(0, 4), false, 4, 1, "", kNone, "wav"},
};

void PrintTo(const SSettingsCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CWAVESettings : public CWAVEWritingTest, public testing::WithParamInterface<SSettingsCase> {};

TEST_P(CWAVESettings, ReadEveryVersionAndWriteTheNewest) {
	const SSettingsCase& row = GetParam();
	CWAVEMediaFileSettings settings(sWAVEData(row.mData));
	EXPECT_EQ(settings.getIncludeChannelMask(), row.mIncludeChannelMask);
	EXPECT_EQ(settings.getExtensionChoice(), row.mExtensionChoice);
	EXPECT_EQ(settings.getID3TagVersion(), row.mID3TagVersion);
	EXPECT_EQ(sWAVEUTF8(settings.getCustomExtension()), row.mCustomExtension);
	EXPECT_EQ(settings.getLargeFileType(), row.mLargeFileType);

	CFileMediaInfo destination(nullptr);
	destination.setFileSettings(sWAVEData(row.mData));
	for (OSType fileType : {kWAVE, kBWF}) {
		TNArray<CString> extensions = CMediaFileRegistry::getWriteFileInfo(fileType)->getWriteExtensions(destination);
		ASSERT_EQ(extensions.getCount(), 1u);
		EXPECT_EQ(sWAVEUTF8(extensions.getAt(0)), row.mExtension);
	}

	std::string custom = row.mCustomExtension;
	EXPECT_EQ(sWAVEBytes(settings.getData()), std::string(1, '\5') + char(row.mIncludeChannelMask ? 1 : 0) +
	                                              char(row.mExtensionChoice) + char(row.mID3TagVersion) +
	                                              sLE(row.mLargeFileType, 4) + sLE(custom.size(), 4) + custom);
	CWAVEMediaFileSettings again(settings.getData());
	EXPECT_EQ(again.getIncludeChannelMask(), row.mIncludeChannelMask);
	EXPECT_EQ(again.getExtensionChoice(), row.mExtensionChoice);
	EXPECT_EQ(again.getID3TagVersion(), row.mID3TagVersion);
	EXPECT_EQ(sWAVEUTF8(again.getCustomExtension()), row.mCustomExtension);
	EXPECT_EQ(again.getLargeFileType(), row.mLargeFileType);
}

INSTANTIATE_TEST_SUITE_P(Cases, CWAVESettings, testing::ValuesIn(kSettingsCases),
                         [](const testing::TestParamInfo<SSettingsCase>& info) { return info.param.mName; });

TEST_F(CWAVEWritingTest, SettingsKeepTheirChoicesWithinAByte) {
	CWAVEMediaFileSettings settings;
	settings.setExtensionChoice(1000);
	settings.setID3TagVersion(-3);
	EXPECT_EQ(settings.getExtensionChoice(), CWAVEMediaFileSettings::kExtensionChoiceCustom);
	EXPECT_EQ(settings.getID3TagVersion(), CWAVEMediaFileSettings::kID3TagVersion2_3);
}

} // namespace
} // namespace CWAVEMediaFileWritingTests
