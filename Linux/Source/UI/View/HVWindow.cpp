#include "HVWindow.h"

#include "CColor.h"
#include "CColorRegistry.h"
#include "CNotificationCenter.h"
#include "ColorConversion.h"
#include "ColorView.h"
#include "HVContentView.h"
#include "HVResponder.h"
#include "HVWindowController.h"
#include "ViewGeometry.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

CColorRegistry* sWindowColorRegistry = nullptr;

// The window's default button, as Return and Enter press it: a visible,
// enabled push button of this window (not of a sheet or child window) marked
// as the default. Null when there is none.
QPushButton* sDefaultButton(QWidget& window) {
	for (QPushButton* button : window.findChildren<QPushButton*>())
		if (button->isDefault() && (button->window() == &window) && button->isVisible() && button->isEnabled())
			return button;
	return nullptr;
}

// Return or Enter without a modifier (Enter of the keypad included).
bool sIsDefaultButtonKey(const QKeyEvent& event) {
	Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
	return ((event.key() == Qt::Key_Return) || (event.key() == Qt::Key_Enter)) && (modifiers == Qt::NoModifier);
}

// Whether the widget takes typed text: an editable line, text view, spin box
// or combo box (a cell's editor is one of these).
bool sEditsText(const QWidget& widget) {
	if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
		return !line->isReadOnly();
	if (const auto* text = qobject_cast<const QTextEdit*>(&widget))
		return !text->isReadOnly();
	if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget))
		return !plain->isReadOnly();
	if (qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr)
		return true;
	if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
		return combo->isEditable();
	return false;
}

} // namespace

void HVWindow::setColorRegistry(CColorRegistry* colorRegistry) {
	sWindowColorRegistry = colorRegistry;
}

CColorRegistry* HVWindow::getColorRegistry() {
	return sWindowColorRegistry;
}

HVWindow::HVWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
	mContentView = new HVContentView(this);
	mContentView->setGeometryResizingSubviews(rect());

	mColorView = new ColorView(mContentView);
	mColorView->setGeometry(mContentView->rect());
	setAutoresizingMask(*mColorView, kViewWidthSizable | kViewHeightSizable);
	mColorView->hide();

	if (sWindowColorRegistry != nullptr) {
		setBackgroundColor(*sWindowColorRegistry->getCurrentColorSet().getColor(kBackgroundColorGroupID,
		                                                                        kBackgroundColorID, CColor::mClear));
		registerNotificationObserverForNotificationCenter(
		    CNotificationCenter::mStandard, CColorRegistry::getColorChangedNotificationName(), sWindowColorRegistry);
	}
}

HVWindow::~HVWindow() {
	unregisterNotificationObserverForNotificationCenter(CNotificationCenter::mStandard);
}

HVContentView* HVWindow::contentView() const {
	return mContentView;
}

ColorView* HVWindow::colorView() const {
	return mColorView;
}

void HVWindow::setColorView(ColorView* colorView) {
	mColorView = colorView;
}

void HVWindow::awakeFromInterfaceFile() {
	// An interface file that sized the content view gives the window its size.
	if (mContentView->size() != mContentView->laidOutSize()) {
		mContentView->acceptSubviewFrames();
		resize(mContentView->size());
	}
	mContentView->setGeometryResizingSubviews(rect());
	if (mColorView == nullptr)
		return;
	mColorView->setGeometry(mContentView->rect());
	mColorView->lower();
	mColorView->show();
}

HVWindowController* HVWindow::windowController() const {
	return mWindowController;
}

void HVWindow::setWindowController(HVWindowController* windowController) {
	mWindowController = windowController;
}

bool HVWindow::validateMenuItem(QAction* item) {
	if (mWindowController != nullptr) {
		std::optional<bool> answer = mWindowController->validateMenuItem(item);
		if (answer.has_value() && *answer)
			return true;
	}
	return validateMenuItemByDefault(item);
}

void HVWindow::validateMenuItems(QMenu& menu) {
	for (QAction* action : menu.actions()) {
		if (!action->isSeparator())
			action->setEnabled(validateMenuItem(action));
	}
}

bool HVWindow::validateMenuItemByDefault(QAction*) {
	return true;
}

void HVWindow::addKeyboardInputHandler(HVResponder* handler) {
	handler->setNextResponder(mKeyboardInputHandlerFirstResponder);
	mKeyboardInputHandlerFirstResponder = handler;
}

HVResponder* HVWindow::keyboardInputHandlerFirstResponder() const {
	return mKeyboardInputHandlerFirstResponder;
}

void HVWindow::setKeyboardInputHandlerFirstResponder(HVResponder* handler) {
	mKeyboardInputHandlerFirstResponder = handler;
}

void HVWindow::setKeysTakenBeforeControls(const QList<QKeyCombination>& keys) {
	// The application sees each key event before the focused control does.
	if (mKeysTakenBeforeControls.isEmpty() && !keys.isEmpty())
		qApp->installEventFilter(this);
	else if (!mKeysTakenBeforeControls.isEmpty() && keys.isEmpty())
		qApp->removeEventFilter(this);
	mKeysTakenBeforeControls = keys;
}

bool HVWindow::eventFilter(QObject* watched, QEvent* event) {
	bool isKey = (event->type() == QEvent::KeyPress) || (event->type() == QEvent::KeyRelease);
	if (!isKey || (watched == this) || (mKeyboardInputHandlerFirstResponder == nullptr))
		return QWidget::eventFilter(watched, event);
	auto* control = qobject_cast<QWidget*>(watched);
	// Only this window's own controls: a sheet or dialog over it is a window
	// of its own and keeps its keys.
	if ((control == nullptr) || (control->window() != this) || sEditsText(*control))
		return QWidget::eventFilter(watched, event);
	auto* keyEvent = static_cast<QKeyEvent*>(event);
	QKeyCombination key(keyEvent->modifiers() & ~Qt::KeypadModifier, Qt::Key(keyEvent->key()));
	if (!mKeysTakenBeforeControls.contains(key))
		return QWidget::eventFilter(watched, event);
	if (event->type() == QEvent::KeyPress)
		keyPressEvent(keyEvent);
	else
		keyReleaseEvent(keyEvent);
	return true;
}

void HVWindow::keyPressEvent(QKeyEvent* event) {
	if (mKeyboardInputHandlerFirstResponder == nullptr) {
		// Return and Enter that the focused view left alone (a read-only text
		// view, a list) press the default button, as they do in dialogs. A
		// focused other button keeps them: the user chose that button.
		if (sIsDefaultButtonKey(*event)) {
			QPushButton* button = sDefaultButton(*this);
			QWidget* focus = QApplication::focusWidget();
			bool otherButtonFocused = (qobject_cast<QAbstractButton*>(focus) != nullptr) && (focus != button);
			if ((button != nullptr) && !otherButtonFocused) {
				event->accept();
				button->click();
				return;
			}
		}
		QWidget::keyPressEvent(event);
		return;
	}
	// What the chain does not consume ends with its last handler.
	event->accept();
	mKeyboardInputHandlerFirstResponder->keyDown(*event);
}

void HVWindow::keyReleaseEvent(QKeyEvent* event) {
	if (mKeyboardInputHandlerFirstResponder == nullptr) {
		QWidget::keyReleaseEvent(event);
		return;
	}
	event->accept();
	mKeyboardInputHandlerFirstResponder->keyUp(*event);
}

void HVWindow::resizeEvent(QResizeEvent* event) {
	QWidget::resizeEvent(event);
	mContentView->setGeometryResizingSubviews(rect());
}

void HVWindow::closeEvent(QCloseEvent* event) {
	QWidget::closeEvent(event);
	// Closing a window that runs modally answers as its Cancel button would.
	if (event->isAccepted() && (mWindowController != nullptr))
		mWindowController->windowWillClose();
}

void HVWindow::handleNotificationWithName(const CString&, const void*, const CDictionary& info) {
	const SDictionaryItem* groupItem = info.getItem(CString("groupID"));
	const SDictionaryItem* colorItem = info.getItem(CString("colorID"));
	const SDictionaryItem* colorRefItem = info.getItem(CString("color"));
	UInt32 groupID = ((groupItem != nullptr) && (groupItem->mType == SDictionaryItem::kUInt32))
	                     ? CDictionary::getUInt32(*groupItem)
	                     : 0;
	UInt32 colorID = ((colorItem != nullptr) && (colorItem->mType == SDictionaryItem::kUInt32))
	                     ? CDictionary::getUInt32(*colorItem)
	                     : 0;
	if ((groupID != kBackgroundColorGroupID) || (colorID != kBackgroundColorID))
		return;
	if ((colorRefItem == nullptr) || (colorRefItem->mType != SDictionaryItem::kItemRef))
		return;
	setBackgroundColor(*static_cast<const CColor*>(CDictionary::getItemRef(*colorRefItem)));
}

void HVWindow::setBackgroundColor(const CColor& color) {
	if (mColorView != nullptr)
		mColorView->setColor(sQColorFromCColor(color));
}
