// The MPEG-4 file settings record, which comes from presets and session
// documents: the bytes read as a record, its extension asked (it must be a
// usable name part), stored again (always as version 2) and read back equal,
// and run through the settings proc as the processing settings do.
#include "CFileMediaInfo.h"
#include "CMP4MediaFileSettings.h"
#include "FuzzSupport.h"
#include "SMediaFileExtension.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CMP4MediaFileSettings settings(sFuzzData(bytes, size));
	if (!SMediaFileExtension::isUsable(settings.getExtension()))
		std::abort();
	CData stored = settings.getData();
	CMP4MediaFileSettings again(stored);
	if ((stored.getLength() < 6) || (stored.getBytes()[0] != CMP4MediaFileSettings::kVersion) ||
	    (again.mExtensionChoice != settings.mExtensionChoice) ||
	    !(again.mCustomExtension == settings.mCustomExtension) || !(again.getData() == stored))
		std::abort();

	CFileMediaInfo destination(nullptr);
	destination.setFileSettings(sFuzzData(bytes, size));
	runMP4MediaFileUI(SMediaFileSettingsUIInfo{&destination}, 0);
	if (!(destination.getFileSettings() == stored))
		std::abort();
	return 0;
}
