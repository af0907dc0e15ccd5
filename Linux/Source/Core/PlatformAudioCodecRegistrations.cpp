#include "PlatformAudioCodecRegistrations.h"

#include "AACAppleLosslessEncodingSettings.h"
#include "AudioCodecRegistrations.h"
#include "CCoreAudioAudioCodec.h"

namespace {

using EKind = SAudioCodecRegistration::EKind;

// The converter's codecs in registration order.
constexpr SAudioCodecRegistration kPlatformAudioCodecRegistrations[] = {
    {EKind::kCodec, CCoreAudioAudioCodec::kCodecIDAACLowComplexity, "AAC Low Complexity", CCoreAudioAudioCodec::create,
     nullptr, sSetupAACEncodingSettings},
    {EKind::kCodec, CCoreAudioAudioCodec::kCodecIDAACLowDelay, "AAC Low Delay", CCoreAudioAudioCodec::create, nullptr,
     sSetupAACEncodingSettings},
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
