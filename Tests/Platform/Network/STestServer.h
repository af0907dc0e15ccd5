// A fixture server of Tests/Fixtures/Network run as a child process for one
// test: it listens on 127.0.0.1 only, tells its port, and ends when the test
// closes its standard input (or is killed when it does not within a second).
#pragma once

#include "TestSupport.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

class STestServer {
public:
	// script: a file of Tests/Fixtures/Network; arguments follow it.
	explicit STestServer(const std::string& script, const std::vector<std::string>& arguments = {}) {
		// Debian's interpreter holds Debian's modules (pyftpdlib); another
		// python3 earlier on the PATH may not.
		std::string python = (access("/usr/bin/python3", X_OK) == 0) ? "/usr/bin/python3" : "python3";
		std::vector<std::string> command = {python, sTestFixturePath("Network", script)};
		command.insert(command.end(), arguments.begin(), arguments.end());
		int input[2];
		int output[2];
		if (pipe(input) != 0 || pipe(output) != 0)
			return;
		mPID = fork();
		if (mPID == 0) {
			dup2(input[0], 0);
			dup2(output[1], 1);
			close(input[1]);
			close(output[0]);
			std::vector<char*> argv;
			for (const std::string& argument : command)
				argv.push_back(const_cast<char*>(argument.c_str()));
			argv.push_back(nullptr);
			execvp(argv[0], argv.data());
			_exit(127);
		}
		close(input[0]);
		close(output[1]);
		mInput = input[1];
		// The first line is the port; a server that cannot start says nothing.
		std::string line;
		pollfd descriptor{output[0], POLLIN, 0};
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
			if (poll(&descriptor, 1, 100) <= 0)
				continue;
			char byte;
			if (read(output[0], &byte, 1) != 1)
				break;
			line += byte;
		}
		close(output[0]);
		mPort = std::atoi(line.c_str());
	}

	~STestServer() {
		if (mInput >= 0)
			close(mInput);
		if (mPID <= 0)
			return;
		for (int i = 0; i < 100; i++) {
			if (waitpid(mPID, nullptr, WNOHANG) == mPID)
				return;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		kill(mPID, SIGKILL);
		waitpid(mPID, nullptr, 0);
	}

	STestServer(const STestServer&) = delete;
	STestServer& operator=(const STestServer&) = delete;

	// 0 when the server did not start.
	int getPort() const { return mPort; }
	std::string getURL(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }

private:
	pid_t mPID = -1;
	int mInput = -1;
	int mPort = 0;
};
