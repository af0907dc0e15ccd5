// XML trees: every node's type, name, text, attributes and children, child
// lookups by name, the tree's log description and its XML written out again.
#include "CXMLNode.h"
#include "FuzzSupport.h"

namespace {

void sWalk(const CXMLNode& node) {
	UInt32 type = node.getTypeCode();
	CString name = node.getString();
	(void)node.getText().getLength();
	if (type == CXMLNode::kTypeElement)
		sFuzzWalk(node.getElementNodeAttributes());
	if (type == CXMLNode::kTypeText)
		(void)node.getTextNodeText().getLength();
	UInt32 count = node.getChildCount();
	CString lastName;
	for (UInt32 i = 0; i < count; i++) {
		CXMLNode child = node.getChildAtIndex(i);
		lastName = child.getString();
		sWalk(child);
	}
	// A lookup by name walks the children; one per node keeps the walk linear.
	if (count > 0)
		(void)node.getChildWithName(lastName).getTypeCode();
	(void)node.getChildWithName(CString("\x01missing")).getTypeCode();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CXMLNode root(sFuzzData(bytes, size));
	sWalk(root);
	root.logChildren(CString("  "), true);
	(void)root.getXMLData().getLength();
	return 0;
}
