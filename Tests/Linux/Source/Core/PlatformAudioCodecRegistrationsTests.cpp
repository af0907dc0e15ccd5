// The platform layer's codecs join the program's codec table at start-up in
// the place kept for them: the registration order is the one the registry
// has always listed, and the media files below name none of these codecs.
#include "AudioCodecRegistrations.h"
#include "CAudioCodecRegistry.h"
#include "CCoreAudioAudioCodec.h"
#include "PlatformAudioCodecRegistrations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PlatformAudioCodecRegistrationsTests {

namespace {

using EKind = SAudioCodecRegistration::EKind;

struct SOrderRow {
	EKind mKind;
	OSType mCodecID;
	const char* mName;
};

// The program's codecs in the order they are registered.
const SOrderRow kRegistrationOrder[] = {
    {EKind::kCodec, sFourCharCode("NONE"), "None"},
    {EKind::kCodec, sFourCharCode("fl32"), "32-bit Floating Point"},
    {EKind::kDecoder, sFourCharCode("fPCM"), "None"},
    {EKind::kEncoder, sFourCharCode("LAME"), "L.A.M.E. (Mono, Stereo)"},
    {EKind::kCodec, sFourCharCode("mp4a"), "AAC Low Complexity"},
    {EKind::kCodec, sFourCharCode("aacl"), "AAC Low Delay"},
    {EKind::kCodec, sFourCharCode("alaw"), "ALaw 2:1"},
    {EKind::kCodec, sFourCharCode("ima4"), "Apple IMA ADPCM 4:1"},
    {EKind::kCodec, sFourCharCode("alac"), "Apple Lossless"},
    {EKind::kDecoder, CAudioCodecRegistry::getWAVEFormatCodecID(0x0055), "MP3 CBR"},
    {EKind::kDecoder, sFourCharCode(".mp3"), "MP3 VBR"},
    {EKind::kDecoder, sFourCharCode("QDM2"), "QDesign Music 2"},
    {EKind::kDecoder, sFourCharCode("Qclp"), "Qualcomm PureVoice\u2122"},
    {EKind::kCodec, sFourCharCode("ulaw"), "\u00B5Law 2:1"},
    {EKind::kCodec, sFourCharCode("FLAC"), "FLAC"},
    {EKind::kCodec, CAudioCodecRegistry::getWAVEFormatCodecID(0x0011), "DVI/Intel IMA ADPCM 4:1"},
    {EKind::kCodec, sFourCharCode("Vorb"), "Vorbis"},
};

TEST(PlatformAudioCodecRegistrations, TakeTheirPlaceInTheProgramsCodecOrder) {
	sRegisterPlatformAudioCodecs();
	std::vector<SAudioCodecRegistration> rows = sGetAudioCodecRegistrations();
	ASSERT_EQ(rows.size(), std::size(kRegistrationOrder));
	for (size_t i = 0; i < rows.size(); i++) {
		SCOPED_TRACE(kRegistrationOrder[i].mName);
		EXPECT_EQ(rows[i].mKind, kRegistrationOrder[i].mKind);
		EXPECT_EQ(rows[i].mCodecID, kRegistrationOrder[i].mCodecID);
		EXPECT_EQ(std::string(rows[i].mName), kRegistrationOrder[i].mName);
	}
}

TEST(PlatformAudioCodecRegistrations, AreRegisteredWithThePlatformCodec) {
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	// Handing the rows in again, as a second start-up does, changes nothing.
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(sFourCharCode("alac")));
	EXPECT_NE(dynamic_cast<CCoreAudioAudioCodec*>(decoder.get()), nullptr);
	EXPECT_EQ(CAudioCodecRegistry::getEncoderName(sFourCharCode("alac")), CString("Apple Lossless"));
}

} // namespace
} // namespace PlatformAudioCodecRegistrationsTests
