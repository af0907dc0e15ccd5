// Status: the value shown by a status line: an optional phase title, a text
// and a progress value (-1 for indeterminate progress). Views follow its
// changes through the three signals; each is sent only when the value
// actually changed. Main thread only.
#pragma once

#include <QObject>
#include <QString>

class Status : public QObject {
	Q_OBJECT

public:
	// A new status: no phase, empty text, progress 0.
	static Status* status(QObject* parent = nullptr);

	explicit Status(QObject* parent = nullptr);
	~Status() override;

	const QString& phase() const { return mPhase; }
	void setPhase(const QString& phase);
	const QString& text() const { return mText; }
	void setText(const QString& text);
	float progress() const { return mProgress; }
	void setProgress(float progress);

	static constexpr float kIndeterminateProgress = -1.0f;

signals:
	void phaseChanged(const QString& phase);
	void textChanged(const QString& text);
	void progressChanged(float progress);

private:
	QString mPhase;
	QString mText;
	float mProgress = 0.0f;
};
