// Pictures of the legacy core made displayable: the pixmap has the picture's
// own size and pixels; an empty or undecodable picture gives none.
#include "CImageX.h"
#include "ImageFromCImageX.h"
#include "UIHelpersTestSupport.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ImageFromCImageXTests {

namespace {

struct SPictureCase {
	const char* mFormat;
	OSType mImageType;
};

TEST(ImageFromCImageX, APictureKeepsItsSizeAndColours) {
	for (SPictureCase testCase :
	     {SPictureCase{"PNG", CImageX::kFormatPNG}, SPictureCase{"JPEG", CImageX::kFormatJPEG}}) {
		SCOPED_TRACE(testCase.mFormat);
		CImageX image(sEncodedPicture(QColor(200, 30, 40), testCase.mFormat, QSize(33, 21)), testCase.mImageType);
		QPixmap pixmap = sQPixmapFromCImageX(image);
		ASSERT_FALSE(pixmap.isNull());
		EXPECT_EQ(pixmap.size(), QSize(33, 21));
		EXPECT_EQ(pixmap.devicePixelRatio(), 1.0);
		QColor centre = pixmap.toImage().pixelColor(16, 10);
		EXPECT_NEAR(centre.red(), 200, 6);
		EXPECT_NEAR(centre.green(), 30, 6);
		EXPECT_NEAR(centre.blue(), 40, 6);
	}
}

TEST(ImageFromCImageX, NoPictureGivesANullPixmap) {
	EXPECT_TRUE(sQPixmapFromCImageX(CImageX()).isNull());
	const char garbage[] = "\x89PNG\r\n\x1a\nnot really";
	EXPECT_TRUE(sQPixmapFromCImageX(CImageX(CData(garbage, sizeof(garbage)), CImageX::kFormatPNG)).isNull());
}

} // namespace
} // namespace ImageFromCImageXTests
