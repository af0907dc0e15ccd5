// The media file registry with a set of test file types laid out as the
// program's formats register them (names, priorities, extensions, read and
// write types, write codecs): the start-up log tables, identification order
// by extension and priority, fresh scratch information per attempt, lookups
// by type, the sorted write types and codec lists, and the splitting of file
// names.
#include "AudioCodecRegistrations.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "CSplitAudioFileRegistry.h"
#include "CURLX.h"
#include "PlatformAudioCodecRegistrations.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaFileRegistryTests {

namespace {

struct STestReadType {
	OSType mFileType;
	const char* mName;
};

struct STestWriteType {
	OSType mFileType;
	const char* mName;
	bool mAcceptsForcedSampleRate;
	// Added in this order; the flag marks the default.
	std::vector<std::pair<OSType, bool>> mCodecs;
	// Instead of the flags: the first codec the codec registry knows becomes
	// the default.
	bool mFirstKnownCodecIsDefault = false;
};

// One test file type, laid out as a format of the program registers.
struct STestFormat {
	OSType mQueuedFileType;
	// Null: the type registers no identifier.
	const char* mIDName;
	SInt32 mPriority;
	// The identifier accepts a file that starts with these bytes.
	const char* mMagic;
	std::vector<const char*> mExtensions;
	std::vector<STestReadType> mReadTypes;
	std::vector<STestWriteType> mWriteTypes;
};

const OSType kIMAADPCMWAVE = CAudioCodecRegistry::getWAVEFormatCodecID(CAudioCodecRegistry::kWAVEFormatTagIMAADPCM);

std::vector<std::pair<OSType, bool>> sWAVECodecs() {
	return {{sFourCharCode("NONE"), true},
	        {sFourCharCode("alaw"), false},
	        {kIMAADPCMWAVE, false},
	        {sFourCharCode("ulaw"), false}};
}

// In the queue order of the program's formats.
const std::vector<STestFormat>& sTestFormats() {
	static const std::vector<STestFormat> sFormats = {
	    {sFourCharCode("AIFF"),
	     "AIFF",
	     2,
	     "FORM",
	     {"aif", "aiff"},
	     {{sFourCharCode("AIFF"), "AIFF"}},
	     {{sFourCharCode("AIFF"),
	       "AIFF",
	       true,
	       {{sFourCharCode("NONE"), true},
	        {sFourCharCode("alaw"), false},
	        {sFourCharCode("ima4"), false},
	        {sFourCharCode("ulaw"), false}}}}},
	    {sFourCharCode("samr"),
	     "AMR (Narrowband)",
	     4,
	     "#!AMR",
	     {"amr"},
	     {{sFourCharCode("samr"), "AMR (Narrowband)"}},
	     {}},
	    {sFourCharCode(".snd"),
	     "AU",
	     4,
	     ".snd",
	     {"au"},
	     {{sFourCharCode(".snd"), "AU"}},
	     {{sFourCharCode(".snd"),
	       "AU",
	       true,
	       {{sFourCharCode("NONE"), true}, {sFourCharCode("alaw"), false}, {sFourCharCode("ulaw"), false}}}}},
	    {sFourCharCode("FLAC"),
	     "FLAC",
	     3,
	     "fLaC",
	     {"flac"},
	     {{sFourCharCode("FLAC"), "FLAC"}},
	     {{sFourCharCode("FLAC"), "FLAC", false, {{sFourCharCode("FLAC"), true}}}}},
	    {sFourCharCode("MP3 "),
	     "MP3",
	     2,
	     "ID3",
	     {"mp3"},
	     {{sFourCharCode("MP3 "), "MP3"}},
	     {{sFourCharCode("MP3 "),
	       "MP3",
	       false,
	       {{sFourCharCode("FhG "), false}, {sFourCharCode("FhGH"), false}, {sFourCharCode("LAME"), false}},
	       true}}},
	    {sFourCharCode("MP4 "),
	     "MPEG 4 Audio",
	     2,
	     "MP4!",
	     {"m4a", "mp4"},
	     {{sFourCharCode("MP4 "), "MPEG 4 Audio"}},
	     {{sFourCharCode("MP4 "),
	       "MPEG 4 Audio",
	       false,
	       {{sFourCharCode("alac"), false}, {sFourCharCode("mp4a"), true}, {sFourCharCode("aacl"), false}}}}},
	    {sFourCharCode("OGG "),
	     "Ogg",
	     3,
	     "OggS",
	     {"ogg"},
	     {{sFourCharCode("OGG "), "Ogg"}},
	     {{sFourCharCode("OGG "), "Ogg", false, {{sFourCharCode("Vorb"), true}, {sFourCharCode("FLAC"), false}}}}},
	    {sFourCharCode("MooV"), nullptr, 0, "", {}, {{sFourCharCode("MooV"), "Quicktime Movie"}}, {}},
	    {sFourCharCode("Sd2f"),
	     "Sound Designer II",
	     1,
	     "SD2!",
	     {"sd2"},
	     {{sFourCharCode("Sd2f"), "Sound Designer II"}},
	     {{sFourCharCode("Sd2f"), "Sound Designer II", true, {{sFourCharCode("NONE"), true}}}}},
	    {sFourCharCode("WAVE"),
	     "WAVE / BWAVE",
	     2,
	     "RIFF",
	     {"wav", "wave", "bwave", "bwf", "w64"},
	     {{sFourCharCode("WAVE"), "WAVE"},
	      {sFourCharCode("BWF "), "Broadcast WAVE"},
	      {sFourCharCode("RF64"), "RF64"},
	      {sFourCharCode("BRF+"), "Broadcast RF64"},
	      {sFourCharCode("WV64"), "WAVE64"},
	      {sFourCharCode("BW64"), "Broadcast WAVE64"}},
	     {{sFourCharCode("WAVE"), "WAVE", true, sWAVECodecs()},
	      {sFourCharCode("BWF "), "Broadcast WAVE", true, sWAVECodecs()}}},
	};
	return sFormats;
}

// The identifiers asked, in order, since the last clear.
std::vector<std::string>& sAsked() {
	static std::vector<std::string> sTheAsked;
	return sTheAsked;
}

// Every identifier first fills in what a half-read file gives (a type, a
// settings record, a track and a marker), then decides by the file's first
// bytes. What it filled in for a file it turns down must not reach the
// result.
template <size_t N>
bool sIdentify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata) {
	const STestFormat& format = sTestFormats()[N];
	sAsked().push_back(format.mIDName);

	fileMediaInfo.setFileTypeID(sFourCharCode("JUNK"));
	fileMediaInfo.setFileSettings(CData("junk", 4));
	fileMediaInfo.newAudioTrackMediaInfo()->setCodecTypeID(sFourCharCode("JUNK"));
	CMarker* leftover = new CMarker;
	leftover->mName = CString(format.mIDName) + CString(" leftover");
	metadata.mMarkers.add(leftover);

	size_t magicLength = std::strlen(format.mMagic);
	std::vector<char> bytes(magicLength);
	if ((file.open(1) != 0) || (file.readData(bytes.data(), magicLength) != 0) ||
	    (std::memcmp(bytes.data(), format.mMagic, magicLength) != 0))
		return false;

	fileMediaInfo.removeAllTrackMediaInfos();
	fileMediaInfo.setFileSettings(CData());
	fileMediaInfo.setFileTypeID(format.mReadTypes[0].mFileType);
	CAudioTrackMediaInfo* track = fileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(sFourCharCode("NONE"));
	track->setSampleRate(48000.0f);
	metadata.mMarkers.removeAll();
	CMarker* marker = new CMarker;
	marker->mName = CString(format.mIDName) + CString(" marker");
	metadata.mMarkers.add(marker);
	return true;
}

// The read and write create procs make a plain media file; the extensions
// proc offers the type's first extension.
CMediaFile* sCreateReadFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	return new CMediaFile(file, fileMediaInfo);
}
CMediaFile* sCreateWriteFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) {
	return new CMediaFile(file, fileMediaInfo);
}
void sWriteExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions) {
	for (const STestFormat& format : sTestFormats())
		for (const STestWriteType& writeType : format.mWriteTypes)
			if ((writeType.mFileType == fileMediaInfo.getFileTypeID()) && !format.mExtensions.empty())
				extensions.add(CString(format.mExtensions[0]));
}

template <size_t N>
void sRegisterTestFormat() {
	const STestFormat& format = sTestFormats()[N];
	if (format.mIDName != nullptr) {
		CMediaFileIDInfo* idInfo =
		    CMediaFileRegistry::registerIDFile(CString(format.mIDName), format.mPriority, sIdentify<N>);
		for (const char* extension : format.mExtensions)
			idInfo->addExtension(CString(extension));
	}
	for (const STestReadType& readType : format.mReadTypes)
		CMediaFileRegistry::registerReadFile(readType.mFileType, CString(readType.mName), sCreateReadFile);
	for (const STestWriteType& writeType : format.mWriteTypes) {
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::registerWriteFile(
		    writeType.mFileType, CString(writeType.mName), sWriteExtensions, sCreateWriteFile, nullptr);
		writeInfo->setAcceptsForcedSampleRate(writeType.mAcceptsForcedSampleRate);
		for (const auto& [codecID, isDefault] : writeType.mCodecs) {
			bool makeDefault = writeType.mFirstKnownCodecIsDefault
			                       ? (writeInfo->getDefaultAudioCodecEncodingSettings() == nullptr)
			                       : isDefault;
			writeInfo->addAudioCodec(codecID, makeDefault);
		}
	}
}

template <size_t... N>
void sQueueTestFormats(std::index_sequence<N...>) {
	(CMediaFileRegistry::registerFileType(sTestFormats()[N].mQueuedFileType, sRegisterTestFormat<N>, nullptr), ...);
}

void sSetUpNothing(CAudioCodecEncodingSettings&) {}

// Encoders the program's codec table does not hold yet are stood in for by
// encoding-settings-only registrations under the program's ids and names (an
// id whose encoder is registered keeps its record).
void sRegisterStandInCodecs() {
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	const std::pair<OSType, const char*> kStandIns[] = {
	    {sFourCharCode("mp4a"), "AAC Low Complexity"},
	    {sFourCharCode("aacl"), "AAC Low Delay"},
	    {sFourCharCode("alaw"), "ALaw 2:1"},
	    {sFourCharCode("ima4"), "Apple IMA ADPCM 4:1"},
	    {sFourCharCode("alac"), "Apple Lossless"},
	    {sFourCharCode("ulaw"), "\xC2\xB5Law 2:1"},
	    {sFourCharCode("FLAC"), "FLAC"},
	    {sFourCharCode("Vorb"), "Vorbis"},
	    {sFourCharCode("LAME"), "L.A.M.E. (Mono, Stereo)"},
	};
	for (const auto& [codecID, name] : kStandIns)
		if (std::unique_ptr<CAudioCodec>(CAudioCodecRegistry::createEncoder(codecID)) == nullptr)
			CAudioCodecRegistry::registerEncoder(codecID, CString(name), nullptr, nullptr, sSetUpNothing);
}

// The registry started once per process with the test types; the log lines
// its start-up wrote.
const std::vector<std::string>& sStartUpLog() {
	static std::vector<std::string> sLines;
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		// The test types stand for the program's whole table, so the
		// program's own rows are not queued.
		sRegisterStandInCodecs();
		CMediaFile::registerErrorDescriptions();
		sQueueTestFormats(std::make_index_sequence<10>());
		SMediaFileLog& log = SMediaFileLog::shared();
		size_t first = log.mMessages.size();
		CMediaFileRegistry::startUp();
		sLines.assign(log.mMessages.begin() + SInt64(first), log.mMessages.end());
	});
	return sLines;
}

class CMediaFileRegistryTest : public SMediaFileTest {
protected:
	void SetUp() override {
		sStartUpLog();
		SMediaFileTest::SetUp();
		sAsked().clear();
		mFolder = sFreshTestFolder();
	}

	// A file of the name holding the bytes.
	CFileX file(const std::string& name, const std::string& bytes) const {
		std::string path = mFolder + "/" + name;
		sWriteFile(path, bytes);
		return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	}

	std::string mFolder;
};

} // namespace

TEST_F(CMediaFileRegistryTest, StartUpLogsTheTablesOfTheRegisteredTypes) {
	const std::vector<std::string> kExpected = {
	    "Media File Registry - Starting up...",
	    "\tThere are 9 registered ID Media Files",
	    "\t\tAIFF",
	    "\t\tAMR (Narrowband)",
	    "\t\tAU",
	    "\t\tFLAC",
	    "\t\tMP3",
	    "\t\tMPEG 4 Audio",
	    "\t\tOgg",
	    "\t\tSound Designer II",
	    "\t\tWAVE / BWAVE",
	    "\tThere are 0 registered ID Media URLs",
	    "\tThere are 15 registered ID by extension records:",
	    "\t\t.AIF",
	    "\t\t.AIFF",
	    "\t\t.AMR",
	    "\t\t.AU",
	    "\t\t.FLAC",
	    "\t\t.MP3",
	    "\t\t.M4A",
	    "\t\t.MP4",
	    "\t\t.OGG",
	    "\t\t.SD2",
	    "\t\t.WAV",
	    "\t\t.WAVE",
	    "\t\t.BWAVE",
	    "\t\t.BWF",
	    "\t\t.W64",
	    "\tThere are 15 registered Read Media Files",
	    "\t\tAIFF",
	    "\t\tAMR (Narrowband)",
	    "\t\tAU",
	    "\t\tFLAC",
	    "\t\tMP3",
	    "\t\tMPEG 4 Audio",
	    "\t\tOgg",
	    "\t\tQuicktime Movie",
	    "\t\tSound Designer II",
	    "\t\tWAVE",
	    "\t\tBroadcast WAVE",
	    "\t\tRF64",
	    "\t\tBroadcast RF64",
	    "\t\tWAVE64",
	    "\t\tBroadcast WAVE64",
	    "\tThere are 9 registered Write Media Files:",
	    "\t\tAIFF",
	    "\t\t\t4 Audio Codecs:",
	    "\t\t\t\tALaw 2:1",
	    "\t\t\t\tApple IMA ADPCM 4:1",
	    "\t\t\t\tNone",
	    "\t\t\t\t\xC2\xB5Law 2:1",
	    "\t\t\t0 Video Codecs:",
	    "\t\tAU",
	    "\t\t\t3 Audio Codecs:",
	    "\t\t\t\tALaw 2:1",
	    "\t\t\t\tNone",
	    "\t\t\t\t\xC2\xB5Law 2:1",
	    "\t\t\t0 Video Codecs:",
	    "\t\tFLAC",
	    "\t\t\t1 Audio Codecs:",
	    "\t\t\t\tFLAC",
	    "\t\t\t0 Video Codecs:",
	    "\t\tMP3",
	    "\t\t\t1 Audio Codecs:",
	    "\t\t\t\tL.A.M.E. (Mono, Stereo)",
	    "\t\t\t0 Video Codecs:",
	    "\t\tMPEG 4 Audio",
	    "\t\t\t3 Audio Codecs:",
	    "\t\t\t\tAAC Low Complexity",
	    "\t\t\t\tAAC Low Delay",
	    "\t\t\t\tApple Lossless",
	    "\t\t\t0 Video Codecs:",
	    "\t\tOgg",
	    "\t\t\t2 Audio Codecs:",
	    "\t\t\t\tFLAC",
	    "\t\t\t\tVorbis",
	    "\t\t\t0 Video Codecs:",
	    "\t\tSound Designer II",
	    "\t\t\t1 Audio Codecs:",
	    "\t\t\t\tNone",
	    "\t\t\t0 Video Codecs:",
	    "\t\tWAVE",
	    "\t\t\t4 Audio Codecs:",
	    "\t\t\t\tALaw 2:1",
	    "\t\t\t\tDVI/Intel IMA ADPCM 4:1",
	    "\t\t\t\tNone",
	    "\t\t\t\t\xC2\xB5Law 2:1",
	    "\t\t\t0 Video Codecs:",
	    "\t\tBroadcast WAVE",
	    "\t\t\t4 Audio Codecs:",
	    "\t\t\t\tALaw 2:1",
	    "\t\t\t\tDVI/Intel IMA ADPCM 4:1",
	    "\t\t\t\tNone",
	    "\t\t\t\t\xC2\xB5Law 2:1",
	    "\t\t\t0 Video Codecs:",
	};
	EXPECT_EQ(sStartUpLog(), kExpected);
}

TEST_F(CMediaFileRegistryTest, WriteTypesAndCodecsAreListedByNameWithTheirDefaults) {
	std::vector<std::string> names;
	for (UInt32 i = 0; i < CMediaFileRegistry::getWriteFileInfoCount(); i++)
		names.push_back(sMediaFileUTF8(CMediaFileRegistry::getWriteFileInfoAtIndex(i)->getName()));
	EXPECT_EQ(names, (std::vector<std::string>{"AIFF", "AU", "Broadcast WAVE", "FLAC", "MP3", "MPEG 4 Audio", "Ogg",
	                                           "Sound Designer II", "WAVE"}));

	// The MP3 type offers three encoders; only the one the codec registry
	// knows is added, and it becomes the default.
	CMediaFileWriteInfo* mp3 = CMediaFileRegistry::getWriteFileInfo(sFourCharCode("MP3 "));
	ASSERT_NE(mp3, nullptr);
	EXPECT_EQ(mp3->getAudioCodecEncodingSettingsCount(), 1u);
	ASSERT_NE(mp3->getDefaultAudioCodecEncodingSettings(), nullptr);
	EXPECT_EQ(mp3->getDefaultAudioCodecEncodingSettings()->getCodecID(), sFourCharCode("LAME"));
	EXPECT_EQ(mp3->getAudioCodecEncodingSettings(sFourCharCode("FhG ")), nullptr);
	EXPECT_FALSE(mp3->getAcceptsForcedSampleRate());

	CMediaFileWriteInfo* mp4 = CMediaFileRegistry::getWriteFileInfo(sFourCharCode("MP4 "));
	ASSERT_NE(mp4, nullptr);
	EXPECT_EQ(mp4->getDefaultAudioCodecEncodingSettings()->getCodecID(), sFourCharCode("mp4a"));
	EXPECT_EQ(sMediaFileUTF8(mp4->getAudioCodecEncodingSettingsAtIndex(2)->getName()), "Apple Lossless");
	EXPECT_EQ(mp4->getAudioCodecEncodingSettingsForName(CString("AAC Low Delay"))->getCodecID(), sFourCharCode("aacl"));

	CMediaFileWriteInfo* wave = CMediaFileRegistry::getWriteFileInfo(sFourCharCode("WAVE"));
	ASSERT_NE(wave, nullptr);
	EXPECT_TRUE(wave->getAcceptsForcedSampleRate());
	EXPECT_EQ(wave->getDefaultAudioCodecEncodingSettings()->getCodecID(), sFourCharCode("NONE"));
	EXPECT_EQ(wave->getAudioCodecEncodingSettings(kIMAADPCMWAVE)->getCodecID(), kIMAADPCMWAVE);
	EXPECT_EQ(wave->getVideoCodecInfoCount(), 0u);
	EXPECT_EQ(wave->getDefaultVideoCodecInfo(), nullptr);

	EXPECT_EQ(CMediaFileRegistry::getWriteFileInfo(sFourCharCode("samr")), nullptr);
	EXPECT_EQ(CMediaFileRegistry::getWriteFileInfo(sFourCharCode("RF64")), nullptr);

	SMediaFileCheckCatcher catcher;
	EXPECT_EQ(CMediaFileRegistry::getWriteFileInfoAtIndex(9), nullptr);
	EXPECT_EQ(wave->getAudioCodecEncodingSettingsAtIndex(4), nullptr);
	EXPECT_EQ(catcher.getCheckCount(), 2);
}

TEST_F(CMediaFileRegistryTest, TypesAreNamedByTheirReadType) {
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getFileTypeNameForID(sFourCharCode("samr"))), "AMR (Narrowband)");
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getFileTypeNameForID(sFourCharCode("BW64"))), "Broadcast WAVE64");
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getFileTypeNameForID(sFourCharCode("xxxx"))), "Unknown");
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getVideoCodecNameForID(sFourCharCode("MooV"), sFourCharCode("avc1"))),
	          "Unknown");
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getVideoCodecNameForID(sFourCharCode("FAny"), sFourCharCode("avc1"))),
	          "Unknown");
}

namespace {

// A file name and content, and which identifiers must be asked, in order.
struct SIdentifyCase {
	const char* mName;
	const char* mFileName;
	std::string mBytes;
	std::vector<std::string> mAsked;
	// 0: no identifier accepts the file.
	OSType mFileType;
};

const std::vector<std::string> kAllByPriority = {
    "Sound Designer II", "AIFF", "MP3", "MPEG 4 Audio", "WAVE / BWAVE", "FLAC", "Ogg", "AMR (Narrowband)", "AU"};

const SIdentifyCase kIdentifyCases[] = {
    {"UpperCaseExtension", "song.WAV", "RIFF....WAVE", {"WAVE / BWAVE"}, sFourCharCode("WAVE")},
    {"LowerCaseExtension", "song.wav", "RIFF....WAVE", {"WAVE / BWAVE"}, sFourCharCode("WAVE")},
    {"MixedCaseExtension", "song.Wav", "RIFF....WAVE", {"WAVE / BWAVE"}, sFourCharCode("WAVE")},
    {"AnotherExtensionOfAnIdentifier", "take.bwf", "RIFF....WAVE", {"WAVE / BWAVE"}, sFourCharCode("WAVE")},
    // The extension only chooses who is asked first: the content decides,
    // and the identifier already asked is not asked again.
    {"WrongExtension",
     "song.aif",
     "RIFF....WAVE",
     {"AIFF", "Sound Designer II", "MP3", "MPEG 4 Audio", "WAVE / BWAVE"},
     sFourCharCode("WAVE")},
    {"NoExtensionAsksByPriority", "track", ".snd....", kAllByPriority, sFourCharCode(".snd")},
    {"UnregisteredExtensionAsksByPriority",
     "track.xyz",
     "fLaC....",
     {"Sound Designer II", "AIFF", "MP3", "MPEG 4 Audio", "WAVE / BWAVE", "FLAC"},
     sFourCharCode("FLAC")},
    // A name that only ends like an extension is no extension.
    {"ExtensionNeedsItsDot",
     "songwav",
     "OggS....",
     {"Sound Designer II", "AIFF", "MP3", "MPEG 4 Audio", "WAVE / BWAVE", "FLAC", "Ogg"},
     sFourCharCode("OGG ")},
    {"NothingAccepts", "track", "nothing known", kAllByPriority, 0},
    {"EmptyFile",
     "empty.au",
     "",
     {"AU", "Sound Designer II", "AIFF", "MP3", "MPEG 4 Audio", "WAVE / BWAVE", "FLAC", "Ogg", "AMR (Narrowband)"},
     0},
};

// Test names carry the case's name; parameters print as it too.
void PrintTo(const SIdentifyCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMediaFileRegistryIdentifyTest : public CMediaFileRegistryTest,
                                       public testing::WithParamInterface<SIdentifyCase> {};

} // namespace

TEST_P(CMediaFileRegistryIdentifyTest, AsksByExtensionThenByPriority) {
	const SIdentifyCase& testCase = GetParam();
	CFileX identified = file(testCase.mFileName, testCase.mBytes);
	CFileMediaInfo fileMediaInfo(nullptr);
	fileMediaInfo.setFileTypeID(sFourCharCode("KEEP"));
	CMediaFileMetadata metadata;

	bool accepted = CMediaFileRegistry::canIDFile(identified, fileMediaInfo, metadata);
	EXPECT_EQ(sAsked(), testCase.mAsked);
	EXPECT_EQ(accepted, testCase.mFileType != 0);
	if (accepted) {
		EXPECT_EQ(fileMediaInfo.getFileTypeID(), testCase.mFileType);
		ASSERT_EQ(fileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
		EXPECT_EQ(fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID(), sFourCharCode("NONE"));
		ASSERT_EQ(metadata.mMarkers.getCount(), 1u);
		EXPECT_EQ(sMediaFileUTF8(metadata.mMarkers[0]->mName), testCase.mAsked.back() + " marker");
	} else {
		// The result and the metadata are left as they were.
		EXPECT_EQ(fileMediaInfo.getFileTypeID(), sFourCharCode("KEEP"));
		EXPECT_EQ(fileMediaInfo.getAudioTrackMediaInfoCount(), 0u);
		EXPECT_EQ(metadata.mMarkers.getCount(), 0u);
		// Identifiers that turned the file down left it closed.
		EXPECT_FALSE(identified.isOpen());
	}
	EXPECT_TRUE(errors().empty()) << errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, CMediaFileRegistryIdentifyTest, testing::ValuesIn(kIdentifyCases),
                         [](const testing::TestParamInfo<SIdentifyCase>& info) {
	                         return std::string(info.param.mName);
                         });

// Every attempt used to share one scratch information and the caller's
// metadata: an identifier that turned a file down left its file type,
// settings and markers behind, and they ended up in the identified file.
TEST_F(CMediaFileRegistryTest, ATurnedDownAttemptLeavesNothingBehind) {
	CFileX identified = file("song.aif", "RIFF....WAVE");
	CFileMediaInfo fileMediaInfo(nullptr);
	CMediaFileMetadata metadata;
	CMarker* earlier = new CMarker;
	earlier->mName = CString("earlier");
	metadata.mMarkers.add(earlier);

	ASSERT_TRUE(CMediaFileRegistry::canIDFile(identified, fileMediaInfo, metadata));
	EXPECT_EQ(sAsked().size(), 5u);
	EXPECT_EQ(fileMediaInfo.getFileTypeID(), sFourCharCode("WAVE"));
	EXPECT_EQ(fileMediaInfo.getFileSettings().getLength(), 0u);
	ASSERT_EQ(fileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
	EXPECT_EQ(fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false), 48000.0f);
	// The caller's own records stay; the accepted identifier's are added.
	ASSERT_EQ(metadata.mMarkers.getCount(), 2u);
	EXPECT_EQ(sMediaFileUTF8(metadata.mMarkers[0]->mName), "earlier");
	EXPECT_EQ(sMediaFileUTF8(metadata.mMarkers[1]->mName), "WAVE / BWAVE marker");
	// The accepting identifier's open file stays open for the caller.
	EXPECT_TRUE(identified.isOpen());
}

TEST_F(CMediaFileRegistryTest, RegisteredExtensionsAreKnownInAnyCase) {
	EXPECT_TRUE(CMediaFileRegistry::hasRegisteredExtension(file("a.M4a", "")));
	EXPECT_TRUE(CMediaFileRegistry::hasRegisteredExtension(file("a.b.w64", "")));
	EXPECT_FALSE(CMediaFileRegistry::hasRegisteredExtension(file("a.xyz", "")));
	EXPECT_FALSE(CMediaFileRegistry::hasRegisteredExtension(file("mp3", "")));
}

TEST_F(CMediaFileRegistryTest, ReadAndWriteFilesAreCreatedByTheirType) {
	CFileX source = file("song.wav", "RIFF....WAVE");
	CFileMediaInfo fileMediaInfo(nullptr);
	fileMediaInfo.setFileTypeID(sFourCharCode("BWF "));
	fileMediaInfo.newAudioTrackMediaInfo()->setSampleRate(96000.0f);
	std::unique_ptr<CMediaFile> readFile(CMediaFileRegistry::createReadMediaFile(source, fileMediaInfo));
	ASSERT_NE(readFile, nullptr);
	EXPECT_EQ(sMediaFileUTF8(readFile->getPath()), sMediaFileUTF8(source.getPath()));
	EXPECT_EQ(readFile->getFileMediaInfo().getFileTypeID(), sFourCharCode("BWF "));
	EXPECT_EQ(readFile->getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false), 96000.0f);

	fileMediaInfo.setFileTypeID(sFourCharCode("xxxx"));
	EXPECT_EQ(CMediaFileRegistry::createReadMediaFile(source, fileMediaInfo), nullptr);

	CMediaFileWriteInfo* aiff = CMediaFileRegistry::getWriteFileInfo(sFourCharCode("AIFF"));
	ASSERT_NE(aiff, nullptr);
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(sFourCharCode("AIFF"));
	std::unique_ptr<CMediaFile> writeFile(aiff->createWriteMediaFile(file("out.aif", ""), destination));
	ASSERT_NE(writeFile, nullptr);
	EXPECT_FALSE(writeFile->isWriting());
	TNArray<CString> extensions = aiff->getWriteExtensions(destination);
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(sMediaFileUTF8(extensions[0]), "aif");
}

namespace {

void sHostileExtensions(const CFileMediaInfo&, TNArray<CString>& extensions) {
	extensions.add(CString("wav"));
	extensions.add(CString("../../x"));
	extensions.add(CString(""));
	extensions.add(CString("w\x01v"));
}

} // namespace

// A custom extension comes from a settings record; one that a format let
// through must still never reach an output name.
TEST_F(CMediaFileRegistryTest, WriteExtensionsThatAreNoNamePartAreLeftOut) {
	CMediaFileWriteInfo writeInfo(sFourCharCode("test"), CString("Test"), sHostileExtensions, nullptr, nullptr);
	CFileMediaInfo destination(nullptr);
	TNArray<CString> extensions = writeInfo.getWriteExtensions(destination);
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(sMediaFileUTF8(extensions[0]), "wav");
	ASSERT_EQ(warnings().size(), 3u);
	EXPECT_NE(warnings()[0].find("\"../../x\""), std::string::npos) << warnings()[0];
	EXPECT_NE(warnings()[2].find("\"w\\u0001v\""), std::string::npos) << warnings()[2];
}

namespace {

// A name, the channel configuration asked for, and the three results.
struct SSeparateCase {
	const char* mFilename;
	UInt16 mChannels;
	const char* mBaseName;
	const char* mExtension;
	const char* mSplitSuffix;
};

const SSeparateCase kSeparateCases[] = {
    {"Drums.L.wav", 0xFFFF, "Drums", "WAV", "L"},
    {"Drums_R.aiff", 0xFFFF, "Drums", "AIFF", "R"},
    {"Drums.L", 0xFFFF, "Drums", "", "L"},
    {"Drums.L.xyz", 0xFFFF, "Drums", "xyz", "L"},
    {"Drums.xyz", 0xFFFF, "Drums", "xyz", ""},
    {"Drums", 0xFFFF, "Drums", "", ""},
    // The mono set is not searched for a stereo configuration.
    {"Voice.M.wav", 0x0002, "Voice.M", "WAV", ""},
    {"Voice.M.wav", 0x0001, "Voice", "WAV", "M"},
    {"Drums.R.wav", 0x0001, "Drums.R", "WAV", ""},
    // Suffixes match in any letter case and come back as stored.
    {"drums_l.Wav", 0xFFFF, "drums", "WAV", "L"},
    {"Drums.L.aiff", 0xFFFF, "Drums", "AIFF", "L"},
    {"Drums.L.bwave", 0xFFFF, "Drums", "BWAVE", "L"},
    {".wav", 0xFFFF, "", "WAV", ""},
    {"L.wav", 0xFFFF, "L", "WAV", ""},
    {".L.wav", 0xFFFF, "", "WAV", "L"},
    {"Drums.", 0xFFFF, "Drums.", "", ""},
    {"a.b.c", 0xFFFF, "a.b", "c", ""},
    // Upper-casing that changes a letter's length is never counted into the
    // name's length.
    {"Stra\xC3\x9F"
     "e.wav",
     0xFFFF,
     "Stra\xC3\x9F"
     "e",
     "WAV", ""},
    {"x.\xC3\x9F", 0xFFFF, "x", "\xC3\x9F", ""},
};

void PrintTo(const SSeparateCase& testCase, std::ostream* stream) {
	*stream << testCase.mFilename << " (" << testCase.mChannels << ")";
}

class CMediaFileRegistrySeparateTest : public CMediaFileRegistryTest,
                                       public testing::WithParamInterface<SSeparateCase> {};

std::string sSeparateCaseName(const testing::TestParamInfo<SSeparateCase>& info) {
	std::string name = std::to_string(info.index) + "_";
	for (const char* c = info.param.mFilename; *c != '\0'; c++)
		name += std::isalnum(UInt8(*c)) ? *c : '_';
	return name;
}

} // namespace

TEST_P(CMediaFileRegistrySeparateTest, SplitsBaseNameExtensionAndSuffix) {
	const SSeparateCase& testCase = GetParam();
	CString baseName("unset");
	CString extension("unset");
	CString splitSuffix("unset");
	CMediaFileRegistry::separateFilename(CString(testCase.mFilename), &baseName, &extension, &splitSuffix,
	                                     testCase.mChannels);
	EXPECT_EQ(sMediaFileUTF8(baseName), testCase.mBaseName);
	EXPECT_EQ(sMediaFileUTF8(extension), testCase.mExtension);
	EXPECT_EQ(sMediaFileUTF8(splitSuffix), testCase.mSplitSuffix);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMediaFileRegistrySeparateTest, testing::ValuesIn(kSeparateCases), sSeparateCaseName);

TEST_F(CMediaFileRegistryTest, SeparatingWithoutTheSuffixResultLeavesTheSuffixInTheBaseName) {
	CString baseName;
	CMediaFileRegistry::separateFilename(CString("Drums.L.wav"), &baseName, nullptr, nullptr, 0xFFFF);
	EXPECT_EQ(sMediaFileUTF8(baseName), "Drums.L");
	CString extension;
	CMediaFileRegistry::separateFilename(CString("Drums.L.xyz"), nullptr, &extension, nullptr, 0xFFFF);
	EXPECT_EQ(sMediaFileUTF8(extension), "xyz");

	SMediaFileCheckCatcher catcher;
	CMediaFileRegistry::separateFilename(CString("Drums.L.wav"), nullptr, nullptr, nullptr, 0xFFFF);
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

// Suffixes read from the preferences keep their letter case ("Ls"), and
// names used to be compared in upper case against them as stored, so such a
// suffix never matched a name.
TEST_F(CMediaFileRegistryTest, SuffixesStoredInLowerCaseStillMatch) {
	std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array><dict>"
	                  "<key>isDefault</key><true/><key>extensionSet</key><dict><key>channels</key><integer>6"
	                  "</integer><key>extensions</key><array><string>L</string><string>R</string><string>C"
	                  "</string><string>Lfe</string><string>Ls</string><string>Rs</string></array></dict></dict>"
	                  "</array></plist>";
	std::string error;
	Platform::Ref<const Platform::Object> value = Platform::readPropertyList(
	    xml.data(), xml.size(), Platform::PropertyListMutability::kImmutable, nullptr, &error);
	ASSERT_TRUE(value) << error;
	ASSERT_TRUE(Platform::Preferences::setValue(u"splitAudioFileExtensionSets", value, u"", &error)) << error;
	CSplitAudioFileRegistry::load();

	CString baseName;
	CString splitSuffix;
	CMediaFileRegistry::separateFilename(CString("Drums.ls.wav"), &baseName, nullptr, &splitSuffix, 0x0006);
	EXPECT_EQ(sMediaFileUTF8(baseName), "Drums");
	EXPECT_EQ(sMediaFileUTF8(splitSuffix), "Ls");

	Platform::Preferences::resetForTesting();
	std::filesystem::remove_all(std::filesystem::path(Platform::Preferences::getDomainFilePath(u"")).parent_path());
	CSplitAudioFileRegistry::load();
}
} // namespace CMediaFileRegistryTests
