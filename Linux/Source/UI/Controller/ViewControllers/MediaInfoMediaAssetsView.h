// MediaInfoMediaAssetsView: the panel's view of a selection of media assets.
// A pop-up chooses one pane for the pane area: General, one Audio Track pane
// per audio track position of the assets' representative files, and one
// Metadata pane per metadata family given at set-up. A Video Track pane
// exists too, but no pop-up entry leads to it (no video is imported).
//
// The General pane's comment field is editable: each change the user makes
// is written at once into every shown asset (its 'FlFC' value) and announced
// with the media-assets-updated broadcast; the view skips the refresh that
// its own broadcast causes, so the field being typed in keeps its text. The
// extended attribute user.xdg.comment of the assets' files is written once,
// when editing ends (Return, the field losing focus, another selection, the
// view going), and files that cannot take it are reported then, once, with
// the system's reason. Main thread only.
#pragma once

#include "CMetadataRegistry.h"
#include "MediaInfoMediaAssetsPaneView.h"
#include "MediaInfoView.h"

#include <memory>
#include <vector>

class CFileX;
class MediaInfoMediaAssetsAudioTrackPaneView;
class MediaInfoMediaAssetsGeneralPaneView;
class MediaInfoMediaAssetsMetadataPaneView;
class MediaInfoMediaAssetsVideoTrackPaneView;
class MediaInfoMediaAssetsView;
class QComboBox;

namespace Ui {
class MediaInfoMediaAssetsView;
}

// What the view asks of the panel; the listener is not owned.
class MediaInfoMediaAssetsViewListener {
public:
	virtual ~MediaInfoMediaAssetsViewListener() = default;
	virtual bool mediaInfoMediaAssetsViewValidateRevealInFinder(MediaInfoMediaAssetsView& view) = 0;
	virtual void mediaInfoMediaAssetsViewRevealInFinder(MediaInfoMediaAssetsView& view) = 0;
};

class MediaInfoMediaAssetsView : public MediaInfoView {
public:
	// The high word of a pane key; the low word is the track or family index.
	static constexpr OSType kGeneralPaneKind = sFourCharCode("Gene");
	static constexpr OSType kAudioTrackPaneKind = sFourCharCode("Audi");
	static constexpr OSType kVideoTrackPaneKind = sFourCharCode("Vide");
	static constexpr OSType kMetadataPaneKind = sFourCharCode("Meta");
	static constexpr UInt64 sPaneKey(OSType kind, UInt32 index) { return (UInt64(kind) << 32) | index; }

	explicit MediaInfoMediaAssetsView(QWidget* parent = nullptr);
	~MediaInfoMediaAssetsView() override;

	// The registry (not owned) and a copy of the families; the display
	// options go to the General pane.
	void setupWithHVMetadataRegistryMetadataFamiliesDisplayOptions(const CMetadataRegistry* metadataRegistry,
	                                                               const CMetadataFamilyArray& metadataFamilies,
	                                                               UInt32 displayOptions);
	// One record per asset (the infos are media assets); shown by the next
	// currentMediaInfosUpdated.
	void setMediaInfos(const CMediaInfoArray& mediaInfos) override;
	// Rebuilds the pop-up, keeping the chosen entry when it still exists,
	// and shows the chosen pane; nothing while the view announces its own
	// comment change.
	void currentMediaInfosUpdated() override;
	// Shows the pane of the chosen pop-up entry.
	void popUpButtonChanged();
	void revealInFinder();
	// The comment field's text changed by the user.
	void controlTextDidChangeNotification();
	// Writes the comment edited since the last write into the files of the
	// assets it went to; nothing when there is none.
	void writeEditedComment();

	MediaInfoMediaAssetsViewListener* listener() const { return mListener; }
	void setListener(MediaInfoMediaAssetsViewListener* listener) { mListener = listener; }

	const std::vector<UInt64>& paneViewInfosArray() const { return mPaneViewInfosArray; }
	const MediaAssetInfos& mediaAssetInfosArray() const { return mMediaAssetInfosArray; }
	// The pane in the pane area, or null.
	MediaInfoMediaAssetsPaneView* shownPaneView() const { return mShownPaneView; }
	QComboBox* popUpButton() const;
	QWidget* paneParentView() const;
	MediaInfoMediaAssetsGeneralPaneView* mediaInfoMediaAssetsGeneralPaneView() const { return mGeneralPaneView; }
	MediaInfoMediaAssetsAudioTrackPaneView* mediaInfoMediaAssetsAudioTrackPaneView() const {
		return mAudioTrackPaneView;
	}
	MediaInfoMediaAssetsVideoTrackPaneView* mediaInfoMediaAssetsVideoTrackPaneView() const {
		return mVideoTrackPaneView;
	}
	MediaInfoMediaAssetsMetadataPaneView* mediaInfoMediaAssetsMetadataPaneView() const { return mMetadataPaneView; }

private:
	class SSender;
	void showPane(MediaInfoMediaAssetsPaneView* pane);

	std::unique_ptr<Ui::MediaInfoMediaAssetsView> mUi;
	std::unique_ptr<SSender> mSender;
	bool mIgnoreUpdate = false;
	const CMetadataRegistry* mHVMetadataRegistry = nullptr;
	MediaInfoMediaAssetsViewListener* mListener = nullptr;
	MediaAssetInfos mMediaAssetInfosArray;
	std::vector<UInt64> mPaneViewInfosArray;
	UInt64 mAudioTrackCount = 0;
	UInt64 mVideoTrackCount = 0;
	CMetadataFamilyArray mMetadataFamilies;
	MediaInfoMediaAssetsGeneralPaneView* mGeneralPaneView = nullptr;
	MediaInfoMediaAssetsAudioTrackPaneView* mAudioTrackPaneView = nullptr;
	MediaInfoMediaAssetsVideoTrackPaneView* mVideoTrackPaneView = nullptr;
	MediaInfoMediaAssetsMetadataPaneView* mMetadataPaneView = nullptr;
	MediaInfoMediaAssetsPaneView* mShownPaneView = nullptr;
	// The comment the assets hold from the field: the offered one until the
	// user changes it.
	QString mLastComment;
	// The files of the assets that took an edited comment not yet written
	// to them (copies: the assets may go before editing ends).
	std::vector<std::unique_ptr<CFileX>> mEditedCommentFiles;
	CString mEditedComment;
};
