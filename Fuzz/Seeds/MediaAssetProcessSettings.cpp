// Writes the seeds of the MediaAssetProcessSettings entry with our own
// writers: processing settings with defaults and with every field set (a
// destination, an open-with application, plug-ins known and unknown, a
// metadata source, a destination format), inside a session-style archive and
// a droplet's data, the stored lists of presets and naming options as the
// preferences hold them, and the automatic region, trim and gain settings.
//
//     seeds_MediaAssetProcessSettings <folder>
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CAutoRegionSettings.h"
#include "CHVGainAudioPlugin.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CNamingOptionsRegistry.h"
#include "CNotFoundAudioPlugin.h"
#include "COpenWithApplicationsRegistry.h"
#include "CPreferencesX.h"
#include "CTrimSettings.h"
#include "FuzzSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The entry installs and registers the same application.
constexpr const char* kFuzzApplication = "org.orvalis.FuzzPlayer.desktop";

// Opens with truncation, so a rerun replaces an older seed of the same name, and reports false
// when opening or writing left the stream in a failed state.
bool sWrite(const std::string& path, const CData& data) {
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char*>(data.getBytes()), std::streamsize(data.getLength()));
	return bool(file);
}

// Uses a throwaway archive document, so the result is the settings' dictionary form as a
// standalone value, not tied to any archive.
CDictionaryX sInfo(const CMediaAssetProcessSettings& settings) {
	CArchiveDocument document;
	return settings.toDictionary(document);
}

// Moves every group of settings away from its default, so the seed carries each field the reader
// can meet. The open-with application at index 0 only exists once main has registered one, so main
// must call sFill after that registration.
void sFill(CMediaAssetProcessSettings& settings) {
	settings.mFileMediaInfo.setFileTypeID(sFourCharCode("WAVE"));
	CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(sFourCharCode("NONE"));
	track->setBitDepth(24);
	track->setSampleRate(48000.0f);
	track->setChannels(2);
	settings.mDestFolder = CFolderX(CURLX(CString("/tmp"), true, CURLX::kPathStylePOSIX));
	settings.mRetainStructure = true;
	settings.mNamingOption = 4;
	settings.mOpenWithEnabled = true;
	settings.mOpenWithApp = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(0);
	settings.mExportPortionOption = 1;
	// At 48000 Hz, sample 96000 is a start two seconds in; the fade below, 25 frames at 25 frames
	// per second, lasts one second.
	settings.mExportSpecifiedPortionSettings.mStart = CTimeInfo(CTimeInfo::kFormatSamples, 96000, 48000.0f);
	settings.mExportSpecifiedPortionSettings.mFadeInDur = CTimeInfo(CTimeInfo::kFormatFrames, 25, 25.0f);
	settings.mExportRegionsSettings.mAutoRegionSettings.mRegionNamesArray.add(CString("Intro"));
	settings.mExportRegionsSettings.mAutoRegionSettings.mRegionNamesArray.add(CString("Verse \u266b"));
	settings.mExportLoopsSettings.mText = CString("Cycle");
	settings.mNormalizeEnabled = true;
	settings.mNormalizeSettings.mMethod = 2;
	settings.mNormalizeSettings.mTargetLevel = 0.5f;
	settings.mSplitAudioFileOption = 1;
	settings.mMetadataSource.setString(sFourCharCode("TIT2"), CString("Seed"));
	settings.mMetadataSource.setSourceMetadataItemID(sFourCharCode("TALB"), sFourCharCode("TIT2"));
	settings.mDitheringOption = SInt32(sFourCharCode("POW3"));
	settings.mForceSampleRateEnabled = true;
	settings.mForceSampleRateOption = 1;
	settings.mForceSampleRateSampleRate = -2.0f;
	settings.mExtendAudioForTailsSettings.mMode = 1;
	SGainAudioPluginSettings gain;
	gain.mMasterGain = 0.5f;
	settings.mAudioPipeline.addPlugin(new CHVGainAudioPlugin(gain));
	CDictionaryX reverb;
	reverb.set(CString("room"), 0.75f);
	reverb.set(CString("name"), CString("Hall"));
	// The second plug-in is of the not-found kind, built from a type code, a name and its own
	// settings dictionary. The pipeline thus holds one known plug-in and one that is not.
	settings.mAudioPipeline.addPlugin(new CNotFoundAudioPlugin(sFourCharCode("AUfx"), CString("Reverb"), reverb));
}

// Gives the filled settings the shape of a session archive. The "libraries" key holds an empty
// root array beside the settings. A nonzero result from opening or closing the archive gives
// false, and nothing is written.
bool sWriteArchive(const std::string& path, const CMediaAssetProcessSettings& settings) {
	CData bytes;
	{
		CArchive archive(bytes, 0, 2);
		if (archive.openWriteArchive() != 0)
			return false;
		{
			// The document lives in its own scope, so it is finished and destroyed before
			// closeWriteArchive. The outer scope ends the archive before the bytes are saved.
			CArchiveDocument document(archive);
			document.getRoot()->set(CString("DBMediaObjectConvertSettings"), settings.toDictionary(document));
			document.getRoot()->set(CString("libraries"), document.getRootArrayX());
		}
		if (archive.closeWriteArchive() != 0)
			return false;
	}
	return sWrite(path, bytes);
}

// A stored preference list under its key, as a preferences file holds it.
bool sWritePreference(const std::string& path, const SPref& pref, const CDictionaryX& extra = CDictionaryX()) {
	// The extra entries are copied first and the preference's array is set after them, so the
	// preference key holds the stored list.
	CDictionaryX root(extra);
	// Reads the array currently stored under pref; main creates the presets and sets the naming
	// options before these writes.
	root.set(CString(pref.mKeyString), CPreferencesX::getArrayX(pref));
	return sWrite(path, root.getAsBinaryPropertyList(0));
}

} // namespace

// Exits with 2 on a wrong argument count and with 1 when any seed could not be written.
int main(int argc, char** argv) {
	if (argc != 2) {
		std::fprintf(stderr, "usage: seeds_MediaAssetProcessSettings <folder>\n");
		return 2;
	}
	std::string folder = argv[1];
	sFuzzStart();
	// sFuzzFolder is only set after sFuzzStart, and XDG_DATA_HOME points at this same folder. The
	// desktop file written here is therefore where the registry looks, and registering it fills
	// index 0 before sFill.
	std::string applications = sFuzzFolder() + "/XDG_DATA_HOME/applications";
	std::filesystem::create_directories(applications);
	std::ofstream(applications + "/" + kFuzzApplication) << "[Desktop Entry]\nType=Application\nName=Fuzz\nExec=true\n";
	COpenWithApplicationsRegistry::addOpenWithApplication(
	    COpenWithApplicationsRegistry::makeApplicationFolder(CString(kFuzzApplication)));

	CMediaAssetProcessSettings defaults;
	// The defaults differ from a fresh object only by a destination folder.
	defaults.mDestFolder = CFolderX(CURLX(CString("/tmp"), true, CURLX::kPathStylePOSIX));
	CMediaAssetProcessSettings filled;
	sFill(filled);

	CDictionaryX droplet;
	droplet.set(CString("mainApplicationBundleIdentifier"), CString("org.orvalis.Orvalis"));
	droplet.set(CString("preferencesFilename"), CString("org.orvalis.Orvalis"));
	droplet.set(CString("settings"), sInfo(filled));

	// Three presets: "Zebra" first, so the list is not in name order, and "Alpha" twice, so two
	// presets share a name. Only "Zebra" gets the filled settings.
	for (const char* name : {"Zebra", "Alpha", "Alpha"}) {
		CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::createPreset();
		preset->setSettings((std::string(name) == "Zebra") ? filled : defaults);
		preset->setName(CString(name));
	}

	// Three naming options: one default-constructed, one whose four items each use a different
	// type ID with the same text, and one given an explicitly empty item list.
	TPtrArray<CNamingOption*> options(true);
	options.add(new CNamingOption);
	auto* byTitle = new CNamingOption;
	byTitle->setName(CString("Title and channel"));
	byTitle->setSeparator(CString(" - "));
	TPtrArray<CNamingOptionItem*> items(true);
	for (UInt32 typeID : {UInt32(sFourCharCode("TIT2")), UInt32(CNamingOptionItem::kTypeIDText),
	                      UInt32(CNamingOptionItem::kTypeIDChannelIndex), UInt32(CNamingOptionItem::kTypeIDBaseName)}) {
		auto* item = new CNamingOptionItem;
		item->setTypeID(typeID);
		item->setText(CString("take"));
		items.add(item);
	}
	byTitle->setNamingOptionItems(items);
	options.add(byTitle);
	auto* empty = new CNamingOption;
	empty->setNamingOptionItems(TPtrArray<CNamingOptionItem*>());
	options.add(empty);
	CNamingOptionsRegistry::setNamingOptions(options);
	// A "metadataMapInfo" dictionary is stored beside the naming options' list in the same
	// property list.
	CDictionaryX values;
	values.set(CString("TIT2"), CString("Seed/Title"));
	CDictionaryX namingExtra;
	namingExtra.set(CString("metadataMapInfo"), values);

	// Each of these changes only one or two fields from its defaults. The gain, for example, turns
	// the master off and adds one channel gain of 2.0.
	CAutoRegionSettings autoRegions;
	autoRegions.mPrefixString = CString("Take ");
	autoRegions.mRegionNamesArray.add(CString("One"));
	autoRegions.setSampleRate(44100.0f);
	CTrimSettings trim;
	trim.mDoTrimEnding = false;
	SGainAudioPluginSettings gain;
	gain.mUseMaster = 0;
	gain.mChannels.emplace_back(2.0f);

	// The && chain stops at the first failed write, so the seeds after it are not written and main
	// reports the folder.
	bool written = sWrite(folder + "/defaults.bplist", sInfo(defaults).getAsBinaryPropertyList(0)) &&
	               sWrite(folder + "/filled.bplist", sInfo(filled).getAsBinaryPropertyList(0)) &&
	               sWriteArchive(folder + "/session.bplist", filled) &&
	               sWrite(folder + "/droplet.bplist", droplet.getAsBinaryPropertyList(0)) &&
	               sWritePreference(folder + "/presets.bplist", kMediaAssetProcessSettingsPresetsPref) &&
	               sWritePreference(folder + "/naming-options.bplist", kNamingOptionsFactoryItemsPref, namingExtra) &&
	               sWrite(folder + "/auto-regions.bplist", autoRegions.toDictionary().getAsBinaryPropertyList(0)) &&
	               sWrite(folder + "/trim.bplist", trim.toDictionary().getAsBinaryPropertyList(0)) &&
	               sWrite(folder + "/gain.bplist", gain.getDictionary().getAsBinaryPropertyList(0));
	if (!written) {
		std::fprintf(stderr, "seeds_MediaAssetProcessSettings: could not write the seeds into %s\n", folder.c_str());
		return 1;
	}
	return 0;
}
