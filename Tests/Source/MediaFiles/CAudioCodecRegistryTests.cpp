// The codec registry: what register, register-decoder and register-encoder
// make of one id, the unknown-codec answers, and the program's own
// registrations.
//
// The registry is process-wide and never emptied, so every test registers ids
// of its own.
#include "AudioCodecRegistrations.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CDVIIntelIMAADPCMAudioCodec.h"
#include "CUncompressedAudioCodec.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SCodecTestSupport.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioCodecRegistryTests {

namespace {

// A codec that says which factory made it and for which id.
class CTaggedCodec : public CAudioCodec {
public:
	// Keeps the tag of the factory that built it and the id the factory was called with. This lets
	// a test tell which registration answered a create call.
	CTaggedCodec(char tag, OSType codecID) : mTag(tag), mCodecID(codecID) {}
	// Returns an empty array, constructed with false. Together with performEncode, this only makes
	// the class concrete.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo&) override {
		return TPtrArray<CAudioTrackMediaInfo*>(false);
	}
	char mTag;
	OSType mCodecID;

protected:
	// Encodes nothing and reports 0.
	UInt64 performEncode(const CAudioData&, const CTimeInfo&, CTimeInfo&) override { return 0; }
};

// The two factories differ only in their tag, so a created codec shows whether the first or the
// second registration answered.
CAudioCodec* sCreateA(OSType codecID) {
	return new CTaggedCodec('A', codecID);
}
CAudioCodec* sCreateB(OSType codecID) {
	return new CTaggedCodec('B', codecID);
}

// Takes ownership and deletes the codec on return. A null pointer or a codec of another class
// gives '-', so a test expecting 'A' also fails if create returned null.
char sTagOf(CAudioCodec* codec) {
	std::unique_ptr<CAudioCodec> owned(codec);
	auto* tagged = dynamic_cast<CTaggedCodec*>(owned.get());
	return (tagged != nullptr) ? tagged->mTag : '-';
}

// Each set-up proc leaves one bits entry, 1 or 2, so the settings show which registration's proc
// ran.
void sSetupOneBit(CAudioCodecEncodingSettings& settings) {
	settings.addBits(1);
}
void sSetupTwoBits(CAudioCodecEncodingSettings& settings) {
	settings.addBits(2);
}

// Counts onRegister calls. Every test that reads it resets it first, because it lives across
// tests.
int gOnRegisterCount = 0;
void sCountOnRegister() {
	gOnRegisterCount++;
}

} // namespace

using CAudioCodecRegistryTest = SCodecTest;

// Registering the encoder and then the decoder of one id gives one record. Lookups find the
// encoder name and factory from the first call and the decoder's from the second, and each call
// runs its own onRegister proc once.
TEST_F(CAudioCodecRegistryTest, EncoderThenDecoderOfOneIdFillOneRecord) {
	constexpr OSType kID = sFourCharCode("tED1");
	gOnRegisterCount = 0;
	CAudioCodecRegistry::registerEncoder(kID, CString("Encoder"), sCreateA, sCountOnRegister, sSetupOneBit);
	CAudioCodecRegistry::registerDecoder(kID, CString("Decoder"), sCreateB, sCountOnRegister);
	EXPECT_EQ(gOnRegisterCount, 2);

	EXPECT_EQ(CAudioCodecRegistry::getEncoderName(kID), CString("Encoder"));
	EXPECT_EQ(CAudioCodecRegistry::getDecoderName(kID), CString("Decoder"));
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createEncoder(kID)), 'A');
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createDecoder(kID)), 'B');
	// The factory is called with the registered id.
	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(kID));
	EXPECT_EQ(static_cast<CTaggedCodec*>(decoder.get())->mCodecID, kID);

	// The caller owns the settings. They carry the id and the encoder's name, followed by whatever
	// the set-up proc adds.
	std::unique_ptr<CAudioCodecEncodingSettings> settings(CAudioCodecRegistry::createEncodingSettings(kID));
	ASSERT_NE(settings, nullptr);
	EXPECT_EQ(settings->getCodecID(), kID);
	EXPECT_EQ(settings->getName(), CString("Encoder"));
	ASSERT_EQ(settings->getBitsCount(), 1u);
	EXPECT_EQ(settings->getBitsAtIndex(0), 1u);
	// The log stays empty because no lookup here hit an unknown id.
	EXPECT_TRUE(SCodecLog::shared().mMessages.empty());
}

// The decoder-first order ends in the same single record, and a null onRegister proc is accepted.
TEST_F(CAudioCodecRegistryTest, DecoderThenEncoderOfOneIdFillOneRecord) {
	constexpr OSType kID = sFourCharCode("tDE1");
	CAudioCodecRegistry::registerDecoder(kID, CString("Decoder"), sCreateB, nullptr);
	// A decoder-only record has no settings.
	EXPECT_EQ(CAudioCodecRegistry::createEncodingSettings(kID), nullptr);
	// No encoder factory is registered yet, so createEncoder gives null.
	EXPECT_EQ(CAudioCodecRegistry::createEncoder(kID), nullptr);
	CAudioCodecRegistry::registerEncoder(kID, CString("Encoder"), sCreateA, nullptr, sSetupTwoBits);
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createEncoder(kID)), 'A');
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createDecoder(kID)), 'B');
	std::unique_ptr<CAudioCodecEncodingSettings> settings(CAudioCodecRegistry::createEncodingSettings(kID));
	ASSERT_NE(settings, nullptr);
	EXPECT_EQ(settings->getBitsAtIndex(0), 2u);
}

// registerCodec fills both sides of a record. A second registerCodec of the same id still runs its
// onRegister proc, but the first registration answers every lookup.
TEST_F(CAudioCodecRegistryTest, RegisteringACodecTwiceKeepsTheFirstAndRunsBothOnRegisterProcs) {
	constexpr OSType kID = sFourCharCode("tCC1");
	gOnRegisterCount = 0;
	CAudioCodecRegistry::registerCodec(kID, CString("First"), sCreateA, sCountOnRegister, sSetupOneBit);
	CAudioCodecRegistry::registerCodec(kID, CString("Second"), sCreateB, sCountOnRegister, sSetupTwoBits);
	EXPECT_EQ(gOnRegisterCount, 2);
	EXPECT_EQ(CAudioCodecRegistry::getDecoderName(kID), CString("First"));
	EXPECT_EQ(CAudioCodecRegistry::getEncoderName(kID), CString("First"));
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createDecoder(kID)), 'A');
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createEncoder(kID)), 'A');
	std::unique_ptr<CAudioCodecEncodingSettings> settings(CAudioCodecRegistry::createEncodingSettings(kID));
	ASSERT_NE(settings, nullptr);
	EXPECT_EQ(settings->getBitsAtIndex(0), 1u);

	// A later encoder of that id finds no record without an encoder, so it
	// gets a record of its own, which lookups never reach first.
	CAudioCodecRegistry::registerEncoder(kID, CString("Third"), sCreateB, nullptr, sSetupTwoBits);
	EXPECT_EQ(CAudioCodecRegistry::getEncoderName(kID), CString("First"));
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createEncoder(kID)), 'A');
}

// A second decoder of an id does not replace the first; it gets its own record, and lookups reach
// the first.
TEST_F(CAudioCodecRegistryTest, ASecondDecoderOfAnIdGetsARecordOfItsOwn) {
	constexpr OSType kID = sFourCharCode("tDD1");
	CAudioCodecRegistry::registerDecoder(kID, CString("First"), sCreateA, nullptr);
	CAudioCodecRegistry::registerDecoder(kID, CString("Second"), sCreateB, nullptr);
	EXPECT_EQ(CAudioCodecRegistry::getDecoderName(kID), CString("First"));
	// The encoder joins the first record without one.
	CAudioCodecRegistry::registerEncoder(kID, CString("Encoder"), sCreateB, nullptr, nullptr);
	// Encoder 'B' with decoder 'A' shows the encoder joined the first record, not the second one,
	// whose decoder is 'B'.
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createEncoder(kID)), 'B');
	EXPECT_EQ(sTagOf(CAudioCodecRegistry::createDecoder(kID)), 'A');
	// Without a set-up proc there are no settings.
	EXPECT_EQ(CAudioCodecRegistry::createEncodingSettings(kID), nullptr);
}

// The program's registrations are made so that known ids such as fPCM exist. Asking for an
// unregistered id logs one message quoting it and answers a fixed name.
TEST_F(CAudioCodecRegistryTest, UnknownCodecsAreLoggedAndNamedUnknown) {
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	constexpr OSType kUnregistered = sFourCharCode("abcd");
	EXPECT_EQ(CAudioCodecRegistry::getDecoderName(kUnregistered), CString("Unknown Audio Codec"));
	EXPECT_EQ(SCodecLog::shared().mMessages,
	          (std::vector<std::string>{"CAudioCodecRegistry - Unknown codecID: 'abcd'"}));
	EXPECT_EQ(CAudioCodecRegistry::createDecoder(kUnregistered), nullptr);
	EXPECT_EQ(CAudioCodecRegistry::createEncoder(kUnregistered), nullptr);
	EXPECT_EQ(CAudioCodecRegistry::createEncodingSettings(kUnregistered), nullptr);

	// 'fPCM' only decodes.
	SCodecLog::shared().clear();
	EXPECT_EQ(CAudioCodecRegistry::getDecoderName(sFourCharCode("fPCM")), CString("None"));
	EXPECT_TRUE(SCodecLog::shared().mMessages.empty());
	// The same id asked for its encoder counts as unknown and is logged, even though its decoder
	// is registered.
	EXPECT_EQ(CAudioCodecRegistry::getEncoderName(sFourCharCode("fPCM")), CString("Unknown Audio Codec"));
	EXPECT_EQ(SCodecLog::shared().mMessages,
	          (std::vector<std::string>{"CAudioCodecRegistry - Unknown codecID: 'fPCM'"}));
	EXPECT_EQ(CAudioCodecRegistry::createEncodingSettings(sFourCharCode("fPCM")), nullptr);
	EXPECT_EQ(CAudioCodecRegistry::createEncoder(sFourCharCode("fPCM")), nullptr);
}

namespace {

// One row: the id, its expected decoder name, its encoder name (null for a decode-only id), and
// whether the decoder is the IMA ADPCM class or the uncompressed one.
struct SRegistrationCase {
	const char* mName;
	OSType mCodecID;
	const char* mDecoderName;
	const char* mEncoderName;
	bool mIsIMAADPCM;
};

// The WAVE-format id built from tag 0x0011 is expected to create the IMA ADPCM codec; the other
// ids create uncompressed codecs.
const SRegistrationCase kRegistrationCases[] = {
    {"NONE", sFourCharCode("NONE"), "None", "None", false},
    {"fl32", sFourCharCode("fl32"), "32-bit Floating Point", "32-bit Floating Point", false},
    {"fPCM", sFourCharCode("fPCM"), "None", nullptr, false},
    {"IMAADPCM", CAudioCodecRegistry::getWAVEFormatCodecID(0x0011), "DVI/Intel IMA ADPCM 4:1",
     "DVI/Intel IMA ADPCM 4:1", true},
};

} // namespace

// Registers the platform codecs and then the program's codecs. For each listed id, the test checks
// the names, the factories and the settings those calls leave.
TEST_F(CAudioCodecRegistryTest, ProgramCodecsAreRegistered) {
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	// A second start-up changes nothing.
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	for (const SRegistrationCase& testCase : kRegistrationCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(sUTF8(CAudioCodecRegistry::getDecoderName(testCase.mCodecID)), testCase.mDecoderName);
		std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(testCase.mCodecID));
		std::unique_ptr<CAudioCodec> encoder(CAudioCodecRegistry::createEncoder(testCase.mCodecID));
		std::unique_ptr<CAudioCodecEncodingSettings> settings(
		    CAudioCodecRegistry::createEncodingSettings(testCase.mCodecID));
		ASSERT_NE(decoder, nullptr);
		if (testCase.mIsIMAADPCM)
			EXPECT_NE(dynamic_cast<CDVIIntelIMAADPCMAudioCodec*>(decoder.get()), nullptr);
		else
			EXPECT_NE(dynamic_cast<CUncompressedAudioCodec*>(decoder.get()), nullptr);
		// A decode-only id gives neither an encoder nor settings.
		if (testCase.mEncoderName == nullptr) {
			EXPECT_EQ(encoder, nullptr);
			EXPECT_EQ(settings, nullptr);
			continue;
		}
		EXPECT_EQ(sUTF8(CAudioCodecRegistry::getEncoderName(testCase.mCodecID)), testCase.mEncoderName);
		ASSERT_NE(encoder, nullptr);
		ASSERT_NE(settings, nullptr);
		EXPECT_EQ(sUTF8(settings->getName()), testCase.mEncoderName);
		EXPECT_EQ(settings->getCodecID(), testCase.mCodecID);
		// IMA settings hold one bit depth and eight rates, the same count as kStandardRates in the
		// WAVE-format IMA set-up case.
		if (testCase.mIsIMAADPCM) {
			EXPECT_EQ(settings->getBitsCount(), 1u);
			EXPECT_EQ(settings->getSampleRateCount(), 8u);
			continue;
		}
		// The uncompressed codecs' settings are filled by each write file type.
		EXPECT_EQ(settings->getBitsCount() + settings->getChannelMapCount() + settings->getSampleRateCount(), 0u);
		// None of the six support flags is set either.
		EXPECT_FALSE(settings->mSupportsUnchangedSampleRate || settings->mSupportsOtherSampleRate ||
		             settings->mSupportsPullUpPullDownSampleRates || settings->mSupportsSampleRatesAbove64k ||
		             settings->mSupportsUnchangedBits || settings->mSupportsUnchangedChannels);
	}
	// The log stays empty: every id asked for is registered, even after the second run.
	EXPECT_TRUE(SCodecLog::shared().mMessages.empty());
}

// The tag lands in the low 16 bits under a fixed high half: 0x0011 gives 0x6D730011 and 0x0055
// gives 0x6D730055. The IMA codec's own id equals the id built for 0x0011.
TEST_F(CAudioCodecRegistryTest, WAVEFormatCodecIdsAreMsAndTheTag) {
	EXPECT_EQ(CAudioCodecRegistry::getWAVEFormatCodecID(0x0011), 0x6D730011u);
	EXPECT_EQ(CAudioCodecRegistry::getWAVEFormatCodecID(0x0055), 0x6D730055u);
	EXPECT_EQ(CDVIIntelIMAADPCMAudioCodec::kCodecID, 0x6D730011u);
}
} // namespace CAudioCodecRegistryTests
