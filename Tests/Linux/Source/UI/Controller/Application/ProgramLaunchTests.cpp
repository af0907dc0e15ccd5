// The program as its main starts it, with a new user's (default)
// preferences: the interface's services registered by the entry point's own
// function, then the real product delegate's launch in its fixed order. What
// the launch alone makes reachable is checked here, not what a test fixture
// sets up: a settings window behind every write type and codec that has one,
// every item of every menu of the session window it opens (the application
// menu's among them) chosen once, the program still running afterwards, and
// every menu of its windows opened by an access key of its own, its items
// showing their keys.
#include "ApplicationMain.h"
#include "CAudioCodecEncodingSettings.h"
#include "CColorRegistry.h"
#include "CFLACAudioCodec.h"
#include "CLAMEAudioCodec.h"
#include "CMP4MediaFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "CPreferences.h"
#include "CVorbisAudioCodec.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "MediaEngineStartUp.h"
#include "MenuItemAdditions.h"
#include "OVAppDelegate.h"
#include "PlatformAudioCodecRegistrations.h"
#include "QtStrings.h"
#include "CSession.h"
#include "SessionWindowController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ProgramLaunchTests {

namespace {

// The product's delegate as the program makes it. Only the crash reporter
// stays out of a test process, whose fatal signals are the sanitizers'.
class SLaunchedDelegate : public OVAppDelegate {
public:
	using OVAppDelegate::OVAppDelegate;

protected:
	void startCrashReporter(const CString&) override {}
};

// Closes whatever modal window is up, as a user answers it with Escape or
// its close box, for as long as it lives.
class SModalWindowCloser : public QObject {
public:
	SModalWindowCloser() {
		auto* timer = new QTimer(this);
		timer->setInterval(20);
		QObject::connect(timer, &QTimer::timeout, this, [this] {
			QWidget* modal = QApplication::activeModalWidget();
			if ((modal == nullptr) || !modal->isVisible())
				return;
			mClosed.push_back(modal->metaObject()->className() + std::string(" ") +
			                  modal->windowTitle().toStdString());
			modal->close();
		});
		timer->start();
	}
	std::vector<std::string> mClosed;
};

class ProgramLaunchTests : public testing::Test {
protected:
	void SetUp() override {
		// What main does before its launch.
		sRegisterPlatformAudioCodecs();
		sRegisterMediaEngine();
		sRegisterInterfaceServices();
		// A user who accepted the licence before; every other preference is
		// a new user's.
		(void)CPreferences::set(HVAppDelegate::kLicenseAgreementViewedPref, UInt32(1));
		mDelegate = std::make_unique<SLaunchedDelegate>(mRegistry);
		mDelegate->applicationWillFinishLaunching();
		mDelegate->applicationDidFinishLaunching();
	}
	void TearDown() override {
		mDelegate.reset();
		HVWindow::setColorRegistry(nullptr);
		HVPanel::setColorRegistry(nullptr);
	}

	CColorRegistry mRegistry;
	std::unique_ptr<SLaunchedDelegate> mDelegate;
};

// An item of a menu bar, by the titles of its menus and its own title (an
// item is found again after its menu was rebuilt).
using SItemPath = std::vector<QString>;

// The items of the menu and of its submenus, in menu order, each brought up
// to date as its menu opens.
void sCollectItems(QMenu& menu, SItemPath path, std::vector<SItemPath>& items) {
	emit menu.aboutToShow();
	path.push_back(menu.title());
	for (QAction* item : menu.actions()) {
		if (item->isSeparator() || !item->isVisible())
			continue;
		if (QMenu* submenu = item->menu<QMenu*>()) {
			sCollectItems(*submenu, path, items);
			continue;
		}
		SItemPath itemPath = path;
		itemPath.push_back(item->objectName() + QLatin1Char('|') + item->text());
		items.push_back(itemPath);
	}
}

std::vector<SItemPath> sItems(QMenuBar& bar) {
	std::vector<SItemPath> items;
	for (QAction* top : bar.actions())
		if (QMenu* menu = top->menu<QMenu*>())
			sCollectItems(*menu, {}, items);
	return items;
}

// The item at the path as the menu bar holds it now, its menus brought up
// to date; null when it is gone.
QAction* sItemAt(QMenuBar& bar, const SItemPath& path) {
	QList<QAction*> actions = bar.actions();
	for (std::size_t index = 0; index < path.size(); index++) {
		bool last = (index + 1 == path.size());
		QAction* found = nullptr;
		for (QAction* action : actions) {
			QMenu* menu = action->menu<QMenu*>();
			if (!last && (menu != nullptr) && (menu->title() == path[index])) {
				found = action;
				break;
			}
			if (last && (menu == nullptr) && ((action->objectName() + QLatin1Char('|') + action->text()) == path[index])) {
				found = action;
				break;
			}
		}
		if (found == nullptr)
			return nullptr;
		if (last)
			return found;
		QMenu* menu = found->menu<QMenu*>();
		emit menu->aboutToShow();
		actions = menu->actions();
	}
	return nullptr;
}

std::string sName(const SItemPath& path) {
	std::string name;
	for (const QString& part : path)
		name += (name.empty() ? "" : " > ") + part.toStdString();
	return name;
}

// The access key of a menu's or an item's title (the letter after "&"), in
// upper case; 0 when it has none.
QChar sAccessKey(const QString& title) {
	QKeySequence mnemonic = QKeySequence::mnemonic(title);
	return mnemonic.isEmpty() ? QChar() : QChar(int(mnemonic[0].key())).toUpper();
}

// The key that the item shows in its menu: what follows a tab in its title,
// else its own key.
QKeySequence sShownKey(const QAction& item) {
	QString title = item.text();
	if (title.contains(QLatin1Char('\t')))
		return QKeySequence(title.section(QLatin1Char('\t'), 1), QKeySequence::NativeText);
	return item.shortcut();
}

// What an item does: its action, or for the Edit items (sent to the focused
// control) their object name.
QString sDoes(const QAction& item) {
	QByteArray action = getAction(item);
	return action.isEmpty() ? item.objectName() : QString::fromLatin1(action);
}

// The menu's items and its submenus' items, brought up to date as the
// menus open.
void sAllItems(QMenu& menu, std::vector<QAction*>& items) {
	emit menu.aboutToShow();
	for (QAction* item : menu.actions()) {
		if (item->isSeparator() || !item->isVisible())
			continue;
		items.push_back(item);
		if (QMenu* submenu = item->menu<QMenu*>())
			sAllItems(*submenu, items);
	}
}

} // namespace

// Alt+F opened the window's own Files menu, not File: the main menu's copy
// had no access keys, and Files took F. The items of the File menu's copy
// showed no key where the window's own items had taken theirs (Ctrl+S saved
// all the same), nor did the Edit items, whose keys the focused control
// handles. Session › Close, retitled Close Window as its menu opened, lost
// its access key (Alt+S, C did nothing), and Remove from Session did not
// show Delete, which removes. Every menu now opens by an access key of its
// own, the window's items keep theirs, and every item shows the key that
// does what it does.
TEST_F(ProgramLaunchTests, EveryMenuOpensByAnAccessKeyOfItsOwnAndItsItemsShowTheirKeys) {
	// The menus of the windows the program shows, by their object names,
	// and their access keys.
	struct SCase {
		const char* mMenu;
		char mAccessKey;
	};
	const SCase cases[] = {
	    {"applicationMenuTitle", 'O'}, {"fileMenuTitle", 'F'},
	    {"editMenuTitle", 'E'},        {"logWindowMenuItemMenuTitle", 'W'},
	    {"helpMenuTitle", 'H'},        {"sessionMenu", 'S'},
	    {"assetsMenu", 'I'},
	};
	// The window's own items, by what they do, and their access keys in
	// their menus as the menus show them.
	struct SItemCase {
		const char* mMenu;
		const char* mDoes;
		char mAccessKey;
	};
	const SItemCase itemCases[] = {
	    {"sessionMenu", "importFilesFolders", 'F'},     {"sessionMenu", "saveSession", 'S'},
	    {"sessionMenu", "saveSessionAs", 'A'},          {"sessionMenu", "exportAssetListAsCSV", 'E'},
	    {"sessionMenu", "closeWindow", 'C'},            {"assetsMenu", "removeAssetsFromSession", 'R'},
	    {"assetsMenu", "revealInFinder", 'F'},          {"assetsMenu", "openInWaveformEditor", 'W'},
	};
	// The keys that items show without taking them: those the focused
	// control handles for the Edit items, and those the window handles.
	const std::multimap<QString, QKeySequence> keysHandledElsewhere{
	    {QStringLiteral("cut"), QKeySequence(QKeySequence::Cut)},
	    {QStringLiteral("copy"), QKeySequence(QKeySequence::Copy)},
	    {QStringLiteral("paste"), QKeySequence(QKeySequence::Paste)},
	    {QStringLiteral("selectAll"), QKeySequence(QKeySequence::SelectAll)},
	    {QStringLiteral("removeAssetsFromSession"), QKeySequence(Qt::Key_Delete)},
	    {QStringLiteral("removeAssetsFromSession"), QKeySequence(Qt::Key_Backspace)}};

	std::vector<QMenuBar*> bars;
	for (QWidget* window : QApplication::topLevelWidgets())
		if (window->isVisible())
			for (QMenuBar* bar : window->findChildren<QMenuBar*>())
				bars.push_back(bar);
	ASSERT_EQ(bars.size(), 1u) << "the launch shows one window with menus, the session window";
	QMenuBar& bar = *bars.front();
	QWidget& window = *bar.window();
	window.activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

	// The top-level menus: each opens by its own access key.
	const QList<QAction*> tops = bar.actions();
	std::set<QChar> barKeys;
	for (QAction* top : tops)
		EXPECT_TRUE(barKeys.insert(sAccessKey(top->text())).second)
		    << top->text().toStdString() << ": an access key of another menu, or none";
	EXPECT_EQ(barKeys.count(QChar()), 0u);
	EXPECT_EQ(tops.size(), qsizetype(std::size(cases)));
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mMenu);
		auto top = std::find_if(tops.begin(), tops.end(), [&](QAction* action) {
			QMenu* menu = action->menu<QMenu*>();
			return (action->objectName() == QLatin1String(testCase.mMenu)) ||
			       ((menu != nullptr) && (menu->objectName() == QLatin1String(testCase.mMenu)));
		});
		ASSERT_NE(top, tops.end());
		QMenu* menu = (*top)->menu<QMenu*>();
		ASSERT_NE(menu, nullptr);
		EXPECT_EQ(sAccessKey((*top)->text()).toLatin1(), testCase.mAccessKey);
		QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window,
		                Qt::Key(QChar(QLatin1Char(testCase.mAccessKey)).unicode()), Qt::AltModifier);
		EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
		EXPECT_EQ(QApplication::activePopupWidget(), menu) << "Alt+" << testCase.mAccessKey;
		while (QWidget* popup = QApplication::activePopupWidget())
			popup->close();
		QApplication::processEvents();
	}

	// Submenus have access keys, and no two items of a menu share one.
	std::vector<QAction*> items;
	for (QAction* top : tops)
		sAllItems(*top->menu<QMenu*>(), items);
	std::vector<QMenu*> menus;
	for (QAction* top : tops)
		menus.push_back(top->menu<QMenu*>());
	for (QAction* item : items)
		if (QMenu* submenu = item->menu<QMenu*>())
			menus.push_back(submenu);
	for (QMenu* menu : menus) {
		std::set<QChar> keys;
		for (QAction* item : menu->actions()) {
			QChar key = sAccessKey(item->text());
			if (item->menu<QMenu*>() != nullptr) {
				EXPECT_FALSE(key.isNull()) << item->text().toStdString() << ": a submenu without an access key";
			}
			if (!key.isNull()) {
				EXPECT_TRUE(keys.insert(key).second)
				    << item->text().toStdString() << ": an access key of another item of its menu";
			}
		}
	}

	// The window's items keep their access keys as their menus open.
	for (const SItemCase& testCase : itemCases) {
		SCOPED_TRACE(std::string(testCase.mMenu) + " " + testCase.mDoes);
		auto found = std::find_if(items.begin(), items.end(), [&](QAction* item) {
			QMenu* menu = getMenu(*item);
			return (sDoes(*item) == QLatin1String(testCase.mDoes)) && (menu != nullptr) &&
			       (menu->objectName() == QLatin1String(testCase.mMenu));
		});
		ASSERT_NE(found, items.end());
		EXPECT_EQ(sAccessKey((*found)->text()).toLatin1(), testCase.mAccessKey) << (*found)->text().toStdString();
	}

	// The keys that do what each item does: those of the items that carry
	// them, and those handled elsewhere.
	std::map<QString, std::vector<QKeySequence>> keysDoing;
	for (QAction* item : items)
		for (const QKeySequence& key : item->shortcuts())
			keysDoing[sDoes(*item)].push_back(key);
	for (const auto& [does, key] : keysHandledElsewhere)
		keysDoing[does].push_back(key);
	for (QAction* item : items) {
		if (item->menu<QMenu*>() != nullptr)
			continue;
		SCOPED_TRACE(sDoes(*item).toStdString() + " (" + item->text().toStdString() + ")");
		const std::vector<QKeySequence>& keys = keysDoing[sDoes(*item)];
		QKeySequence shown = sShownKey(*item);
		if (keys.empty()) {
			EXPECT_TRUE(shown.isEmpty()) << "shows " << shown.toString().toStdString() << ", which does nothing of it";
		} else {
			EXPECT_NE(std::find(keys.begin(), keys.end(), shown), keys.end())
			    << "shows \"" << shown.toString().toStdString() << "\", not " << keys.front().toString().toStdString();
		}
	}

	// Session › Close chosen by its keys, as a user does: Alt+S, then C,
	// closes the window (its session has nothing to save).
	QPointer<QWidget> sessionWindow(&window);
	QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window, Qt::Key_S, Qt::AltModifier);
	ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
	QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
	EXPECT_TRUE(QTest::qWaitFor([&] { return (sessionWindow == nullptr) || !sessionWindow->isVisible(); }, 5000))
	    << "Alt+S, C left the window open";
	while (QWidget* popup = QApplication::activePopupWidget())
		popup->close();
	// The last window closed ends the event loops, as it ends the program;
	// they run again for the fixture's end.
	QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
	(void)QCoreApplication::exec();
}

TEST_F(ProgramLaunchTests, TheLaunchAttachesASettingsWindowToEveryWriteTypeAndCodecThatHasOne) {
	// Without them, every "Settings…" button of a format chooser opened
	// nothing: the windows were attached by test fixtures only.
	const std::set<OSType> codecsWithWindows{CFLACAudioCodec::kCodecID, CVorbisAudioCodec::kCodecID,
	                                         CLAMEAudioCodec::kCodecID, CMP4MediaFile::kCodecIDAACLowComplexity};
	ASSERT_GT(CMediaFileRegistry::getWriteFileInfoCount(), 0u);
	std::set<OSType> codecsSeen;
	for (UInt32 typeIndex = 0; typeIndex < CMediaFileRegistry::getWriteFileInfoCount(); typeIndex++) {
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfoAtIndex(typeIndex);
		ASSERT_NE(writeInfo, nullptr);
		SCOPED_TRACE(sQString(writeInfo->getName()).toStdString());
		EXPECT_TRUE(writeInfo->hasSettingsDialog());
		for (UInt32 index = 0; index < writeInfo->getAudioCodecEncodingSettingsCount(); index++) {
			CAudioCodecEncodingSettings* settings = writeInfo->getAudioCodecEncodingSettingsAtIndex(index);
			if ((settings == nullptr) || (codecsWithWindows.count(settings->getCodecID()) == 0))
				continue;
			codecsSeen.insert(settings->getCodecID());
			EXPECT_NE(settings->mSettingsUIProc, nullptr);
		}
	}
	EXPECT_EQ(codecsSeen, codecsWithWindows);
}

TEST_F(ProgramLaunchTests, EveryMenuItemOfTheFirstWindowCanBeChosenAndTheProgramRunsOn) {
	// The launch opens an empty convert session window with the main menu's
	// copy in front of its own menus.
	ASSERT_EQ(mDelegate->sessionWindowControllers().size(), 1u);
	QPointer<HVWindow> window = mDelegate->sessionWindowControllers().front()->window();
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
	auto* bar = window->findChild<QMenuBar*>();
	ASSERT_NE(bar, nullptr);

	std::vector<SItemPath> items = sItems(*bar);
	ASSERT_GT(items.size(), 20u);

	// With the help addresses unset (the default) their items are offered
	// disabled: choosing one used to crash the program.
	std::vector<QPointer<QAction>> webLinks;
	for (const char* action : {"goToHelpCenter", "viewUsersGuide", "viewWhatsNew", "goToHalvernOnline"}) {
		SCOPED_TRACE(action);
		auto found = std::find_if(items.begin(), items.end(), [&](const SItemPath& path) {
			return path.back().startsWith(QLatin1String(action) + QLatin1Char('|'));
		});
		ASSERT_NE(found, items.end());
		QAction* item = sItemAt(*bar, *found);
		ASSERT_NE(item, nullptr);
		EXPECT_FALSE(item->isEnabled());
		// Chosen all the same, as a stale enabling would let them be: that
		// must not be fatal either.
		item->setEnabled(true);
		item->trigger();
	}

	// Each item once, as the user chooses it, from its menu as it is then;
	// what opens a modal window is answered with its close box. Quit and
	// Close Window end the program and come last.
	SModalWindowCloser closer;
	std::vector<std::string> chosen;
	for (const SItemPath& path : items) {
		// The title without its access key and the key it shows.
		QString last = path.back().section(QLatin1Char('\t'), 0, 0);
		last.remove(QLatin1Char('&'));
		if (last.startsWith(QLatin1String("terminate|")) || last.endsWith(QLatin1String("|Close Window")))
			continue;
		SCOPED_TRACE(sName(path));
		QAction* item = sItemAt(*bar, path);
		if ((item == nullptr) || !item->isEnabled())
			continue;
		item->trigger();
		chosen.push_back(sName(path));
		ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000))
		    << "a modal window stayed open";
		QApplication::processEvents();
		ASSERT_NE(window, nullptr) << "the session window went";
		ASSERT_FALSE(mDelegate->sessionWindowControllers().empty());
	}
	EXPECT_GT(chosen.size(), 10u);
	auto quitPath = std::find_if(items.begin(), items.end(), [](const SItemPath& path) {
		return path.back().startsWith(QLatin1String("terminate|"));
	});
	ASSERT_NE(quitPath, items.end());

	// Quit with nothing unsaved ends the event loop at once. (The items
	// above may have changed the sessions; their questions are not what is
	// tested here.)
	for (SessionWindowController* controller : mDelegate->sessionWindowControllers())
		controller->session()->setNeedsSave(false);
	QEventLoop loop;
	QTimer::singleShot(0, &loop, [&] {
		// Found as the user finds it, in a session window's menu as it is now.
		ASSERT_FALSE(mDelegate->sessionWindowControllers().empty());
		auto* menuBar = mDelegate->sessionWindowControllers().front()->window()->findChild<QMenuBar*>();
		ASSERT_NE(menuBar, nullptr);
		QAction* quit = sItemAt(*menuBar, *quitPath);
		ASSERT_NE(quit, nullptr);
		EXPECT_TRUE(quit->isEnabled());
		quit->trigger();
	});
	QTimer failsafe;
	failsafe.setSingleShot(true);
	QObject::connect(&failsafe, &QTimer::timeout, &loop, [&loop] { loop.exit(2); });
	failsafe.start(60000);
	EXPECT_EQ(loop.exec(), 0) << "Quit did not end the program";
	// The event loops run again for the fixture's end.
	QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
	(void)QCoreApplication::exec();
}

} // namespace ProgramLaunchTests
