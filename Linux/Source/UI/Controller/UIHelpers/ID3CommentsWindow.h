// ID3CommentsWindow: the value sheet of the ID3 comment ('COMM'): its
// description and its text. Comments written here are in the language "eng".
//
// Confirming writes, into each object, its own comment with the fields the
// user changed; an object without a comment gets one made of the changed
// fields.
#pragma once

#include "MetadataValueSheet.h"

#include <memory>

namespace Ui {
class ID3CommentsWindow;
}

class QLineEdit;

class ID3CommentsWindow : public MetadataValueSheet {
public:
	ID3CommentsWindow();
	~ID3CommentsWindow() override;

	void setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) override;
	bool collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) override;
	bool removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) override;

	QLineEdit* descriptionTextField() const;
	QLineEdit* commentTextField() const;

private:
	std::unique_ptr<Ui::ID3CommentsWindow> mUi;
	// What the last filling showed, to tell the user's changes from it.
	QString mShownDescription;
	QString mShownComment;
};
