#include "MediaInfoMetadataItemProviders.h"

#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CVideoTrackMediaInfo.h"

namespace {

// The provider as T when it reports typeID. The class is checked as well:
// the type id alone would let a provider that misreports it be read as a
// class it is not.
template <typename T>
const T* sGetProviderAs(const CMetadataValueProvider& provider, OSType typeID) {
	if (provider.getTypeID() != typeID)
		return nullptr;
	return dynamic_cast<const T*>(&provider);
}

} // namespace

const CMediaAsset* sGetMediaAsset(const CMetadataValueProvider& provider) {
	return sGetProviderAs<CMediaAsset>(provider, CMetadataValueProvider::kTypeIDMediaAsset);
}

const CFileMediaInfo* sGetFileMediaInfo(const CMetadataValueProvider& provider) {
	return sGetProviderAs<CFileMediaInfo>(provider, CMetadataValueProvider::kTypeIDFileMediaInfo);
}

const CAudioTrackMediaInfo* sGetAudioTrackMediaInfo(const CMetadataValueProvider& provider) {
	return sGetProviderAs<CAudioTrackMediaInfo>(provider, CMetadataValueProvider::kTypeIDAudioTrackMediaInfo);
}

const CVideoTrackMediaInfo* sGetVideoTrackMediaInfo(const CMetadataValueProvider& provider) {
	return sGetProviderAs<CVideoTrackMediaInfo>(provider, CMetadataValueProvider::kTypeIDVideoTrackMediaInfo);
}

CMediaInfo* sGetAnyMediaInfo(const CMetadataValueProvider& provider) {
	// The duration of a media information is recomputed in place when it is
	// asked for (CMediaInfo::getDuration is not const); that changes no value
	// a reader sees, so a provider handed in as const may be asked.
	return const_cast<CMediaInfo*>(dynamic_cast<const CMediaInfo*>(&provider));
}

const CFileMediaInfo* sGetParentFileMediaInfo(const CAudioTrackMediaInfo& track) {
	return dynamic_cast<const CFileMediaInfo*>(track.getParentMediaInfo());
}

const CFileMediaInfo* sGetParentFileMediaInfo(const CVideoTrackMediaInfo& track) {
	return dynamic_cast<const CFileMediaInfo*>(track.getParentMediaInfo());
}
