#include "CMP4MediaFilePacketFile.h"

#include "CErrors.h"
#include "CFile.h"
#include "SDateTime.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Packets arrive a few hundred bytes at a time; they are gathered into
// blocks of this size before they reach the file, and copied in such blocks.
constexpr UInt32 kBlockSize = 65536;
// Owner read and write only.
constexpr UInt32 kFilePermissions = 0600;

const char* const kFolderPrefix = "Orvalis-MP4-";

} // namespace

class CMP4MediaFilePacketFileInternals {
public:
	// Writes what the block holds to the file.
	UInt64 flush() {
		if (mBlock.empty())
			return 0;
		UInt64 error = mFile->write(mBlock.data(), mBlock.size());
		mBlock.clear();
		return error;
	}

	bool mHasFolder = false;
	CFolderX mFolder{CFolderX::getTemporaryFolder()};
	std::unique_ptr<CFileX> mFile;
	std::vector<UInt8> mBlock;
	UInt64 mLength = 0;
	// A copy in parts is under way, and how far it has come.
	bool mCopying = false;
	UInt64 mCopiedLength = 0;
};

CMP4MediaFilePacketFile::CMP4MediaFilePacketFile() : mInternals(new CMP4MediaFilePacketFileInternals) {}

CMP4MediaFilePacketFile::~CMP4MediaFilePacketFile() {
	remove();
	delete mInternals;
}

UInt64 CMP4MediaFilePacketFile::create() {
	CMP4MediaFilePacketFileInternals& internals = *mInternals;
	remove();
	UInt64 error = sMakePrivateFolder(CString(kFolderPrefix), internals.mFolder);
	if (error != 0)
		return error;
	internals.mHasFolder = true;

	// "." and the time in nanoseconds: a hidden name, unique in practice; in
	// a folder of its own the exclusive creation cannot meet another file.
	CString name = CString(".") + CString(UInt64(sGetCurrentTime() * 1.0e9));
	internals.mFile = std::make_unique<CFileX>(internals.mFolder, name);
	// Mode 4 creates the file exclusively, and removes it if it is still
	// open when its object goes.
	error = internals.mFile->open(4);
	if (error == 0)
		error = internals.mFile->setPermissions(kFilePermissions);
	if (error != 0) {
		remove();
		return error;
	}
	internals.mBlock.reserve(kBlockSize);
	internals.mLength = 0;
	return 0;
}

UInt64 CMP4MediaFilePacketFile::write(const void* bytes, UInt32 byteCount) {
	CMP4MediaFilePacketFileInternals& internals = *mInternals;
	if (!internals.mFile)
		return kFileIsNotOpenError;
	const UInt8* next = static_cast<const UInt8*>(bytes);
	UInt64 left = byteCount;
	while (left > 0) {
		UInt64 count = std::min<UInt64>(left, kBlockSize - internals.mBlock.size());
		internals.mBlock.insert(internals.mBlock.end(), next, next + count);
		next += count;
		left -= count;
		if (internals.mBlock.size() == kBlockSize) {
			UInt64 error = internals.flush();
			if (error != 0)
				return error;
		}
	}
	internals.mLength += byteCount;
	return 0;
}

UInt64 CMP4MediaFilePacketFile::getLength() const {
	return mInternals->mLength;
}

UInt64 CMP4MediaFilePacketFile::copyTo(CFileX& destination) {
	bool done = false;
	return copyTo(destination, std::numeric_limits<UInt64>::max(), done);
}

UInt64 CMP4MediaFilePacketFile::copyTo(CFileX& destination, UInt64 byteLimit, bool& outDone) {
	CMP4MediaFilePacketFileInternals& internals = *mInternals;
	outDone = false;
	if (!internals.mFile)
		return kFileIsNotOpenError;
	UInt64 error = 0;
	if (!internals.mCopying) {
		error = internals.flush();
		if (error == 0)
			error = internals.mFile->setPos(0, 0);
		if (error != 0)
			return error;
		internals.mCopying = true;
		internals.mCopiedLength = 0;
	}
	std::vector<UInt8> block(kBlockSize);
	UInt64 left = std::min(internals.mLength - internals.mCopiedLength, byteLimit);
	while ((error == 0) && (left > 0)) {
		UInt64 count = std::min<UInt64>(left, kBlockSize);
		error = internals.mFile->readData(block.data(), count);
		if (error == 0)
			error = destination.write(block.data(), count);
		left -= count;
		internals.mCopiedLength += count;
	}
	if (error != 0) {
		internals.mCopying = false;
		return error;
	}
	if (internals.mCopiedLength == internals.mLength) {
		internals.mCopying = false;
		outDone = true;
	}
	return 0;
}

void CMP4MediaFilePacketFile::remove() {
	CMP4MediaFilePacketFileInternals& internals = *mInternals;
	if (internals.mFile) {
		if (internals.mFile->isOpen()) {
			(void)internals.mFile->close();
			(void)internals.mFile->remove();
		}
		internals.mFile.reset();
	}
	internals.mBlock.clear();
	internals.mLength = 0;
	internals.mCopying = false;
	internals.mCopiedLength = 0;
	if (internals.mHasFolder) {
		sRemovePrivateFolder(internals.mFolder);
		internals.mHasFolder = false;
	}
}

const CFolderX& CMP4MediaFilePacketFile::getFolder() const {
	return mInternals->mFolder;
}

const CFileX& CMP4MediaFilePacketFile::getFile() const {
	return mInternals->mFile ? *mInternals->mFile : CFileX::getTemporaryFile();
}
