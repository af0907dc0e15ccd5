// Output items and names of the batch processor: the built-in naming
// options, split-file names, the length limit, unsafe characters, portions
// with their fades, regions and loops, and names that stay whole characters
// within the file system's byte limit.
#include "CErrors.h"
#include "CFade.h"
#include "CFileWriterFileInfo.h"
#include "CFileWriterFileInfos.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CLoop.h"
#include "CMediaAsset.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessorAsset.h"
#include "CMediaAssetProcessorItem.h"
#include "CNamingOptionsRegistry.h"
#include "CPreferences.h"
#include "CRegion.h"
#include "CSplitAudioFileExtensionSet.h"
#include "CURLX.h"
#include "MediaAssetProcessorNaming.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaAssetProcessorNamingTests {

namespace {

// Error lines from sAddErrorProc go to a list that is registered once, on the first call, and
// never freed, so it outlives every test; SetUp empties it.
std::vector<std::string>& sErrors() {
	static std::vector<std::string>* sList = [] {
		auto* list = new std::vector<std::string>;
		sAddErrorProc([](const CString& text,
		                 void* userData) { static_cast<std::vector<std::string>*>(userData)->push_back(sUTF8(text)); },
		              list);
		return list;
	}();
	return *sList;
}

// Each test gets a fresh folder. TearDown deletes the items run made and removes the spaces
// preference, so a setting one test makes does not reach the next.
class MediaAssetProcessorNamingTest : public testing::Test {
public:
	void SetUp() override {
		sErrors().clear();
		mFolder = sFreshTestFolder();
	}
	void TearDown() override {
		for (CMediaAssetProcessorItem* item : mItems)
			delete item;
		(void)CPreferences::remove(kDisallowSpacesInFilenamesPref);
	}

	// An asset of files with these names (no files on disk are needed), of
	// the duration, with a record whose base name and sources follow them.
	void makeAsset(const std::vector<std::string>& names, Float32 duration = 10.0f) {
		// Resetting the pointers frees any asset and record from an earlier case in the same test.
		mAsset = std::make_unique<CMediaAsset>(nullptr);
		CFolderX folder(CURLX(CString(mFolder.c_str()), true, CURLX::kPathStylePOSIX));
		for (const std::string& name : names) {
			auto* info = new CFileMediaInfo(nullptr);
			info->setFilename(CString(name.c_str()));
			CAudioTrackMediaInfo* track = info->newAudioTrackMediaInfo();
			track->setChannels(CAudioTrackMediaInfo::kChannelsStereo);
			// A file's duration is its audio track's.
			track->getDuration().setSampleRate(1000.0f);
			// At 1000 samples a second, a duration of 10 s becomes 10000 samples.
			track->getDuration().setSampleCount(UInt64(duration * 1000.0f));
			mAsset->addFileMediaInfo(info);
		}
		// The record writes to the test folder with a stereo destination track, and it lists one
		// source file per name even though nothing is on disk.
		mRecord = std::make_unique<CMediaAssetProcessorAsset>(mAsset.get());
		mRecord->mDestinationFolder = folder;
		mRecord->mDestinationTrack = mRecord->mDestination.newAudioTrackMediaInfo();
		mRecord->mDestinationTrack->setChannels(CAudioTrackMediaInfo::kChannelsStereo);
		for (const std::string& name : names)
			mRecord->mSourceFiles.add(new CFileX(folder, CString(name.c_str())));
		// The base name runs up to the last dot, so "Song.L.wav" gives "Song.L". A name without a
		// dot is kept whole, and an empty list gives an empty base.
		std::string base = names.empty() ? std::string() : names[0].substr(0, names[0].rfind('.'));
		mRecord->mBaseName = CString(base.c_str());
	}

	// mTotal starts as the asset's whole duration, because the setup adjusts it by what each item
	// takes; the portion test shows 100 s going out and 10 s coming in.
	void run(const std::vector<std::string>& extensions, UInt32 splitMode = 0, UInt32 maxLength = 255) {
		TNArray<CString> list;
		for (const std::string& extension : extensions)
			list.add(CString(extension.c_str()));
		mTotal.setSecondCount(mAsset->getDuration().getSecondCount());
		sDoSetupAssetSetupProcessItems(*mRecord, mSettings, list, splitMode, maxLength, mItems, mTotal);
	}

	// The candidates of every file info of the item, in order.
	std::vector<std::vector<std::string>> names(UInt32 itemIndex = 0) const {
		std::vector<std::vector<std::string>> result;
		const CFileWriterFileInfos& infos = mItems[itemIndex]->mOutputFiles;
		for (UInt32 i = 0; i < infos.getCount(); i++) {
			CFileWriterFileInfo* info = infos.getFileWriterFileInfoAtIndex(i);
			std::vector<std::string> candidates;
			for (UInt32 j = 0; j < info->getFileCount(); j++)
				candidates.push_back(sUTF8(info->getFileAtIndex(j)->getName()));
			result.push_back(candidates);
		}
		return result;
	}

	using Names = std::vector<std::vector<std::string>>;

	std::string mFolder;
	std::unique_ptr<CMediaAsset> mAsset;
	std::unique_ptr<CMediaAssetProcessorAsset> mRecord;
	CMediaAssetProcessSettings mSettings;
	// The array only holds pointers; TearDown deletes what they point to.
	TPtrArray<CMediaAssetProcessorItem*> mItems;
	CTimeInfo mTotal{0.0f};
};

// Two destination extensions give one file info with one candidate each, and the description is
// the source's name.
TEST_F(MediaAssetProcessorNamingTest, ChangeExtensionGivesOneCandidatePerDestinationExtension) {
	makeAsset({"Track.aif"});
	run({"wav", "bwf"});
	ASSERT_EQ(mItems.getCount(), 1u);
	EXPECT_EQ(names(), (Names{{"Track.wav", "Track.bwf"}}));
	EXPECT_EQ(sUTF8(mItems[0]->mDescription), "Track.aif");
}

// Mode 0 names each channel's file with the set's extension alone, mode 1 puts it between the base
// name and the destination extension, mode 2 joins it with an underscore, and mode 3 leaves each
// channel's info without candidates.
TEST_F(MediaAssetProcessorNamingTest, SplitOutputsAreNamedByTheSplitNameMode) {
	struct SCase {
		UInt32 mMode;
		Names mExpected;
	};
	static const SCase kCases[] = {
	    {0, {{"Track.L"}, {"Track.R"}}},
	    {1, {{"Track.L.aif"}, {"Track.R.aif"}}},
	    {2, {{"Track_L.aif"}, {"Track_R.aif"}}},
	    {3, {{}, {}}},
	};
	// The set gives "L" and "R" to the two stereo channels, and each channel gets a file info of
	// its own.
	CSplitAudioFileExtensionSet set(CAudioTrackMediaInfo::kChannelsStereo);
	set.setExtensionAtIndex(0, CString("L"));
	set.setExtensionAtIndex(1, CString("R"));
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mMode);
		// TearDown deletes the items but leaves their pointers in the array, so removeAll must
		// follow before the next run; the last case's items are deleted by the TearDown that ends
		// the test.
		TearDown();
		mItems.removeAll();
		makeAsset({"Track.wav"});
		mRecord->mExtensionSet = &set;
		run({"aif"}, testCase.mMode);
		ASSERT_EQ(mItems.getCount(), 1u);
		EXPECT_EQ(names(), testCase.mExpected);
	}
}

// The expected name keeps 25 characters of the base, so ".aif" still fits inside the limit.
TEST_F(MediaAssetProcessorNamingTest, TheLengthLimitKeepsRoomForTheSuffix) {
	makeAsset({"A123456789B123456789C123456789D123456789.wav"});
	run({"aif"}, 0, kMediaAssetProcessorShortNameLength);
	EXPECT_EQ(names(), (Names{{"A123456789B123456789C1234.aif"}}));
}

// Adding an extension to one file keeps its full name; with two files the first file's base name
// "Song.L" is used; with no change the source name is the candidate for every extension.
TEST_F(MediaAssetProcessorNamingTest, BuiltInOptionsChooseSourceOrBaseName) {
	struct SCase {
		const char* mName;
		SInt32 mOption;
		std::vector<std::string> mSources;
		Names mExpected;
	};
	static const SCase kCases[] = {
	    {"add extension, one file",
	     CMediaAssetProcessSettings::kNamingOptionAddExtension,
	     {"Song.wav"},
	     {{"Song.wav.mp3"}}},
	    {"add extension, two files",
	     CMediaAssetProcessSettings::kNamingOptionAddExtension,
	     {"Song.L.wav", "Song.R.wav"},
	     {{"Song.L.mp3"}}},
	    {"no change, one file",
	     CMediaAssetProcessSettings::kNamingOptionNoChange,
	     {"Song.wav"},
	     {{"Song.wav", "Song.wav"}}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		TearDown();
		mItems.removeAll();
		makeAsset(testCase.mSources);
		mSettings.mNamingOption = testCase.mOption;
		std::vector<std::string> extensions = {"mp3"};
		// A second extension shows that no change gives one candidate per extension even when they
		// are the same name.
		if (testCase.mOption == CMediaAssetProcessSettings::kNamingOptionNoChange)
			extensions.push_back("mp2");
		run(extensions);
		EXPECT_EQ(names(), testCase.mExpected);
	}
}

// This sets the preference that TearDown removes.
TEST_F(MediaAssetProcessorNamingTest, SpacesAreReplacedWhenDisallowed) {
	CNamingOptionsRegistry::setDisallowSpacesInFilenames(1);
	makeAsset({"My Song.aif"});
	run({"wav"});
	EXPECT_EQ(names(), (Names{{"My_Song.wav"}}));
}

// A 10 s portion asked for at 95 s in a 100 s asset is moved back to 90 s so that it ends at 100
// s. Its 20 s fade-out is cut to the portion's 10 s and starts at 90 s, on both stereo channels
// (bitmap 3).
TEST_F(MediaAssetProcessorNamingTest, APortionIsMovedInsideTheAssetAndItsFadeShortened) {
	makeAsset({"Long.wav"}, 100.0f);
	mSettings.mExportPortionOption = CMediaAssetProcessSettings::kExportPortionSpecifiedPortion;
	CExportSpecifiedPortionSettings& portion = mSettings.mExportSpecifiedPortionSettings;
	portion.mOptions = 2;
	portion.mStart.setSecondCount(95.0f);
	portion.mDuration.setSecondCount(10.0f);
	portion.mDoFadeIn = false;
	portion.mDoFadeOut = true;
	portion.mFadeOutDur.setSecondCount(20.0f);
	run({"wav"});
	ASSERT_EQ(mItems.getCount(), 1u);
	CMediaAssetProcessorItem& item = *mItems[0];
	EXPECT_FLOAT_EQ(item.mStart.getSecondCount(), 90.0f);
	EXPECT_FLOAT_EQ(item.mDuration.getSecondCount(), 10.0f);
	ASSERT_EQ(item.mPipeline.mFades.getCount(), 1u);
	CFade* fade = item.mPipeline.mFades[0];
	EXPECT_FLOAT_EQ(fade->mDuration.getSecondCount(), 10.0f);
	EXPECT_FLOAT_EQ(fade->mStartTime.getSecondCount(), 90.0f);
	EXPECT_EQ(fade->mChannelCount, 2);
	EXPECT_EQ(fade->mChannelBitmap, 3u);
	// The asset's 100 s left the total; the portion's 10 s joined it.
	EXPECT_FLOAT_EQ(mTotal.getSecondCount(), 10.0f);
	// The description starts with the source name and goes on to the portion's start.
	EXPECT_EQ(sUTF8(item.mDescription).rfind("Long.wav, Start: ", 0), 0u);
}

// Under the first options value the expected names number the regions from 1; under the second
// they carry each region's name.
TEST_F(MediaAssetProcessorNamingTest, RegionsAreLabelledByNumberOrByName) {
	struct SCase {
		UInt32 mOptions;
		std::vector<std::string> mExpected;
	};
	static const SCase kCases[] = {
	    {0x10, {"Take_Region1.wav", "Take_Region2.wav", "Take_Region3.wav"}},
	    {0x20, {"Take_RegionIntro.wav", "Take_RegionVerse.wav", "Take_RegionEnd.wav"}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mOptions);
		TearDown();
		mItems.removeAll();
		makeAsset({"Take.wav"}, 30.0f);
		const char* regionNames[] = {"Intro", "Verse", "End"};
		for (UInt32 i = 0; i < 3; i++) {
			auto* region = new CRegion();
			region->mName = CString(regionNames[i]);
			// The regions start at 0, 10 and 20 s and run 5 s each, so the total becomes 3 × 5 =
			// 15 s.
			region->mStartTime.setSecondCount(Float32(i) * 10.0f);
			region->mDuration.setSecondCount(5.0f);
			mAsset->getMediaFileMetadata().mRegions.add(region);
		}
		mSettings.mExportPortionOption = CMediaAssetProcessSettings::kExportPortionRegions;
		mSettings.mExportRegionsSettings.mOptions = testCase.mOptions;
		run({"wav"});
		ASSERT_EQ(mItems.getCount(), 3u);
		for (UInt32 i = 0; i < 3; i++)
			EXPECT_EQ(names(i), (Names{{testCase.mExpected[i]}}));
		EXPECT_FLOAT_EQ(mTotal.getSecondCount(), 15.0f);
	}
}

TEST_F(MediaAssetProcessorNamingTest, LoopsAreLabelledByNumberWithTheLoopText) {
	makeAsset({"Beat.wav"}, 8.0f);
	// The loop's name "Groove" does not show up in the expected name; the label is the loop's
	// number, 1.
	auto* loop = new CLoop();
	loop->mName = CString("Groove");
	loop->mDuration.setSecondCount(2.0f);
	mAsset->getMediaFileMetadata().mLoops.add(loop);
	mSettings.mExportPortionOption = CMediaAssetProcessSettings::kExportPortionLoops;
	run({"wav"});
	ASSERT_EQ(mItems.getCount(), 1u);
	EXPECT_EQ(names(), (Names{{"Beat_Loop1.wav"}}));
	EXPECT_EQ(sUTF8(mItems[0]->mDescription), "Beat.wav, Loop: 1");
}

// The option is one past the last registered user option. It is reported once, with the function's
// name, and the file still gets the change-extension name.
TEST_F(MediaAssetProcessorNamingTest, AnUnknownNamingOptionIsReportedAndNamedAsOptionOne) {
	makeAsset({"Track.aif"});
	mSettings.mNamingOption =
	    SInt32(CMediaAssetProcessSettings::kNamingOptionFirstUser + CNamingOptionsRegistry::getNamingOptionCount());
	run({"wav"});
	EXPECT_EQ(names(), (Names{{"Track.wav"}}));
	ASSERT_EQ(sErrors().size(), 1u);
	EXPECT_NE(sErrors()[0].find("invalid Naming Option"), std::string::npos);
	EXPECT_NE(sErrors()[0].find("createFileWriterFileInfo"), std::string::npos);
}

// Names once could be cut inside a surrogate pair (leaving half a
// character), exceed the file system's 255-byte limit with multi-byte
// characters, or carry "/" out of the destination folder.
TEST_F(MediaAssetProcessorNamingTest, NamesStayWholeCharactersInsideTheFolderAndTheByteLimit) {
	// 24 units of "a", then a character outside the basic plane: the cut at
	// 25 units would split its pair.
	std::string pair = "\xF0\x9F\x8E\xB5";
	// The expected name drops the whole character and the tail behind it, keeping the 24 single
	// units before ".aif".
	makeAsset({std::string(24, 'a') + pair + "tail.wav"});
	run({"aif"}, 0, kMediaAssetProcessorShortNameLength);
	EXPECT_EQ(names(), (Names{{std::string(24, 'a') + ".aif"}}));

	TearDown();
	mItems.removeAll();
	// 200 two-byte characters make a 400-byte base. Because every character is two bytes, an odd
	// base length after the cut would mean a character was split.
	std::string wide;
	for (int i = 0; i < 200; i++)
		wide += "\xC3\xA9"; // two bytes each in UTF-8
	makeAsset({wide + ".wav"});
	run({"aif"});
	std::string name = names()[0][0];
	EXPECT_LE(name.size(), kMediaAssetProcessorMaxNameBytes);
	EXPECT_EQ(name.substr(name.size() - 4), ".aif");
	EXPECT_EQ((name.size() - 4) % 2, 0u) << "a character was cut";

	TearDown();
	mItems.removeAll();
	makeAsset({"Track.wav"});
	// A base name with "../" must not leave the folder: the path starts with the folder and a "/",
	// and has no other "/" after that.
	mRecord->mBaseName = CString("../escape");
	run({"aif"});
	CFileWriterFileInfo* info = mItems[0]->mOutputFiles.getFileWriterFileInfoAtIndex(0);
	std::string path = sUTF8(info->getPath());
	EXPECT_EQ(path.rfind(mFolder + "/", 0), 0u);
	EXPECT_EQ(path.find('/', mFolder.size() + 1), std::string::npos) << path;
}

} // namespace
} // namespace MediaAssetProcessorNamingTests
