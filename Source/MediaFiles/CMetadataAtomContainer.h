// CMetadataAtomContainer: the 'ilst' atom built in memory to write the tags
// of an MPEG-4 file. Each item is an item atom (the tag's type) holding one
// 'data' atom:
//
//     'data' body: 0 UInt8 version (0), 1 24-bit data type (big-endian),
//                  4 UInt32 locale (0), 8 the payload
//
// Data types: 0 bytes, 1 UTF-8 text, 13 JPEG, 14 PNG, 21 integer. The
// container owns the atoms it creates and writes them, in the order they were
// added, through CAtomContainer::write.
#pragma once

#include "CAtomContainer.h"
#include "CString.h"

class CMetadataAtomContainerInternals;

class CMetadataAtomContainer : public CAtomContainer {
public:
	// The item atoms' data types.
	enum : UInt32 {
		kDataTypeBytes = 0,
		kDataTypeText = 1,
		kDataTypeJPEG = 13,
		kDataTypePNG = 14,
		kDataTypeInteger = 21,
	};

	// An empty 'ilst'.
	CMetadataAtomContainer();
	~CMetadataAtomContainer() override;

	// An item of the type holding the text as UTF-8 (data type 1).
	void addTextItem(OSType itemType, const CString& text);
	// An item of the type holding the bytes with the data type (its low 24
	// bits).
	void addDataItem(OSType itemType, UInt32 dataType, const CData& data);

private:
	CMetadataAtomContainerInternals* mInternals;
};
