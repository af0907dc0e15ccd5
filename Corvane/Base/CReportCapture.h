// CReportCapture: gathers the warnings and errors reported on one thread
// while it lives, for a caller that tells the user itself afterwards (a
// batch that lists its failures at its end instead of stopping at each).
//
// The log still gets every line and every proc is still called; a proc that
// would show a report to the user asks sIsReportCaptured() and leaves it to
// the capture's owner. Captures nest: the innermost one of the thread
// gathers.
//
// Code that meets damaged outside data and passes over it (a decoder that
// resynchronises) notes that with sNoteDamagedData, in plain words; the
// innermost capture keeps the first such note, so that its owner can refuse
// a result built from damaged data. Without a capture the note goes nowhere.
#pragma once

#include "CString.h"

#include <vector>

class CReportCapture {
public:
	CReportCapture();
	~CReportCapture();
	CReportCapture(const CReportCapture&) = delete;
	CReportCapture& operator=(const CReportCapture&) = delete;

	// The report texts gathered, in order, as the log has them (without the
	// time stamp).
	const std::vector<CString>& getTexts() const { return mTexts; }
	// Whether an error (not only warnings) was gathered.
	bool hasErrors() const { return mHasErrors; }
	// The first damage noted, in plain words; empty when none was.
	const CString& getDamage() const { return mDamage; }
	// Forgets what was gathered; the capture stays in place.
	void clear();

	// Called by the log writer and by sNoteDamagedData.
	void addText(const CString& text, bool isError);
	void noteDamage(const CString& plainReason);

private:
	CReportCapture* mOuter = nullptr;
	std::vector<CString> mTexts;
	bool mHasErrors = false;
	CString mDamage;
};

// The innermost capture of this thread; null when none gathers.
CReportCapture* sGetReportCapture();
bool sIsReportCaptured();
// plainReason says what is wrong for a user ("the FLAC stream is damaged at
// byte 20000").
void sNoteDamagedData(const CString& plainReason);
