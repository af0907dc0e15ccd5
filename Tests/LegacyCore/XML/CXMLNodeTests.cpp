// XML nodes: reading, building, writing and logging a tree.
#include "CURLX.h"
#include "CXMLNode.h"
#include "SLogRecorder.h"
#include "SOpenSwap.h"
#include "TestSupport.h"

#include "../../Corvane/Base/InternalCheck.h"

#include <gtest/gtest.h>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CXMLNodeTests {

namespace {

CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

TEST(CXMLNode, EmptyHandleHasNoTypeNoChildrenAndNoText) {
	CXMLNode node;
	EXPECT_EQ(node.getTypeCode(), 0u);
	EXPECT_EQ(node.getChildCount(), 0u);
	EXPECT_EQ(node.getString().getLength(), 0u);
	EXPECT_EQ(node.getText().getLength(), 0u);
	EXPECT_EQ(node.getXMLData().getLength(), 0u);
	EXPECT_EQ(node.getChildWithName(CString("x")).getTypeCode(), 0u);
	EXPECT_EQ(CXMLNode(sData("<broken>")).getTypeCode(), 0u);
}

TEST(CXMLNode, ReadsTheTreeOfADocument) {
	CXMLNode document(sData("<?xml version=\"1.0\"?>\n<root kind=\"test\">\n  <string>a&#38;b</string>\n"
	                        "  <other>x</other>\n</root>\n"));
	ASSERT_EQ(document.getTypeCode(), UInt32(CXMLNode::kTypeDocument));
	CXMLNode root = document.getChildWithName(CString("root"));
	ASSERT_EQ(root.getTypeCode(), UInt32(CXMLNode::kTypeElement));
	EXPECT_EQ(root.getChildCount(), 2u);
	CXMLNode string = root.getChildAtIndex(0);
	EXPECT_TRUE(string.getText() == CString("a&b"));
	EXPECT_EQ(string.getChildAtIndex(0).getTypeCode(), UInt32(CXMLNode::kTypeText));
	EXPECT_TRUE(string.getChildAtIndex(0).getTextNodeText() == CString("a&b"));
	EXPECT_TRUE(root.getChildWithName(CString("other")).getText() == CString("x"));
	EXPECT_EQ(root.getChildWithName(CString("missing")).getTypeCode(), 0u);
	CDictionaryX attributes = root.getElementNodeAttributes();
	EXPECT_EQ(attributes.getCount(), 1u);
	EXPECT_TRUE(attributes.getString(CString("kind")) == CString("test"));
	// Copies are handles on the same tree, which lives while any handle does.
	CXMLNode copy = string;
	document = CXMLNode();
	root = CXMLNode();
	EXPECT_TRUE(copy.getText() == CString("a&b"));
}

TEST(CXMLNode, BuiltTreeWritesAndReadsBack) {
	CXMLNode document = CXMLNode::newDocument();
	ASSERT_EQ(document.getTypeCode(), UInt32(CXMLNode::kTypeDocument));
	CDictionaryX attributes;
	attributes.set(CString("b"), CString("second & last"));
	attributes.set(CString("a"), CString("first"));
	attributes.set(CString("n"), SInt32(-7));
	attributes.set(CString("flag"), true);
	CArrayX order;
	order += CString("a");
	order += CString("b");
	CXMLNode root = document.addElementChild(CString("root"), attributes, order, false);
	ASSERT_EQ(root.getTypeCode(), UInt32(CXMLNode::kTypeElement));
	CXMLNode item = root.addElementChild(CString("item"), CDictionaryX(), CArrayX(), false);
	item.addTextChild(CString("x < y"));
	root.addElementChild(CString("empty"), CDictionaryX(), CArrayX(), true);
	EXPECT_EQ(root.getChildCount(), 2u);

	std::string xml(reinterpret_cast<const char*>(document.getXMLData().getBytes()), document.getXMLData().getLength());
	EXPECT_NE(xml.find("<root a=\"first\" b=\"second &amp; last\""), std::string::npos) << xml;
	CXMLNode reread(document.getXMLData());
	CXMLNode rereadRoot = reread.getChildWithName(CString("root"));
	CDictionaryX rereadAttributes = rereadRoot.getElementNodeAttributes();
	EXPECT_EQ(rereadAttributes.getCount(), 4u);
	EXPECT_TRUE(rereadAttributes.getString(CString("n")) == CString("-7"));
	EXPECT_TRUE(rereadAttributes.getString(CString("flag")) == CString("true"));
	EXPECT_TRUE(rereadRoot.getChildWithName(CString("item")).getText() == CString("x < y"));
}

// The empty-element flag used to be ignored: every element without children
// was written in its empty form.
TEST(CXMLNode, ElementWithoutChildrenIsWrittenByItsEmptyFlag) {
	CXMLNode document = CXMLNode::newDocument();
	CXMLNode root = document.addElementChild(CString("root"), CDictionaryX(), CArrayX(), false);
	CDictionaryX attributes;
	attributes.set(CString("k"), CString("v"));
	root.addElementChild(CString("open"), attributes, CArrayX(), false);
	root.addElementChild(CString("empty"), attributes, CArrayX(), true);
	CXMLNode filled = root.addElementChild(CString("filled"), CDictionaryX(), CArrayX(), false);
	filled.addElementChild(CString("inner"), CDictionaryX(), CArrayX(), true);
	// The flag changes how the element is written, not its children.
	EXPECT_EQ(root.getChildAtIndex(0).getChildCount(), 0u);

	for (int pass = 0; pass < 2; pass++) {
		SCOPED_TRACE(pass);
		std::string xml(reinterpret_cast<const char*>(document.getXMLData().getBytes()),
		                document.getXMLData().getLength());
		EXPECT_NE(xml.find("<root><open k=\"v\"></open><empty k=\"v\"/><filled><inner/></filled></root>"),
		          std::string::npos)
		    << xml;
	}
	EXPECT_EQ(root.getChildAtIndex(0).getChildCount(), 0u);
	// A child added later is written inside it as usual.
	root.getChildAtIndex(0).addTextChild(CString("t"));
	std::string xml(reinterpret_cast<const char*>(document.getXMLData().getBytes()), document.getXMLData().getLength());
	EXPECT_NE(xml.find("<open k=\"v\">t</open>"), std::string::npos) << xml;
}

TEST(CXMLNode, LogsOneLinePerNodeAndAttribute) {
	CXMLNode document(sData("<root a=\"1\"><item>text</item><!-- gone --></root>"));
	SLogRecorder log;
	document.logDescription(CString("> "));
	document.logChildren(CString("> "), true);
	document.getChildAtIndex(0).logChildren(CString("- "), true);
	EXPECT_EQ(log.count("> document ()"), 1) << log.getAll();
	EXPECT_EQ(log.count("> element (root)"), 1) << log.getAll();
	EXPECT_EQ(log.count(">   a: (string) 1"), 1) << log.getAll();
	EXPECT_EQ(log.count(">   element (item)"), 1) << log.getAll();
	EXPECT_EQ(log.count("- element (item)"), 1) << log.getAll();
	EXPECT_EQ(log.count("-   text (text, text)"), 1) << log.getAll();
}

TEST(CXMLNode, ReadsAFileURLOnly) {
	std::string path = sTestTemporaryFolder() + "/tree.xml";
	sWriteFile(path, "<root><leaf>value</leaf></root>");
	CXMLNode document{CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX)};
	ASSERT_EQ(document.getTypeCode(), UInt32(CXMLNode::kTypeDocument));
	EXPECT_TRUE(document.getChildAtIndex(0).getChildAtIndex(0).getText() == CString("value"));
	EXPECT_EQ(CXMLNode(CURLX(CString("http://127.0.0.1:1/tree.xml"))).getTypeCode(), 0u);
}

// A document renamed over by another file just after its opening used to be
// read for as many bytes as the other file held: a larger one left no tree,
// a smaller one a cut document that did not parse. The open file is read
// whole.
TEST(CXMLNode, ADocumentRenamedOverAfterItsOpeningIsReadFromTheOpenFile) {
	struct SCase {
		const char* mName;
		std::string mReplacement;
	};
	const SCase kCases[] = {
	    {"a larger file", "<other>" + std::string(5000, 'x') + "</other>"},
	    {"a smaller file", "<o/>"},
	};
	std::string path = sTestTemporaryFolder() + "/swapped.xml";
	std::string replacementPath = sTestTemporaryFolder() + "/replacement.xml";
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sWriteFile(path, "<root><leaf>value</leaf></root>");
		sWriteFile(replacementPath, testCase.mReplacement);
		SOpenSwap swap(path, replacementPath, SOpenSwap::EStep::kAfterTheOpen);
		CXMLNode document{CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX)};
		EXPECT_TRUE(swap.hasSwapped());
		ASSERT_EQ(document.getTypeCode(), UInt32(CXMLNode::kTypeDocument));
		EXPECT_TRUE(document.getChildAtIndex(0).getChildAtIndex(0).getText() == CString("value"));
	}
}

// Children used to be counted and walked from the first one on every
// getChildAtIndex, so index loops were quadratic (a property list of 183 KB
// took 8 s). A handle now walks on from the child it found last; any order of
// indexes, and children appended meanwhile, must still give the right child.
TEST(CXMLNode, ChildrenAreFoundInAnyOrderOfIndexes) {
	CXMLNode document(sData("<r><a/><!-- left out --><b/>  <c/><?pi x?><d/></r>"));
	CXMLNode root = document.getChildAtIndex(0);
	ASSERT_EQ(root.getChildCount(), 4u);
	const char* const kNames[] = {"a", "b", "c", "d"};
	for (UInt32 index : {0u, 1u, 2u, 3u, 3u, 1u, 0u, 2u, 3u})
		EXPECT_TRUE(root.getChildAtIndex(index).getString() == CString(kNames[index])) << index;
	CXMLNode copy = root;
	EXPECT_TRUE(copy.getChildAtIndex(2).getString() == CString("c"));
	root.addElementChild(CString("e"), CDictionaryX(), CArrayX(), true);
	EXPECT_EQ(root.getChildCount(), 5u);
	EXPECT_TRUE(root.getChildAtIndex(4).getString() == CString("e"));
	EXPECT_TRUE(copy.getChildAtIndex(4).getString() == CString("e"));
	EXPECT_TRUE(copy.getChildAtIndex(1).getString() == CString("b"));
	EXPECT_TRUE(root.getChildWithName(CString("d")).getString() == CString("d"));
}

} // namespace

namespace {

TEST(CXMLNodeDeathTest, MisusedHandlesStopAtTheInternalCheck) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	CXMLNode empty;
	CXMLNode document(sData("<root>text</root>"));
	CXMLNode root = document.getChildAtIndex(0);
	CXMLNode text = root.getChildAtIndex(0);
	EXPECT_INTERNAL_CHECK("nil!", "addElementChild",
	                      empty.addElementChild(CString("x"), CDictionaryX(), CArrayX(), false));
	EXPECT_INTERNAL_CHECK("nil!", "addTextChild", empty.addTextChild(CString("x")));
	EXPECT_INTERNAL_CHECK("nil!", "getChildAtIndex", empty.getChildAtIndex(0));
	EXPECT_INTERNAL_CHECK("ASRT", "getChildAtIndex", root.getChildAtIndex(1));
	// Past the end after walking to the last child.
	EXPECT_INTERNAL_CHECK("ASRT", "getChildAtIndex", [&] {
		(void)root.getChildAtIndex(0);
		return root.getChildAtIndex(5);
	}());
	EXPECT_INTERNAL_CHECK("nil!", "getElementNodeAttributes", empty.getElementNodeAttributes());
	EXPECT_INTERNAL_CHECK("ASRT", "getElementNodeAttributes", text.getElementNodeAttributes());
	EXPECT_INTERNAL_CHECK("ASRT", "getTextNodeText", root.getTextNodeText());
}

} // namespace
} // namespace CXMLNodeTests
