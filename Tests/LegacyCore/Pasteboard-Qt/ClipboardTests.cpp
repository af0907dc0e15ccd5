// The system clipboard through Qt: a round trip on a real X display (Xvfb,
// started here on a free display), and the clear failure without a display.
#include "CClipboard.h"
#include "CQtClipboardProvider.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ClipboardTests {

namespace {

std::string sBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// Xvfb on the first free display, which it chooses and tells through
// -displayfd; stopped by its process id.
class SVirtualDisplay {
public:
	SVirtualDisplay() {
		int output[2];
		if (pipe(output) != 0)
			return;
		mPID = fork();
		if (mPID == 0) {
			close(output[0]);
			std::string fd = std::to_string(output[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
			       static_cast<char*>(nullptr));
			_exit(127);
		}
		close(output[1]);
		std::string number;
		pollfd descriptor{output[0], POLLIN, 0};
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
		while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
			if (poll(&descriptor, 1, 100) <= 0)
				continue;
			char byte;
			if (read(output[0], &byte, 1) != 1)
				break;
			number += byte;
		}
		close(output[0]);
		if (!number.empty() && number.back() == '\n')
			mDisplay = ":" + number.substr(0, number.size() - 1);
	}
	~SVirtualDisplay() {
		if (mPID <= 0)
			return;
		kill(mPID, SIGTERM);
		waitpid(mPID, nullptr, 0);
	}

	// Empty when Xvfb did not start.
	const std::string& getDisplay() const { return mDisplay; }

private:
	pid_t mPID = -1;
	std::string mDisplay;
};

// One application object for the test, made on the platform given.
std::unique_ptr<QApplication> sMakeApplication(const char* platform) {
	setenv("QT_QPA_PLATFORM", platform, 1);
	static int sArgumentCount = 1;
	static char sName[] = "test_LegacyCore_Pasteboard_Qt";
	static char* sArguments[] = {sName, nullptr};
	return std::make_unique<QApplication>(sArgumentCount, sArguments);
}

TEST(Clipboard, RoundTripOnAnXDisplay) {
	ASSERT_TRUE(sHasTool("Xvfb")) << "Xvfb (Debian package xvfb) is needed";
	SVirtualDisplay display;
	ASSERT_FALSE(display.getDisplay().empty()) << "Xvfb did not start";
	setenv("DISPLAY", display.getDisplay().c_str(), 1);
	std::unique_ptr<QApplication> application = sMakeApplication("xcb");
	ASSERT_EQ(QGuiApplication::platformName(), "xcb");
	CQtClipboardProvider::install();

	std::string bytes("clip\0board\xFF", 11);
	ASSERT_EQ(CClipboard::putDataOnClipboard(sData(bytes), CString("application/x-orvalis-test")), 0u);
	EXPECT_EQ(sBytes(CClipboard::getClipboardDataForUTI(CString("application/x-orvalis-test"))), bytes);
	EXPECT_TRUE(QGuiApplication::clipboard()->ownsClipboard());

	// Conformance, not equality: C source is a kind of plain text.
	ASSERT_EQ(CClipboard::putDataOnClipboard(sData("int x;"), CString("text/x-csrc")), 0u);
	EXPECT_EQ(sBytes(CClipboard::getClipboardDataForUTI(CString("text/plain"))), "int x;");
	EXPECT_EQ(CClipboard::getClipboardDataForUTI(CString("image/png")).getLength(), 0u);
	EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats().size(), 1) << "putting replaces what was there";

	EXPECT_EQ(CClipboard::putDataOnClipboard(sData("x"), CString("text/plain"), CString("some.other.pasteboard")),
	          kClipboardUnknownPasteboardError);
	sSetClipboardProvider(nullptr);
}

TEST(Clipboard, WithoutADisplayFailsWithAClearError) {
	CQtClipboardProvider::install();
	ASSERT_EQ(QCoreApplication::instance(), nullptr);
	EXPECT_EQ(CClipboard::putDataOnClipboard(sData("x"), CString("text/plain")), kClipboardNoDisplayError);
	EXPECT_EQ(CClipboard::getClipboardDataForUTI(CString("text/plain")).getLength(), 0u);

	// The offscreen platform's clipboard belongs to this process only.
	std::unique_ptr<QApplication> application = sMakeApplication("offscreen");
	EXPECT_EQ(CClipboard::putDataOnClipboard(sData("x"), CString("text/plain")), kClipboardNoDisplayError);
	sSetClipboardProvider(nullptr);
}

TEST(Clipboard, OffTheMainThreadFailsWithAClearError) {
	ASSERT_TRUE(sHasTool("Xvfb")) << "Xvfb (Debian package xvfb) is needed";
	SVirtualDisplay display;
	ASSERT_FALSE(display.getDisplay().empty()) << "Xvfb did not start";
	setenv("DISPLAY", display.getDisplay().c_str(), 1);
	std::unique_ptr<QApplication> application = sMakeApplication("xcb");
	CQtClipboardProvider::install();
	UInt64 error = 0;
	std::thread([&] { error = CClipboard::putDataOnClipboard(sData("x"), CString("text/plain")); }).join();
	EXPECT_EQ(error, kClipboardWrongThreadError);
	sSetClipboardProvider(nullptr);
}

} // namespace
} // namespace ClipboardTests
