// The format chooser's two settings buttons with the dialogs registered: a
// click opens the chosen file type's or codec's window over the chooser's
// destination, and what the user confirms there lands in the destination,
// after which the chooser's listener is told (also after Cancel).
#include "SettingsWindowTestSupport.h"

#include "CFLACAudioCodecEncodingSettings.h"
#include "CFLACMediaFileSettings.h"
#include "FLACAudioCodecSettingsWindow.h"
#include "HVContentView.h"
#include "MediaFileFormatUIHelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace FormatChooserSettingsButtonTests {

namespace {

// The chooser's controls in a window, as an owner's interface file holds
// them.
class SChooserHost : public HVWindow {
public:
	// Each control is put into a layout on contentView, then awakeFromInterfaceFile runs, and only
	// then is each control handed to the chooser.
	SChooserHost() {
		auto* layout = new QGridLayout(contentView());
		layout->addWidget(mFileTypes, 0, 0);
		layout->addWidget(mFileTypeSettings, 0, 1);
		layout->addWidget(mCodec, 1, 0);
		layout->addWidget(mCodecSettings, 1, 1);
		layout->addWidget(mBitDepth, 2, 0);
		layout->addWidget(mSampleRate, 3, 0);
		layout->addWidget(mSampleRateText, 3, 1);
		layout->addWidget(mChannels, 4, 0);
		awakeFromInterfaceFile();
		mChooser.setFileTypePopUpButton(mFileTypes);
		mChooser.setFileTypeSettingsButton(mFileTypeSettings);
		mChooser.setCodecPopUpButton(mCodec);
		mChooser.setCodecSettingsButton(mCodecSettings);
		mChooser.setBitDepthPopUpButton(mBitDepth);
		mChooser.setSampleRatePopUpButton(mSampleRate);
		mChooser.setSampleRateTextField(mSampleRateText);
		mChooser.setChannelsPopUpButton(mChannels);
	}

	// Member initializers run before the constructor body, so the controls already exist when they
	// are laid out; until addWidget gives them a parent they have none.
	QComboBox* mFileTypes = new QComboBox;
	QPushButton* mFileTypeSettings = new QPushButton("Settings…");
	QComboBox* mCodec = new QComboBox;
	QPushButton* mCodecSettings = new QPushButton("Settings…");
	QComboBox* mBitDepth = new QComboBox;
	QPushButton* mSampleRate = new QPushButton;
	QLabel* mSampleRateText = new QLabel;
	QComboBox* mChannels = new QComboBox;
	// Declared last, so mChooser is destroyed before the base HVWindow destroys the controls it
	// refers to.
	MediaFileFormatUIHelper mChooser;
};

// Counts how often the chooser reports a change to its destination.
class SCountingListener : public MediaFileFormatUIHelperListener {
public:
	void mediaFileFormatUIHelperFileMediaInfoChanged(MediaFileFormatUIHelper&) override { mChanges++; }
	int mChanges = 0;
};

class FormatChooserSettingsButtonTests : public SSettingsWindowTest {
protected:
	void SetUp() override {
		SSettingsWindowTest::SetUp();
		// The destination is a FLAC file with the FLAC codec at 44100 Hz and 2 channels, with
		// empty codec settings.
		makeCodecDestination(sFourCharCode("FLAC"), sFourCharCode("FLAC"), 44100.0f, 2, CData());
		mHost = std::make_unique<SChooserHost>();
		mHost->mChooser.setListener(&mListener);
		// The chooser works on the fixture's mFile, so whatever a settings window confirms lands
		// there and can be read back from mFile.
		mHost->mChooser.setupWithFileMediaInfo(mFile.get(), true, true, true, true);
		mHost->show();
	}
	void TearDown() override {
		// The host is released first because its chooser holds mFile.get() and &mListener;
		// mListener is declared after mHost and would otherwise be destroyed before the chooser.
		mHost.reset();
		SSettingsWindowTest::TearDown();
	}

	std::unique_ptr<SChooserHost> mHost;
	SCountingListener mListener;
};

TEST_F(FormatChooserSettingsButtonTests, TheCodecButtonOpensTheCodecsWindowAndStoresWhatIsConfirmed) {
	ASSERT_TRUE(mHost->mCodecSettings->isEnabled());
	runWithDialog<FLACAudioCodecSettingsWindow>([&]() { QTest::mouseClick(mHost->mCodecSettings, Qt::LeftButton); },
	                                            [&](FLACAudioCodecSettingsWindow* window) {
		                                            ASSERT_NE(window, nullptr);
		                                            window->presetSlider()->setFocus();
		                                            // End moves the preset slider to its last position,
		                                            // which is collected as compression level 8.
		                                            QTest::keyClick(window->presetSlider(), Qt::Key_End);
		                                            QTest::mouseClick(window->okButton(), Qt::LeftButton);
	                                            },
	                                            true);
	CFLACAudioCodecEncodingSettings expected;
	expected.setCompressionLevel(8);
	EXPECT_EQ(CFLACAudioCodecEncodingSettings(mFile->getAudioTrackMediaInfoAtIndex(0)->getCodecSettings()), expected);
	// One OK, one change reported.
	EXPECT_EQ(mListener.mChanges, 1);
}

TEST_F(FormatChooserSettingsButtonTests, TheFileTypeButtonOpensTheTypesWindowAndCancelStillTellsTheListener) {
	ASSERT_TRUE(mHost->mFileTypeSettings->isEnabled());
	runWithDialog<MediaFileSettingsWindow>([&]() { QTest::mouseClick(mHost->mFileTypeSettings, Qt::LeftButton); },
	                                       [&](MediaFileSettingsWindow* window) {
		                                       ASSERT_NE(window, nullptr);
		                                       // The FLAC file type's settings window shows two
		                                       // extension rows.
		                                       EXPECT_EQ(window->extensionRowCount(), 2);
		                                       QTest::mouseClick(window->fileExtensionTextField(), Qt::LeftButton);
		                                       QTest::keyClicks(window->fileExtensionTextField(), "fla");
		                                       QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	                                       },
	                                       true);
	// After Cancel the file settings still match a freshly made CFLACMediaFileSettings byte for
	// byte, yet the listener was still told once.
	EXPECT_EQ(sBytes(mFile->getFileSettings()), sBytes(CFLACMediaFileSettings().getData()));
	EXPECT_EQ(mListener.mChanges, 1);

	// The same edit confirmed with OK this time: the extension "fla" is stored and the listener
	// count goes to 2.
	runWithDialog<MediaFileSettingsWindow>([&]() { QTest::mouseClick(mHost->mFileTypeSettings, Qt::LeftButton); },
	                                       [&](MediaFileSettingsWindow* window) {
		                                       ASSERT_NE(window, nullptr);
		                                       QTest::mouseClick(window->fileExtensionTextField(), Qt::LeftButton);
		                                       QTest::keyClicks(window->fileExtensionTextField(), "fla");
		                                       QTest::mouseClick(window->okButton(), Qt::LeftButton);
	                                       },
	                                       true);
	CFLACMediaFileSettings stored(mFile->getFileSettings());
	EXPECT_EQ(stored.getExtension(), CString("fla"));
	EXPECT_EQ(mListener.mChanges, 2);
}

} // namespace
} // namespace FormatChooserSettingsButtonTests
