/*
 * Edits the ID3 comment of a set of storages through a sheet. Setup shows the description and text
 * the storages share and records both. Collect writes each changed field into every storage and
 * keeps that storage's own other field. Remove deletes the comment from all storages.
 */
#include "ID3CommentsWindow.h"

#include "CID3TagCommentsMetadataItem.h"
#include "HVContentView.h"
#include "ui_ID3CommentsWindow.h"

ID3CommentsWindow::ID3CommentsWindow()
    : MetadataValueSheet(QStringLiteral("ID3CommentsWindow")), mUi(std::make_unique<Ui::ID3CommentsWindow>()) {
	mUi->setupUi(contentView());
	localizeTexts({mUi->descriptionLabel, mUi->commentLabel});
	awakeFromInterfaceFile(mUi->cancelButton, mUi->confirmButton, mUi->removeButton);
}

ID3CommentsWindow::~ID3CommentsWindow() = default;

QLineEdit* ID3CommentsWindow::descriptionTextField() const {
	return mUi->mDescriptionTextField;
}

QLineEdit* ID3CommentsWindow::commentTextField() const {
	return mUi->mCommentTextField;
}

void ID3CommentsWindow::setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) {
	// Where storages disagree, the multiple-values text is shown in place of a field.
	auto value = CID3TagCommentsMetadataItem::getComments(storages, sCString(multipleValuesText()));
	mUi->mDescriptionTextField->setText(sQString(value.getDescription()));
	mUi->mCommentTextField->setText(sQString(value.getText()));
	// Reading the record back from the fields makes an untouched field compare equal.
	mShownDescription = mUi->mDescriptionTextField->text();
	mShownComment = mUi->mCommentTextField->text();
}

bool ID3CommentsWindow::collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	QString description = mUi->mDescriptionTextField->text();
	QString text = mUi->mCommentTextField->text();
	bool descriptionChanged = description != mShownDescription;
	bool textChanged = text != mShownComment;
	// The placeholders shown are no values: an untouched sheet writes nothing.
	if (!descriptionChanged && !textChanged)
		return false;
	for (CMetadataValueStorage* storage : storages) {
		auto own = CID3TagCommentsMetadataItem::getComments(*storage);
		CMetadataValueStorageArray one;
		one.add(storage);
		// The language is always the default one, so a storage's own language is replaced. A
		// storage with no comment gets the changed field and an empty other field.
		CID3TagCommentsMetadataItem::setComments(
		    CID3TagComments(CID3TagCommentsMetadataItem::mDefaultLanguage,
		                    descriptionChanged ? sCString(description) : own.getDescription(),
		                    textChanged ? sCString(text) : own.getText()),
		    one);
	}
	// Every storage was written, so all of them are reported.
	postMediaAssetsUpdated(storages);
	return true;
}

bool ID3CommentsWindow::removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	CID3TagCommentsMetadataItem::removeComments(storages);
	postMediaAssetsUpdated(storages);
	return true;
}
