// Player items: the names of a split asset's files; an asset with video
// needs a movie and gets no output; a set-up item stays as it is; a preview
// of processing settings passes through the destination's format (one
// converter more when the destination's rate differs from the device's, a
// mixer for a mono destination of a stereo asset);
// settings whose destination type cannot be written make the item not
// playable; learning the encoder's format leaves no file behind.
#include "CAudioTrackMediaInfo.h"
#include "CCoreAudioPlayerOutputUnit.h"
#include "CMPU.h"
#include "CMediaAssetProcessSettings.h"
#include "CPlayerItem.h"
#include "CWAVEMediaFile.h"
#include "SPlayerTestSupport.h"

#include <dirent.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CPlayerItemTests {

namespace {

std::vector<std::string>& sLogLines() {
	static std::vector<std::string>* sLines = [] {
		auto* lines = new std::vector<std::string>;
		sAddLogProc(
		    [](const CString& text, void* userData) {
			    static_cast<std::vector<std::string>*>(userData)->push_back(sPlayerUTF8(text));
		    },
		    lines);
		return lines;
	}();
	return *sLines;
}

size_t sCountLinesContaining(const char* text) {
	size_t count = 0;
	for (const std::string& line : sLogLines())
		count += (line.find(text) != std::string::npos) ? 1 : 0;
	return count;
}

// The entries of a folder whose names start with the prefix.
std::vector<std::string> sEntriesStartingWith(const std::string& folder, const std::string& prefix) {
	std::vector<std::string> names;
	if (DIR* dir = opendir(folder.c_str())) {
		while (dirent* entry = readdir(dir)) {
			if (std::string(entry->d_name).rfind(prefix, 0) == 0)
				names.push_back(entry->d_name);
		}
		closedir(dir);
	}
	return names;
}

class CPlayerItemTests : public SPlayerTest {
public:
	void SetUp() override {
		SPlayerTest::SetUp();
		sLogLines().clear();
	}

	// An item of the asset whose files were found.
	std::unique_ptr<CPlayerItem> checkedItem(CMediaAsset* asset) {
		auto item = std::make_unique<CPlayerItem>(*asset);
		UInt32 state = CMediaAssetPlayer::kStateCheckFiles;
		EXPECT_EQ(item->checkFiles(&mUI.mInfo, mPlayer, state), 0u);
		EXPECT_EQ(state, UInt32(CMediaAssetPlayer::kStateCheckFiles));
		return item;
	}

	CScriptedPlayerUI mUI;
	CMediaAssetPlayer mPlayer;
};

TEST_F(CPlayerItemTests, TheNamesOfASplitAssetAreJoinedInOrder) {
	for (const char* name : {"Take.L.wav", "Take.C.wav", "Take.R.wav"})
		makeSine(name, "0.05", "0.5", "1");
	std::unique_ptr<CPlayerItem> item = checkedItem(makeAsset({"Take.L.wav", "Take.C.wav", "Take.R.wav"}));
	EXPECT_EQ(sPlayerUTF8(item->getNamesText()), "Take.L.wav, Take.C.wav, Take.R.wav");
}

TEST_F(CPlayerItemTests, ASplitStereoAssetPlaysThroughTheSplitReader) {
	for (const char* name : {"Take.L.wav", "Take.R.wav"})
		makeSine(name, "0.05", "0.5", "1");
	std::unique_ptr<CPlayerItem> item = checkedItem(makeAsset({"Take.L.wav", "Take.R.wav"}));
	CString names;
	SPlayerMovie* movie = nullptr;
	ASSERT_EQ(item->setupForPlay(names, movie, nullptr), 0u);
	EXPECT_EQ(sPlayerUTF8(names), "Take.L.wav, Take.R.wav");
	ASSERT_EQ(item->start(), 0u);
	CTimeInfo time(0.0f);
	EXPECT_TRUE(sRunUntil([&] { return item->update(time) == CMPU::kEndOfDataError; }));
	std::vector<std::vector<std::uint8_t>> played = mRecording->getBytes();
	ASSERT_FALSE(played.empty()) << "nothing reached the device";
	// Both channels of every frame, as 32-bit floats.
	EXPECT_GE(played[0].size() * played.size(), 2205u * 2 * 4);
}

TEST_F(CPlayerItemTests, AMissingFileMakesTheItemUnplayableAndAsks) {
	makeSine("a.wav");
	CMediaAsset* asset = makeAsset({"a.wav"});
	ASSERT_EQ(std::remove(path("a.wav").c_str()), 0);
	mUI.mAnswerQuestions = false;
	CPlayerItem item(*asset);
	UInt32 state = CMediaAssetPlayer::kStateCheckFiles;
	EXPECT_EQ(item.checkFiles(&mUI.mInfo, mPlayer, state), CPlayerItem::kNotPlayableError);
	EXPECT_EQ(state, UInt32(CMediaAssetPlayer::kStateWaitingForAnswer));
	EXPECT_FALSE(item.isPlayable());
	EXPECT_EQ(mUI.mQuestions, (std::vector<std::string>{"cantFindFile a.wav"}));
	CString names;
	SPlayerMovie* movie = nullptr;
	EXPECT_EQ(item.setupForPlay(names, movie, nullptr), CPlayerItem::kNotPlayableError);
	EXPECT_EQ(item.getAudioOutput(), nullptr);
}

TEST_F(CPlayerItemTests, AnAssetWithVideoNeedsAMovieAndGetsNoOutput) {
	makeSine("v.wav");
	CMediaAsset* asset = makeAsset({"v.wav"});
	asset->getFileMediaInfoAtIndex(0)->newVideoTrackMediaInfo();
	std::unique_ptr<CPlayerItem> item = checkedItem(asset);
	CString names;
	SPlayerMovie* movie = nullptr;
	EXPECT_EQ(item->setupForPlay(names, movie, nullptr), CPlayerItem::kNeedsMovieError);
	EXPECT_EQ(item->getAudioOutput(), nullptr);
	EXPECT_EQ(item->getMovieOutput(), nullptr);
	EXPECT_EQ(movie, nullptr);
	EXPECT_FALSE(item->isPlayable());
}

TEST_F(CPlayerItemTests, ProtectedAudioNeedsAMovie) {
	makeSine("p.wav");
	CMediaAsset* asset = makeAsset({"p.wav"});
	asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setCodecTypeID(
	    CPlayerItem::kProtectedCodecTypeID);
	std::unique_ptr<CPlayerItem> item = checkedItem(asset);
	CString names;
	SPlayerMovie* movie = nullptr;
	EXPECT_EQ(item->setupForPlay(names, movie, nullptr), CPlayerItem::kNeedsMovieError);
	EXPECT_EQ(item->getAudioOutput(), nullptr);
}

TEST_F(CPlayerItemTests, SettingUpASetUpItemChangesNothing) {
	makeSine("a.wav");
	std::unique_ptr<CPlayerItem> item = checkedItem(makeAsset({"a.wav"}));
	CString names;
	SPlayerMovie* movie = nullptr;
	ASSERT_EQ(item->setupForPlay(names, movie, nullptr), 0u);
	CCoreAudioPlayerOutputUnit* output = item->getAudioOutput();
	ASSERT_NE(output, nullptr);
	EXPECT_EQ(item->setupForPlay(names, movie, nullptr), 0u);
	EXPECT_EQ(item->getAudioOutput(), output);
}

// The number of converters in the logged playback chain, by destination.
struct SPreviewCase {
	const char* mName;
	bool mWithSettings;
	OSType mCodec;
	Float32 mRate;
	size_t mConverters;
};

const SPreviewCase kPreviewCases[] = {
    // The reader's 16-bit samples become the device's format.
    {"PlainPlayback", false, 0, 0.0f, 1},
    // A destination "as the output takes it" adds nothing.
    {"DestinationAsTheDevice", true, CPlayerItem::kOutputCodecTypeID, 0.0f, 1},
    // Through 48 kHz: into the destination's format, then to the device's.
    {"DestinationAtAnotherRate", true, CAudioTrackMediaInfo::kCodecTypeIDPCM, 48000.0f, 2},
};

class CPlayerItemPreviewTests : public CPlayerItemTests, public testing::WithParamInterface<SPreviewCase> {};

TEST_P(CPlayerItemPreviewTests, ConvertersOfThePlaybackChain) {
	const SPreviewCase& c = GetParam();
	makeSine("a.wav");
	std::unique_ptr<CPlayerItem> item = checkedItem(makeAsset({"a.wav"}));
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.removeAllTrackMediaInfos();
	settings.mFileMediaInfo.setFileTypeID(0);
	CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(c.mCodec);
	track->setBitDepth(16);
	track->setSampleRate(c.mRate);
	CString names;
	SPlayerMovie* movie = nullptr;
	ASSERT_EQ(item->setupForPlay(names, movie, c.mWithSettings ? &settings : nullptr), 0u);
	EXPECT_EQ(sCountLinesContaining("Audio Converter:"), c.mConverters);
	EXPECT_EQ(sCountLinesContaining("Media Asset Player - Process Pipeline(s):"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CPlayerItemPreviewTests, testing::ValuesIn(kPreviewCases),
                         [](const testing::TestParamInfo<SPreviewCase>& info) { return info.param.mName; });

TEST_F(CPlayerItemTests, AStereoAssetPreviewedInMonoIsMixedDown) {
	makeSine("a.wav");
	std::unique_ptr<CPlayerItem> item = checkedItem(makeAsset({"a.wav"}));
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.removeAllTrackMediaInfos();
	settings.mFileMediaInfo.setFileTypeID(0);
	CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setChannels(CAudioTrackMediaInfo::kChannelsMono);
	CString names;
	SPlayerMovie* movie = nullptr;
	ASSERT_EQ(item->setupForPlay(names, movie, &settings), 0u);
	EXPECT_EQ(sCountLinesContaining("Mixer Audio MPU"), 1u);
}

// Settings read from a document may name a file type that cannot be
// written here. Previewing them used to stop the program at an internal
// check; the item is now simply not playable.
TEST_F(CPlayerItemTests, ADestinationTypeWithoutWriterMakesTheItemUnplayable) {
	makeSine("a.wav");
	std::unique_ptr<CPlayerItem> item = checkedItem(makeAsset({"a.wav"}));
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.removeAllTrackMediaInfos();
	settings.mFileMediaInfo.setFileTypeID(sFourCharCode("Zzzz"));
	settings.mFileMediaInfo.newAudioTrackMediaInfo()->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	CString names;
	SPlayerMovie* movie = nullptr;
	EXPECT_EQ(item->setupForPlay(names, movie, &settings), CPlayerItem::kNotPlayableError);
	EXPECT_FALSE(item->isPlayable());
	EXPECT_EQ(item->getAudioOutput(), nullptr);
}

// Learning the format the destination's encoder takes used to create a
// media file for an empty path; now it uses a private folder of its own and
// removes it, and nothing is left in the temporary folder or the working
// folder.
TEST_F(CPlayerItemTests, LearningTheEncodersFormatLeavesNoFile) {
	makeSine("a.wav");
	std::unique_ptr<CPlayerItem> item = checkedItem(makeAsset({"a.wav"}));
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.removeAllTrackMediaInfos();
	settings.mFileMediaInfo.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
	CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setBitDepth(24);
	std::string temporary = sPlayerUTF8(CFolderX::getTemporaryFolder().getPath());
	std::vector<std::string> before = sEntriesStartingWith(".", "");
	CString names;
	SPlayerMovie* movie = nullptr;
	ASSERT_EQ(item->setupForPlay(names, movie, &settings), 0u);
	EXPECT_TRUE(sEntriesStartingWith(temporary, "Orvalis Player").empty());
	EXPECT_EQ(sEntriesStartingWith(".", ""), before);
	// The preview goes through the 24-bit destination format.
	EXPECT_GE(sCountLinesContaining("24 bits"), 1u);
}

} // namespace
} // namespace CPlayerItemTests
