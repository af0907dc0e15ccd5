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

// The role a channel of the layout takes in the formats' order. libavcodec
// codes AAC's 7.1 (channel configuration 7) as its layout
// FL FR FC LFE BL BR SL SR, the front pair in the first pair element and
// the side pair in the second. The format's layout names those elements
// C Lc Rc L R Ls Rs LFE the other way round, so here the side pair takes
// the place of Lc Rc and the front pair stays L R: the channels named L R
// are those played as front left and right.
AVChannel sChannelRole(const AVChannelLayout& layout, AVChannel channel) {
	if ((layout.order == AV_CHANNEL_ORDER_NATIVE) && (layout.u.mask == AV_CH_LAYOUT_7POINT1)) {
		if (channel == AV_CHAN_SIDE_LEFT)
			return AV_CHAN_FRONT_LEFT_OF_CENTER;
		if (channel == AV_CHAN_SIDE_RIGHT)
			return AV_CHAN_FRONT_RIGHT_OF_CENTER;
	}
	return channel;
}

} // namespace

std::vector<int> sFFmpegStreamChannelOrder(const std::vector<AVChannel>& channels) {
	std::vector<int> order(channels.size());
	for (std::size_t i = 0; i < order.size(); i++)
		order[i] = int(i);
	std::stable_sort(order.begin(), order.end(), [&channels](int first, int second) {
		return sChannelRank(channels[std::size_t(first)]) < sChannelRank(channels[std::size_t(second)]);
	});
	return order;
}

std::optional<std::vector<AVChannel>>
sAACProgramChannels(const std::vector<AACConfiguration::ProgramElement>& elements) {
	using Place = AACConfiguration::ProgramPlace;
	// What each place has taken so far: its single channel, its pair.
	struct STaken {
		bool mSingle = false;
		bool mPair = false;
	};
	STaken front;
	STaken side;
	STaken back;
	bool lowFrequency = false;
	std::vector<AVChannel> channels;
	for (const AACConfiguration::ProgramElement& element : elements) {
		switch (element.mPlace) {
		case Place::kFront:
			if (element.mPair ? front.mPair : front.mSingle)
				return std::nullopt;
			(element.mPair ? front.mPair : front.mSingle) = true;
			if (element.mPair)
				channels.insert(channels.end(), {AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_RIGHT});
			else
				channels.push_back(AV_CHAN_FRONT_CENTER);
			break;
		case Place::kSide:
			if (!element.mPair || side.mPair)
				return std::nullopt;
			side.mPair = true;
			channels.insert(channels.end(), {AV_CHAN_SIDE_LEFT, AV_CHAN_SIDE_RIGHT});
			break;
		case Place::kBack:
			if (element.mPair ? back.mPair : back.mSingle)
				return std::nullopt;
			(element.mPair ? back.mPair : back.mSingle) = true;
			if (element.mPair)
				channels.insert(channels.end(), {AV_CHAN_BACK_LEFT, AV_CHAN_BACK_RIGHT});
			else
				channels.push_back(AV_CHAN_BACK_CENTER);
			break;
		case Place::kLowFrequency:
			if (lowFrequency)
				return std::nullopt;
			lowFrequency = true;
			channels.push_back(AV_CHAN_LOW_FREQUENCY);
			break;
		}
	}
	if (!front.mPair)
		return std::nullopt;
	return channels;
}

std::vector<int> sFFmpegStreamChannelOrder(const AVChannelLayout& layout) {
	std::vector<AVChannel> channels(std::size_t(std::max(layout.nb_channels, 0)));
	// Without a native order the layout keeps its order: channels of no
	// role all rank alike.
	if (layout.order != AV_CHANNEL_ORDER_NATIVE)
		return sFFmpegStreamChannelOrder(std::vector<AVChannel>(channels.size(), AV_CHAN_NONE));
	for (std::size_t i = 0; i < channels.size(); i++)
		channels[i] = sChannelRole(layout, av_channel_layout_channel_from_index(&layout, unsigned(i)));
	return sFFmpegStreamChannelOrder(channels);
}

} // namespace Platform
