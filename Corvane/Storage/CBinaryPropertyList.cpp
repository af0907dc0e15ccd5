#include "CBinaryPropertyList.h"

#include "CBPLDataSource.h"
#include "CByteCursor.h"
#include "CErrors.h"

namespace {

// Bytes of the trailer: five unused bytes and the sort version, then the
// sizes and the three big-endian 64-bit numbers.
constexpr UInt64 kTrailerOffsetSizeOffset = 6;
constexpr UInt32 kMaxIntegerSize = 8;

// The eight header bytes, made once at start-up.
const CData& sBinaryPropertyListHeader() {
	static const CData sHeader("bplist00", 8);
	return sHeader;
}

void sReport(UInt64 error, const char* what, UInt32 line) {
	sReportError(error, CString(what), "CBinaryPropertyList", "dictionaryFrom", line);
}

} // namespace

void CBinaryPropertyList::registerErrorDescriptions() {
	sBinaryPropertyListHeader();
	sRegisterErrorDescription(kBinaryPropertyListUnknownFormatError,
	                          CString("binary property list has unknown format"));
}

CDictionary CBinaryPropertyList::dictionaryFrom(const CByteParceller& byteParceller, UInt64& outError) {
	UInt64 size = byteParceller.getSize();
	if (size < kHeaderSize + kTrailerSize) {
		outError = kBinaryPropertyListUnknownFormatError;
		sReport(outError, "checking data source size", __LINE__);
		return CDictionary();
	}

	CData header = byteParceller.readData(kHeaderSize, outError);
	if (outError != 0) {
		sReport(outError, "reading header", __LINE__);
		return CDictionary();
	}
	if (header != sBinaryPropertyListHeader()) {
		outError = kBinaryPropertyListUnknownFormatError;
		sReport(outError, "validating header", __LINE__);
		return CDictionary();
	}

	outError = byteParceller.setPos(CDataSource::kPositionFromEnd, SInt64(kTrailerSize));
	if (outError != 0) {
		sReport(outError, "positiong data source to read trailer", __LINE__);
		return CDictionary();
	}
	CData trailerBytes = byteParceller.readData(kTrailerSize, outError);
	if (outError != 0) {
		sReport(outError, "reading trailer", __LINE__);
		return CDictionary();
	}

	CByteCursor cursor(trailerBytes, CByteCursor::kBigEndian);
	cursor.skip(kTrailerOffsetSizeOffset);
	SBPLTrailer trailer;
	trailer.mOffsetSize = cursor.readUInt8();
	trailer.mReferenceSize = cursor.readUInt8();
	trailer.mObjectCount = cursor.readUInt64();
	trailer.mTopObject = cursor.readUInt64();
	trailer.mOffsetTableStart = cursor.readUInt64();

	// The numbers must describe this data: sizes of 1 to 8 bytes, a top object
	// among the objects, and an offset table between the header and the
	// trailer (which bounds the object count by the data's size).
	UInt64 tableSpace = size - kTrailerSize;
	bool valid = !cursor.hasFailed() && (trailer.mOffsetSize >= 1) && (trailer.mOffsetSize <= kMaxIntegerSize) &&
	             (trailer.mReferenceSize >= 1) && (trailer.mReferenceSize <= kMaxIntegerSize) &&
	             (trailer.mObjectCount >= 1) && (trailer.mTopObject < trailer.mObjectCount) &&
	             (trailer.mOffsetTableStart >= kHeaderSize) && (trailer.mOffsetTableStart <= tableSpace) &&
	             (trailer.mObjectCount <= (tableSpace - trailer.mOffsetTableStart) / trailer.mOffsetSize);
	if (!valid) {
		outError = kBinaryPropertyListUnknownFormatError;
		sReport(outError, "validating trailer", __LINE__);
		return CDictionary();
	}

	auto* dataSource = new CBPLDataSource(byteParceller, trailer);
	if (dataSource->isRefused()) {
		outError = kBinaryPropertyListUnknownFormatError;
		sReport(outError, "decoding strings", __LINE__);
		dataSource->removeReference();
		return CDictionary();
	}
	if (dataSource->readMarker(trailer.mTopObject, nullptr) != CBPLDataSource::kDictionary) {
		outError = kBinaryPropertyListUnknownFormatError;
		sReport(outError, "top object is not a dictionary", __LINE__);
		dataSource->removeReference();
		return CDictionary();
	}
	// A container that holds itself, directly or further down, would make
	// every recursive walk of the list endless; a few shared levels would
	// unfold into billions of values.
	if (!dataSource->checkTree(trailer.mTopObject)) {
		outError = kBinaryPropertyListUnknownFormatError;
		sReport(outError, "checking nesting of containers", __LINE__);
		dataSource->removeReference();
		return CDictionary();
	}
	CDictionary dictionary = dataSource->makeDictionary(trailer.mTopObject);
	// The dictionaries hold the data source from here on.
	dataSource->removeReference();
	outError = 0;
	return dictionary;
}

UInt64 CBinaryPropertyList::writeTo(const CDictionary& dictionary, const CFile& file) {
	(void)dictionary;
	(void)file;
	AssertFailUnimplemented();
	return 0;
}
