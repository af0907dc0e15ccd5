#include "CFile.h"

#include "CErrors.h"
#include "Dates.h"
#include "Workspace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// Where comments live, so that file managers of the desktop show them too.
using Platform::Workspace::kCommentAttributeName;

CStringBuffer sGetPath(const CFile& file) {
	return file.getFilesystemPath().getString(CFilesystemPath::kStylePOSIX).getCString(CString::kEncodingUTF8);
}

Float64 sGetReferenceDate(const struct statx_timestamp& timestamp) {
	return Platform::absoluteTimeFromPOSIXTime(timestamp.tv_sec, timestamp.tv_nsec);
}

// 0 with the statx record, else 'Posx' + errno. A file system that keeps no
// time of the kind asked for gives ENODATA.
UInt64 sGetStatx(const CFile& file, unsigned int mask, struct statx& status) {
	if (::statx(AT_FDCWD, sGetPath(file), 0, mask, &status) != 0)
		return sMakePOSIXError(errno);
	return ((status.stx_mask & mask) == mask) ? 0 : sMakePOSIXError(ENODATA);
}

} // namespace

Float64 CFile::getCreationDate() const {
	struct statx status {};
	UInt64 error = sGetStatx(*this, STATX_BTIME, status);
	if (error != 0) {
		CReportError(error, CString("getting creation date"));
		logInstance(CString::mSpaceX4);
		return 0.0;
	}
	return sGetReferenceDate(status.stx_btime);
}

Float64 CFile::getModificationDate() const {
	struct statx status {};
	UInt64 error = sGetStatx(*this, STATX_MTIME, status);
	if (error != 0) {
		CReportError(error, CString("getting modification date"));
		logInstance(CString::mSpaceX4);
		return 0.0;
	}
	return sGetReferenceDate(status.stx_mtime);
}

CString CFile::getComment() const {
	CStringBuffer path = sGetPath(*this);
	// The attribute may change between asking its size and reading it; try
	// again a few times rather than trusting a stale size.
	for (int attempt = 0; attempt < 3; attempt++) {
		ssize_t size = ::getxattr(path, kCommentAttributeName, nullptr, 0);
		if (size <= 0)
			return CString::mEmpty;
		std::string bytes(std::size_t(size), '\0');
		ssize_t count = ::getxattr(path, kCommentAttributeName, bytes.data(), bytes.size());
		if (count >= 0) {
			// The text ends at a NUL, as any C string does. Bytes that are not
			// UTF-8 (another tool's encoding, damage) give no comment rather
			// than a text that a copy would then write back as the comment.
			bytes.resize(std::min(std::size_t(count), bytes.find('\0')));
			std::optional<std::u16string> units =
			    Platform::decodeText(bytes.data(), bytes.size(), Platform::TextEncoding::kUTF8);
			return units ? CString(Platform::Text::make(std::move(*units))) : CString::mEmpty;
		}
		if (errno != ERANGE)
			return CString::mEmpty;
	}
	return CString::mEmpty;
}

UInt64 CFile::setComment(const CString& comment) const {
	// Written directly as the attribute's bytes: nothing is ever run with the
	// path or the comment.
	CStringBuffer bytes = comment.getCString(CString::kEncodingUTF8);
	if (::setxattr(sGetPath(*this), kCommentAttributeName, bytes.getChars(), bytes.getLength(), 0) == 0)
		return 0;
	UInt64 error = sMakePOSIXError(errno);
	CReportError(error, CString("setting comment"));
	logInstance(CString::mSpaceX4);
	return error;
}
