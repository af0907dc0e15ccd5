// The window program ended by a signal in the middle of a conversion (a
// logout, a shutdown, Ctrl-C in its terminal): the real `orvalis` converts a
// long file through the command line's rapid convert and gets SIGTERM,
// SIGINT or SIGHUP as soon as its output is being written. It stops the
// conversion as Stop would, leaving neither the output under its final name
// nor its unfinished file, and ends by the signal.
#include "CArchiveDocument.h"
#include "CAudioTrackMediaInfo.h"
#include "CDictionaryX.h"
#include "CFolderX.h"
#include "CFileMediaInfo.h"
#include "CMediaAssetProcessSettings.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ProgramSignalTests {

namespace {

#if defined(ORVALIS_PROGRAM_PATH)
const char* const kProgramPath = ORVALIS_PROGRAM_PATH;
#else
const char* const kProgramPath = "";
#endif

std::vector<std::string> sNamesIn(const std::string& folder) {
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	return names;
}

} // namespace

TEST(ProgramSignalTests, ASignalDuringAConversionLeavesNoOutputAndEndsTheProgramByIt) {
	ASSERT_STRNE(kProgramPath, "") << "the test was built without the program's path";
	ASSERT_TRUE(sHasTool("sox")) << "the test needs sox";
	struct SCase {
		const char* mName;
		int mSignal;
	};
	const SCase cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		std::string folder = sFreshTestFolder() + "/" + test.mName;
		std::string out = folder + "/out";
		std::filesystem::create_directories(out);
		std::filesystem::create_directories(folder + "/XDG_CONFIG_HOME/Orvalis");
		// A user who accepted the licence at an earlier start.
		sWriteFile(folder + "/XDG_CONFIG_HOME/Orvalis/Orvalis.plist",
		           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
		           "\t<key>licenseAgreementVersion4.5.1Viewed</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n");
		std::string source = folder + "/long.wav";
		ASSERT_EQ(sRunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "120", "sine", "440"},
		                   ""),
		          0);
		// The settings of the rapid convert: WAVE, into "out".
		CMediaAssetProcessSettings settings;
		settings.mFileMediaInfo.removeAllTrackMediaInfos();
		settings.mFileMediaInfo.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
		CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
		track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track->setDataIsInterleaved(true);
		settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		settings.mDestFolder = CFolderX(CURLX(CString(out.c_str()), true, CURLX::kPathStylePOSIX));
		CArchiveDocument document;
		CData bytes = settings.toDictionary(document).getAsBinaryPropertyList(0);
		ASSERT_GT(bytes.getLength(), 0u);
		sWriteFile(folder + "/settings.plist",
		           std::string(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getLength()));

		QProcess program;
		QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
		environment.insert(QStringLiteral("HOME"), QString::fromStdString(folder));
		for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
			environment.insert(QString::fromLatin1(name), QString::fromStdString(folder + "/" + name));
		// No channel to an instance of another test: this one runs alone.
		environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
		for (const char* name : {"GTEST_FILTER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
			environment.remove(QString::fromLatin1(name));
		environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
		program.setProcessEnvironment(environment);
		program.start(QString::fromUtf8(kProgramPath),
		              {QStringLiteral("--rapid-convert-use-settings"), QString::fromStdString(folder + "/settings.plist"),
		               QStringLiteral("--"), QString::fromStdString(source)});
		ASSERT_TRUE(program.waitForStarted());

		// Signalled as soon as the unfinished output has grown.
		bool writing = false;
		QDeadlineTimer deadline(180000);
		while (!writing && !deadline.hasExpired() && (program.state() == QProcess::Running)) {
			for (const std::string& name : sNamesIn(out))
				if (name.ends_with(".unfinished") && (std::filesystem::file_size(out + "/" + name) > 100000))
					writing = true;
			if (!writing)
				program.waitForFinished(20);
		}
		if (!writing) {
			program.kill();
			program.waitForFinished();
		}
		ASSERT_TRUE(writing) << "no output was being written (" << sNamesIn(out).size() << " files): "
		                     << QString::fromUtf8(program.readAllStandardError()).toStdString();
		::kill(pid_t(program.processId()), test.mSignal);
		ASSERT_TRUE(program.waitForFinished(120000));
		// Ended by the signal itself, as whoever sent it expects.
		EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
		EXPECT_TRUE(sNamesIn(out).empty()) << "left: " << (sNamesIn(out).empty() ? "" : sNamesIn(out)[0]);
	}
}

} // namespace ProgramSignalTests
