// XML property lists read through the XML tree: the dictionary and every
// value in it.
#include "CXMLPropertyList.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CDictionaryX dictionary = sDictionaryFromXMLPropertyList(sFuzzData(bytes, size));
	sFuzzWalk(dictionary);
	(void)dictionary.getObjectCount();
	return 0;
}
