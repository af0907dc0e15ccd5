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
#include <QPushButton>

namespace {

const QString kClassName = QStringLiteral("ForceSampleRateSettingsWindow");

// An uncompressed AIFF format with one audio track.
std::unique_ptr<CFileMediaInfo> sNewRateFormat() {
	auto format = std::make_unique<CFileMediaInfo>(nullptr);
	format->setFileTypeID(sFourCharCode("AIFF"));
	format->newAudioTrackMediaInfo()->setCodecTypeID(sFourCharCode("NONE"));
	return format;
}

// Gives the format the stored rate and has the chooser show it: a rate must
// be chosen (no unchanged bit depth, rate or channels), and the pull-up and
// pull-down choices are offered.
void sSetUpChooser(MediaFileFormatUIHelper& chooser, std::unique_ptr<CFileMediaInfo>& format, Float32 sampleRate) {
	if (format == nullptr)
		format = sNewRateFormat();
	format->getAudioTrackMediaInfoAtIndex(0)->setSampleRate(sampleRate);
	chooser.setupWithFileMediaInfo(format.get(), false, false, true, false);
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
	const HVStringsTable& strings = sOptionWindowStrings(kClassName);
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
	// Wide enough for the longest pull-up and pull-down texts.
	for (QWidget* field :
	     {static_cast<QWidget*>(ui.preSRCSampleRateTextField), static_cast<QWidget*>(ui.postSRCSampleRateTextField)})
		field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("Source adjusted 000")));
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
