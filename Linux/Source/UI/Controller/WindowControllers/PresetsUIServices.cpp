#include "PresetsUIServices.h"

#include "Droplet.h"
#include "HVTextField.h"
#include "ManagePresetsWindow.h"
#include "MediaAssetProcessSettingsPresetsUIHelper.h"
#include "NewPresetNameWindow.h"

NewPresetNameWindow& sSharedNewPresetNameWindow() {
	// Kept until exit: the program's windows outlive every view that shows
	// them.
	static auto* sWindow = new NewPresetNameWindow;
	return *sWindow;
}

ManagePresetsWindow& sSharedManagePresetsWindow() {
	static auto* sWindow = new ManagePresetsWindow;
	return *sWindow;
}

void sRegisterPresetsUIServices() {
	SPresetsUIHelperServices services;
	services.mBeginNewPresetNameSheet = [](QWidget* window,
	                                       std::function<void(SInt32 returnCode, const QString& name)> completion) {
		NewPresetNameWindow& sheet = sSharedNewPresetNameWindow();
		sheet.reset();
		sheet.beginSheet(window, [&sheet, completion = std::move(completion)](SInt32 returnCode) {
			completion(returnCode, sheet.presetNameTextField()->text());
		});
	};
	services.mBeginManagePresetsSheet = [](QWidget* window, std::function<void(SInt32 returnCode)> completion) {
		ManagePresetsWindow& sheet = sSharedManagePresetsWindow();
		sheet.updateUI();
		sheet.beginSheet(window, std::move(completion));
	};
	services.mMakeDroplet = [](const CMediaAssetProcessSettings& settings, QWidget* window) {
		Droplet::makeDropletWithSettings(settings, window);
	};
	MediaAssetProcessSettingsPresetsUIHelper::setServices(std::move(services));
}
