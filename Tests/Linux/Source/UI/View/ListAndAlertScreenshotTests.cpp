// Screenshots of the toolkit's lists, split view and alerts: an outline view
// with a text-and-button column above a table in a split view (with its
// bottom pane open and collapsed), and an alert sheet with three buttons and
// a suppression check box on a window.
#include "AlertAdditions.h"
#include "CView.h"
#include "HVContentView.h"
#include "HVOutlineView.h"
#include "HVSplitSubview.h"
#include "HVSplitView.h"
#include "HVTableView.h"
#include "ImageAndTextCell.h"
#include "QtTestSupport.h"
#include "TextAndButtonCell.h"
#include "ViewTestSupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QSplitterHandle>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ListAndAlertScreenshotTests {

namespace {

using Screenshots = SColorRegistryTest;

// Draws a 12 by 12 transparent pixmap holding one antialiased filled circle, 10 pixels across and
// inset by a pixel on each side. Each button state and the cell image gets its own colour, so the
// screenshot shows which one was drawn.
QPixmap sButtonPicture(const QColor& color) {
	QPixmap pixmap(12, 12);
	pixmap.fill(Qt::transparent);
	QPainter painter(&pixmap);
	painter.setRenderHint(QPainter::Antialiasing);
	painter.setBrush(color);
	painter.setPen(Qt::NoPen);
	painter.drawEllipse(QRectF(1, 1, 10, 10));
	return pixmap;
}

// Builds a window whose content view holds a split view, with the outline in the top pane and the
// table in the bottom one. It takes one screenshot with both panes open and another with the
// bottom pane collapsed.
TEST_F(Screenshots, SplitViewWithAnOutlineAboveATable) {
	sRegisterView();
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, sWindowGrey());
	HVWindow window;
	window.resize(420, 360);
	auto* layout = new QVBoxLayout(window.contentView());
	layout->setContentsMargins(0, 0, 0, 0);
	auto* splitView = new HVSplitView;
	layout->addWidget(splitView);
	// The split view's background colour shows through its divider, so the pixel sampled from the
	// divider is later compared against this colour.
	const QColor dividerColour(0x90, 0x90, 0x90);
	splitView->setBackgroundColor(dividerColour);

	QStandardItemModel outlineModel;
	outlineModel.setHorizontalHeaderLabels({"Name", "Format", "Edit"});
	for (const char* folder : {"Session A", "Session B"}) {
		// Children are appended only to the column 0 item, so each folder row owns three file
		// rows. Once expandAll runs, the outline shows 2 folders plus 6 files, which gives the 8
		// rows checked below.
		QList<QStandardItem*> row{new QStandardItem(folder), new QStandardItem(""), new QStandardItem("")};
		for (const char* file : {"take1.wav", "take2.aif", "mix.flac"})
			row[0]->appendRow({new QStandardItem(file), new QStandardItem("PCM 24 bit"), new QStandardItem("Value")});
		outlineModel.appendRow(row);
	}
	auto* outline = new HVOutlineView;
	outline->setModel(&outlineModel);
	outline->expandAll();
	outline->header()->resizeSection(0, 160);
	TextAndButtonCell buttonCell;
	buttonCell.setButtonNormalImage(sButtonPicture(QColor(60, 110, 200)));
	buttonCell.setButtonOverImage(sButtonPicture(QColor(60, 170, 90)));
	buttonCell.setButtonPressedImage(sButtonPicture(QColor(200, 60, 60)));
	// Column 2 draws its text with a button that uses one of the three images. The later mouse
	// move over that button should put the over image into the screenshot.
	outline->setItemDelegateForColumn(2, &buttonCell);
	ImageAndTextCell imageCell;
	imageCell.setImage(sButtonPicture(QColor(230, 160, 30)));
	imageCell.setImageLeftSpacing(2);
	imageCell.setImageRightSpacing(4);
	// Column 0 draws the orange circle before its text, with 2 pixels of space to the left of the
	// image and 4 to the right.
	outline->setItemDelegateForColumn(0, &imageCell);
	splitView->addSubview(outline);

	QStandardItemModel tableModel(3, 2);
	tableModel.setHorizontalHeaderLabels({"Item", "Value"});
	const char* items[][2] = {{"Title", "Morning"}, {"Artist", "Quartet"}, {"Year", "2024"}};
	for (int row = 0; row < 3; row++)
		for (int column = 0; column < 2; column++)
			tableModel.setItem(row, column, new QStandardItem(items[row][column]));
	auto* table = new HVTableView;
	table->setModel(&tableModel);
	splitView->addSubview(table);

	// The outline was added first and the table second, so position 1 is the table's pane. Only
	// that pane is allowed to collapse.
	HVSplitSubview* bottom = splitView->subviewAtPosition(1);
	bottom->setCanCollapse(true);
	// The outline pane is kept at least 145 pixels tall.
	splitView->subviewAtPosition(0)->setMinDimension(145);

	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	// The sizes are set only after the window is exposed, once length() reflects the laid-out
	// height. The outline gets 220 pixels and the table gets what is left after the dividers.
	splitView->setSizes({220, splitView->length() - splitView->dividersLength() - 220});
	// The mouse is placed on the centre of the button image in column 2, row 1, the first file of
	// Session A, so the hovered state is captured.
	QTest::mouseMove(outline->viewport(),
	                 buttonCell.imageRectForBounds(outline->frameOfCellAtColumnRow(2, 1)).center());

	QImage open = sWriteScreenshot(window, "HVSplitView", "outlineAboveTable");
	ASSERT_FALSE(open.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	// In a QSplitter, handle 0 is never shown, so handle 1 is the divider between the outline pane
	// and the table pane.
	QSplitterHandle* divider = splitView->handle(1);
	// The point (1, 1) inside the divider is mapped into window coordinates, which are the
	// coordinates of the screenshot image.
	QPoint dividerCorner = divider->mapTo(&window, QPoint(1, 1));
	EXPECT_EQ(QColor(open.pixel(dividerCorner)), dividerColour);
	EXPECT_EQ(outline->numberOfRows(), 8);

	bottom->collapse();
	QImage collapsed = sWriteScreenshot(window, "HVSplitView", "bottomCollapsed");
	ASSERT_FALSE(collapsed.isNull());
	EXPECT_TRUE(bottom->isCollapsed());
	// Once collapsed, the table pane has no height left, so the divider's bottom edge sits at the
	// bottom of the window.
	EXPECT_EQ(divider->mapTo(&window, QPoint(0, 0)).y() + divider->height(), window.height());
}

TEST_F(Screenshots, AlertSheetWithThreeButtonsAndASuppressionCheckBox) {
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, sWindowGrey());
	HVWindow window;
	window.resize(500, 300);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	// Stays 0 until the completion callback stores the answer of the button that was clicked.
	SInt32 response = 0;
	// The message, information, button titles and check box title are looked up by key in the
	// AlertTests strings table. The <SESSIONNAME> placeholder is replaced by "Evening Mix", as the
	// text check below confirms.
	showWindowModalAlertStyleWithStringsTable(
	    kAlertStyleWarning, "AlertTests", "askSaveChangesMessageText", "askSaveChangesInfoText",
	    "askSaveChangesButtonTitles", "askSaveChangesSuppressionButtonTitle", {{"<SESSIONNAME>", "Evening Mix"}},
	    &window, [&](SInt32 answer, bool) { response = answer; });
	// The window-modal sheet appears as a QMessageBox child of the window, so it is found through
	// the window rather than returned by the call.
	auto* alert = window.findChild<QMessageBox*>();
	ASSERT_NE(alert, nullptr);
	QImage shown = sWriteScreenshot(*alert, "Alert", "sheetThreeButtons");
	ASSERT_FALSE(shown.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_EQ(alert->buttons().size(), 3);
	EXPECT_TRUE(alert->checkBox()->isVisible());
	EXPECT_EQ(alert->text(), "Do you want to save the changes made to Evening Mix?");
	// Clicking the second button must report the answer 1001 through the callback.
	QTest::mouseClick(alert->buttons().at(1), Qt::LeftButton);
	EXPECT_EQ(response, 1001);
}

} // namespace
} // namespace ListAndAlertScreenshotTests
