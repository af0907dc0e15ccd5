// Split views: wrapping of plain panes, collapsing and expanding by the
// stored fraction, the divider-event hook (a real double-click on a
// divider), divider pictures and background, equal panes and the frame
// notice.
#include "CView.h"
#include "HVSplitSubview.h"
#include "HVSplitView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitterHandle>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SplitViewTests {

namespace {

// The expected divider thickness. The fixture makes the view 300 + 2 × 9 high, so the three panes
// share exactly 300.
constexpr int kDivider = 9;

// Counts the resizes that reach it.
class SContent : public QWidget {
public:
	using QWidget::QWidget;
	// Counts the resize events that reach the content, so a test can tell whether a frame change
	// was passed on to it.
	int mResizes = 0;

protected:
	void resizeEvent(QResizeEvent*) override { mResizes++; }
};

// Records every delegate hook it receives. Two flags let a test make it keep divider events for
// itself or hold the bottom pane still during a resize.
class SRecordingDelegate : public HVSplitViewDelegate {
public:
	// The return value tells the split view whether to go on handling the event itself. A
	// double-click on the divider above the bottom pane toggles that pane here and returns false,
	// so the split view does nothing more with it. Every other event gets mHandleOthers.
	bool splitViewShouldHandleEventInDivider(HVSplitView& splitView, QMouseEvent& event, int divider,
	                                         HVSplitSubview* leading, HVSplitSubview* trailing) override {
		mEvents.push_back({event.type(), divider, leading, trailing});
		if (event.type() == QEvent::MouseButtonDblClick && trailing == splitView.subviewAtPosition(2)) {
			// What the session window does with the bottom pane.
			if (trailing->isCollapsed())
				trailing->expand();
			else
				trailing->collapse();
			return false;
		}
		return mHandleOthers;
	}
	// When asked to, this keeps the bottom pane's size and lets adjustSubviewsExcepting spread the
	// change over the other panes.
	void splitViewWasResized(HVSplitView& splitView, const QSize&, const QSize&) override {
		if (mKeepBottomOnResize)
			splitView.adjustSubviewsExcepting(splitView.subviewAtPosition(2));
	}
	// dividerMovedByUser is read here, while the layout is being reported, because the tests
	// expect it to be set only during this call.
	void splitViewDidAdjustSubviews(HVSplitView& splitView) override {
		mAdjustments++;
		mMovedDividers.push_back(splitView.dividerMovedByUser());
	}
	// The sizes are copied at the moment of the notice, so a test can compare them with the final
	// sizes afterwards.
	void splitViewDidEndDividerDrag(HVSplitView& splitView, int divider) override {
		mEndedDrags.push_back({divider, splitView.sizes()});
	}
	void splitViewSubviewFrameChanged(HVSplitView&, HVSplitSubview& subview, const QRect& from,
	                                  const QRect& to) override {
		mFrameChanges.push_back({&subview, from, to});
	}
	// Records the rectangle the split view proposes for the divider picture, and gives no
	// rectangle of its own.
	std::optional<QRect> splitViewDividerImageRect(HVSplitView&, const QRect&, HVSplitSubview*, HVSplitSubview*,
	                                               const QRect& proposed) override {
		mProposedImageRects.push_back(proposed);
		return std::nullopt;
	}

	struct SEvent {
		QEvent::Type mType;
		int mDivider;
		HVSplitSubview* mLeading;
		HVSplitSubview* mTrailing;
	};
	struct SFrameChange {
		HVSplitSubview* mSubview;
		QRect mFrom;
		QRect mTo;
	};
	struct SEndedDrag {
		int mDivider;
		// The panes' sizes when the delegate heard of it.
		QList<int> mSizes;
	};
	// When false, every divider event except the bottom double-click is kept from the split view.
	bool mHandleOthers = true;
	bool mKeepBottomOnResize = false;
	std::vector<SEvent> mEvents;
	int mAdjustments = 0;
	// Per layout, the divider that the user's drag moved.
	std::vector<std::optional<int>> mMovedDividers;
	std::vector<SEndedDrag> mEndedDrags;
	std::vector<SFrameChange> mFrameChanges;
	std::vector<QRect> mProposedImageRects;
};

// Three panes stacked top to bottom in a split view 300 high, as the session
// window has them: the top one at least 145 high, the others collapsible.
class SplitViewTests : public testing::Test {
protected:
	// The three panes start 100 high each. setSizes then makes them 150, 50 and 100, which totals
	// 300. The delegate is set only after that, so nothing from setup is recorded.
	void SetUp() override {
		sRegisterView();
		mSplitView.resize(200, 300 + 2 * kDivider);
		for (int i = 0; i < 3; i++) {
			mContents[i] = new SContent;
			mContents[i]->resize(200, 100);
			mSplitView.addSubview(mContents[i]);
		}
		top()->setMinDimension(145);
		middle()->setMinDimension(50);
		middle()->setCanCollapse(true);
		bottom()->setCanCollapse(true);
		mSplitView.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mSplitView));
		mSplitView.setSizes({150, 50, 100});
		mSplitView.setDelegate(&mDelegate);
	}

	// Drags the divider before the pane at the position by the distance
	// (down when positive), pressed, moved and released.
	void drag(int position, int distance) {
		// handle(i) is the divider before pane i, so handle(1) lies between the top and middle
		// panes.
		QSplitterHandle* divider = mSplitView.handle(position);
		QPoint start = divider->rect().center();
		QTest::mousePress(divider, Qt::LeftButton, {}, start);
		QTest::mouseMove(divider, start + QPoint(0, distance));
		// The release is given at the start point, so the divider's new place comes from the move
		// alone.
		QTest::mouseRelease(divider, Qt::LeftButton, {}, start);
	}

	HVSplitSubview* top() { return mSplitView.subviewAtPosition(0); }
	HVSplitSubview* middle() { return mSplitView.subviewAtPosition(1); }
	HVSplitSubview* bottom() { return mSplitView.subviewAtPosition(2); }

	HVSplitView mSplitView;
	SContent* mContents[3] = {};
	SRecordingDelegate mDelegate;
};

// Adding a plain widget wraps it in an HVSplitSubview of the widget's size, 120 by 70. The widget
// moves to (0,0) inside that wrapper. An HVSplitSubview added through addWidget is used as it is.
TEST_F(SplitViewTests, APlainViewIsWrappedIntoASubviewOfItsSize) {
	HVSplitView splitView;
	auto* content = new QWidget;
	content->setGeometry(30, 40, 120, 70);
	splitView.addSubview(content);
	HVSplitSubview* subview = splitView.subviewAtPosition(0);
	ASSERT_NE(subview, nullptr);
	EXPECT_EQ(content->parentWidget(), subview);
	EXPECT_EQ(content->pos(), QPoint(0, 0));
	EXPECT_EQ(subview->size(), QSize(120, 70));

	auto* own = new HVSplitSubview;
	splitView.addWidget(own);
	EXPECT_EQ(splitView.subviewAtPosition(1), own);
	EXPECT_EQ(splitView.subviewCount(), 2);
}

TEST_F(SplitViewTests, AChildAddedAsAnInterfaceFileAddsItIsWrappedToo) {
	// Generated interface code makes the pane a child of the split view,
	// then adds it.
	HVSplitView splitView;
	// Here the pane is already a child of the split view before addWidget runs. It must still be
	// wrapped exactly once, so the count is 1.
	auto* pane = new QWidget(&splitView);
	pane->resize(80, 60);
	splitView.addWidget(pane);
	ASSERT_EQ(splitView.subviewCount(), 1);
	HVSplitSubview* subview = splitView.subviewAtPosition(0);
	ASSERT_NE(subview, nullptr);
	EXPECT_EQ(pane->parentWidget(), subview);
	EXPECT_EQ(subview->size(), QSize(80, 60));
}

// With two dividers of 9, their total length is 18. The panes are stacked top to bottom, which
// this class calls horizontal.
TEST_F(SplitViewTests, TheDividersAreAsThickAsTheHorizontalPictureIsWide) {
	EXPECT_EQ(mSplitView.dividerThickness(), kDivider);
	EXPECT_EQ(mSplitView.handleWidth(), kDivider);
	EXPECT_EQ(mSplitView.dividersLength(), 2 * kDivider);
	EXPECT_TRUE(mSplitView.isHorizontal());
}

// The stored fraction 100/300 survives the collapse. expand gives back 100 and takes it from the
// other two panes, whose total falls from 300 to 200. A second expand on a pane that is not
// collapsed returns 0.
TEST_F(SplitViewTests, ACollapsedPaneExpandsToItsStoredFraction) {
	EXPECT_EQ(bottom()->dimension(), 100);
	EXPECT_NEAR(bottom()->fraction(), 100.0 / 300.0, 1e-9);
	bottom()->collapse();
	EXPECT_TRUE(bottom()->isCollapsed());
	EXPECT_EQ(bottom()->dimension(), 0);
	EXPECT_EQ(top()->dimension() + middle()->dimension(), 300);
	EXPECT_NEAR(bottom()->fraction(), 100.0 / 300.0, 1e-9);
	EXPECT_GT(mDelegate.mAdjustments, 0);

	EXPECT_EQ(bottom()->expand(), 100.0);
	EXPECT_FALSE(bottom()->isCollapsed());
	EXPECT_EQ(bottom()->dimension(), 100);
	EXPECT_EQ(top()->dimension() + middle()->dimension(), 200);
	// Nothing happens to a pane that is not collapsed.
	EXPECT_EQ(bottom()->expand(), 0.0);
}

// The middle pane comes back at its minimum of 50. The top pane was never made collapsible, so
// collapse leaves it at 145 or more.
TEST_F(SplitViewTests, ExpandingCanGiveTheMinimumDimensionInstead) {
	middle()->collapse();
	EXPECT_TRUE(middle()->isCollapsed());
	EXPECT_EQ(middle()->expandWithMinimumDimension(true), 50.0);
	EXPECT_EQ(middle()->dimension(), 50);
	// A pane that may not collapse stays.
	top()->collapse();
	EXPECT_FALSE(top()->isCollapsed());
	EXPECT_GE(top()->dimension(), 145);
}

// The split view's handle 2 reaches the delegate as divider 1, with the middle pane leading and
// the bottom pane trailing. The first double-click collapses the bottom pane through the delegate.
// The second restores it to 100, its stored fraction of 300.
TEST_F(SplitViewTests, ADoubleClickOnADividerGoesToTheDelegateFirst) {
	QSplitterHandle* divider = mSplitView.handle(2);
	QTest::mouseDClick(divider, Qt::LeftButton, {}, divider->rect().center());
	bool sawDoubleClick = false;
	for (const auto& event : mDelegate.mEvents) {
		EXPECT_EQ(event.mDivider, 1);
		EXPECT_EQ(event.mLeading, middle());
		EXPECT_EQ(event.mTrailing, bottom());
		sawDoubleClick = sawDoubleClick || (event.mType == QEvent::MouseButtonDblClick);
	}
	EXPECT_TRUE(sawDoubleClick);
	EXPECT_TRUE(bottom()->isCollapsed());
	EXPECT_EQ(bottom()->dimension(), 0);

	QTest::mouseDClick(divider, Qt::LeftButton, {}, divider->rect().center());
	EXPECT_FALSE(bottom()->isCollapsed());
	EXPECT_EQ(bottom()->dimension(), 100);
}

// The divider is first moved 40 and then 200 down, past the bottom pane's 100. That collapses the
// pane and lays out again. A later expand must still give it a positive size.
TEST_F(SplitViewTests, DraggingADividerToTheEndCollapsesACollapsiblePane) {
	QSplitterHandle* divider = mSplitView.handle(2);
	QPoint start = divider->rect().center();
	int adjustments = mDelegate.mAdjustments;
	QTest::mousePress(divider, Qt::LeftButton, {}, start);
	QTest::mouseMove(divider, start + QPoint(0, 40));
	QTest::mouseMove(divider, start + QPoint(0, 200));
	QTest::mouseRelease(divider, Qt::LeftButton, {}, start + QPoint(0, 200));
	EXPECT_EQ(bottom()->dimension(), 0);
	EXPECT_TRUE(bottom()->isCollapsed());
	EXPECT_GT(mDelegate.mAdjustments, adjustments);
	EXPECT_GT(bottom()->expand(), 0.0);
	EXPECT_GT(bottom()->dimension(), 0);
}

// The delegate tells a layout that the user made by dragging a divider from
// every other one: the session window stores a pane's height only when the
// user chose it, never when a small window squeezed the pane.
TEST_F(SplitViewTests, TheDelegateLearnsWhichLayoutsTheUsersDragMade) {
	struct SCase {
		const char* mName;
		std::function<void()> mDo;
		std::optional<int> mMovedDivider;
	};
	// Drags on handles 2 and 1 report dividers 1 and 0. A resize to 250 + dividers, setSizes,
	// collapse and expand all report nullopt.
	const SCase cases[] = {
	    {"the lower divider dragged", [this] { drag(2, 20); }, 1},
	    {"the upper divider dragged", [this] { drag(1, 10); }, 0},
	    {"the split view resized", [this] { mSplitView.resize(200, 250 + 2 * kDivider); }, std::nullopt},
	    {"sizes set",
	     [this] {
		     mSplitView.setSizes({160, 50, 90});
	     },
	     std::nullopt},
	    {"a pane collapsed", [this] { bottom()->collapse(); }, std::nullopt},
	    {"a pane expanded", [this] { (void)bottom()->expand(); }, std::nullopt},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		mDelegate.mMovedDividers.clear();
		testCase.mDo();
		// Every case must lead to at least one layout; otherwise the loop below would check
		// nothing.
		ASSERT_FALSE(mDelegate.mMovedDividers.empty()) << "no layout";
		for (const std::optional<int>& moved : mDelegate.mMovedDividers)
			EXPECT_EQ(moved, testCase.mMovedDivider);
		// After the action returns, dividerMovedByUser must be back at nullopt.
		EXPECT_EQ(mSplitView.dividerMovedByUser(), std::nullopt) << "only while the delegate hears of the layout";
	}
}

// The session window stored a pane's height at every layout of a drag, a
// rewrite of the preferences file for each move of the pointer: the
// delegate now hears once when a drag that moved a divider ends, after its
// last layout.
TEST_F(SplitViewTests, TheDelegateHearsOnceWhenADragThatMovedADividerEnds) {
	struct SCase {
		const char* mName;
		std::function<void()> mDo;
		std::vector<int> mEndedDrags;
	};
	// The divider moves 5, 10 and then 20. With opaque resize off, QSplitter moves the divider
	// only on release. Opaque resize is turned back on afterwards because every case shares
	// mSplitView.
	auto dragInSteps = [this](bool followsThePointer) {
		mSplitView.setOpaqueResize(followsThePointer);
		QSplitterHandle* divider = mSplitView.handle(2);
		QPoint start = divider->rect().center();
		QTest::mousePress(divider, Qt::LeftButton, {}, start);
		for (int moved : {5, 10, 20})
			QTest::mouseMove(divider, start + QPoint(0, moved));
		QTest::mouseRelease(divider, Qt::LeftButton, {}, start + QPoint(0, 20));
		mSplitView.setOpaqueResize(true);
	};
	const SCase cases[] = {
	    {"the lower divider dragged in three moves", [&] { dragInSteps(true); }, {1}},
	    {"the upper divider dragged", [this] { drag(1, 10); }, {0}},
	    {"a divider that moves only when let go of", [&] { dragInSteps(false); }, {1}},
	    {"a press and a release that move nothing",
	     [this] {
		     QSplitterHandle* divider = mSplitView.handle(1);
		     QTest::mousePress(divider, Qt::LeftButton, {}, divider->rect().center());
		     QTest::mouseRelease(divider, Qt::LeftButton, {}, divider->rect().center());
	     },
	     {}},
	    {"a double-click", [this] { QTest::mouseDClick(mSplitView.handle(1), Qt::LeftButton); }, {}},
	    {"sizes set",
	     [this] {
		     mSplitView.setSizes({160, 50, 90});
	     },
	     {}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		// Each case starts from 150, 50 and 100, so the check that something moved compares
		// against a known layout.
		mSplitView.setSizes({150, 50, 100});
		mDelegate.mEndedDrags.clear();
		testCase.mDo();
		std::vector<int> endedDrags;
		for (const SRecordingDelegate::SEndedDrag& ended : mDelegate.mEndedDrags) {
			endedDrags.push_back(ended.mDivider);
			// The sizes recorded in the notice must equal the final sizes, which shows the notice
			// came after the drag's last layout.
			EXPECT_EQ(ended.mSizes, mSplitView.sizes()) << "heard before the drag's last layout";
		}
		EXPECT_EQ(endedDrags, testCase.mEndedDrags);
		if (!testCase.mEndedDrags.empty()) {
			// Only a drag that actually changed the sizes may be reported.
			EXPECT_NE(mSplitView.sizes(), (QList<int>{150, 50, 100})) << "the drag moved nothing";
		}
	}
}

// The delegate keeps the press, the move and the release, so the 30-pixel drag leaves the sizes as
// they were, even though the delegate received events.
TEST_F(SplitViewTests, ADividerDoesNotMoveWhenTheDelegateKeepsTheEvent) {
	QSplitterHandle* divider = mSplitView.handle(1);
	QList<int> before = mSplitView.sizes();
	mDelegate.mHandleOthers = false;
	QPoint start = divider->rect().center();
	QTest::mousePress(divider, Qt::LeftButton, {}, start);
	QTest::mouseMove(divider, start + QPoint(0, 30));
	QTest::mouseRelease(divider, Qt::LeftButton, {}, start + QPoint(0, 30));
	EXPECT_EQ(mSplitView.sizes(), before);
	EXPECT_FALSE(mDelegate.mEvents.empty());
}

// With 301 shared among three panes, each gets 100 and the last takes the leftover 1. With 452,
// the panes get 150, 150 and 152. The top pane's 100 is below its minimum of 145, which shows that
// minimums are ignored while the panes are made equal.
TEST_F(SplitViewTests, EqualPanesShareTheHeightAndTheLastTakesTheRest) {
	// The panes' minimum dimensions do not count while they are made equal.
	mSplitView.resize(200, 301 + 2 * kDivider);
	mSplitView.equalizeSubviews();
	EXPECT_EQ(mSplitView.sizes(), QList<int>({100, 100, 101}));
	mSplitView.resize(200, 450 + 2 * kDivider);
	mSplitView.equalizeSubviews();
	EXPECT_EQ(mSplitView.sizes(), QList<int>({150, 150, 150}));
	mSplitView.resize(200, 452 + 2 * kDivider);
	mSplitView.equalizeSubviews();
	EXPECT_EQ(mSplitView.sizes(), QList<int>({150, 150, 152}));
	// The limits are back.
	EXPECT_EQ(top()->minDimension(), 145);
	EXPECT_EQ(middle()->minDimension(), 50);
	EXPECT_EQ(middle()->maxDimension(), QWIDGETSIZE_MAX);
}

// The 100 extra pixels go to the top two panes only. They share the free 300 as 300 × 150/200 =
// 225 and 300 × 50/200 = 75, while the bottom pane keeps 100.
TEST_F(SplitViewTests, ADelegateCanKeepAPaneWhenTheSplitViewIsResized) {
	mDelegate.mKeepBottomOnResize = true;
	mSplitView.resize(200, 400 + 2 * kDivider);
	QList<int> sizes = mSplitView.sizes();
	EXPECT_EQ(sizes[2], 100);
	// The others share the rest in proportion: 150 to 50.
	EXPECT_EQ(sizes[0], 225);
	EXPECT_EQ(sizes[1], 75);
}

// The same smaller frame is set twice with notify on. The content must be resized at least four
// times, but the delegate hears of it only once, because the second frame matches the first. The
// fraction 0.3 is stored.
TEST_F(SplitViewTests, SettingTheSameFrameResizesTheContentAndNotifiesOnce) {
	HVSplitSubview* subview = bottom();
	QRect frame = subview->geometry();
	int resizes = mContents[2]->mResizes;
	mDelegate.mFrameChanges.clear();
	subview->setFrameWithFraction(frame.adjusted(0, 0, 0, -10), 0.3, true);
	subview->setFrameWithFraction(frame.adjusted(0, 0, 0, -10), 0.3, true);
	EXPECT_GE(mContents[2]->mResizes, resizes + 4);
	ASSERT_EQ(mDelegate.mFrameChanges.size(), 1u);
	EXPECT_EQ(mDelegate.mFrameChanges[0].mSubview, subview);
	EXPECT_EQ(mDelegate.mFrameChanges[0].mTo, frame.adjusted(0, 0, 0, -10));
	EXPECT_EQ(subview->fraction(), 0.3);
	// Without notify nobody hears of it.
	subview->setFrameWithFraction(frame, 0.4, false);
	EXPECT_EQ(mDelegate.mFrameChanges.size(), 1u);
	// Setting a frame without notify leaves lastReportedFrame null.
	EXPECT_TRUE(subview->lastReportedFrame().isNull());
}

// The divider is rendered into a transparent image. The picture's dot colour must appear at the
// centre column at y 4. The proposed picture rectangle is 9 by 9, centred across the divider at y
// 0.
TEST_F(SplitViewTests, DividersShowTheirPictureCentredOnTheBackgroundColour) {
	QSplitterHandle* divider = mSplitView.handle(1);
	const QColor pictureDot(0x6e, 0x6e, 0x6e);
	// Without a colour only the picture is drawn: the rest stays clear.
	QImage clear(divider->size(), QImage::Format_ARGB32);
	clear.fill(Qt::transparent);
	divider->render(&clear, QPoint(), QRegion(), QWidget::DrawChildren);
	EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
	int centreX = divider->width() / 2;
	EXPECT_EQ(QColor(clear.pixel(centreX, 4)), pictureDot);
	ASSERT_FALSE(mDelegate.mProposedImageRects.empty());
	EXPECT_EQ(mDelegate.mProposedImageRects.back(), QRect((divider->width() - 9) / 2, 0, 9, 9));

	// After a background colour is set, the divider's corner takes that colour, and the picture is
	// still drawn on top of it.
	mSplitView.setBackgroundColor(QColor(200, 30, 30));
	QImage coloured(divider->size(), QImage::Format_ARGB32);
	coloured.fill(Qt::transparent);
	divider->render(&coloured, QPoint(), QRegion(), QWidget::DrawChildren);
	EXPECT_EQ(QColor(coloured.pixel(0, 0)), QColor(200, 30, 30));
	EXPECT_EQ(QColor(coloured.pixel(centreX, 4)), pictureDot);
}

// With a divider 5 thick and a picture 9 high, centring gives y = (5 - 9) / 2 = -2.
TEST_F(SplitViewTests, APictureLargerThanTheDividerIsCentredWithNegativeOffsets) {
	mSplitView.setHandleWidth(5);
	QSplitterHandle* divider = mSplitView.handle(1);
	QImage image(divider->size(), QImage::Format_ARGB32);
	mDelegate.mProposedImageRects.clear();
	divider->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
	ASSERT_FALSE(mDelegate.mProposedImageRects.empty());
	EXPECT_EQ(mDelegate.mProposedImageRects.back().y(), -2);
}

// After removal the pane has no split view and position -1, and the bottom pane moves up to
// position 1. The test must then delete the removed pane itself.
TEST_F(SplitViewTests, ARemovedPaneBelongsToTheCaller) {
	HVSplitSubview* removed = middle();
	HVSplitSubview* last = bottom();
	mSplitView.removeSubview(removed);
	EXPECT_EQ(mSplitView.subviewCount(), 2);
	EXPECT_EQ(removed->splitView(), nullptr);
	EXPECT_EQ(removed->position(), -1);
	EXPECT_EQ(mSplitView.subviewAtPosition(1), last);
	delete removed;
}

// With horizontal off, the panes sit side by side, so a pane's dimension is its width. The
// picture's dots must appear at x 4, the middle of 9.
TEST_F(SplitViewTests, SidewaysDividersUseTheVerticalPicture) {
	HVSplitView splitView;
	splitView.setHorizontal(false);
	splitView.resize(300, 100);
	for (int i = 0; i < 2; i++)
		splitView.addSubview(new QWidget);
	splitView.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitView));
	EXPECT_FALSE(splitView.isHorizontal());
	EXPECT_EQ(splitView.subviewAtPosition(0)->dimension(), splitView.subviewAtPosition(0)->width());
	QSplitterHandle* divider = splitView.handle(1);
	QImage image(divider->size(), QImage::Format_ARGB32);
	image.fill(Qt::transparent);
	divider->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
	// The vertical picture's dots run down the middle column.
	int centreY = divider->height() / 2;
	EXPECT_EQ(QColor(image.pixel(4, centreY - 4)), QColor(0x6e, 0x6e, 0x6e));
}

} // namespace
} // namespace SplitViewTests
