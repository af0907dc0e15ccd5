/*
 * Base audio plug-in that keeps only its bypass flag, in a private internals object. Its
 * overridable defaults report usable and zero latency and ignore the chosen formats. process
 * either forwards the pull untouched or hands over to the subclass's readAndProcessAudioData.
 */
#include "CAudioPlugin.h"

#include "CErrors.h"

class CAudioPluginInternals {
public:
	UInt8 mBypassed = 0;
};

CAudioPlugin::CAudioPlugin(const CDictionaryX& settings) : CPlugin(settings), mInternals(new CAudioPluginInternals) {}

CAudioPlugin::~CAudioPlugin() {
	delete mInternals;
}

bool CAudioPlugin::isUsable() const {
	return true;
}

CTimeInfo CAudioPlugin::getLatency() const {
	return CTimeInfo::kZero;
}

void CAudioPlugin::setAudioInFormat(const CAudioTrackMediaInfo&) {}

void CAudioPlugin::setAudioOutFormat(const CAudioTrackMediaInfo&) {}

void CAudioPlugin::setBypassed(bool bypassed) {
	mInternals->mBypassed = bypassed ? 1 : 0;
}

bool CAudioPlugin::isBypassed() const {
	return mInternals->mBypassed == 1;
}

UInt64 CAudioPlugin::process(const CAudioTrackMediaInfo& inFormat, const CAudioTrackMediaInfo& outFormat,
                             CAudioDataArray* data, const SMediaReadRequest* request, SMPUReadInfo* readInfo,
                             CAudioPluginPullProc pullProc, void* userData) {
	// Bypassed, the subclass is never called: data and readInfo are filled by upstream alone, and
	// the pull's result, its end included, goes straight back.
	if (mInternals->mBypassed == 1)
		return (pullProc != nullptr) ? pullProc(userData, data, request, readInfo) : kParamError;

	return readAndProcessAudioData(inFormat, outFormat, data, request, readInfo, pullProc, userData);
}
