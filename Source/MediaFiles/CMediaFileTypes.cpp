#include "CMediaFileTypes.h"

#include "CAIFFMediaFile.h"
#include "CAMR_NBMediaFile.h"
#include "CAUMediaFile.h"
#include "CFLACMediaFile.h"
#include "CMP3MediaFile.h"
#include "CMP4MediaFile.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "COggMediaFile.h"
#include "CQuicktimeMediaFile.h"
#include "CSD2MediaFile.h"
#include "CWAVEMediaFile.h"

#include <array>

namespace {

// One file type: its code and the procs its registration queues.
struct SMediaFileTypeRegistration {
	OSType mFileType;
	CMediaFileRegistry::RegisterProc mRegisterProc;
	CMediaFileRegistry::CleanupProc mCleanupProc;
};

// One row per format, in this order (the order of the start-up log): AIFF,
// AMR narrow-band, AU, FLAC, MP3, MPEG-4 audio, Ogg, QuickTime movie, Sound
// Designer II, WAVE. A format adds its row at its place when it lands, and
// the count with it.
constexpr std::array<SMediaFileTypeRegistration, 10> kMediaFileTypes{{
    {CAIFFMediaFile::kFileTypeAIFF, CAIFFMediaFile::registerFileType, nullptr},
    {CAMR_NBMediaFile::kFileType, CAMR_NBMediaFile::registerFileType, nullptr},
    {CAUMediaFile::kFileType, CAUMediaFile::registerFileType, nullptr},
    {CFLACMediaFile::kFileType, CFLACMediaFile::registerFileType, nullptr},
    {CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::registerFileType, nullptr},
    {CMP4MediaFile::kFileType, CMP4MediaFile::registerFileType, nullptr},
    {COggMediaFile::kFileType, COggMediaFile::registerFileType, nullptr},
    {CQuicktimeMediaFile::kFileType, CQuicktimeMediaFile::registerFileType, nullptr},
    {CSD2MediaFile::kFileType, CSD2MediaFile::registerFileType, nullptr},
    {CWAVEMediaFile::kFileTypeWAVE, CWAVEMediaFile::registerFileType, nullptr},
}};

} // namespace

void sRegisterMediaFileTypes() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;

	CMediaFile::registerErrorDescriptions();
	for (const SMediaFileTypeRegistration& registration : kMediaFileTypes)
		CMediaFileRegistry::registerFileType(registration.mFileType, registration.mRegisterProc,
		                                     registration.mCleanupProc);
}
