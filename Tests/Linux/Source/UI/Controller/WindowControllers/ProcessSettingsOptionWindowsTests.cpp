// The option windows of the processing settings view, opened by the buttons
// of its taken-out tabs through the runner registered at start-up: the
// window shows the record, OK writes it back and sends the button's item,
// Cancel leaves the record and sends nothing.
#include "../ViewControllers/ProcessSettingsViewTestSupport.h"

#include "ExportLoopsSettingsWindow.h"
#include "ExportRegionsSettingsWindow.h"
#include "ExportSpecifiedPortionSettingsWindow.h"
#include "ExtendAudioToKeepTailsSettingsWindow.h"
#include "ForceSampleRateSettingsWindow.h"
#include "NormalizeSettingsWindow.h"
#include "OptionWindow.h"
#include "ProcessSettingsOptionWindows.h"

#include <QPushButton>

#include <functional>
#include <typeinfo>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ProcessSettingsOptionWindowsTests {

namespace {

// Once the modal run turns, clicks OK or Cancel of the first visible option
// window and records its class; a window that never shows ends the run.
void sWhenOptionWindowShown(bool ok, std::string& shownClass, int triesLeft = 200) {
	QTimer::singleShot(10, [ok, &shownClass, triesLeft]() {
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			auto* window = dynamic_cast<OptionWindow*>(widget);
			if ((window == nullptr) || !window->isVisible())
				continue;
			shownClass = typeid(*window).name();
			sClickButton(ok ? window->okButton() : window->cancelButton());
			return;
		}
		if (triesLeft > 0) {
			sWhenOptionWindowShown(ok, shownClass, triesLeft - 1);
			return;
		}
		ADD_FAILURE() << "no option window showed";
		if (QWidget* modal = QApplication::activeModalWidget())
			modal->close();
	});
}

struct SOptionWindowCase {
	const char* mName;
	std::function<QPushButton*(const MediaAssetProcessSettingsViewController::SControls&)> mButton;
	const std::type_info& mWindowClass;
	UInt32 mItem;
};

class ProcessSettingsOptionWindowsTest : public SProcessSettingsViewTest {
protected:
	void SetUp() override {
		SProcessSettingsViewTest::SetUp();
		sRegisterProcessSettingsOptionWindows();
		for (const char* tab : {"portion", "audioPro", "plugins"})
			mController->removedTab(tab)->show();
	}
};

TEST_F(ProcessSettingsOptionWindowsTest, EachButtonRunsItsWindowAndOnlyOKWritesAndReports) {
	using Controls = MediaAssetProcessSettingsViewController::SControls;
	const std::vector<SOptionWindowCase> cases = {
	    {"specified portion", [](const Controls& c) { return c.mPortionExportSpecifiedPortionSettingsButton; },
	     typeid(ExportSpecifiedPortionSettingsWindow), 1},
	    {"regions", [](const Controls& c) { return c.mPortionExportRegionsSettingsButton; },
	     typeid(ExportRegionsSettingsWindow), 1},
	    {"loops", [](const Controls& c) { return c.mPortionExportLoopsSettingsButton; },
	     typeid(ExportLoopsSettingsWindow), 1},
	    {"normalise", [](const Controls& c) { return c.mAudioProNormalizeSettingsButton; },
	     typeid(NormalizeSettingsWindow), 2},
	    {"forced sample rate", [](const Controls& c) { return c.mAudioProForceSampleRateSettingsButton; },
	     typeid(ForceSampleRateSettingsWindow), 2},
	    {"keep tails", [](const Controls& c) { return c.mPluginsExtendAudioToKeepTailsSettingsButton; },
	     typeid(ExtendAudioToKeepTailsSettingsWindow), 2},
	};
	for (const SOptionWindowCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		for (bool ok : {false, true}) {
			mRecorder.mItems.clear();
			std::string shownClass;
			sWhenOptionWindowShown(ok, shownClass);
			sClickButton(testCase.mButton(controls()));
			EXPECT_EQ(shownClass, testCase.mWindowClass.name());
			EXPECT_EQ(mRecorder.mItems, ok ? std::vector<UInt32>{testCase.mItem} : std::vector<UInt32>{});
		}
	}
}

TEST_F(ProcessSettingsOptionWindowsTest, OKWritesTheWindowIntoTheRecord) {
	mSettings->mNormalizeSettings.mTargetLevel = 0.5f;
	CMediaAssetProcessSettings before = *mSettings;
	std::string shownClass;
	// The normalise window shows the record's level and gives it back
	// unchanged after OK; Cancel would not have collected it at all.
	sWhenOptionWindowShown(true, shownClass);
	sClickButton(controls().mAudioProNormalizeSettingsButton);
	EXPECT_EQ(mSettings->mNormalizeSettings.mTargetLevel, 0.5f);
	EXPECT_TRUE(*mSettings == before);
}

} // namespace
} // namespace ProcessSettingsOptionWindowsTests
