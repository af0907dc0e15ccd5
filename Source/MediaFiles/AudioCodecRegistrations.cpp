#include "AudioCodecRegistrations.h"

#include "AACAppleLosslessEncodingSettings.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioTrackMediaInfo.h"
#include "CDVIIntelIMAADPCMAudioCodec.h"
#include "CErrors.h"
#include "CFLACAudioCodec.h"
#include "CLAMEAudioCodec.h"
#include "CUncompressedAudioCodec.h"
#include "CVorbisAudioCodec.h"

#include <iterator>

namespace {

using EKind = SAudioCodecRegistration::EKind;

// The program's codecs, in registration order. A codec that arrives takes its
// row at the place marked for it, so that the order of the table stays the
// order in which the registry lists codecs.
constexpr SAudioCodecRegistration kAudioCodecRegistrations[] = {
    // Uncompressed PCM.
    {EKind::kCodec, CAudioTrackMediaInfo::kCodecTypeIDPCM, "None", CUncompressedAudioCodec::create, nullptr,
     CUncompressedAudioCodec::setupEncodingSettings},
    {EKind::kCodec, CUncompressedAudioCodec::kCodecIDFloat32, "32-bit Floating Point", CUncompressedAudioCodec::create,
     nullptr, CUncompressedAudioCodec::setupEncodingSettings},
    {EKind::kDecoder, CAudioTrackMediaInfo::kCodecTypeIDFloatPCM, "None", CUncompressedAudioCodec::create, nullptr,
     nullptr},

    // The MP3 encoder (encoder only); its on-register proc registers the
    // 'LAME' error texts.
    {EKind::kEncoder, CLAMEAudioCodec::kCodecID, "L.A.M.E. (Mono, Stereo)", CLAMEAudioCodec::create,
     CLAMEAudioCodec::registerErrorDescriptions, sSetupLAMEEncodingSettings},

    // The platform converter's codecs (AAC, Apple Lossless, IMA4, a-law,
    // u-law; MP3 and a few older codecs decoded only), handed in by the
    // platform layer.
    {EKind::kPlatformCodecs, 0, nullptr, nullptr, nullptr, nullptr},

    // FLAC; its on-register proc adds the libFLAC error texts and the FLAC
    // comment family.
    {EKind::kCodec, CFLACAudioCodec::kCodecID, "FLAC", CFLACAudioCodec::create, CFLACAudioCodec::registerCodecResources,
     CFLACAudioCodec::setupEncodingSettings},

    // IMA ADPCM of WAVE files.
    {EKind::kCodec, CDVIIntelIMAADPCMAudioCodec::kCodecID, "DVI/Intel IMA ADPCM 4:1",
     CDVIIntelIMAADPCMAudioCodec::create, nullptr, sSetupIMAADPCMEncodingSettings},

    // Ogg Vorbis; its on-register proc adds the Vorbis comment family.
    {EKind::kCodec, CVorbisAudioCodec::kCodecID, "Vorbis", CVorbisAudioCodec::create,
     CVorbisAudioCodec::registerMetadataFamily, CVorbisAudioCodec::setupEncodingSettings},
};

static_assert(sHasNoRepeatedAudioCodecRegistration(kAudioCodecRegistrations),
              "a codec id is registered twice in one direction");

std::span<const SAudioCodecRegistration> sPlatformRows;
bool sRegistered = false;

} // namespace

void sSetPlatformAudioCodecRegistrations(std::span<const SAudioCodecRegistration> rows) {
	// Handing in the registered rows again is the start-up run twice, which
	// changes nothing, as a second sRegisterAudioCodecs does not.
	bool same = (rows.data() == sPlatformRows.data()) && (rows.size() == sPlatformRows.size());
	if (same || AssertFailIf(sRegistered))
		return;
	sPlatformRows = rows;
}

std::vector<SAudioCodecRegistration> sGetAudioCodecRegistrations() {
	std::vector<SAudioCodecRegistration> rows;
	for (const SAudioCodecRegistration& row : kAudioCodecRegistrations)
		if (row.mKind == EKind::kPlatformCodecs) {
			for (const SAudioCodecRegistration& platformRow : sPlatformRows)
				if (!AssertFailIf(platformRow.mKind == EKind::kPlatformCodecs))
					rows.push_back(platformRow);
		} else
			rows.push_back(row);
	return rows;
}

void sRegisterAudioCodecs() {
	if (sRegistered)
		return;
	sRegistered = true;
	for (const SAudioCodecRegistration& registration : sGetAudioCodecRegistrations()) {
		CString name(registration.mName);
		switch (registration.mKind) {
		case EKind::kCodec:
			CAudioCodecRegistry::registerCodec(registration.mCodecID, name, registration.mCreateProc,
			                                   registration.mOnRegisterProc, registration.mSetupEncodingSettingsProc);
			break;
		case EKind::kDecoder:
			CAudioCodecRegistry::registerDecoder(registration.mCodecID, name, registration.mCreateProc,
			                                     registration.mOnRegisterProc);
			break;
		case EKind::kEncoder:
			CAudioCodecRegistry::registerEncoder(registration.mCodecID, name, registration.mCreateProc,
			                                     registration.mOnRegisterProc, registration.mSetupEncodingSettingsProc);
			break;
		case EKind::kPlatformCodecs:
			break;
		}
	}
}
