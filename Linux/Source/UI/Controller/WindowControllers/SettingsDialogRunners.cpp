/*
 * Runs a modal settings window for each file format and attaches these runners to the media file
 * registry. Each runner decodes the format's settings record from the CData it is given. It lets a
 * fill step set the window's controls from the record and runs the window through an
 * HVWindowController. On OK, a collect step copies the controls back, and the record is re-encoded
 * into the same CData; on cancel the data stays as it was. sRegisterSettingsDialogRunners loads
 * the windows' resource file before attaching the table's rows, then attaches the audio codec
 * dialogs.
 */
#include "SettingsDialogRunners.h"
#include "QtStrings.h"

#include "AIFFMediaFileSettingsWindow.h"
#include "AUMediaFileSettingsWindow.h"
#include "AudioCodecSettingsDialogs.h"
#include "CAIFFMediaFile.h"
#include "CAIFFMediaFileSettings.h"
#include "CAUMediaFile.h"
#include "CAUMediaFileSettings.h"
#include "CData.h"
#include "CFLACMediaFile.h"
#include "CFLACMediaFileSettings.h"
#include "CMP3MediaFile.h"
#include "CMP3MediaFileSettings.h"
#include "CMP4MediaFile.h"
#include "CMP4MediaFileSettings.h"
#include "CMediaFileRegistry.h"
#include "COggMediaFile.h"
#include "COggMediaFileSettings.h"
#include "CSD2MediaFile.h"
#include "CSD2MediaFileSettings.h"
#include "CWAVEMediaFile.h"
#include "CWAVEMediaFileSettings.h"
#include "FLACMediaFileSettingsWindow.h"
#include "HVWindowController.h"
#include "MP3MediaFileSettingsWindow.h"
#include "MP4MediaFileSettingsWindow.h"
#include "OggMediaFileSettingsWindow.h"
#include "SD2MediaFileSettingsWindow.h"
#include "WAVEMediaFileSettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <iterator>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeMediaFileSettingsWindowsResources() {
	// A second call returns here, so the resource file is initialised once however often
	// registration runs.
	static bool sInitialized = false;
	if (sInitialized)
		return;
	sInitialized = true;
	Q_INIT_RESOURCE(MediaFileSettingsWindows);
}

namespace {

// Selects the pop-up item at a stored index; an index the pop-up does not
// have leaves the interface file's selection.
void sSelectIndex(QComboBox& popUpButton, SInt64 index) {
	// The index comes from a decoded record as a 64-bit value, so both bounds are checked before
	// narrowing to int. For example, a stored 5 in a three-item pop-up, or a stored -1, keeps the
	// interface file's selection.
	if ((index >= 0) && (index < popUpButton.count()))
		popUpButton.setCurrentIndex(int(index));
}

// Runs the window (which the controller takes over) modally after fill has
// set its controls and its change actions have run once; on OK collect
// copies the controls into the record. True when the user confirmed.
template <class TWindow, class TFill, class TCollect>
bool sRunSettingsWindow(TWindow* window, TFill fill, TCollect collect) {
	// The controller lives on this stack frame and takes the window, so both end when the function
	// returns, whichever button was clicked.
	HVWindowController controller(window);
	controller.setOKButton(window->okButton());
	controller.setCancelButton(window->cancelButton());
	// Fill runs before the modal loop, so the window opens on the record's values; each fill ends
	// by calling the window's change actions so dependent controls match.
	fill(*window);
	// Any tag other than 0 counts as a cancel: collect is skipped and the record keeps its decoded
	// values.
	if (controller.runModalAndReturnClickedButtonTag() != 0)
		return false;
	collect(*window);
	return true;
}

// The formats whose only setting is the extension: the record's choice is
// the matrix row.
template <class TRecord, class TWindow>
bool sRunExtensionChoiceDialog(const CFileMediaInfo&, CData& fileSettings) {
	// Decoded from the incoming data; on cancel fileSettings is never reassigned, so the caller's
	// bytes stay untouched.
	TRecord record(fileSettings);
	bool confirmed = sRunSettingsWindow(
	    new TWindow,
	    [&record](TWindow& window) {
		    window.selectExtensionRow(int(record.mExtensionChoice));
		    window.fileExtensionTextField()->setText(sQString(record.mCustomExtension));
		    window.fileExtensionSelectionChanged();
	    },
	    [&record](TWindow& window) {
		    // A row of -1 (none selected) leaves the stored choice, while the custom extension
		    // text is always copied.
		    int row = window.selectedExtensionRow();
		    if (row >= 0)
			    record.mExtensionChoice = UInt8(row);
		    record.mCustomExtension = sCString(window.fileExtensionTextField()->text());
	    });
	if (confirmed)
		fileSettings = record.getData();
	return confirmed;
}

bool sRunAIFFDialog(const CFileMediaInfo&, CData& fileSettings) {
	CAIFFMediaFileSettings record(fileSettings);
	using TWindow = AIFFMediaFileSettingsWindow;
	bool confirmed = sRunSettingsWindow(
	    new TWindow,
	    [&record](TWindow& window) {
		    window.selectExtensionRow(record.getExtensionChoice());
		    window.fileExtensionTextField()->setText(sQString(record.getCustomExtension()));
		    // An ID3 version the pop-up does not have keeps the interface file's item (see
		    // sSelectIndex).
		    sSelectIndex(*window.id3v2TagsVersionPopUpButton(), record.getID3TagVersion());
		    // Called after every control is set, so it acts on the record's final extension row
		    // and text.
		    window.fileExtensionSelectionChanged();
	    },
	    [&record](TWindow& window) {
		    if (window.selectedExtensionRow() >= 0)
			    record.setExtensionChoice(window.selectedExtensionRow());
		    record.setCustomExtension(sCString(window.fileExtensionTextField()->text()));
		    record.setID3TagVersion(window.id3v2TagsVersionPopUpButton()->currentIndex());
	    });
	if (confirmed)
		fileSettings = record.getData();
	return confirmed;
}

bool sRunMP3Dialog(const CFileMediaInfo&, CData& fileSettings) {
	CMP3MediaFileSettings record(fileSettings);
	using TWindow = MP3MediaFileSettingsWindow;
	bool confirmed = sRunSettingsWindow(
	    new TWindow,
	    [&record](TWindow& window) {
		    // The stored choice is clamped to 0xFF before narrowing; a stored 300 is asked for as
		    // row 255.
		    window.selectExtensionRow(int(std::min<UInt32>(record.mExtensionChoice, 0xFF)));
		    window.fileExtensionTextField()->setText(sQString(record.mCustomExtension));
		    window.exportID3TagsV11CheckBox()->setChecked(record.mWriteID3v1Tag);
		    window.exportID3TagsV2CheckBox()->setChecked(record.mWriteID3v2Tag);
		    sSelectIndex(*window.id3v2TagsVersionPopUpButton(), record.mID3v2VersionChoice);
		    window.fileExtensionSelectionChanged();
		    // Run after both check boxes are set, so the version pop-up's state follows the v2 box
		    // as loaded.
		    window.exportID3TagsV2Changed();
	    },
	    [&record](TWindow& window) {
		    if (window.selectedExtensionRow() >= 0)
			    record.mExtensionChoice = UInt32(window.selectedExtensionRow());
		    record.mCustomExtension = sCString(window.fileExtensionTextField()->text());
		    record.mWriteID3v1Tag = window.exportID3TagsV11CheckBox()->isChecked();
		    record.mWriteID3v2Tag = window.exportID3TagsV2CheckBox()->isChecked();
		    // Stored also while the pop-up is disabled.
		    if (window.id3v2TagsVersionPopUpButton()->currentIndex() >= 0)
			    record.mID3v2VersionChoice = UInt32(window.id3v2TagsVersionPopUpButton()->currentIndex());
	    });
	if (confirmed)
		fileSettings = record.getData();
	return confirmed;
}

// The WAVE window's three rows stand for the choices 0 ("wav"), 1 ("wave")
// and 4 (custom): "bwf" and "bwave" are Broadcast WAVE's, so a WAVE record
// holding them opens on "wav". The Broadcast WAVE window's rows are the
// choices themselves.
constexpr int kWAVERowWAVE = 1;
constexpr int kWAVERowCustom = 2;

// Maps a record's choice to the WAVE window's row. For example, kExtensionChoiceWAVE gives row 1
// and kExtensionChoiceCustom row 2; any other choice, including the Broadcast ones, gives row 0.
int sWAVERowForChoice(SInt32 choice) {
	if (choice == CWAVEMediaFileSettings::kExtensionChoiceWAVE)
		return kWAVERowWAVE;
	if (choice == CWAVEMediaFileSettings::kExtensionChoiceCustom)
		return kWAVERowCustom;
	return 0;
}

// The choice of a WAVE row; -1 for a row the window does not have, which
// leaves the stored choice.
SInt32 sWAVEChoiceForRow(int row) {
	// Row 0 gives kExtensionChoiceWAV, row 1 kExtensionChoiceWAVE and row 2
	// kExtensionChoiceCustom.
	switch (row) {
	case 0:
		return CWAVEMediaFileSettings::kExtensionChoiceWAV;
	case kWAVERowWAVE:
		return CWAVEMediaFileSettings::kExtensionChoiceWAVE;
	case kWAVERowCustom:
		return CWAVEMediaFileSettings::kExtensionChoiceCustom;
	default:
		return -1;
	}
}

// The large-file pop-up's items, in order.
constexpr OSType kLargeFileTypes[] = {CWAVEMediaFileSettings::kLargeFileTypeRF64,
                                      CWAVEMediaFileSettings::kLargeFileTypeWAVE64};

bool sRunWAVEDialog(bool broadcast, CData& fileSettings) {
	CWAVEMediaFileSettings record(fileSettings);
	using TWindow = WAVEMediaFileSettingsWindow;
	bool confirmed = sRunSettingsWindow(
	    new TWindow(broadcast),
	    [&record, broadcast](TWindow& window) {
		    SInt32 choice = record.getExtensionChoice();
		    // The Broadcast window's rows are the choices themselves, so only the plain WAVE
		    // window goes through the row mapping.
		    window.selectExtensionRow(broadcast ? int(choice) : sWAVERowForChoice(choice));
		    window.fileExtensionTextField()->setText(sQString(record.getCustomExtension()));
		    sSelectIndex(*window.id3v2TagsVersionPopUpButton(), record.getID3TagVersion());
		    // A stored large-file type that is not in kLargeFileTypes leaves the pop-up's
		    // interface-file selection.
		    for (size_t index = 0; index < std::size(kLargeFileTypes); index++)
			    if (record.getLargeFileType() == kLargeFileTypes[index])
				    window.largeFileTypePopUpButton()->setCurrentIndex(int(index));
		    window.includeChannelMaskCheckBox()->setChecked(record.getIncludeChannelMask());
		    window.fileExtensionSelectionChanged();
		    window.largeFileTypeChanged();
	    },
	    [&record, broadcast](TWindow& window) {
		    int row = window.selectedExtensionRow();
		    // In both windows a row of -1 yields a negative choice that is skipped; for example,
		    // plain WAVE row 2 stores kExtensionChoiceCustom.
		    SInt32 choice = broadcast ? SInt32(row) : sWAVEChoiceForRow(row);
		    if (choice >= 0)
			    record.setExtensionChoice(choice);
		    record.setCustomExtension(sCString(window.fileExtensionTextField()->text()));
		    record.setID3TagVersion(window.id3v2TagsVersionPopUpButton()->currentIndex());
		    int largeFileIndex = window.largeFileTypePopUpButton()->currentIndex();
		    // The pop-up index is checked against the table, so an item beyond kLargeFileTypes
		    // leaves the stored large-file type.
		    if ((largeFileIndex >= 0) && (size_t(largeFileIndex) < std::size(kLargeFileTypes)))
			    record.setLargeFileType(kLargeFileTypes[largeFileIndex]);
		    record.setIncludeChannelMask(window.includeChannelMaskCheckBox()->isChecked());
	    });
	if (confirmed)
		fileSettings = record.getData();
	return confirmed;
}

// Adapts the shared runner to the SFileSettingsDialog signature; the media info goes unused.
bool sRunWAVEDialog(const CFileMediaInfo&, CData& fileSettings) {
	return sRunWAVEDialog(false, fileSettings);
}

// Same runner with the Broadcast window, whose rows are used as choices directly.
bool sRunBroadcastWAVEDialog(const CFileMediaInfo&, CData& fileSettings) {
	return sRunWAVEDialog(true, fileSettings);
}

using SFileSettingsDialog = bool (*)(const CFileMediaInfo& fileMediaInfo, CData& fileSettings);

struct SFileSettingsDialogRow {
	OSType mFileType;
	SFileSettingsDialog mDialog;
};

// Pairs each file type with its runner. AIFF, MP3, WAVE and Broadcast WAVE have their own runners;
// the other formats use the extension-only template with their record and window types.
const SFileSettingsDialogRow kFileSettingsDialogRows[] = {
    {CAIFFMediaFile::kFileTypeAIFF, sRunAIFFDialog},
    {CAUMediaFile::kFileType, sRunExtensionChoiceDialog<CAUMediaFileSettings, AUMediaFileSettingsWindow>},
    {CFLACMediaFile::kFileType, sRunExtensionChoiceDialog<CFLACMediaFileSettings, FLACMediaFileSettingsWindow>},
    {CMP3MediaFile::kFileTypeMP3, sRunMP3Dialog},
    {CMP4MediaFile::kFileType, sRunExtensionChoiceDialog<CMP4MediaFileSettings, MP4MediaFileSettingsWindow>},
    {COggMediaFile::kFileType, sRunExtensionChoiceDialog<COggMediaFileSettings, OggMediaFileSettingsWindow>},
    {CSD2MediaFile::kFileType, sRunExtensionChoiceDialog<CSD2MediaFileSettings, SD2MediaFileSettingsWindow>},
    {CWAVEMediaFile::kFileTypeWAVE, sRunWAVEDialog},
    {CWAVEMediaFile::kFileTypeBroadcastWAVE, sRunBroadcastWAVEDialog},
};

} // namespace

void sRegisterSettingsDialogRunners() {
	sInitializeMediaFileSettingsWindowsResources();
	// The registry's answer to each attach is discarded.
	for (const SFileSettingsDialogRow& row : kFileSettingsDialogRows)
		(void)CMediaFileRegistry::attachSettingsDialog(row.mFileType, row.mDialog);
	// The codec dialogs are attached after the file format dialogs.
	sAttachAudioCodecSettingsDialogs();
}
