// ID3UserDefinedTextWindow: the value sheet of the ID3 user-defined text
// ('TXXX'): its description and its text.
//
// Confirming writes, into each object, its own value with the fields the user
// changed; an object without one gets one made of the changed fields.
#pragma once

#include "MetadataValueSheet.h"

#include <memory>

namespace Ui {
class ID3UserDefinedTextWindow;
}

class QLineEdit;

class ID3UserDefinedTextWindow : public MetadataValueSheet {
public:
	ID3UserDefinedTextWindow();
	~ID3UserDefinedTextWindow() override;

	void setupUIWithMetadataValueProviders(const CMetadataValueStorageArray& storages) override;
	bool collectUIToMetadataValueStorages(const CMetadataValueStorageArray& storages) override;
	bool removeForMetadataValueStorages(const CMetadataValueStorageArray& storages) override;

	QLineEdit* descriptionTextField() const;
	QLineEdit* textTextField() const;

private:
	std::unique_ptr<Ui::ID3UserDefinedTextWindow> mUi;
	// What the last filling showed, to tell the user's changes from it.
	QString mShownDescription;
	QString mShownText;
};
