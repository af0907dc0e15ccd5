/*
 * Registers the ID3 tag family: a constexpr table pairs each supported frame id with the class of
 * item that holds its value, and registration walks that table once. sRow turns each
 * four-character literal into its OSType at compile time, and a static_assert pins the table at 76
 * rows. For each row, sMakePrototype builds a fresh item of the row's class under the row's id,
 * which is handed to the shared registry after the family itself is added. A static flag makes
 * every call after the first return at once.
 */
#include "ID3MetadataItems.h"

#include "CHVMetadataRegistry.h"
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagCommentsMetadataItem.h"
#include "CID3TagContentTypeMetadataItem.h"
#include "CID3TagCopyrightMessageMetadataItem.h"
#include "CID3TagDataMetadataItem.h"
#include "CID3TagMediaTypeMetadataItem.h"
#include "CID3TagSInt32MetadataItem.h"
#include "CID3TagStringMetadataItem.h"
#include "CID3TagUInt32MetadataItem.h"
#include "CID3TagUserDefinedTextMetadataItem.h"
#include "CID3TagUserDefinedURLMetadataItem.h"
#include "ID3MetadataTexts.h"

#include <iterator>
#include <memory>

namespace {

// The item class of a frame.
enum class EItemClass {
	// kString covers both text frames and URL frames, such as WCOM and WOAR, whose body is a
	// single string.
	kString,
	// kSInt32 and kUInt32 are text frames carrying a number; in the table below only TYER uses
	// kUInt32.
	kSInt32,
	kUInt32,
	kContentType,
	kCopyrightMessage,
	kMediaType,
	kData,
	kAttachedPicture,
	kComments,
	kUserDefinedText,
	kUserDefinedURL,
};

// One table entry: the frame id as an OSType and the item class whose prototype stands for that
// frame.
struct SItemRow {
	OSType mItemID;
	EItemClass mClass;
};

// The parameter binds only to a string literal of exactly four characters plus its terminator, so
// an id of the wrong length such as "TAL" fails to compile; "CRM " keeps its trailing blank to
// reach four.
constexpr SItemRow sRow(const char (&itemID)[5], EItemClass itemClass) {
	return {sFourCharCode(itemID), itemClass};
}

// Every item of the family with its class.
constexpr SItemRow kItemRows[] = {
    // Text and URL frames holding one string.
    sRow("TALB", EItemClass::kString),
    sRow("TPE2", EItemClass::kString),
    sRow("WCOM", EItemClass::kString),
    sRow("TCOM", EItemClass::kString),
    sRow("TPE3", EItemClass::kString),
    sRow("TIT1", EItemClass::kString),
    sRow("WCOP", EItemClass::kString),
    sRow("TENC", EItemClass::kString),
    sRow("TOWN", EItemClass::kString),
    sRow("TFLT", EItemClass::kString),
    sRow("TKEY", EItemClass::kString),
    sRow("TRSN", EItemClass::kString),
    sRow("TRSO", EItemClass::kString),
    sRow("TPE4", EItemClass::kString),
    sRow("TSRC", EItemClass::kString),
    sRow("TLAN", EItemClass::kString),
    sRow("TPE1", EItemClass::kString),
    sRow("TEXT", EItemClass::kString),
    sRow("WOAR", EItemClass::kString),
    sRow("WOAF", EItemClass::kString),
    sRow("WOAS", EItemClass::kString),
    sRow("WORS", EItemClass::kString),
    sRow("TOAL", EItemClass::kString),
    sRow("TOPE", EItemClass::kString),
    sRow("TOFN", EItemClass::kString),
    sRow("TOLY", EItemClass::kString),
    sRow("TPOS", EItemClass::kString),
    sRow("WPAY", EItemClass::kString),
    sRow("TPUB", EItemClass::kString),
    sRow("WPUB", EItemClass::kString),
    sRow("TRDA", EItemClass::kString),
    sRow("TSSE", EItemClass::kString),
    sRow("TIT3", EItemClass::kString),
    sRow("TIT2", EItemClass::kString),
    sRow("TRCK", EItemClass::kString),
    // Text frames holding a number.
    sRow("TBPM", EItemClass::kSInt32),
    sRow("TCMP", EItemClass::kSInt32),
    sRow("TDAT", EItemClass::kSInt32),
    sRow("TLEN", EItemClass::kSInt32),
    sRow("TORY", EItemClass::kSInt32),
    sRow("TDLY", EItemClass::kSInt32),
    sRow("TSIZ", EItemClass::kSInt32),
    sRow("TIME", EItemClass::kSInt32),
    sRow("TYER", EItemClass::kUInt32),
    // Text frames with a coded form.
    sRow("TCON", EItemClass::kContentType),
    sRow("TCOP", EItemClass::kCopyrightMessage),
    sRow("TMED", EItemClass::kMediaType),
    // Frames kept as their body.
    sRow("AENC", EItemClass::kData),
    sRow("COMR", EItemClass::kData),
    sRow("CRM ", EItemClass::kData),
    sRow("ENCR", EItemClass::kData),
    sRow("EQUA", EItemClass::kData),
    sRow("ETCO", EItemClass::kData),
    sRow("GEOB", EItemClass::kData),
    sRow("GRID", EItemClass::kData),
    sRow("IPLS", EItemClass::kData),
    sRow("LINK", EItemClass::kData),
    sRow("MLLT", EItemClass::kData),
    sRow("MCDI", EItemClass::kData),
    sRow("OWNE", EItemClass::kData),
    sRow("PCNT", EItemClass::kData),
    sRow("POPM", EItemClass::kData),
    sRow("POSS", EItemClass::kData),
    sRow("PRIV", EItemClass::kData),
    sRow("RBUF", EItemClass::kData),
    sRow("RVAD", EItemClass::kData),
    sRow("RVRB", EItemClass::kData),
    sRow("SYLT", EItemClass::kData),
    sRow("SYTC", EItemClass::kData),
    sRow("USER", EItemClass::kData),
    sRow("UFID", EItemClass::kData),
    sRow("USLT", EItemClass::kData),
    // Frames with a structured value.
    sRow("APIC", EItemClass::kAttachedPicture),
    sRow("COMM", EItemClass::kComments),
    sRow("TXXX", EItemClass::kUserDefinedText),
    sRow("WXXX", EItemClass::kUserDefinedURL),
};
// Adding or removing a row means changing this count, which the header's description of the family
// also states; otherwise the build stops here.
static_assert(std::size(kItemRows) == 76, "the ID3 family has 76 items");

// Each case builds the concrete item class for the row's class and passes the frame id, so one
// class serves every frame of its kind; the "TYER" row, for example, yields a
// CID3TagUInt32MetadataItem with id 'TYER'.
std::unique_ptr<CMetadataItem> sMakePrototype(const SItemRow& row) {
	switch (row.mClass) {
	case EItemClass::kString:
		return std::make_unique<CID3TagStringMetadataItem>(row.mItemID);
	case EItemClass::kSInt32:
		return std::make_unique<CID3TagSInt32MetadataItem>(row.mItemID);
	case EItemClass::kUInt32:
		return std::make_unique<CID3TagUInt32MetadataItem>(row.mItemID);
	case EItemClass::kContentType:
		return std::make_unique<CID3TagContentTypeMetadataItem>(row.mItemID);
	case EItemClass::kCopyrightMessage:
		return std::make_unique<CID3TagCopyrightMessageMetadataItem>(row.mItemID);
	case EItemClass::kMediaType:
		return std::make_unique<CID3TagMediaTypeMetadataItem>(row.mItemID);
	case EItemClass::kData:
		return std::make_unique<CID3TagDataMetadataItem>(row.mItemID);
	case EItemClass::kAttachedPicture:
		return std::make_unique<CID3TagAttachedPictureMetadataItem>(row.mItemID);
	case EItemClass::kComments:
		return std::make_unique<CID3TagCommentsMetadataItem>(row.mItemID);
	case EItemClass::kUserDefinedText:
		return std::make_unique<CID3TagUserDefinedTextMetadataItem>(row.mItemID);
	case EItemClass::kUserDefinedURL:
		return std::make_unique<CID3TagUserDefinedURLMetadataItem>(row.mItemID);
	}
	// Reached only when mClass holds a value outside the enumerators, since every enumerator has
	// its own case above.
	return nullptr;
}

} // namespace

void sRegisterID3MetadataItems() {
	// The flag is set before anything is registered, so any later call, including one made while
	// the table is still being registered, returns without adding the family again.
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;

	// The family goes in first, then each item under kID3MetadataFamilyID in table order; the
	// family's name comes from getID3MetadataFamilyName.
	CHVMetadataRegistry* registry = CHVMetadataRegistry::getSharedMetadataRegistry();
	registry->addMetadataFamily(kID3MetadataFamilyID, getID3MetadataFamilyName(), kMetadataFamilyKindTag);
	// Each prototype lives only for its own call: the unique_ptr that sMakePrototype returns is
	// destroyed at the end of the statement, after addMetadataItem has returned.
	for (const SItemRow& row : kItemRows)
		registry->addMetadataItem(kID3MetadataFamilyID, *sMakePrototype(row));
}
