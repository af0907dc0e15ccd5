/*
 * Shared base of the metadata value sheets. It converts strings and picture bytes between the
 * program's CString, CData and CImageX types and Qt's own types. It holds the placeholder pictures
 * and text, read once from Qt resources. It also runs the sheet's life cycle. A subclass calls
 * awakeFromInterfaceFile after loading its widgets, so the buttons are known. beginSheet then
 * shows the window and stores a completion. endSheet, reached through a button, Escape or a window
 * close, hides and detaches the sheet and runs that completion once per opening.
 */
#include "MetadataValueSheet.h"

#include "CImageX.h"
#include "CMediaAssetArray.h"
#include "CString.h"
#include "HVStringsTable.h"
#include "UIHelpersResources.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Reads a picture under the resource prefix ":/Pictures/". A resource that cannot be opened gives
// a default-constructed CImageX. The format is taken from the bytes themselves, not from the file
// name.
CImageX sImageFromResource(const QString& name) {
	// Registering first is needed because the static placeholder accessors below can run before
	// any sheet has been constructed.
	sInitializeUIHelpersResources();
	QFile file(QStringLiteral(":/Pictures/") + name);
	if (!file.open(QIODevice::ReadOnly))
		return CImageX();
	QByteArray bytes = file.readAll();
	CData data(bytes.constData(), UInt32(bytes.size()));
	return CImageX(data, CImageX::getImageFormatForData(data));
}

} // namespace

MetadataValueSheet::MetadataValueSheet(const QString& className)
    : HVWindow(nullptr, Qt::Dialog), mClassName(className) {
	sInitializeUIHelpersResources();
	setObjectName(className);
}

MetadataValueSheet::~MetadataValueSheet() = default;

const CImageX& MetadataValueSheet::noImage() {
	// A function-local static: the picture is loaded on first use and shared by every later
	// caller.
	static const CImageX sImage = sImageFromResource(QStringLiteral("NoImage.png"));
	return sImage;
}

const CImageX& MetadataValueSheet::multipleImages() {
	static const CImageX sImage = sImageFromResource(QStringLiteral("MultipleImages.png"));
	return sImage;
}

const QString& MetadataValueSheet::multipleValuesText() {
	// Built once by an immediately invoked lambda. When the table lacks the multipleValues key,
	// the text stays empty rather than showing the key itself.
	static const QString sText = [] {
		sInitializeUIHelpersResources();
		const HVStringsTable& table = HVStringsTable::get(QStringLiteral("MetadataUIHelper"));
		QString key = QStringLiteral("multipleValues");
		return table.contains(key) ? table.localizedString(key) : QString();
	}();
	return sText;
}

QString MetadataValueSheet::sQString(const CString& string) {
	return QString::fromStdU16String(string.getUnits());
}

CString MetadataValueSheet::sCString(const QString& string) {
	// The UTF-8 byte count, not the character count, is passed as the length; for example "é" is
	// one QChar but two bytes.
	QByteArray bytes = string.toUtf8();
	return CString(bytes.constData(), SInt32(bytes.size()), CString::kEncodingUTF8);
}

QImage MetadataValueSheet::sImageFromData(const CData& data) {
	// Empty data answers a null image without calling the decoder.
	if (data.getLength() == 0)
		return QImage();
	// fromRawData wraps the bytes without copying them; the wrapper lives only for this one
	// decode.
	return QImage::fromData(
	    QByteArray::fromRawData(reinterpret_cast<const char*>(data.getBytes()), qsizetype(data.getLength())));
}

CData MetadataValueSheet::sEncodedImage(const QImage& image, OSType imageType) {
	if (image.isNull())
		return CData();
	// The writer encodes into an in-memory buffer backed by bytes. The empty format given to the
	// constructor is replaced below before anything is written.
	QByteArray bytes;
	QBuffer buffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	QImageWriter writer(&buffer, QByteArray());
	if (imageType == CImageX::kFormatJPEG) {
		writer.setFormat("jpeg");
		// 100 is the writer's highest JPEG quality setting.
		writer.setQuality(100);
	} else if (imageType == CImageX::kFormatPNG) {
		writer.setFormat("png");
	} else {
		// Any other type answers empty data without encoding anything.
		return CData();
	}
	if (!writer.write(image))
		return CData();
	return CData(bytes.constData(), UInt32(bytes.size()));
}

CData MetadataValueSheet::sImageDataInType(const CData& data, OSType imageType) {
	// Bytes already of the wanted type come back as they are, so a JPEG asked for as JPEG is never
	// recompressed.
	if (CImageX::getImageFormatForData(data) == imageType)
		return data;
	// Otherwise the bytes are decoded and then encoded. Undecodable bytes give a null image, which
	// sEncodedImage turns into empty data.
	return sEncodedImage(sImageFromData(data), imageType);
}

OSType MetadataValueSheet::sCommonImageType(const TNumericArray<OSType>& imageTypes, OSType fallback) {
	if (imageTypes.getCount() == 0)
		return fallback;
	// Each element is compared with the first: JPEG, JPEG gives JPEG, while JPEG, PNG gives the
	// fallback.
	for (OSType imageType : imageTypes)
		if (imageType != imageTypes[0])
			return fallback;
	return imageTypes[0];
}

OSType MetadataValueSheet::sImageTypeForStorageTypeItem(int item) {
	switch (item) {
	case kImageStorageTypeJPEG:
		return CImageX::kFormatJPEG;
	case kImageStorageTypePNG:
		return CImageX::kFormatPNG;
	default:
		// Zero marks an unknown item; sEncodedImage answers empty data for it.
		return 0;
	}
}

const HVStringsTable& MetadataValueSheet::strings() const {
	// The table is looked up on each call by the class name given to the constructor.
	return HVStringsTable::get(mClassName);
}

void MetadataValueSheet::awakeFromInterfaceFile(QAbstractButton* cancelButton, QAbstractButton* confirmButton,
                                                QAbstractButton* removeButton) {
	mCancelButton = cancelButton;
	mConfirmButton = confirmButton;
	mRemoveButton = removeButton;
	setWindowTitle(strings().localizedString(QStringLiteral("windowTitle")));
	// A button's text from the interface file is the key for its localized title. Null buttons,
	// such as an absent remove button, are skipped.
	for (QAbstractButton* button : {cancelButton, confirmButton, removeButton})
		if (button != nullptr)
			button->setText(strings().localizedString(button->text()));
	// The base class's awake runs last, after the title and button texts are in place.
	HVWindow::awakeFromInterfaceFile();
}

void MetadataValueSheet::localizeTexts(const QList<QWidget*>& widgets) const {
	for (QWidget* widget : widgets) {
		// Only labels and buttons are translated; any other widget in the list is left as it is.
		if (auto* label = qobject_cast<QLabel*>(widget))
			label->setText(strings().localizedString(label->text()));
		else if (auto* button = qobject_cast<QAbstractButton*>(widget))
			button->setText(strings().localizedString(button->text()));
	}
}

void MetadataValueSheet::fillImageStorageTypePopUp(QComboBox& popUp) const {
	// Cleared first, so the item order always matches kImageStorageTypeJPEG 0 and
	// kImageStorageTypePNG 1, which sImageTypeForStorageTypeItem maps back.
	popUp.clear();
	popUp.addItem(strings().localizedString(QStringLiteral("imageStorageTypeJPEG")));
	popUp.addItem(strings().localizedString(QStringLiteral("imageStorageTypePNG")));
}

void MetadataValueSheet::postMediaAssetsUpdated(const CMetadataValueStorageArray& storages) {
	postMediaAssetsUpdatedEvent(CMediaAssetArray(storages), nullptr);
}

void MetadataValueSheet::beginSheet(QWidget* parentWindow, CompletionProc completion) {
	// Opening again cancels the pending sheet first, so the earlier caller still receives an
	// answer.
	if (mIsSheetOpen)
		endSheet(kReturnCodeCancel);
	// The sheet attaches to the top-level window of the given widget. With no parent it becomes
	// application-modal instead.
	QWidget* window = (parentWindow != nullptr) ? parentWindow->window() : nullptr;
	// setParent hides a widget, so it is called only when the parent actually changes.
	if (parentWidget() != window)
		setParent(window, Qt::Dialog);
	setWindowModality((window != nullptr) ? Qt::WindowModal : Qt::ApplicationModal);
	mCompletion = std::move(completion);
	mIsSheetOpen = true;
	if (window != nullptr) {
		// Centred over the top of the parent, where a sheet drops from.
		QRect frame = window->frameGeometry();
		move(frame.center().x() - width() / 2, frame.top() + 40);
	}
	// Showing, raising and activating together bring the sheet to the front with keyboard focus,
	// so Escape and Return reach keyPressEvent.
	show();
	raise();
	activateWindow();
}

void MetadataValueSheet::endSheet(SInt64 returnCode) {
	if (!mIsSheetOpen)
		return;
	// The flag is cleared before anything else. A nested call during hide or during the completion
	// therefore returns at once.
	mIsSheetOpen = false;
	hide();
	// The sheet belongs to its owner, not to the window it was shown on: a
	// window that closes later must not take the sheet with it.
	setParent(nullptr, Qt::Dialog);
	setWindowModality(Qt::NonModal);
	// The completion is moved out and cleared before it runs. A completion that opens the sheet
	// again can then store its new completion without it being wiped.
	CompletionProc completion = std::move(mCompletion);
	mCompletion = nullptr;
	if (completion)
		completion(returnCode);
}

void MetadataValueSheet::keyPressEvent(QKeyEvent* event) {
	// Only a bare Escape cancels; with any modifier, the key goes on to the base class.
	if ((event->key() == Qt::Key_Escape) && (event->modifiers() == Qt::NoModifier)) {
		// Clicking the cancel button runs whatever the subclass connected to it, rather than
		// ending the sheet directly.
		if (mCancelButton != nullptr)
			mCancelButton->click();
		else
			endSheet(kReturnCodeCancel);
		return;
	}
	// Return and keypad Enter both confirm, whatever the modifiers, when a confirm button exists.
	if (((event->key() == Qt::Key_Return) || (event->key() == Qt::Key_Enter)) && (mConfirmButton != nullptr)) {
		mConfirmButton->click();
		return;
	}
	HVWindow::keyPressEvent(event);
}

void MetadataValueSheet::closeEvent(QCloseEvent* event) {
	// Ends the sheet before the base handler runs. endSheet does nothing if a button has already
	// ended it.
	endSheet(kReturnCodeCancel);
	HVWindow::closeEvent(event);
}
