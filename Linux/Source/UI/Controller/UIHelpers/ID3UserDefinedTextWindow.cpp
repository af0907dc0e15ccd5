/*
 * Edits the ID3 user-defined text of a set of storages through a sheet. Setup shows the shared
 * description and text, and records them as displayed. Collect merges each changed field into
 * every storage's own value. Remove deletes the value everywhere.
 */
#include "ID3UserDefinedTextWindow.h"

#include "CID3TagUserDefinedTextMetadataItem.h"
#include "HVContentView.h"
#include "ui_ID3UserDefinedTextWindow.h"

ID3UserDefinedTextWindow::ID3UserDefinedTextWindow()
    : MetadataValueSheet(QStringLiteral("ID3UserDefinedTextWindow")),
      mUi(std::make_unique<Ui::ID3UserDefinedTextWindow>()) {
	mUi->setupUi(contentView());
	localizeTexts({mUi->descriptionLabel, mUi->textLabel});
	awakeFromInterfaceFile(mUi->cancelButton, mUi->confirmButton, mUi->removeButton);
}

ID3UserDefinedTextWindow::~ID3UserDefinedTextWindow() = default;

QLineEdit* ID3UserDefinedTextWindow::descriptionTextField() const {
	return mUi->mDescriptionTextField;
}

QLineEdit* ID3UserDefinedTextWindow::textTextField() const {
	return mUi->mTextTextField;
}

void ID3UserDefinedTextWindow::setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) {
	// Differing storages show the multiple-values text instead of a field.
	auto value = CID3TagUserDefinedTextMetadataItem::getUserDefinedText(storages, sCString(multipleValuesText()));
	mUi->mDescriptionTextField->setText(sQString(value.getDescription()));
	mUi->mTextTextField->setText(sQString(value.getText()));
	// The record comes from the fields, so leaving one alone is never seen as a change.
	mShownDescription = mUi->mDescriptionTextField->text();
	mShownText = mUi->mTextTextField->text();
}

bool ID3UserDefinedTextWindow::collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	QString description = mUi->mDescriptionTextField->text();
	QString text = mUi->mTextTextField->text();
	bool descriptionChanged = description != mShownDescription;
	bool textChanged = text != mShownText;
	// The placeholders shown are no values: an untouched sheet writes nothing.
	if (!descriptionChanged && !textChanged)
		return false;
	for (CMetadataValueStorage* storage : storages) {
		auto own = CID3TagUserDefinedTextMetadataItem::getUserDefinedText(*storage);
		CMetadataValueStorageArray one;
		one.add(storage);
		// Each storage is set alone with its own merged value. For example, if only the text
		// changed, storages described "x" and "y" keep those descriptions.
		CID3TagUserDefinedTextMetadataItem::setUserDefinedText(
		    CID3TagUserDefinedText(descriptionChanged ? sCString(description) : own.getDescription(),
		                           textChanged ? sCString(text) : own.getText()),
		    one);
	}
	// Every storage received a value, so the notice covers all of them, and the result is true.
	postMediaAssetsUpdated(storages);
	return true;
}

bool ID3UserDefinedTextWindow::removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	CID3TagUserDefinedTextMetadataItem::removeUserDefinedText(storages);
	// Reported for all storages whether or not they held the value.
	postMediaAssetsUpdated(storages);
	return true;
}
