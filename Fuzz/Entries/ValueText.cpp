// Number and four-character-code texts from outside (documents, preference
// values, typed fields): the bytes read in each text encoding and parsed every
// way a text is parsed.
#include "FuzzSupport.h"

namespace {

const CString::Encoding kEncodings[] = {CString::kEncodingUTF8, CString::kEncodingMacRoman, CString::kEncodingISOLatin1,
                                        CString::kEncodingUTF16BE, CString::kEncodingASCII};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	for (CString::Encoding encoding : kEncodings) {
		CString text(sFuzzData(bytes, size), encoding);
		for (UInt32 base : {0u, 10u, 16u}) {
			(void)text.getSInt8(base);
			(void)text.getSInt16(base);
			(void)text.getSInt32(base);
			(void)text.getSInt64(base);
			(void)text.getUInt8(base);
			(void)text.getUInt16(base);
			(void)text.getUInt32(base);
			(void)text.getUInt64(base);
		}
		(void)text.getFloat32();
		(void)text.getFloat64();
		OSType code = text.getOSType();
		(void)CString(code, true, CString::kOSType).getLength();
		(void)text.getByteCount();
		(void)text.isValidEmailAddress();
		(void)text.getComponentsOutsideQuotes(CString(",")).getCount();
	}
	return 0;
}
