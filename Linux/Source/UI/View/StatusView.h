// StatusView: the status line at the bottom of a session window. It shows
// the text of its Status either on its own (the full-text form) or beside a
// progress indicator (the progress form); which form shows is the owner's
// choice (setShowProgressIndicator). The indicator follows the status's
// progress: -1 makes it indeterminate, any other value (0 to 1) is shown
// as a share of its range. The texts show as plain text; whoever puts a
// name from outside into one isolates it (sIsolatedText, one line).
//
// The view follows the status it was given until it is given another one or
// none; the status is not owned and must outlive the view or be replaced
// first. Main thread only.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class Status;

namespace Ui {
class StatusView;
}

class StatusView : public QWidget {
public:
	// The indicator's range: a progress of 1 fills it.
	static constexpr int kProgressIndicatorMaximum = 1000;

	explicit StatusView(QWidget* parent = nullptr);
	~StatusView() override;

	Status* status() const { return mStatus; }
	// Stops following the previous status and follows this one (none for
	// null); the text fields and the indicator take its values at once.
	void setStatus(Status* status);
	// Yes: the progress text and the indicator show and the full text hides;
	// no: the reverse.
	void setShowProgressIndicator(bool showProgressIndicator);

	QLabel* phaseTextField() const;
	QLabel* fullTextTextField() const;
	QLabel* progressTextTextField() const;
	QProgressBar* progressIndicator() const;

private:
	void statusTextChanged();
	void statusProgressChanged(float progress);

	std::unique_ptr<Ui::StatusView> mUi;
	QPointer<Status> mStatus;
	QMetaObject::Connection mPhaseConnection;
	QMetaObject::Connection mTextConnection;
	QMetaObject::Connection mProgressConnection;
};
