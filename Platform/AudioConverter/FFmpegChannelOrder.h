// The order of channels in AAC and Apple Lossless streams against
// libavcodec's own: the formats' layouts name the centre first, then the
// pairs from the front inwards to the back, the rear centre, and the
// low-frequency channel last (C L R Ls Rs LFE); libavcodec orders channels
// by its channel numbers (L R C LFE Ls Rs). AAC's 7.1 is C Lc Rc L R Ls Rs
// LFE, its L R being the pair libavcodec plays as front left and right;
// eight full-range channels (libavcodec's octagonal layout) are C L R, the
// side pair, the back pair and the back centre.
//
// A stream whose program configuration element libavcodec names no layout
// for (its front pair listed before its centre, as libavcodec's own encoder
// writes eight full-range channels) comes out of the decoder in the order
// the element lists its channels; their roles are those the element gives
// them.
#pragma once

#include "CodecConfiguration.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <optional>
#include <vector>

namespace Platform {

// Element k is the index within the layout of the k-th channel in the
// formats' order. A layout not in libavcodec's native order keeps its order.
std::vector<int> sFFmpegStreamChannelOrder(const AVChannelLayout& layout);
// The same for channels of the given roles, in the order given.
std::vector<int> sFFmpegStreamChannelOrder(const std::vector<AVChannel>& channels);

// The roles of the channels of a program configuration element, in the
// order it lists them: at the front a centre and a pair (in either order),
// at the sides a pair, at the back a pair and a centre (either may be
// missing), and at most one low-frequency channel. Nothing for any other
// arrangement (more than that at one place, a single channel at the sides,
// no front pair): its channels have no roles this program can name.
std::optional<std::vector<AVChannel>>
sAACProgramChannels(const std::vector<AACConfiguration::ProgramElement>& elements);

} // namespace Platform
