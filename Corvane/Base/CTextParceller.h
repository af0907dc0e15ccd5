// CTextParceller: reads the text of a data source line by line. Copies share
// the data source and its position.
#pragma once

#include "CDataSource.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CTextParcellerInternals;

class CTextParceller {
public:
	// Takes ownership of the data source: it is deleted when the last copy of
	// the parceller goes.
	explicit CTextParceller(CDataSource* dataSource);
	CTextParceller(const CTextParceller& other);
	~CTextParceller();

	CTextParceller& operator=(const CTextParceller& other);

	// The next line, decoded as UTF-8, without its terminator. A line feed, a
	// carriage return or both end a line; a run of terminators read in one go
	// counts as one. At the end: the empty text and 'DaPr' 1; a last line
	// without terminator comes with 0. A failed read gives the empty text and
	// the data source's error; a failed reposition gives the text gathered so
	// far and that error.
	CString readLine(UInt64& outError) const;

private:
	CTextParcellerInternals* mInternals;
};
