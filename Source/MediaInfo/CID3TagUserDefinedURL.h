// CID3TagUserDefinedURL: the value of a user-defined URL frame ('WXXX'), read from
// and written to its frame body:
//
//     encoding byte      1
//     description        terminated, in the frame's encoding
//     url                to the end, ISO-8859-1 (written with its terminator)
//
// The encoding byte covers the description only: the URL is ISO-8859-1 in
// every tag version, and other readers take it so. Bodies whose URL is UTF-16
// after a byte-order mark (as older writers made them) are still read.
//
// Each record owns its fields; copies are independent.
#pragma once

#include "CData.h"
#include "CString.h"

class CID3TagUserDefinedURLInternals;

class CID3TagUserDefinedURL {
public:
	// The empty record: empty description and url.
	CID3TagUserDefinedURL();
	CID3TagUserDefinedURL(const CString& description, const CString& url);
	// From a frame body. Never fails: a short or malformed body gives the
	// fields that could be read and empty texts for the rest.
	explicit CID3TagUserDefinedURL(const CData& frameData);
	CID3TagUserDefinedURL(const CID3TagUserDefinedURL& other);
	~CID3TagUserDefinedURL();

	CID3TagUserDefinedURL& operator=(const CID3TagUserDefinedURL& other);

	const CString& getDescription() const;
	const CString& getURL() const;

	// The frame body, the description encoded by the tag version 2.3 rule
	// whatever tag the body goes into. A character of the URL outside
	// ISO-8859-1 is written percent-encoded as UTF-8 ("%E2%98%95"), as URIs
	// carry such characters; so is the first of two leading characters whose
	// bytes would look like a UTF-16 byte-order mark.
	CData getFrameData() const;

private:
	CID3TagUserDefinedURLInternals* mInternals;
};
