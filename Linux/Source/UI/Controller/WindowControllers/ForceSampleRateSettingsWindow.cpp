#include "ForceSampleRateSettingsWindow.h"

#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaAssetProcessSettings.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "OptionWindowResources.h"
#include "OptionWindowSupport.h"
#include "RadioMatrix.h"
#include "ui_ForceSampleRateSettingsWindow.h"

#include <QComboBox>
#include <QPushButton>

#include <cmath>

namespace {

const QString kClassName = QStringLiteral("ForceSampleRateSettingsWindow");

// The rates an uncompressed output offers, then the relative pull choices
// and the absolute pulled rates.
constexpr Float32 kStandardRates[] = {8000.0f,  11025.0f, 12000.0f, 16000.0f, 22050.0f,  24000.0f, 32000.0f,
                                      44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
constexpr Float32 kRelativeRates[] = {-1.0f, -2.0f, -3.0f, -4.0f};
constexpr Float32 kPulledRates[] = {42336.0f,  44056.0f,  44144.0f,  45938.0f,  46080.0f,  47952.0f,
                                    48048.0f,  50000.0f,  84672.0f,  88112.0f,  88288.0f,  91876.0f,
                                    92160.0f,  95904.0f,  96096.0f,  100000.0f, 169344.0f, 176224.0f,
                                    176576.0f, 183752.0f, 184320.0f, 191808.0f, 192192.0f, 200000.0f};

// The sample-rate choice over one format's audio track: the items carry the
// rate (truncated to an integer) as their data, and choosing an item stores
// it as the track's rate.
class SSampleRateChooser {
public:
	void setupWithFileMediaInfo(QComboBox* popUp, CFileMediaInfo* fileMediaInfo) {
		mPopUp = popUp;
		mTrack = fileMediaInfo->getAudioTrackMediaInfoAtIndex(0);
		if (!mIsConnected) {
			QObject::connect(popUp, &QComboBox::activated, popUp, [this](int index) { sampleRateChanged(index); });
			mIsConnected = true;
		}
		const HVStringsTable& strings = sOptionWindowStrings(kClassName);
		popUp->clear();
		for (Float32 rate : kStandardRates)
			addItem(sQString(CAudioTrackMediaInfo::getSampleRateString(rate, true)), rate);
		popUp->insertSeparator(popUp->count());
		for (Float32 rate : kRelativeRates)
			addItem(strings.localizedString(QStringLiteral("relativeRate%1").arg(int(rate))), rate);
		popUp->insertSeparator(popUp->count());
		for (Float32 rate : kPulledRates)
			addItem(sQString(CAudioTrackMediaInfo::getSampleRateString(rate, true)), rate);

		int index = popUp->findData(QVariant::fromValue(int(mTrack->getSampleRate(false))));
		if (index < 0) {
			// A rate that no item offers is shown as it is and kept.
			Float32 rate = mTrack->getSampleRate(false);
			addItem(sQString(CAudioTrackMediaInfo::getSampleRateString(rate, true)), rate);
			index = popUp->count() - 1;
		}
		popUp->setCurrentIndex(index);
	}

private:
	void addItem(const QString& title, Float32 rate) {
		mPopUp->addItem(title, QVariant::fromValue(int(std::trunc(rate))));
	}

	void sampleRateChanged(int index) {
		QVariant data = mPopUp->itemData(index);
		if ((mTrack != nullptr) && data.isValid())
			mTrack->setSampleRate(Float32(data.toInt()));
	}

	QComboBox* mPopUp = nullptr;
	CAudioTrackMediaInfo* mTrack = nullptr;
	bool mIsConnected = false;
};

// An uncompressed AIFF format with one audio track at the rate.
std::unique_ptr<CFileMediaInfo> sNewRateFormat() {
	auto format = std::make_unique<CFileMediaInfo>(nullptr);
	format->setFileTypeID(sFourCharCode("AIFF"));
	format->newAudioTrackMediaInfo()->setCodecTypeID(sFourCharCode("NONE"));
	return format;
}

} // namespace

class ForceSampleRateSettingsWindowInternals {
public:
	Ui::ForceSampleRateSettingsWindow mUi;
	RadioMatrix* mMatrix = nullptr;
	std::unique_ptr<CFileMediaInfo> mPreSRCFileMediaInfo;
	std::unique_ptr<CFileMediaInfo> mPostSRCFileMediaInfo;
	SSampleRateChooser mPreSRCChooser;
	SSampleRateChooser mPostSRCChooser;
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
	// Wide enough for the longest rate text.
	for (QComboBox* popUp : {ui.preSRCSampleRatePopUpButton, ui.postSRCSampleRatePopUpButton}) {
		popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
		popUp->addItem(sOptionWindowStrings(kClassName).localizedString(QStringLiteral("relativeRate-2")));
	}
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

ForceSampleRateSettingsWindow::~ForceSampleRateSettingsWindow() = default;

void ForceSampleRateSettingsWindow::setupUIWithSettings(CMediaAssetProcessSettings& settings) {
	ForceSampleRateSettingsWindowInternals& internals = *mInternals;
	internals.mMatrix->selectRow(sRowForStoredValue(settings.mForceSampleRateOption, internals.mMatrix->rowCount()));
	if (internals.mPreSRCFileMediaInfo == nullptr)
		internals.mPreSRCFileMediaInfo = sNewRateFormat();
	if (internals.mPostSRCFileMediaInfo == nullptr)
		internals.mPostSRCFileMediaInfo = sNewRateFormat();
	internals.mPreSRCFileMediaInfo->getAudioTrackMediaInfoAtIndex(0)->setSampleRate(
	    settings.mForceSampleRateSampleRate);
	internals.mPostSRCFileMediaInfo->getAudioTrackMediaInfoAtIndex(0)->setSampleRate(
	    settings.mForceSampleRateSampleRate);
	internals.mPreSRCChooser.setupWithFileMediaInfo(internals.mUi.preSRCSampleRatePopUpButton,
	                                                internals.mPreSRCFileMediaInfo.get());
	internals.mPostSRCChooser.setupWithFileMediaInfo(internals.mUi.postSRCSampleRatePopUpButton,
	                                                 internals.mPostSRCFileMediaInfo.get());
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
QComboBox* ForceSampleRateSettingsWindow::preSRCSampleRatePopUpButton() const {
	return mInternals->mUi.preSRCSampleRatePopUpButton;
}
QComboBox* ForceSampleRateSettingsWindow::postSRCSampleRatePopUpButton() const {
	return mInternals->mUi.postSRCSampleRatePopUpButton;
}
CFileMediaInfo* ForceSampleRateSettingsWindow::preSRCFileMediaInfo() const {
	return mInternals->mPreSRCFileMediaInfo.get();
}
CFileMediaInfo* ForceSampleRateSettingsWindow::postSRCFileMediaInfo() const {
	return mInternals->mPostSRCFileMediaInfo.get();
}
