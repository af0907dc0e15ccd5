// The media browser over assets imported from sox-made files: the columns
// that the preferences give and the rules that keep them (the outline column
// first), sorting by a header click and back from the preferences, the view
// state of the session document, in-place editing with the change-all
// question, and what a drag carries. The user's part is played with real
// clicks, keys and drags on the browser and on the alert.
#include "CArrayX.h"
#include "CAudioTrackMediaInfo.h"
#include "CByteCursor.h"
#include "CDictionaryX.h"
#include "CFileX.h"
#include "CID3TagCommentsMetadataItem.h"
#include "MediaAssetsOutlineViewTestSupport.h"
#include "OutlineViewDataSource.h"
#include "QtTestSupport.h"
#include "TextAndButtonCell.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace HVMediaAssetsOutlineViewTests {

namespace {

using Names = std::vector<std::string>;
using Ids = std::vector<OSType>;

std::vector<std::string> sFourCharsList(const Ids& ids) {
	std::vector<std::string> texts;
	for (OSType id : ids)
		texts.push_back(sFourChars(id));
	return texts;
}

using HVMediaAssetsOutlineViewTest = SMediaAssetsBrowserTest;

struct SColumnsCase {
	const char* mName;
	Ids mStored;
	Ids mShown;
};

TEST_F(HVMediaAssetsOutlineViewTest, ColumnsFollowTheDisplayedColumnsPreference) {
	importThreeFiles();
	const SColumnsCase cases[] = {
	    {"stored order", {kDurationID, kFileNameID, kSampleRateID}, {kDurationID, kFileNameID, kSampleRateID}},
	    // An item that no longer exists gets no column and leaves the
	    // preference; an id listed twice gets one column.
	    {"unknown and repeated ids",
	     {kFileNameID, sFourCharCode("Zzzz"), kChannelsID, kFileNameID},
	     {kFileNameID, kChannelsID}},
	};
	for (const SColumnsCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		HVMediaAssetsOutlineView& browser = newBrowser(testCase.mStored);
		EXPECT_EQ(sFourCharsList(browser.displayedMetadataItemIDs()), sFourCharsList(testCase.mShown));
		EXPECT_EQ(sFourCharsList(storedColumns()), sFourCharsList(testCase.mShown));
		// Only the shown view infos are marked shown.
		for (CMetadataItemViewInfo* viewInfo : viewInfos().getMetadataItemViewInfos()) {
			OSType id = viewInfo->getMetadataItem().getID();
			bool shown = std::find(testCase.mShown.begin(), testCase.mShown.end(), id) != testCase.mShown.end();
			EXPECT_EQ(viewInfo->isDisplayed(), shown) << sFourChars(id);
		}
		// The headers are the items' qualified names; the cells their values.
		int fileNameColumn = browser.tableColumnForMetadataItemID(kFileNameID);
		EXPECT_EQ(browser.model()->headerData(fileNameColumn, Qt::Horizontal).toString().toStdString(),
		          sBrowserUTF8(registry().getItem(kFileNameID)->getName(kMetadataItemNameKindQualified)));
		int row = browser.rowForMediaInfo(assetNamed("a-long.wav"));
		EXPECT_EQ(browser.itemAtRow(row).siblingAtColumn(fileNameColumn).data().toString().toStdString(), "a-long.wav");
		// With options 0 the outline column is hidden and nothing expands.
		EXPECT_TRUE(browser.header()->isSectionHidden(0));
		EXPECT_EQ(browser.header()->visualIndex(0), 0);
		EXPECT_FALSE(browser.model()->hasChildren(browser.itemAtRow(0)));
	}
}

TEST_F(HVMediaAssetsOutlineViewTest, WithoutAStoredListTheShownViewInfosBecomeTheColumnsAndAreStored) {
	importThreeFiles();
	for (CMetadataItemViewInfo* viewInfo : viewInfos().getMetadataItemViewInfos())
		viewInfo->setDisplayed(false);
	for (OSType id : {kSampleRateID, kFileNameID})
		viewInfos().getMetadataItemViewInfo(id)->setDisplayed(true);
	Ids expected;
	for (CMetadataItemViewInfo* viewInfo : viewInfos().getMetadataItemViewInfos())
		if (viewInfo->isDisplayed())
			expected.push_back(viewInfo->getMetadataItem().getID());
	ASSERT_EQ(expected.size(), 2u);

	HVMediaAssetsOutlineView& browser = newBrowser({});
	EXPECT_EQ(sFourCharsList(browser.displayedMetadataItemIDs()), sFourCharsList(expected));
	EXPECT_EQ(sFourCharsList(storedColumns()), sFourCharsList(expected));

	// The Preferences window shows another column: the columns follow at
	// once, the new one last, after the notification.
	viewInfos().getMetadataItemViewInfo(kDurationID)->setDisplayed(true);
	viewInfos().getMetadataItemViewInfo(kFileNameID)->setDisplayed(false);
	HVMediaAssetsOutlineView::preferencesWereUpdated();
	Ids updated = {expected[0] == kFileNameID ? expected[1] : expected[0], kDurationID};
	EXPECT_EQ(sFourCharsList(browser.displayedMetadataItemIDs()), sFourCharsList(updated));
	EXPECT_EQ(sFourCharsList(storedColumns()), sFourCharsList(updated));
}

// Drags the header section at the visual index to the visual index, with the
// mouse as the user drags it.
void sDragHeaderSection(HVMediaAssetsOutlineView& browser, int fromVisual, int toVisual) {
	QHeaderView* header = browser.header();
	QWidget* viewport = header->viewport();
	int fromColumn = header->logicalIndex(fromVisual);
	int toColumn = header->logicalIndex(toVisual);
	QPoint from(header->sectionViewportPosition(fromColumn) + header->sectionSize(fromColumn) / 2,
	            header->height() / 2);
	QPoint to(header->sectionViewportPosition(toColumn) + 4, header->height() / 2);
	QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
	for (int step = 1; step <= 10; step++)
		QTest::mouseMove(viewport, from + (to - from) * step / 10);
	QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

TEST_F(HVMediaAssetsOutlineViewTest, TheOutlineColumnStaysFirstAndMovesAreStored) {
	importThreeFiles();
	HVMediaAssetsOutlineView& browser =
	    newBrowser({kFileNameID, kDurationID, kSampleRateID}, 0, 1, HVMediaAssetsOutlineView::kOptionShowTracks);
	QHeaderView* header = browser.header();
	ASSERT_FALSE(header->isSectionHidden(0));
	EXPECT_EQ(header->sectionSize(0), HVMediaAssetsOutlineView::kOutlineColumnWidth);

	// A click on the outline column's header sorts nothing.
	clickHeader(browser, 0);
	ASSERT_EQ(browser.sortDescriptors().size(), 1);
	EXPECT_EQ(browser.sortDescriptors().first().mKey.toStdString(), "FlNm");
	EXPECT_EQ(header->sortIndicatorSection(), browser.tableColumnForMetadataItemID(kFileNameID));

	// The user drags the last column before the second: the order is stored.
	sDragHeaderSection(browser, 3, 2);
	EXPECT_EQ(sFourCharsList(browser.displayedMetadataItemIDs()),
	          sFourCharsList({kFileNameID, kSampleRateID, kDurationID}));
	EXPECT_EQ(sFourCharsList(storedColumns()), sFourCharsList({kFileNameID, kSampleRateID, kDurationID}));

	// A column dragged onto the outline column's place lands after it.
	sDragHeaderSection(browser, 2, 0);
	EXPECT_EQ(header->logicalIndex(0), 0);
	Ids afterDrag = {kSampleRateID, kFileNameID, kDurationID};
	EXPECT_EQ(sFourCharsList(browser.displayedMetadataItemIDs()), sFourCharsList(afterDrag));
	EXPECT_EQ(sFourCharsList(storedColumns()), sFourCharsList(afterDrag));

	// A column moved into the first place, or the outline column moved out
	// of it, is moved back at once.
	header->moveSection(2, 0);
	EXPECT_EQ(header->logicalIndex(0), 0);
	EXPECT_EQ(header->visualIndex(browser.tableColumnForMetadataItemID(kFileNameID)), 2);
	header->moveSection(0, 3);
	EXPECT_EQ(header->logicalIndex(0), 0);
	EXPECT_EQ(sFourCharsList(browser.displayedMetadataItemIDs()), sFourCharsList(afterDrag));
	EXPECT_EQ(sFourCharsList(storedColumns()), sFourCharsList(afterDrag));
}

TEST_F(HVMediaAssetsOutlineViewTest, AResizedColumnsWidthIsStoredInTheColumnSettings) {
	importThreeFiles();
	HVMediaAssetsOutlineView& browser = newBrowser({kFileNameID, kDurationID});
	QHeaderView* header = browser.header();
	int column = browser.tableColumnForMetadataItemID(kFileNameID);
	ASSERT_EQ(header->sectionSize(column), 100);
	// The user drags the column's right edge 60 points to the right.
	QWidget* viewport = header->viewport();
	QPoint edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, header->height() / 2);
	QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, edge);
	for (int step = 1; step <= 6; step++)
		QTest::mouseMove(viewport, edge + QPoint(10 * step, 0));
	QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, edge + QPoint(60, 0));
	EXPECT_EQ(header->sectionSize(column), 160);
	EXPECT_EQ(viewInfos().getMetadataItemViewInfo(kFileNameID)->getWidth(), 160);

	// The stored column settings hold the width.
	bool found = false;
	for (const CDictionary& info : CPreferences::getDictionaryArray(SPref("convertColumnSettings"))) {
		if (CMetadataItemViewInfo::getStoredInteger(info, CMetadataItemViewInfo::kTypeIDKey).getValue(0) != kFileNameID)
			continue;
		found = true;
		EXPECT_EQ(CMetadataItemViewInfo::getStoredInteger(info, CMetadataItemViewInfo::kWidthKey).getValue(0), 160u);
	}
	EXPECT_TRUE(found);

	// A width below the minimum is not kept.
	header->resizeSection(column, 10);
	EXPECT_EQ(header->sectionSize(column), HVMediaAssetsOutlineViewTableColumn::kMinimumWidth);
	EXPECT_EQ(viewInfos().getMetadataItemViewInfo(kFileNameID)->getWidth(),
	          UInt16(HVMediaAssetsOutlineViewTableColumn::kMinimumWidth));
}

TEST_F(HVMediaAssetsOutlineViewTest, AHeaderClickSortsAndTheSortComesBackFromThePreferences) {
	importThreeFiles();
	HVMediaAssetsOutlineView& browser = newBrowser({kFileNameID, kDurationID, kSampleRateID});
	// Sorted by the first column, ascending, at set-up; stored at once.
	EXPECT_EQ(rowNames(browser), Names({"a-long.wav", "b-middle.wav", "c-short.wav"}));
	EXPECT_EQ(CPreferences::getUInt32(kSortTypePref), kFileNameID);
	EXPECT_EQ(CPreferences::getUInt32(kSortOrderPref), 1u);

	mRecorder.mReports.clear();
	clickHeader(browser, browser.tableColumnForMetadataItemID(kDurationID));
	EXPECT_EQ(rowNames(browser), Names({"c-short.wav", "b-middle.wav", "a-long.wav"}));
	EXPECT_EQ(CPreferences::getUInt32(kSortTypePref), kDurationID);
	EXPECT_EQ(CPreferences::getUInt32(kSortOrderPref), 1u);
	EXPECT_NE(std::find(mRecorder.mReports.begin(), mRecorder.mReports.end(), "sorting"), mRecorder.mReports.end());

	clickHeader(browser, browser.tableColumnForMetadataItemID(kSampleRateID));
	clickHeader(browser, browser.tableColumnForMetadataItemID(kSampleRateID));
	EXPECT_EQ(rowNames(browser), Names({"b-middle.wav", "c-short.wav", "a-long.wav"}));
	EXPECT_EQ(CPreferences::getUInt32(kSortTypePref), kSampleRateID);
	EXPECT_EQ(CPreferences::getUInt32(kSortOrderPref), 2u);
	OSType sortType = 0;
	UInt32 sortOrder = 0;
	browser.currentOutSortTypeOutSortOrder(sortType, sortOrder);
	EXPECT_EQ(sortType, kSampleRateID);
	EXPECT_EQ(sortOrder, 2u);

	// The next window sorts as the preferences say.
	HVMediaAssetsOutlineView& reopened =
	    newBrowser({}, CPreferences::getUInt32(kSortTypePref), CPreferences::getUInt32(kSortOrderPref));
	EXPECT_EQ(sFourCharsList(reopened.displayedMetadataItemIDs()),
	          sFourCharsList({kFileNameID, kDurationID, kSampleRateID}));
	EXPECT_EQ(rowNames(reopened), Names({"b-middle.wav", "c-short.wav", "a-long.wav"}));
	EXPECT_EQ(reopened.header()->sortIndicatorSection(), reopened.tableColumnForMetadataItemID(kSampleRateID));
	EXPECT_EQ(reopened.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

struct SSortCase {
	const char* mName;
	OSType mSortType;
	UInt32 mSortOrder;
	Names mRows;
	OSType mStoredType;
};

TEST_F(HVMediaAssetsOutlineViewTest, ASortIdOfNoDisplayedColumnSortsByTheFirstColumn) {
	importThreeFiles();
	const SSortCase cases[] = {
	    {"not displayed", kChannelsID, 1, {"c-short.wav", "b-middle.wav", "a-long.wav"}, kDurationID},
	    {"none given", 0, 2, {"a-long.wav", "b-middle.wav", "c-short.wav"}, kDurationID},
	    {"displayed", kFileNameID, 2, {"c-short.wav", "b-middle.wav", "a-long.wav"}, kFileNameID},
	};
	for (const SSortCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		CPreferences::remove(kSortTypePref);
		HVMediaAssetsOutlineView& browser =
		    newBrowser({kDurationID, kFileNameID}, testCase.mSortType, testCase.mSortOrder);
		EXPECT_EQ(rowNames(browser), testCase.mRows);
		EXPECT_EQ(CPreferences::getUInt32(kSortTypePref), testCase.mStoredType);
	}
}

TEST_F(HVMediaAssetsOutlineViewTest, TheSelectionComesBackFromTheViewStateAndAddsToTheSelection) {
	importThreeFiles();
	HVMediaAssetsOutlineView& browser = newBrowser({kFileNameID, kDurationID});
	clickCell(browser, 1, 0);
	clickCell(browser, 1, 2, Qt::ControlModifier);
	EXPECT_EQ(browser.selectedRowIndexes(), QList<int>({0, 2}));
	CArrayX state;
	browser.selectedMediaInfosOutArray(state);
	ASSERT_EQ(state.getCount(), 2u);
	CDictionaryX first = state.getDictionaryAtIndex(0);
	EXPECT_EQ(first.getUInt32(HVMediaAssetsOutlineView::kMediaInfoTypeIDKey), sFourCharCode("MeAs"));
	EXPECT_EQ(first.getDictionary(HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key),
	          assetNamed("a-long.wav")->getMediaAssetReference());

	// Another window over the same assets, sorted otherwise, with one row
	// already selected.
	HVMediaAssetsOutlineView& reopened = newBrowser({kDurationID, kFileNameID});
	EXPECT_EQ(rowNames(reopened), Names({"c-short.wav", "b-middle.wav", "a-long.wav"}));
	clickCell(reopened, 1, 1);
	reopened.setSelectedMediaInfosArray(state);
	EXPECT_EQ(reopened.selectedRowIndexes(), QList<int>({0, 1, 2}));
	CMediaAssetArray selected = reopened.selectedMediaAssets();
	EXPECT_EQ(selected.getCount(), 3u);
}

TEST_F(HVMediaAssetsOutlineViewTest, ExpandedAssetsAndSelectedTracksComeBackFromTheViewState) {
	importThreeFiles();
	// An asset of the library whose one file holds two audio tracks, as the
	// engine builds assets.
	auto* twoTracks = new CMediaAsset(mLibrary.get());
	auto* file = new CFileMediaInfo(nullptr);
	file->setFilename(CString("d-two-tracks.wav"));
	for (Float32 rate : {8000.0f, 16000.0f}) {
		CAudioTrackMediaInfo* track = file->newAudioTrackMediaInfo();
		track->setSampleRate(rate);
		track->setChannels(CAudioTrackMediaInfo::kChannelsMono);
	}
	twoTracks->addFileMediaInfo(file);
	mAssets.add(twoTracks);

	HVMediaAssetsOutlineView& browser =
	    newBrowser({kFileNameID, kSampleRateID}, kFileNameID, 1, HVMediaAssetsOutlineView::kOptionShowTracks);
	ASSERT_EQ(rowNames(browser).back(), "d-two-tracks.wav");
	EXPECT_FALSE(browser.model()->hasChildren(browser.itemAtRow(0)));
	// The user opens the row with its disclosure key and selects the second
	// track.
	clickCell(browser, 1, 3);
	QTest::keyClick(&browser, Qt::Key_Right);
	ASSERT_EQ(browser.numberOfRows(), 6);
	EXPECT_EQ(browser.itemAtRow(5).siblingAtColumn(2).data().toString().toStdString(), "16.000 kHz");
	clickCell(browser, 1, 5);

	CArrayX expanded;
	browser.mediaAssetsOpenedAsContainersOutArray(expanded);
	ASSERT_EQ(expanded.getCount(), 1u);
	EXPECT_EQ(expanded.getDictionaryAtIndex(0), twoTracks->getMediaAssetReference());
	CArrayX selected;
	browser.selectedMediaInfosOutArray(selected);
	ASSERT_EQ(selected.getCount(), 1u);
	EXPECT_EQ(selected.getDictionaryAtIndex(0).getUInt32(HVMediaAssetsOutlineView::kMediaInfoTypeIDKey),
	          sFourCharCode("CAMI"));

	HVMediaAssetsOutlineView& reopened =
	    newBrowser({kFileNameID, kSampleRateID}, kFileNameID, 1, HVMediaAssetsOutlineView::kOptionShowTracks);
	reopened.setMediaAssetsOpenedAsContainersArray(expanded);
	reopened.setSelectedMediaInfosArray(selected);
	EXPECT_EQ(reopened.numberOfRows(), 6);
	EXPECT_EQ(reopened.selectedRowIndexes(), QList<int>({5}));

	// Sessions of older versions name the row by the library's path (its
	// folder names joined by a backslash or by tabs), a tab and the first
	// file's name.
	for (const char* separator : {"\\", "\t"}) {
		HVMediaAssetsOutlineView& older =
		    newBrowser({kFileNameID, kSampleRateID}, kFileNameID, 1, HVMediaAssetsOutlineView::kOptionShowTracks);
		CArrayX legacy;
		legacy += CString("elsewhere\tc-short.wav");
		legacy += mLibrary->getPath(nullptr, false, CString(separator)) + CString("\td-two-tracks.wav");
		older.setMediaAssetsOpenedAsContainersArray(legacy);
		EXPECT_EQ(older.numberOfRows(), 6);
	}
}

// Many assets in three libraries whose assets carry the same IDs and file
// names: the rows are sorted as before (equal names keep the order in which
// the assets were added, also after more are added), and a selection of
// thousands of entries selects exactly the rows it names. Rows and entries
// are matched through an index now, no longer each row against each entry:
// the entries still match by the dictionaries' equality, so a library name
// in another Unicode normal form and a number stored in another type name
// the same row.
TEST_F(HVMediaAssetsOutlineViewTest, ManyRowsSortAsAddedAndASelectionOfThousandsOfEntriesSelectsTheRowsItNames) {
	constexpr int kAssetsPerLibrary = 200;
	// "Café" with a precomposed e-acute, as the folder is named.
	const char* const kFolders[] = {"lib-a", "lib-b", "Caf\xC3\xA9"};
	std::vector<std::unique_ptr<CMediaAssetLibrary>> libraries;
	for (const char* folderName : kFolders) {
		std::string folder = mFolder + "/" + folderName;
		std::filesystem::create_directories(folder);
		libraries.push_back(std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(),
		                                                         CMediaAssetLibrary::kFlagResolveLocationReference));
		libraries.back()->setLocation(CFolderX(CURLX(CString(folder.c_str()), true, CURLX::kPathStylePOSIX)));
	}
	std::vector<std::vector<CMediaAsset*>> assets(libraries.size());
	for (int i = kAssetsPerLibrary - 1; i >= 0; i--)
		for (size_t l = 0; l < libraries.size(); l++) {
			auto* asset = new CMediaAsset(libraries[l].get());
			auto* file = new CFileMediaInfo(nullptr);
			char name[32];
			std::snprintf(name, sizeof(name), "take%03d.wav", i);
			file->setFilename(CString(name));
			asset->addFileMediaInfo(file);
			assets[l].insert(assets[l].begin(), asset);
		}
	// Added library by library; within one, the names descend.
	mAssets = CMediaAssetArray();
	for (size_t l = 0; l < libraries.size(); l++)
		for (int i = kAssetsPerLibrary - 1; i >= 0; i--)
			mAssets.add(assets[l][size_t(i)]);

	HVMediaAssetsOutlineView& browser = newBrowser({kFileNameID}, kFileNameID, 1);
	ASSERT_EQ(browser.numberOfRows(), kAssetsPerLibrary * 3);
	auto expectSortedInOrderOfAddition = [&](size_t libraryCount) {
		for (int row = 0; row < browser.numberOfRows(); row++) {
			CMetadataValueStorage* expected = assets[size_t(row) % libraryCount][size_t(row) / libraryCount];
			ASSERT_EQ(browser.mediaInfoAtRow(row), expected) << "row " << row;
		}
	};
	expectSortedInOrderOfAddition(3);

	// A fourth library added afterwards sorts in among the rows, after the
	// assets of the same name added before it.
	std::string fourth = mFolder + "/lib-d";
	std::filesystem::create_directories(fourth);
	libraries.push_back(
	    std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(), CMediaAssetLibrary::kFlagResolveLocationReference));
	libraries.back()->setLocation(CFolderX(CURLX(CString(fourth.c_str()), true, CURLX::kPathStylePOSIX)));
	assets.emplace_back();
	CMediaAssetArray added;
	for (int i = 0; i < kAssetsPerLibrary; i++) {
		auto* asset = new CMediaAsset(libraries.back().get());
		auto* file = new CFileMediaInfo(nullptr);
		char name[32];
		std::snprintf(name, sizeof(name), "take%03d.wav", i);
		file->setFilename(CString(name));
		asset->addFileMediaInfo(file);
		assets.back().push_back(asset);
		added.add(asset);
	}
	browser.addMediaAssets(added);
	ASSERT_EQ(browser.numberOfRows(), kAssetsPerLibrary * 4);
	expectSortedInOrderOfAddition(4);

	// The entries: every seventh asset of "lib-b", the asset 5 of "Café"
	// named in decomposed form with its ID as a floating-point number, 3,000
	// entries that name no asset, and each real entry a second time.
	auto entryFor = [](CMediaAsset* asset) {
		CDictionaryX entry;
		entry.set(HVMediaAssetsOutlineView::kMediaInfoTypeIDKey, UInt32(sFourCharCode("MeAs")));
		entry.set(HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key, asset->getMediaAssetReference());
		return entry;
	};
	std::set<CMetadataValueStorage*> named;
	CArrayX entries;
	for (int i = 0; i < kAssetsPerLibrary; i += 7) {
		entries += entryFor(assets[1][size_t(i)]);
		named.insert(assets[1][size_t(i)]);
	}
	CDictionaryX decomposed = entryFor(assets[2][5]);
	CDictionaryX reference = decomposed.getDictionary(HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key);
	ASSERT_EQ(sBrowserUTF8(reference.getString(CString("libraryName"))), "Caf\xC3\xA9");
	reference.set(CString("libraryName"), CString("Cafe\xCC\x81"));
	reference.set(CString("objectID"), Float64(assets[2][5]->getID()));
	decomposed.set(HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key, reference);
	entries += decomposed;
	named.insert(assets[2][5]);
	for (UInt32 i = 0; i < 3000; i++) {
		CDictionaryX missing = entryFor(assets[i % 4][0]);
		CDictionaryX missingReference = missing.getDictionary(HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key);
		missingReference.set(CString("objectID"), UInt32(100000 + i));
		missing.set(HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key, missingReference);
		entries += missing;
	}
	for (int i = 0; i < kAssetsPerLibrary; i += 7)
		entries += entryFor(assets[1][size_t(i)]);

	// The user has selected the first row already: the restore adds to it.
	clickCell(browser, 1, 0);
	named.insert(browser.mediaInfoAtRow(0));
	browser.setSelectedMediaInfosArray(entries);
	QList<int> expected;
	for (int row = 0; row < browser.numberOfRows(); row++)
		if (named.count(browser.mediaInfoAtRow(row)) > 0)
			expected.append(row);
	EXPECT_EQ(browser.selectedRowIndexes(), expected);
	EXPECT_EQ(expected.size(), int(named.size()));

	// The browser lets go of the assets before their libraries go.
	mWindows.clear();
}

// The alert that a sheet shows on the window, once it is there.
QMessageBox* sShownAlert(QWidget& window) {
	QMessageBox* alert = nullptr;
	(void)QTest::qWaitFor(
	    [&] {
		    for (QMessageBox* box : window.findChildren<QMessageBox*>())
			    if (box->isVisible())
				    alert = box;
		    return alert != nullptr;
	    },
	    2000);
	return alert;
}

class SEditTest : public SMediaAssetsBrowserTest {
protected:
	void SetUp() override {
		SMediaAssetsBrowserTest::SetUp();
		importThreeFiles();
		const CMetadataItem* title = registry().getItem(kTitleID);
		ASSERT_NE(title, nullptr);
		ASSERT_TRUE(title->isEditable());
		for (const char* name : {"a-long.wav", "b-middle.wav", "c-short.wav"}) {
			CMetadataValueStorageArray one;
			one.add(assetNamed(name));
			title->setValueString(CString((std::string("Title of ") + name).c_str()), one);
		}
		mBrowser = &newBrowser({kFileNameID, kTitleID});
		mTitleColumn = mBrowser->tableColumnForMetadataItemID(kTitleID);
		mRecorder.mBroadcasts.clear();
	}

	std::string title(const char* name) const {
		return sBrowserUTF8(registry().getItem(kTitleID)->getValueString(*assetNamed(name), false));
	}
	Names titles() const { return {title("a-long.wav"), title("b-middle.wav"), title("c-short.wav")}; }
	void selectRows(const std::vector<int>& rows) { SMediaAssetsBrowserTest::selectRows(*mBrowser, rows); }
	// Alt-clicks the title cell of the row, replaces the text with the typed
	// one (none: leaves it) and presses Return.
	void editTitle(int row, const char* typed) {
		clickCell(*mBrowser, mTitleColumn, row, Qt::AltModifier);
		QLineEdit* editor = nullptr;
		(void)QTest::qWaitFor(
		    [&] {
			    editor = mBrowser->viewport()->findChild<QLineEdit*>();
			    return (editor != nullptr) && editor->isVisible();
		    },
		    2000);
		ASSERT_NE(editor, nullptr);
		if (typed != nullptr) {
			QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
			QTest::keyClicks(editor, typed);
		}
		QTest::keyClick(editor, Qt::Key_Return);
		// The editor commits once the key is handled.
		EXPECT_TRUE(QTest::qWaitFor([&] { return !mBrowser->isEditing(); }, 2000));
	}

	HVMediaAssetsOutlineView* mBrowser = nullptr;
	int mTitleColumn = -1;
};

struct SChangeAllCase {
	const char* mName;
	const char* mButton;
	bool mTickSuppression;
	Names mTitles;
	UInt32 mPreferenceAfter;
};

TEST_F(SEditTest, TheChangeAllQuestionSendsTheEditToAllSelectedRowsOrToTheEditedOne) {
	const SChangeAllCase cases[] = {
	    {"change all", "Change All", false, {"New", "New", "Title of c-short.wav"}, 1},
	    {"this one, do not ask again",
	     "Change This One",
	     true,
	     {"New", "Title of b-middle.wav", "Title of c-short.wav"},
	     0},
	    {"change all, do not ask again", "Change All", true, {"New", "New", "Title of c-short.wav"}, 0},
	    {"this one", "Change This One", false, {"New", "Title of b-middle.wav", "Title of c-short.wav"}, 1},
	};
	for (const SChangeAllCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		CPreferences::remove(SUInt32Pref("mediaFileBrowserDisplayChangeAllSheet", 1));
		for (const char* name : {"a-long.wav", "b-middle.wav", "c-short.wav"}) {
			CMetadataValueStorageArray one;
			one.add(assetNamed(name));
			registry().getItem(kTitleID)->setValueString(CString((std::string("Title of ") + name).c_str()), one);
		}
		mRecorder.mBroadcasts.clear();
		mRecorder.mReports.clear();
		selectRows({0, 1});
		editTitle(0, "New");
		QMessageBox* alert = sShownAlert(*mBrowser->window());
		ASSERT_NE(alert, nullptr);
		// Nothing is written before the answer.
		EXPECT_EQ(title("a-long.wav"), "Title of a-long.wav");
		if (testCase.mTickSuppression) {
			ASSERT_NE(alert->checkBox(), nullptr);
			QTest::mouseClick(alert->checkBox(), Qt::LeftButton, Qt::NoModifier,
			                  QPoint(4, alert->checkBox()->height() / 2));
		}
		QList<QAbstractButton*> buttons = alert->buttons();
		ASSERT_EQ(buttons.size(), 2);
		QAbstractButton* button = nullptr;
		for (QAbstractButton* candidate : buttons)
			if (candidate->text() == testCase.mButton)
				button = candidate;
		ASSERT_NE(button, nullptr);
		QTest::mouseClick(button, Qt::LeftButton);
		QTest::qWait(0);
		EXPECT_EQ(titles(), testCase.mTitles);
		EXPECT_EQ(CPreferences::getUInt32(SUInt32Pref("mediaFileBrowserDisplayChangeAllSheet", 1)),
		          testCase.mPreferenceAfter);
		// The assets selected when the edit was committed are announced.
		EXPECT_EQ(mRecorder.mBroadcasts, std::vector<std::string>({"AsUp a-long.wav b-middle.wav"}));
		EXPECT_NE(std::find(mRecorder.mReports.begin(), mRecorder.mReports.end(), "metadata"),
		          mRecorder.mReports.end());
		EXPECT_EQ(mBrowser->itemAtRow(0).siblingAtColumn(mTitleColumn).data().toString().toStdString(), "New");
	}
}

TEST_F(SEditTest, WithThePreferenceOffAnEditGoesToAllSelectedRowsWithoutAQuestion) {
	CPreferences::set(SUInt32Pref("mediaFileBrowserDisplayChangeAllSheet", 1), 0u);
	selectRows({1, 2});
	editTitle(2, "Both");
	QTest::qWait(0);
	EXPECT_TRUE(mBrowser->window()->findChildren<QMessageBox*>().isEmpty());
	EXPECT_EQ(titles(), Names({"Title of a-long.wav", "Both", "Both"}));
	EXPECT_EQ(mRecorder.mBroadcasts, std::vector<std::string>({"AsUp b-middle.wav c-short.wav"}));
}

TEST_F(SEditTest, AnUnchangedEditWritesNothing) {
	// Leaving an editor used to write its text into every selected row, so
	// that the edited row's value replaced the others'.
	selectRows({0, 1});
	editTitle(0, nullptr);
	QTest::qWait(0);
	EXPECT_TRUE(mBrowser->window()->findChildren<QMessageBox*>().isEmpty());
	EXPECT_EQ(titles(), Names({"Title of a-long.wav", "Title of b-middle.wav", "Title of c-short.wav"}));
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
	// The listener heard of the editing, but of no change.
	EXPECT_NE(std::find(mRecorder.mReports.begin(), mRecorder.mReports.end(), "edit"), mRecorder.mReports.end());
	EXPECT_EQ(std::find(mRecorder.mReports.begin(), mRecorder.mReports.end(), "metadata"), mRecorder.mReports.end());
}

TEST_F(SEditTest, AnEditInARowThatIsNotSelectedChangesThatRowOnly) {
	// Such an edit used to go to the selected rows instead.
	selectRows({0, 1});
	editTitle(2, "Only");
	QTest::qWait(0);
	EXPECT_TRUE(mBrowser->window()->findChildren<QMessageBox*>().isEmpty());
	EXPECT_EQ(titles(), Names({"Title of a-long.wav", "Title of b-middle.wav", "Only"}));
	EXPECT_EQ(mRecorder.mBroadcasts, std::vector<std::string>({"AsUp c-short.wav"}));
	EXPECT_EQ(mBrowser->selectedRowIndexes(), QList<int>({0, 1}));
}

TEST_F(SEditTest, OnlyEditableItemsOfAssetRowsAreEditedAndADoubleClickFollowsTheAction) {
	int fileNameColumn = mBrowser->tableColumnForMetadataItemID(kFileNameID);
	EXPECT_FALSE(mBrowser->outlineViewShouldEditTableColumn(*mBrowser, fileNameColumn, mBrowser->itemAtRow(0)));
	EXPECT_FALSE(mBrowser->outlineViewShouldEditTableColumn(*mBrowser, 0, mBrowser->itemAtRow(0)));
	mBrowser->setOptions(HVMediaAssetsOutlineView::kOptionEditFileName);
	EXPECT_TRUE(mBrowser->outlineViewShouldEditTableColumn(*mBrowser, fileNameColumn, mBrowser->itemAtRow(0)));
	mBrowser->setOptions(0);

	// Action 2: a double click on a file name edits nothing, on a title
	// edits it.
	HVMediaAssetsOutlineView::setDoubleClickAction(HVMediaAssetsOutlineView::kDoubleClickActionEdit);
	QTest::mouseDClick(mBrowser->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(*mBrowser, fileNameColumn, 1));
	EXPECT_FALSE(mBrowser->isEditing());
	QTest::mouseDClick(mBrowser->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(*mBrowser, mTitleColumn, 1));
	EXPECT_TRUE(mBrowser->isEditing());
	QTest::keyClick(mBrowser->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);

	// Action 1: the selection is played.
	HVMediaAssetsOutlineView::setDoubleClickAction(HVMediaAssetsOutlineView::kDoubleClickActionPlay);
	mRecorder.mReports.clear();
	QTest::mouseDClick(mBrowser->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(*mBrowser, fileNameColumn, 2));
	ASSERT_GE(mRecorder.mReports.size(), 2u);
	EXPECT_EQ(std::vector<std::string>(mRecorder.mReports.end() - 2, mRecorder.mReports.end()),
	          std::vector<std::string>({"selection", "play"}));
	EXPECT_FALSE(mBrowser->isEditing());
}

struct SEditRuleCase {
	const char* mName;
	OSType mColumnID; // 0: the outline column
	const char* mRow; // the file name of the row; "track": a track row; "": no row
	UInt64 mOptions;
	bool mEditable;
};

TEST_F(SEditTest, CellsAreEditedInPlaceOnlyWhereTheRulesAllow) {
	// An asset whose one file holds two audio tracks, shown with its tracks.
	auto* twoTracks = new CMediaAsset(mLibrary.get());
	auto* file = new CFileMediaInfo(nullptr);
	file->setFilename(CString("d-two-tracks.wav"));
	for (int i = 0; i < 2; i++)
		file->newAudioTrackMediaInfo()->setChannels(CAudioTrackMediaInfo::kChannelsMono);
	twoTracks->addFileMediaInfo(file);
	mAssets.add(twoTracks);
	CMediaAssetArray added;
	added.add(twoTracks);
	mBrowser->setOptions(HVMediaAssetsOutlineView::kOptionShowTracks);
	mBrowser->addMediaAssets(added);
	int containerRow = mBrowser->rowForMediaInfo(twoTracks);
	ASSERT_GE(containerRow, 0);
	mBrowser->expand(mBrowser->itemAtRow(containerRow));
	ASSERT_EQ(mBrowser->numberOfRows(), 6);

	const UInt64 kEditFileName = HVMediaAssetsOutlineView::kOptionEditFileName;
	const UInt64 kShowTracks = HVMediaAssetsOutlineView::kOptionShowTracks;
	const SEditRuleCase cases[] = {
	    {"an editable item of an asset", kTitleID, "b-middle.wav", kShowTracks, true},
	    {"the outline column", 0, "b-middle.wav", kShowTracks, false},
	    {"no row", kTitleID, "", kShowTracks, false},
	    {"a track row", kTitleID, "track", kShowTracks, false},
	    {"the file name without its option", kFileNameID, "b-middle.wav", kShowTracks, false},
	    {"the file name with its option", kFileNameID, "b-middle.wav", kShowTracks | kEditFileName, true},
	    {"the file name of a track with the option", kFileNameID, "track", kShowTracks | kEditFileName, false},
	};
	for (const SEditRuleCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		mBrowser->setOptions(testCase.mOptions);
		int column = (testCase.mColumnID == 0) ? 0 : mBrowser->tableColumnForMetadataItemID(testCase.mColumnID);
		QModelIndex item;
		if (std::string(testCase.mRow) == "track")
			item = mBrowser->itemAtRow(containerRow + 1);
		else if (*testCase.mRow != 0)
			item = mBrowser->itemAtRow(mBrowser->rowForMediaInfo(assetNamed(testCase.mRow)));
		ASSERT_TRUE((*testCase.mRow == 0) || item.isValid());
		EXPECT_EQ(mBrowser->outlineViewShouldEditTableColumn(*mBrowser, column, item), testCase.mEditable);
	}
}

TEST_F(SEditTest, TabbingBackwardsIntoTheBrowserStartsNoEditing) {
	// A field after the browser in the window's key-view loop.
	auto* field = new QLineEdit(mBrowser->window());
	mBrowser->window()->layout()->addWidget(field);
	field->show();
	selectRows({1});
	field->setFocus();
	ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
	QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
	EXPECT_TRUE(QTest::qWaitFor([&] { return mBrowser->hasFocus(); }, 2000));
	EXPECT_FALSE(mBrowser->isEditing());
	// The next back-tab goes on backwards through the key views.
	QTest::keyClick(mBrowser, Qt::Key_Backtab, Qt::ShiftModifier);
	EXPECT_FALSE(mBrowser->isEditing());
	EXPECT_FALSE(mBrowser->hasFocus());
}

struct STabFromEditorCase {
	const char* mName;
	Qt::Key mKey;
	UInt64 mOptions;
	const char* mTyped;
	bool mFileNameEdited;
};

TEST_F(SEditTest, TabFromAnEditorOpensOnlyACellThatTheRulesAllow) {
	// Tab and back-tab in an editor used to open the neighbouring cell's
	// editor whatever its item, so that the file name of an asset could be
	// edited without its option.
	const STabFromEditorCase cases[] = {
	    {"back-tab", Qt::Key_Backtab, 0, "Back", false},
	    {"tab", Qt::Key_Tab, 0, "Tabbed", false},
	    {"back-tab with the file name editable", Qt::Key_Backtab, HVMediaAssetsOutlineView::kOptionEditFileName,
	     "Back again", true},
	};
	int fileNameColumn = mBrowser->tableColumnForMetadataItemID(kFileNameID);
	for (const STabFromEditorCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		mBrowser->setOptions(testCase.mOptions);
		mRecorder.mReports.clear();
		clickCell(*mBrowser, mTitleColumn, 0, Qt::AltModifier);
		QLineEdit* editor = nullptr;
		ASSERT_TRUE(QTest::qWaitFor(
		    [&] {
			    editor = mBrowser->viewport()->findChild<QLineEdit*>();
			    return (editor != nullptr) && editor->isVisible();
		    },
		    2000));
		QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
		QTest::keyClicks(editor, testCase.mTyped);
		QTest::keyClick(editor, testCase.mKey, (testCase.mKey == Qt::Key_Backtab) ? Qt::ShiftModifier : Qt::NoModifier);
		QTest::qWait(0);
		// The text is committed.
		EXPECT_EQ(title("a-long.wav"), testCase.mTyped);
		EXPECT_EQ(mBrowser->isEditing(), testCase.mFileNameEdited);
		if (mBrowser->isEditing()) {
			EXPECT_EQ(mBrowser->currentIndex().column(), fileNameColumn);
			// The listener heard of both editings.
			EXPECT_EQ(std::count(mRecorder.mReports.begin(), mRecorder.mReports.end(), "edit"), 2);
			QLineEdit* next = mBrowser->viewport()->findChild<QLineEdit*>();
			ASSERT_NE(next, nullptr);
			QTest::keyClick(next, Qt::Key_Escape);
		}
		EXPECT_FALSE(mBrowser->isEditing());
		EXPECT_EQ(sBrowserUTF8(assetNamed("a-long.wav")->getFilenamesString()), "a-long.wav");
	}
}

// The rows of a comma-separated file as Python's csv module reads them.
std::vector<std::vector<std::string>> sRowsReadByPython(const std::string& path) {
	std::vector<std::vector<std::string>> rows;
	std::string output;
	EXPECT_EQ(sRunTool({"python3", "-c",
	                    "import csv, json, sys\n"
	                    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
	                    "    print(json.dumps(list(csv.reader(f, strict=True))))\n",
	                    path},
	                   "", &output),
	          0);
	QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output));
	for (const QJsonValue& row : document.array()) {
		std::vector<std::string> fields;
		for (const QJsonValue& field : row.toArray())
			fields.push_back(field.toString().toStdString());
		rows.push_back(fields);
	}
	return rows;
}

std::vector<std::string> sTemporaryNamesIn(const std::string& folder) {
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		if (entry.path().filename().string().rfind(".export-", 0) == 0)
			names.push_back(entry.path().filename().string());
	return names;
}

struct SExportValueCase {
	const char* mName;
	const char* mAsset;
	OSType mItemID;
	const char* mValue;
	const char* mWritten; // how the field stands in the file
};

TEST_F(SEditTest, TheAssetListExportReadsBackAsTheSameRows) {
	// A value holding a line break used to be written bare, so that it split
	// its row in two.
	ASSERT_TRUE(sHasTool("python3")) << "the export is read back with Python's csv module";
	constexpr OSType kArtistID = sFourCharCode("TPE1");
	constexpr OSType kAlbumID = sFourCharCode("TALB");
	const SExportValueCase cases[] = {
	    {"a comma", "a-long.wav", kTitleID, "Fast, loud", "\"Fast, loud\""},
	    {"a double quote", "b-middle.wav", kTitleID, "The \"B\" side", "\"The \"\"B\"\" side\""},
	    {"a line feed", "c-short.wav", kTitleID, "Two\nlines", "\"Two\nlines\""},
	    {"a carriage return", "a-long.wav", kArtistID, "Old\rstyle", "\"Old\rstyle\""},
	    {"non-ASCII text", "b-middle.wav", kArtistID, "Été à Zürich – 東京 ♫", "Été à Zürich – 東京 ♫"},
	    {"nothing to quote", "c-short.wav", kArtistID, "Plain name", "Plain name"},
	    {"an empty value", "a-long.wav", kAlbumID, "", ""},
	    {"quotes and line breaks together", "b-middle.wav", kAlbumID, "\"Live\"\r\n, 1999",
	     "\"\"\"Live\"\"\r\n, 1999\""},
	};
	const Ids columns = {kTitleID, kArtistID, kAlbumID, kFileNameID, kSampleRateID};
	for (const SExportValueCase& testCase : cases) {
		CMetadataValueStorageArray one;
		one.add(assetNamed(testCase.mAsset));
		registry().getItem(testCase.mItemID)->setValueString(CString(testCase.mValue), one);
	}
	// An asset whose file is gone keeps its row, from what was read of it.
	std::filesystem::remove(mFolder + "/c-short.wav");
	assetNamed("c-short.wav")->updateAvailability();
	ASSERT_NE(assetNamed("c-short.wav")->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	// Shown sorted by sample rate, descending; the file keeps the order in
	// which the assets were added.
	HVMediaAssetsOutlineView& browser = newBrowser(columns, kSampleRateID, 2);
	ASSERT_EQ(rowNames(browser), Names({"b-middle.wav", "c-short.wav", "a-long.wav"}));
	std::string path = mFolder + "/Untitled.csv";
	ASSERT_EQ(
	    browser.exportAllMediaAssetsAsCSVToFile(CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX))),
	    0u);

	std::vector<std::vector<std::string>> expected(1);
	for (OSType id : columns)
		expected[0].push_back(sBrowserUTF8(registry().getItem(id)->getName(kMetadataItemNameKindQualified)));
	for (CMediaAsset* asset : mAssets) {
		std::vector<std::string> row;
		for (OSType id : columns)
			row.push_back(sBrowserUTF8(registry().getItem(id)->getValueString(*asset, false)));
		expected.push_back(row);
	}
	ASSERT_EQ(sRowsReadByPython(path), expected);
	EXPECT_EQ(expected[1][3], "a-long.wav");
	EXPECT_EQ(expected[3][3], "c-short.wav");
	EXPECT_EQ(expected[3][4], "11.025 kHz");
	std::string bytes = sReadFile(path);
	// UTF-8 without a byte-order mark; every row ends with a line feed.
	EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
	EXPECT_EQ(bytes.back(), '\n');
	EXPECT_TRUE(sTemporaryNamesIn(mFolder).empty());
	for (const SExportValueCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		size_t row = 1;
		while ((row < expected.size()) && (expected[row][3] != testCase.mAsset))
			row++;
		ASSERT_LT(row, expected.size());
		size_t column = std::find(columns.begin(), columns.end(), testCase.mItemID) - columns.begin();
		// The value went into the file as typed, and stands there between its
		// separators in the written form.
		EXPECT_EQ(expected[row][column], testCase.mValue);
		std::string written = std::string(testCase.mWritten);
		bool found = false;
		for (const char* before : {"\n", ","})
			for (const char* after : {",", "\n"})
				found = found || (bytes.find(before + written + after) != std::string::npos);
		EXPECT_TRUE(found) << bytes;
	}
}

struct SExportFailureCase {
	const char* mName;
	bool mDestinationIsFolder;
	rlim_t mFileSizeLimit; // 0: none
};

TEST_F(SEditTest, AFailedExportIsAnErrorAndLeavesTheDestinationAsItWas) {
	// A write that failed used to leave the unfinished file under its final
	// name, over the file that was there.
	const SExportFailureCase cases[] = {
	    {"a folder of that name", true, 0},
	    {"a write that fails", false, 40},
	};
	for (const SExportFailureCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::string path = mFolder + "/list.csv";
		std::filesystem::remove_all(path);
		if (testCase.mDestinationIsFolder)
			std::filesystem::create_directory(path);
		else
			sWriteFile(path, "earlier list\n");
		CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
		UInt64 error = 0;
		if (testCase.mFileSizeLimit != 0) {
			// Writing past the limit fails with EFBIG (its signal ignored).
			struct rlimit saved {};
			ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
			struct rlimit limited = saved;
			limited.rlim_cur = testCase.mFileSizeLimit;
			auto previous = std::signal(SIGXFSZ, SIG_IGN);
			ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
			error = mBrowser->exportAllMediaAssetsAsCSVToFile(file);
			ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
			std::signal(SIGXFSZ, previous);
		} else
			error = mBrowser->exportAllMediaAssetsAsCSVToFile(file);
		EXPECT_NE(error, 0u);
		if (testCase.mDestinationIsFolder)
			EXPECT_TRUE(std::filesystem::is_directory(path));
		else
			EXPECT_EQ(sReadFile(path), "earlier list\n");
		EXPECT_TRUE(sTemporaryNamesIn(mFolder).empty());
	}

	// A complete export replaces the earlier file, with the permissions that
	// a new file gets.
	std::string path = mFolder + "/list.csv";
	std::filesystem::remove_all(path);
	sWriteFile(path, "earlier list\n");
	ASSERT_EQ(
	    mBrowser->exportAllMediaAssetsAsCSVToFile(CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX))),
	    0u);
	EXPECT_EQ(sRowsReadByPython(path).size(), 4u);
	mode_t mask = umask(0);
	umask(mask);
	EXPECT_EQ(std::filesystem::status(path).permissions(),
	          std::filesystem::perms(0666 & ~mask) & std::filesystem::perms::all);
}

class SSheetTest : public SMediaAssetsBrowserTest {
protected:
	static constexpr OSType kCommentsID = sFourCharCode("COMM");

	void SetUp() override {
		SMediaAssetsBrowserTest::SetUp();
		importThreeFiles();
		ASSERT_NE(viewInfos().getMetadataItemViewInfo(kCommentsID), nullptr);
		mBrowser = &newBrowser({kFileNameID, kCommentsID});
		mCommentsColumn = mBrowser->tableColumnForMetadataItemID(kCommentsID);
	}

	std::string comment(const char* name) const {
		return sBrowserUTF8(CID3TagCommentsMetadataItem::getComments(*assetNamed(name)).getText());
	}
	Names comments() const { return {comment("a-long.wav"), comment("b-middle.wav"), comment("c-short.wav")}; }
	// Clicks the edit button of the row's comment cell and confirms the sheet
	// with the typed comment (with none: untouched).
	void editComment(int row, const char* typed) {
		QModelIndex index = mBrowser->itemAtRow(row).siblingAtColumn(mCommentsColumn);
		auto* cell = dynamic_cast<TextAndButtonCell*>(mBrowser->itemDelegateForIndex(index));
		ASSERT_NE(cell, nullptr);
		QPoint button = cell->imageRectForBounds(mBrowser->visualRect(index)).center();
		QTest::mouseMove(mBrowser->viewport(), button);
		QTest::mouseClick(mBrowser->viewport(), Qt::LeftButton, Qt::NoModifier, button);
		ID3CommentsWindow* sheet = mBrowser->metadataUIHelper().id3CommentsWindow();
		ASSERT_NE(sheet, nullptr);
		ASSERT_TRUE(sheet->isSheetOpen());
		EXPECT_TRUE(mBrowser->isMetadataUIHelperSheetVisible());
		// The selection does not change under the open sheet.
		QList<int> selection = mBrowser->selectedRowIndexes();
		clickCell(*mBrowser, 1, (row + 1) % 3);
		EXPECT_EQ(mBrowser->selectedRowIndexes(), selection);
		if (typed != nullptr) {
			sheet->commentTextField()->selectAll();
			QTest::keyClicks(sheet->commentTextField(), typed);
		}
		QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
		EXPECT_FALSE(sheet->isSheetOpen());
		EXPECT_FALSE(mBrowser->isMetadataUIHelperSheetVisible());
	}

	HVMediaAssetsOutlineView* mBrowser = nullptr;
	int mCommentsColumn = -1;
};

TEST_F(SSheetTest, ASheetOpenedInARowThatIsNotSelectedEditsThatRowOnly) {
	// The sheet's edit used to go to the selected rows instead.
	CPreferences::set(SUInt32Pref("mediaFileBrowserDisplayChangeAllSheet", 1), 0u);
	selectRows(*mBrowser, {0, 1});
	editComment(2, "Only here");
	EXPECT_EQ(comments(), Names({"", "", "Only here"}));
	EXPECT_EQ(mRecorder.mBroadcasts, std::vector<std::string>({"AsUp c-short.wav"}));
}

// A sheet confirmed without a change writes nothing, and used to be
// reported as an edit all the same, which marked the session as changed.
TEST_F(SSheetTest, ASheetConfirmedUntouchedIsNoEdit) {
	selectRows(*mBrowser, {0});
	mRecorder.mReports.clear();
	editComment(0, nullptr);
	editComment(2, nullptr);
	EXPECT_EQ(comments(), Names({"", "", ""}));
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
	EXPECT_EQ(std::count(mRecorder.mReports.begin(), mRecorder.mReports.end(), "metadata"), 0);
}

TEST_F(SSheetTest, ASheetConfirmedForSeveralSelectedRowsAsksAndChangesAll) {
	selectRows(*mBrowser, {0, 2});
	editComment(2, "Shared");
	QMessageBox* alert = sShownAlert(*mBrowser->window());
	ASSERT_NE(alert, nullptr);
	for (QAbstractButton* button : alert->buttons())
		if (button->text() == "Change All")
			QTest::mouseClick(button, Qt::LeftButton);
	QTest::qWait(0);
	EXPECT_EQ(comments(), Names({"Shared", "", "Shared"}));
	EXPECT_EQ(mRecorder.mBroadcasts, std::vector<std::string>({"AsUp a-long.wav c-short.wav"}));
}

TEST_F(SSheetTest, ASheetAnsweredWithTheSecondButtonChangesTheCellsRowAlone) {
	selectRows(*mBrowser, {0, 2});
	editComment(2, "Here only");
	QMessageBox* alert = sShownAlert(*mBrowser->window());
	ASSERT_NE(alert, nullptr);
	for (QAbstractButton* button : alert->buttons())
		if (button->text() == "Change This One")
			QTest::mouseClick(button, Qt::LeftButton);
	QTest::qWait(0);
	EXPECT_EQ(comments(), Names({"", "", "Here only"}));
	EXPECT_EQ(CPreferences::getUInt32(SUInt32Pref("mediaFileBrowserDisplayChangeAllSheet", 1)), 1u);
}

TEST_F(HVMediaAssetsOutlineViewTest, ToolTipsContextualMenuAndRenameFollowTheRows) {
	importThreeFiles();
	HVMediaAssetsOutlineView& browser = newBrowser({kFileNameID, kSampleRateID});
	QModelIndex rate = browser.itemAtRow(0).siblingAtColumn(browser.tableColumnForMetadataItemID(kSampleRateID));
	EXPECT_EQ(rate.data(Qt::ToolTipRole).toString().toStdString(), "8.000 kHz");
	EXPECT_FALSE(browser.itemAtRow(0).siblingAtColumn(0).data(Qt::ToolTipRole).isValid());
	CPreferences::set(SUInt32Pref("mediaFileBrowserDisplayHelp", 1), 0u);
	EXPECT_FALSE(rate.data(Qt::ToolTipRole).isValid());
	CPreferences::remove(SUInt32Pref("mediaFileBrowserDisplayHelp", 1));

	// A contextual click on a row that is not selected selects it alone and
	// gives the owner's menu; below the last row there is none.
	QMenu menu;
	browser.setContextualMenu(&menu);
	selectRows(browser, {0, 1});
	EXPECT_EQ(browser.menuForPoint(cellPoint(browser, 1, 1)), &menu);
	EXPECT_EQ(browser.selectedRowIndexes(), QList<int>({0, 1}));
	EXPECT_EQ(browser.menuForPoint(cellPoint(browser, 1, 2)), &menu);
	EXPECT_EQ(browser.selectedRowIndexes(), QList<int>({2}));
	EXPECT_EQ(browser.menuForPoint(QPoint(10, browser.viewport()->height() - 2)), nullptr);

	// Renaming needs one selected asset with its file and a file name column;
	// it edits that cell (with the file name column made editable).
	EXPECT_TRUE(browser.isRenameSelectedMediaAssetAvailable());
	browser.setOptions(HVMediaAssetsOutlineView::kOptionEditFileName);
	browser.renameSelectedMediaAsset();
	EXPECT_TRUE(browser.isEditing());
	QLineEdit* editor = browser.viewport()->findChild<QLineEdit*>();
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->text().toStdString(), "c-short.wav");
	QTest::keyClick(editor, Qt::Key_Escape);
	selectRows(browser, {0, 1});
	EXPECT_FALSE(browser.isRenameSelectedMediaAssetAvailable());
}

// The tokens of the 'MeAs' type in a drag, in order.
std::vector<UInt64> sDraggedReferences(const QMimeData& dragged) {
	QByteArray bytes = dragged.data(HVMediaAssetsOutlineView::kMediaAssetsPasteboardType);
	std::vector<UInt64> references;
	CData data(bytes.constData(), UInt32(bytes.size()));
	CByteCursor cursor(data, CByteCursor::kLittleEndian);
	while (cursor.remaining() >= 8)
		references.push_back(cursor.readUInt64());
	EXPECT_EQ(bytes.size() % 8, 0);
	return references;
}

TEST_F(HVMediaAssetsOutlineViewTest, ADragCarriesTheAssetsAndTheFileNamesOfThosePresent) {
	importThreeFiles();
	HVMediaAssetsOutlineView& browser = newBrowser({kFileNameID});
	QModelIndexList rows = {browser.itemAtRow(0), browser.itemAtRow(2)};
	// Options 0: no drag starts.
	EXPECT_EQ(browser.model()->mimeData(rows), nullptr);
	EXPECT_FALSE(browser.dragEnabled());

	browser.setOptions(HVMediaAssetsOutlineView::kOptionDragRows);
	EXPECT_TRUE(browser.dragEnabled());
	std::unique_ptr<QMimeData> dragged(browser.model()->mimeData(rows));
	ASSERT_NE(dragged, nullptr);
	// The assets' type first, the file names second.
	EXPECT_EQ(dragged->formats(), QStringList({"'MeAs'", "text/uri-list"}));
	CMediaAsset* along = assetNamed("a-long.wav");
	CMediaAsset* cshort = assetNamed("c-short.wav");
	EXPECT_EQ(sDraggedReferences(*dragged),
	          std::vector<UInt64>({HVMediaAssetsOutlineView::dragReferenceForMediaAsset(*along),
	                               HVMediaAssetsOutlineView::dragReferenceForMediaAsset(*cshort)}));
	// The drag used to carry the assets' in-process addresses, readable by
	// any program that the drag passed over.
	EXPECT_NE(HVMediaAssetsOutlineView::dragReferenceForMediaAsset(*along), UInt64(reinterpret_cast<uintptr_t>(along)));
	QList<QUrl> urls = dragged->urls();
	ASSERT_EQ(urls.size(), 2);
	EXPECT_EQ(urls[0].toLocalFile().toStdString(), mFolder + "/a-long.wav");
	EXPECT_EQ(urls[1].toLocalFile().toStdString(), mFolder + "/c-short.wav");

	// An asset whose file is gone is dragged as an asset, without its file.
	std::filesystem::remove(mFolder + "/a-long.wav");
	along->updateAvailability();
	std::unique_ptr<QMimeData> missing(browser.model()->mimeData({browser.itemAtRow(0)}));
	ASSERT_NE(missing, nullptr);
	EXPECT_EQ(missing->formats(), QStringList({"'MeAs'"}));
	EXPECT_EQ(sDraggedReferences(*missing),
	          std::vector<UInt64>({HVMediaAssetsOutlineView::dragReferenceForMediaAsset(*along)}));
	std::unique_ptr<QMimeData> both(browser.model()->mimeData(rows));
	ASSERT_NE(both, nullptr);
	EXPECT_EQ(both->urls(), QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(mFolder + "/c-short.wav"))}));
	// Its cells turn grey.
	EXPECT_NE(browser.itemAtRow(0).siblingAtColumn(1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

	// The drag image: the icon of the first asset whose files are present
	// (its names where the desktop has no icon); otherwise the names of the
	// first asset whose files are not, in small grey text; nothing without
	// an asset.
	QPixmap present = browser.dragImageForRowsWithIndexes({0, 2});
	EXPECT_FALSE(present.isNull());
	QPixmap named = browser.dragImageForRowsWithIndexes({0});
	ASSERT_FALSE(named.isNull());
	QFont font = QApplication::font();
	font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
	font.setWeight(QFont::Thin);
	EXPECT_EQ(named.size(), QSize(QFontMetrics(font).horizontalAdvance("a-long.wav"), QFontMetrics(font).height()));
	QImage text = named.toImage().convertToFormat(QImage::Format_ARGB32);
	bool grey = false;
	for (int y = 0; (y < text.height()) && !grey; y++)
		for (int x = 0; (x < text.width()) && !grey; x++) {
			QColor pixel = text.pixelColor(x, y);
			grey = (pixel.alpha() > 200) && (std::abs(pixel.red() - pixel.blue()) < 8) && (pixel.red() > 80) &&
			       (pixel.red() < 200);
		}
	EXPECT_TRUE(grey);
	EXPECT_TRUE(browser.dragImageForRowsWithIndexes({}).isNull());
}

using ScreenshotsMediaAssetsOutlineView = SMediaAssetsBrowserTest;

TEST_F(ScreenshotsMediaAssetsOutlineView, BrowserWithThreeAssetsAndFourColumns) {
	importThreeFiles();
	HVMediaAssetsOutlineView& browser = newBrowser({kFileNameID, kDurationID, kSampleRateID, kChannelsID});
	browser.setCurrentPlaybackMediaAsset(assetNamed("b-middle.wav"));
	clickCell(browser, 1, 1);
	QModelIndex duration = browser.itemAtRow(2).siblingAtColumn(browser.tableColumnForMetadataItemID(kDurationID));
	// The duration has no text cell of its own: the plain cell shows its
	// value text.
	EXPECT_EQ(duration.data().toString().toStdString(),
	          sBrowserUTF8(registry().getItem(kDurationID)->getValueString(*assetNamed("c-short.wav"), false)));
	EXPECT_FALSE(duration.data().toString().isEmpty());
	QImage picture = sWriteScreenshot(*browser.window(), "HVMediaAssetsOutlineView", "threeAssets");
	ASSERT_FALSE(picture.isNull());
	// The selected row's highlight is there.
	QRect selectedRow =
	    browser.frameOfCellAtColumnRow(1, 1).translated(browser.viewport()->mapTo(browser.window(), QPoint(0, 0)));
	QColor highlight = browser.palette().color(QPalette::Active, QPalette::Highlight);
	EXPECT_GT(sShareOfPixelsNear(picture.copy(selectedRow), highlight.rgb(), 24), 0.3);
}

using ScreenshotsMediaAssetsOutlineViewChangeAll = SEditTest;

TEST_F(ScreenshotsMediaAssetsOutlineViewChangeAll, ChangeAllSheetOverTheBrowser) {
	selectRows({0, 1});
	editTitle(0, "New");
	QMessageBox* alert = sShownAlert(*mBrowser->window());
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
	EXPECT_EQ(alert->text().toStdString(), "Change all selected files?");
	ASSERT_NE(alert->checkBox(), nullptr);
	EXPECT_EQ(alert->checkBox()->text().toStdString(), "Do not ask again");
	QStringList buttons;
	for (QAbstractButton* button : alert->buttons())
		buttons.append(button->text());
	buttons.sort();
	EXPECT_EQ(buttons, QStringList({"Change All", "Change This One"}));

	// The sheet drawn over the top of the browser's window, where it shows.
	QImage window = mBrowser->window()->grab().toImage();
	QImage sheet = alert->grab().toImage();
	ASSERT_FALSE(window.isNull());
	ASSERT_FALSE(sheet.isNull());
	QImage picture(window.size().expandedTo(sheet.size()), QImage::Format_ARGB32);
	picture.fill(mBrowser->window()->palette().color(QPalette::Window));
	QPainter painter(&picture);
	painter.drawImage(0, 0, window);
	QPoint sheetOrigin((picture.width() - sheet.width()) / 2, 0);
	painter.drawImage(sheetOrigin, sheet);
	painter.end();
	ASSERT_TRUE(picture.save(sScreenshotFolder() + "/HVMediaAssetsOutlineView-changeAllSheet.png", "PNG"));
	// The selected rows show beside the sheet.
	QColor highlight = mBrowser->palette().color(QPalette::Active, QPalette::Highlight);
	EXPECT_GT(sShareOfPixelsNear(window, highlight.rgb(), 24), 0.0);

	for (QAbstractButton* button : alert->buttons())
		if (button->text() == "Change This One")
			QTest::mouseClick(button, Qt::LeftButton);
	QTest::qWait(0);
	EXPECT_EQ(titles(), Names({"New", "Title of b-middle.wav", "Title of c-short.wav"}));
}

} // namespace
} // namespace HVMediaAssetsOutlineViewTests
