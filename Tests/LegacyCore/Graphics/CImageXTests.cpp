#include "CFileX.h"
#include "CImage.h"
#include "CImageX.h"
#include "CLogFile.h"
#include "CURLX.h"
#include "SFifoWatchdog.h"
#include "SOpenSwap.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CImageXTests {

namespace {

std::string sFixture(const std::string& name) {
	return sReadFile(sTestFixturePath("Images", name));
}

CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

CFileX sFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// A copy of a fixture under another name in the test's folder.
std::string sCopyFixture(const std::string& fixture, const std::string& name) {
	std::string path = sTestTemporaryFolder() + "/" + name;
	sWriteFile(path, sFixture(fixture));
	return path;
}

UInt32 sErrorCount = 0;

void sCountError(const CString&, void*) {
	sErrorCount++;
}

std::string sPixels(const CBitmap& bitmap) {
	const CData& data = bitmap.getPixelData();
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

void sExpectEmpty(const CImageX& image) {
	EXPECT_EQ(image.getFormat(), 0u);
	EXPECT_EQ(image.getSize(), SSize());
	EXPECT_EQ(image.getCGImageRef(), nullptr);
	EXPECT_EQ(image.getData().getLength(), 0u);
}

} // namespace

TEST(CImageXTests, FileImagesTakeTheirFormatFromTheName) {
	CImageX jpeg(sFile(sCopyFixture("rgb.jpg", "cover.JPEG")));
	EXPECT_EQ(jpeg.getFormat(), CImageX::kFormatJPEG);
	EXPECT_EQ(jpeg.getSize(), (SSize{22, 10}));
	EXPECT_EQ(jpeg.getData(), sData(sFixture("rgb.jpg")));

	// A picture whose format is unknown is reported every time it is asked for.
	sAddErrorProc(sCountError, nullptr);
	CImageX gif(sFile(sCopyFixture("rgb24.png", "cover.gif")));
	EXPECT_EQ(gif.getFormat(), 0u);
	UInt32 errorCount = sErrorCount;
	EXPECT_EQ(gif.getCGImageRef(), nullptr);
	EXPECT_EQ(gif.getCGImageRef(), nullptr);
	EXPECT_EQ(sErrorCount, errorCount + 2);
}

// A picture file (a cover chosen from outside) that became a FIFO used to
// hold the reading thread until a writer came; it gives an empty image.
TEST(CImageXTests, APictureFileThatIsAFifoGivesAnEmptyImageWithoutWaiting) {
	std::string path = sTestTemporaryFolder() + "/cover.png";
	::unlink(path.c_str());
	ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
	SFifoWatchdog watchdog(path, 20);
	CImageX image(sFile(path));
	// The format comes from the name; there is no picture.
	EXPECT_EQ(image.getSize(), SSize());
	EXPECT_EQ(image.getCGImageRef(), nullptr);
	EXPECT_EQ(image.getData().getLength(), 0u);
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "reading the picture waited on the FIFO";
}

// A picture file renamed over by another one just after its opening used to
// be read for as many bytes as the other one held: a larger one left no
// picture, a smaller one a truncated copy. The open file is read whole.
TEST(CImageXTests, APictureFileRenamedOverAfterItsOpeningIsReadFromTheOpenFile) {
	struct SCase {
		const char* mName;
		const char* mReplacement;
	};
	static const SCase kCases[] = {
	    {"a larger picture", "pal8.png"},
	    {"a smaller picture", "gray-trns.png"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string path = sCopyFixture("rgb24.png", "swapped.png");
		std::string replacement = sCopyFixture(testCase.mReplacement, "replacement.png");
		CImageX image(sFile(path));
		CData data;
		{
			SOpenSwap swap(path, replacement, SOpenSwap::EStep::kAfterTheOpen);
			data = image.getData();
			EXPECT_TRUE(swap.hasSwapped());
		}
		EXPECT_EQ(data, sData(sFixture("rgb24.png")));
		EXPECT_EQ(image.getSize(), (SSize{22, 10}));
	}
}

TEST(CImageXTests, UnusableArgumentsGiveAnEmptyImage) {
	sExpectEmpty(CImageX());
	sExpectEmpty(CImageX(sFile(sTestTemporaryFolder() + "/missing.png")));
	sExpectEmpty(CImageX(sFile(sCopyFixture("rgb24.png", "zero.png")), 0));
	sExpectEmpty(CImageX(CData(), CImageX::kFormatPNG));
	sExpectEmpty(CImageX(sData(sFixture("rgb24.png")), 0));
	sExpectEmpty(CImageX(sData(sFixture("rgb24.png")), CImageX::kFormatDetect));
	sExpectEmpty(CImageX(CURLX(CString("file:///tmp/x.png")), 0));
}

TEST(CImageXTests, DataImagesDecodeLikeCImage) {
	CImageX image(sData(sFixture("rgba.png")), CImageX::kFormatPNG);
	const CBitmap* bitmap = image.getCGImageRef();
	ASSERT_NE(bitmap, nullptr);
	bool decoded = false;
	CBitmap expected = CImage::decodeBitmap(sData(sFixture("rgba.png")), CImage::kFormatPNG, decoded);
	EXPECT_EQ(bitmap->getPixelFormat(), CBitmap::PixelFormat::RGBA8888);
	EXPECT_TRUE(sPixels(*bitmap) == sPixels(expected));

	// Damaged bytes give no picture (and no fallback picture).
	EXPECT_EQ(CImageX(sData(sFixture("truncated.png")), CImageX::kFormatPNG).getCGImageRef(), nullptr);
}

TEST(CImageXTests, CopiesShareTheDecodedPicture) {
	CImageX image(sData(sFixture("rgb24.png")), CImageX::kFormatPNG);
	CImageX copy(image);
	CImageX assigned;
	assigned = copy;
	assigned = assigned;
	const CBitmap* bitmap = copy.getCGImageRef();
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(image.getCGImageRef(), bitmap);
	EXPECT_EQ(assigned.getCGImageRef(), bitmap);
}

TEST(CImageXTests, URLImagesReadFileURLs) {
	std::string path = sCopyFixture("gray.png", "url.png");
	CImageX image(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	EXPECT_EQ(image.getFormat(), CImageX::kFormatPNG);
	EXPECT_EQ(image.getSize(), (SSize{22, 10}));

	CImageX fromText(CURLX(CString(("file://" + path).c_str())), CImageX::kFormatDetect);
	EXPECT_EQ(fromText.getFormat(), CImageX::kFormatPNG);
	EXPECT_EQ(fromText.getSize(), (SSize{22, 10}));

	// Only files can be read.
	EXPECT_EQ(CImageX(CURLX(CString("https://example.invalid/a.png"))).getCGImageRef(), nullptr);
}

TEST(CImageXTests, WritingNeedsAKnownFormatAndAnEncoder) {
	CImageX image(sData(sFixture("rgb24.png")), CImageX::kFormatPNG);
	std::string path = sTestTemporaryFolder() + "/written.png";
	EXPECT_EQ(image.writeToFile(sFile(path), sFourCharCode("GIFf")), kImageUnknownTypeError);
	// This program links no platform encoder.
	CImageX::setEncodeProc(nullptr);
	EXPECT_EQ(image.writeToFile(sFile(path), CImageX::kFormatPNG), kImageCannotCreateError);
	EXPECT_NE(access(path.c_str(), F_OK), 0);
	EXPECT_EQ(CImageX().writeToFile(sFile(path), CImageX::kFormatPNG), kImageCannotCreateError);
}

TEST(CImageXTests, TrimToContentKeepsEveryVisiblePixel) {
	// The alpha ramp of the fixture starts at 0 in the first column.
	CImageX ramp(sData(sFixture("rgba.png")), CImageX::kFormatPNG);
	EXPECT_EQ(ramp.trimToContent(), (SRect{1, 0, 21, 10}));
	EXPECT_EQ(ramp.getSize(), (SSize{21, 10}));

	CBitmap bitmap(SSize{8, 9}, CBitmap::PixelFormat::RGBA8888);
	UInt8* pixels = bitmap.getPixelData().getMutableBytes();
	pixels[(2 * 8 + 3) * 4 + 3] = 1;
	pixels[(6 * 8 + 5) * 4 + 3] = 255;
	// Colour without alpha draws as nothing.
	pixels[(8 * 8 + 7) * 4 + 0] = 255;
	CImageX picture(bitmap);
	EXPECT_EQ(picture.trimToContent(), (SRect{3, 2, 3, 5}));
	const CBitmap* trimmed = picture.getCGImageRef();
	ASSERT_NE(trimmed, nullptr);
	EXPECT_EQ(trimmed->getSize(), (SSize{3, 5}));
	EXPECT_EQ(trimmed->getPixelData().getBytes()[3], 1u);
	EXPECT_EQ(trimmed->getPixelData().getBytes()[(4 * 3 + 2) * 4 + 3], 255u);

	// Opaque pictures and empty or invisible ones stay as they are.
	CImageX opaque(sData(sFixture("rgb24.png")), CImageX::kFormatPNG);
	EXPECT_EQ(opaque.trimToContent(), (SRect{0, 0, 22, 10}));
	CImageX invisible(CBitmap(SSize{4, 4}, CBitmap::PixelFormat::RGBA8888));
	EXPECT_EQ(invisible.trimToContent(), SRect());
	EXPECT_EQ(invisible.getSize(), (SSize{4, 4}));
	CImageX empty;
	EXPECT_EQ(empty.trimToContent(), SRect());
}

TEST(CImageXTests, FormatTables) {
	EXPECT_EQ(CImageX::getImageFormatForMIMEType(CString("JPG")), CImageX::kFormatJPEG);
	EXPECT_EQ(CImageX::getImageFormatForMIMEType(CString("image/PNG")), CImageX::kFormatPNG);
	EXPECT_EQ(CImageX::getImageFormatForMIMEType(CString("image/gif")), 0u);
	EXPECT_EQ(CImageX::getImageFormatForExtension(CString("cover.Png")), CImageX::kFormatPNG);
	EXPECT_EQ(CImageX::getImageFormatForExtension(CString("jfi")), CImageX::kFormatJPEG);
	EXPECT_EQ(CImageX::getImageFormatForExtension(CString("tiff")), 0u);
	EXPECT_EQ(CImageX::getImageFormatForData(sData(sFixture("rgb.jpg"))), CImageX::kFormatJPEG);
	EXPECT_EQ(CImageX::getImageFormatForData(sData(sFixture("rgb24.png"))), CImageX::kFormatPNG);
	EXPECT_EQ(CImageX::getImageFormatForData(sData("123456789")), 0u);
	EXPECT_EQ(CImageX::getExtensionForImageFormat(CImageX::kFormatJPEG), CString(".jpg"));
	EXPECT_EQ(CImageX::getExtensionForImageFormat(sFourCharCode("GIFf")), CString::mEmpty);
	EXPECT_EQ(CImageX::getMIMETypeForImageFormat(CImageX::kFormatPNG), CString("image/png"));
	EXPECT_EQ(CImageX::getMIMETypeForImageFormat(CImageX::kFormatDetect), CString::mEmpty);
}
} // namespace CImageXTests
