// The strings table of the convert session window, registered once before
// the first window is made.
#pragma once

void sRegisterAudioConvertWindowResources();
