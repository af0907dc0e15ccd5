// The conversion benchmark's driver. It converts files the way a convert
// session window does, without the window: the files are imported into a
// session, the session takes a processing-settings property list, and the
// batch processor runs on the main loop with the questions answered
// silently (problems logged, their default action taken).
//
//   orvalis-bench settings <conversion> <file>
//       writes the processing settings of one conversion as a binary
//       property list; conversions: flac, mp3, vorbis, aac, aac-ld, alac,
//       wav24-48k, normalize
//   orvalis-bench convert <settings file> <output folder> <file>...
//       converts the files with those settings into the output folder and
//       prints one line with the counts, the time and the peak memory on
//       standard error (the engine's log goes to standard output)
//   orvalis-bench import <folder>
//       imports the folder's tree into a session and prints one line with
//       the count of assets, the time and the peak memory
//   orvalis-bench session <document> <selected entries> <folder>...
//       imports the folders' trees into a session, one library each, and
//       saves it as a session document whose browser selection lists every
//       asset, then (up to the count given) entries that name no asset: the
//       documents the window's benchmarks open
//
// Each line ends with the main loop's steps while the run went on: how many
// there were, the longest and the time 99% of them took at most. A window
// shares the loop with these steps, so a long one is a stutter.
//
// Its preferences live in a domain of their own, so a benchmark run never
// changes the program's settings. Exit status 0 when every file was
// converted (a file given twice counts once), 1 when any was not, 2 for a
// usage or settings error. SIGINT, SIGTERM and SIGHUP end a conversion with
// its unfinished outputs removed, and the process by that signal.
#include "CAACAudioCodecEncodingSettings.h"
#include "CArchiveDocument.h"
#include "CArrayX.h"
#include "CAudioConvertSession.h"
#include "CAudioTrackMediaInfo.h"
#include "CDictionaryX.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFLACAudioCodec.h"
#include "CFLACAudioCodecEncodingSettings.h"
#include "CFLACMediaFile.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVMetadataRegistry.h"
#include "CLAMEAudioCodecEncodingSettings.h"
#include "CMP3MediaFile.h"
#include "CMP4MediaFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "COggMediaFile.h"
#include "CPreferences.h"
#include "CString.h"
#include "CURLX.h"
#include "CVorbisAudioCodec.h"
#include "CVorbisAudioCodecEncodingSettings.h"
#include "CWAVEMediaFile.h"
#include "MainLoop.h"
#include "MediaEngineStartUp.h"
#include "PlatformAudioCodecRegistrations.h"
#include "Preferences.h"
#include "StepRecorder.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>

namespace {

// The destination of one conversion: file type, codec, bit depth (0: as the
// source), sample rate (0: as the source), the codec's settings record and
// whether the outputs are normalised to full scale.
struct SConversion {
	const char* mName;
	OSType mFileType;
	OSType mCodec;
	UInt32 mBitDepth;
	Float32 mSampleRate;
	CData (*mCodecSettings)();
	bool mNormalize;
};

CData sNoCodecSettings() {
	return CData();
}

CData sFLACLevel5() {
	CFLACAudioCodecEncodingSettings settings;
	settings.setCompressionLevel(5);
	return settings.getData();
}

// Variable bit rate at quality 2. The record has one quality for the
// variable bit rate and for the encoder's algorithm, and its variable method
// is LAME's older one: the encoding of "lame --vbr-old -V2 -q2".
CData sMP3V2() {
	CLAMEAudioCodecEncodingSettings settings;
	settings.mMethod = CLAMEAudioCodecEncodingSettings::kMethodVariableBitRate;
	settings.mQuality = 2;
	return settings.getData();
}

// Quality 5 on oggenc's scale of 0 to 10.
CData sVorbisQuality5() {
	CVorbisAudioCodecEncodingSettings settings;
	settings.mEncodeBasedOn = CVorbisAudioCodecEncodingSettings::kEncodeBasedOnQuality;
	settings.mQuality = 0.5f;
	return settings.getData();
}

CData sAAC256() {
	CAACAudioCodecEncodingSettings settings;
	settings.mBitrateControlMode = CAACAudioCodecEncodingSettings::kBitrateControlModeConstant;
	settings.mBitrate = 256000;
	return settings.getData();
}

// AAC Low Delay at a constant 128 kbit/s: the rate at which the benchmark
// holds it against ffmpeg's Low Complexity encoder.
CData sAACLowDelay128() {
	CAACAudioCodecEncodingSettings settings;
	settings.mBitrateControlMode = CAACAudioCodecEncodingSettings::kBitrateControlModeConstant;
	settings.mBitrate = 128000;
	return settings.getData();
}

const SConversion kConversions[] = {
    {"flac", CFLACMediaFile::kFileType, CFLACAudioCodec::kCodecID, 0, 0.0f, sFLACLevel5, false},
    {"mp3", CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::kCodecIDLAME, 0, 0.0f, sMP3V2, false},
    {"vorbis", COggMediaFile::kFileType, CVorbisAudioCodec::kCodecID, 0, 0.0f, sVorbisQuality5, false},
    {"aac", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowComplexity, 0, 0.0f, sAAC256, false},
    {"aac-ld", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowDelay, 0, 0.0f, sAACLowDelay128, false},
    {"alac", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAppleLossless, 0, 0.0f, sNoCodecSettings, false},
    {"wav24-48k", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, 24, 48000.0f, sNoCodecSettings,
     false},
    {"normalize", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, 0, 0.0f, sNoCodecSettings,
     true},
};

int sUsage() {
	std::fprintf(stderr, "usage: orvalis-bench settings <conversion> <file>\n"
	                     "       orvalis-bench convert <settings file> <output folder> <file>...\n"
	                     "       orvalis-bench import <folder>\n"
	                     "       orvalis-bench session <document> <selected entries> <folder>...\n"
	                     "conversions:");
	for (const SConversion& conversion : kConversions)
		std::fprintf(stderr, " %s", conversion.mName);
	std::fprintf(stderr, "\n");
	return 2;
}

// The path made absolute against the working folder, as the engine's URLs
// are.
CString sAbsolutePath(const char* path) {
	std::error_code error;
	std::filesystem::path absolute = std::filesystem::absolute(path, error);
	return CString(error ? path : absolute.c_str());
}

// What tells a given file from another: its device and inode when it can be
// reached, else its path (the import then says why it cannot be read).
struct SFileIdentity {
	explicit SFileIdentity(const CString& path) {
		struct stat status {};
		if (::stat(path.getCString(CString::kEncodingUTF8).getChars(), &status) == 0) {
			mDevice = status.st_dev;
			mInode = status.st_ino;
			mExists = true;
		} else
			mPath = path.getUnits();
	}
	bool operator<(const SFileIdentity& other) const {
		return std::tie(mExists, mDevice, mInode, mPath) <
		       std::tie(other.mExists, other.mDevice, other.mInode, other.mPath);
	}

	bool mExists = false;
	dev_t mDevice = 0;
	ino_t mInode = 0;
	std::u16string mPath;
};

bool sWriteBytes(const char* path, const CData& bytes) {
	std::ofstream stream(path, std::ios::binary | std::ios::trunc);
	stream.write(reinterpret_cast<const char*>(bytes.getBytes()), std::streamsize(bytes.getLength()));
	stream.close();
	return bool(stream);
}

bool sReadBytes(const char* path, std::string& bytes) {
	std::ifstream stream(path, std::ios::binary);
	if (!stream)
		return false;
	bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
	return !stream.bad();
}

int sWriteSettings(const char* name, const char* path) {
	const SConversion* conversion = nullptr;
	for (const SConversion& candidate : kConversions)
		if (std::strcmp(candidate.mName, name) == 0)
			conversion = &candidate;
	if (conversion == nullptr)
		return sUsage();

	CMediaAssetProcessSettings settings;
	CFileMediaInfo& destination = settings.mFileMediaInfo;
	destination.removeAllTrackMediaInfos();
	destination.setFileTypeID(conversion->mFileType);
	CAudioTrackMediaInfo* track = destination.newAudioTrackMediaInfo();
	track->setCodecTypeID(conversion->mCodec);
	track->setBitDepth(conversion->mBitDepth);
	track->setSampleRate(conversion->mSampleRate);
	track->setChannels(0);
	track->setDataIsInterleaved(true);
	track->setCodecSettings(conversion->mCodecSettings());
	settings.mNamingOption = CMediaAssetProcessSettings::kNamingOptionChangeExtension;
	settings.mOpenWithEnabled = false;
	settings.mNormalizeEnabled = conversion->mNormalize;
	settings.mNormalizeSettings = CNormalizeSettings();
	settings.mMetadataOptions = 0;

	CArchiveDocument document;
	CData bytes = settings.toDictionary(document).getAsBinaryPropertyList(0);
	if ((bytes.getLength() == 0) || !sWriteBytes(path, bytes)) {
		std::fprintf(stderr, "orvalis-bench: cannot write %s\n", path);
		return 2;
	}
	return 0;
}

// Follows the session's forwarded events: the end of the import, each
// converted asset and the end of the run.
class SBenchListener : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		switch (event->getKind()) {
		case CMediaAssetImporter::kFinishedEventKind:
			mImportFinished = true;
			break;

		case CMediaAssetProcessor::kItemDoneEventKind:
			mConvertedCount++;
			break;
		case CMediaAssetProcessor::kFinishedEventKind:
			mRunFinished = true;
			break;
		default:
			break;
		}
		return 0;
	}

	bool mImportFinished = false;
	bool mRunFinished = false;
	UInt32 mConvertedCount = 0;
};

// A day: the loop is left only when the run ends.
constexpr double kRunLimitSeconds = 86400.0;

// The end of a result line: the peak memory and the main loop's steps.
void sPrintPeakMemoryAndSteps() {
	struct rusage usage = {};
	getrusage(RUSAGE_SELF, &usage);
	Platform::StepRecorder::Statistics steps = Platform::StepRecorder::getStatistics();
	std::fprintf(stderr, ", peak memory %.1f MB, %llu main-loop steps, longest %.1f ms, 99th percentile %.2f ms\n",
	             double(usage.ru_maxrss) / 1024.0, (unsigned long long)steps.mCount, steps.mLongestSeconds * 1000.0,
	             steps.mPercentile99Seconds * 1000.0);
}

int sConvert(const char* settingsPath, const char* outputPath, int fileCount, char** filePaths) {
	std::string settingsBytes;
	if (!sReadBytes(settingsPath, settingsBytes) || settingsBytes.empty()) {
		std::fprintf(stderr, "orvalis-bench: cannot read settings %s\n", settingsPath);
		return 2;
	}
	CData settingsData(settingsBytes.data(), UInt32(settingsBytes.size()), false);
	CDictionaryX settingsDictionary(settingsData);
	if (settingsDictionary.getCount() == 0) {
		std::fprintf(stderr, "orvalis-bench: %s holds no processing settings\n", settingsPath);
		return 2;
	}
	CFolderX outputFolder(CURLX(sAbsolutePath(outputPath), true, CURLX::kPathStylePOSIX));
	if (!outputFolder.exists()) {
		std::fprintf(stderr, "orvalis-bench: no output folder %s\n", outputPath);
		return 2;
	}

	auto start = std::chrono::steady_clock::now();
	Platform::StepRecorder::start();
	CAudioConvertSession session;
	CMediaAssetProcessSettings& settings = session.getMediaAssetProcessSettings();
	settings = CMediaAssetProcessSettings(settingsDictionary);
	settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
	settings.mDestFolder = outputFolder;
	settings.mOpenWithEnabled = false;
	SBenchListener listener;
	session.setListener(&listener);
	// Interrupted (Ctrl-C, kill, a closed terminal), the run ends the way a
	// stopped run does: the outputs not yet complete are closed and removed,
	// so that none is left half written. The process then ends by the signal.
	Platform::MainLoop::setTerminationHandler([&session](int signal) {
		session.stopImport();
		session.stopProcessing();
		std::fprintf(stderr, "orvalis-bench: stopped by signal %d; unfinished outputs removed\n", signal);
		Platform::MainLoop::endBySignal(signal);
	});

	// A file given twice is converted once and counted once: it used to end
	// the run with status 1 and no word of why. Files are the same when
	// they are one file on disk (another spelling such as "dir/./f.wav", a
	// link), not only when their paths are equal.
	TPtrArray<CFileX*> files(true);
	std::set<SFileIdentity> givenFiles;
	for (int i = 0; i < fileCount; i++) {
		CString path = sAbsolutePath(filePaths[i]);
		if (!givenFiles.insert(SFileIdentity(path)).second) {
			std::fprintf(stderr, "orvalis-bench: %s given more than once, converted once\n", filePaths[i]);
			continue;
		}
		files.add(new CFileX(CURLX(path, false, CURLX::kPathStylePOSIX)));
	}
	fileCount = int(files.getCount());
	session.addFiles(files);
	session.startImport();
	Platform::MainLoop::runUntil([&] { return listener.mImportFinished; }, kRunLimitSeconds);
	CMediaAssetArray assets = session.getAllMediaAssets();
	SMediaAssetProcessorUIInfo silent;
	session.process(silent, assets, CHVMetadataRegistry::getSharedMetadataRegistry());
	Platform::MainLoop::runUntil([&] { return listener.mRunFinished; }, kRunLimitSeconds);
	Platform::StepRecorder::stop();
	Platform::MainLoop::setTerminationHandler({});
	double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

	std::fprintf(stderr, "orvalis-bench: converted %u of %d files in %.3f s", listener.mConvertedCount, fileCount,
	             seconds);
	sPrintPeakMemoryAndSteps();
	return (listener.mConvertedCount == UInt32(fileCount)) ? 0 : 1;
}

int sImport(const char* folderPath) {
	CFolderX folder(CURLX(sAbsolutePath(folderPath), true, CURLX::kPathStylePOSIX));
	if (!folder.exists()) {
		std::fprintf(stderr, "orvalis-bench: no folder %s\n", folderPath);
		return 2;
	}
	auto start = std::chrono::steady_clock::now();
	Platform::StepRecorder::start();
	CAudioConvertSession session;
	SBenchListener listener;
	session.setListener(&listener);
	TPtrArray<CFolderX*> folders(true);
	folders.add(new CFolderX(folder));
	session.addFolders(folders);
	session.startImport();
	Platform::MainLoop::runUntil([&] { return listener.mImportFinished; }, kRunLimitSeconds);
	Platform::StepRecorder::stop();
	double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

	UInt32 assetCount = session.getAllMediaAssets().getCount();
	std::fprintf(stderr, "orvalis-bench: imported %u files in %.3f s", assetCount, seconds);
	sPrintPeakMemoryAndSteps();
	return listener.mImportFinished ? 0 : 1;
}

int sWriteSession(const char* documentPath, const char* selectedCountText, int folderCount, char** folderPaths) {
	char* end = nullptr;
	unsigned long selectedCount = std::strtoul(selectedCountText, &end, 10);
	if ((end == selectedCountText) || (*end != '\0')) {
		std::fprintf(stderr, "orvalis-bench: %s is no count of entries\n", selectedCountText);
		return 2;
	}
	TPtrArray<CFolderX*> folders(true);
	for (int i = 0; i < folderCount; i++) {
		CFolderX folder(CURLX(sAbsolutePath(folderPaths[i]), true, CURLX::kPathStylePOSIX));
		if (!folder.exists()) {
			std::fprintf(stderr, "orvalis-bench: no folder %s\n", folderPaths[i]);
			return 2;
		}
		folders.add(new CFolderX(folder));
	}
	CAudioConvertSession session;
	SBenchListener listener;
	session.setListener(&listener);
	session.addFolders(folders);
	session.startImport();
	Platform::MainLoop::runUntil([&] { return listener.mImportFinished; }, kRunLimitSeconds);

	// The window's own selection entries: an asset's type and reference.
	// Entries past the assets name objects no library holds.
	constexpr UInt32 kMediaAssetTypeID = sFourCharCode("MeAs");
	constexpr UInt32 kUnknownObjectIDBase = 1000000;
	CMediaAssetArray assets = session.getAllMediaAssets();
	CArrayX selected;
	for (UInt32 i = 0; (assets.getCount() > 0) && ((i < assets.getCount()) || (i < selectedCount)); i++) {
		CDictionaryX reference = assets[i % assets.getCount()]->getMediaAssetReference();
		if (i >= assets.getCount())
			reference.set(CString("objectID"), kUnknownObjectIDBase + i);
		CDictionaryX entry;
		entry.set(CString("mediaInfoTypeID"), kMediaAssetTypeID);
		entry.set(CString("mediaInfoDBMediaObject2"), reference);
		selected += entry;
	}
	CDictionaryX viewState;
	if (selected.getCount() > 0)
		viewState.set(CString("mediaFileBrowserSelected"), selected);
	session.setViewState(viewState);
	session.setFile(CFileX(CURLX(sAbsolutePath(documentPath), false, CURLX::kPathStylePOSIX)));
	UInt64 error = session.writeToFile();
	if (error != 0) {
		std::fprintf(stderr, "orvalis-bench: cannot write %s\n", documentPath);
		return 1;
	}
	std::fprintf(stderr, "orvalis-bench: saved %u assets of %zu libraries with %u selected entries\n",
	             assets.getCount(), size_t(session.getMediaAssetLibraries().getCount()), selected.getCount());
	return 0;
}

} // namespace

int main(int argc, char** argv) {
	if (argc < 2)
		return sUsage();
	// A domain of its own: the silent answers and the resting analyzer are
	// never written into the program's preferences.
	Platform::Preferences::setCurrentApplicationID(u"OrvalisBench");
	sRegisterPlatformAudioCodecs();
	sStartMediaEngine();
	if ((std::strcmp(argv[1], "settings") == 0) && (argc == 4))
		return sWriteSettings(argv[2], argv[3]);
	if ((std::strcmp(argv[1], "convert") == 0) && (argc >= 5)) {
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 1u);
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, 0u);
		return sConvert(argv[2], argv[3], argc - 4, argv + 4);
	}
	if ((std::strcmp(argv[1], "session") == 0) && (argc >= 5)) {
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, 0u);
		return sWriteSession(argv[2], argv[3], argc - 4, argv + 4);
	}
	if ((std::strcmp(argv[1], "import") == 0) && (argc == 3)) {
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, 0u);
		return sImport(argv[2]);
	}
	return sUsage();
}
