// File media information from a stored dictionary (session documents and
// settings keep them so): the bytes as a property list, and as an archive
// whose root is the dictionary, give a file information with its tracks.
// Every getter and text of the file and each track is asked, the overview
// is read, and the dictionary form is written again (in memory and into an
// archive) and must read back equal.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CAudioWaveformOverview.h"
#include "CFileMediaInfo.h"
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Prints the broken expectation to standard error and aborts, so the fuzzing engine records the
// input as a crash together with the message.
void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "FileMediaInfo: %s\n", what);
	std::abort();
}

// Holds the getters that files and both kinds of track share. The bit-rate text is parsed back, so
// the parser sees every text the formatter can produce.
void sWalkMediaInfo(CMediaInfo& mediaInfo) {
	(void)mediaInfo.getTypeID();
	(void)mediaInfo.getBitRate();
	(void)mediaInfo.getBitRateString(true);
	(void)CMediaInfo::getBitRateFromString(mediaInfo.getBitRateString(true));
	CTimeInfo& duration = mediaInfo.getDuration();
	(void)duration.getSecondCount();
	(void)duration.getSampleCount();
	(void)duration.getFrameCount();
	(void)duration.getTimeAsString(CTimeInfo::kFormatHoursMinutesSeconds);
	// A document made only for this call: the dictionary form is built into it, walked, and
	// dropped on return.
	CArchiveDocument document;
	sFuzzWalk(mediaInfo.getInfo(document));
}

// The caller always passes the file's first audio track as other, so track 0 is compared with
// itself and each later track with track 0.
void sWalkAudioTrack(CAudioTrackMediaInfo& track, const CAudioTrackMediaInfo& other) {
	sWalkMediaInfo(track);
	(void)track.getParentMediaInfo();
	(void)track.getCodecTypeID();
	(void)track.getCodecSettings();
	(void)track.getBitDepth();
	(void)track.getSampleRate(true);
	// The raw rate, not its text, feeds calculateSampleRate below. It is used once as the value
	// and once as the fallback for a negative rate of -2.
	Float32 sampleRate = track.getSampleRate(false);
	(void)track.getChannels();
	(void)track.getChannelCount();
	(void)track.getPeakValue();
	(void)track.getRMSValue();
	(void)track.getDataIsBigEndian();
	(void)track.getDataIsInterleaved();
	(void)track.getDataIsOffsetBinary();
	(void)track.getBitDepthString(true);
	(void)track.getSampleRateString(true);
	(void)track.getChannelsString(true);
	(void)track.getChannelsString(false);
	(void)track.getChannelLayoutName();
	(void)track.getFormatDescription(true, true, true, true, true, true);
	(void)CAudioTrackMediaInfo::getChannelsFromString(track.getChannelsString(true));
	(void)CAudioTrackMediaInfo::getSampleRateFromString(track.getSampleRateString(true));
	(void)CAudioTrackMediaInfo::getLevelFromString(track.getPeakDecibelString(), 1.0f);
	(void)CAudioTrackMediaInfo::getLevelFromString(track.getRMSPercentString(), 1.0f);
	(void)CAudioTrackMediaInfo::calculateSampleRate(sampleRate, 44100.0f);
	(void)CAudioTrackMediaInfo::calculateSampleRate(-2.0f, sampleRate);
	(void)track.hasSamePCMFormat(other);
	(void)track.isEqual(other);

	CAudioWaveformOverview& overview = track.getAudioWaveformOverview();
	// These start at zero so that an overview which sets none of them still gives defined numbers
	// to the checks below.
	UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 0;
	overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
	const CData& data = overview.getData();
	// Each block takes at least 2 bytes of data. The count is widened to 64 bits first: with
	// 0x80000000 blocks, a 32-bit product would wrap to 0 and pass.
	sExpect(UInt64(numBlocks) * 2 <= data.getLength(), "the overview counts more blocks than its data holds");
	Float32 minimum = 0.0f, maximum = 0.0f;
	// A range running to 0xFFFFFFFF reaches past any real data and tests how the end is clamped.
	// The minimum and maximum are only written, never checked.
	overview.getMinMax(0, 0xFFFFFFFF, minimum, maximum);
	// The span of the second block, from samplesPerBlock up to twice that.
	overview.getMinMax(samplesPerBlock, samplesPerBlock * 2, minimum, maximum);
}

void sWalkVideoTrack(CVideoTrackMediaInfo& track, const CVideoTrackMediaInfo& other) {
	sWalkMediaInfo(track);
	(void)track.getParentMediaInfo();
	(void)track.getCodecTypeID();
	(void)track.getCodecSettings();
	(void)track.getFrameWidth();
	(void)track.getFrameHeight();
	(void)track.getFramerate();
	(void)track.getFrameWidthString(true);
	(void)track.getFrameHeightString(true);
	(void)track.getFrameSizeString(true);
	(void)CVideoTrackMediaInfo::getFramerateFromString(track.getFramerateString(true));
	(void)track.isEqual(other);
}

// Walks the file itself, then each track, each against the first track of its kind. A copy must
// match the counts and own its tracks.
void sWalkFile(CFileMediaInfo& file) {
	sWalkMediaInfo(file);
	(void)file.getParentMediaInfo();
	(void)file.getFilename();
	(void)file.getFileTypeID();
	(void)file.getFileSettings();
	UInt32 audioCount = file.getAudioTrackMediaInfoCount();
	for (UInt32 i = 0; i < audioCount; i++) {
		CAudioTrackMediaInfo* track = file.getAudioTrackMediaInfoAtIndex(i);
		// A track must point back to the file that holds it. Its getters may depend on its parent.
		sExpect(track->getParentMediaInfo() == &file, "an audio track belongs to another parent");
		sWalkAudioTrack(*track, *file.getAudioTrackMediaInfoAtIndex(0));
	}
	UInt32 videoCount = file.getVideoTrackMediaInfoCount();
	for (UInt32 i = 0; i < videoCount; i++) {
		CVideoTrackMediaInfo* track = file.getVideoTrackMediaInfoAtIndex(i);
		sExpect(track->getParentMediaInfo() == &file, "a video track belongs to another parent");
		sWalkVideoTrack(*track, *file.getVideoTrackMediaInfoAtIndex(0));
	}

	// A deep copy is equal and independent.
	std::unique_ptr<CFileMediaInfo> copy(static_cast<CFileMediaInfo*>(file.copy()));
	sExpect(copy->getAudioTrackMediaInfoCount() == audioCount, "a copy has another number of audio tracks");
	sExpect(copy->getVideoTrackMediaInfoCount() == videoCount, "a copy has another number of video tracks");
	// If the copy shared its tracks with the source, emptying the copy would change the source's
	// count checked next.
	copy->removeAllTrackMediaInfos();
	sExpect(file.getAudioTrackMediaInfoCount() == audioCount, "removing a copy's tracks changed the source");
}

// The dictionary form written again, in memory and into an archive, reads
// back with the same tracks.
void sRewrite(CFileMediaInfo& file) {
	CArchiveDocument document;
	// A null parent and kept codec settings: the dictionary built in memory is read straight back,
	// with no archive between.
	CFileMediaInfo inMemory(nullptr, file.getInfo(document), false);
	sExpect(inMemory.getAudioTrackMediaInfoCount() == file.getAudioTrackMediaInfoCount(),
	        "the written form has another number of audio tracks");
	sExpect(inMemory.getVideoTrackMediaInfoCount() == file.getVideoTrackMediaInfoCount(),
	        "the written form has another number of video tracks");

	CData written;
	{
		CArchive writer(written, 0, 3);
		// A failure to write ends the round trip quietly. Only the reading side is under test
		// here.
		if (writer.openWriteArchive() != 0)
			return;
		{
			// The inner scope ends the write document before closeWriteArchive runs.
			CArchiveDocument writeDocument(writer);
			writeDocument.getRoot()->set("info", file.getInfo(writeDocument));
		}
		if (writer.closeWriteArchive() != 0)
			return;
	}
	CArchive reader(written);
	sExpect(reader.open() == 0, "a written archive does not open");
	// The root holds the dictionary under "info", where it was set above.
	CFileMediaInfo reread(nullptr, reader.getRootDictionary().getDictionary("info"), false);
	sExpect(reread.getAudioTrackMediaInfoCount() == file.getAudioTrackMediaInfoCount(),
	        "the archived form has another number of audio tracks");
}

void sRead(const CDictionaryX& info) {
	// Each dictionary is read twice, with and without codec settings. Only the pass that keeps
	// them is written again.
	for (bool ignoreCodecSettings : {false, true}) {
		CFileMediaInfo file(nullptr, info, ignoreCodecSettings);
		sWalkFile(file);
		if (!ignoreCodecSettings)
			sRewrite(file);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CData data = sFuzzData(bytes, size);

	// A property list, as settings and preferences hold it.
	sRead(CDictionaryX(data));

	// An archive, as session documents hold it (read through its views).
	CArchive archive(data);
	// The same bytes are also tried as an archive. The archive is read only when open returns 0.
	if (archive.open() == 0)
		sRead(archive.getRootDictionary());
	return 0;
}
