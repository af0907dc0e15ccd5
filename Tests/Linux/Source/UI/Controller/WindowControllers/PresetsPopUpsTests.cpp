// The preset, preset action, naming and open-with pop-ups of the processing
// settings view, placed in a test window as the view will place them, with
// the sheets and the droplet builder handed to them as the program does at
// start-up: the selection rules of the preset pop-up, the enabling of the
// action menu, and presets created, updated, renamed and removed through
// the menus, the sheets and the question, with real clicks and typing.
#include "CFolderX.h"
#include "COpenWithApplicationsRegistry.h"
#include "CURLX.h"
#include "Droplet.h"
#include "HVContentView.h"
#include "HVPopUpButton.h"
#include "HVTableView.h"
#include "HVTextField.h"
#include "ManagePresetsWindow.h"
#include "MediaAssetProcessSettingsPresetsUIHelper.h"
#include "MediaEngineStartUp.h"
#include "NewPresetNameWindow.h"
#include "PresetsTestSupport.h"
#include "PresetsUIServices.h"
#include "QtTestSupport.h"
#include "SFifoWatchdog.h"
#include "TestSupport.h"
#include "TextAndButtonCell.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <sys/stat.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PresetsPopUpsTests {

namespace {

// Clicks the button and then, in the menus that open, the items of the
// titles in turn (a title that opens a submenu, then an item in it).
void sChooseFromPopUp(QPushButton& button, QStringList titles) {
	auto* timer = new QTimer;
	timer->setInterval(10);
	QObject::connect(timer, &QTimer::timeout, [timer, titles]() mutable {
		auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
		if ((menu == nullptr) || titles.isEmpty())
			return;
		for (QAction* item : menu->actions()) {
			if (item->text() != titles.front())
				continue;
			titles.pop_front();
			if (titles.isEmpty()) {
				timer->stop();
				timer->deleteLater();
			}
			QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
			return;
		}
	});
	timer->start();
	// The menu runs its own loop until an item is chosen.
	QTest::mouseClick(&button, Qt::LeftButton);
}

// Opens the pop-up with a click and answers the titles of the items its
// open menu shows with a check mark; the menu is closed again.
QStringList sCheckedItemsOfOpenMenu(QPushButton& button) {
	QStringList checked;
	bool opened = false;
	auto* timer = new QTimer;
	timer->setInterval(10);
	QObject::connect(timer, &QTimer::timeout, [timer, &checked, &opened]() {
		auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
		if ((menu == nullptr) || !menu->isVisible())
			return;
		timer->stop();
		timer->deleteLater();
		opened = true;
		for (QAction* item : menu->actions())
			if (item->isCheckable() && item->isChecked())
				checked.append(item->text());
		menu->close();
	});
	timer->start();
	QTest::mouseClick(&button, Qt::LeftButton);
	EXPECT_TRUE(opened) << "the pop-up opened no menu";
	return checked;
}

// A destination type that no writer knows: the preset has no item.
CMediaAssetProcessSettings sUnwritableSettings() {
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.setFileTypeID(sFourCharCode("samr"));
	return settings;
}

class PresetsPopUpsTests : public SPresetsTest {
protected:
	void SetUp() override {
		SPresetsTest::SetUp();
		sStartMediaEngine();
		sRegisterPresetsUIServices();
		mWindow = std::make_unique<SPresetsWindow>();
		mWindow->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
	}
	void TearDown() override {
		mWindow.reset();
		SPresetsTest::TearDown();
	}
	void bind() {
		mWindow->mHelper.reloadPresetPopUpButton();
		mWindow->mHelper.setSettings(&mSettings);
	}

	CMediaAssetProcessSettings mSettings = sSettingsWithNaming(1);
	std::unique_ptr<SPresetsWindow> mWindow;
};

TEST_F(PresetsPopUpsTests, WithoutPresetsOnlyCreateIsOffered) {
	bind();
	EXPECT_EQ(mWindow->presetItems(), (std::vector<std::string>{"No Preset"}));
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 0);
	mWindow->mHelper.menuNeedsUpdate();
	EXPECT_TRUE(mWindow->mHelper.createPresetMenuItem()->isEnabled());
	EXPECT_FALSE(mWindow->mHelper.updatePresetMenuItem()->isEnabled());
	EXPECT_FALSE(mWindow->mHelper.managePresetsMenuItem()->isEnabled());
	EXPECT_TRUE(mWindow->updateItems().empty());
	EXPECT_EQ(mWindow->mPresetActionPopUp->text(), "Presets");
}

TEST_F(PresetsPopUpsTests, TheSelectionFollowsTheFirstEqualPresetWithAnItem) {
	struct SCase {
		const char* mName;
		SInt32 mNamingOption;
		int mExpectedSelection;
		bool mCreateAndUpdateEnabled;
	};
	// Presets in list order: Alpha (1), Beta (2), Delta (2), Epsilon (3,
	// unwritable), Gamma (3).
	sMakePreset("Beta", sSettingsWithNaming(2));
	sMakePreset("Alpha", sSettingsWithNaming(1));
	sMakePreset("Delta", sSettingsWithNaming(2));
	CMediaAssetProcessSettings unwritable = sUnwritableSettings();
	unwritable.mNamingOption = 3;
	sMakePreset("Epsilon", unwritable);
	CMediaAssetProcessSettings gamma = sSettingsWithNaming(3);
	sMakePreset("Gamma", gamma);
	const SCase kCases[] = {
	    {"equal to the first preset", 1, 1, false},
	    {"equal to two presets: the first in list order", 2, 2, false},
	    {"equal to none", 4, 0, true},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		mSettings.mNamingOption = testCase.mNamingOption;
		bind();
		EXPECT_EQ(mWindow->presetItems(), (std::vector<std::string>{"No Preset", "Alpha", "Beta", "Delta", "Gamma"}));
		EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), testCase.mExpectedSelection);
		mWindow->mHelper.menuNeedsUpdate();
		EXPECT_EQ(mWindow->mHelper.createPresetMenuItem()->isEnabled(), testCase.mCreateAndUpdateEnabled);
		EXPECT_EQ(mWindow->mHelper.updatePresetMenuItem()->isEnabled(), testCase.mCreateAndUpdateEnabled);
		EXPECT_TRUE(mWindow->mHelper.managePresetsMenuItem()->isEnabled());
		// The preset without an item is still offered for updating.
		EXPECT_EQ(mWindow->updateItems(), (std::vector<std::string>{"Alpha", "Beta", "Delta", "Epsilon", "Gamma"}));
	}
	// Settings equal to the unwritable preset only: it has no item.
	mSettings = unwritable;
	bind();
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 0);
}

TEST_F(PresetsPopUpsTests, ChoosingAPresetCopiesItsSettingsAndEditingFallsBackToNoPreset) {
	CMediaAssetProcessSettings chosen = sSettingsWithNaming(2);
	chosen.mNormalizeEnabled = true;
	chosen.mLimitFilenameLength = true;
	sMakePreset("Loud", chosen);
	bind();
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 0);
	sChooseFromPopUp(*mWindow->mPresetPopUp, {"Loud"});
	EXPECT_TRUE(mSettings == chosen);
	EXPECT_EQ(mWindow->mAppliedCount, 1);
	EXPECT_EQ(mWindow->mPresetPopUp->text(), "Loud");
	EXPECT_EQ(mWindow->mNamingPopUp->indexOfSelectedItem(), 1);

	// An edit made elsewhere in the view, then shown again.
	mSettings.mNormalizeEnabled = false;
	mWindow->mHelper.updatePresetPopUpButtonSelection();
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 0);
	mSettings.mNormalizeEnabled = true;
	mWindow->mHelper.updatePresetPopUpButtonSelection();
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 1);

	// "No preset" changes nothing.
	sChooseFromPopUp(*mWindow->mPresetPopUp, {"No Preset"});
	EXPECT_TRUE(mSettings == chosen);
	EXPECT_EQ(mWindow->mAppliedCount, 1);
}

TEST_F(PresetsPopUpsTests, CreatingAPresetThroughTheNameSheetSelectsItAtOnce) {
	mSettings.mNamingOption = 3;
	bind();
	sChooseFromPopUp(*mWindow->mPresetActionPopUp, {"Create Preset…"});
	NewPresetNameWindow& sheet = sSharedNewPresetNameWindow();
	ASSERT_TRUE(sheet.isSheetOpen());
	EXPECT_EQ(sheet.sheetParent(), mWindow.get());
	EXPECT_FALSE(sheet.okButton()->isEnabled());
	QTest::keyClicks(sheet.presetNameTextField(), "My preset");
	QTest::mouseClick(sheet.okButton(), Qt::LeftButton);

	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"My preset"}));
	EXPECT_EQ(sStoredPresetNames(), (std::vector<std::string>{"My preset"}));
	EXPECT_TRUE(*CMediaAssetProcessSettingsPreset::getPresetAtIndex(0) == mSettings);
	EXPECT_EQ(mWindow->presetItems(), (std::vector<std::string>{"No Preset", "My preset"}));
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 1);
	EXPECT_EQ(mWindow->mPresetActionPopUp->text(), "Presets");

	// Cancel makes nothing.
	mSettings.mNamingOption = 1;
	mWindow->mHelper.updatePresetPopUpButtonSelection();
	sChooseFromPopUp(*mWindow->mPresetActionPopUp, {"Create Preset…"});
	ASSERT_TRUE(sheet.isSheetOpen());
	EXPECT_EQ(sheet.presetNameTextField()->text(), "");
	QTest::keyClicks(sheet.presetNameTextField(), "Never");
	QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"My preset"}));
}

TEST_F(PresetsPopUpsTests, UpdatingAPresetAsksFirstAndTakesTheCurrentSettings) {
	sMakePreset("Alpha", sSettingsWithNaming(1));
	sMakePreset("Beta", sSettingsWithNaming(2));
	mSettings.mNamingOption = 3;
	bind();
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 0);

	bool answered = false;
	sAnswerNextAlert("Cancel", &answered);
	sChooseFromPopUp(*mWindow->mPresetActionPopUp, {"Update Preset", "Beta"});
	ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000)) << "the alert was not shown";
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetAtIndex(1)->mNamingOption, 2);

	answered = false;
	sAnswerNextAlert("Update", &answered);
	sChooseFromPopUp(*mWindow->mPresetActionPopUp, {"Update Preset", "Beta"});
	ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000)) << "the alert was not shown";
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetAtIndex(1)->mNamingOption, 3);
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 2);
	CArrayX stored = CPreferencesX::getArrayX(kMediaAssetProcessSettingsPresetsPref);
	EXPECT_EQ(stored.getDictionaryAtIndex(1).getUInt16(CString("namingOption")), 3);
}

TEST_F(PresetsPopUpsTests, RenamingAndRemovingThroughTheManageSheetReloadTheMenus) {
	sMakePreset("Alpha", sSettingsWithNaming(1));
	sMakePreset("Beta", sSettingsWithNaming(2));
	mSettings.mNamingOption = 2;
	bind();
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 2);

	sChooseFromPopUp(*mWindow->mPresetActionPopUp, {"Manage Presets…"});
	ManagePresetsWindow& sheet = sSharedManagePresetsWindow();
	ASSERT_TRUE(sheet.isSheetOpen());
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
	HVTableView& table = *sheet.tableView();
	// Rename Beta to Aardvark: a click, a double-click, typing, Return.
	QRect frame = table.frameOfCellAtColumnRow(0, 1);
	QPoint name = frame.topLeft() + QPoint(20, frame.height() / 2);
	QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, name);
	QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, name);
	auto* editor = table.viewport()->findChild<QLineEdit*>();
	ASSERT_NE(editor, nullptr);
	QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
	QTest::keyClicks(editor, "Aardvark");
	QTest::keyClick(editor, Qt::Key_Return);
	QCoreApplication::processEvents();
	// Remove Alpha, now the second row.
	ASSERT_NE(sheet.textAndButtonCell(), nullptr);
	QPoint remove = sheet.textAndButtonCell()->imageRectForBounds(table.frameOfCellAtColumnRow(0, 1)).center();
	QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, remove);
	QTest::mouseClick(sheet.closeButton(), Qt::LeftButton);

	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"Aardvark"}));
	EXPECT_EQ(sStoredPresetNames(), (std::vector<std::string>{"Aardvark"}));
	EXPECT_EQ(mWindow->presetItems(), (std::vector<std::string>{"No Preset", "Aardvark"}));
	EXPECT_EQ(mWindow->mPresetPopUp->indexOfSelectedItem(), 1);
}

TEST_F(PresetsPopUpsTests, TheDropletCommandBuildsADropletOfTheBoundSettings) {
	std::string folder = sFreshTestFolder();
	sMakePreset("Spoken word", sSettingsWithNaming(3));
	mSettings.mNamingOption = 3;
	bind();
	std::vector<std::string> proposed;
	Droplet::setSavePanelProc([&](const QString& defaultName) -> std::optional<QString> {
		proposed.push_back(defaultName.toStdString());
		return QString::fromStdString(folder + "/" + defaultName.toStdString());
	});
	sChooseFromPopUp(*mWindow->mPresetActionPopUp, {"Create Droplet…"});
	Droplet::setSavePanelProc(nullptr);
	EXPECT_EQ(proposed, (std::vector<std::string>{"Spoken word"}));
	EXPECT_EQ(sReadFile(folder + "/Spoken word.app/Contents/PkgInfo"), "APPLOVDr");
}

TEST_F(PresetsPopUpsTests, NamingItemsAreTheThreeBuiltInOptions) {
	for (SInt32 option : {1, 2, 3, 4}) {
		SCOPED_TRACE(option);
		mSettings.mNamingOption = option;
		bind();
		ASSERT_EQ(mWindow->mNamingPopUp->numberOfItems(), 3);
		EXPECT_EQ(mWindow->mNamingPopUp->itemAtIndex(0)->text(), "Original file name, new extension");
		EXPECT_EQ(mWindow->mNamingPopUp->itemAtIndex(2)->text(), "Original file name unchanged");
		// A user naming option has no item here.
		EXPECT_EQ(mWindow->mNamingPopUp->indexOfSelectedItem(), (option <= 3) ? option - 1 : -1);
	}
}

// The open menu showed no check mark at the current choice, as the
// desktop's menus of choices do.
TEST_F(PresetsPopUpsTests, TheNamingMenuMarksTheCurrentChoiceAlone) {
	mSettings.mNamingOption = 2;
	bind();
	EXPECT_EQ(sCheckedItemsOfOpenMenu(*mWindow->mNamingPopUp), QStringList({"Original file name, extension added"}));
	sChooseFromPopUp(*mWindow->mNamingPopUp, {"Original file name unchanged"});
	EXPECT_EQ(mWindow->mNamingPopUp->text(), "Original file name unchanged");
	EXPECT_EQ(sCheckedItemsOfOpenMenu(*mWindow->mNamingPopUp), QStringList({"Original file name unchanged"}));
}

// The open-with registry keeps its applications until exit, so this one
// test sees it empty first and then adds to it.
TEST_F(PresetsPopUpsTests, TheOpenWithPopUpListsTheRegistryOrSaysNoneIsAvailable) {
	ASSERT_EQ(COpenWithApplicationsRegistry::getOpenWithApplicationCount(), 0u);
	mWindow->mOpenWithCheckBox->setChecked(true);
	mWindow->mHelper.reloadOpenWithApplicationPopUpButton();
	EXPECT_FALSE(mWindow->mOpenWithCheckBox->isChecked());
	EXPECT_FALSE(mWindow->mOpenWithCheckBox->isEnabled());
	EXPECT_FALSE(mWindow->mOpenWithPopUp->isEnabled());
	ASSERT_EQ(mWindow->mOpenWithPopUp->numberOfItems(), 1);
	EXPECT_EQ(mWindow->mOpenWithPopUp->itemAtIndex(0)->text(), "No application available");

	// A bundle folder, which has no desktop entry to name it, and a desktop
	// entry, which used to be listed by its file name ("viewer.desktop")
	// instead of the name it gives the application.
	std::string folder = sFreshTestFolder();
	std::filesystem::create_directories(folder + "/Word.app");
	sWriteFile(folder + "/viewer.desktop", "[Desktop Entry]\nType=Application\nName=Image Viewer\nExec=true %F\n");
	for (const char* name : {"Word.app", "viewer.desktop"})
		COpenWithApplicationsRegistry::addOpenWithApplication(
		    COpenWithApplicationsRegistry::makeApplicationFolder(sPresetCString(folder + "/" + name)));
	mWindow->mHelper.openWithApplicationsChanged();
	EXPECT_TRUE(mWindow->mOpenWithCheckBox->isEnabled());
	EXPECT_TRUE(mWindow->mOpenWithPopUp->isEnabled());
	ASSERT_EQ(mWindow->mOpenWithPopUp->numberOfItems(), 2);
	EXPECT_EQ(mWindow->mOpenWithPopUp->itemAtIndex(0)->text(), "Word");
	EXPECT_EQ(mWindow->mOpenWithPopUp->itemAtIndex(1)->text(), "Image Viewer");

	// The record's application is selected by its name.
	mSettings.mOpenWithApp = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(1);
	bind();
	EXPECT_EQ(mWindow->mOpenWithPopUp->indexOfSelectedItem(), 1);
}

// An application whose desktop entry names an icon file: the icon used to be
// loaded by name, and one that was a FIFO held the settings view, and with it
// the program's start, for good. The pop-up lists the application without
// that icon at once; an icon that is a picture file is still shown. Run in a
// process of its own: it adds to the open-with registry.
TEST_F(PresetsPopUpsTests, AnApplicationsIconThatIsAFifoIsNeverWaitedFor) {
	std::string folder = sFreshTestFolder();
	sWriteFile(folder + "/icon.png", sReadFile(sTestFixturePath("Images", "rgb24.png")));
	ASSERT_EQ(::mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
	struct SCase {
		const char* mName;
		const char* mIcon;
		bool mHasIcon;
	};
	const SCase kCases[] = {
	    {"Picture Viewer", "icon.png", true},
	    {"Piped Viewer", "pipe.png", false},
	};
	for (const SCase& testCase : kCases) {
		std::string entry = folder + "/" + testCase.mIcon + ".desktop";
		sWriteFile(entry, std::string("[Desktop Entry]\nType=Application\nName=") + testCase.mName +
		                      "\nExec=true %F\nIcon=" + folder + "/" + testCase.mIcon + "\n");
		COpenWithApplicationsRegistry::addOpenWithApplication(
		    COpenWithApplicationsRegistry::makeApplicationFolder(sPresetCString(entry)));
	}
	SFifoWatchdog watchdog(folder + "/pipe.png", 20);
	mWindow->mHelper.openWithApplicationsChanged();
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the icon was read from the FIFO";
	ASSERT_EQ(mWindow->mOpenWithPopUp->numberOfItems(), 2);
	for (int index = 0; index < 2; index++) {
		SCOPED_TRACE(kCases[index].mName);
		EXPECT_EQ(mWindow->mOpenWithPopUp->itemAtIndex(index)->text(), kCases[index].mName);
		EXPECT_EQ(!mWindow->mOpenWithPopUp->itemAtIndex(index)->icon().isNull(), kCases[index].mHasIcon);
	}
}

} // namespace
} // namespace PresetsPopUpsTests
