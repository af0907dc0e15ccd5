// The engine's driver: starts the engine without an interface, in the order
// the program starts it, and identifies the files named on its command line,
// logging what each one is. It stands in for the program until the
// application shell exists.
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CString.h"
#include "CURLX.h"
#include "MediaEngineStartUp.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SMediaFileAccess.h"

namespace {

// Logs the type and track formats of one file, or that no format knows it.
void sIdentify(const char* path) {
	CFileX file(CURLX(CString(path), false, CURLX::kPathStylePOSIX));
	// A file that cannot be read is told once, with the system's reason,
	// before any format tries it; a FIFO would block the driver for good.
	CString reason = SMediaFileAccess::getReasonNotReadable(file.getPath(), true);
	if (reason.getLength() > 0) {
		sLogMessage(CString("Orvalis engine driver - cannot read ") + CString(path) + CString(": ") + reason);
		return;
	}
	CFileMediaInfo fileMediaInfo(nullptr);
	CMediaFileMetadata metadata;
	if (!CMediaFileRegistry::canIDFile(file, fileMediaInfo, metadata)) {
		sLogMessage(CString("Orvalis engine driver - not a known media file: ") + CString(path) +
		            CString(": no media file format recognises its contents"));
		return;
	}
	sLogMessage(CString("Orvalis engine driver - ") + CString(path) + CString(": '") +
	            CString(fileMediaInfo.getFileTypeID(), false, CString::kOSType) + CString("', ") +
	            CString(fileMediaInfo.getDuration().getSecondCount(), 0, 3) + CString(" s"));
	for (UInt32 i = 0; i < fileMediaInfo.getAudioTrackMediaInfoCount(); i++)
		sLogMessage(CString("\t") + fileMediaInfo.getAudioTrackMediaInfoAtIndex(i)->getFormatDescription(
		                                true, true, true, true, true, false));
}

} // namespace

int main(int argc, char** argv) {
	sRegisterPlatformAudioCodecs();
	sStartMediaEngine();
	sLogMessage(CString("Orvalis engine driver - started"));
	for (int i = 1; i < argc; i++)
		sIdentify(argv[i]);
	return 0;
}
