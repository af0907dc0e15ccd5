/*
 * Turns a command line into a request for the running program and reads settings files for it.
 * parse looks at the first argument for help or one of the table's options, fills an
 * SRequestMessage with that option's kind, modifier flags and command, takes an optional settings
 * path before "--" for the options that accept one, and collects the remaining arguments as
 * absolute UTF-8 paths; any broken rule gives a kActionUsageError line carrying the message.
 * readSettingsFile loads a settings path, checks it with CRequestMessage, and for a droplet's data
 * file passes on only its "settings" dictionary, written again as a binary property list. getUsage
 * gives the help text for these forms.
 */
#include "CCommandLineRequest.h"

#include "PropertyList.h"
#include "Text.h"
#include "Values.h"
#include "Workspace.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// One accepted option: the request kind, flags and command it produces.
struct SOption {
	const char* mName;
	SRequestMessage::EKind mKind;
	// The two open-files options carry an empty command and differ only in these flags.
	UInt32 mModifierFlags;
	const char* mCommand;
	// Takes an optional settings file, then "--", then the files.
	bool mTakesSettings;
};

const SOption kOptions[] = {
    {"--import", SRequestMessage::kKindInitiateProcessing, 0, CCommandLineRequest::kImportCommand, false},
    {"--import-new", SRequestMessage::kKindOpenFiles, SRequestMessage::kOptionKeyFlag, "", false},
    {"--rapid-convert", SRequestMessage::kKindInitiateProcessing, 0, CCommandLineRequest::kRapidConvertCommand, false},
    {"--rapid-convert-show-settings", SRequestMessage::kKindOpenFiles,
     SRequestMessage::kOptionKeyFlag | SRequestMessage::kCommandKeyFlag, "", false},
    {"--rapid-convert-use-settings", SRequestMessage::kKindInitiateProcessing, 0,
     CCommandLineRequest::kRapidConvertUseSettingsCommand, true},
    {"--rapid-convert-with-options", SRequestMessage::kKindInitiateProcessing, 0,
     CCommandLineRequest::kRapidConvertWithOptionsCommand, true},
};

CString sCString(const std::string& text) {
	return CString(text.data(), SInt32(text.size()), CString::kEncodingUTF8);
}

// Absolute paths stay as they are; others are joined to the current folder with one "/". Example:
// "a.txt" in "/home/u" or "/home/u/" gives "/home/u/a.txt"; an empty current folder leaves the
// path relative.
std::string sAbsolute(const std::string& path, const std::string& currentFolder) {
	if (!path.empty() && (path[0] == '/'))
		return path;
	if (currentFolder.empty() || (currentFolder.back() == '/'))
		return currentFolder + path;
	return currentFolder + "/" + path;
}

SCommandLine sUsageError(const std::string& error) {
	SCommandLine line;
	line.mAction = SCommandLine::kActionUsageError;
	line.mError = error;
	return line;
}

} // namespace

SCommandLine CCommandLineRequest::parse(const std::vector<std::string>& arguments, const std::string& currentFolder) {
	SCommandLine line;
	// No arguments: the default line is returned, with no request or error set here.
	if (arguments.empty())
		return line;

	std::size_t index = 0;
	const SOption* option = nullptr;
	const std::string& first = arguments[0];
	if ((first == "--help") || (first == "-h")) {
		// Help must stand alone; "--help a.txt" is a usage error.
		if (arguments.size() > 1)
			return sUsageError("--help takes no other arguments");
		line.mAction = SCommandLine::kActionHelp;
		return line;
	}
	// A lone "-" is a file name and "--" ends the options, so neither is looked up in the table.
	if ((first.size() > 1) && (first[0] == '-') && (first != "--")) {
		for (const SOption& candidate : kOptions) {
			if (first == candidate.mName)
				option = &candidate;
		}
		// A dash-led first argument that is no option is an error, not a file; "--" before it
		// makes it a file.
		if (option == nullptr)
			return sUsageError("unknown option \"" + first + "\"");
		index = 1;
	}

	SRequestMessage& request = line.mRequest;
	// Files without an option become an open-files request with no flags and no command.
	if (option == nullptr) {
		request.mKind = SRequestMessage::kKindOpenFiles;
	} else {
		request.mKind = option->mKind;
		request.mModifierFlags = option->mModifierFlags;
		request.mCommand = CString(option->mCommand);
	}

	if ((option != nullptr) && option->mTakesSettings) {
		// [<settings.plist>] -- <files...>
		if ((index < arguments.size()) && (arguments[index] != "--")) {
			// Made absolute before the empty check, but an empty name still ends in the error
			// below.
			line.mSettingsPath = sAbsolute(arguments[index], currentFolder);
			if (arguments[index].empty())
				return sUsageError(std::string(option->mName) + " was given an empty settings file name");
			index++;
		}
		// These options need "--" even without a settings file; the files follow it.
		if ((index >= arguments.size()) || (arguments[index] != "--"))
			return sUsageError(std::string(option->mName) + " takes [<settings.plist>] -- <files...>");
		index++;
	} else {
		// Other options accept an optional "--"; after it nothing is taken for an option.
		bool endOfOptions = false;
		if ((index < arguments.size()) && (arguments[index] == "--")) {
			endOfOptions = true;
			index++;
		}
		// Without "--", every remaining argument is checked, so an option after the files fails.
		// Example: "a.txt --import" fails, while "-- -a.txt" is accepted.
		for (std::size_t next = index; !endOfOptions && (next < arguments.size()); next++) {
			const std::string& argument = arguments[next];
			if ((argument.size() > 1) && (argument[0] == '-'))
				return sUsageError("\"" + argument +
				                   "\" is an option after the files; only one request is taken at a time (put "
				                   "\"--\" before a file whose name starts with \"-\")");
		}
	}

	for (; index < arguments.size(); index++) {
		// An empty name anywhere among the files stops the parse.
		if (arguments[index].empty())
			return sUsageError("an empty file name was given");
		// Paths are UTF-8 texts all through the program: a name in another
		// encoding would become a path that names nothing. It is named, each
		// undecodable byte shown as U+FFFD.
		if (!Platform::decodeText(arguments[index].data(), arguments[index].size(), Platform::TextEncoding::kUTF8))
			return sUsageError("the file name \"" + Platform::toUTF8(Platform::fromUTF8(arguments[index])) +
			                   "\" is not valid UTF-8; only files with UTF-8 names can be opened");
		// Stored absolute, so the receiving program does not depend on this folder.
		request.mPaths.push_back(sCString(sAbsolute(arguments[index], currentFolder)));
	}
	// A request with no files fails, including a lone "--".
	if (request.mPaths.empty())
		return sUsageError(std::string((option != nullptr) ? option->mName : "orvalis --") + " names no files");
	// The count is capped at kMaxPathCount.
	if (request.mPaths.size() > CRequestMessage::kMaxPathCount)
		return sUsageError("more than " + std::to_string(CRequestMessage::kMaxPathCount) + " files were given");
	line.mAction = SCommandLine::kActionRequest;
	return line;
}

bool CCommandLineRequest::readSettingsFile(const std::string& path, CData& outData, std::string& outError) {
	auto fail = [&](const std::string& reason) {
		outError = "the settings file \"" + path + "\" cannot be used: " + reason;
		return false;
	};
	// A named pipe cannot hold the program.
	std::string bytes;
	// Reading is capped at kMaxParameterDataSize; the result is zero, an errno value, or
	// kNotRegularFile, and each case becomes its own message.
	int readError = Platform::Workspace::readFile(path, CRequestMessage::kMaxParameterDataSize, bytes);
	if (readError == Platform::Workspace::kNotRegularFile)
		return fail("it is not a regular file");
	if (readError == EFBIG)
		return fail("it is larger than " + std::to_string(CRequestMessage::kMaxParameterDataSize) + " bytes");
	if (readError != 0)
		return fail(std::strerror(readError));

	CData data(bytes.data(), UInt32(bytes.size()));
	std::string reason;
	// The bytes must pass CRequestMessage's settings check first; its reason completes the
	// sentence after "it".
	if (!CRequestMessage::isSettingsDictionary(data, reason))
		return fail("it " + reason);

	// A droplet's data file: the settings are the dictionary under
	// "settings".
	Platform::Ref<const Platform::Object> root = Platform::readPropertyList(
	    bytes.data(), bytes.size(), Platform::PropertyListMutability::kImmutable, nullptr, nullptr);
	// The bytes are read again, unchanged, as a property list to find out whether this is a
	// droplet's data file.
	const Platform::Dictionary* dictionary = Platform::asDictionary(root.get());
	// Only a dictionary holding both "preferencesFilename" and "settings" counts as a droplet's
	// data file; any other file is passed on as read.
	if ((dictionary != nullptr) && dictionary->contains(u"preferencesFilename") && dictionary->contains(u"settings")) {
		const Platform::Dictionary* settings = Platform::asDictionary(dictionary->get(u"settings"));
		if (settings == nullptr)
			return fail("its \"settings\" is not a dictionary");
		std::string written;
		std::string error;
		// The inner dictionary is written as a binary property list and replaces the data that is
		// returned.
		if (!Platform::writePropertyList(*settings, Platform::PropertyListFormat::kBinary, written, &error))
			return fail("its \"settings\" cannot be written again (" + error + ")");
		data = CData(written.data(), UInt32(written.size()));
	}
	// outData is set only on success; on failure outError holds the message and outData is left as
	// it was.
	outData = data;
	return true;
}

std::string CCommandLineRequest::getUsage() {
	return "Usage:\n"
	       "  orvalis                                   start the program\n"
	       "  orvalis <files...>                        import into the last convert session\n"
	       "  orvalis --import <files...>               import into the last convert session\n"
	       "  orvalis --import-new <files...>           import into a new convert session\n"
	       "  orvalis --rapid-convert <files...>        rapid convert with the stored settings\n"
	       "  orvalis --rapid-convert-show-settings <files...>\n"
	       "                                            show the stored settings, then rapid convert\n"
	       "  orvalis --rapid-convert-use-settings [<settings.plist>] -- <files...>\n"
	       "  orvalis --rapid-convert-with-options [<settings.plist>] -- <files...>\n"
	       "                                            rapid convert with the settings of the file\n"
	       "                                            (a property-list dictionary), or show the\n"
	       "                                            stored settings first when none is given\n"
	       "  orvalis --help                            show this text\n"
	       "\n"
	       "Files may be folders. A \"--\" ends the options, for files whose names start with \"-\".\n"
	       "When the program already runs for this user, the request is handed to it and this\n"
	       "command ends at once.\n"
	       "Session documents (.ovcf) among the files open in their windows.\n";
}
