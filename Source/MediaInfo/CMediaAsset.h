// CMediaAsset: one item of media as the user sees it: one audio or movie
// file, or a group of split single-channel files that together make one
// multichannel recording. It is the multi-file media information of those
// files, owned by one CMediaAssetLibrary, with an ID unique within that
// library and the availability of its files.
//
// The files are named, not located: each file information holds a name, and
// every file lies in the location folder of the asset's library. A name that
// cannot stand for an item directly inside a folder ("", ".", "..", or one
// holding "/" or NUL, as only a damaged document holds) names no file: the
// file counts as missing.
//
// Every change of a value (array values excepted), of the files or of the
// content marks the library modified; an asset without a library marks
// nothing. Code that changes an asset otherwise (the analyzer's levels) calls
// setLibraryModified itself.
//
// Dictionary form: the CMultiFileMediaInfo form plus "ID" (UInt32, 1 or
// more: an asset without an ID takes one from its library when written).
// Neither the availability nor the library is stored.
#pragma once

#include "CMultiFileMediaInfo.h"
#include "TArray.h"

class CArchiveDocument;
class CFileX;
class CMediaAssetInternals;
class CMediaAssetLibrary;

class CMediaAsset : public CMultiFileMediaInfo {
public:
	// Availability.
	enum : SInt32 {
		kAvailabilityNoFiles = 0,
		// A file is missing, or the library's folder is offline.
		kAvailabilityMissing = 1,
		kAvailabilityAvailable = 2,
	};

	// Float64 absolute time (seconds from 1 January 2001) at which the asset
	// was made for its library.
	static constexpr OSType kAddedDateItemID = sFourCharCode("MAAd");
	// Text "CD Name/Track/Index".
	static constexpr OSType kCDNameTrackIndexItemID = sFourCharCode("DBdt");

	// A new asset without files that adds itself to the library (which owns
	// it from then on and is marked modified) and records the time as its
	// added date. A null library gives an asset of no library.
	explicit CMediaAsset(CMediaAssetLibrary* library);
	// From the dictionary form (flags other than 0 read the tracks without
	// their codec settings). The asset adds itself to the library; a stored
	// ID of 0 or none is replaced by the library's next ID; the availability
	// is computed.
	CMediaAsset(CMediaAssetLibrary* library, const CDictionaryX& info, UInt32 flags);
	// An asset of no library, ID 0 and availability 0 with a copy of the
	// media information.
	explicit CMediaAsset(const CMultiFileMediaInfo& mediaInfo);
	CMediaAsset(const CMediaAsset&) = delete;
	// Does not take the asset out of its library's list: removal goes
	// through the library.
	~CMediaAsset() override;

	// Copies the other's availability and media information (deeply), then
	// marks this asset's library modified; the ID and the library stay.
	CMediaAsset& operator=(const CMediaAsset& other);
	// The same number of files, equal file informations, equal media
	// information.
	bool operator==(const CMediaAsset& other) const;

	// 'MeAs'.
	OSType getTypeID() const override;
	// A new asset of no library with ID 0, assigned from this one; the caller
	// owns it.
	CMetadataValueProvider* copy() const override;
	// Up to byteCount bytes of the first file from position (fewer at its
	// end). Empty data when there is no file or library, or when the file
	// cannot be opened, positioned or read; never an error.
	CData getFileData(UInt64 position, UInt32 byteCount) const override;

	void setData(OSType itemID, const CData& value) override;
	void setDictionary(OSType itemID, const CDictionaryX& value) override;
	void setFloat32(OSType itemID, const Float32& value) override;
	void setFloat64(OSType itemID, const Float64& value) override;
	void setSInt8(OSType itemID, const SInt8& value) override;
	void setSInt16(OSType itemID, const SInt16& value) override;
	void setSInt32(OSType itemID, const SInt32& value) override;
	void setSInt64(OSType itemID, const SInt64& value) override;
	void setUInt8(OSType itemID, const UInt8& value) override;
	void setUInt16(OSType itemID, const UInt16& value) override;
	void setUInt32(OSType itemID, const UInt32& value) override;
	void setUInt64(OSType itemID, const UInt64& value) override;
	void setString(OSType itemID, const CString& value) override;
	// From the asset and every file information.
	void removeValue(OSType itemID) override;
	void removeAllValues() override;

	// Assigns an ID first when the asset has none (and has a library).
	CDictionaryX getInfo(const CArchiveDocument& document) const override;
	// Takes ownership of the file information, then recomputes the
	// availability.
	void addFileMediaInfo(CFileMediaInfo* fileMediaInfo) override;

	// The owning library; null for an asset of no library.
	CMediaAssetLibrary* getMediaAssetLibrary() const;
	// The ID, taken from the library on first use; 0 for an asset of no
	// library that has none.
	UInt32 getID() const;
	// As last computed (kAvailability...).
	SInt32 getAvailability() const;
	// One new file per file information, in order, each the file of that
	// name in the library's location folder (a name that names no file gives
	// a file without a path, which never opens). Empty without a library.
	// The array owns the files.
	TPtrArray<CFileX*> getFiles() const;
	// The reference dictionary ("libraryName", "objectID") made by the
	// library, created in the document when one is given; an empty
	// dictionary for an asset of no library.
	CDictionaryX getMediaAssetReference(const CArchiveDocument* document = nullptr) const;

	// 0 without files; 1 when the library is offline or a file is missing; 2
	// when every file is present in the library's folder.
	void updateAvailability();
	// Marks the owning library modified (nothing without one).
	void setLibraryModified();

	// Readers of the dictionary form that make no asset: the "ID" (0 when
	// absent); the file names joined by ", " (empty without files); the
	// text of 'DBdt'.
	static UInt32 getIDFromDictionary(const CDictionaryX& info);
	static CString getFilenamesStringFromDictionary(const CDictionaryX& info);
	static CString getCDNameTrackIndexFromDictionary(const CDictionaryX& info);

private:
	// No library, no ID, availability 0, no added date (for copy).
	CMediaAsset();

	CMediaAssetInternals* mInternals;
};
