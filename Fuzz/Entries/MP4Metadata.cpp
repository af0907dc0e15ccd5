// The tags of MPEG-4 files and the cover art values of documents: the bytes
// as the body of an 'ilst' atom, parsed into its item atoms as the MPEG-4
// reader parses them and read into a file information (every value asked,
// the cover art reference followed); then the same bytes as the data of the
// cover art item, decoded, shown, stored again (it must decode to the same
// value) and written back into an item list with the values read.
#include "CArchiveDocument.h"
#include "CAtomFile.h"
#include "CByteWriter.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMP4CoverArt.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMetadataAtomContainer.h"
#include "CMetadataObject.h"
#include "CURLX.h"
#include "FuzzSupport.h"
#include "MP4Atoms.h"
#include "MP4ItemList.h"
#include "MP4MetadataItems.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sRegisterMPEG4MetadataItems();
	CData input = sFuzzData(bytes, size);

	// The bytes as an item list.
	CByteWriter writer;
	writer.writeUInt32(UInt32(size + 8));
	writer.writeOSType(kMP4ItemListAtomType);
	writer.writeData(input);
	CData fileBytes = writer.getData();
	std::string path = sFuzzWriteFile("items.ilst", fileBytes.getBytes(), fileBytes.getLength());
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	CFileMediaInfo fileMediaInfo(nullptr);
	{
		CAtomFile atomFile;
		sDeclareMP4Containers(atomFile, true);
		if ((atomFile.read(&file, kAtomByteOrderBigEndian) == 0) && (atomFile.getAtomCount() > 0) &&
		    atomFile.getAtomAtIndex(0)->isContainer())
			sReadMP4ItemList(*static_cast<CAtomContainer*>(atomFile.getAtomAtIndex(0)), file, fileMediaInfo);
	}
	(void)file.close();
	CArchiveDocument document;
	sFuzzWalk(fileMediaInfo.getInfo(document));
	CMP4CoverArtMetadataItem item;
	(void)item.getValueString(fileMediaInfo, false);
	(void)CMP4CoverArtMetadataItem::getCoverArt(fileMediaInfo);

	// The bytes as cover art data.
	CMP4CoverArt coverArt(input);
	CMetadataObject storage;
	CMP4CoverArtMetadataItem::setCoverArt(CMetadataValueStorageArray().add(&storage), coverArt);
	(void)item.getValueString(storage, true);
	if (CMP4CoverArtMetadataItem::getCoverArt(storage) != coverArt)
		std::abort();

	// What was read, written as an item list again.
	CMetadataAtomContainer itemList;
	sAddMP4Items(itemList, fileMediaInfo);
	sAddMP4Items(itemList, storage);
	(void)itemList.getDataSize();
	return 0;
}
