/*
 * Holds a path as immutable text plus a style, shared by reference count between copies. The style
 * picks the separator, and every derived path is new text built from the stored units. Splitting,
 * naming and extension lookups all work on those units with that one separator. Equality and
 * hashing go through the POSIX form of the text.
 */
#include "CFilesystemPath.h"

#include "TReferenceCountable.h"

#include <string>
#include <string_view>

namespace {

// Indexed by the style.
const char16_t kSeparators[] = {u'/', u'\\', u':'};

constexpr char16_t kUnderscore = u'_';

// These two components are what getForResourceFork appends and what it checks for at the end of
// the path.
constexpr std::u16string_view kNamedForkComponent = u"..namedfork";
constexpr std::u16string_view kResourceForkComponent = u"rsrc";

// A style outside the table falls back to "/".
char16_t sSeparator(CFilesystemPath::Style style) {
	SInt32 index = SInt32(style);
	return (index >= 0 && index < SInt32(std::size(kSeparators))) ? kSeparators[index] : kSeparators[0];
}

// The length of the last component: the units after the last separator.
std::size_t sLastComponentLength(const std::u16string& units, char16_t separator) {
	// For example, "a/bc" has its last "/" at index 1, giving 4 - 1 - 1 = 2. Text without a
	// separator counts whole.
	std::size_t position = units.rfind(separator);
	return (position == std::u16string::npos) ? units.size() : units.size() - position - 1;
}

CString sMake(std::u16string units) {
	return CString(Platform::Text::make(std::move(units)));
}

} // namespace

// Both fields are const, so copies can share one object and no copy ever writes to it.
class CFilesystemPathInternals : public TReferenceCountable<CFilesystemPathInternals> {
public:
	CFilesystemPathInternals(const CString& string, CFilesystemPath::Style style) : mString(string), mStyle(style) {}

	const CString mString;
	const CFilesystemPath::Style mStyle;
};

CFilesystemPath::CFilesystemPath(const CString& string, Style style)
    : mInternals(new CFilesystemPathInternals(string, style)) {}

CFilesystemPath::CFilesystemPath(const CFilesystemPath& other) : mInternals(other.mInternals->addReference()) {}

CFilesystemPath::~CFilesystemPath() {
	mInternals->removeReference();
}

// The reference to the new object is taken before the old one is released. Equal pointers are
// skipped.
CFilesystemPath& CFilesystemPath::operator=(const CFilesystemPath& other) {
	if (mInternals != other.mInternals) {
		CFilesystemPathInternals* previous = mInternals;
		mInternals = other.mInternals->addReference();
		previous->removeReference();
	}
	return *this;
}

// Any other kind of CEquatable compares unequal.
bool CFilesystemPath::equals(const CEquatable& other) const {
	const CFilesystemPath* path = dynamic_cast<const CFilesystemPath*>(&other);
	return path != nullptr && equals(*path);
}

// Both sides are compared in their POSIX form, so Windows "a\b" equals POSIX "a/b".
bool CFilesystemPath::equals(const CFilesystemPath& other) const {
	return getString() == other.getString();
}

void CFilesystemPath::addToHash(CHasher& hasher) const {
	getString().addToHash(hasher);
}

CFilesystemPath::Style CFilesystemPath::getStyle() const {
	return mInternals->mStyle;
}

// Only this path's own separator is swapped. For example, POSIX "a:b/c" in the classic style
// becomes "a:b:c", so a unit that already equals the target separator is left as it is. The same
// separator returns the stored text unchanged.
CString CFilesystemPath::getString(Style style) const {
	char16_t from = sSeparator(mInternals->mStyle);
	char16_t to = sSeparator(style);
	if (from == to)
		return mInternals->mString;
	std::u16string units = mInternals->mString.getUnits();
	for (char16_t& unit : units)
		if (unit == from)
			unit = to;
	return sMake(std::move(units));
}

// For example, "/a//b" gives "", "a", "" and "b", and a trailing separator adds a final "".
TArray<CString> CFilesystemPath::getComponents() const {
	TNArray<CString> components;
	const std::u16string& units = mInternals->mString.getUnits();
	if (units.empty())
		return components;
	char16_t separator = sSeparator(mInternals->mStyle);
	std::size_t start = 0;
	for (;;) {
		std::size_t position = units.find(separator, start);
		if (position == std::u16string::npos) {
			components.add(sMake(units.substr(start)));
			break;
		}
		components.add(sMake(units.substr(start, position - start)));
		start = position + 1;
	}
	return components;
}

// The name is the text from the last separator on. For example, "a/b/" gives "", and text without
// a separator gives the whole text.
CString CFilesystemPath::getName() const {
	const std::u16string& units = mInternals->mString.getUnits();
	return sMake(units.substr(units.size() - sLastComponentLength(units, sSeparator(mInternals->mStyle))));
}

// Only the last dot counts: "a.tar.gz" gives "gz" and ".bashrc" gives "bashrc".
CString CFilesystemPath::getExtension() const {
	std::u16string name = getName().getUnits();
	std::size_t position = name.rfind(u'.');
	return (position == std::u16string::npos) ? CString::mEmpty : sMake(name.substr(position + 1));
}

// "a.tar.gz" gives "a.tar". A name without a dot comes back whole.
CString CFilesystemPath::getNameWithoutExtension() const {
	std::u16string name = getName().getUnits();
	std::size_t position = name.rfind(u'.');
	return (position == std::u16string::npos) ? sMake(std::move(name)) : sMake(name.substr(0, position));
}

// A separator is always inserted, so "a/" plus "b" gives "a//b" and the empty path gives "/b".
CFilesystemPath CFilesystemPath::getByAppendingComponent(const CString& component) const {
	std::u16string units = mInternals->mString.getUnits();
	units += sSeparator(mInternals->mStyle);
	units += component.getUnits();
	return CFilesystemPath(sMake(std::move(units)), mInternals->mStyle);
}

CFilesystemPath CFilesystemPath::getByDeletingLastComponent() const {
	const std::u16string& units = mInternals->mString.getUnits();
	char16_t separator = sSeparator(mInternals->mStyle);
	// Without a separator there is no parent in the text: the empty path, not
	// a length one below zero.
	if (units.find(separator) == std::u16string::npos)
		return CFilesystemPath(CString::mEmpty, mInternals->mStyle);
	// For example, "a/b/c" has size 5 and a last component of 1, so 5 - 1 - 1 = 3 gives "a/b".
	// "/a" gives length 0, which is the empty text.
	std::size_t length = units.size() - sLastComponentLength(units, separator) - 1;
	return CFilesystemPath(sMake(units.substr(0, length)), mInternals->mStyle);
}

// The dot is added even for an empty extension: "a" becomes "a.".
CFilesystemPath CFilesystemPath::getByAppendingExtension(const CString& extension) const {
	std::u16string units = mInternals->mString.getUnits();
	units += u'.';
	units += extension.getUnits();
	return CFilesystemPath(sMake(std::move(units)), mInternals->mStyle);
}

// An empty path is returned unchanged rather than turned into "/..namedfork/rsrc".
CFilesystemPath CFilesystemPath::getForResourceFork() const {
	const std::u16string& units = mInternals->mString.getUnits();
	if (units.empty())
		return *this;
	TArray<CString> components = getComponents();
	UInt32 count = components.getCount();
	// At least three components are required. So "..namedfork/rsrc" on its own, with only two,
	// still gets the pair appended.
	if (count >= 3 && components[count - 2] == sMake(std::u16string(kNamedForkComponent)) &&
	    components[count - 1] == sMake(std::u16string(kResourceForkComponent)))
		return *this;
	return getByAppendingComponent(sMake(std::u16string(kNamedForkComponent)))
	    .getByAppendingComponent(sMake(std::u16string(kResourceForkComponent)));
}

CString CFilesystemPath::getSafeName(const CString& string, bool replaceSpaces) {
	std::u16string units = string.getUnits();
	// "/" and NUL would end or split the component; "", "." and ".." are not
	// names at all.
	if (units.empty() || units == u"." || units == u"..")
		return sMake(std::u16string(units.empty() ? 1 : units.size(), kUnderscore));
	// Each unit is replaced by exactly one "_", so the length stays the same. The backslash is not
	// among the replaced units.
	for (char16_t& unit : units)
		if (unit <= 0x1F || unit == u':' || unit == u'/' || unit == 0x7F || (replaceSpaces && unit == u' '))
			unit = kUnderscore;
	return sMake(std::move(units));
}
