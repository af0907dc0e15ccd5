// CMetadataValueProvider: typed reading of metadata values by item id. All
// metadata (a tag field, a technical property of a file or track, a value
// typed for export) is kept as values under four-character item ids; a
// provider answers for each id with the value of the kind that the item's
// class reads.
//
// A getter never fails: an id without a value reads as the empty value of the
// getter's type (empty array, data, dictionary or string, 0, 0.0). hasValue is
// the only way to tell an absent value from an empty or zero one.
//
// This header also holds the vocabulary that all metadata code shares: the
// provider-type, data-type and item-flag codes, the name kinds and the
// dictionary key of an item id.
#pragma once

#include "CArrayX.h"
#include "CData.h"
#include "CDictionaryX.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

// Data-type codes: which kind of value an item holds in providers.
enum : OSType {
	kMetadataDataTypeString = sFourCharCode("Strn"),
	kMetadataDataTypeSInt8 = sFourCharCode("SI08"),
	kMetadataDataTypeSInt16 = sFourCharCode("SI16"),
	kMetadataDataTypeSInt32 = sFourCharCode("SI32"),
	kMetadataDataTypeSInt64 = sFourCharCode("SI64"),
	kMetadataDataTypeUInt8 = sFourCharCode("UI08"),
	kMetadataDataTypeUInt16 = sFourCharCode("UI16"),
	kMetadataDataTypeUInt32 = sFourCharCode("UI32"),
	kMetadataDataTypeUInt64 = sFourCharCode("UI64"),
	kMetadataDataTypeFloat32 = sFourCharCode("Fl32"),
	kMetadataDataTypeFloat64 = sFourCharCode("Fl64"),
	// A UInt64 shown as a byte count.
	kMetadataDataTypeByteCount = sFourCharCode("StSF"),
	// A Float64 absolute time in seconds from 1 January 2001 00:00 GMT.
	kMetadataDataTypeUniversalTime = sFourCharCode("UnTi"),
	// A Float64 interval in seconds.
	kMetadataDataTypeUniversalTimeInterval = sFourCharCode("UnTI"),
	// A time computed by the item from other values.
	kMetadataDataTypeTimeInfo = sFourCharCode("TInf"),
	// Data records of the tag formats.
	kMetadataDataTypeID3AttachedPicture = sFourCharCode("ID3P"),
	kMetadataDataTypeID3Comments = sFourCharCode("ID3C"),
	kMetadataDataTypeID3Data = sFourCharCode("ID3D"),
	kMetadataDataTypeID3UserDefinedText = sFourCharCode("ID3T"),
	kMetadataDataTypeID3UserDefinedURL = sFourCharCode("ID3U"),
	kMetadataDataTypeMP4CoverArt = sFourCharCode("MP4C"),
};

// Item flags.
enum : UInt32 {
	// Never copied from one provider to another by the registry.
	kMetadataItemFlagReadOnly = 1 << 0,
	// The value has a text form to show.
	kMetadataItemFlagHasStringValue = 1 << 1,
	// The text form can be edited and parsed back.
	kMetadataItemFlagEditable = 1 << 2,
	// The interface has an editor sheet of its own for the item.
	kMetadataItemFlagHasCustomEditor = 1 << 3,
};

// Name kinds of CMetadataItem::getName; any other kind names nothing.
enum : UInt32 {
	kMetadataItemNameKindPlain = 0,
	// The plain name with the family in parentheses: "Title (ID3 Tag)".
	kMetadataItemNameKindQualified = 1,
};

class CMetadataValueProvider {
public:
	// Provider-type codes (getTypeID): code that needs a particular provider
	// class switches on them.
	enum : OSType {
		kTypeIDMetadataMap = sFourCharCode("MMap"),
		kTypeIDMetadataObject = sFourCharCode("MVSt"),
		kTypeIDMetadataSource = sFourCharCode("MSrc"),
		kTypeIDMetadataResolver = sFourCharCode("MVPr"),
		kTypeIDMediaInfo = sFourCharCode("MeIn"),
		kTypeIDAudioTrackMediaInfo = sFourCharCode("CAMI"),
		kTypeIDVideoTrackMediaInfo = sFourCharCode("CVMI"),
		kTypeIDFileMediaInfo = sFourCharCode("CFMI"),
		kTypeIDMediaAsset = sFourCharCode("MeAs"),
	};

	CMetadataValueProvider() = default;
	CMetadataValueProvider(const CMetadataValueProvider&) = default;
	CMetadataValueProvider& operator=(const CMetadataValueProvider&) = default;
	virtual ~CMetadataValueProvider();

	virtual OSType getTypeID() const = 0;
	virtual bool hasValue(OSType itemID) const = 0;
	virtual CArrayX getArray(OSType itemID) const = 0;
	virtual CData getData(OSType itemID) const = 0;
	virtual CDictionaryX getDictionary(OSType itemID) const = 0;
	virtual Float32 getFloat32(OSType itemID) const = 0;
	virtual Float64 getFloat64(OSType itemID) const = 0;
	virtual SInt8 getSInt8(OSType itemID) const = 0;
	virtual SInt16 getSInt16(OSType itemID) const = 0;
	virtual SInt32 getSInt32(OSType itemID) const = 0;
	virtual SInt64 getSInt64(OSType itemID) const = 0;
	virtual UInt8 getUInt8(OSType itemID) const = 0;
	virtual UInt16 getUInt16(OSType itemID) const = 0;
	virtual UInt32 getUInt32(OSType itemID) const = 0;
	virtual UInt64 getUInt64(OSType itemID) const = 0;
	virtual CString getString(OSType itemID) const = 0;
	// Whether a value for the item may be used at all. True here; only a
	// provider that can exclude items answers otherwise, so that a writer can
	// tell an excluded item from one without a value.
	virtual bool isValueIncluded(OSType itemID) const;
	// A new provider of the same class with the same content; the caller owns
	// it.
	virtual CMetadataValueProvider* copy() const = 0;
	// Bytes of the media file behind the provider (large values such as
	// pictures are recorded only by position and length). Empty here: a
	// provider without a file has none.
	virtual CData getFileData(UInt64 position, UInt32 byteCount) const;

	// The dictionary key of an item id wherever values or per-item settings
	// are stored in a dictionary: the four characters, unquoted ('TIT2' is
	// "TIT2", 'MP4 ' keeps its trailing space).
	static CString getItemIDKey(OSType itemID);
};

// Lists of providers and storages refer to objects owned elsewhere: they are
// made without a dispose proc and never delete their items.
using CMetadataValueProviderArray = TPtrArray<const CMetadataValueProvider*>;
