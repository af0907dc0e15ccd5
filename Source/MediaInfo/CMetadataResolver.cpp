/*
 * Implements the resolver's read order through CMetadataResolverInternals, which holds references
 * to the source, registry and fallback and is the only state a resolver has. locate decides where
 * the value of the redirected item b lies, and findEquivalent searches the registry's links when
 * neither provider has b. hasValue, getData and the template resolve each start with locate and
 * differ in what they do with its answer. Only getData adds the text bridge, and only getData,
 * getUInt32 and getString pass a link reader so that a link's converter can shape the value.
 */
#include "CMetadataResolver.h"

#include "CMetadataMap.h"
#include "CMetadataRegistry.h"
#include "CMetadataSource.h"

namespace {

// A pointer to one of the provider's typed getters; resolve applies it to whichever provider was
// chosen, so one template serves every typed getter except getData.
template <typename T>
using SGetter = T (CMetadataValueProvider::*)(OSType itemID) const;

// Reads the value of an equivalent item through its link; null reads it with
// the getter unchanged.
template <typename T>
using SLinkReader = T (*)(const SEquivalentMetadataItemInfo& link, const CMetadataValueProvider& provider);

// With a converter, the link's item id and the provider that holds it go to the converter, which
// returns the value; without one, the provider's own getData reads the linked item.
CData sReadDataLink(const SEquivalentMetadataItemInfo& link, const CMetadataValueProvider& provider) {
	OSType itemID = link.mItem->getID();
	return (link.mDataConverter != nullptr) ? link.mDataConverter(itemID, provider) : provider.getData(itemID);
}

UInt32 sReadUInt32Link(const SEquivalentMetadataItemInfo& link, const CMetadataValueProvider& provider) {
	OSType itemID = link.mItem->getID();
	return (link.mUInt32Converter != nullptr) ? link.mUInt32Converter(itemID, provider) : provider.getUInt32(itemID);
}

CString sReadStringLink(const SEquivalentMetadataItemInfo& link, const CMetadataValueProvider& provider) {
	OSType itemID = link.mItem->getID();
	return (link.mStringConverter != nullptr) ? link.mStringConverter(itemID, provider) : provider.getString(itemID);
}

} // namespace

// Copies share the same three referenced objects, so copying a resolver never duplicates the
// source, registry or fallback.
class CMetadataResolverInternals {
public:
	// Where steps 1 to 4 find the value.
	enum class EPlace { kExcluded, kSource, kFallback, kElsewhere };

	CMetadataResolverInternals(const CMetadataSource& source, const CMetadataRegistry& registry,
	                           const CMetadataValueProvider& fallback)
	    : mSource(source), mRegistry(registry), mFallback(fallback) {}

	// Steps 1 to 4; b is the item whose value is used.
	EPlace locate(OSType itemID, OSType& b) const {
		// Example: a source entry 'TIT2' -> 'TALB' gives b = 'TALB'; no entry gives b = 'TIT2'; an
		// entry of kExcludedItemID (1) stops here.
		b = mSource.getResolvedSourceMetadataItemID(itemID);
		if (b == CMetadataSource::kExcludedItemID)
			return EPlace::kExcluded;
		// Both providers are asked about b, not itemID, so a redirected item reads the target
		// item's value from either provider.
		if (mSource.hasValue(b))
			return EPlace::kSource;
		if (mFallback.hasValue(b))
			return EPlace::kFallback;
		return EPlace::kElsewhere;
	}

	// Step 5: the first link of b whose item has a value, source first, and
	// the provider that has it; false when none has.
	bool findEquivalent(OSType b, const SEquivalentMetadataItemInfo*& link,
	                    const CMetadataValueProvider*& provider) const {
		// Links form the outer loop and providers the inner one. With links L1 and L2, where L1
		// has a value only in the fallback and L2 has one in the source, L1 from the fallback
		// wins.
		CEquivalentMetadataItemInfoArray links = mRegistry.getEquivalentItemInfos(b);
		const CMetadataValueProvider* providers[] = {&mSource, &mFallback};
		for (const SEquivalentMetadataItemInfo* candidate : links)
			for (const CMetadataValueProvider* candidateProvider : providers)
				if (candidate->mItem->hasValue(*candidateProvider)) {
					link = candidate;
					provider = candidateProvider;
					return true;
				}
		return false;
	}

	template <typename T>
	T readEquivalent(OSType b, SGetter<T> getter, SLinkReader<T> readLink) const {
		const SEquivalentMetadataItemInfo* link = nullptr;
		const CMetadataValueProvider* provider = nullptr;
		// No provider has any link's item: the type's empty value, as step 6 requires.
		if (!findEquivalent(b, link, provider))
			return T();
		// A link reader lets the link's converter shape the value; otherwise the provider's getter
		// reads the linked item's id directly.
		if (readLink != nullptr)
			return readLink(*link, *provider);
		return (provider->*getter)(link->mItem->getID());
	}

	template <typename T>
	T resolve(OSType itemID, SGetter<T> getter, SLinkReader<T> readLink = nullptr) const {
		OSType b = 0;
		// locate always sets b, so every case below reads the redirected item, never itemID
		// itself.
		switch (locate(itemID, b)) {
		case EPlace::kExcluded:
			return T();
		case EPlace::kSource:
			// The getter is virtual, so the source's own override answers for b.
			return (static_cast<const CMetadataValueProvider&>(mSource).*getter)(b);
		case EPlace::kFallback:
			return (mFallback.*getter)(b);
		case EPlace::kElsewhere:
			break;
		}
		// Only the kElsewhere case reaches here.
		return readEquivalent(b, getter, readLink);
	}

	// The data of item a made from the text of item b in the fallback, when
	// a's item parses text and b's item has one. Items named only by a stored
	// map may be unknown here; they take no part.
	bool bridgeData(OSType a, OSType b, CData& data) const {
		const CMetadataItem* target = mRegistry.getItem(a);
		const CMetadataItem* source = mRegistry.getItem(b);
		// Ids unknown to the registry give null items; the bridge also needs a target that parses
		// text and a source item that has a text form.
		if ((target == nullptr) || (source == nullptr) || !target->isEditable() || !source->hasStringValue())
			return false;
		// a's item parses b's text into a throwaway map and a's data is then read from it, so
		// neither provider is changed.
		CMetadataMap scratch;
		target->setValueString(source->getValueString(mFallback, false), scratch);
		data = scratch.getData(a);
		return true;
	}

	const CMetadataSource& mSource;
	const CMetadataRegistry& mRegistry;
	const CMetadataValueProvider& mFallback;
};

CMetadataResolver::CMetadataResolver(const CMetadataSource& source, const CMetadataRegistry& registry,
                                     const CMetadataValueProvider& fallback)
    : mInternals(new CMetadataResolverInternals(source, registry, fallback)) {}

// The new internals copy the three references; each resolver deletes only its own internals in the
// destructor.
CMetadataResolver::CMetadataResolver(const CMetadataResolver& other)
    : CMetadataValueProvider(other), mInternals(new CMetadataResolverInternals(*other.mInternals)) {}

CMetadataResolver::~CMetadataResolver() {
	delete mInternals;
}

OSType CMetadataResolver::getTypeID() const {
	return kTypeIDMetadataResolver;
}

// Same order as the getters, but a found link counts as a value without being read; the text
// bridge of getData is not considered.
bool CMetadataResolver::hasValue(OSType itemID) const {
	OSType b = 0;
	switch (mInternals->locate(itemID, b)) {
	case CMetadataResolverInternals::EPlace::kExcluded:
		return false;
	case CMetadataResolverInternals::EPlace::kSource:
	case CMetadataResolverInternals::EPlace::kFallback:
		return true;
	case CMetadataResolverInternals::EPlace::kElsewhere:
		break;
	}
	const SEquivalentMetadataItemInfo* link = nullptr;
	const CMetadataValueProvider* provider = nullptr;
	return mInternals->findEquivalent(b, link, provider);
}

CArrayX CMetadataResolver::getArray(OSType itemID) const {
	return mInternals->resolve<CArrayX>(itemID, &CMetadataValueProvider::getArray);
}

CData CMetadataResolver::getData(OSType itemID) const {
	OSType b = 0;
	switch (mInternals->locate(itemID, b)) {
	case CMetadataResolverInternals::EPlace::kExcluded:
		return CData();
	case CMetadataResolverInternals::EPlace::kSource:
		return static_cast<const CMetadataValueProvider&>(mInternals->mSource).getData(b);
	case CMetadataResolverInternals::EPlace::kFallback: {
		// Not redirected: the fallback's data for the item itself, with no conversion needed.
		if (b == itemID)
			return mInternals->mFallback.getData(b);
		CData data;
		// When the bridge does not apply, the fallback's value of b is passed over and step 5 is
		// tried.
		if (mInternals->bridgeData(itemID, b, data))
			return data;
		break;
	}
	case CMetadataResolverInternals::EPlace::kElsewhere:
		break;
	}
	return mInternals->readEquivalent<CData>(b, &CMetadataValueProvider::getData, sReadDataLink);
}

CDictionaryX CMetadataResolver::getDictionary(OSType itemID) const {
	return mInternals->resolve<CDictionaryX>(itemID, &CMetadataValueProvider::getDictionary);
}

Float32 CMetadataResolver::getFloat32(OSType itemID) const {
	return mInternals->resolve<Float32>(itemID, &CMetadataValueProvider::getFloat32);
}

Float64 CMetadataResolver::getFloat64(OSType itemID) const {
	return mInternals->resolve<Float64>(itemID, &CMetadataValueProvider::getFloat64);
}

SInt8 CMetadataResolver::getSInt8(OSType itemID) const {
	return mInternals->resolve<SInt8>(itemID, &CMetadataValueProvider::getSInt8);
}

SInt16 CMetadataResolver::getSInt16(OSType itemID) const {
	return mInternals->resolve<SInt16>(itemID, &CMetadataValueProvider::getSInt16);
}

SInt32 CMetadataResolver::getSInt32(OSType itemID) const {
	return mInternals->resolve<SInt32>(itemID, &CMetadataValueProvider::getSInt32);
}

SInt64 CMetadataResolver::getSInt64(OSType itemID) const {
	return mInternals->resolve<SInt64>(itemID, &CMetadataValueProvider::getSInt64);
}

UInt8 CMetadataResolver::getUInt8(OSType itemID) const {
	return mInternals->resolve<UInt8>(itemID, &CMetadataValueProvider::getUInt8);
}

UInt16 CMetadataResolver::getUInt16(OSType itemID) const {
	return mInternals->resolve<UInt16>(itemID, &CMetadataValueProvider::getUInt16);
}

UInt32 CMetadataResolver::getUInt32(OSType itemID) const {
	return mInternals->resolve<UInt32>(itemID, &CMetadataValueProvider::getUInt32, sReadUInt32Link);
}

UInt64 CMetadataResolver::getUInt64(OSType itemID) const {
	return mInternals->resolve<UInt64>(itemID, &CMetadataValueProvider::getUInt64);
}

CString CMetadataResolver::getString(OSType itemID) const {
	return mInternals->resolve<CString>(itemID, &CMetadataValueProvider::getString, sReadStringLink);
}

// Only the source's map decides; whether any provider has a value plays no part.
bool CMetadataResolver::isValueIncluded(OSType itemID) const {
	return mInternals->mSource.getResolvedSourceMetadataItemID(itemID) != CMetadataSource::kExcludedItemID;
}

CMetadataValueProvider* CMetadataResolver::copy() const {
	return new CMetadataResolver(*this);
}

// Neither the source nor the registry is consulted; position and byteCount go to the fallback
// unchanged.
CData CMetadataResolver::getFileData(UInt64 position, UInt32 byteCount) const {
	return mInternals->mFallback.getFileData(position, byteCount);
}
