/*
 * Drives a set of format pop-ups (file type, codec, bit depth, sample rate, channels) from a
 * CFileMediaInfo and writes the user's choices back into it. setupWithFileMediaInfo and
 * informFileMediaInfoChanged both run fillAll, which first trims the info to one audio track.
 * fillAll then fills each pop-up in order, because each depends on the selection above it. The
 * file type picks a write info, the write info picks the codec settings, and the codec settings
 * decide which bit depths, rates and channel counts are offered. Action handlers change the track,
 * pass it to the codec settings' makeLegal, refill the dependent pop-ups and notify the listener.
 * The sample rate is a menu tree with submenus plus an "other" item that opens a lazily built
 * dialog.
 */
#include "MediaFileFormatUIHelper.h"
#include "QtStrings.h"

#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "HVStringsTable.h"
#include "ui_MediaFileFormatUIHelper.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeMediaFileFormatUIHelperResources() {
	// The static flag makes the resource registration run once per process, however many helpers
	// are created.
	static bool sInitialized = false;
	if (sInitialized)
		return;
	sInitialized = true;
	Q_INIT_RESOURCE(MediaFileFormatUIHelper);
}

namespace {

// Name of the strings table that every localized key in this file is looked up in.
const QString kStringsTable = QStringLiteral("MediaFileFormatUIHelper");

QString sLocalized(const char* key) {
	return HVStringsTable::get(kStringsTable).localizedString(QString::fromUtf8(key));
}

// A rate shown with units: kHz with three decimals.
QString sRateWithUnits(double rate) {
	// E.g. 44100 becomes "44.100 kHz".
	return QString::number(rate / 1000.0, 'f', 3) + QStringLiteral(" kHz");
}

// The index of the combo box item carrying the tag; -1 when none does.
int sIndexOfTag(const QComboBox& popUpButton, int tag) {
	// Every item keeps its tag as item data, so lookup goes through findData rather than through
	// text.
	return popUpButton.findData(tag);
}

void sSetItemEnabled(QComboBox& popUpButton, int index, bool enabled) {
	// Enabling works only through a QStandardItemModel, which is the default model of a QComboBox;
	// with any other model the call does nothing.
	auto* model = dynamic_cast<QStandardItemModel*>(popUpButton.model());
	if ((model != nullptr) && (model->item(index) != nullptr))
		model->item(index)->setEnabled(enabled);
}

// The pull-up and pull-down submenus of absolute rates: a title key and the
// rates it holds; the first group is the standard menu's, all three the
// extended menu's.
struct SPullRateGroup {
	// Localization key of the submenu's title.
	const char* mTitleKey;
	// mFirst and mCount select a run of entries in kPullUpPullDownRates.
	size_t mFirst;
	size_t mCount;
};
// The groups are contiguous runs of eight (0 to 7, 8 to 15, 16 to 23), so the rates table must
// hold at least 24 entries.
constexpr SPullRateGroup kPullRateGroups[] = {
    {"pullUpDown48k", 0, 8},
    {"pullUpDown96k", 8, 8},
    {"pullUpDown192k", 16, 8},
};
// Title keys for the relative pull items, matched by index with kRelativePullTags.
constexpr const char* kRelativePullKeys[] = {"pullDown4", "pullDown01", "pullUp4", "pullUp01"};

// What the "unchanged" items are titled.
constexpr const char* kUnchangedBitsKey = "unchangedBits";
constexpr const char* kUnchangedSampleRateKey = "unchangedSampleRate";
constexpr const char* kUnchangedChannelsKey = "unchangedChannels";

} // namespace

// The other-rate dialog and its generated widgets; the QPointer reads as null once the dialog has
// been destroyed along with its owner window.
struct MediaFileFormatUIHelper::SOtherSampleRateSheet {
	QPointer<QDialog> mSheet;
	Ui::MediaFileFormatUIHelper mUi;
};

MediaFileFormatUIHelper::MediaFileFormatUIHelper(QObject* parent) : QObject(parent) {
	sInitializeMediaFileFormatUIHelperResources();
}

MediaFileFormatUIHelper::~MediaFileFormatUIHelper() {
	// Deleting through the QPointer does nothing when the dialog already went away with its parent
	// window.
	if (mOtherSampleRateSheet != nullptr)
		delete mOtherSampleRateSheet->mSheet;
	delete mOtherSampleRateSheet;
}

// Outlets

void MediaFileFormatUIHelper::setFileTypePopUpButton(QComboBox* popUpButton) {
	// Each setter stores the widget and connects to activated, which Qt emits only for user
	// choices, so the programmatic refills below never re-enter the handlers.
	mFileTypePopUpButton = popUpButton;
	if (popUpButton != nullptr)
		connect(popUpButton, &QComboBox::activated, this, [this](int) { fileTypeChanged(); });
}

void MediaFileFormatUIHelper::setFileTypeSettingsButton(QAbstractButton* button) {
	mFileTypeSettingsButton = button;
	if (button != nullptr)
		connect(button, &QAbstractButton::clicked, this, [this]() { fileTypeSettings(); });
}

void MediaFileFormatUIHelper::setCodecPopUpButton(QComboBox* popUpButton) {
	mCodecPopUpButton = popUpButton;
	if (popUpButton != nullptr)
		connect(popUpButton, &QComboBox::activated, this, [this](int) { codecChanged(); });
}

void MediaFileFormatUIHelper::setCodecSettingsButton(QAbstractButton* button) {
	mCodecSettingsButton = button;
	if (button != nullptr)
		connect(button, &QAbstractButton::clicked, this, [this]() { codecSettings(); });
}

void MediaFileFormatUIHelper::setBitDepthPopUpButton(QComboBox* popUpButton) {
	mBitDepthPopUpButton = popUpButton;
	if (popUpButton != nullptr)
		connect(popUpButton, &QComboBox::activated, this, [this](int) { bitDepthChanged(); });
}

void MediaFileFormatUIHelper::setSampleRatePopUpButton(QPushButton* popUpButton) {
	mSampleRatePopUpButton = popUpButton;
	// The rate button is a QPushButton carrying a menu; one is created when missing, because setup
	// fills that menu and dereferences it.
	if ((popUpButton != nullptr) && (popUpButton->menu() == nullptr))
		popUpButton->setMenu(new QMenu(popUpButton));
}

void MediaFileFormatUIHelper::setSampleRateTextField(QLabel* textField) {
	mSampleRateTextField = textField;
}

void MediaFileFormatUIHelper::setChannelsPopUpButton(QComboBox* popUpButton) {
	mChannelsPopUpButton = popUpButton;
	if (popUpButton != nullptr)
		connect(popUpButton, &QComboBox::activated, this, [this](int) { channelsChanged(); });
}

QDialog* MediaFileFormatUIHelper::sampleRateOtherSheet() const {
	// This and the accessors below return null until loadResourcesIfNotLoaded has built the
	// dialog, and again after the dialog is destroyed.
	return (mOtherSampleRateSheet != nullptr) ? mOtherSampleRateSheet->mSheet.data() : nullptr;
}

QLineEdit* MediaFileFormatUIHelper::sampleRateOtherSampleRateTextField() const {
	return (sampleRateOtherSheet() != nullptr) ? mOtherSampleRateSheet->mUi.sampleRateOtherSampleRateTextField
	                                           : nullptr;
}

QLabel* MediaFileFormatUIHelper::sampleRateOtherMessageTextField() const {
	return (sampleRateOtherSheet() != nullptr) ? mOtherSampleRateSheet->mUi.sampleRateOtherMessageTextField : nullptr;
}

QPushButton* MediaFileFormatUIHelper::sampleRateOtherOKButton() const {
	return (sampleRateOtherSheet() != nullptr) ? mOtherSampleRateSheet->mUi.sampleRateOtherOKButton : nullptr;
}

QPushButton* MediaFileFormatUIHelper::sampleRateOtherCancelButton() const {
	return (sampleRateOtherSheet() != nullptr) ? mOtherSampleRateSheet->mUi.sampleRateOtherCancelButton : nullptr;
}

// Set-up

void MediaFileFormatUIHelper::setupWithFileMediaInfo(CFileMediaInfo* fileMediaInfo, bool allowUnchangedBits,
                                                     bool allowUnchangedSampleRate, bool allowPullUpPullDownSampleRates,
                                                     bool allowUnchangedChannels) {
	// A null info is reported and leaves the previous setup in place.
	if (fileMediaInfo == nullptr) {
		CReportError(kNilValueError, CString("setting up the file format chooser"));
		return;
	}
	mAllowUnchangedBits = allowUnchangedBits;
	mAllowUnchangedSampleRate = allowUnchangedSampleRate;
	mAllowPullUpPullDownSampleRates = allowPullUpPullDownSampleRates;
	mAllowUnchangedChannels = allowUnchangedChannels;
	mFileMediaInfo = fileMediaInfo;
	fillAll();
}

void MediaFileFormatUIHelper::informFileMediaInfoChanged() {
	if (mFileMediaInfo != nullptr)
		fillAll();
}

void MediaFileFormatUIHelper::fillAll() {
	// A destination comes from a document, a preset or a droplet, so its
	// track count is not trusted: the chooser edits exactly one audio track.
	UInt32 trackCount = mFileMediaInfo->getAudioTrackMediaInfoCount();
	// E.g. zero tracks gets one default track added; three tracks keeps a copy of the first,
	// removes all three and re-adds that copy.
	if (trackCount == 0) {
		sLogWarning(CString("MediaFileFormatUIHelper - the destination has no audio track; a default track is added"));
		(void)mFileMediaInfo->newAudioTrackMediaInfo();
	} else if (trackCount > 1) {
		sLogWarning(CString("MediaFileFormatUIHelper - the destination has ") + CString(trackCount) +
		            CString(" audio tracks where one was expected; only the first is kept"));
		// The first track is copied into a local before every track is removed, then assigned into
		// a freshly added track.
		CAudioTrackMediaInfo first(nullptr);
		first = *mFileMediaInfo->getAudioTrackMediaInfoAtIndex(0);
		mFileMediaInfo->removeAllAudioTrackMediaInfos();
		*mFileMediaInfo->newAudioTrackMediaInfo() = first;
	}
	// The track pointer is fetched again on every fill, because the tracks may just have been
	// replaced.
	mAudioTrackMediaInfo = mFileMediaInfo->getAudioTrackMediaInfoAtIndex(0);
	// The order matters: each step reads the selection that the previous step set.
	setupFileTypePopUpButton();
	setupAudioCodecPopUpButton();
	setupAudioBitsPopUpButton();
	setupAudioSampleRatePopUpButton();
	setupAudioChannelsPopUpButton();
}

void MediaFileFormatUIHelper::setupFileTypePopUpButton() {
	// Reset first, so a write info from an earlier fill cannot survive a type that no longer
	// matches.
	mCurrentFileInfo = nullptr;
	OSType fileType = mFileMediaInfo->getFileTypeID();
	UInt32 count = CMediaFileRegistry::getWriteFileInfoCount();
	int selected = -1;
	if (mFileTypePopUpButton != nullptr)
		mFileTypePopUpButton->clear();
	for (UInt32 index = 0; index < count; index++) {
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfoAtIndex(index);
		if (writeInfo == nullptr)
			continue;
		if (mFileTypePopUpButton != nullptr)
			mFileTypePopUpButton->addItem(sQString(writeInfo->getName()));
		// Types without codec settings are listed but disabled, and the type-matching step never
		// selects them.
		if (writeInfo->getAudioCodecEncodingSettingsCount() == 0) {
			if (mFileTypePopUpButton != nullptr)
				sSetItemEnabled(*mFileTypePopUpButton, int(index), false);
			continue;
		}
		// Only the first writable entry whose type matches is selected.
		if ((mCurrentFileInfo == nullptr) && (writeInfo->getFileType() == fileType)) {
			mCurrentFileInfo = writeInfo;
			selected = int(index);
		}
	}
	// A type that is not written (a read-only type) shows the first type; the
	// destination keeps its type until the user picks one.
	if ((mCurrentFileInfo == nullptr) && (count > 0)) {
		mCurrentFileInfo = CMediaFileRegistry::getWriteFileInfoAtIndex(0);
		selected = 0;
	}
	if (mFileTypePopUpButton != nullptr)
		mFileTypePopUpButton->setCurrentIndex(selected);
	updateFileTypeSettingsButton();
}

void MediaFileFormatUIHelper::setupAudioCodecPopUpButton() {
	// Reset so that a codec from the previous file type cannot survive the refill.
	mCurrentAudioCodecEncodingSettings = nullptr;
	if (mCodecPopUpButton != nullptr)
		mCodecPopUpButton->clear();
	// With no file type, the codec pop-up stays empty and its settings button is disabled.
	if (mCurrentFileInfo == nullptr) {
		updateCodecSettingsButton();
		return;
	}
	OSType codecID = mAudioTrackMediaInfo->getCodecTypeID();
	UInt32 count = mCurrentFileInfo->getAudioCodecEncodingSettingsCount();
	int selected = -1;
	for (UInt32 index = 0; index < count; index++) {
		CAudioCodecEncodingSettings* settings = mCurrentFileInfo->getAudioCodecEncodingSettingsAtIndex(index);
		if (settings == nullptr)
			continue;
		if (mCodecPopUpButton != nullptr)
			mCodecPopUpButton->addItem(sQString(settings->getName()));
		// The first codec settings whose codec ID equals the track's is chosen.
		if ((mCurrentAudioCodecEncodingSettings == nullptr) && (settings->getCodecID() == codecID)) {
			mCurrentAudioCodecEncodingSettings = settings;
			selected = int(index);
		}
	}
	// Without a codec pop-up no default codec is chosen and the stored record is not touched, so
	// later pop-ups may find no settings and return early.
	if (mCodecPopUpButton == nullptr) {
		updateCodecSettingsButton();
		return;
	}
	// A matched codec keeps its stored record; otherwise the file type's default is used, then the
	// first codec, and the track's record is cleared before it is stored afresh.
	if (mCurrentAudioCodecEncodingSettings != nullptr) {
		// Brings the stored record to the codec's current layout.
		getAudioCodecSettings(true, false);
	} else {
		mCurrentAudioCodecEncodingSettings = mCurrentFileInfo->getDefaultAudioCodecEncodingSettings();
		if ((mCurrentAudioCodecEncodingSettings == nullptr) && (count > 0))
			mCurrentAudioCodecEncodingSettings = mCurrentFileInfo->getAudioCodecEncodingSettingsAtIndex(0);
		if (mCurrentAudioCodecEncodingSettings != nullptr) {
			// The track takes the fallback codec's ID, so the info matches what the pop-up shows.
			mAudioTrackMediaInfo->setCodecTypeID(mCurrentAudioCodecEncodingSettings->getCodecID());
			getAudioCodecSettings(false, false);
			// The index is found by comparing pointers, because the fallback was chosen without
			// matching any codec ID.
			for (UInt32 index = 0; index < count; index++)
				if (mCurrentFileInfo->getAudioCodecEncodingSettingsAtIndex(index) == mCurrentAudioCodecEncodingSettings)
					selected = int(index);
		}
	}
	mCodecPopUpButton->setCurrentIndex(selected);
	updateCodecSettingsButton();
}

void MediaFileFormatUIHelper::setupAudioBitsPopUpButton() {
	if ((mBitDepthPopUpButton == nullptr) || (mCurrentAudioCodecEncodingSettings == nullptr))
		return;
	QComboBox& popUpButton = *mBitDepthPopUpButton;
	const CAudioCodecEncodingSettings& settings = *mCurrentAudioCodecEncodingSettings;
	popUpButton.clear();
	// The "unchanged" item carries tag 0.
	if (mAllowUnchangedBits && settings.mSupportsUnchangedBits) {
		loadResourcesIfNotLoaded();
		popUpButton.addItem(sLocalized(kUnchangedBitsKey), 0);
	}
	for (UInt32 index = 0; index < settings.getBitsCount(); index++) {
		CString menuText;
		UInt8 bits = settings.getBitsAtIndex(index, &menuText);
		popUpButton.addItem(sQString(menuText), int(bits));
	}
	// E.g. a track depth of 24 with items 16 and 24 selects the 24 item; a depth of 20 selects
	// index 0 and writes that item's tag to the track, which is 0 when "unchanged" is listed.
	int selected = sIndexOfTag(popUpButton, int(mAudioTrackMediaInfo->getBitDepth()));
	if ((selected < 0) && (popUpButton.count() > 0)) {
		selected = 0;
		mAudioTrackMediaInfo->setBitDepth(UInt8(popUpButton.itemData(0).toInt()));
	}
	popUpButton.setCurrentIndex(selected);
}

// Each action carries its tag as data and is wired to sampleRateChanged, so the same handler
// serves items at every level of the menu tree.
QAction* MediaFileFormatUIHelper::addSampleRateItem(QMenu& menu, const QString& title, int tag) {
	QAction* item = menu.addAction(title);
	item->setData(tag);
	connect(item, &QAction::triggered, this, [this, item]() { sampleRateChanged(item); });
	return item;
}

void MediaFileFormatUIHelper::setupAudioSampleRatePopUpButton() {
	if ((mSampleRatePopUpButton == nullptr) || (mCurrentAudioCodecEncodingSettings == nullptr))
		return;
	const CAudioCodecEncodingSettings& settings = *mCurrentAudioCodecEncodingSettings;
	QMenu& menu = *mSampleRatePopUpButton->menu();
	menu.clear();
	// The menu was just cleared, so the old selected action must not be kept.
	mSampleRateSelectedItem = nullptr;
	if (mAllowUnchangedSampleRate && settings.mSupportsUnchangedSampleRate) {
		loadResourcesIfNotLoaded();
		addSampleRateItem(menu, sLocalized(kUnchangedSampleRateKey), 0);
		menu.addSeparator();
	}
	for (UInt32 index = 0; index < settings.getSampleRateCount(); index++) {
		CString menuText;
		Float32 sampleRate = settings.getSampleRateAtIndex(index, &menuText);
		// The tag is the rate truncated to an integer, e.g. 44100.0 becomes 44100.
		addSampleRateItem(menu, sQString(menuText), int(sampleRate));
	}
	if (mAllowPullUpPullDownSampleRates && settings.mSupportsPullUpPullDownSampleRates) {
		loadResourcesIfNotLoaded();
		menu.addSeparator();
		QMenu* relative = menu.addMenu(sLocalized("pullUpDownSource"));
		for (size_t index = 0; index < std::size(kRelativePullTags); index++)
			addSampleRateItem(*relative, sLocalized(kRelativePullKeys[index]), kRelativePullTags[index]);
		// The extended menu adds the groups above 64 kHz.
		size_t groupCount = settings.mSupportsSampleRatesAbove64k ? std::size(kPullRateGroups) : 1;
		// groupCount is 1 or 3, so only the first group appears without support for rates above 64
		// kHz.
		for (size_t group = 0; group < groupCount; group++) {
			QMenu* submenu = menu.addMenu(sLocalized(kPullRateGroups[group].mTitleKey));
			for (size_t index = 0; index < kPullRateGroups[group].mCount; index++) {
				// E.g. group 1 reads entries 8 through 15.
				int rate = kPullUpPullDownRates[kPullRateGroups[group].mFirst + index];
				addSampleRateItem(*submenu, sRateWithUnits(rate), rate);
			}
		}
	}
	// The "other" item is appended after everything else, behind a separator.
	if (settings.mSupportsOtherSampleRate) {
		loadResourcesIfNotLoaded();
		menu.addSeparator();
		addSampleRateItem(menu, sLocalized("otherSampleRate"), kOtherSampleRateTag);
	}

	// Fallback order: the track's rate anywhere in the tree, then the "other" item, then the first
	// plain top-level item, whose tag is written to the track.
	if (!selectSampleRateItemDeepWithTag(trackSampleRateTag())) {
		if (settings.mSupportsOtherSampleRate)
			(void)selectSampleRateItemDeepWithTag(kOtherSampleRateTag);
		else {
			const QList<QAction*> items = menu.actions();
			auto first = std::find_if(items.begin(), items.end(),
			                          [](QAction* item) { return !item->isSeparator() && (item->menu() == nullptr); });
			if (first != items.end()) {
				selectSampleRateItem(*first);
				mAudioTrackMediaInfo->setSampleRate(Float32((*first)->data().toInt()));
			}
		}
	}
	updateSampleRateTextField();
}

void MediaFileFormatUIHelper::setupAudioChannelsPopUpButton() {
	if ((mChannelsPopUpButton == nullptr) || (mCurrentAudioCodecEncodingSettings == nullptr))
		return;
	QComboBox& popUpButton = *mChannelsPopUpButton;
	const CAudioCodecEncodingSettings& settings = *mCurrentAudioCodecEncodingSettings;
	popUpButton.clear();
	if (mAllowUnchangedChannels && settings.mSupportsUnchangedChannels) {
		loadResourcesIfNotLoaded();
		popUpButton.addItem(sLocalized(kUnchangedChannelsKey), 0);
	}
	for (UInt32 index = 0; index < settings.getChannelMapCount(); index++) {
		CString menuText;
		UInt16 channels = settings.getChannelMapAtIndex(index, &menuText);
		popUpButton.addItem(sQString(menuText), int(channels));
	}
	// Same selection and fallback as for bit depth: an unlisted channel count selects the first
	// item and writes that item's tag to the track.
	int selected = sIndexOfTag(popUpButton, int(mAudioTrackMediaInfo->getChannels()));
	if ((selected < 0) && (popUpButton.count() > 0)) {
		selected = 0;
		mAudioTrackMediaInfo->setChannels(UInt16(popUpButton.itemData(0).toInt()));
	}
	popUpButton.setCurrentIndex(selected);
}

void MediaFileFormatUIHelper::loadResourcesIfNotLoaded() {
	// Builds the other-rate dialog once, as a child of the file type pop-up's window when one is
	// set; the texts in the .ui file are localization keys, translated here.
	if (mOtherSampleRateSheet == nullptr) {
		mOtherSampleRateSheet = new SOtherSampleRateSheet;
		QWidget* owner = (mFileTypePopUpButton != nullptr) ? mFileTypePopUpButton->window() : nullptr;
		auto* sheet = new QDialog(owner);
		mOtherSampleRateSheet->mSheet = sheet;
		Ui::MediaFileFormatUIHelper& ui = mOtherSampleRateSheet->mUi;
		ui.setupUi(sheet);
		for (QLabel* label :
		     {ui.sampleRateOtherTitleTextField, ui.sampleRateOtherUnitsTextField, ui.sampleRateOtherMessageTextField})
			label->setText(sLocalized(label->text().toUtf8().constData()));
		for (QPushButton* button : {ui.sampleRateOtherOKButton, ui.sampleRateOtherCancelButton})
			button->setText(sLocalized(button->text().toUtf8().constData()));
		sheet->setWindowTitle(sLocalized("otherSampleRateTitle"));
		// Validation runs again on every edit, so the OK button and the message follow the text as
		// it is typed.
		connect(ui.sampleRateOtherSampleRateTextField, &QLineEdit::textChanged, this,
		        [this]() { controlTextDidChange(); });
		connect(ui.sampleRateOtherOKButton, &QPushButton::clicked, this, [this]() { sampleRateOtherSheetOK(); });
		connect(ui.sampleRateOtherCancelButton, &QPushButton::clicked, this,
		        [this]() { sampleRateOtherSheetCancel(); });
		// Closing the sheet by other means than its buttons is a Cancel.
		connect(sheet, &QDialog::rejected, this, [this]() {
			// The visibility check keeps a rejection that arrives after endOtherSampleRateSheet
			// has hidden the dialog from counting as a second Cancel.
			if ((sampleRateOtherSheet() != nullptr) && sampleRateOtherSheet()->isVisible())
				sampleRateOtherSheetCancel();
		});
	}
	// The adjust-source string is loaded once and stays empty when the table lacks its key.
	if (!mAdjustSourceStringLoaded) {
		mAdjustSourceStringLoaded = true;
		const HVStringsTable& strings = HVStringsTable::get(kStringsTable);
		mAdjustSourceString =
		    strings.contains(QStringLiteral("adjustSourceText")) ? sLocalized("adjustSourceText") : QString();
	}
}

// Selection of the sample rate pop-up

int MediaFileFormatUIHelper::trackSampleRateTag() const {
	// Truncated to an integer so it can be compared with the menu tags.
	return int(mAudioTrackMediaInfo->getSampleRate(false));
}

int MediaFileFormatUIHelper::selectedSampleRateTag() const {
	// Returns 0 with nothing selected, and also when the selection is a submenu's holder item, as
	// after picking a pull rate.
	if ((mSampleRateSelectedItem == nullptr) || (mSampleRateSelectedItem->menu() != nullptr))
		return 0;
	return mSampleRateSelectedItem->data().toInt();
}

namespace {

// The item with the tag in the menu or its submenus, and the top-level item
// that holds it (itself, or its submenu's item).
QAction* sFindItemWithTag(QMenu& menu, int tag, QAction*& topLevelItem, bool isTopLevel) {
	// Depth-first search: topLevelItem is set only by the outermost call, to the top-level action
	// on the path to the match.
	for (QAction* item : menu.actions()) {
		if (item->isSeparator())
			continue;
		if (item->menu() != nullptr) {
			QAction* found = sFindItemWithTag(*item->menu(), tag, topLevelItem, false);
			if (found != nullptr) {
				if (isTopLevel)
					topLevelItem = item;
				return found;
			}
			continue;
		}
		// Requiring valid data keeps untagged actions, whose toInt is 0, from matching tag 0
		// ("unchanged").
		if (item->data().isValid() && (item->data().toInt() == tag)) {
			if (isTopLevel)
				topLevelItem = item;
			return item;
		}
	}
	return nullptr;
}

// Marks the chosen rate, and the submenu's item above it, with a check mark
// in the menu tree; every other item loses its mark.
void sMarkChosenItems(QMenu& menu, const QAction* chosen, const QAction* topLevelItem) {
	for (QAction* item : menu.actions()) {
		if (item->isSeparator())
			continue;
		if (item->menu() != nullptr)
			sMarkChosenItems(*item->menu(), chosen, topLevelItem);
		bool marked = (item == chosen) || (item == topLevelItem);
		// Only the marked items are made checkable, so the rest show no check box at all.
		item->setCheckable(marked);
		item->setChecked(marked);
	}
}

} // namespace

bool MediaFileFormatUIHelper::selectSampleRateItemDeepWithTag(int tag) {
	if (mSampleRatePopUpButton == nullptr)
		return false;
	QAction* topLevelItem = nullptr;
	QAction* found = sFindItemWithTag(*mSampleRatePopUpButton->menu(), tag, topLevelItem, true);
	if (found == nullptr)
		return false;
	// The button shows the top-level item's title, which is the submenu's title for a nested rate;
	// the nested item is then marked as well.
	selectSampleRateItem(topLevelItem);
	sMarkChosenItems(*mSampleRatePopUpButton->menu(), found, topLevelItem);
	return true;
}

void MediaFileFormatUIHelper::selectSampleRateItem(QAction* item) {
	mSampleRateSelectedItem = item;
	if (mSampleRatePopUpButton != nullptr) {
		mSampleRatePopUpButton->setText((item != nullptr) ? item->text() : QString());
		sMarkChosenItems(*mSampleRatePopUpButton->menu(), item, item);
	}
}

void MediaFileFormatUIHelper::updateSampleRateTextField() {
	if (mSampleRateTextField == nullptr)
		return;
	// Text shown: the exact rate for the "other" item; the adjust-source text for a relative tag;
	// the rate for an absolute pull rate; otherwise, including rate 0, nothing.
	Float32 sampleRate = mAudioTrackMediaInfo->getSampleRate(false);
	int rate = int(sampleRate);
	QString text;
	if (selectedSampleRateTag() == kOtherSampleRateTag)
		text = sRateWithUnits(sampleRate);
	else if (rate == 0)
		text = QString();
	else if (std::find(std::begin(kRelativePullTags), std::end(kRelativePullTags), rate) !=
	         std::end(kRelativePullTags)) {
		loadResourcesIfNotLoaded();
		text = mAdjustSourceString;
	} else if (std::find(std::begin(kPullUpPullDownRates), std::end(kPullUpPullDownRates), rate) !=
	           std::end(kPullUpPullDownRates))
		text = sRateWithUnits(sampleRate);
	mSampleRateTextField->setText(text);
}

// Settings records

void MediaFileFormatUIHelper::getFileSettings(bool useCurrent, bool displayUI) {
	// When useCurrent is false, the record is cleared first so the settings procedure starts from
	// defaults; displayUI chooses dialog mode or silent store mode.
	if (!useCurrent)
		mFileMediaInfo->setFileSettings(CData());
	// Without a settings procedure, a cleared record simply stays empty.
	if ((mCurrentFileInfo == nullptr) || (mCurrentFileInfo->getSettingsUIProc() == nullptr))
		return;
	SMediaFileSettingsUIInfo info;
	info.mFileMediaInfo = mFileMediaInfo;
	mCurrentFileInfo->getSettingsUIProc()(info, displayUI ? CAudioCodecEncodingSettings::kSettingsUIModeDialog
	                                                      : CAudioCodecEncodingSettings::kSettingsUIModeStore);
}

void MediaFileFormatUIHelper::getAudioCodecSettings(bool useCurrent, bool displayUI) {
	// Same scheme as getFileSettings, applied to the track's codec record.
	if (!useCurrent)
		mAudioTrackMediaInfo->setCodecSettings(CData());
	if ((mCurrentAudioCodecEncodingSettings == nullptr) ||
	    (mCurrentAudioCodecEncodingSettings->mSettingsUIProc == nullptr))
		return;
	SAudioCodecSettingsUIInfo info;
	info.mFileMediaInfo = mFileMediaInfo;
	info.mAudioTrackMediaInfo = mAudioTrackMediaInfo;
	mCurrentAudioCodecEncodingSettings->mSettingsUIProc(info, displayUI
	                                                              ? CAudioCodecEncodingSettings::kSettingsUIModeDialog
	                                                              : CAudioCodecEncodingSettings::kSettingsUIModeStore);
}

void MediaFileFormatUIHelper::updateFileTypeSettingsButton() {
	if (mFileTypeSettingsButton != nullptr)
		mFileTypeSettingsButton->setEnabled((mCurrentFileInfo != nullptr) &&
		                                    (mCurrentFileInfo->getSettingsUIProc() != nullptr));
}

void MediaFileFormatUIHelper::updateCodecSettingsButton() {
	if (mCodecSettingsButton != nullptr)
		mCodecSettingsButton->setEnabled((mCurrentAudioCodecEncodingSettings != nullptr) &&
		                                 (mCurrentAudioCodecEncodingSettings->mSettingsUIProc != nullptr));
}

void MediaFileFormatUIHelper::tellListener() {
	// Called once at the end of each user-driven change.
	if (mListener != nullptr)
		mListener->mediaFileFormatUIHelperFileMediaInfoChanged(*this);
}

// Actions

void MediaFileFormatUIHelper::fileTypeChanged() {
	if ((mFileMediaInfo == nullptr) || (mFileTypePopUpButton == nullptr))
		return;
	int index = mFileTypePopUpButton->currentIndex();
	// The index is bounds-checked against the registry count before the lookup.
	CMediaFileWriteInfo* writeInfo = ((index >= 0) && (UInt32(index) < CMediaFileRegistry::getWriteFileInfoCount()))
	                                     ? CMediaFileRegistry::getWriteFileInfoAtIndex(UInt32(index))
	                                     : nullptr;
	if (writeInfo == nullptr) {
		CReportError(kNilValueError, CString("choosing a file type"));
		return;
	}
	// Picking the type already shown does nothing and keeps its settings.
	if (writeInfo == mCurrentFileInfo)
		return;
	mCurrentFileInfo = writeInfo;
	// A new type resets the file settings and the codec record, then refills the dependent pop-ups
	// in dependency order.
	mFileMediaInfo->setFileTypeID(writeInfo->getFileType());
	getFileSettings(false, false);
	mAudioTrackMediaInfo->setCodecSettings(CData());
	updateFileTypeSettingsButton();
	setupAudioCodecPopUpButton();
	setupAudioBitsPopUpButton();
	setupAudioSampleRatePopUpButton();
	setupAudioChannelsPopUpButton();
	tellListener();
}

void MediaFileFormatUIHelper::fileTypeSettings() {
	if (mFileMediaInfo == nullptr)
		return;
	getFileSettings(true, true);
	tellListener();
}

void MediaFileFormatUIHelper::codecChanged() {
	if ((mFileMediaInfo == nullptr) || (mCodecPopUpButton == nullptr) || (mCurrentFileInfo == nullptr))
		return;
	int index = mCodecPopUpButton->currentIndex();
	CAudioCodecEncodingSettings* settings =
	    ((index >= 0) && (UInt32(index) < mCurrentFileInfo->getAudioCodecEncodingSettingsCount()))
	        ? mCurrentFileInfo->getAudioCodecEncodingSettingsAtIndex(UInt32(index))
	        : nullptr;
	if (settings == nullptr) {
		CReportError(kNilValueError, CString("choosing a codec"));
		return;
	}
	// Re-choosing the shown codec keeps its record.
	if (settings == mCurrentAudioCodecEncodingSettings)
		return;
	mCurrentAudioCodecEncodingSettings = settings;
	mAudioTrackMediaInfo->setCodecTypeID(settings->getCodecID());
	// A new codec starts its record from defaults.
	getAudioCodecSettings(false, false);
	updateCodecSettingsButton();
	setupAudioBitsPopUpButton();
	setupAudioSampleRatePopUpButton();
	setupAudioChannelsPopUpButton();
	tellListener();
}

void MediaFileFormatUIHelper::codecSettings() {
	if (mFileMediaInfo == nullptr)
		return;
	getAudioCodecSettings(true, true);
	tellListener();
}

void MediaFileFormatUIHelper::bitDepthChanged() {
	if ((mFileMediaInfo == nullptr) || (mBitDepthPopUpButton == nullptr) ||
	    (mCurrentAudioCodecEncodingSettings == nullptr) || (mBitDepthPopUpButton->currentIndex() < 0))
		return;
	// currentData is the item's tag, which is 0 for the "unchanged" item.
	mAudioTrackMediaInfo->setBitDepth(UInt8(mBitDepthPopUpButton->currentData().toInt()));
	// The codec settings get to check the track after every single-field change.
	mCurrentAudioCodecEncodingSettings->makeLegal(*mAudioTrackMediaInfo);
	tellListener();
}

void MediaFileFormatUIHelper::channelsChanged() {
	if ((mFileMediaInfo == nullptr) || (mChannelsPopUpButton == nullptr) ||
	    (mCurrentAudioCodecEncodingSettings == nullptr) || (mChannelsPopUpButton->currentIndex() < 0))
		return;
	mAudioTrackMediaInfo->setChannels(UInt16(mChannelsPopUpButton->currentData().toInt()));
	mCurrentAudioCodecEncodingSettings->makeLegal(*mAudioTrackMediaInfo);
	tellListener();
}

void MediaFileFormatUIHelper::sampleRateChanged(QAction* item) {
	if ((mFileMediaInfo == nullptr) || (item == nullptr) || (mCurrentAudioCodecEncodingSettings == nullptr))
		return;
	int tag = item->data().toInt();
	// The "other" item opens the dialog window-modal and returns at once; the outcome arrives
	// through the OK and Cancel handlers.
	if (tag == kOtherSampleRateTag) {
		loadResourcesIfNotLoaded();
		// The other-rate item shows as chosen while its sheet is open.
		selectSampleRateItem(item);
		QDialog* sheet = sampleRateOtherSheet();
		sampleRateOtherSampleRateTextField()->setText(QString::number(trackSampleRateTag()));
		// Validates the prefilled rate, so the OK button's state matches the text from the start.
		controlTextDidChange();
		sheet->setWindowModality(Qt::WindowModal);
		sheet->open();
		return;
	}
	mAudioTrackMediaInfo->setSampleRate(Float32(tag));
	mCurrentAudioCodecEncodingSettings->makeLegal(*mAudioTrackMediaInfo);
	// A deep lookup by tag finds the item together with its submenu holder; if that fails, the
	// triggered item itself is selected.
	if (!selectSampleRateItemDeepWithTag(tag))
		selectSampleRateItem(item);
	updateSampleRateTextField();
	tellListener();
}

bool MediaFileFormatUIHelper::isValidOtherSampleRate(int rate) const {
	// E.g. 96000 is accepted only when the codec supports rates above 64 kHz; 65535 is always
	// accepted; 0 or non-numeric text (toInt gives 0) is always rejected.
	constexpr int kHighestStandardRate = 65536;
	bool above64k = (mCurrentAudioCodecEncodingSettings != nullptr) &&
	                mCurrentAudioCodecEncodingSettings->mSupportsSampleRatesAbove64k;
	return (rate >= 1) && ((rate < kHighestStandardRate) || above64k);
}

void MediaFileFormatUIHelper::controlTextDidChange() {
	if (sampleRateOtherSheet() == nullptr)
		return;
	// The message is shown only while the text is invalid.
	bool valid = isValidOtherSampleRate(sampleRateOtherSampleRateTextField()->text().trimmed().toInt());
	sampleRateOtherMessageTextField()->setVisible(!valid);
	sampleRateOtherOKButton()->setEnabled(valid);
}

void MediaFileFormatUIHelper::endOtherSampleRateSheet(int code) {
	QDialog* sheet = sampleRateOtherSheet();
	if ((sheet != nullptr) && sheet->isVisible()) {
		// Hidden first, so that the dialog's own rejection does not come back
		// as a Cancel.
		sheet->hide();
		// Result 1 stands for OK and 0 for Cancel.
		sheet->setResult(code);
	}
}

void MediaFileFormatUIHelper::sampleRateOtherSheetOK() {
	if ((sampleRateOtherSheet() == nullptr) || (mCurrentAudioCodecEncodingSettings == nullptr))
		return;
	// The rate is validated again here, independently of the enabled state of the OK button.
	int rate = sampleRateOtherSampleRateTextField()->text().trimmed().toInt();
	if (!isValidOtherSampleRate(rate))
		return;
	mAudioTrackMediaInfo->setSampleRate(Float32(rate));
	mCurrentAudioCodecEncodingSettings->makeLegal(*mAudioTrackMediaInfo);
	// Leaves the other-rate item selected when no item carries the rate.
	(void)selectSampleRateItemDeepWithTag(trackSampleRateTag());
	updateSampleRateTextField();
	tellListener();
	endOtherSampleRateSheet(1);
}

void MediaFileFormatUIHelper::sampleRateOtherSheetCancel() {
	if (sampleRateOtherSheet() == nullptr)
		return;
	// Cancel leaves the track unchanged and reselects its rate, or leaves the "other" item
	// selected when no item carries that rate.
	if (!selectSampleRateItemDeepWithTag(trackSampleRateTag()))
		(void)selectSampleRateItemDeepWithTag(kOtherSampleRateTag);
	updateSampleRateTextField();
	endOtherSampleRateSheet(0);
}
