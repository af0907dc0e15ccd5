// Menus and pop-up buttons filled from template menus: copies with a target
// and an action, searches by action, represented object and tag, the
// supermenu links, and the action forwarding of submenus that do not hang in
// a menu bar. Items are chosen with real clicks where a user would click.
#include "CView.h"
#include "HVPopUpButton.h"
#include "MenuAdditions.h"
#include "MenuAdditionsSetup.h"
#include "MenuItemAdditions.h"
#include "PopUpButtonAdditions.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MenuAdditionsTests {

namespace {

// Records the items its action receives.
class SRecordingTarget : public QObject {
	Q_OBJECT

public:
	std::vector<std::string> mChosen;

public slots:
	void chooseItem(QAction* item) { mChosen.push_back(item->text().toStdString()); }
	void otherAction(QAction* item) { mChosen.push_back("other: " + item->text().toStdString()); }
};

// A template menu as an interface file holds it:
//   44.1 kHz (tag 44100)
//   48 kHz (tag 48000)
//   More ▸ 88.2 kHz (88200), Higher ▸ 176.4 kHz (176400), 192 kHz (192000)
//   -
//   Other… (tag 1)
struct STemplateMenu {
	STemplateMenu() : mMenu(QStringLiteral("Sample Rates")) {
		sItem(mMenu, "44.1 kHz", 44100);
		sItem(mMenu, "48 kHz", 48000);
		mMore = mMenu.addMenu(QStringLiteral("More"));
		setTag(*mMore->menuAction(), 2);
		sItem(*mMore, "88.2 kHz", 88200);
		mHigher = mMore->addMenu(QStringLiteral("Higher"));
		setTag(*mHigher->menuAction(), 3);
		sItem(*mHigher, "176.4 kHz", 176400);
		sItem(*mHigher, "192 kHz", 192000);
		mMenu.addSeparator();
		sItem(mMenu, "Other…", 1);
	}

	static QAction* sItem(QMenu& menu, const char* title, int tag) {
		QAction* item = menu.addAction(QString::fromUtf8(title));
		setTag(*item, tag);
		return item;
	}

	// Every item's title, tag, target and action, submenus indented.
	static std::string sDescribe(const QMenu& menu, const std::string& indent = "") {
		std::string text;
		for (const QAction* item : menu.actions()) {
			if (item->isSeparator()) {
				text += indent + "-\n";
				continue;
			}
			text += indent + item->text().toStdString() + " #" + std::to_string(getTag(*item)) + " " +
			        getAction(*item).toStdString() + ((getTarget(*item) != nullptr) ? " target" : "") + "\n";
			if (const QMenu* submenu = item->menu<QMenu*>())
				text += sDescribe(*submenu, indent + "  ");
		}
		return text;
	}

	QMenu mMenu;
	QMenu* mMore = nullptr;
	QMenu* mHigher = nullptr;
};

class MenuAdditionsTests : public testing::Test {
protected:
	void SetUp() override { sRegisterView(); }

	// Once the menu shows, clicks the path of items in it: each item but the
	// last opens a submenu, in which the next item is clicked. Closes the
	// menu when a step fails, so that the test goes on.
	static void sClickPathWhenShown(QMenu* menu, std::vector<int> path) {
		QTimer::singleShot(0, menu, [menu, path]() {
			QMenu* current = menu;
			for (size_t step = 0; step < path.size(); step++) {
				if (!QTest::qWaitFor([current]() { return current->isVisible(); })) {
					ADD_FAILURE() << "menu " << current->title().toStdString() << " did not show";
					menu->close();
					return;
				}
				QAction* item = current->actions().at(path[step]);
				QPoint center = current->actionGeometry(item).center();
				QTest::mouseMove(current, center);
				QTest::mouseClick(current, Qt::LeftButton, {}, center);
				if (item->menu<QMenu*>() != nullptr)
					current = item->menu<QMenu*>();
			}
		});
	}

	STemplateMenu mTemplate;
	SRecordingTarget mTarget;
};

TEST_F(MenuAdditionsTests, CopyingATemplateLeavesItUnchangedAndCanBeRepeated) {
	const std::string before = STemplateMenu::sDescribe(mTemplate.mMenu);
	QMenu first;
	QMenu second;
	addItemsFromMenuWithTargetAction(first, mTemplate.mMenu, &mTarget, "chooseItem");
	addItemsFromMenu(second, mTemplate.mMenu);

	EXPECT_EQ(STemplateMenu::sDescribe(mTemplate.mMenu), before);
	EXPECT_EQ(mTemplate.mMenu.actions().size(), 5);
	// Plain copies are equal to the template; the template's items are not
	// reused.
	EXPECT_EQ(STemplateMenu::sDescribe(second), before);
	for (QAction* item : second.actions())
		EXPECT_FALSE(mTemplate.mMenu.actions().contains(item));
	// The copies with a target: leaves take it, items with a submenu keep
	// their own (none).
	EXPECT_EQ(STemplateMenu::sDescribe(first), "44.1 kHz #44100 chooseItem target\n"
	                                           "48 kHz #48000 chooseItem target\n"
	                                           "More #2 \n"
	                                           "  88.2 kHz #88200 chooseItem target\n"
	                                           "  Higher #3 \n"
	                                           "    176.4 kHz #176400 chooseItem target\n"
	                                           "    192 kHz #192000 chooseItem target\n"
	                                           "-\n"
	                                           "Other… #1 chooseItem target\n");
	EXPECT_NE(first.actions().at(2)->menu<QMenu*>(), mTemplate.mMore);
}

TEST_F(MenuAdditionsTests, ChoosingItemsOfAPopUpSendsTheirActionOnceAtAnyDepth) {
	HVPopUpButton popUpButton;
	popUpButton.resize(160, 28);
	addItemsFromMenuWithTargetAction(popUpButton, mTemplate.mMenu, &mTarget, "chooseItem");
	popUpButton.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&popUpButton));
	QMenu& menu = popUpButton.popUpMenu();

	// A top-level item: its action, and the button shows it.
	sClickPathWhenShown(&menu, {1});
	QTest::mouseClick(&popUpButton, Qt::LeftButton);
	EXPECT_EQ(mTarget.mChosen, std::vector<std::string>{"48 kHz"});
	EXPECT_EQ(popUpButton.selectedItem(), menu.actions().at(1));
	EXPECT_EQ(popUpButton.text(), "48 kHz");

	// Two levels down: the submenus forward the action, once.
	QMenu* more = menu.actions().at(2)->menu<QMenu*>();
	QMenu* higher = more->actions().at(1)->menu<QMenu*>();
	EXPECT_TRUE(MenuAdditionsSetup::isSubmenuRegistered(more));
	EXPECT_TRUE(MenuAdditionsSetup::isSubmenuRegistered(higher));
	EXPECT_FALSE(MenuAdditionsSetup::isSubmenuRegistered(&menu));
	sClickPathWhenShown(&menu, {2, 1, 1});
	QTest::mouseClick(&popUpButton, Qt::LeftButton);
	EXPECT_EQ(mTarget.mChosen, (std::vector<std::string>{"48 kHz", "192 kHz"}));
	// A nested item leaves the selection to its action.
	EXPECT_EQ(popUpButton.text(), "48 kHz");
}

TEST_F(MenuAdditionsTests, ASubmenuCopiedIntoTheMenuBarIsNotForwardedButIntoAPopUpItIs) {
	QMenuBar menuBar;
	QMenu* fileMenu = menuBar.addMenu(QStringLiteral("File"));
	addItemsFromMenuWithTargetAction(*fileMenu, mTemplate.mMenu, &mTarget, "chooseItem");
	QMenu* mainMore = fileMenu->actions().at(2)->menu<QMenu*>();
	EXPECT_TRUE(isInMainMenu(*mainMore));
	EXPECT_FALSE(MenuAdditionsSetup::isSubmenuRegistered(mainMore));

	HVPopUpButton popUpButton;
	addItemsFromMenuWithTargetAction(popUpButton, mTemplate.mMenu, &mTarget, "chooseItem");
	QMenu* popUpMore = popUpButton.popUpMenu().actions().at(2)->menu<QMenu*>();
	EXPECT_FALSE(isInMainMenu(*popUpMore));
	EXPECT_TRUE(MenuAdditionsSetup::isSubmenuRegistered(popUpMore));

	// Either way an item sends its action once.
	mainMore->actions().at(0)->trigger();
	popUpMore->actions().at(0)->trigger();
	EXPECT_EQ(mTarget.mChosen, (std::vector<std::string>{"88.2 kHz", "88.2 kHz"}));
	// Registering again still sends once.
	MenuAdditionsSetup::registerSubmenu(*popUpMore);
	popUpMore->actions().at(0)->trigger();
	EXPECT_EQ(mTarget.mChosen.size(), 3u);
}

TEST_F(MenuAdditionsTests, DeepSelectionByTagSelectsTheTopLevelItemAboveTheHit) {
	struct SCase {
		const char* mName;
		int mTag;
		bool mFound;
		int mSelectedIndex;
	};
	static const SCase kCases[] = {
	    {"top-level item", 44100, true, 0},  {"item with a submenu", 2, true, 2},
	    {"one level down", 88200, true, 2},  {"two levels down", 192000, true, 2},
	    {"after a separator", 1, true, 4},   {"no item bears it", 12345, false, 4},
	    {"top-level again", 48000, true, 1},
	};
	HVPopUpButton popUpButton;
	addItemsFromMenu(popUpButton, mTemplate.mMenu);
	popUpButton.selectItemAtIndex(4);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(selectItemDeepWithTag(popUpButton, testCase.mTag), testCase.mFound);
		EXPECT_EQ(popUpButton.indexOfSelectedItem(), testCase.mSelectedIndex);
	}
	// The nested item itself is never the selection, and the hit's parent
	// item links lead to the top level.
	QAction* nested = mTemplate.mHigher->actions().at(1);
	EXPECT_EQ(additionsParentItem(*nested), mTemplate.mHigher->menuAction());
	EXPECT_EQ(additionsParentItem(*mTemplate.mHigher->menuAction()), mTemplate.mMore->menuAction());
	EXPECT_EQ(additionsParentItem(*mTemplate.mMore->menuAction()), nullptr);
}

TEST_F(MenuAdditionsTests, DepthFirstSearchFindsAnEarlierSubmenuItemBeforeALaterTopLevelOne) {
	QMenu menu;
	QMenu* first = menu.addMenu(QStringLiteral("First"));
	QAction* nested = first->addAction(QStringLiteral("Nested"));
	setTargetAction(*nested, &mTarget, "otherAction");
	nested->setData(QStringLiteral("shared"));
	QAction* later = menu.addAction(QStringLiteral("Later"));
	setTargetAction(*later, &mTarget, "otherAction");
	later->setData(QStringLiteral("shared"));
	QAction* unique = menu.addAction(QStringLiteral("Unique"));
	setTargetAction(*unique, &mTarget, "chooseItem");
	unique->setData(7);

	EXPECT_EQ(submenuItemWithAction(menu, "otherAction"), nested);
	EXPECT_EQ(submenuItemWithAction(menu, "chooseItem"), unique);
	EXPECT_EQ(submenuItemWithAction(menu, "clearRecentDocuments"), nullptr);
	EXPECT_EQ(submenuItemWithRepresentedObjectEquivalentTo(menu, QStringLiteral("shared")), nested);
	EXPECT_EQ(submenuItemWithRepresentedObjectEquivalentTo(menu, 7), unique);
	EXPECT_EQ(submenuItemWithRepresentedObjectEquivalentTo(menu, 8), nullptr);
	// An item that matches is not entered: its own match wins.
	setTargetAction(*first->menuAction(), &mTarget, "otherAction");
	EXPECT_EQ(submenuItemWithAction(menu, "otherAction"), first->menuAction());
}

TEST_F(MenuAdditionsTests, AnEmptyMenuHasNoLastItemAndFindsNothing) {
	QMenu menu;
	EXPECT_EQ(lastItem(menu), nullptr);
	EXPECT_EQ(submenuItemWithAction(menu, "chooseItem"), nullptr);
	EXPECT_EQ(submenuItemWithRepresentedObjectEquivalentTo(menu, 1), nullptr);
	addItems(menu, {});
	addItemsWithTargetAction(menu, {}, &mTarget, "chooseItem");
	EXPECT_TRUE(menu.actions().isEmpty());
	EXPECT_EQ(topmostMenu(menu), &menu);
	EXPECT_EQ(superMenu(menu), nullptr);
	EXPECT_EQ(superMenuItem(menu), nullptr);

	HVPopUpButton popUpButton;
	EXPECT_FALSE(selectItemDeepWithTag(popUpButton, 1));
	EXPECT_EQ(popUpButton.selectedItem(), nullptr);
	// No item bears the tag: nothing changes.
	setItemWithTagEnabled(popUpButton, 1, false);
}

TEST_F(MenuAdditionsTests, SupermenuLinksLeadToTheRootAndTheMenuBar) {
	EXPECT_EQ(topmostMenu(*mTemplate.mHigher), &mTemplate.mMenu);
	EXPECT_EQ(superMenu(*mTemplate.mHigher), mTemplate.mMore);
	EXPECT_EQ(superMenuItem(*mTemplate.mHigher), mTemplate.mHigher->menuAction());
	EXPECT_EQ(superMenuItem(mTemplate.mMenu), nullptr);
	EXPECT_EQ(additionsParentItem(*mTemplate.mMenu.actions().at(0)), nullptr);
	EXPECT_FALSE(isInMainMenu(*mTemplate.mHigher));

	QMenuBar menuBar;
	QMenu* fileMenu = menuBar.addMenu(QStringLiteral("File"));
	QAction* item = fileMenu->addAction(QStringLiteral("Open"));
	EXPECT_EQ(superMenuItem(*fileMenu), fileMenu->menuAction());
	EXPECT_EQ(additionsParentItem(*item), fileMenu->menuAction());
	EXPECT_TRUE(isInMainMenu(*fileMenu));
}

TEST_F(MenuAdditionsTests, RecursiveTargetAndEnablingChangeOnlyTheLeavesBelowAnItem) {
	QAction* moreItem = mTemplate.mMore->menuAction();
	setTargetAction(*moreItem, &mTarget, "otherAction");
	moreItem->setEnabled(true);

	setTargetRecursive(*moreItem, &mTarget, "chooseItem");
	setEnabledRecursive(*moreItem, false);
	EXPECT_EQ(getAction(*moreItem), "otherAction");
	EXPECT_TRUE(moreItem->isEnabled());
	QAction* higherItem = mTemplate.mHigher->menuAction();
	EXPECT_EQ(getAction(*higherItem), "");
	EXPECT_TRUE(higherItem->isEnabled());
	for (QAction* leaf :
	     {mTemplate.mMore->actions().at(0), mTemplate.mHigher->actions().at(0), mTemplate.mHigher->actions().at(1)}) {
		SCOPED_TRACE(leaf->text().toStdString());
		EXPECT_EQ(getAction(*leaf), "chooseItem");
		EXPECT_EQ(getTarget(*leaf), &mTarget);
		EXPECT_FALSE(leaf->isEnabled());
	}
	// The top-level items were not below the item.
	EXPECT_EQ(getAction(*mTemplate.mMenu.actions().at(0)), "");
	EXPECT_TRUE(mTemplate.mMenu.actions().at(0)->isEnabled());
}

TEST_F(MenuAdditionsTests, AnAddedEnabledItemIsTheCopyTheMenuHolds) {
	QMenu menu;
	QAction* disabled = menu.addAction(QStringLiteral("Disabled"));
	disabled->setEnabled(false);
	QAction* item = addEnabledItemWithTitleTargetActionKeyEquivalent(menu, QStringLiteral("Save Preset"), &mTarget,
	                                                                 "chooseItem", QStringLiteral("s"));
	EXPECT_EQ(item, lastItem(menu));
	EXPECT_EQ(menu.actions().size(), 2);
	EXPECT_TRUE(item->isEnabled());
	EXPECT_EQ(item->text(), "Save Preset");
	EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
	EXPECT_EQ(getTarget(*item), &mTarget);
	EXPECT_EQ(getAction(*item), "chooseItem");
	item->trigger();
	EXPECT_EQ(mTarget.mChosen, std::vector<std::string>{"Save Preset"});

	QAction* withObject = addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(
	    menu, QStringLiteral("Preset 2"), &mTarget, "chooseItem", QString(), 2);
	EXPECT_EQ(withObject->data(), QVariant(2));
	EXPECT_TRUE(withObject->shortcut().isEmpty());
	EXPECT_EQ(submenuItemWithRepresentedObjectEquivalentTo(menu, 2), withObject);

	// A destroyed target makes the item send nothing.
	auto target = std::make_unique<SRecordingTarget>();
	QAction* orphan = addEnabledItemWithTitleTargetActionKeyEquivalent(menu, QStringLiteral("Orphan"), target.get(),
	                                                                   "chooseItem", "");
	target.reset();
	EXPECT_EQ(getTarget(*orphan), nullptr);
	EXPECT_FALSE(sendAction(*orphan));
}

TEST_F(MenuAdditionsTests, StatesTagsAndSubmenusOfAPopUp) {
	HVPopUpButton popUpButton;
	addItemsFromMenu(popUpButton, mTemplate.mMenu);
	setAllItemsToState(popUpButton, true);
	for (QAction* item : popUpButton.popUpMenu().actions()) {
		if (!item->isSeparator()) {
			EXPECT_TRUE(item->isChecked()) << item->text().toStdString();
		}
	}
	// Submenus are not entered.
	QMenu* more = popUpButton.popUpMenu().actions().at(2)->menu<QMenu*>();
	EXPECT_FALSE(more->actions().at(0)->isChecked());
	setAllItemsToState(popUpButton, false);
	EXPECT_FALSE(popUpButton.itemAtIndex(0)->isChecked());

	setItemWithTagEnabled(popUpButton, 48000, false);
	EXPECT_FALSE(popUpButton.itemAtIndex(1)->isEnabled());
	// Only the top level has indexes by tag.
	EXPECT_EQ(popUpButton.indexOfItemWithTag(88200), -1);

	auto* submenu = new QMenu();
	submenu->addAction(QStringLiteral("Inside"));
	QAction* submenuItem = addSubmenuWithTitle(popUpButton.popUpMenu(), submenu, QStringLiteral("Extra"));
	EXPECT_EQ(submenuItem->text(), "Extra");
	EXPECT_EQ(submenuItem->menu<QMenu*>(), submenu);
	EXPECT_EQ(getAction(*submenuItem), "");
	EXPECT_EQ(additionsParentItem(*submenu->actions().at(0)), submenuItem);

	// addItem appends the item itself.
	QAction own(QStringLiteral("Own"));
	addItem(popUpButton, &own);
	EXPECT_EQ(popUpButton.itemAtIndex(popUpButton.numberOfItems() - 1), &own);
}

TEST_F(MenuAdditionsTests, TheMenuDumpShowsTheTreeIndented) {
	static std::vector<std::string> sLines;
	sLines.clear();
	QtMessageHandler previous = qInstallMessageHandler(
	    [](QtMsgType, const QMessageLogContext&, const QString& message) { sLines.push_back(message.toStdString()); });
	logWithChildren(*mTemplate.mMore);
	qInstallMessageHandler(previous);
	EXPECT_EQ(sLines, (std::vector<std::string>{"Menu: More", "  item: 88.2 kHz", "  item: Higher", "    Menu: Higher",
	                                            "      item: 176.4 kHz", "      item: 192 kHz"}));
}

// A window's retitling of its own Close item ("&Close" becoming "Close
// Window") dropped the item's access key, so that its menu's key for it did
// nothing. A new title keeps the item's access key and the key it shows,
// unless it brings an access key of its own.
TEST_F(MenuAdditionsTests, ARetitledItemKeepsItsAccessKeyAndItsShownKey) {
	struct SCase {
		const char* mName;
		const char* mText;
		const char* mNewTitle;
		const char* mShown;
	};
	static const SCase kCases[] = {
	    {"AccessKeyOnTheSameLetter", "&Close", "Close Window", "&Close Window"},
	    {"AccessKeyOnALaterLetter", "Save &As...", "Save Session As...", "S&ave Session As..."},
	    {"ShownKeyKept", "&Close\tCtrl+W", "Close Window", "&Close Window\tCtrl+W"},
	    {"NoAccessKeyToKeep", "Close Window", "Close Window", "Close Window"},
	    {"TheNewTitlesOwnAccessKey", "&Close", "Close &Window", "Close &Window"},
	    {"LetterMissingFromTheNewTitle", "&Quit", "Close Window", "Close Window (&Q)"},
	    {"AnAmpersandShownIsNoAccessKey", "Tom && &Jerry", "Jerry && Tom", "&Jerry && Tom"},
	    {"ANewAmpersandShownIsNoAccessKeyEither", "&Close", "Close && Go", "&Close && Go"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		QAction item(QString::fromUtf8(testCase.mText));
		setTitle(item, QString::fromUtf8(testCase.mNewTitle));
		EXPECT_EQ(item.text().toStdString(), testCase.mShown);
	}
}

} // namespace
} // namespace MenuAdditionsTests

#include "MenuAdditionsTests.moc"
