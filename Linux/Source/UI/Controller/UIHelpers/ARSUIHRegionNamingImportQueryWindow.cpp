/*
 * A dialog that shows the first lines of a region names file as a transposed table and lets the
 * user pick which field holds the names. The window keeps a copy of the lines, and a private table
 * model reads from them through the window's numberOfRowsInTableView and
 * objectValueForTableColumnRow. Beside the table is a column of 20 radio buttons, one per field
 * row. Each button has the table's fixed row height, so it sits level with the row it selects.
 * setupWithItemsArray must be called to fill the table; until then the model has no columns.
 */
#include "ARSUIHRegionNamingImportQueryWindow.h"

#include "HVContentView.h"
#include "HVStringsTable.h"
#include "OptionWindowHelperResources.h"
#include "OptionWindowSupport.h"
#include "RadioMatrix.h"
#include "ui_ARSUIHRegionNamingImportQueryWindow.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The table's data: the window's lines, transposed.
class SLinesModel : public QAbstractTableModel {
public:
	// Only a reference is kept. The model lives inside the window's internals, so it never
	// outlives the window it reads from.
	explicit SLinesModel(const ARSUIHRegionNamingImportQueryWindow& window) : mWindow(window) {}

	// A flat table: the root has the window's row count, and no cell has children.
	int rowCount(const QModelIndex& parent) const override {
		return parent.isValid() ? 0 : mWindow.numberOfRowsInTableView();
	}
	int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : mColumnCount; }
	// Cells show the field of line index.column() at field index.row(), so the column picks the
	// line and the row picks the field, in the smallest readable system font.
	QVariant data(const QModelIndex& index, int role) const override {
		if (role == Qt::DisplayRole)
			return sQString(mWindow.objectValueForTableColumnRow(index.column(), index.row()));
		if (role == Qt::FontRole)
			return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
		return {};
	}
	// Headers are hidden in the constructor; this also gives them empty titles wherever they are
	// queried.
	QVariant headerData(int, Qt::Orientation, int role) const override {
		// Columns carry no title.
		return (role == Qt::DisplayRole) ? QVariant(QString()) : QVariant();
	}

	// The count is changed inside a model reset, so the attached table drops its old columns and
	// asks again for every cell.
	void setColumnCount(int columnCount) {
		beginResetModel();
		mColumnCount = columnCount;
		endResetModel();
	}

private:
	const ARSUIHRegionNamingImportQueryWindow& mWindow;
	int mColumnCount = 0;
};

} // namespace

class ARSUIHRegionNamingImportQueryWindowInternals {
public:
	// The model only stores the window reference here. The table asks it for data only after
	// setModel in the window's constructor, by which point mInternals is set.
	explicit ARSUIHRegionNamingImportQueryWindowInternals(const ARSUIHRegionNamingImportQueryWindow& window)
	    : mModel(window) {}

	Ui::ARSUIHRegionNamingImportQueryWindow mUi;
	SLinesModel mModel;
	RadioMatrix* mMatrix = nullptr;
	TRegionNamesLines mItemsArray;
};

ARSUIHRegionNamingImportQueryWindow::ARSUIHRegionNamingImportQueryWindow(QWidget* parent)
    : HVWindow(parent, Qt::Dialog), mInternals(std::make_unique<ARSUIHRegionNamingImportQueryWindowInternals>(*this)) {
	// The helper resources are made available before the form and its strings are used.
	sInitializeOptionWindowHelperResources();
	Ui::ARSUIHRegionNamingImportQueryWindow& ui = mInternals->mUi;
	ui.setupUi(contentView());
	const HVStringsTable& strings = HVStringsTable::get(QStringLiteral("ARSUIHRegionNamingImportQueryWindow"));
	// Translation runs after setupUi, because it rewrites the texts of the widgets that setupUi
	// created.
	sLocalizeTexts(*contentView(), strings);
	setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));

	// The table is read-only and headerless, and the radio buttons alone carry the choice.
	ui.tableView->setModel(&mInternals->mModel);
	ui.tableView->verticalHeader()->setVisible(false);
	ui.tableView->horizontalHeader()->setVisible(false);
	ui.tableView->setSelectionMode(QAbstractItemView::NoSelection);
	ui.tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

	// One radio button per field row, each as high as the table's rows and
	// level with them.
	ui.tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
	// A fixed row height of 22 pixels is what keeps each radio button, also 22 pixels high, level
	// with its row.
	ui.tableView->verticalHeader()->setDefaultSectionSize(kRowHeight);
	auto* layout = new QVBoxLayout(ui.matrixView);
	// The top margin equals the table's frame width, so the first button lines up with the first
	// row inside the frame and not with the frame itself.
	layout->setContentsMargins(0, ui.tableView->frameWidth(), 0, 0);
	layout->setSpacing(0);
	mInternals->mMatrix = new RadioMatrix(this);
	QString format = strings.localizedString(QStringLiteral("fieldRowFormat"));
	std::vector<QAbstractButton*> buttons;
	for (int row = 0; row < kRowCount; row++) {
		// The format's placeholder gets the 1-based field number: the button for row 0 shows 1,
		// and the button for row 19 shows 20.
		auto* button = new QRadioButton(format.arg(row + 1), ui.matrixView);
		button->setObjectName(QStringLiteral("fieldRow%1").arg(row));
		button->setFixedHeight(kRowHeight);
		layout->addWidget(button);
		buttons.push_back(button);
	}
	// The stretch keeps the buttons packed at the top, so they stay level with the rows even when
	// the matrix view is taller.
	layout->addStretch();
	mInternals->mMatrix->setRows(buttons);
	// The first field is selected at the start, so some row is always chosen.
	mInternals->mMatrix->selectRow(0);
	// The horizontal scroll bar is always shown so that the height computed next is right whether
	// or not the columns overflow. The height is 22 × 20 = 440 pixels of rows, plus both frame
	// edges, plus the scroll bar; all 20 rows then fit, so the vertical bar is turned off.
	ui.tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
	ui.tableView->setFixedHeight(kRowHeight * kRowCount + 2 * ui.tableView->frameWidth() +
	                             ui.tableView->horizontalScrollBar()->sizeHint().height());
	ui.tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

ARSUIHRegionNamingImportQueryWindow::~ARSUIHRegionNamingImportQueryWindow() = default;

void ARSUIHRegionNamingImportQueryWindow::setupWithItemsArray(const TRegionNamesLines& lines) {
	mInternals->mItemsArray = lines;
	// Only the first 20 lines get columns. For example, 35 lines give 20 columns and 3 lines give
	// 3; an empty list gives none.
	int columnCount = int(std::min<UInt32>(lines.getCount(), kShownLineCount));
	mInternals->mModel.setColumnCount(columnCount);
	for (int column = 0; column < columnCount; column++) {
		// Each column is set to 155 pixels, and then the header is fixed so the user cannot resize
		// them.
		mInternals->mUi.tableView->setColumnWidth(column, kColumnWidth);
		mInternals->mUi.tableView->horizontalHeader()->resizeSection(column, kColumnWidth);
	}
	mInternals->mUi.tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

int ARSUIHRegionNamingImportQueryWindow::numberOfRowsInTableView() const {
	return kRowCount;
}

CString ARSUIHRegionNamingImportQueryWindow::objectValueForTableColumnRow(int column, int row) const {
	const TRegionNamesLines& lines = mInternals->mItemsArray;
	// A negative index, or a column past the stored lines, yields an empty string instead of
	// reading out of range.
	if ((column < 0) || (row < 0) || (UInt32(column) >= lines.getCount()))
		return CString();
	const TArray<CString>& fields = lines[UInt32(column)];
	// A line with fewer fields than the row shows empty: a line of 3 fields is blank from row 3
	// on.
	return (UInt32(row) < fields.getCount()) ? fields[UInt32(row)] : CString();
}

RadioMatrix* ARSUIHRegionNamingImportQueryWindow::matrix() const {
	return mInternals->mMatrix;
}

QTableView* ARSUIHRegionNamingImportQueryWindow::tableView() const {
	return mInternals->mUi.tableView;
}

QAbstractButton* ARSUIHRegionNamingImportQueryWindow::cancelButton() const {
	return mInternals->mUi.cancelButton;
}

QAbstractButton* ARSUIHRegionNamingImportQueryWindow::okButton() const {
	return mInternals->mUi.okButton;
}
