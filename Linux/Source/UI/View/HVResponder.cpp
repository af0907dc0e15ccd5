/*
 * The base handlers consume nothing: each forwards the event to the next responder, or drops it at
 * the chain's end.
 */
#include "HVResponder.h"

HVResponder::HVResponder(QObject* parent) : QObject(parent) {}

void HVResponder::keyDown(QKeyEvent& event) {
	if (mNextResponder != nullptr)
		mNextResponder->keyDown(event);
}

void HVResponder::keyUp(QKeyEvent& event) {
	if (mNextResponder != nullptr)
		mNextResponder->keyUp(event);
}
