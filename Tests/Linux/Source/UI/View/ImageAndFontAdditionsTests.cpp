// Images drawn at another size and encoded as JPEG or PNG, and the bold and
// italic variants of fonts, with a test font that has no italic face.
#include "FontAdditions.h"
#include "ImageAdditions.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ImageAndFontAdditionsTests {

namespace {

// 512 by 256: red on the left half, blue on the right.
QImage sHalvesImage() {
	QImage image(512, 256, QImage::Format_ARGB32);
	image.fill(Qt::red);
	QPainter painter(&image);
	painter.fillRect(256, 0, 256, 256, Qt::blue);
	return image;
}

bool sIsNear(QRgb pixel, QColor color, int tolerance) {
	return (std::abs(qRed(pixel) - color.red()) <= tolerance) &&
	       (std::abs(qGreen(pixel) - color.green()) <= tolerance) &&
	       (std::abs(qBlue(pixel) - color.blue()) <= tolerance);
}

TEST(ImageAdditionsTests, AResizedImageIsSqueezedNotCropped) {
	QImage resized = resizedImageWithSize(sHalvesImage(), QSize(16, 16));
	ASSERT_EQ(resized.size(), QSize(16, 16));
	// Both halves are there, side by side, from the top row to the bottom.
	for (int y : {0, 8, 15}) {
		SCOPED_TRACE(y);
		EXPECT_TRUE(sIsNear(resized.pixel(2, y), Qt::red, 8));
		EXPECT_TRUE(sIsNear(resized.pixel(13, y), Qt::blue, 8));
		EXPECT_EQ(qAlpha(resized.pixel(2, y)), 255);
	}
	EXPECT_TRUE(resizedImageWithSize(sHalvesImage(), QSize(0, 16)).isNull());
}

// The first quantisation table of JPEG data, or none.
QByteArray sFirstQuantisationTable(const QByteArray& data) {
	qsizetype marker = data.indexOf(QByteArray("\xFF\xDB", 2));
	if ((marker < 0) || (marker + 5 + 64 > data.size()))
		return QByteArray();
	// Length (2 bytes), precision and table number (1 byte), 64 entries.
	return data.mid(marker + 5, 64);
}

TEST(ImageAdditionsTests, DataForATypeIsJPEGAtFullQualityOrPNGAndNoneForOthers) {
	QImage image = resizedImageWithSize(sHalvesImage(), QSize(64, 32));

	EXPECT_TRUE(dataForImageFormatUTI(image, QStringLiteral("image/gif")).isEmpty());
	EXPECT_TRUE(dataForImageFormatUTI(image, QString()).isEmpty());

	QByteArray jpeg = dataForImageFormatUTI(image, kImageTypeJPEG);
	ASSERT_TRUE(jpeg.startsWith(QByteArray("\xFF\xD8", 2)));
	// Full quality: every step of the quantisation table is 1.
	EXPECT_EQ(sFirstQuantisationTable(jpeg), QByteArray(64, '\x01'));
	QImage jpegBack = QImage::fromData(jpeg, "JPEG");
	ASSERT_EQ(jpegBack.size(), QSize(64, 32));
	EXPECT_TRUE(sIsNear(jpegBack.pixel(10, 16), Qt::red, 12));
	EXPECT_TRUE(sIsNear(jpegBack.pixel(54, 16), Qt::blue, 12));

	QByteArray png = dataForImageFormatUTI(image, kImageTypePNG);
	ASSERT_TRUE(png.startsWith(QByteArray("\x89PNG", 4)));
	QImage pngBack = QImage::fromData(png, "PNG");
	EXPECT_EQ(pngBack.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));

	// A transparent picture becomes white in JPEG, which has no transparency.
	QImage clear(8, 8, QImage::Format_ARGB32);
	clear.fill(Qt::transparent);
	QImage clearBack = QImage::fromData(dataForImageFormatUTI(clear, kImageTypeJPEG), "JPEG");
	EXPECT_TRUE(sIsNear(clearBack.pixel(4, 4), Qt::white, 2));
	EXPECT_TRUE(dataForImageFormatUTI(QImage(), kImageTypePNG).isEmpty());
}

// The test fonts: a family with one upright face and no italic one, and a
// family with an upright and an oblique face.
QString sTestFontFamily(const char* family, std::initializer_list<const char*> files) {
	for (const char* file : files) {
		int fontID = QFontDatabase::addApplicationFont(QString::fromStdString(sTestFixturePath("Fonts", file)));
		EXPECT_GE(fontID, 0) << "the test font " << file << " could not be loaded";
	}
	return QString::fromUtf8(family);
}

QString sUprightOnlyFamily() {
	static const QString sFamily = sTestFontFamily("Orvalis Upright Only", {"UprightOnly.ttf"});
	return sFamily;
}

QString sTwoFacesFamily() {
	static const QString sFamily = sTestFontFamily("Orvalis Two Faces", {"TwoFaces-Book.ttf", "TwoFaces-Oblique.ttf"});
	return sFamily;
}

// How far the ink of a drawn "l" leans to the right: the mean x of its
// ink in the top quarter less that in the bottom quarter.
double sLean(const QFont& font) {
	QImage image(200, 200, QImage::Format_RGB32);
	image.fill(Qt::white);
	QPainter painter(&image);
	painter.setFont(font);
	painter.setPen(Qt::black);
	painter.drawText(QPointF(80.0, 170.0), QStringLiteral("l"));
	painter.end();
	int top = image.height();
	int bottom = -1;
	for (int y = 0; y < image.height(); y++) {
		for (int x = 0; x < image.width(); x++) {
			if (qGray(image.pixel(x, y)) < 128) {
				top = std::min(top, y);
				bottom = std::max(bottom, y);
			}
		}
	}
	if (bottom < top)
		return 0.0;
	auto meanX = [&image](int from, int to) {
		double sum = 0.0;
		int count = 0;
		for (int y = from; y < to; y++) {
			for (int x = 0; x < image.width(); x++) {
				if (qGray(image.pixel(x, y)) < 128) {
					sum += x;
					count++;
				}
			}
		}
		return (count > 0) ? sum / count : 0.0;
	};
	int quarter = (bottom - top) / 4;
	return meanX(top, top + quarter) - meanX(bottom - quarter, bottom + 1);
}

TEST(FontAdditionsTests, AFamilyWithoutAnItalicFaceGetsTheUprightFaceSlanted) {
	QFont upright(sUprightOnlyFamily());
	upright.setPointSize(72);
	ASSERT_EQ(QFontInfo(upright).family(), sUprightOnlyFamily());
	EXPECT_FALSE(familyHasItalicFace(upright));

	QFont italic = italicFont(upright);
	EXPECT_EQ(italic.pointSize(), 72);
	EXPECT_EQ(QFontInfo(italic).family(), sUprightOnlyFamily());
	EXPECT_NE(italic.style(), QFont::StyleNormal);
	EXPECT_LT(std::abs(sLean(upright)), 1.0);
	// The stroke of a 72 point "l" is some 50 pixels high: a slant of a few
	// degrees moves its top several pixels to the right.
	EXPECT_GT(sLean(italic), 4.0);
}

TEST(FontAdditionsTests, AFamilyWithAnItalicFaceGetsItAndAnItalicFontIsKept) {
	QFont sans(sTwoFacesFamily());
	sans.setPointSize(72);
	ASSERT_EQ(QFontInfo(sans).family(), sTwoFacesFamily());
	EXPECT_TRUE(familyHasItalicFace(sans));
	QFont italic = italicFont(sans);
	EXPECT_EQ(italic.style(), QFont::StyleItalic);
	EXPECT_EQ(QFontInfo(italic).styleName(), "Oblique");
	EXPECT_EQ(italic.pointSize(), 72);
	EXPECT_LT(std::abs(sLean(sans)), 1.0);
	EXPECT_GT(sLean(italic), 4.0);

	// Already slanted fonts are returned as they are.
	EXPECT_EQ(italicFont(italic), italic);
	QFont oblique = italicFont(QFont(sUprightOnlyFamily(), 20));
	EXPECT_EQ(italicFont(oblique), oblique);
}

TEST(FontAdditionsTests, BoldFontHasTheBoldWeight) {
	QFont font(QStringLiteral("DejaVu Sans"), 11);
	ASSERT_EQ(QFontInfo(font).family(), "DejaVu Sans") << "the font package fonts-dejavu-core is missing";
	QFont bold = boldFont(font);
	EXPECT_EQ(bold.weight(), QFont::Bold);
	EXPECT_EQ(bold.pointSize(), 11);
	EXPECT_EQ(QFontInfo(bold).weight(), QFont::Bold);
	EXPECT_EQ(boldFont(bold), bold);
}

} // namespace
} // namespace ImageAndFontAdditionsTests
