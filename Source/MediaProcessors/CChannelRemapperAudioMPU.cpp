#include "CChannelRemapperAudioMPU.h"

#include "CAudioDataArray.h"
#include "CString.h"

#include <memory>

namespace {

constexpr UInt32 kRoleCount = 6;

// The buffer of each role (L, R, C, Ls, Rs, LFE) in a named 5.1 layout.
struct SLayoutRow {
	UInt16 mChannels;
	UInt8 mBuffers[kRoleCount];
};

const SLayoutRow kLayoutRows[] = {
    {0x0106, {0, 1, 2, 4, 5, 3}},
    {0x0206, {0, 1, 4, 2, 3, 5}},
    {0x0306, {0, 2, 1, 3, 4, 5}},
    {0x0406, {1, 2, 0, 3, 4, 5}},
};

const SLayoutRow* sGetLayoutRow(UInt16 channels) {
	for (const SLayoutRow& row : kLayoutRows) {
		if (row.mChannels == channels)
			return &row;
	}
	return nullptr;
}

// Six channels without a layout (a WAVE file without a channel mask, an AU
// file, an AIFF file without a layout chunk) are in the order that WAVE
// assigns channels by default and that other programs read them in:
// L R C LFE Ls Rs.
constexpr UInt16 kSixChannelsWithoutLayout = 0x0006;
constexpr UInt16 kSixChannelsDefaultLayout = 0x0106;

const SLayoutRow* sGetSourceLayoutRow(UInt16 channels) {
	return sGetLayoutRow((channels == kSixChannelsWithoutLayout) ? kSixChannelsDefaultLayout : channels);
}

bool sIsSixChannels(UInt16 channels) {
	return CAudioTrackMediaInfo::getChannelCount(channels) == kRoleCount;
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
	// Only six channels are reordered; any other pair keeps the output's
	// channels on the input, so that nothing but the output's count connects.
	bool reordering = sIsSixChannels(inputChannels) && sIsSixChannels(outputChannels);
	mInternals->mInputFormat.setChannels(reordering ? inputChannels : outputChannels);
	mInternals->mOutputFormat.setChannels(outputChannels);
}

bool CChannelRemapperAudioMPU::isRemappingNeeded(UInt16 sourceChannels, UInt16 destinationChannels) {
	if (sourceChannels == destinationChannels)
		return false;
	return (sGetLayoutRow(sourceChannels) != nullptr) || (sGetLayoutRow(destinationChannels) != nullptr);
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
	if ((workCount == kRoleCount) && sIsSixChannels(outputChannels) && (sourceRow != nullptr) &&
	    (destinationRow != nullptr)) {
		for (UInt32 role = 0; role < kRoleCount; role++)
			*data->getAudioData(destinationRow->mBuffers[role]) = *work.getAudioData(sourceRow->mBuffers[role]);
	} else {
		// Equal layouts, or six channels already in the output's order.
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
