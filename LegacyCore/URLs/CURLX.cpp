/*
 * Implements CURLX by keeping one platform URL, shared by reference between copies, in a small
 * internals object together with two flags. Path queries read the POSIX path from
 * getFilesystemPath and split its text with sSplit. Derived URLs are rebuilt from POSIX paths and
 * passed through keepingUnknownPath so that the unknown-path mark follows them. Stored references
 * are resolved by the platform; when that fails they give the root URL and write the error through
 * outError. Most filesystem queries first check for an empty URL, report kURLNoURLError and return
 * a fallback.
 */
#include "CURLX.h"

#include "BookmarkData.h"
#include "CErrors.h"
#include "CLogFile.h"

#include <vector>

namespace {

// Every piece between separators, empty ones kept: "" gives one empty piece.
std::vector<std::u16string> sSplit(const std::u16string& units, char16_t separator) {
	// Starting with one empty piece keeps leading, trailing and doubled separators as empty
	// pieces: with "/" as separator, "a//b" gives "a", "", "b", and "a/" gives "a", "".
	std::vector<std::u16string> pieces(1);
	for (char16_t unit : units) {
		if (unit == separator)
			pieces.emplace_back();
		else
			pieces.back() += unit;
	}
	return pieces;
}

// Wraps UTF-16 units in a CString through the platform's text type; the UTF-8 overload below
// converts first.
CString sText(const std::u16string& units) {
	return CString(Platform::Text::make(units));
}

CString sText(const std::string& utf8) {
	return sText(Platform::fromUTF8(utf8));
}

std::string sUTF8(const CString& text) {
	return Platform::toUTF8(text.getUnits());
}

// The fallback for references that cannot be resolved: "/" as a directory in POSIX style.
CURLX sRootURL() {
	return CURLX(CString("/"), true, CURLX::kPathStylePOSIX);
}

} // namespace

// Each CURLX owns one of these and deletes it in its destructor; mURL is a reference, so copies
// share the platform URL itself.
class CURLInternalsX {
public:
	CURLInternalsX(Platform::Ref<const Platform::URL> url, bool isCreatedFromString, bool isUnknownPath = false)
	    : mIsCreatedFromString(isCreatedFromString), mIsUnknownPath(isUnknownPath), mURL(std::move(url)) {}

	bool mIsCreatedFromString = false;
	// The "unknown path" fallback or a URL made from it.
	bool mIsUnknownPath = false;
	// Null means the CURLX is empty, which isUnknownPath treats as unknown whatever the flags say.
	Platform::Ref<const Platform::URL> mURL;
};

// The text is converted to UTF-8 before the platform parses it, and the base's URL is passed
// without being retained.
CURLX::CURLX(const CString& string, const CURLX* baseURL)
    : mInternals(new CURLInternalsX(
          Platform::URL::makeWithString(sUTF8(string), (baseURL != nullptr) ? baseURL->getCFURLRef() : nullptr),
          true)) {}

CURLX::CURLX(const CString& path, bool isDirectory, UInt32 pathStyle)
    : mInternals(new CURLInternalsX(Platform::Ref<const Platform::URL>(), false)) {
	// Any style above kPathStyleClassic leaves mURL null, so the object stays empty.
	if (pathStyle <= kPathStyleClassic)
		mInternals->mURL = Platform::URL::makeWithFilesystemPath(
		    sUTF8(path), static_cast<Platform::PathStyle>(pathStyle), isDirectory);
}

CURLX::CURLX(const Platform::URL* url)
    : mInternals(new CURLInternalsX(Platform::Ref<const Platform::URL>::retain(url), false)) {}

// Every copy gets its own internals but shares the Ref; the unknown-path mark is kept and the
// created-from-string flag is cleared.
CURLX::CURLX(const CURLX& other)
    : mInternals(new CURLInternalsX(other.mInternals->mURL, false, other.mInternals->mIsUnknownPath)) {}

CURLX::~CURLX() {
	delete mInternals;
}

CURLX& CURLX::operator=(const CURLX& other) {
	// Like a copy, the target reads as not made from URL text: the flag is
	// neither carried over nor kept from the target's own making.
	mInternals->mURL = other.mInternals->mURL;
	mInternals->mIsCreatedFromString = false;
	mInternals->mIsUnknownPath = other.mInternals->mIsUnknownPath;
	return *this;
}

bool CURLX::operator==(const CURLX& other) const {
	// Both URLs must be present, so two empty objects compare unequal, and operator!= then reports
	// them as different.
	return mInternals->mURL && other.mInternals->mURL && mInternals->mURL->isEqual(*other.mInternals->mURL);
}

bool CURLX::isCreatedFromString() const {
	return mInternals->mIsCreatedFromString;
}

bool CURLX::isUnknownPath() const {
	return !mInternals->mURL || mInternals->mIsUnknownPath;
}

CURLX CURLX::makeUnknownPathURL() {
	// The text of the fallback is relative: whatever is made of it must never
	// reach the file system (it would land in the current folder).
	CURLX url(CString("unknown path"));
	// Set after construction, because the string constructor sets only the created-from-string
	// flag.
	url.mInternals->mIsUnknownPath = true;
	return url;
}

// url is taken by value so that it can be marked and returned without changing the caller's
// object.
CURLX CURLX::keepingUnknownPath(CURLX url) const {
	if (mInternals->mIsUnknownPath)
		url.mInternals->mIsUnknownPath = true;
	return url;
}

CString CURLX::getString() const {
	return mInternals->mURL ? sText(mInternals->mURL->getString()) : CString::mEmpty;
}

const Platform::URL* CURLX::getCFURLRef() const {
	return mInternals->mURL.get();
}

CString CURLX::getFilesystemPath(UInt32 pathStyle) const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem path"));
		return CString("unknown path");
	}
	// kPathStyleClassic and higher values give the empty text here, although the path constructor
	// accepts Classic.
	if (pathStyle > kPathStyleWindows)
		return CString::mEmpty;
	std::optional<std::string> path = mInternals->mURL->getFilesystemPath(static_cast<Platform::PathStyle>(pathStyle));
	// The platform may produce no path for a URL; that case gives the empty text without a report.
	return path ? sText(*path) : CString::mEmpty;
}

TArray<CString> CURLX::getFilesystemPathComponents() const {
	TNArray<CString> components;
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem path components"));
		return components;
	}
	// The leading "/" is dropped so that "/a/b" gives "a", "b"; "/" gives one empty component, and
	// "/a/" ends with an empty one.
	std::u16string path = getFilesystemPath().getUnits();
	if (!path.empty() && (path[0] == u'/'))
		path.erase(0, 1);
	for (const std::u16string& piece : sSplit(path, u'/'))
		components.add(sText(piece));
	return components;
}

CString CURLX::getFilesystemLastPathComponent() const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem last path component"));
		return CString::mEmpty;
	}
	// The last of getFilesystemPathComponents, without making the others:
	// a library's path asks for the name of every folder above it.
	std::u16string path = getFilesystemPath().getUnits();
	// A path without "/" is returned whole; a path ending in "/" gives the empty text.
	std::size_t slash = path.rfind(u'/');
	return (slash == std::u16string::npos) ? sText(path) : sText(path.substr(slash + 1));
}

CString CURLX::getFilesystemLastPathComponentByDeletingPathExtension() const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem last path component by deleting path extension"));
		return CString::mEmpty;
	}
	CString component = getFilesystemLastPathComponent();
	// Example: "archive.tar.gz" splits into three pieces, and 14 - 2 - 1 = 11 keeps "archive.tar";
	// ".profile" gives 8 - 7 - 1 = 0, the empty text; a name without "." is returned unchanged.
	std::vector<std::u16string> pieces = sSplit(component.getUnits(), u'.');
	if (pieces.size() < 2)
		return component;
	return component.getSubstring(0, component.getLength() - UInt32(pieces.back().size()) - 1);
}

CString CURLX::getFilesystemPathExtension() const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem path extension"));
		return CString::mEmpty;
	}
	return getPathExtension(getFilesystemPath());
}

CURLX CURLX::getFilesystemURLByAppendingPathComponent(const CString& component, bool isDirectory) const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem URL by appending path component"));
		return makeUnknownPathURL();
	}
	// The root's path already ends with the separator.
	CString path = getFilesystemPath();
	// Example: "/a" plus "b" gives "/a/b", and the root "/" plus "b" gives "/b" rather than "//b".
	if (!path.hasSuffix(CString("/")))
		path += CString("/");
	return keepingUnknownPath(CURLX(path + component, isDirectory, kPathStylePOSIX));
}

CURLX CURLX::getFilesystemURLByDeletingLastPathComponent() const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem URL by deleting last path component"));
		return makeUnknownPathURL();
	}
	std::u16string path = getFilesystemPath().getUnits();
	// Example: "/a/b" gives "/a", while "/a" cuts at index 0 and gives the empty path.
	std::size_t slash = path.rfind(u'/');
	// A path without "/", such as a relative text, gives the root.
	if (slash == std::u16string::npos)
		return keepingUnknownPath(sRootURL());
	return keepingUnknownPath(CURLX(sText(path.substr(0, slash)), true, kPathStylePOSIX));
}

CURLX CURLX::getFilesystemURLForResourceFork() const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem URL for resource fork"));
		// A copy of an empty object is itself empty.
		return CURLX(*this);
	}
	std::u16string path = getFilesystemPath().getUnits();
	std::size_t slash = path.rfind(u'/');
	// Example: for "/a/b.txt" the name starts at index 3, which gives "/a/._b.txt".
	std::size_t nameStart = (slash == std::u16string::npos) ? 0 : slash + 1;
	// A name that already begins with "._" is rebuilt unchanged, so the prefix is never doubled.
	if (path.compare(nameStart, 2, u"._") == 0)
		return keepingUnknownPath(CURLX(sText(path), false, kPathStylePOSIX));
	std::u16string forkPath = path.substr(0, nameStart) + u"._" + path.substr(nameStart);
	return keepingUnknownPath(CURLX(sText(forkPath), false, kPathStylePOSIX));
}

CData CURLX::getFilesystemURLData() const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem URL data"));
		return CData();
	}
	const std::string& text = mInternals->mURL->getString();
	// The bytes of the URL text with no terminator; the length is narrowed to UInt32.
	return CData(text.data(), UInt32(text.size()));
}

CData CURLX::getFilesystemBookmarkData() const {
	if (!mInternals->mURL) {
		CReportError(kURLNoURLError, CString("getting filesystem bookmark data"));
		return CData();
	}
	std::string data;
	int result = Platform::makeBookmarkData(*mInternals->mURL, data);
	// A nonzero platform result is reported in the CoreFoundation error domain, and empty data is
	// returned.
	if (result != 0) {
		CReportError(sMakeError(kCoreFoundationErrorDomain, SInt32(result)),
		             CString("getting filesystem bookmark data"));
		return CData();
	}
	return CData(data.data(), UInt32(data.size()));
}

CURLX CURLX::getFilesystemURLFromURLData(const CData& data, UInt64* outError) {
	Platform::Ref<const Platform::URL> url = Platform::URL::makeWithBytes(data.getBytes(), data.getLength());
	// outError is written only when the caller passes a pointer; the result is always a usable
	// URL, here the root.
	if (!url) {
		CReportErrorMessage(CString("Could not get URLRef"), CString("getting filesystem URL from URL data"));
		if (outError != nullptr)
			*outError = kURLNoURLError;
		return sRootURL();
	}
	if (outError != nullptr)
		*outError = 0;
	return CURLX(url.get());
}

CURLX CURLX::getFilesystemURLFromAliasData(const CData& data, bool report, UInt64* outError) {
	// Only our own records can be turned into bookmark data: foreign alias
	// records name items of another system.
	if (!Platform::isBookmarkData(data.getBytes(), data.getLength())) {
		if (report)
			CReportErrorMessage(CString("Could not get bookmark data from alias data"), CString::mEmpty);
		if (outError != nullptr)
			*outError = sMakeError(kCoreFoundationErrorDomain, SInt32(Platform::kBookmarkDataCorruptError));
		return sRootURL();
	}

	int result = 0;
	Platform::Ref<const Platform::URL> url = Platform::resolveBookmarkData(data.getBytes(), data.getLength(), &result);
	if (!url) {
		UInt64 error = sMakeError(kCoreFoundationErrorDomain, SInt32(result));
		// Unlike the bookmark variant, a failure here is only logged, and only when report is set.
		if (report)
			sLogMessage(sGetErrorDescription(error) + CString(" when getting filesystem URL from bookmark data"));
		if (outError != nullptr)
			*outError = error;
		return sRootURL();
	}
	if (outError != nullptr)
		*outError = 0;
	return CURLX(url.get());
}

CURLX CURLX::getFilesystemURLFromBookmarkData(const CData& data, bool report, UInt64* outError) {
	int result = 0;
	Platform::Ref<const Platform::URL> url = Platform::resolveBookmarkData(data.getBytes(), data.getLength(), &result);
	if (!url) {
		UInt64 error = sMakeError(kCoreFoundationErrorDomain, SInt32(result));
		// An item that is gone is an everyday outcome for stored references.
		if (report && (result != Platform::kBookmarkItemNotFoundError))
			CReportError(error, CString("getting filesystem URL from bookmark data"));
		if (outError != nullptr)
			*outError = error;
		return sRootURL();
	}
	if (outError != nullptr)
		*outError = 0;
	return CURLX(url.get());
}

CString CURLX::getPathExtension(const CString& path) {
	// Example: "/x/a.b.c" gives "c", "Makefile" gives the empty text, and ".profile" gives
	// "profile".
	std::vector<std::u16string> pieces = sSplit(getLastPathComponent(path).getUnits(), u'.');
	return (pieces.size() < 2) ? CString::mEmpty : sText(pieces.back());
}

CString CURLX::getLastPathComponent(const CString& path) {
	// "/" is the separator whenever the text contains one; otherwise a backslash is used.
	// "C:\dir\f.txt" gives "f.txt", and a trailing separator gives the empty text.
	char16_t separator =
	    path.contains(CString("/"), CString::kCompareNonLiteral | CString::kCompareLocalized) ? u'/' : u'\\';
	return sText(sSplit(path.getUnits(), separator).back());
}

void CURLX::registerErrorDescriptions() {
	// Gives kURLNoURLError the text that error reports show.
	sRegisterErrorDescription(kURLNoURLError, CString("No URL"));
}
