// Starting the media engine as the program starts it, without an interface:
// error texts, codecs (whose registration adds their comment families), the
// ID3 and MPEG 4 families, the file types and the file registry's start-up,
// which runs the queued registrations and logs its tables; then the
// media-information families, which link the items of every tag family and
// so come after the last of those (WAVE INFO, from the file registry).
#pragma once

// The platform layer hands in its codecs first (sRegisterPlatformAudioCodecs),
// so that they are registered in their place among the others.
//
// Once per process; later calls do nothing. Main thread.
void sStartMediaEngine();

// The first share alone: what registers before the program's entry point
// (error texts, codecs, the ID3 and MPEG 4 families, the queued file types),
// for a program that runs the file registry's start-up and the
// media-information families later in its own launch. Once per process.
void sRegisterMediaEngine();
