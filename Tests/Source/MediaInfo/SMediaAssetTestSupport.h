// What the tests of assets, collections and libraries share: a fresh folder
// per test in which folder trees and small files are made, file informations
// and stored asset dictionaries, and the warnings and errors logged.
#pragma once

#include "CArchiveDocument.h"
#include "CDictionaryX.h"
#include "CFileMediaInfo.h"
#include "CFolderX.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "SMediaInfoTestSupport.h"
#include "SMetadataTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// Error entries, beside the warnings and messages that SMetadataLog keeps.
class SAssetErrorLog {
public:
	static SAssetErrorLog& shared() {
		static SAssetErrorLog* sLog = [] {
			SAssetErrorLog* log = new SAssetErrorLog;
			sAddErrorProc(&SAssetErrorLog::addError, log);
			return log;
		}();
		return *sLog;
	}
	void clear() { mErrors.clear(); }
	const std::vector<std::string>& get() const { return mErrors; }

private:
	static void addError(const CString& text, void* userData) {
		static_cast<SAssetErrorLog*>(userData)->mErrors.push_back(text.getCString(CString::kEncodingUTF8).getChars());
	}
	std::vector<std::string> mErrors;
};

class SMediaAssetTest : public SMetadataTest {
public:
	void SetUp() override {
		SMetadataTest::SetUp();
		SAssetErrorLog::shared().clear();
		mFolder = sFreshTestFolder();
	}

	const std::vector<std::string>& errors() const { return SAssetErrorLog::shared().get(); }

	// The path of a relative path inside the test's folder.
	std::string path(const std::string& relativePath) const { return mFolder + "/" + relativePath; }
	// Makes the folder (and those above it) inside the test's folder.
	CFolderX makeFolder(const std::string& relativePath) const {
		std::filesystem::create_directories(path(relativePath));
		return folder(relativePath);
	}
	CFolderX folder(const std::string& relativePath) const {
		return CFolderX(CURLX(CString(path(relativePath).c_str()), true, CURLX::kPathStylePOSIX));
	}
	// Makes the file with the bytes inside the test's folder.
	void makeFile(const std::string& relativePath, const std::string& bytes = "data") const {
		std::filesystem::create_directories(std::filesystem::path(path(relativePath)).parent_path());
		sWriteFile(path(relativePath), bytes);
	}

	std::string mFolder;
};

// A file information of the name with one mono track.
inline CFileMediaInfo* sNewFileInfo(const char* name) {
	CFileMediaInfo* file = new CFileMediaInfo(nullptr);
	file->setFilename(name);
	file->setFileTypeID(sFourCharCode("WAVE"));
	CAudioTrackMediaInfo* track = file->newAudioTrackMediaInfo();
	track->setChannels(1);
	return file;
}

// A new asset of the library holding files of those names.
inline CMediaAsset* sNewAsset(CMediaAssetLibrary* library, std::initializer_list<const char*> names) {
	CMediaAsset* asset = new CMediaAsset(library);
	for (const char* name : names)
		asset->addFileMediaInfo(sNewFileInfo(name));
	return asset;
}

// The stored form of an asset with files of those names and, when not 0, an
// "ID".
inline CDictionaryX sAssetInfo(std::initializer_list<const char*> names, UInt32 assetID = 0) {
	CMediaAsset asset{CMultiFileMediaInfo()};
	for (const char* name : names)
		asset.addFileMediaInfo(sNewFileInfo(name));
	CDictionaryX info = sInfoOf(asset);
	info.removeKey("ID");
	if (assetID != 0)
		info.set("ID", assetID);
	return info;
}

inline CArrayX sArrayOf(std::initializer_list<CDictionaryX> dictionaries) {
	CArrayX array;
	for (const CDictionaryX& dictionary : dictionaries)
		array += dictionary;
	return array;
}

// A root library of the folder, as the session makes one for a folder the
// user adds: an empty dictionary, then the location.
inline CMediaAssetLibrary* sNewRootLibrary(const CFolderX& folder) {
	CMediaAssetLibrary* library = new CMediaAssetLibrary(nullptr, CDictionaryX(), 2);
	library->setLocation(folder);
	return library;
}

// A child library of the subfolder, as the importer makes one.
inline CMediaAssetLibrary* sAddChild(CMediaAssetLibrary& parent, const char* folderName, const char* name = nullptr) {
	CMediaAssetLibrary* child = parent.addChildLibrary(CDictionaryX(), 2);
	child->setName(CString(name != nullptr ? name : folderName));
	child->setLocation(CFolderX(parent.getLocation(), CString(folderName)));
	return child;
}

inline std::vector<UInt32> sIDsOf(const CMediaAssetArray& assets) {
	std::vector<UInt32> ids;
	for (CMediaAsset* asset : assets)
		ids.push_back(asset->getID());
	return ids;
}
