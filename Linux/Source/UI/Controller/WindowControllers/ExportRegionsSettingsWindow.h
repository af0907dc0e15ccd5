// ExportRegionsSettingsWindow: the option window that sets how the regions
// of every source are exported: which regions (the export choice; every
// choice but the first also makes regions from the source's silences, with
// the automatic region settings embedded here), and how their files are
// named: the source's name and a delimiter (when chosen), a fixed text, and
// the region's name or number.
#pragma once

#include "OptionWindow.h"

#include <memory>

class AutoRegionSettingsUIHelper;
class ExportRegionsSettingsWindowInternals;
class QLabel;
class QLineEdit;
class RadioMatrix;

class ExportRegionsSettingsWindow : public OptionWindow {
public:
	explicit ExportRegionsSettingsWindow(QWidget* parent = nullptr);
	~ExportRegionsSettingsWindow() override;

	// Also gives the automatic settings' times the output's sample rate,
	// which stays in the record even when the run is cancelled.
	void setupUIWithSettings(CMediaAssetProcessSettings& settings) override;
	void collectUIToSettings(CMediaAssetProcessSettings& settings) override;
	// The automatic settings and their title are enabled for every export
	// choice but the first.
	void exportOptionsChanged();
	// The delimiter field is enabled exactly when the check box is on.
	void includeOriginalFilenameChanged();

	QAbstractButton* okButton() const override;
	QAbstractButton* cancelButton() const override;
	RadioMatrix* exportOptionsMatrix() const;
	QAbstractButton* includeOriginalFilenameCheckBox() const;
	QLineEdit* includeOriginalFilenameDelimiterTextField() const;
	QLineEdit* textTextField() const;
	// Row 0 the region's name, row 1 its number.
	RadioMatrix* regionNamingMatrix() const;
	QLabel* autoRegionSettingsTitleTextField() const;
	AutoRegionSettingsUIHelper* autoRegionSettingsUIHelper() const;

private:
	std::unique_ptr<ExportRegionsSettingsWindowInternals> mInternals;
};
