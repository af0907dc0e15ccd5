/*
 * Checks that pictures written through the registered encoder read back correctly, that the Qt
 * drawing helpers in CCGUtils paint what the matching QPainter calls would, and that legacy
 * CBitmapX buffers premultiply and flip their rows. Every test that paints first calls
 * sEnsureApplication, and every test that writes first calls sRegisterPictureEncoder. Written
 * files are decoded again through CImage, and where ffmpeg or djpeg is present they are also read
 * by that outside decoder. Pictures are compared byte for byte as strings, while rendered canvases
 * are compared per channel within a stated tolerance.
 */
#include "CBitmapX.h"
#include "CCGUtils.h"
#include "CColor.h"
#include "CFileX.h"
#include "CImage.h"
#include "CImageX.h"
#include "CURLX.h"
#include "PictureEncoder.h"
#include "PictureImage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PicturesAndDrawingTests {

namespace {

// Creates at most one QGuiApplication per process. argc and argv are static because Qt needs them
// to stay valid for as long as the application lives.
void sEnsureApplication() {
	static int sArgc = 1;
	static char sName[] = "PicturesAndDrawingTests";
	static char* sArgv[] = {sName, nullptr};
	if (QGuiApplication::instance() != nullptr)
		return;
	// The platform has to be chosen before the application is constructed, so painting and fonts
	// work without a display.
	setenv("QT_QPA_PLATFORM", "offscreen", 1);
	// The application is never deleted and lasts until the process exits.
	static QGuiApplication* sApplication = new QGuiApplication(sArgc, sArgv);
	(void)sApplication;
}

std::string sFixture(const std::string& name) {
	return sReadFile(sTestFixturePath("Images", name));
}

CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

CFileX sFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// Copies the pixel bytes into a string so two bitmaps can be compared byte for byte with ==.
std::string sPixels(const CBitmap& bitmap) {
	const CData& data = bitmap.getPixelData();
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// Passes no format hint, so the format is detected from the bytes. A failed decode is recorded
// with the path, and the bitmap is still returned.
CBitmap sDecodeFile(const std::string& path) {
	bool decoded = false;
	CBitmap bitmap = CImage::decodeBitmap(sData(sReadFile(path)), TOptional<OSType>(), decoded);
	EXPECT_TRUE(decoded) << path;
	return bitmap;
}

// A transparent ARGB image to draw into.
QImage sCanvas(int width, int height) {
	QImage image(width, height, QImage::Format_ARGB32);
	image.fill(Qt::transparent);
	return image;
}

// The largest difference of any channel of any pixel.
int sMaxDifference(const QImage& image1, const QImage& image2) {
	// Reads image2 at image1's coordinates, so both images must be the same size.
	int difference = 0;
	for (int y = 0; y < image1.height(); y++)
		for (int x = 0; x < image1.width(); x++) {
			QRgb pixel1 = image1.pixel(x, y);
			QRgb pixel2 = image2.pixel(x, y);
			difference =
			    std::max({difference, std::abs(qRed(pixel1) - qRed(pixel2)), std::abs(qGreen(pixel1) - qGreen(pixel2)),
			              std::abs(qBlue(pixel1) - qBlue(pixel2)), std::abs(qAlpha(pixel1) - qAlpha(pixel2))});
		}
	return difference;
}

// A pixel counts when its alpha or its grey level differs by more than tolerance, so a tolerance
// of 0 counts every visible change. A change of hue that keeps the same grey level is not counted.
int sCountDifferentPixels(const QImage& image1, const QImage& image2, int tolerance) {
	int count = 0;
	for (int y = 0; y < image1.height(); y++)
		for (int x = 0; x < image1.width(); x++) {
			QRgb pixel1 = image1.pixel(x, y);
			QRgb pixel2 = image2.pixel(x, y);
			if ((std::abs(qAlpha(pixel1) - qAlpha(pixel2)) > tolerance) ||
			    (std::abs(qGray(pixel1) - qGray(pixel2)) > tolerance))
				count++;
		}
	return count;
}

} // namespace

// MARK: Writing pictures

TEST(PictureWritingTests, PNGsWrittenDecodeBackExactly) {
	sEnsureApplication();
	sRegisterPictureEncoder();
	// The fixtures cover grey, palette, 1-bit, 16-bit and transparent PNGs. Each written file must
	// decode to the same size, pixel format and bytes as its source.
	for (const char* fixture : {"rgb24.png", "rgba.png", "gray.png", "ya8.png", "pal8.png", "monob.png", "rgb48be.png",
	                            "rgba64be.png", "gray16be.png", "rgb-trns.png", "gray-trns.png"}) {
		SCOPED_TRACE(fixture);
		CImageX image(sData(sFixture(fixture)), CImageX::kFormatPNG);
		const CBitmap* source = image.getCGImageRef();
		ASSERT_NE(source, nullptr);
		std::string path = sTestTemporaryFolder() + "/written-" + fixture;
		ASSERT_EQ(image.writeToFile(sFile(path), CImageX::kFormatPNG), 0u);

		CBitmap written = sDecodeFile(path);
		EXPECT_EQ(written.getSize(), source->getSize());
		EXPECT_EQ(written.getPixelFormat(), source->getPixelFormat());
		EXPECT_TRUE(sPixels(written) == sPixels(*source));

		// ffmpeg reads the same pixels.
		ASSERT_TRUE(sHasTool("ffmpeg")) << "the test needs ffmpeg";
		std::string raw;
		// The raw output is compared with the source bytes, so a source that is not RGBA8888 has
		// to be packed as 24-bit RGB.
		const char* pixelFormat = (source->getPixelFormat() == CBitmap::PixelFormat::RGBA8888) ? "rgba" : "rgb24";
		EXPECT_EQ(
		    sRunTool({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", pixelFormat, "-"}, "", &raw),
		    0);
		EXPECT_TRUE(raw == sPixels(*source));
	}
}

TEST(PictureWritingTests, JPEGsWrittenDecodeCloseToTheSource) {
	sEnsureApplication();
	sRegisterPictureEncoder();
	// A smooth picture: sharp colour edges are what JPEG gives up first.
	CBitmap gradient(SSize{32, 16}, CBitmap::PixelFormat::RGB888);
	UInt8* bytes = gradient.getPixelData().getMutableBytes();
	// Red rises by 8 per column (0 to 248), green by 16 per row (0 to 240), and blue stays at 128.
	// The pointer steps 3 bytes per pixel with no row padding.
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 32; x++, bytes += 3) {
			bytes[0] = UInt8(x * 8);
			bytes[1] = UInt8(y * 16);
			bytes[2] = 128;
		}
	CImageX image(gradient);
	const CBitmap* source = image.getCGImageRef();
	ASSERT_NE(source, nullptr);
	std::string path = sTestTemporaryFolder() + "/written.jpg";
	ASSERT_EQ(image.writeToFile(sFile(path), CImageX::kFormatJPEG), 0u);

	CBitmap written = sDecodeFile(path);
	ASSERT_EQ(written.getSize(), source->getSize());
	ASSERT_EQ(written.getPixelFormat(), CBitmap::PixelFormat::RGB888);
	std::string expected = sPixels(*source);
	std::string actual = sPixels(written);
	double total = 0.0;
	for (size_t i = 0; i < expected.size(); i++)
		total += std::abs(int(UInt8(expected[i])) - int(UInt8(actual[i])));
	// The mean absolute error over every channel byte must stay below 3.
	EXPECT_LT(total / double(expected.size()), 3.0);
	ASSERT_TRUE(sHasTool("djpeg")) << "the test needs djpeg (package libjpeg-turbo-progs)";
	// djpeg decoding the file to /dev/null shows that an independent decoder accepts it.
	EXPECT_EQ(sRunTool({"djpeg", "-outfile", "/dev/null", path}, ""), 0);
}

TEST(PictureWritingTests, PlatformImagesCanBeWrittenAndFailedWritesLeaveNothing) {
	sEnsureApplication();
	sRegisterPictureEncoder();
	QImage platformImage(5, 3, QImage::Format_ARGB32);
	// The colour is half transparent. Bytes 1 and 3 of the first decoded pixel are its green and
	// alpha, so 200 and 128 show the colour is written without premultiplying.
	platformImage.fill(QColor(10, 200, 30, 128));
	CImageX image(sPictureFromQImage(platformImage));
	// An image made from a platform picture has no format of its own.
	EXPECT_EQ(image.getFormat(), CImageX::kFormatDetect);
	std::string path = sTestTemporaryFolder() + "/platform.png";
	ASSERT_EQ(image.writeToFile(sFile(path), CImageX::kFormatPNG), 0u);
	CBitmap written = sDecodeFile(path);
	EXPECT_EQ(written.getSize(), (SSize{5, 3}));
	const UInt8* pixel = written.getPixelData().getBytes();
	EXPECT_EQ(pixel[1], 200u);
	EXPECT_EQ(pixel[3], 128u);

	// A folder that does not exist: the error of the file, and no file.
	std::string missing = sTestTemporaryFolder() + "/no-folder/picture.png";
	EXPECT_NE(image.writeToFile(sFile(missing), CImageX::kFormatPNG), 0u);
	// A failing access call shows that no file was left behind.
	EXPECT_NE(access(missing.c_str(), F_OK), 0);
}

// MARK: Drawing helpers

TEST(DrawingHelperTests, ShadeRectMatchesTheAxialGradientInsideItsRectangle) {
	sEnsureApplication();
	QImage canvas = sCanvas(20, 20);
	QPainter painter(&canvas);
	// The rectangle covers x 0 to 10 and y 0 to 20, and it shades black to white along the axis
	// from (0, 0) to (0, 10). hasClipping being false afterwards shows the helper undoes its own
	// clip.
	CCGUtils::shadeRect(&painter, T2DRect<Float64>{{0.0, 0.0}, {10.0, 20.0}}, T2DPoint<Float64>{0.0, 0.0},
	                    T2DPoint<Float64>{0.0, 10.0}, CColor(false, 0.0f, 0.0f, 0.0f, 1.0f),
	                    CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
	EXPECT_FALSE(painter.hasClipping());
	painter.end();

	// Reference: each pixel centre's position along the axis, clamped; the
	// clip leaves the right half untouched.
	QImage reference = sCanvas(20, 20);
	for (int y = 0; y < 20; y++)
		for (int x = 0; x < 10; x++) {
			// For example, at pixel (5, 5), t = 0.55 and grey = lround(140.25) = 140, which is the
			// value checked below. Rows from y = 10 on clamp to white.
			double t = std::clamp((y + 0.5) / 10.0, 0.0, 1.0);
			int grey = int(std::lround(t * 255.0));
			reference.setPixel(x, y, qRgba(grey, grey, grey, 255));
		}
	EXPECT_LE(sMaxDifference(canvas, reference), 3);
	EXPECT_NEAR(qGray(canvas.pixel(5, 5)), 140, 3);
}

TEST(DrawingHelperTests, SVGArcsBecomeTheCentreFormArc) {
	sEnsureApplication();
	// A half circle from (0, 0) to (2, 0) around (1, 0), scaled by 10 and
	// moved by (5, 15): around (15, 15) through (15, 5).
	const Float64 transform[6] = {10.0, 0.0, 0.0, 10.0, 5.0, 15.0};
	struct SCase {
		const char* mName;
		Float64 mRadius;
	};
	// Radii too small to reach the end point are scaled up first.
	for (const SCase& testCase : {SCase{"radius 1", 1.0}, SCase{"radius 0.5", 0.5}}) {
		SCOPED_TRACE(testCase.mName);
		T2DPath<Float64> path(T2DPoint<Float64>{0.0, 0.0});
		path.arcTo(false, true, T2DPoint<Float64>{2.0, 0.0}, testCase.mRadius, testCase.mRadius, 0.0);
		QPainterPath converted = CCGUtils::createCGPath(path, transform);
		EXPECT_NEAR(converted.pointAtPercent(0.5).x(), 15.0, 0.05);
		EXPECT_NEAR(converted.pointAtPercent(0.5).y(), 5.0, 0.05);
		// The angles come through the single-precision arc cosine.
		EXPECT_NEAR(converted.currentPosition().x(), 25.0, 1e-4);
		EXPECT_NEAR(converted.currentPosition().y(), 15.0, 1e-4);
		for (int i = 0; i <= 20; i++) {
			QPointF point = converted.pointAtPercent(i / 20.0);
			EXPECT_NEAR(std::hypot(point.x() - 15.0, point.y() - 15.0), 10.0, 0.01);
			// Staying at or above y = 15 keeps the arc on the side through (15, 5).
			EXPECT_LE(point.y(), 15.0 + 1e-4);
		}

		// Rendered against the platform's own arc.
		QPainterPath reference(QPointF(5.0, 15.0));
		// Qt's arc starts at 180 degrees, the left point (5, 15), and sweeps -180 degrees through
		// the top (15, 5) to (25, 15).
		reference.arcTo(QRectF(5.0, 5.0, 20.0, 20.0), 180.0, -180.0);
		QImage canvas = sCanvas(30, 30);
		QImage expected = sCanvas(30, 30);
		for (auto [image, drawn] : {std::pair{&canvas, &converted}, std::pair{&expected, &reference}}) {
			QPainter painter(image);
			painter.setRenderHint(QPainter::Antialiasing);
			painter.strokePath(*drawn, QPen(Qt::black, 2.0));
		}
		// Both are cubic approximations, antialiased a little differently.
		EXPECT_LE(sMaxDifference(canvas, expected), 40);
	}
}

TEST(DrawingHelperTests, PathsKeepTheirPointsUnderTheIdentity) {
	const Float32 identity[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
	T2DPath<Float32> path(T2DPoint<Float32>{1.0f, 2.0f});
	path.lineTo(T2DPoint<Float32>{3.0f, 4.0f});
	path.lineTo(T2DPoint<Float32>{5.0f, -6.0f});
	// Three elements are expected: the move to the start point and the two lines.
	QPainterPath converted = CCGUtils::createCGPath(path, identity);
	ASSERT_EQ(converted.elementCount(), 3);
	EXPECT_EQ(QPointF(converted.elementAt(0)), QPointF(1.0, 2.0));
	EXPECT_EQ(QPointF(converted.elementAt(1)), QPointF(3.0, 4.0));
	EXPECT_EQ(QPointF(converted.elementAt(2)), QPointF(5.0, -6.0));
	// The conversion's procs do not outlive it: walking again calls nothing.
	path.iterate(false);
}

TEST(DrawingHelperTests, TextIsDrawnWhole) {
	sEnsureApplication();
	struct SCase {
		const char* mName;
		const char* mText;
		CString::Encoding mEncoding;
	};
	// In UTF-8, the text's UTF-16 length is shorter than its byte count:
	// passing it as the byte count used to cut the text short.
	const SCase cases[] = {
	    {"UTF-8", "Größe über Maß", CString::kEncodingUTF8},
	    {"Mac Roman", "Café crème", CString::kEncodingMacRoman},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		QString text = QString::fromUtf8(testCase.mText);
		QImage canvas = sCanvas(160, 30);
		QImage reference = sCanvas(160, 30);
		QImage shortened = sCanvas(160, 30);
		{
			QPainter painter(&canvas);
			CCGUtils::drawTextAtPoint(&painter, T2DPoint<Float32>{4.0f, 20.0f}, CString(testCase.mText),
			                          testCase.mEncoding);
		}
		{
			QPainter painter(&reference);
			painter.drawText(QPointF(4.0, 20.0), text);
		}
		{
			QPainter painter(&shortened);
			// This reference drops the last three UTF-16 units. The helper's output must differ
			// from it, which shows the end of the text is drawn.
			painter.drawText(QPointF(4.0, 20.0), text.left(text.size() - 3));
		}
		// Guards against a system with no usable font, where every comparison would pass on blank
		// canvases.
		ASSERT_GT(sCountDifferentPixels(reference, sCanvas(160, 30), 0), 0) << "no font draws the text";
		// Allows 8 levels of alpha or grey for each pixel.
		EXPECT_EQ(sCountDifferentPixels(canvas, reference, 8), 0);
		EXPECT_GT(sCountDifferentPixels(canvas, shortened, 8), 0);
	}
}

TEST(DrawingHelperTests, LinesRectanglesAndImages) {
	sEnsureApplication();
	QImage canvas = sCanvas(12, 12);
	QPainter painter(&canvas);
	CCGUtils::setRGBStrokeColor(&painter, CColor(false, 1.0f, 0.0f, 0.0f, 1.0f));
	// With antialiasing off, a 1-wide line at y = 1.5 fills exactly row 1. So pixel (6, 1) is red
	// and row 3 stays empty.
	const T2DPoint<Float64> points[] = {{0.0, 1.5}, {12.0, 1.5}};
	CCGUtils::strokeLines(&painter, points, 2, false, 1.0);
	CCGUtils::setRGBFillColor(&painter, CColor(false, 0.0f, 0.0f, 1.0f, 1.0f));
	// The fill covers x 2 to 5 and y 4 to 6. Pixel (3, 5) is blue, and (5, 5) lies just past the
	// right edge.
	CCGUtils::fillRect(&painter, T2DRect<Float32>{{2.0f, 4.0f}, {3.0f, 2.0f}});
	EXPECT_EQ(painter.pen().widthF(), 1.0);
	EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));

	// A default CImageX holds no picture, so nothing is drawn and kParamError is returned.
	EXPECT_EQ(CCGUtils::drawImage(&painter, CImageX(), QRectF(0, 0, 4, 4)), kParamError);
	CImageX image(sData(sFixture("rgb24.png")), CImageX::kFormatPNG);
	// The target rectangle has the fixture's own 22x10 size, so pixels are not scaled and canvas
	// pixel (0, 8) is the first source pixel. Whatever falls outside the 12x12 canvas is cut off.
	EXPECT_EQ(CCGUtils::drawImage(&painter, image, QRectF(0, 8, 22, 10)), 0u);
	painter.end();

	EXPECT_EQ(canvas.pixel(6, 1), qRgba(255, 0, 0, 255));
	EXPECT_EQ(canvas.pixel(6, 3), qRgba(0, 0, 0, 0));
	EXPECT_EQ(canvas.pixel(3, 5), qRgba(0, 0, 255, 255));
	EXPECT_EQ(canvas.pixel(5, 5), qRgba(0, 0, 0, 0));
	const UInt8* first = image.getCGImageRef()->getPixelData().getBytes();
	EXPECT_EQ(canvas.pixel(0, 8), qRgba(first[0], first[1], first[2], 255));

	// Sides of 3 and 4 give a distance of 5.
	EXPECT_DOUBLE_EQ(CCGUtils::getDistance(T2DPoint<Float64>{1.0, 1.0}, T2DPoint<Float64>{4.0, 5.0}), 5.0);
	EXPECT_EQ(CCGUtils::getSettingMapping1(1), 0u);
	EXPECT_EQ(CCGUtils::getSettingMapping2(1), 2u);
	EXPECT_EQ(CCGUtils::getSettingMapping2(9), 1u);
}

// MARK: Legacy bitmaps

TEST(CBitmapXTests, PicturesArePremultipliedAndContextsStartAtTheBottomLeft) {
	sEnsureApplication();
	CBitmap picture(SSize{2, 1}, CBitmap::PixelFormat::RGBA8888);
	UInt8* bytes = picture.getPixelData().getMutableBytes();
	// The first pixel is half transparent. Premultiplied, 200·128/255 ≈ 100, 100 becomes 50 and 50
	// becomes 25, and alpha stays 128. The second pixel is opaque and keeps its 10.
	const UInt8 pixels[] = {200, 100, 50, 128, 10, 20, 30, 255};
	std::copy(std::begin(pixels), std::end(pixels), bytes);
	CBitmapX bitmap{CImageX(picture)};
	ASSERT_NE(bitmap.getPixels(), nullptr);
	const UInt8* drawn = static_cast<const UInt8*>(bitmap.getPixels());
	EXPECT_EQ(drawn[0], 100u);
	EXPECT_EQ(drawn[1], 50u);
	EXPECT_EQ(drawn[2], 25u);
	EXPECT_EQ(drawn[3], 128u);
	EXPECT_EQ(drawn[4], 10u);

	// The canvas is 3 pixels wide at 4 bytes each, so memory row 1 starts at byte 12. A fill at
	// the context's (0, 0) lands there.
	CBitmapX canvas(SSize{3, 2});
	QPainter* context = canvas.getCGContext();
	ASSERT_NE(context, nullptr);
	context->fillRect(QRectF(0, 0, 1, 1), QColor(255, 0, 0));
	context->end();
	const UInt8* canvasPixels = static_cast<const UInt8*>(canvas.getPixels());
	// Row 1 in memory is the bottom row.
	EXPECT_EQ(canvasPixels[3 * 4 + 0], 255u);
	EXPECT_EQ(canvasPixels[0], 0u);

	canvas.setPixels(SRect{1, 0, 2, 1}, CColor(false, 0.0f, 1.0f, 0.0f, 1.0f));
	EXPECT_EQ(canvasPixels[1 * 4 + 1], 255u);
	// The copy is taken before the clear. Its bytes still holding 255 afterwards show it owns its
	// own buffer, while canvasPixels keeps reading the canvas.
	CBitmapX copy(canvas);
	canvas.clearPixels(SRect{0, 0, 3, 1});
	EXPECT_EQ(canvasPixels[3 * 4 + 0], 0u);
	EXPECT_EQ(static_cast<const UInt8*>(copy.getPixels())[3 * 4 + 0], 255u);
	EXPECT_EQ(static_cast<const UInt8*>(copy.getPixels())[1 * 4 + 1], 255u);
}

namespace {

// The count is written from a signal handler, hence volatile sig_atomic_t.
volatile sig_atomic_t sFailedCheckCount = 0;

void sCountFailedCheck(int) {
	sFailedCheckCount = sFailedCheckCount + 1;
}

} // namespace

TEST(DrawingHelperTests, MissingContextsAndShortPointListsDrawNothing) {
	sEnsureApplication();
	// The internal check returns when its signal's handler does.
	auto previous = std::signal(SIGABRT, sCountFailedCheck);
	QImage canvas = sCanvas(4, 4);
	QPainter painter(&canvas);
	const QPointF points[] = {{0.0, 1.5}, {4.0, 1.5}};
	// Four calls each fail one check: a single point, a null point array, and a null painter for
	// strokeLines and for fillRect.
	CCGUtils::strokeLines(&painter, points, 1, false, 2.0);
	CCGUtils::strokeLines(&painter, static_cast<const QPointF*>(nullptr), 2, false, 2.0);
	CCGUtils::strokeLines(nullptr, points, 2, false, 2.0);
	CCGUtils::fillRect(nullptr, QRectF(0, 0, 4, 4));
	painter.end();
	std::signal(SIGABRT, previous);

	// Assumes no other SIGABRT was counted earlier in the process. The canvas must stay fully
	// transparent.
	EXPECT_EQ(sFailedCheckCount, 4);
	EXPECT_EQ(sMaxDifference(canvas, sCanvas(4, 4)), 0);
}
} // namespace PicturesAndDrawingTests
