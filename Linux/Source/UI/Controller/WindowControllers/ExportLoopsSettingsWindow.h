// ExportLoopsSettingsWindow: the option window that names the files written
// when the settings export the loops of every source: the source's name and
// a delimiter (when chosen), a fixed text, and the loop's name or number.
#pragma once

#include "OptionWindow.h"

#include <memory>

class ExportLoopsSettingsWindowInternals;
class QLineEdit;
class RadioMatrix;

class ExportLoopsSettingsWindow : public OptionWindow {
public:
	explicit ExportLoopsSettingsWindow(QWidget* parent = nullptr);
	~ExportLoopsSettingsWindow() override;

	void setupUIWithSettings(CMediaAssetProcessSettings& settings) override;
	void collectUIToSettings(CMediaAssetProcessSettings& settings) override;
	// The delimiter field is enabled exactly when the check box is on.
	void includeOriginalFilenameChanged();

	QAbstractButton* okButton() const override;
	QAbstractButton* cancelButton() const override;
	QAbstractButton* includeOriginalFilenameCheckBox() const;
	QLineEdit* includeOriginalFilenameDelimiterTextField() const;
	QLineEdit* textTextField() const;
	// Row 0 the loop's name, row 1 its number.
	RadioMatrix* loopIdentifierMatrix() const;

private:
	std::unique_ptr<ExportLoopsSettingsWindowInternals> mInternals;
};
