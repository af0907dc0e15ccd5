// What the media browser's tests share: the media engine started as the
// program starts it, short sox-made WAVE files imported through the engine's
// importer into a root library, a browser set up as the session window sets
// it up (with the window's preference keys), a recorder of its listener's
// reports and of the 'AsUp' broadcasts, and real clicks on its header and
// cells.
#pragma once

#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "CFileMediaInfo.h"
#include "CFolderX.h"
#include "CHVMetadataRegistry.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetLibrary.h"
#include "CMetadataItemViewInfo.h"
#include "CMetadataItemViewInfos.h"
#include "CPreferences.h"
#include "CURLX.h"
#include "HVMediaAssetsOutlineView.h"
#include "HVMediaAssetsOutlineViewTableColumn.h"
#include "MainLoop.h"
#include "MediaEngineStartUp.h"
#include "MetadataValueSheet.h"
#include "PlatformAudioCodecRegistrations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The session window's preferences of the browser.
inline const SPref kDisplayedColumnsPref("convertDisplayedColumns");
inline const SUInt32Pref kSortTypePref("convertSortType", 0);
inline const SUInt32Pref kSortOrderPref("convertSortOrder", 1);

constexpr OSType kFileNameID = sFourCharCode("FlNm");
constexpr OSType kDurationID = sFourCharCode("Dura");
constexpr OSType kSampleRateID = sFourCharCode("ARte");
constexpr OSType kChannelsID = sFourCharCode("AChn");
constexpr OSType kTitleID = sFourCharCode("TIT2");

inline std::string sBrowserUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

inline std::string sFourChars(OSType id) {
	return HVMediaAssetsOutlineViewTableColumn::identifierForMetadataItemID(id).toStdString();
}

// The engine as the program starts it; once per process.
inline void sStartBrowserEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sStartMediaEngine();
		return true;
	}();
	(void)sStarted;
}

// Ends the run loop when the importer has finished.
class SImportFinishedRecorder : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		if (OSType(event->getID() & 0xFFFFFFFF) != CMediaAssetImporter::kFinishedEventKind)
			return 0;
		auto* assets = static_cast<const CMediaAssetArray*>(
		    event->getObjectParameter(CMediaAssetImporter::kImportedAssetsParameter));
		for (CMediaAsset* asset : *assets)
			mAssets.add(asset);
		mFinished = true;
		return 0;
	}

	CMediaAssetArray mAssets;
	bool mFinished = false;
};

// Records the listener's reports and the 'AsUp' broadcasts (as the file
// names of their assets).
class SBrowserRecorder : public HVMediaAssetsOutlineViewListener, public CEventHandler {
public:
	SBrowserRecorder() {
		registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind), this);
	}
	~SBrowserRecorder() override {
		unregisterEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind), this);
	}
	UInt64 handleEvent(CEvent* event) override {
		const auto* assets =
		    static_cast<const CMediaAssetArray*>(event->getObjectParameter(kMediaAssetArrayEventParameter));
		std::string line = "AsUp";
		for (CMediaAsset* asset : *assets)
			line += " " + sBrowserUTF8(asset->getFilenamesString());
		mBroadcasts.push_back(line);
		return 0;
	}
	void hvMediaAssetsOutlineViewSortingChanged(HVMediaAssetsOutlineView&) override { mReports.push_back("sorting"); }
	void hvMediaAssetsOutlineViewContainerOpenedOrClosed(HVMediaAssetsOutlineView&) override {
		mReports.push_back("container");
	}
	void hvMediaAssetsOutlineViewSelectionChanged(HVMediaAssetsOutlineView&) override {
		mReports.push_back("selection");
	}
	void hvMediaAssetsOutlineViewMetadataUpdated(HVMediaAssetsOutlineView&) override { mReports.push_back("metadata"); }
	void hvMediaAssetsOutlineViewPlaySelectedMediaAssets(HVMediaAssetsOutlineView&) override {
		mReports.push_back("play");
	}
	void hvMediaAssetsOutlineViewWillBeginEditing(HVMediaAssetsOutlineView&) override { mReports.push_back("edit"); }

	std::vector<std::string> mReports;
	std::vector<std::string> mBroadcasts;
};

// A window holding a browser, as the session window holds it.
class SBrowserWindow : public QWidget {
public:
	explicit SBrowserWindow(UInt64 options) {
		auto* layout = new QVBoxLayout(this);
		layout->setContentsMargins(0, 0, 0, 0);
		mBrowser = new HVMediaAssetsOutlineView(this);
		layout->addWidget(mBrowser);
		mBrowser->setOptions(options);
		mBrowser->setSortTypePref(kSortTypePref);
		mBrowser->setSortOrderPref(kSortOrderPref);
		resize(720, 260);
	}

	HVMediaAssetsOutlineView* mBrowser = nullptr;
};

class SMediaAssetsBrowserTest : public testing::Test {
protected:
	// Files of 8 kHz, 16-bit WAVE: name, seconds, sample rate, channels.
	struct SSource {
		const char* mName;
		const char* mSeconds;
		const char* mRate;
		const char* mChannels;
	};

	void SetUp() override {
		sStartBrowserEngine();
		mFolder = sFreshTestFolder();
		CPreferences::remove(kDisplayedColumnsPref);
		CPreferences::remove(kSortTypePref);
		CPreferences::remove(kSortOrderPref);
		CPreferences::remove(SUInt32Pref("mediaFileBrowserDisplayChangeAllSheet", 1));
		CPreferences::remove(SUInt32Pref("mediaFileBrowserDoubleClickAction", 1));
		// Widths that earlier tests stored in the shared column settings are
		// set back.
		for (CMetadataItemViewInfo* viewInfo : viewInfos().getMetadataItemViewInfos())
			viewInfo->setWidth(100);
	}
	void TearDown() override {
		mWindows.clear();
		mLibrary.reset();
	}

	static CMetadataItemViewInfos& viewInfos() { return getConvertColumnSettingsViewInfos(); }
	static const CHVMetadataRegistry& registry() { return *CHVMetadataRegistry::getSharedMetadataRegistry(); }

	// Makes the files with sox and imports them into a root library over the
	// folder; the assets in file name order.
	void importFiles(const std::vector<SSource>& sources) {
		ASSERT_TRUE(sHasTool("sox")) << "the browser's tests make their audio files with sox";
		for (const SSource& source : sources) {
			std::string path = mFolder + "/" + source.mName;
			ASSERT_EQ(sRunTool({"sox", "-n", "-r", source.mRate, "-b", "16", "-c", source.mChannels, path, "synth",
			                    source.mSeconds, "sine", "440"},
			                   ""),
			          0);
		}
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(),
		                                                CMediaAssetLibrary::kFlagResolveLocationReference);
		mLibrary->setLocation(CFolderX(CURLX(CString(mFolder.c_str()), true, CURLX::kPathStylePOSIX)));
		CMediaAssetImporter importer;
		SImportFinishedRecorder recorder;
		importer.setEventTarget(&recorder, 0);
		importer.addLibrary(mLibrary.get(), CMediaAssetImporter::kRecordFlagsExistingFolder);
		ASSERT_EQ(importer.start(), 0u);
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return recorder.mFinished; }, 60.0));
		mAssets = recorder.mAssets;
		ASSERT_EQ(mAssets.getCount(), sources.size());
	}

	// Three files whose order differs by name, duration and sample rate.
	void importThreeFiles() {
		importFiles({{"b-middle.wav", "2.5", "16000", "1"},
		             {"a-long.wav", "4.5", "8000", "2"},
		             {"c-short.wav", "1.2", "11025", "1"}});
	}

	// A browser in a shown window, set up with the columns stored first.
	HVMediaAssetsOutlineView& newBrowser(const std::vector<OSType>& displayedColumns, OSType sortType = 0,
	                                     UInt32 sortOrder = 1, UInt64 options = 0) {
		if (!displayedColumns.empty()) {
			TNumericArray<UInt32> stored;
			for (OSType id : displayedColumns)
				stored.add(id);
			CPreferences::set(kDisplayedColumnsPref, stored);
		}
		mWindows.push_back(std::make_unique<SBrowserWindow>(options));
		HVMediaAssetsOutlineView& browser = *mWindows.back()->mBrowser;
		browser.setupWithMetadataItemViewInfos(viewInfos(), registry(), kDisplayedColumnsPref, sortType, sortOrder);
		browser.addMediaAssets(mAssets);
		browser.setListener(&mRecorder);
		mWindows.back()->show();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(mWindows.back().get()));
		return browser;
	}

	static std::vector<OSType> storedColumns() {
		std::vector<OSType> ids;
		TNumericArray<UInt32> stored = CPreferences::getUInt32Array(kDisplayedColumnsPref);
		for (UInt32 i = 0; i < stored.getCount(); i++)
			ids.push_back(stored[i]);
		return ids;
	}

	// The file name of each row, top to bottom.
	static std::vector<std::string> rowNames(const HVMediaAssetsOutlineView& browser) {
		std::vector<std::string> names;
		for (int row = 0; row < browser.numberOfRows(); row++) {
			CMetadataValueStorage* mediaInfo = browser.mediaInfoAtRow(row);
			bool isAsset = (mediaInfo != nullptr) && (mediaInfo->getTypeID() == sFourCharCode("MeAs"));
			names.push_back(isAsset ? sBrowserUTF8(static_cast<CMediaAsset*>(mediaInfo)->getFilenamesString()) : "-");
		}
		return names;
	}

	CMediaAsset* assetNamed(const std::string& name) const {
		for (CMediaAsset* asset : mAssets)
			if (sBrowserUTF8(asset->getFilenamesString()) == name)
				return asset;
		return nullptr;
	}

	static QPoint headerPoint(HVMediaAssetsOutlineView& browser, int column) {
		QHeaderView* header = browser.header();
		return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
	}
	static void clickHeader(HVMediaAssetsOutlineView& browser, int column) {
		QTest::mouseClick(browser.header()->viewport(), Qt::LeftButton, Qt::NoModifier, headerPoint(browser, column));
	}
	static QPoint cellPoint(HVMediaAssetsOutlineView& browser, int column, int row) {
		return browser.frameOfCellAtColumnRow(column, row).center();
	}
	static void clickCell(HVMediaAssetsOutlineView& browser, int column, int row,
	                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
		QTest::mouseClick(browser.viewport(), Qt::LeftButton, modifiers, cellPoint(browser, column, row));
	}

	// Selects the rows with clicks (Ctrl-clicks after the first).
	static void selectRows(HVMediaAssetsOutlineView& browser, const std::vector<int>& rows) {
		for (size_t i = 0; i < rows.size(); i++)
			clickCell(browser, 1, rows[i], (i == 0) ? Qt::NoModifier : Qt::ControlModifier);
	}

	std::string mFolder;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	CMediaAssetArray mAssets;
	SBrowserRecorder mRecorder;
	std::vector<std::unique_ptr<SBrowserWindow>> mWindows;
};
