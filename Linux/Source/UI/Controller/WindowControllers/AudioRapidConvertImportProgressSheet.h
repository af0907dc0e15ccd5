// AudioRapidConvertImportProgressSheet: the sheet a rapid convert shows on
// its progress window while the importer works. It shows the asset just
// imported (its files, duration, file type and audio format) or the text the
// importer gives while it lists a folder, and how many files have been
// processed. Exactly one of the pause and resume buttons shows. This is the
// audio sheet: its video fields stay empty and hidden.
//
// The sheet only displays: its controller (AudioRapidConvertWindowController)
// connects the buttons. Closing it from its title bar runs the close
// procedure (the controller stops the import).
//
// Built from the views of the interface file "AudioRapidConvertWindow"; texts
// from the strings table "AudioRapidConvertWindow". Main thread only.
#pragma once

#include "HVWindow.h"

#include <QPointer>

#include <functional>
#include <memory>

class CEvent;
class CMediaAsset;
class QLabel;
class QPushButton;

namespace Ui {
class AudioRapidConvertWindow;
}

class AudioRapidConvertImportProgressSheet : public HVWindow {
public:
	// Takes the sheet views of the loaded interface file.
	explicit AudioRapidConvertImportProgressSheet(const std::shared_ptr<Ui::AudioRapidConvertWindow>& ui);
	~AudioRapidConvertImportProgressSheet() override;

	// Start state: every field empty but the count ("0"), the pause button
	// showing.
	void setupUI();
	// The importer's progress event with its asset: the asset's file names,
	// its duration in the user's time units, the first file's type and, from
	// its first audio track, codec, bit depth, sample rate and channels (for
	// an asset of several single-channel files, the channels of that many
	// files); the processed-file count 'Imp6'.
	void updateUIFromMediaAsset(CMediaAsset& mediaAsset, const CEvent& event);
	// The importer's progress event without an asset: its text 'Imp2' as the
	// file names, every other field emptied but the count.
	void updateUIFromEvent(const CEvent& event);
	// The resume button shows instead of the pause button, and back.
	void importerDidPause();
	void importerDidResume();

	// Shows the sheet modal to the window, over its upper part, and returns
	// at once; endSheet hides it again.
	void beginSheet(QWidget& window);
	void endSheet();
	bool isSheetOpen() const { return mSheetParent != nullptr; }
	QWidget* sheetParent() const { return mSheetParent; }

	// The outlets.
	QLabel* fileFilenamesTextField() const;
	QLabel* fileFileTypeTextField() const;
	QLabel* fileDuration() const;
	QLabel* audioCodecTypeTextField() const;
	QLabel* audioBitDepthTextField() const;
	QLabel* audioSampleRateTextField() const;
	QLabel* audioChannelsTextField() const;
	QLabel* videoCodecTypeTextField() const;
	QLabel* videoFrameSizeTextField() const;
	QLabel* videoFramerateTextField() const;
	QLabel* totalFilesProcessedTextField() const;
	QPushButton* pauseButton() const;
	QPushButton* resumeButton() const;
	QPushButton* stopButton() const;

	// What closing the sheet from its title bar does; nothing by default.
	void setCloseProc(std::function<void()> closeProc) { mCloseProc = std::move(closeProc); }

protected:
	void closeEvent(QCloseEvent* event) override;

private:
	void showProcessedFileCount(const CEvent& event);
	void clearAssetFields();

	std::shared_ptr<Ui::AudioRapidConvertWindow> mUi;
	QPointer<QWidget> mSheetParent;
	std::function<void()> mCloseProc;
};
