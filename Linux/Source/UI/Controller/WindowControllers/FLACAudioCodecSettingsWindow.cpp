/*
 * Sets up the FLAC encoder window. The block-size pop-up is filled from kBlockSizes, with each
 * size as its item data, and four sliders are each tied to a label that shows their number. Moving
 * the preset slider builds a new record at that compression level and loads its detailed values
 * through setupUIWithSettings. That method blocks the signals of the two partition sliders, so
 * their min/max handlers stay quiet while it loads; collectUIToSettings copies every control back.
 * The two partition-order handlers push the other slider whenever the minimum would go above the
 * maximum.
 */
#include "FLACAudioCodecSettingsWindow.h"

#include "CFLACAudioCodecEncodingSettings.h"
#include "HVContentView.h"
#include "ui_FLACAudioCodecSettingsWindow.h"

#include <QSignalBlocker>

FLACAudioCodecSettingsWindow::FLACAudioCodecSettingsWindow(QWidget* parent)
    : AudioCodecSettingsWindow(parent), mUi(std::make_unique<Ui::FLACAudioCodecSettingsWindow>()) {
	mUi->setupUi(contentView());
	// The size is stored as item data, so setupUIWithSettings can find it with findData and
	// collectUIToSettings can read it back, whatever text the item shows.
	for (int blockSize : kBlockSizes)
		mUi->blockSizePopUpButton->addItem(QString::number(blockSize), blockSize);
	awakeFromInterfaceFile(QStringLiteral("FLACAudioCodecSettingsWindow"));

	// Each slider shows its value beside it.
	const std::pair<QSlider*, QLabel*> valueLabels[] = {
	    {mUi->presetSlider, mUi->presetValueTextField},
	    {mUi->linearPredictionConstantOrderSlider, mUi->linearPredictionConstantOrderValueTextField},
	    {mUi->minimumResidualPartionOrderSlider, mUi->minimumResidualPartitionOrderValueTextField},
	    {mUi->maximumResidualPartionOrderSlider, mUi->maximumResidualPartitionOrderValueTextField},
	};
	// Each label shows the slider's current value now and follows every later change. The
	// init-capture copies the structured binding, which a C++17 lambda cannot capture directly.
	for (const auto& [slider, label] : valueLabels) {
		label->setNum(slider->value());
		connect(slider, &QSlider::valueChanged, label, [label = label](int value) { label->setNum(value); });
	}
	// Qt calls slots in the order they were connected, so the preset's label shows the new level
	// before presetChanged reloads the detailed controls.
	connect(mUi->presetSlider, &QSlider::valueChanged, this, [this]() { presetChanged(); });
	connect(mUi->minimumResidualPartionOrderSlider, &QSlider::valueChanged, this,
	        [this]() { minimumResidualPartitionOrderChanged(); });
	connect(mUi->maximumResidualPartionOrderSlider, &QSlider::valueChanged, this,
	        [this]() { maximumResidualPartitionOrderChanged(); });
}

FLACAudioCodecSettingsWindow::~FLACAudioCodecSettingsWindow() = default;

QSlider* FLACAudioCodecSettingsWindow::presetSlider() const {
	return mUi->presetSlider;
}
QSlider* FLACAudioCodecSettingsWindow::linearPredictionConstantOrderSlider() const {
	return mUi->linearPredictionConstantOrderSlider;
}
QComboBox* FLACAudioCodecSettingsWindow::blockSizePopUpButton() const {
	return mUi->blockSizePopUpButton;
}
QCheckBox* FLACAudioCodecSettingsWindow::doAdaptiveMidSideCheckBox() const {
	return mUi->doAdaptiveMidSideCheckBox;
}
QCheckBox* FLACAudioCodecSettingsWindow::doMidSideCheckBox() const {
	return mUi->doMidSideCheckBox;
}
QCheckBox* FLACAudioCodecSettingsWindow::doExhaustiveModelSearchCheckBox() const {
	return mUi->doExhaustiveModelSearchCheckBox;
}
QSlider* FLACAudioCodecSettingsWindow::minimumResidualPartionOrderSlider() const {
	return mUi->minimumResidualPartionOrderSlider;
}
QSlider* FLACAudioCodecSettingsWindow::maximumResidualPartionOrderSlider() const {
	return mUi->maximumResidualPartionOrderSlider;
}

void FLACAudioCodecSettingsWindow::setupUIWithSettings(const CFLACAudioCodecEncodingSettings& settings) {
	// The record's own values, not the order the sliders would impose on
	// each other while they are set one by one.
	QSignalBlocker blockMinimum(mUi->minimumResidualPartionOrderSlider);
	// The blockers let the signals through again when this method returns, which covers every exit
	// path.
	QSignalBlocker blockMaximum(mUi->maximumResidualPartionOrderSlider);
	mUi->linearPredictionConstantOrderSlider->setValue(int(settings.mMaxLPCOrder));
	// A size not in kBlockSizes makes findData return -1, which leaves the pop-up with no
	// selection; collectUIToSettings then keeps the record's own size.
	mUi->blockSizePopUpButton->setCurrentIndex(mUi->blockSizePopUpButton->findData(int(settings.mBlockSize)));
	mUi->doAdaptiveMidSideCheckBox->setChecked(settings.mDoAdaptiveMidSide);
	mUi->doMidSideCheckBox->setChecked(settings.mDoMidSide);
	mUi->doExhaustiveModelSearchCheckBox->setChecked(settings.mDoExhaustiveModelSearch);
	mUi->minimumResidualPartionOrderSlider->setValue(int(settings.mMinResidualPartitionOrder));
	mUi->maximumResidualPartionOrderSlider->setValue(int(settings.mMaxResidualPartitionOrder));
	// The blocked sliders' signals never reach their label lambdas, so the labels are set here.
	// They read value() back because QSlider clamps setValue to its range, and the label should
	// show the clamped number.
	mUi->minimumResidualPartitionOrderValueTextField->setNum(mUi->minimumResidualPartionOrderSlider->value());
	mUi->maximumResidualPartitionOrderValueTextField->setNum(mUi->maximumResidualPartionOrderSlider->value());
}

void FLACAudioCodecSettingsWindow::collectUIToSettings(CFLACAudioCodecEncodingSettings& settings) const {
	settings.mPreset = mUi->presetSlider->value();
	settings.mMaxLPCOrder = UInt32(mUi->linearPredictionConstantOrderSlider->value());
	// A block size the pop-up does not offer (from a record) stays.
	if (mUi->blockSizePopUpButton->currentIndex() >= 0)
		settings.mBlockSize = UInt32(mUi->blockSizePopUpButton->currentData().toInt());
	settings.mDoAdaptiveMidSide = mUi->doAdaptiveMidSideCheckBox->isChecked();
	settings.mDoMidSide = mUi->doMidSideCheckBox->isChecked();
	settings.mDoExhaustiveModelSearch = mUi->doExhaustiveModelSearchCheckBox->isChecked();
	settings.mMinResidualPartitionOrder = UInt32(mUi->minimumResidualPartionOrderSlider->value());
	settings.mMaxResidualPartitionOrder = UInt32(mUi->maximumResidualPartionOrderSlider->value());
}

void FLACAudioCodecSettingsWindow::presetChanged() {
	// A default record given only the slider's level supplies the values loaded for that level;
	// the preset slider itself is not touched, so this cannot start itself again.
	CFLACAudioCodecEncodingSettings settings;
	settings.setCompressionLevel(mUi->presetSlider->value());
	setupUIWithSettings(settings);
}

// Example: the maximum is 3 and the minimum is moved to 4, so the maximum is set to 4. Its own
// valueChanged then calls maximumResidualPartitionOrderChanged, which finds 4 <= 4 and stops.
void FLACAudioCodecSettingsWindow::minimumResidualPartitionOrderChanged() {
	if (mUi->minimumResidualPartionOrderSlider->value() > mUi->maximumResidualPartionOrderSlider->value())
		mUi->maximumResidualPartionOrderSlider->setValue(mUi->minimumResidualPartionOrderSlider->value());
}

// The mirror case: lowering the maximum below the minimum drags the minimum down to it, and the
// single follow-up call finds the two equal.
void FLACAudioCodecSettingsWindow::maximumResidualPartitionOrderChanged() {
	if (mUi->minimumResidualPartionOrderSlider->value() > mUi->maximumResidualPartionOrderSlider->value())
		mUi->minimumResidualPartionOrderSlider->setValue(mUi->maximumResidualPartionOrderSlider->value());
}
