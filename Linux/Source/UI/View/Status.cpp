/*
 * Holds a status line's phase, text and progress, and each setter sends its change signal only
 * when the value is new.
 */
#include "Status.h"

Status* Status::status(QObject* parent) {
	return new Status(parent);
}

Status::Status(QObject* parent) : QObject(parent) {}

Status::~Status() = default;

void Status::setPhase(const QString& phase) {
	// Setting the same value again sends nothing, so views redraw only on a real change.
	if (phase == mPhase)
		return;
	mPhase = phase;
	emit phaseChanged(mPhase);
}

void Status::setText(const QString& text) {
	if (text == mText)
		return;
	mText = text;
	emit textChanged(mText);
}

void Status::setProgress(float progress) {
	if (progress == mProgress)
		return;
	mProgress = progress;
	emit progressChanged(mProgress);
}
