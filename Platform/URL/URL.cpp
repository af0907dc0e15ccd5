/*
 * Builds URL text from free text, raw bytes or a filesystem path, percent-escaping what may not
 * stand unescaped, and turns it back into a path. sParse splits a text into its five parts and
 * sCompose joins them again, so sResolve can resolve a relative text against its base. A path goes
 * in through sPOSIXFormOfPath and escapeURLPath, and comes out through getAbsoluteString, sParse
 * and unescapeURLText. Nothing is cached: each call parses again, following the whole chain of
 * bases.
 */
#include "URL.h"

#include <cctype>
#include <vector>

namespace Platform {

namespace {

bool sIsUnreserved(unsigned char c) {
	return std::isalnum(c) || (c == '-') || (c == '.') || (c == '_') || (c == '~');
}

bool sIsSubDelimiter(unsigned char c) {
	return std::string_view("!$&'()*+,;=").find(char(c)) != std::string_view::npos;
}

// What may stand in URL text unescaped: unreserved, reserved and "%".
bool sIsURLCharacter(unsigned char c) {
	return sIsUnreserved(c) || sIsSubDelimiter(c) ||
	       (std::string_view(":/?#[]@%").find(char(c)) != std::string_view::npos);
}

bool sIsHexDigit(char c) {
	return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

int sHexValue(char c) {
	if ((c >= '0') && (c <= '9'))
		return c - '0';
	// Called only after sIsHexDigit has passed, so a letter is in a–f or A–F: 'B' lowers to 'b',
	// giving 'b' - 'a' + 10 = 11.
	return (std::tolower(static_cast<unsigned char>(c)) - 'a') + 10;
}

void sAppendEscape(std::string& out, unsigned char c) {
	static const char kDigits[] = "0123456789ABCDEF";
	out += '%';
	// High nibble, then low nibble: a space (0x20) gives "%20".
	out += kDigits[c >> 4];
	out += kDigits[c & 0x0F];
}

// The five parts of a URL reference (RFC 3986, appendix B); absent parts are
// told apart from empty ones.
struct SURLParts {
	std::optional<std::string> mScheme;
	std::optional<std::string> mAuthority;
	std::string mPath;
	std::optional<std::string> mQuery;
	std::optional<std::string> mFragment;
};

SURLParts sParse(std::string_view text) {
	SURLParts parts;
	std::size_t index = 0;
	if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
		std::size_t end = 1;
		while ((end < text.size()) && (std::isalnum(static_cast<unsigned char>(text[end])) || (text[end] == '+') ||
		                               (text[end] == '-') || (text[end] == '.')))
			end++;
		if ((end < text.size()) && (text[end] == ':')) {
			parts.mScheme = std::string(text.substr(0, end));
			index = end + 1;
		}
	}
	// An authority follows only straight after the scheme or at the start, and ends at the first
	// "/", "?" or "#".
	if (text.substr(index, 2) == "//") {
		index += 2;
		std::size_t end = text.find_first_of("/?#", index);
		if (end == std::string_view::npos)
			end = text.size();
		parts.mAuthority = std::string(text.substr(index, end - index));
		index = end;
	}
	std::size_t end = text.find_first_of("?#", index);
	if (end == std::string_view::npos)
		end = text.size();
	parts.mPath = std::string(text.substr(index, end - index));
	index = end;
	if ((index < text.size()) && (text[index] == '?')) {
		end = text.find('#', index + 1);
		if (end == std::string_view::npos)
			end = text.size();
		parts.mQuery = std::string(text.substr(index + 1, end - index - 1));
		index = end;
	}
	if ((index < text.size()) && (text[index] == '#'))
		parts.mFragment = std::string(text.substr(index + 1));
	return parts;
}

// Absent and empty parts differ here: an empty query still writes "?", so sParse then sCompose
// gives the text back unchanged.
std::string sCompose(const SURLParts& parts) {
	std::string text;
	if (parts.mScheme)
		text += *parts.mScheme + ":";
	if (parts.mAuthority)
		text += "//" + *parts.mAuthority;
	text += parts.mPath;
	if (parts.mQuery)
		text += "?" + *parts.mQuery;
	if (parts.mFragment)
		text += "#" + *parts.mFragment;
	return text;
}

// RFC 3986, 5.2.4.
std::string sRemoveDotSegments(std::string input) {
	// Example "/a/b/../c": "/a" and "/b" move to output, "/../c" becomes "/c" and drops "/b", then
	// "/c" moves, giving "/a/c".
	std::string output;
	while (!input.empty()) {
		if (input.rfind("../", 0) == 0)
			input.erase(0, 3);
		else if (input.rfind("./", 0) == 0)
			input.erase(0, 2);
		else if (input.rfind("/./", 0) == 0)
			input.replace(0, 3, "/");
		else if (input == "/.")
			input = "/";
		else if ((input.rfind("/../", 0) == 0) || (input == "/..")) {
			input = (input == "/..") ? std::string("/") : input.substr(3);
			std::size_t slash = output.rfind('/');
			// Cuts output from its last "/", removing the last segment with its slash; with no
			// slash, output is emptied.
			output.erase((slash == std::string::npos) ? 0 : slash);
		} else if ((input == ".") || (input == ".."))
			input.clear();
		else {
			std::size_t next = input.find('/', 1);
			if (next == std::string::npos)
				next = input.size();
			output += input.substr(0, next);
			input.erase(0, next);
		}
	}
	return output;
}

// RFC 3986, 5.2.2 (strict), with the merge of 5.2.3.
std::string sResolve(const SURLParts& base, const SURLParts& reference) {
	SURLParts target;
	if (reference.mScheme) {
		target = reference;
		target.mPath = sRemoveDotSegments(reference.mPath);
	} else {
		if (reference.mAuthority) {
			target.mAuthority = reference.mAuthority;
			target.mPath = sRemoveDotSegments(reference.mPath);
			target.mQuery = reference.mQuery;
		} else {
			// A reference such as "#x" keeps the base's path, and its query too unless the
			// reference has its own.
			if (reference.mPath.empty()) {
				target.mPath = base.mPath;
				target.mQuery = reference.mQuery ? reference.mQuery : base.mQuery;
			} else {
				if (reference.mPath[0] == '/')
					target.mPath = sRemoveDotSegments(reference.mPath);
				else {
					std::string merged;
					if (base.mAuthority && base.mPath.empty())
						merged = "/" + reference.mPath;
					else {
						std::size_t slash = base.mPath.rfind('/');
						merged = ((slash == std::string::npos) ? std::string() : base.mPath.substr(0, slash + 1)) +
						         reference.mPath;
					}
					target.mPath = sRemoveDotSegments(merged);
				}
				target.mQuery = reference.mQuery;
			}
			target.mAuthority = base.mAuthority;
		}
		target.mScheme = base.mScheme;
	}
	target.mFragment = reference.mFragment;
	return sCompose(target);
}

// The slash-separated form of a path in a style, or nothing for an empty one.
std::string sPOSIXFormOfPath(std::string_view path, PathStyle style) {
	switch (style) {
	case PathStyle::kPOSIX:
		return std::string(path);

	// "C:\a" becomes "C:/a" and then "/C:/a"; getFilesystemPath removes that leading "/" for the
	// Windows style.
	case PathStyle::kWindows: {
		std::string result(path);
		for (char& c : result)
			if (c == '\\')
				c = '/';
		// "C:/x" names a drive: absolute.
		if ((result.size() >= 2) && std::isalpha(static_cast<unsigned char>(result[0])) && (result[1] == ':'))
			result.insert(0, "/");
		return result;
	}

	// "Vol:a:b" gives pieces "Vol", "a", "b" and the path "/a/b". ":a::b:" is relative and gives
	// "a/../b": the inner empty piece becomes "..", the last one ends the loop.
	case PathStyle::kClassic: {
		// Split at ":"; "/" inside a classic name is ":" in a POSIX name.
		std::vector<std::string> pieces(1);
		for (char c : path) {
			if (c == ':')
				pieces.emplace_back();
			else
				pieces.back() += (c == '/') ? ':' : c;
		}
		// With no ":" the whole text is one relative name, returned with each "/" turned into ":".
		if (pieces.size() == 1)
			return pieces[0];
		bool isRelative = path.front() == ':';
		std::string result = isRelative ? std::string() : std::string("/");
		bool first = true;
		for (std::size_t index = 1; index < pieces.size(); index++) {
			// A trailing ":" marks a folder; an inner empty piece ("::")
			// is the parent.
			if (pieces[index].empty() && (index == pieces.size() - 1))
				break;
			if (!first)
				result += "/";
			result += pieces[index].empty() ? std::string("..") : pieces[index];
			first = false;
		}
		return result;
	}
	}
	// Reached only for a value outside the three enumerators.
	return std::string();
}

} // namespace

// "?" and "#" are escaped, so sParse cannot read path bytes as a query or fragment. A space gives
// "%20".
std::string escapeURLPath(std::string_view bytes) {
	std::string result;
	for (char c : bytes) {
		unsigned char byte = static_cast<unsigned char>(c);
		if (sIsUnreserved(byte) || sIsSubDelimiter(byte) || (byte == ':') || (byte == '@') || (byte == '/'))
			result += c;
		else
			sAppendEscape(result, byte);
	}
	return result;
}

std::string unescapeURLText(std::string_view text) {
	std::string result;
	for (std::size_t index = 0; index < text.size(); index++) {
		// Needs two hex digits after "%". A "%" followed by anything else is copied as it stands.
		if ((text[index] == '%') && (index + 2 < text.size()) && sIsHexDigit(text[index + 1]) &&
		    sIsHexDigit(text[index + 2])) {
			result += char((sHexValue(text[index + 1]) << 4) | sHexValue(text[index + 2]));
			index += 2;
		} else
			result += text[index];
	}
	return result;
}

// "%" counts as a URL character, so "%20" stays as it is while "a b" becomes "a%20b".
Ref<const URL> URL::makeWithString(std::string_view text, const URL* base) {
	std::string escaped;
	for (char c : text) {
		unsigned char byte = static_cast<unsigned char>(c);
		if (sIsURLCharacter(byte))
			escaped += c;
		else
			sAppendEscape(escaped, byte);
	}
	return Ref<const URL>::adopt(new URL(std::move(escaped), Ref<const URL>::retain(base)));
}

Ref<const URL> URL::makeWithBytes(const void* bytes, std::size_t length) {
	std::string_view text(static_cast<const char*>(bytes), length);
	for (std::size_t index = 0; index < text.size(); index++) {
		if (!sIsURLCharacter(static_cast<unsigned char>(text[index])))
			return Ref<const URL>();
		// Each "%" must be followed by two hex digits, or the whole text is refused.
		if ((text[index] == '%') &&
		    ((index + 2 >= text.size()) || !sIsHexDigit(text[index + 1]) || !sIsHexDigit(text[index + 2])))
			return Ref<const URL>();
	}
	return Ref<const URL>::adopt(new URL(std::string(text), Ref<const URL>()));
}

Ref<const URL> URL::makeWithFilesystemPath(std::string_view path, PathStyle style, bool isDirectory) {
	std::string posixPath = sPOSIXFormOfPath(path, style);
	if (posixPath.empty())
		return Ref<const URL>();
	// The slash is added before escaping; "/" is never escaped, so it stays at the end.
	if (isDirectory && (posixPath.back() != '/'))
		posixPath += "/";

	std::string text;
	if (posixPath.front() == '/')
		text = "file://" + escapeURLPath(posixPath);
	else {
		// A ":" before the first "/" would read as a scheme.
		std::string escaped = escapeURLPath(posixPath);
		std::size_t slash = escaped.find('/');
		std::size_t colon = escaped.find(':');
		// Each replacement makes the text longer, so both positions are searched again. "a:b/c"
		// becomes "a%3Ab/c", which sParse reads as a path.
		while ((colon != std::string::npos) && (colon < slash)) {
			escaped.replace(colon, 1, "%3A");
			slash = escaped.find('/');
			colon = escaped.find(':');
		}
		text = escaped;
	}
	return Ref<const URL>::adopt(new URL(std::move(text), Ref<const URL>()));
}

std::string URL::getAbsoluteString() const {
	if (!mBase)
		return mString;
	// The base's absolute text is built first, so a chain of bases resolves from the innermost
	// outwards.
	return sResolve(sParse(mBase->getAbsoluteString()), sParse(mString));
}

bool URL::isEqual(const URL& other) const {
	if (mString != other.mString)
		return false;
	// When only one side has a base, they are unequal; when neither has one, they are equal.
	if (!mBase || !other.mBase)
		return !mBase && !other.mBase;
	return mBase->isEqual(*other.mBase);
}

std::optional<std::string> URL::getFilesystemPath(PathStyle style) const {
	if (style == PathStyle::kClassic)
		return std::nullopt;
	// Only the path of the resolved text is used; scheme, authority, query and fragment are
	// dropped.
	std::string path = unescapeURLText(sParse(getAbsoluteString()).mPath);
	if (path.empty())
		return std::nullopt;
	// "/a/" becomes "/a", while a lone "/" is kept.
	if ((path.size() > 1) && (path.back() == '/'))
		path.pop_back();
	if (style == PathStyle::kWindows) {
		if ((path.size() >= 3) && (path[0] == '/') && std::isalpha(static_cast<unsigned char>(path[1])) &&
		    (path[2] == ':'))
			path.erase(0, 1);
		for (char& c : path)
			if (c == '/')
				c = '\\';
	}
	return path;
}

// Reads the URL's own text, not the text resolved against its base.
bool URL::hasDirectoryPath() const {
	std::string path = sParse(mString).mPath;
	return !path.empty() && (path.back() == '/');
}

std::u16string URL::getDescription() const {
	// Each byte of the text becomes one UTF-16 unit.
	std::u16string description(mString.begin(), mString.end());
	if (mBase)
		description += u" -- " + mBase->getDescription();
	return description;
}

} // namespace Platform
