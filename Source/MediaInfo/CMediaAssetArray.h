// CMediaAssetArray: the list of media assets that engines, sessions and
// windows pass around. It borrows its assets (they belong to their library)
// unless it was made with the one-asset constructor and asked to own it.
//
// This header also holds the media-assets-updated broadcast: a change made to
// assets by one part of the program is announced to every handler registered
// for 'Cust' 'AsUp', with the assets in parameter 'MeAA' and the sender in
// 'NCES' (receivers skip their own changes by comparing it with themselves).
#pragma once

#include "CMetadataValueStorage.h"
#include "TArray.h"

class CEvent;
class CEventHandler;
class CMediaAsset;

// The kind of the media-assets-updated broadcast (class 'Cust').
constexpr OSType kMediaAssetsUpdatedEventKind = sFourCharCode("AsUp");
// The kind of the assets-removed broadcast (class 'Cust'), sent before the
// assets are deleted, with the assets in parameter 'MeAA'.
constexpr OSType kMediaAssetsRemovedEventKind = sFourCharCode("AsRm");
// The event parameter that carries a const CMediaAssetArray* (valid only
// during the send: receivers copy what they keep).
constexpr OSType kMediaAssetArrayEventParameter = sFourCharCode("MeAA");

class CMediaAssetArray : public TPtrArray<CMediaAsset*> {
public:
	// Answers whether the asset matches; userData is the caller's.
	using MatchProc = bool (*)(CMediaAsset* asset, void* userData);

	// Empty; never deletes the assets later added.
	CMediaAssetArray();
	// One asset; deleted through its virtual destructor when it leaves the
	// array only when ownsAsset is set.
	CMediaAssetArray(CMediaAsset* asset, bool ownsAsset);
	// The storages that are assets (provider type 'MeAs'), in order,
	// borrowed.
	explicit CMediaAssetArray(const CMetadataValueStorageArray& storages);
	// Without a match proc a borrowing copy of the source; with one the
	// source's assets for which it answers true, in order, borrowed.
	CMediaAssetArray(const CMediaAssetArray& source, MatchProc matchProc, void* userData);
	// Shares the other array's record (CArray's assignment).
	CMediaAssetArray(const CMediaAssetArray& other) = default;
	CMediaAssetArray& operator=(const CMediaAssetArray& other) = default;

	// The first asset for which the proc answers true, else null. The proc
	// is required: a missing one fails the internal check ('Core' 'nil!') and
	// gives null.
	CMediaAsset* getFirstMatching(MatchProc matchProc, void* userData) const;
};

// Broadcasts one changed asset: a one-asset borrowing array is sent as below.
void postMediaAssetUpdatedEvent(CMediaAsset* asset, CEventHandler* sender);
// Broadcasts changed assets to every handler registered for 'Cust' 'AsUp',
// synchronously on the calling thread, with 'MeAA' the array and 'NCES' the
// sender (none when null). An empty array sends nothing.
void postMediaAssetsUpdatedEvent(const CMediaAssetArray& assets, CEventHandler* sender);

// Whether the event is the assets-removed broadcast.
bool isMediaAssetsRemovedEvent(const CEvent* event);
// The assets an assets-removed broadcast carries, valid only while it is
// handled; nullptr when it carries none.
const CMediaAssetArray* getRemovedMediaAssets(const CEvent& event);
