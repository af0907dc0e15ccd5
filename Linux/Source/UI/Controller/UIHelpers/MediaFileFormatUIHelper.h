// MediaFileFormatUIHelper: drives the controls that choose an output format
// over one destination CFileMediaInfo: a file type pop-up with its settings
// button, a codec pop-up with its settings button, a bit depth pop-up, a
// sample rate pop-up (a button with a menu, since the pull-up and pull-down
// rates sit in submenus) with a text field beside it, and a channels pop-up.
//
// What the pop-ups offer comes from the write file types of the media file
// registry and from the encoding settings of the chosen codec; item tags
// (combo box item data, menu action data) carry the values the track stores:
// bit depths, sample rates truncated to integers (the other-rate item -50)
// and 16-bit channel configurations, 0 meaning "unchanged". After every
// change made through its controls the chooser tells its listener.
//
// The owner holds the controls and the chooser, hands the controls in, sets
// the listener and calls setupWithFileMediaInfo once it has its destination.
// The destination is owned by the owner and must outlive the chooser's use
// of it. Main thread only.
#pragma once

#include "CDictionaryX.h"
#include "PlatformDefinitions.h"

#include <QObject>
#include <QPointer>

class CAudioCodecEncodingSettings;
class CAudioTrackMediaInfo;
class CFileMediaInfo;
class CMediaFileWriteInfo;
class MediaFileFormatUIHelper;
class QAbstractButton;
class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class MediaFileFormatUIHelperListener {
public:
	virtual ~MediaFileFormatUIHelperListener() = default;
	// Sent after every change made through the chooser's controls and dialogs.
	virtual void mediaFileFormatUIHelperFileMediaInfoChanged(MediaFileFormatUIHelper& helper) = 0;
};

class MediaFileFormatUIHelper : public QObject {
public:
	// The tag of the item that opens the other-rate sheet.
	static constexpr int kOtherSampleRateTag = -50;
	// The relative pull choices (the source's rate times 1000/1041.666,
	// 1000/1001, 1041.666/1000 and 1001/1000).
	static constexpr int kRelativePullTags[] = {-1, -2, -3, -4};
	// The absolute pull-up and pull-down rates.
	static constexpr int kPullUpPullDownRates[] = {42336,  44056,  44144,  45938,  46080,  47952,  48048,  50000,
	                                               84672,  88112,  88288,  91876,  92160,  95904,  96096,  100000,
	                                               169344, 176224, 176576, 183752, 184320, 191808, 192192, 200000};

	explicit MediaFileFormatUIHelper(QObject* parent = nullptr);
	~MediaFileFormatUIHelper() override;

	// The controls, held weakly. Each setter wires the control's action to the
	// chooser; the sample rate button gets a menu of its own.
	void setFileTypePopUpButton(QComboBox* popUpButton);
	void setFileTypeSettingsButton(QAbstractButton* button);
	void setCodecPopUpButton(QComboBox* popUpButton);
	void setCodecSettingsButton(QAbstractButton* button);
	void setBitDepthPopUpButton(QComboBox* popUpButton);
	void setSampleRatePopUpButton(QPushButton* popUpButton);
	void setSampleRateTextField(QLabel* textField);
	void setChannelsPopUpButton(QComboBox* popUpButton);
	QComboBox* fileTypePopUpButton() const { return mFileTypePopUpButton; }
	QAbstractButton* fileTypeSettingsButton() const { return mFileTypeSettingsButton; }
	QComboBox* codecPopUpButton() const { return mCodecPopUpButton; }
	QAbstractButton* codecSettingsButton() const { return mCodecSettingsButton; }
	QComboBox* bitDepthPopUpButton() const { return mBitDepthPopUpButton; }
	QPushButton* sampleRatePopUpButton() const { return mSampleRatePopUpButton; }
	QLabel* sampleRateTextField() const { return mSampleRateTextField; }
	QComboBox* channelsPopUpButton() const { return mChannelsPopUpButton; }

	// The other-rate sheet and its controls, made on first need (null before).
	QDialog* sampleRateOtherSheet() const;
	QLineEdit* sampleRateOtherSampleRateTextField() const;
	QLabel* sampleRateOtherMessageTextField() const;
	QPushButton* sampleRateOtherOKButton() const;
	QPushButton* sampleRateOtherCancelButton() const;

	// The sample rate pop-up's selected item: a rate item, or the item of the
	// submenu that holds the chosen rate. Null when nothing is selected.
	QAction* sampleRateSelectedItem() const { return mSampleRateSelectedItem; }

	// Stores the flags and the destination and fills every pop-up. A null
	// destination is reported ('Core' 'nil!') and changes nothing. A
	// destination without exactly one audio track is first given one: its
	// first track is kept (a new default track when it has none), with a
	// warning.
	void setupWithFileMediaInfo(CFileMediaInfo* fileMediaInfo, bool allowUnchangedBits, bool allowUnchangedSampleRate,
	                            bool allowPullUpPullDownSampleRates, bool allowUnchangedChannels);
	// The owner changed the destination from outside: fills every pop-up again
	// from it. The listener is not told.
	void informFileMediaInfoChanged();

	// The chooser keeps no view state: an empty dictionary; setting one does
	// nothing.
	CDictionaryX UISettings() const { return CDictionaryX(); }
	void setUISettings(const CDictionaryX&) {}

	MediaFileFormatUIHelperListener* listener() const { return mListener; }
	void setListener(MediaFileFormatUIHelperListener* listener) { mListener = listener; }

	// The controls' actions.
	void fileTypeChanged();
	void fileTypeSettings();
	void codecChanged();
	void codecSettings();
	void bitDepthChanged();
	void sampleRateChanged(QAction* item);
	void channelsChanged();
	void sampleRateOtherSheetOK();
	void sampleRateOtherSheetCancel();
	void controlTextDidChange();

private:
	void setupFileTypePopUpButton();
	void setupAudioCodecPopUpButton();
	void setupAudioBitsPopUpButton();
	void setupAudioSampleRatePopUpButton();
	void setupAudioChannelsPopUpButton();
	void loadResourcesIfNotLoaded();
	void updateSampleRateTextField();
	void getFileSettings(bool useCurrent, bool displayUI);
	void getAudioCodecSettings(bool useCurrent, bool displayUI);

	void fillAll();
	void tellListener();
	void updateFileTypeSettingsButton();
	void updateCodecSettingsButton();
	QAction* addSampleRateItem(QMenu& menu, const QString& title, int tag);
	// Selects the item carrying the tag, searching submenus; false when none
	// does.
	bool selectSampleRateItemDeepWithTag(int tag);
	void selectSampleRateItem(QAction* item);
	int trackSampleRateTag() const;
	int selectedSampleRateTag() const;
	bool isValidOtherSampleRate(int rate) const;
	void endOtherSampleRateSheet(int code);

	bool mAllowUnchangedBits = false;
	bool mAllowUnchangedSampleRate = false;
	bool mAllowPullUpPullDownSampleRates = false;
	bool mAllowUnchangedChannels = false;
	CFileMediaInfo* mFileMediaInfo = nullptr;
	CAudioTrackMediaInfo* mAudioTrackMediaInfo = nullptr;
	CMediaFileWriteInfo* mCurrentFileInfo = nullptr;
	CAudioCodecEncodingSettings* mCurrentAudioCodecEncodingSettings = nullptr;
	MediaFileFormatUIHelperListener* mListener = nullptr;
	QString mAdjustSourceString;
	bool mAdjustSourceStringLoaded = false;

	QPointer<QComboBox> mFileTypePopUpButton;
	QPointer<QAbstractButton> mFileTypeSettingsButton;
	QPointer<QComboBox> mCodecPopUpButton;
	QPointer<QAbstractButton> mCodecSettingsButton;
	QPointer<QComboBox> mBitDepthPopUpButton;
	QPointer<QPushButton> mSampleRatePopUpButton;
	QPointer<QLabel> mSampleRateTextField;
	QPointer<QComboBox> mChannelsPopUpButton;
	QPointer<QAction> mSampleRateSelectedItem;

	struct SOtherSampleRateSheet;
	SOtherSampleRateSheet* mOtherSampleRateSheet = nullptr;
};
