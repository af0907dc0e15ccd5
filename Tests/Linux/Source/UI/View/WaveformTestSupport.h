// What the waveform view tests share: tracks whose overview is made from a
// function of time, and a colour registry with the waveform colour group
// set up for the length of a test.
#pragma once

#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformChannelGUIElement.h"
#include "CAudioWaveformOverview.h"
#include "CColorRegistry.h"
#include "CColorSet.h"
#include "CTimeInfo.h"
#include "HVAudioWaveformOverviewView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// A mono float track of the frames at the rate whose overview holds the
// function's values (time in seconds to -1 ... 1).
inline std::unique_ptr<CAudioTrackMediaInfo> sWaveformTrack(UInt64 frameCount, Float32 sampleRate,
                                                            const std::function<Float32(Float64)>& signal) {
	auto track = std::make_unique<CAudioTrackMediaInfo>(nullptr);
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	track->setChannels(CAudioTrackMediaInfo::kChannelsMono);
	track->setSampleRate(sampleRate);
	track->setBitDepth(32);
	track->getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, frameCount, sampleRate);
	std::vector<Float32> samples(frameCount);
	for (UInt64 i = 0; i < frameCount; i++)
		samples[i] = signal(Float64(i) / Float64(sampleRate));
	if (frameCount > 0) {
		UInt32 bytes = UInt32(samples.size() * sizeof(Float32));
		CAudioData audioData(samples.data(), bytes, bytes, UInt32(frameCount), UInt32(frameCount));
		track->addSamplesToAudioWaveformOverview(audioData);
		track->getAudioWaveformOverview().completeBlock();
	}
	return track;
}

// A slow sine that swells and fades.
inline Float32 sSwellingSine(Float64 seconds, Float64 totalSeconds) {
	Float64 envelope = std::sin(M_PI * seconds / totalSeconds);
	return Float32(0.9 * envelope * std::sin(2.0 * M_PI * 3.0 * seconds / totalSeconds * 2.0));
}

// A registry with three factory looks and the waveform group, handed to the
// element and view classes while the test runs.
class SWaveformColorTest : public testing::Test {
protected:
	void SetUp() override {
		CColorSet first = mRegistry.addFactoryColorSet(1);
		CColorSet second = mRegistry.addFactoryColorSet(2);
		CColorSet third = mRegistry.addFactoryColorSet(3);
		CAudioWaveformChannelGUIElement::setupColorGroup(&mRegistry, 10, first, second, third);
		HVAudioWaveformOverviewView::setColorRegistry(&mRegistry);
	}
	void TearDown() override {
		CColorSet unused1(UInt32(0)), unused2(UInt32(0)), unused3(UInt32(0));
		CAudioWaveformChannelGUIElement::setupColorGroup(nullptr, 0, unused1, unused2, unused3);
		HVAudioWaveformOverviewView::setColorRegistry(nullptr);
	}

	CColorRegistry mRegistry;
};
