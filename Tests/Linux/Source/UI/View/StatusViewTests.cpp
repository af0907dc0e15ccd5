// The status line: its value object, the full-text and progress forms, the
// indicator following the progress (-1 indeterminate), the change of status
// and screenshots of both forms.
#include "QtTestSupport.h"
#include "Status.h"
#include "StatusView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace StatusViewTests {

namespace {

// The fixture owns the status through a unique_ptr, and destroys the view before the status.
class StatusViewTest : public testing::Test {
protected:
	void SetUp() override {
		mStatus = std::unique_ptr<Status>(Status::status());
		mView = std::make_unique<StatusView>();
		mView->resize(520, 24);
		mView->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
	}
	void TearDown() override {
		mView.reset();
		mStatus.reset();
	}

	// In the full-text form only the full text field is visible. In the progress form the progress
	// text and the indicator are visible, and the full text field is hidden.
	bool showsFullText() const {
		return mView->fullTextTextField()->isVisible() && !mView->progressTextTextField()->isVisible() &&
		       !mView->progressIndicator()->isVisible();
	}
	bool showsProgress() const {
		return !mView->fullTextTextField()->isVisible() && mView->progressTextTextField()->isVisible() &&
		       mView->progressIndicator()->isVisible();
	}
	// A QProgressBar whose range is 0 to 0 shows a busy indicator, which is how the indeterminate
	// state appears.
	bool indeterminate() const {
		return (mView->progressIndicator()->minimum() == 0) && (mView->progressIndicator()->maximum() == 0);
	}

	std::unique_ptr<Status> mStatus;
	std::unique_ptr<StatusView> mView;
};

TEST_F(StatusViewTest, ANewStatusHasNoPhaseEmptyTextAndProgressZero) {
	EXPECT_TRUE(mStatus->phase().isEmpty());
	EXPECT_TRUE(mStatus->text().isEmpty());
	EXPECT_EQ(mStatus->progress(), 0.0f);
}

TEST_F(StatusViewTest, ANewViewShowsTheEmptyFullText) {
	EXPECT_TRUE(showsFullText());
	EXPECT_TRUE(mView->fullTextTextField()->text().isEmpty());
	EXPECT_TRUE(mView->progressTextTextField()->text().isEmpty());
}

// Text set before setStatus appears as soon as the status is set. Every later change reaches both
// fields.
TEST_F(StatusViewTest, TheTextShowsInBothFieldsAndFollowsEveryChange) {
	mStatus->setText("Ready");
	mView->setStatus(mStatus.get());
	EXPECT_EQ(mView->fullTextTextField()->text(), "Ready");
	mStatus->setText("3 files");
	EXPECT_EQ(mView->fullTextTextField()->text(), "3 files");
	EXPECT_EQ(mView->progressTextTextField()->text(), "3 files");
	EXPECT_TRUE(showsFullText());
}

// The spy starts after setProgress, so it sees only what setText emits, and the test expects
// nothing. The indicator stays hidden until setShowProgressIndicator(true), and then shows 0.5 as
// half the indicator maximum.
TEST_F(StatusViewTest, SettingTheTextAloneLeavesTheProgressAndHidesTheIndicator) {
	mView->setStatus(mStatus.get());
	mStatus->setProgress(0.25f);
	QSignalSpy progressChanges(mStatus.get(), &Status::progressChanged);
	mStatus->setText("Converting");
	EXPECT_EQ(mStatus->progress(), 0.25f);
	EXPECT_EQ(progressChanges.count(), 0);
	EXPECT_TRUE(showsFullText());

	mStatus->setText("Analyzing");
	mStatus->setProgress(0.5f);
	mView->setShowProgressIndicator(true);
	EXPECT_TRUE(showsProgress());
	EXPECT_EQ(mView->progressTextTextField()->text(), "Analyzing");
	EXPECT_EQ(mView->progressIndicator()->value(), StatusView::kProgressIndicatorMaximum / 2);
}

TEST_F(StatusViewTest, TheIndicatorFollowsTheProgressAndMinusOneMakesItIndeterminate) {
	struct SCase {
		float mProgress;
		bool mIndeterminate;
		int mValue;
	};
	// The values are progress × 1000, for example 0.125 gives 125. A progress of -1 switches the
	// range to 0 to 0, and 1.0 afterwards must restore the normal range.
	const SCase cases[] = {
	    {0.0f, false, 0},    {0.5f, false, 500}, {-1.0f, true, 0},
	    {1.0f, false, 1000}, {-1.0f, true, 0},   {0.125f, false, 125},
	};
	mView->setStatus(mStatus.get());
	mView->setShowProgressIndicator(true);
	for (const SCase& testCase : cases) {
		mStatus->setProgress(testCase.mProgress);
		EXPECT_EQ(indeterminate(), testCase.mIndeterminate) << testCase.mProgress;
		if (!testCase.mIndeterminate) {
			EXPECT_EQ(mView->progressIndicator()->value(), testCase.mValue) << testCase.mProgress;
		}
	}
}

// A progress that is already indeterminate when the status is set must appear without waiting for
// a change.
TEST_F(StatusViewTest, AStatusSetWhileIndeterminateShowsItAtOnce) {
	mStatus->setProgress(Status::kIndeterminateProgress);
	mView->setStatus(mStatus.get());
	EXPECT_TRUE(indeterminate());
}

// Once another status replaces it, the former status's text and progress no longer reach the view.
// With no status at all, the view shows empty text and ignores the second status too.
TEST_F(StatusViewTest, AReplacedStatusIsNoLongerFollowed) {
	std::unique_ptr<Status> other(Status::status());
	mView->setStatus(mStatus.get());
	mView->setStatus(other.get());
	other->setText("other");
	mStatus->setText("former");
	mStatus->setProgress(Status::kIndeterminateProgress);
	EXPECT_EQ(mView->fullTextTextField()->text(), "other");
	EXPECT_FALSE(indeterminate());
	mView->setStatus(nullptr);
	EXPECT_TRUE(mView->fullTextTextField()->text().isEmpty());
	other->setText("gone");
	EXPECT_TRUE(mView->fullTextTextField()->text().isEmpty());
}

// The phase field stays hidden while the phase is empty, and appears with the text once a phase is
// set.
TEST_F(StatusViewTest, ThePhaseShowsOnlyWhenSet) {
	mView->setStatus(mStatus.get());
	EXPECT_FALSE(mView->phaseTextField()->isVisible());
	mStatus->setPhase("Import");
	EXPECT_TRUE(mView->phaseTextField()->isVisible());
	EXPECT_EQ(mView->phaseTextField()->text(), "Import");
}

// The followed status is destroyed first. The view must still accept later calls, and keeps the
// progress form it was told to show.
TEST_F(StatusViewTest, AStatusDestroyedFirstLeavesTheViewSafe) {
	mView->setStatus(mStatus.get());
	mStatus.reset();
	mView->setShowProgressIndicator(true);
	mView->setStatus(nullptr);
	EXPECT_TRUE(showsProgress());
}

using ScreenshotsStatusView = StatusViewTest;

// Each screenshot is written under the StatusView name and returned. The full-text and progress
// images must differ.
TEST_F(ScreenshotsStatusView, FullTextAndProgressForms) {
	mView->setStatus(mStatus.get());
	mStatus->setText("12 media files - 3 selected");
	QImage fullText = sWriteScreenshot(*mView, "StatusView", "fullText");
	ASSERT_FALSE(fullText.isNull());
	EXPECT_TRUE(showsFullText());

	mStatus->setText("Analyzing \"tone.wav\"...");
	mStatus->setProgress(0.6f);
	mView->setShowProgressIndicator(true);
	QImage progress = sWriteScreenshot(*mView, "StatusView", "progress");
	ASSERT_FALSE(progress.isNull());
	EXPECT_TRUE(showsProgress());
	// The two forms look different.
	EXPECT_NE(fullText, progress);

	// The indeterminate form is captured too; only its image is checked to be non-null.
	mStatus->setProgress(Status::kIndeterminateProgress);
	ASSERT_FALSE(sWriteScreenshot(*mView, "StatusView", "indeterminate").isNull());
}

} // namespace
} // namespace StatusViewTests
