#include "CChannelRemapperAudioMPU.h"

#include "CAudioCodecEncodingSettings.h"
#include "CAudioDataArray.h"
#include "CString.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr UInt32 kSixChannels = 6;
constexpr UInt32 kEightChannels = 8;
constexpr UInt32 kMaximumChannels = kEightChannels;

// The place of a channel: front left, right and centre, low frequencies,
// left and right surround, the pair beside the centre, the rear surround
// pair, the matrix pair, the rear centre and the wide pair.
enum class ERole : UInt8 { kL, kR, kC, kLFE, kLs, kRs, kLc, kRc, kRls, kRrs, kLt, kRt, kCs, kLw, kRw };

// A named layout: the role of each channel, in channel order.
struct SLayoutRow {
	UInt16 mChannels;
	ERole mRoles[kMaximumChannels];
};

using enum ERole;
const SLayoutRow kLayoutRows[] = {
    {0x0106, {kL, kR, kC, kLFE, kLs, kRs}},
    {0x0206, {kL, kR, kLs, kRs, kC, kLFE}},
    {0x0306, {kL, kC, kR, kLs, kRs, kLFE}},
    {0x0406, {kC, kL, kR, kLs, kRs, kLFE}},
    {0x0108, {kL, kR, kC, kLFE, kLs, kRs, kLc, kRc}},
    {0x0208, {kC, kLc, kRc, kL, kR, kLs, kRs, kLFE}},
    {0x0308, {kL, kR, kC, kLFE, kLs, kRs, kRls, kRrs}},
    {0x0408, {kL, kR, kLs, kRs, kC, kLFE, kLc, kRc}},
    {0x0508, {kL, kR, kC, kLFE, kLs, kRs, kLt, kRt}},
    {0x0608, {kL, kLc, kC, kRc, kR, kLs, kRs, kLFE}},
    {0x0A08, {kC, kL, kR, kLs, kRs, kLFE, kLt, kRt}},
    {0x0708, {kL, kR, kLs, kRs, kC, kCs, kLw, kRw}},
    {0x0808, {kC, kL, kR, kLs, kRs, kRls, kRrs, kCs}},
};

const SLayoutRow* sGetLayoutRow(UInt16 channels) {
	for (const SLayoutRow& row : kLayoutRows) {
		if (row.mChannels == channels)
			return &row;
	}
	return nullptr;
}

// Six or eight channels without a layout (a WAVE file without a channel
// mask or with one of no named layout, an AU file, an AIFF file without a
// layout chunk) are in the order that WAVE assigns channels by default and
// that other programs read them in: L R C LFE Ls Rs, then the next pair.
constexpr UInt16 kSixChannelsWithoutLayout = 0x0006;
constexpr UInt16 kSixChannelsDefaultLayout = 0x0106;
constexpr UInt16 kEightChannelsWithoutLayout = 0x0008;
constexpr UInt16 kEightChannelsDefaultLayout = 0x0108;

const SLayoutRow* sGetSourceLayoutRow(UInt16 channels) {
	if (channels == kSixChannelsWithoutLayout)
		return sGetLayoutRow(kSixChannelsDefaultLayout);
	if (channels == kEightChannelsWithoutLayout)
		return sGetLayoutRow(kEightChannelsDefaultLayout);
	return sGetLayoutRow(channels);
}

bool sIsRemappedCount(UInt16 channels) {
	UInt16 count = CAudioTrackMediaInfo::getChannelCount(channels);
	return (count == kSixChannels) || (count == kEightChannels);
}

// The middle of unsigned 8-bit samples.
constexpr UInt8 kOffsetBinarySilence = 0x80;

bool sIsSingle(ERole role) {
	return (role == kC) || (role == kCs) || (role == kLFE);
}

// The source channel of each output channel, -1 for none (silence). A role
// of both layouts keeps its channel; the other source channels take the
// output's free places in order, pairs before single channels, so that a
// pair stays a pair. The low-frequency channel goes only to the output's
// low-frequency channel and no other channel goes there: a full-range
// channel in it would lose all but its lowest tones, and the low tones in a
// full-range channel would play where they do not belong. A single channel
// left without a place (the rear centre of eight full-range channels bound
// for 7.1) is shared between the output's surround pair, 3 dB down in each,
// where it plays between them as it did behind the listener.
struct SChannelMap {
	std::array<int, kMaximumChannels> mSources;
	int mShared = -1;
	int mSharedInto[2] = {-1, -1};
};

SChannelMap sGetChannelMap(const SLayoutRow& source, const SLayoutRow& destination, UInt32 count) {
	SChannelMap map;
	map.mSources.fill(-1);
	std::array<bool, kMaximumChannels> used{};
	for (UInt32 slot = 0; slot < count; slot++) {
		for (UInt32 channel = 0; channel < count; channel++) {
			if (!used[channel] && (source.mRoles[channel] == destination.mRoles[slot])) {
				map.mSources[slot] = int(channel);
				used[channel] = true;
				break;
			}
		}
	}
	for (bool singles : {false, true}) {
		for (UInt32 slot = 0; slot < count; slot++) {
			if ((map.mSources[slot] >= 0) || (destination.mRoles[slot] == kLFE))
				continue;
			for (UInt32 channel = 0; channel < count; channel++) {
				ERole role = source.mRoles[channel];
				if (!used[channel] && (role != kLFE) && (sIsSingle(role) == singles)) {
					map.mSources[slot] = int(channel);
					used[channel] = true;
					break;
				}
			}
		}
	}
	for (UInt32 channel = 0; channel < count; channel++) {
		if (used[channel] || !sIsSingle(source.mRoles[channel]) || (source.mRoles[channel] == kLFE))
			continue;
		for (UInt32 slot = 0; slot < count; slot++) {
			if (destination.mRoles[slot] == kLs)
				map.mSharedInto[0] = int(slot);
			else if (destination.mRoles[slot] == kRs)
				map.mSharedInto[1] = int(slot);
		}
		if ((map.mSharedInto[0] >= 0) && (map.mSharedInto[1] >= 0))
			map.mShared = int(channel);
		break;
	}
	return map;
}

// The gain of a channel shared between two: half its power in each.
constexpr double kSharedGain = 0.70710678118654752;

// Adds the source's samples times the gain to the target's, frame by frame,
// in the working format: 32-bit floats for 'fPCM', otherwise integers of
// the depth's whole bytes in the format's byte order, limited to their
// range (8-bit ones offset-binary when the format says so). The buffers'
// bytes carry no alignment promise, so samples are read and written byte by
// byte.
void sAddScaled(CAudioData& target, const CAudioData& source, double gain, const CAudioTrackMediaInfo& format) {
	if (format.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM) {
		UInt32 frames = std::min(target.getUsedByteCount(), source.getUsedByteCount()) / sizeof(Float32);
		for (UInt32 i = 0; i < frames; i++) {
			Float32 value = 0.0f;
			Float32 added = 0.0f;
			std::memcpy(&value, target.getData() + (i * sizeof(Float32)), sizeof(Float32));
			std::memcpy(&added, source.getData() + (i * sizeof(Float32)), sizeof(Float32));
			value = Float32(value + (added * gain));
			std::memcpy(target.getData() + (i * sizeof(Float32)), &value, sizeof(Float32));
		}
		return;
	}
	UInt32 bytes = (UInt32(format.getBitDepth()) + 7) / 8;
	if ((bytes == 0) || (bytes > 4))
		return;
	bool bigEndian = format.getDataIsBigEndian();
	bool offsetBinary = format.getDataIsOffsetBinary();
	UInt32 bits = bytes * 8;
	SInt64 largest = (SInt64(1) << (bits - 1)) - 1;
	auto read = [&](const UInt8* sample) {
		UInt32 value = 0;
		for (UInt32 b = 0; b < bytes; b++)
			value |= UInt32(sample[bigEndian ? b : (bytes - 1 - b)]) << (8 * (bytes - 1 - b));
		SInt64 signedValue = (bits < 32) ? SInt64(value) : SInt64(SInt32(value));
		if (offsetBinary)
			signedValue -= (SInt64(1) << (bits - 1));
		else if ((bits < 32) && (signedValue > largest))
			signedValue -= (SInt64(1) << bits);
		return signedValue;
	};
	auto write = [&](UInt8* sample, SInt64 value) {
		value = std::clamp(value, -largest - 1, largest);
		UInt32 stored = offsetBinary ? UInt32(value + (SInt64(1) << (bits - 1))) : UInt32(value);
		for (UInt32 b = 0; b < bytes; b++)
			sample[bigEndian ? b : (bytes - 1 - b)] = UInt8(stored >> (8 * (bytes - 1 - b)));
	};
	UInt32 frames = std::min(target.getUsedByteCount(), source.getUsedByteCount()) / bytes;
	for (UInt32 i = 0; i < frames; i++) {
		UInt8* sample = target.getData() + (i * bytes);
		double mixed = double(read(sample)) + (double(read(source.getData() + (i * bytes))) * gain);
		write(sample, SInt64(std::llround(mixed)));
	}
}

void sSetOfferedFormat(CAudioTrackMediaInfo& format, OSType codecTypeID, UInt8 bitDepth) {
	format.setCodecTypeID(codecTypeID);
	format.setBitDepth(bitDepth);
	format.setSampleRate(CAudioTrackMediaInfo::kSampleRateAny);
	format.setChannels(CAudioTrackMediaInfo::kChannelsAny);
	format.setDataIsInterleaved(false);
}

// The output formats every remapper offers, in order of preference.
struct SOfferedFormats {
	SOfferedFormats() {
		sSetOfferedFormat(mInteger, CAudioTrackMediaInfo::kCodecTypeIDPCM, CAudioTrackMediaInfo::kBitDepthAny);
		sSetOfferedFormat(mFloat, CAudioTrackMediaInfo::kCodecTypeIDFloatPCM, 32);
	}

	CAudioTrackMediaInfo mInteger{nullptr};
	CAudioTrackMediaInfo mFloat{nullptr};
};

// Shared by every remapper; the pipeline builder only reads them.
SOfferedFormats& sGetOfferedFormats() {
	static SOfferedFormats sFormats;
	return sFormats;
}

} // namespace

class CChannelRemapperAudioMPUInternals {
public:
	// Made at the first read, one buffer per input channel.
	std::unique_ptr<CAudioDataArray> mWorkData;
	CAudioTrackMediaInfo mInputFormat{nullptr};
	CAudioTrackMediaInfo mOutputFormat{nullptr};
};

CChannelRemapperAudioMPU::CChannelRemapperAudioMPU()
    : CAudioMPU(1, 1), mInternals(new CChannelRemapperAudioMPUInternals) {}

CChannelRemapperAudioMPU::~CChannelRemapperAudioMPU() {
	delete mInternals;
}

TPtrArray<CAudioTrackMediaInfo*> CChannelRemapperAudioMPU::getAudioTrackInFormats(UInt32) {
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mInputFormat, false);
}

TPtrArray<CAudioTrackMediaInfo*> CChannelRemapperAudioMPU::getAudioTrackOutFormats(UInt32) {
	SOfferedFormats& offered = sGetOfferedFormats();
	TPtrArray<CAudioTrackMediaInfo*> formats;
	formats.add(&offered.mInteger);
	formats.add(&offered.mFloat);
	return formats;
}

void CChannelRemapperAudioMPU::setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) {
	CAudioMPU::setAudioTrackInFormat(inputTrack, format);
	mInternals->mInputFormat = format;
}

void CChannelRemapperAudioMPU::setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) {
	CAudioMPU::setAudioTrackOutFormat(outputTrack, format);
	mInternals->mOutputFormat = format;
	mInternals->mInputFormat = format;
}

void CChannelRemapperAudioMPU::setChannelLayouts(UInt16 inputChannels, UInt16 outputChannels) {
	// Only six or eight channels are reordered, into as many; any other pair
	// keeps the output's channels on the input, so that nothing but the
	// output's count connects.
	bool reordering = sIsRemappedCount(inputChannels) && (CAudioTrackMediaInfo::getChannelCount(inputChannels) ==
	                                                      CAudioTrackMediaInfo::getChannelCount(outputChannels));
	mInternals->mInputFormat.setChannels(reordering ? inputChannels : outputChannels);
	mInternals->mOutputFormat.setChannels(outputChannels);
}

bool CChannelRemapperAudioMPU::isRemappingNeeded(UInt16 sourceChannels, UInt16 destinationChannels) {
	if (sourceChannels == destinationChannels)
		return false;
	for (UInt16 channels : {sourceChannels, destinationChannels}) {
		const SLayoutRow* row = sGetLayoutRow(channels);
		if ((row != nullptr) && (CAudioTrackMediaInfo::getChannelCount(row->mChannels) == kSixChannels))
			return true;
	}
	// Eight channels are reordered only into the MPEG-4 streams' 7.1 order.
	return (destinationChannels == CAudioCodecEncodingSettings::kEightChannelLayoutMPEG4) &&
	       (CAudioTrackMediaInfo::getChannelCount(sourceChannels) == kEightChannels);
}

UInt64 CChannelRemapperAudioMPU::readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                               const SMPUReadRequest* request) {
	CChannelRemapperAudioMPUInternals& internals = *mInternals;
	UInt16 inputChannels = internals.mInputFormat.getChannels();
	UInt16 outputChannels = internals.mOutputFormat.getChannels();
	UInt32 inputCount = CAudioTrackMediaInfo::getChannelCount(inputChannels);
	if (!internals.mWorkData) {
		if ((inputCount == 0) || (inputCount > 0xFF)) {
			CReportError(kParamError, CString("remapping channels without a channel count"));
			return kParamError;
		}
		internals.mWorkData = std::make_unique<CAudioDataArray>(inputCount, kAudioDataArrayByteCount);
	}
	CAudioDataArray& work = *internals.mWorkData;
	UInt64 error = readAudioDataFromSource(outputTrack, &work, readInfo, request);
	if (error != 0)
		return error;

	UInt32 workCount = work.getCount();
	if ((data == nullptr) || (data->getCount() != workCount)) {
		CReportError(kParamError, CString("remapping channels into an array of another channel count"));
		return kParamError;
	}
	const SLayoutRow* sourceRow = sGetSourceLayoutRow(inputChannels);
	const SLayoutRow* destinationRow = sGetLayoutRow(outputChannels);
	if (sIsRemappedCount(outputChannels) && (workCount == CAudioTrackMediaInfo::getChannelCount(outputChannels)) &&
	    (sourceRow != nullptr) && (destinationRow != nullptr)) {
		SChannelMap map = sGetChannelMap(*sourceRow, *destinationRow, workCount);
		for (UInt32 i = 0; i < workCount; i++) {
			CAudioData& buffer = *data->getAudioData(i);
			if (map.mSources[i] >= 0) {
				buffer = *work.getAudioData(UInt32(map.mSources[i]));
				continue;
			}
			// A place no source channel may take: silence as long as the
			// others.
			buffer = *work.getAudioData(0);
			UInt8 silence = internals.mOutputFormat.getDataIsOffsetBinary() ? kOffsetBinarySilence : 0;
			std::fill_n(buffer.getData(), buffer.getUsedByteCount(), silence);
		}
		if (map.mShared >= 0) {
			for (int slot : map.mSharedInto)
				sAddScaled(*data->getAudioData(UInt32(slot)), *work.getAudioData(UInt32(map.mShared)), kSharedGain,
				           internals.mOutputFormat);
		}
	} else {
		// Equal layouts, or channels already in the output's order.
		for (UInt32 i = 0; i < workCount; i++)
			*data->getAudioData(i) = *work.getAudioData(i);
	}
	for (UInt32 i = 0; i < workCount; i++)
		data->getAudioData(i)->setTime(work.getTime());
	data->setTime(work.getTime());
	return 0;
}

void CChannelRemapperAudioMPU::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("ChannelRemapper Audio MPU (") + mInternals->mInputFormat.getChannelLayoutName() +
	                            CString(" to ") + mInternals->mOutputFormat.getChannelLayoutName() + CString(")"));
}

void CChannelRemapperAudioMPU::resetInstance() {}
