/*
 * Keeps an ordered, owning list of audio plug-ins and turns it into a settings dictionary and
 * back. The dictionary constructor builds each entry through the plug-in registry, and
 * toDictionary writes the same three keys, so the two forms round-trip. Copying goes through
 * operator=, which rebuilds the list from per-plug-in duplicates. The accessors check the index
 * before touching the array.
 */
#include "CAudioPluginPipeline.h"

#include "CAudioPluginRegistry.h"
#include "CErrors.h"
#include "SettingsValues.h"

namespace {

const CString kAudioPipelineKey("audioPipeline");
const CString kFamilyTypeKey("familyType");
const CString kPluginNameKey("pluginName");
const CString kPluginSettingsKey("pluginSettings");

// Names are compared with these CString flags rather than byte for byte.
constexpr UInt32 kTextCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

// The duplicate of a plug-in; null when the plug-in's class makes none.
CAudioPlugin* sDuplicate(const CAudioPlugin& plugin) {
	// duplicate() returns the base CPlugin type, so the result is cast back to an audio plug-in.
	CPlugin* duplicate = plugin.duplicate();
	auto* audioPlugin = dynamic_cast<CAudioPlugin*>(duplicate);
	// A result that is not an audio plug-in, or a null one, fails the check and is deleted so it
	// cannot leak.
	if (AssertFailIf(audioPlugin == nullptr)) {
		delete duplicate;
		return nullptr;
	}
	return audioPlugin;
}

} // namespace

CAudioPluginPipeline::CAudioPluginPipeline() = default;

CAudioPluginPipeline::CAudioPluginPipeline(const CDictionaryX& dictionary) {
	// At most kMaxStoredListCount entries are read. A missing familyType reads as 0, and the
	// instances are added in stored order.
	TNArray<CDictionaryX> plugins = sReadDictionaries(dictionary, kAudioPipelineKey, kMaxStoredListCount);
	for (const CDictionaryX& plugin : plugins)
		mArray.add(CAudioPluginRegistry::createAudioPluginInstance(plugin.getUInt32(kFamilyTypeKey, 0),
		                                                           plugin.getString(kPluginNameKey),
		                                                           plugin.getDictionary(kPluginSettingsKey)));
}

// mArray already holds its owning default from the header when operator= runs, so the duplicates
// it adds belong to this pipeline.
CAudioPluginPipeline::CAudioPluginPipeline(const CAudioPluginPipeline& other) {
	*this = other;
}

CAudioPluginPipeline::~CAudioPluginPipeline() = default;

CAudioPluginPipeline& CAudioPluginPipeline::operator=(const CAudioPluginPipeline& other) {
	// Without this check, removeAll would delete the plug-ins being copied before they could be
	// duplicated.
	if (this == &other)
		return *this;
	mArray.removeAll();
	for (CAudioPlugin* plugin : other.mArray) {
		// A plug-in that yields no duplicate is skipped, so the copy can hold fewer plug-ins than
		// other.
		CAudioPlugin* duplicate = sDuplicate(*plugin);
		if (duplicate != nullptr)
			mArray.add(duplicate);
	}

	return *this;
}

bool CAudioPluginPipeline::operator==(const CAudioPluginPipeline& other) const {
	// The order matters: the same plug-ins in a different order compare unequal.
	if (mArray.getCount() != other.mArray.getCount())
		return false;
	for (UInt32 i = 0; i < mArray.getCount(); i++)
		if ((mArray[i]->getFamilyType() != other.mArray[i]->getFamilyType()) ||
		    !mArray[i]->getName().equals(other.mArray[i]->getName(), kTextCompareFlags))
			return false;

	return true;
}

CDictionaryX CAudioPluginPipeline::toDictionary() const {
	CArrayX plugins;
	for (CAudioPlugin* plugin : mArray) {
		CDictionaryX pluginInfo;
		// Written as UInt32 to match the getUInt32 read in the dictionary constructor.
		pluginInfo.set(kFamilyTypeKey, UInt32(plugin->getFamilyType()));
		pluginInfo.set(kPluginNameKey, plugin->getName());
		pluginInfo.set(kPluginSettingsKey, plugin->getSettings());
		plugins += pluginInfo;
	}
	CDictionaryX dictionary;
	dictionary.set(kAudioPipelineKey, plugins);

	return dictionary;
}

UInt32 CAudioPluginPipeline::getCount() const {
	return mArray.getCount();
}

CAudioPlugin* CAudioPluginPipeline::getPluginAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= mArray.getCount()))
		return nullptr;

	return mArray[index];
}

void CAudioPluginPipeline::addPlugin(CAudioPlugin* plugin) {
	if (AssertFailIfNil(plugin))
		return;
	mArray.add(plugin);
}

void CAudioPluginPipeline::removePluginAtIndex(UInt32 index) {
	// An out-of-range index trips the assertion and leaves the array unchanged.
	if (AssertFailIf(index >= mArray.getCount()))
		return;
	mArray.removeAtIndex(index);
}

void CAudioPluginPipeline::removeAllPlugins() {
	mArray.removeAll();
}
