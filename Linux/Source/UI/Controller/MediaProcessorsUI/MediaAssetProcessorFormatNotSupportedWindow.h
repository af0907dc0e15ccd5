// MediaAssetProcessorFormatNotSupportedWindow: the sheet the batch processor
// shows when its destination format cannot be written for an asset. It
// shows the source's format beside the destination format that failed and
// lets the user correct the destination in place with a format chooser;
// OK ends the sheet with 1 (go on with the corrected format), Skip with 100
// (leave the asset out).
#pragma once

#include "PlatformDefinitions.h"

#include <QDialog>

#include <memory>

class CFileMediaInfo;
class CMediaAsset;
class CMediaAssetProcessor;
class MediaFileFormatUIHelper;
class QLabel;
class QPushButton;
struct SMediaAssetProcessorUIObjects;

namespace Ui {
class MediaAssetProcessorFormatNotSupportedWindow;
}

class MediaAssetProcessorFormatNotSupportedWindow : public QDialog {
public:
	static constexpr int kOKReturnCode = 1;
	static constexpr int kSkipReturnCode = 100;

	// Built from its interface file "MediaAssetProcessorFormatNotSupportedWindow".
	explicit MediaAssetProcessorFormatNotSupportedWindow(QWidget* parent = nullptr);
	~MediaAssetProcessorFormatNotSupportedWindow() override;

	// The processor that asked and its interface objects (neither owned).
	CMediaAssetProcessor* mediaAssetProcessor() const { return mMediaAssetProcessor; }
	void setMediaAssetProcessor(CMediaAssetProcessor* processor) { mMediaAssetProcessor = processor; }
	SMediaAssetProcessorUIObjects* uiInfo() const { return mUIInfo; }
	void setUiInfo(SMediaAssetProcessorUIObjects* uiInfo) { mUIInfo = uiInfo; }

	// Fills both columns and sets the chooser up on the destination, which
	// must outlive the sheet: the user must pick concrete values, and the
	// pull-up and pull-down rates are offered. Edits change the destination.
	void updateUIWithSourceAsset(const CMediaAsset& sourceAsset, CFileMediaInfo& destFileMediaInfo);

	QLabel* mSourceFileTypeTextField() const;
	QLabel* mSourceCodecTypeTextField() const;
	QLabel* mSourceBitDepthTextField() const;
	QLabel* mSourceSampleRateTextField() const;
	QLabel* mSourceChannelsTextField() const;
	QLabel* mUnsupportedFileTypeTextField() const;
	QLabel* mUnsupportedCodecTypeTextField() const;
	QLabel* mUnsupportedBitDepthTextField() const;
	QLabel* mUnsupportedSampleRateTextField() const;
	QLabel* mUnsupportedChannelsTextField() const;
	MediaFileFormatUIHelper* mMediaFileFormatUIHelper() const { return mFormatHelper.get(); }
	QPushButton* okButton() const;
	QPushButton* skipButton() const;

	// End the sheet with kOKReturnCode or kSkipReturnCode.
	void ok();
	void skip();

private:
	std::unique_ptr<Ui::MediaAssetProcessorFormatNotSupportedWindow> mUi;
	std::unique_ptr<MediaFileFormatUIHelper> mFormatHelper;
	CMediaAssetProcessor* mMediaAssetProcessor = nullptr;
	SMediaAssetProcessorUIObjects* mUIInfo = nullptr;
};
