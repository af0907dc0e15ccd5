// XML property lists read through CXMLNode, and the percent escapes of the
// legacy core's URL texts.
#pragma once

#include "CData.h"
#include "CDictionaryX.h"
#include "CString.h"

// The top-level dictionary of an XML property list: the document's "plist"
// element's "dict" element, converted into a new platform-backed dictionary.
// Data that does not parse or holds no such element gives a new empty
// dictionary and a warning in the log. Values of the kinds string (kept only when not empty), integer
// (decimal, as an unsigned 64-bit number), date (kept as its text), true,
// false, array and dict are converted; any other kind (real, data) is logged
// and left out. An array keeps the kind of its first converted element: an
// element of another kind is left out with a warning.
CDictionaryX sDictionaryFromXMLPropertyList(const CData& xml);

// The text percent-escaped as UTF-8 where it may not stand in a URL ("%"
// and "#" stay as they are), then ";" as "%3B" and "@" as "%40".
CString sPercentEscape(const CString& string);
// "%3B" back to ";", "%40" to "@", then every percent escape decoded. A text
// whose escapes do not decode to UTF-8 is returned as given.
CString sPercentUnescape(const CString& string);
