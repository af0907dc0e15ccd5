// The program's start: the log file named after the program and its
// version in the user's Logs folder, with the start-up report at its top;
// and the real program started without a display, and on Qt's offscreen
// platform.
#include "ApplicationMain.h"
#include "CApplication.h"
#include "CFilesystemPath.h"
#include "CLogFile.h"
#include "CMacOSApplication.h"
#include "CString.h"
#include "ProgramStartUp.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ProgramStartUpTests {

namespace {

// The messages of a log file: each line without its time stamp.
std::vector<std::string> sLogMessages(const QString& path) {
	QFile file(path);
	std::vector<std::string> messages;
	if (!file.open(QIODevice::ReadOnly))
		return messages;
	static const QRegularExpression kTimeStamp(QStringLiteral("^[A-Z][a-z]{2} \\d{1,2}, \\d{4} \\d{1,2}:\\d{2}[ap]m "));
	for (const QByteArray& line : file.readAll().split('\n')) {
		QString text = QString::fromUtf8(line);
		QRegularExpressionMatch match = kTimeStamp.match(text);
		if (match.hasMatch())
			messages.push_back(text.mid(match.capturedLength()).toStdString());
	}
	return messages;
}

// The report as it must read on this machine, from the system's own files.
std::vector<std::string> sExpectedReport(const std::string& nameAndVersion) {
	return {
	    "Product: " + nameAndVersion,
	    "System Info",
	    "\tSystem Version: " + sUTF8(CMacOSApplication::getSystemVersion().mText),
	    "\tRunning " + std::to_string(CMacOSApplication::getCPUCount()) + " CPUs/Cores - " +
	        sUTF8(CMacOSApplication::getCPUBrandString()),
	    "\tPhysical RAM: " + sUTF8(CString(CMacOSApplication::getPhysicalMemorySize(), 0x360, CString::kByteCount)),
	    "\tCore Audio Version: " + sUTF8(CMacOSApplication::getCoreAudioVersion().mText),
	    "",
	    "",
	};
}

// The environment of a child program: its own home and XDG folders.
QProcessEnvironment sChildEnvironment(const std::string& folder) {
	QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
	environment.insert(QStringLiteral("HOME"), QString::fromStdString(folder));
	for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
		environment.insert(QString::fromLatin1(name), QString::fromStdString(folder + "/" + name));
	for (const char* name : {"GTEST_FILTER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
		environment.remove(QString::fromLatin1(name));
	return environment;
}

#if defined(ORVALIS_PROGRAM_PATH)
const char* const kProgramPath = ORVALIS_PROGRAM_PATH;
// The program's name and version as its bundle's Info.plist gives them.
const std::string kProgramNameAndVersion = std::string("Orvalis ") + ORVALIS_PROGRAM_VERSION;
#else
const char* const kProgramPath = "";
const std::string kProgramNameAndVersion;
#endif

} // namespace

TEST(ProgramStartUpTests, TheReportHasItsEightMessagesInOrder) {
	std::string nameAndVersion = sUTF8(CApplication::getName()) + " " + sUTF8(CApplication::getVersionString().mText);
	std::vector<std::string> messages;
	for (const CString& message : sGetStartUpReportMessages())
		messages.push_back(sUTF8(message));
	EXPECT_EQ(messages, sExpectedReport(nameAndVersion));
}

TEST(ProgramStartUpTests, TheLogFileIsNamedAfterTheProgramInTheLogsFolder) {
	std::string path = sUTF8(sGetStartUpLogFilePath().getString());
	std::string folder = std::string(std::getenv("XDG_STATE_HOME")) + "/Orvalis/Logs/";
	std::string name = sUTF8(CApplication::getName()) + " " + sUTF8(CApplication::getVersionString().mText) + ".txt";
	EXPECT_EQ(path, folder + name);
}

TEST(ProgramStartUpTests, WithoutADisplayTheProgramSaysToUseXvfbRun) {
	ASSERT_STRNE(kProgramPath, "") << "the test was built without the program's path";
	QProcess program;
	QProcessEnvironment environment = sChildEnvironment(sFreshTestFolder());
	for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
		environment.remove(QString::fromLatin1(name));
	program.setProcessEnvironment(environment);
	program.start(QString::fromUtf8(kProgramPath), {});
	ASSERT_TRUE(program.waitForFinished(120000));
	EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(program.exitCode(), 1);
	QString error = QString::fromUtf8(program.readAllStandardError());
	EXPECT_TRUE(error.contains(QStringLiteral("xvfb-run"))) << error.toStdString();
	EXPECT_TRUE(error.contains(QStringLiteral("DISPLAY"))) << error.toStdString();
}

TEST(ProgramStartUpTests, StartingTheProgramWritesTheReportFirstInItsLogFile) {
	ASSERT_STRNE(kProgramPath, "") << "the test was built without the program's path";
	std::string folder = sFreshTestFolder();
	QProcess program;
	QProcessEnvironment environment = sChildEnvironment(folder);
	environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
	program.setProcessEnvironment(environment);
	program.start(QString::fromUtf8(kProgramPath), {});
	ASSERT_TRUE(program.waitForStarted());

	// The program is built with its bundle beside it: Info.plist gives the
	// name and version the log file is named after.
	QString logs = QString::fromStdString(folder + "/XDG_STATE_HOME/Orvalis/Logs");
	QString logPath;
	std::vector<std::string> messages;
	// The program runs until it is ended; wait until its log shows the launch
	// under way after the report: the program's location stored, then the
	// licence, which a new user has not accepted yet, waiting for an answer
	// (a generous limit: a loaded machine).
	QDeadlineTimer deadline(180000);
	while (!deadline.hasExpired() && (program.state() == QProcess::Running)) {
		QStringList names = QDir(logs).entryList({QStringLiteral("*.txt")}, QDir::Files);
		if (!names.isEmpty()) {
			logPath = logs + QStringLiteral("/") + names.first();
			messages = sLogMessages(logPath);
			if ((messages.size() > 9) && (messages[9] == "User has not viewed license agreement."))
				break;
		}
		program.waitForFinished(100);
	}
	bool stillRunning = program.state() == QProcess::Running;
	program.kill();
	program.waitForFinished();
	EXPECT_TRUE(stillRunning) << QString::fromUtf8(program.readAllStandardError()).toStdString();

	ASSERT_TRUE(logPath.endsWith(QString::fromStdString("/" + kProgramNameAndVersion + ".txt")))
	    << logPath.toStdString();
	ASSERT_GE(messages.size(), 10u);
	std::vector<std::string> report(messages.begin(), messages.begin() + 8);
	EXPECT_EQ(report, sExpectedReport(kProgramNameAndVersion));
	EXPECT_EQ(messages[8].rfind("Writing out app location as /", 0), 0u) << messages[8];
	EXPECT_EQ(messages[9], "User has not viewed license agreement.");
	// The log names the user's files: it used to be made readable by
	// everybody (0644 under the usual umask).
	struct stat status {};
	ASSERT_EQ(::stat(logPath.toStdString().c_str(), &status), 0);
	EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(ProgramStartUpTests, OnceTheLicenceIsAcceptedTheLaunchGoesOnToTheMediaFileRegistry) {
	ASSERT_STRNE(kProgramPath, "") << "the test was built without the program's path";
	std::string folder = sFreshTestFolder();
	// The preferences of a user who accepted the licence at an earlier start.
	std::filesystem::create_directories(folder + "/XDG_CONFIG_HOME/Orvalis");
	sWriteFile(folder + "/XDG_CONFIG_HOME/Orvalis/Orvalis.plist",
	           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
	           "\t<key>licenseAgreementVersion4.5.1Viewed</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n");
	QProcess program;
	QProcessEnvironment environment = sChildEnvironment(folder);
	environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
	program.setProcessEnvironment(environment);
	program.start(QString::fromUtf8(kProgramPath), {});
	ASSERT_TRUE(program.waitForStarted());

	QString logs = QString::fromStdString(folder + "/XDG_STATE_HOME/Orvalis/Logs");
	std::vector<std::string> messages;
	QDeadlineTimer deadline(180000);
	while (!deadline.hasExpired() && (program.state() == QProcess::Running)) {
		QStringList names = QDir(logs).entryList({QStringLiteral("*.txt")}, QDir::Files);
		if (!names.isEmpty()) {
			messages = sLogMessages(logs + QStringLiteral("/") + names.first());
			if ((messages.size() > 9) && (messages[9] == "Media File Registry - Starting up..."))
				break;
		}
		program.waitForFinished(100);
	}
	bool stillRunning = program.state() == QProcess::Running;
	program.kill();
	program.waitForFinished();
	EXPECT_TRUE(stillRunning) << QString::fromUtf8(program.readAllStandardError()).toStdString();
	ASSERT_GE(messages.size(), 10u);
	EXPECT_EQ(messages[8].rfind("Writing out app location as /", 0), 0u) << messages[8];
	// The licence is not asked again.
	EXPECT_EQ(messages[9], "Media File Registry - Starting up...");
	// The program's location and the recent documents' category were stored
	// on the way.
	std::string preferences = sReadFile(folder + "/XDG_CONFIG_HOME/Orvalis/Orvalis.plist");
	EXPECT_NE(preferences.find("<key>locationURLBookmarkData</key>"), std::string::npos) << preferences;
	EXPECT_NE(preferences.find("<key>recentItems</key>"), std::string::npos) << preferences;
}
} // namespace ProgramStartUpTests
