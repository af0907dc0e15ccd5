#include "BitmapImage.h"
#include "CBitmap.h"
#include "CColor.h"
#include "CCoreGraphicsRenderer.h"
#include "CData.h"
#include "CImage.h"
#include "CString.h"
#include "ColorConversion.h"
#include "PictureImage.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace GraphicsTests {

namespace {

// Some Qt drawing code expects an application object; it runs offscreen.
void sEnsureApplication() {
	static int sArgc = 1;
	static char sName[] = "GraphicsTests";
	static char* sArgv[] = {sName, nullptr};
	if (QGuiApplication::instance() != nullptr)
		return;
	setenv("QT_QPA_PLATFORM", "offscreen", 1);
	static QGuiApplication* sApplication = new QGuiApplication(sArgc, sArgv);
	(void)sApplication;
}

} // namespace

TEST(NamedColors, EveryKeywordEqualsThePlatformColourOfTheName) {
	UInt32 checked = 0;
	for (const QString& name : QColor::colorNames()) {
		// The platform's list is the CSS list plus "transparent".
		if (name == QStringLiteral("transparent"))
			continue;
		SCOPED_TRACE(name.toStdString());
		QColor expected(name);
		ASSERT_TRUE(expected.isValid());
		const CColor* color = CColor::lookupNamedColor(CString(name.toUtf8().constData()));
		ASSERT_NE(color, nullptr);
		// Each component is the byte divided by 255 exactly.
		EXPECT_EQ(color->getRed(), Float32(expected.red()) / 255.0f);
		EXPECT_EQ(color->getGreen(), Float32(expected.green()) / 255.0f);
		EXPECT_EQ(color->getBlue(), Float32(expected.blue()) / 255.0f);
		EXPECT_EQ(color->getAlpha(), 1.0f);
		// HSV agrees with the platform's within rounding of its 16-bit fields.
		if (expected.hsvSaturationF() > 0.0f) {
			EXPECT_NEAR(color->getHue(), expected.hsvHueF() * 360.0f, 0.02f);
		}
		EXPECT_NEAR(color->getSaturation(), expected.hsvSaturationF(), 1e-4f);
		EXPECT_NEAR(color->getValue(), expected.valueF(), 1e-4f);
		checked++;
	}
	EXPECT_EQ(checked, 147u);
}

TEST(ColorConversion, PlatformColourCarriesTheComponents) {
	QColor color = sQColorFromCColor(CColor(false, 1.0f, 0.5f, 0.25f, 0.75f));
	EXPECT_FLOAT_EQ(color.redF(), 1.0f);
	EXPECT_NEAR(color.greenF(), 0.5f, 1e-4f);
	EXPECT_NEAR(color.blueF(), 0.25f, 1e-4f);
	EXPECT_NEAR(color.alphaF(), 0.75f, 1e-4f);
	EXPECT_EQ(sQColorFromCColor(*CColor::lookupNamedColor(CString("coral"))).name(), QString("#ff7f50"));
}

// A sum of two opaque colours has alpha 2. The bridge used to hand such
// components to Qt as they were, and Qt made an invalid colour of them, which
// paints as opaque black. Only the Qt colour is brought into range.
TEST(ColorConversion, ComponentsQtCannotTakeAreBroughtIntoRangeAtTheBridge) {
	sEnsureApplication();
	const CColor red(false, 1.0f, 0.0f, 0.0f, 1.0f);
	const CColor blue(false, 0.0f, 0.0f, 1.0f, 1.0f);
	const Float32 nan = std::nanf("");
	struct SCase {
		const char* mName;
		CColor mColor;
		float mRed;
		float mBlue;
		float mAlpha;
		QRgb mPainted;
	};
	const SCase cases[] = {
	    {"sum with alpha 2", CColor(red, blue), 1.0f, 1.0f, 1.0f, qRgba(255, 0, 255, 255)},
	    {"negative alpha", CColor(false, 1.0f, 0.0f, 0.0f, -0.5f), 1.0f, 0.0f, 0.0f, qRgba(255, 255, 255, 255)},
	    {"NaN alpha", CColor(false, 1.0f, 0.0f, 0.0f, nan), 1.0f, 0.0f, 0.0f, qRgba(255, 255, 255, 255)},
	    {"NaN blue", CColor(false, 1.0f, 0.0f, nan, 1.0f), 1.0f, 0.0f, 1.0f, qRgba(255, 0, 0, 255)},
	    // Red, green and blue outside 0 to 1 stay an extended-range colour,
	    // which saturates when painted.
	    {"red above 1", CColor(false, 1.5f, 0.0f, 0.0f, 1.0f), 1.5f, 0.0f, 1.0f, qRgba(255, 0, 0, 255)},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		QColor color = sQColorFromCColor(testCase.mColor);
		ASSERT_TRUE(color.isValid());
		EXPECT_FLOAT_EQ(color.redF(), testCase.mRed);
		EXPECT_FLOAT_EQ(color.blueF(), testCase.mBlue);
		EXPECT_FLOAT_EQ(color.alphaF(), testCase.mAlpha);

		QImage canvas(1, 1, QImage::Format_ARGB32);
		canvas.fill(Qt::white);
		QPainter painter(&canvas);
		painter.fillRect(0, 0, 1, 1, color);
		painter.end();
		EXPECT_EQ(canvas.pixel(0, 0), testCase.mPainted);
	}
	// The colour itself keeps what it holds.
	EXPECT_EQ(CColor(red, blue).getAlpha(), 2.0f);
}

TEST(BitmapImage, ReadsThePixelsInPlace) {
	struct SCase {
		CBitmap::PixelFormat mFormat;
		UInt16 mBytesPerRow;
		bool mInPlace;
	};
	static const SCase kCases[] = {
	    {CBitmap::PixelFormat::RGBA8888, 0, true},
	    {CBitmap::PixelFormat::RGB888, 0, true},
	    {CBitmap::PixelFormat::RGB888, 13, true},
	    {CBitmap::PixelFormat::ARGB8888, 20, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(UInt32(testCase.mFormat));
		CBitmap bitmap({3, 2}, testCase.mFormat, testCase.mBytesPerRow);
		bitmap.fillPixels({0, 0, 3, 2}, CColor(false, 0.0f, 0.0f, 1.0f, 1.0f));
		bitmap.setPixel({2, 1}, CColor(false, 1.0f, 0.5f, 0.0f, 1.0f));
		QImage image = sQImageOverBitmap(bitmap);
		ASSERT_FALSE(image.isNull());
		EXPECT_EQ(image.size(), QSize(3, 2));
		EXPECT_EQ(image.constBits() == bitmap.getPixelData().getBytes(), testCase.mInPlace);
		EXPECT_EQ(image.pixel(2, 1), qRgba(255, 127, 0, 255));
		EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 255, 255));
		EXPECT_EQ(image.pixel(2, 0), qRgba(0, 0, 255, 255));
	}

	EXPECT_TRUE(sQImageOverBitmap(CBitmap({2, 2}, CBitmap::PixelFormat::RGB565)).isNull());
}

TEST(PictureImage, EncodesPNGAndJPEGOnly) {
	CBitmap picture({4, 3}, CBitmap::PixelFormat::RGBA8888);
	picture.fillPixels({0, 0, 4, 3}, CColor(false, 0.2f, 0.4f, 0.6f, 0.5f));
	struct SCase {
		const char* mName;
		OSType mFormat;
		bool mEncoded;
	};
	static const SCase kCases[] = {
	    {"PNG", CImage::kFormatPNG, true},
	    {"JPEG", CImage::kFormatJPEG, true},
	    {"GIF", sFourCharCode("GIFf"), false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CData data;
		ASSERT_EQ(sEncodePicture(picture, testCase.mFormat, data), testCase.mEncoded);
		if (!testCase.mEncoded)
			continue;
		bool decoded = false;
		CBitmap back = CImage::decodeBitmap(data, TOptional<OSType>(testCase.mFormat), decoded);
		EXPECT_TRUE(decoded);
		EXPECT_EQ(back.getSize(), (SSize{4, 3}));
	}
	// PNG keeps every byte, straight alpha included.
	CData png;
	ASSERT_TRUE(sEncodePicture(picture, CImage::kFormatPNG, png));
	bool decoded = false;
	CBitmap back = CImage::decodeBitmap(png, TOptional<OSType>(), decoded);
	const CData& expected = picture.getPixelData();
	EXPECT_EQ(
	    std::string(reinterpret_cast<const char*>(back.getPixelData().getBytes()), back.getPixelData().getLength()),
	    std::string(reinterpret_cast<const char*>(expected.getBytes()), expected.getLength()));

	CData nothing;
	EXPECT_FALSE(sEncodePicture(CBitmap({70000, 1}, CBitmap::PixelFormat::RGBA8888), CImage::kFormatPNG, nothing));
}

// The line renderer against the platform's antialiased painter drawing the
// same strokes: flat caps, mitred joins, coordinates flipped to its top-down
// origin.
TEST(CCoreGraphicsRenderer, MatchesThePlatformPainterWithinAntialiasing) {
	sEnsureApplication();
	constexpr SInt32 kWidth = 96;
	constexpr SInt32 kHeight = 48;

	struct SStroke {
		std::vector<T2DPoint<double>> mPoints;
		double mWidth;
		CColor mColor;
	};
	// A waveform-like polyline, its mirrored copy and a few single lines.
	std::vector<T2DPoint<double>> wave;
	for (SInt32 i = 0; i <= 40; i++)
		wave.push_back({4.0 + i * 2.2, 24.0 + 14.0 * std::sin(i * 0.35) * std::exp(-i * 0.03)});
	std::vector<T2DPoint<double>> mirrored;
	for (const T2DPoint<double>& point : wave)
		mirrored.push_back({point.mX, 48.0 - point.mY});
	const std::vector<SStroke> strokes = {
	    {wave, 1.0, CColor(false, 0.1f, 0.3f, 0.9f, 1.0f)},
	    {mirrored, 1.5, CColor(false, 0.9f, 0.2f, 0.1f, 0.6f)},
	    {{{3.0, 3.0}, {92.5, 44.0}}, 1.0, CColor(false, 0.0f, 0.0f, 0.0f, 1.0f)},
	    {{{10.25, 40.0}, {60.0, 40.0}}, 2.0, CColor(false, 0.2f, 0.8f, 0.2f, 1.0f)},
	    {{{80.0, 2.0}, {77.0, 46.0}}, 3.0, CColor(false, 0.5f, 0.0f, 0.5f, 0.5f)},
	};

	CBitmap bitmap({kWidth, kHeight}, CBitmap::PixelFormat::RGBA8888);
	bitmap.fillPixels({0, 0, kWidth, kHeight}, CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
	{
		CCoreGraphicsRenderer renderer(bitmap);
		for (const SStroke& stroke : strokes) {
			renderer.setStrokeColor(stroke.mColor);
			renderer.strokeLines(stroke.mPoints.data(), UInt32(stroke.mPoints.size()), true, stroke.mWidth);
		}
	}

	QImage reference(kWidth, kHeight, QImage::Format_RGBA8888_Premultiplied);
	reference.fill(Qt::white);
	{
		QPainter painter(&reference);
		painter.setRenderHint(QPainter::Antialiasing, true);
		for (const SStroke& stroke : strokes) {
			QPainterPath path;
			path.moveTo(stroke.mPoints[0].mX, kHeight - stroke.mPoints[0].mY);
			for (std::size_t i = 1; i < stroke.mPoints.size(); i++)
				path.lineTo(stroke.mPoints[i].mX, kHeight - stroke.mPoints[i].mY);
			// Filling the outline keeps the painter on its exact-coverage
			// rasteriser (thin pens would take its approximating line path).
			QPainterPathStroker stroker;
			stroker.setWidth(stroke.mWidth);
			stroker.setCapStyle(Qt::FlatCap);
			stroker.setJoinStyle(Qt::MiterJoin);
			stroker.setMiterLimit(10.0);
			painter.fillPath(stroker.createStroke(path), sQColorFromCColor(stroke.mColor));
		}
	}

	QImage image = sQImageOverBitmap(bitmap);
	int largest = 0;
	double total = 0.0;
	SInt32 inked = 0;
	for (SInt32 y = 0; y < kHeight; y++)
		for (SInt32 x = 0; x < kWidth; x++) {
			QRgb ours = image.pixel(x, y);
			QRgb theirs = reference.pixel(x, y);
			int difference = std::max({std::abs(qRed(ours) - qRed(theirs)), std::abs(qGreen(ours) - qGreen(theirs)),
			                           std::abs(qBlue(ours) - qBlue(theirs))});
			largest = std::max(largest, difference);
			total += difference;
			if (theirs != qRgba(255, 255, 255, 255))
				inked++;
		}
	// Both draw the same strokes: coverage estimates differ only along the
	// edges, by less than an eighth of a pixel.
	EXPECT_GT(inked, 1000);
	EXPECT_LE(largest, 32);
	EXPECT_LT(total / (kWidth * kHeight), 1.0);
}
} // namespace GraphicsTests
