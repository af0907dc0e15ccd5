// The media information panel over real imported assets: the view chosen
// for each kind of selection, the media asset information view's pop-up and
// panes with common and differing values, the comment field as a user types
// in it, and screenshots of the panel's states.
#include "CAudioTrackMediaInfo.h"
#include "CVideoTrackMediaInfo.h"
#include "HVPathControl.h"
#include "MediaInfoAudioTracksView.h"
#include "MediaInfoMediaAssetsAudioTrackPaneView.h"
#include "MediaInfoMediaAssetsGeneralPaneView.h"
#include "MediaInfoMediaAssetsMetadataPaneView.h"
#include "MediaInfosViewTestSupport.h"
#include "OptionWindowSupport.h"
#include "QtTestSupport.h"
#include "SRecordedLog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaInfosViewControllerTests {

namespace {

using Lines = std::vector<std::string>;

// The panel's own text where libraries differ.
const QString kMultipleValues = QStringLiteral("<multiple values>");
// The registry's text where values differ.
QString sPlaceholder() {
	// Per-item differences show the registry's placeholder, while differing libraries show the
	// panel's own kMultipleValues text, so the tests compare against whichever of the two applies.
	return sQString(CMetadataRegistry::mMultipleValuesPlaceholder);
}

// Adds to the shared fixture's controller, assets and helpers some shortcuts for the general pane
// and for the titles of the assets view's pop-up.
class MediaInfosViewControllerTest : public SMediaInfosTest {
protected:
	MediaInfoMediaAssetsGeneralPaneView& general() const { return *assetsView().mediaInfoMediaAssetsGeneralPaneView(); }
	// Reads every pop-up entry in index order, so a test can check both the entries and their
	// order, as the tag families after the two fixed entries.
	Lines popUpTitles() const {
		Lines titles;
		for (int i = 0; i < assetsView().popUpButton()->count(); i++)
			titles.push_back(assetsView().popUpButton()->itemText(i).toStdString());
		return titles;
	}
	std::string tagFamilyName(OSType itemID) const { return sUTF8(mRegistry->getFamilyOfItem(itemID)->mName); }
};

// Before any setMediaInfos call the controller already shows the no-selection view, and its
// multiple-values text matches kMultipleValues.
TEST_F(MediaInfosViewControllerTest, ANewControllerShowsTheNoSelectionView) {
	EXPECT_EQ(mController->currentMediaInfoView(), mController->mediaInfoNoSelectionView());
	EXPECT_TRUE(mController->mediaInfoNoSelectionView()->isVisible());
	EXPECT_EQ(MediaInfosViewController::multipleValues(), kMultipleValues);
}

// Each case builds its selection in a lambda when the case runs; the loop checks that the chosen
// view is visible and that each of the other three views is hidden.
TEST_F(MediaInfosViewControllerTest, SelectionsChooseTheirViews) {
	// The first audio track of a.wav's first file, used both on its own and next to its asset.
	CAudioTrackMediaInfo* track = mMedia.asset("a.wav")->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0);
	struct SCase {
		const char* mName;
		std::function<CMediaInfoArray()> mSelection;
		MediaInfoView* mView;
	};
	// The cases run in order on one controller, so each case also covers the switch away from the
	// previous case's view, as from the varied view back to the audio tracks view.
	const SCase cases[] = {
	    {"one asset", [&] { return CMediaInfoArray(mMedia.asset("a.wav"), false); },
	     mController->mediaInfoMediaAssetsView()},
	    {"an asset and a track",
	     [&] {
		     CMediaInfoArray infos(mMedia.asset("a.wav"), false);
		     infos.add(track);
		     return infos;
	     },
	     mController->mediaInfoVariedSelectionView()},
	    {"a track", [&] { return CMediaInfoArray(track, false); }, mController->mediaInfoAudioTracksView()},
	    {"nothing", [] { return CMediaInfoArray(); }, mController->mediaInfoNoSelectionView()},
	};
	for (const SCase& testCase : cases) {
		mController->setMediaInfos(testCase.mSelection());
		EXPECT_EQ(mController->currentMediaInfoView(), testCase.mView) << testCase.mName;
		EXPECT_TRUE(testCase.mView->isVisible()) << testCase.mName;
		// The casts give the braced list one element type, MediaInfoView*, so the loop can walk
		// the four views.
		for (MediaInfoView* other : {static_cast<MediaInfoView*>(mController->mediaInfoNoSelectionView()),
		                             mController->mediaInfoVariedSelectionView(),
		                             static_cast<MediaInfoView*>(mController->mediaInfoAudioTracksView()),
		                             static_cast<MediaInfoView*>(mController->mediaInfoMediaAssetsView())})
			if (other != testCase.mView) {
				EXPECT_FALSE(other->isVisible()) << testCase.mName;
			}
	}
}

// Moving from one single asset to another keeps the same view object and only refreshes its
// fields, here the file name.
TEST_F(MediaInfosViewControllerTest, AnotherAssetKeepsTheViewAndRefreshesIt) {
	select({"a.wav"});
	MediaInfoView* shown = mController->currentMediaInfoView();
	EXPECT_EQ(general().filenamesTextField()->text(), "a.wav");
	select({"b.wav"});
	EXPECT_EQ(mController->currentMediaInfoView(), shown);
	EXPECT_EQ(general().filenamesTextField()->text(), "b.wav");
}

TEST_F(MediaInfosViewControllerTest, VideoTracksAreAnUnknownMediaTypeAndLeaveThePanelAsItWas) {
	select({"a.wav"});
	// The log is emptied so that the count below holds only what this setMediaInfos call reports.
	SRecordedLog::shared().clear();
	CVideoTrackMediaInfo video(nullptr);
	// The video track is of no type the controller handles: it keeps the assets view and a.wav's
	// file name, and logs exactly one error that names the type code.
	mController->setMediaInfos(CMediaInfoArray(&video, false));
	EXPECT_EQ(mController->currentMediaInfoView(), mController->mediaInfoMediaAssetsView());
	EXPECT_EQ(general().filenamesTextField()->text(), "a.wav");
	ASSERT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
	EXPECT_NE(SRecordedLog::shared().mErrors[0].find("Unknown media type 'CVMI'"), std::string::npos)
	    << SRecordedLog::shared().mErrors[0];
}

// a.wav and c.wav share a sample rate and a channel count but differ in bit depth, so only the bit
// depth shows the registry's placeholder.
TEST_F(MediaInfosViewControllerTest, TwoTracksShowTheCommonRateAndThePlaceholderForTheBitDepth) {
	CMediaInfoArray tracks;
	tracks.add(mMedia.asset("a.wav")->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0));
	tracks.add(mMedia.asset("c.wav")->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0));
	mController->setMediaInfos(tracks);
	MediaInfoAudioTracksView& view = *mController->mediaInfoAudioTracksView();
	EXPECT_EQ(view.titleTextField()->text(), "Audio Tracks");
	EXPECT_EQ(view.sampleRateTextField()->text(), "8.000 kHz");
	EXPECT_EQ(view.bitDepthTextField()->text(), sPlaceholder());
	EXPECT_EQ(view.channelsTextField()->text(), "Mono");

	// With a single track the title becomes singular and the bit depth shows its own value.
	mController->setMediaInfos(CMediaInfoArray(tracks[0], false));
	EXPECT_EQ(view.titleTextField()->text(), "Audio Track");
	EXPECT_EQ(view.bitDepthTextField()->text(), "16");
}

// Whatever dictionary is passed in, the controller reports no UI settings afterwards.
TEST_F(MediaInfosViewControllerTest, UISettingsAreAlwaysEmpty) {
	CDictionary settings;
	settings.set(CString("key"), CString("value"));
	mController->setUISettings(settings);
	EXPECT_EQ(mController->UISettings().getCount(), 0u);
}

// The pop-up holds "General", "Audio Track 1" and then each tag family in the registry's by-name
// order, so it has two more entries than there are families; General is the pane shown first.
TEST_F(MediaInfosViewControllerTest, ThePopUpOffersGeneralTheAudioTrackAndEachTagFamily) {
	select({"a.wav", "b.wav"});
	Lines titles = popUpTitles();
	CMetadataFamilyArray families = mRegistry->getFamilies(kMetadataFamilyKindTag, kMetadataRegistryFlagSortByName);
	ASSERT_EQ(titles.size(), 2 + families.getCount());
	EXPECT_EQ(titles[0], "General");
	EXPECT_EQ(titles[1], "Audio Track 1");
	for (UInt32 i = 0; i < families.getCount(); i++)
		EXPECT_EQ(titles[2 + i], sUTF8(families[i]->mName));
	EXPECT_EQ(assetsView().shownPaneView(), &general());
}

// a.wav and c.wav share the comment "first", while a.wav and b.wav differ. Differing comments
// leave the field's text empty and put "<multiple values>" in its hint; differing file names show
// the registry's placeholder as text.
TEST_F(MediaInfosViewControllerTest, GeneralPaneShowsCommonValuesAndThePlaceholderWhereTheyDiffer) {
	struct SCase {
		Lines mAssets;
		std::string mFilenames, mFileType, mComment, mCommentHint;
	};
	const SCase cases[] = {
	    {{"a.wav"}, "a.wav", "WAVE", "first", ""},
	    {{"a.wav", "c.wav"}, sPlaceholder().toStdString(), "WAVE", "first", ""},
	    {{"a.wav", "b.wav"}, sPlaceholder().toStdString(), "WAVE", "", "<multiple values>"},
	};
	for (const SCase& testCase : cases) {
		select(testCase.mAssets);
		// The last asset of each case labels its failure messages.
		std::string name = testCase.mAssets.back();
		EXPECT_EQ(general().filenamesTextField()->text().toStdString(), testCase.mFilenames) << name;
		EXPECT_EQ(general().fileTypeTextField()->text().toStdString(), testCase.mFileType) << name;
		EXPECT_EQ(general().spotlightCommentsTextField()->text().toStdString(), testCase.mComment) << name;
		EXPECT_EQ(general().spotlightCommentsTextField()->placeholderText().toStdString(), testCase.mCommentHint)
		    << name;
	}
	// Every asset is in the one library: its folder shows, with the path
	// control.
	EXPECT_FALSE(general().showMediaAssetLibrary());
	// With the folder option on, the library shows as its folder's name, "Media", through the path
	// control and not through the path text field.
	EXPECT_EQ(general().libraryTextField()->text(), "Media");
	EXPECT_TRUE(general().libraryPathControl()->isVisible());
	ASSERT_FALSE(general().libraryPathControl()->pathComponentButtons().empty());
	QToolButton* last = general().libraryPathControl()->pathComponentButtons().back();
	EXPECT_EQ(last->text(), "Media");
	EXPECT_TRUE(last->isVisible());
	// A width over 10 pixels shows that the last path button was laid out with room for its text,
	// not squeezed to nothing.
	EXPECT_GT(last->width(), 10) << general().libraryPathControl()->width();
	EXPECT_FALSE(general().libraryPathTextField()->isVisible());
	EXPECT_EQ(general().libraryTitleTextField()->text(), "Folder:");
}

TEST_F(MediaInfosViewControllerTest, WithoutTheFolderOptionTheLibraryShowsByItsNames) {
	// d.wav goes into a library of its own under the Sub folder, apart from the fixture's assets.
	SImportedMediaAssets nested;
	nested.make({"Sub/d.wav", 1, 8000, 16, 0.05, ""});
	nested.import();
	// Setting the controller up again with display options 0 leaves out the folder option, so the
	// library shows under "Library:" as its path joined with "/".
	mController->setupWithHVMetadataRegistryMetadataFamiliesDisplayOptions(
	    mRegistry, mRegistry->getFamilies(kMetadataFamilyKindTag, kMetadataRegistryFlagSortByName), 0);
	CMediaAsset* asset = nested.assets()[0];
	mController->setMediaInfos(CMediaInfoArray(asset, false));
	EXPECT_TRUE(general().showMediaAssetLibrary());
	EXPECT_EQ(general().libraryTitleTextField()->text(), "Library:");
	EXPECT_EQ(general().libraryTextField()->text(),
	          sQString(asset->getMediaAssetLibrary()->getPath(nullptr, true, CString("/"))));
	EXPECT_TRUE(general().libraryTextField()->text().endsWith("Sub"))
	    << general().libraryTextField()->text().toStdString();
}

TEST_F(MediaInfosViewControllerTest, AssetsOfNoCommonLibraryShowThePlaceholderInsteadOfThePath) {
	// An asset with no library and no files. Next to a.wav it leaves the selection with no common
	// library.
	CMediaAsset loose(static_cast<CMediaAssetLibrary*>(nullptr));
	CMediaInfoArray infos(mMedia.asset("a.wav"), false);
	infos.add(&loose);
	mController->setMediaInfos(infos);
	EXPECT_EQ(general().libraryTextField()->text(), kMultipleValues);
	// With no common library, the path control is hidden and the plain path text field shows the
	// panel's multiple-values text.
	EXPECT_FALSE(general().libraryPathControl()->isVisible());
	EXPECT_TRUE(general().libraryPathTextField()->isVisible());
	EXPECT_EQ(general().libraryPathTextField()->text(), kMultipleValues);
	// The asset without files counts no tracks: the track pane leaves it out
	// and says so.
	choosePane("Audio Track 1");
	auto& pane = *assetsView().mediaInfoMediaAssetsAudioTrackPaneView();
	EXPECT_TRUE(pane.messageTextField()->isVisible());
	EXPECT_EQ(pane.messageTextField()->text(), "Not every selected file has audio track 1.");
	EXPECT_EQ(pane.sampleRateTextField()->text(), "8.000 kHz");
}

// a.wav and b.wav share a bit depth of 16 but differ in channels and sample rate; the peak value
// reads "Unknown".
TEST_F(MediaInfosViewControllerTest, AudioTrackPaneShowsTheTrackValuesOverTheAssets) {
	select({"a.wav", "b.wav"});
	choosePane("Audio Track 1");
	auto& pane = *assetsView().mediaInfoMediaAssetsAudioTrackPaneView();
	EXPECT_EQ(assetsView().shownPaneView(), &pane);
	EXPECT_FALSE(general().isVisible());
	EXPECT_FALSE(pane.messageTextField()->isVisible());
	EXPECT_EQ(pane.bitDepthTextField()->text(), "16");
	EXPECT_EQ(pane.channelsTextField()->text(), sPlaceholder());
	EXPECT_EQ(pane.sampleRateTextField()->text(), sPlaceholder());
	EXPECT_EQ(pane.peakValueTextField()->text(), "Unknown");

	// A refresh keeps the chosen entry.
	mController->currentMediaInfosUpdated();
	EXPECT_EQ(assetsView().popUpButton()->currentText(), "Audio Track 1");
	EXPECT_EQ(assetsView().shownPaneView(), &pane);
}

TEST_F(MediaInfosViewControllerTest, AnEntryThatIsGoneFallsBackToGeneral) {
	select({"a.wav"});
	choosePane("Audio Track 1");
	// The loose asset has no tracks, so its pop-up has no "Audio Track 1" entry, and the choice
	// falls back to General.
	CMediaAsset loose(static_cast<CMediaAssetLibrary*>(nullptr));
	mController->setMediaInfos(CMediaInfoArray(&loose, false));
	EXPECT_EQ(assetsView().popUpButton()->currentText(), "General");
	EXPECT_EQ(assetsView().shownPaneView(), &general());
}

TEST_F(MediaInfosViewControllerTest, RevealInFinderFollowsTheListener) {
	// The button's enabled state is read from the listener when the selection is set, so the test
	// sets the same selection again after changing the flag.
	mListener.mCanReveal = false;
	select({"a.wav"});
	EXPECT_FALSE(general().revealInFinderButton()->isEnabled());
	mListener.mCanReveal = true;
	select({"a.wav"});
	ASSERT_TRUE(general().revealInFinderButton()->isEnabled());
	QTest::mouseClick(general().revealInFinderButton(), Qt::LeftButton);
	EXPECT_EQ(mListener.mReveals, 1);
}

// The files take the comment once, when editing ends; each keystroke used to
// write every file's attribute on the main thread.
TEST_F(MediaInfosViewControllerTest, TypingACommentWritesEveryAssetAtEachKeystrokeAndTheFilesWhenEditingEnds) {
	// Each keystroke writes the text into every selected asset and broadcasts them, but the files'
	// comment attribute is written only when editing ends, on Return or on a new selection.
	select({"a.wav", "b.wav"});
	QLineEdit& field = *general().spotlightCommentsTextField();
	QTest::mouseClick(&field, Qt::LeftButton);
	QTest::keyClicks(&field, "ok");
	// One broadcast for each of the two typed characters, each naming both assets.
	EXPECT_EQ(mRecorder.mBroadcasts, Lines({"a.wav b.wav", "a.wav b.wav"}));
	EXPECT_EQ(comment("a.wav"), "ok");
	EXPECT_EQ(comment("b.wav"), "ok");
	EXPECT_EQ(fileComment("a.wav"), "first");
	EXPECT_EQ(fileComment("b.wav"), "second");
	// The panel's refresh after its own broadcast leaves the field alone.
	EXPECT_EQ(field.text(), "ok");
	EXPECT_TRUE(field.hasFocus());

	QTest::keyClick(&field, Qt::Key_Return);
	for (const char* name : {"a.wav", "b.wav"})
		EXPECT_EQ(fileComment(name), "ok") << name;
	// c.wav was not selected, so its file keeps its own comment.
	EXPECT_EQ(fileComment("c.wav"), "first");

	// Another selection ends an edit too.
	QTest::keyClicks(&field, "!");
	EXPECT_EQ(fileComment("a.wav"), "ok");
	select({"c.wav"});
	EXPECT_EQ(fileComment("a.wav"), "ok!");
	EXPECT_EQ(fileComment("b.wav"), "ok!");
}

// A file that is gone (or on a file system without user attributes) used to
// raise one report per keystroke, in the engine's words ('Core' 'Parm').
TEST_F(MediaInfosViewControllerTest, AFileThatCannotTakeTheCommentIsReportedOnceWithTheSystemsReason) {
	select({"a.wav", "b.wav"});
	// Removing b.wav's file makes the attribute write for it fail when the edit ends.
	ASSERT_EQ(::unlink(mMedia.path("b.wav").c_str()), 0);
	SRecordedLog::shared().clear();
	QLineEdit& field = *general().spotlightCommentsTextField();
	QTest::mouseClick(&field, Qt::LeftButton);
	QTest::keyClicks(&field, "three");
	// Keystrokes only change the assets, so nothing can fail and nothing is logged before editing
	// ends.
	EXPECT_TRUE(SRecordedLog::shared().mErrors.empty());
	QTest::keyClick(&field, Qt::Key_Return);
	// Leaving the field after Return ends nothing more.
	select({"c.wav"});
	// Return ends the edit, and the later selection ends nothing more, so the failure is logged
	// once. The report names b.wav with the system's reason and leaves out a.wav, whose write
	// succeeded.
	ASSERT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
	const std::string& report = SRecordedLog::shared().mErrors[0];
	EXPECT_NE(report.find("\"b.wav\""), std::string::npos) << report;
	EXPECT_NE(report.find("No such file or directory"), std::string::npos) << report;
	EXPECT_EQ(report.find("a.wav"), std::string::npos) << report;
	EXPECT_EQ(report.find("Parm"), std::string::npos) << report;
	EXPECT_EQ(fileComment("a.wav"), "three");
	EXPECT_EQ(comment("b.wav"), "three");
}

// Differing comments used to show the placeholder as the field's text, so
// that the first keystroke wrote "<multiple values>x" into every asset.
TEST_F(MediaInfosViewControllerTest, TheCommentFieldNeverStoresThePlaceholder) {
	select({"a.wav", "b.wav"});
	QLineEdit& field = *general().spotlightCommentsTextField();
	QTest::mouseClick(&field, Qt::LeftButton);
	// The field's text is empty, with the placeholder only as its hint, so End followed by "x"
	// gives exactly "x".
	QTest::keyClick(&field, Qt::Key_End);
	QTest::keyClicks(&field, "x");
	EXPECT_EQ(comment("a.wav"), "x");
	EXPECT_EQ(comment("b.wav"), "x");
	QTest::keyClick(&field, Qt::Key_Return);
	EXPECT_EQ(fileComment("b.wav"), "x");
}

// Pasting the offered text over itself used to write it into every asset
// as well.
TEST_F(MediaInfosViewControllerTest, ACommentIsWrittenOnlyWhenItDiffersFromTheOfferedOne) {
	select({"a.wav", "c.wav"});
	// Removing c.wav's comment attribute makes its file read "(none)" while the asset still offers
	// "first", so any write through to the file would show.
	ASSERT_EQ(::removexattr(mMedia.path("c.wav").c_str(), "user.xdg.comment"), 0);
	QLineEdit& field = *general().spotlightCommentsTextField();
	QTest::mouseClick(&field, Qt::LeftButton);
	QApplication::clipboard()->setText("first");
	QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
	QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
	EXPECT_EQ(field.text(), "first");
	// Pasting the offered text over itself leaves the text as it was offered, so nothing is
	// broadcast or written.
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
	EXPECT_EQ(fileComment("c.wav"), "(none)");

	// A change is written, and going back to the offered text is one too.
	QTest::keyClick(&field, Qt::Key_Backspace);
	EXPECT_EQ(comment("c.wav"), "firs");
	QTest::keyClicks(&field, "t");
	// One broadcast for the backspace and one for the "t"; the paste added none.
	EXPECT_EQ(mRecorder.mBroadcasts.size(), 2u);
	EXPECT_EQ(comment("c.wav"), "first");
	QTest::keyClick(&field, Qt::Key_Return);
	EXPECT_EQ(fileComment("c.wav"), "first");
}

using ScreenshotsMediaInfosPanel = MediaInfosViewControllerTest;

// Writes a screenshot of each state in turn, from no selection through the assets view's panes to
// the audio tracks and varied selection views; each write must return a non-null image.
TEST_F(ScreenshotsMediaInfosPanel, NoSelectionGeneralTrackAndMetadataPanes) {
	ASSERT_FALSE(sWriteScreenshot(mWindow, "MediaInfosViewController", "noSelection").isNull());
	select({"a.wav"});
	ASSERT_FALSE(sWriteScreenshot(mWindow, "MediaInfosViewController", "generalOneAsset").isNull());
	EXPECT_EQ(general().filenamesTextField()->text(), "a.wav");
	select({"a.wav", "b.wav"});
	ASSERT_FALSE(sWriteScreenshot(mWindow, "MediaInfosViewController", "generalVaried").isNull());
	choosePane("Audio Track 1");
	ASSERT_FALSE(sWriteScreenshot(mWindow, "MediaInfosViewController", "audioTrackVaried").isNull());
	const SMetadataFamily* id3 = mRegistry->getFamilyOfItem(sFourCharCode("TIT2"));
	const CMetadataItem* title = mRegistry->getItem(sFourCharCode("TIT2"));
	CMetadataValueStorageArray one;
	one.add(mMedia.asset("a.wav"));
	// Only a.wav gets a title, so the metadata pane over a.wav and b.wav shows the titles
	// differing.
	title->setValueString(CString("Morning"), one);
	choosePane(sUTF8(id3->mName).c_str());
	ASSERT_FALSE(sWriteScreenshot(mWindow, "MediaInfosViewController", "metadataVaried").isNull());
	CMediaInfoArray tracks;
	tracks.add(mMedia.asset("a.wav")->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0));
	tracks.add(mMedia.asset("c.wav")->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0));
	mController->setMediaInfos(tracks);
	ASSERT_FALSE(sWriteScreenshot(mWindow, "MediaInfosViewController", "audioTracks").isNull());
	// The first track is cast back to its track type so it can join a.wav's asset in a mixed
	// selection.
	CAudioTrackMediaInfo* track = tracks[0] ? static_cast<CAudioTrackMediaInfo*>(tracks[0]) : nullptr;
	CMediaInfoArray varied(mMedia.asset("a.wav"), false);
	varied.add(track);
	mController->setMediaInfos(varied);
	ASSERT_FALSE(sWriteScreenshot(mWindow, "MediaInfosViewController", "variedSelection").isNull());
}

} // namespace
} // namespace MediaInfosViewControllerTests
