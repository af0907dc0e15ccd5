// Platform values from property list data (XML or binary): read in both
// mutabilities and walked, copied deeply, written back in both formats, and
// read as the older dictionaries do (CDictionaryX over plist data).
#include "FuzzSupport.h"
#include "PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	using namespace Platform;
	for (PropertyListMutability mutability :
	     {PropertyListMutability::kImmutable, PropertyListMutability::kMutableContainers}) {
		std::string error;
		PropertyListFormat format = PropertyListFormat::kXML;
		Ref<const Object> value = readPropertyList(bytes, size, mutability, &format, &error);
		if (!value)
			continue;
		sFuzzWalk(value.get());
		Ref<const Object> copy = copyDeep(value.get(), true);
		(void)areValuesEqual(value.get(), copy.get());
		for (PropertyListFormat written : {PropertyListFormat::kXML, PropertyListFormat::kBinary}) {
			std::string output;
			(void)writePropertyList(*value, written, output, &error);
		}
	}
	CDictionaryX dictionary(sFuzzData(bytes, size));
	sFuzzWalk(dictionary);
	return 0;
}
