// The Preferences window used as a user uses it: every control set with real
// clicks and keys, OK or Cancel clicked, the preferences read back and the
// window shown again; the column chooser's check boxes; the rapid-convert
// settings; what OK tells the rest of the program. Screenshots of the three
// panes.
#include "PreferencesWindowController.h"
#include "SettingsWindowTestSupport.h"

#include "CArchiveDocument.h"
#include "CAudioConvertSession.h"
#include "CAudioDisplaySettings.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMetadataItemViewInfoConfigurators.h"
#include "CMetadataItemViewInfos.h"
#include "CNamingOptionsRegistry.h"
#include "CNotificationCenter.h"
#include "CPreferencesX.h"
#include "CProcessingServices.h"
#include "CURLX.h"
#include "HVMediaAssetsOutlineView.h"
#include "HVOutlineView.h"
#include "HVTableView.h"
#include "MediaAssetAudioWaveformViewController.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "MediaInfosViewController.h"
#include "OutlineViewDataSource.h"
#include "QtTestSupport.h"
#include "SRecordedLog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PreferencesWindowControllerTests {

namespace {

using Controller = PreferencesWindowController;

// The consent preference as the updater declares it (the updater lives above
// the window's layer).
const SUInt32Pref kSendsSystemProfilePref("updateSendsSystemProfile", 0);
// The keys the window writes, declared here so that TearDown can remove them. The second argument
// of each numeric pref matches what the window shows when nothing is stored, as the Cancel test
// checks: help checked, both double-click pop-ups at index 1, the slider at 250.
const SPref kRapidConvertProcessSettingsPref("rapidConvertProcessSettings");
const SPref kConvertColumnSettingsPref("convertColumnSettings");
// The display settings' own key, so the key removed in TearDown is the one the window wrote.
const SUInt32Pref kTimeReferenceUnitsPref = CAudioDisplaySettings::kTimeReferenceUnitsPref;
const SUInt32Pref kDisplayHelpPref("mediaFileBrowserDisplayHelp", 1);
const SUInt32Pref kAssetListDoubleClickPref("mediaFileBrowserDoubleClickAction", 1);
const SUInt32Pref kOtherListsDoubleClickPref("dataBrowserDoubleClickAction", 1);
// Stored in seconds; the slider shows the same value in milliseconds, so 0.25 appears as 250.
const SFloat64Pref kReadAheadPref("coreAudioPlayerOutputUnitReadAheadBufferTimeSecs", 0.25);

// Every key the window writes.
const SPref* const kWrittenPrefs[] = {&CMediaAssetImporter::kImportFinderCommentFlagPref,
                                      &CMediaAssetImporter::kErrorReportingModePref,
                                      &kTimeReferenceUnitsPref,
                                      &kDisplayHelpPref,
                                      &kAssetListDoubleClickPref,
                                      &kOtherListsDoubleClickPref,
                                      &kReadAheadPref,
                                      &CMediaAssetProcessor::kSilentPref,
                                      &CProcessingServices::kProcessingInfoInFinderCommentPref,
                                      &CMediaAssetProcessor::kAutoBoundOutputFormatPref,
                                      &CMediaAssetProcessor::kSplitFileNameModePref,
                                      &CProcessingServices::kInternalProcessingSampleRatePref,
                                      &kSendsSystemProfilePref,
                                      &kConvertColumnSettingsPref,
                                      &CAudioConvertSession::kAnalyzeInBackgroundPref,
                                      &CAudioConvertSession::kDisplaySaveAlertPref,
                                      &kRapidConvertProcessSettingsPref};

// Records the broadcasts of changed convert settings.
class SConvertSettingsListener : public CEventHandler {
public:
	// The event the window sends when the convert settings change; the listener counts only events
	// with this exact ID.
	static constexpr UInt64 kEventID = sMakeEventID(kEventClassCustom, sFourCharCode("ACSa"));

	// Registers in the constructor and unregisters in the destructor, so the count covers only the
	// listener's lifetime within a test.
	SConvertSettingsListener() { registerEventHandlerForEventClassAndKind(kEventID, this); }
	~SConvertSettingsListener() override { unregisterEventHandlerForEventClassAndKind(kEventID, this); }
	UInt64 handleEvent(CEvent* event) override {
		if (event->getID() == kEventID)
			mCount++;
		return 0;
	}

	int mCount = 0;
};

// Counts the posts of a notification while it lives.
class SNotificationCounter {
public:
	// Passes this both as the observer key and as userData, so the static callback can find the
	// counter. The destructor removes the observer by the same name and key.
	explicit SNotificationCounter(const CString& name) : mName(name) {
		CNotificationCenter::mStandard.addObserver(mName, nullptr, SNotificationObserverInfo{this, sCount, this});
	}
	~SNotificationCounter() { CNotificationCenter::mStandard.removeObserver(mName, this); }

	int mCount = 0;

private:
	// The static callback recovers the counter from userData and ignores the name, the sender and
	// the user info.
	static void sCount(const CString&, const void*, const CDictionary&, void* userData) {
		static_cast<SNotificationCounter*>(userData)->mCount++;
	}
	CString mName;
};

// Builds a fresh controller for each test and restores the shared state the window changes on OK:
// the column flags and the preferences.
class SPreferencesWindowTest : public SSettingsWindowTest {
protected:
	// The column flags are saved before any controller exists, so TearDown can restore the values
	// the test began with. The view infos are shared by every test in the process.
	void SetUp() override {
		SSettingsWindowTest::SetUp();
		for (CMetadataItemViewInfo* viewInfo : getConvertColumnSettingsViewInfos().getMetadataItemViewInfos())
			mSavedColumns[viewInfo] = {viewInfo->isDisplayed(), viewInfo->isSearched()};
		mController = std::make_unique<OVPreferencesWindowController>();
		// Without this call the consent check box stays hidden and its key is never written, as
		// the consent test shows.
		mController->setSendsSystemProfilePref(&kSendsSystemProfilePref);
	}
	// The controller is destroyed first, then the column flags are put back and the keys removed.
	void TearDown() override {
		mController.reset();
		for (const auto& [viewInfo, states] : mSavedColumns) {
			viewInfo->setDisplayed(states.first);
			viewInfo->setSearched(states.second);
		}
		for (const SPref* pref : kWrittenPrefs)
			(void)CPreferences::remove(*pref);
		// The in-memory units are reset as well as the key, because the time reference case checks
		// both.
		CAudioDisplaySettings::setTimeReferenceUnits(0);
		(void)CPreferences::remove(kTimeReferenceUnitsPref);
		SSettingsWindowTest::TearDown();
	}

	// Shows the window and waits until it is on screen.
	void show() {
		mController->showWindow();
		// An ASSERT in a void helper returns only from the helper: the calling test goes on after
		// a failure here.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mController->window()));
	}
	// Finds the tab by the object name of its page and clicks the centre of its tab rect. The
	// switch therefore goes through the tab bar's own mouse handling, and the current index is
	// checked afterwards.
	void selectTab(const char* name) {
		QTabWidget* tabs = mController->tabView();
		for (int index = 0; index < tabs->count(); index++)
			if (tabs->widget(index)->objectName() == QLatin1String(name)) {
				QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
				ASSERT_EQ(tabs->currentIndex(), index);
				return;
			}
		FAIL() << "no tab " << name;
	}
	// The column chooser's index of the entry in the column.
	QModelIndex chooserIndex(CMetadataItemViewInfoConfigurator* entry, const QString& column) const {
		OutlineViewDataSource* dataSource = mController->convertOutlineViewDataSource();
		SOutlineViewDataSourceItem* record = dataSource->outlineViewDataSourceItemForItemItemUserData(entry, nullptr);
		if (record == nullptr)
			return QModelIndex();
		return dataSource->indexForOutlineViewItem(dataSource->outlineViewItemForOutlineViewDataSourceItem(record),
		                                           dataSource->tableColumnWithIdentifier(column));
	}
	// An invalid index yields an empty QVariant, whose toInt() is 0, which is Qt::Unchecked. So an
	// entry the data source lacks reads as unchecked.
	Qt::CheckState shownState(CMetadataItemViewInfoConfigurator* entry) const {
		return Qt::CheckState(chooserIndex(entry, Controller::kDisplayedColumn).data(Qt::CheckStateRole).toInt());
	}
	// Clicks the check box of the entry's "displayed" cell.
	void clickShown(CMetadataItemViewInfoConfigurator* entry) {
		HVOutlineView* view = mController->convertOutlineView();
		QModelIndex index = chooserIndex(entry, Controller::kDisplayedColumn);
		ASSERT_TRUE(index.isValid());
		view->scrollTo(index);
		QStyleOptionViewItem option;
		option.initFrom(view->viewport());
		option.rect = view->visualRect(index);
		option.features = QStyleOptionViewItem::HasCheckIndicator;
		option.widget = view;
		QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
		ASSERT_FALSE(box.isEmpty());
		QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
	}
	// A category entry of the chooser with at least two items.
	CMetadataItemViewInfoConfigurator* category() const {
		for (CMetadataItemViewInfoConfigurator* entry : *mController->convertMetadataItemViewInfoConfigurators())
			if (entry->isCategory() && (entry->getChildren().getCount() >= 2))
				return entry;
		return nullptr;
	}
	// An item entry of the top level whose column is shown.
	CMetadataItemViewInfoConfigurator* topLevelItem() const {
		for (CMetadataItemViewInfoConfigurator* entry : *mController->convertMetadataItemViewInfoConfigurators())
			if (!entry->isCategory() && entry->getMetadataItemViewInfo()->isDisplayed())
				return entry;
		return nullptr;
	}
	// The top-level entry of the view info.
	CMetadataItemViewInfoConfigurator* entryOf(const CMetadataItemViewInfo* viewInfo) const {
		for (CMetadataItemViewInfoConfigurator* entry : *mController->convertMetadataItemViewInfoConfigurators())
			if (entry->getMetadataItemViewInfo() == viewInfo)
				return entry;
		return nullptr;
	}

	std::unique_ptr<OVPreferencesWindowController> mController;
	// Maps each view info to its (displayed, searched) flags as they were before the test.
	std::map<CMetadataItemViewInfo*, std::pair<bool, bool>> mSavedColumns;
	// The column a case hid.
	CMetadataItemViewInfo* mChosenColumn = nullptr;
};

// Builds the settings from the dictionary stored under the rapid-convert key, which is what the
// next show reads back.
CMediaAssetProcessSettings sStoredRapidConvertSettings() {
	return CMediaAssetProcessSettings(CPreferencesX::getDictionaryX(kRapidConvertProcessSettingsPref));
}

// One control: what the user does, what the preferences then hold, and what
// the window shows when it is shown again.
struct SControlCase {
	// Shown by SCOPED_TRACE, so a failure names the control it belongs to.
	const char* mName;
	// Changes one control in the open window, before OK is clicked.
	std::function<void(SPreferencesWindowTest&, Controller&)> mAct;
	// Checks the preferences, or the state the rest of the program reads, after OK.
	std::function<void(SPreferencesWindowTest&)> mCheckStored;
	// Checks the window's controls. It runs twice: on the same controller shown again, and on a
	// newly built one.
	std::function<void(SPreferencesWindowTest&, Controller&)> mCheckShown;
};

// Makes the protected helpers public. The case lambdas are not members and receive only an
// SPreferencesWindowTest&, so after the cast they need public access.
class PreferencesWindowControlsTest : public SPreferencesWindowTest {
public:
	using SPreferencesWindowTest::category;
	using SPreferencesWindowTest::clickShown;
	using SPreferencesWindowTest::entryOf;
	using SPreferencesWindowTest::mChosenColumn;
	using SPreferencesWindowTest::selectTab;
	using SPreferencesWindowTest::shownState;
	using SPreferencesWindowTest::topLevelItem;
};

// Each case gets the fixture and the controller as arguments and captures no test object, so the
// same list serves both the round-trip test and the Cancel test.
std::vector<SControlCase> sControlCases() {
	using Test = SPreferencesWindowTest;
	// The cast is valid because only PreferencesWindowControlsTest runs these cases, and it adds
	// no data members.
	auto t = [](Test& test) -> PreferencesWindowControlsTest& {
		return static_cast<PreferencesWindowControlsTest&>(test);
	};
	auto uint32 = [](const SUInt32Pref& pref) { return CPreferences::getUInt32(pref); };
	// Tells a stored value apart from the declared default, for cases where the new value equals
	// what a missing key would read as.
	auto stored = [](const SPref& pref) { return CPreferences::hasValue(pref); };
	return {
	    {"import comments", [](Test&, Controller& c) { sClickButton(c.generalImportSpotlightCommentsCheckBox()); },
	     [=](Test&) { EXPECT_EQ(uint32(CMediaAssetImporter::kImportFinderCommentFlagPref), 1u); },
	     [](Test&, Controller& c) { EXPECT_TRUE(c.generalImportSpotlightCommentsCheckBox()->isChecked()); }},
	    {"import error reporting",
	     [](Test&, Controller& c) { sChooseComboItem(*c.generalImportErrorReportingPopUpButton(), 0); },
	     [=](Test&) {
		     // Index 0 differs from the index 2 shown when nothing is stored, so the key must now
		     // exist with 0 in it.
		     EXPECT_TRUE(stored(CMediaAssetImporter::kErrorReportingModePref));
		     EXPECT_EQ(uint32(CMediaAssetImporter::kErrorReportingModePref), 0u);
	     },
	     [](Test&, Controller& c) { EXPECT_EQ(c.generalImportErrorReportingPopUpButton()->currentIndex(), 0); }},
	    {"time reference",
	     [](Test&, Controller& c) { sChooseComboItem(*c.generalDisplayTimeReferencePopUpButton(), 4); },
	     [=](Test&) {
		     // The window sets the in-memory units as well as the key, so both read 4 after OK.
		     EXPECT_EQ(CAudioDisplaySettings::getTimeReferenceUnits(), 4u);
		     EXPECT_EQ(uint32(kTimeReferenceUnitsPref), 4u);
	     },
	     [](Test&, Controller& c) { EXPECT_EQ(c.generalDisplayTimeReferencePopUpButton()->currentIndex(), 4); }},
	    {"help in the asset list",
	     [](Test&, Controller& c) { sClickButton(c.generalDisplayHelpInAssetListCheckBox()); },
	     [=](Test&) {
		     // The box starts checked from the default of 1, so the click turns help off both in
		     // the stored key and in what the asset list reads.
		     EXPECT_TRUE(stored(kDisplayHelpPref));
		     EXPECT_FALSE(HVMediaAssetsOutlineView::displayHelp());
	     },
	     [](Test&, Controller& c) { EXPECT_FALSE(c.generalDisplayHelpInAssetListCheckBox()->isChecked()); }},
	    {"double-click in the asset list",
	     [](Test&, Controller& c) { sChooseComboItem(*c.generalEditingDoubleClickInAssetListPopUpButton(), 2); },
	     [](Test&) { EXPECT_EQ(HVMediaAssetsOutlineView::doubleClickAction(), 2u); },
	     [](Test&, Controller& c) {
		     EXPECT_EQ(c.generalEditingDoubleClickInAssetListPopUpButton()->currentIndex(), 2);
	     }},
	    {"double-click in other lists",
	     [](Test&, Controller& c) { sChooseComboItem(*c.generalEditingDoubleClickInOtherListsPopUpButton(), 0); },
	     [=](Test&) {
		     // One key for the outline views and the table views.
		     EXPECT_TRUE(stored(kOtherListsDoubleClickPref));
		     // One key drives both the outline views and the table views, so both read 0.
		     EXPECT_EQ(HVOutlineView::doubleClickAction(), 0u);
		     EXPECT_EQ(HVTableView::doubleClickAction(), 0u);
	     },
	     [](Test&, Controller& c) {
		     EXPECT_EQ(c.generalEditingDoubleClickInOtherListsPopUpButton()->currentIndex(), 0);
	     }},
	    {"read-ahead buffer",
	     [](Test&, Controller& c) {
		     QSlider* slider = c.generalPlaybackReadAheadBufferSizeSlider();
		     // The default of 0.25 s appears as 250 on the millisecond slider.
		     ASSERT_EQ(slider->value(), 250);
		     slider->setFocus();
		     // In this case Page Up moves the slider from 250 to 500, which the text shows as
		     // "0.50s" and the key stores as 0.5.
		     QTest::keyClick(slider, Qt::Key_PageUp);
		     EXPECT_EQ(slider->value(), 500);
		     EXPECT_EQ(c.generalPlaybackReadAheadBufferSizeTextField()->text(), "0.50s");
	     },
	     [](Test&) { EXPECT_EQ(CPreferences::getFloat64(kReadAheadPref), 0.5); },
	     [](Test&, Controller& c) {
		     EXPECT_EQ(c.generalPlaybackReadAheadBufferSizeSlider()->value(), 500);
		     EXPECT_EQ(c.generalPlaybackReadAheadBufferSizeTextField()->text(), "0.50s");
	     }},
	    {"log errors and continue",
	     [](Test&, Controller& c) { sClickButton(c.generalProcessingLogErrorsAndContinueProcessingCheckBox()); },
	     [=](Test&) { EXPECT_EQ(uint32(CMediaAssetProcessor::kSilentPref), 1u); },
	     [](Test&, Controller& c) {
		     // A checked box stores 1, matching the test below where only the value 1 shows
		     // checked.
		     EXPECT_TRUE(c.generalProcessingLogErrorsAndContinueProcessingCheckBox()->isChecked());
	     }},
	    {"processing information in comments",
	     [](Test&, Controller& c) { sClickButton(c.generalProcessingPutProcessingInfoInSpotlightCommentsCheckBox()); },
	     [=](Test&) { EXPECT_EQ(uint32(CProcessingServices::kProcessingInfoInFinderCommentPref), 1u); },
	     [](Test&, Controller& c) {
		     EXPECT_TRUE(c.generalProcessingPutProcessingInfoInSpotlightCommentsCheckBox()->isChecked());
	     }},
	    {"make the output format valid",
	     [](Test&, Controller& c) { sClickButton(c.generalProcessingAutomaticallyMakeOutputFormatValidCheckBox()); },
	     [=](Test&) {
		     EXPECT_TRUE(stored(CMediaAssetProcessor::kAutoBoundOutputFormatPref));
		     // This box starts checked when nothing is stored, so the click writes an explicit 0.
		     EXPECT_EQ(uint32(CMediaAssetProcessor::kAutoBoundOutputFormatPref), 0u);
	     },
	     [](Test&, Controller& c) {
		     EXPECT_FALSE(c.generalProcessingAutomaticallyMakeOutputFormatValidCheckBox()->isChecked());
	     }},
	    {"split file naming",
	     [](Test&, Controller& c) { sChooseComboItem(*c.generalProcessingSplitFilesNamingPopUpButton(), 2); },
	     [=](Test&) { EXPECT_EQ(uint32(CMediaAssetProcessor::kSplitFileNameModePref), 2u); },
	     [](Test&, Controller& c) { EXPECT_EQ(c.generalProcessingSplitFilesNamingPopUpButton()->currentIndex(), 2); }},
	    {"processing sample rate",
	     [](Test&, Controller& c) {
		     // Guarded so that a missing pop-up fails this case instead of crashing the run.
		     ASSERT_NE(c.generalProcessingSampleRatePopUpButton(), nullptr);
		     sChooseComboItem(*c.generalProcessingSampleRatePopUpButton(), 1);
	     },
	     [](Test&) {
		     // Item 1 of the sample-rate pop-up is stored as 48000.
		     EXPECT_EQ(CPreferences::getFloat32(CProcessingServices::kInternalProcessingSampleRatePref), 48000.0f);
	     },
	     [](Test&, Controller& c) { EXPECT_EQ(c.generalProcessingSampleRatePopUpButton()->currentIndex(), 1); }},
	    {"consent to send the system profile",
	     [](Test&, Controller& c) { sClickButton(c.generalPrivacySendsSystemProfileCheckBox()); },
	     [=](Test&) { EXPECT_EQ(uint32(kSendsSystemProfilePref), 1u); },
	     [](Test&, Controller& c) { EXPECT_TRUE(c.generalPrivacySendsSystemProfileCheckBox()->isChecked()); }},
	    {"analyse imported assets",
	     [t](Test& test, Controller& c) {
		     // The convert tab holds these controls, so it is selected before the click.
		     t(test).selectTab("convert");
		     sClickButton(c.convertAnalyzeImportedAssetsCheckBox());
	     },
	     [=](Test&) {
		     EXPECT_TRUE(stored(CAudioConvertSession::kAnalyzeInBackgroundPref));
		     // The box starts checked, so the click stores an explicit 0.
		     EXPECT_EQ(uint32(CAudioConvertSession::kAnalyzeInBackgroundPref), 0u);
	     },
	     [](Test&, Controller& c) { EXPECT_FALSE(c.convertAnalyzeImportedAssetsCheckBox()->isChecked()); }},
	    {"alert for unsaved changes",
	     [t](Test& test, Controller& c) {
		     t(test).selectTab("convert");
		     sClickButton(c.convertDisplayAlertForUnsavedChangesCheckBox());
	     },
	     [=](Test&) {
		     EXPECT_TRUE(stored(CAudioConvertSession::kDisplaySaveAlertPref));
		     EXPECT_EQ(uint32(CAudioConvertSession::kDisplaySaveAlertPref), 0u);
	     },
	     [](Test&, Controller& c) { EXPECT_FALSE(c.convertDisplayAlertForUnsavedChangesCheckBox()->isChecked()); }},
	    {"a column of the file list",
	     [t](Test& test, Controller&) {
		     t(test).selectTab("convert");
		     // The first top-level item that is shown; the Cancel test finds the same item again
		     // through topLevelItem.
		     CMetadataItemViewInfoConfigurator* item = t(test).topLevelItem();
		     ASSERT_NE(item, nullptr);
		     // Kept in the fixture because the later checks may run on a newly built controller,
		     // where only the view info can find the entry again.
		     t(test).mChosenColumn = item->getMetadataItemViewInfo();
		     ASSERT_EQ(t(test).shownState(item), Qt::Checked);
		     t(test).clickShown(item);
		     // The check box reflects the click at once, while the view info keeps its old state
		     // until OK.
		     EXPECT_EQ(t(test).shownState(item), Qt::Unchecked);
		     // Not applied before OK.
		     EXPECT_TRUE(item->getMetadataItemViewInfo()->isDisplayed());
	     },
	     [t](Test& test) {
		     CMetadataItemViewInfo* hidden = t(test).mChosenColumn;
		     ASSERT_NE(hidden, nullptr);
		     EXPECT_FALSE(hidden->isDisplayed());
		     // The stored columns, read as the browser reads them, hide it.
		     EXPECT_TRUE(CPreferences::hasValue(kConvertColumnSettingsPref));
		     // Reads the columns from the stored key as a browser would. Adding the item and
		     // reading its info back must give a hidden column.
		     CMetadataItemViewInfos reread(kConvertColumnSettingsPref);
		     reread.addMetadataItem(hidden->getMetadataItem(), hidden->getFlag(), true, false, 80, nullptr);
		     EXPECT_FALSE(reread.getMetadataItemViewInfo(hidden->getMetadataItem().getID())->isDisplayed());
	     },
	     [t](Test& test, Controller&) {
		     // The entry is looked up again by view info, so this works both on the same
		     // controller and on the new one.
		     CMetadataItemViewInfoConfigurator* item = t(test).entryOf(t(test).mChosenColumn);
		     ASSERT_NE(item, nullptr);
		     EXPECT_EQ(t(test).shownState(item), Qt::Unchecked);
	     }},
	    {"rapid convert settings",
	     [t](Test& test, Controller& c) {
		     t(test).selectTab("rapidConvert");
		     MediaAssetProcessSettingsViewController* view = c.rapidConvertMediaAssetProcessSettingsViewController();
		     // The settings view has its own tabs; its general tab is clicked so that the length
		     // check box is on screen.
		     QTabWidget* tabs = view->controls().mMainTabView;
		     for (int index = 0; index < tabs->count(); index++)
			     if (tabs->widget(index)->objectName() == "general")
				     QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
		     ASSERT_FALSE(view->controls().mGeneralLimitFilenameLengthCheckBox->isChecked());
		     sClickButton(view->controls().mGeneralLimitFilenameLengthCheckBox);
		     // The click updates the controller's settings object at once, before OK.
		     EXPECT_TRUE(c.rapidConvertSettings()->mLimitFilenameLength);
	     },
	     [](Test&) {
		     CMediaAssetProcessSettings settings = sStoredRapidConvertSettings();
		     EXPECT_TRUE(settings.mLimitFilenameLength);
		     // Nothing else was set, so the stored settings keep the default AIFF file type, as
		     // the default test below also shows.
		     EXPECT_EQ(settings.mFileMediaInfo.getFileTypeID(), sFourCharCode("AIFF"));
	     },
	     [](Test&, Controller& c) {
		     EXPECT_TRUE(c.rapidConvertSettings()->mLimitFilenameLength);
		     EXPECT_TRUE(c.rapidConvertMediaAssetProcessSettingsViewController()
		                     ->controls()
		                     .mGeneralLimitFilenameLengthCheckBox->isChecked());
	     }},
	};
}

// Each case starts with its own TearDown and SetUp, which remove the keys, restore the columns and
// build a new controller, so no case sees another's values. gtest's own TearDown runs once more
// after the loop.
TEST_F(PreferencesWindowControlsTest, EveryControlRoundTripsThroughItsPreference) {
	for (const SControlCase& testCase : sControlCases()) {
		SCOPED_TRACE(testCase.mName);
		TearDown();
		SetUp();
		show();
		testCase.mAct(*this, *mController);
		sClickButton(mController->okButton());
		// Runs after OK, which is when the window writes.
		testCase.mCheckStored(*this);

		// A new window, as after the next launch, and the same window shown
		// again both show the stored value.
		show();
		testCase.mCheckShown(*this, *mController);
		// A new controller needs the consent pref again: SetUp is not rerun here, and without it
		// the consent box would be hidden.
		mController = std::make_unique<OVPreferencesWindowController>();
		mController->setSendsSystemProfilePref(&kSendsSystemProfilePref);
		show();
		testCase.mCheckShown(*this, *mController);
	}
}

// Every case's act runs in one window, then Cancel is clicked. Nothing may be written, nothing
// announced, and the next show must show the defaults.
TEST_F(PreferencesWindowControlsTest, CancelWritesNothingAndTheNextShowHasTheStoredValues) {
	// Earlier tests of the same process may have stored some of them.
	for (const SPref* pref : kWrittenPrefs)
		(void)CPreferences::remove(*pref);
	// The counters are made after the show, so only posts caused by Cancel could count.
	show();
	// Constructed after the first show, so only notifications sent from here on are counted.
	SNotificationCounter browsers{CString(HVMediaAssetsOutlineView::kPreferencesWereUpdatedNotification)};
	SConvertSettingsListener listener;
	for (const SControlCase& testCase : sControlCases()) {
		SCOPED_TRACE(testCase.mName);
		// Some cases leave the window on another tab; each starts again from the general tab, as
		// the cases expect.
		selectTab("general");
		testCase.mAct(*this, *mController);
	}
	// The column case did not apply its change, so topLevelItem returns the same item, which the
	// chooser still shows unticked.
	CMetadataItemViewInfoConfigurator* item = topLevelItem();
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(shownState(item), Qt::Unchecked);
	sClickButton(mController->cancelButton());

	// Every key must be missing. The streamed key string names the one that was written.
	for (const SPref* pref : kWrittenPrefs)
		EXPECT_FALSE(CPreferences::hasValue(*pref)) << pref->mKeyString;
	EXPECT_EQ(CAudioDisplaySettings::getTimeReferenceUnits(), 0u);
	EXPECT_TRUE(item->getMetadataItemViewInfo()->isDisplayed());
	EXPECT_EQ(listener.mCount, 0);
	EXPECT_EQ(browsers.mCount, 0);

	// The same controller shown again reads the preferences anew: error reporting at 2, the slider
	// at 250, the sample rate at 6 and the column ticked again.
	show();
	EXPECT_FALSE(mController->generalImportSpotlightCommentsCheckBox()->isChecked());
	EXPECT_EQ(mController->generalImportErrorReportingPopUpButton()->currentIndex(), 2);
	EXPECT_EQ(mController->generalDisplayTimeReferencePopUpButton()->currentIndex(), 0);
	EXPECT_TRUE(mController->generalDisplayHelpInAssetListCheckBox()->isChecked());
	EXPECT_EQ(mController->generalEditingDoubleClickInAssetListPopUpButton()->currentIndex(), 1);
	EXPECT_EQ(mController->generalEditingDoubleClickInOtherListsPopUpButton()->currentIndex(), 1);
	EXPECT_EQ(mController->generalPlaybackReadAheadBufferSizeSlider()->value(), 250);
	EXPECT_EQ(mController->generalPlaybackReadAheadBufferSizeTextField()->text(), "0.25s");
	EXPECT_FALSE(mController->generalProcessingLogErrorsAndContinueProcessingCheckBox()->isChecked());
	EXPECT_FALSE(mController->generalProcessingPutProcessingInfoInSpotlightCommentsCheckBox()->isChecked());
	EXPECT_TRUE(mController->generalProcessingAutomaticallyMakeOutputFormatValidCheckBox()->isChecked());
	EXPECT_EQ(mController->generalProcessingSplitFilesNamingPopUpButton()->currentIndex(), 0);
	EXPECT_EQ(mController->generalProcessingSampleRatePopUpButton()->currentIndex(), 6);
	EXPECT_FALSE(mController->generalPrivacySendsSystemProfileCheckBox()->isChecked());
	EXPECT_TRUE(mController->convertAnalyzeImportedAssetsCheckBox()->isChecked());
	EXPECT_TRUE(mController->convertDisplayAlertForUnsavedChangesCheckBox()->isChecked());
	EXPECT_EQ(shownState(item), Qt::Checked);
	EXPECT_FALSE(mController->rapidConvertSettings()->mLimitFilenameLength);
}

using PreferencesWindowTest = SPreferencesWindowTest;

// The run shows the window itself, filled from the preferences and modal from
// its first show: the caller shows nothing before it.
TEST_F(PreferencesWindowTest, OKRunsInTheModalRunAndEndsItWithOK) {
	(void)CPreferences::set(CMediaAssetProcessor::kAutoBoundOutputFormatPref, UInt32(0));
	// Set inside the timer, so it proves the callback ran inside the modal run.
	bool acted = false;
	// A zero-delay timer fires only once the event loop runs, which is inside
	// runModalAndReturnClickedButtonTag, with the window already shown and modal.
	QTimer::singleShot(0, [&]() {
		acted = true;
		EXPECT_TRUE(mController->window()->isVisible());
		EXPECT_EQ(QApplication::activeModalWidget(), mController->window());
		// The stored 0 shows as unchecked, so the run itself filled the window from the
		// preferences.
		EXPECT_FALSE(mController->generalProcessingAutomaticallyMakeOutputFormatValidCheckBox()->isChecked());
		sClickButton(mController->generalProcessingLogErrorsAndContinueProcessingCheckBox());
		sClickButton(mController->okButton());
	});
	// OK ends the run with tag 0 and hides the window.
	EXPECT_EQ(mController->runModalAndReturnClickedButtonTag(), 0);
	EXPECT_TRUE(acted);
	EXPECT_FALSE(mController->window()->isVisible());
	// The click made inside the run is stored by OK.
	EXPECT_EQ(CPreferences::getUInt32(CMediaAssetProcessor::kSilentPref), 1u);
}

TEST_F(PreferencesWindowTest, CancelEndsTheModalRunWithCancel) {
	QTimer::singleShot(0, [&]() {
		sClickButton(mController->generalProcessingLogErrorsAndContinueProcessingCheckBox());
		sClickButton(mController->cancelButton());
	});
	// Cancel ends the run with tag 1 and writes nothing, though a box was changed.
	EXPECT_EQ(mController->runModalAndReturnClickedButtonTag(), 1);
	EXPECT_FALSE(mController->window()->isVisible());
	EXPECT_FALSE(CPreferences::hasValue(CMediaAssetProcessor::kSilentPref));
}

// Escape used to do nothing in the window; it answers Cancel now, as the
// close box does: the run ends with Cancel and nothing is stored.
TEST_F(PreferencesWindowTest, EscapeAndTheCloseBoxEndTheModalRunWithCancel) {
	// The same flow runs twice, ended once by Escape and once by closing the window.
	for (bool closeBox : {false, true}) {
		SCOPED_TRACE(closeBox ? "close box" : "Escape");
		// A fresh timer is set up in each iteration, because each modal run needs its own
		// callback.
		QTimer::singleShot(0, [&]() {
			// The window must be active before Escape, so that the key reaches the window.
			EXPECT_TRUE(QTest::qWaitForWindowActive(mController->window()));
			sClickButton(mController->generalProcessingLogErrorsAndContinueProcessingCheckBox());
			if (closeBox)
				mController->window()->close();
			else
				QTest::keyClick(mController->generalProcessingLogErrorsAndContinueProcessingCheckBox(),
				                Qt::Key_Escape);
		});
		// Both ways end with tag 1, as Cancel does.
		EXPECT_EQ(mController->runModalAndReturnClickedButtonTag(), 1);
		EXPECT_FALSE(mController->window()->isVisible());
		EXPECT_FALSE(CPreferences::hasValue(CMediaAssetProcessor::kSilentPref));
	}
}

// OK with no change still sends the convert-settings event once and posts each notification.
TEST_F(PreferencesWindowTest, OKBroadcastsAndTellsTheViewsEvenWhenNothingChanged) {
	show();
	SConvertSettingsListener listener;
	SNotificationCounter browsers{CString(HVMediaAssetsOutlineView::kPreferencesWereUpdatedNotification)};
	// The information panels and the waveform views listen to one name.
	ASSERT_EQ(MediaInfosViewController::getPreferencesWereUpdatedNotificationName(),
	          MediaAssetAudioWaveformViewController::getPreferencesWereUpdatedNotificationName());
	// Since the panels and the waveform views share one name, this counter sees every post under
	// that name.
	SNotificationCounter panels{MediaInfosViewController::getPreferencesWereUpdatedNotificationName()};
	sClickButton(mController->okButton());
	EXPECT_EQ(listener.mCount, 1);
	EXPECT_EQ(browsers.mCount, 1);
	// Two posts arrive under the shared name, against one for the browsers.
	EXPECT_EQ(panels.mCount, 2);
}

TEST_F(PreferencesWindowTest, ReadAheadShowsAsMillisecondsOnTheSliderAndSecondsInItsText) {
	struct SCase {
		Float64 mStored;
		int mSlider;
		const char* mText;
	};
	// The slider holds whole milliseconds and the text shows seconds with two decimals: 0.1234 s
	// is 123.4 ms, so the slider reads 123 and the text "0.12s".
	for (const SCase& testCase : {SCase{0.25, 250, "0.25s"}, SCase{1.5, 1500, "1.50s"}, SCase{0.1234, 123, "0.12s"}}) {
		SCOPED_TRACE(testCase.mText);
		(void)CPreferences::set(kReadAheadPref, testCase.mStored);
		show();
		EXPECT_EQ(mController->generalPlaybackReadAheadBufferSizeSlider()->value(), testCase.mSlider);
		EXPECT_EQ(mController->generalPlaybackReadAheadBufferSizeTextField()->text(), testCase.mText);
	}
}

TEST_F(PreferencesWindowTest, SampleRatesThatAreNoItemShowAndStoreAutomatic) {
	struct SCase {
		Float32 mStored;
		int mShown;
		Float32 mStoredByOK;
	};
	// Only rates that match an item are kept: 44100 shows item 0 and 192000 item 5. 22050, 0, -20
	// and NaN all show item 6, and OK stores -20 for them.
	const SCase cases[] = {{22050.0f, 6, -20.0f},   {0.0f, 6, -20.0f},         {-20.0f, 6, -20.0f},
	                       {44100.0f, 0, 44100.0f}, {192000.0f, 5, 192000.0f}, {NAN, 6, -20.0f}};
	for (const SCase& testCase : cases) {
		// SCOPED_TRACE prints the stored value, NaN included, so a failing row can be told apart.
		SCOPED_TRACE(testCase.mStored);
		(void)CPreferences::set(CProcessingServices::kInternalProcessingSampleRatePref, testCase.mStored);
		show();
		EXPECT_EQ(mController->generalProcessingSampleRatePopUpButton()->currentIndex(), testCase.mShown);
		sClickButton(mController->okButton());
		EXPECT_EQ(CPreferences::getFloat32(CProcessingServices::kInternalProcessingSampleRatePref),
		          testCase.mStoredByOK);
	}
}

TEST_F(PreferencesWindowTest, ASampleRatePopUpWithoutSelectionStoresAutomatic) {
	// This used to store 0, which is no rate at all, where "automatic" was
	// meant.
	show();
	// Index -1 leaves the pop-up with no selection, which OK must store as -20 like the automatic
	// item.
	mController->generalProcessingSampleRatePopUpButton()->setCurrentIndex(-1);
	sClickButton(mController->okButton());
	EXPECT_EQ(CPreferences::getFloat32(CProcessingServices::kInternalProcessingSampleRatePref), -20.0f);
}

TEST_F(PreferencesWindowTest, PopUpsShowTheItemAtTheStoredValueAndNoneForAValuePastTheItems) {
	(void)CPreferences::set(CMediaAssetImporter::kErrorReportingModePref, UInt32(1));
	(void)CPreferences::set(CMediaAssetProcessor::kSplitFileNameModePref, UInt32(7));
	show();
	EXPECT_EQ(mController->generalImportErrorReportingPopUpButton()->currentIndex(), 1);
	// 7 is past the last item, so nothing is selected and the index is -1.
	EXPECT_EQ(mController->generalProcessingSplitFilesNamingPopUpButton()->currentIndex(), -1);
	sClickButton(mController->okButton());
	EXPECT_EQ(CPreferences::getUInt32(CMediaAssetImporter::kErrorReportingModePref), 1u);
	// No selection stores the "no item" index.
	EXPECT_EQ(CPreferences::getUInt32(CMediaAssetProcessor::kSplitFileNameModePref), 0xFFFFFFFFu);
}

// Only exactly 1 turns the box on: 0 and 2 both show it unchecked.
TEST_F(PreferencesWindowTest, CheckBoxesAreOnExactlyWhenTheirPreferenceIsOne) {
	for (UInt32 value : {0u, 1u, 2u}) {
		SCOPED_TRACE(value);
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, value);
		show();
		EXPECT_EQ(mController->generalProcessingLogErrorsAndContinueProcessingCheckBox()->isChecked(), value == 1);
	}
}

// A controller never given the consent pref hides the box and writes nothing for that key. The
// fixture's controller, which has the pref, shows the box unchecked under the default 0.
TEST_F(PreferencesWindowTest, TheConsentCheckBoxIsThereOnlyWithItsPreference) {
	OVPreferencesWindowController withoutConsent;
	withoutConsent.showWindow();
	EXPECT_FALSE(withoutConsent.generalPrivacySendsSystemProfileCheckBox()->isVisible());
	sClickButton(withoutConsent.okButton());
	EXPECT_FALSE(CPreferences::hasValue(kSendsSystemProfilePref));

	show();
	EXPECT_TRUE(mController->generalPrivacySendsSystemProfileCheckBox()->isVisible());
	EXPECT_FALSE(mController->generalPrivacySendsSystemProfileCheckBox()->isChecked());
}

TEST_F(PreferencesWindowTest, UntickingACategoryAndCancellingLeavesTheColumnsAsTheyWere) {
	show();
	selectTab("convert");
	CMetadataItemViewInfoConfigurator* entry = category();
	ASSERT_NE(entry, nullptr);
	// Every child is shown first so that the category opens Checked. The second show makes the
	// chooser read the new flags.
	for (CMetadataItemViewInfoConfigurator* child : entry->getChildren())
		child->getMetadataItemViewInfo()->setDisplayed(true);
	show();
	ASSERT_EQ(shownState(entry), Qt::Checked);
	clickShown(entry);
	EXPECT_EQ(shownState(entry), Qt::Unchecked);
	sClickButton(mController->cancelButton());
	for (CMetadataItemViewInfoConfigurator* child : entry->getChildren())
		EXPECT_TRUE(child->getMetadataItemViewInfo()->isDisplayed());
	// Cancel also leaves the columns key unwritten.
	EXPECT_FALSE(CPreferences::hasValue(kConvertColumnSettingsPref));
	show();
	// Shown again, the chooser reads the unchanged flags, so the category is Checked once more.
	EXPECT_EQ(shownState(entry), Qt::Checked);
}

TEST_F(PreferencesWindowTest, UntickingACategoryAndPressingOKHidesItsColumnsInTheBrowsers) {
	show();
	selectTab("convert");
	CMetadataItemViewInfoConfigurator* entry = category();
	ASSERT_NE(entry, nullptr);
	// The category may open in any state. A click on Checked gives Unchecked. A click on the mixed
	// state gives Checked, and so does a click on Unchecked, so the second click is needed to
	// reach Unchecked.
	clickShown(entry);
	if (shownState(entry) != Qt::Unchecked)
		clickShown(entry);
	ASSERT_EQ(shownState(entry), Qt::Unchecked);
	SNotificationCounter browsers{CString(HVMediaAssetsOutlineView::kPreferencesWereUpdatedNotification)};
	sClickButton(mController->okButton());
	// OK posts the browsers' notification exactly once.
	EXPECT_EQ(browsers.mCount, 1);
	for (CMetadataItemViewInfoConfigurator* child : entry->getChildren()) {
		EXPECT_FALSE(child->getMetadataItemViewInfo()->isDisplayed());
		// Each child is checked both in memory and as a browser reads it back from the stored key.
		CMetadataItemViewInfos reread(kConvertColumnSettingsPref);
		const CMetadataItem& item = child->getMetadataItemViewInfo()->getMetadataItem();
		reread.addMetadataItem(item, 1, true, false, 80, nullptr);
		EXPECT_FALSE(reread.getMetadataItemViewInfo(item.getID())->isDisplayed());
	}
}

TEST_F(PreferencesWindowTest, ACategoryWithSomeItemsShownShowsTheMixedState) {
	show();
	selectTab("convert");
	CMetadataItemViewInfoConfigurator* entry = category();
	ASSERT_NE(entry, nullptr);
	HVOutlineView* view = mController->convertOutlineView();
	// Expansion uses the index of column 0, the column that holds the tree, so the children get
	// rows that can be clicked.
	view->expand(chooserIndex(entry, Controller::kMetadataIDColumn).siblingAtColumn(0));
	CMetadataItemViewInfoConfigurator* first = entry->getChildren()[0];
	CMetadataItemViewInfoConfigurator* second = entry->getChildren()[1];
	// Each child is clicked only if needed, so the first ends up shown and the second hidden,
	// whatever their starting flags.
	if (shownState(first) != Qt::Checked)
		clickShown(first);
	if (shownState(second) != Qt::Unchecked)
		clickShown(second);
	EXPECT_EQ(shownState(first), Qt::Checked);
	EXPECT_EQ(shownState(second), Qt::Unchecked);
	EXPECT_EQ(shownState(entry), Qt::PartiallyChecked);
	// The metadata column of a category row shows the category's name.
	EXPECT_EQ(chooserIndex(entry, Controller::kMetadataIDColumn).data().toString(),
	          QString::fromUtf8(entry->getName().getCString(CString::kEncodingUTF8).getChars()));
	// A click on the mixed state shows every item.
	clickShown(entry);
	EXPECT_EQ(shownState(entry), Qt::Checked);
	EXPECT_EQ(shownState(second), Qt::Checked);
}

TEST_F(PreferencesWindowTest, OnlyTheShownColumnIsEdited) {
	show();
	HVOutlineView* view = mController->convertOutlineView();
	// Row 0 is enough: the answers depend on the column and not on the row.
	QModelIndex item = view->itemAtRow(0);
	int metadataID = view->tableColumnWithIdentifier(Controller::kMetadataIDColumn);
	int displayed = view->tableColumnWithIdentifier(Controller::kDisplayedColumn);
	ASSERT_GE(metadataID, 0);
	ASSERT_GE(displayed, 0);
	// The metadata column cannot be edited and has no data cell; the displayed column has both.
	EXPECT_FALSE(mController->outlineViewShouldEditTableColumn(*view, metadataID, item));
	EXPECT_TRUE(mController->outlineViewShouldEditTableColumn(*view, displayed, item));
	EXPECT_EQ(mController->outlineViewDataCellForTableColumn(*view, metadataID, item), nullptr);
	EXPECT_NE(mController->outlineViewDataCellForTableColumn(*view, displayed, item), nullptr);
}

// Nothing stored, and settings without a file type, both come out as AIFF. A stored WAVE type is
// kept.
TEST_F(PreferencesWindowTest, RapidConvertSettingsDefaultToUncompressedAIFF) {
	struct SCase {
		const char* mName;
		std::function<void()> mStore;
		OSType mFileType;
	};
	const SCase cases[] = {
	    {"nothing stored", [] {}, sFourCharCode("AIFF")},
	    {"settings without a file type",
	     [] {
		     CMediaAssetProcessSettings settings;
		     settings.mLimitFilenameLength = true;
		     CArchiveDocument document;
		     (void)CPreferencesX::set(kRapidConvertProcessSettingsPref, settings.toDictionary(document));
	     },
	     sFourCharCode("AIFF")},
	    {"WAVE settings",
	     [] {
		     CMediaAssetProcessSettings settings;
		     settings.mFileMediaInfo.setFileTypeID(sFourCharCode("WAVE"));
		     CArchiveDocument document;
		     (void)CPreferencesX::set(kRapidConvertProcessSettingsPref, settings.toDictionary(document));
	     },
	     sFourCharCode("WAVE")},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		(void)CPreferences::remove(kRapidConvertProcessSettingsPref);
		testCase.mStore();
		show();
		CMediaAssetProcessSettings* settings = mController->rapidConvertSettings();
		ASSERT_NE(settings, nullptr);
		EXPECT_EQ(settings->mFileMediaInfo.getFileTypeID(), testCase.mFileType);
		// Only the AIFF cases check the default track; the WAVE case stops after its file type.
		if (testCase.mFileType != sFourCharCode("AIFF"))
			continue;
		ASSERT_GE(settings->mFileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
		CAudioTrackMediaInfo* track = settings->mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
		// The AIFF default track is uncompressed: codec "NONE", with depth, rate and channels all
		// 0, and big-endian data.
		EXPECT_EQ(track->getCodecTypeID(), sFourCharCode("NONE"));
		EXPECT_EQ(track->getBitDepth(), 0u);
		EXPECT_EQ(track->getSampleRate(false), 0.0f);
		EXPECT_EQ(track->getChannels(), 0u);
		EXPECT_TRUE(track->getDataIsBigEndian());
	}
}

TEST_F(PreferencesWindowTest, StoredSettingsWhoseDestinationIsGoneShowWithoutAnError) {
	// The settings view used to ask the empty destination for its path,
	// which reported "No URL" each time the window was shown.
	CMediaAssetProcessSettings settings;
	// The folder is created so that it can be stored as the destination, and then deleted before
	// the window is shown.
	std::filesystem::create_directories(std::string(std::getenv("HOME")) + "/gone");
	settings.mDestFolder =
	    CFolderX(CURLX(CString((std::string(std::getenv("HOME")) + "/gone").c_str()), true, CURLX::kPathStylePOSIX));
	CArchiveDocument document;
	(void)CPreferencesX::set(kRapidConvertProcessSettingsPref, settings.toDictionary(document));
	std::filesystem::remove(std::string(std::getenv("HOME")) + "/gone");
	// The log is cleared so that only errors from the shows and the OK below count.
	SRecordedLog::shared().clear();
	show();
	sClickButton(mController->okButton());
	show();
	// The streamed message is evaluated only when the expectation fails, which is when mErrors has
	// an entry for front() to return.
	EXPECT_TRUE(SRecordedLog::shared().mErrors.empty()) << SRecordedLog::shared().mErrors.front();
}

TEST_F(PreferencesWindowTest, TheSettingsViewOutlivesNoRecordAfterCancel) {
	// The record the settings view was bound to used to be deleted on
	// Cancel while the view kept pointers into it: a later broadcast of the
	// naming options then read freed memory.
	show();
	sClickButton(mController->cancelButton());
	// The naming-options event is sent after Cancel and again after OK. The view must stay valid
	// through both, and the settings must still exist.
	CEvent event(kEventClassCustom, kNamingOptionsChangedEventKind);
	sendEventToRegisteredHandlers(event, nullptr);
	show();
	sClickButton(mController->okButton());
	sendEventToRegisteredHandlers(event, nullptr);
	EXPECT_NE(mController->rapidConvertSettings(), nullptr);
}

// Closing the window any other way than OK drops the chooser's edits: the item shows ticked again,
// and OK then keeps it displayed.
TEST_F(PreferencesWindowTest, ClosingTheWindowOtherwiseDropsTheColumnChoosersEdits) {
	show();
	selectTab("convert");
	CMetadataItemViewInfoConfigurator* item = topLevelItem();
	ASSERT_NE(item, nullptr);
	ASSERT_EQ(shownState(item), Qt::Checked);
	clickShown(item);
	ASSERT_EQ(shownState(item), Qt::Unchecked);
	mController->window()->close();
	show();
	EXPECT_EQ(shownState(item), Qt::Checked);
	sClickButton(mController->okButton());
	EXPECT_TRUE(item->getMetadataItemViewInfo()->isDisplayed());
}

TEST_F(PreferencesWindowTest, TheCloseItemIsTheOnlyEnabledItem) {
	show();
	// The validation reads only the action's object name: "closeWindow" is enabled and its text
	// becomes "Close Preferences", while any other name is disabled.
	QAction close(QStringLiteral("Close"));
	close.setObjectName(QStringLiteral("closeWindow"));
	QAction other(QStringLiteral("Save"));
	other.setObjectName(QStringLiteral("saveDocument"));
	EXPECT_EQ(mController->validateMenuItem(&close), std::optional<bool>(true));
	EXPECT_EQ(close.text(), QStringLiteral("Close Preferences"));
	EXPECT_EQ(mController->validateMenuItem(&other), std::optional<bool>(false));
	EXPECT_EQ(mController->window()->windowTitle(), QStringLiteral("Preferences"));
}

// Screenshots of the three panes.
using ScreenshotsPreferencesWindow = SPreferencesWindowTest;

TEST_F(ScreenshotsPreferencesWindow, GeneralConvertAndRapidConvertPanes) {
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, UInt32(1));
	show();
	QImage general = sWriteScreenshot(*mController->window(), "PreferencesWindowController", "general");
	ASSERT_FALSE(general.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_TRUE(mController->generalImportErrorReportingPopUpButton()->isVisible());
	EXPECT_TRUE(mController->generalPrivacySendsSystemProfileCheckBox()->isVisible());

	selectTab("convert");
	CMetadataItemViewInfoConfigurator* entry = category();
	ASSERT_NE(entry, nullptr);
	// Expanded so that the child rows show in the convert pane's picture.
	mController->convertOutlineView()->expand(chooserIndex(entry, Controller::kMetadataIDColumn).siblingAtColumn(0));
	CMetadataItemViewInfoConfigurator* second = entry->getChildren()[1];
	// The second child is hidden if it was shown, so the picture has at least one unticked row.
	if (shownState(second) == Qt::Checked)
		clickShown(second);
	QImage convert = sWriteScreenshot(*mController->window(), "PreferencesWindowController", "convert");
	ASSERT_FALSE(convert.isNull());
	EXPECT_TRUE(mController->convertOutlineView()->isVisible());
	// More than two rows confirm that the category's children are in the list.
	EXPECT_GT(mController->convertOutlineView()->numberOfRows(), 2);

	selectTab("rapidConvert");
	QImage rapid = sWriteScreenshot(*mController->window(), "PreferencesWindowController", "rapidConvert");
	ASSERT_FALSE(rapid.isNull());
	EXPECT_TRUE(mController->rapidConvertMediaAssetProcessSettingsViewController()->view()->isVisible());
	// Cancel, so the screenshots store nothing.
	sClickButton(mController->cancelButton());
}

} // namespace
} // namespace PreferencesWindowControllerTests
