// What the chooser's tests share: the media engine started once, a host
// window holding the chooser's controls as an owner's interface file does,
// a recording listener, and clicks on combo box items and menu items.
#pragma once

#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CFileMediaInfo.h"
#include "CMediaFileRegistry.h"
#include "HVContentView.h"
#include "HVWindow.h"
#include "MediaEngineStartUp.h"
#include "MediaFileFormatUIHelper.h"
#include "PlatformAudioCodecRegistrations.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* stream) {
	*stream << '"' << text.toStdString() << '"';
}

inline QString sQ(const CString& text) {
	return QString::fromUtf8(text.getCString(CString::kEncodingUTF8).getChars());
}

// The name of a write type the tests add, which offers no codec.
inline const QString kNoCodecsTypeName = QStringLiteral("Zz No Codecs");

// The codecs, the file types and one write type without codecs, once per
// process.
inline void sStartChooserEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sStartMediaEngine();
		(void)CMediaFileRegistry::registerWriteFile(sFourCharCode("zzNC"), CString("Zz No Codecs"), nullptr, nullptr,
		                                            nullptr);
		return true;
	}();
	(void)sStarted;
}

// The controls of a format chooser, laid out as an owner lays them out.
class SFormatChooserHost : public HVWindow {
public:
	SFormatChooserHost() {
		auto* layout = new QGridLayout(contentView());
		mFileTypes = new QComboBox;
		mFileTypeSettings = new QPushButton("Settings…");
		mCodec = new QComboBox;
		mCodecSettings = new QPushButton("Settings…");
		mBitDepth = new QComboBox;
		mSampleRate = new QPushButton;
		mSampleRateText = new QLabel;
		mChannels = new QComboBox;
		layout->addWidget(new QLabel("File type:"), 0, 0);
		layout->addWidget(mFileTypes, 0, 1);
		layout->addWidget(mFileTypeSettings, 0, 2);
		layout->addWidget(new QLabel("Codec:"), 1, 0);
		layout->addWidget(mCodec, 1, 1);
		layout->addWidget(mCodecSettings, 1, 2);
		layout->addWidget(new QLabel("Bit depth:"), 2, 0);
		layout->addWidget(mBitDepth, 2, 1);
		layout->addWidget(new QLabel("Sample rate:"), 3, 0);
		layout->addWidget(mSampleRate, 3, 1);
		layout->addWidget(mSampleRateText, 3, 2);
		layout->addWidget(new QLabel("Channels:"), 4, 0);
		layout->addWidget(mChannels, 4, 1);
		resize(460, 200);
		awakeFromInterfaceFile();
	}

	void connect(MediaFileFormatUIHelper& chooser) {
		chooser.setFileTypePopUpButton(mFileTypes);
		chooser.setFileTypeSettingsButton(mFileTypeSettings);
		chooser.setCodecPopUpButton(mCodec);
		chooser.setCodecSettingsButton(mCodecSettings);
		chooser.setBitDepthPopUpButton(mBitDepth);
		chooser.setSampleRatePopUpButton(mSampleRate);
		chooser.setSampleRateTextField(mSampleRateText);
		chooser.setChannelsPopUpButton(mChannels);
	}

	QComboBox* mFileTypes;
	QPushButton* mFileTypeSettings;
	QComboBox* mCodec;
	QPushButton* mCodecSettings;
	QComboBox* mBitDepth;
	QPushButton* mSampleRate;
	QLabel* mSampleRateText;
	QComboBox* mChannels;
};

class SRecordingChooserListener : public MediaFileFormatUIHelperListener {
public:
	void mediaFileFormatUIHelperFileMediaInfoChanged(MediaFileFormatUIHelper&) override { mChanges++; }
	int mChanges = 0;
};

class SFormatChooserTest : public testing::Test {
protected:
	static void SetUpTestSuite() { sStartChooserEngine(); }
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
	}
	void TearDown() override {
		mChooser.reset();
		mHost.reset();
		mFile.reset();
		HVWindow::setColorRegistry(nullptr);
	}

	void makeHost() {
		mChooser.reset();
		mHost = std::make_unique<SFormatChooserHost>();
		mChooser = std::make_unique<MediaFileFormatUIHelper>();
		mHost->connect(*mChooser);
		mChooser->setListener(&mListener);
		mHost->show();
	}

	// A destination with one audio track of the values, shown by a new
	// chooser with all four allow flags set as given.
	void setupChooser(OSType fileType, OSType codec, UInt8 bits, Float32 sampleRate, UInt16 channels, bool allow,
	                  const std::function<void(CAudioTrackMediaInfo&)>& adjust = nullptr) {
		makeHost();
		mFile = std::make_unique<CFileMediaInfo>(nullptr);
		mFile->setFileTypeID(fileType);
		mTrack = mFile->newAudioTrackMediaInfo();
		mTrack->setCodecTypeID(codec);
		mTrack->setBitDepth(bits);
		mTrack->setSampleRate(sampleRate);
		mTrack->setChannels(channels);
		if (adjust)
			adjust(*mTrack);
		mChooser->setupWithFileMediaInfo(mFile.get(), allow, allow, allow, allow);
		mTrack = mFile->getAudioTrackMediaInfoAtIndex(0);
	}

	CColorRegistry mRegistry;
	std::unique_ptr<SFormatChooserHost> mHost;
	std::unique_ptr<MediaFileFormatUIHelper> mChooser;
	std::unique_ptr<CFileMediaInfo> mFile;
	CAudioTrackMediaInfo* mTrack = nullptr;
	SRecordingChooserListener mListener;
};

using ScreenshotsFormatChooser = SFormatChooserTest;

inline std::vector<QString> sComboTexts(const QComboBox& popUpButton) {
	std::vector<QString> texts;
	for (int index = 0; index < popUpButton.count(); index++)
		texts.push_back(popUpButton.itemText(index));
	return texts;
}

// The titles of the menu's items and submenus, without separators.
inline std::vector<QString> sMenuTexts(const QMenu& menu) {
	std::vector<QString> texts;
	for (QAction* item : menu.actions())
		if (!item->isSeparator())
			texts.push_back(item->text());
	return texts;
}

// Opens the combo box from the keyboard and clicks the item in its list. (A
// list opened by a mouse press ignores a release that follows within the
// double-click interval, as the click of a test does.)
inline void sChooseComboItem(QComboBox& popUpButton, int index) {
	ASSERT_GE(index, 0);
	popUpButton.setFocus();
	QTest::keyClick(&popUpButton, Qt::Key_Space);
	QAbstractItemView* view = popUpButton.view();
	ASSERT_TRUE(view->isVisible());
	QRect rect = view->visualRect(popUpButton.model()->index(index, 0));
	// An item wider than a narrow list is clicked inside the list.
	QPoint point(std::min(rect.center().x(), view->viewport()->width() / 2), rect.center().y());
	QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
	if (view->isVisible())
		popUpButton.hidePopup();
}

inline QAction* sFindMenuItem(const QMenu& menu, const QString& title) {
	for (QAction* item : menu.actions())
		if (!item->isSeparator() && (item->text() == title))
			return item;
	return nullptr;
}

// Clicks the button, which opens its menu, then clicks the items along the
// path of titles (a submenu's title opens it).
inline void sChooseMenuItem(QPushButton& button, const std::vector<QString>& path) {
	bool found = true;
	QTimer::singleShot(0, [&]() {
		QMenu* menu = button.menu();
		for (const QString& title : path) {
			QAction* item = sFindMenuItem(*menu, title);
			if (item == nullptr) {
				found = false;
				menu->close();
				break;
			}
			QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
			if (item->menu() != nullptr) {
				QMenu* submenu = item->menu();
				if (!submenu->isVisible())
					submenu->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
				menu = submenu;
			}
		}
		for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
		     popup = QApplication::activePopupWidget())
			popup->close();
	});
	QTest::mouseClick(&button, Qt::LeftButton);
	EXPECT_TRUE(found) << "no menu item along the path";
}
