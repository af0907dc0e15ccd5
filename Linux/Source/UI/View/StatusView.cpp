/*
 * Binds the generated status-line form to a Status. setStatus connects the three change signals,
 * statusTextChanged copies the phase and text into the labels, and statusProgressChanged maps the
 * progress onto the indicator's range. The status is held through a guarded pointer, so a status
 * destroyed early leaves the view without a status rather than with a dangling one.
 */
#include "StatusView.h"

#include "Status.h"
#include "ui_StatusView.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

StatusView::StatusView(QWidget* parent) : QWidget(parent), mUi(std::make_unique<Ui::StatusView>()) {
	mUi->setupUi(this);
	// The texts name files ("Analyzing <name>"): never read as markup.
	for (QLabel* field : {mUi->phaseTextField, mUi->fullTextTextField, mUi->progressTextTextField})
		field->setTextFormat(Qt::PlainText);
	// The fields start empty and the phase label hidden, whatever the form file put in them, and
	// the view starts in the full-text form.
	mUi->fullTextTextField->clear();
	mUi->progressTextTextField->clear();
	mUi->phaseTextField->clear();
	mUi->phaseTextField->hide();
	mUi->progressIndicator->setRange(0, kProgressIndicatorMaximum);
	mUi->progressIndicator->setTextVisible(false);
	setShowProgressIndicator(false);
}

StatusView::~StatusView() {
	// The connections end before the view goes.
	setStatus(nullptr);
}

void StatusView::setStatus(Status* status) {
	// Disconnecting first keeps the previous status's signals from reaching this view;
	// disconnecting a handle that was never connected does nothing.
	disconnect(mPhaseConnection);
	disconnect(mTextConnection);
	disconnect(mProgressConnection);
	mStatus = status;
	if (status == nullptr) {
		mUi->phaseTextField->clear();
		mUi->fullTextTextField->clear();
		mUi->progressTextTextField->clear();
		return;
	}
	// The text lambdas drop the signal's argument because statusTextChanged rereads the phase and
	// the text together from the status.
	mPhaseConnection = connect(status, &Status::phaseChanged, this, [this] { statusTextChanged(); });
	mTextConnection = connect(status, &Status::textChanged, this, [this] { statusTextChanged(); });
	mProgressConnection =
	    connect(status, &Status::progressChanged, this, [this](float progress) { statusProgressChanged(progress); });
	// The view syncs at once, since the signals fire only on later changes.
	statusTextChanged();
	statusProgressChanged(status->progress());
}

void StatusView::setShowProgressIndicator(bool showProgressIndicator) {
	mUi->fullTextTextField->setVisible(!showProgressIndicator);
	mUi->progressTextTextField->setVisible(showProgressIndicator);
	mUi->progressIndicator->setVisible(showProgressIndicator);
}

QLabel* StatusView::phaseTextField() const {
	return mUi->phaseTextField;
}

QLabel* StatusView::fullTextTextField() const {
	return mUi->fullTextTextField;
}

QLabel* StatusView::progressTextTextField() const {
	return mUi->progressTextTextField;
}

QProgressBar* StatusView::progressIndicator() const {
	return mUi->progressIndicator;
}

void StatusView::statusTextChanged() {
	if (mStatus.isNull())
		return;
	mUi->phaseTextField->setText(mStatus->phase());
	mUi->phaseTextField->setVisible(!mStatus->phase().isEmpty());
	mUi->fullTextTextField->setText(mStatus->text());
	mUi->progressTextTextField->setText(mStatus->text());
}

void StatusView::statusProgressChanged(float progress) {
	QProgressBar& indicator = *mUi->progressIndicator;
	if (progress == Status::kIndeterminateProgress) {
		// A range of 0 to 0 makes the indicator indeterminate.
		indicator.setRange(0, 0);
		return;
	}
	indicator.setRange(0, kProgressIndicatorMaximum);
	// The share is clamped: 0.4567 becomes 456.7 and rounds to 457 of 1000, 1.5 fills the bar, and
	// not-a-number shows as empty.
	float share = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
	indicator.setValue(int(std::lround(share * float(kProgressIndicatorMaximum))));
}
