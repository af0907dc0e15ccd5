// AudioConvertAudioVideoImportProgressSheet: the sheet a session window shows
// while its importer works. It shows the asset just imported (its files,
// duration, file type and audio format) or the text the importer gives while
// it lists a folder, and how many files have been processed; its pause,
// resume and stop buttons run the actions the window gives it. Exactly one
// of the pause and resume buttons is visible.
//
// The window reuses one sheet for every import: resetUI when an import
// starts, then one update per importer progress event ('Imp5'). The video
// fields are always empty (no video is imported). Main thread only.
#pragma once

#include "HVWindow.h"

#include <QString>

#include <functional>
#include <memory>

class CEvent;
class CMediaAsset;
class QLabel;
class QPushButton;

namespace Ui {
class AudioConvertAudioVideoImportProgressSheet;
}

class AudioConvertAudioVideoImportProgressSheet : public HVWindow {
public:
	using ActionProc = std::function<void()>;

	explicit AudioConvertAudioVideoImportProgressSheet(QWidget* parent = nullptr);
	~AudioConvertAudioVideoImportProgressSheet() override;

	// The buttons' actions (the window's importPause, importResume and
	// importStop).
	void setImportPauseAction(ActionProc action) { mImportPause = std::move(action); }
	void setImportResumeAction(ActionProc action) { mImportResume = std::move(action); }
	void setImportStopAction(ActionProc action) { mImportStop = std::move(action); }

	// Start state: every field empty but the processed-files count, which
	// shows "0"; the pause button shows.
	void resetUI();
	// The importer's progress event when it carries an asset: the asset's
	// file names, duration, file type and the first file's first audio
	// track, and the processed-files count.
	void updateUIFromMediaAssetEvent(CMediaAsset& mediaAsset, const CEvent& event);

	// What an import sheet shows of an imported asset: its file names,
	// duration and file type, and its first audio track's codec, bit depth,
	// sample rate and channels (empty without a track; a split recording
	// has as many channels as files).
	struct SImportedAssetTexts {
		QString mFilenames;
		QString mDuration;
		QString mFileType;
		QString mCodec;
		QString mBitDepth;
		QString mSampleRate;
		QString mChannels;
	};
	static SImportedAssetTexts importedAssetTexts(CMediaAsset& mediaAsset);
	// The importer's progress event without an asset: its text in the
	// file-names field, the asset fields emptied, the count shown.
	void updateUIFromEvent(const CEvent& event);
	// Pause hidden and resume shown, and the reverse.
	void importerDidPause();
	void importerDidResume();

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

private:
	void showProcessedFileCount(const CEvent& event);
	void clearAssetFields();

	std::unique_ptr<Ui::AudioConvertAudioVideoImportProgressSheet> mUi;
	ActionProc mImportPause = [] {};
	ActionProc mImportResume = [] {};
	ActionProc mImportStop = [] {};
};
