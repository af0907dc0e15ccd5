/*
 * Holds a 'TXXX' description and text in an internals object that the record owns. The frame-body
 * constructor reads an encoding byte, then both texts in that encoding, and getFrameData writes
 * them back under one encoding byte. The copy constructor and assignment duplicate the internals,
 * so two records never share them.
 */
#include "CID3TagUserDefinedText.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "SID3EncodedString.h"

class CID3TagUserDefinedTextInternals {
public:
	CString mDescription;
	CString mText;
};

CID3TagUserDefinedText::CID3TagUserDefinedText() : mInternals(new CID3TagUserDefinedTextInternals) {}

CID3TagUserDefinedText::CID3TagUserDefinedText(const CString& description, const CString& text)
    : mInternals(new CID3TagUserDefinedTextInternals) {
	mInternals->mDescription = description;
	mInternals->mText = text;
}

CID3TagUserDefinedText::CID3TagUserDefinedText(const CData& frameData)
    : mInternals(new CID3TagUserDefinedTextInternals) {
	CByteCursor cursor(frameData);
	// An empty body reads no encoding byte and leaves both texts empty.
	if (cursor.isAtEnd())
		return;

	CString::Encoding encoding = sGetID3TextEncodingForByte(cursor.readUInt8());
	mInternals->mDescription = sReadID3Text(cursor, encoding);
	// The same cursor carries on after the description, so the text starts after the description
	// and is read in the frame's single encoding.
	mInternals->mText = sReadID3Text(cursor, encoding);
}

CID3TagUserDefinedText::CID3TagUserDefinedText(const CID3TagUserDefinedText& other)
    : mInternals(new CID3TagUserDefinedTextInternals(*other.mInternals)) {}

CID3TagUserDefinedText::~CID3TagUserDefinedText() {
	delete mInternals;
}

CID3TagUserDefinedText& CID3TagUserDefinedText::operator=(const CID3TagUserDefinedText& other) {
	// Self-assignment is skipped. Otherwise the fields are copied into this record's own
	// internals, which it keeps.
	if (this != &other)
		*mInternals = *other.mInternals;
	return *this;
}

const CString& CID3TagUserDefinedText::getDescription() const {
	return mInternals->mDescription;
}

const CString& CID3TagUserDefinedText::getText() const {
	return mInternals->mText;
}

CData CID3TagUserDefinedText::getFrameData() const {
	// The two texts are encoded as a pair, so they share the one encoding byte that is written
	// first.
	SID3EncodedStringPair texts = sEncodeID3StringPair(mInternals->mDescription, mInternals->mText, kID3TagVersion2_3);

	CByteWriter writer;
	writer.writeUInt8(sGetID3TextEncodingByte(texts.mEncoding));
	writer.writeData(texts.mFirst);
	writer.writeData(texts.mSecond);
	return writer.getData();
}
