// The plug-in registry and its placeholders: every request without a family
// answered by a placeholder that keeps its family type, name and settings;
// families and plug-ins with their enabled and usable states; the finding
// task with its log, validation and stored states; user presets.
#include "CAudioPluginRegistry.h"

#include "CAudioPluginRegistryFindPluginsThread.h"
#include "CErrors.h"
#include "CHVGainAudioPlugin.h"
#include "CLogFile.h"
#include "CNotFoundAudioPlugin.h"
#include "CPreferencesX.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioPluginRegistryTests {

namespace {

// The family that sStartRegistry registers. kGainFamily is never registered in this file, so every
// request for it meets a registry with no such family.
constexpr OSType kFamily = sFourCharCode("TeFx");
constexpr OSType kGainFamily = sFourCharCode("HaLv");

// A family whose plug-ins are gain plug-ins; "Broken" cannot be made and
// "Faulty" fails validation.
void sFindTestPlugins();
// Passes every name but "Faulty". The tests show that a plug-in failing here is logged as "Failed"
// and "Ignoring", is stored with isUsable 0, and is left out of the plug-in list.
bool sValidate(const CString& name) {
	return name != CString("Faulty");
}
// Returning nullptr for "Broken" makes the registry answer with a placeholder. Every other name
// gets a gain plug-in built from the settings it is given, which is how a stored default gain of
// 0.5 reaches the instance checked further down.
CAudioPlugin* sCreate(const CString& name, const CDictionaryX& settings) {
	if (name == CString("Broken"))
		return nullptr;
	return new CHVGainAudioPlugin(settings);
}
// The names go in unsorted, in mixed case, and with "Beta 10" ahead of "Beta 9", so any order the
// tests see comes from the registry's own sort.
void sFindTestPlugins() {
	for (const char* name : {"Zeta", "alpha", "Broken", "Faulty", "Beta 10", "Beta 9"})
		CAudioPluginRegistry::registerAudioPluginInfo(kFamily, CString(name), sValidate, sCreate);
}

// The log lines written since it was made.
class SLogLines {
public:
	// Every instance shares one vector, so making a second SLogLines clears the lines the first
	// one has gathered.
	SLogLines() : mLines(sShared()) { mLines.clear(); }
	std::vector<std::string>& mLines;

private:
	// The log proc is added only once per process, on first use. The vector it fills is kept for
	// the life of the process, so the proc's user data stays valid after any test ends.
	static std::vector<std::string>& sShared() {
		static std::vector<std::string>* sLines = [] {
			auto* lines = new std::vector<std::string>;
			sAddLogProc(sAdd, lines);
			return lines;
		}();
		return *sLines;
	}
	// Time stamps are stripped so that expected lines can be compared as exact strings.
	static void sAdd(const CString& text, void* userData) {
		static_cast<std::vector<std::string>*>(userData)->push_back(sWithoutTimeStamp(sUTF8(text)));
	}
};

// Lists each plug-in info of kFamily in the registry's order, adding " (off)" to a disabled one.
// The tests show that a plug-in that failed validation and was not stored as usable does not
// appear here.
std::vector<std::string> sUsablePluginNames() {
	std::vector<std::string> names;
	for (UInt32 i = 0; i < CAudioPluginRegistry::getAudioPluginInfoCount(kFamily); i++) {
		CString name;
		bool isEnabled = false;
		CAudioPluginRegistry::getAudioPluginInfoAtIndex(kFamily, i, &name, &isEnabled);
		names.push_back(sUTF8(name) + (isEnabled ? "" : " (off)"));
	}
	return names;
}

// Registers the test family and runs the finding task's work on this thread.
void sStartRegistry() {
	// The nullptr is the family image, which the test checks is still null after finding. doWork
	// runs the whole finding task on the calling thread, so the registry is started and the
	// plug-ins are known when it returns.
	CAudioPluginRegistry::registerAudioPluginFamily(kFamily, CString("Test Effects"), nullptr, sFindTestPlugins);
	CAudioPluginRegistryFindPluginsThread task(nullptr);
	EXPECT_EQ(task.doWork(), 0u);
}

} // namespace

// With nothing registered, out-of-range lookups answer 0, an empty name, the not-found image or
// nullptr rather than failing. isStarted stays false until a finding task runs.
TEST(CAudioPluginRegistry, WithoutFamiliesEveryRequestGivesAPlaceholder) {
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginFamilyCount(), 0u);
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginFamilyTypeAtIndex(0), 0u);
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginFamilyNameAtIndex(0).getLength(), 0u);
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginFamilyImageAtIndex(0), CNotFoundAudioPlugin::getNotFoundImage());
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginFamilyImageForFamilyType(kGainFamily),
	          CNotFoundAudioPlugin::getNotFoundImage());
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginInfoCount(kGainFamily), 0u);
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginCount(kGainFamily), 0u);
	EXPECT_EQ(CAudioPluginRegistry::getDefaultAudioPluginAtIndex(kGainFamily, 0), nullptr);
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginPresetCount(kGainFamily, CString("Gain")), 0u);
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginPresetAtIndex(kGainFamily, CString("Gain"), 0), nullptr);
	EXPECT_FALSE(CAudioPluginRegistry::isStarted());

	CDictionaryX settings;
	settings.set(CString("masterGain"), 0.5f);
	std::unique_ptr<CAudioPlugin> plugin(
	    CAudioPluginRegistry::createAudioPluginInstance(kGainFamily, CString("Gain"), settings));
	// An unknown family still yields an object: a placeholder that keeps the family type, name and
	// settings it was asked with.
	ASSERT_NE(dynamic_cast<CNotFoundAudioPlugin*>(plugin.get()), nullptr);
	EXPECT_EQ(plugin->getFamilyType(), kGainFamily);
	EXPECT_EQ(plugin->getName(), CString("Gain"));
	EXPECT_FALSE(plugin->isUsable());
	EXPECT_EQ(plugin->getImage(), CNotFoundAudioPlugin::getNotFoundImage());
	EXPECT_EQ(plugin->getSampleRate(), 0.0f);
	// The settings it was asked with are kept, loaded or not.
	EXPECT_EQ(plugin->getSettings().getFloat32(CString("masterGain")), 0.5f);
	// load succeeds without replacing the settings the placeholder was given.
	EXPECT_EQ(plugin->load(), 0u);
	EXPECT_EQ(plugin->getSettings().getFloat32(CString("masterGain")), 0.5f);

	TPtrArray<CAudioTrackMediaInfo*> formats;
	plugin->getAudioInFormats(formats);
	plugin->getAudioOutFormats(formats);
	EXPECT_EQ(formats.getCount(), 0u);
	// The placeholder offers no formats, and prepare and process both answer kUnimplementedError.
	EXPECT_EQ(plugin->prepare(nullptr), kUnimplementedError);
	CAudioTrackMediaInfo format(nullptr);
	EXPECT_EQ(plugin->process(format, format, nullptr, &kMediaReadRequestNext, nullptr, nullptr, nullptr),
	          kUnimplementedError);

	// A duplicate is a placeholder of the same plug-in with the same settings.
	std::unique_ptr<CPlugin> duplicate(plugin->duplicate());
	auto* copy = dynamic_cast<CNotFoundAudioPlugin*>(duplicate.get());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getFamilyType(), kGainFamily);
	EXPECT_EQ(copy->getName(), CString("Gain"));
	EXPECT_EQ(copy->getSettings().getFloat32(CString("masterGain")), 0.5f);
}

// With no families, the task logs only the start and finish lines and writes neither preference.
TEST(CAudioPluginRegistry, TheFindingTaskWithoutFamiliesOnlyStartsTheRegistry) {
	SLogLines log;
	CAudioPluginRegistryFindPluginsThread task(nullptr);
	EXPECT_EQ(task.doWork(), 0u);
	EXPECT_TRUE(CAudioPluginRegistry::isStarted());
	EXPECT_EQ(log.mLines, (std::vector<std::string>{"CAudioPluginRegistry - Starting up...",
	                                                "\tCAudioPluginRegistry - Finished starting up"}));
	EXPECT_FALSE(CPreferences::hasValue(kAudioPluginFactorySettingsPref));
	EXPECT_FALSE(CPreferences::hasValue(kAudioPluginFactoryValidationKeyPref));
}

TEST(CAudioPluginRegistry, FindingValidatesSortsAndStoresThePlugins) {
	SLogLines log;
	sStartRegistry();
	EXPECT_TRUE(CAudioPluginRegistry::isStarted());
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginFamilyCount(), 1u);
	EXPECT_EQ(sUTF8(CAudioPluginRegistry::getAudioPluginFamilyNameAtIndex(0)), "Test Effects");
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginFamilyImageAtIndex(0), nullptr);
	// Sorted case-insensitively and numerically; "Faulty" failed validation.
	EXPECT_EQ(sUsablePluginNames(), (std::vector<std::string>{"alpha", "Beta 9", "Beta 10", "Broken", "Zeta"}));

	// The log follows the sorted order and still names "Faulty", even though it is missing from
	// the plug-in list. With nothing stored, the registry first logs that it is redoing
	// validation.
	std::vector<std::string> expectedLog = {"CAudioPluginRegistry - Starting up...",
	                                        "\tRedoing validation because the process has been updated",
	                                        "\tTest Effects", "\t\tInitializing..."};
	for (const char* name : {"alpha", "Beta 9", "Beta 10", "Broken", "Faulty", "Zeta"}) {
		bool passes = std::string(name) != "Faulty";
		expectedLog.push_back(std::string("\t\t") + name);
		expectedLog.push_back("\t\t\tValidating...");
		expectedLog.push_back(passes ? "\t\t\tPassed" : "\t\t\tFailed");
		expectedLog.push_back(passes ? "\t\t\tLoaded with 0 user presets" : "\t\t\tIgnoring");
	}
	expectedLog.push_back("\tCAudioPluginRegistry - Finished starting up");
	EXPECT_EQ(log.mLines, expectedLog);

	// The validation key is stored as 3. All six plug-ins are stored, "Faulty" among them, and in
	// sorted order (alpha, Beta 9, Beta 10, Broken, Faulty, Zeta) it sits at index 4.
	EXPECT_EQ(CPreferences::getUInt32(kAudioPluginFactoryValidationKeyPref), 3u);
	CArrayX stored = CPreferencesX::getArrayX(kAudioPluginFactorySettingsPref);
	ASSERT_EQ(stored.getCount(), 1u);
	CDictionaryX family = stored.getDictionaryAtIndex(0);
	EXPECT_EQ(family.getUInt32(CString("familyType")), kFamily);
	CArrayX plugins = family.getArray(CString("pluginArray"));
	ASSERT_EQ(plugins.getCount(), 6u);
	CDictionaryX faulty = plugins.getDictionaryAtIndex(4);
	EXPECT_EQ(faulty.getString(CString("name")), CString("Faulty"));
	EXPECT_EQ(faulty.getUInt32(CString("isUsable")), 0u);
	EXPECT_EQ(faulty.getUInt32(CString("isValidated")), 1u);
	EXPECT_EQ(faulty.getUInt32(CString("isEnabled")), 1u);
	EXPECT_FALSE(faulty.containsKey(CString("presetArray")));
}

TEST(CAudioPluginRegistry, StoredStatesAreReadAndValidatedPluginsAreNotValidatedAgain) {
	// An earlier run: "Zeta" validated and disabled, "Faulty" validated and
	// usable, with a preset.
	std::string xml = "<plist><dict><key>stored</key><array><dict><key>familyType</key><integer>" +
	                  std::to_string(kFamily) +
	                  "</integer><key>pluginArray</key><array>"
	                  "<dict><key>name</key><string>Zeta</string><key>isEnabled</key><integer>0</integer>"
	                  "<key>isUsable</key><integer>1</integer><key>isValidated</key><integer>1</integer>"
	                  "<key>defaultSettings</key><dict><key>masterGain</key><real>0.5</real></dict></dict>"
	                  "<dict><key>name</key><string>Faulty</string><key>isUsable</key><integer>1</integer>"
	                  "<key>isValidated</key><integer>1</integer><key>presetArray</key><array><dict>"
	                  "<key>name</key><string>Soft</string><key>settings</key><dict/></dict></array></dict>"
	                  "</array></dict></array></dict></plist>";
	// The plist is parsed into a dictionary, and only its "stored" array is put into the
	// preferences. Storing the key 3, as the registry itself writes it, stops the "Redoing
	// validation" line from appearing.
	CDictionaryX holder(CData(xml.data(), UInt32(xml.size())));
	(void)CPreferencesX::set(kAudioPluginFactorySettingsPref, holder.getArray(CString("stored")));
	(void)CPreferences::set(kAudioPluginFactoryValidationKeyPref, 3u);

	SLogLines log;
	sStartRegistry();
	// Only the four plug-ins without a stored validated state are validated again. "Zeta" and
	// "Faulty" load their stored settings instead, so "Faulty" counts as usable even though
	// sValidate would fail it.
	EXPECT_EQ(std::count(log.mLines.begin(), log.mLines.end(), "\t\t\tValidating..."), 4);
	EXPECT_EQ(std::count(log.mLines.begin(), log.mLines.end(), "\t\t\tLoaded settings"), 2);
	EXPECT_NE(std::find(log.mLines.begin(), log.mLines.end(), "\t\tLoaded family settings"), log.mLines.end());
	EXPECT_EQ(
	    std::find(log.mLines.begin(), log.mLines.end(), "\tRedoing validation because the process has been updated"),
	    log.mLines.end());
	EXPECT_EQ(sUsablePluginNames(),
	          (std::vector<std::string>{"alpha", "Beta 9", "Beta 10", "Broken", "Faulty", "Zeta (off)"}));
	// Five of the six are counted: every stored-usable one except "Zeta", which is disabled;
	// "Broken" is still counted.
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginCount(kFamily), 5u);
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginPresetCount(kFamily, CString("Faulty")), 1u);

	// A disabled plug-in cannot be made; an enabled one is made with its
	// default settings when none are given.
	std::unique_ptr<CAudioPlugin> zeta(
	    CAudioPluginRegistry::createAudioPluginInstance(kFamily, CString("Zeta"), CDictionaryX()));
	EXPECT_NE(dynamic_cast<CNotFoundAudioPlugin*>(zeta.get()), nullptr);
	// Index 5 is "Zeta" in the sorted info order. Enabling it also rewrites the stored
	// preferences, as the check below shows.
	CAudioPluginRegistry::setAudioPluginInfoAtIndex(kFamily, 5, true);
	zeta.reset(CAudioPluginRegistry::createAudioPluginInstance(kFamily, CString("Zeta"), CDictionaryX()));
	auto* gain = dynamic_cast<CHVGainAudioPlugin*>(zeta.get());
	ASSERT_NE(gain, nullptr);
	// No settings were given, so the instance is made with the stored defaultSettings, which set
	// the master gain to 0.5.
	EXPECT_EQ(gain->getGainSettings().mMasterGain, 0.5f);
	// The change is stored.
	EXPECT_EQ(CPreferencesX::getArrayX(kAudioPluginFactorySettingsPref)
	              .getDictionaryAtIndex(0)
	              .getArray(CString("pluginArray"))
	              .getDictionaryAtIndex(5)
	              .getUInt32(CString("isEnabled")),
	          1u);
}

TEST(CAudioPluginRegistry, InstancesByIndexDefaultInstancesAndPresets) {
	sStartRegistry();
	// "Broken" (index 3 of the usable and enabled ones) cannot be made.
	std::unique_ptr<CAudioPlugin> broken(CAudioPluginRegistry::createAudioPluginInstanceByIndex(kFamily, 3));
	ASSERT_NE(dynamic_cast<CNotFoundAudioPlugin*>(broken.get()), nullptr);
	EXPECT_EQ(broken->getName(), CString("Broken"));
	std::unique_ptr<CAudioPlugin> beyond(CAudioPluginRegistry::createAudioPluginInstanceByIndex(kFamily, 9));
	EXPECT_NE(dynamic_cast<CNotFoundAudioPlugin*>(beyond.get()), nullptr);

	// The default instance is kept by the registry, so the same pointer comes back on the second
	// call. An index past the end gives nullptr.
	CAudioPlugin* alpha = CAudioPluginRegistry::getDefaultAudioPluginAtIndex(kFamily, 0);
	ASSERT_NE(alpha, nullptr);
	EXPECT_EQ(CAudioPluginRegistry::getDefaultAudioPluginAtIndex(kFamily, 0), alpha);
	EXPECT_EQ(CAudioPluginRegistry::getDefaultAudioPluginAtIndex(kFamily, 9), nullptr);

	// A preset goes to the record of the plug-in's family type and name.
	CNotFoundAudioPlugin named(kFamily, CString("alpha"), CDictionaryX());
	// A placeholder is enough to carry the family type and name "alpha" to which the preset is
	// filed.
	CAudioPluginRegistry::createNewAudioPluginPreset(CPluginPreset::kKindRegistry, named, CString("Quiet"));
	ASSERT_EQ(CAudioPluginRegistry::getAudioPluginPresetCount(kFamily, CString("alpha")), 1u);
	CDictionaryX preset =
	    CAudioPluginRegistry::getAudioPluginPresetAtIndex(kFamily, CString("alpha"), 0)->getAsDictionary();
	EXPECT_EQ(preset.getString(CString("name")), CString("Quiet"));
	// Another kind is handed to the plug-in only.
	CAudioPluginRegistry::createNewAudioPluginPreset(2, named, CString("Loud"));
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginPresetCount(kFamily, CString("alpha")), 1u);

	// The registry preset is also written into the stored preferences, under alpha's record at
	// index 0.
	CArrayX storedPlugins = CPreferencesX::getArrayX(kAudioPluginFactorySettingsPref)
	                            .getDictionaryAtIndex(0)
	                            .getArray(CString("pluginArray"));
	EXPECT_EQ(storedPlugins.getDictionaryAtIndex(0).getArray(CString("presetArray")).getCount(), 1u);

	// Removing the preset by index brings alpha's preset count back to 0.
	CAudioPluginRegistry::removeAudioPluginPresetAtIndex(kFamily, CString("alpha"), 0);
	EXPECT_EQ(CAudioPluginRegistry::getAudioPluginPresetCount(kFamily, CString("alpha")), 0u);
}
} // namespace CAudioPluginRegistryTests
