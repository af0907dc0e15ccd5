/*
 * Implements the writable file type record that the registry owns: its fixed type code, name and
 * procs, an optional interface dialog, the forced-rate flag, and its audio and video codec lists.
 * All state lives in an internals object created by the constructor and deleted by the destructor,
 * so each write info must have a single owner. Codec records are owned by name-sorted lists that
 * keep adding order for lookups and build a sorted pointer view lazily for indexed reads. The
 * extensions proc's output is filtered before it is returned, and the settings dialog edits a copy
 * of the record.
 */
#include "CMediaFileWriteInfo.h"

#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CData.h"
#include "CErrors.h"
#include "CMediaFileWriteVideoCodecInfo.h"
#include "SMediaFileExtension.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Type and codec names sort as the interface shows them.
constexpr UInt32 kNameCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

// Items in the order of adding, and a view sorted by name that is made again
// on the first indexed read after an addition.
template <typename T>
class TNameSortedList {
public:
	// The raw pointer is taken before the move, because item is empty afterwards; clearing mSorted
	// makes the next indexed read rebuild the view with the new item.
	T* add(std::unique_ptr<T> item) {
		T* added = item.get();
		mItems.push_back(std::move(item));
		mSorted.clear();
		return added;
	}

	UInt32 getCount() const { return UInt32(mItems.size()); }

	// Staleness is judged by size alone, which works because items are only ever added: three
	// sorted items plus one add leave mSorted empty, 0 differs from 4, and the view is rebuilt.
	T* getAtSortedIndex(UInt32 index) const {
		if (AssertFailIf(index >= mItems.size()))
			return nullptr;
		if (mSorted.size() != mItems.size()) {
			mSorted.clear();
			for (const std::unique_ptr<T>& item : mItems)
				mSorted.push_back(item.get());
			// A stable sort keeps items with equal names in adding order.
			std::stable_sort(mSorted.begin(), mSorted.end(), [](const T* item1, const T* item2) {
				return item1->getName().compare(item2->getName(), kNameCompareFlags) < 0;
			});
		}
		return mSorted[index];
	}

	// Scans in adding order, not name order, so with duplicate ids or names the earliest added
	// item is found.
	template <typename P>
	T* findFirst(P predicate) const {
		for (const std::unique_ptr<T>& item : mItems)
			if (predicate(*item))
				return item.get();
		return nullptr;
	}

private:
	std::vector<std::unique_ptr<T>> mItems;
	// Non-owning pointers into mItems, rebuilt from the const indexed read. They stay valid when
	// mItems grows, because the vector moves only the unique_ptrs and not the items.
	mutable std::vector<T*> mSorted;
};

} // namespace

class CMediaFileWriteInfoInternals {
public:
	CMediaFileWriteInfoInternals(OSType fileType, const CString& name, CMediaFileExtensionsProc extensionsProc,
	                             CMediaFileWriteCreateProc createProc, CMediaFileSettingsUIProc settingsUIProc)
	    : mFileType(fileType), mName(name), mExtensionsProc(extensionsProc), mCreateProc(createProc),
	      mSettingsUIProc(settingsUIProc) {}

	OSType mFileType = 0;
	CString mName;
	CMediaFileExtensionsProc mExtensionsProc = nullptr;
	CMediaFileWriteCreateProc mCreateProc = nullptr;
	CMediaFileSettingsUIProc mSettingsUIProc = nullptr;
	// Empty until the interface attaches one, so runSettingsDialog returns false before that.
	CMediaFileSettingsDialogProc mSettingsDialogProc;
	bool mAcceptsForcedSampleRate = false;

	TNameSortedList<CAudioCodecEncodingSettings> mAudioCodecs;
	// Points into mAudioCodecs and stays valid for the life of this object; each later default
	// added replaces it.
	CAudioCodecEncodingSettings* mDefaultAudioCodec = nullptr;
	TNameSortedList<CMediaFileWriteVideoCodecInfo> mVideoCodecs;
	CMediaFileWriteVideoCodecInfo* mDefaultVideoCodec = nullptr;
};

CMediaFileWriteInfo::CMediaFileWriteInfo(OSType fileType, const CString& name, CMediaFileExtensionsProc extensionsProc,
                                         CMediaFileWriteCreateProc createProc, CMediaFileSettingsUIProc settingsUIProc)
    : mInternals(new CMediaFileWriteInfoInternals(fileType, name, extensionsProc, createProc, settingsUIProc)) {}

CMediaFileWriteInfo::~CMediaFileWriteInfo() {
	delete mInternals;
}

OSType CMediaFileWriteInfo::getFileType() const {
	return mInternals->mFileType;
}

const CString& CMediaFileWriteInfo::getName() const {
	return mInternals->mName;
}

CMediaFileSettingsUIProc CMediaFileWriteInfo::getSettingsUIProc() const {
	return mInternals->mSettingsUIProc;
}

void CMediaFileWriteInfo::setSettingsDialogProc(CMediaFileSettingsDialogProc settingsDialogProc) {
	mInternals->mSettingsDialogProc = std::move(settingsDialogProc);
}

bool CMediaFileWriteInfo::hasSettingsDialog() const {
	return bool(mInternals->mSettingsDialogProc);
}

bool CMediaFileWriteInfo::runSettingsDialog(const CFileMediaInfo& fileMediaInfo, CData& fileSettings) const {
	if (!mInternals->mSettingsDialogProc)
		return false;
	// The dialog edits a copy, so that a cancelled dialog leaves no trace.
	CData edited = fileSettings;
	// A false return drops the copy, even if the dialog changed it, so a cancel never alters
	// fileSettings.
	if (!mInternals->mSettingsDialogProc(fileMediaInfo, edited))
		return false;
	fileSettings = edited;
	return true;
}

bool CMediaFileWriteInfo::getAcceptsForcedSampleRate() const {
	return mInternals->mAcceptsForcedSampleRate;
}

void CMediaFileWriteInfo::setAcceptsForcedSampleRate(bool acceptsForcedSampleRate) {
	mInternals->mAcceptsForcedSampleRate = acceptsForcedSampleRate;
}

TNArray<CString> CMediaFileWriteInfo::getWriteExtensions(const CFileMediaInfo& fileMediaInfo) const {
	TNArray<CString> extensions;
	// Without a proc the result is an empty list, which callers get the same way as from a format
	// that proposes nothing.
	if (AssertFailIfNil(mInternals->mExtensionsProc))
		return extensions;
	TNArray<CString> proposed;
	// The proc fills a separate list so that each proposed extension can be checked before any
	// reaches the result.
	mInternals->mExtensionsProc(fileMediaInfo, proposed);

	// A custom extension comes from a settings record; whatever its format's
	// reader let through must still not reach an output name.
	for (const CString& extension : proposed)
		if (SMediaFileExtension::isUsable(extension))
			extensions.add(extension);
		else
			(void)SMediaFileExtension::getUsable(extension, CString::mEmpty,
			                                     CString("an extension of write file type \"") + mInternals->mName +
			                                         CString("\" (left out)"));
	return extensions;
}

CMediaFile* CMediaFileWriteInfo::createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) const {
	if (AssertFailIfNil(mInternals->mCreateProc))
		return nullptr;
	return mInternals->mCreateProc(file, fileMediaInfo);
}

CAudioCodecEncodingSettings* CMediaFileWriteInfo::addAudioCodec(OSType codecID, bool isDefault) {
	// The returned settings are wrapped in a unique_ptr below, so this write info takes ownership
	// of them.
	CAudioCodecEncodingSettings* settings = CAudioCodecRegistry::createEncodingSettings(codecID);
	// Nothing is added and the default stays as it was when the codec registry has no settings for
	// the id.
	if (settings == nullptr)
		return nullptr;
	mInternals->mAudioCodecs.add(std::unique_ptr<CAudioCodecEncodingSettings>(settings));
	if (isDefault)
		mInternals->mDefaultAudioCodec = settings;
	return settings;
}

UInt32 CMediaFileWriteInfo::getAudioCodecEncodingSettingsCount() const {
	return mInternals->mAudioCodecs.getCount();
}

CAudioCodecEncodingSettings* CMediaFileWriteInfo::getAudioCodecEncodingSettingsAtIndex(UInt32 index) const {
	return mInternals->mAudioCodecs.getAtSortedIndex(index);
}

CAudioCodecEncodingSettings* CMediaFileWriteInfo::getAudioCodecEncodingSettings(OSType codecID) const {
	return mInternals->mAudioCodecs.findFirst(
	    [codecID](const CAudioCodecEncodingSettings& settings) { return settings.getCodecID() == codecID; });
}

CAudioCodecEncodingSettings* CMediaFileWriteInfo::getAudioCodecEncodingSettingsForName(const CString& name) const {
	return mInternals->mAudioCodecs.findFirst(
	    [&name](const CAudioCodecEncodingSettings& settings) { return settings.getName() == name; });
}

CAudioCodecEncodingSettings* CMediaFileWriteInfo::getDefaultAudioCodecEncodingSettings() const {
	return mInternals->mDefaultAudioCodec;
}

CMediaFileWriteVideoCodecInfo* CMediaFileWriteInfo::addVideoCodec(bool isDefault) {
	// Unlike the audio case this cannot return null; the caller fills in the empty record, and its
	// name later decides its sorted index.
	CMediaFileWriteVideoCodecInfo* codecInfo =
	    mInternals->mVideoCodecs.add(std::make_unique<CMediaFileWriteVideoCodecInfo>());
	if (isDefault)
		mInternals->mDefaultVideoCodec = codecInfo;
	return codecInfo;
}

UInt32 CMediaFileWriteInfo::getVideoCodecInfoCount() const {
	return mInternals->mVideoCodecs.getCount();
}

CMediaFileWriteVideoCodecInfo* CMediaFileWriteInfo::getVideoCodecInfoAtIndex(UInt32 index) const {
	return mInternals->mVideoCodecs.getAtSortedIndex(index);
}

CMediaFileWriteVideoCodecInfo* CMediaFileWriteInfo::getDefaultVideoCodecInfo() const {
	return mInternals->mDefaultVideoCodec;
}
