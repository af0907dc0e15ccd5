// MetadataUIHelper: the one way every list of metadata values draws a
// metadata cell and edits the values that cannot be typed as text. An item
// with an editor of its own (an ID3 attached picture, comment, user-defined
// text or URL, or MPEG-4 cover art) gets a cell with a small edit button; the
// button opens the item's value sheet on the listener's window, and when the
// user confirms, the helper asks its listener which objects the edit goes to
// and applies it there.
//
// Cells are the list's item delegates, shared by every column of the list.
// What a cell shows is set up per cell as an SMetadataDataCell, which the
// list's model answers role by role; a text-and-button cell carries a
// MetadataUIHelperCellInfo under kMetadataUIHelperCellInfoRole, from which a
// click on its button finds the item and the objects.
//
// Each list owns one helper and is its listener; one sheet at a time is open.
// Main thread only.
#pragma once

#include "CMetadataValueStorage.h"
#include "PlatformDefinitions.h"

#include <QColor>
#include <QFont>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class CMetadataItem;
class CMetadataRegistry;
class ID3AttachedPictureWindow;
class ID3CommentsWindow;
class ID3UserDefinedTextWindow;
class ID3UserDefinedURLWindow;
class MPEG4CovertArtWindow;
class MetadataUIHelper;
class MetadataValueSheet;
class QStyledItemDelegate;
class QWidget;
class TextAndButtonCell;

// The item data role under which a text-and-button cell's model answers its
// MetadataUIHelperCellInfo (as a std::shared_ptr<MetadataUIHelperCellInfo>).
constexpr int kMetadataUIHelperCellInfoRole = Qt::UserRole + 0x4D55;

// Cell options, a bit set.
enum : UInt32 {
	// The small system font size (else the regular one).
	kMetadataCellOptionSmallFont = 1,
	kMetadataCellOptionBold = 2,
	kMetadataCellOptionItalic = 4,
	// Grey text (else black).
	kMetadataCellOptionGrey = 8,
};

// What a text-and-button cell stands for: the item and the objects whose
// values it shows (borrowed).
class MetadataUIHelperCellInfo {
public:
	// Copies the list of storages.
	MetadataUIHelperCellInfo(OSType metadataItemID, const CMetadataValueStorageArray& metadataValueStorages);

	OSType mMetadataItemID;
	CMetadataValueStorageArray mMetadataValueStorages;
};

// One cell as set up by the helper.
struct SMetadataDataCell {
	QString mText;
	QFont mFont;
	QColor mTextColor;
	bool mEditable = false;
	// Only for the text-and-button cell.
	std::shared_ptr<MetadataUIHelperCellInfo> mCellInfo;

	// The text for the display and edit roles, the font, the text colour,
	// the cell info; an invalid value for any other role.
	QVariant dataForRole(int role) const;
};

// What the helper asks of its list.
class MetadataUIHelperListener {
public:
	virtual ~MetadataUIHelperListener() = default;
	// The window on which sheets open.
	virtual QWidget* metadataUIHelperParentWindow(MetadataUIHelper& helper) = 0;
	// A sheet is about to open.
	virtual void metadataUIHelperShowingSheet(MetadataUIHelper& helper) = 0;
	// The sheet has closed.
	virtual void metadataUIHelperHidingSheet(MetadataUIHelper& helper) = 0;
	// A sheet was confirmed for the cell's storages: the listener chooses the
	// objects and calls applyMetadataEditsToMetadataValueStorages.
	virtual void
	metadataUIHelperMetadataEditsPendingForMetadataValueStorages(MetadataUIHelper& helper,
	                                                             const CMetadataValueStorageArray& storages) = 0;
};

class MetadataUIHelper : public QObject {
public:
	explicit MetadataUIHelper(QObject* parent = nullptr);
	~MetadataUIHelper() override;

	MetadataUIHelperListener* listener() const { return mListener; }
	// Not owned.
	void setListener(MetadataUIHelperListener* listener) { mListener = listener; }

	// The shared text-and-button cell for an item with its own editor, else
	// the shared text cell for an item with a text value, else null (the list
	// shows nothing in the cell).
	QStyledItemDelegate* dataCellForMetadataItem(const CMetadataItem& item);
	// Sets the cell up: a text-and-button cell gets a new cell info of the
	// item and the storages, a text cell none, any other cell is left alone.
	// The text is the registry's value text over the storages (the
	// multiple-values placeholder where they differ, or, for editing, the
	// first storage's value); the font and colour follow the options; the
	// cell is editable when the item is.
	void setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
	    QStyledItemDelegate* cell, SMetadataDataCell& dataCell, const CMetadataItem& item,
	    const CMetadataRegistry& metadataRegistry, const CMetadataValueStorageArray& storages, bool forEditing,
	    UInt32 options);

	// Applies the last confirmed sheet to the storages: its writing for an
	// answer of 1, its removing for 200. Answers whether anything changed: a
	// sheet confirmed untouched writes nothing and answers false, so that
	// the list announces no edit.
	bool applyMetadataEditsToMetadataValueStorages(const CMetadataValueStorageArray& storages);

	// The action of a cell's edit button: opens the sheet of the cell's item.
	void buttonClicked(TextAndButtonCell& cell, const QModelIndex& index);
	// The actions of the sheets' buttons: end the sender's sheet with 0, 1
	// or 200.
	void cancelSheet(QObject* sender);
	void confirmSheet(QObject* sender);
	void remove(QObject* sender);

	// Makes the five sheets once.
	void loadNibIfNeeded();

	// The sheet of an item id; null for an id without one (and before the
	// sheets are made).
	MetadataValueSheet* sheetForMetadataItemID(OSType metadataItemID) const;
	ID3AttachedPictureWindow* id3AttachedPictureWindow() const { return mID3AttachedPictureWindow; }
	ID3CommentsWindow* id3CommentsWindow() const { return mID3CommentsWindow; }
	ID3UserDefinedTextWindow* id3UserDefinedTextWindow() const { return mID3UserDefinedTextWindow; }
	ID3UserDefinedURLWindow* id3UserDefinedURLWindow() const { return mID3UserDefinedURLWindow; }
	MPEG4CovertArtWindow* mpeg4CovertArtWindow() const { return mMPEG4CovertArtWindow; }

	OSType currentMetadataItemID() const { return mCurrentMetadataItemID; }
	SInt64 currentReturnCode() const { return mCurrentReturnCode; }

private:
	void endSheetOfSender(QObject* sender, SInt64 returnCode);

	MetadataUIHelperListener* mListener = nullptr;
	OSType mCurrentMetadataItemID = 0;
	SInt64 mCurrentReturnCode = 0;
	QStyledItemDelegate* mTextFieldCell = nullptr;
	TextAndButtonCell* mTextAndButtonCell = nullptr;
	// While open, a sheet is a child of the window it shows on.
	QPointer<ID3AttachedPictureWindow> mID3AttachedPictureWindow;
	QPointer<ID3CommentsWindow> mID3CommentsWindow;
	QPointer<ID3UserDefinedTextWindow> mID3UserDefinedTextWindow;
	QPointer<ID3UserDefinedURLWindow> mID3UserDefinedURLWindow;
	QPointer<MPEG4CovertArtWindow> mMPEG4CovertArtWindow;
};

Q_DECLARE_METATYPE(std::shared_ptr<MetadataUIHelperCellInfo>)
