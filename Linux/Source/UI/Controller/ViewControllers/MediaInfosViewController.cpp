/*
 * Chooses and hosts the view that fits the selection: setMediaInfos picks one of the views from
 * the interface file by the objects' type IDs, swaps it into the controller's layout, then hands
 * it the objects and has it refill. Later refreshes go to that view through
 * currentMediaInfosUpdated. The asset view sends reveal requests here, and they pass on to the
 * listener when one is set. The placeholder for differing values is read once, by the first
 * controller built.
 */
#include "MediaInfosViewController.h"

#include "CErrors.h"
#include "CMetadataValueProvider.h"
#include "CNotificationCenter.h"
#include "MediaInfoAudioTracksView.h"
#include "MediaInfoVideoTracksView.h"
#include "OptionWindowSupport.h"
#include "ui_MediaInfosViewController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Function-local statics, shared by all controllers and built on first use.
QString& sMultipleValues() {
	static QString sText;
	return sText;
}

bool& sMultipleValuesRead() {
	static bool sRead = false;
	return sRead;
}

CString sFourCharText(OSType type) {
	// High byte first, so the type's four characters come out in reading order, NUL-terminated.
	char text[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
	return CString(text);
}

} // namespace

const CString& MediaInfosViewController::getPreferencesWereUpdatedNotificationName() {
	static const CString sName("mediaInfosViewControllerPreferencesWereUpdatedNotification");
	return sName;
}

void MediaInfosViewController::preferencesWereUpdated() {
	CNotificationCenter::mStandard.postNotification(getPreferencesWereUpdatedNotificationName(), nullptr,
	                                                CDictionary());
}

const QString& MediaInfosViewController::multipleValues() {
	return sMultipleValues();
}

MediaInfosViewController::MediaInfosViewController(QWidget* parent)
    : mUi(std::make_unique<Ui::MediaInfosViewController>()) {
	auto* viewWidget = new QWidget(parent);
	// A parent owns the view; without one the controller does.
	if (parent == nullptr)
		mOwnedView.reset(viewWidget);
	QWidget& view = *viewWidget;
	mUi->setupUi(&view);
	setView(&view);
	// The layout starts empty; setMediaInfos below adds the chosen view to it, so it must exist
	// first.
	auto* layout = new QVBoxLayout(&view);
	layout->setContentsMargins(0, 0, 0, 0);
	sLocalizeTexts(view, MediaInfoView::strings());
	// Reveal requests from the asset view come here; the destructor clears this link.
	mUi->mediaInfoMediaAssetsView->setListener(this);
	// An empty array selects the no-selection view, so the panel never starts blank.
	setMediaInfos(CMediaInfoArray());
	addNotificationObserver(
	    getPreferencesWereUpdatedNotificationName(), nullptr,
	    [this](const CString&, const void*, const CDictionary&) { preferencesWereUpdatedNotification(); });
	if (!sMultipleValuesRead()) {
		sMultipleValues() = MediaInfoView::localizedString("multipleValues");
		sMultipleValuesRead() = true;
	}
}

MediaInfosViewController::~MediaInfosViewController() {
	// Detaches so the asset view cannot call back into a controller being destroyed.
	mUi->mediaInfoMediaAssetsView->setListener(nullptr);
}

void MediaInfosViewController::setupWithHVMetadataRegistryMetadataFamiliesDisplayOptions(
    const CMetadataRegistry* metadataRegistry, const CMetadataFamilyArray& metadataFamilies, UInt32 displayOptions) {
	mUi->mediaInfoAudioTracksView->setupWithHVMetadataRegistry(metadataRegistry);
	mUi->mediaInfoVideoTracksView->setupWithHVMetadataRegistry(metadataRegistry);
	mUi->mediaInfoMediaAssetsView->setupWithHVMetadataRegistryMetadataFamiliesDisplayOptions(
	    metadataRegistry, metadataFamilies, displayOptions);
}

void MediaInfosViewController::setMediaInfos(const CMediaInfoArray& mediaInfos) {
	MediaInfoView* chosen = nullptr;
	if (mediaInfos.isEmpty())
		chosen = mUi->mediaInfoNoSelectionView;
	else {
		// The first object's type is the reference; any other type marks the selection varied. For
		// example, audio track, audio track, asset gives the varied view.
		OSType type = mediaInfos[0]->getTypeID();
		for (CMediaInfo* mediaInfo : mediaInfos)
			if (mediaInfo->getTypeID() != type)
				chosen = mUi->mediaInfoVariedSelectionView;
		if (chosen == nullptr) {
			// Only audio tracks and media assets have their own views here; any other single type
			// is reported below.
			if (type == CMetadataValueProvider::kTypeIDAudioTrackMediaInfo)
				chosen = mUi->mediaInfoAudioTracksView;
			else if (type == CMetadataValueProvider::kTypeIDMediaAsset)
				chosen = mUi->mediaInfoMediaAssetsView;
			else {
				CReportErrorMessage(CString("Unknown media type '") + sFourCharText(type) + CString("'"),
				                    CString("showing the selected media information"));
				// Returns before touching the layout, so the previous view and its contents stay
				// shown.
				return;
			}
		}
	}
	// Swapped only when the view changes, so a new selection of the same kind reuses the shown
	// view.
	if (chosen != mCurrentMediaInfoView) {
		QLayout* layout = view()->layout();
		if (mCurrentMediaInfoView != nullptr) {
			layout->removeWidget(mCurrentMediaInfoView);
			// Hidden as well as removed, since removeWidget leaves the widget visible.
			mCurrentMediaInfoView->hide();
		}
		mCurrentMediaInfoView = chosen;
		layout->addWidget(chosen);
		chosen->show();
	}
	// Runs even when the view is unchanged, so that view takes the new objects and refills.
	chosen->setMediaInfos(mediaInfos);
	chosen->currentMediaInfosUpdated();
}

void MediaInfosViewController::currentMediaInfosUpdated() {
	if (mCurrentMediaInfoView != nullptr)
		mCurrentMediaInfoView->currentMediaInfosUpdated();
}

CDictionary MediaInfosViewController::UISettings() const {
	return CDictionary();
}

void MediaInfosViewController::setUISettings(const CDictionary& settings) {
	(void)settings;
}

void MediaInfosViewController::preferencesWereUpdatedNotification() {}

MediaInfoView* MediaInfosViewController::mediaInfoNoSelectionView() const {
	return mUi->mediaInfoNoSelectionView;
}
MediaInfoView* MediaInfosViewController::mediaInfoVariedSelectionView() const {
	return mUi->mediaInfoVariedSelectionView;
}
MediaInfoAudioTracksView* MediaInfosViewController::mediaInfoAudioTracksView() const {
	return mUi->mediaInfoAudioTracksView;
}
MediaInfoVideoTracksView* MediaInfosViewController::mediaInfoVideoTracksView() const {
	return mUi->mediaInfoVideoTracksView;
}
MediaInfoMediaAssetsView* MediaInfosViewController::mediaInfoMediaAssetsView() const {
	return mUi->mediaInfoMediaAssetsView;
}

bool MediaInfosViewController::mediaInfoMediaAssetsViewValidateRevealInFinder(MediaInfoMediaAssetsView&) {
	// Without a listener the request is refused.
	return (mListener != nullptr) && mListener->mediaInfosViewControllerValidateRevealInFinder(*this);
}

void MediaInfosViewController::mediaInfoMediaAssetsViewRevealInFinder(MediaInfoMediaAssetsView&) {
	if (mListener != nullptr)
		mListener->mediaInfosViewControllerRevealInFinder(*this);
}
