#include "CNamingOptionsRegistry.h"

#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CFilesystemPath.h"
#include "CHVMetadataRegistry.h"
#include "CMetadataItem.h"
#include "CPreferencesX.h"
#include "SettingsValues.h"

#include <memory>
#include <vector>

namespace {

struct SRegistry {
	std::vector<std::unique_ptr<CNamingOption>> mOptions;
	bool mLoaded = false;
};

SRegistry& sGetRegistry() {
	static SRegistry* sRegistry = new SRegistry;

	return *sRegistry;
}

SRegistry& sLoad() {
	SRegistry& registry = sGetRegistry();
	if (registry.mLoaded)
		return registry;
	registry.mLoaded = true;

	CArrayX stored = CPreferencesX::getArrayX(kNamingOptionsFactoryItemsPref);
	for (const CDictionaryX& option : sReadDictionaries(stored, kMaxStoredListCount))
		registry.mOptions.push_back(std::make_unique<CNamingOption>(option));

	return registry;
}

bool sIsHighSurrogate(char16_t unit) {
	return (unit >= 0xD800) && (unit <= 0xDBFF);
}

// The first units of the text, at most maxLength of them; a cut that would
// split a surrogate pair keeps one unit less.
CString sCut(const CString& text, UInt32 maxLength) {
	const std::u16string& units = text.getUnits();
	if (units.size() <= maxLength)
		return text;
	UInt32 length = maxLength;
	if ((length > 0) && sIsHighSurrogate(units[length - 1]))
		length--;

	return CString(text, TOptional<UInt32>(length));
}

CString sItemPart(const CNamingOptionItem& item, const CString& baseName, const CMetadataValueProvider& asset,
                  UInt32 channelIndex) {
	switch (item.getTypeID()) {
	case CNamingOptionItem::kTypeIDBaseName:
		return baseName;
	case CNamingOptionItem::kTypeIDText:
		return item.getText();
	case CNamingOptionItem::kTypeIDChannelIndex:
		return CString(channelIndex);
	default: {
		const CMetadataItem* metadataItem = CHVMetadataRegistry::getSharedMetadataRegistry()->getItem(item.getTypeID());
		return (metadataItem != nullptr) ? metadataItem->getValueString(asset, false)
		                                 : CString("Unknown metadata item");
	}
	}
}

} // namespace

UInt32 CNamingOptionsRegistry::getNamingOptionCount() {
	return UInt32(sLoad().mOptions.size());
}

const CNamingOption* CNamingOptionsRegistry::getNamingOptionAtIndex(UInt32 index) {
	SRegistry& registry = sLoad();

	return (index < registry.mOptions.size()) ? registry.mOptions[index].get() : nullptr;
}

TPtrArray<CNamingOption*> CNamingOptionsRegistry::getNamingOptions() {
	TPtrArray<CNamingOption*> options(true);
	for (const auto& option : sLoad().mOptions)
		options.add(new CNamingOption(*option));

	return options;
}

void CNamingOptionsRegistry::setNamingOptions(const TPtrArray<CNamingOption*>& namingOptions) {
	SRegistry& registry = sLoad();
	// Copies first: the given options may be the registry's own.
	std::vector<std::unique_ptr<CNamingOption>> options;
	for (CNamingOption* option : namingOptions)
		options.push_back(std::make_unique<CNamingOption>(*option));
	registry.mOptions = std::move(options);

	if (!registry.mOptions.empty()) {
		CArrayX stored;
		for (const auto& option : registry.mOptions)
			stored += option->toDictionary();
		// A failed write has been reported; the list stays in this process.
		(void)CPreferencesX::set(kNamingOptionsFactoryItemsPref, stored);
	}

	CEvent event(kNamingOptionsChangedEventKind);
	sendEventToRegisteredHandlers(event, nullptr);
}

bool CNamingOptionsRegistry::getDisallowSpacesInFilenames() {
	return CPreferences::getUInt32(kDisallowSpacesInFilenamesPref) == 1;
}

void CNamingOptionsRegistry::setDisallowSpacesInFilenames(UInt32 value) {
	(void)CPreferences::set(kDisallowSpacesInFilenamesPref, value);
}

CString CNamingOptionsRegistry::buildName(const CNamingOption& option, const CString& baseName, const CString& suffix,
                                          UInt32 maxLength, const CMetadataValueProvider& asset, UInt32 channelIndex) {
	// The room the suffix leaves. A suffix that leaves none gives the items
	// the whole length; the last cut then shortens the suffix.
	UInt32 suffixLength = suffix.getLength();
	UInt32 room = (maxLength > suffixLength) ? (maxLength - suffixLength) : maxLength;
	UInt32 itemCount = option.getNamingOptionItemCount();

	CString name;
	if (itemCount == 0)
		name = sCut(baseName, room);
	else {
		// Each item may fill its share of the room; what an item leaves
		// unused goes to the ones after it.
		UInt32 budget = room / itemCount;
		for (UInt32 i = 0; i < itemCount; i++) {
			if (i > 0)
				name += option.getSeparator();
			name += sItemPart(*option.getNamingOptionItemAtIndex(i), baseName, asset, channelIndex);
			name = sCut(name, (i + 1) * budget);
		}
	}
	name = sCut(name + suffix, maxLength);

	return CFilesystemPath::getSafeName(name, getDisallowSpacesInFilenames());
}
