// The engine's texts as UTF-8, for comparing them in tests.
#pragma once

#include "CString.h"

#include <string>

inline std::string sUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}
