// CMediaFileWriteInfo: one writable file type of the media file registry: its
// type code and name, the procs that name, create and configure its output
// files, and the audio codecs it can write (one CAudioCodecEncodingSettings
// each, default first added as such). The registry owns it; the registrant
// sets the forced-rate flag and adds the codecs right after registering.
//
// The codec and video codec lists keep the order of adding; the indexed reads
// see them sorted by name (non-literal, localized comparison), sorted again
// on the first indexed read after an addition.
#pragma once

#include "CString.h"
#include "TArray.h"

#include <functional>

class CAudioCodecEncodingSettings;
class CData;
class CFileMediaInfo;
class CFileX;
class CMediaFile;
class CMediaFileWriteInfoInternals;
class CMediaFileWriteVideoCodecInfo;

// What a file type's settings dialog edits: the file settings record of the
// destination (not owned).
struct SMediaFileSettingsUIInfo {
	CFileMediaInfo* mFileMediaInfo = nullptr;
};

// Appends the extensions, without dots, that a destination of these settings
// may take (typically one, chosen by the format's file settings record).
using CMediaFileExtensionsProc = void (*)(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);
// A new writing media file for the destination (owned by the caller), or null
// when the destination's codec is not one the format writes. It may adjust
// the destination track's flags (byte order, offset binary) to what the
// format stores.
using CMediaFileWriteCreateProc = CMediaFile* (*)(const CFileX& file, CFileMediaInfo& fileMediaInfo);
// Runs the file type's settings dialog, in the modes of
// CAudioCodecEncodingSettings::SettingsUIProc (0 stores the complete record
// without a window, 2 runs the dialog first).
using CMediaFileSettingsUIProc = void (*)(const SMediaFileSettingsUIInfo& info, UInt32 mode);
// The interface's settings dialog of a write type, run modally by the type's
// settings proc in mode 2. It is handed the destination and its complete
// file settings record (newest layout, defaults filled in); when the user
// confirms it puts the edited record into fileSettings and returns true,
// otherwise it returns false and the record as read is stored. The record
// it hands back is read again by the format's record class, so nothing in
// it is trusted.
using CMediaFileSettingsDialogProc = std::function<bool(const CFileMediaInfo& fileMediaInfo, CData& fileSettings)>;

class CMediaFileWriteInfo {
public:
	CMediaFileWriteInfo(OSType fileType, const CString& name, CMediaFileExtensionsProc extensionsProc,
	                    CMediaFileWriteCreateProc createProc, CMediaFileSettingsUIProc settingsUIProc);
	CMediaFileWriteInfo(const CMediaFileWriteInfo&) = delete;
	CMediaFileWriteInfo& operator=(const CMediaFileWriteInfo&) = delete;
	~CMediaFileWriteInfo();

	OSType getFileType() const;
	const CString& getName() const;
	CMediaFileSettingsUIProc getSettingsUIProc() const;
	// Attaches (or, with an empty proc, removes) the dialog that the settings
	// proc runs in mode 2. The interface attaches its dialogs at start-up,
	// after the registry's start-up (CMediaFileRegistry::attachSettingsDialog).
	void setSettingsDialogProc(CMediaFileSettingsDialogProc settingsDialogProc);
	bool hasSettingsDialog() const;
	// Runs the attached dialog over the record: true when the user confirmed
	// and fileSettings holds the edited record; false, with fileSettings
	// untouched, when they cancelled or no dialog is attached.
	bool runSettingsDialog(const CFileMediaInfo& fileMediaInfo, CData& fileSettings) const;
	// Whether a forced sample rate of the processing settings applies to this
	// type (false until set).
	bool getAcceptsForcedSampleRate() const;
	void setAcceptsForcedSampleRate(bool acceptsForcedSampleRate);

	// The extensions the extensions proc gives for the destination (an empty
	// list after a failed internal check when there is no proc). An extension
	// that is not a usable name part (SMediaFileExtension) is left out with a
	// warning.
	TNArray<CString> getWriteExtensions(const CFileMediaInfo& fileMediaInfo) const;
	// The file made by the create proc (owned by the caller), or null; no proc
	// fails the internal check.
	CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo) const;

	// The settings made by the codec registry for the codec, owned by this
	// write info, appended and, with isDefault, made the default (a later
	// default replaces an earlier one). Null, with nothing added, when the
	// codec registry makes no settings for the id. The registrant may then
	// adjust the settings' flags and lists.
	CAudioCodecEncodingSettings* addAudioCodec(OSType codecID, bool isDefault);
	UInt32 getAudioCodecEncodingSettingsCount() const;
	// In name order; an index past the end fails the internal check and
	// gives null.
	CAudioCodecEncodingSettings* getAudioCodecEncodingSettingsAtIndex(UInt32 index) const;
	// The first settings in the order of adding with the id or the name;
	// null when none.
	CAudioCodecEncodingSettings* getAudioCodecEncodingSettings(OSType codecID) const;
	CAudioCodecEncodingSettings* getAudioCodecEncodingSettingsForName(const CString& name) const;
	// Null when no codec was added as default.
	CAudioCodecEncodingSettings* getDefaultAudioCodecEncodingSettings() const;

	// A new empty video codec info owned by this write info.
	CMediaFileWriteVideoCodecInfo* addVideoCodec(bool isDefault);
	UInt32 getVideoCodecInfoCount() const;
	// In name order, as the audio codecs.
	CMediaFileWriteVideoCodecInfo* getVideoCodecInfoAtIndex(UInt32 index) const;
	CMediaFileWriteVideoCodecInfo* getDefaultVideoCodecInfo() const;

private:
	CMediaFileWriteInfoInternals* mInternals;
};
