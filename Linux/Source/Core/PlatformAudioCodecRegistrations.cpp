#include "PlatformAudioCodecRegistrations.h"

#include "AACAppleLosslessEncodingSettings.h"
#include "AudioCodecRegistrations.h"
#include "AudioConverter.h"
#include "CAudioCodecEncodingSettings.h"
#include "CCoreAudioAudioCodec.h"
#include "CMP4MediaFile.h"

namespace {

using EKind = SAudioCodecRegistration::EKind;

// The channels that the converter delivers, in the stream's element order,
// for an AAC stream that its program configuration element describes: their
// count, and their places where it names them.
CMP4MediaFile::SAACProgramChannels sGetAACProgramChannels(const CData& audioSpecificConfig) {
	CMP4MediaFile::SAACProgramChannels channels;
	channels.mCount = Platform::AudioConverter::sGetDecodedChannelCount(
	    Platform::AudioFormat::kAAC, audioSpecificConfig.getBytes(), audioSpecificConfig.getLength());
	channels.mMask = UInt32(Platform::AudioConverter::sGetDecodedChannelMask(
	    Platform::AudioFormat::kAAC, audioSpecificConfig.getBytes(), audioSpecificConfig.getLength()));
	return channels;
}

// Whether the AAC encoder describes channels at the mask's places in its
// stream. Asked at the highest rate every AAC codec writes.
bool sWritesAACChannelMask(OSType codecID, UInt32 channelMask) {
	constexpr double kRate = 48000.0;
	UInt32 format = (codecID == CCoreAudioAudioCodec::kCodecIDAACLowDelay) ? Platform::AudioFormat::kAACLowDelay
	                                                                        : Platform::AudioFormat::kAAC;
	return Platform::AudioConverter::sEncodesChannelMask(format, kRate, channelMask);
}

void sSetupPlatformAACEncodingSettings(CAudioCodecEncodingSettings& settings) {
	sSetupAACEncodingSettings(settings);
	settings.mWritesChannelMaskProc = sWritesAACChannelMask;
}

// What the AAC decoder brings besides itself: MPEG-4 files learn from it
// which layout the channels of a program configuration element come in.
void sRegisterAACDecoding() {
	CMP4MediaFile::setAACProgramChannelsProc(sGetAACProgramChannels);
}

// The converter's codecs in registration order.
constexpr SAudioCodecRegistration kPlatformAudioCodecRegistrations[] = {
    {EKind::kCodec, CCoreAudioAudioCodec::kCodecIDAACLowComplexity, "AAC Low Complexity", CCoreAudioAudioCodec::create,
     sRegisterAACDecoding, sSetupPlatformAACEncodingSettings},
    {EKind::kCodec, CCoreAudioAudioCodec::kCodecIDAACLowDelay, "AAC Low Delay", CCoreAudioAudioCodec::create,
     sRegisterAACDecoding, sSetupPlatformAACEncodingSettings},
    {EKind::kCodec, CCoreAudioAudioCodec::kCodecIDALaw, "ALaw 2:1", CCoreAudioAudioCodec::create, nullptr,
     sSetupULawALawEncodingSettings},
    {EKind::kCodec, CCoreAudioAudioCodec::kCodecIDIMA4, "Apple IMA ADPCM 4:1", CCoreAudioAudioCodec::create, nullptr,
     sSetupIMAADPCMEncodingSettings},
    {EKind::kCodec, CCoreAudioAudioCodec::kCodecIDAppleLossless, "Apple Lossless", CCoreAudioAudioCodec::create,
     nullptr, sSetupAppleLosslessEncodingSettings},
    {EKind::kDecoder, CCoreAudioAudioCodec::kCodecIDMP3CBR, "MP3 CBR", CCoreAudioAudioCodec::create, nullptr, nullptr},
    {EKind::kDecoder, CCoreAudioAudioCodec::kCodecIDMP3VBR, "MP3 VBR", CCoreAudioAudioCodec::create, nullptr, nullptr},
    {EKind::kDecoder, CCoreAudioAudioCodec::kCodecIDQDesign2, "QDesign Music 2", CCoreAudioAudioCodec::create, nullptr,
     nullptr},
    {EKind::kDecoder, CCoreAudioAudioCodec::kCodecIDQCELP, "Qualcomm PureVoice\u2122", CCoreAudioAudioCodec::create,
     nullptr, nullptr},
    {EKind::kCodec, CCoreAudioAudioCodec::kCodecIDULaw, "\u00B5Law 2:1", CCoreAudioAudioCodec::create, nullptr,
     sSetupULawALawEncodingSettings},
};

static_assert(sHasNoRepeatedAudioCodecRegistration(kPlatformAudioCodecRegistrations),
              "a codec id is registered twice in one direction");

} // namespace

void sRegisterPlatformAudioCodecs() {
	sSetPlatformAudioCodecRegistrations(kPlatformAudioCodecRegistrations);
}
