// The convert session window with names from outside and at its smallest:
// the status line shows a file's name as it is, in one line, inside the
// window's own sentence; and every control of the settings' Audio tab can be
// reached and clicked when the window is as small as it gets, with the
// pane's scroll bar inside the window. Run on Qt's offscreen platform with
// the other tests, and on X11 under Xvfb by the screenshot test.
#include "SConvertWindowTestSupport.h"
#include "SOutsideTexts.h"

#include "CMediaAssetAnalyzer.h"
#include "CTimeInfo.h"
#include "PlaybackControlsUIHelper.h"
#include "QtStrings.h"
#include "QtTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTabWidget>

#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ConvertWindowOutsideTextTests {
namespace {

using ScreenshotsConvertWindowOutsideText = SConvertWindowTest;

const char* const kClassName = "AudioConvertWindowController";

// The page of each tab view that holds the widget comes to the front, as a
// user brings it.
void sBringToFront(QWidget& widget) {
	for (QWidget* page = &widget; page->parentWidget() != nullptr; page = page->parentWidget())
		if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
		    (tabs != nullptr) && (tabs->indexOf(page) >= 0))
			tabs->setCurrentWidget(page);
}

// The widget scrolled into view by the scroll areas that hold it, as a user
// scrolls to it.
void sScrollIntoView(QWidget& widget) {
	for (QWidget* parent = widget.parentWidget(); parent != nullptr; parent = parent->parentWidget())
		if (auto* scrollArea = qobject_cast<QScrollArea*>(parent))
			scrollArea->ensureWidgetVisible(&widget, 0, 0);
	QApplication::processEvents();
}

// Whether the whole widget shows in its window: nothing of it is cut off by
// a parent or covered by another widget.
bool sIsWhollyShown(QWidget& widget) {
	if (!widget.isVisible())
		return false;
	QRegion shown = widget.visibleRegion();
	if (shown != QRegion(widget.rect()))
		return false;
	QWidget* window = widget.window();
	for (QPoint corner : {widget.rect().topLeft(), widget.rect().bottomRight(), widget.rect().center()}) {
		QWidget* hit = window->childAt(widget.mapTo(window, corner));
		if ((hit != &widget) && !widget.isAncestorOf(hit))
			return false;
	}
	return true;
}

// Where the part of the scroll bar (its page areas, its handle) is, in the
// bar's coordinates, as the style draws it now.
QRect sScrollBarPart(QScrollBar& bar, QStyle::SubControl part) {
	QStyleOptionSlider option;
	option.initFrom(&bar);
	option.orientation = bar.orientation();
	option.minimum = bar.minimum();
	option.maximum = bar.maximum();
	option.sliderPosition = bar.sliderPosition();
	option.sliderValue = bar.value();
	option.singleStep = bar.singleStep();
	option.pageStep = bar.pageStep();
	option.subControls = QStyle::SC_All;
	return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

} // namespace

// A file named "<b>ANALYZING<i>x.wav" showed in bold italic with its tags
// gone, "&lt;b&gt;entity.flac" as "<b>entity.flac", and a name with a line
// feed put part of itself on a line of its own: the status line read its
// texts as rich text.
TEST_F(ScreenshotsConvertWindowOutsideText, TheStatusLineShowsFileNamesAsTheyAreInOneLine) {
	(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(1));
	for (const SOutsideTextCase& test : sOneLineOutsideTextCases()) {
		SCOPED_TRACE(test.mName);
		mControllers.clear();
		std::string name = sOutsideTextUTF8(test.mText);
		copyFixture("ff-pcm16-stereo.wav", name);
		AudioConvertWindowController& controller = makeController();
		controller.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		StatusView& statusView = *controller.statusView();
		for (QLabel* field : {statusView.fullTextTextField(), statusView.progressTextTextField()})
			EXPECT_EQ(field->textFormat(), Qt::PlainText);

		// The analyzer's line while it measures the file: "Analyzing <name>".
		// Kept by the connection, which may outlive a failed assertion.
		auto shown = std::make_shared<QStringList>();
		QLabel* progressText = statusView.progressTextTextField();
		QObject::connect(controller.status(), &Status::textChanged, progressText,
		                 [shown, progressText] { shown->append(progressText->text()); });
		importFiles(controller, {name});
		CMediaAssetAnalyzer& analyzer = controller.audioConvertSession()->getMediaAssetAnalyzer();
		ASSERT_TRUE(Platform::MainLoop::runUntil(
		    [&] { return shown->contains(QStringLiteral("Analyzing ") + test.mShown) && !analyzer.isAnalyzing(); },
		    30.0))
		    << "seen: " << shown->join(QStringLiteral(" | ")).toStdString();

		// The player's line: "Playing file 1 of 1: <name> (...)".
		controller.playbackControlsUIHelperContinuing(*controller.playbackControlsUIHelper(), CString(), 1, 1,
		                                              sCString(test.mText), CTimeInfo(1.0f), CTimeInfo(2.0f),
		                                              CTimeInfo(1.0f), CTimeInfo(2.0f));
		QLabel& line = *statusView.fullTextTextField();
		EXPECT_TRUE(line.isVisible());
		EXPECT_TRUE(
		    line.text().startsWith(QStringLiteral("Playing file 1 of 1: ") + test.mShown + QStringLiteral(" (")))
		    << line.text().toStdString();
		sExpectContainsShown(line.text(), test);
		EXPECT_FALSE(line.text().contains(QLatin1Char('\n')));

		if (std::string(test.mName) == "BoldItalic") {
			QImage image = sWriteScreenshot(*controller.window(), kClassName, "hostileNameInTheStatusLine");
			ASSERT_FALSE(image.isNull());
		}
	}
	(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(0));
}

// At its smallest the window showed only File type and Codec of the Audio
// tab: Bit depth, Sample rate, Channels and Normalize were cut off below the
// pane with no way to reach them.
TEST_F(ScreenshotsConvertWindowOutsideText, AtItsSmallestSizeEveryControlOfTheAudioTabCanBeReached) {
	AudioConvertWindowController& controller = makeController();
	copyFixture("ff-pcm16-stereo.wav", "a.wav");
	importFiles(controller, {"a.wav"});
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	QWidget& window = *controller.window();
	// As small as its layout lets it be, asked for 560 x 400: as tall as
	// that, a little wider where the tab view needs it beside a scroll bar.
	window.resize(560, 400);
	QApplication::processEvents();
	ASSERT_LE(window.height(), 400) << "the window's smallest height";
	ASSERT_LE(window.width(), 600) << "the window's smallest width";

	auto* normalize = window.findChild<QCheckBox*>(QStringLiteral("audioNormalizeCheckBox"));
	ASSERT_NE(normalize, nullptr);
	sBringToFront(*normalize);
	QApplication::processEvents();
	for (const char* name :
	     {"audioFileTypePopUpButton", "audioCodecPopUpButton", "audioBitDepthPopUpButton", "audioSampleRatePopUpButton",
	      "audioChannelsPopUpButton", "audioFormatPopUpButton", "audioNormalizeCheckBox"}) {
		SCOPED_TRACE(name);
		auto* control = window.findChild<QWidget*>(QString::fromLatin1(name));
		ASSERT_NE(control, nullptr);
		sScrollIntoView(*control);
		EXPECT_TRUE(sIsWhollyShown(*control)) << "cut off at " << window.width() << " x " << window.height();
	}

	// A click reaches the last of them.
	sScrollIntoView(*normalize);
	bool wasOn = normalize->isChecked();
	QStyleOptionButton option;
	option.initFrom(normalize);
	QRect box = normalize->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, normalize);
	QTest::mouseClick(normalize, Qt::LeftButton, Qt::NoModifier, box.center());
	EXPECT_NE(normalize->isChecked(), wasOn);
	QImage image = sWriteScreenshot(window, kClassName, "smallestWithTheAudioTab");
	ASSERT_FALSE(image.isNull());
}

// At 560 x 400 the settings pane's scroll bar lay beyond the window's right
// edge: the tab view beside it asked for some 580 pixels, and the pane could
// be scrolled with its bar only in a wider window.
TEST_F(ScreenshotsConvertWindowOutsideText, AtItsSmallestSizeTheSettingsScrollBarIsInsideTheWindow) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	QWidget& window = *controller.window();
	window.resize(560, 400);
	QApplication::processEvents();
	ASSERT_EQ(window.size(), QSize(560, 400));
	auto* normalize = window.findChild<QCheckBox*>(QStringLiteral("audioNormalizeCheckBox"));
	ASSERT_NE(normalize, nullptr);
	sBringToFront(*normalize);
	QApplication::processEvents();

	auto* scrollArea = window.findChild<QScrollArea*>(QStringLiteral("tabViewScrollArea"));
	ASSERT_NE(scrollArea, nullptr);
	QScrollBar& bar = *scrollArea->verticalScrollBar();
	ASSERT_TRUE(bar.isVisible()) << "the pane scrolls at this size";
	QRect barInWindow(bar.mapTo(&window, QPoint(0, 0)), bar.size());
	EXPECT_TRUE(window.rect().contains(barInWindow))
	    << "the bar at x " << barInWindow.left() << " to " << barInWindow.right() << " in a window " << window.width()
	    << " wide";
	EXPECT_TRUE(sIsWhollyShown(bar));

	// Clicks below the bar's handle scroll the pane to its end, where the
	// last control of the Audio tab shows.
	for (int click = 0; (click < 50) && (bar.value() < bar.maximum()); click++) {
		QRect below = sScrollBarPart(bar, QStyle::SC_ScrollBarAddPage);
		ASSERT_FALSE(below.isEmpty());
		QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, below.center());
		QApplication::processEvents();
	}
	EXPECT_EQ(bar.value(), bar.maximum());
	EXPECT_TRUE(sIsWhollyShown(*normalize));
	QImage image = sWriteScreenshot(window, kClassName, "smallestScrolledToTheEnd");
	ASSERT_FALSE(image.isNull());
}

} // namespace ConvertWindowOutsideTextTests
