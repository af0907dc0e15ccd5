// The preset sheets and the droplet builder, handed to the processing
// settings view's preset pop-ups (MediaAssetProcessSettingsPresetsUIHelper),
// which live a layer below and cannot name them. The program calls
// sRegisterPresetsUIServices once at start-up, before the first settings view
// is made.
//
// Both sheets are made on first use and kept until the program's event loop
// ends, shared by every settings view (a sheet shows on one window at a
// time). Main thread only.
#pragma once

class ManagePresetsWindow;
class NewPresetNameWindow;

void sRegisterPresetsUIServices();

// The shared sheets, made on first use.
NewPresetNameWindow& sSharedNewPresetNameWindow();
ManagePresetsWindow& sSharedManagePresetsWindow();
