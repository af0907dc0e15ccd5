// Every channel keeps its role through a conversion, as one table: sources of
// every family in every layout from mono to eight channels, each converted by
// the batch processor into every destination. Each source channel carries a
// tone of its own (70 Hz in a low-frequency channel); ffmpeg decodes each
// output, and each tone must be found once, at its level, in the output
// channel whose role is the source channel's, or the destination must refuse
// the source with its sentence and write nothing. Channels whose places the
// source does not state must keep their order, never land in a place that
// keeps only low frequencies, and WAVE and AIFF outputs must name no places
// for them.
//
// What is expected comes from a small model of the formats below: the roles
// of a WAVE channel mask, the order each format fixes for a channel count,
// and which roles are the same place. A back pair in a layout with no side
// pair is the same place as a side pair (5.1 written with its surround pair
// at the back or at the sides is one 5.1); one pair alone is stereo.
#include "CAIFFMediaFile.h"
#include "CAudioCodecRegistry.h"
#include "CAUMediaFile.h"
#include "CFLACAudioCodec.h"
#include "CFLACMediaFile.h"
#include "CMP3MediaFile.h"
#include "CMP4MediaFile.h"
#include "COggMediaFile.h"
#include "CSD2MediaFile.h"
#include "CVorbisAudioCodec.h"
#include "CWAVEMediaFile.h"
#include "CWAVEMediaFileSettings.h"
#include "SBatchConversionTest.h"
#include "SFFmpegDecoding.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetProcessorChannelRolesTests {

namespace {

// The roles, numbered as the bits of a WAVE channel mask (and of ffmpeg's
// native layouts) are.
enum ERole : int {
	kFL,
	kFR,
	kFC,
	kLFE,
	kBL,
	kBR,
	kFLC,
	kFRC,
	kBC,
	kSL,
	kSR,
	kTC,
	kTFL,
	kTFC,
	kTFR,
	kTBL,
	kTBC,
	kTBR,
	kRoleCount,
	// The second pair of AAC's 7.1 (below): not a mask bit.
	kAACExtraLeft = 100,
	kAACExtraRight,
};

const char* const kRoleNames[kRoleCount] = {"FL", "FR", "FC",  "LFE", "BL",  "BR",  "FLC", "FRC", "BC",
                                            "SL", "SR", "TC",  "TFL", "TFC", "TFR", "TBL", "TBC", "TBR"};

// The roles of a file's channels in their order.
using SRoles = std::vector<int>;

std::string sRoleName(int role) {
	if ((role >= 0) && (role < kRoleCount))
		return kRoleNames[role];
	if (role == kAACExtraLeft)
		return "AAC 7.1 second left";
	if (role == kAACExtraRight)
		return "AAC 7.1 second right";
	return "no role";
}

std::string sRolesText(const SRoles& roles) {
	std::string text;
	for (int role : roles)
		text += (text.empty() ? "" : " ") + sRoleName(role);
	return text;
}

UInt32 sMaskOfRoles(const SRoles& roles) {
	UInt32 mask = 0;
	for (int role : roles)
		if ((role >= 0) && (role < kRoleCount))
			mask |= 1u << role;
	return mask;
}

// ffmpeg's layouts by name, as "ffmpeg -layouts" lists them.
struct SNamedLayout {
	const char* mName;
	SRoles mRoles;
};

const SNamedLayout kFFmpegLayouts[] = {
    {"mono", {kFC}},
    {"stereo", {kFL, kFR}},
    {"2.1", {kFL, kFR, kLFE}},
    {"3.0", {kFL, kFR, kFC}},
    {"3.0(back)", {kFL, kFR, kBC}},
    {"4.0", {kFL, kFR, kFC, kBC}},
    {"quad", {kFL, kFR, kBL, kBR}},
    {"quad(side)", {kFL, kFR, kSL, kSR}},
    {"3.1", {kFL, kFR, kFC, kLFE}},
    {"5.0", {kFL, kFR, kFC, kBL, kBR}},
    {"5.0(side)", {kFL, kFR, kFC, kSL, kSR}},
    {"4.1", {kFL, kFR, kFC, kLFE, kBC}},
    {"5.1", {kFL, kFR, kFC, kLFE, kBL, kBR}},
    {"5.1(side)", {kFL, kFR, kFC, kLFE, kSL, kSR}},
    {"6.0", {kFL, kFR, kFC, kBC, kSL, kSR}},
    {"6.0(front)", {kFL, kFR, kFLC, kFRC, kSL, kSR}},
    {"hexagonal", {kFL, kFR, kFC, kBL, kBR, kBC}},
    {"6.1", {kFL, kFR, kFC, kLFE, kBC, kSL, kSR}},
    {"6.1(back)", {kFL, kFR, kFC, kLFE, kBL, kBR, kBC}},
    {"6.1(front)", {kFL, kFR, kLFE, kFLC, kFRC, kSL, kSR}},
    {"7.0", {kFL, kFR, kFC, kBL, kBR, kSL, kSR}},
    {"7.0(front)", {kFL, kFR, kFC, kFLC, kFRC, kSL, kSR}},
    {"7.1", {kFL, kFR, kFC, kLFE, kBL, kBR, kSL, kSR}},
    {"7.1(wide)", {kFL, kFR, kFC, kLFE, kBL, kBR, kFLC, kFRC}},
    {"7.1(wide-side)", {kFL, kFR, kFC, kLFE, kFLC, kFRC, kSL, kSR}},
    {"octagonal", {kFL, kFR, kFC, kBL, kBR, kBC, kSL, kSR}},
};

// The roles of a layout as ffmpeg names it: a name above, or its channels
// joined by "+", alone ("FL+FR+TC") or after the count ("3 channels
// (FL+FR+TC)"); nothing when it names none.
std::optional<SRoles> sRolesOfFFmpegLayout(const std::string& name) {
	for (const SNamedLayout& layout : kFFmpegLayouts)
		if (name == layout.mName)
			return layout.mRoles;
	std::string channels = name;
	size_t open = name.find('(');
	if ((open != std::string::npos) && name.ends_with(")"))
		channels = name.substr(open + 1, name.size() - open - 2);
	SRoles roles;
	std::istringstream parts(channels);
	std::string part;
	while (std::getline(parts, part, '+')) {
		const char* const* found = std::find(std::begin(kRoleNames), std::end(kRoleNames), part);
		if (found == std::end(kRoleNames))
			return std::nullopt;
		roles.push_back(int(found - std::begin(kRoleNames)));
	}
	if (roles.empty())
		return std::nullopt;
	return roles;
}

// The place a role stands for in a layout: a back pair with no side pair
// beside it is the surround pair, the same place as a side pair.
int sCanonicalRole(int role, UInt32 layoutMask) {
	if ((role == kBL) && ((layoutMask & (1u << kSL)) == 0))
		return kSL;
	if ((role == kBR) && ((layoutMask & (1u << kSR)) == 0))
		return kSR;
	return role;
}

// The places of a layout's channels in their order. One channel is mono,
// whatever it is called; one left and right pair alone is stereo, whatever
// its place.
SRoles sCanonicalRoles(const SRoles& roles) {
	if (roles.size() == 1)
		return {kFC};
	const std::pair<int, int> kStereoPairs[] = {{kFL, kFR}, {kSL, kSR}, {kBL, kBR}, {kFLC, kFRC}};
	for (const auto& [left, right] : kStereoPairs)
		if ((roles.size() == 2) && (roles[0] == left) && (roles[1] == right))
			return {kFL, kFR};
	UInt32 mask = sMaskOfRoles(roles);
	SRoles canonical;
	for (int role : roles)
		canonical.push_back(sCanonicalRole(role, mask));
	return canonical;
}

UInt32 sCanonicalSet(const SRoles& roles) {
	return sMaskOfRoles(sCanonicalRoles(roles));
}

// The layouts a WAVE file without a mask states, as sox marks such files
// and ffmpeg reads them: mono, stereo, 5.1 and 7.1; no places for other
// counts.
SRoles sPlainWAVELayout(size_t count) {
	switch (count) {
	case 1:
		return {kFC};
	case 2:
		return {kFL, kFR};
	case 6:
		return {kFL, kFR, kFC, kLFE, kBL, kBR};
	case 8:
		return {kFL, kFR, kFC, kLFE, kBL, kBR, kSL, kSR};
	default:
		return {};
	}
}

// The order each format fixes for a channel count.
SRoles sFLACOrder(size_t count) {
	static const std::vector<SRoles> kOrders = {{kFC},
	                                            {kFL, kFR},
	                                            {kFL, kFR, kFC},
	                                            {kFL, kFR, kBL, kBR},
	                                            {kFL, kFR, kFC, kBL, kBR},
	                                            {kFL, kFR, kFC, kLFE, kBL, kBR},
	                                            {kFL, kFR, kFC, kLFE, kBC, kSL, kSR},
	                                            {kFL, kFR, kFC, kLFE, kBL, kBR, kSL, kSR}};
	return kOrders.at(count - 1);
}

SRoles sVorbisOrder(size_t count) {
	static const std::vector<SRoles> kOrders = {{kFC},
	                                            {kFL, kFR},
	                                            {kFL, kFC, kFR},
	                                            {kFL, kFR, kBL, kBR},
	                                            {kFL, kFC, kFR, kBL, kBR},
	                                            {kFL, kFC, kFR, kBL, kBR, kLFE},
	                                            {kFL, kFC, kFR, kSL, kSR, kBC, kLFE},
	                                            {kFL, kFC, kFR, kSL, kSR, kBL, kBR, kLFE}};
	return kOrders.at(count - 1);
}

SRoles sAppleLosslessOrder(size_t count) {
	static const std::vector<SRoles> kOrders = {{kFC},
	                                            {kFL, kFR},
	                                            {kFC, kFL, kFR},
	                                            {kFC, kFL, kFR, kBC},
	                                            {kFC, kFL, kFR, kBL, kBR},
	                                            {kFC, kFL, kFR, kBL, kBR, kLFE},
	                                            {kFC, kFL, kFR, kBL, kBR, kBC, kLFE},
	                                            {kFC, kFLC, kFRC, kFL, kFR, kBL, kBR, kLFE}};
	return kOrders.at(count - 1);
}

bool sSamePlaces(const SRoles& roles, const SRoles& order) {
	return (roles.size() == order.size()) && (sCanonicalSet(roles) == sCanonicalSet(order));
}

// The destinations, each with the rule that says which sources it writes.
// kPlainWAVE: the WAVE forms of the companded and ADPCM codecs, whose
// format chunk states a layout by its channel count alone.
enum class EDestination {
	kWAVE,
	kPlainWAVE,
	kAIFF,
	kAU,
	kSD2,
	kFLAC,
	kOggFLAC,
	kVorbis,
	kAAC,
	kAACLowDelay,
	kAppleLossless,
	kMP3
};

struct SRoleDestination {
	SDestination mDestination;
	EDestination mKind;
	bool mLossy = false;
};

const SRoleDestination kDestinations[] = {
    {{"WAVE", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".wav"}, EDestination::kWAVE},
    {{"AIFF", CAIFFMediaFile::kFileTypeAIFF, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".aif"}, EDestination::kAIFF},
    {{"AU", CAUMediaFile::kFileType, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".au"}, EDestination::kAU},
    {{"SD2", CSD2MediaFile::kFileType, CAudioTrackMediaInfo::kCodecTypeIDPCM, ".sd2"}, EDestination::kSD2},
    {{"FLAC", CFLACMediaFile::kFileType, CFLACAudioCodec::kCodecID, ".flac"}, EDestination::kFLAC},
    {{"OggFLAC", COggMediaFile::kFileType, CFLACAudioCodec::kCodecID, ".ogg"}, EDestination::kOggFLAC},
    {{"Vorbis", COggMediaFile::kFileType, CVorbisAudioCodec::kCodecID, ".ogg"}, EDestination::kVorbis, true},
    {{"AAC", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowComplexity, ".m4a"}, EDestination::kAAC, true},
    {{"AACLowDelay", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowDelay, ".m4a"},
     EDestination::kAACLowDelay, true},
    {{"AppleLossless", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAppleLossless, ".m4a"},
     EDestination::kAppleLossless},
    {{"MP3", CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::kCodecIDLAME, ".mp3"}, EDestination::kMP3, true},
    {{"ALawWAVE", CWAVEMediaFile::kFileTypeWAVE, sFourCharCode("alaw"), ".wav"}, EDestination::kPlainWAVE, true},
    {{"MuLawWAVE", CWAVEMediaFile::kFileTypeWAVE, sFourCharCode("ulaw"), ".wav"}, EDestination::kPlainWAVE, true},
    {{"IMAADPCMWAVE", CWAVEMediaFile::kFileTypeWAVE, CAudioCodecRegistry::getWAVEFormatCodecID(0x0011), ".wav"},
     EDestination::kPlainWAVE, true},
};

const SRoleDestination& sTableDestination(const std::string& name) {
	for (const SRoleDestination& destination : kDestinations)
		if (name == destination.mDestination.mName)
			return destination;
	ADD_FAILURE() << "no destination " << name;
	return kDestinations[0];
}

bool sIsStereo(const SRoles& roles) {
	return (roles.size() == 1) || sSamePlaces(roles, {kFL, kFR});
}

// Whether the destination writes a source of these roles; it refuses the
// others.
bool sWrites(EDestination destination, const SRoles& roles) {
	size_t count = roles.size();
	switch (destination) {
	case EDestination::kWAVE:
	case EDestination::kAIFF:
	case EDestination::kAU:
	case EDestination::kSD2:
		return true;
	case EDestination::kPlainWAVE:
		// The layouts its count states, and any of the counts that state
		// none.
		return sPlainWAVELayout(count).empty() || sSamePlaces(roles, sPlainWAVELayout(count));
	case EDestination::kFLAC:
	case EDestination::kOggFLAC:
		return sSamePlaces(roles, sFLACOrder(count));
	case EDestination::kVorbis:
		return sSamePlaces(roles, sVorbisOrder(count));
	case EDestination::kAppleLossless:
		return sSamePlaces(roles, sAppleLosslessOrder(count));
	case EDestination::kAAC: {
		// The standard channel configurations (7.1 is ffmpeg's, with a side
		// and a back pair), and any other layout whose program
		// configuration element libavcodec's encoder writes with every
		// channel at its place. Its elements for the layouts below put the
		// LFE channel in a full-range element, or a front pair at the sides,
		// so those layouts are refused.
		if ((count == 8) ? sSamePlaces(roles, *sRolesOfFFmpegLayout("7.1"))
		                 : ((count != 7) && sSamePlaces(roles, sAppleLosslessOrder(count))))
			return true;
		const std::string kMisplacedByTheEncoder[] = {"4.1",       "5.1(side)",  "6.1",       "6.1(back)",     "6.1(front)",
		                                              "6.0(front)", "7.0(front)", "7.1(wide)", "7.1(wide-side)"};
		return std::any_of(std::begin(kFFmpegLayouts), std::end(kFFmpegLayouts), [&](const SNamedLayout& layout) {
			return sSamePlaces(roles, layout.mRoles) &&
			       (std::find(std::begin(kMisplacedByTheEncoder), std::end(kMisplacedByTheEncoder), layout.mName) ==
			        std::end(kMisplacedByTheEncoder));
		});
	}
	case EDestination::kAACLowDelay:
		// AAC's own 7.1 only: a pair beside the centre has no place in it.
		return sIsStereo(roles) || sSamePlaces(roles, *sRolesOfFFmpegLayout("5.1")) ||
		       sSamePlaces(roles, *sRolesOfFFmpegLayout("7.1"));
	case EDestination::kMP3:
		return sIsStereo(roles);
	}
	return false;
}

// The layout a destination that fixes its order for a count takes channels
// of no stated place in (they keep their order); empty for the containers
// and FLAC, which then state no layout.
SRoles sFixedOrder(EDestination destination, size_t count) {
	switch (destination) {
	case EDestination::kFLAC:
	case EDestination::kOggFLAC:
		// More channels are written with a channel mask comment of 0.
		return (count <= 2) ? sFLACOrder(count) : SRoles();
	case EDestination::kVorbis:
		return sVorbisOrder(count);
	case EDestination::kAAC:
	case EDestination::kAACLowDelay:
		return ((count == 7) || (count == 8)) ? SRoles() : sAppleLosslessOrder(count);
	case EDestination::kAppleLossless:
		return sAppleLosslessOrder(count);
	default:
		return {};
	}
}

// Whether the destination writes count channels whose places the source
// does not state: the containers and the lossless formats always, but a
// plain WAVE format chunk where its count states 5.1 or 7.1; the others
// where their layout for the count has no place that keeps only low
// frequencies (AAC's LFE element; Vorbis's sixth of six channels, which
// libvorbis low-passes) and they have a layout of that count.
bool sWritesUnstated(EDestination destination, size_t count) {
	switch (destination) {
	case EDestination::kVorbis:
		return count != 6;
	case EDestination::kPlainWAVE:
		return (count <= 2) || sPlainWAVELayout(count).empty();
	case EDestination::kAAC:
		return (count >= 3) && (count <= 5);
	case EDestination::kAACLowDelay:
	case EDestination::kMP3:
		return false;
	default:
		return true;
	}
}

// The source families, each made by ffmpeg, but for sox's own WAVE files.
enum class EFamily { kWAVE, kPlainWAVE, kAIFF, kFLAC, kVorbis, kAAC, kAppleLossless, kSoxWAVE, kAU };

// ffmpeg's mask, kept in a WAVE source.
constexpr UInt32 kFFmpegMask = 0xFFFFFFFF;

// One source. ffmpeg is given the layout and, one after the other, a tone
// for each of the roles (or, without roles, for each channel of the layout
// in its order); its encoder puts them where the format wants them. Where
// the file states its layout in a way ffmpeg does not write, the roles are
// those the file states, in its order:
// - AIFF: the channels are written in the roles' order and the file's
//   layout chunk is replaced by one of the tag given (N << 16 | count), or
//   of a channel bitmap, or of a description list of the labels given;
// - a plain WAVE file (no channel mask) is ffmpeg's extensible one with its
//   format chunk made plain: it states 5.1 and 7.1 in the order of their
//   mask bits, and no places for other counts;
// - a WAVE file given a mask has ffmpeg's mask replaced by it; its channels
//   have the places of its first bits, none when it has fewer bits than
//   channels;
// - ffmpeg's AAC encoder fills the elements of its program configuration
//   element with the channels in the order it is given them, whatever the
//   element's place: the roles are the element's, in its order.
// A source that states no places (mStatesNoPlaces) has its channels taken
// in their order; its layout only chooses the tones (full range but for an
// LFE role).
struct SRoleSource {
	const char* mName;
	EFamily mFamily;
	const char* mFFmpegLayout;
	SRoles mRoles = {};
	UInt32 mAIFFLayoutTag = 0;
	bool mStatesNoPlaces = false;
	std::vector<UInt32> mAIFFLabels = {};
	UInt32 mWAVEMask = kFFmpegMask;
};

// gtest names a failing case's source by its name.
[[maybe_unused]] void PrintTo(const SRoleSource& source, std::ostream* stream) {
	*stream << source.mName;
}

// AIFF layout tags: N in the high 16 bits, the count in the low ones; a
// channel bitmap takes the tag of N = 1 and the mask beside it.
constexpr UInt32 sTag(UInt32 layout, UInt32 count) {
	return (layout << 16) | count;
}
constexpr UInt32 kAIFFBitmapTag = 1u << 16;

// The roles of the source's channels in their order: those that choose
// their tones.
SRoles sSourceRoles(const SRoleSource& source) {
	if (!source.mRoles.empty())
		return source.mRoles;
	return *sRolesOfFFmpegLayout(source.mFFmpegLayout);
}

// The roles the source file states for its channels; nothing when it
// states no places.
std::optional<SRoles> sStatedRoles(const SRoleSource& source) {
	if (source.mStatesNoPlaces)
		return std::nullopt;
	SRoles roles = sSourceRoles(source);
	if (source.mFamily == EFamily::kPlainWAVE)
		roles = sPlainWAVELayout(roles.size());
	else if ((source.mFamily == EFamily::kWAVE) && (source.mWAVEMask != kFFmpegMask)) {
		size_t count = roles.size();
		roles.clear();
		for (int role = 0; (role < kRoleCount) && (roles.size() < count); role++)
			if ((source.mWAVEMask & (1u << role)) != 0)
				roles.push_back(role);
		if (roles.size() < count)
			roles.clear();
	}
	if (roles.empty())
		return std::nullopt;
	return roles;
}

// The roles of the channels of a stated layout in the order the program
// reads them from the source's format: AAC and Apple Lossless put the
// centre first, then the pairs from the front inwards to the back, the back
// centre, the LFE last (AAC's 7.1 with its side pair second); Vorbis in its
// order; the others in the file's order, as the roles are listed.
SRoles sReadOrder(const SRoleSource& source, const SRoles& stated) {
	switch (source.mFamily) {
	case EFamily::kVorbis:
		return sVorbisOrder(stated.size());
	case EFamily::kAAC:
	case EFamily::kAppleLossless: {
		if ((source.mFamily == EFamily::kAAC) && (std::string(source.mFFmpegLayout) == "7.1"))
			return {kFC, kSL, kSR, kFL, kFR, kBL, kBR, kLFE};
		const int kRanks[] = {kFC, kFLC, kFRC, kFL, kFR, kSL, kSR, kBL, kBR, kBC, kLFE};
		SRoles ordered;
		for (int role : kRanks)
			if (std::find(stated.begin(), stated.end(), role) != stated.end())
				ordered.push_back(role);
		return ordered;
	}
	default:
		return stated;
	}
}

// Whether the destination writes the source; it refuses the others.
bool sWritesSource(EDestination destination, const SRoleSource& source) {
	std::optional<SRoles> stated = sStatedRoles(source);
	return stated ? sWrites(destination, *stated) : sWritesUnstated(destination, sSourceRoles(source).size());
}

const char* sExtension(EFamily family) {
	switch (family) {
	case EFamily::kWAVE:
	case EFamily::kPlainWAVE:
	case EFamily::kSoxWAVE:
		return ".wav";
	case EFamily::kAIFF:
		return ".aif";
	case EFamily::kFLAC:
		return ".flac";
	case EFamily::kVorbis:
		return ".ogg";
	case EFamily::kAAC:
	case EFamily::kAppleLossless:
		return ".m4a";
	case EFamily::kAU:
		return ".au";
	}
	return "";
}

std::string sFileName(const SRoleSource& source) {
	return std::string(source.mName) + sExtension(source.mFamily);
}

const SRoleSource kSources[] = {
    // Extensible WAVE with the layout's channel mask (mono and stereo as
    // plain WAVE), and masks that name no layout.
    {"WAVE_mono", EFamily::kWAVE, "mono"},
    {"WAVE_stereo", EFamily::kWAVE, "stereo"},
    {"WAVE_2_1", EFamily::kWAVE, "2.1"},
    {"WAVE_3_0", EFamily::kWAVE, "3.0"},
    {"WAVE_3_0_back", EFamily::kWAVE, "3.0(back)"},
    {"WAVE_4_0", EFamily::kWAVE, "4.0"},
    {"WAVE_quad", EFamily::kWAVE, "quad"},
    {"WAVE_quad_side", EFamily::kWAVE, "quad(side)"},
    {"WAVE_3_1", EFamily::kWAVE, "3.1"},
    {"WAVE_5_0", EFamily::kWAVE, "5.0"},
    {"WAVE_5_0_side", EFamily::kWAVE, "5.0(side)"},
    {"WAVE_4_1", EFamily::kWAVE, "4.1"},
    {"WAVE_5_1", EFamily::kWAVE, "5.1"},
    {"WAVE_5_1_side", EFamily::kWAVE, "5.1(side)"},
    {"WAVE_6_0", EFamily::kWAVE, "6.0"},
    {"WAVE_6_0_front", EFamily::kWAVE, "6.0(front)"},
    {"WAVE_hexagonal", EFamily::kWAVE, "hexagonal"},
    {"WAVE_6_1", EFamily::kWAVE, "6.1"},
    {"WAVE_6_1_back", EFamily::kWAVE, "6.1(back)"},
    {"WAVE_6_1_front", EFamily::kWAVE, "6.1(front)"},
    {"WAVE_7_0", EFamily::kWAVE, "7.0"},
    {"WAVE_7_0_front", EFamily::kWAVE, "7.0(front)"},
    {"WAVE_7_1", EFamily::kWAVE, "7.1"},
    {"WAVE_7_1_wide", EFamily::kWAVE, "7.1(wide)"},
    {"WAVE_7_1_wide_side", EFamily::kWAVE, "7.1(wide-side)"},
    {"WAVE_octagonal", EFamily::kWAVE, "octagonal"},
    {"WAVE_FL_FR_TC", EFamily::kWAVE, "FL+FR+TC"},
    {"WAVE_FL_FR_FC_BC_TC", EFamily::kWAVE, "FL+FR+FC+BC+TC"},
    {"WAVE_6_1_back_TC", EFamily::kWAVE, "FL+FR+FC+LFE+BL+BR+BC+TC"},
    // Two channels of another layout than the front pair: one pair of any
    // place is stereo; the centre and LFE are no pair.
    {"WAVE_centre_LFE", EFamily::kWAVE, "FC+LFE"},
    {"WAVE_side_pair", EFamily::kWAVE, "SL+SR"},
    {"WAVE_back_pair", EFamily::kWAVE, "BL+BR"},
    // Masks of other counts than the channels': more bits name the first
    // ones (L R C Rls Rrs of 0x637); a mask of 0 names none.
    {"WAVE_mask_637_5ch", EFamily::kWAVE, "5.0", {}, 0, false, {}, 0x637},
    {"WAVE_mask_0_6ch", EFamily::kWAVE, "6.0", {}, 0, true, {}, 0},
    {"WAVE_mask_0_8ch", EFamily::kWAVE, "octagonal", {}, 0, true, {}, 0},
    // sox's own files: three, five and seven channels with mask 0.
    {"SoxWAVE_3ch", EFamily::kSoxWAVE, "3.0", {}, 0, true},
    {"SoxWAVE_5ch", EFamily::kSoxWAVE, "5.0", {}, 0, true},
    {"SoxWAVE_7ch", EFamily::kSoxWAVE, "7.0", {}, 0, true},
    // WAVE without a mask: 5.1 and 7.1 in the order of their mask bits; no
    // places for other counts, whose every channel carries a full-range
    // tone.
    {"PlainWAVE_3ch", EFamily::kPlainWAVE, "3.0", {}, 0, true},
    {"PlainWAVE_4ch", EFamily::kPlainWAVE, "4.0", {}, 0, true},
    {"PlainWAVE_5ch", EFamily::kPlainWAVE, "5.0", {}, 0, true},
    {"PlainWAVE_6ch", EFamily::kPlainWAVE, "5.1"},
    {"PlainWAVE_7ch", EFamily::kPlainWAVE, "7.0", {}, 0, true},
    {"PlainWAVE_8ch", EFamily::kPlainWAVE, "7.1"},
    // AIFF-C with a layout chunk: the layout named by the tag (its name
    // in the comment), its channels in the tag's order; a surround pair
    // (Ls Rs) beside no rear pair is the back pair, as the tags define it.
    {"AIFF_mono", EFamily::kAIFF, "mono", {kFC}},
    {"AIFF_stereo", EFamily::kAIFF, "stereo", {kFL, kFR}},
    // DVD_4: L R LFE
    {"AIFF_2_1", EFamily::kAIFF, "2.1", {kFL, kFR, kLFE}, sTag(133, 3)},
    // MPEG_3_0_B: C L R
    {"AIFF_3_0", EFamily::kAIFF, "3.0", {kFC, kFL, kFR}, sTag(114, 3)},
    // ITU_2_1: L R Cs
    {"AIFF_3_0_back", EFamily::kAIFF, "3.0", {kFL, kFR, kBC}, sTag(131, 3)},
    // MPEG_4_0_B: C L R Cs
    {"AIFF_4_0", EFamily::kAIFF, "4.0", {kFC, kFL, kFR, kBC}, sTag(116, 4)},
    // Quadraphonic: L R Ls Rs
    {"AIFF_quad", EFamily::kAIFF, "4.0", {kFL, kFR, kBL, kBR}, sTag(108, 4)},
    // DVD_10: L R C LFE
    {"AIFF_3_1", EFamily::kAIFF, "4.0", {kFL, kFR, kFC, kLFE}, sTag(136, 4)},
    // DVD_11: L R C LFE Cs
    {"AIFF_4_1", EFamily::kAIFF, "5.0", {kFL, kFR, kFC, kLFE, kBC}, sTag(137, 5)},
    // MPEG_5_0_D: C L R Ls Rs
    {"AIFF_5_0", EFamily::kAIFF, "5.0", {kFC, kFL, kFR, kBL, kBR}, sTag(120, 5)},
    // MPEG_5_1_C: L C R Ls Rs LFE
    {"AIFF_5_1", EFamily::kAIFF, "5.1", {kFL, kFC, kFR, kBL, kBR, kLFE}, sTag(123, 6)},
    // MPEG_5_1_D: C L R Ls Rs LFE
    {"AIFF_5_1_side", EFamily::kAIFF, "5.1", {kFC, kFL, kFR, kSL, kSR, kLFE}, sTag(124, 6)},
    // AAC_6_0: C L R Ls Rs Cs
    {"AIFF_6_0", EFamily::kAIFF, "5.1", {kFC, kFL, kFR, kBL, kBR, kBC}, sTag(141, 6)},
    // Hexagonal: L R Rls Rrs C Cs
    {"AIFF_hexagonal", EFamily::kAIFF, "5.1", {kFL, kFR, kBL, kBR, kFC, kBC}, sTag(110, 6)},
    // AAC_6_1: C L R Ls Rs Cs LFE
    {"AIFF_6_1", EFamily::kAIFF, "6.1", {kFC, kFL, kFR, kBL, kBR, kBC, kLFE}, sTag(142, 7)},
    // MPEG_6_1_A: L R C LFE Ls Rs Cs
    {"AIFF_6_1_back", EFamily::kAIFF, "6.1", {kFL, kFR, kFC, kLFE, kBL, kBR, kBC}, sTag(125, 7)},
    // AAC_7_0: C L R Ls Rs Rls Rrs
    {"AIFF_7_0", EFamily::kAIFF, "6.1", {kFC, kFL, kFR, kSL, kSR, kBL, kBR}, sTag(143, 7)},
    // AudioUnit_7_0_Front: L R Ls Rs C Lc Rc
    {"AIFF_7_0_front", EFamily::kAIFF, "6.1", {kFL, kFR, kBL, kBR, kFC, kFLC, kFRC}, sTag(148, 7)},
    // MPEG_7_1_C: L R C LFE Ls Rs Rls Rrs
    {"AIFF_7_1", EFamily::kAIFF, "7.1", {kFL, kFR, kFC, kLFE, kSL, kSR, kBL, kBR}, sTag(128, 8)},
    // MPEG_7_1_B: C Lc Rc L R Ls Rs LFE
    {"AIFF_7_1_wide", EFamily::kAIFF, "7.1", {kFC, kFLC, kFRC, kFL, kFR, kBL, kBR, kLFE}, sTag(127, 8)},
    // Emagic_Default_7_1: L R Ls Rs C LFE Lc Rc
    {"AIFF_7_1_wide_Emagic", EFamily::kAIFF, "7.1", {kFL, kFR, kBL, kBR, kFC, kLFE, kFLC, kFRC}, sTag(129, 8)},
    // AAC_Octagonal: C L R Ls Rs Rls Rrs Cs
    {"AIFF_octagonal", EFamily::kAIFF, "7.1", {kFC, kFL, kFR, kSL, kSR, kBL, kBR, kBC}, sTag(144, 8)},
    // Channel bitmaps that name no layout.
    {"AIFF_FL_FR_TC", EFamily::kAIFF, "3.0", {kFL, kFR, kTC}, kAIFFBitmapTag},
    {"AIFF_FL_FR_FC_BC_TC", EFamily::kAIFF, "5.0", {kFL, kFR, kFC, kBC, kTC}, kAIFFBitmapTag},
    // Description lists: labels 1 to 18 are WAVE's mask bits (the surround
    // pair 5, 6 at the back, the surround direct pair 10, 11 at the sides);
    // with the rear surround pair (33, 34) at the back, 5 and 6 play at the
    // sides. A label of no place (400, discrete) leaves every place unstated.
    {"AIFF_labels_Ls_Rs", EFamily::kAIFF, "stereo", {kBL, kBR}, 0, false, {5, 6}},
    {"AIFF_labels_7_1_direct", EFamily::kAIFF, "7.1", {kFL, kFR, kFC, kLFE, kBL, kBR, kSL, kSR}, 0, false,
     {1, 2, 3, 4, 5, 6, 10, 11}},
    {"AIFF_labels_7_1_rear", EFamily::kAIFF, "7.1", {kFL, kFR, kFC, kLFE, kSL, kSR, kBL, kBR}, 0, false,
     {1, 2, 3, 4, 5, 6, 33, 34}},
    {"AIFF_labels_L_R_C_discrete", EFamily::kAIFF, "4.0", {}, 0, true, {1, 2, 3, 400}},
    // No layout chunk: no places.
    {"AIFF_no_layout_5ch", EFamily::kAIFF, "5.0", {}, 0, true},
    {"AIFF_no_layout_6ch", EFamily::kAIFF, "hexagonal", {}, 0, true},
    // FLAC: the layout its order fixes for each count.
    {"FLAC_mono", EFamily::kFLAC, "mono"},
    {"FLAC_stereo", EFamily::kFLAC, "stereo"},
    {"FLAC_3_0", EFamily::kFLAC, "3.0"},
    {"FLAC_quad", EFamily::kFLAC, "quad"},
    {"FLAC_5_0", EFamily::kFLAC, "5.0(side)"},
    {"FLAC_5_1", EFamily::kFLAC, "5.1(side)"},
    {"FLAC_6_1", EFamily::kFLAC, "6.1"},
    {"FLAC_7_1", EFamily::kFLAC, "7.1"},
    // ffmpeg's FLAC of layouts outside FLAC's order: its channels in the
    // order of their mask bits, the mask in a WAVEFORMATEXTENSIBLE_CHANNEL_MASK
    // comment.
    {"FLAC_4_0", EFamily::kFLAC, "4.0"},
    {"FLAC_6_0", EFamily::kFLAC, "6.0"},
    {"FLAC_7_1_wide", EFamily::kFLAC, "7.1(wide)"},
    // Ogg Vorbis: the layout Vorbis I fixes for each count.
    {"Vorbis_mono", EFamily::kVorbis, "mono"},
    {"Vorbis_stereo", EFamily::kVorbis, "stereo"},
    {"Vorbis_3_0", EFamily::kVorbis, "3.0"},
    {"Vorbis_quad", EFamily::kVorbis, "quad"},
    {"Vorbis_5_0", EFamily::kVorbis, "5.0"},
    {"Vorbis_5_1", EFamily::kVorbis, "5.1"},
    {"Vorbis_6_1", EFamily::kVorbis, "6.1"},
    {"Vorbis_7_1", EFamily::kVorbis, "7.1"},
    // AAC in MPEG-4: the standard channel configurations, then program
    // configuration elements. ffmpeg reads its configuration 7 as 7.1.
    {"AAC_mono", EFamily::kAAC, "mono"},
    {"AAC_stereo", EFamily::kAAC, "stereo"},
    {"AAC_3_0", EFamily::kAAC, "3.0"},
    {"AAC_4_0", EFamily::kAAC, "4.0"},
    {"AAC_5_0", EFamily::kAAC, "5.0"},
    {"AAC_5_1", EFamily::kAAC, "5.1"},
    {"AAC_7_1", EFamily::kAAC, "7.1"},
    // Elements: front pair, LFE.
    {"AAC_2_1", EFamily::kAAC, "2.1"},
    // Front pair, back single.
    {"AAC_3_0_back", EFamily::kAAC, "3.0(back)"},
    // Front pair, back pair.
    {"AAC_quad", EFamily::kAAC, "quad"},
    // Front pair, side pair.
    {"AAC_quad_side", EFamily::kAAC, "quad(side)"},
    // Front pair, front single, LFE.
    {"AAC_3_1", EFamily::kAAC, "3.1"},
    // Front pair, front single, side pair.
    {"AAC_5_0_side", EFamily::kAAC, "5.0(side)"},
    // Front pair, front single, back pair, back single.
    {"AAC_hexagonal", EFamily::kAAC, "hexagonal"},
    // Front pair, front single, side pair, back single.
    {"AAC_6_0", EFamily::kAAC, "6.0", {kFL, kFR, kFC, kSL, kSR, kBC}},
    // Front pair, front single, side pair, back pair.
    {"AAC_7_0", EFamily::kAAC, "7.0", {kFL, kFR, kFC, kSL, kSR, kBL, kBR}},
    // ffmpeg's 7.0(front): front pair, front single, side pair, back pair,
    // its front centre pair in the side pair element.
    {"AAC_7_0_front", EFamily::kAAC, "7.0(front)", {kFL, kFR, kFC, kSL, kSR, kBL, kBR}},
    // Front pair, front single, side pair, back pair, back single.
    {"AAC_octagonal", EFamily::kAAC, "octagonal", {kFL, kFR, kFC, kSL, kSR, kBL, kBR, kBC}},
    // ffmpeg's program configuration elements of these layouts have an
    // element at a place this program cannot name (a single channel at the
    // sides, two front pairs), some the LFE channel in a full-range element:
    // they state no places, and their channels keep the stream's order.
    {"AAC_4_1", EFamily::kAAC, "4.1", {}, 0, true},
    {"AAC_5_1_side", EFamily::kAAC, "5.1(side)", {}, 0, true},
    {"AAC_6_0_front", EFamily::kAAC, "6.0(front)", {}, 0, true},
    {"AAC_6_1", EFamily::kAAC, "6.1", {}, 0, true},
    {"AAC_6_1_back", EFamily::kAAC, "6.1(back)", {}, 0, true},
    {"AAC_6_1_front", EFamily::kAAC, "6.1(front)", {}, 0, true},
    {"AAC_7_1_wide", EFamily::kAAC, "7.1(wide)", {}, 0, true},
    {"AAC_7_1_wide_side", EFamily::kAAC, "7.1(wide-side)", {}, 0, true},
    // AU has no layout: mono, stereo, and no places for more channels
    // (ffmpeg writes them in the order of the layout's mask bits).
    {"AU_mono", EFamily::kAU, "mono"},
    {"AU_stereo", EFamily::kAU, "stereo"},
    {"AU_4ch", EFamily::kAU, "4.0", {}, 0, true},
    {"AU_6ch", EFamily::kAU, "5.1", {}, 0, true},
    {"AU_8ch", EFamily::kAU, "7.1", {}, 0, true},
    // Apple Lossless in MPEG-4: the layout its order fixes for each count.
    {"AppleLossless_mono", EFamily::kAppleLossless, "mono"},
    {"AppleLossless_stereo", EFamily::kAppleLossless, "stereo"},
    {"AppleLossless_3_0", EFamily::kAppleLossless, "3.0"},
    {"AppleLossless_4_0", EFamily::kAppleLossless, "4.0"},
    {"AppleLossless_5_0", EFamily::kAppleLossless, "5.0"},
    {"AppleLossless_5_1", EFamily::kAppleLossless, "5.1"},
    {"AppleLossless_6_1", EFamily::kAppleLossless, "6.1(back)"},
    {"AppleLossless_7_1_wide", EFamily::kAppleLossless, "7.1(wide)"},
};

// The tones: 70 Hz in a low-frequency channel, the others 400 Hz, 600 Hz
// and so on in channel order, all at one amplitude. Whole numbers of cycles
// fit the measuring window, so no tone leaks into another's measure.
constexpr double kToneAmplitude = 0.3;
constexpr double kLowFrequencyTone = 70.0;
constexpr UInt32 kSourceRate = 48000;
constexpr double kSourceSeconds = 0.4;

std::vector<double> sTones(const SRoles& roles) {
	std::vector<double> tones;
	double next = 400.0;
	for (int role : roles) {
		if (role == kLFE) {
			tones.push_back(kLowFrequencyTone);
		} else {
			tones.push_back(next);
			next += 200.0;
		}
	}
	return tones;
}

// A tone within this of its level is in its place; in any other channel it
// stays below the floor. Lossy codecs (Vorbis, AAC, MP3, as source or
// destination) move a full-range channel's level by up to about 1.2 dB here;
// Vorbis moves the 70 Hz tone of an LFE by 2 dB, and by 4 dB when it codes
// it twice. A tone out of its place misses it by far more.
constexpr double kLosslessToleranceDecibels = 1.5;
constexpr double kLossyToleranceDecibels = 3.0;
constexpr double kLossyLowFrequencyToleranceDecibels = 6.0;
constexpr double kOtherChannelFloorDecibels = -30.0;

std::string sBigEndian32(UInt32 value) {
	return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string sLittleEndian(UInt32 value, size_t bytes) {
	std::string text;
	for (size_t i = 0; i < bytes; i++)
		text.push_back(char(value >> (8 * i)));
	return text;
}

// The arguments that make ffmpeg write a family, for the channel count.
std::vector<std::string> sEncoding(EFamily family, size_t channels) {
	switch (family) {
	case EFamily::kWAVE:
	case EFamily::kPlainWAVE:
	case EFamily::kSoxWAVE:
		return {"-c:a", "pcm_s16le", "-f", "wav"};
	case EFamily::kAIFF:
		return {"-c:a", "pcm_s16be", "-f", "aiff"};
	case EFamily::kFLAC:
		return {"-c:a", "flac", "-sample_fmt", "s16", "-f", "flac"};
	case EFamily::kVorbis:
		return {"-c:a", "libvorbis", "-q:a", "6", "-f", "ogg"};
	case EFamily::kAAC:
		return {"-c:a", "aac", "-b:a", std::to_string(96 * channels) + "k", "-f", "mp4"};
	case EFamily::kAppleLossless:
		return {"-c:a", "alac", "-sample_fmt", "s16p", "-f", "mp4"};
	case EFamily::kAU:
		return {"-c:a", "pcm_s16be", "-f", "au"};
	}
	return {};
}

// Makes a plain WAVE file of ffmpeg's extensible one: a 16-byte format
// chunk of integer samples, then the same data.
void sMakePlainWAVE(const std::string& path) {
	std::string bytes = sReadFile(path);
	size_t format = bytes.find("fmt ");
	size_t data = bytes.find("data");
	ASSERT_TRUE((format != std::string::npos) && (data != std::string::npos) && (bytes.size() >= format + 24))
	    << path;
	std::string plain = bytes.substr(format + 8, 16);
	plain.replace(0, 2, sLittleEndian(1, 2));
	std::string body = "WAVEfmt " + sLittleEndian(16, 4) + plain + bytes.substr(data);
	sWriteFile(path, "RIFF" + sLittleEndian(UInt32(body.size()), 4) + body);
}

// Replaces the channel mask of ffmpeg's extensible WAVE file.
void sSetWAVEMask(const std::string& path, UInt32 mask) {
	std::string bytes = sReadFile(path);
	size_t format = bytes.find("fmt ");
	// The mask follows the fixed part, cbSize and the valid bits.
	constexpr size_t kMaskOffset = 8 + 20;
	ASSERT_TRUE((format != std::string::npos) && (bytes.size() >= format + kMaskOffset + 4)) << path;
	ASSERT_EQ(UInt8(bytes[format + 8]), 0xFEu) << "ffmpeg wrote no extensible format: " << path;
	bytes.replace(format + kMaskOffset, 4, sLittleEndian(mask, 4));
	sWriteFile(path, bytes);
}

// Makes sox write the source's tones: sox's own WAVE file of the count, which
// is extensible with the mask sox chooses (0 for three, five and seven
// channels).
void sMakeSoxWAVE(const std::string& path, const SRoleSource& source) {
	ASSERT_TRUE(sHasTool("sox")) << "sox makes its own WAVE sources";
	std::vector<std::string> command = {"sox", "-D", "-n", "-r", std::to_string(kSourceRate), "-b", "16",
	                                    "-c", std::to_string(sSourceRoles(source).size()), path,
	                                    "synth", std::to_string(kSourceSeconds)};
	for (double tone : sTones(sSourceRoles(source)))
		command.insert(command.end(), {"sine", std::to_string(int(tone))});
	command.insert(command.end(), {"vol", std::to_string(kToneAmplitude)});
	std::string report;
	ASSERT_EQ(sRunTool(command, "", &report), 0) << report;
}

// Gives ffmpeg's AIFF file the layout chunk of the source: whatever layout
// chunk ffmpeg wrote is dropped, and the source's goes first.
void sSetAIFFLayout(const std::string& path, const SRoleSource& source) {
	std::string bytes = sReadFile(path);
	ASSERT_GE(bytes.size(), 12u);
	ASSERT_EQ(bytes.substr(0, 4), "FORM") << path;
	std::string chunks;
	if (source.mAIFFLayoutTag != 0) {
		UInt32 bitmap = (source.mAIFFLayoutTag == kAIFFBitmapTag) ? sMaskOfRoles(source.mRoles) : 0;
		chunks = "CHAN" + sBigEndian32(12) + sBigEndian32(source.mAIFFLayoutTag) + sBigEndian32(bitmap) +
		         sBigEndian32(0);
	} else if (!source.mAIFFLabels.empty()) {
		// A description list: a label, flags and three coordinates each.
		std::string body = sBigEndian32(0) + sBigEndian32(0) + sBigEndian32(UInt32(source.mAIFFLabels.size()));
		for (UInt32 label : source.mAIFFLabels)
			body += sBigEndian32(label) + std::string(16, '\0');
		chunks = "CHAN" + sBigEndian32(UInt32(body.size())) + body;
	}
	size_t at = 12;
	while (at + 8 <= bytes.size()) {
		UInt32 size = (UInt32(UInt8(bytes[at + 4])) << 24) | (UInt32(UInt8(bytes[at + 5])) << 16) |
		              (UInt32(UInt8(bytes[at + 6])) << 8) | UInt32(UInt8(bytes[at + 7]));
		size_t end = std::min(bytes.size(), at + 8 + size + (size & 1));
		if (bytes.substr(at, 4) != "CHAN")
			chunks += bytes.substr(at, end - at);
		at = end;
	}
	std::string form = bytes.substr(8, 4) + chunks;
	sWriteFile(path, "FORM" + sBigEndian32(UInt32(form.size())) + form);
}

// The folder of this process's sources, each family made once, by one ffmpeg
// run, when a test first needs it.
std::string sSourceFolder(EFamily family) {
	static std::map<EFamily, bool> sMade;
	std::string folder = sTestTemporaryFolder() + "/channel-role-sources";
	if (sMade[family])
		return folder;
	sMade[family] = true;
	std::filesystem::create_directories(folder);
	std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
	std::vector<std::string> outputs;
	size_t input = 0;
	for (const SRoleSource& source : kSources) {
		if (source.mFamily != family)
			continue;
		std::vector<double> tones = sTones(sSourceRoles(source));
		std::string expressions;
		for (double tone : tones)
			expressions += (expressions.empty() ? "" : "|") + std::to_string(kToneAmplitude) + "*sin(2*PI*" +
			               std::to_string(int(tone)) + "*t)";
		command.insert(command.end(), {"-f", "lavfi", "-i",
		                               "aevalsrc=exprs=" + expressions + ":c=" + source.mFFmpegLayout +
		                                   ":s=" + std::to_string(kSourceRate) +
		                                   ":d=" + std::to_string(kSourceSeconds)});
		outputs.push_back("-map");
		outputs.push_back(std::to_string(input++) + ":a");
		std::vector<std::string> encoding = sEncoding(family, tones.size());
		outputs.insert(outputs.end(), encoding.begin(), encoding.end());
		outputs.insert(outputs.end(), {"-fflags", "+bitexact", "-map_metadata", "-1", folder + "/" + sFileName(source)});
	}
	command.insert(command.end(), outputs.begin(), outputs.end());
	std::string report;
	std::vector<std::string> arguments = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
	arguments.insert(arguments.end(), command.begin(), command.end());
	if (family != EFamily::kSoxWAVE) {
		EXPECT_EQ(sRunTool(arguments, "", &report), 0) << report;
	}
	for (const SRoleSource& source : kSources) {
		if (source.mFamily != family)
			continue;
		std::string file = folder + "/" + sFileName(source);
		if (source.mFamily == EFamily::kSoxWAVE)
			sMakeSoxWAVE(file, source);
		else if (source.mFamily == EFamily::kPlainWAVE)
			sMakePlainWAVE(file);
		else if (source.mFamily == EFamily::kAIFF)
			sSetAIFFLayout(file, source);
		else if ((source.mFamily == EFamily::kWAVE) && (source.mWAVEMask != kFFmpegMask))
			sSetWAVEMask(file, source.mWAVEMask);
	}
	return folder;
}

// A reader of the bits of an AudioSpecificConfig, most significant first;
// past the end it reads zeros.
class SBitReader {
public:
	explicit SBitReader(const std::string& bytes) : mBytes(bytes) {}
	UInt32 read(int count) {
		UInt32 value = 0;
		for (int i = 0; i < count; i++, mPosition++) {
			size_t byte = mPosition / 8;
			int bit = (byte < mBytes.size()) ? ((UInt8(mBytes[byte]) >> (7 - (mPosition % 8))) & 1) : 0;
			value = (value << 1) | UInt32(bit);
		}
		return value;
	}

private:
	const std::string& mBytes;
	size_t mPosition = 0;
};

// The roles of the channels of an AAC configuration's program
// configuration element in its order, as its elements' places say: front
// elements from the centre outward (a single is the centre, the first of two
// pairs the pair beside it), a side pair, a back pair and back single, the
// LFE. Nothing when the configuration has a channel configuration instead;
// a channel whose place has no role is kRoleCount.
std::optional<SRoles> sProgramConfigurationRoles(const std::string& config) {
	SBitReader reader(config);
	UInt32 objectType = reader.read(5);
	if (objectType == 31)
		objectType = 32 + reader.read(6);
	if (reader.read(4) == 15)
		(void)reader.read(24);
	if (reader.read(4) != 0)
		return std::nullopt;
	// GASpecificConfig: frame length, core coder (and its delay), extension.
	(void)reader.read(1);
	if (reader.read(1) != 0)
		(void)reader.read(14);
	(void)reader.read(1);
	// program_config_element: tag, object type, rate index, counts.
	(void)reader.read(4 + 2 + 4);
	UInt32 front = reader.read(4);
	UInt32 side = reader.read(4);
	UInt32 back = reader.read(4);
	UInt32 lowFrequency = reader.read(2);
	(void)reader.read(3 + 4);
	for (int mixdown = 0; mixdown < 2; mixdown++)
		if (reader.read(1) != 0)
			(void)reader.read(4);
	if (reader.read(1) != 0)
		(void)reader.read(3);
	auto elements = [&reader](UInt32 count) {
		std::vector<bool> pairs;
		for (UInt32 i = 0; i < count; i++) {
			pairs.push_back(reader.read(1) != 0);
			(void)reader.read(4);
		}
		return pairs;
	};
	std::vector<bool> frontPairs = elements(front);
	std::vector<bool> sidePairs = elements(side);
	std::vector<bool> backPairs = elements(back);
	SRoles roles;
	size_t frontPairCount = size_t(std::count(frontPairs.begin(), frontPairs.end(), true));
	size_t pairsSeen = 0;
	for (bool pair : frontPairs) {
		if (!pair)
			roles.push_back(kFC);
		else if ((frontPairCount == 2) && (pairsSeen++ == 0))
			roles.insert(roles.end(), {kFLC, kFRC});
		else
			roles.insert(roles.end(), {kFL, kFR});
	}
	for (bool pair : sidePairs) {
		if (pair)
			roles.insert(roles.end(), {kSL, kSR});
		else
			roles.push_back(kRoleCount);
	}
	for (bool pair : backPairs) {
		if (pair)
			roles.insert(roles.end(), {kBL, kBR});
		else
			roles.push_back(kBC);
	}
	for (UInt32 i = 0; i < lowFrequency; i++)
		roles.push_back(kLFE);
	return roles;
}

// AIFF layout tags by N (the tag is N << 16 | count) and the roles of their
// channels in their order, as the tags define them. ffmpeg reads a tag as
// its set of roles in the order of their mask bits: it reads MPEG_7_1_A
// (L R C LFE Ls Rs Lc Rc) as FL FR FC LFE FLC FRC SL SR and MPEG_6_1_A
// (L R C LFE Ls Rs Cs) as FL FR FC LFE BC SL SR, so an AIFF output is judged
// by its own layout chunk. A surround pair (Ls Rs) is the back pair unless
// the layout has a rear surround pair (Rls Rrs) or a wide pair (Lw Rw).
struct SAIFFTag {
	UInt32 mLayout;
	SRoles mRoles;
};

const SAIFFTag kAIFFTags[] = {
    {100, {kFC}},
    {101, {kFL, kFR}},
    {102, {kFL, kFR}},
    {108, {kFL, kFR, kBL, kBR}},
    {109, {kFL, kFR, kBL, kBR, kFC}},
    {110, {kFL, kFR, kBL, kBR, kFC, kBC}},
    {111, {kFL, kFR, kBL, kBR, kFC, kBC, kSL, kSR}},
    {113, {kFL, kFR, kFC}},
    {114, {kFC, kFL, kFR}},
    {115, {kFL, kFR, kFC, kBC}},
    {116, {kFC, kFL, kFR, kBC}},
    {117, {kFL, kFR, kFC, kBL, kBR}},
    {118, {kFL, kFR, kBL, kBR, kFC}},
    {119, {kFL, kFC, kFR, kBL, kBR}},
    {120, {kFC, kFL, kFR, kBL, kBR}},
    {121, {kFL, kFR, kFC, kLFE, kBL, kBR}},
    {122, {kFL, kFR, kBL, kBR, kFC, kLFE}},
    {123, {kFL, kFC, kFR, kBL, kBR, kLFE}},
    {124, {kFC, kFL, kFR, kBL, kBR, kLFE}},
    {125, {kFL, kFR, kFC, kLFE, kBL, kBR, kBC}},
    {126, {kFL, kFR, kFC, kLFE, kBL, kBR, kFLC, kFRC}},
    {127, {kFC, kFLC, kFRC, kFL, kFR, kBL, kBR, kLFE}},
    {128, {kFL, kFR, kFC, kLFE, kSL, kSR, kBL, kBR}},
    {129, {kFL, kFR, kBL, kBR, kFC, kLFE, kFLC, kFRC}},
    {131, {kFL, kFR, kBC}},
    {132, {kFL, kFR, kBL, kBR}},
    {133, {kFL, kFR, kLFE}},
    {134, {kFL, kFR, kLFE, kBC}},
    {135, {kFL, kFR, kLFE, kBL, kBR}},
    {136, {kFL, kFR, kFC, kLFE}},
    {137, {kFL, kFR, kFC, kLFE, kBC}},
    {138, {kFL, kFR, kBL, kBR, kLFE}},
    {139, {kFL, kFR, kBL, kBR, kFC, kBC}},
    {140, {kFL, kFR, kSL, kSR, kFC, kBL, kBR}},
    {141, {kFC, kFL, kFR, kBL, kBR, kBC}},
    {142, {kFC, kFL, kFR, kBL, kBR, kBC, kLFE}},
    {143, {kFC, kFL, kFR, kSL, kSR, kBL, kBR}},
    {144, {kFC, kFL, kFR, kSL, kSR, kBL, kBR, kBC}},
    {148, {kFL, kFR, kBL, kBR, kFC, kFLC, kFRC}},
    {149, {kFC, kLFE}},
    {150, {kFL, kFC, kFR}},
    {151, {kFL, kFC, kFR, kBC}},
    {152, {kFL, kFC, kFR, kLFE}},
    {153, {kFL, kFR, kBC, kLFE}},
    {154, {kFL, kFC, kFR, kBC, kLFE}},
};

// The body of an AIFF file's layout chunk; nothing without one.
std::optional<std::string> sAIFFLayoutChunk(const std::string& path) {
	std::string bytes = sReadFile(path);
	size_t at = 12;
	while (at + 8 <= bytes.size()) {
		UInt32 size = (UInt32(UInt8(bytes[at + 4])) << 24) | (UInt32(UInt8(bytes[at + 5])) << 16) |
		              (UInt32(UInt8(bytes[at + 6])) << 8) | UInt32(UInt8(bytes[at + 7]));
		if (bytes.substr(at, 4) == "CHAN")
			return bytes.substr(at + 8, size);
		at += 8 + size + (size & 1);
	}
	return std::nullopt;
}

// The roles an AIFF file's layout chunk names for its channels: a bitmap's
// in the order of its bits, a tag's or a description list's in its order;
// nothing without a chunk or for a tag not above.
std::optional<SRoles> sAIFFLayoutRoles(const std::string& path) {
	std::optional<std::string> chunk = sAIFFLayoutChunk(path);
	if (!chunk)
		return std::nullopt;
	const std::string& body = *chunk;
	auto word = [&body](size_t offset) {
		return (offset + 4 > body.size()) ? 0u
		                                  : (UInt32(UInt8(body[offset])) << 24) | (UInt32(UInt8(body[offset + 1])) << 16) |
		                                        (UInt32(UInt8(body[offset + 2])) << 8) | UInt32(UInt8(body[offset + 3]));
	};
	UInt32 tag = word(0);
	if (tag == kAIFFBitmapTag) {
		SRoles roles;
		for (int role = 0; role < kRoleCount; role++)
			if ((word(4) & (1u << role)) != 0)
				roles.push_back(role);
		return roles;
	}
	if (tag == 0) {
		// A description list: labels 1 to 18 are the mask bits' speakers; 33
		// and 34 the back pair, with 5 and 6 at the sides; others name no
		// place.
		std::vector<UInt32> labels;
		for (UInt32 i = 0; i < word(8); i++)
			labels.push_back(word(12 + (20 * i)));
		bool rear = std::find(labels.begin(), labels.end(), 33u) != labels.end();
		SRoles roles;
		for (UInt32 label : labels) {
			if (rear && ((label == 5) || (label == 6)))
				roles.push_back((label == 5) ? kSL : kSR);
			else if ((label >= 1) && (label <= 18))
				roles.push_back(int(label) - 1);
			else if ((label == 33) || (label == 34))
				roles.push_back((label == 33) ? kBL : kBR);
			else
				return std::nullopt;
		}
		return roles;
	}
	for (const SAIFFTag& row : kAIFFTags)
		if ((sTag(row.mLayout, UInt32(row.mRoles.size()))) == tag)
			return row.mRoles;
	return std::nullopt;
}

// The channel mask of a WAVE file's format chunk; 0 for the plain form.
UInt32 sWAVEChannelMask(const std::string& path) {
	std::string bytes = sReadFile(path);
	size_t format = bytes.find("fmt ");
	if ((format == std::string::npos) || (bytes.size() < format + 32) || (UInt8(bytes[format + 8]) != 0xFE) ||
	    (UInt8(bytes[format + 9]) != 0xFF))
		return 0;
	UInt32 mask = 0;
	for (size_t i = 0; i < 4; i++)
		mask |= UInt32(UInt8(bytes[format + 28 + i])) << (8 * i);
	return mask;
}

// The places a WAVE file states for its channels, as its readers (sox,
// ffmpeg when it may guess, this program) take them: the plain form's by
// its channel count (5.1 for six channels, 7.1 for eight), the extensible
// form's by its mask (its first bits; none when it has fewer bits than
// channels); nothing where it states none.
std::optional<SRoles> sWAVEStatedRoles(const std::string& path) {
	std::string bytes = sReadFile(path);
	size_t format = bytes.find("fmt ");
	if ((format == std::string::npos) || (bytes.size() < format + 12))
		return std::nullopt;
	size_t count = size_t(UInt8(bytes[format + 10])) | (size_t(UInt8(bytes[format + 11])) << 8);
	bool extensible = (UInt8(bytes[format + 8]) == 0xFE) && (UInt8(bytes[format + 9]) == 0xFF);
	SRoles roles;
	if (!extensible) {
		roles = sPlainWAVELayout(count);
	} else {
		UInt32 mask = sWAVEChannelMask(path);
		for (int role = 0; (role < kRoleCount) && (roles.size() < count); role++)
			if ((mask & (1u << role)) != 0)
				roles.push_back(role);
		if (roles.size() < count)
			roles.clear();
	}
	if (roles.empty())
		return std::nullopt;
	return roles;
}

// The value of a FLAC or Ogg FLAC file's WAVEFORMATEXTENSIBLE_CHANNEL_MASK
// comment, which says where its channels play instead of FLAC's order for
// their count (0: nowhere stated); nothing without one. The comment block
// is stored as it is in both: each comment a 32-bit little-endian length
// and "NAME=value".
std::optional<UInt32> sFLACChannelMaskComment(const std::string& path) {
	const std::string kField = "WAVEFORMATEXTENSIBLE_CHANNEL_MASK=";
	std::string bytes = sReadFile(path);
	size_t at = bytes.find(kField);
	if ((at == std::string::npos) || (at < 4))
		return std::nullopt;
	size_t length = size_t(UInt8(bytes[at - 4])) | (size_t(UInt8(bytes[at - 3])) << 8) |
	                (size_t(UInt8(bytes[at - 2])) << 16) | (size_t(UInt8(bytes[at - 1])) << 24);
	if ((length < kField.size()) || (at + length > bytes.size()))
		return std::nullopt;
	return UInt32(std::strtoul(bytes.substr(at + kField.size(), length - kField.size()).c_str(), nullptr, 16));
}

// The roles of a file's channels in the order ffmpeg decodes them: for AIFF
// those its layout chunk names; for WAVE those its format chunk states (a
// plain one of six or eight channels states 5.1 or 7.1, which ffmpeg, told
// not to guess, does not name); none for FLAC whose channel mask comment
// is 0; those of the layout ffmpeg names; for AAC of which ffmpeg names
// none, those its program configuration element names in its order (ffmpeg
// then decodes in that order); none for a file that names no layout. mAAC7
// is set for AAC's channel configuration 7 (ffmpeg's 7.1).
struct SDecodedLayout {
	SRoles mRoles;
	size_t mCount = 0;
	bool mAAC7 = false;
	std::string mSaid;
};

SDecodedLayout sDecodedLayout(const SFFmpegDecoding& decoding, const std::string& file) {
	SDecodedLayout layout;
	bool aac = decoding.mCodec == "aac";
	layout.mSaid = "ffmpeg says " + decoding.mCodec + ", " + decoding.mLayout;
	std::optional<SRoles> named = sRolesOfFFmpegLayout(decoding.mLayout);
	layout.mCount = named ? named->size() : std::strtoul(decoding.mLayout.c_str(), nullptr, 10);
	std::optional<SRoles> chunk = file.ends_with(".aif") ? sAIFFLayoutRoles(file) : std::nullopt;
	bool wave = file.ends_with(".wav");
	std::optional<UInt32> flacMask =
	    (decoding.mCodec == "flac") ? sFLACChannelMaskComment(file) : std::optional<UInt32>();
	if (chunk) {
		layout.mRoles = *chunk;
		layout.mSaid += "; its layout chunk names " + sRolesText(*chunk);
	} else if (wave) {
		std::optional<SRoles> stated = sWAVEStatedRoles(file);
		layout.mRoles = stated.value_or(SRoles());
		layout.mSaid += stated ? "; its format chunk states " + sRolesText(*stated) : "; its format chunk states none";
	} else if (flacMask && (*flacMask == 0)) {
		layout.mSaid += "; its channel mask comment is 0";
	} else if (named) {
		layout.mRoles = *named;
		layout.mAAC7 = aac && (decoding.mLayout == "7.1");
	} else if (std::optional<SRoles> program = aac ? sProgramConfigurationRoles(sAudioSpecificConfig(file))
	                                               : std::nullopt) {
		layout.mRoles = *program;
		layout.mSaid += "; its program configuration element names " + sRolesText(*program);
	} else {
		// One or two channels of no named layout are plain mono and stereo.
		if (layout.mCount <= 2)
			layout.mRoles = sPlainWAVELayout(layout.mCount);
		layout.mSaid += "; no layout named";
	}
	if (!layout.mRoles.empty())
		layout.mCount = layout.mRoles.size();
	return layout;
}

// The places matched between a source and an output: the canonical roles,
// except where one of them is AAC's 7.1. ffmpeg reads channel configuration
// 7 as FL FR FC LFE BL BR SL SR: its BL BR are the surround pair and its
// SL SR the second pair, which holds a 7.1 layout's side pair or a wide
// 7.1's front centre pair. There the other side's second pair becomes the
// AAC's, and its surround pair the AAC's BL BR.
SRoles sMatchedPlaces(const SRoles& roles, bool aac7, bool otherIsAAC7) {
	SRoles places = sCanonicalRoles(roles);
	if (aac7 == otherIsAAC7)
		return places;
	UInt32 mask = sMaskOfRoles(roles);
	bool centrePair = (mask & (1u << kFLC)) != 0;
	for (int& place : places) {
		if (aac7 || !centrePair) {
			if ((place == kSL) && ((mask & (1u << kSL)) != 0) && ((mask & (1u << kBL)) != 0))
				place = kAACExtraLeft;
			else if ((place == kSR) && ((mask & (1u << kSR)) != 0) && ((mask & (1u << kBR)) != 0))
				place = kAACExtraRight;
		} else {
			if (place == kFLC)
				place = kAACExtraLeft;
			else if (place == kFRC)
				place = kAACExtraRight;
			else if (place == kSL)
				place = kBL;
			else if (place == kSR)
				place = kBR;
		}
	}
	return places;
}

double sDecibels(double amplitude) {
	return 20.0 * std::log10(std::max(amplitude, 1e-9) / kToneAmplitude);
}

const SRoleSource* sTableSource(const std::string& name) {
	for (const SRoleSource& source : kSources)
		if (name == source.mName)
			return &source;
	return nullptr;
}

// Conversions of the table's sources.
class SChannelRolesTest : public SBatchConversionTest {
public:
	// The asset of a table source copied into the test's sources; null
	// (with a failure) when it cannot be.
	CMediaAsset* addTableSource(const SRoleSource& source) {
		std::string name = sFileName(source);
		std::filesystem::copy_file(sSourceFolder(source.mFamily) + "/" + name, path("src/" + name),
		                           std::filesystem::copy_options::overwrite_existing);
		return HasFailure() ? nullptr : addSource(name);
	}
};

class CMediaAssetProcessorChannelRolesTest : public SChannelRolesTest,
                                             public testing::WithParamInterface<SRoleSource> {};

std::string sCaseName(const testing::TestParamInfo<SRoleSource>& info) {
	return info.param.mName;
}

// Expects the layout a WAVE, AIFF or FLAC output states: none for channels
// whose places the source does not state (a plain WAVE format chunk of six
// or eight channels states 5.1 or 7.1, and a FLAC stream without a channel
// mask comment of 0 states FLAC's layout of its count beyond stereo); for one
// or two channels the source's own, unless it is plain mono or stereo (a
// centre and LFE pair used to be written as plain stereo, its LFE playing at
// the front right); else the source's places.
void sExpectStatedLayout(const std::optional<SRoles>& stated, size_t count, EDestination destination,
                         const std::string& output) {
	bool plain = stated && (((stated->size() == 1) && ((*stated)[0] == kFC)) ||
	                        ((stated->size() == 2) && ((*stated)[0] == kFL) && ((*stated)[1] == kFR)));
	if ((destination == EDestination::kWAVE) || (destination == EDestination::kPlainWAVE)) {
		std::optional<SRoles> written = sWAVEStatedRoles(output);
		std::string said = "it states " + (written ? sRolesText(*written) : std::string("none"));
		if (!stated) {
			EXPECT_FALSE(written) << "the output states places for channels whose places are not stated; " << said;
		} else if ((destination == EDestination::kWAVE) && plain) {
			EXPECT_EQ(sWAVEChannelMask(output), 0u) << "the output names places";
		} else if ((destination == EDestination::kWAVE) && (stated->size() <= 2)) {
			EXPECT_EQ(sWAVEChannelMask(output), sMaskOfRoles(*stated)) << "the output names other places";
		} else if (written) {
			EXPECT_TRUE(sSamePlaces(*written, *stated)) << "the output states other places; " << said;
		}
	} else if (destination == EDestination::kAIFF) {
		if (!stated) {
			EXPECT_FALSE(sAIFFLayoutChunk(output)) << "the output names places";
		} else if ((stated->size() <= 2) && !plain) {
			EXPECT_EQ(sRolesText(sAIFFLayoutRoles(output).value_or(SRoles())), sRolesText(*stated));
		}
	} else if ((destination == EDestination::kFLAC) || (destination == EDestination::kOggFLAC)) {
		std::optional<UInt32> mask = sFLACChannelMaskComment(output);
		if (!stated && (count > 2)) {
			EXPECT_EQ(mask, std::optional<UInt32>(0)) << "the output states FLAC's layout of " << count << " channels";
		} else if (stated) {
			EXPECT_NE(mask, std::optional<UInt32>(0)) << "the output states no places";
		}
	}
}

// Expects every tone of the source once in the output: in the channel
// whose place is its source channel's, at its level, and in no other.
// Channels of no stated place keep their order: in a layout of no places
// (WAVE, AIFF, AU, Sound Designer II, FLAC) channel for channel, in a format
// that fixes its order at that order's places. AU and Sound Designer II
// hold any layout in the order of its mask bits, whatever order the
// source's format read it in; a plain WAVE format chunk holds the counts
// that state no layout in the source's order.
void sExpectTonesInPlace(const SRoleSource& source, const SRoleDestination& destination, const std::string& output,
                         const SFFmpegDecoding& decoding) {
	bool lossy = destination.mLossy || (source.mFamily == EFamily::kVorbis) || (source.mFamily == EFamily::kAAC);
	auto tolerance = [lossy](int role) {
		if (!lossy)
			return kLosslessToleranceDecibels;
		return (role == kLFE) ? kLossyLowFrequencyToleranceDecibels : kLossyToleranceDecibels;
	};
	SRoles sourceRoles = sSourceRoles(source);
	std::optional<SRoles> stated = sStatedRoles(source);
	size_t count = sourceRoles.size();
	EDestination kind = destination.mKind;
	bool sourceAAC7 = stated && (source.mFamily == EFamily::kAAC) && (std::string(source.mFFmpegLayout) == "7.1");
	SDecodedLayout layout = sDecodedLayout(decoding, output);
	SCOPED_TRACE("source " + (stated ? "roles " + sRolesText(*stated) : std::string("of no stated places")) +
	             "; output: " + layout.mSaid);
	ASSERT_EQ(layout.mCount, count) << "the output has another channel count";
	sExpectStatedLayout(stated, count, kind, output);

	// The output channel each source channel belongs in.
	std::vector<std::optional<size_t>> expected(count);
	SRoles fixedOrder = stated ? SRoles() : sFixedOrder(kind, count);
	bool sourceOrder = (kind == EDestination::kPlainWAVE) && sPlainWAVELayout(count).empty();
	if ((kind == EDestination::kAU) || (kind == EDestination::kSD2) || sourceOrder) {
		SRoles written = stated ? sReadOrder(source, *stated) : SRoles();
		if (!sourceOrder)
			std::sort(written.begin(), written.end());
		SRoles writtenPlaces = sCanonicalRoles(written);
		for (size_t channel = 0; channel < count; channel++) {
			if (!stated) {
				expected[channel] = channel;
				continue;
			}
			auto place = std::find(writtenPlaces.begin(), writtenPlaces.end(), sCanonicalRoles(*stated)[channel]);
			if (place != writtenPlaces.end())
				expected[channel] = size_t(place - writtenPlaces.begin());
		}
	} else if (!stated && fixedOrder.empty()) {
		for (size_t channel = 0; channel < count; channel++)
			expected[channel] = channel;
	} else {
		ASSERT_FALSE(layout.mRoles.empty()) << "the output names no layout";
		const SRoles& places = stated ? *stated : fixedOrder;
		SRoles sourcePlaces = sMatchedPlaces(places, sourceAAC7, layout.mAAC7);
		SRoles outputPlaces = sMatchedPlaces(layout.mRoles, layout.mAAC7, sourceAAC7);
		for (size_t channel = 0; channel < count; channel++) {
			auto place = std::find(outputPlaces.begin(), outputPlaces.end(), sourcePlaces[channel]);
			if (place != outputPlaces.end())
				expected[channel] = size_t(place - outputPlaces.begin());
		}
	}

	const std::vector<float>& samples = decoding.mSamples;
	double rate = decoding.mSampleRate;
	ASSERT_GT(rate, 0.0);
	// A fifth of a second from the tenth of a second on: past the encoders'
	// delay, before the end.
	size_t first = size_t(rate / 10.0);
	size_t frames = size_t(rate / 5.0);
	ASSERT_GE(samples.size() / count, first + frames) << "the output is too short";

	auto roleName = [&layout](size_t outputChannel) {
		return layout.mRoles.empty() ? std::string("channel ") + std::to_string(outputChannel)
		                             : sRoleName(layout.mRoles[outputChannel]);
	};
	std::vector<double> tones = sTones(sourceRoles);
	for (size_t channel = 0; channel < count; channel++) {
		auto level = [&](size_t outputChannel) {
			double power = sTonePower(samples, count, outputChannel, first, frames, tones[channel], rate);
			return sDecibels(2.0 * std::sqrt(std::max(power, 0.0)));
		};
		std::string tone = "the " + std::to_string(int(tones[channel])) + " Hz tone of source channel " +
		                   std::to_string(channel) + " (" +
		                   (stated ? sRoleName((*stated)[channel]) : std::string("no stated place")) + ")";
		// Where it is loudest, to say where it went.
		size_t loudest = 0;
		for (size_t outputChannel = 1; outputChannel < count; outputChannel++)
			if (level(outputChannel) > level(loudest))
				loudest = outputChannel;
		std::string found = "; it is loudest in output channel " + std::to_string(loudest) + " (" +
		                    roleName(loudest) + ") at " + std::to_string(level(loudest)) + " dB";
		if (!expected[channel]) {
			ADD_FAILURE() << tone << " has no place in the output" << found;
			continue;
		}
		size_t into = *expected[channel];
		EXPECT_NEAR(level(into), 0.0, tolerance(sourceRoles[channel]))
		    << tone << " belongs in output channel " << into << " (" << roleName(into) << ")" << found;
		for (size_t outputChannel = 0; outputChannel < count; outputChannel++) {
			if (outputChannel != into) {
				EXPECT_LT(level(outputChannel), kOtherChannelFloorDecibels)
				    << tone << " belongs in output channel " << into << " (" << roleName(into)
				    << ") but is also in output channel " << outputChannel << " (" << roleName(outputChannel) << ")";
			}
		}
	}
}

} // namespace

// Used to go wrong in many ways at once: masks naming no layout were read as
// 5.1 or 7.1, AAC program configuration elements were ignored, MPEG-4
// sources passed their channels on in their stream's order, and three-,
// four-, five- and seven-channel sources kept their own order into FLAC,
// Vorbis, Apple Lossless and AAC; destinations that have no place for a
// source's channels wrote it anyway in some order.
//
// Each source is converted into every destination, one run each; the
// outputs are then decoded by one ffmpeg run. A destination whose checks
// fail is named on its own line ("[ ROW FAILED ] WAVE_hexagonal_to_FLAC").
TEST_P(CMediaAssetProcessorChannelRolesTest, EveryChannelKeepsItsRoleInEveryDestinationOrTheSourceIsRefused) {
	const SRoleSource& source = GetParam();
	std::string name = sFileName(source);
	CMediaAsset* asset = addTableSource(source);
	if (asset == nullptr)
		return;
	const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
	auto failures = [&result] {
		int count = 0;
		for (int i = 0; i < result.total_part_count(); i++)
			count += result.GetTestPartResult(i).failed() ? 1 : 0;
		return count;
	};
	auto noteRow = [&source](const SRoleDestination& destination, int failuresBefore, int failuresAfter) {
		if (failuresAfter > failuresBefore)
			std::printf("[ ROW FAILED ] %s_to_%s\n", source.mName, destination.mDestination.mName);
	};

	struct SWritten {
		const SRoleDestination* mDestination;
		std::string mOutput;
		// Whether the run itself failed a check.
		bool mRunFailed;
	};
	std::vector<SWritten> written;
	for (const SRoleDestination& destination : kDestinations) {
		SCOPED_TRACE(std::string(source.mName) + " to " + destination.mDestination.mName);
		int failuresBefore = failures();
		CMediaAssetArray assets;
		assets.add(asset);
		std::vector<std::string> outputs = run(assets, destination.mDestination);
		if (!sWritesSource(destination.mKind, source)) {
			EXPECT_TRUE(outputs.empty()) << "written where it has no place: " << outputs[0];
			if (mRunFailures.size() != 1) {
				ADD_FAILURE() << "the run lists " << mRunFailures.size() << " refusals, not 1";
			} else {
				std::string reason = sUTF8(mRunFailures[0].mPlainReason);
				EXPECT_EQ(sUTF8(mRunFailures[0].mFileNames), name);
				EXPECT_TRUE(reason.starts_with("cannot be written as ")) << "refused with \"" << reason << "\"";
				// A source of no stated places is refused as one, unless the
				// destination never writes that many channels.
				bool unstated = reason.find("whose places are not stated") != std::string::npos;
				bool count = reason.find("it has " + std::to_string(sSourceRoles(source).size()) + " channels, and") !=
				             std::string::npos;
				EXPECT_TRUE(sStatedRoles(source) ? !unstated : (unstated || count))
				    << "refused with \"" << reason << "\"";
			}
			noteRow(destination, failuresBefore, failures());
			continue;
		}
		for (const CMediaAssetProcessor::SFailure& failure : mRunFailures)
			ADD_FAILURE() << "refused: \"" << sUTF8(failure.mFileNames) << "\" " << sUTF8(failure.mPlainReason);
		for (const std::string& error : mRunErrors)
			ADD_FAILURE() << error;
		if (outputs.size() != 1) {
			ADD_FAILURE() << "no output written";
			noteRow(destination, failuresBefore, failures());
			continue;
		}
		written.push_back({&destination, outputs[0], failures() > failuresBefore});
	}

	std::vector<std::string> readable;
	for (const SWritten& output : written)
		readable.push_back(sFFmpegReadableFile(output.mOutput));
	std::vector<SFFmpegDecoding> decodings = sFFmpegDecodeAll(readable, mFolder);
	for (size_t i = 0; i < written.size(); i++) {
		SCOPED_TRACE(std::string(source.mName) + " to " + written[i].mDestination->mDestination.mName);
		int failuresBefore = failures() - (written[i].mRunFailed ? 1 : 0);
		sExpectTonesInPlace(source, *written[i].mDestination, written[i].mOutput, decodings[i]);
		noteRow(*written[i].mDestination, failuresBefore, failures());
	}
}

INSTANTIATE_TEST_SUITE_P(Table, CMediaAssetProcessorChannelRolesTest, testing::ValuesIn(kSources), sCaseName);

namespace {

class CMediaAssetProcessorChosenLayoutTest : public SChannelRolesTest {};

} // namespace

// Used to go wrong: a layout chosen in the AAC settings did nothing, so that
// four channels of no stated place always went into AAC's own four-channel
// layout and a source's own layout always won. The chosen layout is the
// output's: it says where channels of no stated place play, a source of the
// same places is written in it, and one of other places is refused.
TEST_F(CMediaAssetProcessorChosenLayoutTest, ALayoutChosenInTheAACSettingsIsTheOutputs) {
	const SRoleDestination& aac = kDestinations[7];
	ASSERT_EQ(aac.mKind, EDestination::kAAC);
	struct SCase {
		const char* mSource;
		UInt16 mChosen;
		// What the output is judged as: a source of these places, its tones
		// in their order; none: refused.
		SRoles mPlaces;
		const char* mRefusal = nullptr;
	};
	const SCase cases[] = {
	    {"PlainWAVE_4ch", 0x0504, {kFL, kFR, kBL, kBR}},
	    {"PlainWAVE_4ch", 0x0704, {kFC, kFL, kFR, kBC}},
	    {"PlainWAVE_4ch", 0, {kFC, kFL, kFR, kBC}},
	    {"WAVE_quad", 0x0504, {kFL, kFR, kBL, kBR}},
	    {"WAVE_quad", 0x0704, {},
	     "cannot be written as AAC Low Complexity: it has 4 channels (L R Ls Rs), and the layout chosen in the "
	     "settings, 4 - C L R Cs, has other places"},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(std::string(testCase.mSource) + " chosen " + std::to_string(testCase.mChosen));
		ASSERT_NE(sTableSource(testCase.mSource), nullptr);
		const SRoleSource& source = *sTableSource(testCase.mSource);
		CMediaAssetArray assets;
		assets.add(addTableSource(source));
		mChosenChannels = testCase.mChosen;
		std::vector<std::string> outputs = run(assets, aac.mDestination);
		if (testCase.mRefusal != nullptr) {
			EXPECT_TRUE(outputs.empty());
			ASSERT_EQ(mRunFailures.size(), 1u);
			EXPECT_EQ(sUTF8(mRunFailures[0].mPlainReason), testCase.mRefusal);
			continue;
		}
		for (const CMediaAssetProcessor::SFailure& failure : mRunFailures)
			ADD_FAILURE() << "refused: " << sUTF8(failure.mPlainReason);
		ASSERT_EQ(outputs.size(), 1u);
		std::vector<SFFmpegDecoding> decodings = sFFmpegDecodeAll(outputs, mFolder);
		SRoleSource judged = {source.mName, EFamily::kWAVE, source.mFFmpegLayout, testCase.mPlaces};
		sExpectTonesInPlace(judged, aac, outputs[0], decodings[0]);
	}
}

namespace {

class CMediaAssetProcessorWAVEChannelMaskTest : public SChannelRolesTest {};

} // namespace

// Used to go wrong: the WAVE settings' "include channel mask" changed no
// output. On, plain mono and stereo carry their masks (0x4, 0x3) in the
// extensible form; off, they are written plain. 5.1 carries its mask either
// way, and channels of no stated place carry mask 0.
TEST_F(CMediaAssetProcessorWAVEChannelMaskTest, TheSettingAsksForTheMaskOfPlainMonoAndStereo) {
	struct SCase {
		const char* mSource;
		bool mIncludeChannelMask;
		// The format chunk's tag and mask.
		UInt32 mFormatTag;
		UInt32 mMask;
	};
	const SCase cases[] = {
	    {"WAVE_mono", true, 0xFFFE, 0x4},     {"WAVE_mono", false, 1, 0},
	    {"WAVE_stereo", true, 0xFFFE, 0x3},   {"WAVE_stereo", false, 1, 0},
	    {"WAVE_5_1", true, 0xFFFE, 0x3F},     {"WAVE_5_1", false, 0xFFFE, 0x3F},
	    {"Vorbis_stereo", true, 0xFFFE, 0x3}, {"WAVE_side_pair", false, 0xFFFE, 0x600},
	    {"PlainWAVE_4ch", true, 0xFFFE, 0},   {"WAVE_mask_0_8ch", false, 0xFFFE, 0},
	};
	const SRoleDestination& wave = sTableDestination("WAVE");
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(std::string(testCase.mSource) + (testCase.mIncludeChannelMask ? ", mask asked for" : ""));
		ASSERT_NE(sTableSource(testCase.mSource), nullptr);
		const SRoleSource& source = *sTableSource(testCase.mSource);
		CMediaAssetArray assets;
		assets.add(addTableSource(source));
		CWAVEMediaFileSettings settings;
		settings.setIncludeChannelMask(testCase.mIncludeChannelMask);
		mFileSettings = settings.getData();
		std::vector<std::string> outputs = run(assets, wave.mDestination);
		ASSERT_EQ(outputs.size(), 1u);
		std::string bytes = sReadFile(outputs[0]);
		size_t format = bytes.find("fmt ");
		ASSERT_TRUE((format != std::string::npos) && (bytes.size() >= format + 10));
		EXPECT_EQ(UInt32(UInt8(bytes[format + 8])) | (UInt32(UInt8(bytes[format + 9])) << 8), testCase.mFormatTag);
		EXPECT_EQ(sWAVEChannelMask(outputs[0]), testCase.mMask);
	}
}

namespace {

class CMediaAssetProcessorChainedConversionTest : public SChannelRolesTest {};

} // namespace

// Used to go wrong: an output stated places its source did not, so that the
// program's own next conversion lost a channel with "converted" at every
// step. A WAVE output of six or eight channels of no stated place was
// written in the plain form, which states 5.1 and 7.1, a FLAC output stated
// FLAC's layout of its count, and companded and ADPCM WAVE outputs wrote
// 6.0 or 7.1 (wide) in a plain format chunk that states 5.1 or 7.1; AAC then
// put a full-range channel into its LFE (at -56 to -106 dB) or the back
// centre into a side. Each chain converts a table source through one
// destination and its output into another: the second output is judged as
// a conversion of the first source, and whatever a step cannot write it
// refuses.
TEST_F(CMediaAssetProcessorChainedConversionTest, AnOutputStatesWhatItsSourceStatedToTheNextConversion) {
	struct SChain {
		const char* mSource;
		const char* mThrough;
		const char* mInto;
	};
	const SChain chains[] = {
	    {"WAVE_mask_0_6ch", "WAVE", "AAC"},
	    {"WAVE_mask_0_8ch", "WAVE", "AAC"},
	    {"WAVE_mask_0_6ch", "WAVE", "Vorbis"},
	    {"SoxWAVE_7ch", "WAVE", "AAC"},
	    {"WAVE_mask_0_6ch", "FLAC", "AAC"},
	    {"WAVE_mask_0_8ch", "FLAC", "AAC"},
	    {"WAVE_mask_0_6ch", "OggFLAC", "AAC"},
	    {"AIFF_no_layout_6ch", "WAVE", "AAC"},
	    {"AU_6ch", "FLAC", "AAC"},
	    {"AU_8ch", "WAVE", "FLAC"},
	    {"SoxWAVE_3ch", "FLAC", "WAVE"},
	    {"PlainWAVE_4ch", "OggFLAC", "AIFF"},
	    {"WAVE_6_0", "ALawWAVE", "AAC"},
	    {"WAVE_6_0", "MuLawWAVE", "AAC"},
	    {"WAVE_6_0", "IMAADPCMWAVE", "AAC"},
	    {"WAVE_7_1_wide", "ALawWAVE", "AAC"},
	    {"WAVE_7_1_wide", "MuLawWAVE", "AAC"},
	    {"WAVE_7_1_wide", "IMAADPCMWAVE", "AAC"},
	    {"WAVE_hexagonal", "MuLawWAVE", "WAVE"},
	    {"WAVE_mask_0_6ch", "ALawWAVE", "WAVE"},
	    {"WAVE_5_1", "ALawWAVE", "AAC"},
	    {"AAC_7_1", "IMAADPCMWAVE", "FLAC"},
	};
	for (const SChain& chain : chains) {
		std::string trace = std::string(chain.mSource) + " through " + chain.mThrough + " into " + chain.mInto;
		SCOPED_TRACE(trace);
		const SRoleSource* found = sTableSource(chain.mSource);
		ASSERT_NE(found, nullptr);
		const SRoleSource& source = *found;
		const SRoleDestination& through = sTableDestination(chain.mThrough);
		const SRoleDestination& into = sTableDestination(chain.mInto);
		CMediaAssetArray firstAssets;
		firstAssets.add(addTableSource(source));
		std::vector<std::string> firstOutputs = run(firstAssets, through.mDestination);
		if (!sWritesSource(through.mKind, source)) {
			EXPECT_TRUE(firstOutputs.empty()) << "written where it has no place";
			ASSERT_EQ(mRunFailures.size(), 1u);
			std::string reason = sUTF8(mRunFailures[0].mPlainReason);
			EXPECT_TRUE(reason.starts_with("cannot be written as ")) << reason;
			std::printf("%s: refused, \"%s\"\n", trace.c_str(), reason.c_str());
			continue;
		}
		for (const CMediaAssetProcessor::SFailure& failure : mRunFailures)
			ADD_FAILURE() << "refused: " << sUTF8(failure.mPlainReason);
		ASSERT_EQ(firstOutputs.size(), 1u);

		// The first output, under a name of its own, is the second run's
		// source.
		std::string middle = std::string(chain.mSource) + "_" + chain.mThrough +
		                     std::filesystem::path(firstOutputs[0]).extension().string();
		std::filesystem::copy_file(firstOutputs[0], path("src/" + middle),
		                           std::filesystem::copy_options::overwrite_existing);
		CMediaAssetArray secondAssets;
		secondAssets.add(addSource(middle));
		std::vector<std::string> outputs = run(secondAssets, into.mDestination);
		if (!sWritesSource(into.mKind, source)) {
			EXPECT_TRUE(outputs.empty()) << "written where the first source has no place: " << outputs[0];
			ASSERT_EQ(mRunFailures.size(), 1u);
			EXPECT_EQ(sUTF8(mRunFailures[0].mFileNames), middle);
			std::string reason = sUTF8(mRunFailures[0].mPlainReason);
			EXPECT_TRUE(reason.starts_with("cannot be written as ")) << reason;
			std::printf("%s: its output refused, \"%s\"\n", trace.c_str(), reason.c_str());
			continue;
		}
		for (const CMediaAssetProcessor::SFailure& failure : mRunFailures)
			ADD_FAILURE() << "refused: " << sUTF8(failure.mPlainReason);
		ASSERT_EQ(outputs.size(), 1u);
		std::vector<SFFmpegDecoding> decodings = sFFmpegDecodeAll({sFFmpegReadableFile(outputs[0])}, mFolder);
		// A lossy step anywhere in the chain moves the levels as a lossy
		// destination does.
		SRoleDestination judged = into;
		judged.mLossy = into.mLossy || through.mLossy;
		sExpectTonesInPlace(source, judged, outputs[0], decodings[0]);
	}
}

} // namespace CMediaAssetProcessorChannelRolesTests
