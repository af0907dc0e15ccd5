/*
 * Edits the user-defined URL of a set of storages. Filling shows their merged description and URL
 * and records the two texts as shown. Confirming compares the fields with that record, so only
 * changed fields replace each storage's own value. Removing deletes the value from all the given
 * storages. Filling must run before confirming, since the recorded texts are the baseline for
 * detecting changes.
 */
#include "ID3UserDefinedURLWindow.h"

#include "CID3TagUserDefinedURLMetadataItem.h"
#include "HVContentView.h"
#include "ui_ID3UserDefinedURLWindow.h"

ID3UserDefinedURLWindow::ID3UserDefinedURLWindow()
    : MetadataValueSheet(QStringLiteral("ID3UserDefinedURLWindow")),
      mUi(std::make_unique<Ui::ID3UserDefinedURLWindow>()) {
	mUi->setupUi(contentView());
	localizeTexts({mUi->descriptionLabel, mUi->URLLabel});
	awakeFromInterfaceFile(mUi->cancelButton, mUi->confirmButton, mUi->removeButton);
}

ID3UserDefinedURLWindow::~ID3UserDefinedURLWindow() = default;

QLineEdit* ID3UserDefinedURLWindow::descriptionTextField() const {
	return mUi->mDescriptionTextField;
}

QLineEdit* ID3UserDefinedURLWindow::URLTextField() const {
	return mUi->mURLTextField;
}

void ID3UserDefinedURLWindow::setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) {
	// When the storages hold different values, the getter receives the multiple-values text to use
	// as the placeholder, so the fields show that text instead of any one storage's value.
	auto value = CID3TagUserDefinedURLMetadataItem::getUserDefinedURL(storages, sCString(multipleValuesText()));
	mUi->mDescriptionTextField->setText(sQString(value.getDescription()));
	mUi->mURLTextField->setText(sQString(value.getURL()));
	// The baseline is read back from the widgets rather than taken from value, so the later
	// comparison is against exactly what the fields held.
	mShownDescription = mUi->mDescriptionTextField->text();
	mShownURL = mUi->mURLTextField->text();
}

bool ID3UserDefinedURLWindow::collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	QString description = mUi->mDescriptionTextField->text();
	QString url = mUi->mURLTextField->text();
	bool descriptionChanged = description != mShownDescription;
	bool urlChanged = url != mShownURL;
	// The placeholders shown are no values: an untouched sheet writes nothing.
	if (!descriptionChanged && !urlChanged)
		return false;
	// Each storage is written through a one-element array because an untouched field keeps that
	// storage's own value; e.g. with the description edited to "Home" and the URL untouched, two
	// files with URLs A and B end as ("Home", A) and ("Home", B).
	for (CMetadataValueStorage* storage : storages) {
		auto own = CID3TagUserDefinedURLMetadataItem::getUserDefinedURL(*storage);
		CMetadataValueStorageArray one;
		one.add(storage);
		CID3TagUserDefinedURLMetadataItem::setUserDefinedURL(
		    CID3TagUserDefinedURL(descriptionChanged ? sCString(description) : own.getDescription(),
		                          urlChanged ? sCString(url) : own.getURL()),
		    one);
	}
	postMediaAssetsUpdated(storages);
	return true;
}

// Removal ignores the fields and reports success whatever the storages held.
bool ID3UserDefinedURLWindow::removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) {
	CID3TagUserDefinedURLMetadataItem::removeUserDefinedURL(storages);
	postMediaAssetsUpdated(storages);
	return true;
}
