// What the user edits in the convert session window is kept exactly, and
// what the user leaves alone is left alone: a value of the settings view's
// metadata editor opened and left without typing specifies nothing (the
// saved document holds no value, and each output keeps its source's own
// title, read back by ffprobe); value sheets confirmed untouched, from the
// information panel's metadata pane and from the metadata editor, leave the
// window's edited mark off; a file added again is not added twice. Driven
// with clicks and keys on the real window.
#include "SConvertWindowTestSupport.h"

#include "CHVMetadataRegistry.h"
#include "CMetadataItem.h"
#include "CMetadataSource.h"
#include "HVMetadataOutlineView.h"
#include "HVTableView.h"
#include "ID3CommentsWindow.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "MediaInfoMediaAssetsMetadataPaneView.h"
#include "MediaInfoMediaAssetsView.h"
#include "MediaInfosViewController.h"
#include "SRecordedLog.h"
#include "TextAndButtonCell.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioConvertWindowEditsTests {

namespace {

constexpr OSType kID3TitleID = sFourCharCode("TIT2");
constexpr OSType kID3CommentsID = sFourCharCode("COMM");
constexpr OSType kWAVEInfoNameID = sFourCharCode("INAM");

std::string sEditsUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

const CHVMetadataRegistry& sRegistry() {
	return *CHVMetadataRegistry::getSharedMetadataRegistry();
}

// Clicks the tab whose page has the identifier in the tab bar.
void sClickTab(QTabWidget& tabs, const QString& identifier) {
	for (int index = 0; index < tabs.count(); index++)
		if (tabs.widget(index)->objectName() == identifier) {
			QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
			return;
		}
	ADD_FAILURE() << "no tab " << identifier.toStdString();
}

// Clicks the edit button of a text-and-button cell in the view.
void sClickCellButton(QAbstractItemView& view, const QModelIndex& index) {
	view.scrollTo(index);
	// A stretched last column takes its width once the layout has settled.
	QCoreApplication::processEvents();
	auto* cell = dynamic_cast<TextAndButtonCell*>(view.itemDelegateForIndex(index));
	ASSERT_NE(cell, nullptr) << "the cell has no edit button";
	QPoint button = cell->imageRectForBounds(view.visualRect(index)).center();
	QTest::mouseMove(view.viewport(), button);
	QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, button);
}

// Opens the comments sheet with the cell's button and confirms it untouched.
void sConfirmCommentsSheetUntouched(QAbstractItemView& view, const QModelIndex& index, MetadataUIHelper& helper) {
	sClickCellButton(view, index);
	ID3CommentsWindow* sheet = helper.id3CommentsWindow();
	ASSERT_NE(sheet, nullptr) << "no sheet opened";
	ASSERT_TRUE(sheet->isSheetOpen());
	QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
	EXPECT_FALSE(sheet->isSheetOpen());
	QCoreApplication::processEvents();
}

class AudioConvertWindowEditsTests : public SConvertWindowTest {
protected:
	// Copies the fixture (Tests/Fixtures/SessionEdits) into Media.
	void copyEditsFixture(const std::string& name) {
		std::filesystem::copy_file(sTestFixturePath("SessionEdits", name), path("Media/" + name),
		                           std::filesystem::copy_options::overwrite_existing);
	}

	// A shown window holding the two titled files.
	AudioConvertWindowController& windowWithTitledFiles() {
		AudioConvertWindowController& controller = makeController();
		controller.showWindow();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		copyEditsFixture("morning.wav");
		copyEditsFixture("evening.wav");
		importFiles(controller, {"morning.wav", "evening.wav"});
		// Focus moves, and an editor left commits, only in the active window
		// (the import's sheet took the activation with it).
		controller.window()->activateWindow();
		EXPECT_TRUE(QTest::qWaitForWindowActive(controller.window()));
		return controller;
	}

	// The settings view's metadata editor, shown as the user opens it.
	static HVMetadataOutlineView& openMetadataEditor(AudioConvertWindowController& controller) {
		sClickTab(*controller.tabView(), AudioConvertWindowController::kProcessTab);
		MediaAssetProcessSettingsViewController& settings = *controller.mediaAssetProcessSettingsViewController();
		sClickTab(*settings.controls().mMainTabView, QStringLiteral("metadata"));
		return *settings.controls().mMetadataMetadataOutlineView;
	}

	// Opens the category of the item with a click on its disclosure, unless
	// it is open; answers the item's value cell.
	static QModelIndex showItem(HVMetadataOutlineView& outline, OSType itemID) {
		if (outline.rowOfMetadataItem(itemID) < 0) {
			int category = outline.rowOfCategory(sRegistry().getFamilyOfItem(itemID)->mFamilyID);
			EXPECT_GE(category, 0);
			QModelIndex categoryIndex = outline.indexOfRow(category);
			outline.scrollTo(categoryIndex);
			QRect rect = outline.visualRect(categoryIndex);
			QTest::mouseClick(outline.viewport(), Qt::LeftButton, {},
			                  QPoint(rect.left() - outline.indentation() / 2, rect.center().y()));
		}
		int row = outline.rowOfMetadataItem(itemID);
		EXPECT_GE(row, 0) << "the item is not shown";
		QModelIndex index = outline.indexOfRow(row).siblingAtColumn(1);
		outline.scrollTo(index);
		return index;
	}

	// Double-clicks the item's value; answers the editor that opened.
	static QLineEdit* openValueEditor(HVMetadataOutlineView& outline, OSType itemID) {
		QModelIndex index = showItem(outline, itemID);
		QTest::mouseDClick(outline.viewport(), Qt::LeftButton, {}, outline.visualRect(index).center());
		// The shown one: an editor closed earlier lingers, hidden, until it
		// is deleted.
		for (QLineEdit* editor : outline.viewport()->findChildren<QLineEdit*>())
			if (editor->isVisible())
				return editor;
		return nullptr;
	}

	// The keys of the saved document's metadata source, without its item
	// map, read by python3's plistlib.
	std::string savedMetadataSourceKeys(const std::string& document) {
		EXPECT_TRUE(sHasTool("python3")) << "the document is read with python3's plistlib";
		std::string output;
		EXPECT_EQ(sRunTool({"python3", "-c",
		                    "import plistlib, sys\n"
		                    "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
		                    "s = d['DBMediaObjectConvertSettings']['metadataSource']\n"
		                    "print(sorted(k for k in s if k != 'sourceMetadataItemIDsMap'))\n",
		                    document},
		                   "", &output),
		          0)
		    << output;
		return output;
	}

	// The title of a file by ffprobe.
	static std::string probedTitle(const std::string& file) {
		EXPECT_TRUE(sHasTool("ffprobe")) << "the outputs are judged by ffprobe";
		std::string output;
		EXPECT_EQ(
		    sRunTool({"ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of", "default=nw=1:nk=1", file},
		             "", &output),
		    0)
		    << file;
		return output;
	}
};

} // namespace

// Opening a value of the metadata editor and leaving it without typing used
// to store the empty text as the value for every output: the document held
// the item with an empty value, and each converted file lost its own title.
TEST_F(AudioConvertWindowEditsTests, AValueOpenedAndLeftWithoutTypingSpecifiesNothing) {
	AudioConvertWindowController& controller = windowWithTitledFiles();
	HVMetadataOutlineView& outline = openMetadataEditor(controller);
	controller.session()->setNeedsSave(false);
	const CMetadataSource& source = controller.audioConvertSession()->getMediaAssetProcessSettings().mMetadataSource;

	// Return in the ID3 title's editor.
	QLineEdit* editor = openValueEditor(outline, kID3TitleID);
	ASSERT_NE(editor, nullptr) << "no editor opened";
	EXPECT_EQ(editor->text(), "");
	QTest::keyClick(editor, Qt::Key_Return);
	QCoreApplication::processEvents();

	// A click on the file list away from the WAVE name's editor.
	editor = openValueEditor(outline, kWAVEInfoNameID);
	ASSERT_NE(editor, nullptr) << "no editor opened";
	QWidget* browser = controller.mediaAssetsOutlineView()->viewport();
	QTest::mouseClick(browser, Qt::LeftButton, {}, QPoint(browser->width() / 2, browser->height() - 4));
	EXPECT_TRUE(QTest::qWaitFor([&] { return !outline.isEditing(); }, 10000)) << "the editor is still open";

	for (OSType itemID : {kID3TitleID, kWAVEInfoNameID}) {
		SCOPED_TRACE(sEditsUTF8(CString(itemID, true, CString::kOSType)));
		EXPECT_FALSE(source.hasValue(itemID));
		EXPECT_EQ(source.getSourceMetadataItemID(itemID), 0u);
		QModelIndex index = showItem(outline, itemID);
		EXPECT_FALSE(index.siblingAtColumn(0).data(Qt::FontRole).value<QFont>().bold());
	}
	EXPECT_FALSE(controller.session()->needsSave());
	EXPECT_FALSE(controller.window()->isWindowModified());

	// Saved, the document specifies no value.
	std::string document = path("Session.ovcf");
	controller.session()->setFile(CFileX(CURLX(CString(document.c_str()), false, 0)));
	ASSERT_EQ(controller.session()->writeToFile(), 0u);
	controller.session()->setNeedsSave(true);
	controller.saveSession();
	EXPECT_FALSE(controller.session()->needsSave()) << "the document was not saved";
	EXPECT_EQ(savedMetadataSourceKeys(document), "[]\n");

	// Converted, each output keeps its source's own title.
	std::filesystem::create_directories(path("out"));
	setDestinationFolder(controller, "out");
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, UInt32(1));
	ASSERT_TRUE(controller.processButton()->isEnabled());
	QTest::mouseClick(controller.processButton(), Qt::LeftButton);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !controller.audioConvertSession()->isProcessing(); }, 60.0))
	    << "the run did not end";
	(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
	EXPECT_EQ(probedTitle(path("out/morning.wav")), "Morning Song\n");
	EXPECT_EQ(probedTitle(path("out/evening.wav")), "Evening Song\n");
}

// Typing still specifies the value, and a second opening that leaves the
// typed value as it is keeps it.
TEST_F(AudioConvertWindowEditsTests, ATypedValueIsSpecifiedAndKeptWhenLeftAlone) {
	AudioConvertWindowController& controller = windowWithTitledFiles();
	HVMetadataOutlineView& outline = openMetadataEditor(controller);
	controller.session()->setNeedsSave(false);
	const CMetadataSource& source = controller.audioConvertSession()->getMediaAssetProcessSettings().mMetadataSource;

	QLineEdit* editor = openValueEditor(outline, kWAVEInfoNameID);
	ASSERT_NE(editor, nullptr);
	QTest::keyClicks(editor, "Both Songs");
	QTest::keyClick(editor, Qt::Key_Return);
	QCoreApplication::processEvents();
	EXPECT_EQ(sEditsUTF8(source.getString(kWAVEInfoNameID)), "Both Songs");
	EXPECT_TRUE(controller.window()->isWindowModified());

	controller.session()->setNeedsSave(false);
	editor = openValueEditor(outline, kWAVEInfoNameID);
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->text(), "Both Songs");
	QTest::keyClick(editor, Qt::Key_Return);
	QCoreApplication::processEvents();
	EXPECT_EQ(sEditsUTF8(source.getString(kWAVEInfoNameID)), "Both Songs");
	EXPECT_FALSE(controller.window()->isWindowModified());
}

// A value sheet confirmed without a change writes nothing, but the metadata
// pane and the metadata editor used to announce an edit all the same, which
// marked the session as changed.
TEST_F(AudioConvertWindowEditsTests, ValueSheetsConfirmedUntouchedLeaveTheEditedMarkOff) {
	AudioConvertWindowController& controller = windowWithTitledFiles();

	// The information panel's ID3 pane for both files.
	controller.mediaAssetsOutlineView()->selectRowIndexes({0, 1}, false);
	sClickTab(*controller.tabView(), AudioConvertWindowController::kAssetInfoTab);
	MediaInfoMediaAssetsView& assetsView = *controller.mediaInfosViewController()->mediaInfoMediaAssetsView();
	QComboBox& panes = *assetsView.popUpButton();
	int target = panes.findText(QString::fromStdString(sEditsUTF8(sRegistry().getFamilyOfItem(kID3CommentsID)->mName)));
	ASSERT_GE(target, 0);
	panes.setFocus();
	while (panes.currentIndex() < target)
		QTest::keyClick(&panes, Qt::Key_Down);
	while (panes.currentIndex() > target)
		QTest::keyClick(&panes, Qt::Key_Up);
	MediaInfoMediaAssetsMetadataPaneView& pane = *assetsView.mediaInfoMediaAssetsMetadataPaneView();
	ASSERT_EQ(assetsView.shownPaneView(), &pane);
	controller.session()->setNeedsSave(false);
	HVTableView& table = *pane.tableView();
	sConfirmCommentsSheetUntouched(table, table.model()->index(pane.rowOfMetadataItem(kID3CommentsID), 1),
	                               pane.metadataUIHelper());
	EXPECT_FALSE(controller.session()->needsSave());
	EXPECT_FALSE(controller.window()->isWindowModified());

	// The settings view's metadata editor.
	HVMetadataOutlineView& outline = openMetadataEditor(controller);
	controller.session()->setNeedsSave(false);
	sConfirmCommentsSheetUntouched(outline, showItem(outline, kID3CommentsID), outline.metadataUIHelper());
	EXPECT_FALSE(
	    controller.audioConvertSession()->getMediaAssetProcessSettings().mMetadataSource.hasValue(kID3CommentsID));
	EXPECT_FALSE(controller.session()->needsSave());
	EXPECT_FALSE(controller.window()->isWindowModified());
}

// A file that the session holds already used to be added again as a second
// row, whose conversion then collided with the first one's.
TEST_F(AudioConvertWindowEditsTests, AFileAddedAgainIsNotAddedTwiceAndTheLogSaysSoOnce) {
	AudioConvertWindowController& controller = windowWithTitledFiles();
	SRecordedLog::shared().clear();
	QList<QUrl> again{QUrl::fromLocalFile(QString::fromStdString(path("Media/morning.wav")))};
	mDelegate.audioConvertWindowControllerReceivedURLs(controller, again);
	waitForImport(controller, 2);
	EXPECT_EQ(controller.audioConvertSession()->getAllMediaAssets().getCount(), 2u);
	EXPECT_EQ(controller.mediaAssetsOutlineView()->numberOfRows(), 2);
	EXPECT_EQ(controller.audioConvertSession()->getMediaAssetLibraries().getCount(), 1u);
	const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
	EXPECT_EQ(
	    std::count_if(messages.begin(), messages.end(),
	                  [](const std::string& line) { return line.find("is in the session already") != line.npos; }),
	    1);
}

} // namespace AudioConvertWindowEditsTests
