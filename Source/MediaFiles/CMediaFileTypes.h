// Start-up of the media file types: registers the media files' error texts
// and queues one registration with the media file registry per file type, in
// the fixed order of the table in CMediaFileTypes.cpp. Called once by the
// program's entry point (and the test driver) after the codecs are
// registered (sRegisterAudioCodecs); later calls do nothing. The registry's
// startUp later runs the queued registrations.
#pragma once

void sRegisterMediaFileTypes();
