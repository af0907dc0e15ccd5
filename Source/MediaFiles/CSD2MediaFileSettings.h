// CSD2MediaFileSettings: the file settings record of a Sound Designer II destination:
// which file extension its files take ("sd2" for choice 0, else the custom
// extension). The stored forms are those of CExtensionChoiceMediaFileSettings.
#pragma once

#include "CData.h"
#include "CExtensionChoiceMediaFileSettings.h"
#include "CMediaFileWriteInfo.h"

class CSD2MediaFileSettings : public CExtensionChoiceMediaFileSettings {
public:
	// Choice 0, no custom extension.
	CSD2MediaFileSettings() : CExtensionChoiceMediaFileSettings(kStandardExtension, kWhat) {}
	// From a stored record (either version).
	explicit CSD2MediaFileSettings(const CData& data)
	    : CExtensionChoiceMediaFileSettings(kStandardExtension, kWhat, data) {}

private:
	static constexpr const char* kStandardExtension = "sd2";
	static constexpr const char* kWhat = "the custom extension of the Sound Designer II file settings";
};

// The settings dialog proc of Sound Designer II destinations (sRunMediaFileSettingsUI).
void runSD2MediaFileUI(const SMediaFileSettingsUIInfo& info, UInt32 mode);
