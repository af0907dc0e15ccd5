// A screenshot of the region names query window showing the lines of a
// names file, written to the screenshot folder.
#include "ARSUIHRegionNamingImportQueryWindow.h"
#include "CFileX.h"
#include "CURLX.h"
#include "OptionWindowTestSupport.h"
#include "QtTestSupport.h"
#include "RadioMatrix.h"

#include <QColor>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace OptionWindowScreenshotTests {

namespace {

using ScreenshotsOptionWindows = SOptionWindowTest;

TEST_F(ScreenshotsOptionWindows, ARSUIHRegionNamingImportQueryWindow) {
	std::string path = sWriteFile("names.txt", "1\tIntro\t0:00\n2\tVerse\t0:31\n3\tChorus\t1:02\n4\tBridge\t1:40\n");
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX), false);
	ASSERT_EQ(file.open(1), 0u);
	TRegionNamesLines lines;
	ASSERT_EQ(sReadRegionNamesLines(file, lines), 0u);
	ARSUIHRegionNamingImportQueryWindow window;
	window.setupWithItemsArray(lines);
	sClick(window.matrix()->buttonAtRow(1));
	QImage picture = sWriteScreenshot(window, "ARSUIHRegionNamingImportQueryWindow", "fourLines");
	ASSERT_FALSE(picture.isNull());
	EXPECT_GT(sShareOfPixelsNear(picture, QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb(), 2), 0.05);
}

} // namespace
} // namespace OptionWindowScreenshotTests
