// What the tests of the media information panel share: real assets imported
// from sox-made files (a.wav mono 8 kHz 16-bit with comment "first", b.wav
// stereo 44.1 kHz 16-bit with comment "second", c.wav mono 8 kHz 24-bit with
// comment "first"), a panel set up as a session window sets it up (the
// shared registry, its tag families by name, display options 1) inside a
// test window, and a recorder of the media-assets-updated broadcast that
// refreshes the panel as the window does.
#pragma once

#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "CFileMediaInfo.h"
#include "CHVMetadataRegistry.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "MediaInfoMediaAssetsView.h"
#include "MediaInfosViewController.h"
#include "SImportedMediaAssets.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records every 'AsUp' broadcast (the names of the assets' first files) and
// then runs the reaction, as the session window refreshes its panel.
class SAssetsUpdatedRecorder : public CEventHandler {
public:
	SAssetsUpdatedRecorder() {
		registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind), this);
	}
	~SAssetsUpdatedRecorder() override {
		unregisterEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind), this);
	}
	UInt64 handleEvent(CEvent* event) override {
		const auto* assets =
		    static_cast<const CMediaAssetArray*>(event->getObjectParameter(kMediaAssetArrayEventParameter));
		std::string line;
		for (CMediaAsset* asset : *assets)
			line += (line.empty() ? "" : " ") + sUTF8(asset->getFileMediaInfoAtIndex(0)->getFilename());
		mBroadcasts.push_back(line);
		if (mReaction)
			mReaction();
		return 0;
	}

	std::vector<std::string> mBroadcasts;
	std::function<void()> mReaction;
};

class SRevealListener : public MediaInfosViewControllerListener {
public:
	bool mediaInfosViewControllerValidateRevealInFinder(MediaInfosViewController&) override { return mCanReveal; }
	void mediaInfosViewControllerRevealInFinder(MediaInfosViewController&) override { mReveals++; }

	bool mCanReveal = true;
	int mReveals = 0;
};

class SMediaInfosTest : public testing::Test {
protected:
	void SetUp() override {
		mMedia.make({"a.wav", 1, 8000, 16, 0.05, "first"});
		mMedia.make({"b.wav", 2, 44100, 16, 0.05, "second"});
		mMedia.make({"c.wav", 1, 8000, 24, 0.05, "first"});
		mMedia.import();
		mRegistry = CHVMetadataRegistry::getSharedMetadataRegistry();
		mController = std::make_unique<MediaInfosViewController>();
		mController->setListener(&mListener);
		mController->setupWithHVMetadataRegistryMetadataFamiliesDisplayOptions(
		    mRegistry, mRegistry->getFamilies(kMetadataFamilyKindTag, kMetadataRegistryFlagSortByName), 1);
		auto* layout = new QVBoxLayout(&mWindow);
		layout->setContentsMargins(0, 0, 0, 0);
		layout->addWidget(mController->view());
		mWindow.resize(440, 480);
		mWindow.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
		mRecorder.mReaction = [this] { mController->currentMediaInfosUpdated(); };
	}
	void TearDown() override {
		mRecorder.mReaction = nullptr;
		mController.reset();
	}

	// Selects the assets by their files' names, as the browser hands them.
	void select(const std::vector<std::string>& names) {
		CMediaInfoArray infos;
		for (const std::string& name : names)
			infos.add(mMedia.asset(name));
		mController->setMediaInfos(infos);
	}
	MediaInfoMediaAssetsView& assetsView() const { return *mController->mediaInfoMediaAssetsView(); }
	// Chooses the pop-up entry with the title with the arrow keys, as a user
	// does.
	void choosePane(const QString& title) {
		QComboBox& popUp = *assetsView().popUpButton();
		int target = popUp.findText(title);
		ASSERT_GE(target, 0) << title.toStdString();
		popUp.setFocus();
		while (popUp.currentIndex() < target)
			QTest::keyClick(&popUp, Qt::Key_Down);
		while (popUp.currentIndex() > target)
			QTest::keyClick(&popUp, Qt::Key_Up);
	}
	std::string comment(const std::string& name) const {
		return sUTF8(mMedia.asset(name)->getString(sFourCharCode("FlFC")));
	}
	std::string fileComment(const std::string& name) const {
		char bytes[256];
		ssize_t length = ::getxattr(mMedia.path(name).c_str(), "user.xdg.comment", bytes, sizeof(bytes));
		return (length >= 0) ? std::string(bytes, size_t(length)) : std::string("(none)");
	}

	SImportedMediaAssets mMedia;
	const CHVMetadataRegistry* mRegistry = nullptr;
	SRevealListener mListener;
	QWidget mWindow;
	std::unique_ptr<MediaInfosViewController> mController;
	SAssetsUpdatedRecorder mRecorder;
};
