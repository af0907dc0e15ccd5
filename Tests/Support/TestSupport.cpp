/*
 * Helpers the tests call: they find fixtures under ORVALIS_SOURCE_DIR (or the current folder),
 * look for and run outside tools, read and write whole files, and make per-test folders. The
 * temporary folder is a global that the test program's main fills before RUN_ALL_TESTS, so any
 * helper that builds paths from it relies on that order. sRunTool starts a tool without a shell,
 * pipes the input in from a second thread while the calling thread collects standard output, and
 * sends standard error to /dev/null.
 */
#include "TestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Empty until main sets it, so a folder built from it before then would start with "/" and land at
// the filesystem root.
std::string gTestTemporaryFolder;

const std::string& sTestTemporaryFolder() {
	return gTestTemporaryFolder;
}

std::string sTestFixturePath(const std::string& family, const std::string& name) {
	const char* source = std::getenv("ORVALIS_SOURCE_DIR");
	std::string root = (source != nullptr) ? source : ".";
	return root + "/Tests/Fixtures/" + family + "/" + name;
}

bool sHasTool(const std::string& name) {
	const char* path = std::getenv("PATH");
	if (path == nullptr)
		return false;
	std::stringstream folders(path);
	std::string folder;
	// Empty PATH entries are skipped rather than taken as the current folder: "/usr/bin::/bin"
	// checks only /usr/bin/sox and /bin/sox.
	while (std::getline(folders, folder, ':'))
		if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
			return true;
	return false;
}

int sRunTool(const std::vector<std::string>& arguments, const std::string& standardInput, std::string* standardOutput) {
	if (arguments.empty())
		return -1;
	int inputPipe[2];
	int outputPipe[2];
	// Close-on-exec keeps the pipe ends out of the child; only the copies made by dup2 onto 0 and
	// 1 survive into the tool.
	if (pipe2(inputPipe, O_CLOEXEC) != 0)
		return -1;
	if (pipe2(outputPipe, O_CLOEXEC) != 0) {
		close(inputPipe[0]);
		close(inputPipe[1]);
		return -1;
	}
	// posix_spawn shares the test's memory with the child until it runs the
	// tool, where fork would copy the page tables of a large sanitized
	// process for every tool started.
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
	posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 1);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	// A tool that ends without reading all of its input must not take the
	// test down with a broken pipe: the test ignores SIGPIPE, and the tool
	// gets the default action back.
	static const bool sIgnoresBrokenPipes = (signal(SIGPIPE, SIG_IGN), true);
	(void)sIgnoresBrokenPipes;
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t defaultSignals;
	sigemptyset(&defaultSignals);
	sigaddset(&defaultSignals, SIGPIPE);
	posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
	pid_t pid = -1;
	int spawnError = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	// The parent must drop the child's ends, or the read loop would never see end of file while
	// the parent still held a write end.
	close(inputPipe[0]);
	close(outputPipe[1]);
	if (spawnError != 0) {
		close(inputPipe[1]);
		close(outputPipe[0]);
		// 127 means the tool could not be started; -1 means bad arguments, a pipe failure or death
		// by a signal.
		return 127;
	}
	// Feed the input from a thread of our own so that a large input and a
	// large output cannot block each other.
	std::thread feeder([&standardInput, fd = inputPipe[1]] {
		std::size_t written = 0;
		while (written < standardInput.size()) {
			ssize_t n = write(fd, standardInput.data() + written, standardInput.size() - written);
			if (n < 0 && errno == EINTR)
				continue;
			// A zero write or an error such as EPIPE after the tool quits stops feeding; the rest
			// of the input is dropped.
			if (n <= 0)
				break;
			written += std::size_t(n);
		}
		close(fd);
	});
	std::string output;
	char buffer[65536];
	ssize_t n;
	// End of file comes only once every holder of the write end, the tool and anything it started,
	// has closed it.
	while ((n = read(outputPipe[0], buffer, sizeof(buffer))) != 0) {
		if (n < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		output.append(buffer, std::size_t(n));
	}
	close(outputPipe[0]);
	feeder.join();
	int status = 0;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	if (standardOutput != nullptr)
		*standardOutput = output;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string sReadFile(const std::string& path) {
	std::ifstream file(path, std::ios::binary);
	std::stringstream contents;
	contents << file.rdbuf();
	return contents.str();
}

void sWriteFile(const std::string& path, const std::string& bytes) {
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string sFreshTestFolder() {
	const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
	// A parameterized name such as "Suite/Case/0" becomes "Suite-Case_0" below; outside a running
	// test the folder is named "test".
	std::string name = (info != nullptr) ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
	for (char& c : name)
		if (c == '/')
			c = '_';
	std::string folder = gTestTemporaryFolder + "/" + name;
	// This overload throws std::filesystem::filesystem_error if the removal or creation fails.
	std::filesystem::remove_all(folder);
	std::filesystem::create_directories(folder);
	return folder;
}

std::string sWithoutTimeStamp(const std::string& entry) {
	// The first "m " ends the stamp: "9:05pm done" yields "done"; an entry without "m " comes back
	// whole.
	std::size_t end = entry.find("m ");
	return (end == std::string::npos) ? entry : entry.substr(end + 2);
}
