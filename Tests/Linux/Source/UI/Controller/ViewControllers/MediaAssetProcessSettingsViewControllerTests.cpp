// The processing settings view used as a user uses it, bound to a real
// settings record: clicks, chosen pop-up items, keys and the folder panel;
// what the record holds afterwards and which item codes the owner heard.
#include "ProcessSettingsViewTestSupport.h"

#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CMediaFileRegistry.h"
#include "CNamingOptionsRegistry.h"
#include "COpenWithApplicationsRegistry.h"
#include "CURLX.h"
#include "HVPathControl.h"
#include "HVSplitView.h"
#include "QtTestSupport.h"
#include "RadioMatrix.h"
#include "ValueSlider.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaAssetProcessSettingsViewControllerTests {

namespace {

using Controller = MediaAssetProcessSettingsViewController;
using ProcessSettingsViewTest = SProcessSettingsViewTest;

// Collects each page's object name in tab order, so the test compares identifiers rather than
// translatable titles.
QStringList sTabIdentifiers(const QTabWidget& tabs) {
	QStringList identifiers;
	for (int index = 0; index < tabs.count(); index++)
		identifiers << tabs.widget(index)->objectName();
	return identifiers;
}

std::string sHomePath(const std::string& name) {
	// Joins the HOME variable and the name with a slash, e.g. HOME "/home/tester" and
	// "Listener.app" give "/home/tester/Listener.app".
	return std::string(std::getenv("HOME")) + "/" + name;
}

TEST_F(ProcessSettingsViewTest, ShowsTheGeneralAudioAndMetadataTabsWithAudioSelected) {
	EXPECT_EQ(sTabIdentifiers(*controls().mMainTabView), (QStringList{"general", "audio", "metadata"}));
	// Of the three tabs shown, the audio tab is the current one.
	EXPECT_EQ(controls().mMainTabView->currentWidget()->objectName(), "audio");
	// The taken-out tabs' controls are still there.
	for (const char* tab : {"generalPro", "portion", "audioPro", "plugins"})
		EXPECT_NE(mController->removedTab(tab), nullptr) << tab;
	EXPECT_NE(controls().mPluginsSplitView, nullptr);
	EXPECT_NE(controls().mAudioProDitheringPopUpButton, nullptr);
	// The contextual menu of the metadata outline is off.
	EXPECT_FALSE(controls().mMetadataMetadataOutlineView->showContextualMenu());
	// Building and binding the view sends no items to the owner.
	EXPECT_TRUE(mRecorder.mItems.empty());
}

// One user action: mAct works on the fixture, mItems lists the item codes the owner must hear in
// order, and mCheck inspects the record and the controls afterwards.
struct SControlCase {
	const char* mName;
	std::function<void(SProcessSettingsViewTest&)> mAct;
	std::vector<UInt32> mItems;
	std::function<void(const CMediaAssetProcessSettings&, const Controller::SControls&)> mCheck;
};

// Re-exports the fixture's protected helpers, so a case given only the base type can cast to this
// class and call them.
class ProcessSettingsViewControlsTest : public SProcessSettingsViewTest {
public:
	// Public for the cases.
	using SProcessSettingsViewTest::controls;
	using SProcessSettingsViewTest::selectTab;
};

TEST_F(ProcessSettingsViewControlsTest, EachShownControlWritesItsFieldAndSendsItsItem) {
	using Test = SProcessSettingsViewTest;
	// The cast holds because every case is handed *this, which is this class.
	auto c = [](Test& test) -> const Controller::SControls& {
		return static_cast<ProcessSettingsViewControlsTest&>(test).controls();
	};
	const std::vector<SControlCase> cases = {
	    {"the source folder row stores option 0 and disables the folder's controls, which keep their values",
	     [&](Test& t) { sClickButton(static_cast<QAbstractButton*>(c(t).mGeneralDestinationMatrix->buttonAtRow(0))); },
	     {1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls& c) {
		     EXPECT_EQ(s.mDestFolderOption, 0);
		     EXPECT_FALSE(c.mGeneralDestinationSetPathButton->isEnabled());
		     EXPECT_FALSE(c.mGeneralRetainOriginalFolderStructureCheckBox->isEnabled());
		     // The disabled check box still shows the value the record holds.
		     EXPECT_EQ(c.mGeneralRetainOriginalFolderStructureCheckBox->isChecked(), s.mRetainStructure);
	     }},
	    {"retain structure",
	     [&](Test& t) { sClickButton(c(t).mGeneralRetainOriginalFolderStructureCheckBox); },
	     {1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls&) { EXPECT_TRUE(s.mRetainStructure); }},
	    {"the third naming item stores naming option 3",
	     [&](Test& t) {
		     EXPECT_TRUE(sChoosePopUpItem(*c(t).mGeneralNamingOptionPopUpButton, "Original file name unchanged"));
	     },
	     {1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls&) { EXPECT_EQ(s.mNamingOption, 3); }},
	    {"limit file-name length",
	     [&](Test& t) { sClickButton(c(t).mGeneralLimitFilenameLengthCheckBox); },
	     {1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls&) {
		     EXPECT_TRUE(s.mLimitFilenameLength);
	     }},
	    {"the first channel-file item stores split option 0",
	     [&](Test& t) { EXPECT_TRUE(sChoosePopUpItem(*c(t).mAudioFormatPopUpButton, "One interleaved file")); },
	     {1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls&) {
		     EXPECT_EQ(s.mSplitAudioFileOption, 0);
	     }},
	    {"normalise turns on and enables its box",
	     [&](Test& t) { sClickButton(c(t).mAudioNormalizeCheckBox); },
	     {1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls& c) {
		     EXPECT_TRUE(s.mNormalizeEnabled);
		     EXPECT_TRUE(c.mAudioNormalizeBox->isEnabled());
	     }},
	    {"the second method item stores method 2",
	     [&](Test& t) {
		     // Normalise is turned on first because its box, and the method pop-up in it, are
		     // enabled only then; hence two items.
		     sClickButton(c(t).mAudioNormalizeCheckBox);
		     EXPECT_TRUE(sChoosePopUpItem(*c(t).mAudioNormalizePopUpButton, "RMS level"));
	     },
	     {1, 1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls&) {
		     EXPECT_EQ(s.mNormalizeSettings.mMethod, 2);
	     }},
	    {"the slider's Home key stores level 0, shown as minus infinity and 0 per cent",
	     [&](Test& t) {
		     sClickButton(c(t).mAudioNormalizeCheckBox);
		     c(t).mAudioNormalizeSlider->setFocus();
		     // Home moves the slider to its minimum, which the case expects to store level 0.
		     QTest::keyClick(c(t).mAudioNormalizeSlider, Qt::Key_Home);
	     },
	     {1, 1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls& c) {
		     EXPECT_EQ(s.mNormalizeSettings.mTargetLevel, 0.0f);
		     EXPECT_EQ(c.mAudioNormalizeDBTextField->text(), QString::fromUtf8("-∞dB"));
		     EXPECT_EQ(c.mAudioNormalizePercentTextField->text(), "0.0%");
	     }},
	    {"produce metadata off stores 0, on again stores 3",
	     [&](Test& t) {
		     sClickButton(c(t).mMetadataProduceMetadataCheckBox);
		     // Turning the check box off stores 0 at once; turning it on again stores 3, so the
		     // check box alone decides the value.
		     EXPECT_EQ(mSettings->mMetadataOptions, 0u);
		     sClickButton(c(t).mMetadataProduceMetadataCheckBox);
	     },
	     {1, 1},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls&) { EXPECT_EQ(s.mMetadataOptions, 3u); }},
	    {"a tab click changes only the view state",
	     [&](Test& t) { static_cast<ProcessSettingsViewControlsTest&>(t).selectTab("metadata"); },
	     {0},
	     [](const CMediaAssetProcessSettings& s, const Controller::SControls&) {
		     EXPECT_TRUE(s == CMediaAssetProcessSettings());
	     }},
	};
	for (const SControlCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		*mSettings = CMediaAssetProcessSettings();
		mController->updateUI();
		// The first tab is selected before the recorder is cleared, so the item this tab change
		// may send is not counted against the case.
		controls().mMainTabView->setCurrentIndex(0);
		// Cleared last, so only the case's own items are compared.
		mRecorder.mItems.clear();
		testCase.mAct(*this);
		EXPECT_EQ(mRecorder.mItems, testCase.mItems);
		testCase.mCheck(*mSettings, controls());
	}
}

TEST_F(ProcessSettingsViewTest, AFolderChosenInThePathControlSwitchesToThatFolder) {
	// The source-folder option comes first, so the switch to option 1 can be seen.
	mSettings->mDestFolderOption = 0;
	mController->updateUI();
	QString home = QDir::homePath();
	controls().mGeneralDestinationPathControl->setURL(QUrl::fromLocalFile(home));
	// The control's own action with the new location.
	controls().mGeneralDestinationPathControl->handleActionWithSender(nullptr);
	EXPECT_EQ(mSettings->mDestFolderOption, 1);
	// The stored path may end in "/", e.g. "/home/tester/" becomes "/home/tester" before comparing
	// with the home folder.
	EXPECT_EQ(sQ(mSettings->mDestFolder.getPath()).chopped(sQ(mSettings->mDestFolder.getPath()).endsWith('/') ? 1 : 0),
	          home);
	EXPECT_EQ(mRecorder.mItems, (std::vector<UInt32>{1}));
	// With option 1 the set-path button is enabled again.
	EXPECT_TRUE(controls().mGeneralDestinationSetPathButton->isEnabled());
}

// The set-destination panel used to change the folder without telling the
// owner: the session was not marked as changed, and the new folder was lost
// unless another control happened to be changed before saving.
TEST_F(ProcessSettingsViewTest, AFolderChosenInTheSetDestinationPanelIsKeptAndReported) {
	// The folder is created if missing, so the panel has an existing folder to accept.
	QDir(QDir::homePath()).mkpath("Converted");
	QString folder = QDir::homePath() + "/Converted";
	sClickButton(controls().mGeneralDestinationSetPathButton);
	QFileDialog* panel = mController->setDestinationPanel();
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->windowTitle(), "Destination Folder");
	// The panel's name field, found by its object name; typing in it is how the user picks the
	// folder here.
	auto* nameField = panel->findChild<QLineEdit*>("fileNameEdit");
	ASSERT_NE(nameField, nullptr);
	// The user goes to the home folder and types the folder's name.
	panel->setDirectory(QDir::homePath());
	nameField->setFocus();
	QTest::keyClicks(nameField, "Converted");
	QTest::keyClick(nameField, Qt::Key_Return);
	// Lets the accepted panel deliver its result to the controller before the record is checked.
	QCoreApplication::processEvents();

	EXPECT_EQ(sQ(mSettings->mDestFolder.getPath()).chopped(sQ(mSettings->mDestFolder.getPath()).endsWith('/') ? 1 : 0),
	          folder);
	EXPECT_EQ(mSettings->mDestFolderOption, 1);
	// Exactly one item for the new folder, so the owner hears about the change.
	EXPECT_EQ(mRecorder.mItems, (std::vector<UInt32>{1}));
	// The path control follows the record and shows the new folder.
	EXPECT_EQ(controls().mGeneralDestinationPathControl->url(), QUrl::fromLocalFile(folder));
}

TEST_F(ProcessSettingsViewTest, ACancelledSetDestinationPanelChangesNothing) {
	CMediaAssetProcessSettings before = *mSettings;
	sClickButton(controls().mGeneralDestinationSetPathButton);
	QFileDialog* panel = mController->setDestinationPanel();
	ASSERT_NE(panel, nullptr);
	auto* buttons = panel->findChild<QDialogButtonBox*>();
	ASSERT_NE(buttons, nullptr);
	sClickButton(buttons->button(QDialogButtonBox::Cancel));
	QCoreApplication::processEvents();
	// Cancelling leaves the record equal to the copy taken before the panel opened, and sends
	// nothing.
	EXPECT_TRUE(*mSettings == before);
	EXPECT_TRUE(mRecorder.mItems.empty());
}

TEST_F(ProcessSettingsViewTest, ADestinationTypeWithoutVideoOrForcedRatesClearsThoseFields) {
	auto* fileTypes = child<QComboBox>("audioFileTypePopUpButton");
	ASSERT_NE(fileTypes, nullptr);
	int chosen = -1;
	// Picks a "WAVE" entry other than the current one; failing that, any other index (1 if 0 is
	// current, else 0), so the choice is always a change.
	for (int index = 0; index < fileTypes->count(); index++)
		if ((index != fileTypes->currentIndex()) && (fileTypes->itemText(index) == "WAVE"))
			chosen = index;
	if (chosen < 0)
		chosen = (fileTypes->currentIndex() == 0) ? 1 : 0;
	// Both fields are set first, so clearing them by the type change can be seen.
	mSettings->mRetainVideoTracks = true;
	mSettings->mForceSampleRateEnabled = true;
	sChooseComboItem(*fileTypes, chosen);

	const CMediaFileWriteInfo* writeInfo =
	    CMediaFileRegistry::getWriteFileInfo(mSettings->mFileMediaInfo.getFileTypeID());
	ASSERT_NE(writeInfo, nullptr);
	EXPECT_EQ(sQ(writeInfo->getName()), fileTypes->itemText(chosen));
	// Stops here if the chosen type writes video, since the expectation on retained video applies
	// only to a type without it.
	ASSERT_EQ(writeInfo->getVideoCodecInfoCount(), 0u);
	// Neither control is shown, yet both fields follow the new type.
	EXPECT_FALSE(mSettings->mRetainVideoTracks);
	EXPECT_EQ(mSettings->mForceSampleRateEnabled, writeInfo->getAcceptsForcedSampleRate());
	ASSERT_FALSE(mRecorder.mItems.empty());
	// The type change ends with item 2.
	EXPECT_EQ(mRecorder.mItems.back(), 2u);
}

TEST_F(ProcessSettingsViewTest, TheNamingBroadcastRefillsTheNamingPopUp) {
	HVPopUpButton& naming = *controls().mGeneralNamingOptionPopUpButton;
	// The menu is emptied and option 2 stored, so only the broadcast can refill the pop-up and
	// choose its item.
	naming.popUpMenu().clear();
	mSettings->mNamingOption = 2;
	CEvent event(kEventClassCustom, kNamingOptionsChangedEventKind);
	sendEventToRegisteredHandlers(event, nullptr);
	EXPECT_EQ(naming.numberOfItems(), 3);
	// Naming option n sits at index n−1, so option 2 is selected at index 1; the broadcast sends
	// no items.
	EXPECT_EQ(naming.indexOfSelectedItem(), 1);
	EXPECT_TRUE(mRecorder.mItems.empty());
}

TEST_F(ProcessSettingsViewTest, TheOpenWithBroadcastRefillsAndEnablesTheOpenWithControls) {
	QCheckBox& openWith = *controls().mGeneralOpenWithCheckBox;
	HVPopUpButton& applications = *controls().mGeneralOpenWithPopUpButton;
	// The registry is shared by the whole run, so the disabled state is checked only when it
	// starts empty.
	if (COpenWithApplicationsRegistry::getOpenWithApplicationCount() == 0) {
		EXPECT_FALSE(openWith.isEnabled());
		EXPECT_FALSE(applications.isEnabled());
	}
	// The application folder is created so that it exists on disk when it is added to the
	// registry.
	QDir(QDir::homePath()).mkpath("Listener.app");
	CFolderX application(CURLX(CString(sHomePath("Listener.app").c_str()), true, CURLX::kPathStylePOSIX));
	COpenWithApplicationsRegistry::addOpenWithApplication(application);

	EXPECT_TRUE(openWith.isEnabled());
	EXPECT_TRUE(applications.isEnabled());
	QStringList titles;
	for (int index = 0; index < applications.numberOfItems(); index++)
		titles << applications.itemAtIndex(index)->text();
	// The menu lists the application under its name without the extension, while the record keeps
	// "Listener.app".
	EXPECT_TRUE(titles.contains("Listener")) << titles.join(",").toStdString();

	// Now the check box and the application are the user's to choose.
	EXPECT_TRUE(sChoosePopUpItem(applications, "Listener"));
	sClickButton(&openWith);
	EXPECT_TRUE(mSettings->mOpenWithEnabled);
	ASSERT_NE(mSettings->mOpenWithApp, nullptr);
	EXPECT_EQ(sQ(mSettings->mOpenWithApp->getName()), "Listener.app");
	// One item for choosing the application and one for the check box.
	EXPECT_EQ(mRecorder.mItems, (std::vector<UInt32>{1, 1}));
}

TEST_F(ProcessSettingsViewTest, OtherEventsAreNotHandled) {
	CEvent event(kEventClassCustom, sFourCharCode("AsUp"));
	// A custom event of a kind the controller does not handle is passed on as not handled.
	EXPECT_EQ(mController->handleEvent(&event), kEventNotHandledError);
}

TEST_F(ProcessSettingsViewTest, TheViewStateHoldsTheTabTheChooserAndTheOutline) {
	// Before any binding the three keys are there.
	Controller unbound;
	// Even a controller never bound to settings reports all three keys.
	CDictionaryX empty = unbound.UISettings();
	EXPECT_TRUE(empty.containsKey(Controller::mTabSelectedKey));
	EXPECT_TRUE(empty.containsKey(Controller::mFileFormatUIHelperKey));
	EXPECT_TRUE(empty.containsKey(Controller::mMetadataOutlineViewKey));

	CDictionaryX state = mController->UISettings();
	SInt32 tab = 0;
	state.getValue(Controller::mTabSelectedKey, tab, SInt32(0));
	// The audio tab, index 1, is stored as 2: the stored value is the tab index plus one.
	EXPECT_EQ(tab, 2);
	EXPECT_EQ(sQ(state.getDictionary(Controller::mMetadataOutlineViewKey).getString(CString("sortKey"))), "metadata");

	// Without "tabSelected" the tab stays; with 1 the first tab is selected.
	mController->setUISettings(CDictionaryX());
	EXPECT_EQ(controls().mMainTabView->currentIndex(), 1);
	CDictionaryX first;
	first.set(Controller::mTabSelectedKey, SInt32(1));
	// Value 1 selects the tab at index 0, and only this change sends item 0.
	mController->setUISettings(first);
	EXPECT_EQ(controls().mMainTabView->currentIndex(), 0);
	EXPECT_EQ(mRecorder.mItems, (std::vector<UInt32>{0}));
}

TEST_F(ProcessSettingsViewTest, TheCopyButtonShowsWithOption1AndWorksWithExactlyOneAsset) {
	selectTab("metadata");
	QPushButton* copy = controls().mMetadataCopyFromSelectionButton;
	EXPECT_TRUE(copy->isVisible());
	// Shown with the fixture's option 1, but disabled until exactly one asset is selected.
	EXPECT_FALSE(copy->isEnabled());

	CMediaAsset first(nullptr);
	CMediaAsset second(nullptr);
	first.setString(sFourCharCode("TIT2"), CString("Copied Title"));
	CMediaAssetArray both;
	both.add(&first);
	both.add(&second);
	mController->setSelectedMediaAssets(both, CMediaAssetArray());
	// Two selected assets leave the button disabled.
	EXPECT_FALSE(copy->isEnabled());
	CMediaAssetArray one;
	one.add(&first);
	mController->setSelectedMediaAssets(one, CMediaAssetArray());
	EXPECT_TRUE(copy->isEnabled());

	mRecorder.mItems.clear();
	sClickButton(copy);
	// The click copies the selected asset's value under this key into the record's metadata
	// source.
	EXPECT_EQ(sQ(mSettings->mMetadataSource.getString(sFourCharCode("TIT2"))), "Copied Title");
	EXPECT_EQ(mRecorder.mItems, (std::vector<UInt32>{1}));

	sClickButton(controls().mMetadataResetAllButton);
	// Reset all removes the copied value, and it is reported like any other change.
	EXPECT_FALSE(mSettings->mMetadataSource.hasValue(sFourCharCode("TIT2")));
	EXPECT_EQ(mRecorder.mItems, (std::vector<UInt32>{1, 1}));

	// The view is rebuilt with option 0, and there the copy button stays hidden.
	makeView(0);
	selectTab("metadata");
	EXPECT_FALSE(controls().mMetadataCopyFromSelectionButton->isVisible());
}

TEST_F(ProcessSettingsViewTest, TypingTheFinderCommentInTheOutlineStoresItAsASetting) {
	selectTab("metadata");
	mRecorder.mItems.clear();
	HVMetadataOutlineView& outline = *controls().mMetadataMetadataOutlineView;
	int row = outline.rowOfMetadataItem(sFourCharCode("FlFC"));
	ASSERT_GE(row, 0);
	// The centre of this row's second column, where a double click opens an editor.
	QPoint point = outline.visualRect(outline.indexOfRow(row).siblingAtColumn(1)).center();
	QTest::mouseDClick(outline.viewport(), Qt::LeftButton, {}, point);
	// The editor is a line edit made inside the outline's viewport.
	auto* editor = outline.viewport()->findChild<QLineEdit*>();
	ASSERT_NE(editor, nullptr);
	QTest::keyClicks(editor, "For the archive");
	QTest::keyClick(editor, Qt::Key_Return);
	// Lets the committed edit reach the record before it is checked.
	QCoreApplication::processEvents();
	EXPECT_EQ(sQ(mSettings->mMetadataSource.getString(sFourCharCode("FlFC"))), "For the archive");
	EXPECT_EQ(mRecorder.mItems, (std::vector<UInt32>{1}));
}

TEST_F(ProcessSettingsViewTest, TheTakenOutTabsControlsWriteTheirFields) {
	struct SCase {
		const char* mName;
		std::function<void()> mAct;
		std::vector<UInt32> mItems;
		std::function<void()> mCheck;
	};
	const std::vector<SCase> cases = {
	    {"generalPro's source row",
	     [&] { sClickButton(static_cast<QAbstractButton*>(controls().mGeneralProDestinationMatrix->buttonAtRow(0))); },
	     {1},
	     [&] { EXPECT_EQ(mSettings->mDestFolderOption, 0); }},
	    {"portion's regions row",
	     [&] { sClickButton(static_cast<QAbstractButton*>(controls().mPortionExportSelectionMatrix->buttonAtRow(2))); },
	     {1},
	     [&] { EXPECT_EQ(mSettings->mExportPortionOption, 2); }},
	    {"portion's naming pop-up",
	     [&] {
		     EXPECT_TRUE(
		         sChoosePopUpItem(*controls().mPortionNamingOptionPopUpButton, "Original file name, extension added"));
	     },
	     {1},
	     [&] { EXPECT_EQ(mSettings->mNamingOption, 2); }},
	    {"audioPro's dithering pop-up",
	     [&] { EXPECT_TRUE(sChoosePopUpItem(*controls().mAudioProDitheringPopUpButton, "POW-r 2")); },
	     {1},
	     [&] { EXPECT_EQ(mSettings->mDitheringOption, CMediaAssetProcessSettings::kDitheringPOWr2); }},
	    {"audioPro's retain video and force sample rate",
	     [&] {
		     sClickButton(controls().mAudioProRetainVideoTracksCheckBox);
		     sClickButton(controls().mAudioProForceSampleRateCheckBox);
	     },
	     {1, 1},
	     [&] {
		     EXPECT_TRUE(mSettings->mRetainVideoTracks);
		     EXPECT_TRUE(mSettings->mForceSampleRateEnabled);
	     }},
	    {"plugins' keep-tails check box sends nothing",
	     [&] { sClickButton(controls().mPluginsExtendAudioToKeepTailsCheckBox); },
	     {},
	     [&] {
		     EXPECT_EQ(mSettings->mExtendAudioForTails, controls().mPluginsExtendAudioToKeepTailsCheckBox->isChecked());
	     }},
	    {"plugins' clear button empties the pipeline and sends nothing",
	     [&] { sClickButton(controls().mPluginsClearPipelineButton); },
	     {},
	     [&] { EXPECT_EQ(mSettings->mAudioPipeline.getCount(), 0u); }},
	};
	// The taken-out tabs are shown first, so their controls are visible when the cases click and
	// choose in them.
	for (const char* tab : {"generalPro", "portion", "audioPro", "plugins"})
		mController->removedTab(tab)->show();
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		*mSettings = CMediaAssetProcessSettings();
		mRecorder.mItems.clear();
		testCase.mAct();
		EXPECT_EQ(mRecorder.mItems, testCase.mItems);
		testCase.mCheck();
	}
}

TEST_F(ProcessSettingsViewTest, ChoosingAPresetShowsItsSettingsAndSendsItems1Then2) {
	// A preset of a writable destination type, which the user chooses first.
	auto* fileTypes = child<QComboBox>("audioFileTypePopUpButton");
	ASSERT_NE(fileTypes, nullptr);
	// A file type is chosen first so the preset carries a type that is not 0, which the next
	// assertion checks.
	sChooseComboItem(*fileTypes, 1);
	ASSERT_NE(mSettings->mFileMediaInfo.getFileTypeID(), OSType(0));
	CMediaAssetProcessSettings presetSettings = *mSettings;
	presetSettings.mNormalizeEnabled = true;
	presetSettings.mNamingOption = 2;
	presetSettings.mMetadataSource.setString(sFourCharCode("FlFC"), CString("From the preset"));
	CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::createPreset();
	preset->setName(CString("Loud"));
	preset->setSettings(presetSettings);
	// The pop-up is reloaded and the view refreshed so the new preset can be chosen; the items
	// this sends are cleared before the choice.
	mController->presetsUIHelper().reloadPresetPopUpButton();
	mController->updateUI();
	mRecorder.mItems.clear();

	EXPECT_TRUE(sChoosePopUpItem(*controls().mMainPresetPopUpButton, "Loud"));
	EXPECT_TRUE(*mSettings == presetSettings);
	// Choosing a preset sends item 1 and then item 2.
	EXPECT_EQ(mRecorder.mItems, (std::vector<UInt32>{1, 2}));
	EXPECT_TRUE(controls().mAudioNormalizeCheckBox->isChecked());
	// Naming option 2 shows at index 1 and the preset's metadata value shows in the outline.
	EXPECT_EQ(controls().mGeneralNamingOptionPopUpButton->indexOfSelectedItem(), 1);
	EXPECT_EQ(controls().mMainPresetPopUpButton->selectedItem()->text(), "Loud");
	HVMetadataOutlineView& outline = *controls().mMetadataMetadataOutlineView;
	int row = outline.rowOfMetadataItem(sFourCharCode("FlFC"));
	ASSERT_GE(row, 0);
	EXPECT_EQ(outline.indexOfRow(row).siblingAtColumn(1).data().toString(), "From the preset");

	// Editing a control afterwards falls back to no preset.
	sClickButton(controls().mAudioNormalizeCheckBox);
	// Changing a control afterwards selects index 0, the no-preset item.
	EXPECT_EQ(controls().mMainPresetPopUpButton->indexOfSelectedItem(), 0);
	// Removes the preset made here, at index 0, from the shared preset list.
	CMediaAssetProcessSettingsPreset::removePresetAtIndex(0);
}

using ScreenshotsMediaAssetProcessSettingsViewController = SProcessSettingsViewTest;

TEST_F(ScreenshotsMediaAssetProcessSettingsViewController, EachTab) {
	mSettings->mNormalizeEnabled = true;
	// Normalise is on at half level, so the audio tab's screenshot shows its box enabled with the
	// slider partway along.
	mSettings->mNormalizeSettings.mTargetLevel = 0.5f;
	mController->updateUI();
	for (const char* tab : {"general", "audio", "metadata"}) {
		selectTab(tab);
		QImage image = sWriteScreenshot(*mWindow, "MediaAssetProcessSettingsViewController", tab);
		EXPECT_FALSE(image.isNull());
	}
}

} // namespace
} // namespace MediaAssetProcessSettingsViewControllerTests
