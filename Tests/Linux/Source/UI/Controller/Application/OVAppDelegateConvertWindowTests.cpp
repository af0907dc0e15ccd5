// The product's delegate and its convert session windows: a new window is
// shown and kept, a document that cannot be read is reported and no window
// kept, files dropped on a window become an import request into that
// window, and there is no waveform editor.
#include "AudioConvertWindowController.h"
#include "CAudioConvertSession.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CFileX.h"
#include "CURLX.h"
#include "CView.h"
#include "HVWindow.h"
#include "OVAppDelegate.h"
#include "SImportedMediaAssets.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace OVAppDelegateConvertWindowTests {

namespace {

class SConvertWindowAppDelegate : public OVAppDelegate {
public:
	using OVAppDelegate::createAudioConvertWindowControllerWithFileOrNil;
	using OVAppDelegate::OVAppDelegate;

	struct SRequest {
		UInt64 mAction;
		QStringList mPaths;
		SessionWindowController* mController;
	};
	std::vector<SRequest> mRequests;

protected:
	void performAction(UInt64 action, const QStringList& paths, const CString&, const CData&,
	                   SessionWindowController* controller) override {
		mRequests.push_back({action, paths, controller});
	}
};

class OVAppDelegateConvertWindowTests : public testing::Test {
protected:
	void SetUp() override {
		sStartMediaEngineForInterfaceTests();
		sRegisterView();
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		HVWindow::setColorRegistry(&mRegistry);
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		mDelegate = std::make_unique<SConvertWindowAppDelegate>(mRegistry);
	}
	void TearDown() override {
		mDelegate.reset();
		HVWindow::setColorRegistry(nullptr);
	}

	CColorRegistry mRegistry;
	std::unique_ptr<SConvertWindowAppDelegate> mDelegate;
};

} // namespace

TEST_F(OVAppDelegateConvertWindowTests, ANewWindowIsShownKeptAndAsksTheDelegate) {
	auto* controller = dynamic_cast<AudioConvertWindowController*>(
	    mDelegate->createAudioConvertWindowControllerWithFileOrNil(nullptr));
	ASSERT_NE(controller, nullptr);
	ASSERT_EQ(mDelegate->sessionWindowControllers().size(), 1u);
	EXPECT_EQ(mDelegate->sessionWindowControllers()[0], controller);
	EXPECT_TRUE(controller->window()->isVisible());
	EXPECT_EQ(controller->window()->windowTitle(), "Untitled[*]");
	EXPECT_EQ(controller->audioConvertDelegate(), static_cast<AudioConvertWindowControllerDelegate*>(mDelegate.get()));

	// Dropped files: an import request (action 2) into this window.
	std::string folder = sFreshTestFolder();
	QMimeData data;
	data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder + "/a.wav")),
	              QUrl::fromLocalFile(QString::fromStdString(folder))});
	QPoint point = controller->window()->rect().center();
	QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(controller->window(), &enter);
	ASSERT_TRUE(enter.isAccepted());
	QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(controller->window(), &drop);
	ASSERT_EQ(mDelegate->mRequests.size(), 1u);
	EXPECT_EQ(mDelegate->mRequests[0].mAction, 2u);
	EXPECT_EQ(mDelegate->mRequests[0].mPaths,
	          QStringList({QString::fromStdString(folder + "/a.wav"), QString::fromStdString(folder)}));
	EXPECT_EQ(mDelegate->mRequests[0].mController, controller);

	EXPECT_FALSE(
	    mDelegate->audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(*controller, CMediaAssetArray()));
}

TEST_F(OVAppDelegateConvertWindowTests, ADocumentThatCannotBeReadIsReportedAndNoWindowKept) {
	std::string document = sFreshTestFolder() + "/Broken.ovcf";
	sWriteFile(document, "not a session");
	CFileX file(CURLX(CString(document.c_str()), false, 0));
	EXPECT_EQ(mDelegate->createAudioConvertWindowControllerWithFileOrNil(&file), nullptr);
	EXPECT_TRUE(mDelegate->sessionWindowControllers().empty());
	QMessageBox* report = nullptr;
	for (QWidget* widget : QApplication::topLevelWidgets())
		if (auto* box = qobject_cast<QMessageBox*>(widget); (box != nullptr) && box->isVisible())
			report = box;
	ASSERT_NE(report, nullptr) << "the error is shown to the user";
	EXPECT_FALSE(report->text().isEmpty());
	report->close();
	QApplication::processEvents();
}
} // namespace OVAppDelegateConvertWindowTests
