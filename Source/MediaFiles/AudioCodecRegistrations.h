// Start-up of the audio codecs: registers every codec of the program with the
// codec registry, in a fixed order, and runs each codec's on-register proc.
// Called once by the program's entry point (and the test driver) after the
// base and legacy core libraries' start-up; later calls do nothing.
#pragma once

void sRegisterAudioCodecs();
