/*
 * Supplies the preset pop-ups with three services: a sheet that asks for a new preset's name, a
 * sheet that manages presets, and droplet making. Each sheet is a single shared instance, made on
 * first use by sSharedSheet and held in a function-local QPointer, so every settings view reuses
 * the same one.
 */
#include "PresetsUIServices.h"

#include "Droplet.h"
#include "HVTextField.h"
#include "ManagePresetsWindow.h"
#include "MediaAssetProcessSettingsPresetsUIHelper.h"
#include "NewPresetNameWindow.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// The sheet, made on first use; it goes when the program's event loop ends,
// before the application object, as every widget must.
template <typename Sheet>
Sheet& sSharedSheet(QPointer<Sheet>& sheet) {
	// The QPointer turns null once the sheet is deleted, so a call after that makes a new sheet.
	if (sheet == nullptr) {
		sheet = new Sheet;
		QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, sheet.data(),
		                 &QObject::deleteLater);
	}
	return *sheet;
}

} // namespace

NewPresetNameWindow& sSharedNewPresetNameWindow() {
	static QPointer<NewPresetNameWindow> sWindow;
	return sSharedSheet(sWindow);
}

ManagePresetsWindow& sSharedManagePresetsWindow() {
	static QPointer<ManagePresetsWindow> sWindow;
	return sSharedSheet(sWindow);
}

void sRegisterPresetsUIServices() {
	SPresetsUIHelperServices services;
	services.mBeginNewPresetNameSheet = [](QWidget* window,
	                                       std::function<void(SInt32 returnCode, const QString& name)> completion) {
		NewPresetNameWindow& sheet = sSharedNewPresetNameWindow();
		sheet.reset();
		// The name is read when the sheet ends, not when it begins, so the completion gets what
		// the user typed.
		sheet.beginSheet(window, [&sheet, completion = std::move(completion)](SInt32 returnCode) {
			completion(returnCode, sheet.presetNameTextField()->text());
		});
	};
	services.mBeginManagePresetsSheet = [](QWidget* window, std::function<void(SInt32 returnCode)> completion) {
		ManagePresetsWindow& sheet = sSharedManagePresetsWindow();
		// The shared sheet is refreshed before each begin, since it may last have been shown for
		// another view.
		sheet.updateUI();
		sheet.beginSheet(window, std::move(completion));
	};
	services.mMakeDroplet = [](const CMediaAssetProcessSettings& settings, QWidget* window) {
		Droplet::makeDropletWithSettings(settings, window);
	};
	MediaAssetProcessSettingsPresetsUIHelper::setServices(std::move(services));
}
