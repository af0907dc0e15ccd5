#include "MediaAssetProcessSettingsPresetsUIHelper.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CFolderX.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "COpenWithApplicationsRegistry.h"
#include "HVPopUpButton.h"
#include "HVStringsTable.h"
#include "MenuAdditions.h"
#include "MenuItemAdditions.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTextStream>

#include <cstddef>
#include <cstring>
#include <string>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeProcessSettingsViewResources() {
	Q_INIT_RESOURCE(MediaAssetProcessSettingsView);
}

const char* const MediaAssetProcessSettingsPresetsUIHelper::kStringsTable = "MediaAssetProcessSettingsView";

namespace {

// The built-in naming options in their pop-up order; an item's index + 1 is
// the option's value.
const char* const kNamingOptionTitleKeys[] = {
    "namingOptionOriginalFilenameChangeExtension",
    "namingOptionOriginalFilenameAddExtension",
    "namingOptionOriginalFilenameNoChange",
};
static_assert(std::size(kNamingOptionTitleKeys) == CMediaAssetProcessSettings::kNamingOptionNoChange,
              "one title per built-in naming option");

SPresetsUIHelperServices& sServices() {
	static SPresetsUIHelperServices sServices;
	return sServices;
}

QString sPresetsLocalized(const char* key) {
	return HVStringsTable::get(MediaAssetProcessSettingsPresetsUIHelper::kStringsTable).localizedString(key);
}

// An application's title: the last component of its name, from which every
// ".app" is removed when it ends with one.
// The name the application's desktop entry gives it for the user's
// language; without a readable entry, the entry's or bundle folder's name
// without its ".desktop" or ".app" ending.
QString sApplicationTitle(const CFolderX& application) {
	std::optional<std::string> name =
	    Platform::Workspace::getApplicationName(application.getPath().getCString(CString::kEncodingUTF8).getChars());
	if (name.has_value())
		return QString::fromStdString(*name);
	QString title = sQString(application.getName());
	if (title.endsWith(QLatin1String(".desktop")))
		title.chop(int(std::strlen(".desktop")));
	if (title.endsWith(QLatin1String(".app")))
		title.remove(QLatin1String(".app"));
	return title;
}

// Far above any desktop entry or application icon; a larger file is not read.
constexpr std::size_t kMaximumEntrySize = 1024 * 1024;
constexpr std::size_t kMaximumIconFileSize = 16 * 1024 * 1024;

// An icon file named by its path, read through Workspace::readFile (a FIFO
// in its place is never waited for); a null icon when it cannot be read.
QIcon sIconFromFile(const QString& path) {
	std::string bytes;
	if (Platform::Workspace::readFile(path.toStdString(), kMaximumIconFileSize, bytes) != 0)
		return QIcon();
	QPixmap picture;
	if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size())))
		return QIcon();
	return QIcon(picture);
}

// The icon that the application's desktop entry names; a null icon when it
// names none or the entry cannot be read. The entry is read through
// Workspace::readFile, never opened by name.
QIcon sApplicationIcon(const CFolderX& application) {
	std::optional<std::string> entryPath =
	    Platform::Workspace::findApplication(application.getPath().getCString(CString::kEncodingUTF8).getChars());
	if (!entryPath.has_value())
		return QIcon();
	std::string entry;
	if (Platform::Workspace::readFile(*entryPath, kMaximumEntrySize, entry) != 0)
		return QIcon();
	QString text = QString::fromUtf8(entry.data(), qsizetype(entry.size()));
	QTextStream lines(&text, QIODevice::ReadOnly);
	bool inMainGroup = false;
	while (!lines.atEnd()) {
		QString line = lines.readLine().trimmed();
		if (line.startsWith(QLatin1Char('[')))
			inMainGroup = (line == QLatin1String("[Desktop Entry]"));
		else if (inMainGroup && line.startsWith(QLatin1String("Icon="))) {
			QString icon = line.mid(5).trimmed();
			return icon.startsWith(QLatin1Char('/')) ? sIconFromFile(icon) : QIcon::fromTheme(icon);
		}
	}
	return QIcon();
}

} // namespace

void MediaAssetProcessSettingsPresetsUIHelper::setServices(SPresetsUIHelperServices services) {
	sServices() = std::move(services);
}

MediaAssetProcessSettingsPresetsUIHelper::MediaAssetProcessSettingsPresetsUIHelper() {
	sInitializeProcessSettingsViewResources();
}

MediaAssetProcessSettingsPresetsUIHelper::~MediaAssetProcessSettingsPresetsUIHelper() = default;

void MediaAssetProcessSettingsPresetsUIHelper::setup(QWidget* view, HVPopUpButton* presetPopUpButton,
                                                     HVPopUpButton* presetActionPopUpButton,
                                                     HVPopUpButton* namingOptionPopUpButton,
                                                     QCheckBox* openWithCheckBox,
                                                     HVPopUpButton* openWithApplicationPopUpButton) {
	mView = view;
	mMainPresetPopUpButton = presetPopUpButton;
	mMainPresetActionPopUpButton = presetActionPopUpButton;
	mNamingOptionPopUpButton = namingOptionPopUpButton;
	mOpenWithCheckBox = openWithCheckBox;
	mOpenWithApplicationPopUpButton = openWithApplicationPopUpButton;

	if (mMainPresetActionPopUpButton != nullptr) {
		QMenu& menu = mMainPresetActionPopUpButton->popUpMenu();
		menu.clear();
		mPresetActionMenu = &menu;
		mCreatePresetMenuItem = addEnabledItemWithTitleTargetActionKeyEquivalent(
		    menu, sPresetsLocalized("createPresetMenuItem"), this, "mainCreatePreset", "");
		mUpdatePresetMenu = new QMenu;
		mUpdatePresetMenuItem = addSubmenuWithTitle(menu, mUpdatePresetMenu, sPresetsLocalized("updatePresetMenuItem"));
		mManagePresetsMenuItem = addEnabledItemWithTitleTargetActionKeyEquivalent(
		    menu, sPresetsLocalized("managePresetsMenuItem"), this, "mainManagePresets", "");
		mCreateDropletMenuItem = addEnabledItemWithTitleTargetActionKeyEquivalent(
		    menu, sPresetsLocalized("createDropletMenuItem"), this, "mainCreateDroplet", "");
		QObject::connect(&menu, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(); });
		// A pull-down menu: its button keeps its own title whatever is chosen.
		QString title = sPresetsLocalized("presetActionTitle");
		mMainPresetActionPopUpButton->setText(title);
		QObject::connect(&menu, &QMenu::triggered, this, [this, title](QAction*) {
			if (mMainPresetActionPopUpButton == nullptr)
				return;
			mMainPresetActionPopUpButton->selectItem(nullptr);
			mMainPresetActionPopUpButton->setText(title);
		});
		menuNeedsUpdate();
	}
	if (mOpenWithCheckBox != nullptr)
		mOpenWithCheckBox->setText(sPresetsLocalized("openWithCheckBox"));
	reloadPresetPopUpButton();
	reloadOpenWithApplicationPopUpButton();
	updateNamingOptionPopUpButton();
}

void MediaAssetProcessSettingsPresetsUIHelper::setSettings(CMediaAssetProcessSettings* settings) {
	mSettings = settings;
	updatePresetPopUpButtonSelection();
	updateNamingOptionPopUpButton();
	updateOpenWithApplicationSelection();
}

bool MediaAssetProcessSettingsPresetsUIHelper::isPresetUsable(const CMediaAssetProcessSettingsPreset& preset) {
	const CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(preset.mFileMediaInfo.getFileTypeID());
	return (writeInfo != nullptr) && (writeInfo->getAudioCodecEncodingSettingsCount() > 0);
}

void MediaAssetProcessSettingsPresetsUIHelper::reloadPresetPopUpButton() {
	if (mMainPresetPopUpButton == nullptr)
		return;
	QMenu& menu = mMainPresetPopUpButton->popUpMenu();
	menu.clear();
	addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(menu, sPresetsLocalized("noPresetSelected"), this,
	                                                                  "mainSelectPreset", "", QVariant());
	UInt32 count = CMediaAssetProcessSettingsPreset::getPresetCount();
	for (UInt32 index = 0; index < count; index++) {
		const CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::getPresetAtIndex(index);
		if ((preset == nullptr) || !isPresetUsable(*preset))
			continue;
		// The item stands for the preset at that index of the list, which
		// stays so until the list changes and the pop-up is reloaded.
		addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(menu, sQString(preset->getName()), this,
		                                                                  "mainSelectPreset", "", QVariant(int(index)));
	}
	mMainPresetPopUpButton->selectItemAtIndex(0);
}

void MediaAssetProcessSettingsPresetsUIHelper::updatePresetPopUpButtonSelection() {
	if (mMainPresetPopUpButton == nullptr)
		return;
	int itemIndex = 0;
	if (mSettings != nullptr) {
		UInt32 count = CMediaAssetProcessSettingsPreset::getPresetCount();
		for (UInt32 index = 0; index < count; index++) {
			const CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::getPresetAtIndex(index);
			if ((preset == nullptr) || !(static_cast<const CMediaAssetProcessSettings&>(*preset) == *mSettings))
				continue;
			// The first equal preset decides, even when it has no item.
			for (int item = 1; item < mMainPresetPopUpButton->numberOfItems(); item++) {
				if (mMainPresetPopUpButton->itemAtIndex(item)->data() == QVariant(int(index)))
					itemIndex = item;
			}
			break;
		}
	}
	mMainPresetPopUpButton->selectItemAtIndex(itemIndex);
}

void MediaAssetProcessSettingsPresetsUIHelper::mainSelectPreset(QAction* item) {
	if ((item == nullptr) || (mSettings == nullptr) || !item->data().isValid())
		return;
	const CMediaAssetProcessSettingsPreset* preset =
	    CMediaAssetProcessSettingsPreset::getPresetAtIndex(UInt32(item->data().toInt()));
	if (preset == nullptr)
		return;
	// Every member, the destination format, folder and metadata source too.
	*mSettings = *preset;
	updatePresetPopUpButtonSelection();
	updateNamingOptionPopUpButton();
	updateOpenWithApplicationSelection();
	if (mListener != nullptr)
		mListener->presetsUIHelperDidApplyPreset(*this);
}

void MediaAssetProcessSettingsPresetsUIHelper::menuNeedsUpdate() {
	if (mPresetActionMenu == nullptr)
		return;
	UInt32 presetCount = CMediaAssetProcessSettingsPreset::getPresetCount();
	int selected = (mMainPresetPopUpButton != nullptr) ? mMainPresetPopUpButton->indexOfSelectedItem() : -1;
	// s <= 0: the settings equal no preset that has an item.
	mCreatePresetMenuItem->setEnabled(selected <= 0);
	mUpdatePresetMenuItem->setEnabled((presetCount > 0) && (selected <= 0));
	mUpdatePresetMenu->clear();
	for (UInt32 index = 0; index < presetCount; index++) {
		const CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::getPresetAtIndex(index);
		addEnabledItemWithTitleTargetActionKeyEquivalent(*mUpdatePresetMenu, sQString(preset->getName()), this,
		                                                 "mainUpdatePreset", "");
	}
	mManagePresetsMenuItem->setEnabled(presetCount > 0);
}

QWidget* MediaAssetProcessSettingsPresetsUIHelper::window() const {
	return (mView != nullptr) ? mView->window() : nullptr;
}

void MediaAssetProcessSettingsPresetsUIHelper::mainCreatePreset(QAction*) {
	if (!sServices().mBeginNewPresetNameSheet)
		return;
	QPointer<MediaAssetProcessSettingsPresetsUIHelper> helper(this);
	sServices().mBeginNewPresetNameSheet(window(), [helper](SInt32 returnCode, const QString& name) {
		if ((helper == nullptr) || (returnCode != 1))
			return;
		CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::createPreset();
		preset->setName(sCString(name));
		if (helper->mSettings != nullptr)
			preset->setSettings(*helper->mSettings);
		helper->reloadPresetPopUpButton();
		helper->updatePresetPopUpButtonSelection();
	});
}

void MediaAssetProcessSettingsPresetsUIHelper::mainUpdatePreset(QAction* item) {
	if ((item == nullptr) || (mUpdatePresetMenu == nullptr))
		return;
	// The item's place in the submenu is the preset's index in the list.
	int index = int(mUpdatePresetMenu->actions().indexOf(item));
	const CMediaAssetProcessSettingsPreset* preset =
	    (index >= 0) ? CMediaAssetProcessSettingsPreset::getPresetAtIndex(UInt32(index)) : nullptr;
	if (preset == nullptr)
		return;
	QList<SAlertTextReplacement> replacements{{"<PRESETNAME>", sQString(preset->getName())}};
	QPointer<MediaAssetProcessSettingsPresetsUIHelper> helper(this);
	showWindowModalAlertStyleWithStringsTable(
	    kAlertStyleInformational, kStringsTable, "updatePresetMessageText", "updatePresetInfoText",
	    "updatePresetButtonTitles", QString(), replacements, window(), [helper, index](SInt32 response, bool) {
		    if ((helper == nullptr) || (response != kAlertFirstButtonReturn) || (helper->mSettings == nullptr))
			    return;
		    CMediaAssetProcessSettingsPreset* chosen =
		        CMediaAssetProcessSettingsPreset::getPresetAtIndex(UInt32(index));
		    if (chosen == nullptr)
			    return;
		    chosen->setSettings(*helper->mSettings);
		    helper->reloadPresetPopUpButton();
		    helper->updatePresetPopUpButtonSelection();
	    });
}

void MediaAssetProcessSettingsPresetsUIHelper::mainManagePresets(QAction*) {
	if (!sServices().mBeginManagePresetsSheet)
		return;
	QPointer<MediaAssetProcessSettingsPresetsUIHelper> helper(this);
	sServices().mBeginManagePresetsSheet(window(), [helper](SInt32) {
		if (helper == nullptr)
			return;
		helper->reloadPresetPopUpButton();
		helper->updatePresetPopUpButtonSelection();
	});
}

void MediaAssetProcessSettingsPresetsUIHelper::mainCreateDroplet(QAction*) {
	if (sServices().mMakeDroplet && (mSettings != nullptr))
		sServices().mMakeDroplet(*mSettings, window());
}

void MediaAssetProcessSettingsPresetsUIHelper::updateNamingOptionPopUpButton() {
	if (mNamingOptionPopUpButton == nullptr)
		return;
	QMenu& menu = mNamingOptionPopUpButton->popUpMenu();
	menu.clear();
	for (const char* key : kNamingOptionTitleKeys)
		menu.addAction(sPresetsLocalized(key));
	// A user naming option (4 and above) has no item here: none is selected.
	if (mSettings != nullptr)
		mNamingOptionPopUpButton->selectItemAtIndex(mSettings->mNamingOption - 1);
}

void MediaAssetProcessSettingsPresetsUIHelper::reloadOpenWithApplicationPopUpButton() {
	if (mOpenWithApplicationPopUpButton == nullptr)
		return;
	QMenu& menu = mOpenWithApplicationPopUpButton->popUpMenu();
	menu.clear();
	UInt32 count = COpenWithApplicationsRegistry::getOpenWithApplicationCount();
	if (count == 0) {
		if (mOpenWithCheckBox != nullptr) {
			mOpenWithCheckBox->setChecked(false);
			mOpenWithCheckBox->setEnabled(false);
		}
		menu.addAction(sPresetsLocalized("openWithApplicationNoneAvailable"));
		mOpenWithApplicationPopUpButton->selectItemAtIndex(0);
		mOpenWithApplicationPopUpButton->setEnabled(false);
		return;
	}
	// Icons at the size of the menu font, as the menu's text.
	int iconSize = QFontInfo(QApplication::font("QMenu")).pixelSize();
	for (UInt32 index = 0; index < count; index++) {
		const CFolderX* application = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(index);
		QAction* item = menu.addAction(sApplicationTitle(*application));
		QIcon icon = sApplicationIcon(*application);
		if (!icon.isNull())
			item->setIcon(QIcon(icon.pixmap(iconSize, iconSize)));
	}
	// A pop-up shows one of its items: the record's application, else the
	// first. Without a selection the button went on showing the title it
	// had, "No application available" after the first application came, and
	// the settings took no application from it.
	mOpenWithApplicationPopUpButton->selectItemAtIndex(0);
	updateOpenWithApplicationSelection();
}

void MediaAssetProcessSettingsPresetsUIHelper::updateOpenWithApplicationSelection() {
	if ((mOpenWithApplicationPopUpButton == nullptr) || (mSettings == nullptr) ||
	    (mSettings->mOpenWithApp == nullptr) ||
	    !COpenWithApplicationsRegistry::applicationExists(*mSettings->mOpenWithApp))
		return;
	CString name = mSettings->mOpenWithApp->getName();
	UInt32 count = COpenWithApplicationsRegistry::getOpenWithApplicationCount();
	for (UInt32 index = 0; index < count; index++) {
		if (COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(index)->getName() == name) {
			mOpenWithApplicationPopUpButton->selectItemAtIndex(int(index));
			return;
		}
	}
}

void MediaAssetProcessSettingsPresetsUIHelper::openWithApplicationsChanged() {
	reloadOpenWithApplicationPopUpButton();
	// Open with is for one of the applications: it cannot be ticked while
	// the pop-up offers none.
	bool offered = COpenWithApplicationsRegistry::getOpenWithApplicationCount() > 0;
	if (mOpenWithCheckBox != nullptr)
		mOpenWithCheckBox->setEnabled(offered);
	if (mOpenWithApplicationPopUpButton != nullptr)
		mOpenWithApplicationPopUpButton->setEnabled(offered);
	updatePresetPopUpButtonSelection();
}
