/*
 * Builds one fixed tree of values through an archive document, gives that same tree as a Python
 * expression for plistlib, compares two trees deeply, reads every value of a tree through its
 * getters, and runs Python scripts with plistlib. sFillTestTree and sTestTreePython must stay
 * alike entry for entry, since tests judge written bytes against the Python text and compare a
 * tree read back with a freshly built one. Containers come from the document's getRootDictionaryX
 * and getRootArrayX so that they belong to whatever the document writes into.
 */
#include "CArchiveTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Must match range(300) in sTestTreePython; 300 distinct numbers push plistlib's reference size to
// 2 bytes.
constexpr UInt32 kManyNumbers = 300;
constexpr UInt32 kLongDataLength = 300;
// Bytes run 0 to 250 and then wrap, so i = 260 gives 9; Python builds the same bytes with i % 251.
constexpr UInt32 kLongDataModulus = 251;

} // namespace

void sFillTestTree(const CArchiveDocument& document, bool withManyNumbers) {
	CDictionaryX& root = *document.getRoot();
	// Integers sit on the edges of each width: 255 fits one byte, 256 needs two, 65535 two, and
	// 65536 four.
	root.set("zero", UInt64(0));
	root.set("u8max", UInt8(255));
	root.set("u8over", UInt16(256));
	root.set("u16max", UInt16(65535));
	root.set("u16over", UInt32(65536));
	root.set("minusOne", SInt8(-1));
	root.set("big", SInt64(1) << 40);
	root.set("float32", Float32(1.5f));
	root.set("float64", Float64(0.1));
	root.set("negativeFloat", Float64(-2.25e10));
	root.set("ascii", "hello");
	root.set("same", "hello");
	// The text "hello" appears as two values and as a key, so equal texts used as keys and as
	// values are both exercised.
	root.set("hello", "hello");
	root.set("empty", "");
	root.set("accent", "\u00e9");
	root.set("music", "Gr\u00fc\u00dfe \u266b \U0001F3B5");
	// Fifteen characters no longer fit the count in the marker's low bits, so the length goes in
	// an extended count.
	root.set("fifteen", "abcdefghijklmno");
	root.set("yes", true);
	root.set("no", false);
	const UInt8 bytes[] = {0x00, 0x01, 0xFE, 0xFF};
	root.set("data", CData(bytes, sizeof(bytes)));
	CData longData(kLongDataLength);
	for (UInt32 i = 0; i < kLongDataLength; i++)
		longData.getMutableBytes()[i] = UInt8(i % kLongDataModulus);
	root.set("longData", longData);
	root.set("emptyData", CData());

	// Like "fifteen", 15 entries force the dictionary's extended count; dict20 holds keys e00 to
	// e19 with texts as values.
	CDictionaryX dict15 = document.getRootDictionaryX();
	for (SInt32 i = 0; i < 15; i++)
		dict15.set(CString::format("k%02d", int(i)), i);
	root.set("dict15", dict15);
	CDictionaryX dict20 = document.getRootDictionaryX();
	for (SInt32 i = 0; i < 20; i++)
		dict20.set(CString::format("e%02d", int(i)), CString::format("value %d", int(i)));
	root.set("dict20", dict20);

	CArrayX ab = document.getRootArrayX();
	ab += CString("a");
	ab += CString("b");
	CArrayX c = document.getRootArrayX();
	c += CString("c");
	// deep ends up as [["a", "b"], ["c"]], an array whose elements are themselves arrays.
	CArrayX deep = document.getRootArrayX();
	deep += ab;
	deep += c;
	CDictionaryX inner = document.getRootDictionaryX();
	inner.set("deep", deep);
	inner.set("pi", Float64(3.25));
	CDictionaryX nested = document.getRootDictionaryX();
	nested.set("inner", inner);
	root.set("nested", nested);

	CArrayX strings = document.getRootArrayX();
	strings += CString("x");
	strings += CString("y");
	strings += CString("hello");
	root.set("strings", strings);
	CArrayX numbers = document.getRootArrayX();
	numbers += CNumber(SInt64(0));
	numbers += CNumber(SInt64(-1));
	numbers += CNumber(Float64(1.5));
	numbers += CNumber(SInt64(65536));
	root.set("numbers", numbers);
	CDictionaryX x = document.getRootDictionaryX();
	x.set("name", "x");
	CDictionaryX y = document.getRootDictionaryX();
	y.set("name", "y");
	y.set("n", SInt32(1));
	CArrayX dictionaries = document.getRootArrayX();
	dictionaries += x;
	dictionaries += y;
	root.set("dictionaries", dictionaries);
	CArrayX datas = document.getRootArrayX();
	const UInt8 one = 0x01;
	datas += CData(&one, 1);
	datas += CData();
	root.set("datas", datas);
	root.set("emptyArray", document.getRootArrayX());
	root.set("emptyDict", document.getRootDictionaryX());

	// Ordinary containers are written value by value when set, also into an
	// archive.
	CDictionaryX platform(UInt32(0));
	platform.set("a", SInt32(1));
	CArrayX list(UInt32(0));
	list += CString("p");
	list += CString("q");
	platform.set("list", list);
	root.set("platform", platform);

	// Only added on request, because it changes the reference size that the tests then check.
	if (withManyNumbers) {
		CArrayX many = document.getRootArrayX();
		for (UInt32 i = 0; i < kManyNumbers; i++)
			many += CNumber(i);
		root.set("many", many);
	}
}

std::string sTestTreePython(bool withManyNumbers) {
	std::string tree = R"({
    "zero": 0, "u8max": 255, "u8over": 256, "u16max": 65535, "u16over": 65536, "minusOne": -1, "big": 2**40,
    "float32": 1.5, "float64": 0.1, "negativeFloat": -2.25e10,
    "ascii": "hello", "same": "hello", "hello": "hello", "empty": "", "accent": "\u00e9",
    "music": "Gr\u00fc\u00dfe \u266b \U0001F3B5", "fifteen": "abcdefghijklmno",
    "yes": True, "no": False,
    "data": b"\x00\x01\xfe\xff", "longData": bytes(i % 251 for i in range(300)), "emptyData": b"",
    "dict15": {"k%02d" % i: i for i in range(15)},
    "dict20": {"e%02d" % i: "value %d" % i for i in range(20)},
    "nested": {"inner": {"deep": [["a", "b"], ["c"]], "pi": 3.25}},
    "strings": ["x", "y", "hello"],
    "numbers": [0, -1, 1.5, 65536],
    "dictionaries": [{"name": "x"}, {"name": "y", "n": 1}],
    "datas": [b"\x01", b""],
    "emptyArray": [], "emptyDict": {},
    "platform": {"a": 1, "list": ["p", "q"]},
})";
	// Wraps the literal so the "many" key is added without editing it; the result is a Python
	// expression, not JSON.
	if (withManyNumbers)
		tree = "dict(" + tree + ", many=list(range(300)))";
	return tree;
}

void sExpectSameTree(const CDictionaryX& expected, const CDictionaryX& actual, const std::string& path) {
	// Equal counts plus every expected key present with its type together cover the actual side.
	// An ASSERT here returns from this call only, so the remaining keys at this level go
	// unchecked.
	ASSERT_EQ(actual.getCount(), expected.getCount()) << path;
	TPtrArray<CString*> keys = expected.getKeys();
	for (CString* key : keys) {
		std::string keyPath = path + "/" + key->getCString().getChars();
		UInt32 valueType = expected.getValueType(*key);
		ASSERT_EQ(actual.getValueType(*key), valueType) << keyPath;
		switch (valueType) {
		case CDictionaryX::kValueTypeBool:
			// The default is the opposite of the expected value, so a key missing from actual
			// cannot pass through its default.
			EXPECT_EQ(actual.getBool(*key, !expected.getBool(*key)), expected.getBool(*key)) << keyPath;
			break;
		case CDictionaryX::kValueTypeData:
			EXPECT_TRUE(actual.getData(*key) == expected.getData(*key)) << keyPath;
			break;
		case CDictionaryX::kValueTypeString:
			EXPECT_TRUE(actual.getString(*key, "<absent>").getUnits() == expected.getString(*key).getUnits())
			    << keyPath;
			break;
		case CDictionaryX::kValueTypeNumber: {
			CNumber e = expected.getNumber(*key);
			CNumber a = actual.getNumber(*key);
			UInt8 size = 0;
			bool expectedFloat = e.getByteSizeAndIsFloat(size);
			// The byte size is overwritten and never compared; only integer versus floating point
			// matters. For example, UInt8(255) read back as an 8-byte integer still passes.
			ASSERT_EQ(a.getByteSizeAndIsFloat(size), expectedFloat) << keyPath;
			if (expectedFloat)
				EXPECT_EQ(a.getFloat64(), e.getFloat64()) << keyPath;
			else
				EXPECT_EQ(a.getSInt64(), e.getSInt64()) << keyPath;
			break;
		}
		case CDictionaryX::kValueTypeDictionary:
			sExpectSameTree(expected.getDictionary(*key), actual.getDictionary(*key), keyPath);
			break;
		case CDictionaryX::kValueTypeArray: {
			// Arrays are compared as one-entry dictionaries per element.
			CArrayX e = expected.getArray(*key);
			CArrayX a = actual.getArray(*key);
			ASSERT_EQ(a.getCount(), e.getCount()) << keyPath;
			ASSERT_EQ(a.getElementType(), e.getElementType()) << keyPath;
			for (UInt32 i = 0; i < e.getCount(); i++) {
				// Each element is wrapped under key "e" and compared by recursion, which reuses
				// the per-type checks above; the path becomes, for example,
				// "/nested/inner/deep[1]/e".
				CDictionaryX expectedElement(UInt32(0));
				CDictionaryX actualElement(UInt32(0));
				switch (e.getElementType()) {
				case CArrayX::kElementTypeArray:
					expectedElement.set("e", e.getArrayAtIndex(i));
					actualElement.set("e", a.getArrayAtIndex(i));
					break;
				case CArrayX::kElementTypeData:
					expectedElement.set("e", e.getDataAtIndex(i));
					actualElement.set("e", a.getDataAtIndex(i));
					break;
				case CArrayX::kElementTypeDictionary:
					expectedElement.set("e", e.getDictionaryAtIndex(i));
					actualElement.set("e", a.getDictionaryAtIndex(i));
					break;
				case CArrayX::kElementTypeNumber:
					expectedElement.set("e", e.getNumberAtIndex(i));
					actualElement.set("e", a.getNumberAtIndex(i));
					break;
				case CArrayX::kElementTypeString:
					expectedElement.set("e", e.getStringAtIndex(i));
					actualElement.set("e", a.getStringAtIndex(i));
					break;
				// An array whose element type is none leaves both wrappers empty, so its elements
				// compare as equal.
				default:
					break;
				}
				sExpectSameTree(expectedElement, actualElement, keyPath + "[" + std::to_string(i) + "]");
			}
			break;
		}
		default:
			break;
		}
	}
}

namespace {

// Results are discarded; each element is read only to exercise the views' getters, recursing
// together with sWalkTree.
void sWalkArray(const CArrayX& array) {
	for (UInt32 i = 0; i < array.getCount(); i++)
		switch (array.getElementType()) {
		case CArrayX::kElementTypeArray:
			sWalkArray(array.getArrayAtIndex(i));
			break;
		case CArrayX::kElementTypeData:
			(void)array.getDataAtIndex(i).getLength();
			break;
		case CArrayX::kElementTypeDictionary:
			sWalkTree(array.getDictionaryAtIndex(i));
			break;
		case CArrayX::kElementTypeNumber:
			(void)array.getNumberAtIndex(i).getFloat64();
			break;
		case CArrayX::kElementTypeString:
			(void)array.getStringAtIndex(i).getLength();
			break;
		default:
			break;
		}
}

} // namespace

void sWalkTree(const CDictionaryX& dictionary) {
	TPtrArray<CString*> keys = dictionary.getKeys();
	// The numeric getters run on every key whatever its type, so mismatched reads are exercised as
	// well as the matching one.
	for (CString* key : keys) {
		(void)dictionary.getSInt64(*key);
		(void)dictionary.getFloat64(*key);
		(void)dictionary.getNumber(*key);
		switch (dictionary.getValueType(*key)) {
		case CDictionaryX::kValueTypeBool:
			(void)dictionary.getBool(*key);
			break;
		case CDictionaryX::kValueTypeArray:
			sWalkArray(dictionary.getArray(*key));
			break;
		case CDictionaryX::kValueTypeData:
			(void)dictionary.getData(*key).getLength();
			break;
		case CDictionaryX::kValueTypeDictionary:
			sWalkTree(dictionary.getDictionary(*key));
			break;
		case CDictionaryX::kValueTypeString:
			(void)dictionary.getString(*key).getLength();
			break;
		default:
			break;
		}
	}
}

std::string sBytes(const CData& data) {
	// Builds the string with an explicit length, so embedded zero bytes are kept.
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// The prefix imports the modules and decodes standard input into `data`, and the script follows
// it. Binary input therefore travels as Base64 text.
std::string sRunPlistlib(const std::string& script, const CData& input) {
	std::string program = "import base64, datetime, plistlib, sys\n"
	                      "data = base64.b64decode(sys.stdin.read())\n" +
	                      script;
	std::string output;
	int status = sRunTool({"python3", "-c", program}, input.getBase64String().getCString().getChars(), &output);
	// A failing status is reported but the output is still returned, so the caller's own checks
	// show what the script printed.
	EXPECT_EQ(status, 0) << "python3 with plistlib is needed; output: " << output;
	return output;
}
