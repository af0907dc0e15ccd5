// Start-up of the platform converter's codecs: hands their rows to the
// program's codec table (sSetPlatformAudioCodecRegistrations), where they take
// the place kept for them. Called once by the program's entry point before
// sRegisterAudioCodecs; the media files below never name these codecs.
#pragma once

void sRegisterPlatformAudioCodecs();
