#include "BitmapImage.h"
#include "CBitmap.h"
#include "CColor.h"
#include "CCoreGraphicsRenderer.h"
#include "CString.h"
#include "ColorConversion.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <vector>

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
	QColor color = Platform::colorFromCColor(CColor(false, 1.0f, 0.5f, 0.25f, 0.75f));
	EXPECT_FLOAT_EQ(color.redF(), 1.0f);
	EXPECT_NEAR(color.greenF(), 0.5f, 1e-4f);
	EXPECT_NEAR(color.blueF(), 0.25f, 1e-4f);
	EXPECT_NEAR(color.alphaF(), 0.75f, 1e-4f);
	EXPECT_EQ(Platform::colorFromCColor(*CColor::lookupNamedColor(CString("coral"))).name(), QString("#ff7f50"));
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
		QImage image = Platform::imageOverBitmap(bitmap);
		ASSERT_FALSE(image.isNull());
		EXPECT_EQ(image.size(), QSize(3, 2));
		EXPECT_EQ(image.constBits() == bitmap.getPixelData().getBytes(), testCase.mInPlace);
		EXPECT_EQ(image.pixel(2, 1), qRgba(255, 127, 0, 255));
		EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 255, 255));
		EXPECT_EQ(image.pixel(2, 0), qRgba(0, 0, 255, 255));
	}

	EXPECT_TRUE(Platform::imageOverBitmap(CBitmap({2, 2}, CBitmap::PixelFormat::RGB565)).isNull());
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
			painter.fillPath(stroker.createStroke(path), Platform::colorFromCColor(stroke.mColor));
		}
	}

	QImage image = Platform::imageOverBitmap(bitmap);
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
