#include "CChannelRemapperAudioMPU.h"

#include "CAudioCodecEncodingSettings.h"
#include "CAudioDataArray.h"
#include "CString.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr UInt32 kSixChannels = 6;
constexpr UInt32 kEightChannels = 8;
constexpr UInt32 kMaximumChannels = kEightChannels;

// The place of a channel: front left, right and centre, low frequencies,
// left and right surround, the pair beside the centre, the rear surround
// pair, the matrix pair and the rear centre.
enum class ERole : UInt8 { kL, kR, kC, kLFE, kLs, kRs, kLc, kRc, kRls, kRrs, kLt, kRt, kCs };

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
    // The octagon's speakers stand 45 degrees apart: its wide pair at the
    // sides, its surround pair behind them, where the other layouts have
    // their side and rear surround pairs.
    {0x0708, {kL, kR, kRls, kRrs, kC, kCs, kLs, kRs}},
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
// full-range channel would play where they do not belong.
std::array<int, kMaximumChannels> sGetChannelSources(const SLayoutRow& source, const SLayoutRow& destination,
                                                     UInt32 count) {
	std::array<int, kMaximumChannels> sources;
	sources.fill(-1);
	std::array<bool, kMaximumChannels> used{};
	for (UInt32 slot = 0; slot < count; slot++) {
		for (UInt32 channel = 0; channel < count; channel++) {
			if (!used[channel] && (source.mRoles[channel] == destination.mRoles[slot])) {
				sources[slot] = int(channel);
				used[channel] = true;
				break;
			}
		}
	}
	for (bool singles : {false, true}) {
		for (UInt32 slot = 0; slot < count; slot++) {
			if ((sources[slot] >= 0) || (destination.mRoles[slot] == kLFE))
				continue;
			for (UInt32 channel = 0; channel < count; channel++) {
				ERole role = source.mRoles[channel];
				if (!used[channel] && (role != kLFE) && (sIsSingle(role) == singles)) {
					sources[slot] = int(channel);
					used[channel] = true;
					break;
				}
			}
		}
	}
	return sources;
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
	// Eight channels are reordered only into the MPEG-4 streams' orders.
	return ((destinationChannels == CAudioCodecEncodingSettings::kEightChannelLayoutMPEG4) ||
	        (destinationChannels == CAudioCodecEncodingSettings::kEightFullRangeChannelLayoutMPEG4)) &&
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
		std::array<int, kMaximumChannels> sources = sGetChannelSources(*sourceRow, *destinationRow, workCount);
		for (UInt32 i = 0; i < workCount; i++) {
			CAudioData& buffer = *data->getAudioData(i);
			if (sources[i] >= 0) {
				buffer = *work.getAudioData(UInt32(sources[i]));
				continue;
			}
			// A place no source channel may take: silence as long as the
			// others.
			buffer = *work.getAudioData(0);
			UInt8 silence = internals.mOutputFormat.getDataIsOffsetBinary() ? kOffsetBinarySilence : 0;
			std::fill_n(buffer.getData(), buffer.getUsedByteCount(), silence);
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
