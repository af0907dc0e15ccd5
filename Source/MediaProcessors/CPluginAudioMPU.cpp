/*
 * Adapts an audio plug-in to a pull unit with one input and one output. Format queries start from
 * the base's empty list and let the plug-in add to it, and the formats chosen are handed on to the
 * plug-in. A read gives the plug-in the stored formats, the caller's array and a pull callback
 * with the unit as user data. The callback reads the unit's input 0, so the plug-in decides when
 * upstream data is fetched.
 */
#include "CPluginAudioMPU.h"

#include "CAudioPlugin.h"
#include "CErrors.h"
#include "CString.h"

namespace {

// The plug-in's pull procedure: the unit reads its input. The read info the
// plug-in passes is the unit's own local copy; the upstream read fills a copy
// of that in turn, which then goes back.
UInt64 sPullFromSource(void* userData, CAudioDataArray* data, const SMediaReadRequest* request,
                       SMPUReadInfo* readInfo) {
	// readAudioData passes this as userData, and the cast turns it back into the unit.
	auto* unit = static_cast<CPluginAudioMPU*>(userData);
	// When the plug-in passes no read info, the upstream read still fills a local record, which is
	// then dropped.
	SMPUReadInfo localReadInfo;
	if (readInfo != nullptr)
		localReadInfo = *readInfo;
	UInt64 error = unit->readAudioDataFromSource(0, data, &localReadInfo, request);
	if (readInfo != nullptr)
		*readInfo = localReadInfo;
	return error;
}

} // namespace

class CPluginAudioMPUInternals {
public:
	explicit CPluginAudioMPUInternals(CAudioPlugin* plugin) : mPlugin(plugin) {}

	CAudioPlugin* mPlugin;
};

CPluginAudioMPU::CPluginAudioMPU(CAudioPlugin* plugin)
    : CAudioMPU(1, 1), mInternals(new CPluginAudioMPUInternals(plugin)) {
	// The internals exist before this check, so with a null plug-in the unit is still built, and
	// its other methods test mPlugin and skip it.
	if (AssertFailIfNil(plugin))
		return;
	plugin->reset();
	(void)plugin->applySettings();
}

CPluginAudioMPU::~CPluginAudioMPU() {
	if (mInternals->mPlugin != nullptr)
		mInternals->mPlugin->reset();
	delete mInternals;
}

TPtrArray<CAudioTrackMediaInfo*> CPluginAudioMPU::getAudioTrackInFormats(UInt32 inputTrack) {
	TPtrArray<CAudioTrackMediaInfo*> formats = CAudioMPU::getAudioTrackInFormats(inputTrack);
	if (mInternals->mPlugin != nullptr)
		mInternals->mPlugin->getAudioInFormats(formats);
	return formats;
}

TPtrArray<CAudioTrackMediaInfo*> CPluginAudioMPU::getAudioTrackOutFormats(UInt32 outputTrack) {
	TPtrArray<CAudioTrackMediaInfo*> formats = CAudioMPU::getAudioTrackOutFormats(outputTrack);
	if (mInternals->mPlugin != nullptr)
		mInternals->mPlugin->getAudioOutFormats(formats);
	return formats;
}

void CPluginAudioMPU::setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) {
	CAudioMPU::setAudioTrackInFormat(inputTrack, format);
	// The plug-in gets the stored record, not the argument; if the track fails the check, this
	// gives null and the plug-in is left alone.
	const CAudioTrackMediaInfo* storedFormat = getAudioTrackInFormat(inputTrack);
	if ((mInternals->mPlugin != nullptr) && (storedFormat != nullptr))
		mInternals->mPlugin->setAudioInFormat(*storedFormat);
}

void CPluginAudioMPU::setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) {
	if (mInternals->mPlugin != nullptr)
		mInternals->mPlugin->setAudioOutFormat(format);
	CAudioMPU::setAudioTrackOutFormat(outputTrack, format);
}

UInt64 CPluginAudioMPU::readAudioData(UInt32, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                      const SMPUReadRequest* request) {
	if (AssertFailIfNil(mInternals->mPlugin))
		return kNilValueError;
	SMPUReadInfo localReadInfo;
	if (readInfo != nullptr)
		localReadInfo = *readInfo;
	UInt64 error = mInternals->mPlugin->process(*getAudioTrackInFormat(0), *getAudioTrackOutFormat(0), data, request,
	                                            &localReadInfo, sPullFromSource, this);
	if (readInfo != nullptr)
		*readInfo = localReadInfo;
	return error;
}

void CPluginAudioMPU::logInstance(OSType, UInt32, UInt32 indent) {
	CString name = (mInternals->mPlugin != nullptr) ? mInternals->mPlugin->getName() : CString();
	logIndentedLine(indent, CString("Audio Plugin: ") + name);
}

void CPluginAudioMPU::resetInstance() {
	if (mInternals->mPlugin != nullptr)
		mInternals->mPlugin->reset();
}

Float32 CPluginAudioMPU::getPluginSampleRate() const {
	// 0 when there is no plug-in.
	return (mInternals->mPlugin != nullptr) ? mInternals->mPlugin->getSampleRate() : 0.0f;
}
