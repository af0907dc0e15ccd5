// ID3UserDefinedURLWindow: the value sheet of the ID3 user-defined URL
// ('WXXX'): its description and its URL.
//
// Confirming writes, into each object, its own value with the fields the user
// changed; an object without one gets one made of the changed fields.
#pragma once

#include "MetadataValueSheet.h"

#include <memory>

namespace Ui {
class ID3UserDefinedURLWindow;
}

class QLineEdit;

class ID3UserDefinedURLWindow : public MetadataValueSheet {
public:
	ID3UserDefinedURLWindow();
	~ID3UserDefinedURLWindow() override;

	void setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) override;
	bool collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) override;
	bool removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) override;

	QLineEdit* descriptionTextField() const;
	QLineEdit* URLTextField() const;

private:
	std::unique_ptr<Ui::ID3UserDefinedURLWindow> mUi;
	// What the last filling showed, to tell the user's changes from it.
	QString mShownDescription;
	QString mShownURL;
};
