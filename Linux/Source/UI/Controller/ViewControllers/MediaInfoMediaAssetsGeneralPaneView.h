// MediaInfoMediaAssetsGeneralPaneView: the General pane of the media asset
// information view: the assets' library (by its names or by its folder, as
// the display options say), file names, file type, duration, bit rate, fork
// sizes, dates and the editable file comment, each common to the shown
// assets, and the Reveal in Finder button.
//
// Where the assets' comments differ, the comment field stays empty and shows
// the multiple-values text only as its grey hint, so that whatever the field
// holds is what the user typed. Main thread only.
#pragma once

#include "MediaInfoMediaAssetsPaneView.h"

#include <QString>

class HVPathControl;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class MediaInfoMediaAssetsGeneralPaneView;
}

class MediaInfoMediaAssetsGeneralPaneView : public MediaInfoMediaAssetsPaneView {
public:
	explicit MediaInfoMediaAssetsGeneralPaneView(QWidget* parent = nullptr);
	~MediaInfoMediaAssetsGeneralPaneView() override;

	// Bit 0 set: the library shows by its folder; clear: by its names.
	void setDisplayOptions(UInt32 displayOptions);
	bool showMediaAssetLibrary() const { return mShowMediaAssetLibrary; }
	// Shows the records (at least one).
	void updateWithMediaAssetInfosArrayHVMetadataRegistryEnableRevealInFinder(const MediaAssetInfos& mediaAssetInfos,
	                                                                          const CMetadataRegistry& metadataRegistry,
	                                                                          bool enableRevealInFinder);
	// The comment text the last update put in the field (empty where the
	// comments differ).
	const QString& offeredComment() const { return mOfferedComment; }

	QLabel* libraryTitleTextField() const;
	QLabel* libraryTextField() const;
	QLabel* libraryPathTitleTextField() const;
	HVPathControl* libraryPathControl() const;
	QLabel* libraryPathTextField() const;
	QLabel* filenamesTextField() const;
	QLabel* fileTypeTextField() const;
	QLabel* durationTextField() const;
	QLabel* bitrateTextField() const;
	QLabel* dataForkSizeTextField() const;
	QLabel* resourceForkSizeTextField() const;
	QLabel* creationDateTextField() const;
	QLabel* modificationDateTextField() const;
	QLineEdit* spotlightCommentsTextField() const;
	QPushButton* revealInFinderButton() const;

private:
	std::unique_ptr<Ui::MediaInfoMediaAssetsGeneralPaneView> mUi;
	bool mShowMediaAssetLibrary = true;
	QString mOfferedComment;
};
