/*
 * The base of a parameter row: a widget with a flat round remove button at its right end. The
 * button is placed again on every setFrame and every resize. A click calls the stored action with
 * the target and the button. The target is held as a QPointer, so it is null once destroyed. The
 * represented object is kept on the button as a QPointer property, which representedObjectOf reads
 * back.
 */
#include "ParameterView.h"

#include "HVImageButton.h"
#include "ViewGeometry.h"

#include <QPushButton>

namespace {

// Used for the button's icon, the button's frame and the strip that bounds() leaves out.
constexpr double kButtonSize = 32.0;

// A round, flat button with a picture of the toolkit.
QPushButton* sMakeRoundButton(QWidget* parent, const QString& pictureName) {
	auto* button = new QPushButton(parent);
	button->setFlat(true);
	button->setIcon(QIcon(HVImageButton::pictureNamed(pictureName)));
	button->setIconSize(QSize(int(kButtonSize), int(kButtonSize)));
	button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; background: transparent; }"));
	return button;
}

} // namespace

ParameterView::ParameterView(QWidget* parent) : QWidget(parent) {
	// The row starts empty, and its owner gives it a frame later.
	resize(0, 0);
	mMinusButton = sMakeRoundButton(this, QStringLiteral("RemoveTemplate"));
	mMinusButton->setObjectName(QStringLiteral("removeButton"));
	mMinusButton->setGeometry(0, 0, 0, 0);
	QObject::connect(mMinusButton, &QPushButton::clicked, this, [this]() {
		// Nothing happens until an action is set.
		if (mRemoveAction)
			mRemoveAction(mRemoveTarget, mMinusButton);
	});
}

ParameterView::~ParameterView() = default;

QRectF ParameterView::frame() const {
	return getViewFrame(*this);
}

void ParameterView::setFrame(const QRectF& frame) {
	setViewFrame(*this, frame);
	placeRemoveButton();
}

QRectF ParameterView::bounds() const {
	// For a row 300 wide, the row's own area is 268 wide, with the button's 32 left out.
	return QRectF(0.0, 0.0, width() - kButtonSize, height());
}

void ParameterView::setRemoveTargetActionRepresentedObject(QObject* target, RemoveAction action,
                                                           QObject* representedObject) {
	mRemoveTarget = target;
	mRemoveAction = std::move(action);
	// Held as a QPointer so that reading the property after the object is destroyed gives null.
	mMinusButton->setProperty(kRepresentedObjectProperty, QVariant::fromValue(QPointer<QObject>(representedObject)));
}

void ParameterView::setRemoveEnabled(bool enabled) {
	mMinusButton->setEnabled(enabled);
}

QObject* ParameterView::representedObjectOf(const QAbstractButton* sender) {
	if (sender == nullptr)
		return nullptr;
	// A button without the property yields an empty QPointer, and so null.
	return sender->property(kRepresentedObjectProperty).value<QPointer<QObject>>();
}

void ParameterView::resizeEvent(QResizeEvent* event) {
	QWidget::resizeEvent(event);
	placeRemoveButton();
}

void ParameterView::placeRemoveButton() {
	setViewFrame(*mMinusButton, QRectF(width() - 30.0, -3.0, kButtonSize, kButtonSize));
}
