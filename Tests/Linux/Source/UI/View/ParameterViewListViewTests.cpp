// The parameter list: rows added with the add button and removed with their
// remove buttons, the window growing and shrinking by one row with its top
// edge fixed, the only row's remove button disabled, and the alternating
// row bands. Clicks are real; the window is the program's window class.
#include "CView.h"
#include "HVContentView.h"
#include "HVWindow.h"
#include "ParameterView.h"
#include "ParameterViewListView.h"
#include "QtTestSupport.h"
#include "ViewGeometry.h"
#include "ViewTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ParameterViewListViewTests {

namespace {

constexpr int kRowHeight = 28;

// A row with a name field in the left part of its own area.
class SNameParameterView : public ParameterView {
public:
	explicit SNameParameterView(const QString& name) {
		setObjectName(name);
		mField = new QLineEdit(name, this);
	}

	QLineEdit* mField = nullptr;

protected:
	void resizeEvent(QResizeEvent* event) override {
		ParameterView::resizeEvent(event);
		QRectF area = bounds();
		mField->setGeometry(int(area.x()) + 4, 3, int(area.width() * 0.6), int(area.height()) - 6);
	}
};

// Gives numbered rows.
class SRowMaker : public ParameterViewListViewDelegate {
public:
	ParameterView* parameterViewForNewRow(ParameterViewListView&) override {
		mCount++;
		return new SNameParameterView(QStringLiteral("Row %1").arg(mCount));
	}

	int mCount = 0;
};

// A window with a title strip of 40 above a list that grows and shrinks
// with it.
struct SParameterListWindow {
	SParameterListWindow() {
		sRegisterView();
		mWindow = std::make_unique<HVWindow>();
		mWindow->setWindowTitle(QStringLiteral("Parameters"));
		mWindow->resize(320, 40 + kRowHeight);
		mWindow->awakeFromInterfaceFile();
		HVContentView* content = mWindow->contentView();
		auto* title = new QLabel(QStringLiteral("Parameters of the list"), content);
		setViewFrame(*title, QRectF(8.0, kRowHeight, 304.0, 40.0));
		setAutoresizingMask(*title, kViewMinYMargin | kViewWidthSizable);
		mList = new ParameterViewListView(content, QRectF(0.0, 0.0, 320.0, kRowHeight));
		setAutoresizingMask(*mList, kViewWidthSizable | kViewHeightSizable);
		mList->setDelegate(&mRowMaker);
		mWindow->move(200, 150);
	}

	void clickAdd() { QTest::mouseClick(mList->addButton(), Qt::LeftButton); }

	std::unique_ptr<HVWindow> mWindow;
	ParameterViewListView* mList = nullptr;
	SRowMaker mRowMaker;
};

class ParameterViewListViewTests : public SColorRegistryTest {
protected:
	void SetUp() override {
		SColorRegistryTest::SetUp();
		mParts = std::make_unique<SParameterListWindow>();
		mWindow = mParts->mWindow.get();
		mList = mParts->mList;
		mWindow->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow));
		mTop = mWindow->geometry().top();
	}

	void TearDown() override {
		mParts.reset();
		SColorRegistryTest::TearDown();
	}

	void clickAdd() { QTest::mouseClick(mList->addButton(), Qt::LeftButton); }
	void clickRemove(int row) {
		QPushButton* button = mList->parameterViewsArray().at(row)->removeButton();
		QTest::mouseClick(button, Qt::LeftButton);
		// The row goes once control is back in the event loop.
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	}

	std::vector<std::string> rowNames() const {
		std::vector<std::string> names;
		for (ParameterView* row : mList->parameterViewsArray())
			names.push_back(row->objectName().toStdString());
		return names;
	}

	std::vector<bool> removeEnabled() const {
		std::vector<bool> enabled;
		for (ParameterView* row : mList->parameterViewsArray())
			enabled.push_back(row->removeButton()->isEnabled());
		return enabled;
	}

	// The rows fill the list from its top, each 28 high, touching, and the
	// add button's strip stays below them; the window keeps its top edge.
	void expectLaidOut(int count) {
		EXPECT_EQ(int(mList->parameterViewsArray().size()), count);
		EXPECT_EQ(mList->height(), (count + 1) * kRowHeight);
		EXPECT_EQ(mWindow->height(), 40 + (count + 1) * kRowHeight);
		EXPECT_EQ(mWindow->geometry().top(), mTop);
		for (int i = 0; i < count; i++) {
			SCOPED_TRACE(i);
			EXPECT_EQ(mList->parameterViewsArray().at(i)->geometry(), QRect(0, i * kRowHeight, 320, kRowHeight));
		}
		EXPECT_EQ(mList->addButton()->geometry().bottom(), mList->height() + 2);
	}

	std::unique_ptr<SParameterListWindow> mParts;
	HVWindow* mWindow = nullptr;
	ParameterViewListView* mList = nullptr;
	int mTop = 0;
};

TEST_F(ParameterViewListViewTests, AddingRowsGrowsTheWindowByOneRowWithItsTopFixed) {
	expectLaidOut(0);
	clickAdd();
	expectLaidOut(1);
	// The only row cannot be removed.
	EXPECT_EQ(removeEnabled(), std::vector<bool>{false});
	clickAdd();
	expectLaidOut(2);
	EXPECT_EQ(removeEnabled(), (std::vector<bool>{true, true}));
	clickAdd();
	expectLaidOut(3);
	EXPECT_EQ(rowNames(), (std::vector<std::string>{"Row 1", "Row 2", "Row 3"}));
	// A click on a disabled remove button changes nothing.
	mList->setParameterViewsArray({});
	clickAdd();
	QTest::mouseClick(mList->parameterViewsArray().at(0)->removeButton(), Qt::LeftButton);
	expectLaidOut(1);
}

TEST_F(ParameterViewListViewTests, RemovingTheMiddleRowClosesTheGapAndShrinksTheWindow) {
	for (int i = 0; i < 3; i++)
		clickAdd();
	clickRemove(1);
	expectLaidOut(2);
	EXPECT_EQ(rowNames(), (std::vector<std::string>{"Row 1", "Row 3"}));
	EXPECT_EQ(removeEnabled(), (std::vector<bool>{true, true}));
	// Removing either of two disables the other.
	clickRemove(0);
	expectLaidOut(1);
	EXPECT_EQ(rowNames(), std::vector<std::string>{"Row 3"});
	EXPECT_EQ(removeEnabled(), std::vector<bool>{false});
}

TEST_F(ParameterViewListViewTests, RowsOwnAreaLeavesRoomForTheRemoveButton) {
	clickAdd();
	ParameterView* row = mList->parameterViewsArray().at(0);
	EXPECT_EQ(row->bounds(), QRectF(0.0, 0.0, 320.0 - 32.0, kRowHeight));
	// 32 by 32 at x = width - 30, y = -3 (from the row's bottom).
	EXPECT_EQ(getViewFrame(*row->removeButton()), QRectF(290.0, -3.0, 32.0, 32.0));
	EXPECT_EQ(getViewFrame(*row), QRectF(0.0, kRowHeight, 320.0, kRowHeight));
}

TEST_F(ParameterViewListViewTests, SettingTheRowsReplacesThemAndSizesTheWindow) {
	clickAdd();
	clickAdd();
	QPointer<ParameterView> kept = mList->parameterViewsArray().at(1);
	QPointer<ParameterView> dropped = mList->parameterViewsArray().at(0);
	auto* fresh = new SNameParameterView(QStringLiteral("Fresh"));
	mList->setParameterViewsArray({kept.data(), fresh});
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(kept != nullptr);
	EXPECT_TRUE(dropped == nullptr);
	EXPECT_EQ(rowNames(), (std::vector<std::string>{"Row 2", "Fresh"}));
	expectLaidOut(2);

	mList->setParameterViewsArray({});
	expectLaidOut(0);
	EXPECT_EQ(mList->height(), kRowHeight);
}

TEST_F(ParameterViewListViewTests, WithoutADelegateTheAddButtonAddsNothing) {
	mList->setDelegate(nullptr);
	clickAdd();
	expectLaidOut(0);
}

TEST(ParameterViewListViewWithoutWindowTests, AListInNoWindowSizesNothing) {
	sRegisterView();
	ParameterViewListView list(nullptr, QRectF(0.0, 0.0, 200.0, kRowHeight));
	list.addParameterView(new SNameParameterView(QStringLiteral("Alone")), false);
	list.resizeWindowToTargetParameterCount(5, false);
	EXPECT_EQ(list.size(), QSize(200, kRowHeight));
	EXPECT_EQ(list.parameterViewsArray().size(), 1);
	EXPECT_FALSE(list.parameterViewsArray().at(0)->removeButton()->isEnabled());
}

using Screenshots = SColorRegistryTest;

TEST_F(Screenshots, ParameterListShowsItsRowsInAlternatingBands) {
	SParameterListWindow parts;
	HVWindow& window = *parts.mWindow;
	ParameterViewListView& list = *parts.mList;
	QImage empty = sWriteScreenshot(window, "ParameterViewListView", "empty");
	ASSERT_FALSE(empty.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_EQ(empty.height(), 40 + kRowHeight);

	parts.clickAdd();
	QImage one = sWriteScreenshot(window, "ParameterViewListView", "oneRow");
	ASSERT_FALSE(one.isNull());
	parts.clickAdd();
	parts.clickAdd();
	QImage three = sWriteScreenshot(window, "ParameterViewListView", "threeRows");
	ASSERT_FALSE(three.isNull());
	ASSERT_EQ(three.height(), 40 + 4 * kRowHeight);

	// The bands alternate from the top of the list, the add button's strip
	// included; a point right of the name fields and left of the buttons.
	QRgb first = list.palette().color(QPalette::Base).rgb();
	QRgb second = list.palette().color(QPalette::AlternateBase).rgb();
	int x = 250;
	for (int band = 0; band < 4; band++) {
		SCOPED_TRACE(band);
		EXPECT_EQ(three.pixel(x, 40 + band * kRowHeight + 14), (band % 2 == 0) ? first : second);
	}
	// Each row shows its field.
	for (int row = 0; row < 3; row++)
		EXPECT_EQ(list.parameterViewsArray().at(row)->findChild<QLineEdit*>()->text(),
		          QStringLiteral("Row %1").arg(row + 1));
}

} // namespace
} // namespace ParameterViewListViewTests
