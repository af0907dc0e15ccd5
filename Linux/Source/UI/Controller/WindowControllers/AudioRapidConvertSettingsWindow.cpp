/*
 * Shows the settings dialog of a rapid convert, built from the views the controller loaded from
 * the interface file. The constructor moves the settings view into the window's content view,
 * localizes it and sizes the window to it. setupWithMediaAssetProcessSettings then binds the
 * embedded settings view controller to the job's record and places its view once. The controller
 * wires the buttons through the accessors and the close procedure.
 */
#include "AudioRapidConvertSettingsWindow.h"

#include "AudioRapidConvertWindowController.h"
#include "CHVMetadataRegistry.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "OptionWindowSupport.h"
#include "ViewGeometry.h"
#include "ui_AudioRapidConvertWindow.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString kStringsTable = QStringLiteral("AudioRapidConvertWindow");

} // namespace

AudioRapidConvertSettingsWindow::AudioRapidConvertSettingsWindow(const std::shared_ptr<Ui::AudioRapidConvertWindow>& ui)
    : HVWindow(nullptr, Qt::Dialog), mUi(ui),
      mSettingsViewController(std::make_unique<MediaAssetProcessSettingsViewController>()) {
	// Repeated calls are harmless: the registration runs only once per process.
	sRegisterAudioRapidConvertWindowResources();
	QWidget* view = mUi->settingsWindowView;
	const HVStringsTable& strings = HVStringsTable::get(kStringsTable);
	// The interface file's window title is used as a key into the strings table.
	setWindowTitle(strings.localizedString(view->windowTitle()));
	// Reparenting takes the view out of the interface file's root, which the controller destroys
	// once every window has taken its views.
	view->setParent(contentView());
	view->move(0, 0);
	setAutoresizingMask(*view, kViewWidthSizable | kViewHeightSizable);
	sLocalizeTexts(*view, strings);
	view->show();
	// The content view takes the view's size, so the window opens at the size laid out in the
	// interface file.
	contentView()->resize(view->size());
	awakeFromInterfaceFile();
	// Escape answers Cancel, as in every dialog.
	auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
	connect(escape, &QShortcut::activated, mUi->settingsCancelButton, &QPushButton::click);
}

AudioRapidConvertSettingsWindow::~AudioRapidConvertSettingsWindow() = default;

void AudioRapidConvertSettingsWindow::setupWithMediaAssetProcessSettings(CMediaAssetProcessSettings& settings) {
	mSettingsViewController->setup(&settings, CHVMetadataRegistry::getSharedMetadataRegistry(), 0);
	// The view fills its parent and follows its size.
	QWidget* parentView = mUi->settingsParentView;
	QWidget* settingsView = mSettingsViewController->view();
	// The first call's layout reparents the view into parentView, so this check keeps a second
	// call from adding a second layout.
	if (settingsView->parentWidget() != parentView) {
		auto* layout = new QVBoxLayout(parentView);
		layout->setContentsMargins(0, 0, 0, 0);
		layout->addWidget(settingsView);
		// Gives the view the parent's rectangle at once, before the layout first runs.
		settingsView->setGeometry(parentView->rect());
	}
	mUi->processButton->setText(
	    HVStringsTable::get(kStringsTable).localizedString(QStringLiteral("convertButtonTitle")));
}

MediaAssetProcessSettingsViewController*
AudioRapidConvertSettingsWindow::mediaAssetProcessSettingsViewController() const {
	return mSettingsViewController.get();
}

QWidget* AudioRapidConvertSettingsWindow::settingsParentView() const {
	return mUi->settingsParentView;
}

QPushButton* AudioRapidConvertSettingsWindow::processButton() const {
	return mUi->processButton;
}

QPushButton* AudioRapidConvertSettingsWindow::cancelButton() const {
	return mUi->settingsCancelButton;
}

void AudioRapidConvertSettingsWindow::closeEvent(QCloseEvent* event) {
	HVWindow::closeEvent(event);
	// Hidden by its controller, the window is not closing by the user's hand.
	if (isVisible() && mCloseProc)
		mCloseProc();
}
