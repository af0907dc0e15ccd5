/*
 * Keeps the item-source map beside the metadata object's values in a dictionary keyed by the item
 * id text, with UInt32 source ids as values. The dictionary constructor reads the newer map first
 * and turns to the older array only when that yields no entries, counting rejected entries across
 * both readers for a single warning. setSourceMetadataItemID alone writes the map and never stores
 * 0, and every typed setter calls it with 0 after storing its value. getInfo, isEqual, copying and
 * assignment extend the object's behaviour with the map.
 */
#include "CMetadataSource.h"

#include "CErrors.h"

namespace {

// Keys of the dictionary form, and of the older forms it replaced.
const CString kLegacyValuesKey("specified");
// The values key pair goes to the metadata object's constructor; the three sources keys are read
// by sAddLegacyEntries.
const CString kLegacyValuesSubKey("metaData");
const CString kLegacySourcesKey("sources");
const CString kLegacySourcesItemKey("item");
const CString kLegacySourcesSourceKey("source");

// The context text passed with every warning raised while restoring.
const CString kWhatRestoring("restoring the item-source map");

// What restoring a map from a document met; reported once per document.
struct SRestoreCounts {
	// Shared by both readers, so one document gives at most one warning about entries.
	UInt32 mInvalidEntryCount = 0;
};

// The dictionary under the key; absent or of another type gives an empty one
// (the latter with a warning).
CDictionaryX sGetStoredMap(const CDictionaryX& info) {
	// Example: an array under this key gives a warning and an empty map; no key at all gives an
	// empty map silently.
	const CString& key = CMetadataSource::mSourceMetadataItemIDsMapKey;
	switch (info.getValueType(key)) {
	case CDictionaryX::kValueTypeDictionary:
		return info.getDictionary(key);
	case CDictionaryX::kValueTypeNone:
		return CDictionaryX();
	default:
		CReportWarningMessage(CString("Metadata Source - \"sourceMetadataItemIDsMap\" is not a dictionary; "
		                              "no item sources read"),
		                      kWhatRestoring);
		return CDictionaryX();
	}
}

// Entries whose value is a number other than 0, as UInt32 numbers. A 0 means
// "own value" and is never an entry; any other kind of value counts as
// invalid.
void sAddStoredEntries(const CDictionaryX& stored, CDictionaryX& map, SRestoreCounts& counts) {
	// Each key is the item id text and is stored as it stands.
	TPtrArray<CString*> keys = stored.getKeys();
	for (CString* key : keys) {
		if (stored.getValueType(*key) != CDictionaryX::kValueTypeNumber) {
			counts.mInvalidEntryCount++;
			continue;
		}
		UInt32 sourceItemID = stored.getUInt32(*key);
		// Example: {"TIT2": number 'TALB', "TALB": 0, "TCON": "x"} stores only TIT2 -> 'TALB' and
		// counts one invalid entry.
		if (sourceItemID != 0)
			map.set(*key, sourceItemID);
	}
}

// The older array of {"item", "source"} records. A record without a source
// (or with source 0) leaves its item on its own value: read as a redirection
// to item 0 it would silently drop the item's value from every output file.
void sAddLegacyEntries(const CDictionaryX& info, CDictionaryX& map, SRestoreCounts& counts) {
	switch (info.getValueType(kLegacySourcesKey)) {
	case CDictionaryX::kValueTypeArray:
		break;
	case CDictionaryX::kValueTypeNone:
		return;
	default:
		counts.mInvalidEntryCount++;
		return;
	}

	CArrayX sources = info.getArray(kLegacySourcesKey);
	UInt32 count = sources.getCount();
	// A non-empty array of another element type counts every element: three strings add 3.
	if ((count > 0) && (sources.getElementType() != CArrayX::kElementTypeDictionary)) {
		counts.mInvalidEntryCount += count;
		return;
	}
	for (UInt32 i = 0; i < count; i++) {
		// An element of another kind among dictionaries reads as an empty one.
		CDictionaryX record = sources.getDictionaryAtIndex(i);
		UInt32 itemType = record.getValueType(kLegacySourcesItemKey);
		UInt32 sourceType = record.getValueType(kLegacySourcesSourceKey);
		// An absent source is accepted here because it reads as 0 and is skipped below; an absent
		// item is counted as invalid.
		if ((itemType != CDictionaryX::kValueTypeNumber) ||
		    ((sourceType != CDictionaryX::kValueTypeNumber) && (sourceType != CDictionaryX::kValueTypeNone))) {
			counts.mInvalidEntryCount++;
			continue;
		}
		UInt32 itemID = record.getUInt32(kLegacySourcesItemKey);
		UInt32 sourceItemID = record.getUInt32(kLegacySourcesSourceKey);
		// An item id of 0 is skipped as well as a source of 0.
		if ((itemID != 0) && (sourceItemID != 0))
			map.set(CMetadataValueProvider::getItemIDKey(itemID), sourceItemID);
	}
}

} // namespace

class CMetadataSourceInternals {
public:
	// Item id text -> UInt32 source item id; never holds 0.
	CDictionaryX mSourceItemIDs;
};

const CString CMetadataSource::mSourceMetadataItemIDsMapKey("sourceMetadataItemIDsMap");

CMetadataSource::CMetadataSource() : mInternals(new CMetadataSourceInternals) {}

// The metadata object restores the values, using the older "specified" -> "metaData" keys when
// needed.
CMetadataSource::CMetadataSource(const CDictionaryX& info)
    : CMetadataObject(info, kLegacyValuesKey, kLegacyValuesSubKey), mInternals(new CMetadataSourceInternals) {
	SRestoreCounts counts;
	sAddStoredEntries(sGetStoredMap(info), mInternals->mSourceItemIDs, counts);
	// Also true when the newer map held only zeros or invalid entries, so in that case the older
	// array is read too.
	if (mInternals->mSourceItemIDs.getCount() == 0)
		sAddLegacyEntries(info, mInternals->mSourceItemIDs, counts);
	if (counts.mInvalidEntryCount > 0)
		CReportWarningMessage(CString::format("Metadata Source - left out %u item-source entries that are not an "
		                                      "item id with a number; those items use their own values",
		                                      counts.mInvalidEntryCount),
		                      kWhatRestoring);
}

// The internals must exist before the assignment below writes into them.
CMetadataSource::CMetadataSource(const CMetadataSource& other)
    : CMetadataObject(), mInternals(new CMetadataSourceInternals) {
	*this = other;
}

CMetadataSource& CMetadataSource::operator=(const CMetadataSource& other) {
	if (this == &other)
		return *this;
	mInternals->mSourceItemIDs = other.mInternals->mSourceItemIDs;
	copyFrom(other);
	return *this;
}

CMetadataSource::~CMetadataSource() {
	delete mInternals;
}

void CMetadataSource::setSourceMetadataItemID(OSType itemID, OSType sourceItemID) {
	CString key = getItemIDKey(itemID);
	// Storing only nonzero ids keeps 0 out of the map, so 0 can always mean "no entry".
	if (sourceItemID != 0)
		mInternals->mSourceItemIDs.set(key, UInt32(sourceItemID));
	else if (mInternals->mSourceItemIDs.containsKey(key))
		mInternals->mSourceItemIDs.removeKey(key);
}

OSType CMetadataSource::getSourceMetadataItemID(OSType itemID) const {
	return mInternals->mSourceItemIDs.getUInt32(getItemIDKey(itemID));
}

OSType CMetadataSource::getResolvedSourceMetadataItemID(OSType itemID) const {
	OSType sourceItemID = getSourceMetadataItemID(itemID);
	// Example: no entry returns itemID; an entry of kExcludedItemID returns 1, which the resolver
	// treats as excluded.
	return (sourceItemID != 0) ? sourceItemID : itemID;
}

void CMetadataSource::removeAllSourceMetadataItemIDs() {
	mInternals->mSourceItemIDs.removeAll();
}

OSType CMetadataSource::getTypeID() const {
	return kTypeIDMetadataSource;
}

CMetadataValueProvider* CMetadataSource::copy() const {
	return new CMetadataSource(*this);
}

void CMetadataSource::setArray(OSType itemID, const CArrayX& value) {
	CMetadataObject::setArray(itemID, value);
	// Example: after TIT2 was excluded, setString for TIT2 removes the entry and the typed value
	// is used.
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setData(OSType itemID, const CData& value) {
	CMetadataObject::setData(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setDictionary(OSType itemID, const CDictionaryX& value) {
	CMetadataObject::setDictionary(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setFloat32(OSType itemID, const Float32& value) {
	CMetadataObject::setFloat32(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setFloat64(OSType itemID, const Float64& value) {
	CMetadataObject::setFloat64(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setSInt8(OSType itemID, const SInt8& value) {
	CMetadataObject::setSInt8(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setSInt16(OSType itemID, const SInt16& value) {
	CMetadataObject::setSInt16(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setSInt32(OSType itemID, const SInt32& value) {
	CMetadataObject::setSInt32(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setSInt64(OSType itemID, const SInt64& value) {
	CMetadataObject::setSInt64(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setUInt8(OSType itemID, const UInt8& value) {
	CMetadataObject::setUInt8(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setUInt16(OSType itemID, const UInt16& value) {
	CMetadataObject::setUInt16(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setUInt32(OSType itemID, const UInt32& value) {
	CMetadataObject::setUInt32(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setUInt64(OSType itemID, const UInt64& value) {
	CMetadataObject::setUInt64(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

void CMetadataSource::setString(OSType itemID, const CString& value) {
	CMetadataObject::setString(itemID, value);
	setSourceMetadataItemID(itemID, 0);
}

CDictionaryX CMetadataSource::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMetadataObject::getInfo(document);
	// A copy: the map goes on changing after the form has been taken.
	info.set(mSourceMetadataItemIDsMapKey, CDictionaryX(mInternals->mSourceItemIDs));
	return info;
}

bool CMetadataSource::isEqual(const CMetadataObject& other) const {
	if (!CMetadataObject::isEqual(other))
		return false;
	// Another kind of metadata object has no map to compare.
	const CMetadataSource* otherSource = dynamic_cast<const CMetadataSource*>(&other);
	if (otherSource == nullptr)
		return mInternals->mSourceItemIDs.getCount() == 0;
	return mInternals->mSourceItemIDs == otherSource->mInternals->mSourceItemIDs;
}
