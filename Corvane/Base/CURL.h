// CURL: a minimal URL value that keeps its text. Copies share the record.
#pragma once

class CString;
class CURLInternals;

class CURL {
public:
	explicit CURL(const CString& string);
	CURL(const CURL& other);
	~CURL();

	CURL& operator=(const CURL& other);

	CString getString() const;

private:
	CURLInternals* mInternals;
};
