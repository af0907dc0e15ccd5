// What the MPEG-4 file tests share: the start-up of codecs, file types and
// the tag families, files by path, ffprobe's and ffmpeg's answers, small
// MPEG-4 files built byte by byte, decoding through the reading media file,
// and writing a tone through the MPEG-4 write type as the file writer unit
// does.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CAudioCodec.h"
#include "CAudioData.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMP4MediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CURLX.h"
#include "ID3MetadataItems.h"
#include "MP4MetadataItems.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SDateTime.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

inline void sStartMP4MediaFiles() {
	static bool sStarted = [] {
		sRegisterID3MetadataItems();
		sRegisterMPEG4MetadataItems();
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

inline CFileX sMP4File(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

inline std::string sMP4FixturePath(const std::string& name) {
	return sTestFixturePath("MP4", name);
}

inline std::string sMP4UTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// ffprobe's values for an entry ("stream=codec_name", "format_tags=title") of
// the first audio stream, one per line; empty when it reports none.
inline std::string sMP4Probe(const std::string& path, const std::string& entry, const std::string& streams = "a:0") {
	std::string output;
	EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-select_streams", streams, "-show_entries", entry, "-of",
	                    "default=noprint_wrappers=1:nokey=1", path},
	                   "", &output),
	          0)
	    << "ffprobe could not read " << path;
	while (!output.empty() && ((output.back() == '\n') || (output.back() == '\r')))
		output.pop_back();
	return output;
}

// The frames of every audio packet ffprobe finds, summed: what the sample
// tables count.
inline UInt64 sMP4ProbedPacketFrames(const std::string& path) {
	std::string durations = sMP4Probe(path, "packet=duration");
	UInt64 total = 0;
	size_t start = 0;
	while (start < durations.size()) {
		size_t end = durations.find('\n', start);
		if (end == std::string::npos)
			end = durations.size();
		total += std::stoull(durations.substr(start, end - start));
		start = end + 1;
	}
	return total;
}

// The bytes ffmpeg decodes from the file's audio in a raw sample format
// ("s16le", "s32le", "f32le"), with every packet when ignoreEditList is set.
inline std::string sMP4FFmpegDecoded(const std::string& path, const std::string& format, bool ignoreEditList) {
	std::vector<std::string> arguments{"ffmpeg", "-v", "error"};
	if (ignoreEditList) {
		arguments.push_back("-ignore_editlist");
		arguments.push_back("1");
	}
	for (const char* argument : {"-i", path.c_str(), "-map", "0:a:0", "-f", format.c_str(), "-"})
		arguments.push_back(argument);
	std::string output;
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << "ffmpeg could not decode " << path;
	return output;
}

// Integers of width bytes (big-endian), atoms and the bodies of small MPEG-4
// files, for building test files byte by byte.
// Widths above 8 give leading zero bytes.
inline std::string sMP4BE(UInt64 value, int width) {
	std::string bytes;
	for (int i = width - 1; i >= 0; i--)
		bytes.push_back((i < 8) ? char((value >> (8 * i)) & 0xFF) : '\0');
	return bytes;
}

inline std::string sMP4Type(OSType type) {
	return sMP4BE(type, 4);
}

inline std::string sMP4Atom(OSType type, const std::string& body) {
	return sMP4BE(body.size() + 8, 4) + sMP4Type(type) + body;
}

inline std::string sMP4Atom(const char* type, const std::string& body) {
	return sMP4BE(body.size() + 8, 4) + std::string(type, 4) + body;
}

// An item atom of the list: its type and a 'data' child of the data type.
inline std::string sMP4Item(OSType type, UInt32 dataType, const std::string& payload) {
	return sMP4Atom(type, sMP4Atom("data", sMP4BE(dataType, 4) + sMP4BE(0, 4) + payload));
}

// The type of an item whose first byte is 0xA9 ("©nam").
inline OSType sMP4SignType(const char* letters) {
	return (OSType(0xA9) << 24) | (OSType(UInt8(letters[0])) << 16) | (OSType(UInt8(letters[1])) << 8) |
	       OSType(UInt8(letters[2]));
}

// An 'esds' box around an AudioSpecificConfig: ES descriptor, decoder
// configuration (MPEG-4 audio, the bit rates), decoder-specific information,
// SL configuration. sizeField replaces the box's size when not 0.
inline std::string sMP4ESDSBox(const std::string& audioSpecificConfig, UInt32 averageBitRate = 64000,
                               UInt32 sizeField = 0) {
	std::string decoderSpecific = "\x05" + sMP4BE(audioSpecificConfig.size(), 1) + audioSpecificConfig;
	std::string decoderConfig = std::string("\x40\x15", 2) + sMP4BE(0, 3) + sMP4BE(averageBitRate + 1000, 4) +
	                            sMP4BE(averageBitRate, 4) + decoderSpecific;
	std::string decoderConfigDescriptor = "\x04" + sMP4BE(decoderConfig.size(), 1) + decoderConfig;
	std::string slConfig("\x06\x01\x02", 3);
	std::string esBody = sMP4BE(1, 2) + std::string(1, '\0') + decoderConfigDescriptor + slConfig;
	std::string esDescriptor = "\x03" + sMP4BE(esBody.size(), 1) + esBody;
	std::string box = sMP4Atom("esds", sMP4BE(0, 4) + esDescriptor);
	if (sizeField != 0)
		box.replace(0, 4, sMP4BE(sizeField, 4));
	return box;
}

// The 24-byte Apple Lossless configuration.
inline std::string sMP4AppleLosslessConfiguration(UInt8 bitDepth, UInt8 channelCount, UInt32 sampleRate) {
	return sMP4BE(4096, 4) + std::string(1, '\0') + sMP4BE(bitDepth, 1) + std::string("\x28\x0A\x0E", 3) +
	       sMP4BE(channelCount, 1) + sMP4BE(255, 2) + sMP4BE(0, 4) + sMP4BE(0, 4) + sMP4BE(sampleRate, 4);
}

// The body of an 'stsd' with one audio sample entry of the format.
inline std::string sMP4SampleDescription(const char* format, UInt16 channelCount, UInt16 sampleSize, UInt32 sampleRate,
                                         const std::string& codecBox) {
	std::string entry = std::string(format, 4) + std::string(6, '\0') + sMP4BE(1, 2) + sMP4BE(0, 8) +
	                    sMP4BE(channelCount, 2) + sMP4BE(sampleSize, 2) + sMP4BE(0, 4) +
	                    sMP4BE(UInt64(sampleRate) << 16, 4) + codecBox;
	return sMP4BE(0, 4) + sMP4BE(1, 4) + sMP4BE(entry.size() + 4, 4) + entry;
}

struct SMP4TestTimeToSample {
	UInt32 mCount;
	UInt32 mDelta;
};

struct SMP4TestSampleToChunk {
	UInt32 mFirstChunk;
	UInt32 mSamplesPerChunk;
};

// One track of a test file.
struct SMP4TestTrack {
	std::string mHandler = "soun";
	bool mHasTrackHeader = true;
	UInt32 mTrackHeaderDuration = 0;
	std::string mSampleDescription;
	std::vector<SMP4TestTimeToSample> mTimeToSample;
	std::vector<SMP4TestSampleToChunk> mSampleToChunk;
	// Fixed size when not 0, else the sizes.
	UInt32 mFixedSampleSize = 0;
	UInt32 mFixedSampleCount = 0;
	std::vector<UInt32> mSampleSizes;
	std::vector<UInt64> mChunkOffsets;
	bool mChunkOffsets64Bit = false;

	std::string make() const {
		std::string timeToSample = sMP4BE(0, 4) + sMP4BE(mTimeToSample.size(), 4);
		for (const SMP4TestTimeToSample& entry : mTimeToSample)
			timeToSample += sMP4BE(entry.mCount, 4) + sMP4BE(entry.mDelta, 4);
		std::string sampleToChunk = sMP4BE(0, 4) + sMP4BE(mSampleToChunk.size(), 4);
		for (const SMP4TestSampleToChunk& entry : mSampleToChunk)
			sampleToChunk += sMP4BE(entry.mFirstChunk, 4) + sMP4BE(entry.mSamplesPerChunk, 4) + sMP4BE(1, 4);
		std::string sampleSizes = sMP4BE(0, 4) + sMP4BE(mFixedSampleSize, 4) +
		                          sMP4BE((mFixedSampleSize != 0) ? mFixedSampleCount : mSampleSizes.size(), 4);
		for (UInt32 size : mSampleSizes)
			sampleSizes += sMP4BE(size, 4);
		std::string chunkOffsets = sMP4BE(0, 4) + sMP4BE(mChunkOffsets.size(), 4);
		for (UInt64 offset : mChunkOffsets)
			chunkOffsets += sMP4BE(offset, mChunkOffsets64Bit ? 8 : 4);
		std::string sampleTable = sMP4Atom("stsd", mSampleDescription) + sMP4Atom("stts", timeToSample) +
		                          sMP4Atom("stsc", sampleToChunk) + sMP4Atom("stsz", sampleSizes) +
		                          sMP4Atom(mChunkOffsets64Bit ? "co64" : "stco", chunkOffsets);
		std::string handler = sMP4BE(0, 8) + mHandler.substr(0, 4) + sMP4BE(0, 12) + std::string(1, '\0');
		std::string media = sMP4Atom("hdlr", handler) + sMP4Atom("minf", sMP4Atom("stbl", sampleTable));
		std::string trackHeader = sMP4BE(0, 20) + sMP4BE(mTrackHeaderDuration, 4) + sMP4BE(0, 60);
		return sMP4Atom("trak",
		                (mHasTrackHeader ? sMP4Atom("tkhd", trackHeader) : std::string()) + sMP4Atom("mdia", media));
	}
};

// A whole test file: 'ftyp', then 'mdat' (filler bytes the tables may point
// into) and 'moov' in either order.
struct SMP4TestFile {
	UInt8 mMovieHeaderVersion = 0;
	UInt32 mTimeScale = 44100;
	UInt64 mMovieDuration = 0;
	bool mMovieHeaderFirst = true;
	std::vector<SMP4TestTrack> mTracks;
	// The body of 'ilst'; no 'udta' when empty.
	std::string mItemList;
	bool mMovieFirst = false;
	UInt32 mMediaDataLength = 4096;

	std::string make() const {
		std::string movieHeader = (mMovieHeaderVersion == 1)
		                              ? std::string(1, '\1') + sMP4BE(0, 3) + sMP4BE(0, 16) + sMP4BE(mTimeScale, 4) +
		                                    sMP4BE(mMovieDuration, 8) + sMP4BE(0, 80)
		                              : std::string(1, '\0') + sMP4BE(0, 3) + sMP4BE(0, 8) + sMP4BE(mTimeScale, 4) +
		                                    sMP4BE(mMovieDuration, 4) + sMP4BE(0, 80);
		std::string tracks;
		for (const SMP4TestTrack& track : mTracks)
			tracks += track.make();
		std::string movieBody =
		    mMovieHeaderFirst ? sMP4Atom("mvhd", movieHeader) + tracks : tracks + sMP4Atom("mvhd", movieHeader);
		if (!mItemList.empty())
			movieBody += sMP4Atom(
			    "udta", sMP4Atom("meta", sMP4BE(0, 4) + sMP4Atom("hdlr", sMP4BE(0, 8) + "mdirappl" + sMP4BE(0, 9)) +
			                                 sMP4Atom("ilst", mItemList)));
		std::string fileType = sMP4Atom("ftyp", "M4A " + sMP4BE(0, 4) + "M4A mp42isom");
		std::string mediaData = sMP4Atom("mdat", std::string(mMediaDataLength, '\x55'));
		std::string movie = sMP4Atom("moov", movieBody);
		return mMovieFirst ? fileType + movie + mediaData : fileType + mediaData + movie;
	}
};

// Where the packets of a test file begin when 'mdat' comes right after
// 'ftyp'.
constexpr UInt64 kMP4TestMediaDataStart = 28 + 8;

// An AAC track of n packets of 1024 frames at the rate and channels, in one
// chunk at the start of the packets, each packet 10 bytes.
inline SMP4TestTrack sMP4TestAACTrack(const std::string& audioSpecificConfig, UInt32 packetCount = 4) {
	SMP4TestTrack track;
	track.mSampleDescription = sMP4SampleDescription("mp4a", 2, 16, 44100, sMP4ESDSBox(audioSpecificConfig));
	track.mTimeToSample = {{packetCount, 1024}};
	track.mSampleToChunk = {{1, packetCount}};
	track.mSampleSizes = std::vector<UInt32>(packetCount, 10);
	track.mChunkOffsets = {kMP4TestMediaDataStart};
	return track;
}

// Decodes every frame of the file's first track through the reading media
// file, as 32-bit float samples; the first error other than the end.
inline UInt64 sMP4Decode(const std::string& path, std::vector<Float32>& outSamples, UInt32 maximumReads = 100000) {
	sStartMP4MediaFiles();
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	CFileX file = sMP4File(path);
	if (!CMediaFileRegistry::canIDFile(file, info, metadata))
		return CMediaFile::kUnknownMediaFileTypeError;
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(file, info));
	if (!mediaFile)
		return CMediaFile::kCouldNotCreateMediaFileError;
	UInt64 error = mediaFile->prepareForRead();
	if (error != 0)
		return error;
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getDecodingAudioTrackMediaInfos(0);
	if (formats.getCount() == 0)
		return kParamError;
	CAudioTrackMediaInfo format(nullptr);
	format = *formats.getAt(0);
	mediaFile->setDecodingAudioTrackMediaInfo(0, format);
	CAudioData buffer(16384);
	for (UInt32 reads = 0; reads < maximumReads; reads++) {
		error = mediaFile->readAudioData(0, buffer, kMediaReadRequestNext);
		if (error == CAudioCodec::kEndOfDataError)
			return 0;
		if (error != 0)
			return error;
		const Float32* samples = reinterpret_cast<const Float32*>(buffer.getData());
		outSamples.insert(outSamples.end(), samples, samples + buffer.getUsedByteCount() / 4);
	}
	return 0;
}

// Interleaved tones (440 Hz, 660 Hz, ... per channel) at three quarters of
// full scale, as integers of the bit depth in 32-bit values.
inline std::vector<SInt32> sMP4Tone(UInt32 frameCount, UInt32 channelCount, Float32 sampleRate, UInt32 bitDepth) {
	std::vector<SInt32> samples;
	Float64 amplitude = 0.75 * Float64((1LL << (bitDepth - 1)) - 1);
	for (UInt32 frame = 0; frame < frameCount; frame++)
		for (UInt32 channel = 0; channel < channelCount; channel++) {
			Float64 frequency = 440.0 + 220.0 * channel;
			samples.push_back(
			    SInt32(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * frequency * frame / sampleRate))));
		}
	return samples;
}

// What to write through the MPEG-4 write type.
struct SMP4WriteRequest {
	OSType mCodecID = CMP4MediaFile::kCodecIDAACLowComplexity;
	Float32 mSampleRate = 44100.0f;
	UInt16 mChannels = 2;
	// Of the destination track; Apple Lossless encodes from it.
	UInt8 mBitDepth = 16;
	UInt32 mFrameCount = 22050;
	CData mCodecSettings;
	CData mFileSettings;
	const CMetadataValueProvider* mMetadata = nullptr;
	UInt32 mWriteOptions = 0;
	// Stop before completeWriting and destroy the file object.
	bool mAbandon = false;
	// Complete through continueCompletingWriting until no part is left, then
	// completeWriting; the calls of continueCompletingWriting are counted.
	bool mCompleteInParts = false;
	UInt32* mOutCompletionCalls = nullptr;
	// Not 0: the clock reads this time when completion starts (the movie's
	// time stamps), and the real time again afterwards.
	CFAbsoluteTime mCompletionTime = 0.0;
};

// Writes the tone in buffers of 1000 frames in the encoder's input format
// (32-bit float, or integers of the bit depth for Apple Lossless); the first
// error. The samples written are the tone's (sMP4Tone at the bit depth).
inline UInt64 sWriteMP4(const std::string& path, const SMP4WriteRequest& request) {
	sStartMP4MediaFiles();
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(CMP4MediaFile::kFileType);
	destination.setFileSettings(request.mFileSettings);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(request.mCodecID);
	track.setBitDepth(request.mBitDepth);
	track.setSampleRate(request.mSampleRate);
	track.setChannels(request.mChannels);
	track.setCodecSettings(request.mCodecSettings);

	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(CMP4MediaFile::kFileType);
	EXPECT_NE(writeInfo, nullptr);
	if (writeInfo == nullptr)
		return kParamError;
	std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(sMP4File(path), destination));
	EXPECT_NE(mediaFile, nullptr);
	if (!mediaFile)
		return kParamError;
	mediaFile->setMetadataSource(nullptr, request.mMetadata, request.mWriteOptions);
	UInt64 error = mediaFile->prepareForWrite();
	if (error != 0)
		return error;
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getEncodingAudioTrackMediaInfos(0);
	EXPECT_EQ(formats.getCount(), 1u);
	if (formats.getCount() == 0)
		return kParamError;
	CAudioTrackMediaInfo input(nullptr);
	input = *formats.getAt(0);
	mediaFile->setEncodingAudioTrackMediaInfo(0, input);
	bool isFloat = input.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM;
	UInt32 bytesPerSample = isFloat ? 4 : CAudioData::getBytesPerSample(input.getBitDepth());

	std::vector<SInt32> samples =
	    sMP4Tone(request.mFrameCount, request.mChannels, request.mSampleRate, isFloat ? 16 : input.getBitDepth());
	constexpr UInt32 kFramesPerBuffer = 1000;
	for (UInt32 frame = 0; frame < request.mFrameCount; frame += kFramesPerBuffer) {
		UInt32 frames = std::min(kFramesPerBuffer, request.mFrameCount - frame);
		std::vector<UInt8> bytes;
		for (UInt32 i = 0; i < frames * request.mChannels; i++) {
			SInt32 sample = samples[size_t(frame) * request.mChannels + i];
			if (isFloat) {
				Float32 value = Float32(sample) / 32768.0f;
				UInt8 valueBytes[4];
				std::memcpy(valueBytes, &value, 4);
				bytes.insert(bytes.end(), valueBytes, valueBytes + 4);
			} else
				for (UInt32 b = 0; b < bytesPerSample; b++)
					bytes.push_back(UInt8((UInt32(sample) >> (8 * b)) & 0xFF));
		}
		CAudioData buffer(CData(bytes.data(), UInt32(bytes.size())), frames, frames);
		error = mediaFile->writeAudioData(0, buffer);
		if (error != 0)
			return error;
	}
	if (request.mAbandon)
		return 0;
	CFAbsoluteTime realTime = sGetCurrentTime();
	if (request.mCompletionTime != 0.0)
		sSetCurrentTime(request.mCompletionTime);
	UInt32 calls = 0;
	for (bool more = request.mCompleteInParts; more && (error == 0);) {
		error = mediaFile->continueCompletingWriting(more);
		calls++;
	}
	if (request.mOutCompletionCalls != nullptr)
		*request.mOutCompletionCalls = calls;
	if (error == 0) {
		UInt32 outValue = 0;
		error = mediaFile->completeWriting(&outValue);
	}
	if (request.mCompletionTime != 0.0)
		sSetCurrentTime(realTime);
	return error;
}
