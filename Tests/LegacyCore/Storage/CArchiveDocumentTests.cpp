// The archive document: in memory it hands out ordinary containers, over a
// write archive new objects of that archive, over a root archive only the
// archive's root.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CArchiveTestSupport.h"
#include "CArrayCFImplementation.h"
#include "CDictionaryCFImplementation.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CArchiveDocumentTests {

TEST(CArchiveDocumentTests, InMemoryDocumentKeepsItsRootAndMakesNewContainers) {
	CArchiveDocument document;
	CDictionaryX* root = document.getRoot();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(document.getRoot(), root);
	EXPECT_EQ(root->getImplementation()->getKind(), CDictionaryCFImplementation::kKind);

	CDictionaryX first = document.getRootDictionaryX();
	CDictionaryX second = document.getRootDictionaryX();
	first.set("k", "v");
	EXPECT_EQ(second.getCount(), 0u);
	EXPECT_EQ(first.getImplementation()->getKind(), CDictionaryCFImplementation::kKind);
	CArrayX array = document.getRootArrayX();
	EXPECT_EQ(array.getCount(), 0u);
	EXPECT_EQ(array.getImplementation()->getKind(), CArrayCFImplementation::kKind);
}

TEST(CArchiveDocumentTests, InMemoryDocumentOverADictionaryHoldsACopy) {
	CDictionaryX original(UInt32(0));
	original.set("k", "v");
	CArchiveDocument document(original);
	document.getRoot()->set("added", true);
	EXPECT_EQ(document.getRoot()->getString("k"), CString("v"));
	EXPECT_FALSE(original.containsKey("added"));
}

TEST(CArchiveDocumentTests, WriteArchiveDocumentStreamsIntoTheArchive) {
	CData buffer;
	CArchive archive(buffer, 0, 2);
	ASSERT_EQ(archive.openWriteArchive(), 0u);
	{
		CArchiveDocument document(archive);
		EXPECT_EQ(document.getRoot(), &archive.getRootDictionary());
		CDictionaryX library = document.getRootDictionaryX();
		library.set("name", "Music");
		CArrayX libraries = document.getRootArrayX();
		libraries += library;
		document.getRoot()->set("libraries", libraries);
	}
	// The archive stays open and usable after the document is gone.
	archive.getRootDictionary().set("version", SInt32(3));
	ASSERT_EQ(archive.closeWriteArchive(), 0u);

	CArchive reader(buffer);
	ASSERT_EQ(reader.open(), 0u);
	const CDictionaryX& root = reader.getRootDictionary();
	EXPECT_EQ(root.getSInt32("version"), 3);
	CArrayX libraries = root.getArray("libraries");
	ASSERT_EQ(libraries.getCount(), 1u);
	EXPECT_EQ(libraries.getDictionaryAtIndex(0).getString("name"), CString("Music"));
}

TEST(CArchiveDocumentTests, RootArchiveDocumentLendsItsRootOnly) {
	CDictionaryX tree(UInt32(0));
	tree.set("k", "v");
	CData data = tree.getAsBinaryPropertyList(0);
	CArchive archive(data);
	ASSERT_EQ(archive.open(), 0u);

	CArchiveDocument document(archive, CArchiveDocument::kArchiveRoleRoot);
	EXPECT_EQ(document.getRoot(), &archive.getRootDictionary());
	EXPECT_EQ(document.getRoot()->getString("k"), CString("v"));
	EXPECT_EQ(document.getRootDictionaryX().getImplementation()->getKind(), CDictionaryCFImplementation::kKind);
	EXPECT_EQ(document.getRootArrayX().getImplementation()->getKind(), CArrayCFImplementation::kKind);
}
} // namespace CArchiveDocumentTests
