// The product's delegate and its convert session windows: a new window is
// shown and kept, a document that cannot be read is reported and no window
// kept, files dropped on a window become an import request into that
// window, and there is no waveform editor.
#include "AudioConvertWindowController.h"
#include "CArchive.h"
#include "CAudioConvertSession.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CFileX.h"
#include "CURLX.h"
#include "CView.h"
#include "HVWindow.h"
#include "OVAppDelegate.h"
#include "QtStrings.h"
#include "QtTestSupport.h"
#include "SImportedMediaAssets.h"
#include "SInPlaceRewrite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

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

// A document that cannot be read is told by its name, with the reason. A
// large file used to be read whole before anything was told (3.9 GiB of
// something else held every window for minutes), and one beyond what memory
// could hold was called damaged. The windows already open stay.
TEST_F(OVAppDelegateConvertWindowTests, ADocumentThatCannotBeReadIsReportedAndNoWindowKept) {
	std::string folder = sFreshTestFolder();
	SessionWindowController* untitled = mDelegate->createAudioConvertWindowControllerWithFileOrNil(nullptr);
	ASSERT_NE(untitled, nullptr);
	struct SCase {
		const char* mName;
		const char* mFileName;
		// The alert's screenshot.
		const char* mState;
		std::string mFirstBytes;
		// Past its first bytes by a hole of zeros: the large files are sparse.
		std::uint64_t mSize;
		QString mReason;
	};
	const QString kDamaged = QStringLiteral("It is damaged, or it is not a session document.");
	const SCase kCases[] = {
	    {"not a session document", "Broken.ovcf", "damaged", "not a session", 13, kDamaged},
	    {"3.9 GiB of something else", "Large.ovcf", "largeOther", "not a session", (std::uint64_t(39) << 30) / 10,
	     kDamaged},
	    {"more than memory for its bytes can be asked for", "Huge.ovcf", "noMemory", "bplist00",
	     std::uint64_t(5) << 30, QStringLiteral("There is not enough memory to open it.")},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string document = folder + "/" + testCase.mFileName;
		sWriteFile(document, testCase.mFirstBytes);
		ASSERT_EQ(truncate(document.c_str(), off_t(testCase.mSize)), 0);
		CFileX file(CURLX(CString(document.c_str()), false, 0));
		EXPECT_EQ(mDelegate->createAudioConvertWindowControllerWithFileOrNil(&file), nullptr);
		EXPECT_EQ(mDelegate->sessionWindowControllers(), std::vector<SessionWindowController*>{untitled});
		QMessageBox* report = nullptr;
		for (QWidget* widget : QApplication::topLevelWidgets())
			if (auto* box = qobject_cast<QMessageBox*>(widget); (box != nullptr) && box->isVisible())
				report = box;
		ASSERT_NE(report, nullptr) << "the error is shown to the user";
		EXPECT_EQ(report->text(),
		          QStringLiteral("The session document \"%1\" cannot be opened.").arg(testCase.mFileName));
		EXPECT_EQ(report->informativeText(), testCase.mReason);
		EXPECT_FALSE(sWriteScreenshot(*report, QStringLiteral("DocumentNotOpenedAlert"), testCase.mState).isNull());
		report->close();
		QApplication::processEvents();
		QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
		(void)unlink(document.c_str());
	}
	EXPECT_TRUE(untitled->window()->isVisible());
}

// A session document rewritten in place while it opened (cp over it, an
// editor or a sync client saving in place) used to end the program with
// SIGBUS: its archive was read through a memory map that the rewrite cut
// short. The document now shows its window with one whole version, or the
// alert that names it and says that it kept changing (it used to be called
// damaged); the program runs on and opens it once it stays put.
TEST_F(OVAppDelegateConvertWindowTests, ADocumentRewrittenInPlaceWhileItOpensShowsOneVersionOrIsRefusedByName) {
	std::string folder = sFreshTestFolder();
	std::string document = folder + "/Rewritten.ovcf";
	auto version = [](const char* name, std::size_t payloadSize) {
		CData bytes;
		CArchive archive(bytes, 0, 2);
		EXPECT_EQ(archive.openWriteArchive(), 0u);
		archive.getRootDictionary().set("libraries", archive.newArray());
		archive.getRootDictionary().set("rewriteVersion", name);
		std::string payload(payloadSize, name[0]);
		archive.getRootDictionary().set("rewritePayload", CData(payload.data(), UInt32(payload.size())));
		EXPECT_EQ(archive.closeWriteArchive(), 0u);
		return std::string(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getLength());
	};
	const std::string kOriginal = version("original", 65536);
	const std::string kSmaller = version("smaller", 100);
	struct SCase {
		const char* mName;
		SInPlaceRewrite::EStep mStep;
		int mMeasure;
		// Shown with one of the versions, else refused.
		bool mShown;
	};
	const SCase kCases[] = {
	    // The archive measured the file for its read (the session's opening
	    // and the archive's look at what it opened measured it before), which
	    // then became the smaller version.
	    {"rewritten after a measure", SInPlaceRewrite::EStep::kAfterAMeasure, 3, true},
	    // A file that never stays the same while it is read.
	    {"rewritten after every measure", SInPlaceRewrite::EStep::kAfterEveryMeasure, 0, false},
	};
	// A window that stays open throughout.
	SessionWindowController* untitled = mDelegate->createAudioConvertWindowControllerWithFileOrNil(nullptr);
	ASSERT_NE(untitled, nullptr);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sWriteFile(document, kOriginal);
		CFileX file(CURLX(CString(document.c_str()), false, 0));
		SessionWindowController* controller = nullptr;
		{
			SInPlaceRewrite rewrite(document, kSmaller, testCase.mStep, testCase.mMeasure);
			controller = mDelegate->createAudioConvertWindowControllerWithFileOrNil(&file);
			EXPECT_GE(rewrite.getRewriteCount(), 1);
		}
		QMessageBox* report = nullptr;
		for (QWidget* widget : QApplication::topLevelWidgets())
			if (auto* box = qobject_cast<QMessageBox*>(widget); (box != nullptr) && box->isVisible())
				report = box;
		if (testCase.mShown) {
			ASSERT_NE(controller, nullptr);
			EXPECT_EQ(report, nullptr);
			EXPECT_TRUE(controller->window()->isVisible());
			EXPECT_EQ(controller->window()->windowTitle(), "Rewritten[*]");
			CString read = controller->session()->getDocumentState().getString("rewriteVersion");
			EXPECT_TRUE((read == CString("original")) || (read == CString("smaller"))) << sQString(read).toStdString();
			// Closed, so that the next opening does not meet its hold on the
			// file.
			controller->window()->close();
		} else {
			EXPECT_EQ(controller, nullptr);
			ASSERT_NE(report, nullptr) << "the refusal is shown to the user";
			EXPECT_EQ(report->text(), QStringLiteral("The session document \"Rewritten.ovcf\" cannot be opened."));
			// Not damaged: it was never the same from one read to the next.
			EXPECT_EQ(report->informativeText(),
			          QStringLiteral("It kept changing while it was read; another program may be writing it."));
			EXPECT_TRUE(report->detailedText().contains(QStringLiteral("reading contents for file \"Rewritten.ovcf\"")))
			    << report->detailedText().toStdString();
			EXPECT_FALSE(
			    sWriteScreenshot(*report, QStringLiteral("DocumentNotOpenedAlert"), QStringLiteral("keptChanging"))
			        .isNull());
			report->close();
		}
		QApplication::processEvents();
		QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
		EXPECT_EQ(mDelegate->sessionWindowControllers(), std::vector<SessionWindowController*>{untitled});
	}

	// The first window stays; once the document stays put, it opens.
	EXPECT_TRUE(untitled->window()->isVisible());
	sWriteFile(document, kSmaller);
	CFileX file(CURLX(CString(document.c_str()), false, 0));
	SessionWindowController* controller = mDelegate->createAudioConvertWindowControllerWithFileOrNil(&file);
	ASSERT_NE(controller, nullptr);
	EXPECT_EQ(controller->session()->getDocumentState().getString("rewriteVersion"), CString("smaller"));
}

} // namespace OVAppDelegateConvertWindowTests
