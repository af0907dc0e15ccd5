// A hand-edited "splitAudioFileExtensionSets" preference: the bytes after a
// file name become the preference's value (a property list in either form),
// the split-file registry loads its sets from it, and the name is taken apart
// with every loaded set.
//
// Input: one byte n, n bytes of a file name (UTF-8), then the property list.
#include "CMediaFileRegistry.h"
#include "CSplitAudioFileRegistry.h"
#include "FuzzSupport.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "SMediaFileExtension.h"

#include <cstdlib>

namespace {

void sSeparate(const CString& filename, UInt16 channels) {
	CString baseName;
	CString extension;
	CString splitSuffix;
	CMediaFileRegistry::separateFilename(filename, &baseName, &extension, &splitSuffix, channels);
	// What comes back is never longer than the name.
	if ((baseName.getLength() > filename.getLength()) || (extension.getLength() > filename.getLength()))
		std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	if (size == 0)
		return 0;
	std::size_t nameLength = std::min<std::size_t>(bytes[0], size - 1);
	CString filename(reinterpret_cast<const char*>(bytes + 1), SInt32(nameLength), CString::kEncodingUTF8);
	const std::uint8_t* list = bytes + 1 + nameLength;
	std::size_t listSize = size - 1 - nameLength;

	using namespace Platform;
	Preferences::resetForTesting();
	Ref<const Object> value = readPropertyList(list, listSize, PropertyListMutability::kImmutable, nullptr, nullptr);
	if (value)
		(void)Preferences::setValue(u"splitAudioFileExtensionSets", value, u"", nullptr);
	CSplitAudioFileRegistry::load();

	UInt32 count = CSplitAudioFileRegistry::getExtensionSetCount(0);
	for (UInt32 i = 0; i < count; i++) {
		bool isDefault = false;
		const CSplitAudioFileExtensionSet* extensionSet =
		    CSplitAudioFileRegistry::getExtensionSetAtIndex(i, &isDefault, 0);
		if (extensionSet == nullptr)
			std::abort();
		for (UInt32 channel = 0; channel < extensionSet->getChannelCount(); channel++)
			// Every loaded suffix is a usable name part.
			if (!SMediaFileExtension::isUsable(extensionSet->getExtensionAtIndex(channel)))
				std::abort();
		(void)extensionSet->getExtensionsText();
		sFuzzWalk(extensionSet->getAsDictionaryX());
		(void)CSplitAudioFileRegistry::getDefaultExtensionSet(extensionSet->getChannelCount());
		sSeparate(filename, extensionSet->getChannels());
	}
	sSeparate(filename, 0xFFFF);
	(void)CSplitAudioFileRegistry::save();
	return 0;
}
