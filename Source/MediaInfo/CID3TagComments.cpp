/*
 * Holds a comment frame's language, description and text behind a pointer to an internals object.
 * The constructor parses them from a frame body, and getFrameData writes a body back. Copy
 * construction and assignment copy the internals, so records never share state.
 */
#include "CID3TagComments.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "SID3EncodedString.h"

namespace {

constexpr UInt32 kLanguageSize = 3;

// A function-local static is made on first use, so it exists whenever an internals object is
// built, even from another static initializer.
const CString& sDefaultLanguage() {
	static const CString sLanguage("eng");
	return sLanguage;
}

} // namespace

class CID3TagCommentsInternals {
public:
	// New internals start with "eng" and empty texts; parsing overwrites only the fields it can
	// read.
	CString mLanguage = sDefaultLanguage();
	CString mDescription;
	CString mText;
};

CID3TagComments::CID3TagComments() : mInternals(new CID3TagCommentsInternals) {}

CID3TagComments::CID3TagComments(const CString& language, const CString& description, const CString& text)
    : mInternals(new CID3TagCommentsInternals) {
	mInternals->mLanguage = language;
	mInternals->mDescription = description;
	mInternals->mText = text;
}

CID3TagComments::CID3TagComments(const CData& frameData) : mInternals(new CID3TagCommentsInternals) {
	CByteCursor cursor(frameData);
	// An empty body leaves the default record untouched.
	if (cursor.isAtEnd())
		return;

	CString::Encoding encoding = sGetID3TextEncodingForByte(cursor.readUInt8());
	// The language is ISO-8859-1 whatever the encoding byte says.
	if (cursor.remaining() >= kLanguageSize)
		mInternals->mLanguage = cursor.readText(kLanguageSize, CString::kEncodingISOLatin1);
	// Description and then text are read with the encoding chosen by the first byte; when fewer
	// than three bytes followed that byte, the language stays "eng".
	mInternals->mDescription = sReadID3Text(cursor, encoding);
	mInternals->mText = sReadID3Text(cursor, encoding);
}

CID3TagComments::CID3TagComments(const CID3TagComments& other)
    : mInternals(new CID3TagCommentsInternals(*other.mInternals)) {}

CID3TagComments::~CID3TagComments() {
	delete mInternals;
}

CID3TagComments& CID3TagComments::operator=(const CID3TagComments& other) {
	// Fields are assigned into the existing internals rather than replacing the pointer; the guard
	// skips self-assignment.
	if (this != &other)
		*mInternals = *other.mInternals;
	return *this;
}

const CString& CID3TagComments::getLanguage() const {
	return mInternals->mLanguage;
}

const CString& CID3TagComments::getDescription() const {
	return mInternals->mDescription;
}

const CString& CID3TagComments::getText() const {
	return mInternals->mText;
}

CData CID3TagComments::getFrameData() const {
	// Description and text are encoded together and share one encoding, whose byte opens the body.
	SID3EncodedStringPair texts = sEncodeID3StringPair(mInternals->mDescription, mInternals->mText, kID3TagVersion2_3);

	CByteWriter writer;
	writer.writeUInt8(sGetID3TextEncodingByte(texts.mEncoding));
	// A language of another length would shift every later field.
	CData language = sGetID3ISOLatin1Bytes(mInternals->mLanguage);
	// Example: "en" writes 'e', 'n' and one zero byte; "engl" writes only "eng".
	UInt32 languageCount = (language.getLength() < kLanguageSize) ? language.getLength() : kLanguageSize;
	writer.writeBytes(language.getBytes(), languageCount);
	writer.writeZeros(kLanguageSize - languageCount);
	writer.writeData(texts.mFirst);
	writer.writeData(texts.mSecond);
	return writer.getData();
}
