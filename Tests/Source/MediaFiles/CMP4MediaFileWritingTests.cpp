// The MPEG-4 writer: files it writes pass ffprobe with the tags set, Apple
// Lossless comes back from ffmpeg and from this reader sample for sample,
// AAC decodes to the length written, and everything reads back here without a
// warning; the layout is 'ftyp', 'moov', 'mdat' with the chunk offsets
// pointing at the packets; files past 4 GiB get 64-bit offsets and sizes;
// the packets wait in a private temporary file without a name, which goes
// away in every case; no packet is ever stored without bytes.
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CByteCursor.h"
#include "CFolderX.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMP4MediaFilePacketFile.h"
#include "CMP4MediaFileSettings.h"
#include "CMediaFileMetadata.h"
#include "CMetadataObject.h"
#include "MP4Movie.h"
#include "SMP4TestSupport.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMP4MediaFileWritingTests {

namespace {

class CMP4WritingTest : public SMediaFileTest {
public:
	static void SetUpTestSuite() { sStartMP4MediaFiles(); }
	void SetUp() override {
		SMediaFileTest::SetUp();
		mFolder = sFreshTestFolder();
	}
	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	std::string mFolder;
};

CData sFixtureData(const std::string& family, const std::string& name) {
	std::string bytes = sReadFile(sTestFixturePath(family, name));
	return CData(bytes.data(), UInt32(bytes.size()));
}

void sSetTags(CMetadataObject& metadata) {
	metadata.setString(kMP4TitleItemID, CString("Written Title"));
	metadata.setString(kMP4ArtistItemID, CString("Orvalis"));
	metadata.setString(kMP4AlbumItemID, CString("Round Trips"));
	metadata.setString(kMP4AlbumArtistItemID, CString("Various"));
	metadata.setString(kMP4YearItemID, CString("2023"));
	metadata.setString(kMP4GenreItemID, CString("Jazz"));
	metadata.setString(kMP4TrackItemID, CString("3 of 12"));
	metadata.setString(kMP4DiscItemID, CString("1 of 2"));
	metadata.setString(kMP4CommentItemID, CString("Caf\xC3\xA9 \xE2\x99\xAB"));
	metadata.setString(kMP4CompilationItemID, CString("Yes"));
	metadata.setString(kMP4CopyrightItemID, CString("(c) 2023"));
	CMP4CoverArtMetadataItem::setCoverArt(CMetadataValueStorageArray().add(&metadata),
	                                      CMP4CoverArt(CImageX::kFormatPNG, sFixtureData("Images", "gray.png")));
}

// The atoms of a file or body as the tests look at them: type, offset of the
// body in the file, body.
struct SAtom {
	std::string mType;
	UInt64 mHeaderOffset;
	UInt64 mHeaderSize;
	UInt64 mSize;
	std::string mBody;
};

std::vector<SAtom> sAtoms(const std::string& bytes, UInt64 start, UInt64 end) {
	std::vector<SAtom> atoms;
	while (start + 8 <= end) {
		CByteCursor cursor(bytes.data() + start, end - start);
		UInt64 size = cursor.readUInt32();
		std::string type = bytes.substr(start + 4, 4);
		UInt64 headerSize = 8;
		if (size == 1) {
			size = cursor.readUInt64();
			headerSize = 16;
		}
		if ((size < headerSize) || (size > end - start))
			break;
		atoms.push_back({type, start, headerSize, size, bytes.substr(start + headerSize, size - headerSize)});
		start += size;
	}
	return atoms;
}

// The body of the atom at the path ("moov", "trak", ...), containers walked
// by their bodies; empty when there is none.
std::string sFind(const std::string& bytes, const std::vector<std::string>& path, UInt64* outOffset = nullptr) {
	std::string current = bytes;
	UInt64 base = 0;
	for (size_t level = 0; level < path.size(); level++) {
		UInt64 skip = (level > 0) && (path[level - 1] == "meta") ? 4 : 0;
		bool found = false;
		for (const SAtom& atom : sAtoms(current, skip, current.size()))
			if (atom.mType == path[level]) {
				base += atom.mHeaderOffset + atom.mHeaderSize;
				current = atom.mBody;
				found = true;
				break;
			}
		if (!found)
			return std::string();
	}
	if (outOffset != nullptr)
		*outOffset = base;
	return current;
}

UInt64 sBEValue(const std::string& bytes, size_t offset, int width) {
	UInt64 value = 0;
	for (int i = 0; i < width; i++)
		value = (value << 8) | UInt8(bytes[offset + i]);
	return value;
}

struct SWriteCase {
	const char* mName;
	OSType mCodecID;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt8 mBitDepth;
	UInt32 mFrameCount;
	UInt32 mWriteOptions;
	const char* mCodecName;
	// The sample rate ffprobe reports.
	const char* mProbedRate;
	// The AAC profile ffprobe reports (none for Apple Lossless).
	const char* mProbedProfile = "";
};

const SWriteCase kWriteCases[] = {
    {"AACStereoWithTags", CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 2, 16, 22050, CMediaFile::kWriteOptionTags,
     "aac", "44100", "LC"},
    {"AACMono48000WithoutTags", CMP4MediaFile::kCodecIDAACLowComplexity, 48000, 1, 16, 10000, 0, "aac", "48000", "LC"},
    {"AACLowDelayStereoWithTags", CMP4MediaFile::kCodecIDAACLowDelay, 48000, 2, 16, 12000, CMediaFile::kWriteOptionTags,
     "aac", "48000", "LD"},
    {"AACLowDelay7Point1", CMP4MediaFile::kCodecIDAACLowDelay, 44100, 8, 16, 6000, 0, "aac", "44100", "LD"},
    {"AppleLossless16BitStereo", CMP4MediaFile::kCodecIDAppleLossless, 44100, 2, 16, 10000,
     CMediaFile::kWriteOptionTags, "alac", "44100"},
    {"AppleLossless24BitMono", CMP4MediaFile::kCodecIDAppleLossless, 48000, 1, 24, 9000, CMediaFile::kWriteOptionTags,
     "alac", "48000"},
    // The sample entry's 16.16 rate cannot hold 96000: ffmpeg takes the
    // rate from the 'alac' box.
    {"AppleLossless96000", CMP4MediaFile::kCodecIDAppleLossless, 96000, 2, 16, 9000, 0, "alac", "96000"},
    // A whole stream of one frame: its single packet of one frame used to
    // have its size only in the table, which ffmpeg does not read for such a
    // stream (it took the packet for 0 bytes and decoded nothing).
    {"AppleLosslessOneFrame", CMP4MediaFile::kCodecIDAppleLossless, 44100, 1, 16, 1, 0, "alac", "44100"},
    {"AppleLosslessOneFrame24BitStereo", CMP4MediaFile::kCodecIDAppleLossless, 48000, 2, 24, 1, 0, "alac", "48000"},
    {"AppleLosslessTwoFrames", CMP4MediaFile::kCodecIDAppleLossless, 44100, 2, 16, 2, 0, "alac", "44100"},
    {"AppleLossless32BitStereo", CMP4MediaFile::kCodecIDAppleLossless, 44100, 2, 32, 10000,
     CMediaFile::kWriteOptionTags, "alac", "44100"},
    {"AppleLosslessOneFrame32BitMono", CMP4MediaFile::kCodecIDAppleLossless, 48000, 1, 32, 1, 0, "alac", "48000"},
};

void PrintTo(const SWriteCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP4WrittenFile : public CMP4WritingTest, public testing::WithParamInterface<SWriteCase> {};

} // namespace

TEST_P(CMP4WrittenFile, PassesTheToolsAndReadsBack) {
	ASSERT_TRUE(sHasTool("ffprobe")) << "the test needs ffprobe";
	ASSERT_TRUE(sHasTool("ffmpeg")) << "the test needs ffmpeg";
	const SWriteCase& testCase = GetParam();
	bool lossless = testCase.mCodecID == CMP4MediaFile::kCodecIDAppleLossless;
	bool tags = testCase.mWriteOptions != 0;
	CMetadataObject metadata;
	sSetTags(metadata);
	SMP4WriteRequest request;
	request.mCodecID = testCase.mCodecID;
	request.mSampleRate = testCase.mSampleRate;
	request.mChannels = testCase.mChannels;
	request.mBitDepth = testCase.mBitDepth;
	request.mFrameCount = testCase.mFrameCount;
	request.mMetadata = &metadata;
	request.mWriteOptions = testCase.mWriteOptions;
	std::string file = path("out.m4a");
	ASSERT_EQ(sWriteMP4(file, request), 0u);
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());
	ASSERT_FALSE(messages().empty());
	EXPECT_EQ(messages()[0],
	          "MP4 Media File - Creating (" + sMP4UTF8(CAudioCodecRegistry::getEncoderName(testCase.mCodecID)) + ", " +
	              std::to_string(UInt32(testCase.mSampleRate)) + "Hz, " + std::to_string(testCase.mBitDepth) +
	              " bits, " + std::to_string(testCase.mChannels) + " channels)");

	// ffprobe reads the stream and the tags.
	EXPECT_EQ(sMP4Probe(file, "stream=codec_name"), testCase.mCodecName);
	EXPECT_EQ(sMP4Probe(file, "stream=sample_rate"), testCase.mProbedRate);
	EXPECT_EQ(sMP4Probe(file, "stream=channels"), std::to_string(testCase.mChannels));
	if (!lossless) {
		EXPECT_EQ(sMP4Probe(file, "stream=profile"), testCase.mProbedProfile);
	}
	EXPECT_EQ(sMP4Probe(file, "format_tags=title"), tags ? "Written Title" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=artist"), tags ? "Orvalis" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=album"), tags ? "Round Trips" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=album_artist"), tags ? "Various" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=date"), tags ? "2023" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=genre"), tags ? "Jazz" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=track"), tags ? "3/12" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=disc"), tags ? "1/2" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=comment"), tags ? "Caf\xC3\xA9 \xE2\x99\xAB" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=compilation"), tags ? "1" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=copyright"), tags ? "(c) 2023" : "");
	EXPECT_EQ(sMP4Probe(file, "format_tags=encoder").empty(), !tags);
	// The cover as ffmpeg's attached picture.
	EXPECT_EQ(sMP4Probe(file, "stream=codec_name", "v"), tags ? "png" : "");

	// The samples: Apple Lossless exactly, AAC as long as written.
	std::vector<SInt32> tone =
	    sMP4Tone(testCase.mFrameCount, testCase.mChannels, testCase.mSampleRate, lossless ? testCase.mBitDepth : 16);
	if (lossless) {
		bool is16Bit = testCase.mBitDepth == 16;
		std::string bytes = sMP4FFmpegDecoded(file, is16Bit ? "s16le" : "s32le", false);
		ASSERT_EQ(bytes.size(), tone.size() * (is16Bit ? 2 : 4));
		for (size_t i = 0; i < tone.size(); i++) {
			SInt32 value = 0;
			if (is16Bit) {
				SInt16 value16;
				std::memcpy(&value16, bytes.data() + 2 * i, 2);
				value = value16;
			} else {
				std::memcpy(&value, bytes.data() + 4 * i, 4);
				value >>= 32 - testCase.mBitDepth;
			}
			ASSERT_EQ(value, tone[i]) << "sample " << i;
		}
	} else {
		std::string bytes = sMP4FFmpegDecoded(file, "s16le", false);
		size_t frames = bytes.size() / 2 / testCase.mChannels;
		EXPECT_NEAR(Float64(frames), Float64(testCase.mFrameCount), 2048.0);
	}

	// Read back here without a warning.
	clearLog();
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata fileMetadata;
	CFileX written = sMP4File(file);
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(written, info, fileMetadata));
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(messages().empty());
	EXPECT_EQ(info.getFileTypeID(), CMP4MediaFile::kFileType);
	CAudioTrackMediaInfo& track = *info.getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(track.getCodecTypeID(), testCase.mCodecID);
	EXPECT_EQ(track.getSampleRate(false), testCase.mSampleRate);
	EXPECT_EQ(track.getChannelCount(), testCase.mChannels);
	// The frames the encoder accounts for are exactly those written.
	EXPECT_EQ(track.getDuration().getSampleCount(), testCase.mFrameCount);
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4TitleItemID)), tags ? "Written Title" : "");
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4TrackItemID)), tags ? "3 of 12" : "");
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4DiscItemID)), tags ? "1 of 2" : "");
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4CompilationItemID)), tags ? "Yes" : "");
	EXPECT_EQ(info.hasValue(CMP4CoverArtMetadataItem::kCoverArtReferenceItemID), tags);
	if (lossless) {
		EXPECT_EQ(track.getBitDepth(), testCase.mBitDepth);
		std::vector<Float32> decoded;
		ASSERT_EQ(sMP4Decode(file, decoded), 0u);
		ASSERT_EQ(decoded.size(), tone.size());
		Float64 scale = Float64(1LL << (testCase.mBitDepth - 1));
		// 32-bit floats hold 24 bits: deeper samples come within their
		// rounding.
		Float64 tolerance = (testCase.mBitDepth > 24) ? std::ldexp(1.0, int(testCase.mBitDepth) - 25) : 0.0;
		for (size_t i = 0; i < tone.size(); i++)
			ASSERT_NEAR(Float64(decoded[i]) * scale, Float64(tone[i]), tolerance) << "sample " << i;
		EXPECT_TRUE(warnings().empty());
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP4WrittenFile, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<SWriteCase>& info) { return std::string(info.param.mName); });

TEST_F(CMP4WritingTest, LayoutIsFileTypeMovieAndPackets) {
	for (UInt32 writeOptions : {UInt32(0), UInt32(CMediaFile::kWriteOptionTags)}) {
		SCOPED_TRACE(writeOptions);
		CMetadataObject metadata;
		sSetTags(metadata);
		SMP4WriteRequest request;
		request.mCodecID = CMP4MediaFile::kCodecIDAppleLossless;
		request.mMetadata = &metadata;
		request.mWriteOptions = writeOptions;
		request.mFrameCount = 9000;
		std::string file = path("layout.m4a");
		ASSERT_EQ(sWriteMP4(file, request), 0u);
		std::string bytes = sReadFile(file);
		std::vector<SAtom> atoms = sAtoms(bytes, 0, bytes.size());
		ASSERT_EQ(atoms.size(), 3u);
		EXPECT_EQ(atoms[0].mType, "ftyp");
		EXPECT_EQ(atoms[0].mSize, 28u);
		EXPECT_EQ(atoms[0].mBody, "M4A " + sMP4BE(0, 4) + "M4A mp42isom");
		EXPECT_EQ(atoms[1].mType, "moov");
		EXPECT_EQ(atoms[2].mType, "mdat");
		UInt64 audioLength = atoms[2].mSize - 8;
		EXPECT_EQ(bytes.size(), 28 + atoms[1].mSize + 8 + audioLength);

		// One chunk per encoded buffer; the first one starts at the first
		// byte of the packets, and each one where the previous one's bytes
		// end.
		std::string chunkOffsets = sFind(bytes, {"moov", "trak", "mdia", "minf", "stbl", "stco"});
		std::string sampleToChunk = sFind(bytes, {"moov", "trak", "mdia", "minf", "stbl", "stsc"});
		std::string sampleSizes = sFind(bytes, {"moov", "trak", "mdia", "minf", "stbl", "stsz"});
		ASSERT_GE(chunkOffsets.size(), 12u);
		UInt64 chunkCount = sBEValue(chunkOffsets, 4, 4);
		EXPECT_EQ(sBEValue(sampleToChunk, 4, 4), chunkCount);
		EXPECT_EQ(sBEValue(chunkOffsets, 8, 4), atoms[2].mHeaderOffset + 8);
		UInt64 sampleIndex = 0;
		UInt64 expectedOffset = atoms[2].mHeaderOffset + 8;
		for (UInt64 chunk = 0; chunk < chunkCount; chunk++) {
			EXPECT_EQ(sBEValue(chunkOffsets, 8 + 4 * chunk, 4), expectedOffset);
			EXPECT_EQ(sBEValue(sampleToChunk, 8 + 12 * chunk, 4), chunk + 1);
			UInt64 samples = sBEValue(sampleToChunk, 12 + 12 * chunk, 4);
			for (UInt64 i = 0; i < samples; i++)
				expectedOffset += sBEValue(sampleSizes, 12 + 4 * sampleIndex++, 4);
		}
		EXPECT_EQ(expectedOffset, bytes.size());
		EXPECT_EQ(sBEValue(sampleSizes, 8, 4), sampleIndex);

		// The tags only when asked for.
		EXPECT_EQ(sFind(bytes, {"moov", "udta"}).empty(), writeOptions == 0);
		if (writeOptions != 0) {
			EXPECT_EQ(sFind(bytes, {"moov", "udta", "meta", "hdlr"}).substr(8, 8), "mdirappl");
		}
	}
}

TEST_F(CMP4WritingTest, CustomExtensionComesFromTheSettings) {
	CFileMediaInfo destination(nullptr);
	TNArray<CString> extensions;
	CMP4MediaFile::getWriteExtensions(destination, extensions);
	CMP4MediaFileSettings settings;
	settings.mExtensionChoice = 1;
	settings.mCustomExtension = CString("mp4");
	destination.setFileSettings(settings.getData());
	CMP4MediaFile::getWriteExtensions(destination, extensions);
	// An extension that would leave the folder is not used.
	settings.mCustomExtension = CString("../x");
	destination.setFileSettings(settings.getData());
	CMP4MediaFile::getWriteExtensions(destination, extensions);
	ASSERT_EQ(extensions.getCount(), 3u);
	EXPECT_EQ(sMP4UTF8(extensions[0]), "m4a");
	EXPECT_EQ(sMP4UTF8(extensions[1]), "mp4");
	EXPECT_EQ(sMP4UTF8(extensions[2]), "m4a");
	EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(CMP4WritingTest, WriteTypeOffersTheRegisteredCodecs) {
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(CMP4MediaFile::kFileType);
	ASSERT_NE(writeInfo, nullptr);
	EXPECT_EQ(sMP4UTF8(writeInfo->getName()), "MPEG 4 Audio");
	// Apple Lossless, AAC Low Complexity (the default) and AAC Low Delay.
	ASSERT_EQ(writeInfo->getAudioCodecEncodingSettingsCount(), 3u);
	EXPECT_EQ(writeInfo->getDefaultAudioCodecEncodingSettings()->getCodecID(), CMP4MediaFile::kCodecIDAACLowComplexity);
}

namespace {

// Runs the movie writer alone into a file and returns its bytes.
std::string sMovieBytes(const std::string& file, const SMP4MovieDescription& description, UInt64* outError) {
	CFileX fileX = sMP4File(file);
	EXPECT_EQ(fileX.open(3), 0u);
	*outError = sWriteMP4MovieAndMediaDataHeader(fileX, description, nullptr);
	EXPECT_EQ(fileX.close(), 0u);
	return sReadFile(file);
}

SMP4MovieDescription sAppleLosslessDescription(const CData& cookie) {
	SMP4MovieDescription description;
	description.mCodecID = CMP4MediaFile::kCodecIDAppleLossless;
	description.mChannelCount = 2;
	description.mBitDepth = 16;
	description.mSampleRate = 44100;
	description.mLength = 4096;
	description.mMagicCookie = cookie;
	description.mRuns = {{1, 4096, 100, 100}};
	return description;
}

} // namespace

TEST_F(CMP4WritingTest, PacketsPastFourGibibytesGet64BitOffsetsAndSize) {
	// Three runs of 2 GiB each: the third chunk starts past 4 GiB.
	SMP4MovieDescription description = sAppleLosslessDescription(CData());
	description.mRuns = {
	    {1, 4096, 0x80000000u, 0x80000000u}, {1, 4096, 0x80000000u, 0x80000000u}, {2, 4096, 0x40000000u, 0x80000000u}};
	UInt64 error = 0;
	std::string bytes = sMovieBytes(path("large.bin"), description, &error);
	ASSERT_EQ(error, 0u);
	std::vector<SAtom> atoms = sAtoms(bytes, 0, bytes.size());
	ASSERT_EQ(atoms.size(), 1u);
	EXPECT_EQ(atoms[0].mType, "moov");
	// The 'mdat' header: size 1, the type, the 64-bit size.
	std::string header = bytes.substr(atoms[0].mSize);
	ASSERT_EQ(header.size(), 16u);
	EXPECT_EQ(header.substr(0, 8), sMP4BE(1, 4) + "mdat");
	UInt64 dataLength = 3ULL * 0x80000000u;
	EXPECT_EQ(sBEValue(header, 8, 8), dataLength + 16);
	// 'co64' with the chunks where the packets will be; no 'stco'.
	std::string stbl = sFind(bytes, {"moov", "trak", "mdia", "minf", "stbl"});
	EXPECT_TRUE(sFind(stbl, {"stco"}).empty());
	std::string offsets = sFind(stbl, {"co64"});
	ASSERT_EQ(offsets.size(), 8u + 3 * 8);
	UInt64 dataStart = bytes.size();
	EXPECT_EQ(sBEValue(offsets, 8, 8), dataStart);
	EXPECT_EQ(sBEValue(offsets, 16, 8), dataStart + 0x80000000u);
	EXPECT_EQ(sBEValue(offsets, 24, 8), dataStart + 0x100000000u);
	// The last run's two packets share its bytes.
	std::string sizes = sFind(stbl, {"stsz"});
	EXPECT_EQ(sBEValue(sizes, 8, 4), 4u);
	EXPECT_EQ(sBEValue(sizes, 20, 4), 0x40000000u);
	EXPECT_EQ(sBEValue(sizes, 24, 4), 0x40000000u);
	// A duration beyond 32 bits takes the version 1 headers.
	description.mLength = 0x100000000ULL;
	bytes = sMovieBytes(path("long.bin"), description, &error);
	ASSERT_EQ(error, 0u);
	std::string movieHeader = sFind(bytes, {"moov", "mvhd"});
	ASSERT_EQ(movieHeader.size(), 112u);
	EXPECT_EQ(movieHeader[0], 1);
	EXPECT_EQ(sBEValue(movieHeader, 24, 8), 0x100000000ULL);
	EXPECT_EQ(sFind(bytes, {"moov", "trak", "tkhd"}).size(), 96u);
}

TEST_F(CMP4WritingTest, CodecBoxComesFromTheCookie) {
	struct SCase {
		const char* mName;
		OSType mCodecID;
		Float32 mSampleRate;
		std::string mCookie;
		UInt64 mError;
		// The codec box expected after the 36 bytes of the sample entry.
		std::string mBox;
		UInt32 mFixedRate;
		const char* mMessage;
	};
	std::string configuration = sMP4AppleLosslessConfiguration(16, 2, 96000);
	std::string alacBox = sMP4Atom("alac", sMP4BE(0, 4) + configuration);
	std::string esds = sMP4ESDSBox(std::string("\x12\x10", 2));
	std::string descriptor = esds.substr(12);
	const SCase kCases[] = {
	    // The bare configuration becomes a 36-byte box; 96000 Hz does not fit
	    // the entry's rate field.
	    {"AppleLosslessConfiguration", CMP4MediaFile::kCodecIDAppleLossless, 96000, configuration, 0, alacBox,
	     44100u << 16, "MP4 Media File - Got magic cookie size: 24"},
	    {"AppleLosslessChain", CMP4MediaFile::kCodecIDAppleLossless, 44100,
	     sMP4BE(12, 4) + "frmaalac" + alacBox + sMP4BE(8, 4) + sMP4BE(0, 4), 0, alacBox, 44100u << 16,
	     "MP4 Media File - Got magic cookie size: 36"},
	    {"AppleLosslessChainWithoutBox", CMP4MediaFile::kCodecIDAppleLossless, 44100,
	     sMP4BE(12, 4) + "frmaalac" + sMP4Atom("xxxx", std::string(28, '\0')), kParamError, "", 0,
	     "MP4 Media File - 2nd atom type: expected 'alac', got 'xxxx'"},
	    // An ES descriptor is wrapped in an 'esds' box.
	    {"AACDescriptor", CMP4MediaFile::kCodecIDAACLowComplexity, 44100, descriptor, 0, esds, 44100u << 16, nullptr},
	    {"AACChain", CMP4MediaFile::kCodecIDAACLowComplexity, 48000,
	     sMP4BE(12, 4) + "frmamp4a" + sMP4Atom("mp4a", sMP4BE(0, 4)) + esds + sMP4BE(8, 4) + sMP4BE(0, 4), 0, esds,
	     48000u << 16, nullptr},
	    {"AACChainWithoutEsds", CMP4MediaFile::kCodecIDAACLowComplexity, 44100,
	     sMP4BE(12, 4) + "frmamp4a" + sMP4Atom("mp4a", sMP4BE(0, 4)) + sMP4Atom("xxxx", sMP4BE(0, 4)), kParamError, "",
	     0, nullptr},
	    // AAC at 96000 Hz: the field holds 0, readers take the configuration.
	    {"AAC96000", CMP4MediaFile::kCodecIDAACLowComplexity, 96000, descriptor, 0, esds, 0, nullptr},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		clearLog();
		SMP4MovieDescription description =
		    sAppleLosslessDescription(CData(testCase.mCookie.data(), UInt32(testCase.mCookie.size())));
		description.mCodecID = testCase.mCodecID;
		description.mSampleRate = testCase.mSampleRate;
		UInt64 error = 0;
		std::string bytes = sMovieBytes(path("movie.bin"), description, &error);
		EXPECT_EQ(error, testCase.mError);
		if (testCase.mMessage != nullptr) {
			EXPECT_EQ(messages(), std::vector<std::string>{testCase.mMessage});
		}
		if (error != 0)
			continue;
		std::string sampleDescription = sFind(bytes, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
		ASSERT_EQ(sampleDescription.size(), 44u + testCase.mBox.size());
		EXPECT_EQ(sBEValue(sampleDescription, 8, 4), 36u + testCase.mBox.size());
		EXPECT_EQ(sampleDescription.substr(12, 4),
		          (testCase.mCodecID == CMP4MediaFile::kCodecIDAppleLossless) ? "alac" : "mp4a");
		EXPECT_EQ(sBEValue(sampleDescription, 40, 4), testCase.mFixedRate);
		EXPECT_EQ(sampleDescription.substr(44), testCase.mBox);
	}
}

// The files of the temporary folder that the process holds open and that
// have no name (their link count is 0), by descriptor, with their modes.
std::map<std::string, struct stat> sUnnamedTemporaryFiles(const std::string& folder) {
	std::map<std::string, struct stat> files;
	DIR* directory = ::opendir("/proc/self/fd");
	if (directory == nullptr)
		return files;
	while (const dirent* entry = ::readdir(directory)) {
		std::string link = std::string("/proc/self/fd/") + entry->d_name;
		char target[4096] = {};
		ssize_t length = ::readlink(link.c_str(), target, sizeof(target) - 1);
		std::string text(target, (length > 0) ? size_t(length) : 0);
		struct stat status {};
		if ((text.rfind(folder, 0) == 0) && (::stat(link.c_str(), &status) == 0) && S_ISREG(status.st_mode) &&
		    (status.st_nlink == 0))
			files[entry->d_name] = status;
	}
	::closedir(directory);
	return files;
}

// The packets used to wait in a named file of a folder of their own in the
// temporary folder, which a killed run left there for good. The file now has
// no name at all (no folder entry anywhere leads to it), only its owner may
// read it, and it goes with its descriptor.
TEST_F(CMP4WritingTest, PacketFileIsPrivateAndHasNoName) {
	std::string temporary = sMP4UTF8(CFolderX::getTemporaryFolder().getPath());
	while ((temporary.size() > 1) && (temporary.back() == '/'))
		temporary.pop_back();
	std::map<std::string, struct stat> before = sUnnamedTemporaryFiles(temporary);
	{
		CMP4MediaFilePacketFile packetFile;
		ASSERT_EQ(packetFile.create(), 0u);
		std::map<std::string, struct stat> unnamed = sUnnamedTemporaryFiles(temporary);
		ASSERT_EQ(unnamed.size(), before.size() + 1);
		for (const auto& [descriptor, status] : unnamed)
			if (before.count(descriptor) == 0) {
				EXPECT_EQ(status.st_mode & 07777, 0600u);
				EXPECT_EQ(status.st_uid, ::getuid());
			}

		// Written in pieces, copied out whole.
		std::string data;
		for (int i = 0; i < 70000; i++)
			data.push_back(char(i * 7));
		ASSERT_EQ(packetFile.write(data.data(), 100), 0u);
		ASSERT_EQ(packetFile.write(data.data() + 100, UInt32(data.size() - 100)), 0u);
		EXPECT_EQ(packetFile.getLength(), data.size());
		std::string copyPath = path("copy.bin");
		CFileX copy = sMP4File(copyPath);
		ASSERT_EQ(copy.open(3), 0u);
		ASSERT_EQ(packetFile.copyTo(copy), 0u);
		ASSERT_EQ(copy.close(), 0u);
		EXPECT_EQ(sReadFile(copyPath), data);
		EXPECT_EQ(sUnnamedTemporaryFiles(temporary).size(), before.size() + 1);
	}
	EXPECT_EQ(sUnnamedTemporaryFiles(temporary).size(), before.size());
	EXPECT_TRUE(errors().empty());
}

TEST_F(CMP4WritingTest, FailedAndAbandonedOutputsLeaveNoFile) {
	SMP4WriteRequest request;
	request.mAbandon = true;
	std::string file = path("abandoned.m4a");
	ASSERT_EQ(sWriteMP4(file, request), 0u);
	EXPECT_FALSE(sMP4File(file).exists());

	// A folder that does not exist: the file cannot be created.
	SMP4WriteRequest plain;
	EXPECT_NE(sWriteMP4(path("missing/out.m4a"), plain), 0u);
	EXPECT_FALSE(sMP4File(path("missing/out.m4a")).exists());

	// A codec without an encoder (QDesign Music 2 is only decoded).
	SMP4WriteRequest decodedOnly;
	decodedOnly.mCodecID = sFourCharCode("QDM2");
	EXPECT_EQ(sWriteMP4(path("decoded-only.m4a"), decodedOnly), CMediaFile::kUnknownAudioCodecError);
	EXPECT_FALSE(sMP4File(path("decoded-only.m4a")).exists());
}

namespace {

// An encoder that hands the file packets with fewer bytes than packets.
class SShortPacketEncoder : public CAudioCodec {
public:
	SShortPacketEncoder(UInt32 packetCount, UInt32 byteCount) : mPacketCount(packetCount), mByteCount(byteCount) {}
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo&) override {
		return TPtrArray<CAudioTrackMediaInfo*>();
	}

protected:
	UInt64 performEncode(const CAudioData&, const CTimeInfo&, CTimeInfo&) override {
		CAudioData packets(mBytes, sizeof(mBytes), mByteCount, mPacketCount, 4096 * mPacketCount);
		return callWrite(packets);
	}

private:
	UInt32 mPacketCount;
	UInt32 mByteCount;
	UInt8 mBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

// The per-track steps of the file, for a codec of the test's own.
class STrackStepsMP4MediaFile : public CMP4MediaFile {
public:
	using CMP4MediaFile::CMP4MediaFile;
	using CMP4MediaFile::prepareForWrite;
	using CMP4MediaFile::writeAudioData;
};

} // namespace

// A packet without bytes used to be stored as it came, and the run reported
// success for a file whose audio no decoder read. It now fails the writing
// with an error that says what the encoder gave, and no file remains.
TEST_F(CMP4WritingTest, APacketWithoutBytesFailsTheWriting) {
	sStartMP4MediaFiles();
	struct SCase {
		UInt32 mPacketCount;
		UInt32 mByteCount;
		const char* mMessage;
	};
	const SCase kCases[] = {
	    {1, 0, "MP4 Media File - the encoder gave 1 packets in 0 bytes"},
	    {4, 3, "MP4 Media File - the encoder gave 4 packets in 3 bytes"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mMessage);
		clearLog();
		std::string file = path("short-packets.m4a");
		{
			CFileMediaInfo destination(nullptr);
			destination.setFileTypeID(CMP4MediaFile::kFileType);
			CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
			track.setCodecTypeID(CMP4MediaFile::kCodecIDAppleLossless);
			track.setBitDepth(16);
			track.setSampleRate(44100.0f);
			track.setChannels(1);
			STrackStepsMP4MediaFile mediaFile(sMP4File(file), destination);
			ASSERT_EQ(mediaFile.prepareForWrite(), 0u);
			SShortPacketEncoder encoder(testCase.mPacketCount, testCase.mByteCount);
			ASSERT_EQ(mediaFile.prepareForWrite(0, encoder), 0u);
			std::vector<UInt8> silence(4096 * 2);
			CAudioData buffer(CData(silence.data(), UInt32(silence.size())), 4096, 4096);
			EXPECT_EQ(mediaFile.writeAudioData(0, encoder, buffer), CMediaFile::kCouldNotCreateMediaFileError);
		}
		EXPECT_TRUE(logHas(testCase.mMessage));
		EXPECT_FALSE(sMP4File(file).exists());
	}
}

TEST_F(CMP4WritingTest, PacketFileCopiesInBoundedParts) {
	CMP4MediaFilePacketFile packetFile;
	ASSERT_EQ(packetFile.create(), 0u);
	std::string data;
	for (int i = 0; i < 200000; i++)
		data.push_back(char(i * 13 + i / 256));
	ASSERT_EQ(packetFile.write(data.data(), UInt32(data.size())), 0u);

	struct SPartCase {
		UInt64 mByteLimit;
		UInt32 mCalls;
	};
	// Limits below, at and off the copy's 64 KiB blocks, and above the whole.
	const SPartCase kCases[] = {{50000, 4}, {65536, 4}, {100000, 2}, {1000000, 1}};
	for (const SPartCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mByteLimit);
		std::string copyPath = path("parts.bin");
		CFileX copy = sMP4File(copyPath);
		ASSERT_EQ(copy.open(3), 0u);
		UInt32 calls = 0;
		for (bool done = false; !done; calls++) {
			ASSERT_LT(calls, 100u);
			ASSERT_EQ(packetFile.copyTo(copy, testCase.mByteLimit, done), 0u);
		}
		ASSERT_EQ(copy.close(), 0u);
		EXPECT_EQ(calls, testCase.mCalls);
		// The parts together are the whole, and the next copy starts over.
		EXPECT_EQ(sReadFile(copyPath), data);
	}
}

namespace {

struct SPartsCase {
	const char* mName;
	OSType mCodecID;
	Float32 mSampleRate;
	UInt8 mBitDepth;
	UInt32 mFrameCount;
	const char* mCodecName;
};

// A short AAC file, whose packets fit in one part, and an Apple Lossless one
// whose packets need several.
const SPartsCase kPartsCases[] = {
    {"AACInOnePart", CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 16, 22050, "aac"},
    {"AppleLosslessInSeveralParts", CMP4MediaFile::kCodecIDAppleLossless, 96000, 24, 480000, "alac"},
};

void PrintTo(const SPartsCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP4CompletionInParts : public CMP4WritingTest, public testing::WithParamInterface<SPartsCase> {};

} // namespace

TEST_P(CMP4CompletionInParts, WritesTheSameFileAsCompletionAtOnce) {
	ASSERT_TRUE(sHasTool("ffprobe")) << "the test needs ffprobe";
	const SPartsCase& testCase = GetParam();
	CMetadataObject metadata;
	sSetTags(metadata);
	SMP4WriteRequest request;
	request.mCodecID = testCase.mCodecID;
	request.mSampleRate = testCase.mSampleRate;
	request.mBitDepth = testCase.mBitDepth;
	request.mFrameCount = testCase.mFrameCount;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionTags;
	// The same time stamps in both files.
	request.mCompletionTime = SDateTime(2025, 3, 4, 5, 6, 7.25f).getAbsoluteTime();
	std::string atOnce = path("at-once.m4a");
	ASSERT_EQ(sWriteMP4(atOnce, request), 0u);

	std::string inParts = path("in-parts.m4a");
	UInt32 calls = 0;
	request.mCompleteInParts = true;
	request.mOutCompletionCalls = &calls;
	ASSERT_EQ(sWriteMP4(inParts, request), 0u);
	EXPECT_TRUE(errors().empty());

	std::string bytes = sReadFile(inParts);
	EXPECT_TRUE(bytes == sReadFile(atOnce)) << "the files differ";
	EXPECT_EQ(sMP4Probe(inParts, "stream=codec_name"), testCase.mCodecName);

	// One call for the encoder's end and the movie atom, then one per part
	// of the packets; the last one says that nothing is left.
	std::vector<SAtom> atoms = sAtoms(bytes, 0, bytes.size());
	ASSERT_EQ(atoms.size(), 3u);
	ASSERT_EQ(atoms[2].mType, "mdat");
	UInt64 packetBytes = atoms[2].mSize - atoms[2].mHeaderSize;
	UInt64 parts = std::max<UInt64>(1, (packetBytes + CMP4MediaFile::kCompletionBytesPerCall - 1) /
	                                       CMP4MediaFile::kCompletionBytesPerCall);
	EXPECT_EQ(calls, 1 + parts);
	if (testCase.mCodecID == CMP4MediaFile::kCodecIDAppleLossless) {
		EXPECT_GT(packetBytes, CMP4MediaFile::kCompletionBytesPerCall) << "the packets fit in one part";
		EXPECT_GE(calls, 3u);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP4CompletionInParts, testing::ValuesIn(kPartsCases),
                         [](const testing::TestParamInfo<SPartsCase>& info) { return std::string(info.param.mName); });
} // namespace CMP4MediaFileWritingTests
