// Channel roles: the place each channel of a layout plays from, and the one
// table of the facts every reader, writer, the remapper and the refusals
// share: the roles of each named layout word, the order each format fixes
// for a channel count, and how WAVE channel masks name roles.
//
// Roles are speaker positions numbered as the bits of WAVE's channel mask
// (position n is bit n), followed by the matrix-encoded pair, which no mask
// bit names. Two layouts put a channel in the same place when their roles
// match after these equivalences: one left and right pair alone is stereo,
// whatever its place (a surround, wide or matrix-encoded pair); a back pair
// in a layout without a side pair is its surround pair, as a side pair is
// (5.1 with a back pair is 5.1 with a side pair); and the matrix pair in a
// layout without the front pair is the front pair.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <array>

enum class EChannelRole : UInt8 {
	kFrontLeft = 0,
	kFrontRight = 1,
	kFrontCenter = 2,
	kLowFrequency = 3,
	kBackLeft = 4,
	kBackRight = 5,
	kFrontLeftOfCenter = 6,
	kFrontRightOfCenter = 7,
	kBackCenter = 8,
	kSideLeft = 9,
	kSideRight = 10,
	kTopCenter = 11,
	kTopFrontLeft = 12,
	kTopFrontCenter = 13,
	kTopFrontRight = 14,
	kTopBackLeft = 15,
	kTopBackCenter = 16,
	kTopBackRight = 17,
	kMatrixLeft = 18,
	kMatrixRight = 19,
};

// The roles of a layout's channels in channel order. Roles are known for one
// to eight channels; a count of 0 means they are not known: more channels, a
// description that names none, or a file that does not state where its
// channels play (a count of unspecified order). Channels without roles keep
// their order; no writer names places for them.
struct SChannelRoles {
	static constexpr UInt32 kMaximumCount = 8;

	UInt8 mCount = 0;
	std::array<EChannelRole, kMaximumCount> mRoles{};

	bool isKnown() const { return mCount > 0; }
	bool hasLowFrequency() const;
	// One byte per channel (role + 1), channel 0 in the low byte; 0 when the
	// roles are not known. The form track information stores.
	UInt64 getPacked() const;
	// Unknown roles for 0, a value with a role out of range or gaps.
	static SChannelRoles fromPacked(UInt64 packed);
	bool operator==(const SChannelRoles& other) const;
};

// The orders formats fix for each channel count.
enum class EChannelOrder : UInt8 {
	// The layouts a WAVE file without a mask is taken to have, as readers
	// of such files take them: mono is the centre, stereo the front pair,
	// six channels 5.1 and eight 7.1 (L R C LFE Rls Rrs Ls Rs), each in the
	// order of its mask bits. Other counts state no places.
	kWAVE,
	kFLAC,
	kVorbis,
	// Apple Lossless's layouts: C L R, the surround pair, the rear centre,
	// the LFE last; 7.1 as C Lc Rc L R Ls Rs LFE.
	kAppleLossless,
	// AAC's channel configurations, as Apple Lossless's except 7.1, whose
	// first pair after the centre plays at the sides (C Ls Rs L R Rls Rrs
	// LFE, as decoders read configuration 7). Seven channels have no
	// configuration: their order is unknown, and they need a layout the
	// stream describes.
	kAAC,
};

// The roles of a channel configuration word: those of its named layout;
// mono and stereo for words of one and two channels; unknown for a word of
// unspecified order of more channels.
SChannelRoles sGetChannelRolesForLayout(UInt16 channels);
// The roles of the order a format fixes for the count; unknown for a count
// outside 1 to 8.
SChannelRoles sGetChannelRolesForOrder(EChannelOrder order, UInt32 count);
// The named layout word of the format's order for the count, or the plain
// count where no named layout has that order.
UInt16 sGetLayoutForOrder(EChannelOrder order, UInt32 count);

// The roles of a WAVE channel mask's channels (in the order of its bits):
// a mask of more bits than channels names the first ones, as WAVE defines;
// unknown when it names fewer (channels past the mask have no speaker), a
// reserved bit, or more than eight channels.
SChannelRoles sGetChannelRolesForWAVEMask(UInt32 mask, UInt32 count);
// The mask naming the roles; 0 when a role has no mask bit or the channels
// are not in the order of their bits.
UInt32 sGetWAVEMaskForChannelRoles(const SChannelRoles& roles);
// The same roles in the order of their mask bits; unknown when a role has no
// bit.
SChannelRoles sGetChannelRolesInMaskOrder(const SChannelRoles& roles);
// The same roles in the order of an MPEG-4 stream's elements: the centre,
// the pair beside it, the front, side and back pairs, the back centre, the
// LFE; unknown when a role has no such element (top and matrix places).
SChannelRoles sGetChannelRolesInElementOrder(const SChannelRoles& roles);
// The same places with a lone surround pair moved between the back and the
// sides (a back pair without a side pair becomes a side pair, and the other
// way round); the roles themselves when they have no lone pair.
SChannelRoles sGetChannelRolesWithOtherSurround(const SChannelRoles& roles);
// The named layout word whose roles are these in this order; 0 when none.
UInt16 sGetLayoutForChannelRoles(const SChannelRoles& roles);
// The word that names these roles in this order, else the plain count
// (unknown roles: 0).
UInt16 sGetChannelsForChannelRoles(const SChannelRoles& roles);
// Whether the roles are those plain mono (the centre) or plain stereo (the
// front pair) has, which a file states without naming a layout.
bool sArePlainMonoOrStereo(const SChannelRoles& roles);

// Whether both layouts have channels in the same places (in any order). One
// channel of any place is mono, one left and right pair of any place
// (front, side, back, beside the centre, matrix-encoded) is stereo.
bool sHaveSamePlaces(const SChannelRoles& first, const SChannelRoles& second);
// For each channel of the destination, the channel of the source that has
// its place. False (sources untouched) when the places differ or either's
// roles are unknown.
bool sGetChannelSources(const SChannelRoles& source, const SChannelRoles& destination,
                        std::array<UInt8, SChannelRoles::kMaximumCount>& sources);
// Whether the first count channel sources (sGetChannelSources) take each
// channel from its own index: the same places in the same order.
bool sAreChannelSourcesInOrder(const std::array<UInt8, SChannelRoles::kMaximumCount>& sources, UInt32 count);

// The roles in the layout table's abbreviations, "L R C LFE Ls Rs".
CString sGetChannelRolesText(const SChannelRoles& roles);
