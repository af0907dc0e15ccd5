/*
 * Keeps the codec table as one vector of records in registration order. registerCodec appends a
 * full record only when the id is new, while registerDecoder and registerEncoder fill the missing
 * side of the first record of the id, or else append a half record. Name lookups search all
 * records of the id for one with that side's factory. createDecoder, createEncoder and
 * createEncodingSettings read only the first record of the id. If that record lacks the side asked
 * for, they return null even when a later record has it.
 */
#include "CAudioCodecRegistry.h"

#include "CAudioCodecEncodingSettings.h"
#include "CLogFile.h"

#include <vector>

namespace {

// One registration.
struct SAudioCodecInfo {
	OSType mCodecID = 0;
	// Empty when only an encoder (a decoder) was registered.
	CString mDecoderName;
	CString mEncoderName;
	CAudioCodecRegistry::CreateProc mDecoderCreateProc = nullptr;
	CAudioCodecRegistry::CreateProc mEncoderCreateProc = nullptr;
	// None for decode-only codecs.
	CAudioCodecRegistry::SetupEncodingSettingsProc mSetupEncodingSettingsProc = nullptr;
};

// A function-local static is built on its first call, so a registration made from any start-up
// code finds the vector already constructed.
std::vector<SAudioCodecInfo>& sAudioCodecInfos() {
	static std::vector<SAudioCodecInfo> sInfos;
	return sInfos;
}

// Matches the id whatever sides the record has. The pointer is into the vector, so it is only good
// until the next push_back.
SAudioCodecInfo* sFirstInfo(OSType codecID) {
	for (SAudioCodecInfo& info : sAudioCodecInfos())
		if (info.mCodecID == codecID)
			return &info;
	return nullptr;
}

// Each call logs one line. The returned reference is to a static, so callers can keep it.
const CString& sUnknownCodecName(OSType codecID) {
	static const CString sUnknown("Unknown Audio Codec");
	sLogMessage(CString("CAudioCodecRegistry - Unknown codecID: ") + CString(codecID, true, CString::kOSType));
	return sUnknown;
}

} // namespace

void CAudioCodecRegistry::registerCodec(OSType codecID, const CString& name, CreateProc createProc,
                                        OnRegisterProc onRegisterProc,
                                        SetupEncodingSettingsProc setupEncodingSettingsProc) {
	// An existing record of the id, even a half one, blocks the whole registration: its names,
	// factories and set-up proc stay as they were.
	if (sFirstInfo(codecID) == nullptr)
		sAudioCodecInfos().push_back(
		    SAudioCodecInfo{codecID, name, name, createProc, createProc, setupEncodingSettingsProc});
	// Runs even when nothing was added.
	if (onRegisterProc != nullptr)
		onRegisterProc();
}

void CAudioCodecRegistry::registerDecoder(OSType codecID, const CString& name, CreateProc createProc,
                                          OnRegisterProc onRegisterProc) {
	SAudioCodecInfo* target = nullptr;
	// For example, registerEncoder then registerDecoder of one id merge into one record. A second
	// registerDecoder of that id appends a decoder-only record, which createDecoder never reaches
	// because it reads the first record.
	for (SAudioCodecInfo& info : sAudioCodecInfos())
		if ((info.mCodecID == codecID) && (info.mDecoderCreateProc == nullptr)) {
			target = &info;
			break;
		}
	if (target != nullptr) {
		target->mDecoderName = name;
		target->mDecoderCreateProc = createProc;
	} else
		sAudioCodecInfos().push_back(SAudioCodecInfo{codecID, name, CString(), createProc, nullptr, nullptr});
	if (onRegisterProc != nullptr)
		onRegisterProc();
}

void CAudioCodecRegistry::registerEncoder(OSType codecID, const CString& name, CreateProc createProc,
                                          OnRegisterProc onRegisterProc,
                                          SetupEncodingSettingsProc setupEncodingSettingsProc) {
	SAudioCodecInfo* target = nullptr;
	for (SAudioCodecInfo& info : sAudioCodecInfos())
		if ((info.mCodecID == codecID) && (info.mEncoderCreateProc == nullptr)) {
			target = &info;
			break;
		}
	if (target != nullptr) {
		target->mEncoderName = name;
		target->mEncoderCreateProc = createProc;
		// The set-up proc is replaced together with the encoder, so it always belongs to the
		// encoder in the same record.
		target->mSetupEncodingSettingsProc = setupEncodingSettingsProc;
	} else
		sAudioCodecInfos().push_back(
		    SAudioCodecInfo{codecID, CString(), name, nullptr, createProc, setupEncodingSettingsProc});
	if (onRegisterProc != nullptr)
		onRegisterProc();
}

CString CAudioCodecRegistry::getDecoderName(OSType codecID) {
	// Records without a decoder are skipped, so a later record of the id can supply the name.
	for (const SAudioCodecInfo& info : sAudioCodecInfos())
		if ((info.mCodecID == codecID) && (info.mDecoderCreateProc != nullptr))
			return info.mDecoderName;
	return sUnknownCodecName(codecID);
}

CString CAudioCodecRegistry::getEncoderName(OSType codecID) {
	for (const SAudioCodecInfo& info : sAudioCodecInfos())
		if ((info.mCodecID == codecID) && (info.mEncoderCreateProc != nullptr))
			return info.mEncoderName;
	return sUnknownCodecName(codecID);
}

CAudioCodecEncodingSettings* CAudioCodecRegistry::createEncodingSettings(OSType codecID) {
	const SAudioCodecInfo* info = sFirstInfo(codecID);
	// A decode-only first record, whose set-up proc is null, gives no settings.
	if ((info == nullptr) || (info->mSetupEncodingSettingsProc == nullptr))
		return nullptr;
	// The settings carry the encoder name of the first record, which is empty for a decoder-only
	// record.
	auto* settings = new CAudioCodecEncodingSettings(codecID, info->mEncoderName);
	info->mSetupEncodingSettingsProc(*settings);
	return settings;
}

CAudioCodec* CAudioCodecRegistry::createDecoder(OSType codecID) {
	const SAudioCodecInfo* info = sFirstInfo(codecID);
	return ((info != nullptr) && (info->mDecoderCreateProc != nullptr)) ? info->mDecoderCreateProc(codecID) : nullptr;
}

CAudioCodec* CAudioCodecRegistry::createEncoder(OSType codecID) {
	const SAudioCodecInfo* info = sFirstInfo(codecID);
	return ((info != nullptr) && (info->mEncoderCreateProc != nullptr)) ? info->mEncoderCreateProc(codecID) : nullptr;
}
