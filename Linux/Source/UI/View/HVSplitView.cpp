/*
 * Lays out HVSplitSubview panes with QSplitter and keeps their collapsed flags and fractions in
 * step with the sizes QSplitter gives them. Setting sizes, equalizing, adjusting and setting one
 * pane's dimension all end in applySizes, which reapplies each pane's limits and collapsibility,
 * sets the sizes and runs subviewsDidLayOut; a divider drag (through splitterMoved) and a resize
 * run subviewsDidLayOut directly. That pass updates each pane's collapsed flag and fraction, sets
 * its frame with notify and tells the delegate, and a flag keeps it from re-entering. SDivider
 * paints through drawDivider and passes each mouse event through the delegate first, bracketing a
 * drag between press and release.
 */
#include "HVSplitView.h"

#include "HVSplitSubview.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

const char* const HVSplitView::kHorizontalDividerImageName = "SeparatorHorizontal";
const char* const HVSplitView::kVerticalDividerImageName = "SeparatorVertical";

namespace {

// A null pixmap when the picture is not among the resources; drawDivider then draws no picture and
// dividerThickness gives 0.
QPixmap sImageNamed(const char* name) {
	return QPixmap(QStringLiteral(":/Pictures/%1.png").arg(QLatin1String(name)));
}

} // namespace

// A divider: draws itself through the split view and lets the delegate see
// its mouse events first.
class HVSplitView::SDivider : public QSplitterHandle {
public:
	SDivider(Qt::Orientation orientation, HVSplitView* splitView)
	    : QSplitterHandle(orientation, splitView), mSplitView(splitView) {}

protected:
	void paintEvent(QPaintEvent*) override {
		QPainter painter(this);
		// Divider i lies between panes i and i+1; for a handle not found, -1 gives a null leading
		// pane.
		int divider = dividerIndex();
		mSplitView->drawDivider(painter, rect(), mSplitView->subviewAtPosition(divider),
		                        mSplitView->subviewAtPosition(divider + 1));
	}
	void mousePressEvent(QMouseEvent* event) override {
		if (!delegateLetsHandle(*event))
			return;
		// A left press clears the record of the previous drag before the base class starts this
		// one.
		if (event->button() == Qt::LeftButton)
			mSplitView->dividerWasPressed();
		QSplitterHandle::mousePressEvent(event);
	}
	void mouseDoubleClickEvent(QMouseEvent* event) override {
		// A double-click does nothing of its own in a divider.
		if (delegateLetsHandle(*event))
			event->accept();
	}
	void mouseMoveEvent(QMouseEvent* event) override {
		if (delegateLetsHandle(*event))
			QSplitterHandle::mouseMoveEvent(event);
	}
	void mouseReleaseEvent(QMouseEvent* event) override {
		if (!delegateLetsHandle(*event))
			return;
		// A divider that does not follow the pointer moves only here.
		QSplitterHandle::mouseReleaseEvent(event);
		// Reported after the base class's release, so that the move it may make is recorded first.
		if (event->button() == Qt::LeftButton)
			mSplitView->dividerWasReleased();
	}

private:
	// Divider 0 lies between the panes at positions 0 and 1.
	int dividerIndex() const {
		// Handle 0 belongs to the first pane and is never shown, so the search starts at 1; -1 for
		// a handle not in the split view.
		for (int position = 1; position < mSplitView->count(); position++)
			if (mSplitView->handle(position) == this)
				return position - 1;
		return -1;
	}
	bool delegateLetsHandle(QMouseEvent& event) {
		HVSplitViewDelegate* delegate = mSplitView->delegate();
		// Without a delegate the divider handles every event.
		if (delegate == nullptr)
			return true;
		int divider = dividerIndex();
		return delegate->splitViewShouldHandleEventInDivider(*mSplitView, event, divider,
		                                                     mSplitView->subviewAtPosition(divider),
		                                                     mSplitView->subviewAtPosition(divider + 1));
	}

	HVSplitView* mSplitView;
};

// The defaults: notices do nothing, every divider event is handled and the proposed picture
// rectangle is kept.
void HVSplitViewDelegate::splitViewWasResized(HVSplitView& splitView, const QSize& oldSize, const QSize& newSize) {
	(void)splitView;
	(void)oldSize;
	(void)newSize;
}

bool HVSplitViewDelegate::splitViewShouldHandleEventInDivider(HVSplitView& splitView, QMouseEvent& event, int divider,
                                                              HVSplitSubview* leading, HVSplitSubview* trailing) {
	(void)splitView;
	(void)event;
	(void)divider;
	(void)leading;
	(void)trailing;
	return true;
}

void HVSplitViewDelegate::splitViewDidAdjustSubviews(HVSplitView& splitView) {
	(void)splitView;
}

void HVSplitViewDelegate::splitViewDidEndDividerDrag(HVSplitView& splitView, int divider) {
	(void)splitView;
	(void)divider;
}

void HVSplitViewDelegate::splitViewSubviewFrameChanged(HVSplitView& splitView, HVSplitSubview& subview,
                                                       const QRect& fromFrame, const QRect& toFrame) {
	(void)splitView;
	(void)subview;
	(void)fromFrame;
	(void)toFrame;
}

std::optional<QRect> HVSplitViewDelegate::splitViewDividerImageRect(HVSplitView& splitView, const QRect& divider,
                                                                    HVSplitSubview* leading, HVSplitSubview* trailing,
                                                                    const QRect& proposed) {
	(void)splitView;
	(void)divider;
	(void)leading;
	(void)trailing;
	(void)proposed;
	return std::nullopt;
}

// QSplitter's Qt::Vertical orientation gives horizontal dividers, so the panes start stacked.
HVSplitView::HVSplitView(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
	// Only the panes that say so collapse.
	setChildrenCollapsible(false);
	// A missing picture gives 0 and leaves QSplitter's own handle width.
	int thickness = dividerThickness();
	if (thickness > 0)
		setHandleWidth(thickness);
	// Only a divider's drag moves the splitter (the program sets sizes): the
	// handle at index i lies before pane i.
	connect(this, &QSplitter::splitterMoved, this, [this](int, int index) {
		// Example: handle 2 lies between panes 1 and 2, so divider 1. The user record lasts only
		// for this layout pass, where the delegate can read dividerMovedByUser; the drag record
		// lasts until the release.
		mDividerMovedByUser = index - 1;
		mDividerMovedByDrag = index - 1;
		subviewsDidLayOut();
		mDividerMovedByUser.reset();
	});
}

HVSplitView::~HVSplitView() = default;

void HVSplitView::setHorizontal(bool horizontal) {
	// Horizontal dividers mean Qt::Vertical; the limits are reapplied because they bound the
	// height in one orientation and the width in the other.
	setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
	for (int position = 0; position < count(); position++)
		if (HVSplitSubview* subview = subviewAtPosition(position))
			subview->applyDimensionLimits();
}

void HVSplitView::addSubview(QWidget* view) {
	if (view == nullptr)
		return;
	auto* subview = dynamic_cast<HVSplitSubview*>(view);
	// A wrapping pane takes the view's size, and its zero-margin layout makes the view fill it.
	if (subview == nullptr) {
		subview = new HVSplitSubview;
		subview->resize(view->size());
		auto* layout = new QVBoxLayout(subview);
		layout->setContentsMargins(0, 0, 0, 0);
		layout->setSpacing(0);
		view->move(0, 0);
		layout->addWidget(view);
	}
	// Read before QSplitter takes the pane and given back after, so the pane arrives with its own
	// size.
	QSize size = subview->size();
	QSplitter::addWidget(subview);
	// Sets the pane's limits and collapsibility now that it has an index.
	applySubviewSettings(*subview);
	// Laid out with the others at the split view's next layout.
	subview->resize(size);
	updateGeometry();
}

void HVSplitView::removeSubview(HVSplitSubview* subview) {
	// Null and panes of other split views are ignored.
	if (subview == nullptr || subview->splitView() != this)
		return;
	subview->hide();
	subview->setParent(nullptr);
	// refresh lets QSplitter lay out the remaining panes.
	refresh();
}

HVSplitSubview* HVSplitView::subviewAtPosition(int position) const {
	if (position < 0 || position >= count())
		return nullptr;
	// Null as well when the widget there is not an HVSplitSubview.
	return dynamic_cast<HVSplitSubview*>(widget(position));
}

void HVSplitView::setBackgroundColor(const QColor& color) {
	mBackgroundColor = color;
	// Each divider paints the background itself, so every shown handle repaints; handle 0 is never
	// shown.
	for (int position = 1; position < count(); position++)
		handle(position)->update();
}

int HVSplitView::length() const {
	return isHorizontal() ? height() : width();
}

int HVSplitView::dividersLength() const {
	int shown = 0;
	// Hidden panes have no divider. Example: three shown panes with a handle width of 5 take 10;
	// one or none take 0.
	for (int position = 0; position < count(); position++)
		if (!widget(position)->isHidden())
			shown++;
	return (shown > 1) ? (shown - 1) * handleWidth() : 0;
}

QPixmap HVSplitView::dividerImage() const {
	return sImageNamed(kHorizontalDividerImageName);
}

int HVSplitView::dividerThickness() const {
	return dividerImage().width();
}

void HVSplitView::drawDivider(QPainter& painter, const QRect& divider, HVSplitSubview* leading,
                              HVSplitSubview* trailing) {
	QPixmap image = sImageNamed(isHorizontal() ? kHorizontalDividerImageName : kVerticalDividerImageName);
	// The background is filled only for a divider next to a pane and only with a valid colour.
	if ((leading != nullptr || trailing != nullptr) && mBackgroundColor.isValid())
		painter.fillRect(divider, mBackgroundColor);

	QRect imageRect;
	if (!image.isNull()) {
		// Centred by the picture's device-independent size and rounded down. Example: a 100x6
		// divider and a 20x4 picture give the rectangle (40, 1, 20, 4).
		QSize size = image.deviceIndependentSize().toSize();
		imageRect =
		    QRect(int(std::floor(divider.x() + (divider.width() - size.width()) * 0.5)),
		          int(std::floor(divider.y() + (divider.height() - size.height()) * 0.5)), size.width(), size.height());
	}
	// The delegate may move or resize the picture; an empty answer draws nothing.
	if (mDelegate != nullptr) {
		if (std::optional<QRect> answer =
		        mDelegate->splitViewDividerImageRect(*this, divider, leading, trailing, imageRect))
			imageRect = *answer;
	}
	if (!imageRect.isEmpty() && !image.isNull())
		painter.drawPixmap(imageRect, image);
}

void HVSplitView::equalizeSubviews() {
	// Example: height 306, three panes and handle width 3 give floor(300 / 3) = 100 each.
	int n = count();
	if (n == 0)
		return;
	int size = int(std::floor(double(height() - (n - 1) * handleWidth()) / n));
	// A single pane is only given the size, within its limits.
	if (n < 2) {
		if (HVSplitSubview* subview = subviewAtPosition(0))
			setDimensionOfSubview(*subview, size);
		return;
	}
	// The first panes are held at the size while the split view lays them
	// out, so that the last one takes the rest.
	struct SLimits {
		int mMin;
		int mMax;
	};
	std::vector<SLimits> limits;
	// Each of the first panes has its limits saved and is marked expanded before it is pinned at
	// the size.
	for (int position = 0; position < n - 1; position++) {
		HVSplitSubview* subview = subviewAtPosition(position);
		limits.push_back({subview->minDimension(), subview->maxDimension()});
		subview->setMinDimension(size);
		subview->setMaxDimension(size);
		subview->setCollapsedState(false);
	}
	QList<int> sizes(n, size);
	// The last pane takes what remains of the length after the dividers and the other panes, never
	// less than 0.
	sizes[n - 1] = std::max(length() - dividersLength() - (n - 1) * size, 0);
	applySizes(sizes);
	// The saved limits are restored after the layout.
	for (int position = 0; position < n - 1; position++) {
		HVSplitSubview* subview = subviewAtPosition(position);
		subview->setMinDimension(limits[size_t(position)].mMin);
		subview->setMaxDimension(limits[size_t(position)].mMax);
	}
}

// Example: available 400 and sizes 100, 200, 100 with pane 0 excepted: pane 0 keeps 100, and the
// 300 left go 200 to pane 1 (floor(300 * 200 / 300)) and 100 to pane 2, the last, which takes the
// remainder.
void HVSplitView::adjustSubviewsExcepting(HVSplitSubview* excepted) {
	// While the delegate answers a resize, the sizes from before it count:
	// its layout replaces the splitter's own.
	QList<int> sizes = mSizesBeforeResize.value_or(QSplitter::sizes());
	int available = std::max(length() - dividersLength(), 0);
	int kept = 0;
	int shared = 0;
	std::vector<int> sharing;
	for (int position = 0; position < count(); position++) {
		HVSplitSubview* subview = subviewAtPosition(position);
		bool collapsed = (subview != nullptr) && subview->isCollapsed();
		if (collapsed) {
			// A collapsed pane gets 0 whatever its former size.
			sizes[position] = 0;
		} else if (subview != nullptr && subview == excepted) {
			// The excepted pane keeps its size, but never more than the space there is.
			sizes[position] = std::min(sizes[position], available);
			kept += sizes[position];
		} else {
			sharing.push_back(position);
			shared += sizes[position];
		}
	}
	int rest = std::max(available - kept, 0);
	int given = 0;
	for (size_t i = 0; i < sharing.size(); i++) {
		int position = sharing[i];
		// The last sharing pane takes the remainder, so rounding never loses a pixel; when the
		// sharing panes had no size at all, the rest is split evenly.
		int size = (i + 1 == sharing.size()) ? rest - given
		           : (shared > 0)            ? int(std::floor(double(rest) * sizes[position] / shared))
		                                     : rest / int(sharing.size());
		sizes[position] = size;
		given += size;
	}
	applySizes(sizes);
}

void HVSplitView::finishExpansion(HVSplitSubview& subview, const QRect& frame, double fraction) {
	// Cleared before the dimension is set, since a pane still marked collapsed would be given 0.
	subview.setCollapsedState(false);
	subview.setFraction(fraction);
	setDimensionOfSubview(subview, isHorizontal() ? frame.height() : frame.width());
}

void HVSplitView::setDimensionOfSubview(HVSplitSubview& subview, int dimension) {
	// Panes of other split views are ignored.
	int index = indexOf(&subview);
	if (index < 0)
		return;
	QList<int> sizes = QSplitter::sizes();
	// A shown pane is clamped to its limits; a collapsed one goes to 0.
	if (!subview.isCollapsed())
		dimension = std::clamp(dimension, subview.minDimension(), std::max(subview.maxDimension(), 0));
	else
		dimension = 0;

	// The neighbours in the order they give or take space: the following
	// panes first, the preceding ones for the last pane.
	std::vector<int> neighbours;
	if (index == count() - 1) {
		for (int position = index - 1; position >= 0; position--)
			neighbours.push_back(position);
	} else {
		for (int position = index + 1; position < count(); position++)
			neighbours.push_back(position);
		for (int position = index - 1; position >= 0; position--)
			neighbours.push_back(position);
	}
	// Example: with sizes 100, 200, 100, setting pane 0 to 250 gives a delta of 150. Pane 1, with
	// minimum 80, gives 120 (down to 80), and pane 2 gives the other 30 (down to 70).
	int delta = dimension - sizes[index];
	for (int position : neighbours) {
		if (delta == 0)
			break;
		HVSplitSubview* neighbour = subviewAtPosition(position);
		// Collapsed and hidden neighbours neither give nor take, so they stay shut.
		if (neighbour == nullptr || neighbour->isCollapsed() || neighbour->isHidden())
			continue;
		int size = sizes[position];
		int newSize = std::clamp(size - delta, neighbour->minDimension(), std::max(neighbour->maxDimension(), 0));
		// A negative delta makes the neighbours grow, within their maximum.
		delta -= size - newSize;
		sizes[position] = newSize;
	}
	// What no neighbour could give stays with the pane.
	sizes[index] = dimension - delta;
	applySizes(sizes);
}

void HVSplitView::applySizes(const QList<int>& sizes) {
	// Settings are reapplied first, so QSplitter sees each pane's current limits and whether it
	// may shrink to 0.
	for (int position = 0; position < count(); position++)
		if (HVSplitSubview* subview = subviewAtPosition(position))
			applySubviewSettings(*subview);
	QSplitter::setSizes(sizes);
	subviewsDidLayOut();
}

void HVSplitView::applySubviewSettings(HVSplitSubview& subview) {
	int index = indexOf(&subview);
	if (index < 0)
		return;
	subview.applyDimensionLimits();
	// A collapsed pane stays collapsible even when it may no longer collapse, so its size of 0
	// holds.
	setCollapsible(index, subview.canCollapse() || subview.isCollapsed());
}

void HVSplitView::subviewsDidLayOut() {
	// Setting frames and telling the delegate can lead back here; the flag makes that a no-op
	// until the pass ends.
	if (mIsLayingOut)
		return;
	mIsLayingOut = true;
	QList<int> sizes = QSplitter::sizes();
	int available = length() - dividersLength();
	// Before the first layout every pane reports 0; that says nothing about
	// collapsing.
	bool laidOut = std::any_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; });
	for (int position = 0; position < count(); position++) {
		HVSplitSubview* subview = subviewAtPosition(position);
		if (subview == nullptr || subview->isHidden() || !laidOut)
			continue;
		// A pane that the user dragged shut is collapsed; one dragged open
		// again is not.
		if (subview->canCollapse())
			subview->setCollapsedState(sizes[position] == 0);
		// A collapsed pane keeps its fraction for expanding; a shown one takes its share. Example:
		// 124 of 496 available pixels gives 0.25.
		double fraction = subview->fraction();
		if (!subview->isCollapsed() && available > 0)
			fraction = double(sizes[position]) / available;
		// The pane's own geometry: the frame is set again, but reported only when it differs from
		// the last report.
		subview->setFrameWithFraction(subview->geometry(), fraction, true);
	}
	if (mDelegate != nullptr)
		mDelegate->splitViewDidAdjustSubviews(*this);
	mIsLayingOut = false;
}

QSplitterHandle* HVSplitView::createHandle() {
	// Every divider is an SDivider.
	return new SDivider(orientation(), this);
}

void HVSplitView::dividerWasReleased() {
	// Taken and cleared before the call, so a press and release without a move reports nothing and
	// each drag reports once.
	std::optional<int> moved = mDividerMovedByDrag;
	mDividerMovedByDrag.reset();
	if (moved.has_value() && (mDelegate != nullptr))
		mDelegate->splitViewDidEndDividerDrag(*this, *moved);
}

void HVSplitView::resizeEvent(QResizeEvent* event) {
	// Captured before QSplitter spreads the new length over the panes; while the delegate answers,
	// adjustSubviews starts from these sizes.
	QList<int> sizesBeforeResize = QSplitter::sizes();
	QSplitter::resizeEvent(event);
	// A resize that happens during a layout pass does not reach the delegate.
	if (mDelegate != nullptr && !mIsLayingOut) {
		mSizesBeforeResize = sizesBeforeResize;
		mDelegate->splitViewWasResized(*this, event->oldSize(), event->size());
		mSizesBeforeResize.reset();
	}
	subviewsDidLayOut();
}

void HVSplitView::childEvent(QChildEvent* event) {
	// A pane given the split view as parent gets its limits and collapsibility once QSplitter has
	// taken it.
	QSplitter::childEvent(event);
	if (event->added()) {
		if (auto* subview = dynamic_cast<HVSplitSubview*>(event->child()))
			applySubviewSettings(*subview);
	}
}
