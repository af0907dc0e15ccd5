// CXMLNode: a handle on one node of an XML tree (Platform/XML over libxml2).
// A handle holds the tree's document, so every handle keeps its whole tree
// alive; copies are handles on the same node. An empty handle has no tree.
//
// Parsing reads no network resource, loads no DTD and substitutes no entity.
// Data that does not parse gives an empty handle and a warning in the log.
#pragma once

#include "CData.h"
#include "CDictionaryX.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CURLX;
class CXMLNodeInternals;

class CXMLNode {
public:
	// Type codes of getTypeCode.
	enum : UInt32 {
		kTypeNone = 0,
		kTypeDocument = 1,
		kTypeElement = 2,
		kTypeAttribute = 3,
		kTypeProcessingInstruction = 4,
		kTypeComment = 5,
		kTypeText = 6,
		kTypeCDATASection = 7,
		kTypeDocumentFragment = 8,
		kTypeEntity = 9,
		kTypeEntityReference = 10,
		kTypeDocumentType = 11,
		kTypeWhitespace = 12,
		kTypeNotation = 13,
		kTypeElementTypeDeclaration = 14,
		kTypeOther = 15,
	};

	// An empty node.
	CXMLNode();
	// The document node of the parsed bytes, or an empty node (with a warning
	// naming the parser's complaint).
	explicit CXMLNode(const CData& xml);
	// The same with the bytes of a file URL; any other scheme, or a file that
	// cannot be read, gives an empty node.
	explicit CXMLNode(const CURLX& url);
	CXMLNode(const CXMLNode& other);
	~CXMLNode();

	CXMLNode& operator=(const CXMLNode& other);

	// A new document node, root of a new tree.
	static CXMLNode newDocument();

	// Appends a child and returns a handle on it. The attributes are written
	// in the order's order, then any key the order does not name; values are
	// texts, numbers (decimal) or booleans ("true", "false"). A node without
	// a tree fails the internal check ('Core' 'nil!') and gives an empty node.
	CXMLNode addElementChild(const CString& name, const CDictionaryX& attributes, const CArrayX& attributeOrder,
	                         bool isEmpty);
	CXMLNode addTextChild(const CString& text);

	// 0 without a tree.
	UInt32 getChildCount() const;
	// Without a tree 'Core' 'nil!', an index not below the count 'Core'
	// 'ASRT' (internal checks); both give an empty node.
	CXMLNode getChildAtIndex(UInt32 index) const;
	// The first child whose string equals the name (non-literal, localized);
	// an empty node when none does.
	CXMLNode getChildWithName(const CString& name) const;

	// The element's name, the text of a text node, an entity reference's
	// name; empty without a node.
	CString getString() const;
	// The children's text joined: text children as they are, character
	// references ("#" and a decimal code) as their character; every other
	// child adds nothing.
	CString getText() const;
	// A new dictionary over a mutable copy of an element's attributes (texts).
	// Without a node 'Core' 'nil!', for another type 'Core' 'ASRT'; then an
	// empty dictionary.
	CDictionaryX getElementNodeAttributes() const;
	// A text node's text. Without a node 'Core' 'nil!', for another type
	// 'Core' 'ASRT'; then the empty text.
	CString getTextNodeText() const;
	UInt32 getTypeCode() const;
	// The whole tree written out as UTF-8 XML; empty without a tree.
	CData getXMLData() const;

	// One log line about this node, after the indent.
	void logDescription(const CString& indent) const;
	// logDescription of each child; with deep, each child's own children
	// follow it with two more spaces of indent (one level further only).
	void logChildren(const CString& indent, bool deep) const;

private:
	CXMLNodeInternals* mInternals;
};
