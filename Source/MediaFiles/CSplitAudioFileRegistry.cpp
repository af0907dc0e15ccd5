/*
 * Keeps the process-wide list of split-file extension sets in one function-local registry, made
 * and loaded from the preference on the first call of any operation. Each record owns its set
 * through a unique_ptr and carries the set's default flag. The static operations find a record
 * either by the set's address (find) or by its position among the sets of one channel count (get).
 * Adding a set or changing a set's count re-sorts the list stably by channel count, so that index
 * lookups see counts in ascending order. load deletes every set first, so pointers handed out
 * before it no longer point to live sets.
 */
#include "CSplitAudioFileRegistry.h"

#include "CErrors.h"
#include "CLogFile.h"
#include "CPreferencesX.h"

#include <algorithm>
#include <memory>
#include <vector>

// One set of the list: the owned set and whether it is the default of its
// channel count.
struct CSplitAudioFileRegistryExtensionSetRecord {
	// Set to 0 or 1 by the code here; getDefaultExtensionSet looks for 1, the other checks for
	// non-zero.
	UInt8 mIsDefault = 0;
	// The set lives on the heap, so sorting the records never moves it and pointers to it stay
	// valid.
	std::unique_ptr<CSplitAudioFileExtensionSet> mExtensionSet;
};

namespace {

const SPref kSplitAudioFileExtensionSetsPref("splitAudioFileExtensionSets");

const CString kIsDefaultKey("isDefault");
const CString kExtensionSetKey("extensionSet");

// A stored set without "channels" is a stereo set.
constexpr UInt16 kDefaultStoredChannels = 0x0002;

// Warnings about single stored elements stop after this many; the rest are
// counted in one line.
constexpr UInt32 kMaxElementWarnings = 10;

class SSplitAudioFileRegistry {
public:
	SSplitAudioFileRegistry() { load(); }

	void load() {
		// Deletes every owned set before reading the preference.
		mRecords.clear();

		CArrayX stored = CPreferencesX::getArrayX(kSplitAudioFileExtensionSetsPref);
		CArrayImplementation* elements = stored.getImplementation();
		UInt32 skippedCount = 0;
		for (UInt32 i = 0; i < stored.getCount(); i++) {
			// Each element is read on its own: a damaged one is left out, the
			// others still load.
			CDictionaryX element = elements->getDictionaryAtIndex(i);
			// The value type is checked before the dictionary is read, so a damaged element is
			// skipped instead of loaded.
			if (element.getValueType(kExtensionSetKey) != CDictionaryX::kValueTypeDictionary) {
				// Post-increment: with 13 bad elements, elements 1 to 10 each log a line and the
				// summary below reports 3 more.
				if (skippedCount++ < kMaxElementWarnings)
					sLogWarning(CString::format("Split Audio File Registry - element %u of "
					                            "\"splitAudioFileExtensionSets\" holds no \"extensionSet\" "
					                            "dictionary; leaving it out",
					                            i));
				continue;
			}
			// The stereo default applies only when the stored set has no "channels".
			add(std::make_unique<CSplitAudioFileExtensionSet>(element.getDictionary(kExtensionSetKey),
			                                                  kDefaultStoredChannels),
			    element.getBool(kIsDefaultKey, false));
		}
		if (skippedCount > kMaxElementWarnings)
			sLogWarning(CString::format("Split Audio File Registry - %u more elements of "
			                            "\"splitAudioFileExtensionSets\" left out",
			                            skippedCount - kMaxElementWarnings));

		// Falls back only when nothing was loaded; the warning is logged only when the preference
		// held elements and none was usable, so an absent or empty preference falls back silently.
		if (mRecords.empty()) {
			if (stored.getCount() > 0)
				sLogWarning(CString("Split Audio File Registry - no usable set in \"splitAudioFileExtensionSets\"; "
				                    "using the built-in sets"));
			// Made with the numbered suffix "1", which is then replaced by "M".
			auto mono = std::make_unique<CSplitAudioFileExtensionSet>(UInt16(0x0001));
			mono->setExtensionAtIndex(0, CString("M"));
			add(std::move(mono), true);
			auto stereo = std::make_unique<CSplitAudioFileExtensionSet>(UInt16(0x0002));
			stereo->setExtensionAtIndex(0, CString("L"));
			stereo->setExtensionAtIndex(1, CString("R"));
			add(std::move(stereo), true);
		}
		// Stored order need not be by count; the sort restores it.
		sort();
	}

	void add(std::unique_ptr<CSplitAudioFileExtensionSet> extensionSet, bool isDefault) {
		auto record = std::make_unique<CSplitAudioFileRegistryExtensionSetRecord>();
		record->mIsDefault = isDefault ? 1 : 0;
		record->mExtensionSet = std::move(extensionSet);
		mRecords.push_back(std::move(record));
	}

	// Stable, so that sets of one count keep their order.
	void sort() {
		// Within one count, records keep their load or add order; two stereo sets stay as they
		// came.
		std::stable_sort(mRecords.begin(), mRecords.end(), [](const auto& record1, const auto& record2) {
			return record1->mExtensionSet->getChannelCount() < record2->mExtensionSet->getChannelCount();
		});
	}

	// Linear search by address; null for a set this registry does not hold.
	CSplitAudioFileRegistryExtensionSetRecord* find(const CSplitAudioFileExtensionSet* extensionSet) const {
		for (const auto& record : mRecords)
			if (record->mExtensionSet.get() == extensionSet)
				return record.get();
		return nullptr;
	}

	// The index-th record among those of the channel count (all for 0).
	CSplitAudioFileRegistryExtensionSetRecord* get(UInt32 index, UInt16 channelCount) const {
		for (const auto& record : mRecords)
			if ((channelCount == 0) || (record->mExtensionSet->getChannelCount() == channelCount)) {
				// On [mono, stereoA, stereoB], get(1, 2) skips mono, counts index down to 0 at
				// stereoA and returns stereoB.
				if (index == 0)
					return record.get();
				index--;
			}
		return nullptr;
	}

	std::vector<std::unique_ptr<CSplitAudioFileRegistryExtensionSetRecord>> mRecords;
};

SSplitAudioFileRegistry& sRegistry() {
	// Made once, on the first call; its constructor runs load.
	static SSplitAudioFileRegistry sTheRegistry;
	return sTheRegistry;
}

} // namespace

UInt32 CSplitAudioFileRegistry::getExtensionSetCount(UInt16 channelCount) {
	UInt32 count = 0;
	for (const auto& record : sRegistry().mRecords)
		if ((channelCount == 0) || (record->mExtensionSet->getChannelCount() == channelCount))
			count++;
	return count;
}

CSplitAudioFileExtensionSet* CSplitAudioFileRegistry::getExtensionSetAtIndex(UInt32 index, bool* outIsDefault,
                                                                             UInt16 channelCount) {
	CSplitAudioFileRegistryExtensionSetRecord* record = sRegistry().get(index, channelCount);
	if (record == nullptr)
		return nullptr;
	if (outIsDefault != nullptr)
		*outIsDefault = record->mIsDefault != 0;
	return record->mExtensionSet.get();
}

// The first record in list order whose flag is exactly 1 wins.
CSplitAudioFileExtensionSet* CSplitAudioFileRegistry::getDefaultExtensionSet(UInt16 channelCount) {
	for (const auto& record : sRegistry().mRecords)
		if ((record->mExtensionSet->getChannelCount() == channelCount) && (record->mIsDefault == 1))
			return record->mExtensionSet.get();
	return nullptr;
}

void CSplitAudioFileRegistry::load() {
	sRegistry().load();
}

UInt64 CSplitAudioFileRegistry::save() {
	CArrayX stored;
	for (const auto& record : sRegistry().mRecords) {
		CDictionaryX element;
		element.set(kIsDefaultKey, record->mIsDefault != 0);
		element.set(kExtensionSetKey, record->mExtensionSet->getAsDictionaryX());
		stored += element;
	}
	// Returns whatever the preference call returns.
	return CPreferencesX::set(kSplitAudioFileExtensionSetsPref, stored);
}

CSplitAudioFileExtensionSet* CSplitAudioFileRegistry::addExtensionSet(UInt16 channelCount) {
	SSplitAudioFileRegistry& registry = sRegistry();
	auto extensionSet = std::make_unique<CSplitAudioFileExtensionSet>(channelCount);
	CSplitAudioFileExtensionSet* added = extensionSet.get();
	// Pushed last and never default; the stable sort then places it after every existing set of
	// its count.
	registry.add(std::move(extensionSet), false);
	registry.sort();
	return added;
}

void CSplitAudioFileRegistry::removeExtensionSet(CSplitAudioFileExtensionSet* extensionSet) {
	SSplitAudioFileRegistry& registry = sRegistry();
	CSplitAudioFileRegistryExtensionSetRecord* record = registry.find(extensionSet);
	if (AssertFailIfNil(record))
		return;
	// Both values are read before the erase, which deletes the record and the set.
	bool wasDefault = record->mIsDefault != 0;
	UInt16 channelCount = extensionSet->getChannelCount();
	std::erase_if(registry.mRecords, [record](const auto& item) { return item.get() == record; });
	if (wasDefault && (getDefaultExtensionSet(channelCount) == nullptr)) {
		// The first remaining set of the count in list order becomes the default.
		CSplitAudioFileRegistryExtensionSetRecord* next = registry.get(0, channelCount);
		if (next != nullptr)
			next->mIsDefault = 1;
	}
}

void CSplitAudioFileRegistry::setDefaultExtensionSet(CSplitAudioFileExtensionSet* extensionSet) {
	SSplitAudioFileRegistry& registry = sRegistry();
	CSplitAudioFileRegistryExtensionSetRecord* record = registry.find(extensionSet);
	if (AssertFailIfNil(record))
		return;
	// Clearing every flag of the count first leaves exactly one default for it.
	for (const auto& other : registry.mRecords)
		if (other->mExtensionSet->getChannelCount() == extensionSet->getChannelCount())
			other->mIsDefault = 0;
	record->mIsDefault = 1;
}

bool CSplitAudioFileRegistry::isDefaultExtensionSet(const CSplitAudioFileExtensionSet* extensionSet) {
	CSplitAudioFileRegistryExtensionSetRecord* record = sRegistry().find(extensionSet);
	return (record != nullptr) && (record->mIsDefault != 0);
}

void CSplitAudioFileRegistry::sortExtensionSets() {
	sRegistry().sort();
}
