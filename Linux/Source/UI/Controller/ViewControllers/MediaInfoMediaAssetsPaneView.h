// MediaInfoMediaAssetsPaneView: the base of the panes of the media asset
// information view; one pane at a time fills the view's pane area.
#pragma once

#include "MediaInfoMediaAssetsViewMediaAssetInfo.h"

#include <QWidget>

#include <memory>
#include <vector>

class CMetadataRegistry;

using MediaAssetInfos = std::vector<std::shared_ptr<MediaInfoMediaAssetsViewMediaAssetInfo>>;

class MediaInfoMediaAssetsPaneView : public QWidget {
public:
	explicit MediaInfoMediaAssetsPaneView(QWidget* parent = nullptr) : QWidget(parent) {}
};
