#include "CMediaFileRegistry.h"

#include "CAudioCodecEncodingSettings.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileWriteVideoCodecInfo.h"
#include "CSplitAudioFileRegistry.h"
#include "CURLX.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// One queued registration.
struct CMFRFileTypeInfo {
	CMediaFileRegistry::RegisterProc mRegisterProc = nullptr;
	CMediaFileRegistry::CleanupProc mCleanupProc = nullptr;
	OSType mFileType = 0;
};

// One extension of an identifier: the identifier's proc and priority, the
// extension in upper case without the dot.
struct CMFRIDByExtensionInfo {
	CMediaFileIDProc mIDProc = nullptr;
	SInt32 mPriority = 0;
	CString mExtension;
};

// One URL identifier.
struct CMediaURLIDInfo {
	SInt32 mPriority = 0;
	CMediaFileRegistry::URLIDProc mProc = nullptr;
	CString mName;
};

namespace {

constexpr OSType kAnyFileType = sFourCharCode("FAny");

constexpr UInt32 kNameCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

SInt32 sPriority(const CMediaFileIDInfo& info) {
	return info.getPriority();
}
SInt32 sPriority(const CMFRIDByExtensionInfo& info) {
	return info.mPriority;
}
SInt32 sPriority(const CMediaURLIDInfo& info) {
	return info.mPriority;
}

// Ascending priority; stable, so that equal priorities keep the order of
// registration and identification asks in the same order from run to run.
template <typename T>
void sSortByPriority(std::vector<std::unique_ptr<T>>& records, bool& sorted) {
	if (sorted)
		return;
	std::stable_sort(records.begin(), records.end(),
	                 [](const std::unique_ptr<T>& record1, const std::unique_ptr<T>& record2) {
		                 return sPriority(*record1) < sPriority(*record2);
	                 });
	sorted = true;
}

// The queue, the five lists and the view of the write types sorted by name.
// Made on first use; at exit the clean-up procs run before the lists go.
class SMediaFileRegistryState {
public:
	~SMediaFileRegistryState() {
		for (const CMFRFileTypeInfo& info : mQueue)
			if (info.mCleanupProc != nullptr)
				info.mCleanupProc();
		mQueue.clear();
	}

	std::vector<CMFRFileTypeInfo> mQueue;
	// The queued procs already run by startUp.
	size_t mQueueRunCount = 0;

	std::vector<std::unique_ptr<CMediaFileIDInfo>> mIDInfos;
	bool mIDInfosSorted = true;
	std::vector<std::unique_ptr<CMFRIDByExtensionInfo>> mIDByExtensionInfos;
	bool mIDByExtensionInfosSorted = true;
	std::vector<std::unique_ptr<CMediaURLIDInfo>> mURLIDInfos;
	bool mURLIDInfosSorted = true;
	std::vector<std::unique_ptr<CMediaFileReadInfo>> mReadInfos;
	// In registration order (the log shows them so); the indexed reads use
	// the view sorted by name, made again after a registration.
	std::vector<std::unique_ptr<CMediaFileWriteInfo>> mWriteInfos;
	std::vector<CMediaFileWriteInfo*> mSortedWriteInfos;
};

SMediaFileRegistryState& sState() {
	static SMediaFileRegistryState sTheState;
	return sTheState;
}

// Whether the first length units of the text end with the tail (upper case,
// literal comparison). The same number of units of the original text is
// upper-cased and compared, so a length counted in the text always stays
// within it, also where upper-casing changes the length of a letter ("ß").
bool sEndsWith(const CString& text, UInt32 length, const CString& tail) {
	UInt32 tailLength = tail.getLength();
	if ((tailLength == 0) || (tailLength > length))
		return false;
	return text.getSubstring(length - tailLength, tailLength).getUppercase().getUnits() == tail.getUnits();
}

// One identification attempt on a fresh file information and metadata record:
// whatever a proc that turns the file down has filled in is thrown away, so
// no marker or setting of a wrong format reaches the result.
bool sTryIdentifier(CMediaFileIDProc idProc, CFileX& file, CFileMediaInfo& fileMediaInfo,
                    CMediaFileMetadata& metadata) {
	bool wasOpen = file.isOpen();
	CFileMediaInfo scratchInfo(nullptr);
	CMediaFileMetadata scratchMetadata;
	if (!idProc(file, scratchInfo, scratchMetadata)) {
		// The next identifier opens the file as it needs it.
		if (!wasOpen && file.isOpen())
			file.close();
		return false;
	}

	fileMediaInfo = scratchInfo;
	for (const CFade* fade : scratchMetadata.mFades)
		metadata.mFades.add(new CFade(*fade));
	for (const CLoop* loop : scratchMetadata.mLoops)
		metadata.mLoops.add(new CLoop(*loop));
	for (const CMarker* marker : scratchMetadata.mMarkers)
		metadata.mMarkers.add(new CMarker(*marker));
	for (const CRegion* region : scratchMetadata.mRegions)
		metadata.mRegions.add(new CRegion(*region));
	return true;
}

// The channel suffix that ends the first length units of the name after "."
// or "_", from the sets of the channel configuration (every set for 0xFFFF),
// sets in list order and each set's channels in order. On a hit the suffix
// and the base name are set.
bool sFindSplitSuffix(const CString& filename, UInt32 length, UInt16 channels, CString* outBaseName,
                      CString* outSplitSuffix) {
	UInt32 setCount = CSplitAudioFileRegistry::getExtensionSetCount(0);
	for (UInt32 setIndex = 0; setIndex < setCount; setIndex++) {
		const CSplitAudioFileExtensionSet* extensionSet =
		    CSplitAudioFileRegistry::getExtensionSetAtIndex(setIndex, nullptr, 0);
		if ((extensionSet == nullptr) || ((channels != 0xFFFF) && (extensionSet->getChannels() != channels)))
			continue;
		for (UInt32 channel = 0; channel < extensionSet->getChannelCount(); channel++) {
			// Suffixes read from the preferences keep the letter case they were
			// stored in ("Ls"); names match them in any case.
			const CString& suffix = extensionSet->getExtensionAtIndex(channel);
			CString upperSuffix = suffix.getUppercase();
			if (sEndsWith(filename, length, CString(".") + upperSuffix) ||
			    sEndsWith(filename, length, CString("_") + upperSuffix)) {
				*outSplitSuffix = suffix;
				if (outBaseName != nullptr)
					*outBaseName = filename.getSubstring(0, length - (1 + upperSuffix.getLength()));
				return true;
			}
		}
	}
	return false;
}

} // namespace

const CString CMediaFileRegistry::mUnknownName("Unknown");

void CMediaFileRegistry::registerFileType(OSType fileType, RegisterProc registerProc, CleanupProc cleanupProc) {
	sState().mQueue.push_back(CMFRFileTypeInfo{registerProc, cleanupProc, fileType});
}

void CMediaFileRegistry::startUp() {
	SMediaFileRegistryState& state = sState();
	sLogMessage(CString("Media File Registry - Starting up..."));
	// By index: a register proc may queue more, and those run too.
	while (state.mQueueRunCount < state.mQueue.size()) {
		RegisterProc registerProc = state.mQueue[state.mQueueRunCount++].mRegisterProc;
		if (!AssertFailIfNil(registerProc))
			registerProc();
	}

	sLogMessage(CString::format("\tThere are %u registered ID Media Files", UInt32(state.mIDInfos.size())));
	for (const auto& info : state.mIDInfos)
		sLogMessage(CString("\t\t") + info->getName());
	sLogMessage(CString::format("\tThere are %u registered ID Media URLs", UInt32(state.mURLIDInfos.size())));
	for (const auto& info : state.mURLIDInfos)
		sLogMessage(CString("\t\t") + info->mName);
	sLogMessage(CString::format("\tThere are %u registered ID by extension records:",
	                            UInt32(state.mIDByExtensionInfos.size())));
	for (const auto& info : state.mIDByExtensionInfos)
		sLogMessage(CString("\t\t.") + info->mExtension);
	sLogMessage(CString::format("\tThere are %u registered Read Media Files", UInt32(state.mReadInfos.size())));
	for (const auto& info : state.mReadInfos)
		sLogMessage(CString("\t\t") + info->getName());
	sLogMessage(CString::format("\tThere are %u registered Write Media Files:", UInt32(state.mWriteInfos.size())));
	for (const auto& info : state.mWriteInfos) {
		sLogMessage(CString("\t\t") + info->getName());
		UInt32 audioCodecCount = info->getAudioCodecEncodingSettingsCount();
		sLogMessage(CString::format("\t\t\t%u Audio Codecs:", audioCodecCount));
		for (UInt32 i = 0; i < audioCodecCount; i++)
			sLogMessage(CString("\t\t\t\t") + info->getAudioCodecEncodingSettingsAtIndex(i)->getName());
		UInt32 videoCodecCount = info->getVideoCodecInfoCount();
		sLogMessage(CString::format("\t\t\t%u Video Codecs:", videoCodecCount));
		for (UInt32 i = 0; i < videoCodecCount; i++)
			sLogMessage(CString("\t\t\t\t") + info->getVideoCodecInfoAtIndex(i)->getName());
	}
}

CMediaFileIDInfo* CMediaFileRegistry::registerIDFile(const CString& name, SInt32 priority, CMediaFileIDProc idProc) {
	SMediaFileRegistryState& state = sState();
	state.mIDInfos.push_back(std::make_unique<CMediaFileIDInfo>(name, priority, idProc));
	state.mIDInfosSorted = false;
	return state.mIDInfos.back().get();
}

void CMediaFileRegistry::addIDByExtension(CMediaFileIDProc idProc, SInt32 priority, const CString& extension) {
	SMediaFileRegistryState& state = sState();
	auto info = std::make_unique<CMFRIDByExtensionInfo>();
	info->mIDProc = idProc;
	info->mPriority = priority;
	info->mExtension = extension;
	state.mIDByExtensionInfos.push_back(std::move(info));
	state.mIDByExtensionInfosSorted = false;
}

void CMediaFileRegistry::registerIDURL(const CString& name, SInt32 priority, URLIDProc urlIDProc) {
	SMediaFileRegistryState& state = sState();
	auto info = std::make_unique<CMediaURLIDInfo>();
	info->mPriority = priority;
	info->mProc = urlIDProc;
	info->mName = name;
	state.mURLIDInfos.push_back(std::move(info));
	state.mURLIDInfosSorted = false;
}

CMediaFileReadInfo* CMediaFileRegistry::registerReadFile(OSType fileType, const CString& name,
                                                         CMediaFileReadCreateProc createProc) {
	SMediaFileRegistryState& state = sState();
	state.mReadInfos.push_back(std::make_unique<CMediaFileReadInfo>(fileType, name, createProc));
	return state.mReadInfos.back().get();
}

CMediaFileWriteInfo* CMediaFileRegistry::registerWriteFile(OSType fileType, const CString& name,
                                                           CMediaFileExtensionsProc extensionsProc,
                                                           CMediaFileWriteCreateProc createProc,
                                                           CMediaFileSettingsUIProc settingsUIProc) {
	SMediaFileRegistryState& state = sState();
	state.mWriteInfos.push_back(
	    std::make_unique<CMediaFileWriteInfo>(fileType, name, extensionsProc, createProc, settingsUIProc));
	state.mSortedWriteInfos.clear();
	return state.mWriteInfos.back().get();
}

bool CMediaFileRegistry::canIDFile(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata) {
	SMediaFileRegistryState& state = sState();
	CString name = file.getName();

	// The extension only picks the identifier asked first.
	sSortByPriority(state.mIDByExtensionInfos, state.mIDByExtensionInfosSorted);
	CMediaFileIDProc triedProc = nullptr;
	for (const auto& info : state.mIDByExtensionInfos) {
		if (!sEndsWith(name, name.getLength(), CString(".") + info->mExtension))
			continue;
		if (!AssertFailIfNil(info->mIDProc)) {
			if (sTryIdentifier(info->mIDProc, file, fileMediaInfo, metadata))
				return true;
			triedProc = info->mIDProc;
		}
		break;
	}

	sSortByPriority(state.mIDInfos, state.mIDInfosSorted);
	for (const auto& info : state.mIDInfos) {
		CMediaFileIDProc idProc = info->getIDProc();
		if ((triedProc != nullptr) && (idProc == triedProc))
			continue;
		if (AssertFailIfNil(idProc))
			continue;
		if (sTryIdentifier(idProc, file, fileMediaInfo, metadata))
			return true;
	}
	return false;
}

bool CMediaFileRegistry::canIDURL(const CURLX& url, CFileMediaInfo& fileMediaInfo) {
	SMediaFileRegistryState& state = sState();
	sSortByPriority(state.mURLIDInfos, state.mURLIDInfosSorted);
	for (const auto& info : state.mURLIDInfos) {
		if (AssertFailIfNil(info->mProc))
			continue;
		CFileMediaInfo scratchInfo(nullptr);
		if (info->mProc(url, scratchInfo)) {
			fileMediaInfo = scratchInfo;
			return true;
		}
	}
	return false;
}

bool CMediaFileRegistry::hasRegisteredExtension(const CFileX& file) {
	CString name = file.getName();
	for (const auto& info : sState().mIDByExtensionInfos)
		if (sEndsWith(name, name.getLength(), CString(".") + info->mExtension))
			return true;
	return false;
}

CMediaFile* CMediaFileRegistry::createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo) {
	for (const auto& info : sState().mReadInfos) {
		if (info->getFileType() != fileMediaInfo.getFileTypeID())
			continue;
		CMediaFileReadCreateProc createProc = info->getCreateProc();
		if (AssertFailIfNil(createProc))
			return nullptr;
		return createProc(file, fileMediaInfo);
	}
	return nullptr;
}

UInt32 CMediaFileRegistry::getWriteFileInfoCount() {
	return UInt32(sState().mWriteInfos.size());
}

CMediaFileWriteInfo* CMediaFileRegistry::getWriteFileInfoAtIndex(UInt32 index) {
	SMediaFileRegistryState& state = sState();
	if (AssertFailIf(index >= state.mWriteInfos.size()))
		return nullptr;
	if (state.mSortedWriteInfos.size() != state.mWriteInfos.size()) {
		state.mSortedWriteInfos.clear();
		for (const auto& info : state.mWriteInfos)
			state.mSortedWriteInfos.push_back(info.get());
		std::stable_sort(state.mSortedWriteInfos.begin(), state.mSortedWriteInfos.end(),
		                 [](const CMediaFileWriteInfo* info1, const CMediaFileWriteInfo* info2) {
			                 return info1->getName().compare(info2->getName(), kNameCompareFlags) < 0;
		                 });
	}
	return state.mSortedWriteInfos[index];
}

CMediaFileWriteInfo* CMediaFileRegistry::getWriteFileInfo(OSType fileType) {
	for (const auto& info : sState().mWriteInfos)
		if (info->getFileType() == fileType)
			return info.get();
	return nullptr;
}

bool CMediaFileRegistry::attachSettingsDialog(OSType fileType, CMediaFileSettingsDialogProc settingsDialogProc) {
	CMediaFileWriteInfo* writeInfo = getWriteFileInfo(fileType);
	if (writeInfo == nullptr)
		return false;
	writeInfo->setSettingsDialogProc(std::move(settingsDialogProc));
	return true;
}

const CString& CMediaFileRegistry::getFileTypeNameForID(OSType fileType) {
	for (const auto& info : sState().mReadInfos)
		if (info->getFileType() == fileType)
			return info->getName();
	return mUnknownName;
}

const CString& CMediaFileRegistry::getVideoCodecNameForID(OSType fileType, OSType codecID) {
	for (const auto& info : sState().mReadInfos) {
		if (fileType == kAnyFileType) {
			if (info->hasVideoCodecName(codecID))
				return info->getVideoCodecName(codecID);
		} else if (info->getFileType() == fileType)
			return info->getVideoCodecName(codecID);
	}
	return mUnknownName;
}

void CMediaFileRegistry::separateFilename(const CString& filename, CString* outBaseName, CString* outExtension,
                                          CString* outSplitSuffix, UInt16 channels) {
	if (AssertFailIf((outBaseName == nullptr) && (outExtension == nullptr) && (outSplitSuffix == nullptr)))
		return;
	if (outBaseName != nullptr)
		*outBaseName = filename;
	if (outExtension != nullptr)
		*outExtension = CString::mEmpty;
	if (outSplitSuffix != nullptr)
		*outSplitSuffix = CString::mEmpty;

	// First pass: a registered extension, the first in the by-extension list's
	// current order.
	UInt32 length = filename.getLength();
	bool tryPathExtension = true;
	for (const auto& info : sState().mIDByExtensionInfos) {
		if (!sEndsWith(filename, length, CString(".") + info->mExtension))
			continue;
		length -= 1 + info->mExtension.getLength();
		if (outBaseName != nullptr)
			*outBaseName = filename.getSubstring(0, length);
		if (outExtension != nullptr)
			*outExtension = info->mExtension;
		tryPathExtension = false;
		break;
	}
	if ((outSplitSuffix != nullptr) && sFindSplitSuffix(filename, length, channels, outBaseName, outSplitSuffix))
		return;
	if (!tryPathExtension)
		return;

	// Second pass: whatever follows the last "." of the name, as written.
	CString pathExtension = CURLX::getPathExtension(filename);
	if ((pathExtension.getLength() == 0) || (pathExtension.getUnits() == filename.getUnits()) ||
	    (pathExtension.getLength() + 1 > filename.getLength()))
		return;
	length = filename.getLength() - pathExtension.getLength() - 1;
	if (outExtension != nullptr)
		*outExtension = pathExtension;
	if (outBaseName != nullptr)
		*outBaseName = filename.getSubstring(0, length);
	if (outSplitSuffix != nullptr)
		sFindSplitSuffix(filename, length, channels, outBaseName, outSplitSuffix);
}
