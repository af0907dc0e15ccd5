// The settings dialogs of the FLAC, Vorbis, MP3 (LAME), AAC Low Complexity
// and AAC Low Delay encoders. Each replaces its codec's settings proc in every write
// type that offers the codec: mode 2 shows the codec's window, filled from
// the track's codec settings record, and stores the record edited on OK (the
// record as read, with the clamps the window applied, on Cancel); modes 0 and
// 1 stay the engine's (0 stores the complete record, 1 does nothing).
#pragma once

// Called by sRegisterSettingsDialogRunners once the registry has started up.
void sAttachAudioCodecSettingsDialogs();
