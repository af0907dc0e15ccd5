// MetadataValueSheet: what the value sheets of the metadata cells share. A
// sheet edits one metadata value that cannot be typed as text (a picture, a
// comment, a user-defined text or URL) for a list of objects at once: it
// shows the value the objects have in common, and on confirmation writes into
// every object of a list, or removes the value from all of them. Each edit
// ends with the media-assets-updated broadcast for the assets among the
// objects.
//
// Where the objects differ, a field shows the "multipleValues" text of the
// strings table "MetadataUIHelper" and a picture the multiple-images picture;
// where none has a picture, the no-image picture shows. These placeholders are
// never stored: writing changes only what the user changed, keeping each
// object's own value for the rest, and confirming a sheet in which nothing was
// changed writes nothing.
//
// A sheet opens window-modally on a parent window and ends with an answer:
// 0 cancel, 1 confirm, 200 remove. Escape and closing the window cancel;
// Return confirms.
#pragma once

#include "CData.h"
#include "CMetadataValueStorage.h"
#include "HVWindow.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>

class CImageX;
class CString;
class HVStringsTable;
class QAbstractButton;
class QComboBox;

class MetadataValueSheet : public HVWindow {
public:
	static constexpr SInt64 kReturnCodeCancel = 0;
	static constexpr SInt64 kReturnCodeConfirm = 1;
	static constexpr SInt64 kReturnCodeRemove = 200;

	// Items of the image storage type pop-ups.
	static constexpr int kImageStorageTypeJPEG = 0;
	static constexpr int kImageStorageTypePNG = 1;

	using CompletionProc = std::function<void(SInt64 returnCode)>;

	~MetadataValueSheet() override;

	// Fills the controls with the value common to the objects.
	virtual void setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) = 0;
	// Writes what the user changed into each storage; answers whether
	// anything was written (false for a sheet confirmed untouched).
	virtual bool collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) = 0;
	// Removes the value from each storage; answers true.
	virtual bool removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) = 0;

	// The buttons that answer 0, 1 and 200; a sheet without a remove button
	// answers null.
	QAbstractButton* cancelButton() const { return mCancelButton; }
	QAbstractButton* confirmButton() const { return mConfirmButton; }
	QAbstractButton* removeButton() const { return mRemoveButton; }

	// Shows the sheet on the parent window, modal for that window only, and
	// returns at once; the completion receives the answer once the sheet has
	// closed. A sheet already open is ended with 0 first.
	void beginSheet(QWidget* parentWindow, CompletionProc completion);
	// Closes the sheet, detaches it from the parent window and runs its
	// completion with the answer; nothing when the sheet is not open. While
	// open, the sheet is a child of the parent window, so the owner of a
	// sheet holds it through a guarded pointer.
	void endSheet(SInt64 returnCode);
	bool isSheetOpen() const { return mIsSheetOpen; }

	// The shared placeholders, read once from the program's resources.
	static const CImageX& noImage();
	static const CImageX& multipleImages();
	static const QString& multipleValuesText();

	static QString sQString(const CString& string);
	static CString sCString(const QString& string);
	// The picture's pixels as an image; a null image for no or undecodable
	// bytes.
	static QImage sImageFromData(const CData& data);
	// The picture encoded as JPEG at full quality ('JPEG') or as PNG
	// ('PNG '); empty data for another type or when it cannot be encoded.
	static CData sEncodedImage(const QImage& image, OSType imageType);
	// The picture's bytes in the type: the same bytes when they already are
	// of it, else decoded and encoded again; empty when that fails.
	static CData sImageDataInType(const CData& data, OSType imageType);
	// The one image type of the list, else (no types, or several) the
	// fallback.
	static OSType sCommonImageType(const TNumericArray<OSType>& imageTypes, OSType fallback);
	// 'JPEG' for the JPEG item, 'PNG ' for the PNG item, else 0.
	static OSType sImageTypeForStorageTypeItem(int item);

protected:
	// The class name names the sheet's strings table.
	explicit MetadataValueSheet(const QString& className);

	// Texts of the sheet's own strings table.
	const HVStringsTable& strings() const;
	// Called by the subclass once its interface file has filled the content
	// view: the window title and the buttons' titles come from the strings
	// table (their texts in the interface file are the keys).
	void awakeFromInterfaceFile(QAbstractButton* cancelButton, QAbstractButton* confirmButton,
	                            QAbstractButton* removeButton);
	// Gives every listed widget whose text is a key its localized text.
	void localizeTexts(const QList<QWidget*>& widgets) const;
	// Fills the pop-up with the JPEG and PNG items.
	void fillImageStorageTypePopUp(QComboBox& popUp) const;

	// Sends the media-assets-updated broadcast for the assets among the
	// storages.
	static void postMediaAssetsUpdated(const CMetadataValueStorageArray& storages);

	void keyPressEvent(QKeyEvent* event) override;
	void closeEvent(QCloseEvent* event) override;

private:
	QString mClassName;
	QPointer<QAbstractButton> mCancelButton;
	QPointer<QAbstractButton> mConfirmButton;
	QPointer<QAbstractButton> mRemoveButton;
	CompletionProc mCompletion;
	bool mIsSheetOpen = false;
};
