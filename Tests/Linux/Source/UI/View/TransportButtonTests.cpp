// The transport and toggle buttons: the pictures each chooses by name for
// its enabled state and its own state, the picture shown while pressed, and
// the wind buttons' procedures around a real click.
#include "CView.h"
#include "HVBinToggleButton.h"
#include "HVFwdButton.h"
#include "HVLoopButton.h"
#include "HVNewSetButton.h"
#include "HVPlayPauseButton.h"
#include "HVRewButton.h"
#include "HVWaveformEditButton.h"
#include "QtTestSupport.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace TransportButtonTests {

namespace {

class TransportButtonTests : public testing::Test {
protected:
	// Registers the toolkit's resources before each test, so that pictureNamed can find the button
	// pictures.
	void SetUp() override { sRegisterView(); }
};

// mMake builds a configured button, and the two names are the pictures that button is expected to
// choose.
struct SPictureCase {
	const char* mName;
	std::function<std::unique_ptr<HVImageButton>()> mMake;
	const char* mImage;
	const char* mAlternateImage;
};

// T must be given explicitly, because a lambda cannot deduce the std::function parameter. Lambdas
// that take HVImageButton&, such as none and disable, still convert, since a T& binds to a base
// reference.
template <typename T>
std::unique_ptr<HVImageButton> sMake(std::function<void(T&)> setUp) {
	auto button = std::make_unique<T>();
	setUp(*button);
	return button;
}

// A disabled button shows its inactive picture both at rest and pressed. A disabled pause button
// shows the play picture. State 7 shows pause just like state 1, a loop state of 5 shows off, and
// the loop pictures do not change with enabling.
TEST_F(TransportButtonTests, EachButtonShowsThePicturesOfItsState) {
	auto disable = [](HVImageButton& button) { button.setEnabled(false); };
	auto none = [](HVImageButton&) {};
	const SPictureCase kCases[] = {
	    {"edit, enabled", [&] { return sMake<HVWaveformEditButton>(none); }, "EditButtonActive",
	     "EditButtonActiveDown"},
	    {"edit, disabled", [&] { return sMake<HVWaveformEditButton>(disable); }, "EditButtonInactive",
	     "EditButtonInactive"},
	    {"new set, enabled", [&] { return sMake<HVNewSetButton>(none); }, "CreateSetButtonActive",
	     "CreateSetButtonActiveDown"},
	    {"new set, disabled", [&] { return sMake<HVNewSetButton>(disable); }, "CreateSetButtonInactive",
	     "CreateSetButtonInactive"},
	    {"forward, enabled", [&] { return sMake<HVFwdButton>(none); }, "FwdButtonActive", "FwdButtonActiveDown"},
	    {"forward, disabled", [&] { return sMake<HVFwdButton>(disable); }, "FwdButtonInactive", "FwdButtonInactive"},
	    {"rewind, enabled", [&] { return sMake<HVRewButton>(none); }, "RewButtonActive", "RewButtonActiveDown"},
	    {"rewind, disabled", [&] { return sMake<HVRewButton>(disable); }, "RewButtonInactive", "RewButtonInactive"},
	    {"bin, adding, enabled",
	     [&] { return sMake<HVBinToggleButton>([](HVBinToggleButton& b) { b.setIsAddingToBin(true); }); },
	     "TagButtonActive", "TagButtonActiveDown"},
	    {"bin, adding, disabled",
	     [&] {
		     return sMake<HVBinToggleButton>([](HVBinToggleButton& b) {
			     b.setIsAddingToBin(true);
			     b.setEnabled(false);
		     });
	     },
	     "TagButtonInactive", "TagButtonInactive"},
	    {"bin, not adding, enabled", [&] { return sMake<HVBinToggleButton>(none); }, "UntagButtonActive",
	     "UntagButtonActiveDown"},
	    {"bin, not adding, disabled", [&] { return sMake<HVBinToggleButton>(disable); }, "UntagButtonInactive",
	     "UntagButtonInactive"},
	    {"play, enabled", [&] { return sMake<HVPlayPauseButton>(none); }, "PlayButtonActive", "PlayButtonActiveDown"},
	    {"pause, enabled", [&] { return sMake<HVPlayPauseButton>([](HVPlayPauseButton& b) { b.setPlayState(1); }); },
	     "PauseButtonActive", "PauseButtonActiveDown"},
	    {"any other play state is pause",
	     [&] { return sMake<HVPlayPauseButton>([](HVPlayPauseButton& b) { b.setPlayState(7); }); }, "PauseButtonActive",
	     "PauseButtonActiveDown"},
	    {"play, disabled", [&] { return sMake<HVPlayPauseButton>(disable); }, "PlayButtonInactive",
	     "PlayButtonInactive"},
	    {"pause, disabled",
	     [&] {
		     return sMake<HVPlayPauseButton>([](HVPlayPauseButton& b) {
			     b.setPlayState(1);
			     b.setEnabled(false);
		     });
	     },
	     "PlayButtonInactive", "PlayButtonInactive"},
	    {"loop off", [&] { return sMake<HVLoopButton>(none); }, "LoopButtonActiveOff", "LoopButtonActiveOffDown"},
	    {"loop all", [&] { return sMake<HVLoopButton>([](HVLoopButton& b) { b.setLoopState(1); }); },
	     "LoopButtonActiveAll", "LoopButtonActiveAllDown"},
	    {"loop one", [&] { return sMake<HVLoopButton>([](HVLoopButton& b) { b.setLoopState(2); }); },
	     "LoopButtonActiveOne", "LoopButtonActiveOneDown"},
	    {"loop one, disabled: the loop pictures ignore enabling",
	     [&] {
		     return sMake<HVLoopButton>([](HVLoopButton& b) {
			     b.setLoopState(2);
			     b.setEnabled(false);
		     });
	     },
	     "LoopButtonActiveOne", "LoopButtonActiveOneDown"},
	    {"loop, invalid state shows off",
	     [&] { return sMake<HVLoopButton>([](HVLoopButton& b) { b.setLoopState(5); }); }, "LoopButtonActiveOff",
	     "LoopButtonActiveOffDown"},
	};
	// Each button is destroyed at the end of its iteration, so the cases do not share any state.
	for (const SPictureCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<HVImageButton> button = testCase.mMake();
		EXPECT_EQ(button->imageName().toStdString(), testCase.mImage);
		EXPECT_EQ(button->alternateImageName().toStdString(), testCase.mAlternateImage);
		// Every named picture is in the resource file.
		EXPECT_FALSE(HVImageButton::pictureNamed(testCase.mImage).isNull());
		EXPECT_FALSE(HVImageButton::pictureNamed(testCase.mAlternateImage).isNull());
	}
}

// Only the picture names are checked, and no repaint is needed. The names change as soon as a
// setter runs. Bin's name follows its adding state even while it is disabled.
TEST_F(TransportButtonTests, StateChangesRefreshThePicturesAtOnce) {
	HVPlayPauseButton playPause;
	playPause.setPlayState(HVPlayPauseButton::kPlayStatePause);
	playPause.setEnabled(false);
	EXPECT_EQ(playPause.imageName(), "PlayButtonInactive");
	playPause.setEnabled(true);
	EXPECT_EQ(playPause.imageName(), "PauseButtonActive");

	HVBinToggleButton bin;
	bin.setEnabled(false);
	bin.setIsAddingToBin(true);
	EXPECT_EQ(bin.imageName(), "TagButtonInactive");
	bin.setIsAddingToBin(false);
	EXPECT_EQ(bin.imageName(), "UntagButtonInactive");

	// Disabling the window disables the buttons in it, which follow.
	QWidget window;
	auto* fwd = new HVFwdButton(&window);
	// Disabling the parent window is enough; the button's own setEnabled is never called.
	window.setEnabled(false);
	EXPECT_EQ(fwd->imageName(), "FwdButtonInactive");
	window.setEnabled(true);
	EXPECT_EQ(fwd->imageName(), "FwdButtonActive");
}

TEST_F(TransportButtonTests, TheStatesStartAtTheirFirstValues) {
	HVBinToggleButton bin;
	EXPECT_FALSE(bin.isAddingToBin());
	HVLoopButton loop;
	EXPECT_EQ(loop.loopState(), HVLoopButton::kLoopStateOff);
	HVPlayPauseButton playPause;
	EXPECT_EQ(playPause.playState(), HVPlayPauseButton::kPlayStatePlay);
	HVRewButton rew;
	// The procedures do nothing until they are set, and setting none restores
	// that.
	rew.mouseDownProc()();
	rew.mouseUpProc()();
	rew.setMouseDownProc(nullptr);
	ASSERT_TRUE(bool(rew.mouseDownProc()));
}

TEST_F(TransportButtonTests, APressedButtonShowsItsAlternatePicture) {
	HVPlayPauseButton button;
	button.resize(button.sizeHint());
	button.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
	QImage rest = HVImageButton::pictureNamed("PlayButtonActive").toImage();
	QImage down = HVImageButton::pictureNamed("PlayButtonActiveDown").toImage();
	// If the two pictures were equal, the checks below could not tell pressed from released.
	ASSERT_NE(rest, down);
	EXPECT_EQ(button.currentPicture().toImage(), rest);
	QTest::mousePress(&button, Qt::LeftButton);
	EXPECT_EQ(button.currentPicture().toImage(), down);
	QTest::mouseRelease(&button, Qt::LeftButton);
	EXPECT_EQ(button.currentPicture().toImage(), rest);
}

// A wind button in a window, recording its procedures and its action.
class WindButtonTests : public TransportButtonTests {
protected:
	// The 30 × 24 button sits at (50, 30) in a 200 × 100 window. A release at (−40, −20) relative
	// to the button therefore lands at (10, 10) in the window, which is inside the window but
	// outside the button.
	void SetUp() override {
		TransportButtonTests::SetUp();
		mWindow.resize(200, 100);
		mButton = new HVFwdButton(&mWindow);
		mButton->setGeometry(50, 30, 30, 24);
		mButton->setMouseDownProc([this] { mEvents.push_back("down"); });
		mButton->setMouseUpProc([this] { mEvents.push_back("up"); });
		// The clicked signal records "action", so that the test can check its order against the
		// two procedures.
		QObject::connect(mButton, &QAbstractButton::clicked, [this] { mEvents.push_back("action"); });
		mWindow.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
	}

	QWidget mWindow;
	HVFwdButton* mButton = nullptr;
	std::vector<std::string> mEvents;
};

// The action comes between down and up. A second click adds another three events, six in all.
TEST_F(WindButtonTests, AClickRunsTheDownProcedureTheActionAndTheUpProcedureInOrder) {
	QTest::mouseClick(mButton, Qt::LeftButton);
	EXPECT_EQ(mEvents, (std::vector<std::string>{"down", "action", "up"}));
	QTest::mouseClick(mButton, Qt::LeftButton);
	EXPECT_EQ(mEvents.size(), 6u);
}

// While the mouse is pressed, the button already shows its down picture. Releasing outside the
// button runs the up procedure but sends no click.
TEST_F(WindButtonTests, ReleasingOutsideRunsTheUpProcedureWithoutTheAction) {
	QTest::mousePress(mButton, Qt::LeftButton);
	EXPECT_EQ(mEvents, std::vector<std::string>{"down"});
	EXPECT_EQ(mButton->currentPicture().toImage(), HVImageButton::pictureNamed("FwdButtonActiveDown").toImage());
	QTest::mouseRelease(mButton, Qt::LeftButton, {}, QPoint(-40, -20));
	EXPECT_EQ(mEvents, (std::vector<std::string>{"down", "up"}));
}

TEST_F(WindButtonTests, ADisabledButtonRunsNeitherProcedure) {
	mButton->setEnabled(false);
	QTest::mouseClick(mButton, Qt::LeftButton);
	EXPECT_TRUE(mEvents.empty());
	// Another mouse button is no press of the button either.
	mButton->setEnabled(true);
	// A right click runs no procedure even on an enabled button.
	QTest::mouseClick(mButton, Qt::RightButton);
	EXPECT_TRUE(mEvents.empty());
}

// A procedure replaced while it runs still finishes its own call. The new procedure takes effect
// from the next press.
TEST_F(WindButtonTests, AProcedureMayReplaceItselfWhileRunning) {
	mButton->setMouseDownProc([this] {
		mEvents.push_back("first down");
		mButton->setMouseDownProc([this] { mEvents.push_back("second down"); });
	});
	QTest::mouseClick(mButton, Qt::LeftButton);
	QTest::mouseClick(mButton, Qt::LeftButton);
	EXPECT_EQ(mEvents, (std::vector<std::string>{"first down", "action", "up", "second down", "action", "up"}));
}

// The seven buttons in three rows: at rest, in their other states, and
// disabled.
class STransportPanel : public QWidget {
public:
	// Row 0 shows the defaults. Row 1 switches to pause, loop all and adding to the bin, and
	// appends an extra loop button in state One. Row 2 disables all seven buttons.
	STransportPanel() {
		auto* rows = new QVBoxLayout(this);
		rows->setContentsMargins(10, 10, 10, 10);
		const char* titles[] = {"Enabled", "Other states", "Disabled"};
		for (int row = 0; row < 3; row++) {
			auto* line = new QHBoxLayout();
			auto* label = new QLabel(QString::fromUtf8(titles[row]), this);
			label->setFixedWidth(90);
			line->addWidget(label);
			auto* edit = new HVWaveformEditButton(this);
			auto* newSet = new HVNewSetButton(this);
			auto* rew = new HVRewButton(this);
			auto* playPause = new HVPlayPauseButton(this);
			auto* fwd = new HVFwdButton(this);
			auto* loop = new HVLoopButton(this);
			auto* bin = new HVBinToggleButton(this);
			if (row == 1) {
				playPause->setPlayState(HVPlayPauseButton::kPlayStatePause);
				loop->setLoopState(HVLoopButton::kLoopStateAll);
				bin->setIsAddingToBin(true);
			}
			for (HVImageButton* button :
			     std::initializer_list<HVImageButton*>{edit, newSet, rew, playPause, fwd, loop, bin}) {
				// Fixing each button at its size hint keeps the layout from stretching the
				// pictures.
				button->setFixedSize(button->sizeHint());
				line->addWidget(button);
				if (row == 2)
					button->setEnabled(false);
			}
			if (row == 2)
				mDisabledLoop = loop;
			if (row == 1) {
				auto* loopOne = new HVLoopButton(this);
				loopOne->setLoopState(HVLoopButton::kLoopStateOne);
				loopOne->setFixedSize(loopOne->sizeHint());
				line->addWidget(loopOne);
			}
			if (row == 0)
				mPlay = playPause;
			line->addStretch();
			rows->addLayout(line);
		}
	}

	// The enabled play button from row 0 and the disabled loop button from row 2, which the
	// screenshot test inspects.
	HVPlayPauseButton* mPlay = nullptr;
	HVLoopButton* mDisabledLoop = nullptr;
};

using Screenshots = SColorRegistryTest;

// The crop at the play button's origin assumes that the picture is drawn at the button's top left.
// The pressed screenshot is written between the press and the release, so it shows the down
// picture.
TEST_F(Screenshots, TransportButtonsInTheirStates) {
	sRegisterView();
	STransportPanel panel;
	panel.resize(420, 130);
	QImage states = sWriteScreenshot(panel, "HVImageButton", "states");
	ASSERT_FALSE(states.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	// The enabled play button shows its picture where it stands.
	QImage play = HVImageButton::pictureNamed("PlayButtonActive").toImage().convertToFormat(QImage::Format_RGB32);
	// The play button's top left in the panel's coordinates, which is where the screenshot is
	// cropped.
	QPoint origin = panel.mPlay->mapTo(&panel, QPoint(0, 0));
	QImage shown = states.copy(QRect(origin, play.size())).convertToFormat(QImage::Format_RGB32);
	EXPECT_EQ(shown.pixel(15, 12), play.pixel(15, 12));
	// A disabled loop button still shows its loop picture.
	EXPECT_EQ(panel.mDisabledLoop->imageName(), "LoopButtonActiveOff");

	QTest::mousePress(panel.mPlay, Qt::LeftButton);
	QImage pressed = sWriteScreenshot(panel, "HVImageButton", "playPressed");
	QTest::mouseRelease(panel.mPlay, Qt::LeftButton);
	// This check comes after the release, so a failed screenshot still leaves the button released.
	ASSERT_FALSE(pressed.isNull());
	QImage down = HVImageButton::pictureNamed("PlayButtonActiveDown").toImage().convertToFormat(QImage::Format_RGB32);
	QImage shownDown = pressed.copy(QRect(origin, down.size())).convertToFormat(QImage::Format_RGB32);
	EXPECT_EQ(shownDown.pixel(4, 12), down.pixel(4, 12));
}

} // namespace
} // namespace TransportButtonTests
