// Start-up of the audio codecs: registers every codec of the program with the
// codec registry, in a fixed order, and runs each codec's on-register proc.
//
// The codecs of this folder are listed in one table here. The platform
// converter's codecs are built in the platform layer above, which hands its
// rows in at start-up (sSetPlatformAudioCodecRegistrations) before the
// codecs are registered; they take the place marked for them in the table,
// so the registry lists codecs in the same order whoever builds them.
#pragma once

#include "CAudioCodecRegistry.h"

#include <span>
#include <vector>

// One row of a codec table. The name is UTF-8.
struct SAudioCodecRegistration {
	enum class EKind {
		kCodec,
		kDecoder,
		kEncoder,
		// The place of the platform's rows; the row's other fields are unused.
		kPlatformCodecs,
	};

	EKind mKind;
	OSType mCodecID;
	const char* mName;
	CAudioCodecRegistry::CreateProc mCreateProc;
	CAudioCodecRegistry::OnRegisterProc mOnRegisterProc;
	// Not used by decoder registrations.
	CAudioCodecRegistry::SetupEncodingSettingsProc mSetupEncodingSettingsProc;
};

// Whether no codec id is registered twice in one direction among the rows, so
// that every record ends with both factories or one. Tables check it with a
// static assertion.
constexpr bool sHasNoRepeatedAudioCodecRegistration(std::span<const SAudioCodecRegistration> rows) {
	using EKind = SAudioCodecRegistration::EKind;
	for (size_t i = 0; i < rows.size(); i++)
		for (size_t j = i + 1; j < rows.size(); j++) {
			const SAudioCodecRegistration& first = rows[i];
			const SAudioCodecRegistration& second = rows[j];
			if ((first.mKind == EKind::kPlatformCodecs) || (second.mKind == EKind::kPlatformCodecs) ||
			    (first.mCodecID != second.mCodecID))
				continue;
			bool bothDecode = (first.mKind != EKind::kEncoder) && (second.mKind != EKind::kEncoder);
			bool bothEncode = (first.mKind != EKind::kDecoder) && (second.mKind != EKind::kDecoder);
			if (bothDecode || bothEncode)
				return false;
		}
	return true;
}

// Hands in the platform layer's rows (a static table that outlives every
// use; none of them may mark the platform's place). Called at start-up
// before sRegisterAudioCodecs; handing in the same rows again does nothing,
// and other rows after the codecs are registered fail the internal check and
// change nothing.
void sSetPlatformAudioCodecRegistrations(std::span<const SAudioCodecRegistration> rows);

// The program's rows in registration order, the platform's in their place.
std::vector<SAudioCodecRegistration> sGetAudioCodecRegistrations();

// Registers the rows of sGetAudioCodecRegistrations. Called once by the
// program's entry point (and the test driver) after the base and legacy core
// libraries' start-up and after the platform has handed in its rows; later
// calls do nothing.
void sRegisterAudioCodecs();
