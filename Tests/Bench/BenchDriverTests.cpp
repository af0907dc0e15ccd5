// The benchmark's driver converts one short file of each kind: the settings
// it writes open in python's plistlib, every conversion ends with an output
// that ffmpeg and sox read as the conversion says, what cannot be converted
// is told by its exit status, and a run that is stopped or killed leaves
// nothing the next run does not clear.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace BenchDriverTests {

namespace {

const std::string kDriver = ORVALIS_BENCH_DRIVER;

// The samples as ffmpeg decodes them, as 32-bit integers (exact for 16 and
// 24 bits).
std::string sDecoded(const std::string& file) {
	std::string samples;
	EXPECT_EQ(sRunTool({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-f", "s32le", "-c:a", "pcm_s32le", "-"}, "",
	                   &samples),
	          0)
	    << file;
	return samples;
}

// A tool's standard output without its line end.
std::string sToolLine(const std::vector<std::string>& arguments) {
	std::string output;
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << arguments.back();
	while (!output.empty() && ((output.back() == '\n') || (output.back() == ' ')))
		output.pop_back();
	return output;
}

std::string sSoxInfo(const std::string& file, const char* option) {
	return sToolLine({"sox", "--i", option, file});
}

// The first audio stream's sample rate as ffprobe reads it.
std::string sSampleRate(const std::string& file) {
	return sToolLine({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate", "-of",
	                  "default=nw=1:nk=1", file});
}

// sox's overall peak level in dB.
double sPeakDecibels(const std::string& file) {
	std::string output;
	EXPECT_EQ(sRunTool({"sh", "-c", "sox \"$0\" -n stats 2>&1", file}, "", &output), 0);
	size_t at = output.find("Pk lev dB");
	EXPECT_NE(at, std::string::npos) << output;
	return (at == std::string::npos) ? -100.0 : std::stod(output.substr(at + 9));
}

class BenchDriverTest : public testing::Test {
public:
	void SetUp() override {
		for (const char* tool : {"sox", "ffmpeg", "flac", "python3"})
			ASSERT_TRUE(sHasTool(tool)) << tool << " makes and judges the files of these tests";
		mFolder = sFreshTestFolder();
		mkdir(path("out").c_str(), 0755);
		// Two channels that differ, at half scale, a quarter of a second.
		ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", path("source.wav"), "synth",
		                    "0.25", "sine", "440", "pinknoise", "gain", "-6"},
		                   ""),
		          0);
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	// Runs the driver; its exit status, and its report line in *report.
	int driver(const std::vector<std::string>& arguments, std::string* report = nullptr) {
		std::vector<std::string> command = {"sh", "-c", "\"$0\" \"$@\" 2>&1 >/dev/null", kDriver};
		command.insert(command.end(), arguments.begin(), arguments.end());
		std::string output;
		int status = sRunTool(command, "", &output);
		if (report != nullptr)
			*report = output;
		return status;
	}

	std::string mFolder;
};

TEST_F(BenchDriverTest, EachConversionWritesWhatItSays) {
	struct SCase {
		const char* mConversion;
		const char* mSource;
		const char* mOutput;
		// "exact": the source's samples; "length": the source's length;
		// "priming": the source's length and the encoder's priming and
		// padding, at most two frames of 2048 (AAC files keep them).
		const char* mCheck;
		const char* mRate;
		const char* mBits;
	};
	const SCase cases[] = {
	    {"flac", "source.wav", "source.flac", "exact", "44100", "16"},
	    {"mp3", "source.wav", "source.mp3", "length", "44100", nullptr},
	    {"vorbis", "source.wav", "source.ogg", "length", "44100", nullptr},
	    {"aac", "source.wav", "source.m4a", "priming", "44100", nullptr},
	    {"alac", "source.wav", "source.m4a", "exact", "44100", nullptr},
	    {"wav24-48k", "source.wav", "source.wav", nullptr, "48000", "24"},
	    {"mp3", "source.flac", "source.mp3", "length", "44100", nullptr},
	    {"normalize", "source.wav", "source.wav", nullptr, "44100", "16"},
	    // One loud channel at 256 kbit/s: the encoder's packets pass the
	    // standard's 768 bytes, which used to fail the conversion.
	    {"aac", "loud-mono.wav", "loud-mono.m4a", nullptr, "44100", nullptr},
	};
	ASSERT_EQ(sRunTool({"flac", "-s", "-f", "-o", path("source.flac"), path("source.wav")}, ""), 0);
	ASSERT_EQ(sRunTool({"sox",   "-R",  "-n",   "-r",   "44100", "-b",  "16", "-c",    "1",   path("loud-mono.wav"),
	                    "synth", "0.3", "sine", "1628", "vol",   "0.6", ":",  "synth", "0.3", "whitenoise",
	                    "vol",   "0.35"},
	                   ""),
	          0);
	std::string sourceSamples = sDecoded(path("source.wav"));
	ASSERT_EQ(sourceSamples.size(), 11025u * 2 * 4);
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(std::string(testCase.mConversion) + " of " + testCase.mSource);
		std::string settings = path(std::string(testCase.mConversion) + ".plist");
		ASSERT_EQ(driver({"settings", testCase.mConversion, settings}), 0);
		// The settings are a property list another reader takes.
		std::string keys;
		ASSERT_EQ(sRunTool({"python3", "-c",
		                    "import plistlib, sys\n"
		                    "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
		                    "print(d['fileMediaInfo']['fileTypeID'], d['normalizeEnabled'])",
		                    settings},
		                   "", &keys),
		          0)
		    << keys;

		std::string out = path("out/" + std::string(testCase.mConversion) + "-" + testCase.mSource);
		mkdir(out.c_str(), 0755);
		std::string report;
		ASSERT_EQ(driver({"convert", settings, out, path(testCase.mSource)}, &report), 0) << report;
		EXPECT_NE(report.find("orvalis-bench: converted 1 of 1 files in "), std::string::npos) << report;
		EXPECT_NE(report.find(" MB"), std::string::npos) << report;
		// scripts/bench reads the main loop's steps from the same line.
		EXPECT_NE(report.find(" main-loop steps, longest "), std::string::npos) << report;
		EXPECT_NE(report.find(" ms, 99th percentile "), std::string::npos) << report;

		std::string output = out + "/" + testCase.mOutput;
		std::string samples = sDecoded(output);
		std::string check = (testCase.mCheck != nullptr) ? testCase.mCheck : "";
		if (check == "exact")
			EXPECT_TRUE(samples == sourceSamples) << samples.size();
		else if (check == "length")
			EXPECT_EQ(samples.size(), sourceSamples.size());
		else if (check == "priming") {
			EXPECT_GE(samples.size(), sourceSamples.size());
			EXPECT_LE(samples.size(), sourceSamples.size() + 2 * 2048 * 2 * 4);
		}
		EXPECT_EQ(sSampleRate(output), testCase.mRate);
		if (testCase.mBits != nullptr) {
			EXPECT_EQ(sSoxInfo(output, "-b"), testCase.mBits);
		}
	}
	// Resampled to 48 kHz: the source's duration in the new rate.
	EXPECT_EQ(sSoxInfo(path("out/wav24-48k-source.wav/source.wav"), "-s"), "12000");
	// Normalised to full scale, from half scale.
	EXPECT_NEAR(sPeakDecibels(path("out/normalize-source.wav/source.wav")), 0.0, 0.1);
	EXPECT_LT(sPeakDecibels(path("source.wav")), -1.0);
}

TEST_F(BenchDriverTest, WhatCannotBeConvertedIsToldByTheExitStatus) {
	ASSERT_EQ(driver({"settings", "flac", path("flac.plist")}), 0);
	sWriteFile(path("not-audio.wav"), "not audio at all");
	sWriteFile(path("not-settings.plist"), "not a property list");
	struct SCase {
		const char* mName;
		std::vector<std::string> mArguments;
		int mStatus;
		const char* mReport;
	};
	const SCase cases[] = {
	    {"UnknownConversion", {"settings", "mp2", path("x.plist")}, 2, "conversions: flac mp3"},
	    {"MissingArguments", {"convert", path("flac.plist"), path("out")}, 2, "usage:"},
	    {"MissingSettings", {"convert", path("none.plist"), path("out"), path("source.wav")}, 2, "cannot read"},
	    {"NotSettings", {"convert", path("not-settings.plist"), path("out"), path("source.wav")}, 2, "no processing"},
	    {"MissingFolder", {"convert", path("flac.plist"), path("nowhere"), path("source.wav")}, 2, "no output folder"},
	    {"NotAudio",
	     {"convert", path("flac.plist"), path("out"), path("source.wav"), path("not-audio.wav")},
	     1,
	     "converted 1 of 2 files"},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::string report;
		EXPECT_EQ(driver(testCase.mArguments, &report), testCase.mStatus) << report;
		EXPECT_NE(report.find(testCase.mReport), std::string::npos) << report;
	}
	// The file that could be converted was.
	EXPECT_TRUE(sDecoded(path("out/source.flac")) == sDecoded(path("source.wav")));
}

// A FLAC whose damage lay at its end (cut inside a frame, a byte changed in
// its last frame) used to be counted as not converted while its output
// stayed under its final name in every format but MPEG-4, so the next run
// skipped it as an existing output; a FLAC cut at a frame boundary converted
// to a short output and counted as converted. Each damaged file now counts
// as not converted and leaves nothing in the folder; the good files around
// it are converted whole, and the exit status tells of the failures.
TEST_F(BenchDriverTest, DamagedFLACsBetweenGoodFilesLeaveNothingAndAreNotCounted) {
	const char* const kDamaged[] = {"damaged-truncated.flac", "damaged-cut-at-frame.flac", "damaged-last-frame.flac",
	                                "damaged-frame-crc.flac", "damaged-md5.flac"};
	struct SCase {
		const char* mConversion;
		const char* mExtension;
		// Lossless: the good outputs hold the source's samples.
		bool mExact;
	};
	// The driver's own route to the processor; the processor's tests take
	// every destination family.
	const SCase cases[] = {
	    {"flac", ".flac", true},
	    {"mp3", ".mp3", false},
	    {"alac", ".m4a", true},
	};
	std::vector<std::string> files;
	auto copy = [&](const char* fixture, const std::string& name) {
		ASSERT_EQ(sRunTool({"cp", sTestFixturePath("FLAC", fixture), path(name)}, ""), 0);
		files.push_back(path(name));
	};
	copy("flac-16-stereo.flac", "0 good.flac");
	for (const char* damaged : kDamaged)
		copy(damaged, std::to_string(files.size()) + " " + damaged);
	copy("flac-16-stereo.flac", "9 good.flac");
	std::string sourceSamples = sDecoded(files.front());
	ASSERT_EQ(sourceSamples.size(), 13230u * 2 * 4);
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mConversion);
		std::string settings = path(std::string(testCase.mConversion) + ".plist");
		ASSERT_EQ(driver({"settings", testCase.mConversion, settings}), 0);
		std::string out = path(std::string("out/") + testCase.mConversion);
		mkdir(out.c_str(), 0755);
		std::vector<std::string> arguments = {"convert", settings, out};
		arguments.insert(arguments.end(), files.begin(), files.end());
		std::string report;
		EXPECT_EQ(driver(arguments, &report), 1) << report;
		EXPECT_NE(report.find("orvalis-bench: converted 2 of 7 files in "), std::string::npos) << report;

		std::string listing;
		ASSERT_EQ(sRunTool({"ls", "-A", out}, "", &listing), 0);
		std::string good0 = std::string("0 good") + testCase.mExtension;
		std::string good9 = std::string("9 good") + testCase.mExtension;
		EXPECT_EQ(listing, good0 + "\n" + good9 + "\n");
		for (const std::string& name : {good0, good9}) {
			EXPECT_EQ(sSampleRate(out + "/" + name), "44100") << name;
			std::string samples = sDecoded(out + "/" + name);
			if (testCase.mExact)
				EXPECT_TRUE(samples == sourceSamples) << name << ": " << samples.size();
			else
				EXPECT_FALSE(samples.empty()) << name;
		}
	}
}

// A signal during a conversion used to leave the half-written output under
// its final name (an MP3 that played a fraction of its source, a FLAC that
// failed its test), and the next run skipped it as an existing output. The
// driver now ends the run by removing what is unfinished: neither the
// output's name nor the hidden unfinished file remains, and the process ends
// by the signal. The signal is sent once the unfinished output exists.
TEST_F(BenchDriverTest, ASignalDuringAConversionLeavesNoUnfinishedOutput) {
	struct SCase {
		const char* mSignal;
		const char* mConversion;
		const char* mOutput;
	};
	const SCase cases[] = {
	    {"SIGTERM", "flac", "long.flac"},
	    {"SIGINT", "mp3", "long.mp3"},
	    {"SIGHUP", "alac", "long.m4a"},
	};
	// Long enough that a conversion is still writing when the signal comes.
	ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", path("long.wav"), "synth", "300",
	                    "sine", "440", "pinknoise", "gain", "-6"},
	                   ""),
	          0);
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mSignal);
		std::string settings = path(std::string(testCase.mConversion) + ".plist");
		ASSERT_EQ(driver({"settings", testCase.mConversion, settings}), 0);
		std::string out = path(std::string("out/") + testCase.mSignal);
		mkdir(out.c_str(), 0755);
		// Starts the driver, waits until its unfinished output appears,
		// signals it and prints how it ended and what the folder holds.
		std::string report;
		EXPECT_EQ(sRunTool({"python3", "-c",
		                    "import os, signal, subprocess, sys, time\n"
		                    "driver, settings, out, source, name = sys.argv[1:6]\n"
		                    "p = subprocess.Popen([driver, 'convert', settings, out, source],\n"
		                    "                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
		                    "seen = False\n"
		                    "while p.poll() is None and not seen:\n"
		                    "    seen = any(n.startswith('.') for n in os.listdir(out))\n"
		                    "    time.sleep(0.002)\n"
		                    "if seen:\n"
		                    "    p.send_signal(getattr(signal, name))\n"
		                    "print('seen' if seen else 'never seen', p.wait(), sorted(os.listdir(out)))\n",
		                    kDriver, settings, out, path("long.wav"), testCase.mSignal},
		                   "", &report),
		          0);
		std::string expected = "seen -" +
		                       std::to_string(testCase.mSignal == std::string("SIGTERM")  ? SIGTERM
		                                      : testCase.mSignal == std::string("SIGINT") ? SIGINT
		                                                                                  : SIGHUP) +
		                       " []\n";
		EXPECT_EQ(report, expected);
		struct stat status {};
		EXPECT_NE(stat((out + "/" + testCase.mOutput).c_str(), &status), 0);
	}
}

// A run killed outright (SIGKILL: no handler runs) while it wrote an MPEG-4
// output used to leave the encoded packets in a folder of the temporary
// folder, which no later run removed. What the killed run leaves now is its
// hidden unfinished output only, which the next run that writes the same name
// removes: after that run the temporary folder is empty and the destination
// holds that run's output alone. The kill comes once the unfinished output
// exists and the run has written a megabyte.
TEST_F(BenchDriverTest, AKilledMPEG4ConversionLeavesNothingAfterTheNextRun) {
	ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", path("long.wav"), "synth", "300",
	                    "sine", "440", "pinknoise", "gain", "-6"},
	                   ""),
	          0);
	mkdir(path("later").c_str(), 0755);
	ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", path("later/long.wav"), "synth", "0.1",
	                    "sine", "440"},
	                   ""),
	          0);
	for (const char* conversion : {"alac", "aac"}) {
		SCOPED_TRACE(conversion);
		std::string settings = path(std::string(conversion) + ".plist");
		ASSERT_EQ(driver({"settings", conversion, settings}), 0);
		std::string out = path(std::string("out/killed-") + conversion);
		std::string temporary = path(std::string("tmp-") + conversion);
		mkdir(out.c_str(), 0755);
		mkdir(temporary.c_str(), 0700);
		// Starts the driver with a temporary folder of its own, kills it,
		// runs it again on a short file of the same name and prints what the
		// two folders hold after each run.
		std::string report;
		EXPECT_EQ(sRunTool({"python3", "-c",
		                    "import os, signal, subprocess, sys, time\n"
		                    "driver, settings, out, source, later, temporary = sys.argv[1:7]\n"
		                    "env = dict(os.environ, TMPDIR=temporary)\n"
		                    "p = subprocess.Popen([driver, 'convert', settings, out, source], env=env,\n"
		                    "                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
		                    "def written():\n"
		                    "    try:\n"
		                    "        for line in open('/proc/%d/io' % p.pid):\n"
		                    "            if line.startswith('wchar:'):\n"
		                    "                return int(line.split()[1])\n"
		                    "    except OSError:\n"
		                    "        pass\n"
		                    "    return 0\n"
		                    "seen = False\n"
		                    "while p.poll() is None and not seen:\n"
		                    "    seen = '.long.m4a.unfinished' in os.listdir(out) and written() >= 1 << 20\n"
		                    "    time.sleep(0.002)\n"
		                    "if seen:\n"
		                    "    p.kill()\n"
		                    "print('seen' if seen else 'never seen', p.wait(), sorted(os.listdir(out)))\n"
		                    "status = subprocess.call([driver, 'convert', settings, out, later], env=env,\n"
		                    "                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
		                    "print(status, sorted(os.listdir(out)), sorted(os.listdir(temporary)))\n",
		                    kDriver, settings, out, path("long.wav"), path("later/long.wav"), temporary},
		                   "", &report),
		          0);
		EXPECT_EQ(report, "seen -" + std::to_string(SIGKILL) + " ['.long.m4a.unfinished']\n" + "0 ['long.m4a'] []\n");
		// What the next run wrote is its own short file.
		EXPECT_EQ(sToolLine({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=duration_ts",
		                     "-of", "default=nw=1:nk=1", out + "/long.m4a"}),
		          "4410");
	}
}

// A whole file of one sample used to give an Apple Lossless file whose one
// packet ffmpeg read as empty, while the run reported success. ffmpeg now
// decodes the output to the source's sample.
TEST_F(BenchDriverTest, AFileOfOneSampleConvertsToAppleLossless) {
	ASSERT_EQ(driver({"settings", "alac", path("alac.plist")}), 0);
	struct SCase {
		const char* mName;
		const char* mChannels;
		const char* mBits;
	};
	const SCase cases[] = {{"mono16", "1", "16"}, {"stereo16", "2", "16"}, {"stereo24", "2", "24"}};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::string source = path(std::string(testCase.mName) + ".wav");
		// One sample away from zero in each channel.
		std::vector<std::string> command = {
		    "sox",   "-R", "-n",   "-r",  "44100", "-b", testCase.mBits, "-c", testCase.mChannels, source,
		    "synth", "1s", "sine", "440", "0",     "25"};
		if (std::string(testCase.mChannels) == "2")
			command.insert(command.end(), {"sine", "660", "0", "75"});
		ASSERT_EQ(sRunTool(command, ""), 0);
		std::string sourceSamples = sDecoded(source);
		ASSERT_EQ(sourceSamples.size(), std::stoul(testCase.mChannels) * 4);
		std::string out = path(std::string("out/") + testCase.mName);
		mkdir(out.c_str(), 0755);
		std::string report;
		ASSERT_EQ(driver({"convert", path("alac.plist"), out, source}, &report), 0) << report;
		std::string output = out + "/" + testCase.mName + ".m4a";
		EXPECT_TRUE(sDecoded(output) == sourceSamples);
		EXPECT_EQ(sToolLine({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name",
		                     "-of", "default=nw=1:nk=1", output}),
		          "alac");
	}
}

// The number of frames of a file as sox counts them.
unsigned long long sSoxFrames(const std::string& file) {
	std::string line = sSoxInfo(file, "-s");
	return line.empty() ? 0 : std::stoull(line);
}

// MP3 sources used to be decoded with the samples their encoder adds before
// and after the audio: a 6-second LAME file gave outputs of 6.034 seconds.
// Where the encoder's tag states them they are dropped, and an MP3 converted
// to WAVE is as long as "lame --decode" makes it; a stream without such a tag
// keeps every frame, as ffmpeg decodes it.
TEST_F(BenchDriverTest, MP3SourcesConvertToTheLengthLameDecodes) {
	ASSERT_TRUE(sHasTool("lame")) << "lame makes and judges the files of this test";
	ASSERT_EQ(driver({"settings", "normalize", path("wave.plist")}), 0);
	struct SCase {
		const char* mName;
		const char* mRate;
		const char* mChannels;
		const char* mSeconds;
		// The encoder's command after its input and output; "ffmpeg" first
		// for ffmpeg's LAME.
		std::vector<std::string> mEncoder;
		// The length lame decodes, or (false) every frame, as ffmpeg decodes.
		bool mLameLength;
	};
	const SCase cases[] = {
	    {"lame-cbr-44100-stereo", "44100", "2", "1.0", {"lame", "--quiet", "-b", "128"}, true},
	    {"lame-vbr-22050-mono", "22050", "1", "0.7", {"lame", "--quiet", "-V", "4"}, true},
	    {"ffmpeg-lame-48000-stereo", "48000", "2", "0.5", {"ffmpeg", "-c:a", "libmp3lame", "-b:a", "160k"}, true},
	    {"lame-without-tag", "44100", "2", "0.5", {"lame", "--quiet", "-t", "-b", "128"}, false},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::string wave = path(std::string(testCase.mName) + "-source.wav");
		std::string mp3 = path(std::string(testCase.mName) + ".mp3");
		ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-r", testCase.mRate, "-b", "16", "-c", testCase.mChannels, wave,
		                    "synth", testCase.mSeconds, "sine", "440", "gain", "-6"},
		                   ""),
		          0);
		std::vector<std::string> encode = testCase.mEncoder;
		if (encode[0] == "ffmpeg") {
			encode.insert(encode.begin() + 1, {"-v", "error", "-y", "-i", wave});
			encode.push_back(mp3);
		} else
			encode.insert(encode.end(), {wave, mp3});
		ASSERT_EQ(sRunTool(encode, ""), 0);

		unsigned long long expected = 0;
		if (testCase.mLameLength) {
			std::string decoded = path(std::string(testCase.mName) + "-lame.wav");
			ASSERT_EQ(sRunTool({"lame", "--quiet", "--decode", mp3, decoded}, ""), 0);
			expected = sSoxFrames(decoded);
			// The source's length, which the tag preserves.
			EXPECT_EQ(expected, sSoxFrames(wave));
		} else
			expected = sDecoded(mp3).size() / 4 / std::stoul(testCase.mChannels);
		ASSERT_GT(expected, 0u);

		std::string out = path(std::string("out/") + testCase.mName);
		mkdir(out.c_str(), 0755);
		std::string report;
		ASSERT_EQ(driver({"convert", path("wave.plist"), out, mp3}, &report), 0) << report;
		std::string output = out + "/" + testCase.mName + ".wav";
		EXPECT_EQ(sSoxFrames(output), expected);
		EXPECT_EQ(sSoxInfo(output, "-r"), testCase.mRate);
	}
}

// How often the text stands in the output.
size_t sCount(const std::string& output, const std::string& text) {
	size_t count = 0;
	for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
		count++;
	return count;
}

// Each file the run makes nothing of is told in one line that names it and
// says why, in the system's words where the system refused. These used to be
// skipped without a line, or told as "'Posx', Error: '    '" once for each
// format that tried the file, or with a format of "255 bits, -0.010 kHz".
TEST_F(BenchDriverTest, EachRefusalIsOneLineNamingTheFileAndTheReason) {
	for (const char* conversion : {"flac", "mp3", "alac"})
		ASSERT_EQ(driver({"settings", conversion, path(std::string(conversion) + ".plist")}), 0);
	sWriteFile(path("empty.wav"), "");
	sWriteFile(path("text.wav"), "not audio at all");
	ASSERT_EQ(mkfifo(path("fifo.wav").c_str(), 0644), 0);
	ASSERT_EQ(symlink(path("missing.wav").c_str(), path("dangling.wav").c_str()), 0);
	ASSERT_EQ(symlink(path("loop-b.wav").c_str(), path("loop-a.wav").c_str()), 0);
	ASSERT_EQ(symlink(path("loop-a.wav").c_str(), path("loop-b.wav").c_str()), 0);
	ASSERT_EQ(sRunTool({"cp", path("source.wav"), path("unreadable.wav")}, ""), 0);
	ASSERT_EQ(chmod(path("unreadable.wav").c_str(), 0), 0);
	ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "6", path("six.wav"), "synth", "0.1",
	                    "sine", "440"},
	                   ""),
	          0);
	ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-r", "44100", "-b", "32", "-c", "2", path("wide.wav"), "synth", "0.1",
	                    "sine", "440"},
	                   ""),
	          0);

	// As root, file permissions do not bite: the unreadable case runs without
	// the capabilities that override them, and the full disk is a small
	// file system mounted in a mount namespace of the run's own.
	bool isRoot = geteuid() == 0;
	bool canDropOverride = isRoot && sHasTool("setpriv");
	bool canMountSmallDisk =
	    isRoot && sHasTool("unshare") &&
	    (sRunTool({"unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=16k tmpfs \"$0\"", mFolder}, "") == 0);
	const std::vector<std::string> kWithoutOverride = {"setpriv", "--bounding-set=-dac_override,-dac_read_search"};

	struct SCase {
		const char* mName;
		const char* mConversion;
		std::vector<std::string> mFiles;
		// The line's text after the file's path, or, with mAnyOutcome, text
		// that a refusal must show once (the conversion may also succeed).
		const char* mReason;
		int mStatus;
		bool mAnyOutcome;
		const char* mNeeds;
	};
	const SCase cases[] = {
	    {"EmptyFile", "flac", {"empty.wav"}, ": the file is empty", 1, false, nullptr},
	    {"TextNamedWav", "flac", {"text.wav"}, ": no media file format recognises its contents", 1, false, nullptr},
	    {"FIFO", "flac", {"fifo.wav"}, ": not a regular file but a FIFO", 1, false, nullptr},
	    {"DanglingLink",
	     "flac",
	     {"dangling.wav"},
	     ": symbolic link whose target cannot be reached: No such file or directory",
	     1,
	     false,
	     nullptr},
	    {"LinkLoop",
	     "flac",
	     {"loop-a.wav"},
	     ": symbolic link whose target cannot be reached: Too many levels of symbolic links",
	     1,
	     false,
	     nullptr},
	    {"Missing", "flac", {"gone.wav"}, ": No such file or directory", 1, false, nullptr},
	    // A path through a regular file: refused by the system as root too.
	    {"PathThroughAFile", "flac", {"source.wav/inner.wav"}, ": Not a directory", 1, false, nullptr},
	    {"Unreadable", "flac", {"unreadable.wav"}, ": Permission denied", 1, false, "unreadable"},
	    {"GivenTwice",
	     "flac",
	     {"source.wav", "source.wav"},
	     " given more than once, converted once",
	     0,
	     false,
	     nullptr},
	    // Two spellings of one file used to be taken for two files, whose two
	    // outputs of one name then stopped the run with nothing written.
	    {"GivenTwiceSpelledAgain",
	     "flac",
	     {"source.wav", "./source.wav"},
	     " given more than once, converted once",
	     0,
	     false,
	     nullptr},
	    {"GivenTwiceThroughAFolder",
	     "flac",
	     {"source.wav", "out-GivenTwiceThroughAFolder/../source.wav"},
	     " given more than once, converted once",
	     0,
	     false,
	     nullptr},
	    {"FullDisk", "flac", {"source.wav"}, "No space left on device", 1, false, "full disk"},
	    {"SixChannelsToMP3", "mp3", {"six.wav"}, "cannot be written as MP3", 1, true, nullptr},
	    {"ThirtyTwoBitsToAppleLossless",
	     "alac",
	     {"wide.wav"},
	     "Apple Lossless does not take this input: 32-bit integer PCM, 44100 Hz, 2 channels",
	     1,
	     true,
	     nullptr},
	};
	std::string skipped;
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::string needs = (testCase.mNeeds != nullptr) ? testCase.mNeeds : "";
		if ((needs == "unreadable") && isRoot && !canDropOverride) {
			skipped += " unreadable (root without setpriv reads every file)";
			continue;
		}
		if ((needs == "full disk") && !canMountSmallDisk) {
			// Only root may mount the small file system that fills up.
			skipped += " full disk (no small file system can be mounted here)";
			continue;
		}
		std::string out = path(std::string("out-") + testCase.mName);
		mkdir(out.c_str(), 0755);
		std::vector<std::string> command;
		if ((needs == "unreadable") && isRoot)
			command = kWithoutOverride;
		std::string settings = path(std::string(testCase.mConversion) + ".plist");
		std::vector<std::string> arguments = {kDriver, "convert", settings, out};
		for (const std::string& file : testCase.mFiles)
			arguments.push_back(path(file));
		if (needs == "full disk") {
			command = {"unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=16k tmpfs \"$4\" && exec \"$@\"", "sh"};
			command.insert(command.end(), arguments.begin(), arguments.end());
		} else
			command.insert(command.end(), arguments.begin(), arguments.end());
		// The engine's log (standard output) and the summary (standard error).
		std::vector<std::string> shell = {"sh", "-c", "\"$0\" \"$@\" 2>&1"};
		shell.insert(shell.end(), command.begin(), command.end());
		std::string output;
		int status = sRunTool(shell, "", &output);

		EXPECT_EQ(output.find("255 bits"), std::string::npos) << output;
		EXPECT_EQ(output.find("-0.010 kHz"), std::string::npos) << output;
		EXPECT_EQ(output.find("'Posx'"), std::string::npos) << output;
		if (testCase.mAnyOutcome) {
			if (status != 0) {
				EXPECT_EQ(sCount(output, testCase.mReason), 1u) << output;
			}
			continue;
		}
		EXPECT_EQ(status, testCase.mStatus) << output;
		if (needs == "full disk") {
			// One line with the reason, naming the file being written.
			size_t at = output.find(testCase.mReason);
			ASSERT_NE(at, std::string::npos) << output;
			size_t lineEnd = output.find('\n', at);
			std::string line = output.substr(0, lineEnd);
			line = line.substr(line.rfind('\n') + 1);
			EXPECT_NE(line.find("source.flac"), std::string::npos) << output;
			EXPECT_EQ(sCount(output, testCase.mReason), 1u) << output;
			continue;
		}
		std::string line = path(testCase.mFiles.back()) + testCase.mReason;
		EXPECT_EQ(sCount(output, line), 1u) << output;
	}
	if (!skipped.empty())
		GTEST_SKIP() << "cases that cannot be made here:" << skipped;
}

} // namespace
} // namespace BenchDriverTests
