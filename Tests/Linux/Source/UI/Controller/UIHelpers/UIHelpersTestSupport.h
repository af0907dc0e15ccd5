// What the tests of the interface helpers share: a colour registry for the
// windows, real metadata objects (two assets of no library and a metadata
// source) and a recorder of the media-assets-updated broadcast.
#pragma once

#include "CColor.h"
#include "CColorRegistry.h"
#include "CData.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMetadataSource.h"
#include "HVWindow.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <memory>
#include <vector>

// Records every 'AsUp' broadcast it receives: the assets of each.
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
		mBroadcasts.emplace_back();
		for (CMediaAsset* asset : *assets)
			mBroadcasts.back().push_back(asset);
		return 0;
	}

	std::vector<std::vector<const CMediaAsset*>> mBroadcasts;
};

// A picture of one colour encoded in the format ("JPEG", "PNG").
inline CData sEncodedPicture(QColor colour, const char* format, QSize size = QSize(24, 16)) {
	QImage image(size, QImage::Format_RGB32);
	image.fill(colour);
	QByteArray bytes;
	QBuffer buffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, format, 100);
	return CData(bytes.constData(), UInt32(bytes.size()));
}

inline QImage sDecodedPicture(const CData& data) {
	return QImage::fromData(QByteArray(reinterpret_cast<const char*>(data.getBytes()), qsizetype(data.getLength())));
}

class SUIHelpersTest : public testing::Test {
protected:
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
	}
	void TearDown() override { HVWindow::setColorRegistry(nullptr); }

	// The objects in the order assets, then the source.
	CMetadataValueStorageArray storages() {
		CMetadataValueStorageArray storages;
		storages.add(mFirstAsset.get()).add(mSecondAsset.get()).add(&mSource);
		return storages;
	}

	CColorRegistry mRegistry;
	std::unique_ptr<CMediaAsset> mFirstAsset = std::make_unique<CMediaAsset>(nullptr);
	std::unique_ptr<CMediaAsset> mSecondAsset = std::make_unique<CMediaAsset>(nullptr);
	CMetadataSource mSource;
	SAssetsUpdatedRecorder mRecorder;
};
