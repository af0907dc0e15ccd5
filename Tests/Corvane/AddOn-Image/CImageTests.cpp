#include "CByteParceller.h"
#include "CFile.h"
#include "CFilesystemPath.h"
#include "CImage.h"
#include "CLogFile.h"
#include "SMemoryDataSource.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <jpeglib.h>
#include <string>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CImageTests {

namespace {

std::string sFixture(const std::string& name) {
	return sReadFile(sTestFixturePath("Images", name));
}

CByteParceller sParceller(const std::string& bytes) {
	return CByteParceller(new SMemoryDataSource(bytes));
}

std::string sPixels(const CBitmap& bitmap) {
	const CData& data = bitmap.getPixelData();
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

void sExpectFallback(const CBitmap& bitmap) {
	EXPECT_EQ(bitmap.getSize(), (SSize{1, 1}));
	EXPECT_EQ(bitmap.getPixelFormat(), CBitmap::PixelFormat::RGBA8888);
	EXPECT_EQ(sPixels(bitmap), std::string(4, '\0'));
}

// The raw pixels ffmpeg decodes from the file, in the given pixel format.
std::string sFFmpegPixels(const std::string& name, const std::string& pixelFormat) {
	std::string output;
	EXPECT_TRUE(sHasTool("ffmpeg")) << "the test needs ffmpeg";
	EXPECT_EQ(sRunTool({"ffmpeg", "-v", "error", "-i", sTestFixturePath("Images", name), "-f", "rawvideo", "-pix_fmt",
	                    pixelFormat, "-"},
	                   "", &output),
	          0);
	return output;
}

// The RGB pixels djpeg decodes from the file (a binary PPM: three text fields
// after "P6", one white space, then the samples).
std::string sDjpegPixels(const std::string& name, SSize& outSize) {
	std::string output;
	EXPECT_TRUE(sHasTool("djpeg")) << "the test needs djpeg (package libjpeg-turbo-progs)";
	EXPECT_EQ(sRunTool({"djpeg", "-rgb", "-ppm", sTestFixturePath("Images", name)}, "", &output), 0);
	int width = 0;
	int height = 0;
	int maximum = 0;
	int headerLength = 0;
	if (std::sscanf(output.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &headerLength) != 3)
		return std::string();
	outSize = SSize{width, height};
	return output.substr(size_t(headerLength) + 1);
}

enum class EExpansion {
	kNone,
	// One grey byte becomes three equal ones.
	kGrayToRGB,
	// Grey and alpha become grey three times and alpha.
	kGrayAlphaToRGBA,
	// Big-endian 16-bit samples scaled to 8 bits, rounded.
	kScale16,
	// Both: 16-bit grey scaled, then three times.
	kScale16GrayToRGB,
};

std::string sExpand(const std::string& pixels, EExpansion expansion) {
	std::string result;
	switch (expansion) {
	case EExpansion::kNone:
		return pixels;
	case EExpansion::kGrayToRGB:
		for (char grey : pixels)
			result.append(3, grey);
		return result;
	case EExpansion::kGrayAlphaToRGBA:
		for (size_t i = 0; i + 1 < pixels.size(); i += 2) {
			result.append(3, pixels[i]);
			result.push_back(pixels[i + 1]);
		}
		return result;
	case EExpansion::kScale16GrayToRGB:
		return sExpand(sExpand(pixels, EExpansion::kScale16), EExpansion::kGrayToRGB);
	case EExpansion::kScale16:
		for (size_t i = 0; i + 1 < pixels.size(); i += 2) {
			UInt32 value = (UInt32(UInt8(pixels[i])) << 8) | UInt8(pixels[i + 1]);
			result.push_back(char((value * 255 + 32895) >> 16));
		}
		return result;
	}
	return result;
}

struct SPNGCase {
	const char* mName;
	const char* mFixture;
	CBitmap::PixelFormat mPixelFormat;
	// What ffmpeg is asked for, and how its bytes become ours.
	const char* mFFmpegPixelFormat;
	EExpansion mExpansion;
	SInt32 mWidth = 22;
	SInt32 mHeight = 10;
};

const SPNGCase kPNGCases[] = {
    {"rgb24", "rgb24.png", CBitmap::PixelFormat::RGB888, "rgb24", EExpansion::kNone},
    {"rgba", "rgba.png", CBitmap::PixelFormat::RGBA8888, "rgba", EExpansion::kNone},
    {"gray", "gray.png", CBitmap::PixelFormat::RGB888, "gray", EExpansion::kGrayToRGB},
    {"ya8", "ya8.png", CBitmap::PixelFormat::RGBA8888, "ya8", EExpansion::kGrayAlphaToRGBA},
    // The transparency chunk of the palette becomes alpha.
    {"pal8", "pal8.png", CBitmap::PixelFormat::RGBA8888, "rgba", EExpansion::kNone},
    {"monob", "monob.png", CBitmap::PixelFormat::RGB888, "gray", EExpansion::kGrayToRGB},
    // 16-bit samples used to keep their two bytes in rows the bitmap
    // format described as one byte per sample.
    {"rgb48be", "rgb48be.png", CBitmap::PixelFormat::RGB888, "rgb48be", EExpansion::kScale16},
    {"rgba64be", "rgba64be.png", CBitmap::PixelFormat::RGBA8888, "rgba64be", EExpansion::kScale16},
    {"gray16be", "gray16be.png", CBitmap::PixelFormat::RGB888, "gray16be", EExpansion::kScale16GrayToRGB},
    // The transparency chunk of an RGB or grey picture used to be dropped.
    {"rgbTransparencyChunk", "rgb-trns.png", CBitmap::PixelFormat::RGBA8888, "rgba", EExpansion::kNone, 6, 3},
    {"grayTransparencyChunk", "gray-trns.png", CBitmap::PixelFormat::RGBA8888, "ya8", EExpansion::kGrayAlphaToRGBA, 6,
     3},
};

class CImagePNGTests : public testing::TestWithParam<SPNGCase> {};

} // namespace

TEST_P(CImagePNGTests, DecodesToThePixelsFFmpegGives) {
	const SPNGCase& testCase = GetParam();
	CBitmap bitmap = CImage::getBitmap(sParceller(sFixture(testCase.mFixture)));

	EXPECT_EQ(bitmap.getSize(), (SSize{testCase.mWidth, testCase.mHeight}));
	EXPECT_EQ(bitmap.getPixelFormat(), testCase.mPixelFormat);
	EXPECT_EQ(bitmap.getBytesPerRow(), testCase.mWidth * bitmap.getBytesPerPixel());
	std::string expected = sExpand(sFFmpegPixels(testCase.mFixture, testCase.mFFmpegPixelFormat), testCase.mExpansion);
	ASSERT_EQ(expected.size(), size_t(testCase.mWidth * testCase.mHeight * bitmap.getBytesPerPixel()));
	EXPECT_TRUE(sPixels(bitmap) == expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CImagePNGTests, testing::ValuesIn(kPNGCases),
                         [](const testing::TestParamInfo<SPNGCase>& info) { return std::string(info.param.mName); });

namespace {

struct SJPEGCase {
	const char* mName;
	const char* mFixture;
	TOptional<OSType> mFormat;
};

const SJPEGCase kJPEGCases[] = {
    {"Baseline", "rgb.jpg", TOptional<OSType>()},
    // Greyscale is decoded to RGB, as djpeg -rgb does.
    {"Greyscale", "gray.jpg", TOptional<OSType>()},
    {"Progressive", "progressive.jpg", TOptional<OSType>()},
    // Not recognised by its signature, but decodable when the format is given.
    {"NotJFIFWithFormatGiven", "not-jfif.jpg", TOptional<OSType>(CImage::kFormatJPEG)},
};

class CImageJPEGTests : public testing::TestWithParam<SJPEGCase> {};

} // namespace

TEST_P(CImageJPEGTests, DecodesToThePixelsDjpegGives) {
	const SJPEGCase& testCase = GetParam();
	CBitmap bitmap = CImage(sParceller(sFixture(testCase.mFixture)), testCase.mFormat).getBitmap();

	SSize size;
	std::string expected = sDjpegPixels(testCase.mFixture, size);
	EXPECT_EQ(size, (SSize{22, 10}));
	EXPECT_EQ(bitmap.getSize(), size);
	EXPECT_EQ(bitmap.getPixelFormat(), CBitmap::PixelFormat::RGB888);
	EXPECT_EQ(bitmap.getBytesPerRow(), 22 * 3);
	EXPECT_TRUE(sPixels(bitmap) == expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CImageJPEGTests, testing::ValuesIn(kJPEGCases),
                         [](const testing::TestParamInfo<SJPEGCase>& info) { return std::string(info.param.mName); });

namespace {

// A CMYK JPEG made by the library's own encoder: four components, 8 × 8.
std::string sCMYKJPEG() {
	jpeg_compress_struct info;
	jpeg_error_mgr errorManager;
	info.err = jpeg_std_error(&errorManager);
	jpeg_create_compress(&info);
	unsigned char* buffer = nullptr;
	unsigned long length = 0;
	jpeg_mem_dest(&info, &buffer, &length);
	info.image_width = 8;
	info.image_height = 8;
	info.input_components = 4;
	info.in_color_space = JCS_CMYK;
	jpeg_set_defaults(&info);
	jpeg_start_compress(&info, TRUE);
	std::vector<unsigned char> row(8 * 4, 0x40);
	while (info.next_scanline < info.image_height) {
		JSAMPROW rowPointer = row.data();
		jpeg_write_scanlines(&info, &rowPointer, 1);
	}
	jpeg_finish_compress(&info);
	jpeg_destroy_compress(&info);
	std::string bytes(reinterpret_cast<const char*>(buffer), length);
	free(buffer);

	return bytes;
}

struct SRefusedCase {
	const char* mName;
	std::string mBytes;
	TOptional<OSType> mFormat = TOptional<OSType>();
};

} // namespace

// Damaged, oversized and unusable pictures all give the transparent 1 × 1
// picture; before the size limits, a header claiming 70000 pixels per row
// would have been decoded into a bitmap whose rows could not hold them.
TEST(CImageTests, UnusablePicturesGiveTheTransparentFallback) {
	const SRefusedCase cases[] = {
	    {"truncated PNG", sFixture("truncated.png")},
	    {"truncated JPEG", sFixture("truncated.jpg")},
	    {"PNG row too long", sFixture("too-wide.png")},
	    {"PNG with too many pixels", sFixture("too-many-pixels.png")},
	    {"JPEG too large", sFixture("too-large.jpg")},
	    // Without a JFIF header; given as JPEG so that the decoder sees it.
	    {"CMYK JPEG", sCMYKJPEG(), CImage::kFormatJPEG},
	    {"JPEG without JFIF and no format", sFixture("not-jfif.jpg")},
	    {"neither format", std::string("GIF89a\x01\x00\x01\x00", 10)},
	    {"empty", std::string()},
	    {"PNG signature only", std::string("\x89PNG\r\n\x1a\n", 8)},
	    // The JPEG source used to hand the library an empty buffer, from which
	    // it read a byte anyway.
	    {"no bytes given as JPEG", std::string(), CImage::kFormatJPEG},
	    {"no bytes given as PNG", std::string(), CImage::kFormatPNG},
	};
	for (const SRefusedCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		sExpectFallback(CImage(sParceller(testCase.mBytes), testCase.mFormat).getBitmap());
	}
}

namespace {

// The warnings logged since the last clear; a proc cannot be removed, so it is
// installed once for the process.
std::vector<std::string>& sWarnings() {
	static std::vector<std::string> sEntries;
	static bool sInstalled = false;
	if (!sInstalled) {
		sAddWarningProc([](const CString& text,
		                   void*) { sWarnings().push_back(text.getCString(CString::kEncodingUTF8).getChars()); },
		                nullptr);
		sInstalled = true;
	}
	return sEntries;
}

} // namespace

// Each guard refuses the picture it is there for, and says so in the log file
// only. The RGBA PNG 16384 pixels wide is inside the size limits, so only the
// row-length guard stands between its 65536-byte rows and a bitmap row that
// cannot be longer than 65535 bytes. Refusals used to be warnings, which reach
// the warning procs (an alert in the program) although decoding never reports.
TEST(CImageTests, RefusalsNameTheGuardThatStoppedThemInTheLogFileOnly) {
	std::string logPath = sTestTemporaryFolder() + "/refusals.log";
	sSetDefaultLogFile(CLogFile(CFile(CFilesystemPath(CString(logPath.c_str())))));
	struct SCase {
		const char* mName;
		std::string mBytes;
		TOptional<OSType> mFormat;
		const char* mWarning;
	};
	const SCase cases[] = {
	    {"RGBA PNG row one byte too long", sFixture("row-too-long.png"), TOptional<OSType>(),
	     "CImage - PNG picture not decoded: a row is longer than a bitmap row can be"},
	    {"PNG with too many pixels", sFixture("too-many-pixels.png"), TOptional<OSType>(),
	     "CImage - PNG picture not decoded: the picture is larger than the limit"},
	    {"JPEG too large", sFixture("too-large.jpg"), TOptional<OSType>(),
	     "CImage - JPEG picture not decoded: the picture is larger than the limit"},
	    {"CMYK JPEG", sCMYKJPEG(), CImage::kFormatJPEG,
	     "CImage - JPEG picture not decoded: its colour space has no RGB form"},
	    {"truncated PNG", sFixture("truncated.png"), TOptional<OSType>(),
	     "CImage - PNG picture not decoded: the decoder reported an error"},
	    {"truncated JPEG", sFixture("truncated.jpg"), TOptional<OSType>(),
	     "CImage - JPEG picture not decoded: the decoder reported an error"},
	    {"neither format", std::string("GIF89a\x01\x00\x01\x00", 10), TOptional<OSType>(),
	     "CImage - the picture is neither JPEG nor PNG"},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		ASSERT_FALSE(testCase.mBytes.empty()) << "fixture not found";
		sWarnings().clear();
		sExpectFallback(CImage(sParceller(testCase.mBytes), testCase.mFormat).getBitmap());
		EXPECT_TRUE(sWarnings().empty()) << sWarnings().front();
		EXPECT_NE(sReadFile(logPath).find(testCase.mWarning), std::string::npos) << testCase.mWarning;
	}
}

// Nothing reaches the error procs either; an unreadable source included.
TEST(CImageTests, DecodingNeverReportsAnError) {
	static std::vector<std::string> sErrors;
	sAddErrorProc([](const CString& text, void*) { sErrors.push_back(text.getCString().getChars()); }, nullptr);
	sWarnings().clear();
	constexpr UInt64 kSourceError = sMakeError(sFourCharCode("Test"), SInt32(1));
	sExpectFallback(CImage::getBitmap(CByteParceller(new SMemoryDataSource(sFixture("rgb24.png"), kSourceError))));
	sExpectFallback(CImage::getBitmap(sParceller(sFixture("truncated.png"))));
	EXPECT_TRUE(sWarnings().empty());
	EXPECT_TRUE(sErrors.empty()) << sErrors.front();
}

// A text chunk that declares 1.2 GB in a 56-byte file made libpng allocate the
// declared length before reading it; ancillary chunks are now skipped unread.
// The replay of the fuzz inputs fails any allocation above 1 GB, which guards
// the bound; here the picture gives the fallback.
TEST(CImageTests, AChunkDeclaringMoreThanTheFileHoldsAllocatesNothing) {
	std::string bytes = sReadFile(std::string(std::getenv("ORVALIS_SOURCE_DIR")) +
	                              "/Fuzz/Regressions/PNGImage/png-huge-text-chunk.png");
	ASSERT_EQ(bytes.size(), 56u) << "regression input not found";
	sExpectFallback(CImage::getBitmap(sParceller(bytes)));
	// Text chunks are skipped, and the picture around them still decodes.
	std::string withText =
	    sReadFile(std::string(std::getenv("ORVALIS_SOURCE_DIR")) + "/Fuzz/Corpus/PNGImage/text-chunks.png");
	ASSERT_FALSE(withText.empty()) << "seed not found";
	EXPECT_EQ(CImage::getBitmap(sParceller(withText)).getSize(), (SSize{4, 3}));
}

TEST(CImageTests, DecodeBitmapTellsAFailureFromARealPicture) {
	bool decoded = true;
	// A missing fixture used to be read 98 bytes past its empty text.
	std::string truncated = sFixture("truncated.png").substr(0, 98);
	ASSERT_EQ(truncated.size(), 98u) << "fixture truncated.png not found";
	CImage::decodeBitmap(CData(truncated.data(), UInt32(truncated.size())), TOptional<OSType>(), decoded);
	EXPECT_FALSE(decoded);
	std::string bytes = sFixture("rgba.png");
	CBitmap bitmap = CImage::decodeBitmap(CData(bytes.data(), UInt32(bytes.size())), TOptional<OSType>(), decoded);
	EXPECT_TRUE(decoded);
	EXPECT_EQ(bitmap.getSize(), (SSize{22, 10}));
}

TEST(CImageTests, AnUnreadableSourceGivesTheFallback) {
	constexpr UInt64 kSourceError = sMakeError(sFourCharCode("Test"), SInt32(1));
	sExpectFallback(CImage::getBitmap(CByteParceller(new SMemoryDataSource(sFixture("rgb24.png"), kSourceError))));
}

TEST(CImageTests, ReadsFromTheParcellersPosition) {
	std::string bytes = "prefix" + sFixture("rgb24.png");
	CByteParceller parceller = sParceller(bytes);
	ASSERT_EQ(parceller.setPos(CDataSource::kPositionFromBeginning, 6), 0u);
	EXPECT_EQ(CImage::getBitmap(parceller).getSize(), (SSize{22, 10}));
}

TEST(CImageTests, FormatForData) {
	struct SCase {
		const char* mName;
		std::string mBytes;
		TOptional<OSType> mFormat;
	};
	const SCase cases[] = {
	    {"JFIF", sFixture("rgb.jpg"), CImage::kFormatJPEG},
	    {"PNG", sFixture("rgb24.png"), CImage::kFormatPNG},
	    {"PNG signature of four bytes", std::string("\x89PNG", 4), CImage::kFormatPNG},
	    {"Exif JPEG", sFixture("not-jfif.jpg"), TOptional<OSType>()},
	    {"JFIF in nine bytes", std::string("\xff\xd8\xff\xe0\x00\x10JFI", 9), TOptional<OSType>()},
	    {"empty", std::string(), TOptional<OSType>()},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(CImage::getImageFormatForData(CData(testCase.mBytes.data(), UInt32(testCase.mBytes.size()))),
		          testCase.mFormat);
	}
}

TEST(CImageTests, FormatForExtensionAndMIMEType) {
	struct SCase {
		const char* mText;
		TOptional<OSType> mFormat;
	};
	const SCase extensionCases[] = {
	    {"jpg", CImage::kFormatJPEG}, {"cover.JPG", CImage::kFormatJPEG}, {"jfif", CImage::kFormatJPEG},
	    {"jfi", CImage::kFormatJPEG}, {"PNG", CImage::kFormatPNG},        {"xpng", CImage::kFormatPNG},
	    {"gif", TOptional<OSType>()}, {"", TOptional<OSType>()},
	};
	for (const SCase& testCase : extensionCases) {
		SCOPED_TRACE(testCase.mText);
		EXPECT_EQ(CImage::getImageFormatForExtension(CString(testCase.mText)), testCase.mFormat);
	}
	const SCase MIMETypeCases[] = {
	    {"png", CImage::kFormatPNG},  {"IMAGE/PNG", CImage::kFormatPNG},  {"image/jpeg", CImage::kFormatJPEG},
	    {"JPG", CImage::kFormatJPEG}, {"image/gif", TOptional<OSType>()}, {"text/png", TOptional<OSType>()},
	};
	for (const SCase& testCase : MIMETypeCases) {
		SCOPED_TRACE(testCase.mText);
		EXPECT_EQ(CImage::getImageFormatForMIMEType(CString(testCase.mText)), testCase.mFormat);
	}
}

TEST(CImageTests, ExtensionAndMIMETypeForFormat) {
	EXPECT_EQ(CImage::getExtensionForImageFormat(CImage::kFormatPNG), CString(".png"));
	EXPECT_EQ(CImage::getExtensionForImageFormat(CImage::kFormatJPEG), CString(".jpg"));
	EXPECT_EQ(CImage::getExtensionForImageFormat(sFourCharCode("GIFf")), CString::mEmpty);
	EXPECT_EQ(CImage::getMIMETypeForImageFormat(CImage::kFormatPNG), CString("image/png"));
	EXPECT_EQ(CImage::getMIMETypeForImageFormat(CImage::kFormatJPEG), CString("image/jpeg"));
	EXPECT_EQ(CImage::getMIMETypeForImageFormat(sFourCharCode("GIFf")), CString::mEmpty);
}

// Every prefix and many single-bit changes of a few pictures: each decodes or
// gives the fallback, and the sanitizers see every path through the glue.
TEST(CImageTests, DamagedPicturesNeverCrash) {
	// The warnings and the libraries' messages go nowhere, not to the
	// terminal: thousands of them.
	fflush(stdout);
	fflush(stderr);
	int standardOutput = dup(STDOUT_FILENO);
	int standardError = dup(STDERR_FILENO);
	int nowhere = open("/dev/null", O_WRONLY);
	ASSERT_GE(nowhere, 0);
	dup2(nowhere, STDOUT_FILENO);
	dup2(nowhere, STDERR_FILENO);
	for (const char* fixture : {"rgb24.png", "pal8.png", "rgb.jpg", "progressive.jpg"}) {
		std::string bytes = sFixture(fixture);
		TOptional<OSType> format = CImage::getImageFormatForData(CData(bytes.data(), UInt32(bytes.size())));
		UInt32 whole = 0;
		for (size_t length = 0; length <= bytes.size(); length++) {
			CBitmap bitmap = CImage(sParceller(bytes.substr(0, length)), format).getBitmap();
			whole += (bitmap.getSize() == SSize{22, 10});
		}
		EXPECT_GE(whole, 1u) << fixture;
		for (size_t index = 0; index < bytes.size(); index++)
			for (UInt32 bit = 0; bit < 8; bit += 3) {
				std::string damaged = bytes;
				damaged[index] = char(UInt8(damaged[index]) ^ (1u << bit));
				CBitmap bitmap = CImage(sParceller(damaged), format).getBitmap();
				SSize size = bitmap.getSize();
				EXPECT_EQ(bitmap.getPixelData().getLength(), UInt32(size.mHeight * bitmap.getBytesPerRow()));
			}
	}
	fflush(stdout);
	fflush(stderr);
	dup2(standardOutput, STDOUT_FILENO);
	dup2(standardError, STDERR_FILENO);
	close(nowhere);
	close(standardOutput);
	close(standardError);
}
} // namespace CImageTests
