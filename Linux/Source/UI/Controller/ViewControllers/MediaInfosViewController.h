// MediaInfosViewController: runs the media information panel of a session
// window. The window hands it the media information objects of the rows
// selected in its browser; the controller shows the one view that fits,
// filling its own view: a fixed view for no selection, a fixed view for rows
// of different kinds, the audio tracks view for audio tracks, or the media
// asset information view for media assets. A selection of any other kind is
// reported as an error and leaves the panel as it was. The asset view's
// Reveal in Finder requests go on to the listener.
//
// The view is built from the interface file of the same name; texts come
// from the strings table "MediaInfosView". Main thread only.
#pragma once

#include "AKTViewController.h"
#include "CDictionary.h"
#include "CMetadataRegistry.h"
#include "MediaInfoMediaAssetsView.h"
#include "MediaInfoView.h"

#include <memory>

class MediaInfoAudioTracksView;
class MediaInfoVideoTracksView;
class MediaInfosViewController;

namespace Ui {
class MediaInfosViewController;
}

// What the panel asks of its window; the listener is not owned.
class MediaInfosViewControllerListener {
public:
	virtual ~MediaInfosViewControllerListener() = default;
	// Whether Reveal in Finder is possible for the window's selection now.
	virtual bool mediaInfosViewControllerValidateRevealInFinder(MediaInfosViewController& controller) = 0;
	virtual void mediaInfosViewControllerRevealInFinder(MediaInfosViewController& controller) = 0;
};

class MediaInfosViewController : public AKTViewController, public MediaInfoMediaAssetsViewListener {
public:
	// "mediaInfosViewControllerPreferencesWereUpdatedNotification".
	static const CString& getPreferencesWereUpdatedNotificationName();
	// Posts that notification (no sender) on the shared centre.
	static void preferencesWereUpdated();
	// The localized "multipleValues", read when the first controller is made.
	static const QString& multipleValues();

	// Builds the view and shows the no-selection view.
	explicit MediaInfosViewController(QWidget* parent = nullptr);
	~MediaInfosViewController() override;

	// The registry (not owned) for the track views, and the registry, a copy
	// of the families and the display options for the asset view.
	void setupWithHVMetadataRegistryMetadataFamiliesDisplayOptions(const CMetadataRegistry* metadataRegistry,
	                                                               const CMetadataFamilyArray& metadataFamilies,
	                                                               UInt32 displayOptions);
	// Chooses the view for the selection and shows it.
	void setMediaInfos(const CMediaInfoArray& mediaInfos);
	// The shown view refreshes its contents.
	void currentMediaInfosUpdated();

	// Always empty; the panel keeps no view state.
	CDictionary UISettings() const;
	void setUISettings(const CDictionary& settings);
	void preferencesWereUpdatedNotification();

	MediaInfosViewControllerListener* listener() const { return mListener; }
	void setListener(MediaInfosViewControllerListener* listener) { mListener = listener; }

	MediaInfoView* mediaInfoNoSelectionView() const;
	MediaInfoView* mediaInfoVariedSelectionView() const;
	MediaInfoAudioTracksView* mediaInfoAudioTracksView() const;
	MediaInfoVideoTracksView* mediaInfoVideoTracksView() const;
	MediaInfoMediaAssetsView* mediaInfoMediaAssetsView() const;
	MediaInfoView* currentMediaInfoView() const { return mCurrentMediaInfoView; }

	// MediaInfoMediaAssetsViewListener
	bool mediaInfoMediaAssetsViewValidateRevealInFinder(MediaInfoMediaAssetsView& view) override;
	void mediaInfoMediaAssetsViewRevealInFinder(MediaInfoMediaAssetsView& view) override;

private:
	std::unique_ptr<QWidget> mOwnedView;
	std::unique_ptr<Ui::MediaInfosViewController> mUi;
	MediaInfosViewControllerListener* mListener = nullptr;
	MediaInfoView* mCurrentMediaInfoView = nullptr;
};
