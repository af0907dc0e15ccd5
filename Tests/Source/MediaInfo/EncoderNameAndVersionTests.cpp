// The encoder tags' text when no bundle names the program: the engine's own
// name and version. It used to be a lone blank (an empty name, a blank and an
// empty version) in every FLAC, Vorbis, MP3 and MPEG-4 file the engine wrote
// outside a bundle.
#include "CApplication.h"
#include "EncoderNameAndVersion.h"

#include <gtest/gtest.h>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace EncoderNameAndVersionTests {

TEST(EncoderNameAndVersion, WithoutABundleNamesTheEngineAndItsVersion) {
	ASSERT_EQ(CApplication::getName().getLength(), 0u) << "the test program runs outside a bundle";
	std::string text = getEncoderNameAndVersion().getCString(CString::kEncodingUTF8).getChars();
	EXPECT_EQ(text.rfind("Orvalis ", 0), 0u) << text;
	std::string version = text.substr(std::string("Orvalis ").size());
	ASSERT_FALSE(version.empty());
	EXPECT_NE(version.find_first_of("0123456789"), std::string::npos) << text;
	EXPECT_EQ(version.find(' '), std::string::npos) << text;
}
} // namespace EncoderNameAndVersionTests
