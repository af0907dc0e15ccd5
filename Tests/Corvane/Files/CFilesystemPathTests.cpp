/*
 * Checks how CFilesystemPath splits text into components, name, extension and parent, appends
 * parts, converts separators between the POSIX, Windows and classic Mac OS styles, compares and
 * hashes, builds resource-fork paths and makes safe names. One table of POSIX-written cases is
 * replayed in every style by having sInStyle swap only the separator, so all styles must derive
 * the same parts. Results are compared as UTF-8 text through sUTF8, except safe names, which are
 * compared unit by unit in UTF-16.
 */
#include "CFilesystemPath.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFilesystemPathTests {

namespace {

// One input path and what each accessor must return for it, all written in the POSIX style.
struct SPathCase {
	const char* mText;
	// A leading separator gives a leading empty component and a trailing one a trailing empty
	// component, so "/a/b/" expects "", "a", "b", "" and the empty path expects none.
	std::vector<std::string> mComponents;
	const char* mName;
	// The extension is the text after the name's last dot, so ".profile" has extension "profile"
	// and an empty name without extension, while "b." has an empty extension.
	const char* mExtension;
	const char* mNameWithoutExtension;
	// Expected parent in POSIX form; it is converted with sInStyle before comparing, like the
	// input.
	const char* mParent;
};

// Written in the POSIX style; the other styles swap the separator.
const SPathCase kPathCases[] = {
    {"/a/b.txt", {"", "a", "b.txt"}, "b.txt", "txt", "b", "/a"},
    {"/a/b.tar.gz", {"", "a", "b.tar.gz"}, "b.tar.gz", "gz", "b.tar", "/a"},
    {"/a/b/", {"", "a", "b", ""}, "", "", "", "/a/b"},
    {"/a/.profile", {"", "a", ".profile"}, ".profile", "profile", "", "/a"},
    {"/a/b.", {"", "a", "b."}, "b.", "", "b", "/a"},
    {"/a", {"", "a"}, "a", "", "a", ""},
    {"/", {"", ""}, "", "", "", ""},
    {"", {}, "", "", "", ""},
    {"a//b", {"a", "", "b"}, "b", "", "b", "a/"},
    // No separator at all: the parent is the empty path (the length rule
    // used to come out one below zero here).
    {"name.txt", {"name.txt"}, "name.txt", "txt", "name", ""},
};

// Every style the table tests loop over.
const CFilesystemPath::Style kStyles[] = {CFilesystemPath::kStylePOSIX, CFilesystemPath::kStyleWindows,
                                          CFilesystemPath::kStyleClassicMacOS};

// Replaces each '/' with the style's separator and nothing else: "/a/b.txt" becomes "\a\b.txt" for
// Windows and ":a:b.txt" for classic Mac OS.
std::string sInStyle(const std::string& posixText, CFilesystemPath::Style style) {
	const char separator = (style == CFilesystemPath::kStyleWindows)        ? '\\'
	                       : (style == CFilesystemPath::kStyleClassicMacOS) ? ':'
	                                                                        : '/';
	std::string text = posixText;
	for (char& c : text)
		if (c == '/')
			c = separator;
	return text;
}

TEST(CFilesystemPath, DerivesComponentsNameExtensionAndParentInEveryStyle) {
	for (CFilesystemPath::Style style : kStyles)
		for (const SPathCase& testCase : kPathCases) {
			// Names the style number and input text, so a failure inside the nested loops points
			// at its case.
			SCOPED_TRACE(std::string("style ") + std::to_string(style) + ", text \"" + testCase.mText + "\"");
			CFilesystemPath path(CString(sInStyle(testCase.mText, style).c_str()), style);

			TArray<CString> components = path.getComponents();
			// ASSERT stops this case on a count mismatch before the loop below indexes the
			// expected vector.
			ASSERT_EQ(components.getCount(), testCase.mComponents.size());
			for (UInt32 i = 0; i < components.getCount(); i++)
				EXPECT_EQ(sUTF8(components[i]), testCase.mComponents[i]);
			EXPECT_EQ(sUTF8(path.getName()), testCase.mName);
			EXPECT_EQ(sUTF8(path.getExtension()), testCase.mExtension);
			EXPECT_EQ(sUTF8(path.getNameWithoutExtension()), testCase.mNameWithoutExtension);

			// The parent keeps the style of the path it came from and is read back in that style.
			CFilesystemPath parent = path.getByDeletingLastComponent();
			EXPECT_EQ(parent.getStyle(), style);
			EXPECT_EQ(sUTF8(parent.getString(style)), sInStyle(testCase.mParent, style));
		}
}

// Appending never merges separators: "/a/" plus "b" gives "/a//b", and an empty extension still
// adds its dot.
TEST(CFilesystemPath, AppendsWithoutCollapsingAnything) {
	for (CFilesystemPath::Style style : kStyles) {
		SCOPED_TRACE(style);
		auto make = [style](const char* posixText) {
			return CFilesystemPath(CString(sInStyle(posixText, style).c_str()), style);
		};
		EXPECT_EQ(sUTF8(make("/a").getByAppendingComponent("b").getString(style)), sInStyle("/a/b", style));
		EXPECT_EQ(sUTF8(make("/a/").getByAppendingComponent("b").getString(style)), sInStyle("/a//b", style));
		EXPECT_EQ(sUTF8(make("/a/b").getByAppendingExtension("txt").getString(style)), sInStyle("/a/b.txt", style));
		EXPECT_EQ(sUTF8(make("/a/b").getByAppendingExtension("").getString(style)), sInStyle("/a/b.", style));
	}
}

// Conversion swaps separators only: the Windows drive text "E:" survives as text, while a ':' in a
// POSIX name becomes a separator in the classic style.
TEST(CFilesystemPath, ConvertsOnlyTheSeparator) {
	CFilesystemPath windows(CString("E:\\x\\y"), CFilesystemPath::kStyleWindows);
	EXPECT_EQ(sUTF8(windows.getString(CFilesystemPath::kStylePOSIX)), "E:/x/y");
	EXPECT_EQ(sUTF8(windows.getString(CFilesystemPath::kStyleWindows)), "E:\\x\\y");

	CFilesystemPath posix(CString("/a:b/c"));
	EXPECT_EQ(sUTF8(posix.getString(CFilesystemPath::kStyleClassicMacOS)), ":a:b:c");

	CFilesystemPath classic(CString("Disk:a/b:c"), CFilesystemPath::kStyleClassicMacOS);
	EXPECT_EQ(sUTF8(classic.getString(CFilesystemPath::kStylePOSIX)), "Disk/a/b/c");
}

// Equality and hash follow the POSIX text, so the Windows "E:\x\y" equals the POSIX "E:/x/y", and
// the comparison is case-sensitive.
TEST(CFilesystemPath, ComparesAndHashesThePOSIXText) {
	CFilesystemPath windows(CString("E:\\x\\y"), CFilesystemPath::kStyleWindows);
	CFilesystemPath posix(CString("E:/x/y"));
	EXPECT_TRUE(windows == posix);
	// Goes through the CEquatable base reference rather than operator==.
	EXPECT_TRUE(windows.equals(static_cast<const CEquatable&>(posix)));
	EXPECT_EQ(windows.getHash(), posix.getHash());

	EXPECT_FALSE(CFilesystemPath(CString("/a/B")) == CFilesystemPath(CString("/a/b")));

	// Copies and assignments share one value.
	CFilesystemPath copy(posix);
	CFilesystemPath assigned(CString("/other"));
	// The assigned value comes from the Windows path, so reading it in the Windows style gives
	// that path's text back.
	assigned = windows;
	EXPECT_TRUE(copy == posix);
	EXPECT_EQ(sUTF8(assigned.getString(CFilesystemPath::kStyleWindows)), "E:\\x\\y");
}

// The "..namedfork/rsrc" suffix is added unless the last two components already match it exactly,
// case included; "..namedfork/rsrc" alone still gets a suffix, and the empty path stays empty.
TEST(CFilesystemPath, ResourceForkPathIsAppendedOnce) {
	struct SCase {
		const char* mText;
		const char* mExpected;
	};
	const SCase kCases[] = {
	    {"/a/b", "/a/b/..namedfork/rsrc"},
	    {"/a/b/..namedfork/rsrc", "/a/b/..namedfork/rsrc"},
	    {"/a/b/..namedfork/rsrc/c", "/a/b/..namedfork/rsrc/c/..namedfork/rsrc"},
	    // Only two components: not yet a fork path.
	    {"..namedfork/rsrc", "..namedfork/rsrc/..namedfork/rsrc"},
	    {"/a/..NamedFork/rsrc", "/a/..NamedFork/rsrc/..namedfork/rsrc"},
	    {"", ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		CFilesystemPath path(CString(testCase.mText));
		EXPECT_EQ(sUTF8(path.getForResourceFork().getString()), testCase.mExpected);
	}
	// In the classic style the added suffix uses the classic separator too.
	CFilesystemPath classic(CString("Disk:a"), CFilesystemPath::kStyleClassicMacOS);
	EXPECT_EQ(sUTF8(classic.getForResourceFork().getString(CFilesystemPath::kStyleClassicMacOS)),
	          "Disk:a:..namedfork:rsrc");
}

// Each ':', '/', tab, NUL, 0x1F or 0x7F unit becomes '_', and spaces do only when asked;
// backslashes and non-ASCII text, surrogate pairs included, pass unchanged. The empty name and "."
// become "_", ".." with space replacement becomes "__", and "..." and ".hidden" stay as they are.
TEST(CFilesystemPath, SafeNameReplacesEveryUnsafeUnit) {
	struct SCase {
		std::u16string mText;
		bool mReplaceSpaces;
		std::u16string mExpected;
	};
	const SCase kCases[] = {
	    // "/" used to pass through and split the name into two components.
	    {u":\t/ ", false, u"___ "},
	    {u":\t/ ", true, u"____"},
	    {std::u16string(u"a\0b", 3), false, u"a_b"},
	    {u"x\x7Fy\x1F", false, u"x_y_"},
	    {u"Caf\u00E9 \U0001F600.wav", false, u"Caf\u00E9 \U0001F600.wav"},
	    {u"back\\slash", false, u"back\\slash"},
	    // Never an empty or dot name.
	    {u"", false, u"_"},
	    {u".", false, u"_"},
	    {u"..", true, u"__"},
	    {u"...", false, u"..."},
	    {u".hidden", false, u".hidden"},
	};
	for (const SCase& testCase : kCases) {
		// Shows the input as UTF-8 so the failing case can be read.
		SCOPED_TRACE(Platform::toUTF8(testCase.mText));
		CString safe =
		    CFilesystemPath::getSafeName(CString(Platform::Text::make(testCase.mText)), testCase.mReplaceSpaces);
		// Compares raw UTF-16 units, so an embedded NUL or a changed surrogate shows up as a
		// difference.
		EXPECT_EQ(safe.getUnits(), testCase.mExpected);
	}
}

} // namespace
} // namespace CFilesystemPathTests
