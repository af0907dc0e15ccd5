// The small controls: radio groups, tab views and their frames, the
// constrained view, the colour view and the link text.
#include "ColorView.h"
#include "HVConstrainedView.h"
#include "HVTabView.h"
#include "LinkText.h"
#include "RadioButtonGroup.h"
#include "TabViewAdditions.h"
#include "ViewGeometry.h"
#include "ViewTestSupport.h"

#include <QApplication>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QTest>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SmallControlsTests {

namespace {

// Four radio buttons side by side in one parent, as an interface file makes
// them, joined by a group.
class RadioButtonGroupTests : public testing::Test {
protected:
	// Lays out four buttons 95 wide at x = 0, 100, 200 and 300 so that none overlaps another, and
	// hands them to the group in order. It then installs an action that records each call. The
	// window has to be exposed before QTest clicks can reach the buttons.
	void SetUp() override {
		mWindow.resize(400, 60);
		for (int i = 0; i < 4; i++) {
			mButtons[i] = new QRadioButton(QString("Choice %1").arg(i + 1), &mWindow);
			mButtons[i]->setGeometry(i * 100, 10, 95, 30);
		}
		mGroup.setRadioButton1(mButtons[0]);
		mGroup.setRadioButton2(mButtons[1]);
		mGroup.setRadioButton3(mButtons[2]);
		mGroup.setRadioButton4(mButtons[3]);
		// The lambda keeps the call count, the target and the group it was given. The tests check
		// these to see that the group passes mTarget and itself to the action.
		mGroup.setTargetAction(&mTarget, [this](QObject* target, RadioButtonGroup* group) {
			mActionCount++;
			mActionTarget = target;
			mActionGroup = group;
		});
		mWindow.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
	}

	// Reads a button's checked state straight from the widget, not from the group, so the tests
	// see what the user would see.
	bool isOn(int i) const { return mButtons[i]->isChecked(); }

	QWidget mWindow;
	QRadioButton* mButtons[4] = {};
	RadioButtonGroup mGroup;
	QObject mTarget;
	int mActionCount = 0;
	QObject* mActionTarget = nullptr;
	RadioButtonGroup* mActionGroup = nullptr;
};

// Each pass selects one index, then checks that exactly that button is on and that the group reads
// the same index back. Selecting from code never sends the action, so the count stays at 0 after
// all four passes.
TEST_F(RadioButtonGroupTests, SelectingAnIndexTurnsOnThatButtonAlone) {
	for (unsigned index = 0; index < 4; index++) {
		SCOPED_TRACE(index);
		mGroup.selectButtonAtIndex(index);
		for (unsigned i = 0; i < 4; i++)
			EXPECT_EQ(isOn(int(i)), i == index);
		EXPECT_EQ(mGroup.indexOfSelectedButton(), index);
	}
	EXPECT_EQ(mActionCount, 0);
}

// Index 1 is selected first so that some button is on. Index 5 must then turn that button off as
// well as all the others. The group still reports 3, the last valid index, rather than 5.
TEST_F(RadioButtonGroupTests, AnIndexAboveThreeTurnsAllOffAndReadsAsThree) {
	mGroup.selectButtonAtIndex(1);
	mGroup.selectButtonAtIndex(5);
	for (int i = 0; i < 4; i++)
		EXPECT_FALSE(isOn(i));
	EXPECT_EQ(mGroup.indexOfSelectedButton(), 3u);
}

// The cases click buttons in a mixed order and end by clicking button 1 twice. The repeated click
// on an already selected button still counts as an action, so the expected count rises to 5.
TEST_F(RadioButtonGroupTests, ClickingAButtonSelectsItAloneAndSendsTheActionOnce) {
	struct SCase {
		int mClicked;
		unsigned mExpectedIndex;
	};
	static const SCase kCases[] = {{3, 3}, {0, 0}, {2, 2}, {1, 1}, {1, 1}};
	int expectedActions = 0;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mClicked);
		// With no position given, QTest clicks at the centre of the button, which lies inside its
		// 95 by 30 geometry.
		QTest::mouseClick(mButtons[testCase.mClicked], Qt::LeftButton);
		expectedActions++;
		EXPECT_EQ(mActionCount, expectedActions);
		EXPECT_EQ(mActionTarget, &mTarget);
		EXPECT_EQ(mActionGroup, &mGroup);
		EXPECT_EQ(mGroup.indexOfSelectedButton(), testCase.mExpectedIndex);
		for (int i = 0; i < 4; i++)
			EXPECT_EQ(isOn(i), i == testCase.mClicked);
	}
}

// mTarget is not one of the four buttons, so it stands for an unknown sender. The group falls
// through to the fourth button, turns it on and still sends its action once.
TEST_F(RadioButtonGroupTests, AnUnknownSenderCountsAsTheFourthButton) {
	mGroup.radioButtonChanged(&mTarget);
	EXPECT_TRUE(isOn(3));
	EXPECT_EQ(mActionCount, 1);
}

// One table row: the frame asked for, and the frame HVTabView is expected to settle on.
struct STabFrameCase {
	const char* mName;
	QRectF mRequested;
	QRectF mExpected;
};

class TabViewFrameTests : public testing::TestWithParam<STabFrameCase> {};

// maximumY 100 and minimumHeight 200 throughout.
const STabFrameCase kTabFrameCases[] = {
    {"TooLowRaisedToTheMinimumHeight", QRectF(0, 0, 300, 250), QRectF(0, 50, 300, 200)},
    {"TallRaisedToMaximumY", QRectF(0, 0, 300, 400), QRectF(0, 100, 300, 300)},
    {"ShortGrownDownwards", QRectF(0, 20, 300, 150), QRectF(0, -30, 300, 200)},
    {"AboveMaximumYAsRequested", QRectF(0, 120, 300, 300), QRectF(0, 120, 300, 300)},
    {"ExactlyTheMinimumAsRequested", QRectF(5, 10, 300, 200), QRectF(5, 10, 300, 200)},
};

// In every row the far edge y + height stays the same: 250, 400, 170, 420 and 210. The origin is
// raised to maximumY where the height allows, and the height never drops below the minimum. For
// example, (0,0,300,250) raised to y 100 would be only 150 high, so y stops at 250 - 200 = 50.
// Likewise (0,20,300,150) is too short, so it grows downwards to y 170 - 200 = -30.
TEST_P(TabViewFrameTests, TheFrameKeepsTheMinimumHeightAndTheLowestOrigin) {
	const STabFrameCase& testCase = GetParam();
	// The static function is checked first without any widget. The same row is then run through
	// setFrame on a real widget, so both paths must agree.
	EXPECT_EQ(HVTabView::constrainedFrame(testCase.mRequested, 100, 200), testCase.mExpected);

	// The same through a real tab view in a window 600 high.
	QWidget window;
	window.resize(400, 600);
	auto* tabView = new HVTabView(&window);
	tabView->setMaximumY(100);
	tabView->setMinimumHeight(200);
	tabView->setFrame(testCase.mRequested);
	EXPECT_EQ(tabView->frame(), testCase.mExpected);
}

// The generator names each instance after mName, so these names must be unique and valid as test
// identifiers.
INSTANTIATE_TEST_SUITE_P(Frames, TabViewFrameTests, testing::ValuesIn(kTabFrameCases),
                         [](const testing::TestParamInfo<STabFrameCase>& info) {
	                         return std::string(info.param.mName);
                         });

// A fresh tab view has both limits at 0. With a minimum height of 0, a frame at y -50, which lies
// below maximumY 100, comes back unchanged.
TEST(TabViewTests, WithoutAMinimumHeightTheFrameIsAsRequested) {
	HVTabView tabView;
	EXPECT_EQ(tabView.maximumY(), 0.0);
	EXPECT_EQ(tabView.minimumHeight(), 0.0);
	EXPECT_EQ(HVTabView::constrainedFrame(QRectF(0, -50, 10, 5), 100, 0), QRectF(0, -50, 10, 5));
}

// The limits held only for setFrame, which no layout calls: a tab view in a
// layout became as low as the layout made it.
TEST(TabViewTests, TheLimitsHoldForTheGeometryALayoutGives) {
	// The layout has zero margins, so the tab view's geometry is exactly the window's area, and
	// the rectangles below can be exact.
	QWidget window;
	auto* layout = new QVBoxLayout(&window);
	layout->setContentsMargins(0, 0, 0, 0);
	auto* tabView = new HVTabView;
	layout->addWidget(tabView);
	window.resize(400, 600);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	// The limits are set after the first layout, so the resizes below are the first layouts that
	// have to respect them.
	tabView->setMaximumY(0);
	tabView->setMinimumHeight(500);

	window.resize(400, 300);
	// The window system may apply a resize later, so the test waits up to 30 seconds for the new
	// height. It then processes events so that the layout runs before the geometry is read.
	ASSERT_TRUE(QTest::qWaitFor([&] { return window.height() == 300; }, 30000));
	QApplication::processEvents();
	// Its upper edge stays where the layout puts it; it reaches below the
	// window rather than becoming lower.
	EXPECT_EQ(tabView->geometry(), QRect(0, 0, 400, 500));

	// At 700, which is above the 500 minimum, the view takes the full height the layout gives it.
	window.resize(400, 700);
	ASSERT_TRUE(QTest::qWaitFor([&] { return window.height() == 700; }, 30000));
	QApplication::processEvents();
	EXPECT_EQ(tabView->geometry(), QRect(0, 0, 400, 700));
}

// A plain QTabWidget is used, and each page's objectName is the identifier that the helper
// functions look up.
TEST(TabViewTests, TabsAreFoundAndRemovedByIdentifier) {
	QTabWidget tabView;
	for (const char* identifier : {"general", "audio", "metadata"}) {
		auto* page = new QWidget;
		page->setObjectName(identifier);
		tabView.addTab(page, identifier);
	}
	tabView.setCurrentIndex(1);
	EXPECT_EQ(indexOfSelectedTab(tabView), 1);
	ASSERT_NE(tabViewItemForIdentifier(tabView, "metadata"), nullptr);
	EXPECT_EQ(tabViewItemForIdentifier(tabView, "metadata")->objectName(), "metadata");

	EXPECT_EQ(tabViewItemForIdentifier(tabView, "missing"), nullptr);
	// Removing an identifier that no page has does nothing: the count stays at 3.
	removeTabViewItemWithIdentifier(tabView, "missing");
	EXPECT_EQ(tabView.count(), 3);

	removeTabViewItemWithIdentifier(tabView, "audio");
	EXPECT_EQ(tabView.count(), 2);
	EXPECT_EQ(tabViewItemForIdentifier(tabView, "audio"), nullptr);
	// Removing "audio" at index 1 shifts "metadata" from index 2 down to 1.
	EXPECT_EQ(tabView.tabText(1), "metadata");
}

// mininmumHeight is spelt as the class spells it. Its default of -1 means no minimum, so a frame 0
// high is kept as given.
TEST(ConstrainedViewTests, TheMinimumHeightHoldsOnlyWhenSet) {
	QWidget window;
	window.resize(400, 400);
	auto* view = new HVConstrainedView(&window);
	EXPECT_EQ(view->mininmumHeight(), -1.0);
	view->setFrame(QRectF(10, 20, 100, 0));
	EXPECT_EQ(view->frame(), QRectF(10, 20, 100, 0));

	// Once the minimum is 50, a height of 30 is raised to 50 while the origin stays at (10,20).
	// Heights of 50 and 80 pass unchanged.
	view->setMininmumHeight(50);
	view->setFrame(QRectF(10, 20, 100, 30));
	EXPECT_EQ(view->frame(), QRectF(10, 20, 100, 50));
	view->setFrame(QRectF(10, 20, 100, 50));
	EXPECT_EQ(view->frame(), QRectF(10, 20, 100, 50));
	view->setFrame(QRectF(10, 20, 100, 80));
	EXPECT_EQ(view->frame(), QRectF(10, 20, 100, 80));
}

// The window fills itself with green, so any pixel the colour view does not paint reads as green.
TEST(ColorViewTests, WithoutAColourNothingIsDrawnAndWithOneTheViewIsFilled) {
	QWidget window;
	window.resize(60, 40);
	QPalette palette = window.palette();
	palette.setColor(QPalette::Window, Qt::green);
	window.setPalette(palette);
	window.setAutoFillBackground(true);
	auto* view = new ColorView(&window);
	view->setGeometry(10, 10, 20, 20);
	// The view spans 10 to 29 on both axes, so (20,20) lies inside it. With no colour set, that
	// pixel is still the window's green.
	EXPECT_FALSE(view->color().isValid());
	QImage image = window.grab().toImage();
	EXPECT_EQ(QColor(image.pixel(20, 20)), QColor(Qt::green));

	view->setColor(Qt::red);
	image = window.grab().toImage();
	EXPECT_EQ(QColor(image.pixel(20, 20)), QColor(Qt::red));
	// The point (5,5) lies outside the view, so filling the view must leave the window around it
	// untouched.
	EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::green));
}

// The recording workspace collects in mOpened each URL that would be opened, so the clicks can be
// checked without opening anything.
TEST(LinkTextTests, AClickOnTheTextOpensTheLinkAndAClickBesideItDoesNot) {
	SRecordingWorkspace workspace;
	QWidget window;
	window.resize(400, 60);
	auto* link = new LinkText(&window);
	link->setGeometry(0, 0, 400, 40);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

	// Before any text there is nothing to click.
	EXPECT_TRUE(link->linkRect().isEmpty());
	// A click in the middle of an empty link must open nothing.
	QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(200, 30));
	EXPECT_TRUE(workspace.mOpened.empty());

	link->setTextLinkURL("www.example.org", QUrl("https://www.example.org/"));
	QRectF rect = link->linkRect();
	// For a 400-wide view, the link rectangle is centred horizontally at x 200 and its bottom sits
	// at 40, the view's bottom edge.
	EXPECT_NEAR(rect.center().x(), 200.0, 1.0);
	EXPECT_NEAR(rect.bottom(), 40.0, 0.5);

	// The point (2,35) lies at the far left, outside the centred rectangle of this short text, so
	// this click must open nothing.
	QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(2, 35));
	EXPECT_TRUE(workspace.mOpened.empty());
	QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, rect.center().toPoint());
	ASSERT_EQ(workspace.mOpened.size(), 1u);
	EXPECT_EQ(workspace.mOpened[0], QUrl("https://www.example.org/"));

	// The pointer over the text shows the pointing hand.
	QTest::mouseMove(link, rect.center().toPoint());
	// The cursor is read after the pointer has moved over the text rectangle.
	EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
}

TEST(LinkTextTests, TheTextIsDrawnInBlue) {
	QWidget window;
	window.resize(300, 40);
	auto* link = new LinkText(&window);
	link->setGeometry(0, 0, 300, 40);
	QFont font = link->font();
	font.setPixelSize(24);
	// A pixel size of 24 and wide glyphs make sure enough blue pixels are drawn to count.
	link->setTextLinkURLFont("MMMM", QUrl("mailto:someone@example.org"), font);
	QImage image = window.grab().toImage();
	int bluePixels = 0;
	for (int y = 0; y < image.height(); y++) {
		for (int x = 0; x < image.width(); x++) {
			QColor pixel(image.pixel(x, y));
			// The thresholds also accept anti-aliased shades of blue, and they exclude grey and
			// black.
			if ((pixel.blue() > 200) && (pixel.red() < 80) && (pixel.green() < 80))
				bluePixels++;
		}
	}
	EXPECT_GT(bluePixels, 20);
}

} // namespace
} // namespace SmallControlsTests
