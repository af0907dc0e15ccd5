/*
 * Holds one media asset's state in the player: whether it can play, its gain, measured peak and
 * RMS, its play range, and the processing chain built for it. checkFiles has to succeed first: it
 * finds the asset's files in its library's folder, and both chain builders read from them.
 * setupForAnalysis and setupForPlay build a chain backwards from its output unit, each added unit
 * becoming the head that the next one, and finally the file input, feeds. Most failures while
 * checking, building or updating mark the item unplayable, after which both setups return
 * kNotPlayableError at once.
 */
#include "CPlayerItem.h"

#include "CAudioAnalyzerOutputUnit.h"
#include "CAudioTrackMediaInfo.h"
#include "CConverterAudioMPU.h"
#include "CCoreAudioPlayerOutputUnit.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetPlayer.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "CMixerAudioMPU.h"
#include "CProcessingServices.h"
#include "CQuicktimeMoviePlayerOutputUnit.h"
#include "CUUID.h"
#include "SMPUReadInfo.h"
#include "SMediaAssetPlayerUIInfo.h"
#include "SMediaFileAccess.h"
#include "TArray.h"

#include <memory>

namespace {

constexpr UInt32 kFirstTrack = 0;

// Whether two formats would play the same samples.
bool sFormatsMatch(const CAudioTrackMediaInfo& a, const CAudioTrackMediaInfo& b) {
	return (a.getCodecTypeID() == b.getCodecTypeID()) && (a.getBitDepth() == b.getBitDepth()) &&
	       (a.getSampleRate(false) == b.getSampleRate(false)) && (a.getChannels() == b.getChannels());
}

// The format the destination's encoder takes for the track: a media file of
// the type is made for a file in a private temporary folder of its own,
// prepared for writing and asked; the folder and whatever was written into
// it are removed afterwards, so that asking never touches a file anywhere
// else. 0 with outFormat set, or the error.
UInt64 sGetEncodingFormat(const CMediaFileWriteInfo& writeInfo, CFileMediaInfo& destination, const CMediaAsset& asset,
                          CAudioTrackMediaInfo& outFormat) {
	// A new UUID in the folder's name gives each probe a folder of its own.
	CFolderX folder(CFolderX::getTemporaryFolder(), CString("Orvalis Player ") + CUUID().getString());
	UInt64 error = folder.create();
	if (error != 0)
		return error;
	{
		// The inner scope destroys the media file before the folder is removed below.
		CFileX file(folder, CString("Encoding Formats"));
		std::unique_ptr<CMediaFile> mediaFile(writeInfo.createWriteMediaFile(file, destination));
		if (!mediaFile) {
			CReportError(CMediaFile::kCouldNotCreateMediaFileError, CString("learning the encoding format"));
			error = CMediaFile::kCouldNotCreateMediaFileError;
		} else {
			mediaFile->setMetadataSource(&asset, nullptr, 0);
			error = mediaFile->prepareForWrite();
			if (error == 0) {
				TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getEncodingAudioTrackMediaInfos(kFirstTrack);
				// With no formats reported, outFormat keeps what the caller put in it and 0 is
				// still returned.
				if (formats.getCount() > 0)
					outFormat = *formats[0];
			}
		}
	}
	(void)folder.remove();
	// The result of removing the folder is ignored; only a failure to create the folder, make the
	// file or prepare it comes back.
	return error;
}

} // namespace

class CPlayerItemInternals {
public:
	explicit CPlayerItemInternals(CMediaAsset& asset) : mAsset(asset) {}

	Float32 mGain = 1.0f;
	// Peak and RMS hold -1 until setPeakRMS gives them values.
	Float32 mPeak = -1.0f;
	Float32 mRMS = -1.0f;
	// Once false, checkFiles does nothing and both setup methods return kNotPlayableError; only
	// setPlayable sets it back.
	bool mPlayable = true;
	// Set by start or preparePlaybackHeadMove; a later start then only resumes, and teardown
	// clears it.
	bool mStarted = false;
	CAudioAnalyzerOutputUnit* mAnalysisUnit = nullptr;
	CCoreAudioPlayerOutputUnit* mAudioOutput = nullptr;
	CMediaAsset& mAsset;
	CQuicktimeMoviePlayerOutputUnit* mMovieOutput = nullptr;
	CString mNamesText;
	CTimeInfo mRangeStart{0.0f};
	CTimeInfo mRangeDuration{0.0f};
	SPlayerMovie* mMovie = nullptr;
	// Owns the files found by checkFiles; setupInputUnit reads from this list in both chains.
	TPtrArray<CFileX*> mFiles{true};
};

CPlayerItem::CPlayerItem(CMediaAsset& asset) : mInternals(new CPlayerItemInternals(asset)) {
	// Until the player says otherwise the whole asset plays.
	mInternals->mRangeDuration = asset.getDuration();
}

// teardown deletes the units the internals point at before the internals themselves go.
CPlayerItem::~CPlayerItem() {
	teardown();
	delete mInternals;
}

CMediaAsset& CPlayerItem::getAsset() const {
	return mInternals->mAsset;
}

bool CPlayerItem::isPlayable() const {
	return mInternals->mPlayable;
}

void CPlayerItem::setPlayable(bool playable) {
	mInternals->mPlayable = playable;
}

Float32 CPlayerItem::getGain() const {
	return mInternals->mGain;
}

void CPlayerItem::setGain(Float32 gain) {
	mInternals->mGain = gain;
}

Float32 CPlayerItem::getPeak() const {
	return mInternals->mPeak;
}

Float32 CPlayerItem::getRMS() const {
	return mInternals->mRMS;
}

void CPlayerItem::setPeakRMS(Float32 peak, Float32 rms) {
	mInternals->mPeak = peak;
	mInternals->mRMS = rms;
}

const CString& CPlayerItem::getNamesText() const {
	return mInternals->mNamesText;
}

CCoreAudioPlayerOutputUnit* CPlayerItem::getAudioOutput() const {
	return mInternals->mAudioOutput;
}

CQuicktimeMoviePlayerOutputUnit* CPlayerItem::getMovieOutput() const {
	return mInternals->mMovieOutput;
}

CAudioAnalyzerOutputUnit* CPlayerItem::getAnalysisUnit() const {
	return mInternals->mAnalysisUnit;
}

UInt64 CPlayerItem::checkFiles(SMediaAssetPlayerUIInfo* uiInfo, CMediaAssetPlayer& player, UInt32& outState) {
	CPlayerItemInternals& internals = *mInternals;
	// Returns 0 at once when files are already listed or the item is unplayable.
	if ((internals.mFiles.getCount() > 0) || !internals.mPlayable)
		return 0;

	CMediaAssetLibrary* library = internals.mAsset.getMediaAssetLibrary();
	CString names;
	// Files are checked in asset order; the first one not found ends the call, and the names
	// gathered so far are dropped, so mNamesText keeps its earlier value.
	for (UInt32 i = 0; i < internals.mAsset.getFileMediaInfoCount(); i++) {
		const CString& name = internals.mAsset.getFileMediaInfoAtIndex(i)->getFilename();
		// A name that is no plain name inside the library's folder (empty,
		// "..", or holding a "/") names no file of the asset.
		bool found =
		    (library != nullptr) && library->getLocation().exists() && CMediaAssetLibrary::isFolderItemName(name);
		if (found) {
			internals.mFiles.add(new CFileX(library->getLocation(), name));
			// A pipe, device or socket under the name is no file to play:
			// opening it could block for good.
			found = SMediaFileAccess::mayBeOpened(internals.mFiles.getLastValue()->getPath());
		}
		if (!found) {
			if (uiInfo != nullptr)
				showPlayerCantFindFileUI(*uiInfo, player, name);
			internals.mPlayable = false;
			// The player's thread is paused even when there is no UI to show, and outState reports
			// that it now waits for an answer.
			player.CThreadX::pause();
			outState = CMediaAssetPlayer::kStateWaitingForAnswer;
			return kNotPlayableError;
		}
		// Names are joined with ", ", e.g. files a.wav and b.wav give "a.wav, b.wav".
		if (i > 0)
			names += CString(", ");
		names += name;
	}
	internals.mNamesText = names;
	return 0;
}

UInt64 CPlayerItem::setupForAnalysis(const CMediaAssetProcessSettings& settings, CString& outNames) {
	CPlayerItemInternals& internals = *mInternals;
	// outNames is set before the check, so a refused call still reports the names.
	outNames = internals.mNamesText;
	if (!internals.mPlayable)
		return kNotPlayableError;

	// Any earlier analysis or playback units go first, so a later setupForPlay builds its chain
	// anew.
	teardown();
	internals.mAnalysisUnit = new CAudioAnalyzerOutputUnit;
	// The chain is built from its end: head is the unit the next added unit feeds, starting at the
	// analyzer.
	CMPU* head = internals.mAnalysisUnit;
	UInt32 headTrack = kFirstTrack;
	CMediaAsset& asset = internals.mAsset;
	// A destination without an audio track (settings of a damaged document)
	// is measured as the source is.
	CFileMediaInfo destination(nullptr);
	// A copy, so adding a track leaves the caller's settings as they are.
	destination = settings.mFileMediaInfo;
	if (destination.getAudioTrackMediaInfoCount() == 0)
		(void)destination.newAudioTrackMediaInfo();

	// Bits, rate and channels are derived from the first track of the asset and of the
	// destination, and each connect call below takes them.
	UInt8 bits = CProcessingServices::calculateProcessingBits(asset, kFirstTrack, destination, kFirstTrack);
	Float32 rate =
	    CProcessingServices::calculateProcessingSampleRate(asset, kFirstTrack, destination, kFirstTrack, 0.0f);
	UInt16 channels = CProcessingServices::calculateProcessingChannels(asset, kFirstTrack, destination, kFirstTrack);

	UInt64 error = 0;
	// The plugins connect behind the analyzer, and the last one connected comes back in head.
	if (settings.mAudioPipeline.getCount() > 0)
		error = CProcessingServices::connectPluginAudioMPUs(settings.mAudioPipeline, settings.mExtendAudioForTails,
		                                                    settings.mExtendAudioForTailsSettings, head, headTrack,
		                                                    bits, rate, 0.0f, 0.0f, channels, head);
	// A stereo asset measured for a mono destination is mixed down first, as
	// it would be when processed.
	UInt16 assetChannelCount = asset.getAudioChannelCount(kFirstTrack);
	if ((error == 0) && (assetChannelCount == 2) && (CAudioTrackMediaInfo::getChannelCount(channels) == 1)) {
		auto* mixer = new CMixerAudioMPU;
		error = CProcessingServices::connectAudioMPUs(mixer, kFirstTrack, head, headTrack, bits, channels, rate, 0.0f,
		                                              0.0f);
		// A mixer that failed to connect is deleted here; a connected one becomes the head and
		// this item never deletes it.
		if (error != 0)
			delete mixer;
		else {
			head = mixer;
			// Upstream of the mixer the chain carries the asset's channels, e.g. a one-channel
			// destination's count becomes 2 for the input unit.
			channels = assetChannelCount;
		}
	}
	if (error == 0)
		error = CProcessingServices::setupInputUnit(asset, kFirstTrack, head, headTrack, bits, channels, rate, 0.0f,
		                                            0.0f, kFirstTrack, nullptr, kFirstTrack, &internals.mFiles);
	// A failure at any step deletes the analyzer and marks the item unplayable, so a later setup
	// of either kind is refused.
	if (error != 0) {
		delete internals.mAnalysisUnit;
		internals.mAnalysisUnit = nullptr;
		internals.mPlayable = false;
		return error;
	}

	sLogMessage(CString("Asset Analysis Chain:"));
	internals.mAnalysisUnit->logPipelines();
	return 0;
}

UInt64 CPlayerItem::analyzeNextBuffer(SMPUReadInfo& readInfo) {
	// Without an analysis chain there is nothing to read; the video duration the analyzer reports
	// is discarded.
	if (mInternals->mAnalysisUnit == nullptr)
		return kNotPlayableError;
	CTimeInfo videoDuration(0.0f);
	return mInternals->mAnalysisUnit->processNextAudioBuffer(&readInfo, &videoDuration);
}

UInt64 CPlayerItem::getAnalyzedPeakRMS(Float32& outPeak, Float32& outRMS) const {
	if (mInternals->mAnalysisUnit == nullptr)
		return kNotPlayableError;
	// Peak and RMS over all channels come from the analyzer; the item's own values change only
	// through setPeakRMS.
	mInternals->mAnalysisUnit->getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, &outPeak, &outRMS);
	return 0;
}

UInt64 CPlayerItem::setupForPlay(CString& outNames, SPlayerMovie*& outMovie,
                                 const CMediaAssetProcessSettings* settings) {
	CPlayerItemInternals& internals = *mInternals;
	// outNames and outMovie are set before any check, so a refused call still reports them; an
	// already built output makes the call return 0 without change.
	outNames = internals.mNamesText;
	outMovie = internals.mMovie;
	if (!internals.mPlayable)
		return kNotPlayableError;
	if ((internals.mAudioOutput != nullptr) || (internals.mMovieOutput != nullptr))
		return 0;

	CMediaAsset& asset = internals.mAsset;
	sLogMessage(CString("Media Asset Player - Setting up Process Pipeline(s) for: ") + asset.getFilenamesString());

	const CFileMediaInfo* firstFile =
	    (asset.getFileMediaInfoCount() > 0) ? asset.getFileMediaInfoAtIndex(kFirstTrack) : nullptr;
	// No file is refused at once; a file without audio falls through to the movie check below only
	// when it has video.
	if ((firstFile == nullptr) || (firstFile->getAudioTrackMediaInfoCount() == 0)) {
		// Without video (refused below) and without audio there is nothing
		// to play.
		if ((firstFile == nullptr) || (firstFile->getVideoTrackMediaInfoCount() == 0)) {
			internals.mPlayable = false;
			return kNotPlayableError;
		}
	}
	bool protectedAudio =
	    (firstFile->getAudioTrackMediaInfoCount() > 0) &&
	    (firstFile->getAudioTrackMediaInfoAtIndex(kFirstTrack)->getCodecTypeID() == kProtectedCodecTypeID);
	if ((firstFile->getVideoTrackMediaInfoCount() > 0) || protectedAudio) {
		// Such an asset plays through a movie, and no movie can be made on
		// this platform.
		internals.mPlayable = false;
		return kNeedsMovieError;
	}

	// Every failure from here on goes through fail: the output is deleted and nulled, so the early
	// return above never sees a half-built chain, and the item is marked unplayable.
	auto fail = [&internals](UInt64 error) {
		delete internals.mAudioOutput;
		internals.mAudioOutput = nullptr;
		internals.mPlayable = false;
		return error;
	};

	internals.mAudioOutput = new CCoreAudioPlayerOutputUnit;
	// The output is set up for the asset's whole duration; the kept play range is applied only
	// once the chain is complete.
	UInt64 error = internals.mAudioOutput->setup(asset.getDuration());
	if (error != 0)
		return fail(error);
	// The first format the output accepts is taken as the device format; no format means nothing
	// can play.
	TPtrArray<CAudioTrackMediaInfo*> outputFormats = internals.mAudioOutput->getAudioTrackInFormats(kFirstTrack);
	if (outputFormats.getCount() == 0)
		return fail(kNotPlayableError);
	CAudioTrackMediaInfo deviceFormat(nullptr);
	deviceFormat = *outputFormats[0];

	CMPU* head = internals.mAudioOutput;
	UInt32 headTrack = kFirstTrack;
	UInt8 bits;
	Float32 rate;
	UInt16 channels;
	UInt16 assetChannelCount = asset.getAudioChannelCount(kFirstTrack);
	// A plain play runs the chain in the device's format; a device that takes any channel count
	// gets the asset's, e.g. 2 for a stereo asset.
	if (settings == nullptr) {
		bits = deviceFormat.getBitDepth();
		rate = deviceFormat.getSampleRate(false);
		channels = deviceFormat.getChannels();
		if (channels == CAudioTrackMediaInfo::kChannelsAny)
			channels = assetChannelCount;
	} else {
		// A preview of the processing: the audio passes through the
		// destination's format on its way to the device.
		CFileMediaInfo destination(nullptr);
		destination = settings->mFileMediaInfo;
		CAudioTrackMediaInfo* target = (destination.getAudioTrackMediaInfoCount() > 0)
		                                   ? destination.getAudioTrackMediaInfoAtIndex(kFirstTrack)
		                                   : nullptr;
		const CAudioTrackMediaInfo* source = firstFile->getAudioTrackMediaInfoAtIndex(kFirstTrack);
		// A destination without an audio track (settings of a damaged
		// document) previews nothing of a format: the audio plays as the
		// output takes it.
		bool previewFormat = target != nullptr;
		// Three cases: no audio track adds one in the device format; a track with
		// kOutputCodecTypeID takes the device format whole; any other track keeps its codec and
		// takes each unchanged bit depth, rate or channel setting from the source's first track,
		// e.g. an unchanged rate with a 48000 Hz source becomes 48000.
		if (!previewFormat) {
			target = destination.newAudioTrackMediaInfo();
			*target = deviceFormat;
		} else if (target->getCodecTypeID() == kOutputCodecTypeID)
			*target = deviceFormat;
		else {
			if (target->getBitDepth() == CAudioTrackMediaInfo::kBitDepthUnchanged)
				target->setBitDepth(source->getBitDepth());
			if (target->getSampleRate(false) == CAudioTrackMediaInfo::kSampleRateUnchanged)
				target->setSampleRate(source->getSampleRate(false));
			if (target->getChannels() == CAudioTrackMediaInfo::kChannelsUnchanged)
				target->setChannels(source->getChannels());
		}
		// Derived after the target is filled in, so the processing values follow the previewed
		// format.
		bits = CProcessingServices::calculateProcessingBits(asset, kFirstTrack, destination, kFirstTrack);
		rate = CProcessingServices::calculateProcessingSampleRate(asset, kFirstTrack, destination, kFirstTrack, 0.0f);
		channels = CProcessingServices::calculateProcessingChannels(asset, kFirstTrack, destination, kFirstTrack);

		OSType fileType = destination.getFileTypeID();
		// With a file type of 0 no writer is looked up and the encoder is never asked.
		const CMediaFileWriteInfo* writeInfo =
		    (fileType != 0) ? CMediaFileRegistry::getWriteFileInfo(fileType) : nullptr;
		if ((fileType != 0) && (writeInfo == nullptr)) {
			// Settings may come from a document written where more types
			// could be written; such an item cannot be previewed.
			CReportWarningMessage(CString("no writer for the destination's file type"),
			                      CString("setting up a preview"));
			return fail(kNotPlayableError);
		}
		// Only a destination that had its own audio track, and whose type has a writer, is probed;
		// the target then becomes the format the encoder reports.
		if (previewFormat && (writeInfo != nullptr)) {
			CAudioTrackMediaInfo encodingFormat(nullptr);
			// Starting from the target means an encoder that reports no format leaves the target
			// unchanged.
			encodingFormat = *target;
			error = sGetEncodingFormat(*writeInfo, destination, asset, encodingFormat);
			if (error != 0)
				return fail(error);
			*target = encodingFormat;
		}

		// A previewed format that differs from the device's gets a converter next to the output,
		// turning the target format into the device's.
		if (!sFormatsMatch(*target, deviceFormat)) {
			auto* converter = new CConverterAudioMPU;
			error = converter->setup(*target, deviceFormat);
			if (error == 0)
				error = CProcessingServices::connectAudioMPUs(converter, kFirstTrack, head, headTrack, bits, channels,
				                                              rate, 0.0f, 0.0f);
			if (error != 0) {
				delete converter;
				return fail(error);
			}
			head = converter;
		}
		// Plugins connect upstream of any converter, so they process audio before it is converted
		// for the device.
		if (settings->mAudioPipeline.getCount() > 0) {
			error = CProcessingServices::connectPluginAudioMPUs(
			    settings->mAudioPipeline, settings->mExtendAudioForTails, settings->mExtendAudioForTailsSettings, head,
			    headTrack, bits, rate, 0.0f, 0.0f, channels, head);
			if (error != 0)
				return fail(error);
		}
	}
	// As in analysis, a stereo asset feeding a one-channel chain is mixed down, and upstream of
	// the mixer the chain carries the asset's two channels.
	if ((assetChannelCount == 2) && (CAudioTrackMediaInfo::getChannelCount(channels) == 1)) {
		auto* mixer = new CMixerAudioMPU;
		error = CProcessingServices::connectAudioMPUs(mixer, kFirstTrack, head, headTrack, bits, channels, rate, 0.0f,
		                                              0.0f);
		if (error != 0) {
			delete mixer;
			return fail(error);
		}
		head = mixer;
		channels = assetChannelCount;
	}

	// The file input closes the chain, reading the files checkFiles found.
	error = CProcessingServices::setupInputUnit(asset, kFirstTrack, head, headTrack, bits, channels, rate, 0.0f, 0.0f,
	                                            kFirstTrack, nullptr, kFirstTrack, &internals.mFiles);
	if (error != 0)
		return fail(error);
	// The range kept by setRange, or the whole asset by default, is applied without priming.
	error = internals.mAudioOutput->setPlayRange(internals.mRangeStart, internals.mRangeDuration, false);
	if (error != 0)
		return fail(error);

	sLogMessage(CString("Media Asset Player - Process Pipeline(s):"));
	internals.mAudioOutput->logPipelines();
	if (internals.mMovieOutput != nullptr)
		internals.mMovieOutput->logPipelines();
	return 0;
}

// Deletes every unit and clears the started flag; playable state, range, gain and found files are
// kept, so a new setup can follow.
void CPlayerItem::teardown() {
	CPlayerItemInternals& internals = *mInternals;
	delete internals.mAnalysisUnit;
	internals.mAnalysisUnit = nullptr;
	delete internals.mAudioOutput;
	internals.mAudioOutput = nullptr;
	delete internals.mMovieOutput;
	internals.mMovieOutput = nullptr;
	internals.mMovie = nullptr;
	internals.mStarted = false;
}

UInt64 CPlayerItem::start() {
	CPlayerItemInternals& internals = *mInternals;
	// A second start only resumes the outputs.
	if (internals.mStarted) {
		resume();
		return 0;
	}
	if ((internals.mAudioOutput == nullptr) && (internals.mMovieOutput == nullptr))
		return kNotPlayableError;
	UInt64 error = 0;
	// Both outputs are started even when the first fails; the first error is returned, and only
	// full success marks the item started.
	if (internals.mAudioOutput != nullptr)
		error = internals.mAudioOutput->startPlaying(false);
	if (internals.mMovieOutput != nullptr) {
		UInt64 movieError = internals.mMovieOutput->startPlaying(false);
		if (error == 0)
			error = movieError;
	}
	if (error == 0)
		internals.mStarted = true;
	return error;
}

void CPlayerItem::resume() {
	if (mInternals->mAudioOutput != nullptr)
		mInternals->mAudioOutput->resume();
	if (mInternals->mMovieOutput != nullptr)
		mInternals->mMovieOutput->resume();
}

void CPlayerItem::pause() {
	if (mInternals->mAudioOutput != nullptr)
		mInternals->mAudioOutput->pause();
	if (mInternals->mMovieOutput != nullptr)
		mInternals->mMovieOutput->pause();
}

UInt64 CPlayerItem::update(CTimeInfo& ioTime) {
	CPlayerItemInternals& internals = *mInternals;
	// With no output this error comes back, and it too marks the item unplayable below.
	UInt64 error = kNotPlayableError;
	if (internals.mAudioOutput != nullptr) {
		// The audio is the clock: its time is handed back, and the movie is moved to that time; a
		// movie alone advances itself.
		error = internals.mAudioOutput->getPlaybackTime(ioTime);
		if (internals.mMovieOutput != nullptr) {
			// The movie follows the audio.
			(void)internals.mMovieOutput->setPlaybackHead(ioTime, false);
			// A copy, so the movie cannot change the time handed back to the caller.
			CTimeInfo movieTime(ioTime);
			(void)internals.mMovieOutput->continuePlaying(movieTime);
		}
	} else if (internals.mMovieOutput != nullptr)
		error = internals.mMovieOutput->continuePlaying(ioTime);
	// Reaching the end of the data is not a failure; any other error marks the item unplayable.
	if ((error != 0) && (error != CMPU::kEndOfDataError))
		internals.mPlayable = false;
	return error;
}

void CPlayerItem::setLooping(bool looping) {
	// Only the audio output loops.
	if (mInternals->mAudioOutput != nullptr)
		mInternals->mAudioOutput->setLooping(looping);
}

void CPlayerItem::setRange(const CTimeInfo& start, const CTimeInfo& duration, bool prime) {
	CPlayerItemInternals& internals = *mInternals;
	// A duration of zero or less restores the whole asset, e.g. start 5 s with duration 0 s gives
	// start 0 and the asset's duration. The range is kept for a later setupForPlay and passed on
	// at once when an output exists, its error ignored.
	if (duration.getSecondCount() > 0.0f) {
		internals.mRangeStart = start;
		internals.mRangeDuration = duration;
	} else {
		internals.mRangeStart = CTimeInfo(0.0f);
		internals.mRangeDuration = internals.mAsset.getDuration();
	}
	if (internals.mAudioOutput != nullptr)
		(void)internals.mAudioOutput->setPlayRange(internals.mRangeStart, internals.mRangeDuration, prime);
}

const CTimeInfo& CPlayerItem::getRangeStart() const {
	return mInternals->mRangeStart;
}

const CTimeInfo& CPlayerItem::getRangeDuration() const {
	return mInternals->mRangeDuration;
}

void CPlayerItem::setVolume(Float32 volume) {
	CPlayerItemInternals& internals = *mInternals;
	// The item's gain scales the volume, e.g. gain 0.5 at volume 0.8 gives 0.4 on every input
	// channel of the output; the stored gain is unchanged.
	Float32 gain = internals.mGain * volume;
	if (internals.mAudioOutput != nullptr) {
		TPtrArray<CAudioTrackMediaInfo*> formats = internals.mAudioOutput->getAudioTrackInFormats(kFirstTrack);
		UInt16 channelCount = (formats.getCount() > 0) ? formats[0]->getChannelCount() : 0;
		for (UInt16 channel = 0; channel < channelCount; channel++)
			internals.mAudioOutput->setChannelGain(channel, gain);
	}
	if (internals.mMovieOutput != nullptr)
		internals.mMovieOutput->setGain(gain);
}

UInt64 CPlayerItem::preparePlaybackHeadMove() {
	CPlayerItemInternals& internals = *mInternals;
	// An item not yet started has its outputs started with true rather than the false that start
	// passes; a failure leaves it unstarted and returns the first error.
	if (!internals.mStarted) {
		UInt64 error = 0;
		if (internals.mAudioOutput != nullptr)
			error = internals.mAudioOutput->startPlaying(true);
		if (internals.mMovieOutput != nullptr) {
			UInt64 movieError = internals.mMovieOutput->startPlaying(true);
			if (error == 0)
				error = movieError;
		}
		if (error != 0)
			return error;
		internals.mStarted = true;
	}
	// beginPlaybackTimeMove here pairs with endPlaybackTimeMove in finishPlaybackHeadMove; without
	// an audio output both return 0.
	return (internals.mAudioOutput != nullptr) ? internals.mAudioOutput->beginPlaybackTimeMove() : 0;
}

UInt64 CPlayerItem::setPlaybackHead(const CTimeInfo& time, bool prime) {
	CPlayerItemInternals& internals = *mInternals;
	UInt64 error = 0;
	if (internals.mAudioOutput != nullptr)
		error = internals.mAudioOutput->setPlaybackTime(time, prime);
	// The movie is moved only when the audio move succeeded, so the first error is the one
	// returned.
	if ((error == 0) && (internals.mMovieOutput != nullptr))
		error = internals.mMovieOutput->setPlaybackHead(time, prime);
	return error;
}

UInt64 CPlayerItem::finishPlaybackHeadMove() {
	return (mInternals->mAudioOutput != nullptr) ? mInternals->mAudioOutput->endPlaybackTimeMove() : 0;
}
