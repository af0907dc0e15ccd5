// CChannelRemapperAudioMPU: reorders planar channels (one buffer per
// channel) from the source's layout into the output's, by the role of each
// channel (ChannelRoles): the channel of each output place is the source
// channel that plays from that place. The pipeline construction puts it
// between the input and the rest when the source's roles and the output's
// are the same places in another order (isRemappingNeeded).
//
// It only reorders: no channel is mixed into another, left out or doubled,
// and nothing goes into a low-frequency channel but the source's
// low-frequency channel. Layouts whose places differ are refused before a
// pipeline is built (the processor's preflight); for them, and for any pair
// of other channel counts, the remapper keeps the output's configuration on
// its input as well, so that nothing but the output's channels connect.
#pragma once

#include "CAudioMPU.h"
#include "ChannelRoles.h"

class CChannelRemapperAudioMPUInternals;

class CChannelRemapperAudioMPU : public CAudioMPU {
public:
	// One audio input, one audio output; default working formats.
	CChannelRemapperAudioMPU();
	~CChannelRemapperAudioMPU() override;

	// One entry: the input working format.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;
	// Planar integer PCM of any depth, then planar 32-bit float, any rate and
	// channels (shared records).
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32 outputTrack) override;
	// The base record, then the input working format.
	void setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) override;
	// The base record, then both working formats.
	void setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) override;

	// The source's and the output's channel configurations, with the roles
	// of their channels (those of the words when not given). When the roles
	// are the same places, the source's configuration becomes the input's
	// and the channels are reordered; otherwise both working formats take
	// the output's and the channels pass in order.
	void setChannelLayouts(UInt16 inputChannels, UInt16 outputChannels);
	void setChannelLayouts(UInt16 inputChannels, const SChannelRoles& inputRoles, UInt16 outputChannels,
	                       const SChannelRoles& outputRoles);
	// Whether the roles are the same places in another order.
	static bool isRemappingNeeded(UInt16 sourceChannels, UInt16 destinationChannels);
	static bool isRemappingNeeded(const SChannelRoles& sourceRoles, const SChannelRoles& destinationRoles);

	// Reads the input and fills the caller's buffers, one per output channel,
	// with the channels in the output's order (unrelated layouts pass buffer
	// by buffer), stamped with the input's time. Errors of the input, end of
	// data included, come back unchanged with the caller's array untouched;
	// 'Core' 'Parm' when the input and the caller's array do not have
	// channels the remapper can pair.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// "ChannelRemapper Audio MPU (<input layout> to <output layout>)".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	void resetInstance() override;

private:
	CChannelRemapperAudioMPUInternals* mInternals;
};
