/*
 * Builds each metadata item as an item atom that wraps one 'data' atom, and appends the item to
 * this container. CByteWriter assembles the 'data' body. addAtom receives raw pointers, so the
 * internals keep unique_ptrs to both atoms for as long as the container lives.
 */
#include "CMetadataAtomContainer.h"

#include "CByteWriter.h"
#include "MP4Atoms.h"

#include <memory>
#include <vector>

namespace {

constexpr OSType kDataAtomType = sFourCharCode("data");
constexpr UInt32 kDataVersion = 0;
constexpr UInt32 kLocale = 0;

} // namespace

class CMetadataAtomContainerInternals {
public:
	// The atoms the container created: the children list only refers to
	// them.
	std::vector<std::unique_ptr<CAtomContainer>> mItemAtoms;
	std::vector<std::unique_ptr<CAtom>> mDataAtoms;
};

CMetadataAtomContainer::CMetadataAtomContainer()
    : CAtomContainer(kMP4ItemListAtomType), mInternals(new CMetadataAtomContainerInternals) {}

CMetadataAtomContainer::~CMetadataAtomContainer() {
	delete mInternals;
}

void CMetadataAtomContainer::addTextItem(OSType itemType, const CString& text) {
	// A text item is a data item of type 1 whose payload is the string's UTF-8 bytes.
	addDataItem(itemType, kDataTypeText, text.getData(CString::kEncodingUTF8));
}

void CMetadataAtomContainer::addDataItem(OSType itemType, UInt32 dataType, const CData& data) {
	CByteWriter writer;
	writer.writeUInt8(kDataVersion);
	// For example, kDataTypeInteger (21) is written as the bytes 00 00 15 after the version byte
	// 00.
	writer.writeUInt24(dataType);
	writer.writeUInt32(kLocale);
	writer.writeData(data);

	auto dataAtom = std::make_unique<CAtom>(kDataAtomType);
	dataAtom->appendData(writer.getData());
	auto itemAtom = std::make_unique<CAtomContainer>(itemType);
	itemAtom->addAtom(dataAtom.get());
	addAtom(itemAtom.get());
	// The unique_ptrs are moved only after addAtom has the raw pointers. Moving a unique_ptr does
	// not change the address it holds, so the registered pointers stay valid.
	mInternals->mDataAtoms.push_back(std::move(dataAtom));
	mInternals->mItemAtoms.push_back(std::move(itemAtom));
}
