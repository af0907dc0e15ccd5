#include "ChannelRoles.h"

#include <bit>
#include <initializer_list>

namespace {

constexpr UInt32 kMaximumCount = SChannelRoles::kMaximumCount;
// Positions 0 to 17 are WAVE mask bits; the matrix pair has none.
constexpr UInt32 kMaskPositionCount = 18;
constexpr UInt32 kRoleCount = 20;
constexpr UInt32 kBitsPerPackedRole = 8;
constexpr UInt64 kPackedRoleMask = 0xFF;

constexpr EChannelRole L = EChannelRole::kFrontLeft;
constexpr EChannelRole R = EChannelRole::kFrontRight;
constexpr EChannelRole C = EChannelRole::kFrontCenter;
constexpr EChannelRole LFE = EChannelRole::kLowFrequency;
constexpr EChannelRole BL = EChannelRole::kBackLeft;
constexpr EChannelRole BR = EChannelRole::kBackRight;
constexpr EChannelRole Lc = EChannelRole::kFrontLeftOfCenter;
constexpr EChannelRole Rc = EChannelRole::kFrontRightOfCenter;
constexpr EChannelRole Cs = EChannelRole::kBackCenter;
constexpr EChannelRole SL = EChannelRole::kSideLeft;
constexpr EChannelRole SR = EChannelRole::kSideRight;
constexpr EChannelRole Lt = EChannelRole::kMatrixLeft;
constexpr EChannelRole Rt = EChannelRole::kMatrixRight;

struct SRolesRow {
	UInt16 mChannels;
	UInt8 mCount;
	std::array<EChannelRole, kMaximumCount> mRoles;
};

// The named layouts of the channel-layout table, each channel's role in
// channel order. A layout's surround pair (Ls Rs) is the back pair unless
// the layout also has a rear surround pair (Rls Rrs), which then is the back
// pair and the surround pair the side pair: so a layout's WAVE mask is the
// one the program has always written for it. The octagon's wide pair stands
// at the sides and its surround pair behind them.
constexpr SRolesRow kLayoutRows[] = {
    {0x0001, 1, {C}},
    {0x0002, 2, {L, R}},
    {0x0102, 2, {C, LFE}},
    {0x0202, 2, {BL, BR}},
    {0x0302, 2, {Lt, Rt}},
    {0x0103, 3, {L, R, LFE}},
    {0x0203, 3, {L, R, C}},
    {0x0303, 3, {C, L, R}},
    {0x0403, 3, {L, R, Cs}},
    {0x0503, 3, {L, C, R}},
    {0x0104, 4, {L, R, LFE, Cs}},
    {0x0204, 4, {L, R, C, LFE}},
    {0x0304, 4, {L, C, R, LFE}},
    {0x0404, 4, {L, R, Cs, LFE}},
    {0x0504, 4, {L, R, BL, BR}},
    {0x0604, 4, {L, R, C, Cs}},
    {0x0704, 4, {C, L, R, Cs}},
    {0x0804, 4, {L, C, R, Cs}},
    {0x0105, 5, {L, R, LFE, BL, BR}},
    {0x0205, 5, {L, R, C, LFE, Cs}},
    {0x0305, 5, {L, R, BL, BR, LFE}},
    {0x0405, 5, {L, C, R, Cs, LFE}},
    {0x0505, 5, {L, R, C, BL, BR}},
    {0x0605, 5, {L, R, BL, BR, C}},
    {0x0705, 5, {L, C, R, BL, BR}},
    {0x0805, 5, {C, L, R, BL, BR}},
    {0x0106, 6, {L, R, C, LFE, BL, BR}},
    {0x0206, 6, {L, R, BL, BR, C, LFE}},
    {0x0306, 6, {L, C, R, BL, BR, LFE}},
    {0x0406, 6, {C, L, R, BL, BR, LFE}},
    {0x0506, 6, {L, R, BL, BR, C, Cs}},
    {0x0606, 6, {C, L, R, BL, BR, Cs}},
    {0x0107, 7, {L, R, C, LFE, BL, BR, Cs}},
    {0x0207, 7, {C, L, R, BL, BR, Cs, LFE}},
    {0x0307, 7, {L, C, R, BL, Cs, BR, LFE}},
    {0x0407, 7, {L, R, SL, SR, C, BL, BR}},
    {0x0507, 7, {C, L, R, SL, SR, BL, BR}},
    {0x0607, 7, {L, R, BL, BR, C, Lc, Rc}},
    {0x0108, 8, {L, R, C, LFE, BL, BR, Lc, Rc}},
    {0x0208, 8, {C, Lc, Rc, L, R, BL, BR, LFE}},
    {0x0308, 8, {L, R, C, LFE, SL, SR, BL, BR}},
    {0x0408, 8, {L, R, BL, BR, C, LFE, Lc, Rc}},
    {0x0508, 8, {L, R, C, LFE, BL, BR, Lt, Rt}},
    {0x0608, 8, {L, Lc, C, Rc, R, BL, BR, LFE}},
    {0x0A08, 8, {C, L, R, BL, BR, LFE, Lt, Rt}},
    {0x0708, 8, {L, R, BL, BR, C, Cs, SL, SR}},
    {0x0808, 8, {C, L, R, SL, SR, BL, BR, Cs}},
};

constexpr bool sLayoutRowsAreConsistent() {
	for (const SRolesRow& row : kLayoutRows)
		if ((row.mCount != (row.mChannels & 0xFFu)) || (row.mCount > kMaximumCount))
			return false;
	return true;
}
static_assert(sLayoutRowsAreConsistent(), "a layout must give a role to each channel its word counts");

// The orders formats fix, by channel count (row n - 1 for n channels).
struct SOrderRow {
	EChannelOrder mOrder;
	std::array<SRolesRow, kMaximumCount> mCounts;
};

// The layouts of WAVE files without a mask, by count. Three, four, five and
// seven channels state no places (a count of 0 in the row): readers of
// such files guess no layout for them that would hold an LFE channel.
constexpr std::array<SRolesRow, kMaximumCount> kWAVEOrder = {{
    {0x0001, 1, {C}},
    {0x0002, 2, {L, R}},
    {0x0003, 0, {}},
    {0x0004, 0, {}},
    {0x0005, 0, {}},
    {0x0106, 6, {L, R, C, LFE, BL, BR}},
    {0x0007, 0, {}},
    {0x0008, 8, {L, R, C, LFE, BL, BR, SL, SR}},
}};

// The MPEG-4 channel configurations' orders, which Apple Lossless and AAC
// share up to six channels; they differ at seven and eight.
constexpr std::array<SRolesRow, kMaximumCount> sMPEG4Order(const SRolesRow& seven, const SRolesRow& eight) {
	return {{
	    {0x0001, 1, {C}},
	    {0x0002, 2, {L, R}},
	    {0x0303, 3, {C, L, R}},
	    {0x0704, 4, {C, L, R, Cs}},
	    {0x0805, 5, {C, L, R, BL, BR}},
	    {0x0406, 6, {C, L, R, BL, BR, LFE}},
	    seven,
	    eight,
	}};
}

const SOrderRow kOrderRows[] = {
    {EChannelOrder::kWAVE, kWAVEOrder},
    {EChannelOrder::kFLAC,
     {{
         {0x0001, 1, {C}},
         {0x0002, 2, {L, R}},
         {0x0203, 3, {L, R, C}},
         {0x0504, 4, {L, R, BL, BR}},
         {0x0505, 5, {L, R, C, BL, BR}},
         {0x0106, 6, {L, R, C, LFE, BL, BR}},
         {0x0007, 7, {L, R, C, LFE, Cs, SL, SR}},
         {0x0008, 8, {L, R, C, LFE, BL, BR, SL, SR}},
     }}},
    {EChannelOrder::kVorbis,
     {{
         {0x0001, 1, {C}},
         {0x0002, 2, {L, R}},
         {0x0503, 3, {L, C, R}},
         {0x0504, 4, {L, R, BL, BR}},
         {0x0705, 5, {L, C, R, BL, BR}},
         {0x0306, 6, {L, C, R, BL, BR, LFE}},
         {0x0007, 7, {L, C, R, SL, SR, Cs, LFE}},
         {0x0008, 8, {L, C, R, SL, SR, BL, BR, LFE}},
     }}},
    {EChannelOrder::kAppleLossless,
     sMPEG4Order({0x0207, 7, {C, L, R, BL, BR, Cs, LFE}}, {0x0208, 8, {C, Lc, Rc, L, R, BL, BR, LFE}})},
    // No AAC channel configuration has seven channels.
    {EChannelOrder::kAAC, sMPEG4Order({0x0007, 0, {}}, {0x0208, 8, {C, SL, SR, L, R, BL, BR, LFE}})},
};

SChannelRoles sMakeRoles(const SRolesRow& row) {
	SChannelRoles roles;
	roles.mCount = row.mCount;
	roles.mRoles = row.mRoles;
	return roles;
}

const SRolesRow* sFindOrderRow(EChannelOrder order, UInt32 count) {
	if ((count == 0) || (count > kMaximumCount))
		return nullptr;
	for (const SOrderRow& row : kOrderRows)
		if (row.mOrder == order)
			return &row.mCounts[count - 1];
	return nullptr;
}

bool sHasRole(const SChannelRoles& roles, EChannelRole role) {
	for (UInt32 i = 0; i < roles.mCount; i++)
		if (roles.mRoles[i] == role)
			return true;
	return false;
}

// The left and right roles of the pairs that stand for stereo when they are
// a layout's only channels.
struct SPair {
	EChannelRole mLeft;
	EChannelRole mRight;
};
constexpr SPair kStereoPairs[] = {{L, R}, {SL, SR}, {BL, BR}, {Lc, Rc}, {Lt, Rt}};

// The place a role stands for in its layout: one pair alone is the front
// pair; a back pair without a side pair is the surround pair, the matrix
// pair without a front pair the front pair.
EChannelRole sGetPlace(const SChannelRoles& roles, EChannelRole role) {
	if (roles.mCount == 2)
		for (const SPair& pair : kStereoPairs)
			if ((roles.mRoles[0] == pair.mLeft) && (roles.mRoles[1] == pair.mRight))
				return (role == pair.mLeft) ? L : R;
	struct SStandIn {
		EChannelRole mRole;
		EChannelRole mPlace;
	};
	constexpr SStandIn kStandIns[] = {{BL, SL}, {BR, SR}, {Lt, L}, {Rt, R}};
	for (const SStandIn& standIn : kStandIns)
		if ((role == standIn.mRole) && !sHasRole(roles, standIn.mPlace))
			return standIn.mPlace;
	return role;
}

const char* sGetPlaceName(EChannelRole place) {
	constexpr const char* kNames[kRoleCount] = {"L",   "R",   "C",  "LFE", "Rls", "Rrs", "Lc",  "Rc",  "Cs", "Ls",
	                                            "Rs",  "Ts",  "Vhl", "Vhc", "Vhr", "Rlt", "Tbc", "Rrt", "Lt", "Rt"};
	return (UInt32(place) < kRoleCount) ? kNames[UInt32(place)] : "?";
}

} // namespace

bool SChannelRoles::hasLowFrequency() const {
	return sHasRole(*this, LFE);
}

UInt64 SChannelRoles::getPacked() const {
	UInt64 packed = 0;
	for (UInt32 i = 0; (i < mCount) && (i < kMaximumCount); i++)
		packed |= (UInt64(mRoles[i]) + 1) << (i * kBitsPerPackedRole);
	return packed;
}

SChannelRoles SChannelRoles::fromPacked(UInt64 packed) {
	SChannelRoles roles;
	UInt32 count = 0;
	for (; count < kMaximumCount; count++) {
		UInt64 value = (packed >> (count * kBitsPerPackedRole)) & kPackedRoleMask;
		if (value == 0)
			break;
		if (value > kRoleCount)
			return SChannelRoles();
		roles.mRoles[count] = EChannelRole(value - 1);
	}
	// Nothing may follow the first empty byte.
	if ((count < kMaximumCount) && ((packed >> (count * kBitsPerPackedRole)) != 0))
		return SChannelRoles();
	roles.mCount = UInt8(count);
	return roles;
}

bool SChannelRoles::operator==(const SChannelRoles& other) const {
	if (mCount != other.mCount)
		return false;
	for (UInt32 i = 0; i < mCount; i++)
		if (mRoles[i] != other.mRoles[i])
			return false;
	return true;
}

SChannelRoles sGetChannelRolesForLayout(UInt16 channels) {
	for (const SRolesRow& row : kLayoutRows)
		if (row.mChannels == channels)
			return sMakeRoles(row);
	// Words of unspecified order state no places; one and two channels are
	// named rows above.
	return SChannelRoles();
}

SChannelRoles sGetChannelRolesForOrder(EChannelOrder order, UInt32 count) {
	const SRolesRow* row = sFindOrderRow(order, count);
	return (row != nullptr) ? sMakeRoles(*row) : SChannelRoles();
}

UInt16 sGetLayoutForOrder(EChannelOrder order, UInt32 count) {
	const SRolesRow* row = sFindOrderRow(order, count);
	return (row != nullptr) ? row->mChannels : UInt16(count);
}

SChannelRoles sGetChannelRolesForWAVEMask(UInt32 mask, UInt32 count) {
	if ((count == 0) || (count > kMaximumCount))
		return SChannelRoles();
	// The channels take the mask's bits from the lowest up; bits left over
	// name no channel.
	SChannelRoles roles;
	for (UInt32 bit = 0; (bit < 32) && (roles.mCount < count); bit++) {
		if ((mask & (1u << bit)) == 0)
			continue;
		if (bit >= kMaskPositionCount)
			return SChannelRoles();
		roles.mRoles[roles.mCount++] = EChannelRole(bit);
	}
	return (roles.mCount == count) ? roles : SChannelRoles();
}

UInt32 sGetWAVEMaskForChannelRoles(const SChannelRoles& roles) {
	UInt32 mask = 0;
	for (UInt32 i = 0; i < roles.mCount; i++) {
		UInt32 bit = UInt32(roles.mRoles[i]);
		// Each bit above the ones before it: WAVE keeps channels in the
		// order of their bits.
		if ((bit >= kMaskPositionCount) || ((mask >> bit) != 0))
			return 0;
		mask |= 1u << bit;
	}
	return mask;
}

SChannelRoles sGetChannelRolesInMaskOrder(const SChannelRoles& roles) {
	UInt32 mask = 0;
	for (UInt32 i = 0; i < roles.mCount; i++) {
		UInt32 bit = UInt32(roles.mRoles[i]);
		if ((bit >= kMaskPositionCount) || ((mask & (1u << bit)) != 0))
			return SChannelRoles();
		mask |= 1u << bit;
	}
	return sGetChannelRolesForWAVEMask(mask, roles.mCount);
}

SChannelRoles sGetChannelRolesInElementOrder(const SChannelRoles& roles) {
	constexpr EChannelRole kElementOrder[] = {C, Lc, Rc, L, R, SL, SR, BL, BR, Cs, LFE};
	SChannelRoles ordered;
	for (EChannelRole role : kElementOrder)
		if (sHasRole(roles, role))
			ordered.mRoles[ordered.mCount++] = role;
	return (ordered.mCount == roles.mCount) ? ordered : SChannelRoles();
}

SChannelRoles sGetChannelRolesWithOtherSurround(const SChannelRoles& roles) {
	bool back = sHasRole(roles, BL) || sHasRole(roles, BR);
	bool side = sHasRole(roles, SL) || sHasRole(roles, SR);
	if (back == side)
		return roles;
	SChannelRoles moved = roles;
	for (UInt32 i = 0; i < moved.mCount; i++) {
		struct SMove {
			EChannelRole mFrom;
			EChannelRole mTo;
		};
		constexpr SMove kMoves[] = {{BL, SL}, {BR, SR}, {SL, BL}, {SR, BR}};
		for (const SMove& move : kMoves)
			if (moved.mRoles[i] == move.mFrom) {
				moved.mRoles[i] = move.mTo;
				break;
			}
	}
	return moved;
}

UInt16 sGetLayoutForChannelRoles(const SChannelRoles& roles) {
	for (const SRolesRow& row : kLayoutRows)
		if (sMakeRoles(row) == roles)
			return row.mChannels;
	return 0;
}

UInt16 sGetChannelsForChannelRoles(const SChannelRoles& roles) {
	UInt16 named = sGetLayoutForChannelRoles(roles);
	return (named != 0) ? named : UInt16(roles.mCount);
}

bool sArePlainMonoOrStereo(const SChannelRoles& roles) {
	return (roles.mCount == 1) ? (roles.mRoles[0] == C)
	                           : ((roles.mCount == 2) && (roles.mRoles[0] == L) && (roles.mRoles[1] == R));
}

bool sGetChannelSources(const SChannelRoles& source, const SChannelRoles& destination,
                        std::array<UInt8, SChannelRoles::kMaximumCount>& sources) {
	if (!source.isKnown() || (source.mCount != destination.mCount))
		return false;
	std::array<UInt8, kMaximumCount> found{};
	// Mono is mono, whatever place its one channel names.
	if (source.mCount == 1) {
		sources = found;
		return true;
	}
	std::array<bool, kMaximumCount> used{};
	for (UInt32 slot = 0; slot < destination.mCount; slot++) {
		EChannelRole place = sGetPlace(destination, destination.mRoles[slot]);
		bool placed = false;
		for (UInt32 channel = 0; !placed && (channel < source.mCount); channel++) {
			if (!used[channel] && (sGetPlace(source, source.mRoles[channel]) == place)) {
				found[slot] = UInt8(channel);
				used[channel] = true;
				placed = true;
			}
		}
		if (!placed)
			return false;
	}
	sources = found;
	return true;
}

bool sAreChannelSourcesInOrder(const std::array<UInt8, SChannelRoles::kMaximumCount>& sources, UInt32 count) {
	for (UInt32 i = 0; (i < count) && (i < kMaximumCount); i++)
		if (sources[i] != i)
			return false;
	return true;
}

bool sHaveSamePlaces(const SChannelRoles& first, const SChannelRoles& second) {
	std::array<UInt8, kMaximumCount> sources;
	return sGetChannelSources(first, second, sources);
}

CString sGetChannelRolesText(const SChannelRoles& roles) {
	CString text;
	for (UInt32 i = 0; i < roles.mCount; i++) {
		if (i > 0)
			text += CString(" ");
		text += CString(sGetPlaceName(sGetPlace(roles, roles.mRoles[i])));
	}
	return text;
}
