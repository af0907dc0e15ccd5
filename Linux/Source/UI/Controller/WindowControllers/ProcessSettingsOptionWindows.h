// The option windows of the processing settings view (specified portion,
// regions, loops, normalise, forced sample rate, keep tails), handed to the
// view, which lives a layer below and cannot name them. The program calls
// sRegisterProcessSettingsOptionWindows once at start-up, before the first
// settings view is made. Each run makes its window anew, runs it
// application-modally over the settings record and lets it go. Main thread
// only.
#pragma once

void sRegisterProcessSettingsOptionWindows();
