// Requests handed between orvalis processes: the command line read into a
// request, the settings file read by the sender, the request's bytes read
// back (and every damaged form refused), and the per-user channel: one
// owner, a sender that gets its answer, and a stranger refused.
#include "CCommandLineRequest.h"
#include "CRequestChannel.h"
#include "CRequestMessage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CRequestTests {

namespace {

namespace fs = std::filesystem;

// Converts a CString to std::string by way of its UTF-8 form, so that text can be compared with
// gtest's string equality.
std::string sUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// Copies the exact bytes of a CData, embedded NULs included, because the length comes from
// getLength and not from a terminator.
std::string sBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// Wraps raw bytes in a CData. The size is cast to UInt32, which is enough for the small messages
// these tests build.
CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// A property list written by python's plistlib from a Python expression.
std::string sPlist(const std::string& expression, const std::string& format = "FMT_XML") {
	// These are EXPECT checks rather than ASSERT checks because the helper returns a value. A
	// missing python3 or a failing script is reported, and the test then carries on with whatever
	// output came back.
	EXPECT_TRUE(sHasTool("python3")) << "python3 is needed";
	std::string output;
	// The expression is pasted unquoted into plistlib.dumps, so the caller writes a Python
	// literal. The format names a plistlib constant, such as FMT_XML or FMT_BINARY.
	EXPECT_EQ(sRunTool({"python3", "-c",
	                    "import plistlib, sys; sys.stdout.buffer.write(plistlib.dumps(" + expression +
	                        ", fmt=plistlib." + format + "))"},
	                   "", &output),
	          0);
	return output;
}

// A folder with a short path, since a socket's path has at most 107 bytes;
// removed again at the end.
class SShortFolder {
public:
	// mkdtemp replaces the six X characters of the array in place, and mPath keeps the resulting
	// name. Keeping the base under /tmp leaves room under the socket path limit for the channel
	// folder and socket name that the tests append.
	SShortFolder() {
		char name[] = "/tmp/ovrq.XXXXXX";
		mPath = ::mkdtemp(name);
	}
	// The error_code overload of remove_all is used so that a failed removal never throws out of a
	// destructor.
	~SShortFolder() {
		std::error_code error;
		fs::remove_all(mPath, error);
	}
	const std::string& path() const { return mPath; }

private:
	std::string mPath;
};

// Accepts one connection on the owned channel and reads it whole, as the
// running program does from its event loop.
struct SReceived {
	// This is true when accept handed back a refusal text instead of a usable connection; the
	// message is then not read.
	bool mRefused = false;
	std::string mRefusal;
	// This holds the whole message as read from the connection, and is empty when the request was
	// refused.
	CData mData;
};

// A zero poll result is ignored, and accept alone decides when a connection is ready. If accept
// fills mRefusal, the owner has already refused the peer and nothing is read. Otherwise
// readAvailable is called until it reports something other than kProgressMore, and the reply
// follows. Passing answerTaken as false answers with the text "not now", which the sender then
// reports as its error.
SReceived sReceiveOne(const CRequestChannel& channel, bool answerTaken = true) {
	SReceived received;
	CRequestConnection connection;
	for (;;) {
		// Each wait lasts at most ten seconds. The loop has no limit of its own, so a sender that
		// never connects keeps the test waiting.
		pollfd wait{channel.getListeningDescriptor(), POLLIN, 0};
		(void)::poll(&wait, 1, 10000);
		if (CRequestConnection::accept(channel, connection, received.mRefusal))
			break;
	}
	if (!received.mRefusal.empty()) {
		received.mRefused = true;
		return received;
	}
	std::string error;
	for (;;) {
		CRequestConnection::EProgress progress = connection.readAvailable(error);
		if (progress != CRequestConnection::kProgressMore)
			break;
		pollfd wait{connection.getDescriptor(), POLLIN, 0};
		(void)::poll(&wait, 1, 10000);
	}
	// The data is taken before replying. The sender is blocked waiting for this reply, so the
	// reply has to be the last step.
	received.mData = connection.getData();
	connection.reply(answerTaken, answerTaken ? "" : "not now");
	return received;
}

// Fills in every field a processing request can carry: a command, a non-ASCII parameter string,
// settings given as a property-list dictionary, and paths with spaces and non-ASCII letters. The
// round trip and the damage tests therefore touch each part of the format.
SRequestMessage sFullRequest() {
	SRequestMessage request;
	request.mKind = SRequestMessage::kKindInitiateProcessing;
	request.mCommand = CString("Rapid Convert Use Settings");
	request.mParameterString = CString("Voice ünïcode");
	// The property list is made once and kept in a static, so python runs a single time however
	// often this helper is called.
	static const std::string sSettings = sPlist("{'settings': 1}");
	request.mParameterData = sData(sSettings);
	request.mPaths = {CString("/music/two words.wav"), CString("/music/Ordner/ß.aif")};
	return request;
}

} // namespace

// Three requests are round-tripped: a full processing request, an open-files request with both
// modifier flags, and a default-constructed one. The damage table below shows that the default
// reads as an activate request. Each field of each request must read back as it was written.
TEST(CRequestMessage, EveryKindReadsBackAsWritten) {
	SRequestMessage open;
	open.mKind = SRequestMessage::kKindOpenFiles;
	open.mModifierFlags = SRequestMessage::kOptionKeyFlag | SRequestMessage::kCommandKeyFlag;
	open.mPaths = {CString("/a.wav")};
	SRequestMessage activate;
	for (const SRequestMessage& written : {sFullRequest(), open, activate}) {
		std::string reason;
		std::optional<SRequestMessage> read = CRequestMessage::read(CRequestMessage::write(written), reason);
		ASSERT_TRUE(read) << reason;
		EXPECT_EQ(read->mKind, written.mKind);
		EXPECT_EQ(read->mModifierFlags, written.mModifierFlags);
		EXPECT_EQ(sUTF8(read->mCommand), sUTF8(written.mCommand));
		// The optional parameters must be present or absent on both sides before their contents
		// are compared. A reader that made up an empty parameter string would fail here.
		ASSERT_EQ(bool(read->mParameterString), bool(written.mParameterString));
		if (written.mParameterString) {
			EXPECT_EQ(sUTF8(*read->mParameterString), sUTF8(*written.mParameterString));
		}
		ASSERT_EQ(bool(read->mParameterData), bool(written.mParameterData));
		if (written.mParameterData) {
			EXPECT_EQ(sBytes(*read->mParameterData), sBytes(*written.mParameterData));
		}
		ASSERT_EQ(read->mPaths.size(), written.mPaths.size());
		for (std::size_t i = 0; i < written.mPaths.size(); i++)
			EXPECT_EQ(sUTF8(read->mPaths[i]), sUTF8(written.mPaths[i]));
	}
}

TEST(CRequestMessage, DamagedOrOverlongBytesAreRefusedWithTheirReason) {
	// The damaged forms are built from this valid message. The case table patches offset 4 for the
	// version, offset 8 for the kind and offset 12 for the modifier flags.
	const std::string good = sBytes(CRequestMessage::write(sFullRequest()));
	// Offsets in the full request: header 16, command length at 16.
	auto patched = [&good](std::size_t offset, const std::string& bytes) {
		std::string copy = good;
		copy.replace(offset, bytes.size(), bytes);
		return copy;
	};
	// The writer does not check a path, so a relative path reaches the bytes and only the reader
	// refuses it.
	auto withPath = [](const std::string& path) {
		SRequestMessage request;
		request.mKind = SRequestMessage::kKindOpenFiles;
		request.mPaths = {CString(path.c_str(), SInt32(path.size()), CString::kEncodingUTF8)};
		return sBytes(CRequestMessage::write(request));
	};
	// The message is built by hand so that path bytes which are not valid text, or which hold a
	// NUL, reach the reader exactly as given.
	auto rawOpenWithPathBytes = [](const std::string& pathBytes) {
		std::string bytes("OVRQ\x01\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 28);
		UInt32 length = UInt32(pathBytes.size());
		// The length is appended in the host's byte order.
		bytes.append(reinterpret_cast<const char*>(&length), 4);
		return bytes + pathBytes;
	};
	// Each of these requests is accepted by the writer but breaks a rule the reader keeps. They
	// are settings that are not a dictionary, settings that are not a property list, an activate
	// request with a path, and an open request with a command.
	SRequestMessage badSettings = sFullRequest();
	badSettings.mParameterData = sData(sPlist("[1, 2]"));
	SRequestMessage notPlist = sFullRequest();
	notPlist.mParameterData = sData("settings, honestly");
	SRequestMessage activateWithPaths;
	activateWithPaths.mPaths = {CString("/a.wav")};
	SRequestMessage openWithCommand;
	openWithCommand.mKind = SRequestMessage::kKindOpenFiles;
	openWithCommand.mCommand = CString("Import");

	struct SCase {
		const char* mName;
		std::string mBytes;
		const char* mReason;
	};
	// Examples from the table: an empty input fails inside the header, patching 0xffff into the
	// command length gives 65535, which is above the 256-byte limit, cutting three bytes lands
	// inside the last path, and one extra byte after it is refused as trailing data.
	const SCase cases[] = {
	    {"empty", "", "the message ends inside its header"},
	    {"not a request", patched(0, "XVRQ"), "the message is not a request"},
	    {"later version", patched(4, std::string("\x02", 1)), "the request's version 2 is not known"},
	    {"unknown kind", patched(8, std::string("\x07", 1)), "the request's kind 7 is not known"},
	    {"other modifier keys", patched(12, std::string("\x01", 1)),
	     "the request's modifier flags hold keys other than Option and Command"},
	    {"command too long", patched(16, std::string("\xff\xff\0\0", 4)),
	     "the length of the command (65535 bytes) is above 256 bytes"},
	    {"cut inside a path", good.substr(0, good.size() - 3), "the message ends inside a path"},
	    {"bytes after the last path", good + "x", "bytes follow the last path"},
	    {"settings not a dictionary", sBytes(CRequestMessage::write(badSettings)),
	     "the parameter data is a property list but not a dictionary"},
	    {"settings not a property list", sBytes(CRequestMessage::write(notPlist)),
	     "the parameter data is not a property list"},
	    {"relative path", withPath("music/a.wav"), "path 1 is not an absolute path"},
	    {"NUL in a path", rawOpenWithPathBytes(std::string("/a\0b", 4)),
	     "a path is not UTF-8 text without NUL characters"},
	    {"not UTF-8", rawOpenWithPathBytes("/a\xc3("), "a path is not UTF-8 text without NUL characters"},
	    {"overlong UTF-8", rawOpenWithPathBytes("/\xc0\xaf"), "a path is not UTF-8 text without NUL characters"},
	    {"more paths than bytes", rawOpenWithPathBytes("").substr(0, 24) + std::string("\xff\xff\0\0", 4),
	     "the count of paths (65535) is more than the message can hold"},
	    {"activate with paths", sBytes(CRequestMessage::write(activateWithPaths)), "an activate request has no paths"},
	    {"open files with a command", sBytes(CRequestMessage::write(openWithCommand)),
	     "only a processing request has a command and parameters"},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		std::string reason;
		EXPECT_FALSE(CRequestMessage::read(sData(test.mBytes), reason));
		// rfind with position 0 checks that the reason starts with the expected text, so the
		// reader may add detail after it.
		EXPECT_EQ(reason.rfind(test.mReason, 0), 0u) << reason;
	}
}

// Relative names are made absolute against the directory passed as the second argument, which is
// "/home/u" here. A lone "--" ends the options, so "-odd.wav" and "-x" become files. Two options
// become open-files requests with modifier flags: --import-new carries Option, and
// --rapid-convert-show-settings carries Option and Command. The settings path of the two settings
// options is optional, must come before "--", and is made absolute in the same way.
TEST(CCommandLineRequest, EachFormBecomesItsRequest) {
	const UInt32 kOption = SRequestMessage::kOptionKeyFlag;
	const UInt32 kCommand = SRequestMessage::kCommandKeyFlag;
	struct SCase {
		std::vector<std::string> mArguments;
		SRequestMessage::EKind mKind;
		UInt32 mFlags;
		const char* mCommand;
		const char* mSettings;
		std::vector<std::string> mPaths;
	};
	const auto kOpen = SRequestMessage::kKindOpenFiles;
	const auto kProcess = SRequestMessage::kKindInitiateProcessing;
	const SCase cases[] = {
	    {{"a.wav", "/b/c.aif"}, kOpen, 0, "", "", {"/home/u/a.wav", "/b/c.aif"}},
	    {{"--", "-odd.wav"}, kOpen, 0, "", "", {"/home/u/-odd.wav"}},
	    {{"--import", "a.wav"}, kProcess, 0, "Import", "", {"/home/u/a.wav"}},
	    {{"--import-new", "Folder"}, kOpen, kOption, "", "", {"/home/u/Folder"}},
	    {{"--rapid-convert", "a.wav"}, kProcess, 0, "Rapid Convert", "", {"/home/u/a.wav"}},
	    {{"--rapid-convert-show-settings", "a.wav"}, kOpen, kOption | kCommand, "", "", {"/home/u/a.wav"}},
	    {{"--rapid-convert-use-settings", "/d/data.plist", "--", "a.wav", "-x"},
	     kProcess,
	     0,
	     "Rapid Convert Use Settings",
	     "/d/data.plist",
	     {"/home/u/a.wav", "/home/u/-x"}},
	    {{"--rapid-convert-use-settings", "--", "a.wav"},
	     kProcess,
	     0,
	     "Rapid Convert Use Settings",
	     "",
	     {"/home/u/a.wav"}},
	    {{"--rapid-convert-with-options", "s.plist", "--", "/m"},
	     kProcess,
	     0,
	     "Rapid Convert With Options",
	     "/home/u/s.plist",
	     {"/m"}},
	    {{"--rapid-convert-with-options", "--", "/m"}, kProcess, 0, "Rapid Convert With Options", "", {"/m"}},
	};
	for (const SCase& test : cases) {
		// The first argument names the case in a failure, since the table has no names of its own.
		SCOPED_TRACE(test.mArguments.front());
		SCommandLine line = CCommandLineRequest::parse(test.mArguments, "/home/u");
		// The fields are read only once the line is known to be a request. For any other action,
		// mError says why.
		ASSERT_EQ(line.mAction, SCommandLine::kActionRequest) << line.mError;
		EXPECT_EQ(line.mRequest.mKind, test.mKind);
		EXPECT_EQ(line.mRequest.mModifierFlags, test.mFlags);
		EXPECT_EQ(sUTF8(line.mRequest.mCommand), test.mCommand);
		// The settings path is returned beside the request, not inside it. readSettingsFile,
		// tested below, turns that file into the request's parameter data.
		EXPECT_EQ(line.mSettingsPath, test.mSettings);
		std::vector<std::string> paths;
		for (const CString& path : line.mRequest.mPaths)
			paths.push_back(sUTF8(path));
		EXPECT_EQ(paths, test.mPaths);
		// What the command line makes is what a reader takes.
		std::string reason;
		EXPECT_TRUE(CRequestMessage::read(CRequestMessage::write(line.mRequest), reason)) << reason;
	}
	// No arguments means a plain start, and a lone --help means the help text.
	EXPECT_EQ(CCommandLineRequest::parse({}, "/").mAction, SCommandLine::kActionStart);
	EXPECT_EQ(CCommandLineRequest::parse({"--help"}, "/").mAction, SCommandLine::kActionHelp);
	EXPECT_NE(CCommandLineRequest::getUsage().find("--rapid-convert-use-settings [<settings.plist>] -- <files...>"),
	          std::string::npos);
}

// Each malformed line must give a usage error whose text starts with the expected one. Options
// must come before the files, a settings option requires "--", and every form must name at least
// one non-empty file.
TEST(CCommandLineRequest, AWrongCommandLineSaysWhatIsWrong) {
	struct SCase {
		std::vector<std::string> mArguments;
		const char* mError;
	};
	const SCase cases[] = {
	    {{"--convert", "a.wav"}, "unknown option \"--convert\""},
	    {{"--import"}, "--import names no files"},
	    {{"--"}, "orvalis -- names no files"},
	    {{"--import", "a.wav", "--rapid-convert"}, "\"--rapid-convert\" is an option after the files"},
	    {{"--rapid-convert-use-settings", "s.plist", "a.wav"},
	     "--rapid-convert-use-settings takes [<settings.plist>] -- <files...>"},
	    {{"--rapid-convert-with-options"}, "--rapid-convert-with-options takes [<settings.plist>] -- <files...>"},
	    {{"--rapid-convert-with-options", "--"}, "--rapid-convert-with-options names no files"},
	    {{"--help", "a.wav"}, "--help takes no other arguments"},
	    {{"a.wav", ""}, "an empty file name was given"},
	    // A Latin-1 name used to become a path made of the text "<Unable to
	    // create string ...>", which the import then said did not exist.
	    {{"latin\xe9.flac"},
	     "the file name \"latin\xef\xbf\xbd.flac\" is not valid UTF-8; only files with UTF-8 names can be opened"},
	};
	// The error text itself names each case in the trace, because the table has no separate names.
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mError);
		SCommandLine line = CCommandLineRequest::parse(test.mArguments, "/home/u");
		EXPECT_EQ(line.mAction, SCommandLine::kActionUsageError);
		EXPECT_EQ(line.mError.rfind(test.mError, 0), 0u) << line.mError;
	}
}

// sPlist builds these files as property lists, in XML or binary form, with one of them too large,
// plus a folder and a FIFO under .plist names. Each file must be accepted or refused with the
// reason the code gives for it.
TEST(CCommandLineRequest, TheSettingsFileIsCheckedBeforeItIsSent) {
	const std::string folder = sFreshTestFolder();
	const std::string settings = sPlist("{'outputFormat': 'WAVE', 'rate': 44100}", "FMT_BINARY");
	sWriteFile(folder + "/settings.plist", settings);
	sWriteFile(folder + "/data.plist",
	           sPlist("{'mainApplicationBundleIdentifier': '', 'preferencesFilename': 'x', 'settings': {'rate': 8000}}",
	                  "FMT_BINARY"));
	sWriteFile(folder + "/array.plist", sPlist("['a']"));
	sWriteFile(folder + "/text.plist", "rate = 44100\n");
	sWriteFile(folder + "/large.plist", std::string(CRequestMessage::kMaxParameterDataSize + 1, ' '));
	sWriteFile(folder + "/bad-droplet.plist", sPlist("{'preferencesFilename': 'x', 'settings': 3}"));
	fs::create_directories(folder + "/folder.plist");
	ASSERT_EQ(::mkfifo((folder + "/pipe.plist").c_str(), 0600), 0);

	CData data;
	std::string error;
	// A plain settings dictionary is passed on byte for byte, binary encoding included.
	ASSERT_TRUE(CCommandLineRequest::readSettingsFile(folder + "/settings.plist", data, error)) << error;
	EXPECT_EQ(sBytes(data), settings);
	// A droplet's data file gives the settings inside it.
	ASSERT_TRUE(CCommandLineRequest::readSettingsFile(folder + "/data.plist", data, error)) << error;
	std::string judged;
	// A droplet's data file gives only its inner "settings" dictionary. Its bytes are judged by
	// python decoding them rather than by comparing encodings.
	ASSERT_EQ(sRunTool({"python3", "-c", "import plistlib, sys; print(plistlib.loads(sys.stdin.buffer.read()))"},
	                   sBytes(data), &judged),
	          0);
	EXPECT_EQ(judged, "{'rate': 8000}\n");

	struct SCase {
		const char* mName;
		const char* mReason;
	};
	// The refused cases include a missing file, whose reason is the system's error text; a folder
	// and a FIFO, both refused as not regular; a file one byte over kMaxParameterDataSize, which
	// the reason gives as 1048576 bytes; and a droplet-shaped file whose "settings" is the number
	// 3.
	const SCase cases[] = {
	    {"missing.plist", "No such file or directory"},
	    {"folder.plist", "it is not a regular file"},
	    {"pipe.plist", "it is not a regular file"},
	    {"array.plist", "it is a property list but not a dictionary"},
	    {"text.plist", "it is not a property list"},
	    {"large.plist", "it is larger than 1048576 bytes"},
	    {"bad-droplet.plist", "its \"settings\" is not a dictionary"},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		std::string path = folder + "/" + test.mName;
		EXPECT_FALSE(CCommandLineRequest::readSettingsFile(path, data, error));
		// Every refusal is prefixed with the quoted path, so the user sees which file was
		// rejected.
		EXPECT_EQ(error.rfind("the settings file \"" + path + "\" cannot be used: " + test.mReason, 0), 0u) << error;
	}
}

TEST(CRequestChannel, TheFirstInstanceOwnsItAndALaterOneSendsToIt) {
	SShortFolder base;
	const std::string folder = base.path() + "/orvalis";
	// The owner is held in a unique_ptr so it can be destroyed partway through the test, before
	// the takeover check.
	auto owner = std::make_unique<CRequestChannel>(folder);
	ASSERT_EQ(owner->getState(), CRequestChannel::kStateOwner) << owner->getError();
	struct stat status {};
	ASSERT_EQ(::stat(folder.c_str(), &status), 0);
	// The folder must come out as 0700 and the socket as 0600, so other users have no access to
	// either.
	EXPECT_EQ(status.st_mode & 0777, 0700u);
	ASSERT_EQ(::stat(owner->getSocketPath().c_str(), &status), 0);
	EXPECT_EQ(status.st_mode & 0777, 0600u);

	// A second channel on the same folder does not take it over; it reports that the channel is
	// owned elsewhere.
	CRequestChannel later(folder);
	EXPECT_EQ(later.getState(), CRequestChannel::kStateOwnedElsewhere);

	for (bool taken : {true, false}) {
		SCOPED_TRACE(taken ? "taken" : "not taken");
		bool sent = false;
		std::string error;
		// sendRequest blocks until the owner replies, so it runs on its own thread while this
		// thread plays the owner through sReceiveOne. join comes after the receive for the same
		// reason.
		std::thread sender(
		    [&]() { sent = CRequestChannel::sendRequest(folder, CRequestMessage::write(sFullRequest()), error); });
		SReceived received = sReceiveOne(*owner, taken);
		sender.join();
		EXPECT_FALSE(received.mRefused) << received.mRefusal;
		EXPECT_EQ(sBytes(received.mData), sBytes(CRequestMessage::write(sFullRequest())));
		EXPECT_EQ(sent, taken);
		// A refused request fails on the sender's side, and the owner's reply text follows the
		// fixed prefix.
		EXPECT_EQ(error, taken ? "" : "the running instance refused the request: not now");
	}

	// Once the owner ends, the next instance owns the channel again, even
	// though an ended instance may leave its socket's name behind.
	owner.reset();
	// A leftover plain file is put at the socket's name, folder plus "/requests", and the next
	// channel must still become the owner.
	sWriteFile(folder + "/requests", "");
	CRequestChannel next(folder);
	EXPECT_EQ(next.getState(), CRequestChannel::kStateOwner) << next.getError();
}

// Each unusable folder is tested: an empty name, reported as XDG_RUNTIME_DIR not being set; a
// folder open to others at 0755; a plain file; a symlink to a closed folder; and a name so long
// that the socket path no longer fits. A symlink is refused even though its target is the user's
// own 0700 folder.
TEST(CRequestChannel, NobodyUsesAFolderThatIsNotTheUsersOwnAndClosed) {
	SShortFolder base;
	fs::create_directories(base.path() + "/open");
	::chmod((base.path() + "/open").c_str(), 0755);
	sWriteFile(base.path() + "/file", "");
	fs::create_symlink(base.path() + "/elsewhere", base.path() + "/link");
	fs::create_directories(base.path() + "/elsewhere");
	::chmod((base.path() + "/elsewhere").c_str(), 0700);
	struct SCase {
		std::string mFolder;
		std::string mError;
	};
	const SCase cases[] = {
	    {"", "there is no runtime folder (XDG_RUNTIME_DIR is not set)"},
	    {base.path() + "/open", "the folder \"" + base.path() + "/open\" is open to other users"},
	    {base.path() + "/file", "\"" + base.path() + "/file\" is not a folder"},
	    {base.path() + "/link", "\"" + base.path() + "/link\" is not a folder"},
	    {base.path() + "/" + std::string(120, 'x'), "the socket path \"" + base.path() + "/" + std::string(120, 'x')},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mFolder);
		CRequestChannel channel(test.mFolder);
		EXPECT_EQ(channel.getState(), CRequestChannel::kStateUnavailable);
		EXPECT_EQ(channel.getError().rfind(test.mError, 0), 0u) << channel.getError();
		std::string error;
		// The sender refuses the same folders, so it never writes to a place the owner itself
		// would not use.
		EXPECT_FALSE(CRequestChannel::sendRequest(test.mFolder, CData(), error));
	}
	std::string error;
	// The "elsewhere" folder is acceptable but has no owner, so the sender reports that nobody
	// answers at the socket path.
	EXPECT_FALSE(CRequestChannel::sendRequest(base.path() + "/elsewhere", CData(), error));
	EXPECT_EQ(error, "no running instance answers at \"" + base.path() + "/elsewhere/requests\"");
}

// The peer-user check is tried twice. First the owner is told to expect a user id different from
// the current one, which works without privileges. Then, when running as root, a forked child
// changes to another user id and connects.
TEST(CRequestChannel, ARequestFromAnotherUserIsRefused) {
	SShortFolder base;
	const std::string folder = base.path() + "/orvalis";
	CRequestChannel owner(folder);
	ASSERT_EQ(owner.getState(), CRequestChannel::kStateOwner) << owner.getError();

	// The owner takes requests of one user only: seen from a user the owner
	// does not expect.
	owner.setExpectedPeerUser(::geteuid() + 1);
	// sent starts as true, so the check that it ends up false shows the refusal reached the
	// sender.
	bool sent = true;
	std::string error;
	std::thread sender(
	    [&]() { sent = CRequestChannel::sendRequest(folder, CRequestMessage::write(sFullRequest()), error); });
	SReceived received = sReceiveOne(owner);
	sender.join();
	EXPECT_TRUE(received.mRefused);
	EXPECT_EQ(received.mRefusal, "refused a request from user " + std::to_string(::geteuid()) +
	                                 ": requests are taken from user " + std::to_string(::geteuid() + 1) + " only");
	EXPECT_FALSE(sent);
	// The sender gets a fixed text that names no user ids, while the owner's refusal names both.
	EXPECT_EQ(error, "the running instance refused the request: requests from another user are refused");
	// The real user is expected again before the forked part. That refusal must therefore come
	// from the child's user id and not from this setting.
	owner.setExpectedPeerUser(::geteuid());

	// A real other user, when the tests may become one: the folder is opened
	// up as a careless set-up would, and the owner still refuses.
	if (::geteuid() != 0)
		GTEST_SKIP() << "becoming another user needs root";
	::chmod(base.path().c_str(), 0755);
	::chmod(folder.c_str(), 0755);
	::chmod(owner.getSocketPath().c_str(), 0777);
	// The path and message are prepared before fork, so the child only has to make system calls.
	const std::string socketPath = owner.getSocketPath();
	const std::string message = sBytes(CRequestMessage::write(sFullRequest()));
	pid_t child = ::fork();
	ASSERT_GE(child, 0);
	// The group is changed before the user, because once the user id is dropped the group can no
	// longer be changed. Exit codes 3 to 6 tell which step failed: changing user, connecting,
	// reading the answer, or getting an answer byte other than 1.
	if (child == 0) {
		// Only system calls here: the child of a threaded process.
		if ((::setgid(65534) != 0) || (::setuid(65534) != 0))
			::_exit(3);
		int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
		sockaddr_un address{};
		address.sun_family = AF_UNIX;
		std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
		if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
			::_exit(4);
		// The owner may refuse and close before the message is written: no
		// SIGPIPE then, the answer is still there to read.
		(void)::send(descriptor, message.data(), message.size(), MSG_NOSIGNAL);
		(void)::shutdown(descriptor, SHUT_WR);
		// The child passes only when the answer byte it reads is 1, the value it gets here after
		// the owner has refused it.
		char status = 0;
		if (::read(descriptor, &status, 1) != 1)
			::_exit(5);
		::_exit((status == 1) ? 0 : 6);
	}
	// This receive happens in this process while the child runs separately, so no thread is
	// needed. The child is reaped afterwards because it waits for the answer.
	received = sReceiveOne(owner);
	int status = 0;
	ASSERT_EQ(::waitpid(child, &status, 0), child);
	EXPECT_TRUE(received.mRefused);
	// The test reaches this point only as root, so the expected user in the refusal text is 0.
	EXPECT_EQ(received.mRefusal, "refused a request from user 65534: requests are taken from user 0 only");
	EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0)) << "child status " << status;
}
} // namespace CRequestTests
