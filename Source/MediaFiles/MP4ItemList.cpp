#include "MP4ItemList.h"

#include "CAtomContainer.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CFileX.h"
#include "CID3TagContentTypeMetadataItem.h"
#include "CImageX.h"
#include "CLogFile.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMetadataAtomContainer.h"
#include "CMetadataValueStorage.h"
#include "ChunkTexts.h"
#include "EncoderNameAndVersion.h"
#include "MP4Atoms.h"
#include "MP4MetadataItems.h"
#include "SPositionInSet.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// What an item atom's payload is.
enum class EPayload {
	// UTF-8 text, data type 1.
	kText,
	// Bytes kept as UTF-8 text, data type 0.
	kBytes,
	// One byte, data type 21: 1 stores "Yes".
	kFlag,
	// UInt16 0, number, total (and UInt16 0), data type 0.
	kDiscNumber,
	kTrackNumber,
	// UInt16 ID3v1 genre + 1, data type 0.
	kGenreNumber,
	// The picture, data type 0, 13 or 14.
	kCoverArt,
	// UInt16 beats per minute, data type 21; only 0 is known (not kept).
	kTempo,
	// 'mean', 'name' and 'data' children of a free-form item; not kept.
	kFreeForm,
	// Known types without an item of the family.
	kNotKept,
};

struct SMP4ItemAtom {
	OSType mAtomType;
	EPayload mPayload;
	OSType mItemID;
};

// The type of an item atom whose first byte is 0xA9 ("©nam").
constexpr OSType sCopyrightSignType(const char (&letters)[4]) {
	return (OSType(0xA9) << 24) | (OSType(UInt8(letters[0])) << 16) | (OSType(UInt8(letters[1])) << 8) |
	       OSType(UInt8(letters[2]));
}

constexpr OSType kAlbumType = sCopyrightSignType("alb");
constexpr OSType kArtistLowerType = sCopyrightSignType("art");
constexpr OSType kArtistType = sCopyrightSignType("ART");
constexpr OSType kComposerType = sCopyrightSignType("com");
constexpr OSType kCommentType = sCopyrightSignType("cmt");
constexpr OSType kYearType = sCopyrightSignType("day");
constexpr OSType kGenreType = sCopyrightSignType("gen");
constexpr OSType kGroupingType = sCopyrightSignType("grp");
constexpr OSType kLyricsType = sCopyrightSignType("lyr");
constexpr OSType kTitleType = sCopyrightSignType("nam");
constexpr OSType kEncoderType = sCopyrightSignType("too");
constexpr OSType kTrackTextType = sCopyrightSignType("trk");
constexpr OSType kWriterType = sCopyrightSignType("wrt");
constexpr OSType kAlbumArtistType = sFourCharCode("aART");
constexpr OSType kCategoryType = sFourCharCode("catg");
constexpr OSType kCoverArtType = sFourCharCode("covr");
constexpr OSType kCompilationType = sFourCharCode("cpil");
constexpr OSType kCopyrightType = sFourCharCode("cprt");
constexpr OSType kDescriptionType = sFourCharCode("desc");
constexpr OSType kDiscType = sFourCharCode("disk");
constexpr OSType kEpisodeGlobalUniqueIDType = sFourCharCode("egid");
constexpr OSType kGenreNumberType = sFourCharCode("gnre");
constexpr OSType kKeywordType = sFourCharCode("keyw");
constexpr OSType kPodcastType = sFourCharCode("pcst");
constexpr OSType kGaplessPlaybackType = sFourCharCode("pgap");
constexpr OSType kPurchaseDateType = sFourCharCode("purd");
constexpr OSType kPodcastURLType = sFourCharCode("purl");
constexpr OSType kTrackNumberType = sFourCharCode("trkn");
constexpr OSType kTVEpisodeNumberType = sFourCharCode("tven");
constexpr OSType kTVNetworkNameType = sFourCharCode("tvnn");
constexpr OSType kTVShowNameType = sFourCharCode("tvsh");
constexpr OSType kTVSeasonType = sFourCharCode("tvsn");

// Every item atom type parsed as a container, in declaration order.
constexpr SMP4ItemAtom kItemAtoms[] = {
    {kAlbumType, EPayload::kText, kMP4AlbumItemID},
    {kArtistLowerType, EPayload::kText, kMP4ArtistItemID},
    {kArtistType, EPayload::kText, kMP4ArtistItemID},
    {kComposerType, EPayload::kText, kMP4ComposerItemID},
    {kCommentType, EPayload::kText, kMP4CommentItemID},
    {kYearType, EPayload::kText, kMP4YearItemID},
    {kGenreType, EPayload::kText, kMP4GenreItemID},
    {kGroupingType, EPayload::kText, kMP4GroupingItemID},
    {kLyricsType, EPayload::kText, kMP4LyricsItemID},
    {kTitleType, EPayload::kText, kMP4TitleItemID},
    {kEncoderType, EPayload::kText, kMP4EncoderItemID},
    {kTrackTextType, EPayload::kText, kMP4TrackItemID},
    {kWriterType, EPayload::kText, kMP4WriterItemID},
    {kAlbumArtistType, EPayload::kText, kMP4AlbumArtistItemID},
    {kCategoryType, EPayload::kText, kMP4CategoryItemID},
    {kCoverArtType, EPayload::kCoverArt, kMP4CoverArtItemID},
    {kCompilationType, EPayload::kFlag, kMP4CompilationItemID},
    {kCopyrightType, EPayload::kText, kMP4CopyrightItemID},
    {kDescriptionType, EPayload::kText, kMP4DescriptionItemID},
    {kDiscType, EPayload::kDiscNumber, kMP4DiscItemID},
    {kEpisodeGlobalUniqueIDType, EPayload::kBytes, kMP4EpisodeGlobalUniqueIDItemID},
    {kGenreNumberType, EPayload::kGenreNumber, kMP4GenreItemID},
    {kKeywordType, EPayload::kText, kMP4KeywordItemID},
    {kPodcastType, EPayload::kFlag, kMP4PodcastItemID},
    {kGaplessPlaybackType, EPayload::kFlag, kMP4GaplessPlaybackItemID},
    {kPurchaseDateType, EPayload::kText, kMP4PurchaseDateItemID},
    {kPodcastURLType, EPayload::kBytes, kMP4PodcastURLItemID},
    {sFourCharCode("rtng"), EPayload::kNotKept, 0},
    {sFourCharCode("stik"), EPayload::kNotKept, 0},
    {sFourCharCode("tmpo"), EPayload::kTempo, 0},
    {kTrackNumberType, EPayload::kTrackNumber, kMP4TrackItemID},
    {kTVEpisodeNumberType, EPayload::kText, kMP4TVEpisodeNumberItemID},
    {sFourCharCode("tves"), EPayload::kNotKept, 0},
    {kTVNetworkNameType, EPayload::kText, kMP4TVNetworkNameItemID},
    {kTVShowNameType, EPayload::kText, kMP4TVShowNameItemID},
    {kTVSeasonType, EPayload::kText, kMP4TVSeasonItemID},
    {sFourCharCode("----"), EPayload::kFreeForm, 0},
};

constexpr auto kItemAtomTypes = [] {
	std::array<OSType, std::size(kItemAtoms)> types{};
	for (std::size_t i = 0; i < std::size(kItemAtoms); i++)
		types[i] = kItemAtoms[i].mAtomType;
	return types;
}();

constexpr OSType kDataAtomType = sFourCharCode("data");
// Version and data type, then the locale: where the payload starts.
constexpr UInt32 kDataHeaderSize = 8;
constexpr UInt32 kFlagSize = 1;
// The pairs: UInt16 0, number, total, and for tracks UInt16 0. Other writers
// give discs the track's 8 bytes too.
constexpr UInt32 kDiscNumberSize = 6;
constexpr UInt32 kTrackNumberSize = 8;
constexpr UInt32 kGenreNumberSize = 2;
constexpr UInt32 kTempoSize = 2;
// A disc number is kept from a total or a number of 2 on: one disc of one
// says nothing.
constexpr UInt32 kLeastDiscTotal = 2;

// A hostile list could log one line per item: after this many, one line
// says how many more followed.
constexpr UInt32 kMaximumLoggedItems = 10;

const char* const kYes = "Yes";
const char* const kOf = " of ";

CString sLine(const CString& text) {
	return CString("MP4 Media File - ") + text;
}

const SMP4ItemAtom* sFindItemAtom(OSType atomType) {
	for (const SMP4ItemAtom& itemAtom : kItemAtoms)
		if (itemAtom.mAtomType == atomType)
			return &itemAtom;
	return nullptr;
}

// The 'data' child of an item as read: its data type and payload. The
// payload of a picture is not loaded, only its place.
struct SItemData {
	UInt32 mDataType = 0;
	UInt64 mPayloadLength = 0;
	UInt64 mPayloadOffset = 0;
	CData mPayload;
};

// The first 'data' child of the item; false without one, or when its body
// cannot be read. A body shorter than its header has an empty payload.
bool sReadItemData(CAtomContainer& itemAtom, CFileX& file, bool loadPayload, SItemData& outData) {
	CAtom* dataAtom = itemAtom.getAtomByType(kDataAtomType);
	if (dataAtom == nullptr)
		return false;
	UInt64 bodyLength = dataAtom->getDataSize();
	outData.mPayloadLength = (bodyLength > kDataHeaderSize) ? bodyLength - kDataHeaderSize : 0;
	outData.mPayloadOffset = dataAtom->getFileOffset() + kDataHeaderSize;
	if (loadPayload) {
		const UInt8* body = dataAtom->getData();
		if (body == nullptr)
			return false;
		CByteCursor cursor(body, bodyLength);
		cursor.skip(1);
		outData.mDataType = cursor.readUInt24();
		cursor.skip(4);
		outData.mPayload = cursor.readData(cursor.remaining());
		return true;
	}
	// Only the header, straight from the file.
	UInt8 header[kDataHeaderSize] = {};
	UInt64 headerLength = std::min<UInt64>(bodyLength, kDataHeaderSize);
	if ((headerLength > 0) &&
	    ((file.setPos(0, SInt64(dataAtom->getFileOffset())) != 0) || (file.readData(header, headerLength) != 0)))
		return false;
	CByteCursor cursor(header, kDataHeaderSize);
	cursor.skip(1);
	outData.mDataType = cursor.readUInt24();
	return true;
}

CString sPairText(UInt16 number, UInt16 total) {
	return CString(UInt32(number)) + CString(kOf) + CString(UInt32(total));
}

// Stores the item's value; false when its data type or size is not one the
// item takes.
bool sStoreItem(const SMP4ItemAtom& itemAtom, const SItemData& data, CMetadataValueStorage& storage) {
	CByteCursor payload(data.mPayload);
	UInt64 length = data.mPayloadLength;
	switch (itemAtom.mPayload) {
	case EPayload::kText:
	case EPayload::kBytes: {
		UInt32 wantedType = (itemAtom.mPayload == EPayload::kText) ? CMetadataAtomContainer::kDataTypeText
		                                                           : CMetadataAtomContainer::kDataTypeBytes;
		if (data.mDataType != wantedType)
			return false;
		storage.setString(itemAtom.mItemID, sReadChunkText(payload, length));
		return true;
	}
	case EPayload::kFlag:
		if ((data.mDataType != CMetadataAtomContainer::kDataTypeInteger) || (length != kFlagSize))
			return false;
		if (payload.readUInt8() == 1)
			storage.setString(itemAtom.mItemID, CString(kYes));
		return true;
	case EPayload::kDiscNumber:
	case EPayload::kTrackNumber: {
		bool isDisc = itemAtom.mPayload == EPayload::kDiscNumber;
		bool sizeTaken =
		    isDisc ? ((length == kDiscNumberSize) || (length == kTrackNumberSize)) : (length == kTrackNumberSize);
		if ((data.mDataType != CMetadataAtomContainer::kDataTypeBytes) || !sizeTaken)
			return false;
		payload.skip(2);
		UInt16 number = payload.readUInt16();
		UInt16 total = payload.readUInt16();
		if (isDisc) {
			// A second disc without a total still says which disc it is (the
			// pair this program writes for a disc number alone).
			if (total >= kLeastDiscTotal)
				storage.setString(itemAtom.mItemID, sPairText(number, total));
			else if (number >= kLeastDiscTotal)
				storage.setString(itemAtom.mItemID, CString(UInt32(number)));
		} else
			storage.setString(itemAtom.mItemID, (total != 0) ? sPairText(number, total) : CString(UInt32(number)));
		return true;
	}
	case EPayload::kGenreNumber: {
		if ((data.mDataType != CMetadataAtomContainer::kDataTypeBytes) || (length != kGenreNumberSize))
			return false;
		UInt16 genre = UInt16(payload.readUInt16() - 1);
		storage.setString(itemAtom.mItemID, CID3TagContentTypeMetadataItem::getContentTypeDisplayString(
		                                        CString("(") + CString(UInt32(genre)) + CString(")")));
		return true;
	}
	case EPayload::kCoverArt: {
		OSType imageType = 0;
		if (data.mDataType == CMetadataAtomContainer::kDataTypeJPEG)
			imageType = CImageX::kFormatJPEG;
		else if (data.mDataType == CMetadataAtomContainer::kDataTypePNG)
			imageType = CImageX::kFormatPNG;
		else if (data.mDataType != CMetadataAtomContainer::kDataTypeBytes)
			return false;
		// A picture of 4 GiB or more cannot be held; its reference would lie.
		if (length > std::numeric_limits<UInt32>::max())
			return false;
		CMP4CoverArtMetadataItem::setCoverArtReference(imageType, data.mPayloadOffset, UInt32(length), storage);
		return true;
	}
	case EPayload::kTempo:
		return (data.mDataType == CMetadataAtomContainer::kDataTypeInteger) && (length == kTempoSize) &&
		       (payload.readUInt16() == 0);
	case EPayload::kFreeForm:
		return true;
	case EPayload::kNotKept:
		return false;
	}
	return false;
}

// The program's name and version, as the encoder item holds it.
CString sEncoderText() {
	return getEncoderNameAndVersion();
}

void sAddText(CMetadataAtomContainer& itemList, OSType itemType, const CMetadataValueProvider& metadata,
              OSType itemID) {
	CString text = metadata.getString(itemID);
	if (text.getLength() > 0)
		itemList.addTextItem(itemType, text);
}

void sAddFlag(CMetadataAtomContainer& itemList, OSType itemType, const CMetadataValueProvider& metadata,
              OSType itemID) {
	if (metadata.getString(itemID) == CString(kYes))
		itemList.addDataItem(itemType, CMetadataAtomContainer::kDataTypeInteger, CData(UInt8(1)));
}

void sAddBytes(CMetadataAtomContainer& itemList, OSType itemType, const CMetadataValueProvider& metadata,
               OSType itemID) {
	CString text = metadata.getString(itemID);
	if (text.getLength() > 0)
		itemList.addDataItem(itemType, CMetadataAtomContainer::kDataTypeBytes, text.getData(CString::kEncodingUTF8));
}

// A number of a pair, cut to the 16 bits the atom holds.
UInt16 sPairNumber(UInt32 number) {
	return UInt16(std::min<UInt32>(number, std::numeric_limits<UInt16>::max()));
}

// UInt16 0, number, total and, for tracks, UInt16 0.
CData sPairPayload(UInt16 number, UInt16 total, bool isTrack) {
	CByteWriter writer;
	writer.writeUInt16(0);
	writer.writeUInt16(number);
	writer.writeUInt16(total);
	if (isTrack)
		writer.writeUInt16(0);
	return writer.getData();
}

} // namespace

std::span<const OSType> sGetMP4ItemAtomTypes() {
	return kItemAtomTypes;
}

void sReadMP4ItemList(CAtomContainer& itemList, CFileX& file, CMetadataValueStorage& storage) {
	UInt32 loggedCount = 0;
	UInt32 unloggedCount = 0;
	for (UInt32 i = 0; i < itemList.getAtomCount(); i++) {
		CAtom* atom = itemList.getAtomAtIndex(i);
		if ((atom == nullptr) || !atom->isContainer())
			continue;
		const SMP4ItemAtom* itemAtom = sFindItemAtom(atom->getType());
		SItemData data;
		if ((itemAtom == nullptr) || (itemAtom->mPayload == EPayload::kFreeForm) ||
		    !sReadItemData(*static_cast<CAtomContainer*>(atom), file, itemAtom->mPayload != EPayload::kCoverArt, data))
			continue;
		if (sStoreItem(*itemAtom, data, storage))
			continue;
		if (loggedCount < kMaximumLoggedItems) {
			sLogMessage(sLine(CString("Don't know what to do with metadata ") + sMP4QuotedType(atom->getType()) +
			                  CString(" with flags ") + CString(data.mDataType) + CString(" and size ") +
			                  CString(data.mPayloadLength)));
			loggedCount++;
		} else
			unloggedCount++;
	}
	if (unloggedCount > 0)
		sLogMessage(sLine(CString(unloggedCount) + CString(" more metadata items not understood")));
}

void sAddMP4Items(CMetadataAtomContainer& itemList, const CMetadataValueProvider& metadata) {
	sAddText(itemList, kAlbumType, metadata, kMP4AlbumItemID);
	sAddText(itemList, kAlbumArtistType, metadata, kMP4AlbumArtistItemID);
	sAddText(itemList, kArtistType, metadata, kMP4ArtistItemID);
	sAddText(itemList, kCategoryType, metadata, kMP4CategoryItemID);
	sAddText(itemList, kCommentType, metadata, kMP4CommentItemID);
	sAddFlag(itemList, kCompilationType, metadata, kMP4CompilationItemID);
	sAddText(itemList, kComposerType, metadata, kMP4ComposerItemID);
	sAddText(itemList, kCopyrightType, metadata, kMP4CopyrightItemID);

	// A referenced picture is read from the source file here; one whose bytes
	// cannot be read is left out rather than written empty.
	CMP4CoverArt coverArt = CMP4CoverArtMetadataItem::getCoverArt(metadata);
	if ((coverArt.getImageType() != 0) && (coverArt.getImage().getLength() > 0))
		itemList.addDataItem(kCoverArtType,
		                     (coverArt.getImageType() == CImageX::kFormatJPEG) ? CMetadataAtomContainer::kDataTypeJPEG
		                                                                       : CMetadataAtomContainer::kDataTypePNG,
		                     coverArt.getImage());

	sAddText(itemList, kDescriptionType, metadata, kMP4DescriptionItemID);

	// Other families give discs as "2/3" or as a number alone; each is a
	// number pair.
	std::optional<SPositionInSet> disc = SPositionInSet::parse(metadata.getString(kMP4DiscItemID));
	if (disc && ((disc->mNumber != 0) || (disc->mTotal != 0)))
		itemList.addDataItem(kDiscType, CMetadataAtomContainer::kDataTypeBytes,
		                     sPairPayload(sPairNumber(disc->mNumber), sPairNumber(disc->mTotal), false));

	itemList.addTextItem(kEncoderType, sEncoderText());
	sAddBytes(itemList, kEpisodeGlobalUniqueIDType, metadata, kMP4EpisodeGlobalUniqueIDItemID);
	sAddFlag(itemList, kGaplessPlaybackType, metadata, kMP4GaplessPlaybackItemID);
	sAddText(itemList, kGenreType, metadata, kMP4GenreItemID);
	sAddText(itemList, kGroupingType, metadata, kMP4GroupingItemID);
	sAddText(itemList, kKeywordType, metadata, kMP4KeywordItemID);
	sAddText(itemList, kLyricsType, metadata, kMP4LyricsItemID);
	sAddFlag(itemList, kPodcastType, metadata, kMP4PodcastItemID);
	sAddBytes(itemList, kPodcastURLType, metadata, kMP4PodcastURLItemID);
	sAddText(itemList, kPurchaseDateType, metadata, kMP4PurchaseDateItemID);
	sAddText(itemList, kTitleType, metadata, kMP4TitleItemID);

	// The text item carries the track as given; the number pair, which
	// players read, follows from any form of it ("3", "3/8", "3 of 8"). A
	// track that is no number ("A1") has the text item alone.
	CString track = metadata.getString(kMP4TrackItemID);
	if (track.getLength() > 0) {
		itemList.addTextItem(kTrackTextType, track);
		std::optional<SPositionInSet> trackPosition = SPositionInSet::parse(track);
		if (trackPosition && ((trackPosition->mNumber != 0) || (trackPosition->mTotal != 0)))
			itemList.addDataItem(
			    kTrackNumberType, CMetadataAtomContainer::kDataTypeBytes,
			    sPairPayload(sPairNumber(trackPosition->mNumber), sPairNumber(trackPosition->mTotal), true));
	}

	sAddText(itemList, kTVEpisodeNumberType, metadata, kMP4TVEpisodeNumberItemID);
	sAddText(itemList, kTVNetworkNameType, metadata, kMP4TVNetworkNameItemID);
	sAddText(itemList, kTVSeasonType, metadata, kMP4TVSeasonItemID);
	sAddText(itemList, kTVShowNameType, metadata, kMP4TVShowNameItemID);
	sAddText(itemList, kWriterType, metadata, kMP4WriterItemID);
	sAddText(itemList, kYearType, metadata, kMP4YearItemID);
}
