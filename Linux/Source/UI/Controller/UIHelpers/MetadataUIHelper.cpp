/*
 * The flow is: cells are handed out, then set up per row, then a button click opens a sheet.
 * dataCellForMetadataItem makes the two shared delegates lazily, parented to the helper. The setup
 * method fills an SMetadataDataCell that the model answers by role. A click on a cell's edit
 * button reads the cell info back through kMetadataUIHelperCellInfoRole and creates the five
 * sheets on first use. It then opens the item's sheet on the listener's window. When the sheet
 * closes with confirm or remove, the helper records the item id and return code, then tells the
 * listener. The listener is expected to call applyMetadataEditsToMetadataValueStorages, which
 * reads those two recorded values.
 */
#include "MetadataUIHelper.h"

#include "CMP4CoverArtMetadataItem.h"
#include "CMetadataItem.h"
#include "CMetadataRegistry.h"
#include "ID3AttachedPictureWindow.h"
#include "ID3CommentsWindow.h"
#include "ID3UserDefinedTextWindow.h"
#include "ID3UserDefinedURLWindow.h"
#include "MP4MetadataItems.h"
#include "MPEG4CovertArtWindow.h"
#include "MetadataValueSheet.h"
#include "QtStrings.h"
#include "TextAndButtonCell.h"
#include "UIHelpersResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyledItemDelegate>

namespace {

// Item ids of the ID3 frames that have a sheet here; the MPEG-4 cover art id comes from
// MP4MetadataItems.h.
constexpr OSType kAttachedPictureItemID = sFourCharCode("APIC");
constexpr OSType kCommentsItemID = sFourCharCode("COMM");
constexpr OSType kUserDefinedTextItemID = sFourCharCode("TXXX");
constexpr OSType kUserDefinedURLItemID = sFourCharCode("WXXX");

QPixmap sPicture(const char* name) {
	// Makes sure the helper resources are available before the picture is looked up by its
	// resource path.
	sInitializeUIHelpersResources();
	return QPixmap(QStringLiteral(":/Pictures/") + QLatin1String(name));
}

} // namespace

MetadataUIHelperCellInfo::MetadataUIHelperCellInfo(OSType metadataItemID,
                                                   const CMetadataValueStorageArray& metadataValueStorages)
    : mMetadataItemID(metadataItemID) {
	// A list of its own: the caller's list may change after the cell is drawn.
	for (CMetadataValueStorage* storage : metadataValueStorages)
		mMetadataValueStorages.add(storage);
}

QVariant SMetadataDataCell::dataForRole(int role) const {
	switch (role) {
	case Qt::DisplayRole:
		// A tag or a name from outside: its direction controls stay inside
		// the cell. The editor takes the text itself.
		return sIsolatedText(mText);
	case Qt::EditRole:
		return mText;
	case Qt::FontRole:
		return mFont;
	case Qt::ForegroundRole:
		return mTextColor;
	case kMetadataUIHelperCellInfoRole:
		// An empty cell info answers an invalid value, so buttonClicked finds nothing and does
		// nothing.
		return mCellInfo ? QVariant::fromValue(mCellInfo) : QVariant();
	default:
		return QVariant();
	}
}

MetadataUIHelper::MetadataUIHelper(QObject* parent) : QObject(parent) {}

// data() is null for a sheet that has already been deleted elsewhere, so such a sheet is skipped
// rather than deleted twice.
MetadataUIHelper::~MetadataUIHelper() {
	// A sheet still open belongs to its window; it goes with the helper all
	// the same.
	delete mID3AttachedPictureWindow.data();
	delete mID3CommentsWindow.data();
	delete mID3UserDefinedTextWindow.data();
	delete mID3UserDefinedURLWindow.data();
	delete mMPEG4CovertArtWindow.data();
}

QStyledItemDelegate* MetadataUIHelper::dataCellForMetadataItem(const CMetadataItem& item) {
	if (item.hasCustomEditor()) {
		// Made once and parented to the helper; every item with a custom editor shares this
		// delegate.
		if (mTextAndButtonCell == nullptr) {
			mTextAndButtonCell = new TextAndButtonCell(this);
			mTextAndButtonCell->setButtonNormalImage(sPicture("MetaDataEditUp.png"));
			mTextAndButtonCell->setButtonPressedImage(sPicture("MetaDataEditDown.png"));
			mTextAndButtonCell->setButtonOverImage(sPicture("MetaDataEditOver.png"));
			mTextAndButtonCell->setButtonTargetAction(
			    [this](TextAndButtonCell& cell, const QModelIndex& index) { buttonClicked(cell, index); });
		}
		return mTextAndButtonCell;
	}
	if (item.hasStringValue()) {
		if (mTextFieldCell == nullptr)
			mTextFieldCell = new QStyledItemDelegate(this);
		return mTextFieldCell;
	}
	return nullptr;
}

void MetadataUIHelper::setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
    QStyledItemDelegate* cell, SMetadataDataCell& dataCell, const CMetadataItem& item,
    const CMetadataRegistry& metadataRegistry, const CMetadataValueStorageArray& storages, bool forEditing,
    UInt32 options) {
	// Cells not handed out by this helper are left untouched.
	if ((cell == nullptr) || ((cell != mTextAndButtonCell) && (cell != mTextFieldCell)))
		return;
	// Each setup builds a fresh cell info, and a text cell gets null so no older info remains on
	// it.
	dataCell.mCellInfo =
	    (cell == mTextAndButtonCell) ? std::make_shared<MetadataUIHelperCellInfo>(item.getID(), storages) : nullptr;

	// The registry takes value providers, so the storages are gathered into a provider list.
	CMetadataValueProviderArray providers;
	for (CMetadataValueStorage* storage : storages)
		providers.add(storage);
	dataCell.mText =
	    MetadataValueSheet::sQString(metadataRegistry.getValueStringForProviders(item, providers, forEditing));

	QFont font = QApplication::font();
	if ((options & kMetadataCellOptionSmallFont) != 0)
		font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
	font.setBold((options & kMetadataCellOptionBold) != 0);
	font.setItalic((options & kMetadataCellOptionItalic) != 0);
	dataCell.mFont = font;
	dataCell.mTextColor = ((options & kMetadataCellOptionGrey) != 0) ? QColor(Qt::gray) : QColor(Qt::black);
	dataCell.mEditable = item.isEditable();
}

MetadataValueSheet* MetadataUIHelper::sheetForMetadataItemID(OSType metadataItemID) const {
	switch (metadataItemID) {
	case kAttachedPictureItemID:
		return mID3AttachedPictureWindow;
	case kCommentsItemID:
		return mID3CommentsWindow;
	case kUserDefinedTextItemID:
		return mID3UserDefinedTextWindow;
	case kUserDefinedURLItemID:
		return mID3UserDefinedURLWindow;
	case kMP4CoverArtItemID:
		return mMPEG4CovertArtWindow;
	default:
		return nullptr;
	}
}

// The attached picture sheet stands for all five: it is made first, so its presence means every
// sheet exists.
void MetadataUIHelper::loadNibIfNeeded() {
	if (mID3AttachedPictureWindow != nullptr)
		return;
	mID3AttachedPictureWindow = new ID3AttachedPictureWindow;
	mID3CommentsWindow = new ID3CommentsWindow;
	mID3UserDefinedTextWindow = new ID3UserDefinedTextWindow;
	mID3UserDefinedURLWindow = new ID3UserDefinedURLWindow;
	mMPEG4CovertArtWindow = new MPEG4CovertArtWindow;
	// A sheet may lack any of its buttons. Each connected button passes itself as the sender, so
	// endSheetOfSender can find the window that holds it.
	for (MetadataValueSheet* sheet : std::initializer_list<MetadataValueSheet*>{
	         mID3AttachedPictureWindow, mID3CommentsWindow, mID3UserDefinedTextWindow, mID3UserDefinedURLWindow,
	         mMPEG4CovertArtWindow}) {
		QAbstractButton* cancel = sheet->cancelButton();
		QAbstractButton* confirm = sheet->confirmButton();
		QAbstractButton* removeButton = sheet->removeButton();
		if (cancel != nullptr)
			connect(cancel, &QAbstractButton::clicked, this, [this, cancel] { cancelSheet(cancel); });
		if (confirm != nullptr)
			connect(confirm, &QAbstractButton::clicked, this, [this, confirm] { confirmSheet(confirm); });
		if (removeButton != nullptr)
			connect(removeButton, &QAbstractButton::clicked, this, [this, removeButton] { remove(removeButton); });
	}
}

void MetadataUIHelper::buttonClicked(TextAndButtonCell& cell, const QModelIndex& index) {
	(void)cell;
	auto cellInfo = index.data(kMetadataUIHelperCellInfoRole).value<std::shared_ptr<MetadataUIHelperCellInfo>>();
	if (!cellInfo)
		return;
	// The sheets are built only on the first click of an edit button.
	loadNibIfNeeded();
	MetadataValueSheet* sheet = sheetForMetadataItemID(cellInfo->mMetadataItemID);
	if ((sheet == nullptr) || (mListener == nullptr))
		return;
	sheet->setupUIWithMetadataValueProviders(cellInfo->mMetadataValueStorages);
	mListener->metadataUIHelperShowingSheet(*this);
	QWidget* parentWindow = mListener->metadataUIHelperParentWindow(*this);
	// The guard lets the callback do nothing if the helper is gone by the time the sheet closes.
	// The captured cell info keeps the storage list alive while the sheet is open.
	QPointer<MetadataUIHelper> guard(this);
	sheet->beginSheet(parentWindow, [this, guard, cellInfo](SInt64 returnCode) {
		if ((guard == nullptr) || (mListener == nullptr))
			return;
		mListener->metadataUIHelperHidingSheet(*this);
		// Cancel only reports the hidden sheet; the recorded id and return code keep their
		// previous values.
		if (returnCode == MetadataValueSheet::kReturnCodeCancel)
			return;
		// Recorded before telling the listener, because the listener's call to
		// applyMetadataEditsToMetadataValueStorages reads them.
		mCurrentMetadataItemID = cellInfo->mMetadataItemID;
		mCurrentReturnCode = returnCode;
		mListener->metadataUIHelperMetadataEditsPendingForMetadataValueStorages(*this,
		                                                                        cellInfo->mMetadataValueStorages);
	});
}

void MetadataUIHelper::endSheetOfSender(QObject* sender, SInt64 returnCode) {
	auto* widget = qobject_cast<QWidget*>(sender);
	// The sender's top-level window is the sheet; a button in any other kind of window ends
	// nothing.
	auto* sheet = (widget != nullptr) ? dynamic_cast<MetadataValueSheet*>(widget->window()) : nullptr;
	if (sheet != nullptr)
		sheet->endSheet(returnCode);
}

void MetadataUIHelper::cancelSheet(QObject* sender) {
	endSheetOfSender(sender, MetadataValueSheet::kReturnCodeCancel);
}

void MetadataUIHelper::confirmSheet(QObject* sender) {
	endSheetOfSender(sender, MetadataValueSheet::kReturnCodeConfirm);
}

void MetadataUIHelper::remove(QObject* sender) {
	endSheetOfSender(sender, MetadataValueSheet::kReturnCodeRemove);
}

bool MetadataUIHelper::applyMetadataEditsToMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	// Uses the item recorded when the sheet last closed; an id without a sheet, or any answer
	// other than confirm or remove, gives false.
	MetadataValueSheet* sheet = sheetForMetadataItemID(mCurrentMetadataItemID);
	if (sheet == nullptr)
		return false;
	if (mCurrentReturnCode == MetadataValueSheet::kReturnCodeConfirm)
		return sheet->collectUIToMetadataValueStorages(storages);
	if (mCurrentReturnCode == MetadataValueSheet::kReturnCodeRemove)
		return sheet->removeForMetadataValueStorages(storages);
	return false;
}
