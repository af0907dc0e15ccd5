// HVResponder: an object in a chain of key handlers. Each handler gets the
// key events that reach it and passes what it does not consume to its next
// responder; the chain ends at a handler without one. Handlers are watched
// weakly: a destroyed next responder ends the chain there.
#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;

class HVResponder : public QObject {
public:
	explicit HVResponder(QObject* parent = nullptr);

	HVResponder* nextResponder() const { return mNextResponder; }
	void setNextResponder(HVResponder* nextResponder) { mNextResponder = nextResponder; }

	// Both pass the event on to the next responder, when there is one.
	virtual void keyDown(QKeyEvent& event);
	virtual void keyUp(QKeyEvent& event);

private:
	QPointer<HVResponder> mNextResponder;
};
