// Screenshots of the value sheets in the states they show: a common value,
// differing values (the placeholders) and no value. The pictures go to the
// screenshot folder; each is checked for what it must show.
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagCommentsMetadataItem.h"
#include "CID3TagUserDefinedTextMetadataItem.h"
#include "CID3TagUserDefinedURLMetadataItem.h"
#include "CImageX.h"
#include "CMP4CoverArtMetadataItem.h"
#include "ID3AttachedPictureWindow.h"
#include "ID3CommentsWindow.h"
#include "ID3UserDefinedTextWindow.h"
#include "ID3UserDefinedURLWindow.h"
#include "MPEG4CovertArtWindow.h"
#include "MetadataImageView.h"
#include "QtTestSupport.h"
#include "UIHelpersTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ValueSheetScreenshotTests {

namespace {

using ScreenshotsValueSheets = SUIHelpersTest;

// Wraps one storage in an array so a value can be set on that object alone, while storages()
// addresses both assets and the source.
CMetadataValueStorageArray sOne(CMetadataValueStorage& storage) {
	CMetadataValueStorageArray one;
	one.add(&storage);
	return one;
}

// The share of the image view's pixels near the colour.
double sShareInImageView(const QImage& screenshot, const MetadataImageView& view, QRgb colour) {
	// Maps the view's top-left corner into window coordinates so the crop lines up with the
	// screenshot, which is taken of the whole sheet window. The tolerance of 40 is looser than the
	// 2 used for the grey background.
	QRect area(view.mapTo(view.window(), QPoint(0, 0)), view.size());
	return sShareOfPixelsNear(screenshot.copy(area), colour, 40);
}

// The same 0.5656 grey that SUIHelpersTest::SetUp puts in the colour registry as the window
// background, so that background pixels of a screenshot match it.
QRgb sWindowGreyPixel() {
	return QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb();
}

// Three states in turn on one sheet: all three objects share a red 120 by 90 picture; then the
// second asset gets a blue one, so the values differ; then every picture is removed. The sheet is
// refilled with setupUIWithMetadataValueProviders before each screenshot.
TEST_F(ScreenshotsValueSheets, AttachedPictureSheetShowsTheCommonPictureAndThePlaceholders) {
	CData red = sEncodedPicture(Qt::red, "PNG", QSize(120, 90));
	CID3TagAttachedPictureMetadataItem::setAttachedPicture(
	    CID3TagAttachedPicture(CImageX::kFormatPNG, red, 3, "Front cover"), storages());

	ID3AttachedPictureWindow sheet;
	sheet.setupUIWithMetadataValueProviders(storages());
	EXPECT_EQ(sheet.windowTitle(), "Attached Picture");
	EXPECT_EQ(sheet.confirmButton()->text(), "OK");
	QImage common = sWriteScreenshot(sheet, "ID3AttachedPictureWindow", "common");
	ASSERT_FALSE(common.isNull());
	// More than 30% of the image view red means the shared picture itself is drawn.
	EXPECT_GT(sShareInImageView(common, *sheet.imageView(), qRgb(255, 0, 0)), 0.3);
	// With a tolerance of only 2, the near-exact registry grey must still cover more than 30% of
	// the whole sheet, so the background colour really comes from the registry.
	EXPECT_GT(sShareOfPixelsNear(common, sWindowGreyPixel(), 2), 0.3);
	EXPECT_EQ(sheet.pictureTypePopUpButton()->currentText(), "Cover (Front)");

	// Only the second asset changes, so the objects no longer agree on picture, type or
	// description.
	CID3TagAttachedPictureMetadataItem::setAttachedPicture(
	    CID3TagAttachedPicture(CImageX::kFormatPNG, sEncodedPicture(Qt::blue, "PNG"), 4, "Back"), sOne(*mSecondAsset));
	sheet.setupUIWithMetadataValueProviders(storages());
	QImage multiple = sWriteScreenshot(sheet, "ID3AttachedPictureWindow", "multiple");
	ASSERT_FALSE(multiple.isNull());
	// Under 1% red: the view no longer shows the picture that the first asset and the source still
	// hold.
	EXPECT_LT(sShareInImageView(multiple, *sheet.imageView(), qRgb(255, 0, 0)), 0.01);
	EXPECT_EQ(sheet.descriptionTextField()->text(), "<multiple values>");

	CID3TagAttachedPictureMetadataItem::removeAttachedPicture(storages());
	sheet.setupUIWithMetadataValueProviders(storages());
	QImage none = sWriteScreenshot(sheet, "ID3AttachedPictureWindow", "noImage");
	ASSERT_FALSE(none.isNull());
	// Only inequality is checked: the no-image picture must look different from the one shown for
	// differing values.
	EXPECT_NE(none, multiple);
}

// The comment descriptions differ between the assets ("Notes") and the source ("Other") while the
// comment text agrees, so one field shows the placeholder and the other shows the common text.
TEST_F(ScreenshotsValueSheets, TextSheetsShowTheirFields) {
	CID3TagCommentsMetadataItem::setComments(CID3TagComments("eng", "Notes", "Recorded live"), storages());
	CID3TagCommentsMetadataItem::setComments(CID3TagComments("eng", "Other", "Recorded live"), sOne(mSource));
	ID3CommentsWindow comments;
	comments.setupUIWithMetadataValueProviders(storages());
	EXPECT_EQ(comments.descriptionTextField()->text(), "<multiple values>");
	EXPECT_EQ(comments.commentTextField()->text(), "Recorded live");
	EXPECT_FALSE(sWriteScreenshot(comments, "ID3CommentsWindow", "multiple").isNull());

	CID3TagUserDefinedTextMetadataItem::setUserDefinedText(CID3TagUserDefinedText("Mood", "Calm"), storages());
	ID3UserDefinedTextWindow text;
	text.setupUIWithMetadataValueProviders(storages());
	EXPECT_EQ(text.windowTitle(), "User-Defined Text");
	EXPECT_EQ(text.textTextField()->text(), "Calm");
	EXPECT_FALSE(sWriteScreenshot(text, "ID3UserDefinedTextWindow", "common").isNull());

	CID3TagUserDefinedURLMetadataItem::setUserDefinedURL(CID3TagUserDefinedURL("Home", "https://example.org/band"),
	                                                     storages());
	ID3UserDefinedURLWindow url;
	url.setupUIWithMetadataValueProviders(storages());
	EXPECT_EQ(url.URLTextField()->text(), "https://example.org/band");
	EXPECT_FALSE(sWriteScreenshot(url, "ID3UserDefinedURLWindow", "common").isNull());
}

// First with no cover art on any object, then with a green JPEG on all three. The green picture
// has the default 24 by 16 size, and only a share above 1% of the view is asked for.
TEST_F(ScreenshotsValueSheets, CoverArtSheetShowsThePictureOrTheNoImagePicture) {
	MPEG4CovertArtWindow sheet;
	sheet.setupUIWithMetadataValueProviders(storages());
	QImage none = sWriteScreenshot(sheet, "MPEG4CovertArtWindow", "noImage");
	ASSERT_FALSE(none.isNull());
	EXPECT_EQ(sheet.windowTitle(), "Cover Art");

	CMP4CoverArtMetadataItem::setCoverArt(storages(),
	                                      CMP4CoverArt(CImageX::kFormatJPEG, sEncodedPicture(Qt::green, "JPEG")));
	sheet.setupUIWithMetadataValueProviders(storages());
	QImage common = sWriteScreenshot(sheet, "MPEG4CovertArtWindow", "common");
	ASSERT_FALSE(common.isNull());
	EXPECT_GT(sShareInImageView(common, *sheet.imageView(), qRgb(0, 255, 0)), 0.01);
	// The storage pop-up follows the stored format, which is JPEG here.
	EXPECT_EQ(sheet.imageStorageTypePopUpButton()->currentText(), "JPEG");
}

} // namespace
} // namespace ValueSheetScreenshotTests
