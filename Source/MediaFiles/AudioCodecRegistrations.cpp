#include "AudioCodecRegistrations.h"

#include "AACAppleLosslessEncodingSettings.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioTrackMediaInfo.h"
#include "CCoreAudioAudioCodec.h"
#include "CDVIIntelIMAADPCMAudioCodec.h"
#include "CFLACAudioCodec.h"
#include "CLAMEAudioCodec.h"
#include "CUncompressedAudioCodec.h"
#include "CVorbisAudioCodec.h"

#include <iterator>

namespace {

enum class ERegistration { kCodec, kDecoder, kEncoder };

// One registration. The names are UTF-8.
struct SAudioCodecRegistration {
	ERegistration mRegistration;
	OSType mCodecID;
	const char* mName;
	CAudioCodecRegistry::CreateProc mCreateProc;
	CAudioCodecRegistry::OnRegisterProc mOnRegisterProc;
	// Not used by decoder registrations.
	CAudioCodecRegistry::SetupEncodingSettingsProc mSetupEncodingSettingsProc;
};

// The program's codecs, in registration order. A codec that arrives takes its
// row at the place marked for it, so that the order of the table stays the
// order in which the registry lists codecs.
constexpr SAudioCodecRegistration kAudioCodecRegistrations[] = {
    // Uncompressed PCM.
    {ERegistration::kCodec, CAudioTrackMediaInfo::kCodecTypeIDPCM, "None", CUncompressedAudioCodec::create, nullptr,
     CUncompressedAudioCodec::setupEncodingSettings},
    {ERegistration::kCodec, CUncompressedAudioCodec::kCodecIDFloat32, "32-bit Floating Point",
     CUncompressedAudioCodec::create, nullptr, CUncompressedAudioCodec::setupEncodingSettings},
    {ERegistration::kDecoder, CAudioTrackMediaInfo::kCodecTypeIDFloatPCM, "None", CUncompressedAudioCodec::create,
     nullptr, nullptr},

    // The MP3 encoder (encoder only); its on-register proc registers the
    // 'LAME' error texts.
    {ERegistration::kEncoder, CLAMEAudioCodec::kCodecID, "L.A.M.E. (Mono, Stereo)", CLAMEAudioCodec::create,
     CLAMEAudioCodec::registerErrorDescriptions, sSetupLAMEEncodingSettings},

    // The platform converter's codecs. AAC Low Delay is decoded only: the
    // converter has no encoder for it, so no write type offers it.
    {ERegistration::kCodec, CCoreAudioAudioCodec::kCodecIDAACLowComplexity, "AAC Low Complexity",
     CCoreAudioAudioCodec::create, nullptr, sSetupAACEncodingSettings},
    {ERegistration::kDecoder, CCoreAudioAudioCodec::kCodecIDAACLowDelay, "AAC Low Delay", CCoreAudioAudioCodec::create,
     nullptr, nullptr},
    {ERegistration::kCodec, CCoreAudioAudioCodec::kCodecIDALaw, "ALaw 2:1", CCoreAudioAudioCodec::create, nullptr,
     sSetupULawALawEncodingSettings},
    {ERegistration::kCodec, CCoreAudioAudioCodec::kCodecIDIMA4, "Apple IMA ADPCM 4:1", CCoreAudioAudioCodec::create,
     nullptr, sSetupIMAADPCMEncodingSettings},
    {ERegistration::kCodec, CCoreAudioAudioCodec::kCodecIDAppleLossless, "Apple Lossless",
     CCoreAudioAudioCodec::create, nullptr, sSetupAppleLosslessEncodingSettings},
    {ERegistration::kDecoder, CCoreAudioAudioCodec::kCodecIDMP3CBR, "MP3 CBR", CCoreAudioAudioCodec::create, nullptr,
     nullptr},
    {ERegistration::kDecoder, CCoreAudioAudioCodec::kCodecIDMP3VBR, "MP3 VBR", CCoreAudioAudioCodec::create, nullptr,
     nullptr},
    {ERegistration::kDecoder, CCoreAudioAudioCodec::kCodecIDQDesign2, "QDesign Music 2", CCoreAudioAudioCodec::create,
     nullptr, nullptr},
    {ERegistration::kDecoder, CCoreAudioAudioCodec::kCodecIDQCELP, "Qualcomm PureVoice\u2122",
     CCoreAudioAudioCodec::create, nullptr, nullptr},
    {ERegistration::kCodec, CCoreAudioAudioCodec::kCodecIDULaw, "\u00B5Law 2:1", CCoreAudioAudioCodec::create, nullptr,
     sSetupULawALawEncodingSettings},

    // FLAC; its on-register proc adds the libFLAC error texts and the FLAC
    // comment family.
    {ERegistration::kCodec, CFLACAudioCodec::kCodecID, "FLAC", CFLACAudioCodec::create,
     CFLACAudioCodec::registerCodecResources, CFLACAudioCodec::setupEncodingSettings},

    // IMA ADPCM of WAVE files.
    {ERegistration::kCodec, CDVIIntelIMAADPCMAudioCodec::kCodecID, "DVI/Intel IMA ADPCM 4:1",
     CDVIIntelIMAADPCMAudioCodec::create, nullptr, sSetupIMAADPCMEncodingSettings},

    // Ogg Vorbis; its on-register proc adds the Vorbis comment family.
    {ERegistration::kCodec, CVorbisAudioCodec::kCodecID, "Vorbis", CVorbisAudioCodec::create,
     CVorbisAudioCodec::registerMetadataFamily, CVorbisAudioCodec::setupEncodingSettings},
};

// Every record ends with both factories or one, which holds while no id is
// registered twice by the same kind of call.
constexpr bool sHasNoRepeatedRegistration() {
	for (size_t i = 0; i < std::size(kAudioCodecRegistrations); i++)
		for (size_t j = i + 1; j < std::size(kAudioCodecRegistrations); j++) {
			const SAudioCodecRegistration& first = kAudioCodecRegistrations[i];
			const SAudioCodecRegistration& second = kAudioCodecRegistrations[j];
			if (first.mCodecID != second.mCodecID)
				continue;
			bool bothDecode =
			    (first.mRegistration != ERegistration::kEncoder) && (second.mRegistration != ERegistration::kEncoder);
			bool bothEncode =
			    (first.mRegistration != ERegistration::kDecoder) && (second.mRegistration != ERegistration::kDecoder);
			if (bothDecode || bothEncode)
				return false;
		}
	return true;
}
static_assert(sHasNoRepeatedRegistration(), "a codec id is registered twice in one direction");

} // namespace

void sRegisterAudioCodecs() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;
	for (const SAudioCodecRegistration& registration : kAudioCodecRegistrations) {
		CString name(registration.mName);
		switch (registration.mRegistration) {
		case ERegistration::kCodec:
			CAudioCodecRegistry::registerCodec(registration.mCodecID, name, registration.mCreateProc,
			                                   registration.mOnRegisterProc, registration.mSetupEncodingSettingsProc);
			break;
		case ERegistration::kDecoder:
			CAudioCodecRegistry::registerDecoder(registration.mCodecID, name, registration.mCreateProc,
			                                     registration.mOnRegisterProc);
			break;
		case ERegistration::kEncoder:
			CAudioCodecRegistry::registerEncoder(registration.mCodecID, name, registration.mCreateProc,
			                                     registration.mOnRegisterProc, registration.mSetupEncodingSettingsProc);
			break;
		}
	}
}
