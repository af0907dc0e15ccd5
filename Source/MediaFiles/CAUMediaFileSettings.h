// CAUMediaFileSettings: the file settings record of an AU destination:
// which file extension its files take ("au" for choice 0, else the custom
// extension). The stored forms are those of CExtensionChoiceMediaFileSettings.
#pragma once

#include "CData.h"
#include "CExtensionChoiceMediaFileSettings.h"
#include "CMediaFileWriteInfo.h"

class CAUMediaFileSettings : public CExtensionChoiceMediaFileSettings {
public:
	// Choice 0, no custom extension.
	CAUMediaFileSettings() : CExtensionChoiceMediaFileSettings(kStandardExtension, kWhat) {}
	// From a stored record (either version).
	explicit CAUMediaFileSettings(const CData& data)
	    : CExtensionChoiceMediaFileSettings(kStandardExtension, kWhat, data) {}

private:
	static constexpr const char* kStandardExtension = "au";
	static constexpr const char* kWhat = "the custom extension of the AU file settings";
};

// The settings dialog proc of AU destinations (sRunMediaFileSettingsUI).
void runAUMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
