// ParameterView: the base of a row of a parameter list
// (ParameterViewListView). The row has a round remove button at its right
// end; a row class adds its own controls and lays them out within bounds(),
// the row less the button's strip. Frames as in ViewGeometry.h (origin at
// the lower left, y upwards).
#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPushButton;

class ParameterView : public QWidget {
public:
	using RemoveAction = std::function<void(QObject* target, QAbstractButton* sender)>;

	// The name of the remove button's represented object property: the row
	// it removes.
	static constexpr const char* kRepresentedObjectProperty = "representedObject";

	// A zero-sized row with its remove button.
	explicit ParameterView(QWidget* parent = nullptr);
	~ParameterView() override;

	QRectF frame() const;
	// Places the row and its remove button: 32 by 32 at x = width - 30,
	// y = -3 of the row.
	void setFrame(const QRectF& frame);
	// The row's own area: its rectangle less 32 at the right, where the
	// remove button sits.
	QRectF bounds() const;

	// A click on the remove button calls the action with the target (null
	// once the target is destroyed) and the button, whose represented object
	// property holds the given object.
	void setRemoveTargetActionRepresentedObject(QObject* target, RemoveAction action, QObject* representedObject);
	void setRemoveEnabled(bool enabled);
	QPushButton* removeButton() const { return mMinusButton; }

	// The object a remove button stands for; null for another sender.
	static QObject* representedObjectOf(const QAbstractButton* sender);

protected:
	void resizeEvent(QResizeEvent* event) override;

private:
	void placeRemoveButton();

	QPushButton* mMinusButton = nullptr;
	QPointer<QObject> mRemoveTarget;
	RemoveAction mRemoveAction;
};
