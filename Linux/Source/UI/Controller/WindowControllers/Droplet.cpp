#include "Droplet.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CApplication.h"
#include "CArchiveDocument.h"
#include "CData.h"
#include "CDictionaryX.h"
#include "CErrors.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CString.h"
#include "HVStringsTable.h"
#include "PanelFolders.h"
#include "Preferences.h"
#include "Workspace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeDropletResources() {
	Q_INIT_RESOURCE(Droplet);
}

namespace {

const QString kDefaultResourceFolder = QStringLiteral(":/Droplet/");
const char* const kReportFile = "Droplet";
const char* const kReportFunction = "Droplet::makeDropletWithSettings";
constexpr const char* kBundleEnding = ".app";

QString& sResourceFolder() {
	static QString sFolder = kDefaultResourceFolder;
	return sFolder;
}

Droplet::SavePanelProc& sSavePanelProc() {
	static Droplet::SavePanelProc sProc;
	return sProc;
}

// Runs one step of the build with warning alerts silenced, so the layers
// below show the user nothing themselves; the failure is reported once the
// flag is back, under the step's text.
class SStepRunner {
public:
	template <typename Step>
	UInt64 run(const char* what, UInt32 line, Step step) {
		bool wasSuppressed = getSuppressWarningAlerts();
		setSuppressWarningAlerts(true);
		UInt64 error = step();
		setSuppressWarningAlerts(wasSuppressed);
		if (error != 0)
			sReportError(error, CString(what), kReportFile, kReportFunction, line);
		return error;
	}
};

UInt64 sErrno() {
	return sMakePOSIXError((errno != 0) ? errno : EIO);
}

UInt64 sMakeFolder(const std::string& path) {
	return (::mkdir(path.c_str(), 0755) == 0) ? 0 : sErrno();
}

// A file made exclusively: nothing of the same name is ever overwritten.
// Closed (and, when not complete, removed) by its owner.
class SNewFile {
public:
	explicit SNewFile(std::string path) : mPath(std::move(path)) {}
	~SNewFile() {
		if (mDescriptor >= 0) {
			::close(mDescriptor);
			// Abandoned by a failure before it was complete.
			::unlink(mPath.c_str());
		}
	}
	SNewFile(const SNewFile&) = delete;
	SNewFile& operator=(const SNewFile&) = delete;

	UInt64 open(mode_t mode) {
		mDescriptor = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
		return (mDescriptor >= 0) ? 0 : sErrno();
	}
	UInt64 write(const void* bytes, size_t length) {
		const auto* next = static_cast<const char*>(bytes);
		while (length > 0) {
			ssize_t written = ::write(mDescriptor, next, length);
			if (written < 0) {
				if (errno == EINTR)
					continue;
				return sErrno();
			}
			next += written;
			length -= size_t(written);
		}
		return 0;
	}
	UInt64 close() {
		int descriptor = mDescriptor;
		mDescriptor = -1;
		if (::close(descriptor) != 0) {
			UInt64 error = sErrno();
			::unlink(mPath.c_str());
			return error;
		}
		return 0;
	}

private:
	std::string mPath;
	int mDescriptor = -1;
};

// The whole resource; 'Posx' ENOENT when there is none.
UInt64 sReadResource(const QString& name, QByteArray& bytes) {
	QFile file(sResourceFolder() + name);
	if (!file.open(QIODevice::ReadOnly))
		return sMakePOSIXError(file.exists() ? EACCES : ENOENT);
	bytes = file.readAll();
	return (file.error() == QFileDevice::NoError) ? 0 : sMakePOSIXError(EIO);
}

UInt64 sCopyResource(const QString& name, const std::string& destinationPath, mode_t mode) {
	QByteArray bytes;
	if (UInt64 error = sReadResource(name, bytes); error != 0)
		return error;
	SNewFile file(destinationPath);
	if (UInt64 error = file.open(mode); error != 0)
		return error;
	if (UInt64 error = file.write(bytes.constData(), size_t(bytes.size())); error != 0)
		return error;
	return file.close();
}

UInt64 sWriteBinaryPropertyList(SNewFile& file, const CDictionaryX& dictionary) {
	CData data = dictionary.getAsBinaryPropertyList(0);
	if (data.getLength() == 0)
		return kParamError;
	if (UInt64 error = file.write(data.getBytes(), data.getLength()); error != 0)
		return error;
	return file.close();
}

// Renames without ever replacing what is at the destination.
UInt64 sRenameNoReplace(const std::string& from, const std::string& to) {
	if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
		return 0;
	if ((errno != EINVAL) && (errno != ENOSYS))
		return sErrno();
	// A file system that cannot refuse by itself: look first.
	struct stat status;
	if (::lstat(to.c_str(), &status) == 0)
		return sMakePOSIXError(EEXIST);
	return (::rename(from.c_str(), to.c_str()) == 0) ? 0 : sErrno();
}

bool sItemExists(const std::string& path) {
	struct stat status;
	return ::lstat(path.c_str(), &status) == 0;
}

std::optional<QString> sRunSavePanel(const QString& defaultName) {
	const HVStringsTable& strings = HVStringsTable::get("Droplet");
	QFileDialog panel(nullptr, strings.localizedString("savePanelTitle"));
	panel.setOption(QFileDialog::DontUseNativeDialog, true);
	// The builder asks itself, once it knows the name with its ending.
	panel.setOption(QFileDialog::DontConfirmOverwrite, true);
	panel.setAcceptMode(QFileDialog::AcceptSave);
	panel.setFileMode(QFileDialog::AnyFile);
	panel.setLabelText(QFileDialog::Accept, strings.localizedString("savePanelPrompt"));
	usePanelFolderForPurpose(panel, "dropletPanelFolder", {});
	panel.selectFile(defaultName);
	panel.setWindowModality(Qt::ApplicationModal);
	if ((panel.exec() != QDialog::Accepted) || panel.selectedFiles().isEmpty())
		return std::nullopt;
	return panel.selectedFiles().first();
}

// The audio types the program reads, as its own desktop entry names them
// (without its session documents, which a droplet does not convert).
const char* const kDesktopEntryMIMETypes =
    "audio/x-wav;audio/wav;audio/vnd.wave;audio/x-aiff;audio/aiff;audio/x-aifc;audio/basic;audio/flac;audio/x-flac;"
    "audio/mpeg;audio/mp4;audio/x-m4a;audio/ogg;audio/x-vorbis+ogg;audio/x-flac+ogg;";

// A string value of a desktop entry: its escapes for the backslash and the
// characters that would end or break the line; other control characters
// become spaces.
QString sDesktopEntryString(const QString& text) {
	QString value;
	for (QChar character : text) {
		switch (character.unicode()) {
		case '\\':
			value += QLatin1String("\\\\");
			break;
		case '\n':
		case '\r':
		case '\t':
			value += QLatin1Char(' ');
			break;
		default:
			value += (character.unicode() < 0x20) ? QChar(u' ') : character;
			break;
		}
	}
	return value;
}

// One argument of an Exec line: always quoted, with the characters that keep
// a meaning inside the quotes escaped; then the string value's own escapes.
// Nothing is ever run through a shell, but a launcher splits the line by
// these rules. Nothing for an argument that has no usable form: a line break
// or other control character, and "%", which the line must double while
// GIO looks for the program under the doubled name before it expands the
// line, so that it would never start it.
std::optional<QString> sDesktopEntryExecArgument(const QString& argument) {
	QString quoted = QStringLiteral("\"");
	for (QChar character : argument) {
		if ((character.unicode() < 0x20) || (character.unicode() == 0x7F) || (character == u'%'))
			return std::nullopt;
		if ((character == u'"') || (character == u'`') || (character == u'$') || (character == u'\\'))
			quoted += QLatin1Char('\\');
		quoted += character;
	}
	quoted += QLatin1Char('"');
	// The string value's escape: each backslash is written twice.
	quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
	return quoted;
}

// The desktop finds the applications for a type through the folder's cache
// (mimeinfo.cache), which desktop-file-utils' update-desktop-database
// writes; it is run on the folder, without a shell, and waited for.
UInt64 sUpdateApplicationsCache(const QString& folder) {
	constexpr int kMilliseconds = 60000;
	QProcess update;
	update.setProcessChannelMode(QProcess::ForwardedErrorChannel);
	update.setStandardOutputFile(QProcess::nullDevice());
	update.start(QStringLiteral("update-desktop-database"), {QStringLiteral("-q"), folder});
	if (!update.waitForStarted(kMilliseconds))
		return sMakePOSIXError(ENOENT);
	if (!update.waitForFinished(kMilliseconds)) {
		update.kill();
		update.waitForFinished(kMilliseconds);
		return sMakePOSIXError(ETIMEDOUT);
	}
	return ((update.exitStatus() == QProcess::NormalExit) && (update.exitCode() == 0)) ? 0 : sMakePOSIXError(EIO);
}

// Writes the desktop entry that offers the droplet to the desktop: a
// launcher running its program on the files given to it. It replaces the
// entry of an earlier droplet at the same place (the same file name) only
// once it is complete; TryExec hides it once the droplet is gone.
UInt64 sWriteDesktopEntry(const std::string& bundlePath) {
	QString bundle = QString::fromStdString(bundlePath);
	QString program = bundle + QStringLiteral("/Contents/MacOS/Droplet");
	std::optional<QString> exec = sDesktopEntryExecArgument(program);
	if (!exec.has_value())
		return sMakePOSIXError(EINVAL);
	QString entryPath = Droplet::desktopEntryPathForBundlePath(bundle);
	std::error_code folderError;
	std::filesystem::create_directories(QFileInfo(entryPath).absolutePath().toStdString(), folderError);
	if (folderError)
		return sMakePOSIXError(folderError.value());

	QString name = QFileInfo(bundle).fileName();
	if (name.endsWith(QLatin1String(kBundleEnding)))
		name.chop(int(std::strlen(kBundleEnding)));
	const HVStringsTable& strings = HVStringsTable::get("Droplet");
	QString text;
	text += QStringLiteral("[Desktop Entry]\n");
	text += QStringLiteral("Type=Application\n");
	text += QStringLiteral("Name=") + sDesktopEntryString(name) + QLatin1Char('\n');
	text += QStringLiteral("Comment=") + sDesktopEntryString(strings.localizedString("desktopEntryComment")) +
	        QLatin1Char('\n');
	text += QStringLiteral("Icon=orvalis\n");
	text += QStringLiteral("TryExec=") + sDesktopEntryString(program) + QLatin1Char('\n');
	text += QStringLiteral("Exec=") + *exec + QStringLiteral(" %F\n");
	text += QStringLiteral("Terminal=false\n");
	text += QStringLiteral("Categories=AudioVideo;Audio;\n");
	text += QStringLiteral("MimeType=") + QLatin1String(kDesktopEntryMIMETypes) + QLatin1Char('\n');

	QSaveFile file(entryPath);
	if (!file.open(QIODevice::WriteOnly))
		return sMakePOSIXError(EACCES);
	QByteArray bytes = text.toUtf8();
	if (file.write(bytes) != bytes.size()) {
		file.cancelWriting();
		return sMakePOSIXError(EIO);
	}
	if (!file.commit())
		return sMakePOSIXError(EIO);
	return sUpdateApplicationsCache(QFileInfo(entryPath).absolutePath());
}

} // namespace

QString Droplet::desktopEntryPathForBundlePath(const QString& bundlePath) {
	// One entry per place: the same droplet path always gives the same name,
	// so a droplet built over another replaces its entry.
	QByteArray digest =
	    QCryptographicHash::hash(QFileInfo(bundlePath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
	return QString::fromStdString(Platform::Workspace::getUserDataFolder()) +
	       QStringLiteral("/applications/orvalis-droplet-") + QString::fromLatin1(digest.toHex().left(16)) +
	       QStringLiteral(".desktop");
}

QString Droplet::defaultNameForSettings(const CMediaAssetProcessSettings& settings) {
	UInt32 count = CMediaAssetProcessSettingsPreset::getPresetCount();
	for (UInt32 index = 0; index < count; index++) {
		const CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::getPresetAtIndex(index);
		if ((preset != nullptr) && (static_cast<const CMediaAssetProcessSettings&>(*preset) == settings))
			return sQString(preset->getName());
	}
	return QStringLiteral("untitled");
}

QString Droplet::bundlePathForPath(const QString& path) {
	QString bundlePath = path;
	while (bundlePath.size() > 1 && bundlePath.endsWith(QLatin1Char('/')))
		bundlePath.chop(1);
	if (!bundlePath.endsWith(QLatin1String(kBundleEnding)))
		bundlePath += QLatin1String(kBundleEnding);
	return bundlePath;
}

void Droplet::makeDropletWithSettings(const CMediaAssetProcessSettings& settings, QWidget* parentWindow) {
	(void)parentWindow;
	sInitializeDropletResources();
	QString defaultName = defaultNameForSettings(settings);
	std::optional<QString> chosen = sSavePanelProc() ? sSavePanelProc()(defaultName) : sRunSavePanel(defaultName);
	if (!chosen.has_value() || chosen->isEmpty())
		return;

	QString bundlePath = bundlePathForPath(*chosen);
	bool replaceExisting = false;
	if (sItemExists(bundlePath.toStdString())) {
		QList<SAlertTextReplacement> replacements{{"<FILENAME>", QFileInfo(bundlePath).fileName()}};
		SInt32 answer = showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
		    kAlertStyleWarning, "Droplet", "replaceExistingItemMessageText", "replaceExistingItemInfoText",
		    "replaceExistingItemButtonTitles", QString(), replacements);
		if (answer != 0)
			return;
		replaceExisting = true;
	}
	(void)buildDroplet(settings, bundlePath, replaceExisting);
}

UInt64 Droplet::buildDroplet(const CMediaAssetProcessSettings& settings, const QString& path, bool replaceExisting) {
	sInitializeDropletResources();
	SStepRunner steps;
	QString bundlePath = bundlePathForPath(path);
	QFileInfo bundleInfo(bundlePath);
	const std::string name = bundleInfo.fileName().toStdString();
	const std::string parent = bundleInfo.absolutePath().toStdString();
	const std::string destination = parent + "/" + name;

	bool replacing = sItemExists(destination);
	if (replacing && !replaceExisting)
		return steps.run("checking for an existing item", __LINE__, [] { return sMakePOSIXError(EEXIST); });

	// A new hidden working folder of our own; a leftover of an earlier build,
	// or anything else of a similar name, is never touched.
	std::string working = parent + "/." + name + ".XXXXXX";
	UInt64 error = steps.run("creating bundle folder", __LINE__, [&] {
		std::vector<char> pattern(working.begin(), working.end());
		pattern.push_back('\0');
		if (::mkdtemp(pattern.data()) == nullptr)
			return sErrno();
		working.assign(pattern.data());
		// mkdtemp makes it private; a bundle is as readable as a folder.
		::chmod(working.c_str(), 0755);
		return UInt64(0);
	});
	if (error != 0)
		return error;

	const std::string contents = working + "/Contents";
	const std::string macOS = contents + "/MacOS";
	const std::string resources = contents + "/Resources";
	error = [&]() -> UInt64 {
		if (UInt64 stepError = steps.run("creating contents folder", __LINE__, [&] { return sMakeFolder(contents); });
		    stepError != 0)
			return stepError;

		SNewFile infoFile(contents + "/Info.plist");
		if (UInt64 stepError =
		        steps.run("opening dest Info.plist file for writing", __LINE__, [&] { return infoFile.open(0644); });
		    stepError != 0)
			return stepError;
		QByteArray infoBytes;
		if (UInt64 stepError = steps.run("opening source Info.plist file for reading", __LINE__,
		                                 [&] {
			                                 return QFile::exists(sResourceFolder() + "DropletInfo.plist")
			                                            ? UInt64(0)
			                                            : sMakePOSIXError(ENOENT);
		                                 });
		    stepError != 0)
			return stepError;
		if (UInt64 stepError = steps.run("reading data from source Info.plist", __LINE__,
		                                 [&] { return sReadResource("DropletInfo.plist", infoBytes); });
		    stepError != 0)
			return stepError;
		if (UInt64 stepError =
		        steps.run("writing data to dest Info.plist", __LINE__,
		                  [&] {
			                  CDictionaryX info(CData(infoBytes.constData(), UInt32(infoBytes.size())));
			                  if (info.getCount() == 0)
				                  return kParamError;
			                  info.set(CString("CFBundleName"),
			                           CString(name.c_str(), SInt32(name.size()), CString::kEncodingUTF8));
			                  return sWriteBinaryPropertyList(infoFile, info);
		                  });
		    stepError != 0)
			return stepError;

		if (UInt64 stepError = steps.run("creating MacOS folder", __LINE__, [&] { return sMakeFolder(macOS); });
		    stepError != 0)
			return stepError;
		if (UInt64 stepError = steps.run("copying Droplet", __LINE__,
		                                 [&] { return sCopyResource("Droplet", macOS + "/Droplet", 0755); });
		    stepError != 0)
			return stepError;

		SNewFile pkgInfo(contents + "/PkgInfo");
		if (UInt64 stepError =
		        steps.run("opening PkgInfo file for writing", __LINE__, [&] { return pkgInfo.open(0644); });
		    stepError != 0)
			return stepError;
		if (UInt64 stepError =
		        steps.run("writing PkgInfo app signature", __LINE__, [&] { return pkgInfo.write("APPL", 4); });
		    stepError != 0)
			return stepError;
		if (UInt64 stepError = steps.run("writing PkgInfo Droplet creator code", __LINE__,
		                                 [&] {
			                                 const char creator[4] = {char(kCreatorCode >> 24),
			                                                          char(kCreatorCode >> 16), char(kCreatorCode >> 8),
			                                                          char(kCreatorCode)};
			                                 UInt64 writeError = pkgInfo.write(creator, sizeof(creator));
			                                 return (writeError != 0) ? writeError : pkgInfo.close();
		                                 });
		    stepError != 0)
			return stepError;

		if (UInt64 stepError = steps.run("creating Resources folder", __LINE__, [&] { return sMakeFolder(resources); });
		    stepError != 0)
			return stepError;
		if (UInt64 stepError =
		        steps.run("copying Droplet.icns", __LINE__,
		                  [&] { return sCopyResource("Droplet.icns", resources + "/Droplet.icns", 0644); });
		    stepError != 0)
			return stepError;

		SNewFile dataFile(resources + "/data.plist");
		if (UInt64 stepError =
		        steps.run("opening data.plist file for writing", __LINE__, [&] { return dataFile.open(0644); });
		    stepError != 0)
			return stepError;
		return steps.run("writing data.plist file", __LINE__, [&] {
			CArchiveDocument document;
			CDictionaryX data;
			data.set(CString("mainApplicationBundleIdentifier"), CApplication::getBundleIdentifier());
			std::u16string domain = Platform::Preferences::getCurrentApplicationID();
			data.set(CString("preferencesFilename"), sCString(QString::fromStdU16String(domain)));
			data.set(CString("settings"), settings.toDictionary(document));
			return sWriteBinaryPropertyList(dataFile, data);
		});
	}();

	if ((error == 0) && replacing) {
		// Only now that the new droplet is complete does the old item go, and
		// only to the trash.
		error = steps.run("moving the existing item to the trash", __LINE__, [&] {
			int result = Platform::Workspace::moveToTrash(destination);
			return (result == 0) ? UInt64(0) : ((result > 0) ? sMakePOSIXError(result) : UInt64(kMemFailedError));
		});
	}
	if (error == 0)
		error = steps.run("renaming droplet to provided name", __LINE__,
		                  [&] { return sRenameNoReplace(working, destination); });
	if (error != 0) {
		// The working folder is ours alone: nothing of a failed build stays.
		std::error_code ignored;
		std::filesystem::remove_all(working, ignored);
		return error;
	}
	// The droplet is complete; without its entry it is still usable from the
	// command line, so a failure here is reported and the droplet stays.
	return steps.run("writing the droplet's desktop entry", __LINE__,
	                 [&] { return sWriteDesktopEntry(destination); });
}

Droplet::SavePanelProc Droplet::setSavePanelProc(SavePanelProc proc) {
	SavePanelProc previous = std::move(sSavePanelProc());
	sSavePanelProc() = std::move(proc);
	return previous;
}

QString Droplet::setResourceFolder(const QString& folder) {
	QString previous = sResourceFolder();
	sResourceFolder() = folder.isEmpty() ? kDefaultResourceFolder : folder;
	return previous;
}
