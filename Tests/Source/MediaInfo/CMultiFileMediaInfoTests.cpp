// Multi-file media information: a group of files answering as one (metadata
// values falling back to the first file, track queries with their no-track
// answers, the channel answers and channel map of split groups), bit rate and
// duration, the dictionary form (older forms, damaged documents, a real
// archive read by plistlib) and deep copies.
#include "CMultiFileMediaInfo.h"

#include "SMediaInfoTestSupport.h"
#include "SMetadataTestSupport.h"
#include "TestSupport.h"

#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMultiFileMediaInfoTests {

namespace {

// Tests for a media-info group that stands for several files, such as six mono files of a split
// 5.1 mix. The group answers track queries from its first file, except that a group of more than
// one file answers its own channel count, channel map and layout for track 0 and for the
// only-track index -1. Metadata values fall back to the first file, fork sizes and bit rate are
// summed over the files, and the duration only ever grows. The helpers build such a group and
// check its shape, and other tests pass it through copies, assignments and the archive dictionary
// form, including older and damaged forms and a read by Python's plistlib.
class CMultiFileMediaInfoTest : public SMetadataTest {};

constexpr OSType kTitleItemID = sFourCharCode("TIT2");
constexpr OSType kAlbumItemID = sFourCharCode("TALB");
constexpr OSType kTrackItemID = sFourCharCode("TRCK");

// Sets the duration's rate and then its sample count; the tests read both back through
// getSecondCount and getSampleCount.
void sSetSamples(CMediaInfo& mediaInfo, UInt64 count, Float32 rate) {
	mediaInfo.getDuration().setSampleRate(rate);
	mediaInfo.getDuration().setSampleCount(count);
}

// A file of one 24-bit mono 48 kHz audio track of the given length.
CFileMediaInfo* sNewMonoFile(const char* name, Float32 seconds = 1.0f) {
	// Each file starts without a parent; addFileMediaInfo makes the group its parent.
	CFileMediaInfo* file = new CFileMediaInfo(nullptr);
	file->setFilename(name);
	file->setFileTypeID(sFourCharCode("WAVE"));
	// A non-empty settings record, so tests can see that the archive round trip does not keep it.
	file->setFileSettings(CData("\x05wav", 4));
	CAudioTrackMediaInfo* track = file->newAudioTrackMediaInfo();
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setBitDepth(24);
	track->setSampleRate(48000.0f);
	track->setChannels(CAudioTrackMediaInfo::kChannelsMono);
	track->setPeakValue(0.5f);
	track->setRMSValue(0.25f);
	// The PCM bit rate of the track: 24 bits times 48000 samples per second times one channel
	// gives 1152000.
	track->setBitRate(1152000);
	// The length is given in seconds and turned into samples: 2.0 seconds gives 96000 samples at
	// 48 kHz.
	sSetSamples(*track, UInt64(seconds * 48000.0f), 48000.0f);
	return file;
}

// A split 5.1 group: six mono files, the channel map set as the importer sets
// it, and a marker and a region of the group.
void sFillSplitGroup(CMultiFileMediaInfo& group) {
	static const char* const kNames[] = {"Mix.L.wav",   "Mix.R.wav",  "Mix.C.wav",
	                                     "Mix.LFE.wav", "Mix.Ls.wav", "Mix.Rs.wav"};
	for (const char* name : kNames)
		group.addFileMediaInfo(sNewMonoFile(name));
	// 0x0106 is the map the tests read back as the layout "5.1 - L R C LFE Ls Rs"; it is set on
	// track 0, the only track for which a group of several files takes a map.
	group.setAudioChannelMap(0, 0x0106);
	CMarker* marker = new CMarker;
	marker->mName = "Hit";
	// The marker sits 4800 samples in at 48 kHz, a tenth of a second.
	marker->mTime = CTimeInfo(CTimeInfo::kFormatSamples, 4800, 48000.0f);
	group.getMediaFileMetadata().mMarkers.add(marker);
	CRegion* region = new CRegion;
	region->mName = "Intro";
	region->mDuration = CTimeInfo(1.0f);
	group.getMediaFileMetadata().mRegions.add(region);
}

// Checks everything sFillSplitGroup set, so copies, assignments and reread archives can be checked
// against the same shape.
void sExpectSplitGroup(const CMultiFileMediaInfo& group) {
	ASSERT_EQ(group.getFileMediaInfoCount(), 6u);
	EXPECT_EQ(sUTF8(group.getFilenamesString()),
	          "Mix.L.wav, Mix.R.wav, Mix.C.wav, Mix.LFE.wav, Mix.Ls.wav, Mix.Rs.wav");
	for (UInt32 i = 0; i < 6; i++)
		EXPECT_EQ(group.getFileMediaInfoAtIndex(i)->getParentMediaInfo(), &group);
	EXPECT_EQ(group.getAudioChannelCount(0), 6);
	EXPECT_EQ(group.getAudioChannelMap(0), 0x0106);
	EXPECT_EQ(sUTF8(group.getAudioChannelLayoutName(0)), "5.1 - L R C LFE Ls Rs");
	ASSERT_EQ(group.getMediaFileMetadata().mMarkers.getCount(), 1u);
	EXPECT_EQ(sUTF8(group.getMediaFileMetadata().mMarkers[0]->mName), "Hit");
	ASSERT_EQ(group.getMediaFileMetadata().mRegions.getCount(), 1u);
	EXPECT_EQ(sUTF8(group.getMediaFileMetadata().mRegions[0]->mName), "Intro");
}

} // namespace

// Each case gives the group no audio track matching the index, and every query must then give the
// same no-track answers.
TEST_F(CMultiFileMediaInfoTest, AGroupWithoutTheTrackAnswersWithTheNoTrackValues) {
	struct SCase {
		const char* mName;
		UInt32 mFiles;
		UInt32 mAudioTracksOfFirstFile;
		SInt32 mTrack;
	};
	// Index -1 means the only track: it has no answer when the first file has no tracks or has
	// two.
	static const SCase kCases[] = {
	    {"a group without files", 0, 0, 0},
	    {"a group without files, the only track", 0, 0, -1},
	    {"a first file without audio", 1, 0, 0},
	    {"an index past the first file's tracks", 1, 1, 1},
	    {"the only track of a first file with two", 1, 2, -1},
	    {"a negative index other than -1", 1, 1, -2},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMultiFileMediaInfo group;
		for (UInt32 i = 0; i < testCase.mFiles; i++) {
			CFileMediaInfo* file = new CFileMediaInfo(nullptr);
			for (UInt32 j = 0; j < testCase.mAudioTracksOfFirstFile; j++)
				file->newAudioTrackMediaInfo();
			group.addFileMediaInfo(file);
		}
		SInt32 track = testCase.mTrack;

		EXPECT_EQ(group.getAudioCodecTypeID(track), 0u);
		EXPECT_EQ(group.getAudioBitDepth(track), 253);
		EXPECT_EQ(group.getAudioSampleRate(track), -40.0f);
		EXPECT_EQ(group.getAudioChannelCount(track), 0xFFFD);
		EXPECT_EQ(group.getAudioPeakValue(track), -1.0f);
		EXPECT_EQ(group.getAudioRMSValue(track), -1.0f);
		EXPECT_EQ(group.getAudioChannelMap(track), 0);
		EXPECT_EQ(sUTF8(group.getAudioBitDepthString(track)), "");
		EXPECT_EQ(sUTF8(group.getAudioSampleRateString(track)), "");
		EXPECT_EQ(sUTF8(group.getAudioChannelsString(track)), "");
		EXPECT_EQ(sUTF8(group.getAudioChannelLayoutName(track)), "");
		EXPECT_EQ(sUTF8(group.getAudioPeakPercentString(track)), "Unknown");
		EXPECT_EQ(sUTF8(group.getAudioRMSDecibelString(track)), "Unknown");

		EXPECT_EQ(group.getVideoCodecTypeID(track), 0u);
		EXPECT_EQ(group.getVideoFrameWidth(track), -1.0f);
		EXPECT_EQ(group.getVideoFrameHeight(track), -1.0f);
		EXPECT_EQ(group.getVideoFramerate(track), -1.0f);
		EXPECT_EQ(sUTF8(group.getVideoFrameSizeString(track)), "");
		EXPECT_EQ(sUTF8(group.getVideoFramerateString(track)), "");

		CAudioWaveformOverview& overview = group.getAudioWaveformOverview(track);
		// numBlocks starts at 1 so the expected 0 shows getFormat actually wrote it.
		UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 1;
		overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
		EXPECT_EQ(samplesPerBlock, 256u);
		EXPECT_EQ(numBlocks, 0u);
	}
	// An empty group shows this placeholder text instead of file names.
	EXPECT_EQ(sUTF8(CMultiFileMediaInfo().getFilenamesString()), "**needs to be ripped from CD**");
}

// The overview returned for no track can be written through its reference, yet a later no-track
// answer must still be empty.
TEST_F(CMultiFileMediaInfoTest, TheEmptyOverviewStaysEmptyWhateverACallerAddedToIt) {
	CMultiFileMediaInfo group;
	CAudioWaveformOverview& overview = group.getAudioWaveformOverview(0);
	// An overview read from a one-block dictionary, assigned over the returned no-track overview.
	CAudioWaveformOverview filled(sDictionaryFromPlistBody("<key>data</key><data>gH8=</data>"
	                                                       "<key>numBlocks</key><integer>1</integer>"));
	overview = filled;
	// A new group asked about index -1 still gets an overview with no blocks.
	EXPECT_EQ(CMultiFileMediaInfo().getAudioWaveformOverview(-1).getNumBlocks(), 0u);
}

TEST_F(CMultiFileMediaInfoTest, TrackQueriesAnswerFromTheFirstFile) {
	CMultiFileMediaInfo group;
	CFileMediaInfo* file = sNewMonoFile("Take.wav");
	CVideoTrackMediaInfo* video = file->newVideoTrackMediaInfo();
	video->setCodecTypeID(sFourCharCode("avc1"));
	video->setFrameSize(1920.0f, 1080.0f);
	group.addFileMediaInfo(file);
	EXPECT_EQ(file->getParentMediaInfo(), &group);

	// With one audio and one video track in the first file, index 0 and index -1 give the same
	// answers.
	for (SInt32 track : {0, -1}) {
		SCOPED_TRACE(track);
		EXPECT_EQ(group.getAudioCodecTypeID(track), CAudioTrackMediaInfo::kCodecTypeIDPCM);
		EXPECT_EQ(group.getAudioBitDepth(track), 24);
		EXPECT_EQ(sUTF8(group.getAudioBitDepthString(track)), "24");
		EXPECT_EQ(group.getAudioSampleRate(track), 48000.0f);
		EXPECT_EQ(sUTF8(group.getAudioSampleRateString(track)), "48.000 kHz");
		EXPECT_EQ(group.getAudioPeakValue(track), 0.5f);
		EXPECT_EQ(group.getAudioRMSValue(track), 0.25f);
		EXPECT_EQ(sUTF8(group.getAudioPeakPercentString(track)), "50.0%");
		// A peak of 0.5 is about -6.02 dB, printed to one decimal as -6.0dB.
		EXPECT_EQ(sUTF8(group.getAudioPeakDecibelString(track)), "-6.0dB");
		EXPECT_EQ(group.getAudioChannelCount(track), 1);
		EXPECT_EQ(sUTF8(group.getAudioChannelsString(track)), "Mono");
		EXPECT_EQ(group.getAudioChannelMap(track), 1);
		EXPECT_EQ(sUTF8(group.getAudioChannelLayoutName(track)), "Mono - C");
		// The group hands out the first file's own overview object, not a copy.
		EXPECT_EQ(&group.getAudioWaveformOverview(track),
		          &file->getAudioTrackMediaInfoAtIndex(0)->getAudioWaveformOverview());

		EXPECT_EQ(group.getVideoCodecTypeID(track), sFourCharCode("avc1"));
		EXPECT_EQ(group.getVideoFrameWidth(track), 1920.0f);
		EXPECT_EQ(group.getVideoFrameHeight(track), 1080.0f);
		// A framerate that was never set answers -1.
		EXPECT_EQ(group.getVideoFramerate(track), -1.0f);
		EXPECT_EQ(sUTF8(group.getVideoFrameSizeString(track)), "1920 x 1080");
		EXPECT_EQ(sUTF8(group.getVideoFrameWidthString(track)), "1920");
	}

	// A sample rate of 0 is answered as it is, without the default rate.
	file->getAudioTrackMediaInfoAtIndex(0)->setSampleRate(0.0f);
	EXPECT_EQ(group.getAudioSampleRate(0), 0.0f);
}

// With several files, channel answers come from the group, not from the first file's mono track.
TEST_F(CMultiFileMediaInfoTest, ASplitGroupAnswersItsChannelsItself) {
	CMultiFileMediaInfo group;
	for (const char* name : {"a.1.wav", "a.2.wav", "a.3.wav", "a.4.wav", "a.5.wav", "a.6.wav"})
		group.addFileMediaInfo(sNewMonoFile(name));

	// Without a map: one channel per file, in unspecified order.
	for (SInt32 track : {0, -1}) {
		SCOPED_TRACE(track);
		EXPECT_EQ(group.getAudioChannelCount(track), 6);
		// Without a map, the map value equals the file count, 6, and names an unspecified order.
		EXPECT_EQ(group.getAudioChannelMap(track), 6);
		EXPECT_EQ(sUTF8(group.getAudioChannelsString(track)), "6");
		EXPECT_EQ(sUTF8(group.getAudioChannelLayoutName(track)), "6 - Unspecified Order");
	}
	// Track 1 exists in no file, so it gets the no-track answers even in a split group.
	EXPECT_EQ(group.getAudioChannelCount(1), 0xFFFD);
	EXPECT_EQ(sUTF8(group.getAudioChannelsString(1)), "");
	EXPECT_EQ(group.getAudioChannelMap(1), 0);
	// The other track values still come from the first file.
	EXPECT_EQ(group.getAudioBitDepth(0), 24);

	group.setAudioChannelMap(0, 0x0106);
	EXPECT_EQ(group.getAudioChannelMap(0), 0x0106);
	EXPECT_EQ(group.getAudioChannelMap(-1), 0x0106);
	// Once set, the group's map is also answered for track 1, which had no map before.
	EXPECT_EQ(group.getAudioChannelMap(1), 0x0106);
	EXPECT_EQ(group.getAudioChannelCount(0), 6);
	EXPECT_EQ(sUTF8(group.getAudioChannelsString(0)), "6");
	EXPECT_EQ(sUTF8(group.getAudioChannelLayoutName(0)), "5.1 - L R C LFE Ls Rs");

	// A pair of files reads as stereo.
	CMultiFileMediaInfo pair;
	pair.addFileMediaInfo(sNewMonoFile("b.L.wav"));
	pair.addFileMediaInfo(sNewMonoFile("b.R.wav"));
	// With two files and no map the channel string reads "Stereo".
	EXPECT_EQ(sUTF8(pair.getAudioChannelsString(0)), "Stereo");
	EXPECT_EQ(sUTF8(pair.getFilenamesString()), "b.L.wav, b.R.wav");
}

// A map may be set on a group before it has files and stays once files arrive.
TEST_F(CMultiFileMediaInfoTest, TheChannelMapIsSetOnlyForTrackZeroOfAGroupThatIsNoSingleFile) {
	CMultiFileMediaInfo empty;
	empty.setAudioChannelMap(0, 0x0002);
	empty.addFileMediaInfo(sNewMonoFile("a.L.wav"));
	empty.addFileMediaInfo(sNewMonoFile("a.R.wav"));
	EXPECT_EQ(empty.getAudioChannelMap(0), 0x0002);

	CMultiFileMediaInfo single;
	single.addFileMediaInfo(sNewMonoFile("a.wav"));
	// gtest runs each death statement in a child process, so the lines after it check the state
	// that survives in the test itself.
	EXPECT_DEATH(single.setAudioChannelMap(0, 0x0002), "");
	EXPECT_DEATH(empty.setAudioChannelMap(1, 0x0202), "");
	// A single file answers its own mono track's map, 1.
	EXPECT_EQ(single.getAudioChannelMap(0), 1);
	EXPECT_EQ(empty.getAudioChannelMap(0), 0x0002);
}

// Both an index equal to the file count and a null file abort on an internal check.
TEST_F(CMultiFileMediaInfoTest, AnIndexPastTheFilesFailsTheInternalCheck) {
	CMultiFileMediaInfo group;
	group.addFileMediaInfo(sNewMonoFile("a.wav"));
	EXPECT_DEATH(group.getFileMediaInfoAtIndex(1), "");
	EXPECT_DEATH(group.addFileMediaInfo(nullptr), "");
}

// A value set on the group wins; otherwise the group answers from its first file only.
TEST_F(CMultiFileMediaInfoTest, MetadataValuesFallBackToTheFirstFile) {
	CMultiFileMediaInfo group;
	EXPECT_FALSE(group.hasValue(kTitleItemID));
	EXPECT_EQ(sUTF8(group.getString(kTitleItemID)), "");

	CFileMediaInfo* first = sNewMonoFile("a.L.wav");
	CFileMediaInfo* second = sNewMonoFile("a.R.wav");
	group.addFileMediaInfo(first);
	group.addFileMediaInfo(second);
	first->setString(kTitleItemID, "First");
	first->setUInt32(kTrackItemID, 7);
	first->setFloat64(sFourCharCode("Fl64"), 2.5);
	first->setData(sFourCharCode("Data"), CData("ab", 2));
	// An array set on the first file, which the group must not pass through.
	first->setArray(sFourCharCode("Arry"), CArrayX());
	second->setString(kTitleItemID, "Second");
	second->setString(kAlbumItemID, "Only in the second file");

	EXPECT_TRUE(group.hasValue(kTitleItemID));
	EXPECT_EQ(sUTF8(group.getString(kTitleItemID)), "First");
	EXPECT_EQ(group.getUInt32(kTrackItemID), 7u);
	EXPECT_EQ(group.getFloat64(sFourCharCode("Fl64")), 2.5);
	EXPECT_EQ(group.getData(sFourCharCode("Data")), CData("ab", 2));
	// Values of the later files never show.
	EXPECT_FALSE(group.hasValue(kAlbumItemID));
	EXPECT_EQ(sUTF8(group.getString(kAlbumItemID)), "");
	// Arrays come from the group alone.
	EXPECT_FALSE(group.getArray(sFourCharCode("Arry")).getCount() > 0);

	// Once the group has its own value, it wins.
	group.setString(kTitleItemID, "Group");
	EXPECT_EQ(sUTF8(group.getString(kTitleItemID)), "Group");
	EXPECT_EQ(sUTF8(first->getString(kTitleItemID)), "First");

	// Removing takes the value from the group and from every file.
	group.removeValue(kTitleItemID);
	EXPECT_FALSE(group.hasValue(kTitleItemID));
	EXPECT_FALSE(first->hasValue(kTitleItemID));
	EXPECT_FALSE(second->hasValue(kTitleItemID));
	// Only the removed item goes: the track number still falls back to the first file.
	EXPECT_EQ(group.getUInt32(kTrackItemID), 7u);
}

// The data and resource fork sizes are summed over the files and ignore any value set on the group
// itself.
TEST_F(CMultiFileMediaInfoTest, ForkSizesAreTheSumOfTheFiles) {
	CMultiFileMediaInfo group;
	EXPECT_EQ(group.getUInt64(CMultiFileMediaInfo::kDataForkSizeItemID), 0u);
	group.setUInt64(CMultiFileMediaInfo::kDataForkSizeItemID, 5);
	// The value set on the group is not used: an empty group sums to 0.
	EXPECT_EQ(group.getUInt64(CMultiFileMediaInfo::kDataForkSizeItemID), 0u);

	CFileMediaInfo* first = sNewMonoFile("a.L.wav");
	CFileMediaInfo* second = sNewMonoFile("a.R.wav");
	first->setUInt64(CMultiFileMediaInfo::kDataForkSizeItemID, 100);
	second->setUInt64(CMultiFileMediaInfo::kDataForkSizeItemID, 200);
	first->setUInt64(CMultiFileMediaInfo::kResourceForkSizeItemID, 10);
	first->setUInt64(sFourCharCode("Size"), 1000);
	second->setUInt64(sFourCharCode("Size"), 2000);
	group.addFileMediaInfo(first);
	group.addFileMediaInfo(second);

	// The group's own value does not count.
	EXPECT_EQ(group.getUInt64(CMultiFileMediaInfo::kDataForkSizeItemID), 300u);
	// Only the first file has a resource fork size, so the sum is 10 plus 0.
	EXPECT_EQ(group.getUInt64(CMultiFileMediaInfo::kResourceForkSizeItemID), 10u);
	// Other 64-bit items fall back to the first file as usual.
	EXPECT_EQ(group.getUInt64(sFourCharCode("Size")), 1000u);
}

// The bit rate is summed over the current files, while the duration only ever takes the longest
// file seen.
TEST_F(CMultiFileMediaInfoTest, BitRateIsTheSumAndTheDurationOnlyGrows) {
	CMultiFileMediaInfo group;
	EXPECT_EQ(group.getBitRate(), 0u);
	EXPECT_EQ(group.getDuration().getSecondCount(), 0.0f);

	group.setBitRate(1);
	group.addFileMediaInfo(sNewMonoFile("a.wav", 2.0f));
	group.addFileMediaInfo(sNewMonoFile("b.wav", 3.0f));
	group.addFileMediaInfo(sNewMonoFile("c.wav", 1.0f));
	// The group's own bit rate of 1 is ignored: three files at 1152000 each give 3456000.
	EXPECT_EQ(group.getBitRate(), 3u * 1152000u);
	EXPECT_EQ(group.getDuration().getSecondCount(), 3.0f);
	// The longest file, 3 seconds, sets the duration: 3 times 48000 gives 144000 samples.
	EXPECT_EQ(group.getDuration().getSampleCount(), 144000u);

	group.removeAllFileMediaInfos();
	EXPECT_EQ(group.getFileMediaInfoCount(), 0u);
	// Removing every file keeps the longest duration seen; a shorter file added later leaves it at
	// 3 seconds.
	EXPECT_EQ(group.getDuration().getSecondCount(), 3.0f);
	group.addFileMediaInfo(sNewMonoFile("d.wav", 0.5f));
	EXPECT_EQ(group.getDuration().getSecondCount(), 3.0f);
	EXPECT_EQ(group.getBitRate(), 1152000u);
}

TEST_F(CMultiFileMediaInfoTest, ASplitGroupRoundTripsThroughAnArchive) {
	CMultiFileMediaInfo group;
	sFillSplitGroup(group);
	group.setString(kTitleItemID, "Mix");
	group.setBitRate(9);
	// Archives the group into the dictionary form that the constructor reads back.
	SArchivedInfo archived(group);

	CMultiFileMediaInfo reread(archived.getInfo(), false);
	sExpectSplitGroup(reread);
	EXPECT_EQ(sUTF8(reread.getString(kTitleItemID)), "Mix");
	EXPECT_EQ(reread.getFileMediaInfoAtIndex(5)->getAudioTrackMediaInfoAtIndex(0)->getBitDepth(), 24);
	// The files' own settings records are not kept.
	EXPECT_EQ(group.getFileMediaInfoAtIndex(0)->getFileSettings(), CData("\x05wav", 4));
	for (UInt32 i = 0; i < 6; i++)
		EXPECT_EQ(reread.getFileMediaInfoAtIndex(i)->getFileSettings().getLength(), 0u);
	EXPECT_TRUE(warnings().empty());

	// Equal but for the settings: set them the same and compare.
	for (UInt32 i = 0; i < 6; i++)
		reread.getFileMediaInfoAtIndex(i)->setFileSettings(CData("\x05wav", 4));
	// Only the settings records differed, so once they are restored the groups compare equal.
	EXPECT_TRUE(reread.isEqual(group));
}

TEST_F(CMultiFileMediaInfoTest, TheChannelMapSurvivesACopyASaveAndAReopen) {
	// The map used to be neither copied nor stored: a 5.1 group came back
	// from a copy or a reopened session as six channels of unspecified order.
	CMultiFileMediaInfo group;
	sFillSplitGroup(group);

	// copy returns a new object of the base type; it is cast back and owned by the unique_ptr.
	std::unique_ptr<CMultiFileMediaInfo> copy(static_cast<CMultiFileMediaInfo*>(group.copy()));
	EXPECT_EQ(copy->getAudioChannelMap(0), 0x0106);

	SArchivedInfo saved(*copy);
	// The archive stores the map as an unsigned 16-bit number under "channelMap".
	EXPECT_EQ(saved.getInfo().getUInt16("channelMap"), 0x0106);
	CMultiFileMediaInfo reopened(saved.getInfo(), false);
	EXPECT_EQ(reopened.getAudioChannelMap(0), 0x0106);
	EXPECT_EQ(sUTF8(reopened.getAudioChannelLayoutName(-1)), "5.1 - L R C LFE Ls Rs");

	// Saved again after the reopen, and copied by assignment.
	CMultiFileMediaInfo assigned;
	// Assignment from a temporary built from a second archive of the reopened group.
	assigned = CMultiFileMediaInfo(SArchivedInfo(reopened).getInfo(), false);
	EXPECT_EQ(assigned.getAudioChannelMap(0), 0x0106);
	EXPECT_TRUE(warnings().empty());
}

// "channelMap" is written only for a map set on a group of more than one file; otherwise the
// default is derived again on read.
TEST_F(CMultiFileMediaInfoTest, TheChannelMapIsStoredOnlyForASplitGroupItFits) {
	CMultiFileMediaInfo noMap;
	noMap.addFileMediaInfo(sNewMonoFile("a.L.wav"));
	noMap.addFileMediaInfo(sNewMonoFile("a.R.wav"));
	EXPECT_FALSE(sInfoOf(noMap).containsKey("channelMap"));

	// A map set before the files, which then turned out to be one.
	CMultiFileMediaInfo single;
	single.setAudioChannelMap(0, 0x0002);
	single.addFileMediaInfo(sNewMonoFile("a.wav"));
	// The map set before the single file is not written, and the reread group answers the file's
	// own mono map, 1.
	EXPECT_FALSE(sInfoOf(single).containsKey("channelMap"));
	CMultiFileMediaInfo reread(sInfoOf(single), false);
	EXPECT_EQ(reread.getAudioChannelMap(0), 1);
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMultiFileMediaInfoTest, TheWrittenFormIsAPropertyListThatPlistlibReads) {
	// The test stops here with the message if python3 cannot be found.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to read the archive with plistlib";
	CMultiFileMediaInfo group;
	sFillSplitGroup(group);
	SArchivedInfo archived(group);

	// Prints the type of each top-level key, then a few file and metadata fields, from the archive
	// parsed by plistlib.
	static const char* const kScript = R"(
import plistlib, sys
info = plistlib.loads(sys.stdin.buffer.read())["info"]
def kind(v):
    return {bool: "bool", int: "int", float: "float", str: "str", bytes: "data", dict: "dict", list: "list"}[type(v)]
print(" ".join(k + ":" + kind(v) for k, v in sorted(info.items())))
files = info["fileInfos"]
print(len(files), files[0]["filename"], files[5]["filename"], "fileSettings" in files[0],
      files[0]["audioTracks"][0]["bitDepth"])
metadata = info["mediaFileMetadata"]
print(sorted(metadata), metadata["markers"][0]["name"], metadata["regions"][0]["name"], info["channelMap"])
)";
	std::string bytes(reinterpret_cast<const char*>(archived.getBytes().getBytes()), archived.getBytes().getLength());
	std::string output;
	ASSERT_EQ(sRunTool({"python3", "-c", kScript}, bytes, &output), 0) << output;
	// The written form includes each file's fileSettings, which reading drops; the map 0x0106
	// prints as 262 in decimal.
	EXPECT_EQ(output, "bitRate:int channelMap:int duration:dict fileInfos:list mediaFileMetadata:dict\n"
	                  "6 Mix.L.wav Mix.Rs.wav True 24\n"
	                  "['markers', 'regions'] Hit Intro 262\n");
}

// A group with no files writes its metadata but neither a file list nor a map, and reads back
// equal.
TEST_F(CMultiFileMediaInfoTest, AGroupWithoutFilesWritesNoFileList) {
	CMultiFileMediaInfo group;
	CDictionaryX info = sInfoOf(group);
	EXPECT_TRUE(info.containsKey("mediaFileMetadata"));
	EXPECT_FALSE(info.containsKey("fileInfos"));
	EXPECT_FALSE(info.containsKey("channelMap"));

	CMultiFileMediaInfo reread(info, false);
	EXPECT_EQ(reread.getFileMediaInfoCount(), 0u);
	EXPECT_TRUE(reread.isEqual(group));
	EXPECT_TRUE(warnings().empty());

	// An empty dictionary reads as a new group.
	CMultiFileMediaInfo fromEmpty(CDictionaryX(), true);
	EXPECT_EQ(fromEmpty.getFileMediaInfoCount(), 0u);
	EXPECT_EQ(fromEmpty.getMediaFileMetadata().mFades.getCount(), 0u);
	EXPECT_EQ(fromEmpty.getAudioChannelMap(0), 0);
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMultiFileMediaInfoTest, OlderDocumentsKeptTheRecordsInTheFirstFile) {
	// The group's records first, then those of the first file; those of later
	// files are not the group's. No channel map: one channel per file.
	static const char* const kBody =
	    "<key>mediaFileMetadata</key><dict><key>markers</key><array>"
	    "<dict><key>name</key><string>Group</string></dict></array></dict>"
	    "<key>fileInfos</key><array>"
	    "<dict><key>filename</key><string>a.L.wav</string>"
	    "<key>fileSettings</key><data>BXdhdg==</data>"
	    "<key>fades</key><array><dict><key>channelCount</key><integer>2</integer></dict></array>"
	    "<key>loops</key><array><dict><key>name</key><string>Loop</string></dict></array>"
	    "<key>markers</key><array><dict><key>name</key><string>Old</string></dict></array>"
	    "<key>regions</key><array><dict><key>name</key><string>Verse</string></dict>"
	    "<dict><key>name</key><string>Chorus</string></dict></array></dict>"
	    "<dict><key>filename</key><string>a.R.wav</string>"
	    "<key>markers</key><array><dict><key>name</key><string>Ignored</string></dict></array></dict>"
	    "</array>";
	// The older form held markers, regions, fades and loops inside the first file's entry.
	CMultiFileMediaInfo group(sDictionaryFromPlistBody(kBody), false);
	ASSERT_EQ(group.getFileMediaInfoCount(), 2u);
	// The older settings record in the first file is dropped on reading, as in the current form.
	EXPECT_EQ(group.getFileMediaInfoAtIndex(0)->getFileSettings().getLength(), 0u);
	const CMediaFileMetadata& metadata = group.getMediaFileMetadata();
	ASSERT_EQ(metadata.mMarkers.getCount(), 2u);
	EXPECT_EQ(sUTF8(metadata.mMarkers[0]->mName), "Group");
	// The group's own marker comes first, then the first file's; the second file's marker is not
	// taken.
	EXPECT_EQ(sUTF8(metadata.mMarkers[1]->mName), "Old");
	ASSERT_EQ(metadata.mFades.getCount(), 1u);
	EXPECT_EQ(metadata.mFades[0]->mChannelCount, 2);
	ASSERT_EQ(metadata.mLoops.getCount(), 1u);
	EXPECT_EQ(sUTF8(metadata.mLoops[0]->mName), "Loop");
	ASSERT_EQ(metadata.mRegions.getCount(), 2u);
	EXPECT_EQ(sUTF8(metadata.mRegions[1]->mName), "Chorus");
	// The older form had no map, so the group answers one channel per file: 2.
	EXPECT_EQ(group.getAudioChannelMap(0), 2);
	EXPECT_TRUE(warnings().empty());

	// Written again, the records sit in the group's own metadata only.
	CDictionaryX info = sInfoOf(group);
	CMultiFileMediaInfo reread(info, false);
	EXPECT_EQ(reread.getMediaFileMetadata().mRegions.getCount(), 2u);
	EXPECT_EQ(reread.getMediaFileMetadata().mMarkers.getCount(), 2u);
}

// Each case damages one part; reading keeps what is valid, uses defaults for the rest, and logs a
// warning.
TEST_F(CMultiFileMediaInfoTest, DamagedDocumentsGiveDefaultsWithAWarning) {
	static const char* const kTwoFiles = "<key>fileInfos</key><array><dict/><dict/></array>";
	struct SCase {
		const char* mName;
		std::string mBody;
		UInt32 mFiles;
		UInt16 mChannelMap;
		UInt32 mMarkers;
	};
	// Files read from empty dictionaries have no tracks, so a single file answers map 0 while two
	// files answer their count, 2.
	const SCase kCases[] = {
	    {"the file list a string", "<key>fileInfos</key><string>two</string>", 0, 0, 0},
	    {"the file list of numbers", "<key>fileInfos</key><array><integer>1</integer></array>", 0, 0, 0},
	    {"the file list a dictionary", "<key>fileInfos</key><dict/>", 0, 0, 0},
	    {"the metadata an array", "<key>mediaFileMetadata</key><array/>" + std::string(kTwoFiles), 2, 2, 0},
	    {"the markers a string", "<key>mediaFileMetadata</key><dict><key>markers</key><string>x</string></dict>", 0, 0,
	     0},
	    {"a legacy list of numbers",
	     "<key>fileInfos</key><array><dict><key>markers</key><array><integer>1</integer></array></dict></array>", 1, 0,
	     0},
	    {"the channel map a string", "<key>channelMap</key><string>5.1</string>" + std::string(kTwoFiles), 2, 2, 0},
	    {"a 5.1 map for two files", "<key>channelMap</key><integer>262</integer>" + std::string(kTwoFiles), 2, 2, 0},
	    {"a map past 16 bits", "<key>channelMap</key><integer>65538</integer>" + std::string(kTwoFiles), 2, 2, 0},
	    {"a negative map", "<key>channelMap</key><integer>-1</integer>" + std::string(kTwoFiles), 2, 2, 0},
	    {"a map for a single file",
	     "<key>channelMap</key><integer>1</integer><key>fileInfos</key><array><dict/></array>", 1, 0, 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Clears the log so each case's warning is its own.
		clearLog();
		CMultiFileMediaInfo group(sDictionaryFromPlistBody(testCase.mBody), false);
		EXPECT_EQ(group.getFileMediaInfoCount(), testCase.mFiles);
		EXPECT_EQ(group.getAudioChannelMap(0), testCase.mChannelMap);
		EXPECT_EQ(group.getMediaFileMetadata().mMarkers.getCount(), testCase.mMarkers);
		EXPECT_FALSE(warnings().empty());
	}
}

// Copies and assignments must give new file and record objects whose changes never reach the
// source group.
TEST_F(CMultiFileMediaInfoTest, CopiesAreDeepAndOwnTheirFilesAndRecords) {
	CMultiFileMediaInfo group;
	sFillSplitGroup(group);
	group.getDuration();

	// Self-assignment must leave the group whole.
	group = group;
	sExpectSplitGroup(group);

	std::unique_ptr<CMultiFileMediaInfo> copy(static_cast<CMultiFileMediaInfo*>(group.copy()));
	EXPECT_EQ(copy->getTypeID(), sFourCharCode("MeIn"));
	sExpectSplitGroup(*copy);
	EXPECT_TRUE(copy->isEqual(group));
	// The copy's first file and first marker are new objects, not the source's pointers.
	EXPECT_NE(copy->getFileMediaInfoAtIndex(0), group.getFileMediaInfoAtIndex(0));
	EXPECT_NE(copy->getMediaFileMetadata().mMarkers[0], group.getMediaFileMetadata().mMarkers[0]);

	// Changes through the copy stay in it.
	copy->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setBitDepth(16);
	copy->getMediaFileMetadata().mMarkers[0]->mName = "Changed";
	copy->getMediaFileMetadata().mRegions.removeAll();
	EXPECT_FALSE(copy->isEqual(group));
	// The bit depth changed in the copy's file does not reach the original's first file.
	EXPECT_EQ(group.getAudioBitDepth(0), 24);
	sExpectSplitGroup(group);

	// Assigning replaces every file.
	CMultiFileMediaInfo other;
	other.addFileMediaInfo(sNewMonoFile("x.wav"));
	// Assignment drops the target's single file and takes six new ones.
	other = group;
	sExpectSplitGroup(other);
	// Assigning an empty group clears both the files and the records.
	other = CMultiFileMediaInfo();
	EXPECT_EQ(other.getFileMediaInfoCount(), 0u);
	EXPECT_EQ(other.getMediaFileMetadata().mMarkers.getCount(), 0u);
}

// isEqual ignores markers, regions and the channel map but compares file names, file count, values
// and bit rate.
TEST_F(CMultiFileMediaInfoTest, ComparisonLeavesOutTheRecordsAndTheChannelMap) {
	CMultiFileMediaInfo group;
	sFillSplitGroup(group);
	CMultiFileMediaInfo other;

	other = group;
	other.getMediaFileMetadata().mMarkers.removeAll();
	other.setAudioChannelMap(0, 0x0206);
	// Missing markers and a different map still compare equal.
	EXPECT_TRUE(other.isEqual(group));

	other = group;
	other.getFileMediaInfoAtIndex(3)->setFilename("Mix.Lfe.wav");
	EXPECT_FALSE(other.isEqual(group));
	other = group;
	other.addFileMediaInfo(sNewMonoFile("Mix.Cs.wav"));
	EXPECT_FALSE(other.isEqual(group));
	other = group;
	other.setString(kTitleItemID, "Other");
	EXPECT_FALSE(other.isEqual(group));
	other = group;
	other.setBitRate(1);
	EXPECT_FALSE(other.isEqual(group));
}
} // namespace CMultiFileMediaInfoTests
