/*
 * Implements the placeholder plug-in on an internals record that keeps the family type, the name
 * and an owned copy of the settings; every identity or settings query answers from that record.
 * Every processing entry point either does nothing or returns the not-implemented error. The
 * public constructor makes the owned copy once, then delegates to a private constructor that gives
 * that same copy to both the CPlugin base and the internals record.
 */
#include "CNotFoundAudioPlugin.h"

#include "Bundle.h"
#include "CErrors.h"
#include "CFileX.h"
#include "CImageX.h"
#include "CURLX.h"

#include <optional>
#include <string>

class CNotFoundAudioPluginInternals {
public:
	CNotFoundAudioPluginInternals(OSType familyType, const CString& name, const CDictionaryX& settings)
	    : mFamilyType(familyType), mName(name), mSettings(settings) {}

	OSType mFamilyType;
	CString mName;
	// As stored, so that they are written back even if the placeholder was
	// loaded and its settings asked of it.
	CDictionaryX mSettings;
};

namespace {

// A copy that owns its values: settings read from a document may be a view
// into it, which must not outlive the document.
CDictionaryX sOwnedCopy(const CDictionaryX& dictionary) {
	CDictionaryX copy(dictionary);
	// Copying alone could keep pointing into the document's storage; makeWritable gives the copy
	// values of its own.
	copy.makeWritable();
	return copy;
}

} // namespace

CNotFoundAudioPlugin::CNotFoundAudioPlugin(OSType familyType, const CString& name, const CDictionaryX& settings)
    : CNotFoundAudioPlugin(familyType, name, sOwnedCopy(settings), true) {}

// The unnamed bool only tells this overload apart from the public one, so the settings are not
// copied a second time.
CNotFoundAudioPlugin::CNotFoundAudioPlugin(OSType familyType, const CString& name, const CDictionaryX& ownedSettings,
                                           bool)
    : CAudioPlugin(ownedSettings), mInternals(new CNotFoundAudioPluginInternals(familyType, name, ownedSettings)) {}

CNotFoundAudioPlugin::~CNotFoundAudioPlugin() {
	delete mInternals;
}

OSType CNotFoundAudioPlugin::getFamilyType() const {
	return mInternals->mFamilyType;
}

CString CNotFoundAudioPlugin::getName() const {
	return mInternals->mName;
}

const CImageX* CNotFoundAudioPlugin::getImage() const {
	return getNotFoundImage();
}

void CNotFoundAudioPlugin::reset() {}

UInt64 CNotFoundAudioPlugin::getHostValue() const {
	return 0;
}

bool CNotFoundAudioPlugin::isUsable() const {
	return false;
}

void CNotFoundAudioPlugin::getAudioInFormats(TPtrArray<CAudioTrackMediaInfo*>&) {}

void CNotFoundAudioPlugin::getAudioOutFormats(TPtrArray<CAudioTrackMediaInfo*>&) {}

Float32 CNotFoundAudioPlugin::getSampleRate() const {
	return 0.0f;
}

const CImageX* CNotFoundAudioPlugin::getNotFoundImage() {
	// The lookup runs once: if there is no bundle or no such resource, null is cached and later
	// calls do not retry.
	static const CImageX* sImage = []() -> const CImageX* {
		Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::getMainBundle();
		std::optional<std::string> path;
		if (bundle)
			path = bundle->getResourcePath("NotFoundAudioPlugin.png");
		if (!path.has_value())
			return nullptr;
		// The resource path is handed over as a POSIX path, not a URL string. The image is never
		// freed and is shared by every placeholder.
		return new CImageX(CFileX(CURLX(CString(path->c_str()), false, CURLX::kPathStylePOSIX)), CImageX::kFormatPNG);
	}();

	return sImage;
}

CPlugin* CNotFoundAudioPlugin::createCopy() const {
	// This goes through the public constructor, so the new placeholder owns its own copy of the
	// settings.
	return new CNotFoundAudioPlugin(mInternals->mFamilyType, mInternals->mName, mInternals->mSettings);
}

UInt64 CNotFoundAudioPlugin::loadPlugin() {
	return 0;
}

CDictionaryX CNotFoundAudioPlugin::retrieveSettings() {
	// This always answers the stored copy, so writing a plug-in list back reproduces what was
	// read.
	return mInternals->mSettings;
}

UInt64 CNotFoundAudioPlugin::installSettings(const CDictionaryX&) {
	// New settings are refused, so the stored ones stay exactly as they were read.
	return kUnimplementedError;
}

UInt64 CNotFoundAudioPlugin::prepareForProcessing(void*) {
	return kUnimplementedError;
}

void CNotFoundAudioPlugin::finishProcessing(void*, bool) {}

UInt64 CNotFoundAudioPlugin::readAndProcessAudioData(const CAudioTrackMediaInfo&, const CAudioTrackMediaInfo&,
                                                     CAudioDataArray*, const SMediaReadRequest*, SMPUReadInfo*,
                                                     CAudioPluginPullProc, void*) {
	// The data is never touched.
	return kUnimplementedError;
}
