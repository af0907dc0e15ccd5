// CCommandLineRequest: what the arguments of `orvalis` ask for, as a request
// (CRequestMessage) that the program performs itself or hands to the
// instance that already runs:
//
//   orvalis                                       a plain start
//   orvalis <files...>                            open files (no modifier
//                                                 keys: import into the last
//                                                 convert session)
//   orvalis --import <files...>                   command "Import"
//   orvalis --import-new <files...>               open files with Option
//                                                 (import into a new session)
//   orvalis --rapid-convert <files...>            command "Rapid Convert"
//   orvalis --rapid-convert-show-settings <files...>
//                                                 open files with Option and
//                                                 Command (show the stored
//                                                 settings, then convert)
//   orvalis --rapid-convert-use-settings [<settings.plist>] -- <files...>
//                                                 command "Rapid Convert Use
//                                                 Settings"
//   orvalis --rapid-convert-with-options [<settings.plist>] -- <files...>
//                                                 command "Rapid Convert With
//                                                 Options"
//   orvalis --help
//
// A "--" ends the options in every form, so that a file may start with "-".
// Relative paths are made absolute against the current folder. The settings
// file is read here, by the sender, and travels as the parameter data: a
// readable regular file of at most CRequestMessage::kMaxParameterDataSize
// bytes holding a property-list dictionary. A droplet's data file (which
// keeps the settings under "settings" beside "preferencesFilename") gives
// the settings dictionary inside it.
#pragma once

#include "CData.h"
#include "CRequestMessage.h"

#include <string>
#include <vector>

struct SCommandLine {
	enum EAction {
		// No arguments.
		kActionStart,
		kActionHelp,
		kActionRequest,
		kActionUsageError,
	};

	EAction mAction = kActionStart;
	// kActionRequest: the request without its parameter data.
	SRequestMessage mRequest;
	// The settings file named, or empty.
	std::string mSettingsPath;
	// kActionUsageError: what is wrong.
	std::string mError;
};

class CCommandLineRequest {
public:
	// The commands of the processing requests.
	static constexpr const char* kImportCommand = "Import";
	static constexpr const char* kRapidConvertCommand = "Rapid Convert";
	static constexpr const char* kRapidConvertUseSettingsCommand = "Rapid Convert Use Settings";
	static constexpr const char* kRapidConvertWithOptionsCommand = "Rapid Convert With Options";

	// The arguments after the program's name.
	static SCommandLine parse(const std::vector<std::string>& arguments, const std::string& currentFolder);

	// Reads and checks the settings file (see above) into outData; false
	// with a message naming the file and the reason.
	static bool readSettingsFile(const std::string& path, CData& outData, std::string& outError);

	// The text of --help.
	static std::string getUsage();
};
