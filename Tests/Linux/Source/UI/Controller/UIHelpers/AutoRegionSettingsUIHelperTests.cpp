// The automatic region settings helper as a user meets it: the enabling of
// its controls, typed times and levels, the collection into the record, and
// the import of region names through the file panel and the query window.
#include "ARSUIHRegionNamingImportQueryWindow.h"
#include "AutoRegionSettingsUIHelper.h"
#include "CAutoRegionSettings.h"
#include "OptionWindowTestSupport.h"
#include "RadioMatrix.h"
#include "ValueSlider.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AutoRegionSettingsUIHelperTests {

namespace {

// Every control of the helper in one plain window, each group on its row.
class SHelperPanel : public QWidget {
public:
	// Builds every outlet as a direct child of this window in a fixed order, then places each
	// direct child widget in column 0 of its own grid row. When withAllControls is false, the
	// replace check box and the naming matrix stay null; the missing-controls test relies on that.
	// setOutlets is called only after every pointer in mOutlets has been assigned.
	explicit SHelperPanel(bool withAllControls = true) {
		auto* grid = new QGridLayout(this);
		int row = 0;
		// A reference, so each assignment below fills the member that the tests read afterwards.
		SAutoRegionSettingsOutlets& o = mOutlets;
		o.createRegionsCheckBox = checkBox("create");
		// Only the full panel gets a replace check box; with false this outlet stays null.
		if (withAllControls)
			o.replaceCurrentRegionsCheckBox = checkBox("replace");
		timeRow(o.preRollTitleTextField, o.preRollSlider, o.preRollSliderMinTextField, o.preRollSliderMaxTextField,
		        o.preRollTextField);
		o.fadeInCheckBox = checkBox("fade in");
		// The fade rows have no title outlet, so their title label lands in mNoTitle. The second
		// fade row overwrites it, but both labels stay children of the panel.
		timeRow(mNoTitle, o.fadeInSlider, o.fadeInSliderMinTextField, o.fadeInSliderMaxTextField, o.fadeInTextField);
		o.fadeInPopUpButton = new QComboBox(this);
		// The threshold is built by hand rather than with timeRow because it has two typed fields,
		// decibels and per cent, instead of one time field.
		o.thresholdTitleTextField = label();
		o.thresholdSlider = new ValueSlider(this);
		o.thresholdSliderMinTextField = label();
		o.thresholdSliderMaxTextField = label();
		o.thresholdDBTextField = new QLineEdit(this);
		o.thresholdPercentTextField = new QLineEdit(this);
		timeRow(o.postRollTitleTextField, o.postRollSlider, o.postRollSliderMinTextField, o.postRollSliderMaxTextField,
		        o.postRollTextField);
		o.fadeOutCheckBox = checkBox("fade out");
		timeRow(mNoTitle, o.fadeOutSlider, o.fadeOutSliderMinTextField, o.fadeOutSliderMaxTextField,
		        o.fadeOutTextField);
		o.fadeOutPopUpButton = new QComboBox(this);
		timeRow(o.minimumSilenceDurationTitleTextField, o.minimumSilenceDurationSlider,
		        o.minimumSilenceDurationSliderMinTextField, o.minimumSilenceDurationSliderMaxTextField,
		        o.minimumSilenceDurationTextField);
		// As with the replace check box, the naming matrix exists only on the full panel.
		if (withAllControls)
			o.regionNamingMatrix = matrix();
		o.regionNamingImportChooseFileButton = new QPushButton("Choose", this);
		o.regionNamingImportTextField = label();
		o.regionNamingAutoNamePrefixTitleTextField = label();
		o.regionNamingAutoNamePrefixMatrix = matrix();
		o.regionNamingAutoNamePrefixTextField = new QLineEdit(this);
		o.regionNamingAutoNameContentTitleTextField = label();
		o.regionNamingAutoNameContentMatrix = matrix();
		o.regionNamingAutoNameContentTextField = new QLineEdit(this);
		o.regionNamingAutoNameSuffixTitleTextField = label();
		o.regionNamingAutoNameSuffixMatrix = matrix();
		o.regionNamingAutoNameSuffixTextField = new QLineEdit(this);
		// Collects the widgets created with this as parent, in creation order, and gives each the
		// next row.
		for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
			grid->addWidget(widget, row++, 0);
		mHelper.setOutlets(mOutlets);
		show();
	}

	QAbstractButton* rowButton(RadioMatrix* matrix, int row) const { return matrix->buttonAtRow(row); }

	// Public so that the tests can reach each control through the same struct the helper was
	// given.
	SAutoRegionSettingsOutlets mOutlets;
	AutoRegionSettingsUIHelper mHelper;

private:
	QCheckBox* checkBox(const char* title) { return new QCheckBox(title, this); }
	QLabel* label() { return new QLabel(this); }
	// Every matrix gets two rows, 0 and 1, which are the only rows the enabling cases click.
	RadioMatrix* matrix() {
		auto* matrix = new RadioMatrix(this);
		matrix->setRows({new QRadioButton("row 0", this), new QRadioButton("row 1", this)});
		return matrix;
	}
	// Fills one time group: title, slider, minimum and maximum labels, and typed field. It assigns
	// through the references, so the caller's QPointer outlets are the ones that get set.
	void timeRow(QPointer<QLabel>& title, QPointer<ValueSlider>& slider, QPointer<QLabel>& minLabel,
	             QPointer<QLabel>& maxLabel, QPointer<QLineEdit>& field) {
		title = label();
		slider = new ValueSlider(this);
		minLabel = label();
		maxLabel = label();
		field = new QLineEdit(this);
	}

	// Receives the title labels of the untitled fade rows.
	QPointer<QLabel> mNoTitle;
};

// Converts the text to std::string so EXPECT_EQ can compare it with string literals and print both
// sides on a failure.
std::string sText(const QString& text) {
	return text.toStdString();
}

using AutoRegionSettingsUIHelperTest = SOptionWindowTest;

// The enabling table: for each state of the create and fade check boxes, of
// setEnabled and of the naming matrices, which groups a user can reach.
struct SEnablingCase {
	// Also used as the generated test name, so it must hold only identifier characters.
	const char* mName;
	bool mEnabled;
	bool mCreate;
	bool mFadeIn;
	bool mFadeOut;
	// The row clicked in the naming matrix. In the cases, row 0 goes with the import enabled and
	// the automatic names disabled, and row 1 with the reverse.
	int mNamingRow;
	// Rows for the prefix, content and suffix matrices. In the cases, a name field is enabled only
	// when its matrix is on row 1, the names are automatic and the group is enabled.
	int mPrefixRow;
	int mContentRow;
	int mSuffixRow;
	// Expected: the create check box; the replace and fade check boxes and
	// the slider groups; the fade-in and fade-out groups; the import; the
	// automatic name rows; each automatic name field.
	bool mCreateCheckBox;
	// In the cases this follows mCreate whenever the group is enabled.
	bool mDetection;
	// True only when the group is enabled and both create and the matching fade check box are on.
	bool mFadeInGroup;
	bool mFadeOutGroup;
	bool mImport;
	bool mAutoNames;
	bool mPrefixField;
	bool mContentField;
	bool mSuffixField;
};

// Example, FadeInOff: create is on, so detection is enabled; fade-in is off, so its group is
// disabled while fade-out stays enabled. Naming row 1 disables the import and enables the name
// rows, and prefix, content and suffix rows of 0 disable all three fields.
// NamesFromAFileWithCreateOff shows the import staying enabled with create off.
const SEnablingCase kEnablingCases[] = {
    {"AllOnAutomaticNames", true, true, true, true, 1, 1, 0, 1, true, true, true, true, false, true, true, false, true},
    {"CreateOffLeavesOnlyCreateAndNaming", true, false, true, true, 1, 1, 1, 1, true, false, false, false, false, true,
     true, true, true},
    {"FadeInOff", true, true, false, true, 1, 0, 0, 0, true, true, false, true, false, true, false, false, false},
    {"FadeOutOff", true, true, true, false, 1, 0, 1, 0, true, true, true, false, false, true, false, true, false},
    {"NamesFromAFile", true, true, true, true, 0, 1, 1, 1, true, true, true, true, true, false, false, false, false},
    {"NamesFromAFileWithCreateOff", true, false, false, false, 0, 1, 1, 1, true, false, false, false, true, false,
     false, false, false},
    {"DisabledGroup", false, true, true, true, 0, 1, 1, 1, false, false, false, false, false, false, false, false,
     false},
    {"DisabledGroupAutomaticNames", false, true, true, true, 1, 1, 1, 1, false, false, false, false, false, false,
     false, false, false},
};

class AutoRegionSettingsEnabling : public SOptionWindowTest, public testing::WithParamInterface<SEnablingCase> {};

// Changes the state through a click, as a user would, and only when it differs, since each click
// toggles.
void sSetCheck(QAbstractButton* checkBox, bool on) {
	if (checkBox->isChecked() != on)
		sClick(checkBox);
}

TEST_P(AutoRegionSettingsEnabling, FollowsTheCheckBoxesMatricesAndTheGroupsState) {
	const SEnablingCase& c = GetParam();
	SHelperPanel panel;
	const SAutoRegionSettingsOutlets& o = panel.mOutlets;
	CAutoRegionSettings settings;
	// A fresh record at 44100 Hz sets the starting state before the clicks below change it.
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);

	sSetCheck(o.createRegionsCheckBox, c.mCreate);
	sSetCheck(o.fadeInCheckBox, c.mFadeIn);
	sSetCheck(o.fadeOutCheckBox, c.mFadeOut);
	sClick(o.regionNamingMatrix->buttonAtRow(c.mNamingRow));
	sClick(o.regionNamingAutoNamePrefixMatrix->buttonAtRow(c.mPrefixRow));
	sClick(o.regionNamingAutoNameContentMatrix->buttonAtRow(c.mContentRow));
	sClick(o.regionNamingAutoNameSuffixMatrix->buttonAtRow(c.mSuffixRow));
	// setEnabled comes after the clicks, so the expectations show the group state overriding what
	// the check boxes and matrices allow.
	panel.mHelper.setEnabled(c.mEnabled);

	EXPECT_EQ(o.createRegionsCheckBox->isEnabled(), c.mCreateCheckBox);
	// Every detection control shares one expected value; the class name identifies which widget
	// failed.
	for (QWidget* widget : std::vector<QWidget*>{o.replaceCurrentRegionsCheckBox,
	                                             o.fadeInCheckBox,
	                                             o.fadeOutCheckBox,
	                                             o.preRollTitleTextField,
	                                             o.preRollSlider,
	                                             o.preRollSliderMinTextField,
	                                             o.preRollSliderMaxTextField,
	                                             o.preRollTextField,
	                                             o.thresholdTitleTextField,
	                                             o.thresholdSlider,
	                                             o.thresholdSliderMinTextField,
	                                             o.thresholdSliderMaxTextField,
	                                             o.thresholdDBTextField,
	                                             o.thresholdPercentTextField,
	                                             o.postRollTitleTextField,
	                                             o.postRollSlider,
	                                             o.postRollSliderMinTextField,
	                                             o.postRollSliderMaxTextField,
	                                             o.postRollTextField,
	                                             o.minimumSilenceDurationTitleTextField,
	                                             o.minimumSilenceDurationSlider,
	                                             o.minimumSilenceDurationSliderMinTextField,
	                                             o.minimumSilenceDurationSliderMaxTextField,
	                                             o.minimumSilenceDurationTextField})
		EXPECT_EQ(widget->isEnabled(), c.mDetection) << widget->metaObject()->className();
	// The fade-in slider, its limits, its field and its shape pop-up move together, gated by the
	// fade-in check box.
	for (QWidget* widget : std::vector<QWidget*>{o.fadeInSlider, o.fadeInSliderMinTextField, o.fadeInSliderMaxTextField,
	                                             o.fadeInTextField, o.fadeInPopUpButton})
		EXPECT_EQ(widget->isEnabled(), c.mFadeInGroup);
	for (QWidget* widget : std::vector<QWidget*>{o.fadeOutSlider, o.fadeOutSliderMinTextField,
	                                             o.fadeOutSliderMaxTextField, o.fadeOutTextField, o.fadeOutPopUpButton})
		EXPECT_EQ(widget->isEnabled(), c.mFadeOutGroup);
	EXPECT_EQ(o.regionNamingImportChooseFileButton->isEnabled(), c.mImport);
	EXPECT_EQ(o.regionNamingImportTextField->isEnabled(), c.mImport);
	// .data() turns each QPointer into a raw pointer so the braced list has a single element type.
	for (RadioMatrix* matrix : {o.regionNamingAutoNamePrefixMatrix.data(), o.regionNamingAutoNameContentMatrix.data(),
	                            o.regionNamingAutoNameSuffixMatrix.data()}) {
		EXPECT_EQ(matrix->buttonAtRow(0)->isEnabled(), c.mAutoNames);
		EXPECT_EQ(matrix->buttonAtRow(1)->isEnabled(), c.mAutoNames);
	}
	for (QLabel* title :
	     {o.regionNamingAutoNamePrefixTitleTextField.data(), o.regionNamingAutoNameContentTitleTextField.data(),
	      o.regionNamingAutoNameSuffixTitleTextField.data()})
		EXPECT_EQ(title->isEnabled(), c.mAutoNames);
	EXPECT_EQ(o.regionNamingAutoNamePrefixTextField->isEnabled(), c.mPrefixField);
	EXPECT_EQ(o.regionNamingAutoNameContentTextField->isEnabled(), c.mContentField);
	EXPECT_EQ(o.regionNamingAutoNameSuffixTextField->isEnabled(), c.mSuffixField);
	// The naming matrix itself is never disabled by the helper.
	EXPECT_TRUE(o.regionNamingMatrix->buttonAtRow(0)->isEnabled());
	EXPECT_TRUE(o.regionNamingMatrix->buttonAtRow(1)->isEnabled());
}

// The lambda names each instance after mName, for example Cases/FadeInOff.
INSTANTIATE_TEST_SUITE_P(Cases, AutoRegionSettingsEnabling, testing::ValuesIn(kEnablingCases),
                         [](const testing::TestParamInfo<SEnablingCase>& info) { return info.param.mName; });

// Typed thresholds: decibels, or per cent when the text says so; the percent
// field always reads per cent. The slider keeps the level within 0 to 1.
struct SThresholdCase {
	const char* mName;
	bool mIntoPercentField;
	const char* mTyped;
	Float32 mThreshold;
	const char* mDecibelText;
	const char* mPercentText;
};

// Worked numbers: -20 dB gives 10^(-20/20) = 0.1, shown as 10.0%. In the decibel field, 25% gives
// 0.25, which is 20·log10(0.25) ≈ -12.04, shown as -12.0dB. One per cent is 0.01, or -40 dB. +6 dB
// lies above full scale, so the slider holds it at 1.0.
const SThresholdCase kThresholdCases[] = {
    {"MinusTwentyDecibels", false, "-20", 0.1f, "-20.0dB", "10.0%"},
    {"DecibelsWithUnit", false, "-6.0206dB", 0.5f, "-6.0dB", "50.0%"},
    {"PerCentInTheDecibelField", false, "25%", 0.25f, "-12.0dB", "25.0%"},
    {"FiftyPerCent", true, "50", 0.5f, "-6.0dB", "50.0%"},
    {"OnePerCent", true, "1", 0.01f, "-40.0dB", "1.0%"},
    {"NoNumberInTheDecibelFieldIsZeroDecibels", false, "loud", 1.0f, "0.0dB", "100.0%"},
    {"NoNumberInThePercentFieldIsZero", true, "quiet", 0.0f,
     "-\xE2\x88\x9E"
     "dB",
     "0.0%"},
    {"UnknownEndsAtTheMinimum", false, "Unknown", 0.0f,
     "-\xE2\x88\x9E"
     "dB",
     "0.0%"},
    {"AboveFullScaleEndsAtTheMaximum", false, "+6", 1.0f, "0.0dB", "100.0%"},
    {"MinusInfinity", false,
     "-\xE2\x88\x9E"
     "dB",
     0.0f,
     "-\xE2\x88\x9E"
     "dB",
     "0.0%"},
};

class AutoRegionSettingsThreshold : public SOptionWindowTest, public testing::WithParamInterface<SThresholdCase> {};

TEST_P(AutoRegionSettingsThreshold, IsReadFromTheTypedTextAndShownInBothFields) {
	const SThresholdCase& c = GetParam();
	SHelperPanel panel;
	const SAutoRegionSettingsOutlets& o = panel.mOutlets;
	CAutoRegionSettings settings;
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	// Sends the text to the field the case names. fromUtf8 keeps the multibyte minimum text
	// intact.
	sType(c.mIntoPercentField ? o.thresholdPercentTextField : o.thresholdDBTextField, QString::fromUtf8(c.mTyped));

	// Compared with a tolerance because the level is a Float32 read back through a double.
	EXPECT_NEAR(o.thresholdSlider->doubleValue(), c.mThreshold, 1e-5);
	EXPECT_EQ(sText(o.thresholdDBTextField->text()), c.mDecibelText);
	EXPECT_EQ(sText(o.thresholdPercentTextField->text()), c.mPercentText);
	// Collecting after typing shows that the parsed level, not only the shown text, reaches
	// mThreshold.
	panel.mHelper.collectUIToSettings(settings);
	EXPECT_NEAR(settings.mThreshold, c.mThreshold, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoRegionSettingsThreshold, testing::ValuesIn(kThresholdCases),
                         [](const testing::TestParamInfo<SThresholdCase>& info) { return info.param.mName; });

TEST_F(AutoRegionSettingsUIHelperTest, SetUpShowsTheRecordAndTheLimitsOfEverySlider) {
	SHelperPanel panel;
	const SAutoRegionSettingsOutlets& o = panel.mOutlets;
	CAutoRegionSettings settings;
	// A fresh record at 48000 Hz. Times are shown in the hours, minutes, seconds and hundredths
	// format that was passed in.
	panel.mHelper.setupUIWithSettings(settings, 48000.0f, CTimeInfo::kFormatHoursMinutesSeconds);

	EXPECT_TRUE(o.createRegionsCheckBox->isChecked());
	EXPECT_EQ(sText(o.preRollTextField->text()), "0:00:00.50");
	EXPECT_EQ(sText(o.preRollSliderMaxTextField->text()), "0:00:03.00");
	EXPECT_EQ(sText(o.fadeInSliderMaxTextField->text()), "0:00:05.00");
	EXPECT_EQ(sText(o.minimumSilenceDurationSliderMaxTextField->text()), "0:00:20.00");
	EXPECT_EQ(sText(o.minimumSilenceDurationTextField->text()), "0:00:01.00");
	EXPECT_EQ(sText(o.thresholdSliderMinTextField->text()), "-\xE2\x88\x9E"
	                                                        "dB / 0.0%");
	EXPECT_EQ(sText(o.thresholdSliderMaxTextField->text()), "0.0dB / 100.0%");
	EXPECT_EQ(sText(o.thresholdDBTextField->text()), "-20.0dB");
	EXPECT_EQ(sText(o.fadeInPopUpButton->currentText()), "Linear");
	// The fade shape pop-ups offer three shapes, and a fresh record selects the one titled Linear.
	EXPECT_EQ(o.fadeInPopUpButton->count(), 3);
	EXPECT_EQ(sText(o.fadeOutPopUpButton->currentText()), "Linear");
	// A fresh record uses row 1, the automatic names, which is why no names have been imported.
	EXPECT_EQ(o.regionNamingMatrix->selectedRow(), 1);
	EXPECT_EQ(sText(o.regionNamingAutoNamePrefixTextField->text()), "Region ");
	EXPECT_EQ(sText(o.regionNamingImportTextField->text()), "0 names imported");
	// The record's times now carry the rate.
	EXPECT_EQ(settings.mPreRollDur.getSampleRate(), 48000.0f);
	EXPECT_EQ(settings.mMinSilenceDur.getSampleRate(), 48000.0f);
}

// Setting up and then collecting without touching any control must reproduce every field of the
// record, the imported names included.
TEST_F(AutoRegionSettingsUIHelperTest, CollectingUnchangedControlsGivesTheRecordBack) {
	SHelperPanel panel;
	CAutoRegionSettings settings;
	// Has more digits than the one-decimal fields show, so it survives only if collecting does not
	// reparse the shown text.
	settings.mThreshold = 0.1234567f;
	settings.mFadeInType = 2;
	settings.mFadeOutType = 0x10000;
	settings.mContentType = 1;
	settings.mContentString = CString("Take");
	settings.mRegionNamesArray.add(CString("One"));
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	CAutoRegionSettings collected = settings;
	// Emptying the names in the copy makes collecting restore them from the helper rather than
	// leaving the copy's own.
	collected.mRegionNamesArray = TNArray<CString>();
	panel.mHelper.collectUIToSettings(collected);
	EXPECT_TRUE(collected == settings);
}

TEST_F(AutoRegionSettingsUIHelperTest, CollectsWhatTheUserChose) {
	SHelperPanel panel;
	const SAutoRegionSettingsOutlets& o = panel.mOutlets;
	CAutoRegionSettings settings;
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);

	// A fresh record has replace and fade-out on, so one click each turns them off.
	sClick(o.replaceCurrentRegionsCheckBox);
	sClick(o.fadeOutCheckBox);
	// Plain seconds are accepted and shown back in the chosen format, as 0:00:01.25.
	sType(o.preRollTextField, "1.25");
	sType(o.postRollTextField, "0:00:02.5");
	// Beyond the slider's 5 s: the slider's limit is kept and shown.
	sType(o.fadeInTextField, "10");
	sType(o.minimumSilenceDurationTextField, "3");
	sType(o.thresholdDBTextField, "-40");
	// The pop-up needs focus to take the key; Up moves the selection back one entry, and the
	// collected fade-in type is expected to be 0.
	o.fadeInPopUpButton->setFocus();
	QTest::keyClick(o.fadeInPopUpButton, Qt::Key_Up);
	// The row index of each name matrix is collected as its type: suffix row 0 gives 0, content
	// row 1 gives 1.
	sClick(o.regionNamingAutoNameSuffixMatrix->buttonAtRow(0));
	sClick(o.regionNamingAutoNameContentMatrix->buttonAtRow(1));
	sType(o.regionNamingAutoNameContentTextField, "Take ");

	// 10 s was typed, but the slider's 5 s limit is what is shown and collected.
	EXPECT_EQ(sText(o.fadeInTextField->text()), "0:00:05.00");
	EXPECT_EQ(sText(o.preRollTextField->text()), "0:00:01.25");
	panel.mHelper.collectUIToSettings(settings);
	EXPECT_FALSE(settings.mReplaceRegions);
	EXPECT_FALSE(settings.mDoFadeOut);
	EXPECT_NEAR(settings.mPreRollDur.getSecondCount(), 1.25f, 1e-4);
	EXPECT_NEAR(settings.mPostRollDur.getSecondCount(), 2.5f, 1e-4);
	EXPECT_NEAR(settings.mFadeInDur.getSecondCount(), 5.0f, 1e-4);
	EXPECT_NEAR(settings.mMinSilenceDur.getSecondCount(), 3.0f, 1e-4);
	// -40 dB collects as 10^(-40/20) = 0.01.
	EXPECT_NEAR(settings.mThreshold, 0.01f, 1e-5);
	EXPECT_EQ(settings.mFadeInType, 0u);
	EXPECT_EQ(settings.mSuffixType, 0);
	EXPECT_EQ(settings.mContentType, 1);
	EXPECT_EQ(sText(sQString(settings.mContentString)), "Take ");
}

TEST_F(AutoRegionSettingsUIHelperTest, MissingControlsLeaveTheirFieldsAndCountAsOnOrAutomatic) {
	// No replace check box and no naming matrix.
	SHelperPanel panel(false);
	const SAutoRegionSettingsOutlets& o = panel.mOutlets;
	CAutoRegionSettings settings;
	// The record asks for values the absent controls cannot show: replace off and names from a
	// file.
	settings.mReplaceRegions = false;
	settings.mRegionNamingMethod = 0;
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	// Without the naming matrix the names are not from a file.
	EXPECT_FALSE(o.regionNamingImportChooseFileButton->isEnabled());
	EXPECT_TRUE(o.regionNamingAutoNamePrefixTitleTextField->isEnabled());

	// Values set just before collecting must survive, which shows that collecting leaves alone the
	// fields whose controls are absent.
	settings.mReplaceRegions = true;
	settings.mRegionNamingMethod = 7;
	panel.mHelper.collectUIToSettings(settings);
	EXPECT_TRUE(settings.mReplaceRegions);
	EXPECT_EQ(settings.mRegionNamingMethod, 7);
}

// The import: the open panel's answer, then the query window driven by the
// user; the names are the helper's until the record is collected.
class AutoRegionSettingsImport : public SOptionWindowTest {
protected:
	// The choose-file proc is static, so it is cleared here; otherwise a test's canned answer
	// would outlive it.
	void TearDown() override {
		AutoRegionSettingsUIHelper::setChooseFileProc(nullptr);
		SOptionWindowTest::TearDown();
	}

	// Replaces the file panel with a proc that answers with the path at once. The path is captured
	// by value because the proc runs later, inside chooseFile.
	static void sChoose(const std::string& path) {
		AutoRegionSettingsUIHelper::setChooseFileProc(
		    [path]() { return std::optional<QString>(QString::fromStdString(path)); });
	}

	// Converts the names to a std::vector of UTF-8 strings so whole lists can be compared and
	// printed.
	static std::vector<std::string> sNames(const TNArray<CString>& names) {
		std::vector<std::string> result;
		for (const CString& name : names)
			result.push_back(static_cast<const char*>(name.getCString(CString::kEncodingUTF8)));
		return result;
	}
};

// The table shows each non-empty line as a column and each field as a row. Row 1 of the matrix
// picks the second field of each line.
TEST_F(AutoRegionSettingsImport, TheChosenFieldOfEveryLineBecomesTheNames) {
	SHelperPanel panel;
	const SAutoRegionSettingsOutlets& o = panel.mOutlets;
	CAutoRegionSettings settings;
	settings.mRegionNamingMethod = 0;
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	// CRLF, a lone CR and LF all end lines, and blank lines are dropped. That leaves four lines;
	// the line "3" has no second field and gives no name.
	sChoose(sWriteFile("names.txt", "1\tIntro\r\n\r\n2\tVerse\r3\n4\tChorus\n\n"));

	int columns = -1;
	std::string shown;
	// Installed before the click because the query window is shown and answered during it.
	sWhenShown<ARSUIHRegionNamingImportQueryWindow>([&](ARSUIHRegionNamingImportQueryWindow& window) {
		columns = window.tableView()->model()->columnCount();
		shown = sText(window.tableView()->model()->index(1, 3).data().toString());
		sClick(window.matrix()->buttonAtRow(1));
		sClick(window.okButton());
	});
	sClick(o.regionNamingImportChooseFileButton);

	// Four columns, one per non-empty line, including the one that yields no name.
	EXPECT_EQ(columns, 4);
	EXPECT_EQ(shown, "Chorus");
	EXPECT_EQ(sNames(panel.mHelper.regionNames()), (std::vector<std::string>{"Intro", "Verse", "Chorus"}));
	EXPECT_EQ(sText(o.regionNamingImportTextField->text()), "3 names imported");
	// The record gets them only when collected.
	EXPECT_EQ(settings.mRegionNamesArray.getCount(), 0u);
	panel.mHelper.collectUIToSettings(settings);
	EXPECT_EQ(sNames(settings.mRegionNamesArray), (std::vector<std::string>{"Intro", "Verse", "Chorus"}));
}

// Cancelling leaves the names from the record, and the count text still reports them.
TEST_F(AutoRegionSettingsImport, CancellingTheQueryWindowKeepsTheNames) {
	SHelperPanel panel;
	const SAutoRegionSettingsOutlets& o = panel.mOutlets;
	CAutoRegionSettings settings;
	settings.mRegionNamingMethod = 0;
	settings.mRegionNamesArray.add(CString("Kept"));
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	sChoose(sWriteFile("other.txt", "A\nB\n"));
	sWhenShown<ARSUIHRegionNamingImportQueryWindow>(
	    [](ARSUIHRegionNamingImportQueryWindow& window) { sClick(window.cancelButton()); });
	sClick(o.regionNamingImportChooseFileButton);
	EXPECT_EQ(sNames(panel.mHelper.regionNames()), (std::vector<std::string>{"Kept"}));
	EXPECT_EQ(sText(o.regionNamingImportTextField->text()), "1 names imported");
}

// A cancelled panel (an empty optional) and then a path to a file that does not exist must both
// leave the names from the record.
TEST_F(AutoRegionSettingsImport, ACancelledPanelOrAFileThatCannotBeOpenedChangesNothing) {
	SHelperPanel panel;
	CAutoRegionSettings settings;
	settings.mRegionNamesArray.add(CString("Kept"));
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	AutoRegionSettingsUIHelper::setChooseFileProc([]() { return std::optional<QString>(); });
	panel.mHelper.chooseFile();
	sChoose(std::string(std::getenv("HOME")) + "/no such file.txt");
	panel.mHelper.chooseFile();
	EXPECT_EQ(sNames(panel.mHelper.regionNames()), (std::vector<std::string>{"Kept"}));
}

// An empty file gives a table with no columns. Confirming it still replaces the names, with none.
TEST_F(AutoRegionSettingsImport, AnEmptyFileShowsNoColumnsAndConfirmingEmptiesTheNames) {
	SHelperPanel panel;
	CAutoRegionSettings settings;
	settings.mRegionNamesArray.add(CString("Gone"));
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	sChoose(sWriteFile("empty.txt", ""));
	int columns = -1;
	sWhenShown<ARSUIHRegionNamingImportQueryWindow>([&](ARSUIHRegionNamingImportQueryWindow& window) {
		columns = window.tableView()->model()->columnCount();
		sClick(window.okButton());
	});
	panel.mHelper.chooseFile();
	EXPECT_EQ(columns, 0);
	EXPECT_TRUE(panel.mHelper.regionNames().isEmpty());
}

// 30 lines of 25 fields each. The table is limited to 20 columns and 20 rows, while the import
// reads every line.
TEST_F(AutoRegionSettingsImport, ThirtyLinesShowTwentyColumnsButAllGiveNames) {
	SHelperPanel panel;
	CAutoRegionSettings settings;
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	std::string bytes;
	for (int line = 0; line < 30; line++) {
		// 25 fields a line.
		for (int field = 0; field < 25; field++)
			bytes += (field > 0 ? "\t" : "") + std::to_string(line) + "." + std::to_string(field);
		bytes += "\n";
	}
	sChoose(sWriteFile("wide.txt", bytes));
	int columns = -1;
	int rows = -1;
	std::string lastShownField;
	sWhenShown<ARSUIHRegionNamingImportQueryWindow>([&](ARSUIHRegionNamingImportQueryWindow& window) {
		columns = window.tableView()->model()->columnCount();
		rows = window.tableView()->model()->rowCount();
		lastShownField = sText(window.tableView()->model()->index(19, 19).data().toString());
		// Row 2 picks the third field, so every line gives a name, the last being "29.2".
		sClick(window.matrix()->buttonAtRow(2));
		sClick(window.okButton());
	});
	panel.mHelper.chooseFile();
	EXPECT_EQ(columns, 20);
	EXPECT_EQ(rows, 20);
	EXPECT_EQ(lastShownField, "19.19");
	ASSERT_EQ(panel.mHelper.regionNames().getCount(), 30u);
	EXPECT_EQ(sNames(panel.mHelper.regionNames())[29], "29.2");
}

TEST_F(AutoRegionSettingsImport, TheFilePanelTakesATypedPath) {
	// With no proc installed, chooseFile shows the real QFileDialog.
	AutoRegionSettingsUIHelper::setChooseFileProc(nullptr);
	SHelperPanel panel;
	CAutoRegionSettings settings;
	panel.mHelper.setupUIWithSettings(settings, 44100.0f, CTimeInfo::kFormatHoursMinutesSeconds);
	std::string path = sWriteFile("typed.txt", "Alpha\nBeta\n");
	sWhenShown<QFileDialog>([&](QFileDialog& panelWindow) {
		// The name field is looked up by its object name; the test stops here if the dialog has
		// none.
		QLineEdit* nameField = panelWindow.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
		ASSERT_NE(nameField, nullptr);
		// The panel lists folders on a thread of its own; typing a path
		// before the folder is known leaves Open waiting.
		QString home = QString::fromStdString(std::getenv("HOME"));
		panelWindow.setDirectory(home);
		auto* model = panelWindow.findChild<QFileSystemModel*>();
		ASSERT_NE(model, nullptr);
		// Waits in steps of 5 ms, up to 1000 of them (about 5 s), until the dialog's model knows
		// the written file.
		for (int turn = 0; (turn < 1000) && !model->index(QString::fromStdString(path)).isValid(); turn++)
			QTest::qWait(5);
		QTest::keyClicks(nameField, QStringLiteral("typed.txt"));
		QDialogButtonBox* buttons = panelWindow.findChild<QDialogButtonBox*>();
		ASSERT_NE(buttons, nullptr);
		sWhenShown<ARSUIHRegionNamingImportQueryWindow>(
		    [](ARSUIHRegionNamingImportQueryWindow& window) { sClick(window.okButton()); });
		// The completion list that typing opens takes the next click away.
		if ((nameField->completer() != nullptr) && nameField->completer()->popup()->isVisible())
			QTest::keyClick(nameField->completer()->popup(), Qt::Key_Escape);
		// Presses Open where the button box has one, and otherwise its first button.
		sClick(buttons->button(QDialogButtonBox::Open) != nullptr ? buttons->button(QDialogButtonBox::Open)
		                                                          : buttons->buttons().first());
	});
	panel.mHelper.chooseFile();
	// The query window was confirmed without choosing a row, and each single-field line gave its
	// one field as a name.
	EXPECT_EQ(sNames(panel.mHelper.regionNames()), (std::vector<std::string>{"Alpha", "Beta"}));
}

} // namespace
} // namespace AutoRegionSettingsUIHelperTests
