// The import progress sheet driven by a real import: sox-made files in a
// folder are imported by the engine's importer, whose progress events go to
// the sheet as a session window sends them; after each event the test notes
// what the sheet shows. Its buttons are clicked as a user would.
#include "AudioConvertAudioVideoImportProgressSheet.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "QtTestSupport.h"
#include "SImportedMediaAssets.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioConvertAudioVideoImportProgressSheetTests {

namespace {

using Lines = std::vector<std::string>;

class AudioConvertAudioVideoImportProgressSheetTest : public testing::Test {
protected:
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		mSheet = std::make_unique<AudioConvertAudioVideoImportProgressSheet>();
		mSheet->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mSheet.get()));
	}
	void TearDown() override {
		mSheet.reset();
		HVWindow::setColorRegistry(nullptr);
	}

	// What a session window does with the importer's progress events.
	void forward(CEvent& event) {
		if ((event.getID() & 0xFFFFFFFF) != CMediaAssetImporter::kProgressEventKind)
			return;
		auto* asset = static_cast<CMediaAsset*>(event.getObjectParameter(CMediaAssetImporter::kAssetParameter));
		if (asset != nullptr)
			mSheet->updateUIFromMediaAssetEvent(*asset, event);
		else
			mSheet->updateUIFromEvent(event);
		mShown.push_back(shown());
	}

	// The fields as one line: files | type | duration | codec | bits | rate
	// | channels | video fields | count.
	std::string shown() const {
		std::string line;
		bool first = true;
		for (QLabel* field :
		     {mSheet->fileFilenamesTextField(), mSheet->fileFileTypeTextField(), mSheet->fileDuration(),
		      mSheet->audioCodecTypeTextField(), mSheet->audioBitDepthTextField(), mSheet->audioSampleRateTextField(),
		      mSheet->audioChannelsTextField(), mSheet->videoCodecTypeTextField(), mSheet->videoFrameSizeTextField(),
		      mSheet->videoFramerateTextField(), mSheet->totalFilesProcessedTextField()}) {
			line += (first ? "" : " | ") + field->text().toStdString();
			first = false;
		}
		return line;
	}

	CColorRegistry mRegistry;
	std::unique_ptr<AudioConvertAudioVideoImportProgressSheet> mSheet;
	Lines mShown;
};

TEST_F(AudioConvertAudioVideoImportProgressSheetTest, StartsEmptyWithCountZeroAndThePauseButton) {
	EXPECT_EQ(shown(), " |  |  |  |  |  |  |  |  |  | 0");
	EXPECT_TRUE(mSheet->pauseButton()->isVisible());
	EXPECT_FALSE(mSheet->resumeButton()->isVisible());
}

TEST_F(AudioConvertAudioVideoImportProgressSheetTest, FillsFromTheProgressEventsOfARealImport) {
	SImportedMediaAssets media;
	media.make({"mono.wav", 1, 8000, 16, 0.05, ""});
	media.make({"Pair.L.wav", 1, 11025, 24, 0.05, ""});
	media.make({"Pair.R.wav", 1, 11025, 24, 0.05, ""});
	media.makeText("notes.txt");
	media.import([this](CEvent& event) { forward(event); });

	ASSERT_FALSE(mShown.empty());
	// The folder listing shows the importer's text with empty asset fields.
	EXPECT_EQ(mShown.front(), "Reading contents... |  |  |  |  |  |  |  |  |  | 0");
	std::string mono, pair, notes;
	for (const std::string& line : mShown) {
		if (line.rfind("mono.wav |", 0) == 0)
			mono = line;
		if (line.rfind("Pair.L.wav, Pair.R.wav |", 0) == 0)
			pair = line;
		if (line.rfind("notes.txt |", 0) == 0)
			notes = line;
	}
	// A mono file shows its track's channels; the split pair the channels
	// of a count of two files.
	EXPECT_NE(mono.find(" | WAVE | "), std::string::npos) << mono;
	EXPECT_NE(mono.find(" | None | 16 | 8.000 kHz | Mono | "), std::string::npos) << mono;
	EXPECT_NE(pair.find(" | None | 24 | 11.025 kHz | Stereo | "), std::string::npos) << pair;
	// A file that is no audio file empties the asset fields but is counted.
	EXPECT_EQ(notes.substr(0, 34), "notes.txt |  |  |  |  |  |  |  |  ") << notes;
	// The count of the last event: every file was processed.
	EXPECT_EQ(mSheet->totalFilesProcessedTextField()->text(), "4");
}

TEST_F(AudioConvertAudioVideoImportProgressSheetTest, TheDurationShowsInTheTimeUnits) {
	SImportedMediaAssets media;
	media.make({"long.wav", 1, 8000, 16, 2.0, ""});
	media.import([this](CEvent& event) { forward(event); });
	// The default units: hours, minutes and seconds.
	EXPECT_EQ(mSheet->fileDuration()->text(), "0:00:02");
}

TEST_F(AudioConvertAudioVideoImportProgressSheetTest, ButtonsRunTheirActionsAndResetShowsPauseAgain) {
	Lines actions;
	mSheet->setImportPauseAction([&] {
		actions.push_back("pause");
		mSheet->importerDidPause();
	});
	mSheet->setImportResumeAction([&] {
		actions.push_back("resume");
		mSheet->importerDidResume();
	});
	mSheet->setImportStopAction([&] { actions.push_back("stop"); });

	QTest::mouseClick(mSheet->pauseButton(), Qt::LeftButton);
	EXPECT_FALSE(mSheet->pauseButton()->isVisible());
	EXPECT_TRUE(mSheet->resumeButton()->isVisible());
	QTest::mouseClick(mSheet->resumeButton(), Qt::LeftButton);
	EXPECT_TRUE(mSheet->pauseButton()->isVisible());
	QTest::mouseClick(mSheet->pauseButton(), Qt::LeftButton);
	QTest::mouseClick(mSheet->stopButton(), Qt::LeftButton);
	mSheet->resetUI();
	EXPECT_TRUE(mSheet->pauseButton()->isVisible());
	EXPECT_FALSE(mSheet->resumeButton()->isVisible());
	EXPECT_EQ(actions, Lines({"pause", "resume", "pause", "stop"}));
}

using ScreenshotsImportSheet = AudioConvertAudioVideoImportProgressSheetTest;

TEST_F(ScreenshotsImportSheet, AfterTheLastAssetOfAnImport) {
	SImportedMediaAssets media;
	media.make({"Pair.L.wav", 1, 44100, 16, 0.05, ""});
	media.make({"Pair.R.wav", 1, 44100, 16, 0.05, ""});
	media.import([this](CEvent& event) { forward(event); });
	QImage picture = sWriteScreenshot(*mSheet, "AudioConvertAudioVideoImportProgressSheet", "imported");
	ASSERT_FALSE(picture.isNull());
	EXPECT_GT(sShareOfPixelsNear(picture, QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb(), 2), 0.3);
	EXPECT_EQ(mSheet->fileFilenamesTextField()->text(), "Pair.L.wav, Pair.R.wav");
}

} // namespace
} // namespace AudioConvertAudioVideoImportProgressSheetTests
