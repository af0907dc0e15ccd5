// The settings dialogs of the file formats and codecs, handed to the engine
// at start-up. The codecs' dialogs are described in AudioCodecSettingsDialogs.
//
// The engine's settings proc of each write type reads the destination's file
// settings record and stores it back complete; in mode 2 it first runs the
// dialog attached here, which shows the format's settings window modally,
// filled from the record, and on OK hands back the record edited from the
// controls (the engine reads it again before storing it). Cancel leaves the
// record as read. AMR narrowband and QuickTime have no write type, so no
// dialog is attached for them.
#pragma once

// Attaches the dialogs to the media file registry's write types and their
// codecs and loads the windows' resources. Called once the registry has started up (the
// application's start-up; tests); calling it again attaches the same
// dialogs again.
void sRegisterSettingsDialogRunners();
