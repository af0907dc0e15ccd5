#include "ManagePresetsWindow.h"
#include "QtStrings.h"

#include "CMediaAssetProcessSettingsPreset.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "TextAndButtonCell.h"
#include "ui_ManagePresetsWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

// The preset list as one column of names. The list is the one store: the
// model keeps nothing, so every row shows what the list holds at that index.
struct SPresetListModel : public QAbstractTableModel {
	explicit SPresetListModel(QObject* parent) : QAbstractTableModel(parent) {}

	int rowCount(const QModelIndex& parent) const override {
		return parent.isValid() ? 0 : int(CMediaAssetProcessSettingsPreset::getPresetCount());
	}
	int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }

	QVariant data(const QModelIndex& index, int role) const override {
		if ((role != Qt::DisplayRole) && (role != Qt::EditRole) && (role != Qt::ToolTipRole))
			return {};
		const CMediaAssetProcessSettingsPreset* preset =
		    CMediaAssetProcessSettingsPreset::getPresetAtIndex(UInt32(index.row()));
		return (preset != nullptr) ? QVariant(sQString(preset->getName())) : QVariant();
	}

	Qt::ItemFlags flags(const QModelIndex& index) const override {
		return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
	}

	bool setData(const QModelIndex& index, const QVariant& value, int role) override {
		if (role != Qt::EditRole)
			return false;
		CMediaAssetProcessSettingsPreset* preset =
		    CMediaAssetProcessSettingsPreset::getPresetAtIndex(UInt32(index.row()));
		if (preset == nullptr)
			return false;
		// Any text is taken, the empty one too; the list saves itself.
		QByteArray name = value.toString().toUtf8();
		preset->setName(CString(name.constData(), SInt32(name.size()), CString::kEncodingUTF8));
		// The list keeps itself sorted, so the renamed preset may now stand at
		// another index and every row may show another preset.
		int rows = rowCount(QModelIndex());
		if (rows > 0)
			emit dataChanged(this->index(0, 0), this->index(rows - 1, 0));
		return true;
	}

	void reload() {
		beginResetModel();
		endResetModel();
	}
};

} // namespace

ManagePresetsWindow::ManagePresetsWindow(QWidget* parent) : PresetsSheet(parent) {
	Ui::ManagePresetsWindow ui;
	ui.setupUi(contentView());
	const HVStringsTable& strings = HVStringsTable::get("ManagePresetsWindow");
	setWindowTitle(strings.localizedString("windowTitle"));
	ui.explanationLabel->setText(strings.localizedString(ui.explanationLabel->text()));
	ui.closeButton->setText(strings.localizedString(ui.closeButton->text()));
	mTableView = ui.tableView;
	mCloseButton = ui.closeButton;
	awakeFromInterfaceFile();

	auto* model = new SPresetListModel(this);
	mModel = model;
	mTableView->setModel(model);
	mTableView->setDelegate(this);
	mTableView->horizontalHeader()->hide();
	mTableView->verticalHeader()->hide();
	mTableView->horizontalHeader()->setStretchLastSection(true);
	mTableView->setShowGrid(false);
	// One line per preset, a long name cut at its end.
	mTableView->setWordWrap(false);
	mTableView->setTextElideMode(Qt::ElideRight);
	mTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
	mTableView->setSelectionMode(QAbstractItemView::SingleSelection);
	// The cell comes from the delegate; the view's own delegate would draw
	// the rows without their buttons.
	mTableView->setItemDelegate(tableViewDataCellForTableColumn(*mTableView, 0, -1));
	QObject::connect(mTableView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
		if (index.isValid())
			mTableView->editColumn(index.column(), index.row(), nullptr, true);
	});
	QObject::connect(mCloseButton, &QPushButton::clicked, this, [this] { closeSheet(); });
}

ManagePresetsWindow::~ManagePresetsWindow() {
	mTableView->setDelegate(nullptr);
}

void ManagePresetsWindow::updateUI() {
	static_cast<SPresetListModel*>(mModel)->reload();
}

void ManagePresetsWindow::removePreset(int row) {
	if (row < 0)
		return;
	CMediaAssetProcessSettingsPreset::removePresetAtIndex(UInt32(row));
	updateUI();
}

void ManagePresetsWindow::closeSheet() {
	// A name being edited is committed first, as the field losing the focus
	// would commit it, so closing never drops the user's typing.
	if (mTableView->isEditing()) {
		for (QLineEdit* editor : mTableView->viewport()->findChildren<QLineEdit*>()) {
			if (!editor->isVisible())
				continue;
			QMetaObject::invokeMethod(mTableView, "commitData", Q_ARG(QWidget*, editor));
			QMetaObject::invokeMethod(mTableView, "closeEditor", Q_ARG(QWidget*, editor),
			                          Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
		}
	}
	endSheet(kReturnCodeClose);
}

QAbstractItemDelegate* ManagePresetsWindow::tableViewDataCellForTableColumn(HVTableView&, int column, int) {
	if (column < 0)
		return nullptr;
	if (mTextAndButtonCell == nullptr) {
		mTextAndButtonCell = new TextAndButtonCell(this);
		mTextAndButtonCell->setButtonNormalImage(QPixmap(":/PresetsSheets/RemovePresetUp.png"));
		mTextAndButtonCell->setButtonPressedImage(QPixmap(":/PresetsSheets/RemovePresetDown.png"));
		mTextAndButtonCell->setButtonOverImage(QPixmap(":/PresetsSheets/RemovePresetOver.png"));
		mTextAndButtonCell->setButtonTargetAction(
		    [this](TextAndButtonCell&, const QModelIndex& index) { removePreset(index.row()); });
	}
	return mTextAndButtonCell;
}

void ManagePresetsWindow::keyPressEvent(QKeyEvent* event) {
	if ((event->key() == Qt::Key_Escape) && (event->modifiers() == Qt::NoModifier)) {
		mCloseButton->click();
		return;
	}
	PresetsSheet::keyPressEvent(event);
}
