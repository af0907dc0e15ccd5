// Bringing the program to the front (CApplication::activate, which a rapid
// convert asks for before it starts): the proc that the interface registers
// activates the program's window that was active last. It used to do
// nothing, so a rapid convert requested while another program was in front
// left the program's windows behind it.
#include "ApplicationActivation.h"
#include "AudioConvertWindowController.h"
#include "CApplication.h"
#include "CAudioConvertSession.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CHVApplication.h"
#include "CPreferences.h"
#include "CView.h"
#include "HVWindow.h"
#include "OVAppDelegate.h"
#include "SImportedMediaAssets.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ApplicationActivationTests {

namespace {

class SWindowAppDelegate : public OVAppDelegate {
public:
	using OVAppDelegate::createAudioConvertWindowControllerWithFileOrNil;
	using OVAppDelegate::OVAppDelegate;
};

class ApplicationActivationTests : public testing::Test {
protected:
	void SetUp() override {
		sStartMediaEngineForInterfaceTests();
		sRegisterView();
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		HVWindow::setColorRegistry(&mRegistry);
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(0));
		if (CApplication::getApplication() == nullptr)
			mApplication = std::make_unique<CHVApplication>();
		installApplicationActivateProc();
		mDelegate = std::make_unique<SWindowAppDelegate>(mRegistry);
	}
	void TearDown() override {
		mDelegate.reset();
		mApplication.reset();
		HVWindow::setColorRegistry(nullptr);
	}

	HVWindow* newWindow() {
		SessionWindowController* controller = mDelegate->createAudioConvertWindowControllerWithFileOrNil(nullptr);
		EXPECT_NE(controller, nullptr);
		return (controller != nullptr) ? controller->window() : nullptr;
	}

	// Another program takes the focus: a window of the window system that
	// is none of the program's widgets becomes the focus window, so none of
	// the program's windows is active any more (the window system, not only
	// Qt's own record, has moved the focus away).
	void anotherProgramIsActive() {
		mOtherProgram = std::make_unique<QWindow>();
		mOtherProgram->resize(200, 100);
		mOtherProgram->show();
		mOtherProgram->requestActivate();
		EXPECT_TRUE(QTest::qWaitFor([this] {
			return (QGuiApplication::focusWindow() == mOtherProgram.get()) && (QApplication::activeWindow() == nullptr);
		}));
	}

	CColorRegistry mRegistry;
	std::unique_ptr<QWindow> mOtherProgram;
	std::unique_ptr<CHVApplication> mApplication;
	std::unique_ptr<SWindowAppDelegate> mDelegate;
};

} // namespace

TEST_F(ApplicationActivationTests, TheWindowActiveLastComesBackToTheFront) {
	HVWindow* first = newWindow();
	HVWindow* second = newWindow();
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
	first->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(first));
	anotherProgramIsActive();

	// As the rapid convert passes it: the frontmost window, at once.
	EXPECT_EQ(CApplication::getApplication()->activate(1), 0);
	EXPECT_TRUE(QTest::qWaitForWindowActive(first));
	EXPECT_EQ(QApplication::activeWindow(), first);
}

TEST_F(ApplicationActivationTests, WithoutAWindowShownNothingIsBroughtForward) {
	HVWindow* window = newWindow();
	ASSERT_NE(window, nullptr);
	window->hide();
	anotherProgramIsActive();
	EXPECT_EQ(CApplication::getApplication()->activate(1), -1);
	EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

} // namespace ApplicationActivationTests
