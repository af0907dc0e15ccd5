/*
 * The platform-independent half of the file object: it builds, copies and destroys the heap-held
 * internals record, gives names and paths that hide protected files, and builds byte-level reads
 * and writes on the platform's readData, write, getPos, getSize and setPos. Every failure goes
 * through sLogFileError, which joins the error's description, an optional errno description and
 * the file's name, then logs the path line. The destructor must decide on removal before close,
 * because close clears the open state it tests.
 */
#include "CFileX.h"

#include "CErrors.h"
#include "CFileInternalsX.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CUUID.h"
#include "SFileReportingX.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// getName and getNameWithoutExtension return this for a protected file, so reports and logs never
// carry its real name.
const char* const kProtectedName = "PROTECTED FILE";
const char* const kProtectedPath = "File uses FSRef (PROTECTED FILE)";

// readLine reads this many bytes at a time.
constexpr UInt64 kLineChunkSize = 1024;

// 13 is CR and 10 is LF; readLine treats either one, and any run of them, as one line end.
bool sIsLineEnd(UInt8 byte) {
	return (byte == 13) || (byte == 10);
}

// An empty byte string yields the shared empty text without running the decoder.
CString sDecodeUTF8(const std::string& bytes) {
	return bytes.empty() ? CString::mEmpty : CString(bytes.data(), SInt32(bytes.size()), CString::kEncodingUTF8);
}

} // namespace

void sLogFileError(const CFileX& file, UInt64 error, const char* function, const CString& what) {
	sLogFileError(file, error, 0, function, what);
}

// A systemError of 0 or less adds nothing; a positive one appends ": " and its POSIX description
// to the error's own.
void sLogFileError(const CFileX& file, UInt64 error, int systemError, const char* function, const CString& what) {
	CString message = sGetErrorDescription(error);
	if (systemError > 0)
		message += CString(": ") + sGetErrorDescription(sMakePOSIXError(systemError));
	sReportErrorMessage(message, what + CString(" for file \"") + file.getName() + CString("\""), __FILE__, function,
	                    __LINE__);
	file.logInstance();
}

CFileX::CFileX(const CURLX& url, bool isProtected) : mInternals(new CFileInternalsX(url, isProtected)) {}

CFileX::CFileX(const CFolderX& folder, const CString& name, bool isProtected)
    : mInternals(
          new CFileInternalsX(folder.getURL().getFilesystemURLByAppendingPathComponent(name, false), isProtected)) {}

CFileX::CFileX(const CFileX& other)
    : mInternals(new CFileInternalsX(other.mInternals->mURL, other.mInternals->mIsProtected)) {}

CFileX::~CFileX() {
	// A writer abandoned before it closed its output leaves nothing behind.
	bool removeFile = ((mInternals->mMode == 4) || (mInternals->mMode == 5)) && isOpen();
	(void)close();
	// removeFile was read before close, since isOpen is false once close has run.
	if (removeFile)
		(void)remove();
	delete mInternals;
}

CFileX& CFileX::operator=(const CFileX& other) {
	if (this == &other)
		return *this;
	// Only the URL would change, so an open stream or descriptor would no longer belong to the
	// path this object names.
	if (isOpen()) {
		sLogFileError(*this, kFileIsOpenError, "operator=", CString("copying file object"));
		return *this;
	}
	mInternals->mURL = other.mInternals->mURL;
	return *this;
}

bool CFileX::operator==(const CFileX& other) const {
	return mInternals->mURL == other.mInternals->mURL;
}

const CURLX& CFileX::getURL() const {
	return mInternals->mURL;
}

CString CFileX::getName() const {
	return mInternals->mIsProtected ? CString(kProtectedName) : mInternals->mURL.getFilesystemLastPathComponent();
}

CString CFileX::getNameWithoutExtension() const {
	return mInternals->mIsProtected ? CString(kProtectedName)
	                                : mInternals->mURL.getFilesystemLastPathComponentByDeletingPathExtension();
}

CString CFileX::getPath() const {
	return mInternals->mIsProtected ? CString(kProtectedPath) : mInternals->mURL.getFilesystemPath();
}

void CFileX::logInstance() const {
	sLogMessage(CString::mSpaceX4 + CString("File: ") + getPath());
}

SInt32 CFileX::compareByName(CFileX* file1, CFileX* file2, void*) {
	return file1->getName().compare(file2->getName(), CString::kCompareNonLiteral | CString::kCompareLocalized);
}

bool CFileX::isOpen() const {
	return (mInternals->mStream != nullptr) || (mInternals->mDescriptor != -1);
}

CData CFileX::readData(UInt64 count, UInt64& outError) {
	// CData holds at most 4 GiB; a larger count is a caller's mistake or a
	// size read from a damaged file.
	if (count > 0xFFFFFFFFu) {
		outError = kParamError;
		sLogFileError(*this, outError, "readData", CString("reading data"));
		return CData();
	}
	// The buffer is sized first and filled in place through its mutable bytes.
	CData data{UInt32(count)};
	outError = readData(data.getMutableBytes(), count);
	if (outError != 0) {
		// The other failures were reported by the read itself.
		if (outError == kFileEndOfFileError)
			sLogFileError(*this, outError, "readData", CString("reading data"));
		return CData();
	}
	return data;
}

CString CFileX::readLine(UInt64& outError) {
	// The bytes are decoded once the line is complete: a character whose
	// bytes straddle two chunks would not decode piece by piece.
	std::string lineBytes;
	std::vector<UInt8> chunk;
	while (true) {
		UInt64 size = getSize();
		UInt64 position = getPos();
		UInt64 remaining = (size > position) ? size - position : 0;
		if (remaining == 0) {
			outError = lineBytes.empty() ? kFileEndOfFileError : 0;
			return sDecodeUTF8(lineBytes);
		}

		// Reads at most 1024 bytes per pass: with 3000 bytes left, the passes read 1024, 1024 and
		// 952.
		chunk.resize(std::size_t(std::min(remaining, kLineChunkSize)));
		UInt64 error = readData(chunk.data(), chunk.size());
		if (error != 0) {
			outError = error;
			return CString::mEmpty;
		}

		auto lineEnd = std::find_if(chunk.begin(), chunk.end(), sIsLineEnd);
		bool foundLineEnd = lineEnd != chunk.end();
		auto runEnd = std::find_if_not(lineEnd, chunk.end(), sIsLineEnd);
		// Stand just after the run of line ends (or after the chunk).
		SInt64 delta = -SInt64(chunk.end() - runEnd);
		if (delta != 0) {
			error = setPos(1, delta);
			if (error != 0) {
				outError = error;
				return sDecodeUTF8(lineBytes);
			}
		}

		// Bytes from a NUL up to the line end are left out of this chunk; later chunks are still
		// appended.
		lineBytes.append(chunk.begin(), std::find(chunk.begin(), lineEnd, UInt8(0)));
		if (foundLineEnd) {
			outError = 0;
			return sDecodeUTF8(lineBytes);
		}
	}
}

UInt64 CFileX::write(const CData& data) {
	return write(data.getBytes(), data.getLength());
}

UInt64 CFileX::write(const CString& string, CString::Encoding encoding) {
	CData data = string.getData(encoding);
	return write(data.getBytes(), data.getLength());
}

const CFileX& CFileX::getTemporaryFile() {
	// The object is held by a pointer that is never deleted, so its destructor never runs and
	// never closes or removes anything.
	static CFileX* sFile = new CFileX(CFolderX::getTemporaryFolder(), CUUID().getString());
	return *sFile;
}
