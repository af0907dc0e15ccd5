/*
 * Reorders planar audio buffers between two channel layouts by copying input buffers into output
 * places. setChannelLayouts works out from the roles of each layout whether a reordering applies,
 * fills the source index of each output place, and sets the working channel counts. readAudioData
 * then reads the input into a work array, sized from the input format at the first read, and
 * copies buffers by that table. The offered output formats are shared statics, while the working
 * formats belong to each unit and change as the pipeline sets formats.
 */
#include "CChannelRemapperAudioMPU.h"

#include "CAudioDataArray.h"
#include "CString.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr UInt32 kMaximumChannels = SChannelRoles::kMaximumCount;

// The source channel of each output channel when the two layouts are the
// same places in another order; nothing otherwise.
bool sGetReordering(const SChannelRoles& source, const SChannelRoles& destination,
                    std::array<UInt8, kMaximumChannels>& sources) {
	// True only when the sources are found and they are not already in order.
	return sGetChannelSources(source, destination, sources) &&
	       !sAreChannelSourcesInOrder(sources, destination.mCount);
}

// Offered formats are planar, with any rate and channel count.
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
	// Built once at first use and shared by every remapper.
	static SOfferedFormats sFormats;
	return sFormats;
}

} // namespace

class CChannelRemapperAudioMPUInternals {
public:
	// Made at the first read, one buffer per input channel.
	std::unique_ptr<CAudioDataArray> mWorkData;
	// The input channel of each output channel, while reordering.
	bool mReordering = false;
	std::array<UInt8, kMaximumChannels> mSources{};
	CAudioTrackMediaInfo mInputFormat{nullptr};
	CAudioTrackMediaInfo mOutputFormat{nullptr};
};

CChannelRemapperAudioMPU::CChannelRemapperAudioMPU()
    : CAudioMPU(1, 1), mInternals(new CChannelRemapperAudioMPUInternals) {}

CChannelRemapperAudioMPU::~CChannelRemapperAudioMPU() {
	delete mInternals;
}

TPtrArray<CAudioTrackMediaInfo*> CChannelRemapperAudioMPU::getAudioTrackInFormats(UInt32) {
	// Returns the working input format itself, so later changes from setChannelLayouts show
	// through.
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

// The input working format is also overwritten, so the input follows the output until
// setChannelLayouts sets its count.
void CChannelRemapperAudioMPU::setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) {
	CAudioMPU::setAudioTrackOutFormat(outputTrack, format);
	mInternals->mOutputFormat = format;
	mInternals->mInputFormat = format;
}

void CChannelRemapperAudioMPU::setChannelLayouts(UInt16 inputChannels, UInt16 outputChannels) {
	setChannelLayouts(inputChannels, sGetChannelRolesForLayout(inputChannels), outputChannels,
	                  sGetChannelRolesForLayout(outputChannels));
}

void CChannelRemapperAudioMPU::setChannelLayouts(UInt16 inputChannels, const SChannelRoles& inputRoles,
                                                 UInt16 outputChannels, const SChannelRoles& outputRoles) {
	CChannelRemapperAudioMPUInternals& internals = *mInternals;
	internals.mReordering = sGetReordering(inputRoles, outputRoles, internals.mSources);
	// Unrelated layouts keep the output's channels on the input, so that
	// nothing but the output's count connects.
	internals.mInputFormat.setChannels(internals.mReordering ? inputChannels : outputChannels);
	// The output's count is set whether or not a reordering applies.
	internals.mOutputFormat.setChannels(outputChannels);
}

bool CChannelRemapperAudioMPU::isRemappingNeeded(UInt16 sourceChannels, UInt16 destinationChannels) {
	return isRemappingNeeded(sGetChannelRolesForLayout(sourceChannels), sGetChannelRolesForLayout(destinationChannels));
}

bool CChannelRemapperAudioMPU::isRemappingNeeded(const SChannelRoles& sourceRoles,
                                                 const SChannelRoles& destinationRoles) {
	std::array<UInt8, kMaximumChannels> sources;
	return sGetReordering(sourceRoles, destinationRoles, sources);
}

UInt64 CChannelRemapperAudioMPU::readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                               const SMPUReadRequest* request) {
	CChannelRemapperAudioMPUInternals& internals = *mInternals;
	// The count comes from the working input format, which setChannelLayouts may have set.
	UInt32 inputCount = CAudioTrackMediaInfo::getChannelCount(internals.mInputFormat.getChannels());
	if (!internals.mWorkData) {
		// A count of 0 or above 0xFF is refused before any read. Once made, the work array keeps
		// its size even if the format changes later.
		if ((inputCount == 0) || (inputCount > 0xFF)) {
			CReportError(kParamError, CString("remapping channels without a channel count"));
			return kParamError;
		}
		internals.mWorkData = std::make_unique<CAudioDataArray>(inputCount, kAudioDataArrayByteCount);
	}
	CAudioDataArray& work = *internals.mWorkData;
	// The input is read before the caller's array is checked, so a mismatched array still consumes
	// one read.
	UInt64 error = readAudioDataFromSource(outputTrack, &work, readInfo, request);
	if (error != 0)
		return error;

	UInt32 workCount = work.getCount();
	// The caller's array must have one buffer per input buffer, because reordering never adds or
	// drops a channel.
	if ((data == nullptr) || (data->getCount() != workCount)) {
		CReportError(kParamError, CString("remapping channels into an array of another channel count"));
		return kParamError;
	}
	for (UInt32 i = 0; i < workCount; i++) {
		// Places past the table, or sources out of range, fall back to the same index. For
		// example, a table {2, 0, 1} on three buffers makes output 0 take input 2.
		UInt32 source = (internals.mReordering && (i < kMaximumChannels)) ? internals.mSources[i] : i;
		if (source >= workCount)
			source = i;
		*data->getAudioData(i) = *work.getAudioData(source);
	}
	// Each buffer and the array take the work array's time, whatever time the copied buffer
	// carried.
	for (UInt32 i = 0; i < workCount; i++)
		data->getAudioData(i)->setTime(work.getTime());
	data->setTime(work.getTime());
	return 0;
}

void CChannelRemapperAudioMPU::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("ChannelRemapper Audio MPU (") + mInternals->mInputFormat.getChannelLayoutName() +
	                            CString(" to ") + mInternals->mOutputFormat.getChannelLayoutName() + CString(")"));
}

// The work array and the reordering table are kept across a reset.
void CChannelRemapperAudioMPU::resetInstance() {}
