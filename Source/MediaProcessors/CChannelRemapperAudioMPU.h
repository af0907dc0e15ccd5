// CChannelRemapperAudioMPU: reorders the six channels of 5.1 audio from one
// channel layout into another, and eight channels into the MPEG-4 streams'
// orders (7.1, or eight full-range channels), on planar data (one buffer per
// channel). The pipeline construction puts it between the input and the
// rest when the source's channel configuration and the output's differ and
// one of them is a named 5.1 layout, or the output is one of those eight-
// channel orders (isRemappingNeeded).
//
// It only reorders: between two six- or two eight-channel configurations it
// remaps, and for any other pair it keeps the output's configuration on its
// input as well, so that the builder has to bring the source to the
// output's channel count first. No converter reduces the channel count, so
// a 5.1 source bound for fewer channels fails to connect ("Don't know how to
// connect") instead of passing stale buffers on.
//
// Each named layout gives the role of each channel (the names of the
// channel-layout table):
//     0x0106 "5.1 - L R C LFE Ls Rs"         0x0206 "5.1 - L R Ls Rs C LFE"
//     0x0306 "5.1 - L C R Ls Rs LFE"         0x0406 "5.1 - C L R Ls Rs LFE"
//     0x0108 "7.1 - L R C LFE Ls Rs Lc Rc"   0x0208 "7.1 - C Lc Rc L R Ls Rs LFE"
//     0x0308 "7.1 - L R C LFE Ls Rs Rls Rrs" 0x0408 "7.1 - L R Ls Rs C LFE Lc Rc"
//     0x0508 "7.1 - L R C LFE Ls Rs Lt Rt"   0x0608 "7.1 - L Lc C Rc R Ls Rs LFE"
//     0x0A08 "7.1 - C L R Ls Rs LFE Lt Rt"   0x0708 "8 - L R Ls Rs C Cs Lw Rw"
//     0x0808 "8 - C L R Ls Rs Rls Rrs Cs"
// A role both layouts have keeps its channel; the source's other channels
// fill the output's other places in order, pairs first. The octagon's
// surround pair takes the place of a rear surround pair and its wide pair
// that of the side (surround) pair, as they stand. The low-frequency
// channel goes to the output's low-frequency channel and nowhere else, and
// nothing else goes there; a place no channel may take is silent. No
// channel is mixed into another: the pipeline gives the remapper only
// layouts whose channels all have a place in the output.
// Six or eight source channels without a layout (0x0006, 0x0008) are in
// WAVE's default order, the order of 0x0106 and 0x0108. Six channels of any
// other unnamed variant, and any six channels bound for an unnamed output,
// are taken to be in the output's order already.
#pragma once

#include "CAudioMPU.h"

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

	// The source's and the output's channel configurations. Two six-channel
	// or two eight-channel configurations become the working formats'
	// configurations; for any other pair both working formats take the
	// output's.
	void setChannelLayouts(UInt16 inputChannels, UInt16 outputChannels);
	// False for equal configurations; otherwise true when either is a named
	// 5.1 layout (0x0106 to 0x0406), or when eight channels go to the MPEG-4
	// streams' 7.1 order (0x0208) or their order of eight full-range
	// channels (0x0808).
	static bool isRemappingNeeded(UInt16 sourceChannels, UInt16 destinationChannels);

	// Reads the input and fills the caller's buffers, one per output channel,
	// with the channels in the output's order (equal counts pass buffer by
	// buffer), stamped with the input's time. Errors of the input, end of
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
