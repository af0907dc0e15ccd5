// CHVGainAudioPlugin: the built-in plug-in (family 'HaLv', name "Gain") that
// multiplies every sample of each channel by a gain: one master gain for all
// channels, or one gain per channel (SGainAudioPluginSettings). It works on
// non-interleaved 32-bit float audio ('fPCM', one buffer per channel) at any
// rate and channel count, in place; no clipping, dithering or smoothing, and a
// new gain takes effect at the next buffer. The batch processor builds one to
// apply the gain of normalisation.
//
// Its CPlugin settings dictionary stays empty: the gain settings are its own
// record, complete at construction, so it needs no loading.
#pragma once

#include "CAudioPlugin.h"
#include "SGainAudioPluginSettings.h"

class CHVGainAudioPluginInternals;

class CHVGainAudioPlugin : public CAudioPlugin {
public:
	static constexpr OSType kFamilyType = sFourCharCode("HaLv");

	// A copy of the gain settings; an empty CPlugin settings dictionary.
	explicit CHVGainAudioPlugin(const SGainAudioPluginSettings& settings);
	// The gain settings read from the dictionary.
	explicit CHVGainAudioPlugin(const CDictionaryX& dictionary);
	~CHVGainAudioPlugin() override;

	// 'HaLv', "Gain", no picture.
	OSType getFamilyType() const override;
	CString getName() const override;
	const CImageX* getImage() const override;
	// Nothing to reset; 0.
	void reset() override;
	UInt64 getHostValue() const override;

	// Its own format record: after setAudioOutFormat, the chosen output
	// format, so that it asks upstream for exactly what it delivers.
	void getAudioInFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) override;
	// The gain output format: 'fPCM', 32 bits, any rate, any channel count,
	// not interleaved.
	void getAudioOutFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) override;
	// 192000.
	Float32 getSampleRate() const override;
	// Copies the format into its own format record.
	void setAudioOutFormat(const CAudioTrackMediaInfo& format) override;

	const SGainAudioPluginSettings& getGainSettings() const;

	// The shared gain output format, built on first use.
	static const CAudioTrackMediaInfo& getOutputFormat();

protected:
	// A new gain plug-in with a copy of these gain settings.
	CPlugin* createCopy() const override;
	// 0: nothing to load.
	UInt64 loadPlugin() override;
	// The gain settings as a dictionary.
	CDictionaryX retrieveSettings() override;
	// Replaces the whole gain settings record by the dictionary's; 0.
	UInt64 installSettings(const CDictionaryX& settings) override;
	// 'Core' '!imp': the gain needs no preparation.
	UInt64 prepareForProcessing(void* argument) override;
	void finishProcessing(void* argument, bool keep) override;
	// 'Core' 'Parm' without a pull procedure or when the two formats' channel
	// counts differ (the data is left as it is); the pull's error unchanged;
	// else each buffer's frames times its channel's gain, and 0.
	UInt64 readAndProcessAudioData(const CAudioTrackMediaInfo& inFormat, const CAudioTrackMediaInfo& outFormat,
	                               CAudioDataArray* data, const SMediaReadRequest* request, SMPUReadInfo* readInfo,
	                               CAudioPluginPullProc pullProc, void* userData) override;

private:
	CHVGainAudioPluginInternals* mInternals;
};
