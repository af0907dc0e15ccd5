/*
 * Builds lists of media assets from metadata storages, from another list filtered by a match proc,
 * or from one asset. It also posts and reads the broadcasts that carry such a list as an event
 * parameter. The one-asset post wraps its asset in a list so that both post functions take one
 * path. The list travels by address, so it lives only as long as the send.
 */
#include "CMediaAssetArray.h"

#include "CErrors.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CMediaAsset.h"

CMediaAssetArray::CMediaAssetArray() : TPtrArray<CMediaAsset*>(false) {}

CMediaAssetArray::CMediaAssetArray(CMediaAsset* asset, bool ownsAsset) : TPtrArray<CMediaAsset*>(asset, ownsAsset) {}

CMediaAssetArray::CMediaAssetArray(const CMetadataValueStorageArray& storages) : TPtrArray<CMediaAsset*>(false) {
	for (CMetadataValueStorage* storage : storages) {
		// Null entries and storages of another provider type are skipped; the rest keep their
		// order.
		if ((storage == nullptr) || (storage->getTypeID() != CMetadataValueProvider::kTypeIDMediaAsset))
			continue;
		// Only assets answer 'MeAs'; the cast makes sure of it.
		CMediaAsset* asset = dynamic_cast<CMediaAsset*>(storage);
		if (asset != nullptr)
			add(asset);
	}
}

CMediaAssetArray::CMediaAssetArray(const CMediaAssetArray& source, MatchProc matchProc, void* userData)
    : TPtrArray<CMediaAsset*>(false) {
	// A null proc keeps every asset of the source.
	for (CMediaAsset* asset : source)
		if ((matchProc == nullptr) || matchProc(asset, userData))
			add(asset);
}

CMediaAsset* CMediaAssetArray::getFirstMatching(MatchProc matchProc, void* userData) const {
	if (AssertFailIfNil(matchProc))
		return nullptr;
	for (CMediaAsset* asset : *this)
		if (matchProc(asset, userData))
			return asset;
	return nullptr;
}

void postMediaAssetUpdatedEvent(CMediaAsset* asset, CEventHandler* sender) {
	if (AssertFailIfNil(asset))
		return;
	// The temporary one-asset list, made with ownsAsset false, lives until the post returns, which
	// covers the whole send.
	postMediaAssetsUpdatedEvent(CMediaAssetArray(asset, false), sender);
}

void postMediaAssetsUpdatedEvent(const CMediaAssetArray& assets, CEventHandler* sender) {
	if (assets.getCount() == 0)
		return;
	CEvent event(kMediaAssetsUpdatedEventKind);
	// Only the list's address goes into the event, so receivers read the caller's own list while
	// the send runs.
	event.setObjectParameter(kMediaAssetArrayEventParameter, &assets);
	sendEventToRegisteredHandlers(event, sender);
}

bool isMediaAssetsRemovedEvent(const CEvent* event) {
	return (event != nullptr) && (event->getID() == sMakeEventID(kEventClassCustom, kMediaAssetsRemovedEventKind));
}

const CMediaAssetArray* getRemovedMediaAssets(const CEvent& event) {
	// Only the parameter is checked here, not the event's ID.
	if (!event.hasParameter(kMediaAssetArrayEventParameter))
		return nullptr;
	return static_cast<const CMediaAssetArray*>(event.getObjectParameter(kMediaAssetArrayEventParameter));
}
