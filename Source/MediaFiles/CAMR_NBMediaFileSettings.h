// CAMR_NBMediaFileSettings: the file settings record of an AMR narrow-band destination:
// which file extension its files take ("amr" for choice 0, else the custom
// extension). The stored forms are those of CExtensionChoiceMediaFileSettings.
#pragma once

#include "CData.h"
#include "CExtensionChoiceMediaFileSettings.h"
#include "CMediaFileWriteInfo.h"

class CAMR_NBMediaFileSettings : public CExtensionChoiceMediaFileSettings {
public:
	// Choice 0, no custom extension.
	CAMR_NBMediaFileSettings() : CExtensionChoiceMediaFileSettings(kStandardExtension, kWhat) {}
	// From a stored record (either version).
	explicit CAMR_NBMediaFileSettings(const CData& data)
	    : CExtensionChoiceMediaFileSettings(kStandardExtension, kWhat, data) {}

private:
	static constexpr const char* kStandardExtension = "amr";
	static constexpr const char* kWhat = "the custom extension of the AMR narrow-band file settings";
};

// The settings dialog proc of AMR narrow-band destinations (sRunMediaFileSettingsUI).
void runAMR_NBMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
