// CAudioCodecEncodingSettings: what one codec offers a write file type: its
// name, the bit depths, channel configurations and sample rates it can
// encode, which other choices it allows, the procs that test and repair a
// destination track format, and the proc that runs its settings dialog. Each
// write file type holds one per codec it offers; the processing settings
// interface builds its menus from them.
//
// Each list keeps the order of adding until it is read by index: the first
// indexed read after a change sorts it (bit depths ascending, channel
// configurations by channel count and then layout, sample rates ascending).
#pragma once

#include "CString.h"
#include "ChannelRoles.h"
#include "PlatformDefinitions.h"

class CAudioCodecEncodingSettingsInternals;
class CAudioTrackMediaInfo;
class CFileMediaInfo;

// What a codec's settings dialog edits: the codec settings record of the
// destination track (neither is owned).
struct SAudioCodecSettingsUIInfo {
	CFileMediaInfo* mFileMediaInfo = nullptr;
	CAudioTrackMediaInfo* mAudioTrackMediaInfo = nullptr;
};

class CAudioCodecEncodingSettings {
public:
	using IsLegalProc = bool (*)(const CAudioCodecEncodingSettings& settings,
	                             const CAudioTrackMediaInfo& audioTrackMediaInfo);
	using MakeLegalProc = void (*)(const CAudioCodecEncodingSettings& settings,
	                               CAudioTrackMediaInfo& audioTrackMediaInfo);
	// Runs the codec's settings dialog for the destination track.
	using SettingsUIProc = void (*)(const SAudioCodecSettingsUIInfo& info, UInt32 mode);

	// The modes of a SettingsUIProc.
	enum : UInt32 {
		// No window: the track's codec settings record is read (defaults when
		// it is empty or unreadable) and stored back complete, in its newest
		// layout. The interface empties the record first when it wants the
		// defaults.
		kSettingsUIModeStore = 0,
		// Nothing is done.
		kSettingsUIModeNone = 1,
		// The dialog runs modally, filled from the record; the edited record
		// is stored when the user confirms, the record as read otherwise.
		kSettingsUIModeDialog = 2,
	};

	// No-value results of the indexed reads.
	static constexpr UInt8 kNoBits = 253;
	static constexpr UInt16 kNoChannelMap = 0xFFFD;
	static constexpr Float32 kNoSampleRate = -40.0f;
	// Empty lists, every flag false, the default legality procs and no
	// settings dialog.
	CAudioCodecEncodingSettings(OSType codecID, const CString& name);
	CAudioCodecEncodingSettings(const CAudioCodecEncodingSettings&) = delete;
	CAudioCodecEncodingSettings& operator=(const CAudioCodecEncodingSettings&) = delete;
	~CAudioCodecEncodingSettings();

	OSType getCodecID() const;
	// The codec's encoder name.
	const CString& getName() const;
	// What the encoder writes, as sentences that refuse a source name it
	// ("MP3" for an encoder whose name is its own): the name the set-up gave,
	// else the encoder name.
	const CString& getWrittenName() const;
	void setWrittenName(const CString& writtenName);

	// Append an entry; without a menu text the entry takes the default text:
	// the bit depth without units, the channel layout's name, the sample
	// rate with units.
	void addBits(UInt8 bits);
	void addBits(UInt8 bits, const CString& menuText);
	void addChannelMap(UInt16 channelMap);
	void addChannelMap(UInt16 channelMap, const CString& menuText);
	void addSampleRate(Float32 sampleRate);
	void addSampleRate(Float32 sampleRate, const CString& menuText);

	// 8, 16, 24 and 32 bits.
	void addStandardBits();
	// Mono and stereo.
	void addStandardChannelMaps();
	// 8000 to 48000 Hz; with high also 88200, 96000, 176400 and 192000 Hz.
	void addStandardSampleRates(bool high);
	// 3 to 10 channels.
	void addMultichannelChannelMaps();

	UInt32 getBitsCount() const;
	UInt32 getChannelMapCount() const;
	UInt32 getSampleRateCount() const;

	// The entry at the index in sorted order, with its menu text when asked.
	// An index past the end fails the internal check and gives kNoBits,
	// kNoChannelMap or kNoSampleRate.
	UInt8 getBitsAtIndex(UInt32 index, CString* menuText = nullptr) const;
	UInt16 getChannelMapAtIndex(UInt32 index, CString* menuText = nullptr) const;
	Float32 getSampleRateAtIndex(UInt32 index, CString* menuText = nullptr) const;

	// Whether a configuration of that many channels is listed.
	bool isListedChannelCount(UInt16 channelCount) const;
	// The channel counts of the listed configurations in words, ascending:
	// "mono and stereo" when none has more than two channels, else "1, 2,
	// 6 (5.1) and 8 (7.1) channels", a count named as its configurations
	// name it when they share a name that is not the bare count; empty
	// without configurations.
	CString getListedChannelCountsText() const;

	// Whether the rate is one of the listed ones (exact equality).
	bool isListedSampleRate(Float32 sampleRate) const;
	// The listed rates in words, ascending: "22050, 24000, 32000, 44100 and
	// 48000 Hz"; empty without rates.
	CString getListedSampleRatesText() const;

	// The first entry whose menu text equals the text; kNoBits, kNoChannelMap
	// or kNoSampleRate when none.
	UInt8 getBitsForName(const CString& menuText) const;
	UInt16 getChannelMapForName(const CString& menuText) const;
	Float32 getSampleRateForName(const CString& menuText) const;

	// mIsLegalProc's answer; without a proc the internal check fails and the
	// answer is false.
	bool isLegal(const CAudioTrackMediaInfo& audioTrackMediaInfo) const;
	// mMakeLegalProc's change; without a proc the internal check fails and
	// nothing changes.
	void makeLegal(CAudioTrackMediaInfo& audioTrackMediaInfo) const;
	// Why getEncodedChannels finds no place for a source's channels.
	enum class EChannelRefusal : UInt8 {
		kNone,
		// The format has no place for the roles of the source's channels.
		kNoPlace,
		// The source states no places, and the layout the format takes such
		// channels in has a place that keeps only low frequencies
		// (mLowFrequencyOnlyCounts).
		kLowFrequencyPlace,
		// The source states no places, and the format has no layout to take
		// that many such channels in.
		kNoLayout,
		// The layout chosen in the settings has other places than the
		// source's channels.
		kOtherLayout,
	};
	// The roles that a word chosen in the settings names for count channels
	// in this codec's streams: the format's own layout for the word of its
	// order (AAC's 7.1), else the word's named layout; unknown for a word
	// that names no layout of that count (a plain count, mono and stereo).
	SChannelRoles getChosenChannelRoles(UInt16 chosenChannels, UInt32 count) const;
	// Where the encoder puts the channels of a source whose channels have
	// the given roles: the channel configuration word and the roles of the
	// channels it is handed (the pipeline reorders the source into them), by
	// mChannelPlacement and mChannelOrder. A layout chosen in the settings
	// (getChosenChannelRoles of chosenChannels) is the output's: channels of
	// no stated place are taken to be in its order, and a source of other
	// places is refused. Channels of no stated place otherwise keep their
	// order, in the layout the format takes them in, with no roles where
	// the format can leave them unstated. False with the reason in
	// outRefusal (may be null) when the format has no place for them.
	bool getEncodedChannels(UInt16 sourceChannels, const SChannelRoles& sourceRoles, UInt16 chosenChannels,
	                        UInt16& outChannels, SChannelRoles& outRoles,
	                        EChannelRefusal* outRefusal = nullptr) const;
	// The roles an encoder's fixed order gives the count ("L R C LFE Ls Rs");
	// empty where the format names any layout or has no layout of that
	// count: what a refusal names.
	CString getChannelOrderText(UInt32 count) const;
	// What the codec writes of count channels, as a refusal names it: its
	// fixed order ("only as L R C LFE Ls Rs"), or for AAC's layouts that
	// and the places its stream describes.
	CString getWrittenChannelsText(UInt32 count) const;
	// False when the codec writes the channel counts of its listed
	// configurations only (mWritesListedChannelCountsOnly) and none has that
	// many channels; true otherwise.
	bool writesChannelCount(UInt16 channelCount) const;

	// The codec's settings dialog; none for codecs without settings.
	SettingsUIProc mSettingsUIProc = nullptr;
	// The destination may keep the source's sample rate (rate 0).
	bool mSupportsUnchangedSampleRate = false;
	// A typed-in rate outside the list is allowed.
	bool mSupportsOtherSampleRate = false;
	// The pulled rates -1 to -4 are allowed.
	bool mSupportsPullUpPullDownSampleRates = false;
	// Rates above 65536 Hz are kept by the default make-legal proc.
	bool mSupportsSampleRatesAbove64k = false;
	// Bit depth 0 (the source's) is allowed.
	bool mSupportsUnchangedBits = false;
	// Channel configuration 0 (the source's) is allowed.
	bool mSupportsUnchangedChannels = false;
	// The encoder writes the listed rates and no other. The default
	// make-legal proc takes any other rate to the lowest listed rate at or
	// above it (the highest listed rate above them all), so that a source's
	// rate can be kept where it can be written; a rate that the settings
	// themselves name outside the list is refused before anything is
	// written, in words that name the listed rates.
	bool mWritesListedSampleRatesOnly = false;
	// The encoder writes the channel counts of the listed configurations and
	// no other: a source of another count is refused before anything is
	// written, in words that name the counts (writesChannelCount,
	// getListedChannelCountsText).
	bool mWritesListedChannelCountsOnly = false;
	// How the stream places channels: in the order it fixes for their count
	// only, or that order and else a layout the container or stream names.
	enum class EChannelPlacement : UInt8 {
		// mChannelOrder; other roles have no place.
		kFixedOrder,
		// mChannelOrder, else the roles in the order of their WAVE mask bits
		// with the mask (WAVE files).
		kFixedOrderOrMask,
		// The roles in the order of their mask bits with a layout chunk, or
		// a named layout as it is (AIFF files).
		kMaskOrderOrNamedLayout,
		// mChannelOrder, else a layout the stream describes (an AAC program
		// configuration element), in the stream's element order, where
		// mWritesChannelMaskProc takes its mask.
		kFixedOrderOrProgram,
		// mChannelOrder, else the roles in the order of their WAVE mask bits
		// (the source's order where a role has no bit): a file that cannot
		// name a layout (AU, Sound Designer II) holds any, in the order a
		// reader would take such places in, whatever format it came from.
		kFixedOrderOrMaskOrder,
		// A header that states a layout only by its channel count (a plain
		// WAVE format chunk): counts mChannelOrder has a layout of (mono,
		// stereo, 5.1, 7.1) are written only in that layout, as every
		// reader takes them, and channels of no stated place beyond stereo
		// have no place there; other counts keep the source's order and
		// state none.
		kCountOrder,
	};
	EChannelPlacement mChannelPlacement = EChannelPlacement::kFixedOrder;
	// WAVE's order unless the codec's set-up names its own.
	EChannelOrder mChannelOrder = EChannelOrder::kWAVE;
	// The channel counts (bit n for n channels) whose mChannelOrder layout
	// has an LFE place the encoder keeps only low frequencies in: channels
	// of no stated place are not put there.
	UInt32 mLowFrequencyOnlyCounts = 0;
	// Whether the encoder takes channels at the places of a WAVE channel
	// mask in a layout it describes itself; none for kFixedOrderOrProgram
	// means none is taken.
	bool (*mWritesChannelMaskProc)(OSType codecID, UInt32 channelMask) = nullptr;
	// Default: the track's bit depth and sample rate are both listed (exact
	// equality); channels are not tested; an empty list answers false.
	IsLegalProc mIsLegalProc;
	// Default: a bit depth outside the listed range is pulled to the nearest
	// end (0 stays); a sample rate above 65536 Hz becomes 48000 Hz unless
	// mSupportsSampleRatesAbove64k, or becomes a listed rate with
	// mWritesListedSampleRatesOnly (0 and the pulled rates stay); channels
	// stay.
	MakeLegalProc mMakeLegalProc;

private:
	CAudioCodecEncodingSettingsInternals* mInternals;
};

// Set-up procs of the codec registry for the a-law and µ-law codecs ('alaw',
// 'ulaw') and for the IMA ADPCM codecs ('ima4' and the WAVE format tag
// 0x0011). Other codec ids leave the settings as they are.
void sSetupULawALawEncodingSettings(CAudioCodecEncodingSettings& settings);
void sSetupIMAADPCMEncodingSettings(CAudioCodecEncodingSettings& settings);

// The uncompressed ('NONE') settings of a write type: every rate choice, the
// standard rates with the high ones, unchanged or standard bit depths and
// channels.
void sSetupUncompressedEncodingSettings(CAudioCodecEncodingSettings& settings);
