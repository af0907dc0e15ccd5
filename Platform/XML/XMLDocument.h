// Platform::XMLDocument: an XML tree held by libxml2, for the legacy core's
// XML nodes. Parsing never touches the network, loads no DTD and substitutes
// no entity: an entity reference stays a reference node whose content is not
// read, so an external entity cannot bring a file's or a server's content
// into the tree. Whitespace-only text, comments, processing instructions and
// the document type are left out of the children, as a property-list reader
// wants them.
//
// Nodes are reached through XMLTree handles that belong to their document:
// they stay valid while the document lives. Texts are UTF-8.
#pragma once

#include "Object.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

// One node of a document; opaque.
struct XMLTree;

// The node type codes the legacy core reports (1 to 14, 15 for any other).
enum class XMLNodeType : int {
	kDocument = 1,
	kElement = 2,
	kAttribute = 3,
	kProcessingInstruction = 4,
	kComment = 5,
	kText = 6,
	kCDATASection = 7,
	kDocumentFragment = 8,
	kEntity = 9,
	kEntityReference = 10,
	kDocumentType = 11,
	kWhitespace = 12,
	kNotation = 13,
	kElementTypeDeclaration = 14,
	kOther = 15,
};

struct XMLAttribute {
	std::string mName;
	std::string mValue;
};

class XMLDocument final : public Object {
public:
	// A new document node without children (XML 1.0, UTF-8).
	static Ref<XMLDocument> make();
	// Null when the bytes are not well-formed XML; *errorText then holds the
	// parser's message.
	static Ref<XMLDocument> parse(const void* bytes, std::size_t length, std::string* errorText = nullptr);
	~XMLDocument() override;

	// The document node.
	XMLTree* getRoot() const noexcept;

	static XMLNodeType getType(const XMLTree* tree) noexcept;
	// The element's qualified name; the text of a text, CDATA or comment
	// node; the name of an entity reference ("amp") or the target of a
	// processing instruction; empty for a document.
	static std::string getString(const XMLTree* tree);
	// Entity references count no children: their content is never read.
	static std::size_t getChildCount(const XMLTree* tree) noexcept;
	// Null past the end. Counts from the first child on every call: a loop
	// over all children walks them with getFirstChild and getNextSibling.
	static XMLTree* getChildAt(const XMLTree* tree, std::size_t index) noexcept;
	// The first child and the next sibling as getChildAt counts them (hidden
	// nodes skipped); null at the end.
	static XMLTree* getFirstChild(const XMLTree* tree) noexcept;
	static XMLTree* getNextSibling(const XMLTree* tree) noexcept;
	// An element's attributes in document order, namespace declarations
	// first; empty for other nodes.
	static std::vector<XMLAttribute> getAttributes(const XMLTree* tree);

	// Appends a new element (or text) as the last child of parent, which
	// must be this document's document or element node; null otherwise.
	// While the element has no children it is written in its empty form
	// ("<x/>") when writtenEmpty is true, else with an end tag ("<x></x>").
	XMLTree* appendElement(XMLTree* parent, const std::string& name, const std::vector<XMLAttribute>& attributes,
	                       bool writtenEmpty = true);
	XMLTree* appendText(XMLTree* parent, const std::string& text);

	// The document written out as UTF-8 XML with its declaration.
	std::string write() const;

	std::u16string getDescription() const override;

private:
	explicit XMLDocument(void* document) : mDocument(document) {}
	bool owns(const XMLTree* tree) const noexcept;

	void* mDocument; // xmlDoc, owned
};

} // namespace Platform
