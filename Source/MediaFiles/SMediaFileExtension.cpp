/*
 * Checks a file-name part that comes from outside. When the part fails the check, the default is
 * used instead, after a warning. The warning shows the rejected text with its invisible units
 * escaped.
 */
#include "SMediaFileExtension.h"

#include "CLogFile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// C0 controls, DEL and the C1 range, U+0080 to U+009F.
bool sIsControlCharacter(char16_t unit) {
	return (unit < 0x20) || ((unit >= 0x7F) && (unit <= 0x9F));
}

} // namespace

bool SMediaFileExtension::isUsable(const CString& extension) {
	const std::u16string& units = extension.getUnits();
	// The length counts UTF-16 units, so a character outside the Basic Multilingual Plane counts
	// as 2.
	if (units.empty() || (units.size() > kMaxLength) || (units.front() == u'.'))
		return false;
	for (char16_t unit : units)
		if (sIsControlCharacter(unit) || (unit == u'/'))
			return false;
	return true;
}

CString SMediaFileExtension::getUsable(const CString& extension, const CString& defaultExtension, const CString& what) {
	if (isUsable(extension))
		return extension;

	// The rejected text may hold control characters: show them escaped (and a
	// byte-order mark, which the text would otherwise swallow).
	std::u16string shown;
	// At most kMaxLength + 1 units are shown, which is 33. That is enough to show that the text is
	// too long without logging all of it.
	for (char16_t unit : extension.getUnits().substr(0, kMaxLength + 1)) {
		if (sIsControlCharacter(unit) || (unit == 0xFEFF)) {
			char escaped[8];
			std::snprintf(escaped, sizeof(escaped), "\\u%04X", unsigned(unit));
			shown.append(escaped, escaped + std::strlen(escaped));
		} else
			shown.push_back(unit);
	}
	if (extension.getLength() > kMaxLength + 1)
		shown += u"...";
	CString shownText(reinterpret_cast<const UInt16*>(shown.data()), UInt32(shown.size()), CString::kEncodingUTF16);

	sLogWarning(CString::format("Media File Extension - \"%@\" found as %@, expected 1 to %u characters without "
	                            "\"/\", control characters or a leading \".\"; using \"%@\"",
	                            shownText.getPlatformText(), what.getPlatformText(), kMaxLength,
	                            defaultExtension.getPlatformText()));
	return defaultExtension;
}
