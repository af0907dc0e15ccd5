// What the tests of the preset sheets and the droplet builder share: the
// window colour for the windows, an empty preset list at the start of each
// test, presets made with given names and settings, the names the stored
// preference holds, and answering the next alert by a click on its button.
#pragma once

#include "CArrayX.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CPreferencesX.h"
#include "HVContentView.h"
#include "HVPopUpButton.h"
#include "HVWindow.h"
#include "MediaAssetProcessSettingsPresetsUIHelper.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <string>
#include <vector>

inline std::string sPresetUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

inline CString sPresetCString(const std::string& text) {
	return CString(text.c_str(), SInt32(text.size()), CString::kEncodingUTF8);
}

// The names of the list, in its order.
inline std::vector<std::string> sPresetNames() {
	std::vector<std::string> names;
	for (UInt32 index = 0; index < CMediaAssetProcessSettingsPreset::getPresetCount(); index++)
		names.push_back(sPresetUTF8(CMediaAssetProcessSettingsPreset::getPresetAtIndex(index)->getName()));
	return names;
}

// The names the preference holds, in stored order.
inline std::vector<std::string> sStoredPresetNames() {
	std::vector<std::string> names;
	CArrayX stored = CPreferencesX::getArrayX(kMediaAssetProcessSettingsPresetsPref);
	for (UInt32 index = 0; index < stored.getCount(); index++)
		names.push_back(sPresetUTF8(stored.getDictionaryAtIndex(index).getString(CString("name"))));
	return names;
}

inline CMediaAssetProcessSettingsPreset* sMakePreset(const std::string& name,
                                                     const CMediaAssetProcessSettings& settings) {
	CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::createPreset();
	preset->setSettings(settings);
	preset->setName(sPresetCString(name));
	return preset;
}

// Settings that write WAVE files (a type the media engine writes, once it is
// started) with the naming option.
inline CMediaAssetProcessSettings sSettingsWithNaming(SInt32 namingOption) {
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.setFileTypeID(sFourCharCode("WAVE"));
	settings.mNamingOption = namingOption;
	return settings;
}

// Clicks the button of that title in the next alert that shows, from the
// event loop the alert runs.
inline void sAnswerNextAlert(const QString& buttonTitle, bool* answered) {
	auto* timer = new QTimer;
	timer->setInterval(10);
	QObject::connect(timer, &QTimer::timeout, [timer, buttonTitle, answered] {
		auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
		if (alert == nullptr)
			return;
		for (QAbstractButton* button : alert->buttons()) {
			if (button->text() == buttonTitle) {
				timer->stop();
				timer->deleteLater();
				*answered = true;
				QTest::mouseClick(button, Qt::LeftButton);
				return;
			}
		}
	});
	timer->start();
}

// A window holding the helper's widgets as the settings view holds them.
class SPresetsWindow : public HVWindow, public MediaAssetProcessSettingsPresetsUIHelperListener {
public:
	SPresetsWindow() {
		auto* layout = new QVBoxLayout(contentView());
		auto* top = new QHBoxLayout;
		mPresetPopUp = new HVPopUpButton;
		mPresetActionPopUp = new HVPopUpButton;
		top->addWidget(mPresetPopUp, 1);
		top->addWidget(mPresetActionPopUp);
		layout->addLayout(top);
		mNamingPopUp = new HVPopUpButton;
		layout->addWidget(mNamingPopUp);
		auto* openWith = new QHBoxLayout;
		mOpenWithCheckBox = new QCheckBox;
		mOpenWithPopUp = new HVPopUpButton;
		openWith->addWidget(mOpenWithCheckBox);
		openWith->addWidget(mOpenWithPopUp, 1);
		layout->addLayout(openWith);
		layout->addStretch();
		// As an interface file would size it.
		contentView()->resize(460, 180);
		awakeFromInterfaceFile();
		mHelper.setup(this, mPresetPopUp, mPresetActionPopUp, mNamingPopUp, mOpenWithCheckBox, mOpenWithPopUp);
		mHelper.setListener(this);
	}

	void presetsUIHelperDidApplyPreset(MediaAssetProcessSettingsPresetsUIHelper&) override { mAppliedCount++; }

	std::vector<std::string> presetItems() const {
		std::vector<std::string> titles;
		for (int index = 0; index < mPresetPopUp->numberOfItems(); index++)
			titles.push_back(mPresetPopUp->itemAtIndex(index)->text().toStdString());
		return titles;
	}
	std::vector<std::string> updateItems() const {
		std::vector<std::string> titles;
		for (QAction* item : mHelper.updatePresetMenu()->actions())
			titles.push_back(item->text().toStdString());
		return titles;
	}

	MediaAssetProcessSettingsPresetsUIHelper mHelper;
	HVPopUpButton* mPresetPopUp = nullptr;
	HVPopUpButton* mPresetActionPopUp = nullptr;
	HVPopUpButton* mNamingPopUp = nullptr;
	QCheckBox* mOpenWithCheckBox = nullptr;
	HVPopUpButton* mOpenWithPopUp = nullptr;
	int mAppliedCount = 0;
};

class SPresetsTest : public testing::Test {
protected:
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		while (CMediaAssetProcessSettingsPreset::getPresetCount() > 0)
			CMediaAssetProcessSettingsPreset::removePresetAtIndex(0);
	}
	void TearDown() override {
		while (CMediaAssetProcessSettingsPreset::getPresetCount() > 0)
			CMediaAssetProcessSettingsPreset::removePresetAtIndex(0);
		HVWindow::setColorRegistry(nullptr);
	}

	CColorRegistry mRegistry;
};
