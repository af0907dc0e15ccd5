// OVAppDelegate: the product's application delegate. It runs the launch in its
// fixed order: the crash reporter, the window background colour, the base
// share of the launch (HVAppDelegate::finishLaunchingWithColorRegistry), the
// session document extension "ovcf", the legacy preferences domain, the
// recent-documents category, the end-user agreement, the media file
// registry's start-up, the media-information metadata (after every other
// family), the splash screen, the update check, the contextual-menu item,
// the About window; then start-up is complete and the held request is
// performed, or a new empty convert session window opens.
//
// Main thread only.
#pragma once

#include "AudioConvertWindowController.h"
#include "AudioRapidConvertWindowController.h"
#include "HVAppDelegate.h"
#include "PlatformDefinitions.h"

class CColorRegistry;
class HVWindowController;
class OVPreferencesWindowController;
class QWidget;

class OVAppDelegate : public HVAppDelegate,
                      public AudioConvertWindowControllerDelegate,
                      public AudioRapidConvertWindowControllerDelegate {
	Q_OBJECT

public:
	// The identifier under which an earlier edition of the program kept its
	// preferences; a preference that the program's own domain lacks is read
	// from there.
	static constexpr const char* kLegacyApplicationID = "org.orvalis.OrvalisLegacy";
	// The category of the recent session documents.
	static constexpr OSType kRecentDocumentsCategory = sFourCharCode("Docs");
	// The application name the update check sends.
	static constexpr const char* kUpdateApplicationName = "Orvalis_macOS";

	// The colour registry is the program's one registry; it must outlive the
	// delegate.
	explicit OVAppDelegate(CColorRegistry& colorRegistry);
	~OVAppDelegate() override;

	// The launch, as above.
	virtual void applicationDidFinishLaunching();

	CColorRegistry& colorRegistry() const;
	// The About window's controller once the launch made it; null before.
	HVWindowController* aboutWindowController() const;

	// Menu actions of the product: the About window, and the Preferences
	// window run as the application's modal window (made on first use,
	// centred, run until OK or Cancel, then closed).
	Q_INVOKABLE virtual void showAboutWindow();
	Q_INVOKABLE virtual void showPreferencesWindow();
	// The web pages of the user's guide and of what is new
	// (OVAppDelegateMenus.cpp), at the addresses of their preferences.
	Q_INVOKABLE void viewUsersGuide();
	Q_INVOKABLE void viewWhatsNew();
	// Also the two pages above.
	std::optional<QString> webAddressForAction(const QByteArray& action) const override;

	// The application menu (item 0 of a menu bar) also shows whether the
	// update check runs automatically; every other menu as the base does.
	void menuNeedsUpdate(QMenu* menu) override;

	// The convert windows' requests, handed to the base's forms: dropped or
	// chosen files and folders are imported into the window's session
	// (action 2); there is no waveform editor, so that request answers false.
	using HVAppDelegate::audioConvertWindowControllerOpenMediaAssetsInWaveformEditor;
	using HVAppDelegate::audioConvertWindowControllerReceivedURLs;
	void audioConvertWindowControllerReceivedURLs(AudioConvertWindowController& controller,
	                                              const QList<QUrl>& urls) override;
	bool audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(AudioConvertWindowController& controller,
	                                                                 const CMediaAssetArray& mediaAssets) override;
	// AudioRapidConvertWindowControllerDelegate: the job's controller goes
	// (HVAppDelegate::audioRapidConvertWindowControllerFinished).
	using HVAppDelegate::audioRapidConvertWindowControllerFinished;
	void audioRapidConvertWindowControllerFinished(AudioRapidConvertWindowController& controller) override;

	// Opened files: no key imports into the last convert session, Option
	// into a new one, Command rapid-converts with the stored settings,
	// Option with Command shows the settings first; other keys do not count.
	UInt64 filesActionForOpenFilesModifierFlags(UInt32 modifierFlags) const override;
	// "Import" imports into the last convert session, "Rapid Convert"
	// rapid-converts with the stored settings, "Rapid Convert Use Settings"
	// and "Rapid Convert With Options" with the given settings when a
	// parameter is present, else after showing the stored ones; any other
	// command only opens the session documents among the files.
	UInt64 filesActionForInitiateProcessingCommandString(const CString& command, const CString& parameterString,
	                                                     const CData& parameterData) const override;

protected:
	// Hooks of the launch (the defaults of those that later parts of the
	// program fill do nothing).
	// Starts the crash reporter (CrashReporterSupport) with the report
	// address of its preference and the default log file named in reports.
	virtual void startCrashReporter(const CString& logFilePath);
	// Runs the file registry's queued registrations and logs its tables.
	virtual void startUpMediaFileRegistry();
	// Registers the families and items of media information and assets.
	virtual void registerMediaInfoMetadata();
	virtual void setupCheckForUpdateWithApplicationName(const CString& applicationName);
	// The About window's controller (AboutWindowController).
	virtual std::unique_ptr<HVWindowController> createAboutWindowController();
	// A convert session window on the document, or an empty one: shown and
	// kept. A document that cannot be read is reported and no window is
	// kept (null).
	SessionWindowController* createAudioConvertWindowControllerWithFileOrNil(const CFileX* file) override;

	// A rapid convert of the folders and files (actions 3 to 6) in a new
	// AudioRapidConvertWindowController that the delegate keeps until it
	// finishes: 3 with the stored rapid-convert settings, 6 the same after
	// showing them, 4 with the settings of the parameter data (a property
	// list dictionary), 5 with those of the preset named by the parameter
	// data (UTF-8). A request whose settings cannot be had (no data, data
	// that is not a dictionary, settings without a file type, an unknown
	// preset) is logged, told in an alert, and finishes without converting
	// anything.
	void performRapidConvert(UInt64 action, const QStringList& folderPaths, const QStringList& filePaths,
	                         const CString& parameterString, const CData& parameterData) override;

private:
	CColorRegistry& mColorRegistry;
	std::unique_ptr<HVWindowController> mAboutWindowController;
	// Made on first use and kept.
	std::unique_ptr<OVPreferencesWindowController> mOVPreferencesWindowController;
};
