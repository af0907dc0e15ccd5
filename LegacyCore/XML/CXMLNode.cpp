/*
 * Wraps a parsed or newly built XML tree in value-like handles: each CXMLNode owns a
 * CXMLNodeInternals that pairs a reference to the whole XMLDocument with a pointer to one XMLTree
 * node inside it. Parsing (from bytes or a file URL) and newDocument create a document;
 * addElementChild and addTextChild append under a handle's node and return handles on the new
 * nodes, while getChildAtIndex and the getters read the tree. Copying a handle copies the document
 * reference, so every handle on a tree keeps it alive and reaches the same nodes. getChildAtIndex
 * remembers its last hit so that loops over ascending indexes, such as getChildWithName, stay
 * linear.
 */
#include "CXMLNode.h"

#include "CErrors.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CURLX.h"
#include "Values.h"
#include "XMLDocument.h"

#include <set>
#include <string>
#include <vector>

using Platform::XMLDocument;
using Platform::XMLTree;

namespace {

// Goes through a NUL-terminated C string, so the std::string ends at the first NUL the text holds.
std::string sUTF8(const CString& string) {
	return string.getCString(CString::kEncodingUTF8).getChars();
}

// The reverse of sUTF8, used for every text handed back from the platform XML layer.
CString sString(const std::string& utf8) {
	return CString(utf8.c_str(), SInt32(utf8.size()), CString::kEncodingUTF8);
}

// An attribute value as text: texts as they are, numbers in decimal, booleans
// as "true" or "false"; other kinds have no attribute form.
bool sAttributeText(const Platform::Object* value, std::string& text) {
	if (const Platform::Text* string = Platform::asText(value)) {
		text = sUTF8(CString(Platform::Ref<const Platform::Text>::retain(string)));
		return true;
	}
	if (const Platform::Number* number = Platform::asNumber(value)) {
		// Floats are formatted by CString's Float64 conversion and integers by std::to_string, so
		// an integer 3 is written as "3".
		text =
		    number->isFloatType() ? sUTF8(CString(Float64(number->getFloat64()))) : std::to_string(number->getSInt64());
		return true;
	}
	if (const Platform::Boolean* boolean = Platform::asBoolean(value)) {
		text = boolean->getValue() ? "true" : "false";
		return true;
	}
	return false;
}

// The character of a character reference's name ("#38", "#x26"); false for
// any other name or a code that is no character.
bool sCharacterReference(const std::string& name, UInt32& character) {
	// Needs "#" and at least one more character; "#" alone or a named entity such as "amp" gives
	// false.
	if (name.size() < 2 || name[0] != '#')
		return false;
	bool hex = name[1] == 'x' || name[1] == 'X';
	std::size_t start = hex ? 2 : 1;
	// At most eight digits: the largest eight-digit values, 0xFFFFFFFF and 99999999, both fit in
	// UInt32, so the accumulation below cannot overflow. A bare "#x" fails here too.
	if (start >= name.size() || name.size() - start > 8)
		return false;
	UInt32 code = 0;
	for (std::size_t i = start; i < name.size(); i++) {
		char c = name[i];
		UInt32 digit;
		if (c >= '0' && c <= '9')
			digit = UInt32(c - '0');
		else if (hex && c >= 'a' && c <= 'f')
			digit = UInt32(c - 'a' + 10);
		else if (hex && c >= 'A' && c <= 'F')
			digit = UInt32(c - 'A' + 10);
		else
			return false;
		// Example: "#x26" reads 2, then 2*16+6 = 38; "#38" reads 3, then 3*10+8 = 38.
		code = code * (hex ? 16 : 10) + digit;
	}
	// Rejects NUL, values beyond the last Unicode code point and the UTF-16 surrogate range, none
	// of which stand alone as a character.
	if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
		return false;
	character = code;
	return true;
}

} // namespace

// The state behind one handle; CXMLNode copies it field by field, so copies point at the same
// document and node.
class CXMLNodeInternals {
public:
	// The document keeps the whole tree alive; the tree is this node's place
	// in it (and its content). Both null for an empty node.
	Platform::Ref<XMLDocument> mRoot;
	XMLTree* mTree = nullptr;
	// The child found last and its index. Callers ask for children in index
	// order; walking on from here keeps such a loop linear. Children are only
	// ever appended, so a child found stays at its index.
	XMLTree* mLastChild = nullptr;
	UInt32 mLastChildIndex = 0;
};

// Both pointers null: getters return empty values and the appending methods fail their nil check.
CXMLNode::CXMLNode() : mInternals(new CXMLNodeInternals) {}

CXMLNode::CXMLNode(const CData& xml) : mInternals(new CXMLNodeInternals) {
	std::string message;
	// The parser's complaint lands in message and is used only for the warning.
	Platform::Ref<XMLDocument> document = XMLDocument::parse(xml.getBytes(), xml.getLength(), &message);
	if (!document) {
		sLogWarning(CString("CXMLNode - XML data does not parse: ") + sString(message));
		// The handle stays empty, which callers detect by getTypeCode() returning kTypeNone.
		return;
	}
	mInternals->mRoot = document;
	// The handle starts at the document node, not at the root element; callers find elements among
	// its children.
	mInternals->mTree = document->getRoot();
}

CXMLNode::CXMLNode(const CURLX& url) : mInternals(new CXMLNodeInternals) {
	const Platform::URL* platformURL = url.getCFURLRef();
	// rfind at position 0 can only match at the start, so this is a prefix test for the "file:"
	// scheme; a null URL or another scheme leaves the handle empty.
	if (platformURL == nullptr || platformURL->getAbsoluteString().rfind("file:", 0) != 0)
		return;
	CData bytes;
	// A nonzero result means the read failed; the handle then stays empty and nothing is logged
	// here.
	if (CFileX(url).readContents(bytes) != 0)
		return;
	*this = CXMLNode(bytes);
}

// A fresh internals object holding the other's fields: both handles share the document through the
// Ref and point at the same node, and from then on each keeps its own child cache.
CXMLNode::CXMLNode(const CXMLNode& other) : mInternals(new CXMLNodeInternals(*other.mInternals)) {}

CXMLNode::~CXMLNode() {
	// Only the internals are freed; the document lives on while another handle still references
	// it.
	delete mInternals;
}

CXMLNode& CXMLNode::operator=(const CXMLNode& other) {
	// Takes the document reference and node pointer together with the child cache.
	if (this != &other)
		*mInternals = *other.mInternals;
	return *this;
}

CXMLNode CXMLNode::newDocument() {
	CXMLNode node;
	Platform::Ref<XMLDocument> document = XMLDocument::make();
	// When make fails, the returned handle is empty.
	if (document) {
		node.mInternals->mRoot = document;
		node.mInternals->mTree = document->getRoot();
	}
	return node;
}

CXMLNode CXMLNode::addElementChild(const CString& name, const CDictionaryX& attributes, const CArrayX& attributeOrder,
                                   bool isEmpty) {
	CXMLNode child;
	// A handle without a tree fails the internal check and gets an empty child back.
	if (AssertFailIfNil(mInternals->mTree))
		return child;

	// written holds keys already emitted, so a key named in the order and met again among the
	// dictionary keys is written once.
	std::vector<Platform::XMLAttribute> list;
	std::set<std::string> written;
	auto addAttribute = [&](const CString& key) {
		std::string keyText = sUTF8(key);
		// Empty keys and repeats are dropped.
		if (keyText.empty() || written.count(keyText) != 0)
			return;
		std::string value;
		// A value with no attribute form, such as an array, is skipped, and its key is not marked
		// as written.
		if (!sAttributeText(static_cast<const Platform::Object*>(attributes.getValue(key)), value))
			return;
		written.insert(keyText);
		list.push_back({keyText, value});
	};
	// The order is read only when its elements are strings or of no single kind, and each item is
	// still checked to be text. Example: order ("b", "a") with attributes a, b, c writes b, a,
	// then c.
	if (attributeOrder.getElementType() == CArrayX::kElementTypeString ||
	    attributeOrder.getElementType() == CArrayX::kElementTypeNone)
		for (UInt32 i = 0; i < attributeOrder.getCount(); i++)
			if (Platform::asText(static_cast<const Platform::Object*>(attributeOrder.getItemAt(i))) != nullptr)
				addAttribute(attributeOrder.getStringAtIndex(i));
	// Every dictionary key follows, in the dictionary's own order; those already written through
	// the order are dropped by the written set.
	TPtrArray<CString*> keys = attributes.getKeys();
	for (UInt32 i = 0; i < keys.getCount(); i++)
		addAttribute(*keys[i]);

	// mRoot is set together with mTree, so it is non-null here; the document appends under this
	// handle's node.
	XMLTree* tree = mInternals->mRoot->appendElement(mInternals->mTree, sUTF8(name), list, isEmpty);
	// When the append fails, the returned child stays empty.
	if (tree != nullptr) {
		child.mInternals->mRoot = mInternals->mRoot;
		child.mInternals->mTree = tree;
	}
	return child;
}

CXMLNode CXMLNode::addTextChild(const CString& text) {
	CXMLNode child;
	if (AssertFailIfNil(mInternals->mTree))
		return child;
	XMLTree* tree = mInternals->mRoot->appendText(mInternals->mTree, sUTF8(text));
	if (tree != nullptr) {
		child.mInternals->mRoot = mInternals->mRoot;
		child.mInternals->mTree = tree;
	}
	return child;
}

UInt32 CXMLNode::getChildCount() const {
	if (mInternals->mTree == nullptr)
		return 0;
	return UInt32(XMLDocument::getChildCount(mInternals->mTree));
}

CXMLNode CXMLNode::getChildAtIndex(UInt32 index) const {
	CXMLNode child;
	if (AssertFailIfNil(mInternals->mTree))
		return child;
	// Starts from the first child unless the cache can serve the request.
	XMLTree* tree = XMLDocument::getFirstChild(mInternals->mTree);
	UInt32 position = 0;
	// The cache helps only for an index at or after the cached one; a smaller index walks again
	// from the first child. Example: with index 3 cached, asking for 5 takes two steps from the
	// cached child.
	if ((mInternals->mLastChild != nullptr) && (index >= mInternals->mLastChildIndex)) {
		tree = mInternals->mLastChild;
		position = mInternals->mLastChildIndex;
	}
	// Ends early on nullptr when the index is at or past the child count.
	for (; (tree != nullptr) && (position < index); position++)
		tree = XMLDocument::getNextSibling(tree);
	// A missing child fails the internal check; the cache keeps its earlier entry.
	if (AssertFailIf(tree == nullptr))
		return child;
	// A const method can still update the cache because it lives behind the mInternals pointer.
	mInternals->mLastChild = tree;
	mInternals->mLastChildIndex = index;
	child.mInternals->mRoot = mInternals->mRoot;
	child.mInternals->mTree = tree;
	return child;
}

CXMLNode CXMLNode::getChildWithName(const CString& name) const {
	// Indexes are taken in ascending order, so the cached walk stays linear over the whole loop.
	UInt32 count = getChildCount();
	for (UInt32 i = 0; i < count; i++) {
		CXMLNode child = getChildAtIndex(i);
		// For element children getString is the element's name; for other kinds of child it is
		// that child's own string.
		if (child.getString() == name)
			return child;
	}
	// No match gives an empty handle, which callers tell apart by getTypeCode.
	return CXMLNode();
}

CString CXMLNode::getString() const {
	if (mInternals->mTree == nullptr)
		return CString::mEmpty;
	return sString(XMLDocument::getString(mInternals->mTree));
}

CString CXMLNode::getText() const {
	std::string text;
	if (mInternals->mTree == nullptr)
		return CString::mEmpty;
	// Only direct children are read: for <a>x<b>y</b>z</a> the result is "xz".
	for (XMLTree* child = XMLDocument::getFirstChild(mInternals->mTree); child != nullptr;
	     child = XMLDocument::getNextSibling(child)) {
		switch (XMLDocument::getType(child)) {
		case Platform::XMLNodeType::kText:
			text += XMLDocument::getString(child);
			break;
		case Platform::XMLNodeType::kEntityReference: {
			// Parsing already turns character references into text;
			// this serves trees that hold them as references.
			UInt32 character = 0;
			// The code point is converted from UTF-32 to UTF-8; "#38" adds "&".
			if (sCharacterReference(XMLDocument::getString(child), character))
				text += sUTF8(CString(&character, 1, CString::kEncodingUTF32));
			break;
		}
		default:
			break;
		}
	}
	return sString(text);
}

CDictionaryX CXMLNode::getElementNodeAttributes() const {
	if (AssertFailIfNil(mInternals->mTree))
		return CDictionaryX();
	if (AssertFailIf(getTypeCode() != kTypeElement))
		return CDictionaryX();
	// A new dictionary on every call, so changes made to it do not reach the tree.
	Platform::Ref<Platform::MutableDictionary> dictionary = Platform::MutableDictionary::make();
	// Each name and value becomes UTF-16 units for the platform dictionary; every value is stored
	// as text.
	for (const Platform::XMLAttribute& attribute : XMLDocument::getAttributes(mInternals->mTree))
		dictionary->set(sString(attribute.mName).getUnits(), Platform::Ref<const Platform::Object>(Platform::Text::make(
		                                                         sString(attribute.mValue).getUnits())));
	return CDictionaryX(dictionary.get());
}

CString CXMLNode::getTextNodeText() const {
	if (AssertFailIfNil(mInternals->mTree))
		return CString::mEmpty;
	if (AssertFailIf(getTypeCode() != kTypeText))
		return CString::mEmpty;
	// For a text node, getString is its text.
	return getString();
}

UInt32 CXMLNode::getTypeCode() const {
	if (mInternals->mTree == nullptr)
		return kTypeNone;
	// The platform node type's number, which callers compare with the kType codes.
	return UInt32(XMLDocument::getType(mInternals->mTree));
}

CData CXMLNode::getXMLData() const {
	// Works from any handle on a tree: the whole document is written, not only this node's
	// subtree.
	if (!mInternals->mRoot)
		return CData();
	std::string bytes = mInternals->mRoot->write();
	return CData(bytes.data(), UInt32(bytes.size()));
}

void CXMLNode::logDescription(const CString& indent) const {
	switch (getTypeCode()) {
	case kTypeDocument:
		sLogMessage(indent + CString("document (") + getString() + CString(")"));
		break;
	case kTypeElement: {
		sLogMessage(indent + CString("element (") + getString() + CString(")"));
		// Attributes are logged one per line, all labelled as strings because the tree holds them
		// as text.
		for (const Platform::XMLAttribute& attribute : XMLDocument::getAttributes(mInternals->mTree))
			sLogMessage(indent + CString("  ") + sString(attribute.mName) + CString(": (string) ") +
			            sString(attribute.mValue));
		break;
	}
	case kTypeProcessingInstruction:
		sLogMessage(indent + CString("processing instruction (") + getString() + CString(")"));
		break;
	case kTypeText:
		// The text appears twice, through getString and through getTextNodeText, whose type check
		// passes in this case.
		sLogMessage(indent + CString("text (") + getString() + CString(", ") + getTextNodeText() + CString(")"));
		break;
	default:
		// The unhandled type is logged as its number.
		sLogMessage(indent + CString("CXMLNode logDescription() unhandled type: ") + CString(getTypeCode()));
		break;
	}
}

void CXMLNode::logChildren(const CString& indent, bool deep) const {
	UInt32 count = getChildCount();
	for (UInt32 i = 0; i < count; i++) {
		// Ascending indexes keep the cached walk linear.
		CXMLNode child = getChildAtIndex(i);
		child.logDescription(indent);
		if (deep) {
			CString childIndent = indent + CString("  ");
			// Grandchildren are described but not descended into.
			UInt32 childCount = child.getChildCount();
			for (UInt32 j = 0; j < childCount; j++)
				child.getChildAtIndex(j).logDescription(childIndent);
		}
	}
}
