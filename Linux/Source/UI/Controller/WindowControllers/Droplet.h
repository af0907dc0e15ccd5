// Droplet: writes a droplet, a small application folder that carries one set
// of processing settings. Its layout:
//
//     <name>.app/Contents/Info.plist        the resource "DropletInfo.plist"
//                                           with "CFBundleName" = <name>.app,
//                                           as a binary property list
//     <name>.app/Contents/PkgInfo           the 8 bytes "APPL" "OVDr"
//     <name>.app/Contents/MacOS/Droplet     the droplet's program (the
//                                           resource "Droplet")
//     <name>.app/Contents/Resources/Droplet.icns
//     <name>.app/Contents/Resources/data.plist
//                                           a binary property list:
//                                           "mainApplicationBundleIdentifier",
//                                           "preferencesFilename" and
//                                           "settings" (the settings'
//                                           dictionary form)
//
// The droplet's program is a small POSIX shell program that hands the files
// it is given, each as one argument, and its data.plist to the main program
// ("orvalis --rapid-convert-use-settings <data.plist> -- <files>").
//
// Since Linux runs no folder as a program, each droplet also gets a desktop
// entry in the user's applications folder ($XDG_DATA_HOME/applications,
// desktopEntryPathForBundlePath): its name, the program's icon and Exec
// running the droplet's program on the files (%F), for the audio types the
// program reads, so the desktop offers it to open audio files and it can be
// put on a desktop or dock. A droplet built at the same place replaces the
// entry; a droplet removed hides it (TryExec names its program). The
// folder's cache of types (update-desktop-database) is brought up to date
// after each entry.
//
// Nothing that the builder did not make is ever removed: the droplet is built
// in a new hidden folder beside the chosen place ("." + name + a unique
// ending) and renamed into place only when complete; a failed build removes
// that folder again. An item already at the chosen place is replaced only
// after the user agreed, and only once the new droplet is complete: it goes
// to the trash, never deleted.
//
// Main thread only.
#pragma once

#include "PlatformDefinitions.h"

#include <QString>

#include <functional>
#include <optional>

class CMediaAssetProcessSettings;
class QWidget;

class Droplet {
public:
	// The creator code after "APPL" in PkgInfo.
	static constexpr OSType kCreatorCode = sFourCharCode("OVDr");

	// The chosen path, or nothing when the panel was cancelled.
	using SavePanelProc = std::function<std::optional<QString>(const QString& defaultName)>;

	Droplet() = delete;

	// Proposes a name (the first preset whose settings equal the given ones,
	// else "untitled") in a save panel, then builds the droplet at the chosen
	// place with the settings. Cancelling the panel, or declining to replace
	// an existing item, does nothing. Failures are reported (with the step
	// that failed), not returned. The window is not used: the panel and the
	// question are modal to the whole program.
	static void makeDropletWithSettings(const CMediaAssetProcessSettings& settings, QWidget* parentWindow);

	// The name the save panel proposes.
	static QString defaultNameForSettings(const CMediaAssetProcessSettings& settings);

	// Builds the droplet at the path (".app" appended to its last component
	// when it lacks that ending). An item already there is moved to the trash
	// when replaceExisting is set (and once the droplet is complete), else
	// the build is refused with 'Posx' EEXIST. Then writes the droplet's
	// desktop entry. Returns 0, or the error of the step that failed,
	// reported once with the step's text; a failure of the desktop entry
	// alone (a path with a line break or a "%", which a desktop entry cannot
	// start, an applications folder that cannot
	// be written, update-desktop-database missing or failing) leaves the
	// complete droplet in place.
	[[nodiscard]] static UInt64 buildDroplet(const CMediaAssetProcessSettings& settings, const QString& path,
	                                         bool replaceExisting);

	// The path buildDroplet writes to for the chosen path.
	static QString bundlePathForPath(const QString& path);
	// The desktop entry of the droplet at that path:
	// "<user data folder>/applications/orvalis-droplet-<16 hex digits>.desktop",
	// the digits made from the droplet's absolute path.
	static QString desktopEntryPathForBundlePath(const QString& bundlePath);

	// The procedure that runs the save panel; the default runs the program's
	// own panel. Returns the one it replaces; an empty one restores the
	// default. Tests choose the path this way.
	static SavePanelProc setSavePanelProc(SavePanelProc proc);
	// Where the builder's resources are read ("DropletInfo.plist", "Droplet",
	// "Droplet.icns"): a folder path ending in "/", ":/Droplet/" (the program's
	// own resources) by default. Returns the former folder; "" restores the
	// default.
	static QString setResourceFolder(const QString& folder);
};
