/*
 * Tests reading and writing property lists in XML and binary form through readPropertyList and
 * writePropertyList. A sample tree holding every value kind is written and read back, then checked
 * for value types, key order and mutability, and cross-checked against Python's plistlib in both
 * directions. Hand-built binary documents from sBinaryChain and sBinaryObjects, and deeply nested
 * XML from sDeepXML, drive the reader into cycles, exponential sharing, excessive depth and values
 * libplist cannot hand out. A refused document gives a null result and a non-empty error string,
 * and most tests check both. The Python tests need python3, run through sRunTool.
 */
#include "PropertyList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PropertyListTests {
namespace {

// Wraps UTF-16 units as a Text so literals can serve as dictionary keys.
Ref<const Text> sKey(const char16_t* units) {
	return Text::make(std::u16string_view(units));
}

// A tree with every kind and the edges of each.
Ref<const Dictionary> sSampleTree() {
	// Keys are listed in a fixed order because the round-trip test compares entry order position
	// by position, and the Python check reads each key by name.
	return Dictionary::make({
	    {sKey(u"yes"), Boolean::getTrue()},
	    {sKey(u"no"), Boolean::getFalse()},
	    {sKey(u"minimum"), Number::makeSInt64(std::numeric_limits<std::int64_t>::min())},
	    {sKey(u"maximum"), Number::makeSInt64(std::numeric_limits<std::int64_t>::max())},
	    {sKey(u"minusOne"), Number::make(NumberType::kSInt32, std::int64_t(-1))},
	    {sKey(u"real"), Number::makeFloat64(0.1)},
	    {sKey(u"float"), Number::makeFloat32(0.1f)},
	    {sKey(u"text"), Text::make(std::u16string_view(u"a<b&c \u00E9 \U0001F600"))},
	    {sKey(u"empty"), Text::empty()},
	    {sKey(u"data"), Data::make(std::string("\0\x01\xFFxyz", 6))},
	    {sKey(u"date"), DateValue::make(86400.0 * 365)},
	    {sKey(u"list"), Array::make({Number::makeSInt64(1), Text::make(std::u16string_view(u"two")), Array::make(),
	                                 Dictionary::make()})},
	    {sKey(u"\u00FCber key"), Dictionary::make({{sKey(u"inner"), Boolean::getTrue()}})},
	});
}

std::string sWrite(const Object& value, PropertyListFormat format) {
	std::string bytes;
	std::string error;
	// A non-fatal check, so a failed write returns empty bytes and the test goes on. Any later
	// read of those bytes then fails and shows up there.
	EXPECT_TRUE(writePropertyList(value, format, bytes, &error)) << error;
	return bytes;
}

TEST(PropertyList, RoundTripsEveryKindInBothFormats) {
	Ref<const Dictionary> tree = sSampleTree();
	for (PropertyListFormat format : {PropertyListFormat::kXML, PropertyListFormat::kBinary}) {
		SCOPED_TRACE(format == PropertyListFormat::kXML ? "XML" : "binary");
		std::string bytes = sWrite(*tree, format);
		// Preset to kXML so that the check below proves the reader reported the format, which
		// matters on the binary pass.
		PropertyListFormat readFormat = PropertyListFormat::kXML;
		std::string error;
		Ref<const Object> back =
		    readPropertyList(bytes.data(), bytes.size(), PropertyListMutability::kImmutable, &readFormat, &error);
		ASSERT_TRUE(back) << error;
		// The reader detects the format from the bytes themselves; nothing tells it which one was
		// written.
		EXPECT_EQ(readFormat, format);
		EXPECT_TRUE(areValuesEqual(back.get(), tree.get()));

		// Integers come back as SInt64, reals as Float64, and the order of the
		// keys is the written one.
		const Dictionary* dictionary = asDictionary(back.get());
		ASSERT_NE(dictionary, nullptr);
		EXPECT_FALSE(dictionary->isMutable());
		EXPECT_EQ(asNumber(dictionary->get(u"minusOne"))->getType(), NumberType::kSInt64);
		EXPECT_EQ(asNumber(dictionary->get(u"minusOne"))->getSInt64(), -1);
		EXPECT_EQ(asNumber(dictionary->get(u"float"))->getType(), NumberType::kFloat64);
		// The value went in as Float32 0.1f and comes back typed Float64, yet narrowing it again
		// yields exactly 0.1f, so no precision beyond float was lost.
		EXPECT_EQ(asNumber(dictionary->get(u"float"))->getFloat32(), 0.1f);
		ASSERT_EQ(dictionary->getCount(), tree->getCount());
		// Compares keys by index, which only passes if both reading and writing keep insertion
		// order rather than sorting.
		for (std::size_t i = 0; i < tree->getCount(); i++)
			EXPECT_EQ(dictionary->getEntries()[i].first->getUnits(), tree->getEntries()[i].first->getUnits());
	}
}

TEST(PropertyList, MutableContainersOnRequest) {
	std::string bytes = sWrite(*sSampleTree(), PropertyListFormat::kBinary);
	Ref<const Object> back =
	    readPropertyList(bytes.data(), bytes.size(), PropertyListMutability::kMutableContainers, nullptr, nullptr);
	MutableDictionary* root = MutableDictionary::cast(back.get());
	ASSERT_NE(root, nullptr);
	ASSERT_NE(MutableArray::cast(root->get(u"list")), nullptr);
	// Index 3 of "list" is the empty Dictionary::make() from the sample tree, so nested containers
	// are made mutable too, not just the root.
	EXPECT_NE(MutableDictionary::cast(asArray(root->get(u"list"))->getAt(3)), nullptr);
	root->set(u"added", Boolean::getTrue());
	EXPECT_TRUE(root->contains(u"added"));
}

// Absolute times are seconds from the reference instant. The Python tests show 86400.0 is
// 2001-01-02, so 365 days is 2002-01-01.
TEST(PropertyList, DatesKeepWholeSecondsInXMLAndMicrosecondsInBinary) {
	Ref<const DateValue> date = DateValue::make(-12345.25);
	for (PropertyListFormat format : {PropertyListFormat::kXML, PropertyListFormat::kBinary}) {
		std::string bytes = sWrite(*Array::make({date}), format);
		Ref<const Object> back =
		    readPropertyList(bytes.data(), bytes.size(), PropertyListMutability::kImmutable, nullptr, nullptr);
		ASSERT_TRUE(back);
		// XML drops the fraction toward zero: -12345.25 becomes -12345.0, not the floor -12346.0.
		double expected = (format == PropertyListFormat::kXML) ? -12345.0 : -12345.25;
		EXPECT_EQ(asDate(asArray(back.get())->getAt(0))->getAbsoluteTime(), expected);
	}
	std::string bytes;
	std::string error;
	// An absolute time of 1e12 seconds is refused by the XML writer with a reason, not written.
	EXPECT_FALSE(writePropertyList(*DateValue::make(1e12), PropertyListFormat::kXML, bytes, &error));
	EXPECT_FALSE(error.empty());
}

// Feeds malformed input and requires that the reader never hands out a value of unknown kind. It
// must either accept the bytes as a sound value or refuse them with a reason.
TEST(PropertyList, BadInputGivesNullAndAReason) {
	std::string good = sWrite(*sSampleTree(), PropertyListFormat::kBinary);
	std::string goodXML = sWrite(*sSampleTree(), PropertyListFormat::kXML);
	struct SCase {
		const char* mName;
		std::string mBytes;
	};
	// The truncated cases cut a known good document: half of it, or all but its last 10 bytes,
	// which lie in the binary trailer.
	const SCase kCases[] = {
	    {"empty", ""},
	    {"binary header only", "bplist00"},
	    {"truncated binary", good.substr(0, good.size() / 2)},
	    {"binary without its trailer", good.substr(0, good.size() - 10)},
	    {"truncated XML", goodXML.substr(0, goodXML.size() / 2)},
	    {"not a property list", "hello, world"},
	    {"unknown element", "<plist version=\"1.0\"><dict><key>a</key><banana/></dict></plist>"},
	    {"integer out of range", "<plist version=\"1.0\"><integer>999999999999999999999999</integer></plist>"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string error;
		Ref<const Object> value = readPropertyList(testCase.mBytes.data(), testCase.mBytes.size(),
		                                           PropertyListMutability::kImmutable, nullptr, &error);
		// Some cuts may still parse, for example XML that ends after a complete element, so
		// success is allowed as long as the value is of a known kind.
		if (value)
			// Tolerated by the reader: it must at least be a sound value.
			EXPECT_NE(getValueKind(value.get()), ValueKind::kOther);
		else
			EXPECT_FALSE(error.empty());
	}
	// A null buffer of length 0, with no error string to fill, must come back null without
	// crashing.
	EXPECT_FALSE(readPropertyList(nullptr, 0, PropertyListMutability::kImmutable, nullptr, nullptr));
}

// The document declares an external entity pointing at a real file and an internal one with
// replacement text. Neither text may appear in whatever is read.
TEST(PropertyList, XMLEntitiesAndDTDsAreNeverResolved) {
	std::string secretPath = sTestTemporaryFolder() + "/secret.txt";
	sWriteFile(secretPath, "SECRET");
	std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY leak SYSTEM \"file://" + secretPath +
	                  "\"> <!ENTITY word \"expanded\">]>\n<plist version=\"1.0\"><array><string>&leak;</string>"
	                  "<string>&word;</string><string>&amp;&lt;&#65;</string></array></plist>";
	Ref<const Object> value =
	    readPropertyList(xml.data(), xml.size(), PropertyListMutability::kImmutable, nullptr, nullptr);
	// Refusing the whole document is acceptable; only a value that leaks either entity's text
	// fails the test.
	if (value) {
		std::u16string description = value->getDescription();
		EXPECT_EQ(description.find(u"SECRET"), std::u16string::npos);
		EXPECT_EQ(description.find(u"expanded"), std::u16string::npos);
	}

	// The DTD address points at a local port expected to refuse connections, so a reader that
	// tried to fetch it would stall or fail rather than succeed.
	std::string plain = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
	                    "\"http://127.0.0.1:9/unreachable.dtd\">\n<plist version=\"1.0\"><string>&amp;&lt;&#65;"
	                    "</string></plist>";
	Ref<const Object> text =
	    readPropertyList(plain.data(), plain.size(), PropertyListMutability::kImmutable, nullptr, nullptr);
	ASSERT_TRUE(text);
	// Predefined entities and numeric character references are still decoded: "&amp;&lt;&#65;"
	// becomes "&<A".
	EXPECT_EQ(asText(text.get())->getUnits(), u"&<A");
}

// 600 levels are refused both when reading XML and when writing binary; the test fixes no exact
// limit below that.
TEST(PropertyList, RefusesNestingBeyondTheLimit) {
	std::string xml = "<plist version=\"1.0\">";
	for (int i = 0; i < 600; i++)
		xml += "<array>";
	for (int i = 0; i < 600; i++)
		xml += "</array>";
	xml += "</plist>";
	std::string error;
	// The error string is reused below and not checked for content.
	EXPECT_FALSE(readPropertyList(xml.data(), xml.size(), PropertyListMutability::kImmutable, nullptr, &error));

	Ref<const Object> deep = Array::make();
	for (int i = 0; i < 600; i++)
		deep = Array::make({deep});
	std::string bytes;
	// The loop wraps the empty array 600 times, so the value is 601 arrays deep.
	EXPECT_FALSE(writePropertyList(*deep, PropertyListFormat::kBinary, bytes, &error));
}

// A binary property list of count arrays, each holding refsPerArray
// references to the next one, the last empty; with cycle, the last refers
// back to the first instead.
std::string sBinaryChain(std::uint32_t count, int refsPerArray, bool cycle) {
	// Writes the low size bytes of value, most significant first.
	auto appendBigEndian = [](std::string& bytes, std::uint64_t value, int size) {
		for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
			bytes.push_back(char((value >> shift) & 0xFF));
	};
	std::string bytes = "bplist00";
	std::vector<std::uint32_t> offsets;
	// Produces count + 1 arrays with indices 0 to count, and records each array's start in offsets
	// for the table.
	for (std::uint32_t i = 0; i <= count; i++) {
		offsets.push_back(std::uint32_t(bytes.size()));
		bool last = (i == count);
		// Without a cycle the last array is the marker byte alone, with no references.
		if (last && !cycle) {
			bytes.push_back(char(0xA0));
			continue;
		}
		// The low bits of the marker carry the reference count, so refsPerArray must fit in them.
		// Every reference points to i + 1, and the last array's references point to 0, the root.
		// With count 0 and a cycle, the only array holds itself.
		bytes.push_back(char(0xA0 | refsPerArray));
		for (int r = 0; r < refsPerArray; r++)
			appendBigEndian(bytes, last ? 0 : i + 1, 4);
	}
	// The offset table starts right after the objects; the trailer records its position.
	std::uint64_t table = bytes.size();
	for (std::uint32_t offset : offsets)
		appendBigEndian(bytes, offset, 4);
	// Six zero bytes fill the trailer, then the two size bytes match the 4-byte offsets and
	// references written above.
	bytes.append(6, '\0');
	bytes.push_back(4);
	bytes.push_back(4);
	// Object count, top object index 0 and table offset follow as 8-byte big-endian values.
	appendBigEndian(bytes, offsets.size(), 8);
	appendBigEndian(bytes, 0, 8);
	appendBigEndian(bytes, table, 8);
	return bytes;
}

// An XML property list nesting open 200000 times, each closed by close.
std::string sDeepXML(const std::string& open, const std::string& close,
                     const std::string& prolog = "<?xml version=\"1.0\"?>") {
	// Only the middle is the innermost <true/>; depth comes entirely from how open and close are
	// read, so any under-count of nesting shows up at 200000 levels.
	std::string xml = prolog + "<plist version=\"1.0\">";
	for (int i = 0; i < 200000; i++)
		xml += open;
	xml += "<true/>";
	for (int i = 0; i < 200000; i++)
		xml += close;
	return xml + "</plist>";
}

// Every case here must come back null with a reason.
TEST(PropertyList, HostileStructuresAreRefusedBeforeParsing) {
	std::string deepXML = "<plist version=\"1.0\">";
	for (int i = 0; i < 200000; i++)
		deepXML += "<array>";
	for (int i = 0; i < 200000; i++)
		deepXML += "</array>";
	deepXML += "</plist>";
	struct SCase {
		const char* mName;
		std::string mBytes;
	};
	// Each of these used to crash or exhaust memory inside libplist.
	const SCase kCases[] = {
	    {"binary chain 200000 deep", sBinaryChain(200000, 1, false)},
	    {"binary arrays sharing children, 2^40 paths", sBinaryChain(40, 2, false)},
	    {"binary array containing itself", sBinaryChain(0, 1, true)},
	    {"binary cycle through three arrays", sBinaryChain(2, 1, true)},
	    {"XML 200000 deep", deepXML},
	    // The nesting check used to read these more shallowly than libplist
	    // does, so they reached its recursion and overflowed the stack.
	    {"XML quoted \"/>\" in an opening tag", sDeepXML("<array a=\"/>\">", "</array>")},
	    {"XML closing tag inside a quoted value", sDeepXML("<array a=\"></array>\">", "</array>")},
	    {"XML closing tag inside a processing instruction", sDeepXML("<array><?x></array>?>", "</array>")},
	    {"XML quoted \"?>\" in a processing instruction", sDeepXML("<array><?x a=\"?>\"</array>?>", "</array>")},
	    {"XML document type with a quoted \"[\"",
	     sDeepXML("<array>", "</array>", "<?xml version=\"1.0\"?><!DOCTYPE plist \"[\" >")},
	    {"XML quote in a closing tag", sDeepXML("<array>", "</array a=\"></array>\">")},
	};
	// sBinaryChain(40, 2, false) has only 41 arrays, but each refers twice to the next, so
	// expanding it fully would visit 2^40 paths.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string error;
		EXPECT_FALSE(readPropertyList(testCase.mBytes.data(), testCase.mBytes.size(),
		                              PropertyListMutability::kImmutable, nullptr, &error));
		EXPECT_FALSE(error.empty());
	}

	// Quotes, processing instructions and a document type of the ordinary
	// kinds still read.
	std::string ordinary = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist SYSTEM \"plist.dtd\">\n<plist "
	                       "version=\"1.0\"><array><?note a=\"?>\"?><!-- </array> --><array/><true/></array></plist>";
	Ref<const Object> ordinaryValue =
	    readPropertyList(ordinary.data(), ordinary.size(), PropertyListMutability::kImmutable, nullptr, nullptr);
	ASSERT_TRUE(ordinaryValue);
	// The comment hides "</array>" and the instruction's quoted "?>" ends nothing, so the outer
	// array holds just <array/> and <true/>.
	EXPECT_EQ(asArray(ordinaryValue.get())->getCount(), 2u);

	// Sharing within the limits is fine: 2^10 leaves.
	std::string shared = sBinaryChain(10, 2, false);
	Ref<const Object> value =
	    readPropertyList(shared.data(), shared.size(), PropertyListMutability::kImmutable, nullptr, nullptr);
	ASSERT_TRUE(value);
	EXPECT_EQ(asArray(value.get())->getCount(), 2u);
}

// A binary property list of the objects (each given as its bytes), the
// first being the top object, with 1-byte offsets and references.
std::string sBinaryObjects(const std::vector<std::string>& objects) {
	// Objects are laid out in the given order, and index 0 is the top object.
	std::string bytes = "bplist00";
	std::string table;
	for (const std::string& object : objects) {
		// Each offset is stored in a single byte, so all objects must end before byte 256.
		table.push_back(char(bytes.size()));
		bytes += object;
	}
	// The offset table follows the objects, then six zero bytes and the two 1-byte size fields.
	std::size_t tableOffset = bytes.size();
	bytes += table;
	bytes.append(6, '\0');
	bytes.push_back(1);
	bytes.push_back(1);
	// Object count, top object index 0 and table offset, each written as 8 bytes, most significant
	// first.
	for (std::uint64_t value : {std::uint64_t(objects.size()), std::uint64_t(0), std::uint64_t(tableOffset)})
		for (int shift = 56; shift >= 0; shift -= 8)
			bytes.push_back(char((value >> shift) & 0xFF));
	return bytes;
}

TEST(PropertyList, BinaryValuesThatLibplistCannotHandOutAreNotFatal) {
	// libplist stops the process at an assertion when it hands out a key or
	// a string with a NUL in it, and a date far outside the 32-bit seconds
	// used to negate the smallest integer.
	// "a", NUL, "b" in UTF-16: libplist's own UTF-8 form of it keeps the NUL.
	const std::string kNULText("\x63\0a\0\0\0b", 7);
	// The NUL-bearing text is used as a dictionary key, and the whole read is refused with a
	// reason.
	std::string keyWithNUL = sBinaryObjects({"\xD1\x01\x02", kNULText, "\x09"});
	std::string error;
	EXPECT_FALSE(
	    readPropertyList(keyWithNUL.data(), keyWithNUL.size(), PropertyListMutability::kImmutable, nullptr, &error));
	EXPECT_FALSE(error.empty());

	// As a value rather than a key, the same text is accepted but cut short.
	std::string stringWithNUL = sBinaryObjects({"\xD1\x01\x02", "\x51k", kNULText});
	Ref<const Object> value = readPropertyList(stringWithNUL.data(), stringWithNUL.size(),
	                                           PropertyListMutability::kImmutable, nullptr, nullptr);
	ASSERT_TRUE(value);
	const Text* text = asText(asDictionary(value.get())->get(u"k"));
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(text->getUnits(), u"a"); // up to the NUL, as a written text is

	// 1e20 seconds, big-endian.
	std::string farDate = sBinaryObjects({"\xA1\x01", std::string("\x33\x44\x15\xAF\x1D\x78\xB5\x8C\x40", 9)});
	// The read must succeed and yield a date; its time value is not checked.
	value = readPropertyList(farDate.data(), farDate.size(), PropertyListMutability::kImmutable, nullptr, nullptr);
	ASSERT_TRUE(value);
	EXPECT_NE(asDate(asArray(value.get())->getAt(0)), nullptr);
}

const char* const kPythonCheck = R"(
import plistlib, sys, datetime
value = plistlib.loads(sys.stdin.buffer.read())
checks = [
    value['yes'] is True, value['no'] is False,
    type(value['minimum']) is int and value['minimum'] == -2**63,
    value['maximum'] == 2**63 - 1, value['minusOne'] == -1,
    type(value['real']) is float and value['real'] == 0.1,
    type(value['float']) is float and abs(value['float'] - 0.1) < 1e-7,
    value['text'] == 'a<b&c \u00e9 \U0001F600', value['empty'] == '',
    value['data'] == b'\x00\x01\xffxyz',
    value['date'].replace(tzinfo=None) == datetime.datetime(2002, 1, 1),
    value['list'] == [1, 'two', [], {}],
    value['\u00fcber key'] == {'inner': True},
]
print(' '.join('1' if c else '0' for c in checks))
)";

// Fails, rather than skips, when python3 is absent, so a missing tool cannot pass silently.
TEST(PropertyList, WrittenFilesLoadInPythonWithTheirTypes) {
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to check property lists";
	for (PropertyListFormat format : {PropertyListFormat::kXML, PropertyListFormat::kBinary}) {
		SCOPED_TRACE(format == PropertyListFormat::kXML ? "XML" : "binary");
		std::string output;
		ASSERT_EQ(sRunTool({"python3", "-c", kPythonCheck}, sWrite(*sSampleTree(), format), &output), 0);
		// Thirteen 1s, matching the thirteen entries of checks in kPythonCheck.
		EXPECT_EQ(output, "1 1 1 1 1 1 1 1 1 1 1 1 1\n");
	}
}

TEST(PropertyList, ReadsWhatPythonWrites) {
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to write property lists";
	// Each plistlib format name is spliced into the script as plistlib.FMT_XML or
	// plistlib.FMT_BINARY.
	for (const char* format : {"FMT_XML", "FMT_BINARY"}) {
		SCOPED_TRACE(format);
		std::string script = std::string("import plistlib, sys, datetime\n"
		                                 "sys.stdout.buffer.write(plistlib.dumps({'i': -5, 'big': 2**62, 'r': 2.5,"
		                                 " 's': 'caf\\u00e9', 'b': True, 'd': b'\\x00\\x02', 'a': [1, {'k': 'v'}],"
		                                 " 't': datetime.datetime(2001, 1, 2)}, fmt=plistlib.") +
		                     format + "))\n";
		std::string bytes;
		// An empty stdin; the written document comes back through the output string.
		ASSERT_EQ(sRunTool({"python3", "-c", script}, "", &bytes), 0);
		Ref<const Object> value =
		    readPropertyList(bytes.data(), bytes.size(), PropertyListMutability::kImmutable, nullptr, nullptr);
		const Dictionary* dictionary = asDictionary(value.get());
		ASSERT_NE(dictionary, nullptr);
		EXPECT_EQ(asNumber(dictionary->get(u"i"))->getSInt64(), -5);
		// 2^62 checks that large integers survive without narrowing.
		EXPECT_EQ(asNumber(dictionary->get(u"big"))->getSInt64(), std::int64_t(1) << 62);
		EXPECT_EQ(asNumber(dictionary->get(u"r"))->getType(), NumberType::kFloat64);
		EXPECT_EQ(asNumber(dictionary->get(u"r"))->getFloat64(), 2.5);
		EXPECT_EQ(asText(dictionary->get(u"s"))->getUnits(), u"caf\u00E9");
		EXPECT_TRUE(asBoolean(dictionary->get(u"b"))->getValue());
		EXPECT_EQ(asData(dictionary->get(u"d"))->getByteString(), std::string("\0\x02", 2));
		// datetime(2001, 1, 2) reads back as 86400.0, one day after the reference instant.
		EXPECT_EQ(asDate(dictionary->get(u"t"))->getAbsoluteTime(), 86400.0);
		const Array* array = asArray(dictionary->get(u"a"));
		ASSERT_NE(array, nullptr);
		EXPECT_EQ(asText(asDictionary(array->getAt(1))->get(u"k"))->getUnits(), u"v");
	}
}

} // namespace

namespace {

// A binary list written by plistlib from the Python expression; plistlib
// writes an equal text or data value once and refers to it from every place.
std::string sPlistlibBinary(const std::string& expression) {
	std::string script =
	    "import plistlib, sys\nsys.stdout.buffer.write(plistlib.dumps(" + expression + ", fmt=plistlib.FMT_BINARY))\n";
	std::string bytes;
	// A non-fatal check: without python3 this returns whatever was captured, and the read that
	// follows fails on it.
	EXPECT_EQ(sRunTool({"python3", "-c", script}, "", &bytes), 0) << "python3 with plistlib is needed";
	return bytes;
}

} // namespace

// libplist copies a shared object once per reference, and the structure check
// counted objects, not bytes: 118 KB of references to one string expanded to
// 1.27 GB. The expanded tree is now weighed by its payload, within a bound
// tied to the document's size; shared values below it still read.
TEST(PropertyList, SharedValuesAreWeighedByWhatTheyExpandTo) {
	// This also covers the sPlistlibBinary calls below, which need python3 as well.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to write property lists";
	std::string error;
	std::string shared = sReadFile(std::string(std::getenv("ORVALIS_SOURCE_DIR")) +
	                               "/Fuzz/Regressions/PlatformPropertyList/shared-string-references.bplist");
	// A wrong size means the input file was not found or was altered, so the test stops instead of
	// checking the wrong bytes.
	ASSERT_EQ(shared.size(), 117596u) << "regression input not found";
	EXPECT_FALSE(readPropertyList(shared.data(), shared.size(), PropertyListMutability::kImmutable, nullptr, &error));
	EXPECT_NE(error.find("too many objects"), std::string::npos) << error;

	// 1000 references to one text of 100 characters: a few hundred KB.
	std::string small = sPlistlibBinary("{'k%d' % i: 'x' * 100 for i in range(1000)}");
	// Shared here, this text expands to 1000 × 100 characters, well under the bound for a document
	// of this size.
	Ref<const Object> value =
	    readPropertyList(small.data(), small.size(), PropertyListMutability::kImmutable, nullptr, &error);
	ASSERT_TRUE(value) << error;
	EXPECT_EQ(asDictionary(value.get())->getCount(), 1000u);

	// 20000 references to one data value of 4 KB: 80 MB from 45 KB.
	std::string large = sPlistlibBinary("[b'x' * 4096] * 20000");
	error.clear();
	// 20000 × 4096 bytes is 81,920,000 bytes expanded from about 45 KB, so this read is refused
	// with the same "too many objects" reason.
	EXPECT_FALSE(readPropertyList(large.data(), large.size(), PropertyListMutability::kImmutable, nullptr, &error));
	EXPECT_NE(error.find("too many objects"), std::string::npos) << error;
}

} // namespace PropertyListTests

} // namespace Platform
