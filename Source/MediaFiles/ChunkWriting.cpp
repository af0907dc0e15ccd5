/*
 * Builds chunk bytes and patch values with a CByteWriter in the caller's byte order and writes
 * them through CFileX, passing its error value back.
 */
#include "ChunkWriting.h"

#include "CByteWriter.h"
#include "CMetadataValueProvider.h"

UInt64 sWriteFileChunk(CFileX& file, CByteCursor::ByteOrder byteOrder, OSType chunkID, const CData& body) {
	CByteWriter writer(byteOrder);
	writer.writeOSType(chunkID);
	writer.writeUInt32(body.getLength());
	writer.writeData(body);
	// The pad keeps the next chunk at an even offset; the length written above counts only the
	// body, not the pad.
	if ((body.getLength() % 2) != 0)
		writer.writeZeros(1);
	return file.write(writer.getData());
}

UInt64 sPatchFileUInt32(CFileX& file, CByteCursor::ByteOrder byteOrder, UInt64 offset, UInt32 value) {
	CByteWriter writer(byteOrder);
	writer.writeUInt32(value);
	UInt64 error = file.setPos(0, SInt64(offset));
	if (error == 0)
		error = file.write(writer.getData());
	return error;
}

CString sFirstText(const CMetadataValueProvider& metadata, std::initializer_list<OSType> itemIDs) {
	for (OSType itemID : itemIDs) {
		CString text = metadata.getString(itemID);
		if (text.getLength() != 0)
			return text;
	}
	// No items, or only empty ones, give the empty text.
	return CString::mEmpty;
}
