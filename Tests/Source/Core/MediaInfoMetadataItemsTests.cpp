// The media-information items as the registry holds them: the value text of
// each item for assets, files, audio and video tracks and other providers,
// the numbers that sorting and searching use, and the texts of assets whose
// library, files or tracks are missing.
#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMetadataMap.h"
#include "CMultiFileMediaInfo.h"
#include "CVideoTrackMediaInfo.h"
#include "SMediaInfoMetadataTestSupport.h"
#include "TFloatMetadataItem.h"
#include "TIntegerMetadataItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaInfoMetadataItemsTests {

namespace {

// Providers of every kind that a test hands to the items, kept alive for the
// test: assets of a library, files, tracks of files, plain groups.
class SProviders {
public:
	explicit SProviders(const std::string& folder) {
		std::filesystem::create_directories(folder + "/Music");
		// The library gets a null first argument, an empty dictionary and 2; every asset made by
		// asset() or audioAsset() is built on this library, which is why the library items of
		// those assets show its name and folder.
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(), 2);
		mLibrary->setName(CString("My Music"));
		// The location is the Music folder created just above, as a POSIX path, so the library
		// path item of an attached asset reads mFolder + "/Music" and its folder-name item reads
		// "Music".
		mLibrary->setLocation(CFolderX(CURLX(CString((folder + "/Music").c_str()), true, CURLX::kPathStylePOSIX)));
	}

	CMediaAssetLibrary& library() { return *mLibrary; }

	// A file information of the name and type, without tracks, owned by the
	// caller.
	static CFileMediaInfo* newFile(const char* name, OSType fileType = sFourCharCode("WAVE")) {
		// The file is built with a null argument and gets only a name and a type; it has no tracks
		// until a caller adds them.
		CFileMediaInfo* file = new CFileMediaInfo(nullptr);
		file->setFilename(CString(name));
		file->setFileTypeID(fileType);
		return file;
	}
	// A file information with one 16-bit stereo 44100 Hz track.
	static CFileMediaInfo* newAudioFile(const char* name) {
		// The audio track is set to PCM, 16 bits, 44100 Hz and stereo, so the value cases can
		// expect "16", "44.100 kHz" and "Stereo" from an asset built with audioAsset().
		CFileMediaInfo* file = newFile(name);
		CAudioTrackMediaInfo& track = *file->newAudioTrackMediaInfo();
		track.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track.setBitDepth(16);
		track.setSampleRate(44100.0f);
		track.setChannels(CAudioTrackMediaInfo::kChannelsStereo);
		return file;
	}

	// An asset of the library holding the files (taken over).
	CMediaAsset& asset(std::initializer_list<CFileMediaInfo*> files) {
		// Each file passed in is handed to the asset, while the asset itself is not put into
		// mKept, unlike the providers that file(), audioTrack() and videoTrack() return.
		CMediaAsset* asset = new CMediaAsset(mLibrary.get());
		for (CFileMediaInfo* file : files)
			asset->addFileMediaInfo(file);
		return *asset;
	}
	// An asset of files of those names, each with one audio track.
	CMediaAsset& audioAsset(std::initializer_list<const char*> names) {
		// The asset starts empty, and one newAudioFile() per name is added to it in the order
		// given, which is also the order of the names in the filename texts.
		CMediaAsset& result = asset({});
		for (const char* name : names)
			result.addFileMediaInfo(newAudioFile(name));
		return result;
	}
	// The file is put into mKept and returned by reference, so the test can change it and still
	// leave its lifetime to SProviders.
	CFileMediaInfo& file(CFileMediaInfo* file) { return keep(file); }
	// The file is kept and the returned track is reached through it; the track gets no codec,
	// depth, rate or peak, which is why a plain audioTrack() shows "Unknown" for the peak.
	CAudioTrackMediaInfo& audioTrack(const char* fileName) { return *keep(newFile(fileName)).newAudioTrackMediaInfo(); }
	CVideoTrackMediaInfo& videoTrack(const char* fileName) {
		// A file of type MooV holding one video track with no frame size or rate set; the tests
		// set those on the returned track.
		return *keep(newFile(fileName, sFourCharCode("MooV"))).newVideoTrackMediaInfo();
	}
	template <typename T>
	T& keep(T* provider) {
		// Ownership passes to a unique_ptr of the provider base, so T must derive from
		// CMetadataValueProvider. Since mKept is declared after mLibrary, it is destroyed first.
		mKept.emplace_back(provider);
		return *provider;
	}

private:
	// Destroyed after mKept, because members are destroyed in reverse declaration order.
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	std::vector<std::unique_ptr<CMetadataValueProvider>> mKept;
};

using MediaInfoMetadataItems = SMediaInfoMetadataTest;

using SMakeProvider = std::function<const CMetadataValueProvider&(SProviders&)>;

// One row of the value-text table: mName becomes the test name, so it may hold only letters,
// digits and underscores; mItemID picks the item through sItem; mMakeProvider builds the provider
// inside the test's SProviders so it lives as long as the test; mText is the expected UTF-8 text.
struct SValueTextCase {
	const char* mName;
	OSType mItemID;
	SMakeProvider mMakeProvider;
	std::string mText;
};

// Cases print as their names.
void PrintTo(const SValueTextCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// This needs file 0 to exist and to hold audio track 0; the callers pass assets from audioAsset(),
// whose files each carry one audio track.
CAudioTrackMediaInfo& sFirstAudioTrack(CMultiFileMediaInfo& mediaInfo) {
	return *mediaInfo.getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0);
}

// Each row builds its provider fresh for its own test, so no row sees a change that another row
// makes.
const SValueTextCase kValueTextCases[] = {
    // File names.
    {"FilenamesOfAnAssetJoined", sFourCharCode("FlNm"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // Two files show as their names joined by a comma and a space.
	     return p.audioAsset({"a.wav", "b.wav"});
     },
     "a.wav, b.wav"},
    {"FilenameOfAnAssetWithoutFiles", sFourCharCode("FlNm"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.asset({}); }, "**needs to be ripped from CD**"},
    {"FilenameOfAFile", sFourCharCode("FlNm"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newFile("song.aif")); },
     "song.aif"},
    {"FilenameOfAnAudioTrackIndented", sFourCharCode("FlNm"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioTrack("song.aif"); },
     "     song.aif - Audio Track"},
    {"FilenameOfAVideoTrackIndented", sFourCharCode("FlNm"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.videoTrack("clip.mov"); },
     "     clip.mov - Video Track"},
    {"FilenameOfAPlainGroupIsEmpty", sFourCharCode("FlNm"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // A plain group holding an audio file still shows an empty filename, unlike an asset
	     // holding the same file.
	     CMultiFileMediaInfo& group = p.keep(new CMultiFileMediaInfo);
	     group.addFileMediaInfo(SProviders::newAudioFile("a.wav"));
	     return group;
     },
     ""},
    {"FilenameWithoutExtensionOfAFile", sFourCharCode("FlNX"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newFile("song.aif")); }, "song"},
    {"FilenameWithoutExtensionKeepsInnerDots", sFourCharCode("FlNX"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newFile("Drums.L.wav")); },
     "Drums.L"},
    {"FilenameWithoutExtensionOfAnAsset", sFourCharCode("FlNX"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // The extension is taken off each name before joining, so "b.aiff" becomes "b" just as
	     // "a.wav" becomes "a".
	     return p.audioAsset({"a.wav", "b.aiff"});
     },
     "a, b"},
    {"FilenameWithoutExtensionOfAnAssetWithoutFiles", sFourCharCode("FlNX"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.asset({}); }, "**needs to be ripped from CD**"},
    {"FilenameWithoutAnyExtension", sFourCharCode("FlNX"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newFile("README")); }, "README"},
    {"FilenameWithOnlyALeadingDotKeptWhole", sFourCharCode("FlNX"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newFile(".wav")); }, ".wav"},
    {"FilenameWithoutExtensionOfATrackIsEmpty", sFourCharCode("FlNX"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioTrack("song.aif"); }, ""},

    // File types and sizes.
    {"TypeOfAFile", sFourCharCode("FlTy"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newFile("a.wav")); }, "WAVE"},
    {"TypeOfAnAssetIsItsFirstFiles", sFourCharCode("FlTy"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // Only the first file decides the type: FLAC is shown although the second file is WAVE.
	     return p.asset({SProviders::newFile("a.flac", sFourCharCode("FLAC")), SProviders::newFile("b.wav")});
     },
     "FLAC"},
    {"TypeOfAnAssetWithoutFilesIsEmpty", sFourCharCode("FlTy"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.asset({}); }, ""},
    {"TypeThatNoFormatReads", sFourCharCode("FlTy"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // A type code that no format reads gives "Unknown", not the code itself.
	     return p.file(SProviders::newFile("a.xyz", sFourCharCode("zzzz")));
     },
     "Unknown"},
    {"TotalFileSizeInBytes", sFourCharCode("FlFS"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // At 4097 the size is still shown in bytes.
	     CFileMediaInfo& file = p.file(SProviders::newFile("a.wav"));
	     file.setUInt64(sFourCharCode("FIda"), 4097);
	     return file;
     },
     "4097 bytes"},
    {"TotalFileSizeInKiB", sFourCharCode("FlFS"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // At 4098 it switches to KiB: 4098 / 1024 ≈ 4.002, shown with two decimals as 4.00.
	     CFileMediaInfo& file = p.file(SProviders::newFile("a.wav"));
	     file.setUInt64(sFourCharCode("FIda"), 4098);
	     return file;
     },
     "4.00KiB"},
    {"TotalFileSizeOfAnAssetSumsForksAndFiles", sFourCharCode("FlFS"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // Each file gets 2000 and 100, both of which count toward the total: 2 × (2000 + 100) =
	     // 4200, and 4200 / 1024 ≈ 4.10 KiB.
	     CMediaAsset& asset = p.audioAsset({"a.wav", "b.wav"});
	     for (UInt32 i = 0; i < 2; i++) {
		     asset.getFileMediaInfoAtIndex(i)->setUInt64(sFourCharCode("FIda"), 2000);
		     asset.getFileMediaInfoAtIndex(i)->setUInt64(sFourCharCode("FIrs"), 100);
	     }
	     return asset;
     },
     "4.10KiB"},
    {"TotalFileSizeOfATrackIsEmpty", sFourCharCode("FlFS"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioTrack("a.wav"); }, ""},

    // Bit rates and durations of any media information.
    {"BitrateInBitsPerSecond", sFourCharCode("BtRt"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // A rate of 1024 is still shown in plain bps.
	     CAudioTrackMediaInfo& track = p.audioTrack("a.wav");
	     track.setBitRate(1024);
	     return track;
     },
     "1024 bps"},
    {"BitrateInKibps", sFourCharCode("BtRt"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // 128000 / 1024 = 125, shown as 125.00 Kibps.
	     CAudioTrackMediaInfo& track = p.audioTrack("a.wav");
	     track.setBitRate(128000);
	     return track;
     },
     "125.00 Kibps"},
    {"BitrateInMibps", sFourCharCode("BtRt"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // 1048577 / 1048576 ≈ 1.000001, shown as 1.00 Mibps.
	     CAudioTrackMediaInfo& track = p.audioTrack("a.wav");
	     track.setBitRate(1048577);
	     return track;
     },
     "1.00 Mibps"},
    {"BitrateOfAnAssetSumsItsFiles", sFourCharCode("BtRt"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // The rates of the two files are added: 2 × 64000 = 128000, which gives the same 125.00
	     // Kibps as a single 128000 track.
	     CMediaAsset& asset = p.audioAsset({"a.wav", "b.wav"});
	     for (UInt32 i = 0; i < 2; i++)
		     asset.getFileMediaInfoAtIndex(i)->getAudioTrackMediaInfoAtIndex(0)->setBitRate(64000);
	     return asset;
     },
     "125.00 Kibps"},
    {"DurationOfAnAssetIsItsLongestFile", sFourCharCode("Dura"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CMediaAsset& asset = p.audioAsset({"a.wav", "b.wav"});
	     // Only the first file gets a duration, 44100 × 75 samples at 44100 Hz = 75 s; the asset
	     // shows the longest of its files, 0:01:15, so the unset second file does not shorten it.
	     sFirstAudioTrack(asset).getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 44100 * 75, 44100.0f);
	     return asset;
     },
     "0:01:15"},

    // Audio values.
    {"CodecOfAnAudioTrack", sFourCharCode("ACdc"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // The text is the codec's four-character name.
	     CAudioTrackMediaInfo& track = p.audioTrack("a.flac");
	     track.setCodecTypeID(sFourCharCode("FLAC"));
	     return track;
     },
     "FLAC"},
    {"CodecOfAnAssetWithoutAudioIsUnknown", sFourCharCode("ACdc"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.asset({}); }, "Unknown Audio Codec"},
    {"CodecOfAFileIsEmpty", sFourCharCode("ACdc"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newAudioFile("a.wav")); }, ""},
    {"BitsOfAnAsset", sFourCharCode("ABts"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioAsset({"a.wav"}); }, "16"},
    {"BitsUnchanged", sFourCharCode("ABts"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CAudioTrackMediaInfo& track = p.audioTrack("a.wav");
	     // A bit depth of 0 reads as "unchanged".
	     track.setBitDepth(0);
	     return track;
     },
     "unchanged"},
    {"SampleRateOfATrack", sFourCharCode("ARte"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CAudioTrackMediaInfo& track = p.audioTrack("a.wav");
	     // 48000 Hz is shown in kHz with three decimals.
	     track.setSampleRate(48000.0f);
	     return track;
     },
     "48.000 kHz"},
    {"SampleRateOfAnAsset", sFourCharCode("ARte"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioAsset({"a.wav"}); }, "44.100 kHz"},
    {"SampleRateUnchanged", sFourCharCode("ARte"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CAudioTrackMediaInfo& track = p.audioTrack("a.wav");
	     // A rate of 0 reads as "unchanged sample rate".
	     track.setSampleRate(0.0f);
	     return track;
     },
     "unchanged sample rate"},
    {"SampleRateOfAPlainGroupIsEmpty", sFourCharCode("ARte"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CMultiFileMediaInfo& group = p.keep(new CMultiFileMediaInfo);
	     // A plain group holding an audio file still shows no sample rate, unlike an asset.
	     group.addFileMediaInfo(SProviders::newAudioFile("a.wav"));
	     return group;
     },
     ""},
    {"ChannelsOfAStereoTrack", sFourCharCode("AChn"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioAsset({"a.wav"}); }, "Stereo"},
    {"ChannelsOfASplitAssetCountItsFiles", sFourCharCode("AChn"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // Every file is stereo, yet the asset shows 3: an asset of several files shows how many
	     // files it has, not the channels of a track.
	     return p.audioAsset({"Drums.L.wav", "Drums.C.wav", "Drums.R.wav"});
     },
     "3"},
    {"ChannelsOfAVideoTrackIsEmpty", sFourCharCode("AChn"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.videoTrack("clip.mov"); }, ""},
    {"PeakAtHalfScale", sFourCharCode("APek"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CAudioTrackMediaInfo& track = p.audioTrack("a.wav");
	     // 20·log10(0.5) ≈ −6.02, shown with one decimal as −6.0dB.
	     track.setPeakValue(0.5f);
	     return track;
     },
     "-6.0dB"},
    {"PeakOfSilence", sFourCharCode("APek"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CAudioTrackMediaInfo& track = p.audioTrack("a.wav");
	     // A peak of 0 has no finite decibel value and shows as minus infinity.
	     track.setPeakValue(0.0f);
	     return track;
     },
     "-∞dB"},
    {"PeakNotAnalysed", sFourCharCode("APek"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioTrack("a.wav"); }, "Unknown"},
    {"RMSOfAnAsset", sFourCharCode("ARMS"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     // The RMS of an asset comes from its track: 20·log10(0.1) = −20.0dB.
	     CMediaAsset& asset = p.audioAsset({"a.wav"});
	     sFirstAudioTrack(asset).setRMSValue(0.1f);
	     return asset;
     },
     "-20.0dB"},
    {"PeakOfAFileIsEmpty", sFourCharCode("APek"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newAudioFile("a.wav")); }, ""},

    // Video values.
    {"VideoCodecOfAnAssetWithoutVideoIsEmpty", sFourCharCode("VCdc"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioAsset({"a.wav"}); }, ""},
    {"VideoCodecNoFormatKnows", sFourCharCode("VCdc"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CVideoTrackMediaInfo& track = p.videoTrack("clip.mov");
	     // An unknown video codec code reads "Unknown", with no word "Video", unlike the audio
	     // text "Unknown Audio Codec".
	     track.setCodecTypeID(sFourCharCode("zzzz"));
	     return track;
     },
     "Unknown"},
    {"FrameWidthOfOnePixel", sFourCharCode("VWid"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CVideoTrackMediaInfo& track = p.videoTrack("clip.mov");
	     // A width of 1 takes the singular "pixel".
	     track.setFrameSize(1.0f, 1.0f);
	     return track;
     },
     "1 pixel"},
    {"FrameWidthInPixels", sFourCharCode("VWid"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CVideoTrackMediaInfo& track = p.videoTrack("clip.mov");
	     track.setFrameSize(640.0f, 480.0f);
	     return track;
     },
     "640 pixels"},
    {"FrameWidthUnknownIsEmpty", sFourCharCode("VWid"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CVideoTrackMediaInfo& track = p.videoTrack("clip.mov");
	     // A negative width means unknown and gives an empty text, whatever the height.
	     track.setFrameSize(-1.0f, 480.0f);
	     return track;
     },
     ""},
    {"FrameHeightOfAnAsset", sFourCharCode("VHei"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CFileMediaInfo* file = SProviders::newFile("clip.mov", sFourCharCode("MooV"));
	     // An asset takes its frame height from the video track of its file.
	     file->newVideoTrackMediaInfo()->setFrameSize(640.0f, 480.0f);
	     return p.asset({file});
     },
     "480 pixels"},
    {"FrameWidthOfAnAudioTrackIsEmpty", sFourCharCode("VWid"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.audioTrack("a.wav"); }, ""},
    {"FrameSizeOfATrack", sFourCharCode("VSze"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CVideoTrackMediaInfo& track = p.videoTrack("clip.mov");
	     track.setFrameSize(640.0f, 480.0f);
	     return track;
     },
     "640 x 480"},
    {"FramerateWhole", sFourCharCode("VRte"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CVideoTrackMediaInfo& track = p.videoTrack("clip.mov");
	     // A whole frame rate is shown without decimals.
	     track.setFramerate(25.0f);
	     return track;
     },
     "25"},
    {"FramerateWithFraction", sFourCharCode("VRte"),
     [](SProviders& p) -> const CMetadataValueProvider& {
	     CVideoTrackMediaInfo& track = p.videoTrack("clip.mov");
	     // A fractional rate keeps two decimals.
	     track.setFramerate(29.97f);
	     return track;
     },
     "29.97"},

    // Library values of an asset that belongs to no library.
    {"LibraryNameOfADetachedAssetIsEmpty", sFourCharCode("LNam"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.keep(new CMediaAsset(CMultiFileMediaInfo())); }, ""},
    {"LibraryFolderNameOfADetachedAssetIsEmpty", sFourCharCode("LFNm"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.keep(new CMediaAsset(CMultiFileMediaInfo())); }, ""},
    {"LibraryPathOfADetachedAssetIsEmpty", sFourCharCode("LPth"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.keep(new CMediaAsset(CMultiFileMediaInfo())); }, ""},
    {"LibraryNameOfAFileIsEmpty", sFourCharCode("LNam"),
     [](SProviders& p) -> const CMetadataValueProvider& { return p.file(SProviders::newFile("a.wav")); }, ""},
};

// The fixture provides mFolder, sItem, sUTF8 and messages(); each row of kValueTextCases runs once
// through it.
class MediaInfoMetadataItemValueText : public SMediaInfoMetadataTest,
                                       public testing::WithParamInterface<SValueTextCase> {};

TEST_P(MediaInfoMetadataItemValueText, ShowsTheValueOfTheProvider) {
	const SValueTextCase& testCase = GetParam();
	// A fresh library per case, in the fixture's folder.
	SProviders providers(mFolder);
	const CMetadataValueProvider& provider = testCase.mMakeProvider(providers);
	const CMetadataItem* item = sItem(testCase.mItemID);
	// ASSERT stops the test here, since the item is dereferenced just below.
	ASSERT_NE(item, nullptr);
	// Both calls must give the same text, so a row needs only one expected value.
	EXPECT_EQ(sUTF8(item->getValueString(provider, false)), testCase.mText);
	// The items ignore the flag that asks for the text of an absent value.
	EXPECT_EQ(sUTF8(item->getValueString(provider, true)), testCase.mText);
}

// The name lambda makes each instance named after mName, as PrintTo does for the printed
// parameter.
INSTANTIATE_TEST_SUITE_P(Cases, MediaInfoMetadataItemValueText, testing::ValuesIn(kValueTextCases),
                         [](const testing::TestParamInfo<SValueTextCase>& info) { return info.param.mName; });

// Tracks of a file that is no longer there, and assets moved out of their
// library, used to crash where the items followed the missing owner.
TEST_F(MediaInfoMetadataItems, TracksWithoutAFileAndAssetsWithoutALibraryShowNothing) {
	// Tracks built with a null owner, so they belong to no file; their filename text must be empty
	// rather than follow the null owner.
	CAudioTrackMediaInfo audioTrack(nullptr);
	CVideoTrackMediaInfo videoTrack(nullptr);
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("FlNm"))->getValueString(audioTrack, false)), "");
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("FlNm"))->getValueString(videoTrack, false)), "");

	SProviders providers(mFolder);
	CMediaAsset& attached = providers.audioAsset({"a.wav"});
	// copy() returns a provider that the cast treats as an asset; the ASSERT checks that the copy
	// has no library, which is what the three library items below are checked against.
	CMediaAsset* detached = static_cast<CMediaAsset*>(attached.copy());
	ASSERT_EQ(detached->getMediaAssetLibrary(), nullptr);
	for (const char* itemID : {"LNam", "LFNm", "LPth"})
		EXPECT_EQ(sUTF8(sItem(CString(itemID).getOSType())->getValueString(*detached, false)), "") << itemID;
	// Not in mKept, so it is deleted here once all items have been read.
	delete detached;
}

TEST_F(MediaInfoMetadataItems, LibraryItemsShowTheLibraryOfTheAsset) {
	SProviders providers(mFolder);
	CMediaAsset& asset = providers.audioAsset({"a.wav"});
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("LNam"))->getValueString(asset, false)), "My Music");
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("LFNm"))->getValueString(asset, false)), "Music");
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("LPth"))->getValueString(asset, false)), mFolder + "/Music");

	// A child library's name and folder, not its root's.
	CMediaAssetLibrary* child = providers.library().addChildLibrary(CDictionaryX(), 2);
	child->setName(CString("Drum Loops"));
	// The folder is built from the root's location plus "Loops", so the path reads mFolder +
	// "/Music/Loops".
	child->setLocation(CFolderX(providers.library().getLocation(), CString("Loops")));
	CMediaAsset* loop = new CMediaAsset(child);
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("LNam"))->getValueString(*loop, false)), "Drum Loops");
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("LFNm"))->getValueString(*loop, false)), "Loops");
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("LPth"))->getValueString(*loop, false)), mFolder + "/Music/Loops");
}

// An asset without audio used to show the no-track numbers as values: 253
// bits, "-0.040 kHz" and 253 channels.
TEST_F(MediaInfoMetadataItems, AudioValuesOfAnAssetWithoutAudioShowNothing) {
	SProviders providers(mFolder);
	// The only file of this asset is a movie holding a video track and no audio track.
	CFileMediaInfo* movie = SProviders::newFile("clip.mov", sFourCharCode("MooV"));
	movie->newVideoTrackMediaInfo()->setFrameSize(640.0f, 480.0f);
	CMediaAsset& asset = providers.asset({movie});
	// Bits, rate and channels are empty here, while a numeric read of the same items gives 253,
	// −40 and 0xFFFD (see NumericValuesOfProvidersWithoutTheValue below).
	for (const char* itemID : {"ABts", "ARte", "AChn"})
		EXPECT_EQ(sUTF8(sItem(CString(itemID).getOSType())->getValueString(asset, false)), "") << itemID;
	// The peak shows "Unknown" rather than an empty text when there is no audio.
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("APek"))->getValueString(asset, false)), "Unknown");
	// The video items still read the track of the movie.
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("VSze"))->getValueString(asset, false)), "640 x 480");
}

TEST_F(MediaInfoMetadataItems, CodecOfAnAssetWithoutAudioLogsTheUnknownCode) {
	SProviders providers(mFolder);
	// An asset with no files at all, so no audio codec can be found.
	CMediaAsset& asset = providers.asset({});
	EXPECT_EQ(sUTF8(sItem(sFourCharCode("ACdc"))->getValueString(asset, false)), "Unknown Audio Codec");
	// messages() holds the lines the code has logged; a line must contain the registry's
	// unknown-codec text, whatever code follows it.
	EXPECT_NE(std::find_if(messages().begin(), messages().end(),
	                       [](const std::string& line) {
		                       return line.find("CAudioCodecRegistry - Unknown codecID: ") != std::string::npos;
	                       }),
	          messages().end());
}

TEST_F(MediaInfoMetadataItems, DurationFollowsTheTimeReferenceUnits) {
	SProviders providers(mFolder);
	CAudioTrackMediaInfo& track = providers.audioTrack("a.wav");
	// 2 s of samples at 44100 Hz, i.e. 88200 samples.
	track.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 44100 * 2, 44100.0f);
	const CMetadataItem& duration = *sItem(sFourCharCode("Dura"));
	// The time reference units are a global setting, saved here so they can be put back.
	UInt32 units = CAudioDisplaySettings::getTimeReferenceUnits();
	CAudioDisplaySettings::setTimeReferenceUnits(CAudioDisplaySettings::kTimeReferenceUnitsSamples);
	std::string inSamples = sUTF8(duration.getValueString(track, false));
	// The units are restored at once after the one read, before any expectation, so the other
	// tests and the read below see the saved units.
	CAudioDisplaySettings::setTimeReferenceUnits(units);
	EXPECT_EQ(inSamples, "88200");
	// With the saved units the same duration reads 0:00:02.
	EXPECT_EQ(sUTF8(duration.getValueString(track, false)), "0:00:02");
	// No media information, no duration.
	CMetadataMap map;
	// An empty metadata map has no media information, so the duration text is empty.
	EXPECT_EQ(sUTF8(duration.getValueString(map, false)), "");
}

// The numbers behind the texts, for the providers of each kind.
TEST_F(MediaInfoMetadataItems, NumericValuesOfProvidersWithoutTheValue) {
	SProviders providers(mFolder);
	CMultiFileMediaInfo& group = providers.keep(new CMultiFileMediaInfo);
	group.addFileMediaInfo(SProviders::newAudioFile("a.wav"));
	CVideoTrackMediaInfo& videoTrack = providers.videoTrack("clip.mov");
	CAudioTrackMediaInfo& audioTrack = providers.audioTrack("a.wav");

	// The dynamic_cast to a reference throws std::bad_cast, which fails the test, if the item is
	// not a Float32 numeric item.
	auto floatValue = [](const char* itemID, const CMetadataValueProvider& provider) {
		return dynamic_cast<const TNumericMetadataItem<Float32>&>(*sItem(CString(itemID).getOSType()))
		    .getNumericValue(provider);
	};
	// Bits and channels are read as UInt8 and UInt16 numeric items; the casts fail the same way if
	// the types differ.
	const auto& bits = dynamic_cast<const TNumericMetadataItem<UInt8>&>(*sItem(sFourCharCode("ABts")));
	const auto& channels = dynamic_cast<const TNumericMetadataItem<UInt16>&>(*sItem(sFourCharCode("AChn")));
	// A plain group and a video track both give −40 for the sample rate, the number that the text
	// items leave empty.
	EXPECT_EQ(floatValue("ARte", group), -40.0f);
	EXPECT_EQ(floatValue("ARte", videoTrack), -40.0f);
	// The peak, the frame width and the frame rate give −1 when the provider has no such value.
	EXPECT_EQ(floatValue("APek", videoTrack), -1.0f);
	EXPECT_EQ(floatValue("VWid", audioTrack), -1.0f);
	EXPECT_EQ(floatValue("VRte", group), -1.0f);
	// 253 bits and 0xFFFD channels are the other no-value numbers, each within the range of its
	// item's type.
	EXPECT_EQ(bits.getNumericValue(videoTrack), 253);
	EXPECT_EQ(channels.getNumericValue(group), 0xFFFD);
	// A track's rate as stored, without the default rate of an unset one.
	audioTrack.setSampleRate(0.0f);
	// A track whose rate is set to 0 gives 0 as stored, not the −40 of a provider without an audio
	// track.
	EXPECT_EQ(floatValue("ARte", audioTrack), 0.0f);
}

// Three assets of the library with the bit depths and sample rates given.
std::vector<CMediaAsset*> sAssetsWithFormats(SProviders& providers,
                                             std::initializer_list<std::pair<UInt8, Float32>> formats) {
	// One asset per pair, however many pairs are given, named asset0.wav, asset1.wav and so on in
	// order.
	std::vector<CMediaAsset*> assets;
	UInt32 index = 0;
	for (const auto& [bitDepth, sampleRate] : formats) {
		std::string name = "asset" + std::to_string(index++) + ".wav";
		CMediaAsset& asset = providers.audioAsset({name.c_str()});
		// The defaults from newAudioFile() are overwritten on the only track of the new asset.
		sFirstAudioTrack(asset).setBitDepth(bitDepth);
		sFirstAudioTrack(asset).setSampleRate(sampleRate);
		assets.push_back(&asset);
	}
	return assets;
}

// The static_cast assumes every provider in the array is a CMediaAsset; each name is its filename
// text.
std::vector<std::string> sNamesOf(const CMetadataValueProviderArray& providers) {
	std::vector<std::string> names;
	for (const CMetadataValueProvider* provider : providers)
		names.push_back(sUTF8(static_cast<const CMediaAsset*>(provider)->getFilenamesString()));
	return names;
}

TEST_F(MediaInfoMetadataItems, SortingByBitsOrdersByTheNumber) {
	SProviders providers(mFolder);
	// Depths 24, 16 and 8 go to asset0, asset1 and asset2.
	std::vector<CMediaAsset*> assets = sAssetsWithFormats(providers, {{24, 44100.0f}, {16, 44100.0f}, {8, 44100.0f}});
	// 24 sorts after 16 and 8 as a number, though "24" < "8" as a text.
	CMetadataValueProviderArray array;
	for (CMediaAsset* asset : assets)
		array.add(asset);
	const CMetadataItem& bits = *sItem(sFourCharCode("ABts"));
	// With true, the order is 8, 16, 24, i.e. asset2, asset1, asset0.
	bits.sortProviders(array, true);
	EXPECT_EQ(sNamesOf(array), (std::vector<std::string>{"asset2.wav", "asset1.wav", "asset0.wav"}));
	// With false, the order is reversed: asset0, asset1, asset2.
	bits.sortProviders(array, false);
	EXPECT_EQ(sNamesOf(array), (std::vector<std::string>{"asset0.wav", "asset1.wav", "asset2.wav"}));
}

// mOperation is the code passed to makeCompareDictionaryFromText, with the meaning given by mName;
// mKept lists the assets expected to pass, in array order.
struct SFilterCase {
	const char* mName;
	UInt8 mOperation;
	std::vector<std::string> mKept;
};

void PrintTo(const SFilterCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// Rates 22050, 44100, 48000 and 96000 are set below on asset0 to asset3, each compared with 44100;
// e.g. Greater keeps 48000 and 96000, which are asset2 and asset3.
const SFilterCase kSampleRateFilterCases[] = {
    {"Equal", 0, {"asset1.wav"}},
    {"NotEqual", 1, {"asset0.wav", "asset2.wav", "asset3.wav"}},
    {"Greater", 2, {"asset2.wav", "asset3.wav"}},
    {"GreaterOrEqual", 3, {"asset1.wav", "asset2.wav", "asset3.wav"}},
    {"Less", 4, {"asset0.wav"}},
    {"LessOrEqual", 5, {"asset0.wav", "asset1.wav"}},
};

class MediaInfoMetadataItemSampleRateFilter : public SMediaInfoMetadataTest,
                                              public testing::WithParamInterface<SFilterCase> {};

TEST_P(MediaInfoMetadataItemSampleRateFilter, KeepsTheAssetsWhoseRateMeetsTheCondition) {
	SProviders providers(mFolder);
	std::vector<CMediaAsset*> assets =
	    sAssetsWithFormats(providers, {{16, 22050.0f}, {16, 44100.0f}, {24, 48000.0f}, {24, 96000.0f}});
	CMetadataValueProviderArray array;
	for (CMediaAsset* asset : assets)
		array.add(asset);
	const CMetadataItem& sampleRate = *sItem(sFourCharCode("ARte"));
	// The text "44100" is turned into a compare dictionary and then into the compare info that
	// filterProviders uses.
	CMetadataItemValueCompareInfo condition = sampleRate.getValueCompareInfo(
	    sampleRate.makeCompareDictionaryFromText(GetParam().mOperation, CString("44100")));
	// The compare must be numeric; a text compare of "96000" with "44100" would not follow the
	// numbers.
	EXPECT_EQ(condition.getKind(), CMetadataItemValueCompareInfo::kKindNumeric);
	// The filter returns the kept providers in their order in the array, which is the order listed
	// in mKept.
	EXPECT_EQ(sNamesOf(sampleRate.filterProviders(array, condition)), GetParam().mKept);
}

INSTANTIATE_TEST_SUITE_P(Operations, MediaInfoMetadataItemSampleRateFilter, testing::ValuesIn(kSampleRateFilterCases),
                         [](const testing::TestParamInfo<SFilterCase>& info) { return info.param.mName; });

TEST_F(MediaInfoMetadataItems, FilteringByTotalFileSizeUsesTheSumOfTheForks) {
	SProviders providers(mFolder);
	CMediaAsset& small = providers.audioAsset({"small.wav"});
	// 4000 alone is not greater than 4096, so this asset is dropped.
	small.getFileMediaInfoAtIndex(0)->setUInt64(sFourCharCode("FIda"), 4000);
	CMediaAsset& forked = providers.audioAsset({"forked.wav"});
	forked.getFileMediaInfoAtIndex(0)->setUInt64(sFourCharCode("FIda"), 4000);
	// 4000 + 200 = 4200, which is greater than 4096, so only this asset passes; the filter uses
	// the same sum as the size text.
	forked.getFileMediaInfoAtIndex(0)->setUInt64(sFourCharCode("FIrs"), 200);
	CMetadataValueProviderArray array;
	array.add(&small);
	array.add(&forked);
	const CMetadataItem& size = *sItem(sFourCharCode("FlFS"));
	CMetadataItemValueCompareInfo condition =
	    size.getValueCompareInfo(size.makeCompareDictionaryFromText(2, CString("4096")));
	EXPECT_EQ(sNamesOf(size.filterProviders(array, condition)), std::vector<std::string>{"forked.wav"});
}

TEST_F(MediaInfoMetadataItems, SortingByFilenameOrdersByTheText) {
	SProviders providers(mFolder);
	CMetadataValueProviderArray array;
	// Added out of order as b, a, c, each asset with one file of that name.
	for (const char* name : {"b.wav", "a.wav", "c.wav"})
		array.add(&providers.audioAsset({name}));
	// Ascending sorting by the filename text gives a, b, c.
	sItem(sFourCharCode("FlNm"))->sortProviders(array, true);
	EXPECT_EQ(sNamesOf(array), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
}

} // namespace
} // namespace MediaInfoMetadataItemsTests
