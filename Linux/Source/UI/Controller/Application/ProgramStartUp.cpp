#include "ProgramStartUp.h"

#include "CApplication.h"
#include "CFile.h"
#include "CFolder.h"
#include "CLogFile.h"
#include "CMacOSApplication.h"

#include <filesystem>
#include <system_error>

namespace {

// Byte counts in binary units (0x360): "GiB" from just over one GiB, "MiB",
// "KiB", else the count and " bytes".
constexpr UInt32 kPhysicalMemoryByteCountFlags = CString::kByteCountBinary | CString::kByteCountBinaryShort |
                                                 CString::kByteCountBinarySeparators | CString::kByteCountBinaryBytes;

CString sNameAndVersion() {
	CApplication* application = CApplication::getApplication();
	if (application != nullptr)
		return application->getNameAndVersion();
	return CApplication::getName() + CString(" ") + CApplication::getVersionString().mText;
}

} // namespace

CFilesystemPath sGetStartUpLogFilePath() {
	return CFolder::getUserLogsFolder()
	    .getFilesystemPath()
	    .getByAppendingComponent(sNameAndVersion())
	    .getByAppendingExtension(CString("txt"));
}

void sOpenDefaultLogFile() {
	// On this system the Logs folder lives under the user's state folder,
	// which a new account does not have yet.
	std::error_code error;
	std::filesystem::create_directories(
	    CFolder::getUserLogsFolder().getFilesystemPath().getString().getCString(CString::kEncodingUTF8).getChars(),
	    error);
	sSetDefaultLogFile(CLogFile(CFile(sGetStartUpLogFilePath())));
}

std::vector<CString> sGetStartUpReportMessages() {
	return {
	    CString("Product: ") + sNameAndVersion(),
	    CString("System Info"),
	    CString("\tSystem Version: ") + CMacOSApplication::getSystemVersion().mText,
	    CString("\tRunning ") + CString(CMacOSApplication::getCPUCount()) + CString(" CPUs/Cores - ") +
	        CMacOSApplication::getCPUBrandString(),
	    CString("\tPhysical RAM: ") +
	        CString(CMacOSApplication::getPhysicalMemorySize(), kPhysicalMemoryByteCountFlags, CString::kByteCount),
	    CString("\tCore Audio Version: ") + CMacOSApplication::getCoreAudioVersion().mText,
	    CString::mEmpty,
	    CString::mEmpty,
	};
}

void sWriteStartUpReport() {
	for (const CString& message : sGetStartUpReportMessages())
		sLogMessage(message);
}
