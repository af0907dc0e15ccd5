/*
 * Drives the media assets view. Set-up stores the registry and families, and setMediaInfos wraps
 * each asset in a record. currentMediaInfosUpdated rebuilds the pop-up and calls
 * popUpButtonChanged, which updates and shows one of the four panes made at construction.
 * mPaneViewInfosArray holds one pane key per pop-up entry, in the same order. Typing in the
 * comment field goes through controlTextDidChangeNotification into the assets at once, keeping
 * copies of their files. writeEditedComment later writes those files and reports failures
 * together, and mIgnoreUpdate mutes the refresh during the view's own broadcast.
 */
#include "MediaInfoMediaAssetsView.h"

#include "CErrors.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFileX.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "MediaInfoMediaAssetsAudioTrackPaneView.h"
#include "MediaInfoMediaAssetsGeneralPaneView.h"
#include "MediaInfoMediaAssetsMetadataPaneView.h"
#include "MediaInfoMediaAssetsVideoTrackPaneView.h"
#include "OptionWindowSupport.h"
#include "ui_MediaInfoMediaAssetsView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Item ID under which controlTextDidChangeNotification stores the comment text in each asset.
constexpr OSType kAssetsFileCommentItemID = sFourCharCode("FlFC");

} // namespace

// The sender of the view's broadcasts.
class MediaInfoMediaAssetsView::SSender : public CEventHandler {
public:
	// Every event is refused; the object serves only as the sender identity passed to
	// postMediaAssetsUpdatedEvent.
	UInt64 handleEvent(CEvent*) override { return kEventNotHandledError; }
};

MediaInfoMediaAssetsView::MediaInfoMediaAssetsView(QWidget* parent)
    : MediaInfoView(parent), mUi(std::make_unique<Ui::MediaInfoMediaAssetsView>()),
      mSender(std::make_unique<SSender>()) {
	mUi->setupUi(this);
	// All panes share one zero-margin vertical layout, so the shown pane fills the area. They
	// start hidden, and showPane moves one at a time into the layout.
	auto* paneLayout = new QVBoxLayout(mUi->paneParentView);
	paneLayout->setContentsMargins(0, 0, 0, 0);
	mGeneralPaneView = new MediaInfoMediaAssetsGeneralPaneView(mUi->paneParentView);
	mAudioTrackPaneView = new MediaInfoMediaAssetsAudioTrackPaneView(mUi->paneParentView);
	mVideoTrackPaneView = new MediaInfoMediaAssetsVideoTrackPaneView(mUi->paneParentView);
	mMetadataPaneView = new MediaInfoMediaAssetsMetadataPaneView(mUi->paneParentView);
	for (QWidget* pane :
	     std::initializer_list<QWidget*>{mGeneralPaneView, mAudioTrackPaneView, mVideoTrackPaneView, mMetadataPaneView})
		pane->hide();
	// activated fires only on the user's choice, not on setCurrentIndex, so
	// currentMediaInfosUpdated calls popUpButtonChanged itself after rebuilding.
	connect(mUi->popUpButton, &QComboBox::activated, this, [this] { popUpButtonChanged(); });
	connect(mGeneralPaneView->revealInFinderButton(), &QPushButton::clicked, this, [this] { revealInFinder(); });
	// Only the user's changes: texts the pane sets are no edits.
	connect(mGeneralPaneView->spotlightCommentsTextField(), &QLineEdit::textEdited, this,
	        [this] { controlTextDidChangeNotification(); });
	// editingFinished (Return or loss of focus) triggers the single write of the typed comment
	// into the files.
	connect(mGeneralPaneView->spotlightCommentsTextField(), &QLineEdit::editingFinished, this,
	        [this] { writeEditedComment(); });
}

MediaInfoMediaAssetsView::~MediaInfoMediaAssetsView() {
	// A comment still pending when the view goes is written now, while the file copies are still
	// held.
	writeEditedComment();
}

void MediaInfoMediaAssetsView::setupWithHVMetadataRegistryMetadataFamiliesDisplayOptions(
    const CMetadataRegistry* metadataRegistry, const CMetadataFamilyArray& metadataFamilies, UInt32 displayOptions) {
	// Only pointers are kept: the registry and the families must stay valid for as long as the
	// view uses them.
	mHVMetadataRegistry = metadataRegistry;
	mMetadataFamilies.removeAll();
	for (const SMetadataFamily* family : metadataFamilies)
		mMetadataFamilies.add(family);
	mGeneralPaneView->setDisplayOptions(displayOptions);
}

void MediaInfoMediaAssetsView::setMediaInfos(const CMediaInfoArray& mediaInfos) {
	// Editing ends with the selection it was made in.
	writeEditedComment();
	// Each info is cast to a media asset unchecked, so every entry must be one. The new records
	// are shown only when currentMediaInfosUpdated runs.
	mMediaAssetInfosArray.clear();
	for (CMediaInfo* mediaInfo : mediaInfos)
		mMediaAssetInfosArray.push_back(
		    std::make_shared<MediaInfoMediaAssetsViewMediaAssetInfo>(static_cast<CMediaAsset*>(mediaInfo)));
}

void MediaInfoMediaAssetsView::currentMediaInfosUpdated() {
	if (mIgnoreUpdate)
		return;
	QComboBox& popUp = *mUi->popUpButton;
	// The chosen entry is remembered by its key, not its position, because the number of entries
	// before it can change.
	std::optional<UInt64> rememberedKey;
	if ((popUp.currentIndex() >= 0) && (size_t(popUp.currentIndex()) < mPaneViewInfosArray.size()))
		rememberedKey = mPaneViewInfosArray[size_t(popUp.currentIndex())];

	mAudioTrackCount = 0;
	mVideoTrackCount = 0;
	for (const auto& info : mMediaAssetInfosArray) {
		// Each record is reset before its audio track count is read. The asset with the most
		// tracks decides how many audio entries the pop-up gets.
		info->reset();
		mAudioTrackCount = std::max<UInt64>(mAudioTrackCount, info->audioTrackCount());
	}

	popUp.clear();
	mPaneViewInfosArray.clear();
	popUp.addItem(localizedString("generalPaneTitle"));
	mPaneViewInfosArray.push_back(sPaneKey(kGeneralPaneKind, 0));
	for (UInt32 index = 0; index < mAudioTrackCount; index++) {
		popUp.addItem(localizedFormat("audioTrackPaneTitleFormat", index + 1));
		mPaneViewInfosArray.push_back(sPaneKey(kAudioTrackPaneKind, index));
	}
	for (UInt32 index = 0; index < mMetadataFamilies.getCount(); index++) {
		popUp.addItem(sQString(mMetadataFamilies[index]->mName));
		mPaneViewInfosArray.push_back(sPaneKey(kMetadataPaneKind, index));
	}
	// Example: Audio Track 3 is chosen and the new assets have at most two audio tracks. Its key
	// is then gone, and the pop-up falls back to entry 0, General.
	auto found = rememberedKey.has_value()
	                 ? std::find(mPaneViewInfosArray.begin(), mPaneViewInfosArray.end(), *rememberedKey)
	                 : mPaneViewInfosArray.end();
	popUp.setCurrentIndex((found != mPaneViewInfosArray.end()) ? int(found - mPaneViewInfosArray.begin()) : 0);
	popUpButtonChanged();
}

void MediaInfoMediaAssetsView::popUpButtonChanged() {
	int entry = mUi->popUpButton->currentIndex();
	// Nothing happens while the pop-up is empty or before set-up has supplied a registry.
	if ((entry < 0) || (size_t(entry) >= mPaneViewInfosArray.size()) || (mHVMetadataRegistry == nullptr))
		return;
	UInt64 key = mPaneViewInfosArray[size_t(entry)];
	// The high 32 bits give the pane kind and the low 32 bits the track or family index, so
	// sPaneKey(kAudioTrackPaneKind, 2) splits back into the audio kind and index 2.
	OSType kind = OSType(key >> 32);
	UInt32 index = UInt32(key & 0xFFFFFFFF);
	switch (kind) {
	case kGeneralPaneKind: {
		bool enableReveal = (mListener != nullptr) && mListener->mediaInfoMediaAssetsViewValidateRevealInFinder(*this);
		mGeneralPaneView->updateWithMediaAssetInfosArrayHVMetadataRegistryEnableRevealInFinder(
		    mMediaAssetInfosArray, *mHVMetadataRegistry, enableReveal);
		// The offered comment becomes the baseline, so a keystroke is written only once the text
		// differs from what the pane showed.
		mLastComment = mGeneralPaneView->offeredComment();
		showPane(mGeneralPaneView);
		break;
	}
	case kAudioTrackPaneKind:
		mAudioTrackPaneView->updateWithMediaAssetInfosArrayAudioTrackIndex(mMediaAssetInfosArray, *mHVMetadataRegistry,
		                                                                   index);
		showPane(mAudioTrackPaneView);
		break;
	case kVideoTrackPaneKind:
		mVideoTrackPaneView->updateWithMediaAssetInfosArrayVideoTrackIndex(mMediaAssetInfosArray, *mHVMetadataRegistry,
		                                                                   index);
		showPane(mVideoTrackPaneView);
		break;
	case kMetadataPaneKind:
		// A key whose family index is beyond the families from the last set-up shows nothing and
		// leaves the previous pane in place.
		if (index >= mMetadataFamilies.getCount())
			return;
		mMetadataPaneView->updateWithMediaAssetInfosArrayHVMetadataRegistryMetadataFamily(
		    mMediaAssetInfosArray, *mHVMetadataRegistry, *mMetadataFamilies[index]);
		showPane(mMetadataPaneView);
		break;
	default:
		break;
	}
}

void MediaInfoMediaAssetsView::showPane(MediaInfoMediaAssetsPaneView* pane) {
	// Re-showing the current pane is skipped, so it is never added to the layout twice.
	if (pane == mShownPaneView)
		return;
	// The cast relies on the QVBoxLayout installed in the constructor.
	auto* layout = static_cast<QVBoxLayout*>(mUi->paneParentView->layout());
	if (mShownPaneView != nullptr) {
		layout->removeWidget(mShownPaneView);
		mShownPaneView->hide();
	}
	mShownPaneView = pane;
	layout->addWidget(pane);
	pane->show();
}

void MediaInfoMediaAssetsView::revealInFinder() {
	if (mListener != nullptr)
		mListener->mediaInfoMediaAssetsViewRevealInFinder(*this);
}

void MediaInfoMediaAssetsView::controlTextDidChangeNotification() {
	QString text = mGeneralPaneView->spotlightCommentsTextField()->text();
	// Only a change is written: the text the field offered (empty where the
	// assets' comments differ) leaves every asset's own comment alone.
	if (text == mLastComment)
		return;
	mLastComment = text;
	CString comment = sCString(text);
	CMediaAssetArray assets;
	// Each keystroke goes to the assets; the files, on disk (or gone, or on a
	// file system without user attributes), take the text when editing ends.
	mEditedCommentFiles.clear();
	mEditedComment = comment;
	for (const auto& info : mMediaAssetInfosArray) {
		CMediaAsset* asset = info->mediaAsset();
		asset->setString(kAssetsFileCommentItemID, comment);
		// The array owns the files.
		TPtrArray<CFileX*> files = asset->getFiles();
		for (CFileX* file : files)
			mEditedCommentFiles.push_back(std::make_unique<CFileX>(*file));
		assets.add(asset);
	}
	// While the flag is set, currentMediaInfosUpdated returns at once, so delivering this
	// broadcast does not rebuild the panes under the typing user.
	mIgnoreUpdate = true;
	postMediaAssetsUpdatedEvent(assets, mSender.get());
	mIgnoreUpdate = false;
}

void MediaInfoMediaAssetsView::writeEditedComment() {
	if (mEditedCommentFiles.empty())
		return;
	// Taking the list out and clearing the moved-from vector leaves it empty, so any call made
	// during or after these writes finds nothing to write.
	std::vector<std::unique_ptr<CFileX>> files = std::move(mEditedCommentFiles);
	mEditedCommentFiles.clear();
	// One report for the whole edit: the files that failed and the system's
	// reasons, each reason once.
	CString names;
	std::vector<int> reasons;
	UInt64 firstError = 0;
	for (const std::unique_ptr<CFileX>& file : files) {
		int systemError = 0;
		// setComment returns its own error code and fills in the system error number it met; a
		// zero return means the file took the comment.
		UInt64 error = file->setComment(mEditedComment, &systemError);
		if (error == 0)
			continue;
		if (firstError == 0)
			firstError = error;
		// Example: failures on files a and b give the names "a", "b". If both failed for the same
		// system reason, that reason is listed once.
		names += ((names.getLength() == 0) ? CString("\"") : CString(", \"")) + file->getName() + CString("\"");
		if (std::find(reasons.begin(), reasons.end(), systemError) == reasons.end())
			reasons.push_back(systemError);
	}
	if (firstError == 0)
		return;
	CString message;
	for (int reason : reasons) {
		// A reason of zero means no system error was given, so the description of the first error
		// code is used instead.
		CString text = (reason != 0) ? sGetErrorDescription(sMakePOSIXError(reason)) : sGetErrorDescription(firstError);
		message += ((message.getLength() == 0) ? CString() : CString("; ")) + text;
	}
	// One report covers all failures: the distinct reasons joined by semicolons, with the failing
	// file names as context.
	CReportErrorMessage(message, CString("writing the comment of ") + names);
}

// Accessors to form widgets that setupUi made children of this view.
QComboBox* MediaInfoMediaAssetsView::popUpButton() const {
	return mUi->popUpButton;
}

QWidget* MediaInfoMediaAssetsView::paneParentView() const {
	return mUi->paneParentView;
}
