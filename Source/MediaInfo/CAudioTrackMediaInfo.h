// CAudioTrackMediaInfo: the audio of one track: its encoding (codec type and
// codec settings), sample rate, bit depth, channel configuration, the layout
// of its sample data, its analysed peak and RMS levels and its waveform
// overview. It serves as the audio track of a file, as the format a codec
// decodes to or encodes from, and as the format processing units exchange
// (32-bit float 'fPCM').
//
// Channel configuration word (UInt16): the low byte is the channel count, the
// high byte the layout variant of that count (0: order unspecified). The
// named layouts are listed by getChannelLayoutName.
//
// Special values of a destination format: bit depth, sample rate or channel
// word 0 keep the source's; sample rates -1 to -4 are pulled rates resolved
// by calculateSampleRate; bit depth 255, sample rates -10 and -11 and channel
// word 0xFFFF match anything in hasSamePCMFormat; bit depth 253, sample rate
// -40 and channel word 0xFFFD answer for a track that a group of files lacks.
// Peak and RMS -1 mean not analysed.
//
// The codec settings are no field of their own: they are the data value of
// item 'Cdec' among the metadata values, and so reach the dictionary form
// through "metadataMapInfo".
//
// Dictionary form: the CMediaInfo keys plus "codecTypeID" (UInt32),
// "sampleRate" (Float32), "bitDepth" (UInt8), "channels" (UInt16),
// "peakValue" and "RMSValue" (Float32), "dataIsBigEndian",
// "dataIsInterleaved" and "dataIsOffsetBinary" (bool), "channelRoles"
// (UInt64, the roles a reader found, when they are not the word's) and, when there is one,
// "audioWaveformOverview". Older documents held the settings under
// "codecSettings" (data), which is still read.
#pragma once

#include "CMediaInfo.h"
#include "ChannelRoles.h"
#include "TArray.h"

class CAudioData;
class CAudioTrackMediaInfoInternals;
class CAudioWaveformOverview;

class CAudioTrackMediaInfo : public CMediaInfo {
public:
	// Encodings named by this class; any other code belongs to its codec.
	enum : OSType {
		// Native 32-bit float samples.
		kCodecTypeIDFloatPCM = sFourCharCode("fPCM"),
		// Packed integer samples of the bit depth.
		kCodecTypeIDPCM = sFourCharCode("NONE"),
	};
	// The item of the codec settings among the metadata values.
	static constexpr OSType kCodecSettingsItemID = sFourCharCode("Cdec");

	// Bit depths.
	static constexpr UInt8 kBitDepthUnchanged = 0;
	static constexpr UInt8 kBitDepthNoTrack = 253;
	static constexpr UInt8 kBitDepthAny = 255;
	// Sample rates.
	static constexpr Float32 kSampleRateUnchanged = 0.0f;
	// × 1000 / 1041.666, × 1000 / 1001, × 1041.666 / 1000, × 1001 / 1000.
	static constexpr Float32 kSampleRatePullDown1041 = -1.0f;
	static constexpr Float32 kSampleRatePullDown1001 = -2.0f;
	static constexpr Float32 kSampleRatePullUp1041 = -3.0f;
	static constexpr Float32 kSampleRatePullUp1001 = -4.0f;
	static constexpr Float32 kSampleRateAny = -10.0f;
	static constexpr Float32 kSampleRateAnyOther = -11.0f;
	static constexpr Float32 kSampleRateNoTrack = -40.0f;
	static constexpr Float32 kDefaultSampleRate = 44100.0f;
	// Channel words.
	static constexpr UInt16 kChannelsUnchanged = 0;
	static constexpr UInt16 kChannelsMono = 0x0001;
	static constexpr UInt16 kChannelsStereo = 0x0002;
	static constexpr UInt16 kChannelsNoTrack = 0xFFFD;
	// Counted as a whole by getChannelCount, like kChannelsAny.
	static constexpr UInt16 kChannelsSpecial = 0xFFFE;
	static constexpr UInt16 kChannelsAny = 0xFFFF;
	// Peak and RMS.
	static constexpr Float32 kLevelNotAnalysed = -1.0f;

	// 'fPCM', 44100 Hz, 32 bits, stereo, interleaved, little-endian, peak and
	// RMS not analysed, no codec settings, no overview. The parent owns this
	// track (or is null); it is never followed for ownership.
	explicit CAudioTrackMediaInfo(CMediaInfo* parentMediaInfo);
	// From the dictionary form; absent keys give codec 0, rate 0, 0 bits,
	// channel word 0, interleaved big-endian off, peak and RMS -1, and an
	// empty overview (an overview is always made). A non-empty legacy
	// "codecSettings" value becomes the codec settings unless
	// ignoreCodecSettings is set.
	CAudioTrackMediaInfo(CMediaInfo* parentMediaInfo, const CDictionaryX& info, bool ignoreCodecSettings);
	CAudioTrackMediaInfo(const CAudioTrackMediaInfo&) = delete;
	~CAudioTrackMediaInfo() override;

	// Copies codec type, rate, bit depth, channel word, peak, RMS, flags,
	// codec settings and the CMediaInfo part; the parent and the overview are
	// not copied. Nothing for itself.
	CAudioTrackMediaInfo& operator=(const CAudioTrackMediaInfo& other);

	// 'CAMI'.
	OSType getTypeID() const override;
	// A new track without parent with this one's content; the caller owns it.
	CMetadataValueProvider* copy() const override;
	CDictionaryX getInfo(const CArchiveDocument& document) const override;
	// The media information that owns this track; null when none.
	virtual CMediaInfo* getParentMediaInfo() const;

	using CMediaInfo::isEqual;
	// Codec, rate, bit depth, channel word, peak, RMS and flags equal, codec
	// settings equal (none counting as empty data), CMediaInfo parts equal.
	// The overview is not compared.
	bool isEqual(const CAudioTrackMediaInfo& other) const;

	OSType getCodecTypeID() const;
	void setCodecTypeID(OSType codecTypeID);
	// The 'Cdec' data value; empty when there are no settings.
	CData getCodecSettings() const;
	// Stores the data as the 'Cdec' value; empty data removes it.
	void setCodecSettings(const CData& codecSettings);

	UInt8 getBitDepth() const;
	void setBitDepth(UInt8 bitDepth);
	// The stored rate; with useDefault a rate that is not above 0 (the
	// special codes) gives 44100.
	Float32 getSampleRate(bool useDefault) const;
	void setSampleRate(Float32 sampleRate);

	UInt16 getChannels() const;
	// A word other than the current one forgets the roles set for it.
	void setChannels(UInt16 channels);
	// The role of each channel: those a reader set, else those of the
	// word's layout (unspecified orders are WAVE's; unknown beyond eight
	// channels).
	SChannelRoles getChannelRoles() const;
	// Whether the roles are the track's own rather than its word's.
	bool hasOwnChannelRoles() const;
	// Roles beyond what the word names, for a layout no word names in its
	// order (a WAVE mask, an MPEG-4 program configuration). Kept only while
	// the word stays, and only for its channel count; stored in the
	// dictionary form as "channelRoles".
	void setChannelRoles(const SChannelRoles& roles);
	// The word and roles of the order a format fixes for the count (the
	// plain count beyond eight channels).
	void setChannels(EChannelOrder order, UInt32 count);
	// The low byte of the word, except that the words 0, 0xFFFE and 0xFFFF
	// are given whole.
	UInt16 getChannelCount() const;
	// The low byte of the word.
	static UInt16 getChannelCount(UInt16 channels);

	Float32 getPeakValue() const;
	void setPeakValue(Float32 peakValue);
	Float32 getRMSValue() const;
	void setRMSValue(Float32 RMSValue);

	bool getDataIsBigEndian() const;
	void setDataIsBigEndian(bool dataIsBigEndian);
	// False for the mono word 1 whatever is stored.
	bool getDataIsInterleaved() const;
	void setDataIsInterleaved(bool dataIsInterleaved);
	// False unless the bit depth is 8, whatever is stored.
	bool getDataIsOffsetBinary() const;
	void setDataIsOffsetBinary(bool dataIsOffsetBinary);

	// The overview, made empty (256 frames per block) when there is none.
	CAudioWaveformOverview& getAudioWaveformOverview();
	// Makes one when there is none, then assigns the given one to it.
	void setAudioWaveformOverview(const CAudioWaveformOverview& audioWaveformOverview);
	// Adds the buffer's frames to the overview (made first when there is
	// none): as float samples for 'fPCM', as packed integers of the bit depth
	// in the track's byte order for 'NONE'. Buffers of other codecs, and of a
	// channel word without a real count (0, 0xFFFE, 0xFFFF), are ignored.
	void addSamplesToAudioWaveformOverview(const CAudioData& audioData);

	// Texts of the own values (see the static forms).
	CString getBitDepthString(bool withUnits) const;
	CString getSampleRateString(bool withUnits) const;
	CString getChannelsString(bool withNames) const;
	CString getChannelLayoutName() const;
	// One line: the codec in single quotes, the bit depth, the sample rate,
	// the channels with names, and on request the byte order (not for 8
	// bits), ", non-interleaved", ", offset binary" and ", settings".
	CString getFormatDescription(bool bitsWithUnits, bool rateWithUnits, bool showByteOrder, bool showInterleaving,
	                             bool showOffsetBinary, bool showSettings) const;
	// The percent and decibel texts of the own peak and RMS against 1.0.
	CString getPeakPercentString() const;
	CString getPeakDecibelString() const;
	CString getRMSPercentString() const;
	CString getRMSDecibelString() const;

	// "unchanged" for 0, else the number; with units followed by " bits".
	static CString getBitDepthString(UInt8 bitDepth, bool withUnits);
	// "unchanged" for 0 (with units followed by " sample rate"), any other
	// rate in kHz with three decimals (with units followed by " kHz").
	static CString getSampleRateString(Float32 sampleRate, bool withUnits);
	// Without names the channel count; with names "unchanged channels" for 0,
	// the short text of a named layout ("Stereo", "5.1"), else the count.
	static CString getChannelsString(UInt16 channels, bool withNames);
	// The name of the word's layout ("Stereo - L R"); empty when it has none.
	static CString getChannelLayoutName(UInt16 channels);
	// The layout names of a channel count in table order, with or without the
	// rows of unspecified order.
	static TNArray<CString> getChannelLayoutNames(UInt8 channelCount, bool includeUnspecifiedOrder);
	// The word of a layout name; 0 when no layout has that name.
	static UInt16 getChannelsForChannelLayoutName(const CString& name);

	// The texts read back. A bit depth: 0 for text holding "unchanged", else
	// the number (limited to 255). A sample rate: 0 for "unchanged", else the
	// number of kHz in Hz. Channels: 0 for "unchanged", the word of a layout
	// name, the first word whose short text it is, else the number as a count
	// (limited to 255).
	static UInt8 getBitDepthFromString(const CString& text);
	static Float32 getSampleRateFromString(const CString& text);
	static UInt16 getChannelsFromString(const CString& text);

	// Level texts. Percent: "Unknown" for -1, else the level as a percentage
	// of full scale with one decimal ("50.0%"). Decibels: "Unknown" for -1,
	// "-∞dB" for 0, else 20 × log10(level / fullScale) with one decimal
	// ("-6.0dB").
	static CString getLevelPercentString(Float32 level, Float32 fullScale);
	static CString getLevelDecibelString(Float32 level, Float32 fullScale);
	// Reads a level text back: -1 for text holding "unknown" (any case), 0 for
	// "-∞" texts, fullScale × number / 100 for text holding "%", else decibels:
	// fullScale × 10^(number / 20).
	static Float32 getLevelFromString(const CString& text, Float32 fullScale);
	// The level as a percentage of full scale and back.
	static Float32 getLevelPercent(Float32 level, Float32 fullScale);
	static Float32 getLevelFromPercent(Float32 percent, Float32 fullScale);
	// 20 × log10(value / reference) and reference × 10^(decibels / 20).
	static Float32 amplitudeToDecibels(Float32 value, Float32 reference);
	static Float32 decibelsToAmplitude(Float32 decibels, Float32 reference);

	// The rate to use for a rate setting and a source rate: the source for 0,
	// the pulled source for -1 to -4, else the setting itself.
	static Float32 calculateSampleRate(Float32 sampleRateSetting, Float32 sourceSampleRate);
	// Whether two uncompressed formats ('fPCM' or 'NONE', the same for both)
	// can pass samples without conversion; always false for other codecs.
	bool hasSamePCMFormat(const CAudioTrackMediaInfo& other) const;

private:
	CAudioTrackMediaInfoInternals* mInternals;
};
