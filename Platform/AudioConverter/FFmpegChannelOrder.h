// The order of channels in AAC and Apple Lossless streams against
// libavcodec's own: the formats' layouts name the centre first, then the
// pairs from the front inwards to the back, the rear centre, and the
// low-frequency channel last (C L R Ls Rs LFE); libavcodec orders channels
// by its channel numbers (L R C LFE Ls Rs). AAC's 7.1 is C Lc Rc L R Ls Rs
// LFE, its L R being the pair libavcodec plays as front left and right;
// eight full-range channels (libavcodec's octagonal layout) are C L R, the
// side pair, the back pair and the back centre.
#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <vector>

namespace Platform {

// Element k is the index within the layout of the k-th channel in the
// formats' order. A layout not in libavcodec's native order keeps its order.
std::vector<int> sFFmpegStreamChannelOrder(const AVChannelLayout& layout);

} // namespace Platform
