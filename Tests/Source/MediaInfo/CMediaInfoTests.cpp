// The media information base: bit rate and duration with the metadata values,
// the dictionary form, comparison and copies, the bit-rate texts and the two
// shared bit-rate menus.
#include "CMediaInfo.h"

#include "CMediaInfoBitrateInfo.h"
#include "SMediaInfoTestSupport.h"
#include "SMetadataTestSupport.h"

#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaInfoTests {

namespace {

// Metadata values are keyed by four-character codes. The written dictionary stores this one under
// "TIT2".
constexpr OSType kTitle = sFourCharCode("TIT2");

// The fixture supplies warnings(), which the tests below check.
class CMediaInfoTest : public SMetadataTest {};

// The time starts at zero seconds, then takes a rate and count. 441000 samples at 44100 Hz is 10
// seconds.
CTimeInfo sSamples(UInt64 count, Float32 rate) {
	CTimeInfo time(0.0f);
	time.setSampleRate(rate);
	time.setSampleCount(count);
	return time;
}

} // namespace

TEST_F(CMediaInfoTest, ANewMediaInfoHasNoBitRateNoDurationAndNoValues) {
	CMediaInfo mediaInfo;
	EXPECT_EQ(mediaInfo.getTypeID(), sFourCharCode("MeIn"));
	EXPECT_EQ(mediaInfo.getBitRate(), 0u);
	EXPECT_EQ(mediaInfo.getDuration().getSecondCount(), 0.0f);
	EXPECT_FALSE(mediaInfo.hasValue(kTitle));

	// Only bitRate and duration are written when there are no metadata values.
	CDictionaryX info = sInfoOf(mediaInfo);
	EXPECT_EQ(info.getCount(), 2u);
	EXPECT_EQ(info.getValueType("bitRate"), CDictionaryX::kValueTypeNumber);
	EXPECT_EQ(info.getValueType("duration"), CDictionaryX::kValueTypeDictionary);
}

// Missing keys give defaults without a warning, and the result equals a new CMediaInfo.
TEST_F(CMediaInfoTest, ADictionaryWithoutItsKeysGivesBitRate0AndNoDuration) {
	CMediaInfo mediaInfo(CDictionaryX::mEmpty);
	EXPECT_EQ(mediaInfo.getBitRate(), 0u);
	EXPECT_EQ(mediaInfo.getDuration().getSecondCount(), 0.0f);
	EXPECT_TRUE(mediaInfo.isEqual(CMediaInfo()));
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMediaInfoTest, BitRateDurationAndValuesRoundTripThroughTheDictionary) {
	CMediaInfo mediaInfo;
	mediaInfo.setBitRate(320000);
	mediaInfo.getDuration() = sSamples(441000, 44100.0f);
	mediaInfo.setString(kTitle, "Intro");

	CMediaInfo inMemory(sInfoOf(mediaInfo));
	SArchivedInfo archived(mediaInfo);
	// The same checks run on a dictionary built in memory and on one read back from a binary
	// archive.
	CMediaInfo reread(archived.getInfo());
	for (CMediaInfo* copy : {&inMemory, &reread}) {
		EXPECT_EQ(copy->getBitRate(), 320000u);
		// The duration keeps its sample count and rate, not only its value in seconds.
		EXPECT_EQ(copy->getDuration().getSampleCount(), 441000u);
		EXPECT_EQ(copy->getDuration().getSampleRate(), 44100.0f);
		EXPECT_EQ(copy->getString(kTitle), CString("Intro"));
		EXPECT_TRUE(copy->isEqual(mediaInfo));
	}
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMediaInfoTest, OlderDocumentsKeepTheValuesUnderMetaData) {
	// The older layout nests the values twice under "metaData".
	CDictionaryX info = sDictionaryFromPlistBody("<key>bitRate</key><integer>128000</integer>"
	                                             "<key>metaData</key><dict><key>metaData</key><dict>"
	                                             "<key>TIT2</key><string>Old</string></dict></dict>");
	CMediaInfo mediaInfo(info);
	EXPECT_EQ(mediaInfo.getBitRate(), 128000u);
	EXPECT_EQ(mediaInfo.getString(kTitle), CString("Old"));
	// Written back in the current form.
	CDictionaryX written = sInfoOf(mediaInfo);
	EXPECT_FALSE(written.containsKey("metaData"));
	// The values now go under "metadataMapInfo".
	EXPECT_EQ(written.getDictionary("metadataMapInfo").getString("TIT2"), CString("Old"));
}

TEST_F(CMediaInfoTest, ValuesOfTheWrongTypeReadAsDefaultsWithAWarning) {
	CDictionaryX info = sDictionaryFromPlistBody("<key>bitRate</key><string>fast</string>"
	                                             "<key>duration</key><integer>12</integer>");
	CMediaInfo mediaInfo(info);
	EXPECT_EQ(mediaInfo.getBitRate(), 0u);
	EXPECT_EQ(mediaInfo.getDuration().getSecondCount(), 0.0f);
	// One warning each for the string bit rate and the number duration.
	EXPECT_EQ(warnings().size(), 2u);
}

TEST_F(CMediaInfoTest, AssignmentAndCopyTakeEverythingAndStayIndependent) {
	CMediaInfo mediaInfo;
	mediaInfo.setBitRate(64000);
	mediaInfo.getDuration().setSecondCount(2.5f);
	mediaInfo.setString(kTitle, "Intro");

	// Self-assignment must leave bit rate, duration and values intact.
	mediaInfo = mediaInfo;
	EXPECT_EQ(mediaInfo.getBitRate(), 64000u);
	EXPECT_EQ(mediaInfo.getDuration().getSecondCount(), 2.5f);
	EXPECT_EQ(mediaInfo.getString(kTitle), CString("Intro"));

	// copy() returns the base type, so the result is cast back before use.
	std::unique_ptr<CMediaInfo> copy(static_cast<CMediaInfo*>(mediaInfo.copy()));
	EXPECT_EQ(copy->getTypeID(), sFourCharCode("MeIn"));
	EXPECT_TRUE(copy->isEqual(mediaInfo));
	copy->setBitRate(1);
	copy->getDuration().setSecondCount(1.0f);
	copy->setString(kTitle, "Other");
	EXPECT_EQ(mediaInfo.getBitRate(), 64000u);
	EXPECT_EQ(mediaInfo.getDuration().getSecondCount(), 2.5f);
	EXPECT_EQ(mediaInfo.getString(kTitle), CString("Intro"));
}

TEST_F(CMediaInfoTest, TheFullComparisonSeesEveryFieldTheVirtualOneOnlyTheValues) {
	CMediaInfo a;
	CMediaInfo b;
	a.setString(kTitle, "A");
	EXPECT_FALSE(a.isEqual(b));

	b.setString(kTitle, "A");
	b.setBitRate(128000);
	// The full comparison also checks the bit rate, so equal values are not enough.
	EXPECT_FALSE(a.isEqual(b));
	const CMetadataObject& objectA = a;
	const CMetadataObject& objectB = b;
	// Compared through the base class, only the metadata values count, so the bit rate is ignored.
	EXPECT_TRUE(objectA.isEqual(objectB));

	// Durations compare in seconds, whatever their kind.
	b.setBitRate(0);
	a.getDuration().setSecondCount(1.0f);
	b.getDuration() = sSamples(48000, 48000.0f);
	// One second equals 48000 samples at 48000 Hz; one sample more makes them differ.
	EXPECT_TRUE(a.isEqual(b));
	b.getDuration().setSampleCount(48001);
	EXPECT_FALSE(a.isEqual(b));
}

TEST(CMediaInfoBitRateText, ShowsBitsKibibitsOrMebibitsPerSecond) {
	struct SCase {
		UInt32 mBitRate;
		bool mWithUnits;
		const char* mExpected;
	};
	// Up to 1024 the rate is shown in bps. Above that it is divided by 1024 (Kibps), and above
	// 1048576 by 1048576 (Mibps), with two decimals. So 128000 gives 125.00, 5000000 gives 4.768 →
	// 4.77, and 0xFFFFFFFF gives 4095.9999 → 4096.00.
	static const SCase kCases[] = {
	    {128000, false, "128000"},
	    {0, false, "0"},
	    {0, true, "0 bps"},
	    {1024, true, "1024 bps"},
	    {1025, true, "1.00 Kibps"},
	    {128000, true, "125.00 Kibps"},
	    {1048576, true, "1024.00 Kibps"},
	    {1048577, true, "1.00 Mibps"},
	    {5000000, true, "4.77 Mibps"},
	    {0xFFFFFFFF, true, "4096.00 Mibps"},
	    {0xFFFFFFFF, false, "4294967295"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mBitRate);
		EXPECT_EQ(sUTF8(CMediaInfo::getBitRateString(testCase.mBitRate, testCase.mWithUnits)), testCase.mExpected);
	}

	CMediaInfo mediaInfo;
	mediaInfo.setBitRate(256000);
	// 256000 / 1024 = 250.00.
	EXPECT_EQ(sUTF8(mediaInfo.getBitRateString(true)), "250.00 Kibps");
	EXPECT_EQ(sUTF8(mediaInfo.getBitRateString(false)), "256000");
}

TEST(CMediaInfoBitRateText, IsReadBack) {
	struct SCase {
		const char* mText;
		UInt32 mExpected;
	};
	// A "k" or "M" unit reads as 1024 or 1048576 in any letter case, so "125 kbps" is 128000. Text
	// that does not start with a non-negative number gives 0. 99999 × 1048576 is past 32 bits and
	// stops at 0xFFFFFFFF.
	static const SCase kCases[] = {
	    {"128000", 128000},
	    {"1024 bps", 1024},
	    {"125.00 Kibps", 128000},
	    {"125 kbps", 128000},
	    {"1.00 Mibps", 1048576},
	    {"2 MBPS", 2097152},
	    {"", 0},
	    {"fast", 0},
	    {"-5 kbps", 0},
	    {"99999 Mibps", 0xFFFFFFFF},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		EXPECT_EQ(CMediaInfo::getBitRateFromString(CString(testCase.mText)), testCase.mExpected);
	}
}

TEST(CMediaInfoBitrateInfo, TheConstantRatesAreTheMenuOf23RatesInKbps) {
	// These menu rates use decimal thousands, so "128 kbps" is 128000 bits per second, not 131072.
	static const UInt32 kKbps[] = {8,  16, 18,  20,  24,  28,  32,  40,  48,  56,  64, 72,
	                               80, 96, 112, 128, 144, 160, 192, 224, 256, 288, 320};
	const TPtrArray<const CMediaInfoBitrateInfo*>& infos = CMediaInfoBitrateInfo::getCBRBitrateInfos();
	ASSERT_EQ(infos.getCount(), std::size(kKbps));
	for (UInt32 i = 0; i < infos.getCount(); i++) {
		SCOPED_TRACE(kKbps[i]);
		EXPECT_EQ(infos[i]->getBitRate(), kKbps[i] * 1000);
		EXPECT_EQ(sUTF8(infos[i]->getLabel()), std::to_string(kKbps[i]) + " kbps");
		EXPECT_EQ(CMediaInfoBitrateInfo::getCBRBitrateInfo(kKbps[i] * 1000), infos[i]);
	}
	// A rate between menu entries finds nothing.
	EXPECT_EQ(CMediaInfoBitrateInfo::getCBRBitrateInfo(130000), nullptr);
	// The shared set is made once.
	EXPECT_EQ(&CMediaInfoBitrateInfo::getCBRBitrateInfos(), &infos);
}

TEST(CMediaInfoBitrateInfo, TheVariableRatesAreTheMenuOf21RangesByTheirLowerEnd) {
	static const char* const kLabels[] = {
	    "16 kbps - 18 kbps",   "20 kbps - 22 kbps",   "24 kbps - 27 kbps",   "28 kbps - 31 kbps",
	    "32 kbps - 36 kbps",   "40 kbps - 45 kbps",   "48 kbps - 54 kbps",   "56 kbps - 63 kbps",
	    "64 kbps - 72 kbps",   "72 kbps - 82 kbps",   "80 kbps - 91 kbps",   "96 kbps - 109 kbps",
	    "112 kbps - 127 kbps", "128 kbps - 145 kbps", "144 kbps - 164 kbps", "160 kbps - 182 kbps",
	    "192 kbps - 228 kbps", "224 kbps - 266 kbps", "256 kbps - 305 kbps", "288 kbps - 343 kbps",
	    "320 kbps - 381 kbps",
	};
	const TPtrArray<const CMediaInfoBitrateInfo*>& infos = CMediaInfoBitrateInfo::getVBRBitrateInfos();
	ASSERT_EQ(infos.getCount(), std::size(kLabels));
	for (UInt32 i = 0; i < infos.getCount(); i++) {
		SCOPED_TRACE(kLabels[i]);
		EXPECT_EQ(sUTF8(infos[i]->getLabel()), kLabels[i]);
		// The bit rate is the lower end of the range.
		EXPECT_EQ(infos[i]->getBitRate(), std::stoul(kLabels[i]) * 1000);
		EXPECT_EQ(CMediaInfoBitrateInfo::getVBRBitrateInfo(infos[i]->getBitRate()), infos[i]);
	}
	// 8000 is not the lower end of any range.
	EXPECT_EQ(CMediaInfoBitrateInfo::getVBRBitrateInfo(8000), nullptr);
}

TEST(CMediaInfoBitrateInfo, EntriesOfTheirOwnCanBeMade) {
	// An entry can carry any rate and label, such as 0xFFFFFFFF labelled "Recommended".
	CMediaInfoBitrateInfo recommended(0xFFFFFFFF, CString("Recommended"));
	EXPECT_EQ(recommended.getBitRate(), 0xFFFFFFFFu);
	EXPECT_EQ(sUTF8(recommended.getLabel()), "Recommended");
}
} // namespace CMediaInfoTests
