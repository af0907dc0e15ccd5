// CPlayerItem: one asset in the player's list. It finds the asset's files,
// builds its pipelines (one that measures the asset's levels for
// normalising, one that plays it on the audio output, optionally through the
// processing settings as a preview) and passes the player's transport
// commands on to its outputs. Main thread only.
//
// An item whose check or set-up failed is not playable; the player skips it.
// Errors: 'Plyr' 1 (kNotPlayableError) for an item that cannot be played or
// has no pipeline; 'Plyr' 2 (kNeedsMovieError) for an asset with a video
// track or protected audio, which would need a movie player.
#pragma once

#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CAudioAnalyzerOutputUnit;
class CCoreAudioPlayerOutputUnit;
class CFileX;
class CMediaAsset;
class CMediaAssetPlayer;
class CMediaAssetProcessSettings;
class CPlayerItemInternals;
class CQuicktimeMoviePlayerOutputUnit;
struct SMediaAssetPlayerUIInfo;
struct SMPUReadInfo;
struct SPlayerMovie;

class CPlayerItem {
public:
	static constexpr OSType kErrorDomain = sFourCharCode("Plyr");
	static constexpr UInt64 kNotPlayableError = sMakeError(kErrorDomain, SInt32(1));
	static constexpr UInt64 kNeedsMovieError = sMakeError(kErrorDomain, SInt32(2));
	// The codec of protected audio.
	static constexpr OSType kProtectedCodecTypeID = sFourCharCode("drms");
	// A destination codec that means "as the audio output takes it".
	static constexpr OSType kOutputCodecTypeID = sFourCharCode("AuPl");

	// Playable, nothing built, gain 1.0, levels unknown (-1.0), the whole
	// asset as range. The asset is not owned and must outlive the item.
	explicit CPlayerItem(CMediaAsset& asset);
	CPlayerItem(const CPlayerItem&) = delete;
	CPlayerItem& operator=(const CPlayerItem&) = delete;
	~CPlayerItem();

	CMediaAsset& getAsset() const;
	bool isPlayable() const;
	void setPlayable(bool playable);
	Float32 getGain() const;
	void setGain(Float32 gain);
	// -1.0 until known.
	Float32 getPeak() const;
	Float32 getRMS() const;
	void setPeakRMS(Float32 peak, Float32 rms);
	// The names of the item's files joined with ", "; empty before checkFiles.
	const CString& getNamesText() const;
	// The outputs; null when not built.
	CCoreAudioPlayerOutputUnit* getAudioOutput() const;
	CQuicktimeMoviePlayerOutputUnit* getMovieOutput() const;
	CAudioAnalyzerOutputUnit* getAnalysisUnit() const;

	// Finds the asset's files in its library's folder. At the first missing
	// folder or file the user is told (showPlayerCantFindFileUI with uiInfo
	// when given), the item becomes not playable, the player's task goes
	// dormant, outState becomes 9 (waiting for the answer) and
	// kNotPlayableError comes back. 0 when the files were found before or the
	// item is already not playable.
	[[nodiscard]] UInt64 checkFiles(SMediaAssetPlayerUIInfo* uiInfo, CMediaAssetPlayer& player, UInt32& outState);

	// Builds the analysis pipeline in the settings' processing format,
	// through the settings' plug-ins. kNotPlayableError for an item that is
	// not playable; a build failure makes it not playable and is returned.
	// outNames receives the names text.
	[[nodiscard]] UInt64 setupForAnalysis(const CMediaAssetProcessSettings& settings, CString& outNames);
	// One step of the analysis: the analysis unit's result ('OSSt' -39 at the
	// end); kNotPlayableError without an analysis pipeline.
	[[nodiscard]] UInt64 analyzeNextBuffer(SMPUReadInfo& readInfo);
	// The levels measured over all channels; kNotPlayableError without an
	// analysis pipeline.
	[[nodiscard]] UInt64 getAnalyzedPeakRMS(Float32& outPeak, Float32& outRMS) const;

	// Builds the playback pipeline: the asset's reader, with settings a
	// preview of their destination format and plug-ins, the audio output.
	// 0 at once for an item already set up. kNotPlayableError for an item
	// that is not playable, or whose settings name a destination type that
	// cannot be written; kNeedsMovieError for an asset that needs a movie;
	// else the build's error (the item is then not playable). outNames
	// receives the names text and outMovie the item's movie (none here).
	[[nodiscard]] UInt64 setupForPlay(CString& outNames, SPlayerMovie*& outMovie,
	                                  const CMediaAssetProcessSettings* settings);
	// Deletes both pipelines and the movie output; not started any more.
	void teardown();

	// Starts the outputs, or resumes them when started before. The first
	// error of the outputs' starts; kNotPlayableError without outputs.
	[[nodiscard]] UInt64 start();
	void resume();
	void pause();
	// The play position into ioTime. 0 while playing, 'OSSt' -39 at the end;
	// any other result makes the item not playable. kNotPlayableError without
	// outputs.
	[[nodiscard]] UInt64 update(CTimeInfo& ioTime);
	void setLooping(bool looping);
	// The part of the asset to play; a duration of 0 or less plays the whole
	// asset. Applied to the audio output when there is one.
	void setRange(const CTimeInfo& start, const CTimeInfo& duration, bool prime);
	const CTimeInfo& getRangeStart() const;
	const CTimeInfo& getRangeDuration() const;
	// Every channel's gain becomes the item's gain times the volume.
	void setVolume(Float32 volume);

	// Moving the play head: prepare (the outputs start silent when they have
	// not started), set as often as needed, finish.
	[[nodiscard]] UInt64 preparePlaybackHeadMove();
	[[nodiscard]] UInt64 setPlaybackHead(const CTimeInfo& time, bool prime);
	[[nodiscard]] UInt64 finishPlaybackHeadMove();

private:
	CPlayerItemInternals* mInternals;
};
