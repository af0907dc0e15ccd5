// The application delegate's menus: the main menu's template, its copies in
// the session windows, their actions and their updating, Open Recent, and the
// two open panels (session documents, open-with applications).
#include "HVAppDelegate.h"
#include "QtStrings.h"

#include "AboutWindowController.h"
#include "AlertAdditions.h"
#include "AppDelegateCheckForUpdate.h"
#include "CApplication.h"
#include "CAudioConvertSession.h"
#include "CLogFile.h"
#include "COpenWithApplicationsRegistry.h"
#include "CRecentItemsRegistry.h"
#include "CURLX.h"
#include "HVStringsTable.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "MenuAdditions.h"
#include "MenuItemAdditions.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QUrl>

#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kStringsTable = QStringLiteral("HVAppDelegate");
// The recent session documents.
constexpr OSType kRecentSessionsCategory = sFourCharCode("Docs");
// The open panels' modes.
constexpr UInt64 kOpenSessionPanelMode = 1;
constexpr UInt64 kOpenWithApplicationPanelMode = 2;

// The web addresses of the help menu are configuration, never built in. (The
// default is made here, not copied from another file's static string, whose
// construction may not have happened yet when this one is made.)
const SStringPref kHelpCenterAddressPref("helpCenterAddress", CString());

// Who receives an item's action.
enum class EMenuTarget {
	// A separator.
	kSeparator,
	// The delegate.
	kDelegate,
	// The session window's controller (the window whose menu bar holds the
	// copy).
	kWindow,
	// The widget of the window that has the keyboard focus (Edit menu).
	kFocus,
	// The log window's item: the log window itself in the template, the
	// delegate's toggleLogWindowShowHide in the copies.
	kLogWindow,
	// The Open Recent submenu.
	kOpenRecent,
};

// One item of the main menu. The action is also the item's object name, by
// which the update check and the tests find it.
struct SMainMenuItem {
	int mMenu;
	EMenuTarget mTarget;
	const char* mTitleKey;
	const char* mAction;
	const char* mKeyEquivalent;
};

// The top-level menus, in menu-bar order: the application menu must be item
// 0 and the File menu item 1. The Window menu's title is the one the log
// window's item is looked for in.
const char* const kMainMenuTitleKeys[] = {"applicationMenuTitle", "fileMenuTitle", "editMenuTitle",
                                          "logWindowMenuItemMenuTitle", "helpMenuTitle"};
constexpr int kApplicationMenu = 0;
constexpr int kFileMenu = 1;
constexpr int kEditMenu = 2;
constexpr int kWindowMenu = 3;
constexpr int kHelpMenu = 4;
static_assert(std::size(kMainMenuTitleKeys) == kHelpMenu + 1, "one title per top-level menu");

// The log window's item, as the log window looks for it.
const char* const kLogWindowItemTitle = "<LOGWINDOW>";
// The recent documents' clear item, as the platform's Open Recent menu
// names its action; updateOpenRecentSessionsMenu gives it the delegate's.
const QByteArray kClearRecentDocumentsAction("clearRecentDocuments");
const QByteArray kClearOpenRecentSessionsAction("clearOpenRecentSessions");
const QByteArray kOpenRecentSessionAction("openRecentSession");
const QByteArray kToggleLogWindowAction("toggleLogWindowShowHide");
const QString kOpenRecentObjectName = QStringLiteral("openRecentMenu");

// Edit items only show their key equivalents: the focused widgets handle
// their own keys, and an item's stale enabling must never swallow one.
const SMainMenuItem kMainMenuItems[] = {
    {kApplicationMenu, EMenuTarget::kDelegate, "aboutMenuItemTitle", "showAboutWindow", ""},
    {kApplicationMenu, EMenuTarget::kSeparator, nullptr, nullptr, nullptr},
    {kApplicationMenu, EMenuTarget::kDelegate, "preferencesMenuItemTitle", "showPreferencesWindow", ","},
    {kApplicationMenu, EMenuTarget::kSeparator, nullptr, nullptr, nullptr},
    {kApplicationMenu, EMenuTarget::kDelegate, "checkForUpdatesMenuItemTitle", "doCheckForUpdate", ""},
    {kApplicationMenu, EMenuTarget::kDelegate, "automaticallyCheckForUpdatesMenuItemTitle",
     "automaticallyCheckForUpdates", ""},
    {kApplicationMenu, EMenuTarget::kSeparator, nullptr, nullptr, nullptr},
    {kApplicationMenu, EMenuTarget::kDelegate, "installFinderContextualMenuPluginMenuItemTitle",
     "installFinderContextualMenuPlugin", ""},
    {kApplicationMenu, EMenuTarget::kSeparator, nullptr, nullptr, nullptr},
    {kApplicationMenu, EMenuTarget::kDelegate, "quitMenuItemTitle", "terminate", "q"},

    {kFileMenu, EMenuTarget::kDelegate, "newConvertSessionMenuItemTitle", "createNewAudioConvertSession", "n"},
    {kFileMenu, EMenuTarget::kDelegate, "openSessionMenuItemTitle", "openSession", "o"},
    {kFileMenu, EMenuTarget::kOpenRecent, "openRecentMenuItemTitle", nullptr, ""},
    {kFileMenu, EMenuTarget::kSeparator, nullptr, nullptr, nullptr},
    {kFileMenu, EMenuTarget::kWindow, "closeWindowMenuItemTitle", "closeWindow", "w"},
    {kFileMenu, EMenuTarget::kWindow, "saveSessionMenuItemTitle", "saveSession", "s"},
    {kFileMenu, EMenuTarget::kWindow, "saveSessionAsMenuItemTitle", "saveSessionAs", "S"},
    {kFileMenu, EMenuTarget::kSeparator, nullptr, nullptr, nullptr},
    {kFileMenu, EMenuTarget::kDelegate, "addOpenWithApplicationMenuItemTitle", "addOpenWithApplication", ""},

    {kEditMenu, EMenuTarget::kFocus, "cutMenuItemTitle", "cut", "x"},
    {kEditMenu, EMenuTarget::kFocus, "copyMenuItemTitle", "copy", "c"},
    {kEditMenu, EMenuTarget::kFocus, "pasteMenuItemTitle", "paste", "v"},
    {kEditMenu, EMenuTarget::kSeparator, nullptr, nullptr, nullptr},
    {kEditMenu, EMenuTarget::kFocus, "selectAllMenuItemTitle", "selectAll", "a"},

    {kWindowMenu, EMenuTarget::kLogWindow, kLogWindowItemTitle, "toggleLogWindowShowHide", ""},

    {kHelpMenu, EMenuTarget::kDelegate, "helpCenterMenuItemTitle", "goToHelpCenter", ""},
    {kHelpMenu, EMenuTarget::kDelegate, "usersGuideMenuItemTitle", "viewUsersGuide", ""},
    {kHelpMenu, EMenuTarget::kDelegate, "whatsNewMenuItemTitle", "viewWhatsNew", ""},
    {kHelpMenu, EMenuTarget::kSeparator, nullptr, nullptr, nullptr},
    {kHelpMenu, EMenuTarget::kDelegate, "makerOnlineMenuItemTitle", "goToHalvernOnline", ""},
    {kHelpMenu, EMenuTarget::kDelegate, "sendFeedbackMenuItemTitle", "sendFeedbackToHalvern", ""},
};

// The Edit items' actions, sent to the focused widget (their object names).
bool sIsFocusAction(const QAction& item) {
	static const QStringList sFocusActions{QStringLiteral("cut"), QStringLiteral("copy"), QStringLiteral("paste"),
	                                       QStringLiteral("selectAll")};
	return (getTarget(item) == nullptr) && getAction(item).isEmpty() && sFocusActions.contains(item.objectName());
}

QString sLocalized(const QString& key) {
	return HVStringsTable::get(kStringsTable).localizedString(key);
}

// Whether the object has an invokable method of the name taking nothing or
// the item.
bool sResponds(const QObject* object, const QByteArray& action) {
	if ((object == nullptr) || action.isEmpty())
		return false;
	const QMetaObject* meta = object->metaObject();
	return (meta->indexOfMethod(action + "()") >= 0) || (meta->indexOfMethod(action + "(QAction*)") >= 0);
}

// The item of the menu whose object name is the name, not searching
// submenus; null when there is none.
QAction* sItemNamed(const QMenu& menu, const QString& name) {
	for (QAction* item : menu.actions()) {
		if (item->objectName() == name)
			return item;
	}
	return nullptr;
}

// Greys out what the delegate's panel filter does not enable, as the
// platform's open panel does: such entries show but cannot be chosen.
class SOpenPanelFilter : public QSortFilterProxyModel {
public:
	SOpenPanelFilter(const HVAppDelegate& delegate, QObject* parent)
	    : QSortFilterProxyModel(parent), mDelegate(delegate) {}

	Qt::ItemFlags flags(const QModelIndex& index) const override {
		Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
		auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
		if ((files != nullptr) && index.isValid() &&
		    !mDelegate.panelShouldEnableURL(files->filePath(mapToSource(index))))
			flags &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
		return flags;
	}

private:
	const HVAppDelegate& mDelegate;
};

// One session window's copy of the main menu.
struct SInstalledMainMenu {
	QPointer<QMenuBar> mMenuBar;
	QPointer<SessionWindowController> mController;
	// The copies of the top-level menus, in the menu bar's order.
	std::vector<QPointer<QMenu>> mMenus;
};

// The menu's items and its submenus' items, submenus left out.
void sAddLeafItems(const QMenu& menu, QList<QAction*>& items) {
	for (QAction* item : menu.actions()) {
		if (QMenu* submenu = item->menu<QMenu*>())
			sAddLeafItems(*submenu, items);
		else if (!item->isSeparator())
			items.append(item);
	}
}

// The key sequences of the menu's items and of its submenus' items.
void sAddShortcuts(const QMenu& menu, QList<QKeySequence>& shortcuts) {
	QList<QAction*> items;
	sAddLeafItems(menu, items);
	for (QAction* item : items)
		shortcuts.append(item->shortcuts());
}

// Takes off the menu's items (and its submenus') the key sequences that are
// already taken: a key that two items of one window carry is ambiguous, and
// Qt then triggers neither.
void sRemoveShortcuts(QMenu& menu, const QList<QKeySequence>& taken) {
	QList<QAction*> items;
	sAddLeafItems(menu, items);
	for (QAction* item : items) {
		QList<QKeySequence> kept;
		for (const QKeySequence& shortcut : item->shortcuts())
			if (!taken.contains(shortcut))
				kept.append(shortcut);
		if (kept.size() != item->shortcuts().size())
			item->setShortcuts(kept);
	}
}

// Where two items of the menu bar send one action to one target (the
// window's own Save As and the File menu's copy of it), only one of them
// may carry its key: the other shows it all the same.
void sShowKeysOfItemsDoingTheSame(const QMenuBar& menuBar) {
	QList<QAction*> items;
	for (QAction* top : menuBar.actions())
		if (QMenu* menu = top->menu<QMenu*>())
			sAddLeafItems(*menu, items);
	QMap<std::pair<const QObject*, QByteArray>, QKeySequence> keys;
	for (QAction* item : items)
		if (!item->shortcut().isEmpty() && !getAction(*item).isEmpty())
			keys.insert({getTarget(*item), getAction(*item)}, item->shortcut());
	for (QAction* item : items) {
		auto found = keys.constFind({getTarget(*item), getAction(*item)});
		if (item->shortcut().isEmpty() && (found != keys.cend()))
			setShownKey(*item, *found);
	}
}

} // namespace

struct HVAppDelegateMenusInternals {
	// The template; never shown.
	std::unique_ptr<QMenuBar> mMainMenuBar;
	std::vector<SInstalledMainMenu> mInstalledMenus;
	UInt64 mShouldShowFilenameMode = 0;

	void pruneInstalledMenus() {
		std::erase_if(mInstalledMenus, [](const SInstalledMainMenu& installed) {
			return (installed.mMenuBar == nullptr) || (installed.mController == nullptr);
		});
	}
};

HVAppDelegateMenusInternals& HVAppDelegate::menus() {
	if (mMenusInternals == nullptr)
		mMenusInternals = new HVAppDelegateMenusInternals;
	return *mMenusInternals;
}

void HVAppDelegate::deleteMenus() {
	delete mMenusInternals;
	mMenusInternals = nullptr;
}

QMenuBar* HVAppDelegate::mainMenuBar() {
	HVAppDelegateMenusInternals& internals = menus();
	if (internals.mMainMenuBar != nullptr)
		return internals.mMainMenuBar.get();

	internals.mMainMenuBar = std::make_unique<QMenuBar>();
	internals.mMainMenuBar->setObjectName(QStringLiteral("mainMenuBar"));
	std::vector<QMenu*> topMenus;
	for (const char* titleKey : kMainMenuTitleKeys) {
		QMenu* menu = internals.mMainMenuBar->addMenu(sLocalized(QString::fromLatin1(titleKey)));
		menu->menuAction()->setObjectName(QString::fromLatin1(titleKey));
		topMenus.push_back(menu);
	}
	for (const SMainMenuItem& row : kMainMenuItems) {
		QMenu& menu = *topMenus[std::size_t(row.mMenu)];
		switch (row.mTarget) {
		case EMenuTarget::kSeparator:
			menu.addSeparator();
			break;
		case EMenuTarget::kOpenRecent: {
			auto* submenu = new QMenu(&menu);
			QAction* item = addSubmenuWithTitle(menu, submenu, sLocalized(QString::fromLatin1(row.mTitleKey)));
			item->setObjectName(kOpenRecentObjectName);
			break;
		}
		case EMenuTarget::kLogWindow: {
			// Its log window connects it (setupMenuItemWithTitle).
			QAction* item = menu.addAction(QString::fromLatin1(row.mTitleKey));
			item->setObjectName(QString::fromLatin1(row.mAction));
			break;
		}
		case EMenuTarget::kDelegate:
		case EMenuTarget::kWindow:
		case EMenuTarget::kFocus: {
			QAction* item = menu.addAction(sLocalized(QString::fromLatin1(row.mTitleKey)));
			item->setObjectName(QString::fromLatin1(row.mAction));
			QKeySequence shortcut = shortcutForKeyEquivalent(QString::fromLatin1(row.mKeyEquivalent));
			if (row.mTarget == EMenuTarget::kFocus)
				setShownKey(*item, shortcut);
			else
				item->setShortcut(shortcut);
			// The window's items have no target here: each copy sends them
			// to its own window.
			if (row.mTarget == EMenuTarget::kDelegate)
				setTargetAction(*item, this, QByteArray(row.mAction));
			else if (row.mTarget == EMenuTarget::kWindow)
				setTargetAction(*item, nullptr, QByteArray(row.mAction));
			if (qstrcmp(row.mAction, "automaticallyCheckForUpdates") == 0)
				item->setCheckable(true);
			break;
		}
		}
	}
	rebuildOpenRecentSessionsMenu();
	return internals.mMainMenuBar.get();
}

QMenuBar* HVAppDelegate::sessionWindowMenuBar(SessionWindowController& controller) {
	HVWindow* window = controller.window();
	return (window != nullptr) ? window->findChild<QMenuBar*>() : nullptr;
}

void HVAppDelegate::installMainMenuInSessionWindow(SessionWindowController& controller) {
	QMenuBar* menuBar = sessionWindowMenuBar(controller);
	QMenuBar* mainMenu = mainMenuBar();
	if ((menuBar == nullptr) || (mainMenu == nullptr))
		return;

	SInstalledMainMenu installed;
	installed.mMenuBar = menuBar;
	installed.mController = &controller;
	QList<QAction*> ownMenus = menuBar->actions();
	QAction* firstOwnMenu = ownMenus.isEmpty() ? nullptr : ownMenus.first();
	QPointer<SessionWindowController> window(&controller);
	// The window's own items keep their keys (the window validates them as
	// its state changes); a copied item with the same key goes without it.
	QList<QKeySequence> ownShortcuts;
	for (QAction* ownMenu : ownMenus)
		if (QMenu* menu = ownMenu->menu<QMenu*>())
			sAddShortcuts(*menu, ownShortcuts);

	// Sends the copies' items of the window to its controller, the Edit
	// items to its focused widget, and the log window's item through the
	// delegate; the menus are brought up to date as they open.
	std::function<void(QMenu&)> connectMenu = [this, window, &connectMenu](QMenu& menu) {
		QObject::connect(&menu, &QMenu::aboutToShow, this, [this, window, menu = QPointer<QMenu>(&menu)]() {
			if ((menu != nullptr) && (window != nullptr))
				updateSessionWindowMenu(menu, window);
		});
		for (QAction* item : menu.actions()) {
			if (item->isSeparator())
				continue;
			if (QMenu* submenu = item->menu<QMenu*>()) {
				connectMenu(*submenu);
				continue;
			}
			if (item->objectName() == QLatin1String(kToggleLogWindowAction)) {
				setTargetAction(*item, this, kToggleLogWindowAction);
			} else if ((getTarget(*item) == nullptr) && !getAction(*item).isEmpty()) {
				setTargetAction(*item, window, getAction(*item));
			} else if (sIsFocusAction(*item)) {
				QObject::connect(item, &QAction::triggered, item, [window, item]() {
					QWidget* focus = ((window != nullptr) && (window->window() != nullptr))
					                     ? window->window()->focusWidget()
					                     : nullptr;
					QByteArray action = item->objectName().toLatin1();
					if (sResponds(focus, action))
						(void)QMetaObject::invokeMethod(focus, action.constData(), Qt::DirectConnection);
				});
			}
		}
	};

	for (QAction* templateItem : mainMenu->actions()) {
		QMenu* templateMenu = templateItem->menu<QMenu*>();
		if (templateMenu == nullptr)
			continue;
		auto* menu = new QMenu(templateItem->text(), menuBar);
		menu->menuAction()->setObjectName(templateItem->objectName());
		addItemsFromMenu(*menu, *templateMenu);
		sRemoveShortcuts(*menu, ownShortcuts);
		menuBar->insertAction(firstOwnMenu, menu->menuAction());
		connectMenu(*menu);
		installed.mMenus.emplace_back(menu);
	}
	sShowKeysOfItemsDoingTheSame(*menuBar);
	HVAppDelegateMenusInternals& internals = menus();
	internals.pruneInstalledMenus();
	internals.mInstalledMenus.push_back(std::move(installed));
}

void HVAppDelegate::updateSessionWindowMenu(QMenu* menu, SessionWindowController* controller) {
	menuNeedsUpdate(menu);
	for (QAction* item : menu->actions()) {
		// Tagged items are the key session window's (menuNeedsUpdate).
		if (item->isSeparator() || (item->menu<QMenu*>() != nullptr) || (getTag(*item) != 0))
			continue;
		if (sIsFocusAction(*item)) {
			QWidget* focus = (controller->window() != nullptr) ? controller->window()->focusWidget() : nullptr;
			item->setEnabled(sResponds(focus, item->objectName().toLatin1()));
		} else if (getTarget(*item) == this) {
			item->setEnabled(validateMenuItem(item));
		} else if (getTarget(*item) == controller) {
			item->setEnabled(controller->validateMenuItem(item).value_or(false));
		}
	}
}

bool HVAppDelegate::validateMenuItem(QAction* item) {
	if (item == nullptr)
		return false;
	QByteArray action = getAction(*item);
	if (action == kClearOpenRecentSessionsAction)
		return CRecentItemsRegistry::getItemCount(kRecentSessionsCategory) > 0;
	if (action == kToggleLogWindowAction) {
		// The log window validates its own item, which names the next step
		// (show or hide); the copies take its title.
		LogWindowController* log = logWindowController();
		QMenuBar* mainMenu = mainMenuBar();
		if ((log == nullptr) || (mainMenu == nullptr))
			return false;
		QAction* windowMenuItem = mainMenu->actions().value(kWindowMenu);
		QAction* logItem =
		    ((windowMenuItem != nullptr) && (windowMenuItem->menu<QMenu*>() != nullptr))
		        ? sItemNamed(*windowMenuItem->menu<QMenu*>(), QString::fromLatin1(kToggleLogWindowAction))
		        : nullptr;
		if (logItem == nullptr)
			return false;
		bool enabled = log->validateMenuItem(logItem).value_or(false);
		item->setText(logItem->text());
		return enabled;
	}
	// A web link is offered only where an address to open is configured.
	if (std::optional<QString> address = webAddressForAction(action))
		return isWebAddress(*address) && sResponds(this, action);
	// What the delegate cannot do (a product's action on a plain delegate).
	return sResponds(this, action);
}

std::optional<QString> HVAppDelegate::webAddressForAction(const QByteArray& action) const {
	if (action == "goToHelpCenter")
		return sQString(CPreferences::getString(kHelpCenterAddressPref));
	if (action == "goToHalvernOnline")
		return sQString(CPreferences::getString(AboutWindowController::webSiteAddressPref()));
	return std::nullopt;
}

bool HVAppDelegate::isWebAddress(const QString& address) {
	QUrl url(address);
	return !address.isEmpty() && url.isValid() &&
	       ((url.scheme() == QLatin1String("http")) || (url.scheme() == QLatin1String("https")));
}

SessionWindowController* HVAppDelegate::keySessionWindowController() const {
	QWidget* active = QApplication::activeWindow();
	if (active == nullptr)
		return nullptr;
	for (SessionWindowController* controller : sessionWindowControllers()) {
		if (controller->window() == active)
			return controller;
	}
	return nullptr;
}

void HVAppDelegate::menuNeedsUpdate(QMenu* menu) {
	if (menu == nullptr)
		return;
	SessionWindowController* key = keySessionWindowController();
	QAction* item = superMenuItem(*menu);
	int superMenuItemTag = (item != nullptr) ? getTag(*item) : 0;
	if (superMenuItemTag != 0) {
		menu->clear();
		if (key != nullptr)
			key->updateMenu(menu, superMenuItemTag);
		return;
	}
	for (QAction* menuItem : menu->actions()) {
		int tag = getTag(*menuItem);
		if (tag == 0)
			continue;
		if (key != nullptr)
			key->updateMenuItem(menuItem, tag);
		else
			menuItem->setEnabled(false);
	}
}

void HVAppDelegate::updateOpenRecentSessionsMenu() {
	rebuildOpenRecentSessionsMenu();
}

void HVAppDelegate::rebuildOpenRecentSessionsMenu() {
	QMenuBar* mainMenu = mainMenuBar();
	QAction* fileMenuItem = (mainMenu != nullptr) ? mainMenu->actions().value(kFileMenu) : nullptr;
	QMenu* fileMenu = (fileMenuItem != nullptr) ? fileMenuItem->menu<QMenu*>() : nullptr;
	QAction* openRecentItem = (fileMenu != nullptr) ? sItemNamed(*fileMenu, kOpenRecentObjectName) : nullptr;
	QMenu* openRecent = (openRecentItem != nullptr) ? openRecentItem->menu<QMenu*>() : nullptr;
	if (openRecent == nullptr)
		return;

	// The recent documents from scratch, most recent first as the registry
	// keeps them, then the platform's clear item.
	openRecent->clear();
	UInt32 count = CRecentItemsRegistry::getItemCount(kRecentSessionsCategory);
	for (UInt32 index = 0; index < count; index++) {
		CFileX file = CRecentItemsRegistry::getItemFileAtIndex(kRecentSessionsCategory, index);
		QString path = sQString(file.getPath());
		// A document's name as it is: an "&" in it is no shortcut mark.
		QString title =
		    sIsolatedText(sQString(CRecentItemsRegistry::getItemNameAtIndex(kRecentSessionsCategory, index)))
		        .replace(QLatin1Char('&'), QStringLiteral("&&"));
		QAction* item = addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(
		    *openRecent, title, this, kOpenRecentSessionAction, QString(), path);
		item->setToolTip(sPlainToolTip(sIsolatedText(path)));
	}
	if (count > 0)
		openRecent->addSeparator();
	QAction* clearItem = openRecent->addAction(sLocalized(QStringLiteral("clearRecentMenuItemTitle")));
	clearItem->setObjectName(QString::fromLatin1(kClearRecentDocumentsAction));
	setTargetAction(*clearItem, nullptr, kClearRecentDocumentsAction);

	if (QAction* found = submenuItemWithAction(*fileMenu, kClearRecentDocumentsAction)) {
		setTargetAction(*found, this, kClearOpenRecentSessionsAction);
		found->setEnabled(validateMenuItem(found));
	}

	// The session windows' copies follow at once.
	HVAppDelegateMenusInternals& internals = menus();
	internals.pruneInstalledMenus();
	for (const SInstalledMainMenu& installed : internals.mInstalledMenus) {
		QMenu* fileCopy =
		    (installed.mMenus.size() > std::size_t(kFileMenu)) ? installed.mMenus[kFileMenu].data() : nullptr;
		QAction* copyItem = (fileCopy != nullptr) ? sItemNamed(*fileCopy, kOpenRecentObjectName) : nullptr;
		QMenu* copy = (copyItem != nullptr) ? copyItem->menu<QMenu*>() : nullptr;
		if (copy == nullptr)
			continue;
		copy->clear();
		addItemsFromMenu(*copy, *openRecent);
	}
}

void HVAppDelegate::startupInstallFinderContextualMenuPlugin() {
	QMenuBar* mainMenu = mainMenuBar();
	QAction* applicationMenuItem = (mainMenu != nullptr) ? mainMenu->actions().value(kApplicationMenu) : nullptr;
	QMenu* applicationMenu = (applicationMenuItem != nullptr) ? applicationMenuItem->menu<QMenu*>() : nullptr;
	if (applicationMenu == nullptr)
		return;
	for (QAction* item : applicationMenu->actions()) {
		if ((getTarget(*item) == this) && (getAction(*item) == "installFinderContextualMenuPlugin"))
			item->setVisible(false);
	}
}

UInt64 HVAppDelegate::shouldShowFilenameMode() const {
	return (mMenusInternals != nullptr) ? mMenusInternals->mShouldShowFilenameMode : 0;
}

bool HVAppDelegate::panelShouldEnableURL(const QString& path) const {
	QFileInfo info(path);
	switch (shouldShowFilenameMode()) {
	case kOpenSessionPanelMode:
		return info.isDir() || CAudioConvertSession::isSessionFileExtension(sCString(info.suffix()));
	case kOpenWithApplicationPanelMode:
		// Applications are desktop entries here, not bundle folders.
		return info.isDir() || (info.suffix() == QLatin1String("desktop"));
	default:
		return true;
	}
}

QStringList HVAppDelegate::runOpenPanel(UInt64 mode, const QString& keyStem, bool severalItems,
                                        const QString& directory) {
	menus().mShouldShowFilenameMode = mode;
	QFileDialog panel;
	// The program's own panel, the same on every desktop: only it takes the
	// filter that greys out what cannot be chosen.
	panel.setOption(QFileDialog::DontUseNativeDialog, true);
	panel.setAcceptMode(QFileDialog::AcceptOpen);
	panel.setFileMode(severalItems ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
	panel.setWindowTitle(sLocalized(keyStem + QStringLiteral("Title")));
	panel.setLabelText(QFileDialog::Accept, sLocalized(keyStem + QStringLiteral("Prompt")));
	panel.setProxyModel(new SOpenPanelFilter(*this, &panel));
	if (auto* grid = qobject_cast<QGridLayout*>(panel.layout())) {
		auto* message = new QLabel(sLocalized(keyStem + QStringLiteral("Message")), &panel);
		message->setObjectName(QStringLiteral("panelMessage"));
		message->setWordWrap(true);
		grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
	}
	if (!directory.isEmpty())
		panel.setDirectory(directory);
	panel.setWindowModality(Qt::ApplicationModal);
	if (panel.exec() != QDialog::Accepted)
		return {};
	return panel.selectedFiles();
}

void HVAppDelegate::createNewAudioConvertSession() {
	SessionWindowController* controller = createAudioConvertWindowControllerWithFileOrNil(nullptr);
	if (controller != nullptr)
		importFilesFoldersIntoSessionWindow(*controller);
}

void HVAppDelegate::importFilesFoldersIntoSessionWindow(SessionWindowController& controller) {
	// The convert session window's action; a window without it adds nothing.
	if (sResponds(&controller, "importFilesFolders"))
		(void)QMetaObject::invokeMethod(&controller, "importFilesFolders", Qt::DirectConnection);
}

void HVAppDelegate::openSession() {
	QStringList chosen = runOpenPanel(kOpenSessionPanelMode, QStringLiteral("openSession"), true, QString());
	// A name typed into the panel passes its filter: only what it would
	// have let the user pick goes on.
	QStringList paths;
	for (const QString& path : chosen) {
		if (panelShouldEnableURL(path))
			paths.append(path);
	}
	if (!paths.isEmpty())
		performAction(0, paths, CString(), CData(), nullptr);
}

void HVAppDelegate::openRecentSession(QAction* item) {
	if ((item == nullptr) || item->data().toString().isEmpty())
		return;
	performAction(0, {item->data().toString()}, CString(), CData(), nullptr);
}

void HVAppDelegate::clearOpenRecentSessions() {
	CRecentItemsRegistry::removeAllItems(kRecentSessionsCategory);
}

void HVAppDelegate::addOpenWithApplication() {
	// The user's own desktop entries first, then the system's.
	QString directory;
	for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
		if (QFileInfo(folder).isDir()) {
			directory = folder;
			break;
		}
	}
	QStringList chosen =
	    runOpenPanel(kOpenWithApplicationPanelMode, QStringLiteral("addOpenWithApplication"), false, directory);
	if (chosen.isEmpty())
		return;

	QFileInfo info(chosen.first());
	QString path = info.absoluteFilePath();
	QString reason;
	CString application;
	if (!info.isFile() || (info.suffix() != QLatin1String("desktop"))) {
		reason = sLocalized(QStringLiteral("notADesktopEntryReason"));
	} else {
		// An entry of the desktop's application folders is kept by its id,
		// as the desktop names it, as long as that id finds this very file;
		// any other entry by its path.
		application = sCString(path);
		QString id = info.fileName();
		std::optional<std::string> found = Platform::Workspace::findApplication(id.toStdString());
		if (found.has_value() &&
		    (QFileInfo(QString::fromStdString(*found)).canonicalFilePath() == info.canonicalFilePath()))
			application = sCString(id);
		if (!COpenWithApplicationsRegistry::applicationExists(
		        COpenWithApplicationsRegistry::makeApplicationFolder(application)))
			reason = sLocalized(QStringLiteral("notAnApplicationReason"));
	}
	if (!reason.isEmpty()) {
		sLogMessage(CString("Application Delegate - refused open-with application ") + sCString(path) + CString(": ") +
		            sCString(reason));
		(void)showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
		    kAlertStyleWarning, kStringsTable, QStringLiteral("addOpenWithApplicationRefusedMessageText"),
		    QStringLiteral("addOpenWithApplicationRefusedInfoText"),
		    QStringLiteral("addOpenWithApplicationRefusedButtonTitles"), QString(),
		    {{QStringLiteral("<FILENAME>"), info.fileName()}, {QStringLiteral("<REASON>"), reason}});
		return;
	}
	COpenWithApplicationsRegistry::addOpenWithApplication(
	    COpenWithApplicationsRegistry::makeApplicationFolder(application));
}

void HVAppDelegate::openWebAddress(const QString& address) {
	// Only web pages: an address from the preferences never starts a
	// program or opens a local file.
	if (!isWebAddress(address)) {
		sLogMessage(CString("Application Delegate - no web address is configured for this link (\"") +
		            sCString(address) + CString("\")"));
		return;
	}
	CApplication* application = CApplication::getApplication();
	if (application != nullptr)
		(void)application->openFileInDefaultViewer(CURLX(sCString(address)));
}

void HVAppDelegate::goToHelpCenter() {
	openWebAddress(webAddressForAction("goToHelpCenter").value_or(QString()));
}

void HVAppDelegate::goToHalvernOnline() {
	// The maker's web site, the one the About window links to.
	openWebAddress(webAddressForAction("goToHalvernOnline").value_or(QString()));
}

void HVAppDelegate::sendFeedbackToHalvern() {
	sLogMessage(CString("Unable to send feedback to Halvern..."));
}

void HVAppDelegate::installFinderContextualMenuPlugin() {
	// There is no file manager plug-in to install; the item stays hidden.
}

void HVAppDelegate::automaticallyCheckForUpdates() {
	::automaticallyCheckForUpdates();
}

void HVAppDelegate::doCheckForUpdate() {
	::doCheckForUpdate();
}

void HVAppDelegate::toggleLogWindowShowHide() {
	if (LogWindowController* log = logWindowController())
		log->toggleLogWindowShowHide();
}

void HVAppDelegate::terminate() {
	requestTermination();
}
