#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
	if (pipe(inputPipe) != 0 || pipe(outputPipe) != 0)
		return -1;
	pid_t pid = fork();
	if (pid == 0) {
		dup2(inputPipe[0], 0);
		dup2(outputPipe[1], 1);
		int null = open("/dev/null", O_WRONLY);
		if (null >= 0)
			dup2(null, 2);
		close(inputPipe[1]);
		close(outputPipe[0]);
		std::vector<char*> argv;
		for (const std::string& argument : arguments)
			argv.push_back(const_cast<char*>(argument.c_str()));
		argv.push_back(nullptr);
		execvp(argv[0], argv.data());
		_exit(127);
	}
	close(inputPipe[0]);
	close(outputPipe[1]);
	// Feed the input from a child of our own so that a large input and a large
	// output cannot block each other.
	pid_t feeder = fork();
	if (feeder == 0) {
		close(outputPipe[0]);
		std::size_t written = 0;
		while (written < standardInput.size()) {
			ssize_t n = write(inputPipe[1], standardInput.data() + written, standardInput.size() - written);
			if (n <= 0)
				break;
			written += std::size_t(n);
		}
		_exit(0);
	}
	close(inputPipe[1]);
	std::string output;
	char buffer[65536];
	ssize_t n;
	while ((n = read(outputPipe[0], buffer, sizeof(buffer))) > 0)
		output.append(buffer, std::size_t(n));
	close(outputPipe[0]);
	int status = 0;
	waitpid(feeder, nullptr, 0);
	waitpid(pid, &status, 0);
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
	std::string name = (info != nullptr) ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
	for (char& c : name)
		if (c == '/')
			c = '_';
	std::string folder = gTestTemporaryFolder + "/" + name;
	std::filesystem::remove_all(folder);
	std::filesystem::create_directories(folder);
	return folder;
}

std::string sWithoutTimeStamp(const std::string& entry) {
	std::size_t end = entry.find("m ");
	return (end == std::string::npos) ? entry : entry.substr(end + 2);
}
