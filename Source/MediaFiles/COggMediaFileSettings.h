// COggMediaFileSettings: the file settings record of an Ogg destination:
// which file extension its files take ("ogg" for choice 0, else the custom
// extension). The stored forms are those of CExtensionChoiceMediaFileSettings;
// version 1 text is read to at most 255 code units (the 510 bytes its record
// keeps for them).
#pragma once

#include "CData.h"
#include "CExtensionChoiceMediaFileSettings.h"
#include "CMediaFileWriteInfo.h"

class COggMediaFileSettings : public CExtensionChoiceMediaFileSettings {
public:
	// Choice 0, no custom extension.
	COggMediaFileSettings() : CExtensionChoiceMediaFileSettings(kStandardExtension, kWhat) {}
	// From a stored record (either version).
	explicit COggMediaFileSettings(const CData& data)
	    : CExtensionChoiceMediaFileSettings(kStandardExtension, kWhat, data, kVersion1MaximumUnitCount) {}

private:
	static constexpr const char* kStandardExtension = "ogg";
	static constexpr const char* kWhat = "the custom extension of the Ogg file settings";
	static constexpr UInt32 kVersion1MaximumUnitCount = 255;
};

// The settings dialog proc of Ogg destinations (sRunMediaFileSettingsUI).
void runOggMediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
