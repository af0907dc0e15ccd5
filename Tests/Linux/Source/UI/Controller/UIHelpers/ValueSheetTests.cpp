// The value sheets of the metadata cells, driven as a user drives them: the
// sheet is filled from real metadata objects (two assets and a metadata
// source), the user types, picks and pastes with real key and mouse events,
// and the confirmed sheet writes into the objects. What each object then
// holds, and which assets the media-assets-updated broadcast named, is
// checked.
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagCommentsMetadataItem.h"
#include "CID3TagUserDefinedTextMetadataItem.h"
#include "CID3TagUserDefinedURLMetadataItem.h"
#include "CImageX.h"
#include "CMP4CoverArtMetadataItem.h"
#include "ID3AttachedPictureWindow.h"
#include "ID3CommentsWindow.h"
#include "ID3UserDefinedTextWindow.h"
#include "ID3UserDefinedURLWindow.h"
#include "MP4MetadataItems.h"
#include "MPEG4CovertArtWindow.h"
#include "MetadataImageView.h"
#include "STextTestSupport.h"
#include "UIHelpersTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ValueSheetTests {

namespace {

// Item IDs read back with getData and hasValue. APIC holds the attached picture; API2 and APIs are
// set as further forms that re-encoding to PNG and removal must clear; COMM, TXXX and WXXX belong
// to the text sheets; MsCv is the second cover-art form.
constexpr OSType kAPIC = sFourCharCode("APIC");
constexpr OSType kAPI2 = sFourCharCode("API2");
constexpr OSType kAPIs = sFourCharCode("APIs");
constexpr OSType kCOMM = sFourCharCode("COMM");
constexpr OSType kTXXX = sFourCharCode("TXXX");
constexpr OSType kWXXX = sFourCharCode("WXXX");
constexpr OSType kMsCv = sFourCharCode("MsCv");

CMetadataValueStorageArray sOne(CMetadataValueStorage& storage) {
	CMetadataValueStorageArray one;
	one.add(&storage);
	return one;
}

// Sets the picture on that one storage only, so each object can be given its own value.
void sSetPicture(CMetadataValueStorage& storage, const CData& data, OSType type, UInt8 pictureType,
                 const char* description) {
	CID3TagAttachedPictureMetadataItem::setAttachedPicture(CID3TagAttachedPicture(type, data, pictureType, description),
	                                                       sOne(storage));
}

// Opens the sheet on a window, lets the test act as the user, and ends the
// sheet through its buttons the way the user would: the completion's answer
// decides what is written, as the value-sheet helper does.
class SValueSheetTest : public SUIHelpersTest {
protected:
	// Shows the sheet filled from the storages; the buttons end it.
	void open(MetadataValueSheet& sheet, const CMetadataValueStorageArray& fillFrom) {
		// A new parent for each open. Assigning it destroys the previous window, so a sheet
		// reopened within one test always begins on a fresh, shown window of 500 by 400.
		mParent = std::make_unique<HVWindow>();
		mParent->resize(500, 400);
		mParent->show();
		sheet.setupUIWithMetadataValueProviders(fillFrom);
		// Drops the sheet's own handling of its three buttons and reconnects each one to endSheet
		// with its return code. A click then only ends the sheet, and click() alone decides what
		// is written.
		for (auto [button, code] : {std::pair{sheet.cancelButton(), MetadataValueSheet::kReturnCodeCancel},
		                            std::pair{sheet.confirmButton(), MetadataValueSheet::kReturnCodeConfirm},
		                            std::pair{sheet.removeButton(), MetadataValueSheet::kReturnCodeRemove}}) {
			// With receiver and method both null, disconnect removes every connection from the
			// button's signals, including any the sheet made in setup.
			QObject::disconnect(button, nullptr, nullptr, nullptr);
			// The init-capture copies the binding's value into the lambda, because the structured
			// binding lives only for one pass of the loop.
			QObject::connect(button, &QAbstractButton::clicked, [&sheet, code = code] { sheet.endSheet(code); });
		}
		// Reset so that an answer left from an earlier open of the same test cannot pass for this
		// one's.
		mAnswer = -1;
		// The completion handler only records the answer; click() reads mAnswer right after the
		// mouse click.
		sheet.beginSheet(mParent.get(), [this](SInt64 answer) { mAnswer = answer; });
		// Waits until the sheet is shown, so the key and mouse events that follow go to a visible
		// window.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
	}
	// Clicks the button and applies the answer to the storages.
	void click(MetadataValueSheet& sheet, QAbstractButton* button, const CMetadataValueStorageArray& target) {
		// The click ends the sheet through the lambda connected in open(). The next line asserts
		// that the sheet has already closed, and mAnswer is read straight after, so the completion
		// must have run during the click.
		QTest::mouseClick(button, Qt::LeftButton);
		ASSERT_FALSE(sheet.isSheetOpen());
		// Confirm collects the fields into target, and Remove removes from target. Cancel, or any
		// other answer, writes nothing. target need not be the array the sheet was filled from
		// (see TheListenersChoiceOfObjectsIsWrittenNotTheShownOnes).
		if (mAnswer == MetadataValueSheet::kReturnCodeConfirm)
			sheet.collectUIToMetadataValueStorages(target);
		else if (mAnswer == MetadataValueSheet::kReturnCodeRemove)
			sheet.removeForMetadataValueStorages(target);
	}
	// Replaces the text of the field as the user does: select all, type.
	static void retype(QLineEdit* field, const QString& text) {
		// Ctrl+A selects all, so the typed text replaces it. For empty text, Backspace deletes the
		// selection, because typing an empty string would leave the old text in place.
		field->setFocus();
		QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
		if (text.isEmpty())
			QTest::keyClick(field, Qt::Key_Backspace);
		else
			QTest::keyClicks(field, text);
	}
	// Picks the pop-up's item with the keyboard, as a user tabbing to it.
	static void pick(QComboBox* popUp, int item) {
		popUp->setFocus();
		// Moves one item per arrow key until the index is reached; item must lie between 0 and
		// count() - 1 for either loop to stop.
		while (popUp->currentIndex() < item)
			QTest::keyClick(popUp, Qt::Key_Down);
		while (popUp->currentIndex() > item)
			QTest::keyClick(popUp, Qt::Key_Up);
	}
	// Pastes the picture into the image view with Ctrl+V.
	static void paste(MetadataImageView* view, const QImage& image) {
		// Puts the image on the application clipboard, then sends Ctrl+V to the focused image
		// view.
		QApplication::clipboard()->setImage(image);
		view->setFocus();
		QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
	}
	// The assets in fixture order, first then second. The source is not a CMediaAsset, so it never
	// appears in a broadcast.
	std::vector<const CMediaAsset*> assets() const { return {mFirstAsset.get(), mSecondAsset.get()}; }
	// Exactly one recorded broadcast, naming both assets in order: what one write touching both
	// assets should produce.
	std::vector<std::vector<const CMediaAsset*>> oneBroadcastOfTheAssets() const { return {assets()}; }

	// Replaced on each open(); owning it keeps the sheet's parent alive until the next open or the
	// end of the test.
	std::unique_ptr<HVWindow> mParent;
	SInt64 mAnswer = -1;
};

using AttachedPictureSheet = SValueSheetTest;

// The assets differ (red JPEG of type 3 against blue PNG of type 4), and the source matches the
// first. Confirming without any edit must leave the stored bytes as they were and announce
// nothing.
TEST_F(AttachedPictureSheet, DifferentPicturesShowThePlaceholdersAndAnUntouchedSheetWritesNothing) {
	CData red = sEncodedPicture(Qt::red, "JPEG");
	CData blue = sEncodedPicture(Qt::blue, "PNG");
	sSetPicture(*mFirstAsset, red, CImageX::kFormatJPEG, 3, "front");
	sSetPicture(*mSecondAsset, blue, CImageX::kFormatPNG, 4, "back");
	sSetPicture(mSource, red, CImageX::kFormatJPEG, 3, "front");
	// The raw APIC data is kept to compare byte for byte after the confirm.
	CData firstBefore = mFirstAsset->getData(kAPIC);
	CData secondBefore = mSecondAsset->getData(kAPIC);

	ID3AttachedPictureWindow sheet;
	open(sheet, storages());
	EXPECT_EQ(sheet.descriptionTextField()->text(), "<multiple values>");
	// The multiple-images picture, not one of the objects' pictures.
	EXPECT_EQ(sheet.imageView()->image().size(), QSize(96, 96));
	// The pop-up holds 21 picture types. The stored types are 3, 4 and 3, and index 3 is expected
	// to be selected.
	EXPECT_EQ(sheet.pictureTypePopUpButton()->count(), 21);
	EXPECT_EQ(sheet.pictureTypePopUpButton()->currentIndex(), 3);

	click(sheet, sheet.confirmButton(), storages());
	EXPECT_EQ(mAnswer, MetadataValueSheet::kReturnCodeConfirm);
	// Used to write the placeholder picture and text into every object.
	EXPECT_EQ(mFirstAsset->getData(kAPIC), firstBefore);
	EXPECT_EQ(mSecondAsset->getData(kAPIC), secondBefore);
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
}

// Only the description is typed. It goes to all three objects, while each keeps its own picture
// bytes, format and picture type.
TEST_F(AttachedPictureSheet, ATypedDescriptionGoesToEveryObjectWhichKeepsItsOwnPicture) {
	CData red = sEncodedPicture(Qt::red, "JPEG");
	CData blue = sEncodedPicture(Qt::blue, "PNG");
	sSetPicture(*mFirstAsset, red, CImageX::kFormatJPEG, 3, "front");
	sSetPicture(*mSecondAsset, blue, CImageX::kFormatPNG, 4, "back");
	sSetPicture(mSource, blue, CImageX::kFormatPNG, 4, "back");

	ID3AttachedPictureWindow sheet;
	open(sheet, storages());
	retype(sheet.descriptionTextField(), "Cover");
	click(sheet, sheet.confirmButton(), storages());

	CID3TagAttachedPicture first = CID3TagAttachedPictureMetadataItem::getAttachedPicture(*mFirstAsset);
	CID3TagAttachedPicture second = CID3TagAttachedPictureMetadataItem::getAttachedPicture(*mSecondAsset);
	CID3TagAttachedPicture source = CID3TagAttachedPictureMetadataItem::getAttachedPicture(mSource);
	EXPECT_EQ(sUTF8(first.getDescription()), "Cover");
	EXPECT_EQ(sUTF8(second.getDescription()), "Cover");
	EXPECT_EQ(sUTF8(source.getDescription()), "Cover");
	EXPECT_EQ(first.getImageData(), red);
	EXPECT_EQ(first.getImageType(), CImageX::kFormatJPEG);
	EXPECT_EQ(first.getPictureType(), 3);
	EXPECT_EQ(second.getImageData(), blue);
	EXPECT_EQ(second.getPictureType(), 4);
	EXPECT_EQ(source.getImageData(), blue);
	// The source is written but is no asset.
	EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());
}

// The fixture objects start with no picture. The same sheet is opened three times: confirmed
// untouched, confirmed with only a description, and confirmed with a pasted picture.
TEST_F(AttachedPictureSheet, ObjectsWithoutAPictureShowTheNoImagePictureAndGetAPastedOne) {
	ID3AttachedPictureWindow sheet;
	open(sheet, storages());
	EXPECT_EQ(sheet.imageView()->image().size(), QSize(96, 96));
	EXPECT_EQ(sheet.descriptionTextField()->text(), "");
	// With nothing stored, the storage pop-up starts at PNG.
	EXPECT_EQ(sheet.imageStorageTypePopUpButton()->currentIndex(), MetadataValueSheet::kImageStorageTypePNG);

	// Confirming the no-image picture stores nothing.
	click(sheet, sheet.confirmButton(), storages());
	for (CMetadataValueStorage* storage : storages())
		EXPECT_FALSE(storage->hasValue(kAPIC));
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());

	// Describing a picture that no object has stores nothing either.
	open(sheet, storages());
	// A description with no picture behind it still stores no APIC on any object.
	retype(sheet.descriptionTextField(), "Cover");
	click(sheet, sheet.confirmButton(), storages());
	for (CMetadataValueStorage* storage : storages())
		EXPECT_FALSE(storage->hasValue(kAPIC));

	// Third pass: a pasted 40 by 30 green picture, JPEG storage, picture type 3 and the
	// description "Front". Every object, the source included, must get the same picture, and one
	// broadcast names the assets.
	open(sheet, storages());
	QImage green(40, 30, QImage::Format_RGB32);
	green.fill(Qt::green);
	paste(sheet.imageView(), green);
	pick(sheet.imageStorageTypePopUpButton(), MetadataValueSheet::kImageStorageTypeJPEG);
	pick(sheet.pictureTypePopUpButton(), 3);
	retype(sheet.descriptionTextField(), "Front");
	click(sheet, sheet.confirmButton(), storages());
	for (CMetadataValueStorage* storage : storages()) {
		CID3TagAttachedPicture picture = CID3TagAttachedPictureMetadataItem::getAttachedPicture(*storage);
		EXPECT_EQ(picture.getImageType(), CImageX::kFormatJPEG);
		// Checks that the bytes really are JPEG, not only the recorded image type.
		EXPECT_EQ(CImageX::getImageFormatForData(picture.getImageData()), CImageX::kFormatJPEG);
		QImage stored = sDecodedPicture(picture.getImageData());
		EXPECT_EQ(stored.size(), QSize(40, 30));
		// The centre pixel (20, 15) only needs green above 200, leaving room for JPEG's lossy
		// colours.
		EXPECT_GT(qGreen(stored.pixel(20, 15)), 200);
		EXPECT_EQ(picture.getPictureType(), 3);
		EXPECT_EQ(sUTF8(picture.getDescription()), "Front");
	}
	EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());
}

// Both assets hold JPEG pictures of different sizes, and the second also holds the API2 and APIs
// forms. Choosing PNG must re-encode each asset's own picture at its own size and colour, keep its
// description and clear the other forms.
TEST_F(AttachedPictureSheet, ChoosingPNGReencodesEachObjectsOwnPictureAndReplacesTheOtherForms) {
	CData red = sEncodedPicture(Qt::red, "JPEG", QSize(24, 16));
	CData blue = sEncodedPicture(Qt::blue, "JPEG", QSize(10, 12));
	sSetPicture(*mFirstAsset, red, CImageX::kFormatJPEG, 3, "front");
	sSetPicture(*mSecondAsset, blue, CImageX::kFormatJPEG, 4, "back");
	mSecondAsset->setData(kAPI2, CData("x", 1));
	mSecondAsset->setDictionary(kAPIs, CDictionaryX());

	ID3AttachedPictureWindow sheet;
	open(sheet, storages());
	// Both stored pictures are JPEG, so the pop-up opens at JPEG.
	EXPECT_EQ(sheet.imageStorageTypePopUpButton()->currentIndex(), MetadataValueSheet::kImageStorageTypeJPEG);
	pick(sheet.imageStorageTypePopUpButton(), MetadataValueSheet::kImageStorageTypePNG);
	click(sheet, sheet.confirmButton(), storages());

	CID3TagAttachedPicture first = CID3TagAttachedPictureMetadataItem::getAttachedPicture(*mFirstAsset);
	CID3TagAttachedPicture second = CID3TagAttachedPictureMetadataItem::getAttachedPicture(*mSecondAsset);
	EXPECT_EQ(first.getImageType(), CImageX::kFormatPNG);
	EXPECT_EQ(CImageX::getImageFormatForData(first.getImageData()), CImageX::kFormatPNG);
	EXPECT_EQ(sDecodedPicture(first.getImageData()).size(), QSize(24, 16));
	// Red above 200 at (5, 5) allows for the JPEG source having been decoded before it was stored
	// as PNG.
	EXPECT_GT(qRed(sDecodedPicture(first.getImageData()).pixel(5, 5)), 200);
	EXPECT_EQ(sUTF8(first.getDescription()), "front");
	EXPECT_EQ(second.getImageType(), CImageX::kFormatPNG);
	EXPECT_EQ(sDecodedPicture(second.getImageData()).size(), QSize(10, 12));
	EXPECT_GT(qBlue(sDecodedPicture(second.getImageData()).pixel(5, 5)), 200);
	EXPECT_FALSE(mSecondAsset->hasValue(kAPI2));
	EXPECT_FALSE(mSecondAsset->hasValue(kAPIs));
	// The source had no picture to re-encode.
	EXPECT_FALSE(mSource.hasValue(kAPIC));
	EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());
}

// Runs twice on the same fixture objects: once clearing the view with Delete and confirming, once
// with the Remove button. The broadcasts are cleared at the start of each pass, so each pass
// expects exactly one.
TEST_F(AttachedPictureSheet, AClearedPictureAndTheRemoveButtonRemoveEveryForm) {
	CData red = sEncodedPicture(Qt::red, "PNG");
	for (bool clear : {true, false}) {
		SCOPED_TRACE(clear ? "cleared with Delete" : "Remove button");
		mRecorder.mBroadcasts.clear();
		sSetPicture(*mFirstAsset, red, CImageX::kFormatPNG, 3, "front");
		sSetPicture(*mSecondAsset, red, CImageX::kFormatPNG, 3, "front");
		// The source holds only the API2 and APIs forms, no APIC; both must still go.
		mSource.setData(kAPI2, CData("x", 1));
		mSource.setDictionary(kAPIs, CDictionaryX());

		ID3AttachedPictureWindow sheet;
		open(sheet, storages());
		if (clear) {
			sheet.imageView()->setFocus();
			QTest::keyClick(sheet.imageView(), Qt::Key_Delete);
			EXPECT_FALSE(sheet.imageView()->hasImage());
			click(sheet, sheet.confirmButton(), storages());
		} else {
			click(sheet, sheet.removeButton(), storages());
			EXPECT_EQ(mAnswer, MetadataValueSheet::kReturnCodeRemove);
		}
		for (CMetadataValueStorage* storage : storages())
			for (OSType form : {kAPIC, kAPI2, kAPIs})
				EXPECT_FALSE(storage->hasValue(form));
		EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());
	}
}

// Two ways to cancel after an edit: the Cancel button, then Escape. Both must answer the cancel
// code and leave the stored picture and the broadcasts untouched.
TEST_F(AttachedPictureSheet, CancelAndEscapeWriteNothing) {
	sSetPicture(*mFirstAsset, sEncodedPicture(Qt::red, "PNG"), CImageX::kFormatPNG, 3, "front");
	CData before = mFirstAsset->getData(kAPIC);
	ID3AttachedPictureWindow sheet;
	open(sheet, storages());
	retype(sheet.descriptionTextField(), "changed");
	click(sheet, sheet.cancelButton(), storages());
	EXPECT_EQ(mAnswer, MetadataValueSheet::kReturnCodeCancel);

	open(sheet, storages());
	retype(sheet.descriptionTextField(), "changed");
	// Escape ends the sheet without any button being clicked, yet the answer must still be the
	// cancel code.
	QTest::keyClick(sheet.descriptionTextField(), Qt::Key_Escape);
	EXPECT_FALSE(sheet.isSheetOpen());
	EXPECT_EQ(mAnswer, MetadataValueSheet::kReturnCodeCancel);
	EXPECT_EQ(mFirstAsset->getData(kAPIC), before);
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
}

// Return in the description field must end the sheet with the confirm answer. Only the answer is
// checked, since click() is not called and nothing is written.
TEST_F(AttachedPictureSheet, ReturnConfirms) {
	ID3AttachedPictureWindow sheet;
	sSetPicture(*mFirstAsset, sEncodedPicture(Qt::red, "PNG"), CImageX::kFormatPNG, 3, "front");
	open(sheet, sOne(*mFirstAsset));
	EXPECT_EQ(sheet.descriptionTextField()->text(), "front");
	retype(sheet.descriptionTextField(), "back");
	QTest::keyClick(sheet.descriptionTextField(), Qt::Key_Return);
	EXPECT_FALSE(sheet.isSheetOpen());
	EXPECT_EQ(mAnswer, MetadataValueSheet::kReturnCodeConfirm);
}

// The three sheets of two text fields, driven the same way.
struct STextSheetCase {
	// Used by SCOPED_TRACE to name the case.
	const char* mName;
	// The ID that hasValue checks and that removeValue clears on the source.
	OSType mItemID;
	// Allocates a new sheet on the heap; the test owns it through a unique_ptr.
	std::function<MetadataValueSheet*()> mNewSheet;
	// The sheet's field after the description: the comment, text or URL.
	std::function<QLineEdit*(MetadataValueSheet&)> mSecondField;
	// Stores {description, text} into the storage; reads them back.
	std::function<void(CMetadataValueStorage&, const char*, const char*)> mSet;
	std::function<std::pair<std::string, std::string>(const CMetadataValueProvider&)> mGet;
};

// The comments case writes the language "fra" directly; ACommentWrittenThroughTheSheetIsInEnglish
// shows that a write through the sheet stores "eng" instead.
const STextSheetCase sTextSheetCases[] = {
    {"comments", kCOMM, [] { return new ID3CommentsWindow; },
     [](MetadataValueSheet& sheet) { return static_cast<ID3CommentsWindow&>(sheet).commentTextField(); },
     [](CMetadataValueStorage& storage, const char* description, const char* text) {
	     CID3TagCommentsMetadataItem::setComments(CID3TagComments("fra", description, text), sOne(storage));
     },
     [](const CMetadataValueProvider& provider) {
	     CID3TagComments value = CID3TagCommentsMetadataItem::getComments(provider);
	     return std::pair{sUTF8(value.getDescription()), sUTF8(value.getText())};
     }},
    {"user-defined text", kTXXX, [] { return new ID3UserDefinedTextWindow; },
     [](MetadataValueSheet& sheet) { return static_cast<ID3UserDefinedTextWindow&>(sheet).textTextField(); },
     [](CMetadataValueStorage& storage, const char* description, const char* text) {
	     CID3TagUserDefinedTextMetadataItem::setUserDefinedText(CID3TagUserDefinedText(description, text),
	                                                            sOne(storage));
     },
     [](const CMetadataValueProvider& provider) {
	     CID3TagUserDefinedText value = CID3TagUserDefinedTextMetadataItem::getUserDefinedText(provider);
	     return std::pair{sUTF8(value.getDescription()), sUTF8(value.getText())};
     }},
    {"user-defined URL", kWXXX, [] { return new ID3UserDefinedURLWindow; },
     [](MetadataValueSheet& sheet) { return static_cast<ID3UserDefinedURLWindow&>(sheet).URLTextField(); },
     [](CMetadataValueStorage& storage, const char* description, const char* text) {
	     CID3TagUserDefinedURLMetadataItem::setUserDefinedURL(CID3TagUserDefinedURL(description, text), sOne(storage));
     },
     [](const CMetadataValueProvider& provider) {
	     CID3TagUserDefinedURL value = CID3TagUserDefinedURLMetadataItem::getUserDefinedURL(provider);
	     return std::pair{sUTF8(value.getDescription()), sUTF8(value.getURL())};
     }},
};

// Tries the comments and user-defined text sheets in turn. Any other sheet is cast to the URL
// sheet, so only the sheets of sTextSheetCases may be passed.
QLineEdit* sDescriptionField(MetadataValueSheet& sheet) {
	if (auto* comments = dynamic_cast<ID3CommentsWindow*>(&sheet))
		return comments->descriptionTextField();
	if (auto* text = dynamic_cast<ID3UserDefinedTextWindow*>(&sheet))
		return text->descriptionTextField();
	return static_cast<ID3UserDefinedURLWindow&>(sheet).descriptionTextField();
}

using TextValueSheets = SValueSheetTest;

// Builds the expected {description, text} in the pair type that mGet returns, so EXPECT_EQ
// compares whole pairs.
std::pair<std::string, std::string> sPair(const char* description, const char* text) {
	return {description, text};
}

// Four steps on one sheet for each case, reopened each time: untouched confirm, second field
// typed, description emptied, then Remove. Each step checks every object and the broadcasts.
TEST_F(TextValueSheets, DifferingFieldsShowThePlaceholderAndKeepEachObjectsOwnValue) {
	for (const STextSheetCase& testCase : sTextSheetCases) {
		SCOPED_TRACE(testCase.mName);
		mRecorder.mBroadcasts.clear();
		testCase.mSet(*mFirstAsset, "one", "same");
		testCase.mSet(*mSecondAsset, "two", "same");
		// The source starts without the item. The untouched confirm can then show that it stays
		// empty, and the next step that it gains a value.
		mSource.removeValue(testCase.mItemID);
		std::unique_ptr<MetadataValueSheet> sheet(testCase.mNewSheet());

		// Untouched: the placeholder is not written, nothing is.
		open(*sheet, storages());
		EXPECT_EQ(sDescriptionField(*sheet)->text(), "<multiple values>");
		EXPECT_EQ(testCase.mSecondField(*sheet)->text(), "<multiple values>");
		click(*sheet, sheet->confirmButton(), storages());
		// Each asset keeps its own description; neither the placeholder nor the other asset's
		// value was written.
		EXPECT_EQ(testCase.mGet(*mFirstAsset), sPair("one", "same"));
		EXPECT_EQ(testCase.mGet(*mSecondAsset), sPair("two", "same"));
		EXPECT_FALSE(mSource.hasValue(testCase.mItemID));
		EXPECT_TRUE(mRecorder.mBroadcasts.empty());

		// Only the second field typed: each description stays.
		open(*sheet, storages());
		retype(testCase.mSecondField(*sheet), "new text");
		click(*sheet, sheet->confirmButton(), storages());
		EXPECT_EQ(testCase.mGet(*mFirstAsset), sPair("one", "new text"));
		EXPECT_EQ(testCase.mGet(*mSecondAsset), sPair("two", "new text"));
		// An object without the value gets one of the changed field.
		EXPECT_TRUE(mSource.hasValue(testCase.mItemID));
		// The source had no value, so it gets an empty description together with the typed text.
		EXPECT_EQ(testCase.mGet(mSource), sPair("", "new text"));
		EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());

		// Now the texts agree and show; the description is typed, even empty.
		open(*sheet, storages());
		EXPECT_EQ(testCase.mSecondField(*sheet)->text(), "new text");
		// An emptied description still counts as typed, so all three objects get "".
		retype(sDescriptionField(*sheet), "");
		click(*sheet, sheet->confirmButton(), storages());
		for (CMetadataValueStorage* storage : storages())
			EXPECT_EQ(testCase.mGet(*storage), sPair("", "new text"));

		// Remove takes the value from every object.
		mRecorder.mBroadcasts.clear();
		// The broadcasts were cleared just before this open, so exactly one broadcast, from the
		// Remove, is expected.
		open(*sheet, storages());
		click(*sheet, sheet->removeButton(), storages());
		for (CMetadataValueStorage* storage : storages())
			EXPECT_FALSE(storage->hasValue(testCase.mItemID));
		EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());
	}
}

// A French comment is stored directly; after an edit through the sheet, its language reads "eng"
// while the untouched description "d" stays.
TEST_F(TextValueSheets, ACommentWrittenThroughTheSheetIsInEnglish) {
	CID3TagCommentsMetadataItem::setComments(CID3TagComments("fra", "d", "t"), sOne(*mFirstAsset));
	ID3CommentsWindow sheet;
	open(sheet, sOne(*mFirstAsset));
	EXPECT_EQ(sheet.descriptionTextField()->text(), "d");
	EXPECT_EQ(sheet.commentTextField()->text(), "t");
	retype(sheet.commentTextField(), "texte");
	click(sheet, sheet.confirmButton(), sOne(*mFirstAsset));
	CID3TagComments written = CID3TagCommentsMetadataItem::getComments(*mFirstAsset);
	EXPECT_EQ(sUTF8(written.getLanguage()), "eng");
	EXPECT_EQ(sUTF8(written.getDescription()), "d");
	EXPECT_EQ(sUTF8(written.getText()), "texte");
}

// The sheet is filled from the first asset but confirmed onto the source alone: the fields are
// written into click()'s target, and the shown asset keeps "b".
TEST_F(TextValueSheets, TheListenersChoiceOfObjectsIsWrittenNotTheShownOnes) {
	CID3TagUserDefinedTextMetadataItem::setUserDefinedText(CID3TagUserDefinedText("a", "b"), sOne(*mFirstAsset));
	ID3UserDefinedTextWindow sheet;
	open(sheet, sOne(*mFirstAsset));
	retype(sheet.textTextField(), "c");
	CMetadataValueStorageArray target;
	target.add(&mSource);
	click(sheet, sheet.confirmButton(), target);
	EXPECT_EQ(sUTF8(CID3TagUserDefinedTextMetadataItem::getUserDefinedText(*mFirstAsset).getText()), "b");
	EXPECT_EQ(sUTF8(CID3TagUserDefinedTextMetadataItem::getUserDefinedText(mSource).getText()), "c");
	// The source is no asset: nothing to announce.
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());
}

using CoverArtSheet = SValueSheetTest;

// setCoverArt takes the storages first and the value second, the reverse of the ID3 setters.
void sSetCoverArt(CMetadataValueStorage& storage, OSType type, const CData& data) {
	CMP4CoverArtMetadataItem::setCoverArt(sOne(storage), CMP4CoverArt(type, data));
}

// Red JPEG on the first asset, blue PNG on the second, nothing on the source. The untouched
// confirm writes nothing; choosing JPEG then re-encodes only what is not yet JPEG.
TEST_F(CoverArtSheet, DifferentPicturesShowTheMultipleImagesPictureAndAnUntouchedSheetWritesNothing) {
	CData red = sEncodedPicture(Qt::red, "JPEG");
	CData blue = sEncodedPicture(Qt::blue, "PNG");
	sSetCoverArt(*mFirstAsset, CImageX::kFormatJPEG, red);
	sSetCoverArt(*mSecondAsset, CImageX::kFormatPNG, blue);
	MPEG4CovertArtWindow sheet;
	open(sheet, storages());
	// The 96 by 96 picture shown for differing images.
	EXPECT_EQ(sheet.imageView()->image().size(), QSize(96, 96));
	click(sheet, sheet.confirmButton(), storages());
	EXPECT_EQ(CMP4CoverArtMetadataItem::getCoverArt(*mFirstAsset).getImage(), red);
	EXPECT_EQ(CMP4CoverArtMetadataItem::getCoverArt(*mSecondAsset).getImage(), blue);
	EXPECT_FALSE(mSource.hasValue(kMP4CoverArtItemID));
	EXPECT_TRUE(mRecorder.mBroadcasts.empty());

	// JPEG chosen: each own picture re-encoded, the source has none to keep.
	open(sheet, storages());
	pick(sheet.imageStorageTypePopUpButton(), MetadataValueSheet::kImageStorageTypeJPEG);
	click(sheet, sheet.confirmButton(), storages());
	// The first asset's bytes are unchanged because they were already JPEG. The second is
	// re-encoded from PNG and must still read as blue.
	EXPECT_EQ(CMP4CoverArtMetadataItem::getCoverArt(*mFirstAsset).getImage(), red);
	CMP4CoverArt second = CMP4CoverArtMetadataItem::getCoverArt(*mSecondAsset);
	EXPECT_EQ(second.getImageType(), CImageX::kFormatJPEG);
	EXPECT_EQ(CImageX::getImageFormatForData(second.getImage()), CImageX::kFormatJPEG);
	EXPECT_GT(qBlue(sDecodedPicture(second.getImage()).pixel(3, 3)), 200);
	EXPECT_FALSE(mSource.hasValue(kMP4CoverArtItemID));
	EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());
}

TEST_F(CoverArtSheet, ADroppedPictureFileGoesToEveryObject) {
	// The PNG is written into the test's temporary directory and handed to the view as a local
	// file URL.
	QString path = QString::fromStdString(testing::TempDir()) + "/cover.png";
	QImage yellow(20, 20, QImage::Format_RGB32);
	yellow.fill(Qt::yellow);
	ASSERT_TRUE(yellow.save(path, "PNG"));

	MPEG4CovertArtWindow sheet;
	open(sheet, storages());
	QMimeData mimeData;
	mimeData.setUrls({QUrl::fromLocalFile(path)});
	// Both events use the centre of the view in the view's own coordinates. The drop is sent only
	// after the drag-enter has been accepted.
	QPoint centre = sheet.imageView()->rect().center();
	QDragEnterEvent enter(centre, Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(sheet.imageView(), &enter);
	EXPECT_TRUE(enter.isAccepted());
	QDropEvent drop(centre, Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(sheet.imageView(), &drop);
	// Before the confirm, the view shows the dropped picture at the file's 20 by 20 size.
	EXPECT_EQ(sheet.imageView()->image().size(), QSize(20, 20));
	click(sheet, sheet.confirmButton(), storages());
	for (CMetadataValueStorage* storage : storages()) {
		CMP4CoverArt coverArt = CMP4CoverArtMetadataItem::getCoverArt(*storage);
		// Every object, the source included, stores the picture as PNG at 20 by 20.
		EXPECT_EQ(coverArt.getImageType(), CImageX::kFormatPNG);
		EXPECT_EQ(sDecodedPicture(coverArt.getImage()).size(), QSize(20, 20));
	}
	EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());
}

// The first asset holds PNG cover art, and the second holds only the MsCv form. Remove must clear
// both IDs on every object and announce the assets once.
TEST_F(CoverArtSheet, RemoveTakesBothForms) {
	sSetCoverArt(*mFirstAsset, CImageX::kFormatPNG, sEncodedPicture(Qt::red, "PNG"));
	mSecondAsset->setDictionary(kMsCv, CDictionaryX());
	MPEG4CovertArtWindow sheet;
	open(sheet, storages());
	click(sheet, sheet.removeButton(), storages());
	for (CMetadataValueStorage* storage : storages()) {
		EXPECT_FALSE(storage->hasValue(kMP4CoverArtItemID));
		EXPECT_FALSE(storage->hasValue(kMsCv));
	}
	EXPECT_EQ(mRecorder.mBroadcasts, oneBroadcastOfTheAssets());
}

} // namespace
} // namespace ValueSheetTests
