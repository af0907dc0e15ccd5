// The application delegate's menus: the main menu's template, its copy in
// front of a session window's own menus, every item triggered as the user
// chooses it, Open Recent following the recent sessions, the open panels
// answered as the user answers them, and the updating of the menus with and
// without a key session window. A screenshot shows a session window's menu
// bar with the File menu and Open Recent open.
#include "AppDelegateCheckForUpdate.h"
#include "CColorRegistry.h"
#include "COpenWithApplicationsRegistry.h"
#include "CPreferences.h"
#include "CRecentItemsRegistry.h"
#include "HVContentView.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "MenuAdditions.h"
#include "MenuItemAdditions.h"
#include "OVAppDelegate.h"
#include "QtStrings.h"
#include "QtTestSupport.h"
#include "SRecordedLog.h"
#include "UpdaterInstance.h"
#include "Workspace.h"

#include "../WindowControllers/STestSessionWindow.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QTextDocument>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AppDelegateMenusTests {

namespace {

constexpr OSType kDocs = OVAppDelegate::kRecentDocumentsCategory;
// The tags of the test window's own Session menu.
constexpr int kTaggedItemTag = 5;
constexpr int kTaggedSubmenuTag = 7;

std::string sUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// A session window with a menu bar of its own: a "Session" menu with an
// untagged item, a tagged item, a tagged submenu and a Save item with Ctrl+S,
// and a text field. It
// records what the delegate asks of it.
class SMenuSessionWindowController : public SessionWindowController {
	Q_OBJECT

public:
	explicit SMenuSessionWindowController(CSession* session)
	    : SessionWindowController(sMakeWindow(), session, sReadErrorSink(), kTestWindowXPref, kTestWindowYPref,
	                              kTestWindowWidthPref, kTestWindowHeightPref) {}

	QMenuBar* menuBar() const { return window()->findChild<QMenuBar*>(); }
	QLineEdit* textField() const { return window()->findChild<QLineEdit*>(); }
	QMenu* sessionMenu() const { return window()->findChild<QMenu*>(QStringLiteral("sessionMenu")); }

	// The convert session window's action for adding files.
	Q_INVOKABLE void importFilesFolders() { mCalls.push_back("import files"); }

	void updateMenuItem(QAction* menuItem, int tag) override {
		mCalls.push_back("update item " + std::to_string(tag));
		menuItem->setEnabled(true);
	}
	void updateMenu(QMenu* menu, int superMenuItemTag) override {
		menu->addAction(QStringLiteral("Filled for tag %1").arg(superMenuItemTag));
	}

	std::vector<std::string> mCalls;

protected:
	bool saveAndReturnSuccess() override { return session()->writeToFile() == 0; }

private:
	static UInt64& sReadErrorSink() {
		static UInt64 sError = 0;
		return sError;
	}
	static HVWindow* sMakeWindow() {
		auto* window = new HVWindow;
		window->contentView()->resize(520, 300);
		auto* field = new QLineEdit(window->contentView());
		field->setGeometry(20, 60, 300, 28);
		window->awakeFromInterfaceFile();
		auto* menuBar = new QMenuBar(window);
		auto* session = new QMenu(QStringLiteral("Session"), menuBar);
		session->setObjectName(QStringLiteral("sessionMenu"));
		session->addAction(QStringLiteral("Process"));
		QAction* tagged = session->addAction(QStringLiteral("Remove"));
		setTag(*tagged, kTaggedItemTag);
		auto* submenu = new QMenu(session);
		submenu->addAction(QStringLiteral("Stale entry"));
		QAction* submenuItem = addSubmenuWithTitle(*session, submenu, QStringLiteral("Open With"));
		setTag(*submenuItem, kTaggedSubmenuTag);
		// A key of the main menu's File menu, carried by the window's own item
		// too (as the convert window's Session menu does).
		QAction* save = session->addAction(QStringLiteral("Save"));
		save->setObjectName(QStringLiteral("ownSave"));
		save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
		menuBar->addMenu(session);
		menuBar->setGeometry(0, 0, 520, menuBar->sizeHint().height());
		menuBar->raise();
		return window;
	}
};

// Records the hooks the menus reach.
class SMenusDelegate : public OVAppDelegate {
public:
	using OVAppDelegate::OVAppDelegate;
	using OVAppDelegate::startupInstallFinderContextualMenuPlugin;
	using OVAppDelegate::updateOpenRecentSessionsMenu;

	std::vector<std::string> mCalls;

	SMenuSessionWindowController* addWindow() {
		auto* controller = static_cast<SMenuSessionWindowController*>(
		    addSessionWindowController(std::make_unique<SMenuSessionWindowController>(new STestSession)));
		controller->showWindow();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
		return controller;
	}

	void showAboutWindow() override { mCalls.push_back("about"); }
	void showPreferencesWindow() override { mCalls.push_back("preferences"); }
	void openWebAddress(const QString& address) override { mCalls.push_back("web " + address.toStdString()); }
	// The delegate's own opening, with its check of the address.
	void openWebAddressForReal(const QString& address) { OVAppDelegate::openWebAddress(address); }

protected:
	SessionWindowController* createAudioConvertWindowControllerWithFileOrNil(const CFileX*) override {
		mCalls.push_back("new convert window");
		return addWindow();
	}
	void performAction(UInt64 action, const QStringList& paths, const CString&, const CData&,
	                   SessionWindowController* controller) override {
		mCalls.push_back("action " + std::to_string(action) + " " + paths.join(",").toStdString() +
		                 ((controller != nullptr) ? " into a window" : ""));
	}
	void finishTermination() override { mCalls.push_back("terminate"); }
	void registerServicesProvider() override {}
};

class AppDelegateMenusTests : public testing::Test {
protected:
	void SetUp() override {
		SRecordedLog::shared().clear();
		CRecentItemsRegistry::addCategory(kDocs, CString::mEmpty);
		CRecentItemsRegistry::removeAllItems(kDocs);
		mFolder = sFreshTestFolder();
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		mDelegate = std::make_unique<SMenusDelegate>(mRegistry);
		mDelegate->finishLaunchingWithColorRegistry(mRegistry);
		mDelegate->mCalls.clear();
	}
	void TearDown() override {
		mDelegate.reset();
		HVWindow::setColorRegistry(nullptr);
		HVPanel::setColorRegistry(nullptr);
		CRecentItemsRegistry::removeAllItems(kDocs);
	}

	// A file of the test folder, made with the bytes.
	QString makeFile(const std::string& name, const std::string& bytes = "document") {
		sWriteFile(mFolder + "/" + name, bytes);
		return QString::fromStdString(mFolder + "/" + name);
	}
	static CFileX sFile(const QString& path) { return CFileX(CURLX(sCString(path), false, 0)); }

	// The copy's top-level menu of the window with the object name of its
	// template, and an item of it by its object name.
	static QMenu* sMenuOf(SMenuSessionWindowController& window, const char* menuName) {
		for (QAction* item : window.menuBar()->actions()) {
			if (item->objectName() == QLatin1String(menuName))
				return item->menu<QMenu*>();
		}
		return nullptr;
	}
	static QAction* sItemOf(const QMenu& menu, const char* name) {
		for (QAction* item : menu.actions()) {
			if (item->objectName() == QLatin1String(name))
				return item;
		}
		return nullptr;
	}
	static QMenu* sOpenRecentOf(SMenuSessionWindowController& window) {
		QMenu* file = sMenuOf(window, "fileMenuTitle");
		QAction* item = (file != nullptr) ? sItemOf(*file, "openRecentMenu") : nullptr;
		return (item != nullptr) ? item->menu<QMenu*>() : nullptr;
	}
	// The titles of the menu's items, separators as "-".
	static QStringList sTitles(const QMenu& menu) {
		QStringList titles;
		for (QAction* item : menu.actions())
			titles.append(item->isSeparator() ? QStringLiteral("-") : item->text());
		return titles;
	}
	// Opens the menu as the menu bar would (it updates itself), then closes it.
	static void sOpenAndClose(QMenu& menu) {
		menu.popup(QPoint(40, 40));
		QApplication::processEvents();
		menu.hide();
	}
	// Runs the action while answering the application-modal window that it
	// shows with the answer.
	static void sAnswerModal(const std::function<void()>& action, const std::function<void(QWidget&)>& answer) {
		bool answered = false;
		QTimer timer;
		timer.setInterval(10);
		QObject::connect(&timer, &QTimer::timeout, [&]() {
			QWidget* modal = QApplication::activeModalWidget();
			if ((modal == nullptr) || !modal->isVisible())
				return;
			timer.stop();
			answered = true;
			answer(*modal);
		});
		timer.start();
		action();
		EXPECT_TRUE(answered) << "no modal window was shown";
	}
	// Picks the file in the open panel (its folder opened, its name in the
	// name field) and clicks the panel's Open button; an empty path cancels.
	static void sAnswerOpenPanel(QWidget& modal, const QString& path) {
		auto* panel = qobject_cast<QFileDialog*>(&modal);
		ASSERT_NE(panel, nullptr);
		if (path.isEmpty()) {
			QTest::keyClick(panel, Qt::Key_Escape);
			return;
		}
		// The path typed into the name field, as a user gives a file of
		// another folder; set rather than typed key by key, which opens the
		// field's completion list.
		auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
		ASSERT_NE(nameField, nullptr);
		nameField->setText(path);
		auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
		ASSERT_NE(buttons, nullptr);
		QPushButton* open = buttons->button(QDialogButtonBox::Open);
		ASSERT_NE(open, nullptr);
		// The panel enables Open once it has looked the typed file up.
		(void)QTest::qWaitFor([open] { return open->isEnabled(); }, 2000);
		if (open->isEnabled())
			QTest::mouseClick(open, Qt::LeftButton);
		// A name the panel does not take (one it greys out) leaves it open:
		// the user gives up.
		QApplication::processEvents();
		if (panel->isVisible())
			panel->reject();
	}
	static void settle() {
		for (int i = 0; i < 5; i++)
			QApplication::processEvents();
	}

	CColorRegistry mRegistry;
	std::unique_ptr<SMenusDelegate> mDelegate;
	std::string mFolder;
};

} // namespace

TEST_F(AppDelegateMenusTests, TheMainMenuHasTheApplicationMenuFirstAndTheFileMenuSecond) {
	QMenuBar* mainMenu = mDelegate->mainMenuBar();
	ASSERT_NE(mainMenu, nullptr);
	QStringList titles;
	for (QAction* item : mainMenu->actions())
		titles.append(item->text());
	EXPECT_EQ(titles, (QStringList{"&Orvalis", "&File", "&Edit", "&Window", "&Help"}));

	QMenu* applicationMenu = mainMenu->actions().at(0)->menu<QMenu*>();
	QMenu* fileMenu = mainMenu->actions().at(1)->menu<QMenu*>();
	ASSERT_NE(applicationMenu, nullptr);
	ASSERT_NE(fileMenu, nullptr);
	EXPECT_EQ(sTitles(*fileMenu),
	          (QStringList{"New Convert Session", "Open Session…", "Open &Recent", "-", "Close Window", "Save Session",
	                       "Save Session As…", "-", "Add Open-With Application…"}));
	EXPECT_EQ(sItemOf(*fileMenu, "createNewAudioConvertSession")->shortcut(), QKeySequence("Ctrl+N"));
	EXPECT_EQ(sItemOf(*fileMenu, "openSession")->shortcut(), QKeySequence("Ctrl+O"));
	EXPECT_EQ(sItemOf(*fileMenu, "saveSessionAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));
	EXPECT_EQ(sItemOf(*applicationMenu, "terminate")->shortcut(), QKeySequence("Ctrl+Q"));
	// The log window connected its item in the Window menu and named it.
	QMenu* windowMenu = mainMenu->actions().at(3)->menu<QMenu*>();
	EXPECT_EQ(sTitles(*windowMenu), (QStringList{"Show Log Window"}));

	// The contextual-menu plug-in's item is hidden at launch, and stays so
	// in the copies.
	QAction* plugin = sItemOf(*applicationMenu, "installFinderContextualMenuPlugin");
	ASSERT_NE(plugin, nullptr);
	EXPECT_TRUE(plugin->isVisible());
	mDelegate->startupInstallFinderContextualMenuPlugin();
	EXPECT_FALSE(plugin->isVisible());
	SMenuSessionWindowController* window = mDelegate->addWindow();
	QMenu* applicationCopy = sMenuOf(*window, "applicationMenuTitle");
	ASSERT_NE(applicationCopy, nullptr);
	EXPECT_FALSE(sItemOf(*applicationCopy, "installFinderContextualMenuPlugin")->isVisible());

	// The copy stands in front of the window's own menus; the template is
	// unchanged.
	QStringList windowTitles;
	for (QAction* item : window->menuBar()->actions())
		windowTitles.append(item->text());
	EXPECT_EQ(windowTitles, (QStringList{"&Orvalis", "&File", "&Edit", "&Window", "&Help", "Session"}));
	EXPECT_EQ(mainMenu->actions().size(), 5);
}

TEST_F(AppDelegateMenusTests, EveryItemSendsItsActionWhenChosen) {
	(void)CPreferences::set(SStringPref("helpCenterAddress", CString::mEmpty), CString("https://help.example/"));
	(void)CPreferences::set(SStringPref("aboutWebSiteAddress", CString::mEmpty), CString("https://www.example/"));
	(void)CPreferences::set(SStringPref("usersGuideAddress", CString::mEmpty), CString("https://guide.example/"));
	(void)CPreferences::set(SStringPref("whatsNewAddress", CString::mEmpty), CString("https://new.example/"));
	struct SCase {
		const char* mMenu;
		const char* mItem;
		std::vector<std::string> mCalls;
	};
	const SCase cases[] = {
	    {"applicationMenuTitle", "showAboutWindow", {"about"}},
	    {"applicationMenuTitle", "showPreferencesWindow", {"preferences"}},
	    {"applicationMenuTitle", "terminate", {"terminate"}},
	    {"fileMenuTitle", "createNewAudioConvertSession", {"new convert window"}},
	    {"helpMenuTitle", "goToHelpCenter", {"web https://help.example/"}},
	    {"helpMenuTitle", "goToHalvernOnline", {"web https://www.example/"}},
	    {"helpMenuTitle", "viewUsersGuide", {"web https://guide.example/"}},
	    {"helpMenuTitle", "viewWhatsNew", {"web https://new.example/"}},
	    {"helpMenuTitle", "sendFeedbackToHalvern", {}},
	};
	SMenuSessionWindowController* window = mDelegate->addWindow();
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mItem);
		mDelegate->mCalls.clear();
		QMenu* menu = sMenuOf(*window, test.mMenu);
		ASSERT_NE(menu, nullptr);
		QAction* item = sItemOf(*menu, test.mItem);
		ASSERT_NE(item, nullptr);
		sOpenAndClose(*menu);
		EXPECT_TRUE(item->isEnabled());
		item->trigger();
		EXPECT_EQ(mDelegate->mCalls, test.mCalls);
	}
	// A new convert session's window starts its panel for adding files.
	ASSERT_EQ(mDelegate->sessionWindowControllers().size(), 2u);
	auto* newWindow = static_cast<SMenuSessionWindowController*>(mDelegate->sessionWindowControllers().back());
	EXPECT_EQ(newWindow->mCalls, (std::vector<std::string>{"import files"}));
	const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
	EXPECT_NE(std::find(messages.begin(), messages.end(), "Unable to send feedback to Halvern..."), messages.end());
}

TEST_F(AppDelegateMenusTests, OnlyWebAddressesAreOpened) {
	// What used to be possible with an address from the preferences: a
	// local file or another scheme handed to the desktop's default program.
	const char* refused[] = {"", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)"};
	for (const char* address : refused) {
		SCOPED_TRACE(address);
		SRecordedLog::shared().clear();
		mDelegate->openWebAddressForReal(QString::fromLatin1(address));
		const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
		ASSERT_EQ(messages.size(), 1u);
		EXPECT_NE(messages.front().find("no web address is configured"), std::string::npos);
	}
}

TEST_F(AppDelegateMenusTests, TheWindowsItemsGoToItsControllerAndTheEditItemsToItsFocusedField) {
	SMenuSessionWindowController* window = mDelegate->addWindow();
	auto* session = static_cast<STestSession*>(window->session());
	QString document = makeFile("Saved.ovcf");
	session->setFile(sFile(document));
	QMenu* file = sMenuOf(*window, "fileMenuTitle");
	ASSERT_NE(file, nullptr);

	// Save follows the session's changes.
	sOpenAndClose(*file);
	EXPECT_FALSE(sItemOf(*file, "saveSession")->isEnabled());
	EXPECT_TRUE(sItemOf(*file, "saveSessionAs")->isEnabled());
	EXPECT_EQ(sItemOf(*file, "closeWindow")->text(), "Close Window");
	session->setNeedsSave(true);
	sOpenAndClose(*file);
	ASSERT_TRUE(sItemOf(*file, "saveSession")->isEnabled());
	sItemOf(*file, "saveSession")->trigger();
	EXPECT_EQ(session->mWrittenPaths, (std::vector<std::string>{document.toStdString()}));

	// Edit: cut and paste in the field that has the focus.
	QLineEdit* field = window->textField();
	window->window()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
	field->setFocus();
	QTest::keyClicks(field, QStringLiteral("gain"));
	QMenu* edit = sMenuOf(*window, "editMenuTitle");
	ASSERT_NE(edit, nullptr);
	sOpenAndClose(*edit);
	EXPECT_TRUE(sItemOf(*edit, "selectAll")->isEnabled());
	sItemOf(*edit, "selectAll")->trigger();
	sItemOf(*edit, "cut")->trigger();
	EXPECT_EQ(field->text(), QString());
	sItemOf(*edit, "paste")->trigger();
	sItemOf(*edit, "paste")->trigger();
	EXPECT_EQ(field->text(), "gaingain");

	// The log window's item shows and hides it, named after what it does.
	QMenu* windowMenu = sMenuOf(*window, "logWindowMenuItemMenuTitle");
	ASSERT_NE(windowMenu, nullptr);
	QAction* log = sItemOf(*windowMenu, "toggleLogWindowShowHide");
	sOpenAndClose(*windowMenu);
	EXPECT_EQ(log->text(), "Show Log Window");
	log->trigger();
	EXPECT_TRUE(mDelegate->logWindowController()->window()->isVisible());
	sOpenAndClose(*windowMenu);
	EXPECT_EQ(log->text(), "Hide Log Window");
	log->trigger();
	EXPECT_FALSE(mDelegate->logWindowController()->window()->isVisible());

	// Closing the last session window ends the program the normal way.
	mDelegate->mCalls.clear();
	session->setNeedsSave(false);
	sItemOf(*file, "closeWindow")->trigger();
	settle();
	EXPECT_TRUE(mDelegate->sessionWindowControllers().empty());
	EXPECT_EQ(mDelegate->mCalls, (std::vector<std::string>{"terminate"}));
}

// Ctrl+S used to do nothing in the convert window: its own Session menu and
// the copy of the File menu both carried it, and Qt triggers neither of two
// items with one key ("Ambiguous shortcut overload").
TEST_F(AppDelegateMenusTests, AKeyOfTheWindowsOwnMenuIsNotCarriedByTheCopyToo) {
	SMenuSessionWindowController* window = mDelegate->addWindow();
	auto* session = static_cast<STestSession*>(window->session());
	QString document = makeFile("Keys.ovcf");
	session->setFile(sFile(document));
	session->setNeedsSave(true);
	QAction* ownSave = sItemOf(*window->sessionMenu(), "ownSave");
	ASSERT_NE(ownSave, nullptr);
	QObject::connect(ownSave, &QAction::triggered, window, [window]() { window->saveSession(); });
	QMenu* file = sMenuOf(*window, "fileMenuTitle");
	ASSERT_NE(file, nullptr);

	window->window()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
	QTest::keyClick(window->window(), Qt::Key_S, Qt::ControlModifier);
	settle();
	EXPECT_EQ(session->mWrittenPaths, (std::vector<std::string>{document.toStdString()}));

	// The copy's Save goes without the key; its other keys stay.
	EXPECT_TRUE(sItemOf(*file, "saveSession")->shortcut().isEmpty());
	EXPECT_EQ(sItemOf(*file, "saveSessionAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));
	EXPECT_EQ(sItemOf(*file, "closeWindow")->shortcut(), QKeySequence("Ctrl+W"));
	// The template keeps all of them, for windows without such items.
	EXPECT_EQ(sItemOf(*mDelegate->mainMenuBar()->actions().at(1)->menu<QMenu*>(), "saveSession")->shortcut(),
	          QKeySequence("Ctrl+S"));
}

TEST_F(AppDelegateMenusTests, ClosingOneOfTwoSessionWindowsKeepsTheProgramRunning) {
	SMenuSessionWindowController* first = mDelegate->addWindow();
	(void)mDelegate->addWindow();
	sItemOf(*sMenuOf(*first, "fileMenuTitle"), "closeWindow")->trigger();
	settle();
	EXPECT_EQ(mDelegate->sessionWindowControllers().size(), 1u);
	EXPECT_TRUE(mDelegate->mCalls.empty());
}

TEST_F(AppDelegateMenusTests, ARapidConvertKeepsTheProgramRunningUntilItEnds) {
	SMenuSessionWindowController* window = mDelegate->addWindow();
	auto rapid = std::make_unique<QObject>();
	QObject* rapidController = rapid.get();
	mDelegate->addRapidConvertWindowController(std::move(rapid));
	sItemOf(*sMenuOf(*window, "fileMenuTitle"), "closeWindow")->trigger();
	settle();
	EXPECT_TRUE(mDelegate->sessionWindowControllers().empty());
	EXPECT_TRUE(mDelegate->mCalls.empty());
	// Its end leaves nothing to use: the program quits.
	mDelegate->audioRapidConvertWindowControllerFinished(rapidController);
	settle();
	EXPECT_EQ(mDelegate->mCalls, (std::vector<std::string>{"terminate"}));
}

TEST_F(AppDelegateMenusTests, OpenRecentFollowsTheRecentSessionsAndItsClearItemEmptiesIt) {
	SMenuSessionWindowController* window = mDelegate->addWindow();
	QMenu* openRecent = sOpenRecentOf(*window);
	ASSERT_NE(openRecent, nullptr);
	// Without recent sessions only the clear item, disabled.
	sOpenAndClose(*openRecent);
	EXPECT_EQ(sTitles(*openRecent), (QStringList{"Clear Menu"}));
	EXPECT_FALSE(openRecent->actions().last()->isEnabled());

	// Each addition is broadcast and the menus follow at once, most recent
	// first.
	QString first = makeFile("First.ovcf");
	QString second = makeFile("Second.ovcf");
	CRecentItemsRegistry::addItem(kDocs, sFile(first));
	CRecentItemsRegistry::addItem(kDocs, sFile(second));
	EXPECT_EQ(sTitles(*openRecent), (QStringList{"Second.ovcf", "First.ovcf", "-", "Clear Menu"}));
	sOpenAndClose(*openRecent);
	EXPECT_TRUE(openRecent->actions().last()->isEnabled());
	QMenu* templateFile = mDelegate->mainMenuBar()->actions().at(1)->menu<QMenu*>();
	QMenu* templateRecent = sItemOf(*templateFile, "openRecentMenu")->menu<QMenu*>();
	EXPECT_EQ(sTitles(*templateRecent), sTitles(*openRecent));
	// The platform's clear item now sends the delegate's action.
	EXPECT_EQ(getAction(*templateRecent->actions().last()), "clearOpenRecentSessions");
	EXPECT_EQ(getTarget(*templateRecent->actions().last()), mDelegate.get());

	// Choosing one opens it as a session document.
	openRecent->actions().at(1)->trigger();
	EXPECT_EQ(mDelegate->mCalls, (std::vector<std::string>{"action 0 " + first.toStdString()}));

	// Clearing empties the registry and, through the broadcast, the menus.
	openRecent->actions().last()->trigger();
	EXPECT_EQ(CRecentItemsRegistry::getItemCount(kDocs), 0u);
	EXPECT_EQ(sTitles(*openRecent), (QStringList{"Clear Menu"}));
	EXPECT_EQ(sTitles(*templateRecent), (QStringList{"Clear Menu"}));
	sOpenAndClose(*openRecent);
	EXPECT_FALSE(openRecent->actions().last()->isEnabled());

	// A window opened later gets the menu as it is now.
	CRecentItemsRegistry::addItem(kDocs, sFile(first));
	SMenuSessionWindowController* later = mDelegate->addWindow();
	EXPECT_EQ(sTitles(*sOpenRecentOf(*later)), (QStringList{"First.ovcf", "-", "Clear Menu"}));
}

// A document's name shows as it is: its "&" no shortcut mark, its markup
// not read in the tool tip, its override kept inside it. "Rock & Roll" used
// to show as "Rock  Roll" with the R underlined.
TEST_F(AppDelegateMenusTests, OpenRecentShowsDocumentNamesAsTheyAre) {
	SMenuSessionWindowController* window = mDelegate->addWindow();
	QMenu* openRecent = sOpenRecentOf(*window);
	ASSERT_NE(openRecent, nullptr);
	QString rock = makeFile("Rock & Roll <b>.ovcf");
	QString reversed = makeFile(QString::fromUtf8("rlo\u202Egalf.ovcf").toStdString());
	CRecentItemsRegistry::addItem(kDocs, sFile(rock));
	CRecentItemsRegistry::addItem(kDocs, sFile(reversed));
	EXPECT_EQ(sTitles(*openRecent), (QStringList{QString::fromUtf8("\u2068rlogalf.ovcf\u2069"),
	                                             QStringLiteral("Rock && Roll <b>.ovcf"), "-", "Clear Menu"}));
	QTextDocument toolTip;
	toolTip.setHtml(openRecent->actions().at(1)->toolTip());
	EXPECT_EQ(toolTip.toPlainText(), rock);
}

TEST_F(AppDelegateMenusTests, TheOpenPanelsEnableWhatTheirModeAllows) {
	QString session = makeFile("Mix.ovcf");
	QString audio = makeFile("Take.wav", "RIFF");
	QString entry = makeFile("player.desktop", "[Desktop Entry]\n");
	QString bare = makeFile("README");
	QString folder = QString::fromStdString(mFolder);
	struct SCase {
		const char* mName;
		QString mPath;
		bool mMode1;
		bool mMode2;
	};
	const SCase cases[] = {
	    {"folder", folder, true, true},       {"session document", session, true, false},
	    {"audio file", audio, false, false},  {"desktop entry", entry, false, true},
	    {"no extension", bare, false, false},
	};
	// Before any panel ran, everything.
	EXPECT_EQ(mDelegate->shouldShowFilenameMode(), 0u);
	for (const SCase& test : cases)
		EXPECT_TRUE(mDelegate->panelShouldEnableURL(test.mPath)) << test.mName;

	struct SPanel {
		UInt64 mMode;
		std::function<void()> mRun;
		const char* mTitle;
	};
	const SPanel panels[] = {
	    {1, [this]() { mDelegate->openSession(); }, "Open Session"},
	    {2, [this]() { mDelegate->addOpenWithApplication(); }, "Add Open-With Application"},
	};
	for (const SPanel& panel : panels) {
		SCOPED_TRACE(panel.mMode);
		sAnswerModal(panel.mRun, [&](QWidget& modal) {
			auto* dialog = qobject_cast<QFileDialog*>(&modal);
			ASSERT_NE(dialog, nullptr);
			EXPECT_EQ(dialog->windowTitle(), panel.mTitle);
			EXPECT_EQ(mDelegate->shouldShowFilenameMode(), panel.mMode);
			for (const SCase& test : cases) {
				SCOPED_TRACE(test.mName);
				EXPECT_EQ(mDelegate->panelShouldEnableURL(test.mPath), (panel.mMode == 1) ? test.mMode1 : test.mMode2);
			}
			// The panel's own list greys out what may not be chosen.
			dialog->setDirectory(folder);
			auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
			ASSERT_NE(list, nullptr);
			QAbstractItemModel* model = list->model();
			for (int wait = 0; (wait < 100) && (model->rowCount(list->rootIndex()) < 4); wait++)
				QTest::qWait(10);
			int checked = 0;
			for (int row = 0; row < model->rowCount(list->rootIndex()); row++) {
				QModelIndex index = model->index(row, 0, list->rootIndex());
				QString name = index.data().toString();
				for (const SCase& test : cases) {
					if (QFileInfo(test.mPath).fileName() != name)
						continue;
					SCOPED_TRACE(test.mName);
					bool expected = (panel.mMode == 1) ? test.mMode1 : test.mMode2;
					EXPECT_EQ((model->flags(index) & Qt::ItemIsEnabled) != 0, expected);
					checked++;
				}
			}
			EXPECT_EQ(checked, 4);
			sAnswerOpenPanel(modal, QString());
		});
		// The mode stays after the panel closed.
		EXPECT_EQ(mDelegate->shouldShowFilenameMode(), panel.mMode);
	}
	EXPECT_TRUE(mDelegate->mCalls.empty());
}

TEST_F(AppDelegateMenusTests, OpenSessionOpensTheChosenSessionDocumentsOnly) {
	QString session = makeFile("Mix.ovcf");
	QString audio = makeFile("Take.wav", "RIFF");
	struct SCase {
		const char* mName;
		QString mTyped;
		std::vector<std::string> mCalls;
	};
	const SCase cases[] = {
	    {"a session document", session, {"action 0 " + session.toStdString()}},
	    // Typed past the panel's filter: nothing goes on.
	    {"an audio file", audio, {}},
	    {"cancelled", QString(), {}},
	};
	SMenuSessionWindowController* window = mDelegate->addWindow();
	QAction* item = sItemOf(*sMenuOf(*window, "fileMenuTitle"), "openSession");
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		mDelegate->mCalls.clear();
		sAnswerModal([item]() { item->trigger(); },
		             [&](QWidget& modal) {
			             EXPECT_EQ(modal.findChild<QLabel*>(QStringLiteral("panelMessage"))->text(),
			                       "Choose one or more session documents to open.");
			             sAnswerOpenPanel(modal, test.mTyped);
		             });
		EXPECT_EQ(mDelegate->mCalls, test.mCalls);
	}
}

TEST_F(AppDelegateMenusTests, AddOpenWithApplicationTakesOnlyDesktopEntriesOfInstalledApplications) {
	// The user's applications folder, where the panel starts.
	const char* dataHome = std::getenv("XDG_DATA_HOME");
	ASSERT_NE(dataHome, nullptr);
	std::string applications = std::string(dataHome) + "/applications";
	ASSERT_TRUE(QDir().mkpath(QString::fromStdString(applications)));
	sWriteFile(applications + "/orvalis-test-player.desktop",
	           "[Desktop Entry]\nType=Application\nName=Test Player\nExec=true %F\n");
	sWriteFile(applications + "/orvalis-test-missing.desktop",
	           "[Desktop Entry]\nType=Application\nName=Missing\nExec=orvalis-no-such-program %F\n");
	QString elsewhere =
	    makeFile("elsewhere-player.desktop", "[Desktop Entry]\nType=Application\nName=Elsewhere\nExec=true %F\n");
	QString text = makeFile("notes.txt", "not an application");
	// GIO learns of a new entry of the applications folder from its folder
	// monitor, through the main loop, some time after the file is written (on
	// a busy machine, after the panel was already answered, and the entry
	// was then kept by its path): the cases start once it knows it.
	ASSERT_TRUE(QTest::qWaitFor(
	    [] { return Platform::Workspace::findApplication("orvalis-test-player.desktop").has_value(); }, 60000))
	    << "GIO did not find the new desktop entry";
	struct SCase {
		const char* mName;
		QString mTyped;
		// The name the registry holds afterwards, or empty when refused.
		std::string mAdded;
		// The alert's informative text, or empty when none.
		const char* mReason;
	};
	const SCase cases[] = {
	    {"an entry of the applications folder, kept by its id",
	     QString::fromStdString(applications + "/orvalis-test-player.desktop"), "orvalis-test-player.desktop", ""},
	    {"an entry elsewhere, kept by its path", elsewhere, elsewhere.toStdString(), ""},
	    {"not a desktop entry", text, "", "It is not a desktop entry"},
	    {"an entry of no installed program", QString::fromStdString(applications + "/orvalis-test-missing.desktop"), "",
	     "The desktop entry does not start an installed application."},
	};
	SMenuSessionWindowController* window = mDelegate->addWindow();
	QAction* item = sItemOf(*sMenuOf(*window, "fileMenuTitle"), "addOpenWithApplication");
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		UInt32 count = COpenWithApplicationsRegistry::getOpenWithApplicationCount();
		QString directory;
		QString alertText;
		QString alertInfo;
		// The refusal follows the panel.
		QTimer alertTimer;
		alertTimer.setInterval(10);
		QObject::connect(&alertTimer, &QTimer::timeout, [&]() {
			auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
			if (alert == nullptr)
				return;
			alertTimer.stop();
			alertText = alert->text();
			alertInfo = alert->informativeText();
			QTest::mouseClick(alert->buttons().at(0), Qt::LeftButton);
		});
		alertTimer.start();
		sAnswerModal([item]() { item->trigger(); },
		             [&](QWidget& modal) {
			             directory = qobject_cast<QFileDialog*>(&modal)->directory().absolutePath();
			             sAnswerOpenPanel(modal, test.mTyped);
		             });
		EXPECT_EQ(directory.toStdString(), applications);
		// The chosen file is judged once the panel has closed: an entry
		// added, or an alert that says why not.
		EXPECT_TRUE(QTest::qWaitFor(
		    [&] { return (COpenWithApplicationsRegistry::getOpenWithApplicationCount() != count) || !alertText.isEmpty(); },
		    30000));
		if (test.mAdded.empty()) {
			EXPECT_EQ(COpenWithApplicationsRegistry::getOpenWithApplicationCount(), count);
			EXPECT_EQ(alertText,
			          QStringLiteral("“%1” cannot be added as an application.").arg(QFileInfo(test.mTyped).fileName()));
			EXPECT_TRUE(alertInfo.startsWith(QString::fromUtf8(test.mReason))) << alertInfo.toStdString();
		} else {
			ASSERT_EQ(COpenWithApplicationsRegistry::getOpenWithApplicationCount(), count + 1);
			EXPECT_EQ(sUTF8(COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(count)->getPath()),
			          test.mAdded);
			EXPECT_TRUE(alertText.isEmpty());
		}
	}
}

TEST_F(AppDelegateMenusTests, TaggedItemsBelongToTheKeySessionWindow) {
	SMenuSessionWindowController* window = mDelegate->addWindow();
	QMenu* session = window->sessionMenu();
	ASSERT_NE(session, nullptr);
	QAction* untagged = session->actions().at(0);
	QAction* tagged = session->actions().at(1);
	QMenu* submenu = session->actions().at(2)->menu<QMenu*>();
	ASSERT_NE(submenu, nullptr);

	// Another window is active: the tagged items are disabled, the tagged
	// submenu emptied; the untagged item is left alone.
	QWidget other;
	other.resize(200, 100);
	other.show();
	other.activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
	EXPECT_EQ(mDelegate->keySessionWindowController(), nullptr);
	untagged->setEnabled(true);
	tagged->setEnabled(true);
	mDelegate->menuNeedsUpdate(session);
	mDelegate->menuNeedsUpdate(submenu);
	EXPECT_TRUE(untagged->isEnabled());
	EXPECT_FALSE(tagged->isEnabled());
	EXPECT_TRUE(submenu->actions().isEmpty());
	EXPECT_TRUE(window->mCalls.empty());

	// With the session window key, it updates the item and fills the submenu.
	window->window()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
	EXPECT_EQ(mDelegate->keySessionWindowController(), window);
	mDelegate->menuNeedsUpdate(session);
	mDelegate->menuNeedsUpdate(submenu);
	EXPECT_TRUE(tagged->isEnabled());
	EXPECT_EQ(window->mCalls, (std::vector<std::string>{"update item 5", "update item 7"}));
	EXPECT_EQ(sTitles(*submenu), (QStringList{"Filled for tag 7"}));
}

TEST_F(AppDelegateMenusTests, TheApplicationMenuShowsTheAutomaticUpdateCheckAndStartsAUserCheck) {
	setupCheckForUpdateWithApplicationName(CString(OVAppDelegate::kUpdateApplicationName));
	UpdaterInstance* updater = sharedUpdaterInstance();
	ASSERT_NE(updater, nullptr);
	updater->setAutomaticallyChecksForUpdates(false);
	SMenuSessionWindowController* window = mDelegate->addWindow();
	QMenu* application = sMenuOf(*window, "applicationMenuTitle");
	ASSERT_NE(application, nullptr);
	QAction* automatic = sItemOf(*application, "automaticallyCheckForUpdates");
	sOpenAndClose(*application);
	EXPECT_TRUE(automatic->isCheckable());
	EXPECT_FALSE(automatic->isChecked());
	automatic->trigger();
	EXPECT_TRUE(updater->automaticallyChecksForUpdates());
	sOpenAndClose(*application);
	EXPECT_TRUE(automatic->isChecked());
	automatic->trigger();
	EXPECT_FALSE(updater->automaticallyChecksForUpdates());

	// A check the user asked for says what it found: here, that no update
	// address is set.
	QString text;
	sAnswerModal([&]() { sItemOf(*application, "doCheckForUpdate")->trigger(); },
	             [&](QWidget& modal) {
		             auto* alert = qobject_cast<QMessageBox*>(&modal);
		             ASSERT_NE(alert, nullptr);
		             text = alert->text();
		             QTest::mouseClick(alert->buttons().at(0), Qt::LeftButton);
	             });
	EXPECT_EQ(text, "No update address is set.");
}

using ScreenshotsAppDelegateMenus = AppDelegateMenusTests;

TEST_F(ScreenshotsAppDelegateMenus, ASessionWindowsFileMenuWithOpenRecent) {
	CRecentItemsRegistry::addItem(kDocs, sFile(makeFile("Interviews.ovcf")));
	CRecentItemsRegistry::addItem(kDocs, sFile(makeFile("Podcast Episode 12.ovcf")));
	SMenuSessionWindowController* window = mDelegate->addWindow();
	window->window()->setWindowTitle(QStringLiteral("Untitled"));
	window->window()->move(40, 40);
	window->window()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));

	// The File menu opened by a click in the menu bar, then Open Recent.
	QMenuBar* menuBar = window->menuBar();
	QMenu* file = sMenuOf(*window, "fileMenuTitle");
	QMenu* openRecent = sOpenRecentOf(*window);
	ASSERT_NE(file, nullptr);
	ASSERT_NE(openRecent, nullptr);
	QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(file->menuAction()).center());
	ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
	file->setActiveAction(sItemOf(*file, "openRecentMenu"));
	QTest::keyClick(file, Qt::Key_Right);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(openRecent));
	QTest::qWait(50);
	EXPECT_TRUE(file->isVisible());
	EXPECT_TRUE(openRecent->isVisible());
	EXPECT_TRUE(sItemOf(*file, "createNewAudioConvertSession")->isEnabled());
	EXPECT_TRUE(openRecent->actions().last()->isEnabled());
	EXPECT_EQ(sTitles(*openRecent), (QStringList{"Podcast Episode 12.ovcf", "Interviews.ovcf", "-", "Clear Menu"}));

	// The window and its two open menus, each where it shows on the screen.
	QWidget* top = window->window();
	QRect area = top->geometry().united(file->geometry()).united(openRecent->geometry());
	QImage picture(area.size(), QImage::Format_ARGB32);
	picture.fill(Qt::white);
	{
		QPainter painter(&picture);
		painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - area.topLeft(), top->grab());
		painter.drawPixmap(file->pos() - area.topLeft(), file->grab());
		painter.drawPixmap(openRecent->pos() - area.topLeft(), openRecent->grab());
	}
	QString path = sScreenshotFolder() + QStringLiteral("/HVAppDelegate-fileMenuWithOpenRecent.png");
	EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
	openRecent->hide();
	file->hide();
}
} // namespace AppDelegateMenusTests

#include "AppDelegateMenusTests.moc"
