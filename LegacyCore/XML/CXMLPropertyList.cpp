/*
 * Converts an XML property list into CDictionaryX and CArrayX values, and provides the percent
 * escaping used for URL texts. sDictionaryFromXMLPropertyList parses the bytes with CXMLNode,
 * finds the plist and dict elements, and hands the dict node to sDictionaryFromDictNode, which
 * with sArrayFromArrayNode recurses through nested dict and array elements by child index. Damaged
 * or unknown values are logged and skipped instead of failing the whole conversion. The escape
 * pair works on UTF-8 bytes; sPercentUnescape returns its input whenever an escape is malformed or
 * the result is not UTF-8.
 */
#include "CXMLPropertyList.h"

#include "CLogFile.h"
#include "CXMLNode.h"

#include <cstdlib>
#include <string>

namespace {

// Declared ahead because dict and array conversion call each other for nested containers.
CDictionaryX sDictionaryFromDictNode(const CXMLNode& node);
CArrayX sArrayFromArrayNode(const CXMLNode& node);

// The string of the node's first child. The child may be missing in a damaged
// document; that gives false (the caller warns and skips) rather than the
// internal check of getChildAtIndex.
bool sGetFirstChildString(const CXMLNode& node, CString& string) {
	// Checked first so that no absent child is ever requested.
	if (node.getChildCount() == 0) {
		string = CString::mEmpty;
		return false;
	}
	string = node.getChildAtIndex(0).getString();
	return true;
}

// Base 10 with no end pointer: leading digits are read and the rest ignored, so "12abc" gives 12
// and "abc" gives 0; a value past the range gives the largest unsigned long long.
UInt64 sParseUnsigned(const CString& string) {
	// strtoull as the format's readers do: a leading "-" wraps, so "-5" is
	// stored as the UInt64 whose signed reading is -5.
	return std::strtoull(string.getCString(CString::kEncodingUTF8).getChars(), nullptr, 10);
}

void sWarnEmpty(const char* where, const CString& name) {
	sLogWarning(CString(where) + CString(": empty value: ") + name);
}

CDictionaryX sDictionaryFromDictNode(const CXMLNode& node) {
	CDictionaryX dictionary;
	// Children are read as key, value pairs at indexes 2i and 2i+1; an odd last child is ignored.
	// Example: five children give two pairs, indexes 0 to 3.
	UInt32 pairs = node.getChildCount() / 2;
	for (UInt32 i = 0; i < pairs; i++) {
		CXMLNode keyNode = node.getChildAtIndex(2 * i);
		CXMLNode valueNode = node.getChildAtIndex(2 * i + 1);
		// A key element without a child yields an empty key, and the value is still stored under
		// it.
		CString key;
		(void)sGetFirstChildString(keyNode, key);
		CString name = valueNode.getString();
		if (name == CString("string")) {
			// getText joins the value element's text children; an empty string leaves the key out
			// of the dictionary.
			CString text = valueNode.getText();
			if (text.getLength() > 0)
				dictionary.set(key, text);
		} else if (name == CString("integer")) {
			CString text;
			// Stored as unsigned; sParseUnsigned explains negatives.
			if (sGetFirstChildString(valueNode, text))
				dictionary.set(key, CNumber(sParseUnsigned(text)));
			else
				sWarnEmpty("converting dict node to dict", name);
		} else if (name == CString("date")) {
			CString text;
			// Dates are not parsed; their text is stored as a string.
			if (sGetFirstChildString(valueNode, text))
				dictionary.set(key, text);
			else
				sWarnEmpty("converting dict node to dict", name);
		} else if (name == CString("true")) {
			dictionary.set(key, true);
		} else if (name == CString("false")) {
			dictionary.set(key, false);
		} else if (name == CString("array")) {
			dictionary.set(key, sArrayFromArrayNode(valueNode));
		} else if (name == CString("dict")) {
			dictionary.set(key, sDictionaryFromDictNode(valueNode));
		} else {
			sLogMessage(CString("converting dict node to dict: unknown value type: ") + name);
		}
	}
	return dictionary;
}

// Whether an element of the type may join the array; an array holds one kind.
bool sAccepts(const CArrayX& array, UInt32 elementType, const CString& name) {
	// The first element fixes the array's kind and later ones must match it. Example: string,
	// integer, string keeps both strings and drops the integer.
	if (array.getCount() == 0 || array.getElementType() == elementType)
		return true;
	sLogWarning(CString("converting array node to array: value of another kind than the first, left out: ") + name);
	return false;
}

CArrayX sArrayFromArrayNode(const CXMLNode& node) {
	CArrayX array;
	UInt32 count = node.getChildCount();
	for (UInt32 i = 0; i < count; i++) {
		// Ascending indexes keep CXMLNode's cached walk linear.
		CXMLNode child = node.getChildAtIndex(i);
		CString name = child.getString();
		if (name == CString("string")) {
			CString text = child.getText();
			// Empty strings are dropped before the kind check, so they never fix the array's kind.
			if (text.getLength() > 0 && sAccepts(array, CArrayX::kElementTypeString, name))
				array += text;
		} else if (name == CString("integer")) {
			CString text;
			if (!sGetFirstChildString(child, text))
				sWarnEmpty("converting array node to array", name);
			else if (sAccepts(array, CArrayX::kElementTypeNumber, name))
				array += CNumber(sParseUnsigned(text));
		} else if (name == CString("date")) {
			CString text;
			// Dates are stored as strings here too, so dates and strings may share an array.
			if (!sGetFirstChildString(child, text))
				sWarnEmpty("converting array node to array", name);
			else if (sAccepts(array, CArrayX::kElementTypeString, name))
				array += text;
		} else if (name == CString("array")) {
			if (sAccepts(array, CArrayX::kElementTypeArray, name))
				array += sArrayFromArrayNode(child);
		} else if (name == CString("dict")) {
			if (sAccepts(array, CArrayX::kElementTypeDictionary, name))
				array += sDictionaryFromDictNode(child);
		} else {
			sLogMessage(CString("converting array node to array: nknown value type: ") + name);
		}
	}
	return array;
}

// Characters that stand in a URL as they are: the unreserved and reserved
// characters, "%" (an escape already) and "#".
bool sIsURLCharacter(unsigned char c) {
	if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
		return true;
	// "%" and "#" are in this set, so existing escapes and fragment markers pass through
	// unchanged.
	return std::string("-._~!$&'()*+,/:;=?@%#").find(char(c)) != std::string::npos;
}

int sHexValue(char c) {
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

bool sIsUTF8(const std::string& bytes) {
	CString string(bytes.c_str(), SInt32(bytes.size()), CString::kEncodingUTF8);
	// A text that converts back to the same bytes was valid UTF-8 (CString
	// ends at NUL, which the comparison also catches).
	return std::string(string.getCString(CString::kEncodingUTF8).getChars()) == bytes;
}

} // namespace

CDictionaryX sDictionaryFromXMLPropertyList(const CData& xml) {
	CXMLNode root(xml);
	// A failed parse leaves root empty (kTypeNone); the CXMLNode constructor has already logged a
	// warning, so none is added here.
	if (root.getTypeCode() != CXMLNode::kTypeDocument)
		return CDictionaryX();
	// Looked for among the document node's direct children only.
	CXMLNode plist = root.getChildWithName(CString("plist"));
	if (plist.getTypeCode() != CXMLNode::kTypeElement) {
		sLogWarning(CString("XML property list - no plist element holding a dict element; read as empty"));
		return CDictionaryX();
	}
	CXMLNode dict = plist.getChildWithName(CString("dict"));
	if (dict.getTypeCode() != CXMLNode::kTypeElement) {
		sLogWarning(CString("XML property list - no plist element holding a dict element; read as empty"));
		return CDictionaryX();
	}
	return sDictionaryFromDictNode(dict);
}

CString sPercentEscape(const CString& string) {
	static const char kHex[] = "0123456789ABCDEF";
	std::string bytes = string.getCString(CString::kEncodingUTF8).getChars();
	std::string escaped;
	for (char c : bytes) {
		unsigned char byte = static_cast<unsigned char>(c);
		// ";" and "@" are tested before sIsURLCharacter, which would otherwise pass them through
		// unchanged.
		if (byte == ';')
			escaped += "%3B";
		else if (byte == '@')
			escaped += "%40";
		else if (sIsURLCharacter(byte))
			escaped += c;
		else {
			// Any other byte becomes "%" and two uppercase hex digits. Example: "a b;" gives
			// "a%20b%3B"; each byte of a multi-byte UTF-8 character is escaped on its own.
			escaped += '%';
			escaped += kHex[byte >> 4];
			escaped += kHex[byte & 0x0F];
		}
	}
	return CString(escaped.c_str(), SInt32(escaped.size()), CString::kEncodingUTF8);
}

CString sPercentUnescape(const CString& string) {
	std::string bytes = string.getByReplacing(CString("%3B"), CString(";"))
	                        .getByReplacing(CString("%40"), CString("@"))
	                        .getCString(CString::kEncodingUTF8)
	                        .getChars();
	std::string decoded;
	for (std::size_t i = 0; i < bytes.size(); i++) {
		// Example: "%41" decodes to "A"; a "%" without two hex digits after it, as in "50%",
		// returns the input unchanged.
		if (bytes[i] == '%' && i + 2 < bytes.size() && sHexValue(bytes[i + 1]) >= 0 && sHexValue(bytes[i + 2]) >= 0) {
			decoded += char(sHexValue(bytes[i + 1]) * 16 + sHexValue(bytes[i + 2]));
			i += 2;
		} else if (bytes[i] == '%') {
			return string;
		} else {
			decoded += bytes[i];
		}
	}
	// The decoded bytes must form UTF-8, so "%FF" alone gives back the original text.
	if (!sIsUTF8(decoded))
		return string;
	return CString(decoded.c_str(), SInt32(decoded.size()), CString::kEncodingUTF8);
}
