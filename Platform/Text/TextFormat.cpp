// The printf-style formatter of texts. Numbers are formatted by the C library
// from a rebuilt conversion (the "q" length modifier becomes "ll"); texts and
// objects are inserted as UTF-16 and padded here, so widths count UTF-16
// units rather than bytes.
#include "Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Platform {

namespace {

// One parsed conversion; -1 in width or precision means it was not given.
struct SConversion {
	std::string mFlags;
	int mWidth = -1;
	int mPrecision = -1;
	std::string mLength;
	char mConversion = 0;
};

void sAppendASCII(std::u16string& out, const char* text) {
	for (; *text != 0; text++)
		out.push_back(char16_t(static_cast<unsigned char>(*text)));
}

// Rebuilds a C format for snprintf: flags "-", width 8, precision 2, length "ll" and type 'd' give
// "%-8.2lld".
std::string sCFormat(const SConversion& conversion, const char* length, char type) {
	std::string format = "%" + conversion.mFlags;
	if (conversion.mWidth >= 0)
		format += std::to_string(conversion.mWidth);
	if (conversion.mPrecision >= 0)
		format += "." + std::to_string(conversion.mPrecision);
	format += length;
	format += type;
	return format;
}

// Formats into a 512-byte buffer; when snprintf reports more, it formats again into a buffer of
// exactly the reported size plus the terminator.
template <typename T>
void sAppendNumber(std::u16string& out, const SConversion& conversion, const char* length, T value) {
	std::string format = sCFormat(conversion, length, conversion.mConversion);
	char buffer[512];
	int count = std::snprintf(buffer, sizeof(buffer), format.c_str(), value);
	if (count < 0)
		return;
	if (std::size_t(count) < sizeof(buffer)) {
		sAppendASCII(out, buffer);
		return;
	}
	std::vector<char> large(std::size_t(count) + 1);
	std::snprintf(large.data(), large.size(), format.c_str(), value);
	sAppendASCII(out, large.data());
}

// Precision cuts and width pads in UTF-16 units: "%-5.2S" of "abc" gives "ab" followed by three
// spaces.
void sAppendPadded(std::u16string& out, const SConversion& conversion, std::u16string text) {
	if (conversion.mPrecision >= 0 && text.size() > std::size_t(conversion.mPrecision))
		text.resize(std::size_t(conversion.mPrecision));
	std::size_t width = conversion.mWidth > 0 ? std::size_t(conversion.mWidth) : 0;
	bool left = conversion.mFlags.find('-') != std::string::npos;
	if (!left && text.size() < width)
		out.append(width - text.size(), u' ');
	out += text;
	if (left && text.size() < width)
		out.append(width - text.size(), u' ');
}

} // namespace

// Arguments are read from a copy of the list, so the caller's list is not advanced.
std::u16string formatText(const char* format, va_list arguments) {
	std::u16string out;
	if (format == nullptr)
		return out;
	// The format is decoded once as Mac Roman; if that fails, the pattern is empty and so is the
	// result.
	std::u16string pattern = decodeText(format, std::strlen(format), TextEncoding::kMacRoman).value_or(u"");

	va_list ap;
	va_copy(ap, arguments);
	std::size_t i = 0;
	auto peek = [&]() -> char16_t { return i < pattern.size() ? pattern[i] : u'\0'; };
	while (i < pattern.size()) {
		char16_t c = pattern[i++];
		if (c != u'%') {
			out.push_back(c);
			continue;
		}
		SConversion conversion;
		// The check below 0x80 keeps a wider unit whose low byte matches a flag, such as U+012D
		// against "-", from being taken for one.
		while (peek() != 0 && std::strchr("-+ #0'", char(peek())) != nullptr && peek() < 0x80)
			conversion.mFlags.push_back(char(pattern[i++]));
		if (peek() == u'*') {
			i++;
			int width = va_arg(ap, int);
			// A negative "*" width means left alignment with its absolute value, as in printf.
			if (width < 0) {
				conversion.mFlags.push_back('-');
				width = -width;
			}
			conversion.mWidth = width;
		} else {
			while (peek() >= u'0' && peek() <= u'9')
				conversion.mWidth = (conversion.mWidth < 0 ? 0 : conversion.mWidth * 10) + int(pattern[i++] - u'0');
		}
		if (peek() == u'.') {
			i++;
			// A lone "." means precision 0; a negative "*" precision counts as not given.
			conversion.mPrecision = 0;
			if (peek() == u'*') {
				i++;
				int precision = va_arg(ap, int);
				conversion.mPrecision = precision < 0 ? -1 : precision;
			} else {
				while (peek() >= u'0' && peek() <= u'9')
					conversion.mPrecision = conversion.mPrecision * 10 + int(pattern[i++] - u'0');
			}
		}
		while (peek() != 0 && std::strchr("hlqLzjt", char(peek())) != nullptr && peek() < 0x80)
			conversion.mLength.push_back(char(pattern[i++]));
		// A format that ends inside a conversion stops here, and the partial conversion is
		// dropped.
		if (i >= pattern.size())
			break;
		conversion.mConversion = char(pattern[i++]);
		const std::string& length = conversion.mLength;
		// The "q" modifier is read the same as "ll".
		bool isLongLong = length == "ll" || length == "q";
		switch (conversion.mConversion) {
		case '%':
			out.push_back(u'%');
			break;
		case 'd':
		case 'i':
			// "l", "z", "t" and "j" all read a long; "h" and "hh" read an int, since shorter
			// arguments arrive promoted.
			if (isLongLong)
				sAppendNumber(out, conversion, "ll", va_arg(ap, long long));
			else if (length == "l" || length == "z" || length == "t" || length == "j")
				sAppendNumber(out, conversion, "l", va_arg(ap, long));
			else if (length == "h")
				sAppendNumber(out, conversion, "h", va_arg(ap, int));
			else if (length == "hh")
				sAppendNumber(out, conversion, "hh", va_arg(ap, int));
			else
				sAppendNumber(out, conversion, "", va_arg(ap, int));
			break;
		case 'o':
		case 'u':
		case 'x':
		case 'X':
			if (isLongLong)
				sAppendNumber(out, conversion, "ll", va_arg(ap, unsigned long long));
			else if (length == "l" || length == "z" || length == "t" || length == "j")
				sAppendNumber(out, conversion, "l", va_arg(ap, unsigned long));
			else if (length == "h")
				sAppendNumber(out, conversion, "h", va_arg(ap, unsigned int));
			else if (length == "hh")
				sAppendNumber(out, conversion, "hh", va_arg(ap, unsigned int));
			else
				sAppendNumber(out, conversion, "", va_arg(ap, unsigned int));
			break;
		case 'f':
		case 'F':
		case 'e':
		case 'E':
		case 'g':
		case 'G':
		case 'a':
		case 'A':
			if (length == "L")
				sAppendNumber(out, conversion, "L", va_arg(ap, long double));
			else
				sAppendNumber(out, conversion, "", va_arg(ap, double));
			break;
		case 'p':
			sAppendNumber(out, conversion, "", va_arg(ap, void*));
			break;
		// The byte is decoded as Mac Roman, like the format itself.
		case 'c': {
			char byte = char(va_arg(ap, int));
			sAppendPadded(out, conversion, decodeText(&byte, 1, TextEncoding::kMacRoman).value_or(u""));
			break;
		}
		case 'C':
			sAppendPadded(out, conversion, std::u16string(1, char16_t(va_arg(ap, int))));
			break;
		case 's': {
			const char* text = va_arg(ap, const char*);
			// "%s" reads UTF-8; a null pointer prints "(null)".
			sAppendPadded(out, conversion, text != nullptr ? fromUTF8(text) : u"(null)");
			break;
		}
		case 'S': {
			const char16_t* text = va_arg(ap, const char16_t*);
			sAppendPadded(out, conversion, text != nullptr ? std::u16string(text) : u"(null)");
			break;
		}
		case '@': {
			const Object* object = va_arg(ap, const Object*);
			sAppendPadded(out, conversion, object != nullptr ? object->getDescription() : u"(null)");
			break;
		}
		// "%n" takes its pointer off the list but writes nothing through it.
		case 'n':
			(void)va_arg(ap, void*);
			break;
		default:
			// Not a conversion: keep the text as written.
			out.push_back(u'%');
			sAppendASCII(out, conversion.mFlags.c_str());
			out.push_back(char16_t(conversion.mConversion));
			break;
		}
	}
	va_end(ap);
	return out;
}

} // namespace Platform
