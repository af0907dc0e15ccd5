/*
 * A list of parameter rows stacked over a bottom strip that holds the add button. The list's
 * height is kept at one row height more than its rows, for example 3 rows need 4 row heights. The
 * window holding the list is resized by the difference. Autoresizing masks set before each resize
 * decide which rows move with the top and which with the bottom. A new row comes from the
 * delegate. A row leaves through its own remove button, whose action reaches this list as the
 * target. That button is disabled whenever only one row is left.
 */
#include "ParameterViewListView.h"

#include "HVImageButton.h"
#include "HVWindow.h"
#include "ParameterView.h"
#include "ViewGeometry.h"
#include "WindowAdditions.h"

#include <QPainter>
#include <QPushButton>

ParameterViewListView::ParameterViewListView(QWidget* parent, const QRectF& frame) : HVContentView(parent) {
	setViewFrame(*this, frame);
	acceptSubviewFrames();

	mPlusButton = new QPushButton(this);
	mPlusButton->setObjectName(QStringLiteral("addButton"));
	mPlusButton->setFlat(true);
	mPlusButton->setIcon(QIcon(HVImageButton::pictureNamed(QStringLiteral("AddTemplate"))));
	mPlusButton->setIconSize(QSize(32, 32));
	mPlusButton->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; background: transparent; }"));
	setViewFrame(*mPlusButton, QRectF(width() - 30.0, -3.0, 32.0, 32.0));
	// Keeps the add button with the bottom while the window grows or shrinks.
	setAutoresizingMask(*mPlusButton, kViewMaxXMargin | kViewMaxYMargin);
	QObject::connect(mPlusButton, &QPushButton::clicked, this, [this]() { addParameter(); });
}

ParameterViewListView::~ParameterViewListView() = default;

void ParameterViewListView::setParameterViewsArray(const QList<ParameterView*>& parameterViews) {
	// Rows are taken from the end. Those also in the new list are kept, detached but alive, and
	// the others are destroyed. Then the new list is added in its order, with no shown resize.
	while (!mParameterViewsArray.isEmpty()) {
		ParameterView* last = mParameterViewsArray.last();
		takeParameterView(last, false, !parameterViews.contains(last));
	}
	for (ParameterView* parameterView : parameterViews)
		addParameterView(parameterView, false);
}

void ParameterViewListView::addParameter() {
	if (mDelegate == nullptr)
		return;
	// The delegate may return null, and then no row is added.
	ParameterView* parameterView = mDelegate->parameterViewForNewRow(*this);
	if (parameterView != nullptr)
		addParameterView(parameterView, true);
}

void ParameterViewListView::removeParameter(QAbstractButton* sender) {
	// The represented object is the row itself, as set when it was added.
	auto* parameterView = dynamic_cast<ParameterView*>(ParameterView::representedObjectOf(sender));
	if (parameterView != nullptr)
		removeParameterView(parameterView, true);
}

void ParameterViewListView::addParameterView(ParameterView* parameterView, bool showResize) {
	if ((parameterView == nullptr) || mParameterViewsArray.contains(parameterView))
		return;
	// count is taken before the new row is appended.
	qsizetype count = mParameterViewsArray.size();
	// The rows keep their distance from the top while the list grows.
	for (ParameterView* row : mParameterViewsArray)
		setAutoresizingMask(*row, kViewMinYMargin);
	resizeWindowToTargetParameterCount(unsigned(count + 1), showResize);
	// Going from one row to two enables the first row's remove button, disabled while it was
	// alone.
	if (count == 1)
		mParameterViewsArray.first()->setRemoveEnabled(true);

	parameterView->setParent(this);
	// The slot just above the add button's strip, which the growth opened.
	parameterView->setFrame(QRectF(0.0, kRowHeight, width(), kRowHeight));
	parameterView->setRemoveTargetActionRepresentedObject(
	    this,
	    [](QObject* target, QAbstractButton* sender) {
		    // The target is a QObject, and a null one casts to null, so nothing happens.
		    if (auto* listView = dynamic_cast<ParameterViewListView*>(target))
			    listView->removeParameter(sender);
	    },
	    parameterView);
	// A lone first row cannot be removed.
	if (count == 0)
		parameterView->setRemoveEnabled(false);
	mParameterViewsArray.append(parameterView);
	parameterView->show();
}

void ParameterViewListView::removeParameterView(ParameterView* parameterView, bool showResize) {
	takeParameterView(parameterView, showResize, true);
}

void ParameterViewListView::takeParameterView(ParameterView* parameterView, bool showResize, bool destroy) {
	qsizetype index = mParameterViewsArray.indexOf(parameterView);
	// A row not in the list leaves everything unchanged.
	if (index < 0)
		return;
	// Rows above stay with the top, rows below with the bottom, so the gap
	// closes when the window shrinks.
	for (qsizetype i = 0; i < mParameterViewsArray.size(); i++) {
		if (i < index)
			setAutoresizingMask(*mParameterViewsArray.at(i), kViewMinYMargin);
		else if (i > index)
			setAutoresizingMask(*mParameterViewsArray.at(i), kViewMaxYMargin);
	}
	parameterView->hide();
	// When not destroyed, the row now has no parent, and the caller keeps it.
	parameterView->setParent(nullptr);
	mParameterViewsArray.removeAt(index);
	// The row may be the one whose button is being clicked.
	if (destroy)
		parameterView->deleteLater();
	// The remaining single row loses its remove button.
	if (mParameterViewsArray.size() == 1)
		mParameterViewsArray.first()->setRemoveEnabled(false);
	// For example, take the middle of 3 rows. The top row keeps to the top and the bottom row
	// keeps to the bottom, and the window shrinks by one row height.
	resizeWindowToTargetParameterCount(unsigned(mParameterViewsArray.size()), showResize);
}

void ParameterViewListView::resizeWindowToTargetParameterCount(unsigned count, bool showResize) {
	// For example, 2 rows shown (3 row heights) and a target of 3 rows give a delta of one row
	// height.
	double delta = (double(count) + 1.0) * kRowHeight - getViewFrame(*this).height();
	// A list that is not yet in a window has no window to size.
	if (isWindow())
		return;
	QWidget* window = this->window();
	// An HVWindow is resized through offsetHeight, which gets showResize. Any other window has its
	// geometry height changed directly.
	if (auto* hvWindow = dynamic_cast<HVWindow*>(window)) {
		offsetHeight(*hvWindow, delta, true, showResize);
		return;
	}
	QRect geometry = window->geometry();
	geometry.setHeight(geometry.height() + int(delta));
	window->setGeometry(geometry);
}

void ParameterViewListView::paintEvent(QPaintEvent*) {
	QPainter painter(this);
	// Bands alternate by parity, with Base at the top.
	const QColor colors[2] = {palette().color(QPalette::Base), palette().color(QPalette::AlternateBase)};
	// Bands from the top down, the add button's strip included, until a band
	// would start below the list.
	int band = 0;
	for (double top = 0.0; top <= height(); top += kRowHeight, band++)
		painter.fillRect(QRectF(0.0, top, width(), kRowHeight), colors[band % 2]);
}
