// CMediaAssetCollection: a list of media assets with metadata values of its
// own and a modified flag. An owning collection deletes the assets it
// removes and those still listed when it goes; a borrowing one never deletes
// any. Its one subclass, CMediaAssetLibrary, owns the assets of one folder.
//
// Every change of assets or values marks the collection modified, even one
// that changes nothing (adding an asset already listed, removing one that is
// not).
//
// Dictionary form: "metadataMapInfo" (when it holds values) and
// "mediaAssets" (when it lists assets): an owning collection writes each
// asset's full dictionary, a borrowing one each asset's reference dictionary
// ("libraryName", "objectID"). Older documents kept the values under
// "metaData" and the assets under "objects2"; they are read when the newer
// keys are absent or empty.
#pragma once

#include "CMediaAssetArray.h"
#include "CMetadataObject.h"

class CArchiveDocument;
class CMediaAsset;
class CMediaAssetCollectionInternals;

class CMediaAssetCollection : public CMetadataObject {
public:
	// Makes an asset from one stored asset dictionary (null: none); the
	// collection appends what it answers.
	using CreateMediaAssetProc = CMediaAsset* (*)(const CDictionaryX& info, void* userData);

	// The values from the dictionary; when a proc is given, each asset
	// dictionary of "mediaAssets" (else "objects2") is handed to it and
	// every asset it makes is appended (an owning collection skips one it
	// already lists). Not modified.
	CMediaAssetCollection(const CDictionaryX& info, bool ownsAssets,
	                      CreateMediaAssetProc createMediaAssetProc = nullptr, void* userData = nullptr);
	CMediaAssetCollection(const CMediaAssetCollection&) = delete;
	// Deletes the listed assets when owning.
	~CMediaAssetCollection() override;

	// Lists the other's assets, borrowing them (the other, or its library,
	// keeps owning them: two owners would delete them twice), after letting
	// go of its own (deleted when owning); copies the other's values; marks
	// itself modified.
	CMediaAssetCollection& operator=(const CMediaAssetCollection& other);

	// A new borrowing collection of the same assets with a copy of the
	// values, marked modified; the caller owns it. (A library's copy is such
	// a plain collection too.)
	CMetadataValueProvider* copy() const override;

	void setArray(OSType itemID, const CArrayX& value) override;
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
	void removeValue(OSType itemID) override;
	void removeAllValues() override;

	CDictionaryX getInfo(const CArchiveDocument& document) const override;

	virtual bool isModified() const;
	virtual void setModified(bool modified);
	// Appends the asset unless listed (a null asset fails the internal
	// check); an owning collection owns it from then on.
	virtual void addMediaAsset(CMediaAsset* asset);
	// Appends each asset not yet listed.
	virtual void addMediaAssets(const CMediaAssetArray& assets);
	// Takes the asset out of the list when listed, deleting it when owning.
	virtual void removeMediaAsset(CMediaAsset* asset);
	// Takes each listed asset of the array out, deleting it when owning.
	virtual void removeMediaAssets(const CMediaAssetArray& assets);
	virtual void removeAllMediaAssets();

	bool ownsMediaAssets() const;
	// A new borrowing array of the listed assets, in order of addition.
	CMediaAssetArray getMediaAssets() const;
	UInt32 getMediaAssetCount() const;
	bool containsMediaAsset(const CMediaAsset* asset) const;

protected:
	// The dictionaries stored under key, else (when that is absent or empty)
	// under olderKey. A value that is no array of dictionaries gives none,
	// with a warning.
	static CArrayX getDictionaryArray(const CDictionaryX& info, const CString& key, const CString& olderKey);

private:
	CMediaAssetCollectionInternals* mInternals;
};
