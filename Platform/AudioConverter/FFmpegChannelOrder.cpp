#include "FFmpegChannelOrder.h"

#include <algorithm>

namespace Platform {

namespace {

// Where a channel comes in the formats' order.
int sChannelRank(AVChannel channel) {
	switch (channel) {
	case AV_CHAN_FRONT_CENTER:
		return 0;
	case AV_CHAN_FRONT_LEFT_OF_CENTER:
		return 1;
	case AV_CHAN_FRONT_RIGHT_OF_CENTER:
		return 2;
	case AV_CHAN_FRONT_LEFT:
		return 3;
	case AV_CHAN_FRONT_RIGHT:
		return 4;
	case AV_CHAN_SIDE_LEFT:
		return 5;
	case AV_CHAN_SIDE_RIGHT:
		return 6;
	case AV_CHAN_BACK_LEFT:
		return 7;
	case AV_CHAN_BACK_RIGHT:
		return 8;
	case AV_CHAN_BACK_CENTER:
		return 9;
	case AV_CHAN_LOW_FREQUENCY:
		return 10;
	default:
		return 11 + int(channel);
	}
}

} // namespace

std::vector<int> sFFmpegStreamChannelOrder(const AVChannelLayout& layout) {
	int channelCount = std::max(layout.nb_channels, 0);
	std::vector<int> order(static_cast<std::size_t>(channelCount));
	for (int i = 0; i < channelCount; i++)
		order[std::size_t(i)] = i;
	if (layout.order != AV_CHANNEL_ORDER_NATIVE)
		return order;
	std::stable_sort(order.begin(), order.end(), [&layout](int first, int second) {
		return sChannelRank(av_channel_layout_channel_from_index(&layout, unsigned(first))) <
		       sChannelRank(av_channel_layout_channel_from_index(&layout, unsigned(second)));
	});
	return order;
}

} // namespace Platform
