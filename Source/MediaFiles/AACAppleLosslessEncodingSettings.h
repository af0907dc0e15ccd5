// What the platform converter's AAC and Apple Lossless encoders offer a
// write file type: the set-up procs of their encoding settings (registered
// with the codecs), and the settings proc of the AAC codecs.
#pragma once

#include "CAudioCodecEncodingSettings.h"
#include "PlatformDefinitions.h"

// For 'mp4a' and 'aacl': the rates, the placeholder bit depth 16 shown as
// "n/a" (AAC has no bit depth), the channel layouts the encoder takes, the
// source's rate and channels allowed, and runAACAudioCodecUI as settings
// proc. Other codec ids leave the settings as they are.
void sSetupAACEncodingSettings(CAudioCodecEncodingSettings& settings);
// For 'alac': every rate choice, the standard rates with the high ones, 16,
// 24 and 32 bits, mono and stereo, no settings proc. Other codec ids leave
// the settings as they are.
void sSetupAppleLosslessEncodingSettings(CAudioCodecEncodingSettings& settings);

// The settings proc of the AAC codecs: for a track whose codec is 'mp4a'
// (the low-complexity record) or 'aacl' (the low-delay record) it reads the
// track's codec settings (the defaults when they are empty or unreadable) and
// stores the record back in its newest version. Mode 1 and other codecs
// change nothing. There is no dialog to show: mode 2 stores the record as
// read, as a dialog that the user cancels does.
void runAACAudioCodecUI(const SAudioCodecSettingsUIInfo& info, UInt32 mode);
