// The preset sheets driven as a user drives them: the name sheet's OK button
// follows the typed name and its buttons and keys end it with their codes;
// the manage sheet lists the presets, renames one in place by a double-click
// and typing, removes one by the button of its row, and keeps a name still
// being edited when it is closed. Every change reaches the preset list and
// its stored preference at once.
#include "HVTableView.h"
#include "HVTextField.h"
#include "ManagePresetsWindow.h"
#include "NewPresetNameWindow.h"
#include "PresetsTestSupport.h"
#include "TextAndButtonCell.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PresetsSheetsTests {

namespace {

// The window a sheet is begun on.
class SParentWindow : public HVWindow {
public:
	SParentWindow() {
		resize(600, 400);
		show();
	}
};

class NewPresetNameWindowTests : public SPresetsTest {
protected:
	void SetUp() override {
		SPresetsTest::SetUp();
		mParent = std::make_unique<SParentWindow>();
		mSheet = std::make_unique<NewPresetNameWindow>();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mParent.get()));
	}
	void begin() {
		mSheet->reset();
		mSheet->beginSheet(mParent.get(), [this](SInt32 code) {
			mCodes.push_back(code);
			mNames.push_back(mSheet->presetNameTextField()->text().toStdString());
		});
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mSheet.get()));
	}

	std::unique_ptr<SParentWindow> mParent;
	std::unique_ptr<NewPresetNameWindow> mSheet;
	std::vector<SInt32> mCodes;
	std::vector<std::string> mNames;
};

TEST_F(NewPresetNameWindowTests, OKIsEnabledExactlyWhileTheNameHoldsACharacter) {
	begin();
	EXPECT_EQ(mSheet->sheetParent(), mParent.get());
	EXPECT_EQ(mSheet->windowModality(), Qt::WindowModal);
	HVTextField* field = mSheet->presetNameTextField();
	EXPECT_FALSE(mSheet->okButton()->isEnabled());
	QTest::keyClick(field, Qt::Key_A);
	EXPECT_TRUE(mSheet->okButton()->isEnabled());
	QTest::keyClick(field, Qt::Key_Backspace);
	EXPECT_FALSE(mSheet->okButton()->isEnabled());
	// A blank is a character like any other: the name is not trimmed.
	QTest::keyClick(field, Qt::Key_Space);
	EXPECT_TRUE(mSheet->okButton()->isEnabled());
}

TEST_F(NewPresetNameWindowTests, ButtonsAndKeysEndTheSheetWithTheirCodes) {
	struct SCase {
		const char* mName;
		const char* mTyped;
		// How the sheet is ended: "ok", "cancel", "return", "escape".
		const char* mEnd;
		std::optional<SInt32> mExpectedCode;
	};
	const SCase kCases[] = {
	    {"OK after a name", "Podcast", "ok", NewPresetNameWindow::kReturnCodeOK},
	    {"Cancel after a name", "Podcast", "cancel", NewPresetNameWindow::kReturnCodeCancel},
	    {"Return after a name", "Voice memo", "return", NewPresetNameWindow::kReturnCodeOK},
	    {"Return without a name does nothing", "", "return", std::nullopt},
	    {"Escape cancels", "x", "escape", NewPresetNameWindow::kReturnCodeCancel},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		mCodes.clear();
		mNames.clear();
		begin();
		QTest::keyClicks(mSheet->presetNameTextField(), testCase.mTyped);
		std::string end = testCase.mEnd;
		if (end == "ok")
			QTest::mouseClick(mSheet->okButton(), Qt::LeftButton);
		else if (end == "cancel")
			QTest::mouseClick(mSheet->cancelButton(), Qt::LeftButton);
		else if (end == "return")
			QTest::keyClick(mSheet->presetNameTextField(), Qt::Key_Return);
		else
			QTest::keyClick(mSheet->presetNameTextField(), Qt::Key_Escape);
		if (testCase.mExpectedCode.has_value()) {
			ASSERT_EQ(mCodes.size(), 1u);
			EXPECT_EQ(mCodes[0], *testCase.mExpectedCode);
			EXPECT_EQ(mNames[0], testCase.mTyped);
			EXPECT_FALSE(mSheet->isVisible());
			EXPECT_FALSE(mSheet->isSheetOpen());
		} else {
			EXPECT_TRUE(mCodes.empty());
			EXPECT_TRUE(mSheet->isSheetOpen());
			mSheet->cancelSheet();
		}
	}
}

TEST_F(NewPresetNameWindowTests, ResetEmptiesTheNameLeftByTheLastUse) {
	begin();
	QTest::keyClicks(mSheet->presetNameTextField(), "Old name");
	QTest::mouseClick(mSheet->okButton(), Qt::LeftButton);
	// The sheet keeps its text until the next reset.
	EXPECT_EQ(mSheet->presetNameTextField()->text(), "Old name");
	begin();
	EXPECT_EQ(mSheet->presetNameTextField()->text(), "");
	EXPECT_FALSE(mSheet->okButton()->isEnabled());
}

class ManagePresetsWindowTests : public SPresetsTest {
protected:
	void SetUp() override {
		SPresetsTest::SetUp();
		sMakePreset("Beta", sSettingsWithNaming(2));
		sMakePreset("Alpha", sSettingsWithNaming(1));
		sMakePreset("Gamma", sSettingsWithNaming(3));
		mParent = std::make_unique<SParentWindow>();
		mSheet = std::make_unique<ManagePresetsWindow>();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mParent.get()));
	}
	void begin() {
		mSheet->updateUI();
		mSheet->beginSheet(mParent.get(), [this](SInt32 code) { mCodes.push_back(code); });
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mSheet.get()));
	}
	std::vector<std::string> shownNames() {
		std::vector<std::string> names;
		HVTableView& table = *mSheet->tableView();
		for (int row = 0; row < table.numberOfRows(); row++)
			names.push_back(table.indexOfRow(row).data().toString().toStdString());
		return names;
	}
	// Double-clicks the name of the row and types over it.
	QLineEdit* typeName(int row, const QString& name) {
		HVTableView& table = *mSheet->tableView();
		QRect frame = table.frameOfCellAtColumnRow(0, row);
		QPoint point = frame.topLeft() + QPoint(20, frame.height() / 2);
		// As the window system delivers a double-click: a click, then the
		// second press as a double-click event, then its release.
		QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, point);
		QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, point);
		auto* editor = table.viewport()->findChild<QLineEdit*>();
		if (editor == nullptr)
			return nullptr;
		QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
		QTest::keyClicks(editor, name);
		return editor;
	}
	void clickRemoveButton(int row) {
		HVTableView& table = *mSheet->tableView();
		ASSERT_NE(mSheet->textAndButtonCell(), nullptr);
		QPoint button = mSheet->textAndButtonCell()->imageRectForBounds(table.frameOfCellAtColumnRow(0, row)).center();
		QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, button);
	}

	std::unique_ptr<SParentWindow> mParent;
	std::unique_ptr<ManagePresetsWindow> mSheet;
	std::vector<SInt32> mCodes;
};

TEST_F(ManagePresetsWindowTests, TheTableListsThePresetsInTheListsOrderWithARemoveButtonEach) {
	begin();
	EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
	ASSERT_NE(mSheet->textAndButtonCell(), nullptr);
	EXPECT_TRUE(mSheet->textAndButtonCell()->hasButton());
	EXPECT_EQ(mSheet->tableView()->itemDelegateForIndex(mSheet->tableView()->indexOfRow(2)),
	          mSheet->textAndButtonCell());
	// Long names are cut at their end.
	EXPECT_EQ(mSheet->tableView()->textElideMode(), Qt::ElideRight);
}

TEST_F(ManagePresetsWindowTests, RenamingInPlaceStoresTheNameAtOnce) {
	begin();
	QLineEdit* editor = typeName(0, "Zeta");
	ASSERT_NE(editor, nullptr);
	QTest::keyClick(editor, Qt::Key_Return);
	// The cell commits a Return from the event loop.
	QCoreApplication::processEvents();
	EXPECT_FALSE(mSheet->tableView()->isEditing());
	// The renamed preset keeps its settings and takes its place in the list.
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"Beta", "Gamma", "Zeta"}));
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::findPresetByName(CString("Zeta"))->mNamingOption, 1);
	EXPECT_EQ(sStoredPresetNames(), (std::vector<std::string>{"Beta", "Gamma", "Zeta"}));
	EXPECT_EQ(shownNames(), (std::vector<std::string>{"Beta", "Gamma", "Zeta"}));
	EXPECT_TRUE(mCodes.empty());
}

TEST_F(ManagePresetsWindowTests, AnEmptyNameIsTakenToo) {
	begin();
	QLineEdit* editor = typeName(1, "");
	ASSERT_NE(editor, nullptr);
	QTest::keyClick(editor, Qt::Key_Delete);
	QTest::keyClick(editor, Qt::Key_Return);
	QCoreApplication::processEvents();
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"", "Alpha", "Gamma"}));
	EXPECT_EQ(sStoredPresetNames(), (std::vector<std::string>{"", "Alpha", "Gamma"}));
}

TEST_F(ManagePresetsWindowTests, TheRowButtonRemovesItsPresetUntilTheTableIsEmpty) {
	begin();
	clickRemoveButton(1);
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
	EXPECT_EQ(sStoredPresetNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
	EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
	clickRemoveButton(1);
	clickRemoveButton(0);
	EXPECT_EQ(mSheet->tableView()->numberOfRows(), 0);
	EXPECT_TRUE(sStoredPresetNames().empty());
	// Removing asks nothing and leaves the sheet open.
	EXPECT_TRUE(mSheet->isSheetOpen());
	EXPECT_EQ(QApplication::activeModalWidget(), mSheet.get());
}

TEST_F(ManagePresetsWindowTests, ClosingWhileANameIsEditedKeepsTheEditedName) {
	begin();
	ASSERT_NE(typeName(2, "Delta"), nullptr);
	EXPECT_TRUE(mSheet->tableView()->isEditing());
	QTest::mouseClick(mSheet->closeButton(), Qt::LeftButton);
	EXPECT_EQ(mCodes, (std::vector<SInt32>{ManagePresetsWindow::kReturnCodeClose}));
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"Alpha", "Beta", "Delta"}));
	EXPECT_EQ(sStoredPresetNames(), (std::vector<std::string>{"Alpha", "Beta", "Delta"}));
	EXPECT_FALSE(mSheet->isVisible());
}

TEST_F(ManagePresetsWindowTests, UpdateUIShowsPresetsMadeSinceTheLastUse) {
	begin();
	QTest::mouseClick(mSheet->closeButton(), Qt::LeftButton);
	sMakePreset("Aardvark", CMediaAssetProcessSettings());
	begin();
	EXPECT_EQ(shownNames(), (std::vector<std::string>{"Aardvark", "Alpha", "Beta", "Gamma"}));
}

} // namespace
} // namespace PresetsSheetsTests
