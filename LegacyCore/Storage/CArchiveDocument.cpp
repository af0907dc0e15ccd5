/*
 * Hands model code a root dictionary and new containers, either in memory or lent by a
 * caller-owned archive. Each constructor sets only one of the three pointers: an owned in-memory
 * root, a root archive or a write archive. getRoot checks them in that order.
 */
#include "CArchiveDocument.h"

#include "CArchive.h"

class CArchiveDocumentInternals {
public:
	CDictionaryX* mRoot = nullptr;
	CArchive* mRootArchive = nullptr;
	CArchive* mWriteArchive = nullptr;
};

CArchiveDocument::CArchiveDocument() : mInternals(new CArchiveDocumentInternals) {
	mInternals->mRoot = new CDictionaryX(UInt32(0));
}

CArchiveDocument::CArchiveDocument(const CDictionaryX& root) : mInternals(new CArchiveDocumentInternals) {
	mInternals->mRoot = new CDictionaryX(root);
}

CArchiveDocument::CArchiveDocument(CArchive& archive, EArchiveRole role) : mInternals(new CArchiveDocumentInternals) {
	// Any role other than kArchiveRoleWrite is taken as a root archive.
	if (role == kArchiveRoleWrite)
		mInternals->mWriteArchive = &archive;
	else
		mInternals->mRootArchive = &archive;
}

CArchiveDocument::CArchiveDocument(CArchive& writeArchive) : CArchiveDocument(writeArchive, kArchiveRoleWrite) {}

CArchiveDocument::~CArchiveDocument() {
	// Only an in-memory root is deleted; archives are lent. Over an archive mRoot stays null, so
	// this delete does nothing.
	delete mInternals->mRoot;
	delete mInternals;
}

CDictionaryX* CArchiveDocument::getRoot() const {
	if (mInternals->mRootArchive != nullptr)
		return &mInternals->mRootArchive->getRootDictionary();
	if (mInternals->mWriteArchive != nullptr)
		return &mInternals->mWriteArchive->getRootDictionary();
	return mInternals->mRoot;
}

CArrayX CArchiveDocument::getRootArrayX() const {
	if (mInternals->mWriteArchive != nullptr)
		return mInternals->mWriteArchive->newArray();
	// Without a write archive, new containers are plain in-memory ones, even over a root archive.
	return CArrayX(UInt32(0));
}

CDictionaryX CArchiveDocument::getRootDictionaryX() const {
	if (mInternals->mWriteArchive != nullptr)
		return mInternals->mWriteArchive->newDictionary();
	return CDictionaryX(UInt32(0));
}
