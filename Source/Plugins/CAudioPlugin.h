// CAudioPlugin: what every audio plug-in offers on top of the plug-in base
// CPlugin (settings, loading, presets). A plug-in transforms audio inside a
// processing pipeline: the unit that runs it hands it the formats the
// pipeline negotiated and a procedure that pulls the audio from upstream, and
// the plug-in processes the pulled buffers in place.
//
// Format negotiation: getAudioOutFormats offers what the plug-in delivers;
// once the downstream side chose, setAudioOutFormat receives the choice, and
// getAudioInFormats offers what the plug-in then wants from upstream, which
// setAudioInFormat confirms.
//
// A plug-in runs on the thread that pulls its pipeline and takes no lock.
#pragma once

#include "CAudioTrackMediaInfo.h"
#include "CDictionaryX.h"
#include "CPlugin.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "SMediaReadRequest.h"
#include "TArray.h"

class CAudioDataArray;
class CAudioPluginInternals;
// The result record of a pull read (defined with the processing units); a
// plug-in only passes it on.
struct SMPUReadInfo;

// Fills data with the next audio from upstream: (user data, data, read
// request, read info) -> 0, 'OSSt' -39 at the end, or another error value.
using CAudioPluginPullProc = UInt64 (*)(void* userData, CAudioDataArray* data, const SMediaReadRequest* request,
                                        SMPUReadInfo* readInfo);

class CAudioPlugin : public CPlugin {
public:
	// The settings go to CPlugin; not bypassed.
	explicit CAudioPlugin(const CDictionaryX& settings);
	~CAudioPlugin() override;

	// Whether a pipeline can run the plug-in; a unit is made only for a
	// usable one. Base: true.
	virtual bool isUsable() const;
	// Append the formats the plug-in accepts on its input / delivers on its
	// output, in order of preference; the plug-in owns them.
	virtual void getAudioInFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) = 0;
	virtual void getAudioOutFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) = 0;
	virtual Float32 getSampleRate() const = 0;
	// The delay the plug-in adds. Base: zero.
	virtual CTimeInfo getLatency() const;
	// The formats chosen for the input and the output. Base: nothing.
	virtual void setAudioInFormat(const CAudioTrackMediaInfo& format);
	virtual void setAudioOutFormat(const CAudioTrackMediaInfo& format);

	// A bypassed plug-in passes the pulled audio through untouched.
	void setBypassed(bool bypassed);
	bool isBypassed() const;

	// Bypassed: the pull procedure's result with the audio as pulled ('Core'
	// 'Parm' without a procedure). Otherwise readAndProcessAudioData with the same arguments. data,
	// request and readInfo belong to the caller.
	[[nodiscard]] UInt64 process(const CAudioTrackMediaInfo& inFormat, const CAudioTrackMediaInfo& outFormat,
	                             CAudioDataArray* data, const SMediaReadRequest* request, SMPUReadInfo* readInfo,
	                             CAudioPluginPullProc pullProc, void* userData);

protected:
	// Pulls the audio through pullProc into data and processes it in place.
	// Returns the pull's error unchanged (its end included) or the plug-in's.
	[[nodiscard]] virtual UInt64 readAndProcessAudioData(const CAudioTrackMediaInfo& inFormat,
	                                                     const CAudioTrackMediaInfo& outFormat, CAudioDataArray* data,
	                                                     const SMediaReadRequest* request, SMPUReadInfo* readInfo,
	                                                     CAudioPluginPullProc pullProc, void* userData) = 0;

private:
	CAudioPluginInternals* mInternals;
};
