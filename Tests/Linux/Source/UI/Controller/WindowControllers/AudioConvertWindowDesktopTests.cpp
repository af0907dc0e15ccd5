// The convert session window at home on a Linux desktop: its transport keys
// whatever control has the focus, the folders its panels open in (never the
// process's working folder), its save panel's filter, the tab view that
// keeps its height inside the bottom pane and the pane's height when it
// reopens or the window grows again, which only the user's drag of the
// divider chooses (stored once the drag ends).
#include "SConvertWindowTestSupport.h"
#include "STestSessionWindow.h"

#include "CPreferences.h"
#include "FakeAudioOutputDevice.h"
#include "HVMediaAssetsOutlineView.h"
#include "HVSplitSubview.h"
#include "HVSplitView.h"
#include "HVTabView.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "PlaybackControlsUIHelper.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QTimer>

#include <functional>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioConvertWindowDesktopTests {

namespace {

// The window's open file panel.
QFileDialog* sOpenPanel(QWidget& window) {
	for (QFileDialog* panel : window.findChildren<QFileDialog*>())
		if (panel->isVisible())
			return panel;
	return nullptr;
}

void sType(QFileDialog& panel, const QString& text) {
	auto* nameField = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	nameField->selectAll();
	QTest::keyClicks(nameField, text);
	QTest::keyClick(nameField, Qt::Key_Return);
	QApplication::processEvents();
}

// Drags the divider by the distance (down when positive) as a user does:
// pressed, moved half way, then all the way, released. Between the moves
// and the release, what the test looks at then.
void sDragDivider(HVSplitView& splitView, int distance, const std::function<void()>& afterEachMove = {}) {
	QSplitterHandle* divider = splitView.handle(1);
	ASSERT_NE(divider, nullptr);
	QPoint start = divider->mapToGlobal(divider->rect().center());
	// The divider moves under the pointer: each point is taken from where it
	// is now.
	auto at = [&](int moved) { return divider->mapFromGlobal(start + QPoint(0, moved)); };
	QTest::mousePress(divider, Qt::LeftButton, Qt::NoModifier, at(0));
	for (int moved : {distance / 2, distance}) {
		QTest::mouseMove(divider, at(moved));
		QApplication::processEvents();
		if (afterEachMove)
			afterEachMove();
	}
	QTest::mouseRelease(divider, Qt::LeftButton, Qt::NoModifier, at(distance));
	QApplication::processEvents();
}

// Resizes the window as its edge dragged by a user does and waits until the
// window system has given it that size.
bool sResizeWindow(QWidget& window, const QSize& size) {
	window.resize(size);
	return QTest::qWaitFor([&] { return window.size() == size; }, 5000);
}

class AudioConvertWindowDesktopTests : public SConvertWindowTest {
protected:
	void SetUp() override {
		SConvertWindowTest::SetUp();
		for (const char* key :
		     {"addFilesPanelFolder", "saveSessionPanelFolder", "destinationPanelFolder", "exportAssetListPanelFolder"})
			(void)CPreferences::remove(SPref(key));
		// A working folder that is neither home nor any folder the panels
		// should open in, as a program started from a menu has.
		mWorkingFolder = QDir::currentPath();
		std::filesystem::create_directories(path("Elsewhere"));
		QDir::setCurrent(QString::fromStdString(path("Elsewhere")));
		mRecording = std::make_shared<Platform::FakeAudioOutputDevice::Recording>();
		Platform::AudioOutput::setDeviceFactory(
		    Platform::FakeAudioOutputDevice::sFactory(Platform::FakeAudioOutputDevice::Options(), mRecording));
	}
	void TearDown() override {
		QDir::setCurrent(mWorkingFolder);
		SConvertWindowTest::TearDown();
		Platform::AudioOutput::setDeviceFactory({});
	}

	QString mWorkingFolder;
	std::shared_ptr<Platform::FakeAudioOutputDevice::Recording> mRecording;
};

} // namespace

// Space did nothing while the file list had the focus (after set-up, or a
// click on a row): the list took it for itself before the window's key
// handlers. The transport keys now work whatever control has the focus; a
// text editor keeps its keys.
TEST_F(AudioConvertWindowDesktopTests, TransportKeysWorkWhateverControlHasTheFocusButATextEditor) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	copyFixture("ff-pcm8-mono.wav", "b.wav");
	importFiles(controller, {"a.wav", "b.wav"});
	HVMediaAssetsOutlineView& browser = *controller.mediaAssetsOutlineView();
	PlaybackControlsUIHelper& playback = *controller.playbackControlsUIHelper();
	ASSERT_EQ(playback.state(), PlaybackControlsUIHelper::kStateStopped);

	// The list has the keys, as after set-up or a click on a row.
	browser.selectRowIndexes({1}, false);
	browser.setFocus();
	QTest::keyClick(&browser, Qt::Key_Space);
	EXPECT_EQ(playback.state(), PlaybackControlsUIHelper::kStatePlaying) << "Space in the file list";
	QTest::keyClick(&browser, Qt::Key_K);
	EXPECT_EQ(playback.state(), PlaybackControlsUIHelper::kStateStopped) << "K in the file list pauses";
	EXPECT_EQ(browser.selectedRowIndexes(), QList<int>({1})) << "the keys did not go to the list";

	// A focused button: Space plays instead of pressing it.
	QPushButton* processButton = controller.processButton();
	QTest::keyClick(processButton, Qt::Key_Space);
	EXPECT_EQ(playback.state(), PlaybackControlsUIHelper::kStatePlaying) << "Space on a focused button";
	EXPECT_FALSE(controller.audioConvertSession()->isProcessing());
	QTest::keyClick(processButton, Qt::Key_Space);
	EXPECT_EQ(playback.state(), PlaybackControlsUIHelper::kStateStopped);

	// A text editor of the window keeps Space and the letters.
	auto* editor = new QLineEdit(controller.window()->contentView());
	editor->show();
	QTest::keyClicks(editor, "k j");
	EXPECT_EQ(editor->text(), "k j");
	EXPECT_EQ(playback.state(), PlaybackControlsUIHelper::kStateStopped);
	delete editor;
}

// The panels opened in the process's working folder. Add Files opens in the
// folder last used for it, else the session document's folder, else home; a
// folder's path typed with Return opens that folder instead of importing it
// whole.
TEST_F(AudioConvertWindowDesktopTests, AddFilesOpensInTheLastFolderUsedElseTheDocumentsElseHome) {
	AudioConvertWindowController& controller = makeController();
	mDelegate.mImports = false;
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	copyFixture("ff-pcm8-mono.wav", "a.wav");

	controller.importFilesFolders();
	QFileDialog* panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->directory().absolutePath(), QDir::homePath()) << "a new user's first panel";

	sType(*panel, QString::fromStdString(path("Media")));
	EXPECT_TRUE(panel->isVisible()) << "a typed folder is opened, not imported";
	EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(path("Media")));
	EXPECT_TRUE(mDelegate.mReceivedURLs.empty());
	sType(*panel, QStringLiteral("a.wav"));
	ASSERT_EQ(mDelegate.mReceivedURLs.size(), 1u);

	EXPECT_EQ(mDelegate.mReceivedURLs[0],
	          QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(path("Media/a.wav")))}));

	controller.importFilesFolders();
	panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(path("Media"))) << "the folder last used";
	// Choose takes a folder named in the field, whole.
	std::filesystem::create_directories(path("Media/Takes"));
	auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	nameField->setText(QStringLiteral("Takes"));
	auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
	ASSERT_NE(buttons, nullptr);
	QPushButton* choose = buttons->button(QDialogButtonBox::Open);
	ASSERT_NE(choose, nullptr);
	QTest::mouseClick(choose, Qt::LeftButton);
	QApplication::processEvents();
	ASSERT_EQ(mDelegate.mReceivedURLs.size(), 2u);
	EXPECT_EQ(mDelegate.mReceivedURLs[1],
	          QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(path("Media/Takes")))}));

	// Without a folder used before: the document's own folder.
	(void)CPreferences::remove(SPref("addFilesPanelFolder"));
	std::filesystem::create_directories(path("Sessions"));
	sWriteFile(path("Sessions/Mix.ovcf"), "");
	controller.audioConvertSession()->setFile(CFileX(CURLX(CString(path("Sessions/Mix.ovcf").c_str()), false, 0)));
	controller.importFilesFolders();
	panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(path("Sessions")));
	sAnswerSavePanel(*panel, QString());
}

// The save panel opened in the working folder and listed "All Files".
TEST_F(AudioConvertWindowDesktopTests, SaveSessionListsSessionDocumentsAndOpensInTheFolderLastUsed) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	std::filesystem::create_directories(path("Sessions"));

	controller.saveSessionAs();
	QFileDialog* panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->nameFilters(), QStringList({"Convert Sessions (*.ovcf)"}));
	EXPECT_EQ(panel->directory().absolutePath(), QDir::homePath());
	// Set rather than typed: typing a path inside the folder shown opens the
	// field's completion list, which Return would answer.
	auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	nameField->setText(QString::fromStdString(path("Sessions/Evening")));
	QTest::keyClick(nameField, Qt::Key_Return);
	QApplication::processEvents();
	EXPECT_TRUE(std::filesystem::exists(path("Sessions/Evening.ovcf")));

	controller.saveSessionAs();
	panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(path("Sessions")));
	sAnswerSavePanel(*panel, QString());
}

// Export File List's save panel opened in the process's working folder,
// and Return there wrote the list wherever that happened to be.
TEST_F(AudioConvertWindowDesktopTests, ExportFileListOpensInTheFolderLastUsedNeverInTheWorkingFolder) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	importFiles(controller, {"a.wav"});
	std::filesystem::create_directories(path("Lists"));
	QAction* item = sMenuItem(*controller.menuBar(), AudioConvertWindowController::kExportAssetListAsCSVAction);
	ASSERT_NE(item, nullptr);
	// Its menu opens, as a user opens it, and enables it.
	for (QAction* top : controller.menuBar()->actions())
		if ((top->menu() != nullptr) && top->menu()->actions().contains(item))
			emit top->menu()->aboutToShow();
	ASSERT_TRUE(item->isEnabled());

	// At first home, where Return writes the proposed name.
	item->trigger();
	QFileDialog* panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->directory().absolutePath(), QDir::homePath());
	auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	EXPECT_EQ(nameField->text(), "Untitled.csv");
	QTest::keyClick(nameField, Qt::Key_Return);
	QApplication::processEvents();
	EXPECT_TRUE(QFileInfo::exists(QDir::home().filePath(QStringLiteral("Untitled.csv"))));
	EXPECT_FALSE(std::filesystem::exists(path("Elsewhere/Untitled.csv"))) << "written in the working folder";

	// Then the folder it last wrote to. The list written above goes first:
	// the panel, listing home, would select it again and put its name back
	// into the field over what the user typed.
	std::filesystem::remove(QDir::home().filePath(QStringLiteral("Untitled.csv")).toStdString());
	item->trigger();
	panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	// Set rather than typed: typing a path opens the field's completion
	// list, which Return would answer.
	nameField->setText(QString::fromStdString(path("Lists/files")));
	// A question the panel asks (a file to replace) is answered No, so the
	// test reports it rather than waiting for good.
	QStringList questions;
	QTimer questionWatcher;
	QObject::connect(&questionWatcher, &QTimer::timeout, [&questions] {
		if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
			questions.append(question->text());
			question->reject();
		}
	});
	questionWatcher.start(50);
	QTest::keyClick(nameField, Qt::Key_Return);
	QApplication::processEvents();
	questionWatcher.stop();
	EXPECT_TRUE(questions.isEmpty()) << questions.join(QStringLiteral(" | ")).toStdString();
	EXPECT_TRUE(std::filesystem::exists(path("Lists/files.csv")));
	item->trigger();
	panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(path("Lists")));
	sAnswerSavePanel(*panel, QString());
}

TEST_F(AudioConvertWindowDesktopTests, TheDestinationPanelOpensInTheDestinationFolder) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	std::filesystem::create_directories(path("Out"));
	setDestinationFolder(controller, "Out");
	auto* setPath = controller.window()->findChild<QPushButton*>(QStringLiteral("generalDestinationSetPathButton"));
	ASSERT_NE(setPath, nullptr);
	// The tabs that hold the button in front, as a user brings them.
	for (QWidget* page = setPath; page->parentWidget() != nullptr; page = page->parentWidget())
		if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
		    (tabs != nullptr) && (tabs->indexOf(page) >= 0))
			tabs->setCurrentWidget(page);
	ASSERT_TRUE(QTest::qWaitFor([&] { return setPath->isVisible() && setPath->isEnabled(); }, 30000));
	QTest::mouseClick(setPath, Qt::LeftButton);
	QFileDialog* panel = sOpenPanel(*controller.window());
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->windowTitle(), "Destination Folder");
	EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(path("Out")));
	sAnswerSavePanel(*panel, QString());
}

// The tab view's limits had no effect: the layout sized it without them, so
// a small bottom pane squeezed the settings. It keeps the height it was laid
// out with, reaching past the pane's lower edge.
TEST_F(AudioConvertWindowDesktopTests, TheTabViewKeepsItsHeightWhenTheBottomPaneShrinks) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	HVTabView& tabs = *controller.tabView();
	const double minimumHeight = tabs.minimumHeight();
	EXPECT_GT(minimumHeight, 200.0) << "the limits are the laid-out tab view's";
	EXPECT_NEAR(tabs.frame().height(), minimumHeight, 1.0);

	controller.splitView()->setSizes({controller.splitView()->height() - 120, 120});
	QApplication::processEvents();
	ASSERT_LT(controller.bottomSplitSubview()->dimension(), 130);
	EXPECT_GE(tabs.height(), int(minimumHeight)) << "squeezed by the pane";
	// Its upper edge stays where the pane puts it.
	EXPECT_LE(tabs.geometry().top(), 10);
}

// The bottom pane reopens at the height the user left it, whether a double
// click on the divider reopens it or a new window shows it.
TEST_F(AudioConvertWindowDesktopTests, TheBottomPaneReopensAtTheHeightItHad) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	HVSplitView& split = *controller.splitView();
	HVSplitSubview& bottom = *controller.bottomSplitSubview();
	// The divider dragged: the pane 250 high.
	QSplitterHandle* divider = split.handle(1);
	ASSERT_NE(divider, nullptr);
	sDragDivider(split, bottom.dimension() - 250);
	ASSERT_EQ(bottom.dimension(), 250);

	QTest::mouseDClick(divider, Qt::LeftButton);
	ASSERT_TRUE(bottom.isCollapsed());
	QTest::mouseDClick(divider, Qt::LeftButton);
	EXPECT_EQ(bottom.dimension(), 250) << "reopened by a double click";

	AudioConvertWindowController& next = makeController();
	next.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(next.window()));
	QApplication::processEvents();
	EXPECT_EQ(next.bottomSplitSubview()->dimension(), 250) << "a new window";
}

// Made small, the window squeezed its settings pane, and the squeezed height
// was stored as though the user had chosen it: every window opened after a
// window had been 560 x 400 showed a pane some 150 pixels high, Codec and
// below scrolled out of sight. Only a drag of the divider stores a height;
// resizing the window stores none. The window itself, grown again, left the
// pane squeezed and gave the browser all the room: it gives the pane back
// its height first.
TEST_F(AudioConvertWindowDesktopTests, ThePaneHasTheHeightTheUserDraggedNotTheSqueezeInTheWindowGrownAgainAndTheNext) {
	struct SCase {
		const char* mName;
		// How far the divider is dragged down; 0: not dragged.
		int mDraggedBy;
		bool mMadeSmallAndBack;
	};
	static const SCase kCases[] = {
	    {"the window made 560 x 400 and back", 0, true},
	    {"the divider dragged", 60, false},
	    {"the divider dragged, then the window made 560 x 400 and back", 60, true},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		for (const SFloat32Pref* pref : {&AudioConvertWindowController::kHSeparatorPosPref,
		                                 &AudioConvertWindowController::kHSeparatorOpenedPosPref})
			(void)CPreferences::remove(*pref);
		AudioConvertWindowController& controller = makeController();
		controller.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		QApplication::processEvents();
		QWidget& window = *controller.window();
		HVSplitSubview& bottom = *controller.bottomSplitSubview();
		const int defaultHeight = bottom.dimension();
		ASSERT_GT(defaultHeight, 250);
		int chosenHeight = defaultHeight;
		if (testCase.mDraggedBy != 0) {
			sDragDivider(*controller.splitView(), testCase.mDraggedBy);
			chosenHeight = defaultHeight - testCase.mDraggedBy;
			ASSERT_EQ(bottom.dimension(), chosenHeight) << "dragged";
		}
		if (testCase.mMadeSmallAndBack) {
			const QSize openedSize = window.size();
			ASSERT_TRUE(sResizeWindow(window, QSize(560, 400)));
			QApplication::processEvents();
			ASSERT_LT(bottom.dimension(), chosenHeight) << "the small window squeezes the pane";
			ASSERT_TRUE(sResizeWindow(window, openedSize));
			QApplication::processEvents();
			EXPECT_EQ(bottom.dimension(), chosenHeight) << "the window grown again";
		}
		window.close();
		QApplication::processEvents();
		ASSERT_FALSE(window.isVisible());

		if (testCase.mDraggedBy == 0) {
			EXPECT_FALSE(CPreferences::hasValue(AudioConvertWindowController::kHSeparatorPosPref))
			    << CPreferences::getFloat32(AudioConvertWindowController::kHSeparatorPosPref);
			EXPECT_FALSE(CPreferences::hasValue(AudioConvertWindowController::kHSeparatorOpenedPosPref))
			    << CPreferences::getFloat32(AudioConvertWindowController::kHSeparatorOpenedPosPref);
		} else {
			EXPECT_EQ(CPreferences::getFloat32(AudioConvertWindowController::kHSeparatorPosPref),
			          Float32(chosenHeight));
			EXPECT_EQ(CPreferences::getFloat32(AudioConvertWindowController::kHSeparatorOpenedPosPref),
			          Float32(chosenHeight));
		}
		AudioConvertWindowController& next = makeController();
		next.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(next.window()));
		QApplication::processEvents();
		EXPECT_EQ(next.bottomSplitSubview()->dimension(), chosenHeight) << "the next window";
		next.window()->close();
		QApplication::processEvents();
	}
}

// A drag of the divider stored the pane's height at every move of the
// pointer, each time a rewrite of the whole preferences file. It is stored
// once, when the user lets go of the divider; a drag that shuts the pane
// stores it shut.
TEST_F(AudioConvertWindowDesktopTests, ADragOfTheDividerStoresThePanesHeightOnceWhenItEnds) {
	struct SCase {
		const char* mName;
		// How far the divider is dragged down; past the pane's own height,
		// down to the window's edge, when it shuts the pane.
		int mDraggedBy;
		bool mShutsThePane;
	};
	static const SCase kCases[] = {
	    {"down", 60, false},
	    {"down to the window's edge", 80, true},
	};
	const SFloat32Pref& heightPref = AudioConvertWindowController::kHSeparatorPosPref;
	const SFloat32Pref& openedHeightPref = AudioConvertWindowController::kHSeparatorOpenedPosPref;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		for (const SFloat32Pref* pref : {&heightPref, &openedHeightPref})
			(void)CPreferences::remove(*pref);
		AudioConvertWindowController& controller = makeController();
		controller.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		QApplication::processEvents();
		HVSplitSubview& bottom = *controller.bottomSplitSubview();
		const int openedHeight = bottom.dimension();
		const int distance = testCase.mShutsThePane ? openedHeight + testCase.mDraggedBy : testCase.mDraggedBy;
		int moves = 0;
		sDragDivider(*controller.splitView(), distance, [&] {
			moves++;
			EXPECT_NE(bottom.dimension(), openedHeight) << "move " << moves << " moved nothing";
			EXPECT_FALSE(CPreferences::hasValue(heightPref)) << "stored at move " << moves;
			EXPECT_FALSE(CPreferences::hasValue(openedHeightPref)) << "stored at move " << moves;
		});
		if (testCase.mShutsThePane) {
			EXPECT_TRUE(bottom.isCollapsed());
			EXPECT_EQ(CPreferences::getFloat32(heightPref), 0.0f);
			EXPECT_FALSE(CPreferences::hasValue(openedHeightPref)) << "the height it reopens at stays";
		} else {
			EXPECT_EQ(bottom.dimension(), openedHeight - testCase.mDraggedBy);
			EXPECT_EQ(CPreferences::getFloat32(heightPref), Float32(openedHeight - testCase.mDraggedBy));
			EXPECT_EQ(CPreferences::getFloat32(openedHeightPref), Float32(openedHeight - testCase.mDraggedBy));
		}
		controller.window()->close();
		QApplication::processEvents();
	}
}

} // namespace AudioConvertWindowDesktopTests
