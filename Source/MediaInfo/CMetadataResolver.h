// CMetadataResolver: the metadata an output file is written with, as one
// read-only provider. It combines the values the user specified in the
// processing settings' metadata source, the source's redirections and
// exclusions, and the media asset being processed (the fallback), read in
// whatever tag format it had. For an item a, every getter:
//   1. takes b, the item whose value is used for a (the source's
//      getResolvedSourceMetadataItemID);
//   2. gives the empty value when b excludes the item;
//   3. gives the source's value of b, when it has one;
//   4. else the fallback's value of b, when it has one;
//   5. else follows the registry's equivalence links of b in order, asking
//      each link's item first in the source, then in the fallback; the first
//      provider with a value supplies it (through the link's converter for
//      getData, getUInt32 and getString, when the link has one);
//   6. else gives the empty value.
// getData of a redirected item (b is not a) whose value is in the fallback
// goes through text: when a's item is editable as text and b's item has a
// text form, b's text is parsed by a's item and a's data is read from that, so
// a text-bearing item can feed a data-valued item of the output format (an
// ID3 comment record built from another item's text). Otherwise step 4 gives
// nothing and step 5 is tried.
//
// The resolver owns nothing: source, registry and fallback must outlive it
// and every copy of it.
#pragma once

#include "CMetadataValueProvider.h"

class CMetadataRegistry;
class CMetadataResolverInternals;
class CMetadataSource;

class CMetadataResolver : public CMetadataValueProvider {
public:
	CMetadataResolver(const CMetadataSource& source, const CMetadataRegistry& registry,
	                  const CMetadataValueProvider& fallback);
	// The same three objects.
	CMetadataResolver(const CMetadataResolver& other);
	CMetadataResolver& operator=(const CMetadataResolver&) = delete;
	~CMetadataResolver() override;

	// 'MVPr'.
	OSType getTypeID() const override;
	// Steps 1 to 5 without reading a value.
	bool hasValue(OSType itemID) const override;
	CArrayX getArray(OSType itemID) const override;
	CData getData(OSType itemID) const override;
	CDictionaryX getDictionary(OSType itemID) const override;
	Float32 getFloat32(OSType itemID) const override;
	Float64 getFloat64(OSType itemID) const override;
	SInt8 getSInt8(OSType itemID) const override;
	SInt16 getSInt16(OSType itemID) const override;
	SInt32 getSInt32(OSType itemID) const override;
	SInt64 getSInt64(OSType itemID) const override;
	UInt8 getUInt8(OSType itemID) const override;
	UInt16 getUInt16(OSType itemID) const override;
	UInt32 getUInt32(OSType itemID) const override;
	UInt64 getUInt64(OSType itemID) const override;
	CString getString(OSType itemID) const override;
	// False exactly for an item the source excludes, whether or not a value
	// exists: a writer tells an excluded item from one without a value so.
	bool isValueIncluded(OSType itemID) const override;
	// A new resolver over the same three objects; the caller owns it.
	CMetadataValueProvider* copy() const override;
	// The fallback's file bytes.
	CData getFileData(UInt64 position, UInt32 byteCount) const override;

private:
	CMetadataResolverInternals* mInternals;
};
