#include "ForceSampleRateSettingsWindow.h"

#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaAssetProcessSettings.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "MediaFileFormatUIHelper.h"
#include "OptionWindowResources.h"
#include "OptionWindowSupport.h"
#include "RadioMatrix.h"
#include "ui_ForceSampleRateSettingsWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kForceSampleRateClassName = QStringLiteral("ForceSampleRateSettingsWindow");

// An uncompressed AIFF format with one audio track.
std::unique_ptr<CFileMediaInfo> sNewRateFormat() {
	auto format = std::make_unique<CFileMediaInfo>(nullptr);
	format->setFileTypeID(sFourCharCode("AIFF"));
	format->newAudioTrackMediaInfo()->setCodecTypeID(sFourCharCode("NONE"));
	return format;
}

// The texts of the menu's items and of its submenus' items; the submenus'
// own titles go to the titles.
void sAddItemTexts(const QMenu& menu, QStringList& texts, QStringList& submenuTitles) {
	for (const QAction* item : menu.actions()) {
		if (item->isSeparator())
			continue;
		if (item->menu() != nullptr) {
			submenuTitles.append(item->text());
			sAddItemTexts(*item->menu(), texts, submenuTitles);
		} else
			texts.append(item->text());
	}
}

// Gives the format the stored rate and has the chooser show it: a rate must
// be chosen (no unchanged bit depth, rate or channels), and the pull-up and
// pull-down choices are offered. The rate button and the text beside it are
// then made wide enough for any item, so that choosing one never moves or
// cuts the controls.
void sSetUpChooser(MediaFileFormatUIHelper& chooser, std::unique_ptr<CFileMediaInfo>& format, Float32 sampleRate) {
	if (format == nullptr)
		format = sNewRateFormat();
	format->getAudioTrackMediaInfoAtIndex(0)->setSampleRate(sampleRate);
	chooser.setupWithFileMediaInfo(format.get(), false, false, true, false);

	QPushButton* button = chooser.sampleRatePopUpButton();
	QLabel* textField = chooser.sampleRateTextField();
	if ((button == nullptr) || (button->menu() == nullptr) || (textField == nullptr))
		return;
	// The button shows a rate item or the title of the submenu holding the
	// chosen item; the text beside it a rate or the relative code's text.
	QStringList texts;
	QStringList submenuTitles;
	sAddItemTexts(*button->menu(), texts, submenuTitles);
	const QString shown = button->text();
	int buttonWidth = 0;
	for (const QString& text : texts + submenuTitles) {
		button->setText(text);
		buttonWidth = std::max(buttonWidth, button->sizeHint().width());
	}
	button->setText(shown);
	button->setMinimumWidth(buttonWidth);
	int textWidth = textField->fontMetrics().horizontalAdvance(textField->text());
	for (const QString& text : texts)
		textWidth = std::max(textWidth, textField->fontMetrics().horizontalAdvance(text));
	textField->setMinimumWidth(textWidth);
}

} // namespace

class ForceSampleRateSettingsWindowInternals {
public:
	Ui::ForceSampleRateSettingsWindow mUi;
	RadioMatrix* mMatrix = nullptr;
	MediaFileFormatUIHelper* mPreSRCFileFormatUIHelper = nullptr;
	MediaFileFormatUIHelper* mPostSRCFileFormatUIHelper = nullptr;
	std::unique_ptr<CFileMediaInfo> mPreSRCFileMediaInfo;
	std::unique_ptr<CFileMediaInfo> mPostSRCFileMediaInfo;
};

ForceSampleRateSettingsWindow::ForceSampleRateSettingsWindow(QWidget* parent)
    : OptionWindow(parent), mInternals(std::make_unique<ForceSampleRateSettingsWindowInternals>()) {
	Ui::ForceSampleRateSettingsWindow& ui = mInternals->mUi;
	ui.setupUi(contentView());
	const HVStringsTable& strings = sOptionWindowStrings(kForceSampleRateClassName);
	sLocalizeTexts(*contentView(), strings);
	setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));

	mInternals->mMatrix = new RadioMatrix(this);
	mInternals->mMatrix->setRows({ui.matrixRow0, ui.matrixRow1});
	// Each chooser is handed only its sample rate controls; the file type,
	// codec, bit depth and channels of its format stay as made.
	mInternals->mPreSRCFileFormatUIHelper = new MediaFileFormatUIHelper(this);
	mInternals->mPreSRCFileFormatUIHelper->setSampleRatePopUpButton(ui.preSRCSampleRatePopUpButton);
	mInternals->mPreSRCFileFormatUIHelper->setSampleRateTextField(ui.preSRCSampleRateTextField);
	mInternals->mPostSRCFileFormatUIHelper = new MediaFileFormatUIHelper(this);
	mInternals->mPostSRCFileFormatUIHelper->setSampleRatePopUpButton(ui.postSRCSampleRatePopUpButton);
	mInternals->mPostSRCFileFormatUIHelper->setSampleRateTextField(ui.postSRCSampleRateTextField);
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

ForceSampleRateSettingsWindow::~ForceSampleRateSettingsWindow() = default;

void ForceSampleRateSettingsWindow::setupUIWithSettings(CMediaAssetProcessSettings& settings) {
	ForceSampleRateSettingsWindowInternals& internals = *mInternals;
	internals.mMatrix->selectRow(sRowForStoredValue(settings.mForceSampleRateOption, internals.mMatrix->rowCount()));
	// Both choosers start from the stored rate.
	sSetUpChooser(*internals.mPreSRCFileFormatUIHelper, internals.mPreSRCFileMediaInfo,
	              settings.mForceSampleRateSampleRate);
	sSetUpChooser(*internals.mPostSRCFileFormatUIHelper, internals.mPostSRCFileMediaInfo,
	              settings.mForceSampleRateSampleRate);
	sFitToLayout(*contentView());
	resize(size().expandedTo(sizeHint()));
}

void ForceSampleRateSettingsWindow::collectUIToSettings(CMediaAssetProcessSettings& settings) {
	ForceSampleRateSettingsWindowInternals& internals = *mInternals;
	bool post = internals.mMatrix->selectedRow() != 0;
	settings.mForceSampleRateOption =
	    post ? CMediaAssetProcessSettings::kForceSampleRatePostSRC : CMediaAssetProcessSettings::kForceSampleRatePreSRC;
	const CFileMediaInfo* format = post ? internals.mPostSRCFileMediaInfo.get() : internals.mPreSRCFileMediaInfo.get();
	if (format != nullptr)
		settings.mForceSampleRateSampleRate = format->getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false);
}

QAbstractButton* ForceSampleRateSettingsWindow::okButton() const {
	return mInternals->mUi.okButton;
}
QAbstractButton* ForceSampleRateSettingsWindow::cancelButton() const {
	return mInternals->mUi.cancelButton;
}
RadioMatrix* ForceSampleRateSettingsWindow::matrix() const {
	return mInternals->mMatrix;
}
MediaFileFormatUIHelper* ForceSampleRateSettingsWindow::preSRCFileFormatUIHelper() const {
	return mInternals->mPreSRCFileFormatUIHelper;
}
MediaFileFormatUIHelper* ForceSampleRateSettingsWindow::postSRCFileFormatUIHelper() const {
	return mInternals->mPostSRCFileFormatUIHelper;
}
CFileMediaInfo* ForceSampleRateSettingsWindow::preSRCFileMediaInfo() const {
	return mInternals->mPreSRCFileMediaInfo.get();
}
CFileMediaInfo* ForceSampleRateSettingsWindow::postSRCFileMediaInfo() const {
	return mInternals->mPostSRCFileMediaInfo.get();
}
