// The stored processing settings and the records of their family, read from
// property-list bytes (XML or binary) and from an archive (read lazily), at
// the top level, one level down (a session keeps them under
// "DBMediaObjectConvertSettings", a droplet under "settings") and as the
// elements of stored lists (the presets and the naming options): the
// settings record with every sub-record and its plug-in placeholders, the
// automatic region and trim settings, the gain settings, presets and naming
// options. Each record is then asked for everything it offers, written again,
// read back from what it wrote and compared, as the program does when it
// saves and reopens documents and preferences.
#include "AudioCodecRegistrations.h"
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CAutoRegionSettings.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CMetadataMap.h"
#include "CNamingOptionsRegistry.h"
#include "COpenWithApplicationsRegistry.h"
#include "CTrimSettings.h"
#include "FuzzSupport.h"
#include "ID3MetadataItems.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SGainAudioPluginSettings.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Bounds that keep one input's work small whatever its size.
constexpr UInt32 kMaxNestedDictionaries = 8;
constexpr UInt32 kMaxListElements = 8;

// The application the seeds name, installed in the fuzz folder and
// registered once, so that stored names are looked up among real entries.
constexpr const char* kFuzzApplication = "org.orvalis.FuzzPlayer.desktop";

void sStartEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterID3MetadataItems();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		std::string folder = sFuzzFolder() + "/XDG_DATA_HOME/applications";
		std::filesystem::create_directories(folder);
		std::ofstream(folder + "/" + kFuzzApplication)
		    << "[Desktop Entry]\nType=Application\nName=Fuzz\nExec=true %U\n";
		COpenWithApplicationsRegistry::addOpenWithApplication(
		    COpenWithApplicationsRegistry::makeApplicationFolder(CString(kFuzzApplication)));
		return true;
	}();
	(void)sStarted;
}

void sUseSettings(const CDictionaryX& dictionary) {
	CMediaAssetProcessSettings settings(dictionary);
	for (UInt32 kind = 0; kind <= CMediaAssetProcessSettings::kDescriptionMetadata + 1; kind++)
		(void)settings.getDescription(kind).getLength();
	for (UInt32 i = 0; i < settings.mAudioPipeline.getCount(); i++) {
		CAudioPlugin* plugin = settings.mAudioPipeline.getPluginAtIndex(i);
		(void)plugin->isUsable();
		sFuzzWalk(plugin->getSettings());
	}

	// Saved and reopened, in memory and through the binary form.
	CArchiveDocument document;
	CDictionaryX written = settings.toDictionary(document);
	CMediaAssetProcessSettings reread(written);
	(void)(reread == settings);
	CMediaAssetProcessSettings fromBytes{CDictionaryX(written.getAsBinaryPropertyList(0))};
	(void)(fromBytes == reread);

	// Copies with their plug-ins.
	CMediaAssetProcessSettings copy(settings);
	copy = reread;
	CMediaAssetProcessSettings& same = copy;
	copy = same;
	(void)(copy == settings);

	CAutoRegionSettings autoRegions = settings.mExportRegionsSettings.mAutoRegionSettings;
	autoRegions.setSampleRate(48000.0f);
	(void)(CAutoRegionSettings(autoRegions.toCDictionary()) == autoRegions);
}

// A stored list element: a preset, a naming option used to build names.
void sUseListElement(const CDictionaryX& dictionary, const CMetadataValueProvider& asset) {
	CMediaAssetProcessSettingsPreset preset(dictionary);
	(void)preset.getName().getLength();
	(void)preset.getDescription(CMediaAssetProcessSettings::kDescriptionNaming).getLength();

	CNamingOption option(dictionary);
	sFuzzWalk(option.toDictionary());
	CNamingOption copy(option);
	for (UInt32 maxLength : {0u, 4u, 31u, 255u})
		(void)CNamingOptionsRegistry::buildName(copy, option.getName(), option.getSeparator(), maxLength, asset, 2)
		    .getLength();
}

void sUseRecords(const CDictionaryX& dictionary) {
	sUseSettings(dictionary);

	CAutoRegionSettings autoRegions(dictionary);
	(void)(CAutoRegionSettings(autoRegions.toDictionary()) == autoRegions);
	CTrimSettings trim(dictionary);
	trim.setSampleRate(22050.0f);
	(void)(CTrimSettings(trim.toDictionary()) == trim);
	(void)(CTrimSettings(trim.toCDictionary()) == trim);
	SGainAudioPluginSettings gain(dictionary);
	sFuzzWalk(gain.getDictionary());
	(void)gain.getGainForChannel(3);
}

void sUseDocument(const CDictionaryX& root) {
	sUseRecords(root);

	CMetadataMap asset(root.getDictionary(CString("metadataMapInfo")));
	UInt32 nested = 0;
	TPtrArray<CString*> keys = root.getKeys();
	for (CString* key : keys) {
		UInt32 type = root.getValueType(*key);
		if ((type == CDictionaryX::kValueTypeDictionary) && (nested++ < kMaxNestedDictionaries))
			sUseRecords(root.getDictionary(*key));
		else if (type == CDictionaryX::kValueTypeArray) {
			CArrayX array = root.getArray(*key);
			if (array.getElementType() != CArrayX::kElementTypeDictionary)
				continue;
			for (UInt32 i = 0; (i < array.getCount()) && (i < kMaxListElements); i++)
				sUseListElement(array.getDictionaryAtIndex(i), asset);
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sStartEngine();
	CData data = sFuzzData(bytes, size);
	sUseDocument(CDictionaryX(data));

	CArchive archive(data);
	if (archive.open() == 0)
		sUseDocument(archive.getRootDictionary());
	return 0;
}
