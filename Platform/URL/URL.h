// Platform::URL: an immutable, shared URL — a text in URL syntax, optionally
// relative to a base URL — with the filesystem view of file URLs. Texts are
// UTF-8; a URL's own text is always ASCII (everything else percent-escaped).
#pragma once

#include "Object.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// How a filesystem path text is written.
//   kPOSIX    "/a/b"          separator "/"
//   kWindows  "C:\a\b"        separator "\"; a drive letter makes it absolute
//   kClassic  "Volume:a:b"    separator ":"; absolute paths begin with the
//                             volume's name, relative ones with ":"
enum class PathStyle {
	kPOSIX = 0,
	kWindows = 1,
	kClassic = 2,
};

class URL final : public Object {
public:
	// From URL text: the characters that may not stand in a URL (controls,
	// space, non-ASCII and the characters " < > \ ^ ` { | }) are
	// percent-escaped as UTF-8 bytes, everything else (existing escapes
	// included) is kept. The base, when given, is retained. Never null.
	static Ref<const URL> makeWithString(std::string_view text, const URL* base);
	// From the bytes of a URL text, nothing escaped. Null when they are not
	// UTF-8, or hold a character that may not stand in a URL or a broken
	// percent escape.
	static Ref<const URL> makeWithBytes(const void* bytes, std::size_t length);
	// From a filesystem path. An absolute path gives a "file://" URL, a
	// relative one a relative URL without a base; a directory URL ends with
	// "/". A classic absolute path drops its volume's name: this system has
	// one tree from "/". Null for an empty path.
	static Ref<const URL> makeWithFilesystemPath(std::string_view path, PathStyle style, bool isDirectory);

	// The text as made, not resolved against the base.
	const std::string& getString() const noexcept { return mString; }
	// Null when the URL has none.
	const URL* getBase() const noexcept { return mBase.get(); }
	// The text resolved against the base (RFC 3986), or the text itself.
	std::string getAbsoluteString() const;
	// Same text and equal bases (two missing bases are equal).
	bool isEqual(const URL& other) const;

	// The path of the URL resolved against its base, percent-decoded, with a
	// trailing "/" removed (except for the root "/"), in the style: POSIX
	// "/a/b", Windows "\a\b" (a leading "/C:" becomes "C:"). A relative URL
	// without a base gives a relative path. Nothing for the classic style, and
	// for a URL without a path.
	std::optional<std::string> getFilesystemPath(PathStyle style) const;
	// The URL's path ends with "/".
	bool hasDirectoryPath() const;

	std::u16string getDescription() const override;

private:
	URL(std::string string, Ref<const URL> base) : mString(std::move(string)), mBase(std::move(base)) {}

	const std::string mString;
	const Ref<const URL> mBase;
};

// Percent-escapes every byte outside the characters that may stand in a URL
// path unescaped (letters, digits, "-._~!$&'()*+,;=:@/").
std::string escapeURLPath(std::string_view bytes);
// Decodes "%XX" escapes; a broken escape stays as it is.
std::string unescapeURLText(std::string_view text);

} // namespace Platform
