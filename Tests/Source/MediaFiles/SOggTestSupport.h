// What the Vorbis codec and Ogg file tests share: the Ogg fixtures, the real
// tools that judge Ogg files (oggdec, ogginfo, vorbiscomment, flac), an
// encode target in memory that also serves metadata texts, and test signals.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "EncoderNameAndVersion.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SCodecTestSupport.h"

#include <cmath>
#include <map>
#include <numbers>

// The codecs and media file types, registered and started once per process.
inline void sStartOggMediaFiles() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

inline std::string sOggFixturePath(const std::string& name) {
	return sTestFixturePath("Ogg", name);
}

inline std::vector<UInt8> sOggFixtureBytes(const std::string& name) {
	std::string bytes = sReadFile(sOggFixturePath(name));
	EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
	return std::vector<UInt8>(bytes.begin(), bytes.end());
}

inline std::string sOggUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// What oggdec decodes from a file as raw bytes: 16-bit signed in the byte
// order asked for, or 8-bit unsigned.
inline std::string sOggdecBytes(const std::string& path, UInt32 bitDepth, bool bigEndian) {
	std::string output;
	std::vector<std::string> arguments{"oggdec", "-Q", "-R", "-b", std::to_string(bitDepth)};
	if (bitDepth == 16) {
		arguments.insert(arguments.end(), {"-e", bigEndian ? "1" : "0", "-s", "1"});
	} else
		arguments.insert(arguments.end(), {"-s", "0"});
	arguments.insert(arguments.end(), {"-o", "-", path});
	EXPECT_TRUE(sHasTool("oggdec")) << "oggdec (vorbis-tools) is needed";
	int status = sRunTool(arguments, "", &output);
	EXPECT_EQ(status, 0) << "oggdec could not decode " << path;
	return output;
}

// ogginfo's report of a file, and whether it found nothing to complain of.
struct SOggInfoReport {
	int mStatus = -1;
	std::string mText;
	bool isClean() const {
		return (mStatus == 0) && (mText.find("WARNING") == std::string::npos) &&
		       (mText.find("ERROR") == std::string::npos);
	}
};
inline SOggInfoReport sOggInfo(const std::string& path) {
	EXPECT_TRUE(sHasTool("ogginfo")) << "ogginfo (vorbis-tools) is needed";
	SOggInfoReport report;
	report.mStatus = sRunTool({"ogginfo", path}, "", &report.mText);
	return report;
}

// The comments of an Ogg Vorbis file in stream order, as vorbiscomment lists
// them.
inline std::vector<std::string> sVorbisComments(const std::string& path) {
	EXPECT_TRUE(sHasTool("vorbiscomment")) << "vorbiscomment (vorbis-tools) is needed";
	std::string output;
	int status = sRunTool({"vorbiscomment", "-l", "-R", path}, "", &output);
	EXPECT_EQ(status, 0) << "vorbiscomment could not read " << path;
	std::vector<std::string> lines;
	size_t start = 0;
	while (start < output.size()) {
		size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		lines.push_back(output.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}

// This program's name and version as the encoders write it.
inline std::string sOggEncoderText() {
	return sOggUTF8(getEncoderNameAndVersion());
}

// Encoded data in memory that also answers the metadata texts an encoder
// asks for.
class SOggEncodeTarget : public SMemoryCodecStream {
public:
	SAudioCodecEncodeCallbacks getEncodeCallbacks() {
		SAudioCodecEncodeCallbacks callbacks = SMemoryCodecStream::getEncodeCallbacks();
		callbacks.mGetMetadataStringProc = sGetMetadataString;
		return callbacks;
	}
	std::string getBytes() const { return std::string(mBytes.begin(), mBytes.end()); }

	std::map<OSType, std::string> mMetadata;
	std::vector<OSType> mAskedItems;

private:
	static CString sGetMetadataString(void* userData, OSType itemID) {
		auto& target = static_cast<SOggEncodeTarget&>(*static_cast<SMemoryCodecStream*>(userData));
		target.mAskedItems.push_back(itemID);
		auto found = target.mMetadata.find(itemID);
		return (found != target.mMetadata.end()) ? CString(found->second.c_str()) : CString();
	}
};

// Interleaved float frames of a tone per channel (440 Hz, 660 Hz, ...) at
// half scale.
inline std::vector<Float32> sOggToneFrames(UInt32 frameCount, UInt32 channelCount, Float32 sampleRate,
                                           UInt32 firstFrame = 0) {
	std::vector<Float32> samples(size_t(frameCount) * channelCount);
	for (UInt32 frame = 0; frame < frameCount; frame++)
		for (UInt32 channel = 0; channel < channelCount; channel++) {
			double frequency = 440.0 + 220.0 * channel;
			samples[size_t(frame) * channelCount + channel] =
			    Float32(0.5 * std::sin(2.0 * std::numbers::pi * frequency * double(frame + firstFrame) / sampleRate));
		}
	return samples;
}
