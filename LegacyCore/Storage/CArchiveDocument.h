// CArchiveDocument: what model code is given to turn itself into
// dictionaries. It names the document's root dictionary and makes the nested
// arrays and dictionaries: ordinary platform-backed ones in memory, or new
// objects of an archive being written, so that the same model code streams
// its contents straight into a session file.
#pragma once

#include "CArrayX.h"
#include "CDictionaryX.h"

class CArchive;
class CArchiveDocumentInternals;

class CArchiveDocument {
public:
	// Which archive argument a document is made over.
	enum EArchiveRole : UInt32 { kArchiveRoleRoot, kArchiveRoleWrite };

	// In memory, over a new empty dictionary.
	CArchiveDocument();
	// In memory, over a copy of the dictionary.
	explicit CArchiveDocument(const CDictionaryX& root);
	// Over the archive (which the caller owns and keeps alive longer): a root
	// archive only lends its root dictionary; a write archive also makes the
	// new containers.
	CArchiveDocument(CArchive& archive, EArchiveRole role);
	// Over an archive being written.
	explicit CArchiveDocument(CArchive& writeArchive);
	CArchiveDocument(const CArchiveDocument&) = delete;
	CArchiveDocument& operator=(const CArchiveDocument&) = delete;
	// Deletes an in-memory root; never touches an archive.
	~CArchiveDocument();

	// The root dictionary: the root archive's, else the write archive's, else
	// the in-memory one. Owned by the document or its archive.
	CDictionaryX* getRoot() const;
	// A new empty array or dictionary for the caller to fill and then store
	// in its parent.
	CArrayX getRootArrayX() const;
	CDictionaryX getRootDictionaryX() const;

private:
	CArchiveDocumentInternals* mInternals;
};
