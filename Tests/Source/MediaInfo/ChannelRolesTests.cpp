// The channel-role table: the roles of every named layout word and of WAVE
// masks, which layouts have their channels in the same places, the orders
// formats fix, and the packed form track information stores.
#include "CAudioTrackMediaInfo.h"
#include "ChannelRoles.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ChannelRolesTests {

namespace {

std::string sText(const SChannelRoles& roles) {
	return sUTF8(sGetChannelRolesText(roles));
}

TEST(ChannelRoles, EveryNamedLayoutHasARoleForEachChannelAndNoPlaceTwice) {
	UInt32 named = 0;
	for (UInt16 count = 1; count <= 8; count++) {
		for (UInt16 variant = 1; variant <= 0x0A; variant++) {
			UInt16 channels = UInt16((variant << 8) | count);
			if (CAudioTrackMediaInfo::getChannelLayoutName(channels).getLength() == 0)
				continue;
			named++;
			SCOPED_TRACE(testing::Message() << std::hex << channels);
			SChannelRoles roles = sGetChannelRolesForLayout(channels);
			ASSERT_EQ(roles.mCount, count);
			EXPECT_EQ(sGetLayoutForChannelRoles(roles), channels);
			EXPECT_TRUE(sHaveSamePlaces(roles, roles));
			// A layout's places are those its mask names, whatever its order.
			SChannelRoles inMaskOrder = sGetChannelRolesInMaskOrder(roles);
			if (inMaskOrder.isKnown()) {
				EXPECT_TRUE(sHaveSamePlaces(roles, inMaskOrder));
				UInt32 mask = sGetWAVEMaskForChannelRoles(inMaskOrder);
				EXPECT_EQ(sGetChannelRolesForWAVEMask(mask, count), inMaskOrder);
			}
		}
	}
	// Every named layout of the table (mono and stereo's four included).
	EXPECT_GE(named, 45u);
}

// The roles a layout's name gives its channels, in the table's convention:
// the surround pair (Ls Rs) at the back unless the layout also has a rear
// surround pair (Rls Rrs) or a wide pair (Lw Rw), which then take the back
// and the sides.
std::vector<EChannelRole> sRolesOfLayoutName(const std::string& name) {
	std::string list = name.substr(name.find(" - ") + 3);
	list = list.substr(0, list.find(" ("));
	std::vector<std::string> words;
	std::istringstream parts(list);
	for (std::string word; parts >> word;)
		words.push_back(word);
	bool rear = std::find(words.begin(), words.end(), "Rls") != words.end();
	using enum EChannelRole;
	std::vector<EChannelRole> roles;
	for (const std::string& word : words) {
		const std::pair<const char*, EChannelRole> kWords[] = {
		    {"L", kFrontLeft},           {"R", kFrontRight},          {"C", kFrontCenter}, {"LFE", kLowFrequency},
		    {"Rls", kBackLeft},          {"Rrs", kBackRight},         {"Lc", kFrontLeftOfCenter},
		    {"Rc", kFrontRightOfCenter}, {"Cs", kBackCenter},         {"Lw", kSideLeft},   {"Rw", kSideRight},
		    {"Lt", kMatrixLeft},         {"Rt", kMatrixRight},
		};
		if ((word == "Ls") || (word == "Rs")) {
			bool left = word == "Ls";
			roles.push_back(rear ? (left ? kSideLeft : kSideRight) : (left ? kBackLeft : kBackRight));
			continue;
		}
		for (const auto& [text, role] : kWords)
			if (word == text)
				roles.push_back(role);
	}
	return roles;
}

// Each named layout's roles are the ones its name lists, in its order: a
// swapped row of the table (an LFE fourth where the name has it fifth)
// fails here.
TEST(ChannelRoles, EveryNamedLayoutHasTheRolesItsNameLists) {
	for (UInt16 count = 1; count <= 8; count++) {
		for (UInt16 variant = 0; variant <= 0x0A; variant++) {
			UInt16 channels = UInt16((variant << 8) | count);
			std::string name = sUTF8(CAudioTrackMediaInfo::getChannelLayoutName(channels));
			if (name.empty() || (name.find("Unspecified") != std::string::npos))
				continue;
			SCOPED_TRACE(name);
			SChannelRoles roles = sGetChannelRolesForLayout(channels);
			std::vector<EChannelRole> named = sRolesOfLayoutName(name);
			ASSERT_EQ(named.size(), roles.mCount);
			for (UInt32 i = 0; i < roles.mCount; i++)
				EXPECT_EQ(int(roles.mRoles[i]), int(named[i])) << "channel " << i;
		}
	}
}

TEST(ChannelRoles, WAVEMasksNameTheirPlacesInTheOrderOfTheirBits) {
	struct SCase {
		UInt32 mMask;
		UInt32 mCount;
		const char* mText;
		UInt16 mLayout;
	};
	const SCase cases[] = {
	    {0x004, 1, "C", 0x0001},
	    {0x003, 2, "L R", 0x0002},
	    {0x00B, 3, "L R LFE", 0x0103},
	    {0x103, 3, "L R Cs", 0x0403},
	    {0x033, 4, "L R Ls Rs", 0x0504},
	    {0x603, 4, "L R Ls Rs", 0},
	    {0x03F, 6, "L R C LFE Ls Rs", 0x0106},
	    {0x60F, 6, "L R C LFE Ls Rs", 0},
	    {0x707, 6, "L R C Cs Ls Rs", 0},
	    {0x137, 6, "L R C Ls Rs Cs", 0},
	    {0x70F, 7, "L R C LFE Cs Ls Rs", 0},
	    {0x63F, 8, "L R C LFE Rls Rrs Ls Rs", 0},
	    {0x0FF, 8, "L R C LFE Ls Rs Lc Rc", 0x0108},
	    {0x737, 8, "L R C Rls Rrs Cs Ls Rs", 0},
	    {0x803, 3, "L R Ts", 0},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << testCase.mMask);
		SChannelRoles roles = sGetChannelRolesForWAVEMask(testCase.mMask, testCase.mCount);
		EXPECT_EQ(sText(roles), testCase.mText);
		EXPECT_EQ(sGetWAVEMaskForChannelRoles(roles), testCase.mMask);
		EXPECT_EQ(sGetLayoutForChannelRoles(roles), testCase.mLayout);
	}
	// A mask of more bits than channels names the first ones, as WAVE
	// defines; fewer bits than channels, a reserved bit, or more than eight
	// channels name no roles.
	struct SCountCase {
		UInt32 mMask;
		UInt32 mCount;
		const char* mText;
	};
	const SCountCase countCases[] = {
	    {0x637, 5, "L R C Ls Rs"}, {0x03F, 5, "L R C LFE Ls"}, {0x8000000F, 4, "L R C LFE"},
	    {0x003, 3, ""},           {0x000, 6, ""},             {0x000, 2, ""},
	    {0x40003, 3, ""},         {0x3FF, 10, ""},
	};
	for (const SCountCase& testCase : countCases) {
		SCOPED_TRACE(testing::Message() << std::hex << testCase.mMask << " on " << std::dec << testCase.mCount);
		SChannelRoles roles = sGetChannelRolesForWAVEMask(testCase.mMask, testCase.mCount);
		EXPECT_EQ(sText(roles), testCase.mText);
		EXPECT_EQ(roles.isKnown(), std::string(testCase.mText).size() > 0);
	}
}

TEST(ChannelRoles, LayoutsShareTheirPlacesWhenEachRoleHasItsCounterpart) {
	struct SCase {
		const char* mName;
		SChannelRoles mFirst;
		SChannelRoles mSecond;
		bool mSame;
	};
	const SCase cases[] = {
	    {"5.1 back and side", sGetChannelRolesForWAVEMask(0x3F, 6), sGetChannelRolesForWAVEMask(0x60F, 6), true},
	    {"5.1 and AAC's", sGetChannelRolesForLayout(0x0106), sGetChannelRolesForOrder(EChannelOrder::kAAC, 6), true},
	    {"quad and WAVE's four", sGetChannelRolesForWAVEMask(0x33, 4), sGetChannelRolesForLayout(0x0004), false},
	    {"6.0 and hexagonal", sGetChannelRolesForWAVEMask(0x707, 6), sGetChannelRolesForWAVEMask(0x137, 6), true},
	    {"6.0 and 5.1", sGetChannelRolesForWAVEMask(0x707, 6), sGetChannelRolesForLayout(0x0106), false},
	    {"octagonal and its words", sGetChannelRolesForWAVEMask(0x737, 8), sGetChannelRolesForLayout(0x0808), true},
	    {"the two octagons", sGetChannelRolesForLayout(0x0708), sGetChannelRolesForLayout(0x0808), true},
	    {"7.1 and AAC's", sGetChannelRolesForWAVEMask(0x63F, 8), sGetChannelRolesForOrder(EChannelOrder::kAAC, 8),
	     true},
	    {"7.1 wide and AAC's", sGetChannelRolesForWAVEMask(0xFF, 8), sGetChannelRolesForOrder(EChannelOrder::kAAC, 8),
	     false},
	    {"7.1 wide and Apple Lossless's", sGetChannelRolesForWAVEMask(0xFF, 8),
	     sGetChannelRolesForOrder(EChannelOrder::kAppleLossless, 8), true},
	    {"octagonal and 7.1", sGetChannelRolesForWAVEMask(0x737, 8), sGetChannelRolesForWAVEMask(0x63F, 8), false},
	    {"mono of any place", sGetChannelRolesForWAVEMask(0x1, 1), sGetChannelRolesForLayout(0x0001), true},
	    {"matrix stereo", sGetChannelRolesForLayout(0x0302), sGetChannelRolesForLayout(0x0002), true},
	    {"centre and LFE", sGetChannelRolesForLayout(0x0102), sGetChannelRolesForLayout(0x0002), false},
	    // One pair of any place is stereo.
	    {"surround pair", sGetChannelRolesForLayout(0x0202), sGetChannelRolesForLayout(0x0002), true},
	    {"side pair", sGetChannelRolesForWAVEMask(0x600, 2), sGetChannelRolesForLayout(0x0002), true},
	    {"pair beside the centre", sGetChannelRolesForWAVEMask(0xC0, 2), sGetChannelRolesForWAVEMask(0x30, 2), true},
	    {"a left and another right", sGetChannelRolesForWAVEMask(0x201, 2), sGetChannelRolesForLayout(0x0002),
	     false},
	    // A word of unspecified order states no places.
	    {"four of no place", sGetChannelRolesForLayout(0x0004), sGetChannelRolesForLayout(0x0004), false},
	    {"FLAC's and Vorbis's 7", sGetChannelRolesForOrder(EChannelOrder::kFLAC, 7),
	     sGetChannelRolesForOrder(EChannelOrder::kVorbis, 7), true},
	    {"counts differ", sGetChannelRolesForLayout(0x0106), sGetChannelRolesForLayout(0x0107), false},
	    {"unknown", SChannelRoles(), SChannelRoles(), false},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(sHaveSamePlaces(testCase.mFirst, testCase.mSecond), testCase.mSame);
		EXPECT_EQ(sHaveSamePlaces(testCase.mSecond, testCase.mFirst), testCase.mSame);
	}
}

TEST(ChannelRoles, FormatsFixTheirOrderForEachCount) {
	struct SCase {
		EChannelOrder mOrder;
		UInt32 mCount;
		const char* mText;
		UInt16 mLayout;
	};
	const SCase cases[] = {
	    // WAVE files without a mask: 5.1 and 7.1, as readers take them; other
	    // counts state no places.
	    {EChannelOrder::kWAVE, 2, "L R", 0x0002},
	    {EChannelOrder::kWAVE, 3, "", 0x0003},
	    {EChannelOrder::kWAVE, 4, "", 0x0004},
	    {EChannelOrder::kWAVE, 5, "", 0x0005},
	    {EChannelOrder::kWAVE, 6, "L R C LFE Ls Rs", 0x0106},
	    {EChannelOrder::kWAVE, 7, "", 0x0007},
	    {EChannelOrder::kWAVE, 8, "L R C LFE Rls Rrs Ls Rs", 0x0008},
	    {EChannelOrder::kFLAC, 4, "L R Ls Rs", 0x0504},
	    {EChannelOrder::kFLAC, 7, "L R C LFE Cs Ls Rs", 0x0007},
	    {EChannelOrder::kFLAC, 8, "L R C LFE Rls Rrs Ls Rs", 0x0008},
	    {EChannelOrder::kVorbis, 3, "L C R", 0x0503},
	    {EChannelOrder::kVorbis, 6, "L C R Ls Rs LFE", 0x0306},
	    {EChannelOrder::kVorbis, 8, "L C R Ls Rs Rls Rrs LFE", 0x0008},
	    {EChannelOrder::kAppleLossless, 7, "C L R Ls Rs Cs LFE", 0x0207},
	    {EChannelOrder::kAppleLossless, 8, "C Lc Rc L R Ls Rs LFE", 0x0208},
	    {EChannelOrder::kAAC, 8, "C Ls Rs L R Rls Rrs LFE", 0x0208},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testing::Message() << int(testCase.mOrder) << " " << testCase.mCount);
		EXPECT_EQ(sText(sGetChannelRolesForOrder(testCase.mOrder, testCase.mCount)), testCase.mText);
		EXPECT_EQ(sGetLayoutForOrder(testCase.mOrder, testCase.mCount), testCase.mLayout);
	}
	EXPECT_FALSE(sGetChannelRolesForOrder(EChannelOrder::kFLAC, 9).isKnown());
	EXPECT_EQ(sGetLayoutForOrder(EChannelOrder::kFLAC, 9), 9);
	// AAC's element order: the centre, the front pairs, the side, back pairs.
	EXPECT_EQ(sText(sGetChannelRolesInElementOrder(sGetChannelRolesForWAVEMask(0x737, 8))), "C L R Ls Rs Rls Rrs Cs");
	EXPECT_FALSE(sGetChannelRolesInElementOrder(sGetChannelRolesForWAVEMask(0x803, 3)).isKnown());
}

TEST(ChannelRoles, TracksKeepTheRolesAReaderFoundAndStoreThem) {
	SChannelRoles sixZero = sGetChannelRolesForWAVEMask(0x707, 6);
	EXPECT_EQ(SChannelRoles::fromPacked(sixZero.getPacked()), sixZero);
	EXPECT_FALSE(SChannelRoles::fromPacked(0).isKnown());
	// A role out of range, or a gap before another channel, is no layout.
	EXPECT_FALSE(SChannelRoles::fromPacked(0xFF).isKnown());
	EXPECT_FALSE(SChannelRoles::fromPacked(0x0100).isKnown());

	CAudioTrackMediaInfo track(nullptr);
	track.setChannels(6);
	track.setChannelRoles(sixZero);
	EXPECT_EQ(track.getChannelRoles(), sixZero);
	EXPECT_TRUE(track.hasOwnChannelRoles());
	CAudioTrackMediaInfo copy(nullptr);
	copy = track;
	EXPECT_EQ(copy.getChannelRoles(), sixZero);
	// Roles of another count are not kept; a new word forgets them; a word
	// of unspecified order has none.
	track.setChannelRoles(sGetChannelRolesForLayout(0x0107));
	EXPECT_FALSE(track.getChannelRoles().isKnown());
	copy.setChannels(0x0106);
	EXPECT_FALSE(copy.hasOwnChannelRoles());
	track.setChannels(EChannelOrder::kFLAC, 8);
	EXPECT_EQ(track.getChannels(), 8);
	EXPECT_EQ(track.getChannelRoles(), sGetChannelRolesForOrder(EChannelOrder::kFLAC, 8));
}

} // namespace

} // namespace ChannelRolesTests
