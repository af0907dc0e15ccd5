// CID3TagUserDefinedText: the value of a user-defined text frame ('TXXX'), read from
// and written to its frame body:
//
//     encoding byte      1
//     description        terminated, in the frame's encoding
//     text               to the end (written with its terminator)
//
// Each record owns its fields; copies are independent.
#pragma once

#include "CData.h"
#include "CString.h"

class CID3TagUserDefinedTextInternals;

class CID3TagUserDefinedText {
public:
	// The empty record: empty description and text.
	CID3TagUserDefinedText();
	CID3TagUserDefinedText(const CString& description, const CString& text);
	// From a frame body. Never fails: a short or malformed body gives the
	// fields that could be read and empty texts for the rest.
	explicit CID3TagUserDefinedText(const CData& frameData);
	CID3TagUserDefinedText(const CID3TagUserDefinedText& other);
	~CID3TagUserDefinedText();

	CID3TagUserDefinedText& operator=(const CID3TagUserDefinedText& other);

	const CString& getDescription() const;
	const CString& getText() const;

	// The frame body, its texts encoded by the tag version 2.3 rule whatever
	// tag the body goes into.
	CData getFrameData() const;

private:
	CID3TagUserDefinedTextInternals* mInternals;
};
