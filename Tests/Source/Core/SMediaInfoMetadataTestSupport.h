// What the tests of the media-information metadata share: the engine's
// start-up up to the registration of the media-information families (tag
// families first, as the program starts), the column preference stored before
// that registration reads it, the warnings and log lines written since a test
// began, and owned providers to hand to the items.
//
// The registration and the convert window's column set are process-wide and
// made once; ctest runs each test in a process of its own.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CFileMediaInfo.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CString.h"
#include "CURLX.h"
#include "ID3MetadataItems.h"
#include "MP4MetadataItems.h"
#include "MediaInfoMetadataFamilies.h"
#include "PlatformAudioCodecRegistrations.h"
#include "Preferences.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SMediaInfoMetadataLog {
public:
	static SMediaInfoMetadataLog& shared() {
		static SMediaInfoMetadataLog* sLog = [] {
			auto* log = new SMediaInfoMetadataLog;
			sAddWarningProc(&SMediaInfoMetadataLog::sAdd, &log->mWarnings);
			sAddErrorProc(&SMediaInfoMetadataLog::sAdd, &log->mWarnings);
			sAddLogProc(&SMediaInfoMetadataLog::sAdd, &log->mMessages);
			return log;
		}();
		return *sLog;
	}

	std::vector<std::string> mWarnings;
	std::vector<std::string> mMessages;

private:
	static void sAdd(const CString& text, void* userData) {
		static_cast<std::vector<std::string>*>(userData)->push_back(
		    sWithoutTimeStamp(text.getCString(CString::kEncodingUTF8).getChars()));
	}
};

// The stored column preference the start-up finds: 'FlNm' hidden at width
// 300, 'FIda' shown with no width stored, written by plistlib as a hand-made
// preference file would be.
inline void sWriteStoredColumnPreference() {
	std::string path = Platform::Preferences::getDomainFilePath(u"");
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	int status = sRunTool({"python3", "-c",
	                       "import plistlib,sys\n"
	                       "code=lambda t:int.from_bytes(t.encode(),'big')\n"
	                       "plistlib.dump({'convertColumnSettings':["
	                       "{'typeID':code('FlNm'),'isDisplayed':0,'isSearched':0,'width':300},"
	                       "{'typeID':code('FIda'),'isDisplayed':1}]}, open(sys.argv[1],'wb'))",
	                       path},
	                      "");
	ASSERT_EQ(status, 0) << "python3 with plistlib is needed";
	Platform::Preferences::resetForTesting();
}

// Codecs (with the FLAC and Vorbis comment families), the ID3 and MPEG 4
// families, the file types and the file registry's start-up (with the WAVE
// INFO family), then the media-information families; once per process.
inline void sStartMediaInfoMetadata() {
	static bool sStarted = [] {
		SMediaInfoMetadataLog::shared();
		sWriteStoredColumnPreference();
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterID3MetadataItems();
		sRegisterMPEG4MetadataItems();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		registerMediaInfoMetadataFamilies();
		return true;
	}();
	(void)sStarted;
}

inline const CMetadataRegistry& sRegistry() {
	return *CHVMetadataRegistry::getSharedMetadataRegistry();
}

// The registered prototype of the item; null when there is none.
inline const CMetadataItem* sItem(OSType itemID) {
	return sRegistry().getItem(itemID);
}

class SMediaInfoMetadataTest : public testing::Test {
public:
	void SetUp() override {
		sStartMediaInfoMetadata();
		SMediaInfoMetadataLog::shared().mWarnings.clear();
		SMediaInfoMetadataLog::shared().mMessages.clear();
		mFolder = sFreshTestFolder();
	}

	const std::vector<std::string>& warnings() const { return SMediaInfoMetadataLog::shared().mWarnings; }
	const std::vector<std::string>& messages() const { return SMediaInfoMetadataLog::shared().mMessages; }

	std::string mFolder;
};
