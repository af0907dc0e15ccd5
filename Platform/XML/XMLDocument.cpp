#include "XMLDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>
#include <vector>

namespace Platform {

namespace {

// Network off; no DTD loading, no default attributes from a DTD, no entity
// substitution (XML_PARSE_NOENT is exactly that substitution, and it is what
// makes libxml2 read an external entity's content). Errors are collected,
// not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void sInitialise() {
	static std::once_flag sOnce;
	std::call_once(sOnce, [] { xmlInitParser(); });
}

xmlNode* sNode(const XMLTree* tree) {
	return reinterpret_cast<xmlNode*>(const_cast<XMLTree*>(tree));
}
XMLTree* sTree(xmlNode* node) {
	return reinterpret_cast<XMLTree*>(node);
}
const xmlChar* sChars(const std::string& text) {
	return reinterpret_cast<const xmlChar*>(text.c_str());
}
std::string sString(const xmlChar* chars) {
	return chars != nullptr ? reinterpret_cast<const char*>(chars) : "";
}

// Nodes that a reader of the tree never sees: the document type (kept in the
// tree, since entity references point into it) and what parsing strips.
bool sIsHidden(const xmlNode* node) {
	switch (node->type) {
	case XML_DTD_NODE:
	case XML_XINCLUDE_START:
	case XML_XINCLUDE_END:
		return true;
	default:
		return false;
	}
}

// Removes comments, processing instructions and whitespace-only text below
// the node; entity references are not entered (their children belong to the
// entity's declaration).
void sStrip(xmlNode* parent) {
	xmlNode* child = parent->children;
	while (child != nullptr) {
		xmlNode* next = child->next;
		bool remove = child->type == XML_COMMENT_NODE || child->type == XML_PI_NODE ||
		              (child->type == XML_TEXT_NODE && xmlIsBlankNode(child));
		if (remove) {
			xmlUnlinkNode(child);
			xmlFreeNode(child);
		} else if (child->type == XML_ELEMENT_NODE) {
			sStrip(child);
		}
		child = next;
	}
}

bool sHasChildren(const xmlNode* node) {
	switch (node->type) {
	case XML_DOCUMENT_NODE:
	case XML_HTML_DOCUMENT_NODE:
	case XML_ELEMENT_NODE:
	case XML_DOCUMENT_FRAG_NODE:
		return true;
	default:
		return false;
	}
}

// The mark (in the application's field of the node) of an element appended
// as not empty: while it has no children it is written with a start and an
// end tag instead of in its empty form.
char sWrittenWithEndTagMark;

// The marked elements below root that have no children, found without
// recursion (a document may be deep). Entity references are not entered:
// their children belong to the entity's declaration.
std::vector<xmlNode*> sChildlessMarkedElements(xmlNode* root) {
	std::vector<xmlNode*> elements;
	xmlNode* node = root;
	while (true) {
		if (node->type == XML_ELEMENT_NODE && node->_private == &sWrittenWithEndTagMark && node->children == nullptr)
			elements.push_back(node);
		if (sHasChildren(node) && node->children != nullptr) {
			node = node->children;
			continue;
		}
		while (node != root && node->next == nullptr)
			node = node->parent;
		if (node == root)
			return elements;
		node = node->next;
	}
}

std::string sQualifiedName(const xmlChar* prefix, const xmlChar* name) {
	if (prefix == nullptr || *prefix == 0)
		return sString(name);
	return sString(prefix) + ":" + sString(name);
}

} // namespace

Ref<XMLDocument> XMLDocument::make() {
	sInitialise();
	xmlDoc* document = xmlNewDoc(BAD_CAST "1.0");
	if (document == nullptr)
		return {};
	document->encoding = xmlStrdup(BAD_CAST "UTF-8");
	return Ref<XMLDocument>::adopt(new XMLDocument(document));
}

Ref<XMLDocument> XMLDocument::parse(const void* bytes, std::size_t length, std::string* errorText) {
	sInitialise();
	if (length > std::size_t(INT_MAX)) {
		if (errorText != nullptr)
			*errorText = "document too large";
		return {};
	}
	xmlParserCtxt* context = xmlNewParserCtxt();
	if (context == nullptr) {
		if (errorText != nullptr)
			*errorText = "out of memory";
		return {};
	}
	xmlDoc* document =
	    xmlCtxtReadMemory(context, static_cast<const char*>(bytes), int(length), nullptr, nullptr, kParseOptions);
	if (document == nullptr || !context->wellFormed) {
		if (errorText != nullptr) {
			const xmlError* error = xmlCtxtGetLastError(context);
			*errorText = (error != nullptr && error->message != nullptr) ? error->message : "not well-formed";
			while (!errorText->empty() && errorText->back() == '\n')
				errorText->pop_back();
		}
		if (document != nullptr)
			xmlFreeDoc(document);
		xmlFreeParserCtxt(context);
		return {};
	}
	xmlFreeParserCtxt(context);
	sStrip(reinterpret_cast<xmlNode*>(document));
	return Ref<XMLDocument>::adopt(new XMLDocument(document));
}

XMLDocument::~XMLDocument() {
	xmlFreeDoc(static_cast<xmlDoc*>(mDocument));
}

XMLTree* XMLDocument::getRoot() const noexcept {
	return reinterpret_cast<XMLTree*>(mDocument);
}

XMLNodeType XMLDocument::getType(const XMLTree* tree) noexcept {
	switch (sNode(tree)->type) {
	case XML_DOCUMENT_NODE:
	case XML_HTML_DOCUMENT_NODE:
		return XMLNodeType::kDocument;
	case XML_ELEMENT_NODE:
		return XMLNodeType::kElement;
	case XML_ATTRIBUTE_NODE:
		return XMLNodeType::kAttribute;
	case XML_PI_NODE:
		return XMLNodeType::kProcessingInstruction;
	case XML_COMMENT_NODE:
		return XMLNodeType::kComment;
	case XML_TEXT_NODE:
		return XMLNodeType::kText;
	case XML_CDATA_SECTION_NODE:
		return XMLNodeType::kCDATASection;
	case XML_DOCUMENT_FRAG_NODE:
		return XMLNodeType::kDocumentFragment;
	case XML_ENTITY_NODE:
	case XML_ENTITY_DECL:
		return XMLNodeType::kEntity;
	case XML_ENTITY_REF_NODE:
		return XMLNodeType::kEntityReference;
	case XML_DOCUMENT_TYPE_NODE:
	case XML_DTD_NODE:
		return XMLNodeType::kDocumentType;
	case XML_NOTATION_NODE:
		return XMLNodeType::kNotation;
	case XML_ELEMENT_DECL:
		return XMLNodeType::kElementTypeDeclaration;
	default:
		return XMLNodeType::kOther;
	}
}

std::string XMLDocument::getString(const XMLTree* tree) {
	const xmlNode* node = sNode(tree);
	switch (node->type) {
	case XML_ELEMENT_NODE:
		return sQualifiedName(node->ns != nullptr ? node->ns->prefix : nullptr, node->name);
	case XML_TEXT_NODE:
	case XML_CDATA_SECTION_NODE:
	case XML_COMMENT_NODE:
		return sString(node->content);
	case XML_ENTITY_REF_NODE:
	case XML_PI_NODE:
		return sString(node->name);
	default:
		return {};
	}
}

std::size_t XMLDocument::getChildCount(const XMLTree* tree) noexcept {
	const xmlNode* node = sNode(tree);
	if (!sHasChildren(node))
		return 0;
	std::size_t count = 0;
	for (const xmlNode* child = node->children; child != nullptr; child = child->next)
		if (!sIsHidden(child))
			count++;
	return count;
}

XMLTree* XMLDocument::getChildAt(const XMLTree* tree, std::size_t index) noexcept {
	xmlNode* node = sNode(tree);
	if (!sHasChildren(node))
		return nullptr;
	for (xmlNode* child = node->children; child != nullptr; child = child->next) {
		if (sIsHidden(child))
			continue;
		if (index == 0)
			return sTree(child);
		index--;
	}
	return nullptr;
}

XMLTree* XMLDocument::getFirstChild(const XMLTree* tree) noexcept {
	xmlNode* node = sNode(tree);
	if (!sHasChildren(node))
		return nullptr;
	xmlNode* child = node->children;
	while (child != nullptr && sIsHidden(child))
		child = child->next;
	return sTree(child);
}

XMLTree* XMLDocument::getNextSibling(const XMLTree* tree) noexcept {
	xmlNode* sibling = sNode(tree)->next;
	while (sibling != nullptr && sIsHidden(sibling))
		sibling = sibling->next;
	return sTree(sibling);
}

std::vector<XMLAttribute> XMLDocument::getAttributes(const XMLTree* tree) {
	std::vector<XMLAttribute> attributes;
	const xmlNode* node = sNode(tree);
	if (node->type != XML_ELEMENT_NODE)
		return attributes;
	for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next)
		attributes.push_back({sQualifiedName(ns->prefix != nullptr ? BAD_CAST "xmlns" : nullptr,
		                                     ns->prefix != nullptr ? ns->prefix : BAD_CAST "xmlns"),
		                      sString(ns->href)});
	for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
		// Only the literal text: an entity reference in a value is not
		// substituted.
		std::string value;
		for (const xmlNode* child = attribute->children; child != nullptr; child = child->next)
			if (child->type == XML_TEXT_NODE)
				value += sString(child->content);
		attributes.push_back(
		    {sQualifiedName(attribute->ns != nullptr ? attribute->ns->prefix : nullptr, attribute->name), value});
	}
	return attributes;
}

bool XMLDocument::owns(const XMLTree* tree) const noexcept {
	return tree != nullptr && (sNode(tree)->doc == mDocument || sNode(tree) == mDocument);
}

XMLTree* XMLDocument::appendElement(XMLTree* parent, const std::string& name,
                                    const std::vector<XMLAttribute>& attributes, bool writtenEmpty) {
	if (!owns(parent) || !sHasChildren(sNode(parent)) || name.empty())
		return nullptr;
	xmlDoc* document = static_cast<xmlDoc*>(mDocument);
	xmlNode* element = xmlNewDocNode(document, nullptr, sChars(name), nullptr);
	if (element == nullptr)
		return nullptr;
	if (!writtenEmpty)
		element->_private = &sWrittenWithEndTagMark;
	for (const XMLAttribute& attribute : attributes)
		xmlNewProp(element, sChars(attribute.mName), sChars(attribute.mValue));
	return sTree(xmlAddChild(sNode(parent), element));
}

XMLTree* XMLDocument::appendText(XMLTree* parent, const std::string& text) {
	if (!owns(parent) || !sHasChildren(sNode(parent)))
		return nullptr;
	xmlNode* node = xmlNewDocTextLen(static_cast<xmlDoc*>(mDocument), sChars(text), int(text.size()));
	if (node == nullptr)
		return nullptr;
	// libxml2 merges a text node into a text node before it and frees the
	// new one; the node returned is the one that remains.
	return sTree(xmlAddChild(sNode(parent), node));
}

std::string XMLDocument::write() const {
	xmlDoc* document = static_cast<xmlDoc*>(mDocument);
	// libxml2 writes an element in its empty form exactly when it has no
	// children: a marked one gets an empty text child for the writing only.
	std::vector<xmlNode*> placeholders;
	for (xmlNode* element : sChildlessMarkedElements(reinterpret_cast<xmlNode*>(document)))
		if (xmlNode* text = xmlNewDocTextLen(document, BAD_CAST "", 0)) {
			xmlAddChild(element, text);
			placeholders.push_back(text);
		}
	xmlChar* bytes = nullptr;
	int length = 0;
	xmlDocDumpMemoryEnc(document, &bytes, &length, "UTF-8");
	for (xmlNode* text : placeholders) {
		xmlUnlinkNode(text);
		xmlFreeNode(text);
	}
	std::string result;
	if (bytes != nullptr) {
		result.assign(reinterpret_cast<const char*>(bytes), std::size_t(length));
		xmlFree(bytes);
	}
	return result;
}

std::u16string XMLDocument::getDescription() const {
	return u"<XMLDocument>";
}

} // namespace Platform
