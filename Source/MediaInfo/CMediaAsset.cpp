#include "CMediaAsset.h"

#include "CArchiveDocument.h"
#include "CFileX.h"
#include "CMediaAssetLibrary.h"
#include "SDateTime.h"
#include "SMediaFileAccess.h"

#include <algorithm>
#include <limits>

class CMediaAssetInternals {
public:
	explicit CMediaAssetInternals(CMediaAssetLibrary* library) : mLibrary(library) {}

	CMediaAssetLibrary* mLibrary = nullptr;
	SInt32 mAvailability = CMediaAsset::kAvailabilityNoFiles;
	UInt32 mID = 0;
};

namespace {

const CString kIDKey("ID");

// Assets are read with the flags of their library; any of them set reads the
// tracks without their codec settings.
bool sIgnoreCodecSettings(UInt32 flags) {
	return flags != 0;
}

} // namespace

CMediaAsset::CMediaAsset() : mInternals(new CMediaAssetInternals(nullptr)) {}

CMediaAsset::CMediaAsset(CMediaAssetLibrary* library) : mInternals(new CMediaAssetInternals(library)) {
	if (library != nullptr)
		library->addMediaAsset(this);
	setFloat64(kAddedDateItemID, sGetCurrentTime());
}

CMediaAsset::CMediaAsset(CMediaAssetLibrary* library, const CDictionaryX& info, UInt32 flags)
    : CMultiFileMediaInfo(info, sIgnoreCodecSettings(flags)), mInternals(new CMediaAssetInternals(library)) {
	if (library != nullptr)
		library->addMediaAsset(this);
	UInt32 assetID = getIDFromDictionary(info);
	if ((assetID == 0) && (library != nullptr))
		assetID = library->takeNextAssetID();
	mInternals->mID = assetID;
	updateAvailability();
}

CMediaAsset::CMediaAsset(const CMultiFileMediaInfo& mediaInfo) : mInternals(new CMediaAssetInternals(nullptr)) {
	CMultiFileMediaInfo::operator=(mediaInfo);
}

CMediaAsset::~CMediaAsset() {
	delete mInternals;
}

CMediaAsset& CMediaAsset::operator=(const CMediaAsset& other) {
	if (this == &other)
		return *this;
	mInternals->mAvailability = other.mInternals->mAvailability;
	CMultiFileMediaInfo::operator=(other);
	setLibraryModified();
	return *this;
}

bool CMediaAsset::operator==(const CMediaAsset& other) const {
	return CMultiFileMediaInfo::isEqual(other);
}

OSType CMediaAsset::getTypeID() const {
	return kTypeIDMediaAsset;
}

CMetadataValueProvider* CMediaAsset::copy() const {
	CMediaAsset* asset = new CMediaAsset;
	*asset = *this;
	return asset;
}

CData CMediaAsset::getFileData(UInt64 position, UInt32 byteCount) const {
	if ((getFileMediaInfoCount() == 0) || (mInternals->mLibrary == nullptr) || (byteCount == 0))
		return CData::mEmpty;
	const CString& name = getFileMediaInfoAtIndex(0)->getFilename();
	if (!CMediaAssetLibrary::isFolderItemName(name))
		return CData::mEmpty;

	CFileX file(mInternals->mLibrary->getLocation(), name);
	// Picture references of a document read from the asset's file: only a
	// regular file is opened, so that a pipe put in its place cannot block.
	if (!SMediaFileAccess::mayBeOpened(file.getPath()) || (file.openRegularFile(1) != 0))
		return CData::mEmpty;
	// A position past what a signed offset holds is past every file's end.
	if ((position > UInt64(std::numeric_limits<SInt64>::max())) || (file.setPos(0, SInt64(position)) != 0))
		return CData::mEmpty;
	// Only what the file holds past the position is read, so that a length
	// taken from a damaged record never allocates more than the file has.
	UInt64 size = file.getSize();
	if (position >= size)
		return CData::mEmpty;
	UInt64 count = std::min<UInt64>(byteCount, size - position);
	UInt64 error = 0;
	CData data = file.readData(count, error);
	return (error == 0) ? data : CData::mEmpty;
}

// Setters: the value is stored, then the library learns that it changed.
#define MEDIA_ASSET_SETTER(Type, setter)                                                                               \
	void CMediaAsset::setter(OSType itemID, const Type& value) {                                                       \
		CMultiFileMediaInfo::setter(itemID, value);                                                                    \
		setLibraryModified();                                                                                          \
	}

MEDIA_ASSET_SETTER(CData, setData)
MEDIA_ASSET_SETTER(CDictionaryX, setDictionary)
MEDIA_ASSET_SETTER(Float32, setFloat32)
MEDIA_ASSET_SETTER(Float64, setFloat64)
MEDIA_ASSET_SETTER(SInt8, setSInt8)
MEDIA_ASSET_SETTER(SInt16, setSInt16)
MEDIA_ASSET_SETTER(SInt32, setSInt32)
MEDIA_ASSET_SETTER(SInt64, setSInt64)
MEDIA_ASSET_SETTER(UInt8, setUInt8)
MEDIA_ASSET_SETTER(UInt16, setUInt16)
MEDIA_ASSET_SETTER(UInt32, setUInt32)
MEDIA_ASSET_SETTER(UInt64, setUInt64)
MEDIA_ASSET_SETTER(CString, setString)

#undef MEDIA_ASSET_SETTER

void CMediaAsset::removeValue(OSType itemID) {
	CMultiFileMediaInfo::removeValue(itemID);
	setLibraryModified();
}

void CMediaAsset::removeAllValues() {
	CMultiFileMediaInfo::removeAllValues();
	setLibraryModified();
}

CDictionaryX CMediaAsset::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMultiFileMediaInfo::getInfo(document);
	info.set(kIDKey, getID());
	return info;
}

void CMediaAsset::addFileMediaInfo(CFileMediaInfo* fileMediaInfo) {
	CMultiFileMediaInfo::addFileMediaInfo(fileMediaInfo);
	updateAvailability();
	setLibraryModified();
}

CMediaAssetLibrary* CMediaAsset::getMediaAssetLibrary() const {
	return mInternals->mLibrary;
}

UInt32 CMediaAsset::getID() const {
	if ((mInternals->mID == 0) && (mInternals->mLibrary != nullptr))
		mInternals->mID = mInternals->mLibrary->takeNextAssetID();
	return mInternals->mID;
}

SInt32 CMediaAsset::getAvailability() const {
	return mInternals->mAvailability;
}

TPtrArray<CFileX*> CMediaAsset::getFiles() const {
	TPtrArray<CFileX*> files(true);
	if (mInternals->mLibrary == nullptr)
		return files;
	const CFolderX& folder = mInternals->mLibrary->getLocation();
	for (UInt32 i = 0; i < getFileMediaInfoCount(); i++) {
		const CString& name = getFileMediaInfoAtIndex(i)->getFilename();
		if (CMediaAssetLibrary::isFolderItemName(name))
			files.add(new CFileX(folder, name));
		else
			// Keeps the files in channel order without naming anything
			// outside the folder.
			files.add(new CFileX(CURLX(CString::mEmpty, false, CURLX::kPathStylePOSIX)));
	}
	return files;
}

CDictionaryX CMediaAsset::getMediaAssetReference(const CArchiveDocument* document) const {
	if (mInternals->mLibrary == nullptr)
		return (document != nullptr) ? document->getRootDictionaryX() : CDictionaryX();
	return mInternals->mLibrary->getMediaAssetReference(*this, document);
}

void CMediaAsset::updateAvailability() {
	UInt32 fileCount = getFileMediaInfoCount();
	CMediaAssetLibrary* library = mInternals->mLibrary;
	if (fileCount == 0) {
		mInternals->mAvailability = kAvailabilityNoFiles;
		return;
	}
	if ((library == nullptr) || !library->isOnline()) {
		mInternals->mAvailability = kAvailabilityMissing;
		return;
	}
	mInternals->mAvailability = kAvailabilityAvailable;
	for (UInt32 i = 0; i < fileCount; i++) {
		const CString& name = getFileMediaInfoAtIndex(i)->getFilename();
		// The names come from a document too: a FIFO, device or socket under
		// such a name is no file of the asset (opening it could block for
		// good), as it would not be one that the importer took.
		if (!CMediaAssetLibrary::isFolderItemName(name) ||
		    !SMediaFileAccess::mayBeOpened(CFileX(library->getLocation(), name).getPath())) {
			mInternals->mAvailability = kAvailabilityMissing;
			return;
		}
	}
}

void CMediaAsset::setLibraryModified() {
	if (mInternals->mLibrary != nullptr)
		mInternals->mLibrary->setModified(true);
}

UInt32 CMediaAsset::getIDFromDictionary(const CDictionaryX& info) {
	return info.getUInt32(kIDKey, 0);
}

CString CMediaAsset::getFilenamesStringFromDictionary(const CDictionaryX& info) {
	CMultiFileMediaInfo mediaInfo(info, false);
	return (mediaInfo.getFileMediaInfoCount() > 0) ? mediaInfo.getFilenamesString() : CString::mEmpty;
}

CString CMediaAsset::getCDNameTrackIndexFromDictionary(const CDictionaryX& info) {
	CMultiFileMediaInfo mediaInfo(info, false);
	return mediaInfo.getString(kCDNameTrackIndexItemID);
}
