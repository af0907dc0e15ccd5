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
#include "HVWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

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

// Settings that differ from the defaults by their naming option.
inline CMediaAssetProcessSettings sSettingsWithNaming(SInt32 namingOption) {
	CMediaAssetProcessSettings settings;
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
