// What the toolkit's tests share: a colour registry handed to the window
// and panel classes for the length of a test, and a recording stand-in for
// the desktop's URL opener.
#pragma once

#include "CColor.h"
#include "CColorRegistry.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "HVWorkspace.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <vector>

// The program's background grey.
inline const CColor& sWindowGrey() {
	static const CColor sColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f);
	return sColor;
}

class SColorRegistryTest : public testing::Test {
protected:
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		HVPanel::setColorRegistry(&mRegistry);
	}
	void TearDown() override {
		HVWindow::setColorRegistry(nullptr);
		HVPanel::setColorRegistry(nullptr);
	}

	CColorRegistry mRegistry;
};

// Records the URLs the controls open while it lives.
class SRecordingWorkspace {
public:
	SRecordingWorkspace() {
		mPrevious = HVWorkspace::setOpenURLProc([this](const QUrl& url) -> UInt64 {
			mOpened.push_back(url);
			return 0;
		});
	}
	~SRecordingWorkspace() { HVWorkspace::setOpenURLProc(mPrevious); }

	std::vector<QUrl> mOpened;

private:
	HVWorkspace::OpenURLProc mPrevious;
};
