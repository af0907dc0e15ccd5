/*
 * Maps each option-window kind to a new window of its class. It also installs the runner that the
 * settings view calls to edit a settings record. The runner wraps that window in an
 * OptionWindowController and returns the run's result.
 */
#include "ProcessSettingsOptionWindows.h"

#include "ExportLoopsSettingsWindow.h"
#include "ExportRegionsSettingsWindow.h"
#include "ExportSpecifiedPortionSettingsWindow.h"
#include "ExtendAudioToKeepTailsSettingsWindow.h"
#include "ForceSampleRateSettingsWindow.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "NormalizeSettingsWindow.h"
#include "OptionWindow.h"

namespace {

OptionWindow* sMakeOptionWindow(MediaAssetProcessSettingsViewController::EOptionWindow window) {
	using EOptionWindow = MediaAssetProcessSettingsViewController::EOptionWindow;
	switch (window) {
	case EOptionWindow::kExportSpecifiedPortion:
		return new ExportSpecifiedPortionSettingsWindow;
	case EOptionWindow::kExportRegions:
		return new ExportRegionsSettingsWindow;
	case EOptionWindow::kExportLoops:
		return new ExportLoopsSettingsWindow;
	case EOptionWindow::kNormalize:
		return new NormalizeSettingsWindow;
	case EOptionWindow::kForceSampleRate:
		return new ForceSampleRateSettingsWindow;
	case EOptionWindow::kExtendAudioToKeepTails:
		return new ExtendAudioToKeepTailsSettingsWindow;
	}
	// This is reached only with a value outside the enumerators; the runner then shows nothing and
	// returns 1.
	return nullptr;
}

} // namespace

void sRegisterProcessSettingsOptionWindows() {
	MediaAssetProcessSettingsViewController::setOptionWindowRunner(
	    [](MediaAssetProcessSettingsViewController::EOptionWindow window, CMediaAssetProcessSettings& settings) {
		    OptionWindow* optionWindow = sMakeOptionWindow(window);
		    if (optionWindow == nullptr)
			    return 1;
		    // The controller lives only for this call, so each run starts from a newly made
		    // window.
		    OptionWindowController controller(optionWindow);
		    return controller.runWithSettings(settings);
	    });
}
