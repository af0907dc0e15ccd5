// What the media information tests share: the dictionary form of an object
// written into a binary archive, as session documents are written, and read
// back from the archive's bytes.
#pragma once

#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CData.h"
#include "CDictionaryX.h"

#include <gtest/gtest.h>

#include <memory>

class SArchivedInfo {
public:
	template <typename T>
	explicit SArchivedInfo(const T& object) {
		{
			CArchive archive(mBytes, 0, 2);
			EXPECT_EQ(archive.openWriteArchive(), 0u);
			{
				CArchiveDocument document(archive);
				document.getRoot()->set("info", object.getInfo(document));
			}
			EXPECT_EQ(archive.closeWriteArchive(), 0u);
		}
		mReader = std::make_unique<CArchive>(mBytes);
		EXPECT_EQ(mReader->open(), 0u);
	}

	// The archive's bytes ("bplist00").
	const CData& getBytes() const { return mBytes; }
	// The object's dictionary, a view of the archive (valid while this lives).
	CDictionaryX getInfo() const { return mReader->getRootDictionary().getDictionary("info"); }

private:
	CData mBytes;
	std::unique_ptr<CArchive> mReader;
};

// The dictionary form made for an in-memory document.
template <typename T>
CDictionaryX sInfoOf(const T& object) {
	CArchiveDocument document;
	return object.getInfo(document);
}
