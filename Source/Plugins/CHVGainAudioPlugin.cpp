/*
 * Implements the gain plug-in on a private internals record that holds the negotiated format and
 * the gain settings. readAndProcessAudioData first has upstream fill the caller's array, then
 * scales each channel buffer in place by that channel's gain through sApplyGain. The output format
 * is one shared record built once. The input format is the plug-in's own record: setAudioOutFormat
 * writes it, and getAudioInFormats hands out its address, so upstream is asked for exactly that
 * format.
 */
#include "CHVGainAudioPlugin.h"

#include "CAudioDataArray.h"
#include "CErrors.h"

#include <algorithm>

class CHVGainAudioPluginInternals {
public:
	explicit CHVGainAudioPluginInternals(const SGainAudioPluginSettings& settings) : mSettings(settings) {}

	CAudioTrackMediaInfo mFormat{nullptr};
	SGainAudioPluginSettings mSettings;
};

namespace {

// Planar float samples: one buffer per channel.
constexpr UInt32 kBytesPerSample = sizeof(Float32);

// Multiplies the buffer's frames in place. A frame count beyond what the
// buffer holds is a fault of whoever filled it; only the samples present are
// touched.
void sApplyGain(CAudioData& audioData, Float32 gain) {
	// Only the samples the buffer really holds are scaled: for example, 1024 frames announced in a
	// 2048-byte buffer gives 2048 / 4 = 512 samples.
	UInt32 frameCount = std::min(audioData.getFrameCount(), audioData.getBufferByteCount() / kBytesPerSample);
	// An empty buffer or one with no data has nothing to scale.
	if ((frameCount == 0) || (audioData.getData() == nullptr))
		return;
	auto* samples = reinterpret_cast<Float32*>(audioData.getData());
	// In the planar layout, frame i is sample i of this channel.
	for (UInt32 i = 0; i < frameCount; i++)
		samples[i] *= gain;
}

} // namespace

CHVGainAudioPlugin::CHVGainAudioPlugin(const SGainAudioPluginSettings& settings)
    : CAudioPlugin(CDictionaryX()), mInternals(new CHVGainAudioPluginInternals(settings)) {}

CHVGainAudioPlugin::CHVGainAudioPlugin(const CDictionaryX& dictionary)
    : CHVGainAudioPlugin(SGainAudioPluginSettings(dictionary)) {}

CHVGainAudioPlugin::~CHVGainAudioPlugin() {
	delete mInternals;
}

OSType CHVGainAudioPlugin::getFamilyType() const {
	return kFamilyType;
}

CString CHVGainAudioPlugin::getName() const {
	return CString("Gain");
}

const CImageX* CHVGainAudioPlugin::getImage() const {
	return nullptr;
}

void CHVGainAudioPlugin::reset() {}

UInt64 CHVGainAudioPlugin::getHostValue() const {
	return 0;
}

void CHVGainAudioPlugin::getAudioInFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) {
	// The address of the plug-in's own record is handed out, so a later setAudioOutFormat changes
	// what the caller already holds.
	formats.add(&mInternals->mFormat);
}

void CHVGainAudioPlugin::getAudioOutFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) {
	// This record is the same object for every gain plug-in, so a change made through this pointer
	// would reach all of them.
	formats.add(const_cast<CAudioTrackMediaInfo*>(&getOutputFormat()));
}

Float32 CHVGainAudioPlugin::getSampleRate() const {
	return 192000.0f;
}

void CHVGainAudioPlugin::setAudioOutFormat(const CAudioTrackMediaInfo& format) {
	mInternals->mFormat = format;
}

const SGainAudioPluginSettings& CHVGainAudioPlugin::getGainSettings() const {
	return mInternals->mSettings;
}

const CAudioTrackMediaInfo& CHVGainAudioPlugin::getOutputFormat() {
	// The record is built on the first call and never freed, so the returned reference stays valid
	// for the life of the program.
	static const CAudioTrackMediaInfo* sFormat = [] {
		auto* format = new CAudioTrackMediaInfo(nullptr);
		format->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		format->setBitDepth(32);
		format->setSampleRate(CAudioTrackMediaInfo::kSampleRateAny);
		format->setChannels(CAudioTrackMediaInfo::kChannelsAny);
		format->setDataIsInterleaved(false);
		return format;
	}();

	return *sFormat;
}

CPlugin* CHVGainAudioPlugin::createCopy() const {
	// The copy carries only the gain settings; its format record starts fresh, as in any new
	// instance.
	return new CHVGainAudioPlugin(mInternals->mSettings);
}

UInt64 CHVGainAudioPlugin::loadPlugin() {
	return 0;
}

CDictionaryX CHVGainAudioPlugin::retrieveSettings() {
	return mInternals->mSettings.getDictionary();
}

UInt64 CHVGainAudioPlugin::installSettings(const CDictionaryX& settings) {
	// The settings are replaced as a whole, not merged with the old ones.
	mInternals->mSettings = SGainAudioPluginSettings(settings);
	return 0;
}

UInt64 CHVGainAudioPlugin::prepareForProcessing(void*) {
	return kUnimplementedError;
}

void CHVGainAudioPlugin::finishProcessing(void*, bool) {}

UInt64 CHVGainAudioPlugin::readAndProcessAudioData(const CAudioTrackMediaInfo& inFormat,
                                                   const CAudioTrackMediaInfo& outFormat, CAudioDataArray* data,
                                                   const SMediaReadRequest* request, SMPUReadInfo* readInfo,
                                                   CAudioPluginPullProc pullProc, void* userData) {
	// Without a pull procedure or an array there is nothing to fill or scale.
	if ((pullProc == nullptr) || (data == nullptr))
		return kParamError;
	// Gains are set per channel, so both formats need the same channel count. The check comes
	// before the pull, so on a mismatch the data is left untouched.
	if (inFormat.getChannelCount() != outFormat.getChannelCount())
		return kParamError;
	// On a pull error no gain is applied.
	UInt64 error = pullProc(userData, data, request, readInfo);
	if (error != 0)
		return error;

	// Buffer i is channel i: with a gain of 0.5 for channel 1, a sample of 0.8 in buffer 1 becomes
	// 0.4.
	for (UInt32 i = 0; i < data->getCount(); i++)
		sApplyGain(*data->getAudioData(i), mInternals->mSettings.getGainForChannel(i));

	return 0;
}
