// The batch processor converting six-channel, eight-channel, deep and
// odd-depth (12- and 20-bit) sources between formats, judged by ffmpeg: each
// output channel must hold the level that ffmpeg reads on the same channel of
// the source, and every output must be a stream that ffmpeg decodes.
#include "AIFFChannelLayoutChunk.h"
#include "AudioCodecRegistrations.h"
#include "CAIFFMediaFile.h"
#include "CAUMediaFile.h"
#include "CAudioCodecEncodingSettings.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFLACAudioCodec.h"
#include "CFLACMediaFile.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMP3MediaFile.h"
#include "CMP4MediaFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "COggMediaFile.h"
#include "CPreferences.h"
#include "CSD2MediaFile.h"
#include "CString.h"
#include "CURLX.h"
#include "CVorbisAudioCodec.h"
#include "CWAVEMediaFile.h"
#include "ID3MetadataItems.h"
#include "MainLoop.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SBatchConversionTest.h"
#include "SFFmpegDecoding.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetProcessorChannelsTests {

namespace {

// ffmpeg's RMS level in dB of each channel of each file, channels in
// ffmpeg's own order (it places every format's channels by the layout the
// format defines). One ffmpeg run measures all the files: the statistics
// filter of input i logs as "Parsed_astats_<i>".
std::vector<std::vector<double>> sFFmpegChannelLevels(const std::vector<std::string>& files) {
	std::vector<std::string> command = {"ffmpeg", "-nostdin", "-nostats", "-hide_banner"};
	std::string graph;
	for (size_t i = 0; i < files.size(); i++) {
		command.insert(command.end(), {"-i", files[i]});
		graph += (i > 0 ? ";" : "") + std::string("[") + std::to_string(i) +
		         ":a]astats=measure_perchannel=RMS_level:measure_overall=none[o" + std::to_string(i) + "]";
	}
	command.insert(command.end(), {"-filter_complex", graph});
	for (size_t i = 0; i < files.size(); i++)
		command.insert(command.end(), {"-map", "[o" + std::to_string(i) + "]", "-f", "null", "-"});
	// ffmpeg logs on its standard error: the shell passes it on as output.
	std::vector<std::string> arguments = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
	arguments.insert(arguments.end(), command.begin(), command.end());
	std::string output;
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << output;

	std::vector<std::vector<double>> levels(files.size());
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line)) {
		size_t filter = line.find("[Parsed_astats_");
		size_t at = line.find("RMS level dB: ");
		if ((filter == std::string::npos) || (at == std::string::npos))
			continue;
		size_t index = std::strtoul(line.c_str() + filter + 15, nullptr, 10);
		if (index < levels.size())
			levels[index].push_back(std::strtod(line.c_str() + at + 14, nullptr));
	}
	return levels;
}

// Expects the channel levels of an output to be those of its source, all
// moved by the same amount. The mean difference is taken out first: lossy
// codecs and the priming they add at the start lower a whole file's level
// alike. Each channel then lies within the tolerance of its source channel;
// a channel put in another's place misses by the 3 dB or more that separate
// the tones.
void sExpectSameChannelLevels(const std::vector<double>& levels, const std::vector<double>& expected,
                              double toleranceDecibels) {
	ASSERT_EQ(levels.size(), expected.size());
	double shift = 0.0;
	for (size_t channel = 0; channel < levels.size(); channel++)
		shift += (levels[channel] - expected[channel]) / double(levels.size());
	for (size_t channel = 0; channel < levels.size(); channel++)
		EXPECT_NEAR(levels[channel] - shift, expected[channel], toleranceDecibels) << "channel " << channel;
}

const SDestination kDestinations[] = {
    {"FLAC", CFLACMediaFile::kFileType, CFLACAudioCodec::kCodecID, ".flac"},
    {"WAVE", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".wav"},
    {"AIFF", CAIFFMediaFile::kFileTypeAIFF, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".aif"},
    {"AU", CAUMediaFile::kFileType, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".au"},
    {"Vorbis", COggMediaFile::kFileType, CVorbisAudioCodec::kCodecID, ".ogg"},
    {"AAC", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowComplexity, ".m4a"},
    {"AppleLossless", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAppleLossless, ".m4a"},
};

class CMediaAssetProcessorChannelsTest : public SBatchConversionTest {};

// The source formats, each fixture with the order its format defines: the
// six channels carry a tone of their own about 3 dB apart, so a channel put
// in another's place misses its level by 3 dB or more. An AU file (51.au)
// states no places for its channels: the channel-role table judges its
// conversions.
const char* const kFiveOneSources[] = {
    "51.flac", "51.wav", "51.aiff", "51.ogg", "51-aac.m4a", "51-alac.m4a",
};

// Lossy codecs (the Vorbis and AAC sources and destinations) move one
// channel's level against the others by up to about 1.2 dB here.
constexpr double kLevelToleranceDecibels = 1.5;

} // namespace

// Used to go wrong three ways: sources whose layout differs from the
// destination's came out with their channels in the wrong places (a FLAC
// source in Apple Lossless, AAC and Vorbis; a Vorbis source in FLAC, WAVE,
// AIFF and AU), every WAVE, AIFF and AAC source was refused ("Don't know how
// to connect") because the remapper was told the destination's unchanged
// channels, and WAVE outputs carried no channel mask.
TEST_F(CMediaAssetProcessorChannelsTest, FiveOneChannelsKeepTheirPlacesBetweenEveryPairOfFormats) {
	for (const char* source : kFiveOneSources) {
		CMediaAsset* asset = addFixture("Conversions", source);
		// The source first, then the output of each destination in order.
		std::vector<std::string> files = {sTestFixturePath("Conversions", source)};
		for (const SDestination& destination : kDestinations) {
			SCOPED_TRACE(std::string(source) + " to " + destination.mName);
			std::string output = convert(asset, destination);
			ASSERT_FALSE(output.empty()) << "no output written";
			files.push_back(output);
			// Only the mask tells a reader of a WAVE file which channel is
			// which.
			if (std::string(destination.mName) == "WAVE") {
				EXPECT_EQ(sFFprobeStreamEntry(output, "channel_layout"), "5.1");
			}
		}
		std::vector<std::vector<double>> levels = sFFmpegChannelLevels(files);
		ASSERT_EQ(levels[0].size(), 6u) << source;
		for (size_t i = 0; i < std::size(kDestinations); i++) {
			SCOPED_TRACE(std::string(source) + " to " + kDestinations[i].mName);
			sExpectSameChannelLevels(levels[i + 1], levels[0], kLevelToleranceDecibels);
		}
	}
}

namespace {

// Sources deeper than 24 bits: 32-bit integers, 32-bit floats and Vorbis
// (decoded to floats).
const char* const kDeepSources[] = {"deep-s32.wav", "deep-float.wav", "51.ogg"};

} // namespace

// Used to go wrong: with the bit depth unchanged these sources gave 32-bit
// FLAC streams, which ffmpeg decoded to nothing, and Apple Lossless refused
// them when its encoder was made. FLAC now takes its deepest depth, 24 bits,
// Apple Lossless 32 bits, and ffmpeg reads the audio back at its levels.
TEST_F(CMediaAssetProcessorChannelsTest, DeeperSourcesAreWrittenAtTheDeepestDepthDecodersRead) {
	struct SDeepDestination {
		const SDestination* mDestination;
		const char* mBits;
	};
	const SDeepDestination destinations[] = {{&kDestinations[0], "24"}, {&kDestinations[6], "32"}};
	for (const char* source : kDeepSources) {
		CMediaAsset* asset = addFixture("Conversions", source);
		std::vector<std::string> files = {sTestFixturePath("Conversions", source)};
		for (const SDeepDestination& destination : destinations) {
			SCOPED_TRACE(std::string(source) + " to " + destination.mDestination->mName);
			std::string output = convert(asset, *destination.mDestination);
			ASSERT_FALSE(output.empty()) << "no output written";
			EXPECT_EQ(sFFprobeStreamEntry(output, "bits_per_raw_sample"), destination.mBits);
			files.push_back(output);
		}
		// Lossless at 24 bits: the levels are the source's (ffmpeg's Vorbis
		// decoder and libvorbis, which decodes the Vorbis source here, agree
		// to a few hundredths of a dB).
		std::vector<std::vector<double>> levels = sFFmpegChannelLevels(files);
		ASSERT_FALSE(levels[0].empty()) << source;
		for (size_t i = 1; i < levels.size(); i++) {
			SCOPED_TRACE(std::string(source) + " to " + destinations[i - 1].mDestination->mName);
			ASSERT_EQ(levels[i].size(), levels[0].size());
			for (size_t channel = 0; channel < levels[i].size(); channel++)
				EXPECT_NEAR(levels[i][channel], levels[0][channel], 0.1) << "channel " << channel;
		}
	}
}

// A source of 32-bit integers that uses every bit (made by sox) written as
// Apple Lossless with its depth unchanged: 32 bits, and ffmpeg decodes
// exactly the samples sox reads from the source.
TEST_F(CMediaAssetProcessorChannelsTest, A32BitSourceComesBackFrom32BitAppleLosslessSampleForSample) {
	ASSERT_TRUE(sHasTool("sox")) << "sox reads the source's samples";
	CMediaAsset* asset = addFixture("Conversions", "full-s32.wav");
	std::string output = convert(asset, kDestinations[6]);
	ASSERT_FALSE(output.empty()) << "no output written";
	EXPECT_EQ(sFFprobeStreamEntry(output, "codec_name"), "alac");
	EXPECT_EQ(sFFprobeStreamEntry(output, "bits_per_raw_sample"), "32");
	std::string source;
	ASSERT_EQ(sRunTool({"sox", sTestFixturePath("Conversions", "full-s32.wav"), "-t", "s32", "-"}, "", &source), 0);
	std::string decoded;
	ASSERT_EQ(sRunTool({"ffmpeg", "-v", "error", "-i", output, "-f", "s32le", "-"}, "", &decoded), 0);
	// Not a 24-bit source in disguise: its low bytes are in use.
	ASSERT_EQ(source.size(), 4410u * 2 * 4);
	size_t lowBytesInUse = 0;
	for (size_t i = 0; i < source.size(); i += 4)
		lowBytesInUse += (source[i] != 0) ? 1 : 0;
	ASSERT_GT(lowBytesInUse, source.size() / 8);
	EXPECT_TRUE(decoded == source) << "ffmpeg decodes " << decoded.size() << " bytes, not the source's samples";
}

// Used to go wrong: outputs are written under a hidden unfinished name and
// renamed when complete, and a Sound Designer II file, which keeps its format
// in its resource fork ("._<name>" here), left that fork under the unfinished
// name: the finished output had none and could not be read.
TEST_F(CMediaAssetProcessorChannelsTest, ASoundDesignerIIOutputKeepsItsResourceFork) {
	CMediaAsset* asset = addFixture("Conversions", "51.wav");
	const SDestination destination = {"SD2", CSD2MediaFile::kFileType, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".sd2"};
	std::string output = convert(asset, destination);
	ASSERT_FALSE(output.empty()) << "no output written";
	std::filesystem::path outputPath(output);
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(outputPath.parent_path()))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{"._" + outputPath.filename().string(), outputPath.filename().string()}));

	CFileX written(CURLX(CString(output.c_str()), false, CURLX::kPathStylePOSIX));
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	EXPECT_TRUE(CMediaFileRegistry::canIDFile(written, info, metadata)) << "the output does not read back";
	// libsndfile reads the fork from the same "._" file.
	if (sHasTool("sndfile-info")) {
		std::string report;
		EXPECT_EQ(sRunTool({"sndfile-info", output}, "", &report), 0) << report;
		EXPECT_NE(report.find("Channels    : 6"), std::string::npos) << report;
	}
}

namespace {

// Sources whose depth is not a whole number of bytes: their samples sit at
// the top of 16- or 24-bit containers, where ffmpeg, sox and flac read them
// (ffmpeg reads 20-bit Apple Lossless at the top of 32 bits: the same
// samples). The Apple Lossless one holds odd-20.wav's samples in uncompressed
// frames and leaves its largest packet unstated.
struct SOddDepthSource {
	const char* mName;
	const char* mBits;
};

const SOddDepthSource kOddDepthSources[] = {{"odd-12.flac", "12"},
                                            {"odd-20.flac", "20"},
                                            {"odd-12.wav", "12"},
                                            {"odd-20.wav", "20"},
                                            {"odd-20-alac.m4a", "20"}};

// One destination of the odd-depth conversions: lossless ones give back
// exactly the samples ffmpeg reads from the source; the others keep the
// source's level on each channel within kOddDepthLevelToleranceDecibels.
// FLAC keeps the source's depth. sox, ffmpeg and libsndfile read the WAVE
// outputs alike.
struct SOddDepthDestination {
	SDestination mDestination;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	bool mLossless;
	bool mKeepsDepth = false;
	bool mToolsReadAlike = false;
};

const SOddDepthDestination kOddDepthDestinations[] = {
    {{"WAVE", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".wav"},
     0,
     0.0f,
     true,
     false,
     true},
    {{"WAVE-24", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".wav"},
     24,
     0.0f,
     true,
     false,
     true},
    {{"WAVE-16-48k", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".wav"},
     16,
     48000.0f,
     false,
     false,
     true},
    {{"AIFF", CAIFFMediaFile::kFileTypeAIFF, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".aif"}, 0, 0.0f, true},
    {{"AU", CAUMediaFile::kFileType, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".au"}, 0, 0.0f, true},
    {{"SD2", CSD2MediaFile::kFileType, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".sd2"}, 0, 0.0f, true},
    {{"FLAC", CFLACMediaFile::kFileType, CFLACAudioCodec::kCodecID, ".flac"}, 0, 0.0f, true, true},
    {{"AppleLossless", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAppleLossless, ".m4a"}, 0, 0.0f, true},
    {{"MP3", CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::kCodecIDLAME, ".mp3"}, 0, 0.0f, false},
    {{"AAC", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowComplexity, ".m4a"}, 0, 0.0f, false},
    {{"AACLowDelay", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowDelay, ".m4a"}, 0, 0.0f, false},
    {{"Vorbis", COggMediaFile::kFileType, CVorbisAudioCodec::kCodecID, ".ogg"}, 0, 0.0f, false},
};

constexpr double kOddDepthLevelToleranceDecibels = 1.0;

// The rate, channels and length in frames each tool reads from a WAVE
// file (one a line, in the order ffprobe lists them), and the samples it
// decodes, as 32-bit integers.
struct SToolReading {
	std::string mTool;
	std::string mFormat;
	std::string mSamples;
};

// The value of a line "<key> : <value>" of sndfile-info's summary, which
// follows its rule of dashes (the header dump above it repeats some keys).
std::string sSndfileInfoValue(const std::string& report, const std::string& key) {
	size_t summary = report.find("\n----");
	size_t at = (summary == std::string::npos) ? summary : report.find("\n" + key + " ", summary);
	if (at == std::string::npos)
		return std::string();
	size_t value = report.find(": ", at);
	size_t end = report.find('\n', value);
	return (value == std::string::npos) ? std::string() : report.substr(value + 2, end - value - 2);
}

std::vector<SToolReading> sToolReadings(const std::string& file) {
	std::vector<SToolReading> readings;
	std::string decoded;
	auto soxInfo = [&file](const char* option) {
		std::string output;
		EXPECT_EQ(sRunTool({"sox", "--i", option, file}, "", &output), 0) << "sox --i " << option;
		while (!output.empty() && ((output.back() == '\n') || (output.back() == ' ')))
			output.pop_back();
		return output;
	};
	EXPECT_EQ(sRunTool({"sox", file, "-t", "s32", "-"}, "", &decoded), 0) << "sox does not decode the file";
	readings.push_back({"sox", soxInfo("-r") + "\n" + soxInfo("-c") + "\n" + soxInfo("-s"), decoded});
	readings.push_back(
	    {"ffmpeg", sFFprobeStreamEntry(file, "sample_rate,channels,duration_ts"), sFFmpegDecodedBytes(file, "s32le")});
	std::string report;
	EXPECT_EQ(sRunTool({"sndfile-info", file}, "", &report), 0) << report;
	std::string raw = file + ".raw";
	EXPECT_EQ(sRunTool({"sndfile-convert", "-pcm32", file, raw}, "", &decoded), 0) << decoded;
	readings.push_back({"libsndfile",
	                    sSndfileInfoValue(report, "Sample Rate") + "\n" + sSndfileInfoValue(report, "Channels") + "\n" +
	                        sSndfileInfoValue(report, "Frames"),
	                    sReadFile(raw)});
	std::filesystem::remove(raw);
	return readings;
}

// Expects sox and libsndfile to read the file as ffmpeg does: the same
// channels, rate and length, and the same samples.
void sExpectToolsReadAlike(const std::string& file) {
	std::vector<SToolReading> readings = sToolReadings(file);
	ASSERT_FALSE(readings[1].mSamples.empty()) << "ffmpeg decodes nothing";
	for (size_t i = 0; i < readings.size(); i++) {
		if (i == 1)
			continue;
		SCOPED_TRACE(readings[i].mTool);
		EXPECT_EQ(readings[i].mFormat, readings[1].mFormat) << "rate, channels and frames";
		EXPECT_TRUE(readings[i].mSamples == readings[1].mSamples)
		    << "decodes " << readings[i].mSamples.size() << " bytes, not ffmpeg's " << readings[1].mSamples.size();
	}
}

// An eight-channel source: the layout ffmpeg makes it with (for WAVE the
// channel mask it writes: "7.1" FL FR FC LFE BL BR SL SR is 0x63F, which
// names no layout, "7.1(wide)" is 0xFF, 0x0108), for AIFF the layout its
// layout chunk is given, and the channels of the roles that have one place
// in every 7.1 stream (-1: the layout has none). The file's extension
// chooses its format: 16-bit WAVE or AIFF, or AAC in MPEG-4. A source of
// eight full-range channels gives, for each channel ffmpeg decodes from its
// AAC Low Complexity output, the source channel it holds: ffmpeg names no
// layout for them and decodes them in the order the program configuration
// element lists them (front left and right, centre, the side pair, the back
// pair, the back centre).
// What becomes of eight channels in AAC: the 7.1 of its channel
// configuration, a layout its program configuration element describes, or
// a refusal where the codec has no place for them.
enum class EAACEight { kSevenOne, kProgram, kRefused };

struct SEightChannelSource {
	const char* mName;
	const char* mFFmpegLayout;
	UInt16 mAIFFChannels;
	int mLeft;
	int mRight;
	int mCentre;
	int mLowFrequency;
	std::vector<int> mFullRangePlaces = {};
	// AAC Low Complexity, AAC Low Delay.
	EAACEight mLowComplexity = EAACEight::kSevenOne;
	EAACEight mLowDelay = EAACEight::kSevenOne;
};

// Sources with a side and a back pair are AAC's 7.1; eight full-range
// channels go into a program configuration element; a pair beside the
// centre instead of the side pair has no element that libavcodec's encoder
// describes at its place, and a matrix-encoded pair no place in AAC at all.
constexpr EAACEight kProgram = EAACEight::kProgram;
constexpr EAACEight kRefused = EAACEight::kRefused;
const SEightChannelSource kEightChannelSources[] = {
    {"mask-63F.wav", "7.1", 0, 0, 1, 2, 3},
    {"mask-0FF.wav", "7.1(wide)", 0, 0, 1, 2, 3, {}, kRefused, kRefused},
    // L R C LFE Ls Rs Lc Rc
    {"0108.aif", "7.1", 0x0108, 0, 1, 2, 3, {}, kRefused, kRefused},
    // C Lc Rc L R Ls Rs LFE
    {"0208.aif", "7.1", 0x0208, 3, 4, 0, 7, {}, kRefused, kRefused},
    // L R C LFE Ls Rs Rls Rrs
    {"0308.aif", "7.1", 0x0308, 0, 1, 2, 3},
    // L R Ls Rs C LFE Lc Rc
    {"0408.aif", "7.1", 0x0408, 0, 1, 4, 5, {}, kRefused, kRefused},
    // L R C LFE Ls Rs Lt Rt
    {"0508.aif", "7.1", 0x0508, 0, 1, 2, 3, {}, kRefused, kRefused},
    // L Lc C Rc R Ls Rs LFE
    {"0608.aif", "7.1", 0x0608, 0, 4, 2, 7, {}, kRefused, kRefused},
    // L R Ls Rs C Cs Lw Rw: the octagon's wide pair stands at the sides,
    // its surround pair behind them.
    {"0708.aif", "7.1", 0x0708, 0, 1, 4, -1, {0, 1, 4, 6, 7, 2, 3, 5}, kProgram, kRefused},
    // C L R Ls Rs Rls Rrs Cs
    {"0808.aif", "7.1", 0x0808, 1, 2, 0, -1, {1, 2, 0, 3, 4, 5, 6, 7}, kProgram, kRefused},
    // AAC 7.1 as ffmpeg writes it: read back and written again, each
    // channel stays where it was.
    {"aac.m4a", "7.1", 0, 0, 1, 2, 3},
    // Eight full-range channels as ffmpeg writes them in AAC: its channels
    // (FL FR FC BL BR BC SL SR) go one after the other into a program
    // configuration element that lists the front pair, the centre, a side
    // pair, a back pair and the back centre. Read by that element, they
    // keep its places.
    {"octagonal.m4a", "octagonal", 0, 0, 1, 2, -1, {0, 1, 2, 3, 4, 5, 6, 7}, kProgram, kRefused},
};

// The channels of eight full-range channels in our reader's order of them
// (C L R Ls Rs Rls Rrs Cs) against the order of the program configuration
// element (L R C Ls Rs Rls Rrs Cs): for each, its place in the element.
constexpr size_t kFullRangeElementOfChannel[] = {2, 0, 1, 3, 4, 5, 6, 7};

// The source channel that each channel of eight full-range channels holds
// in our reader's order, from those of the element's order.
std::vector<int> sFullRangePlacesInReadOrder(const std::vector<int>& elementPlaces) {
	std::vector<int> places;
	for (size_t element : kFullRangeElementOfChannel)
		places.push_back(elementPlaces.at(element));
	return places;
}

const SDestination kAACDestinations[] = {
    {"AACLowComplexity", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowComplexity, ".m4a"},
    {"AACLowDelay", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowDelay, ".m4a"},
};

constexpr double kToneAmplitude = 0.3;
constexpr double kLowFrequencyTone = 70.0;

// The tone of each source channel: the low-frequency channel's low, the
// others 400 Hz, 600 Hz and so on in channel order.
std::vector<double> sEightChannelTones(const SEightChannelSource& source) {
	std::vector<double> tones;
	double next = 400.0;
	for (int channel = 0; channel < 8; channel++) {
		if (channel == source.mLowFrequency) {
			tones.push_back(kLowFrequencyTone);
		} else {
			tones.push_back(next);
			next += 200.0;
		}
	}
	return tones;
}

std::string sBigEndian32(UInt32 value) {
	return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// Makes the source with ffmpeg, half a second of a tone per channel. An
// AIFF file then has the layout chunk ffmpeg wrote (always the same tag)
// replaced by the one of the layout it stands for.
void sMakeEightChannelSource(const SEightChannelSource& source, const std::string& path) {
	std::string expressions;
	for (double tone : sEightChannelTones(source))
		expressions += (expressions.empty() ? "" : "|") + std::to_string(kToneAmplitude) + "*sin(2*PI*" +
		               std::to_string(int(tone)) + "*t)";
	bool aiff = source.mAIFFChannels != 0;
	bool aac = path.ends_with(".m4a");
	std::vector<std::string> encoding = {"-c:a", "pcm_s16le", "-f", "wav"};
	if (aiff)
		encoding = {"-c:a", "pcm_s16be", "-f", "aiff"};
	else if (aac)
		encoding = {"-c:a", "aac", "-b:a", "640k", "-f", "mp4"};
	std::string generator = "aevalsrc=exprs=" + expressions + ":c=" + source.mFFmpegLayout + ":s=44100:d=0.5";
	std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", generator};
	command.insert(command.end(), encoding.begin(), encoding.end());
	command.push_back(path);
	std::string output;
	ASSERT_EQ(sRunTool(command, "", &output), 0) << output;
	if (!aiff)
		return;
	std::string bytes = sReadFile(path);
	ASSERT_GE(bytes.size(), 20u);
	ASSERT_EQ(bytes.substr(12, 4), "CHAN") << "ffmpeg's AIFF files begin with their layout chunk";
	UInt32 chunkSize = (UInt32(UInt8(bytes[16])) << 24) | (UInt32(UInt8(bytes[17])) << 16) |
	                   (UInt32(UInt8(bytes[18])) << 8) | UInt32(UInt8(bytes[19]));
	CData body = sMakeAIFFChannelLayoutChunkBody(source.mAIFFChannels);
	ASSERT_GT(body.getLength(), 0u);
	std::string rest = bytes.substr(20 + chunkSize);
	std::string chunk = "CHAN" + sBigEndian32(body.getLength()) +
	                    std::string(reinterpret_cast<const char*>(body.getBytes()), body.getLength());
	std::string form = bytes.substr(8, 4) + chunk + rest;
	sWriteFile(path, "FORM" + sBigEndian32(UInt32(form.size())) + form);
}

// The amplitude of a tone in a channel of interleaved samples (Goertzel),
// over frames first to first + count.
double sToneAmplitude(const std::vector<float>& samples, size_t channelCount, size_t channel, size_t first,
                      size_t count, double frequency) {
	double power = sTonePower(samples, channelCount, channel, first, count, frequency, 44100.0);
	return 2.0 * std::sqrt(std::max(power, 0.0));
}

double sDecibelsAgainstTone(double amplitude) {
	return 20.0 * std::log10(std::max(amplitude, 1e-9) / kToneAmplitude);
}

// The frames of an eight-channel output the tones are measured over: a fifth
// of a second from the tenth of a second on, past the encoders' delay, before
// the end.
constexpr size_t kEightChannelFirstFrame = 4410;
constexpr size_t kEightChannelFrameCount = 8820;

// Judges an AAC output of the source by ffmpeg's decoding: ffmpeg reads it
// as 7.1 (FL FR FC LFE BL BR SL SR); its front left, right and centre hold
// the source's L, R and C, its low-frequency channel the source's one (or
// nothing when the source has none); each of its other four channels holds
// one of the source's other tones, a different one each, and every other
// tone of the source is there at its level (its power summed over the four).
void sExpectSevenOneInPlace(const std::string& output, const SEightChannelSource& source) {
	EXPECT_EQ(sFFprobeStreamEntry(output, "channel_layout"), "7.1");
	std::vector<float> samples = sFFmpegDecodedFloats(output);
	constexpr size_t kChannels = 8;
	ASSERT_GE(samples.size() / kChannels, kEightChannelFirstFrame + kEightChannelFrameCount);

	std::vector<double> tones = sEightChannelTones(source);
	auto amplitude = [&](size_t channel, double tone) {
		return sToneAmplitude(samples, kChannels, channel, kEightChannelFirstFrame, kEightChannelFrameCount, tone);
	};
	// The tone that leads in a channel.
	auto leading = [&](size_t channel) {
		double best = tones[0];
		for (double tone : tones)
			if (amplitude(channel, tone) > amplitude(channel, best))
				best = tone;
		return best;
	};
	constexpr double kToleranceDecibels = 1.5;
	struct SPlace {
		const char* mName;
		size_t mChannel;
		int mSourceChannel;
	};
	const SPlace places[] = {{"front left", 0, source.mLeft},
	                         {"front right", 1, source.mRight},
	                         {"centre", 2, source.mCentre},
	                         {"low frequencies", 3, source.mLowFrequency}};
	for (const SPlace& place : places) {
		SCOPED_TRACE(place.mName);
		if (place.mSourceChannel < 0) {
			for (double tone : tones)
				EXPECT_LT(sDecibelsAgainstTone(amplitude(place.mChannel, tone)), -40.0) << tone << " Hz";
			continue;
		}
		double tone = tones[size_t(place.mSourceChannel)];
		EXPECT_EQ(leading(place.mChannel), tone);
		EXPECT_NEAR(sDecibelsAgainstTone(amplitude(place.mChannel, tone)), 0.0, kToleranceDecibels) << tone << " Hz";
	}
	std::vector<double> others;
	for (size_t channel = 0; channel < tones.size(); channel++)
		if ((int(channel) != source.mLeft) && (int(channel) != source.mRight) && (int(channel) != source.mCentre) &&
		    (int(channel) != source.mLowFrequency))
			others.push_back(tones[channel]);
	std::map<double, int> leadingCounts;
	for (size_t channel = 4; channel < kChannels; channel++) {
		double tone = leading(channel);
		leadingCounts[tone]++;
		EXPECT_NE(std::find(others.begin(), others.end(), tone), others.end())
		    << "channel " << channel << " is led by " << tone << " Hz";
	}
	for (const auto& [tone, count] : leadingCounts)
		EXPECT_EQ(count, 1) << tone << " Hz leads " << count << " channels";
	for (double tone : others) {
		double power = 0.0;
		for (size_t channel = 4; channel < kChannels; channel++)
			power += amplitude(channel, tone) * amplitude(channel, tone);
		EXPECT_NEAR(sDecibelsAgainstTone(std::sqrt(power)), 0.0, kToleranceDecibels) << tone << " Hz";
	}
}

// Expects ffmpeg to decode eight channels from the file, each holding the
// tone of the source channel that places names for it at its level, and no
// other: every tone once, none lost into a low-frequency channel.
void sExpectFullRangeTonesInPlace(const std::string& output, const SEightChannelSource& source,
                                  const std::vector<int>& places) {
	EXPECT_EQ(sFFprobeStreamEntry(output, "channels"), "8");
	std::vector<float> samples = sFFmpegDecodedFloats(output);
	constexpr size_t kChannels = 8;
	ASSERT_GE(samples.size() / kChannels, kEightChannelFirstFrame + kEightChannelFrameCount);
	std::vector<double> tones = sEightChannelTones(source);
	ASSERT_EQ(places.size(), kChannels);
	constexpr double kToleranceDecibels = 1.5;
	for (size_t channel = 0; channel < kChannels; channel++) {
		SCOPED_TRACE(testing::Message() << "decoded channel " << channel);
		double expected = tones[size_t(places[channel])];
		for (double tone : tones) {
			double level = sDecibelsAgainstTone(
			    sToneAmplitude(samples, kChannels, channel, kEightChannelFirstFrame, kEightChannelFrameCount, tone));
			if (tone == expected)
				EXPECT_NEAR(level, 0.0, kToleranceDecibels) << tone << " Hz";
			else
				EXPECT_LT(level, -30.0) << tone << " Hz";
		}
	}
}

// Judges an AAC Low Complexity output of eight full-range channels: its
// configuration has channel configuration 0 with the program configuration
// element that describes the channels, and ffmpeg decodes each channel in
// the place the source's row gives it.
void sExpectEightFullRangeInPlace(const std::string& output, const SEightChannelSource& source) {
	std::string config = sAudioSpecificConfig(output);
	ASSERT_GT(config.size(), 2u) << "no program configuration element";
	EXPECT_EQ(UInt8(config[0]) >> 3, 2) << "object type";
	EXPECT_EQ((UInt8(config[1]) >> 3) & 0x0F, 0) << "channel configuration";
	sExpectFullRangeTonesInPlace(output, source, source.mFullRangePlaces);
}

} // namespace

// Used to go wrong: 12- and 20-bit sources written to WAVE with their depth
// unchanged had it in wBitsPerSample, where sox took it for the sample size:
// it read a wrong length and then failed. 12- and 20-bit FLAC sources
// written to WAVE kept their samples in the low bits of the containers (24
// dB too quiet), every other
// destination and every change of rate or depth was refused ("Don't know how
// to connect" a 12-bit 'NONE' format), and extensible WAVE sources of 12
// valid bits in 16 (20 in 24) were refused by the FLAC and AIFF writers; a
// 20-bit Apple Lossless source whose configuration leaves its largest packet
// unstated had its uncompressed frames refused as too large.
TEST_F(CMediaAssetProcessorChannelsTest, OddDepthSourcesConvertToEveryDestinationAtTheirLevel) {
	ASSERT_TRUE(sHasTool("sndfile-convert")) << "libsndfile reads the Sound Designer II outputs";
	for (const SOddDepthSource& oddDepthSource : kOddDepthSources) {
		const char* source = oddDepthSource.mName;
		CMediaAsset* asset = addFixture("Conversions", source);
		std::string sourcePath = sTestFixturePath("Conversions", source);
		std::string sourceSamples = sFFmpegDecodedBytes(sourcePath, "s32le");
		ASSERT_EQ(sourceSamples.size(), 8820u * 2 * 4) << source;
		// The source first, then each output written, with its destination.
		std::vector<std::string> files = {sourcePath};
		std::vector<const SOddDepthDestination*> written = {nullptr};
		for (const SOddDepthDestination& destination : kOddDepthDestinations) {
			SCOPED_TRACE(std::string(source) + " to " + destination.mDestination.mName);
			std::string output =
			    convert(asset, destination.mDestination, destination.mBitDepth, destination.mSampleRate);
			if (output.empty()) {
				ADD_FAILURE() << "no output written";
				continue;
			}
			files.push_back(sFFmpegReadableFile(output));
			written.push_back(&destination);
			if (destination.mLossless) {
				std::string samples = sFFmpegDecodedBytes(files.back(), "s32le");
				EXPECT_TRUE(samples == sourceSamples)
				    << "the tools decode " << samples.size() << " bytes, not the source's samples";
			}
			if (destination.mKeepsDepth) {
				EXPECT_EQ(sFFprobeStreamEntry(output, "bits_per_raw_sample"), oddDepthSource.mBits);
			}
			if (destination.mToolsReadAlike)
				sExpectToolsReadAlike(output);
		}
		std::vector<std::vector<double>> levels = sFFmpegChannelLevels(files);
		ASSERT_EQ(levels[0].size(), 2u) << source;
		for (size_t i = 1; i < files.size(); i++) {
			SCOPED_TRACE(std::string(source) + " to " + written[i]->mDestination.mName);
			ASSERT_EQ(levels[i].size(), 2u);
			for (size_t channel = 0; channel < 2; channel++)
				EXPECT_NEAR(levels[i][channel], levels[0][channel], kOddDepthLevelToleranceDecibels)
				    << "channel " << channel;
		}
	}
}

// Used to go wrong: eight channels went into AAC in the order they came in,
// while the encoders take them centre first, so a WAVE 7.1 source came back
// rotated: its front left in the centre, its centre in the front right, its
// low-frequency tone in a full-range channel and a full-range channel coded
// as the low-frequency one, which dropped its tone.
//
// Eight full-range channels (no LFE) used to be squeezed into 7.1: their
// rear centre was mixed into the surround pair and the LFE left silent.
// AAC Low Complexity now writes them as eight full-range channels, each
// once; AAC Low Delay, which has no such configuration, refuses them before
// writing anything, and the run goes on.
//
// AAC of eight full-range channels (ours, or ffmpeg's) used to be read as
// eight channels of no layout, taken in WAVE's order (L R C LFE ...): written
// to AAC again, one full-range channel went into the LFE element and lost
// its tone, and AAC Low Delay wrote 7.1 instead of refusing. Our own output
// also placed channels where its program configuration element names
// others (the side pair held the back pair). Such AAC is now read by its
// program configuration element, and each channel keeps its place through
// AAC again and into WAVE.
TEST_F(CMediaAssetProcessorChannelsTest, SevenOneChannelsKeepTheirRolesInAAC) {
	for (const SEightChannelSource& source : kEightChannelSources) {
		sMakeEightChannelSource(source, path("src/" + std::string(source.mName)));
		if (HasFatalFailure())
			return;
		bool fullRange = !source.mFullRangePlaces.empty();
		// The source, then for eight full-range channels our own AAC Low
		// Complexity output of it, read back.
		std::vector<std::string> names = {source.mName};
		for (size_t pass = 0; pass < names.size(); pass++) {
			std::string name = names[pass];
			CMediaAsset* asset = addSource(name);
			if (fullRange && name.ends_with(".m4a")) {
				SCOPED_TRACE(name + " to WAVE");
				// Eight full-range channels in the order our reader names
				// them, each in its place.
				EXPECT_EQ(asset->getAudioChannelMap(0), 0x0808);
				std::string wave = convert(asset, kDestinations[1]);
				ASSERT_FALSE(wave.empty()) << "our reader does not decode the source";
				// WAVE holds them in the order of their mask bits
				// (L R C Rls Rrs Cs Ls Rs) from our reader's order.
				std::vector<int> readOrder = sFullRangePlacesInReadOrder(source.mFullRangePlaces);
				std::vector<int> maskOrder;
				for (size_t channel : {1, 2, 0, 5, 6, 7, 3, 4})
					maskOrder.push_back(readOrder.at(channel));
				sExpectFullRangeTonesInPlace(wave, source, maskOrder);
			}
			for (const SDestination& destination : kAACDestinations) {
				SCOPED_TRACE(name + " to " + destination.mName);
				bool lowDelay = destination.mCodec == CMP4MediaFile::kCodecIDAACLowDelay;
				EAACEight expected = lowDelay ? source.mLowDelay : source.mLowComplexity;
				if (expected == EAACEight::kRefused) {
					// With a 7.1 source after it in the same run.
					CMediaAssetArray assets;
					assets.add(asset);
					assets.add(addSource("mask-63F.wav"));
					std::vector<std::string> outputs = run(assets, destination);
					ASSERT_EQ(mRunFailures.size(), 1u);
					EXPECT_EQ(sUTF8(mRunFailures[0].mFileNames), name);
					EXPECT_TRUE(sUTF8(mRunFailures[0].mPlainReason)
					                .starts_with(std::string("cannot be written as ") +
					                             (lowDelay ? "AAC Low Delay" : "AAC Low Complexity") + ": it has 8 channels ("))
					    << sUTF8(mRunFailures[0].mPlainReason);
					ASSERT_EQ(outputs.size(), 1u) << "the run goes on with the next asset";
					EXPECT_EQ(std::filesystem::path(outputs[0]).filename(), "mask-63F.m4a");
					continue;
				}
				std::string output = convert(asset, destination);
				ASSERT_FALSE(output.empty()) << "no output written";
				if (!fullRange && (expected == EAACEight::kProgram)) {
					// Each channel's place is the channel-role table's to judge.
					EXPECT_EQ(sFFprobeStreamEntry(output, "channels"), "8");
					continue;
				}
				if (!fullRange) {
					sExpectSevenOneInPlace(output, source);
					continue;
				}
				sExpectEightFullRangeInPlace(output, source);
				if (pass == 0) {
					std::string copy = "lc-" + name + ".m4a";
					std::filesystem::copy_file(output, path("src/" + copy));
					names.push_back(copy);
				}
			}
		}
	}
}
} // namespace CMediaAssetProcessorChannelsTests
