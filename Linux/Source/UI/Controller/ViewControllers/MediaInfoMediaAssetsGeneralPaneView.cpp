/*
 * Fills the General pane from a set of asset infos. setDisplayOptions picks the library titles and
 * whether the library is shown by its path or by its folder's name. The update finds the library
 * shared by every asset and shows it, or shows the multiple-values text where there is none. It
 * then fills the value labels from the registry over the assets, works out which comment to offer,
 * and enables the reveal button as told. The comment put in the field is kept in mOfferedComment
 * and read through offeredComment.
 */
#include "MediaInfoMediaAssetsGeneralPaneView.h"

#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMetadataItem.h"
#include "CMetadataRegistry.h"
#include "HVPathControl.h"
#include "MediaInfoView.h"
#include "OptionWindowSupport.h"
#include "ui_MediaInfoMediaAssetsGeneralPaneView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <utility>

namespace {

// The comment item is used twice: once for the display string, and once read directly to see
// whether the assets' comments differ.
constexpr OSType kFileCommentItemID = sFourCharCode("FlFC");

} // namespace

MediaInfoMediaAssetsGeneralPaneView::MediaInfoMediaAssetsGeneralPaneView(QWidget* parent)
    : MediaInfoMediaAssetsPaneView(parent), mUi(std::make_unique<Ui::MediaInfoMediaAssetsGeneralPaneView>()) {
	mUi->setupUi(this);
	sLocalizeTexts(*this, MediaInfoView::strings());
	// Starts with bit 0 clear, so the titles are those of the show-by-library layout until the
	// owner sets other options.
	setDisplayOptions(0);
}

MediaInfoMediaAssetsGeneralPaneView::~MediaInfoMediaAssetsGeneralPaneView() = default;

void MediaInfoMediaAssetsGeneralPaneView::setDisplayOptions(UInt32 displayOptions) {
	// Bit 0 clear shows the library by its path; bit 0 set shows it by its folder's name. Other
	// bits are ignored, so options 3 act like 1.
	mShowMediaAssetLibrary = (displayOptions & 1) == 0;
	mUi->libraryTitleTextField->setText(MediaInfoView::localizedString(
	    mShowMediaAssetLibrary ? "showMediaAssetLibraryLibraryTitle" : "showMediaAssetFolderLibraryTitle"));
	mUi->libraryPathTitleTextField->setText(MediaInfoView::localizedString(
	    mShowMediaAssetLibrary ? "showMediaAssetLibraryLibraryPathTitle" : "showMediaAssetFolderLibraryPathTitle"));
}

void MediaInfoMediaAssetsGeneralPaneView::updateWithMediaAssetInfosArrayHVMetadataRegistryEnableRevealInFinder(
    const MediaAssetInfos& mediaAssetInfos, const CMetadataRegistry& metadataRegistry, bool enableRevealInFinder) {
	CMetadataValueProviderArray providers;
	for (const auto& info : mediaAssetInfos)
		providers.add(info->mediaAsset());

	// The library common to every asset, if any.
	CMediaAssetLibrary* library =
	    mediaAssetInfos.empty() ? nullptr : mediaAssetInfos.front()->mediaAsset()->getMediaAssetLibrary();
	for (const auto& info : mediaAssetInfos)
		if (info->mediaAsset()->getMediaAssetLibrary() != library)
			library = nullptr;
	if (library != nullptr) {
		const CFolderX& folder = library->getLocation();
		// By library, the text is the library's path built with "/" between components; by folder,
		// it is only the location folder's name.
		MediaInfoView::showValue(*mUi->libraryTextField, mShowMediaAssetLibrary
		                                                     ? sQString(library->getPath(nullptr, true, CString("/")))
		                                                     : sQString(folder.getName()));
		// The control's new component buttons show with it only when it is
		// shown after they were made.
		mUi->libraryPathControl->hide();
		mUi->libraryPathControl->setURL(QUrl::fromLocalFile(sQString(folder.getPath())));
		mUi->libraryPathControl->show();
		mUi->libraryPathTextField->hide();
	} else {
		// With no single library, both the library label and the path text show the
		// multiple-values text, and the path text takes the path control's place.
		QString multipleValues = MediaInfoView::localizedString("multipleValues");
		MediaInfoView::showValue(*mUi->libraryTextField, multipleValues);
		mUi->libraryPathControl->hide();
		MediaInfoView::showValue(*mUi->libraryPathTextField, multipleValues);
		mUi->libraryPathTextField->show();
	}

	// Each label is paired with the item whose value string over all the assets it shows.
	const std::pair<QLabel*, OSType> fields[] = {
	    {mUi->filenamesTextField, sFourCharCode("FlNm")},    {mUi->fileTypeTextField, sFourCharCode("FlTy")},
	    {mUi->durationTextField, sFourCharCode("Dura")},     {mUi->bitrateTextField, sFourCharCode("BtRt")},
	    {mUi->dataForkSizeTextField, sFourCharCode("FIda")}, {mUi->resourceForkSizeTextField, sFourCharCode("FIrs")},
	    {mUi->creationDateTextField, sFourCharCode("FlCD")}, {mUi->modificationDateTextField, sFourCharCode("FlMD")},
	};
	for (const auto& [field, itemID] : fields)
		MediaInfoView::showValue(*field, MediaInfoView::valueString(metadataRegistry, itemID, providers));

	// Differing comments leave the field empty, the placeholder only as its
	// hint: a placeholder in the text would be written into every asset with
	// the first keystroke.
	QString comment = MediaInfoView::valueString(metadataRegistry, kFileCommentItemID, providers);
	// Differences are checked on each provider's own value string against the first provider's.
	// With one provider, or an item the registry does not know, differ stays false. For example,
	// comments "a", "a", "b" set differ, so the field is left empty with the multiple-values hint.
	const CMetadataItem* commentItem = metadataRegistry.getItem(kFileCommentItemID);
	bool differ = false;
	if ((commentItem != nullptr) && (providers.getCount() > 1)) {
		CString first = commentItem->getValueString(*providers[0], false);
		for (const CMetadataValueProvider* provider : providers)
			differ = differ || (commentItem->getValueString(*provider, false) != first);
	}
	// Keeps exactly the text the field was given, so offeredComment can later be compared with
	// what the field holds.
	mOfferedComment = differ ? QString() : comment;
	mUi->spotlightCommentsTextField->setText(mOfferedComment);
	mUi->spotlightCommentsTextField->setPlaceholderText(differ ? MediaInfoView::localizedString("multipleValues")
	                                                           : QString());
	// Only this button depends on the caller's flag; the other controls are filled the same way
	// each time.
	mUi->revealInFinderButton->setEnabled(enableRevealInFinder);
}

QLabel* MediaInfoMediaAssetsGeneralPaneView::libraryTitleTextField() const {
	return mUi->libraryTitleTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::libraryTextField() const {
	return mUi->libraryTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::libraryPathTitleTextField() const {
	return mUi->libraryPathTitleTextField;
}
HVPathControl* MediaInfoMediaAssetsGeneralPaneView::libraryPathControl() const {
	return mUi->libraryPathControl;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::libraryPathTextField() const {
	return mUi->libraryPathTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::filenamesTextField() const {
	return mUi->filenamesTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::fileTypeTextField() const {
	return mUi->fileTypeTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::durationTextField() const {
	return mUi->durationTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::bitrateTextField() const {
	return mUi->bitrateTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::dataForkSizeTextField() const {
	return mUi->dataForkSizeTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::resourceForkSizeTextField() const {
	return mUi->resourceForkSizeTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::creationDateTextField() const {
	return mUi->creationDateTextField;
}
QLabel* MediaInfoMediaAssetsGeneralPaneView::modificationDateTextField() const {
	return mUi->modificationDateTextField;
}
QLineEdit* MediaInfoMediaAssetsGeneralPaneView::spotlightCommentsTextField() const {
	return mUi->spotlightCommentsTextField;
}
QPushButton* MediaInfoMediaAssetsGeneralPaneView::revealInFinderButton() const {
	return mUi->revealInFinderButton;
}
