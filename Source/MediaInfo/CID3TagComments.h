// CID3TagComments: the value of a comment frame ('COMM'), read from and
// written to its frame body:
//
//     encoding byte              1
//     language, ISO-8859-1       3 ("eng")
//     description                terminated, in the frame's encoding
//     text                       to the end (written with its terminator)
//
// Each record owns its fields; copies are independent.
#pragma once

#include "CData.h"
#include "CString.h"

class CID3TagCommentsInternals;

class CID3TagComments {
public:
	// The empty record: language "eng", empty description and text.
	CID3TagComments();
	CID3TagComments(const CString& language, const CString& description, const CString& text);
	// From a frame body. Never fails: a short or malformed body gives the
	// fields that could be read and the empty record's values for the rest.
	explicit CID3TagComments(const CData& frameData);
	CID3TagComments(const CID3TagComments& other);
	~CID3TagComments();

	CID3TagComments& operator=(const CID3TagComments& other);

	const CString& getLanguage() const;
	const CString& getDescription() const;
	const CString& getText() const;

	// The frame body. Texts are encoded by the tag version 2.3 rule whatever
	// tag the body goes into (it reads the same in 2.2, 2.3 and 2.4). The
	// language takes exactly three bytes: a shorter one is padded with zero
	// bytes, a longer one cut.
	CData getFrameData() const;

private:
	CID3TagCommentsInternals* mInternals;
};
