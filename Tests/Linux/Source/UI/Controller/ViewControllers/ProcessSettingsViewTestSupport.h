// What the tests of the processing settings view share: the media engine
// started once, a window holding the view bound to a real settings record, a
// listener that records the item codes, and a user's clicks on buttons, on
// pop-up items and on combo box items.
#pragma once

#include "CColor.h"
#include "CColorRegistry.h"
#include "CHVMetadataRegistry.h"
#include "CMediaAssetProcessSettings.h"
#include "HVContentView.h"
#include "HVPopUpButton.h"
#include "HVWindow.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "MediaEngineStartUp.h"
#include "PlatformAudioCodecRegistrations.h"

#include "SWidgetClicks.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <ostream>
#include <vector>

inline QString sQ(const CString& text) {
	return QString::fromUtf8(text.getCString(CString::kEncodingUTF8).getChars());
}

inline void sStartProcessSettingsEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sStartMediaEngine();
		return true;
	}();
	(void)sStarted;
}

class SItemRecorder : public MediaAssetProcessSettingsViewControllerListener {
public:
	void mediaAssetProcessSettingsViewControllerItemChanged(MediaAssetProcessSettingsViewController&,
	                                                        UInt32 item) override {
		mItems.push_back(item);
	}
	std::vector<UInt32> mItems;
};

// Clicks the pop-up button, which opens its menu, then clicks the item with
// the title; false when the menu has no such item.
inline bool sChoosePopUpItem(HVPopUpButton& button, const QString& title) {
	bool found = false;
	QTimer::singleShot(0, [&]() {
		QMenu& menu = button.popUpMenu();
		for (QAction* item : menu.actions()) {
			if (!item->isSeparator() && (item->text() == title)) {
				found = true;
				QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
				break;
			}
		}
		for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
		     popup = QApplication::activePopupWidget())
			popup->close();
	});
	QTest::mouseClick(&button, Qt::LeftButton);
	return found;
}

class SProcessSettingsViewTest : public testing::Test {
protected:
	void SetUp() override {
		sStartProcessSettingsEngine();
		HVWindow::setColorRegistry(&mColorRegistry);
		mColorRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                        CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		mSettings = std::make_unique<CMediaAssetProcessSettings>();
		makeView(1);
	}
	void TearDown() override {
		mController.reset();
		mWindow.reset();
		HVWindow::setColorRegistry(nullptr);
	}

	void makeView(UInt32 options) {
		mController.reset();
		mWindow = std::make_unique<HVWindow>();
		mController = std::make_unique<MediaAssetProcessSettingsViewController>();
		auto* layout = new QVBoxLayout(mWindow->contentView());
		layout->addWidget(mController->view());
		mController->setup(mSettings.get(), CHVMetadataRegistry::getSharedMetadataRegistry(), options);
		mController->setListener(&mRecorder);
		mWindow->resize(640, 520);
		mWindow->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
	}
	const MediaAssetProcessSettingsViewController::SControls& controls() const { return mController->controls(); }
	// Clicks the tab with the identifier in the tab bar.
	void selectTab(const QString& identifier) {
		QTabWidget* tabs = controls().mMainTabView;
		for (int index = 0; index < tabs->count(); index++) {
			if (tabs->widget(index)->objectName() == identifier) {
				QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
				return;
			}
		}
		ADD_FAILURE() << "no tab " << identifier.toStdString();
	}
	template <class W>
	W* child(const char* name) const {
		W* widget = mController->view()->findChild<W*>(name);
		if (widget == nullptr)
			for (const char* tab : {"generalPro", "portion", "audioPro", "plugins"})
				if ((widget == nullptr) && (mController->removedTab(tab) != nullptr))
					widget = mController->removedTab(tab)->findChild<W*>(name);
		return widget;
	}

	CColorRegistry mColorRegistry;
	std::unique_ptr<CMediaAssetProcessSettings> mSettings;
	std::unique_ptr<HVWindow> mWindow;
	std::unique_ptr<MediaAssetProcessSettingsViewController> mController;
	SItemRecorder mRecorder;
};
