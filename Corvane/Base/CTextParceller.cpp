#include "CTextParceller.h"

#include "CByteCursor.h"
#include "CData.h"
#include "CErrors.h"
#include "TReferenceCountable.h"

#include <algorithm>
#include <string>

namespace {

// Bytes read per step.
constexpr UInt64 kChunkSize = 1024;

constexpr UInt8 kLineFeed = 0x0A;
constexpr UInt8 kCarriageReturn = 0x0D;

bool sIsTerminator(UInt8 byte) {
	return (byte == kLineFeed) || (byte == kCarriageReturn);
}

} // namespace

class CTextParcellerInternals : public TReferenceCountable<CTextParcellerInternals> {
public:
	explicit CTextParcellerInternals(CDataSource* dataSource) : mDataSource(dataSource) {}
	~CTextParcellerInternals() override { delete mDataSource; }

	CDataSource* mDataSource = nullptr;
};

CTextParceller::CTextParceller(CDataSource* dataSource) : mInternals(new CTextParcellerInternals(dataSource)) {
	AssertFailIfNil(dataSource);
}

CTextParceller::CTextParceller(const CTextParceller& other) : mInternals(other.mInternals->addReference()) {}

CTextParceller::~CTextParceller() {
	mInternals->removeReference();
}

CTextParceller& CTextParceller::operator=(const CTextParceller& other) {
	if (mInternals != other.mInternals) {
		mInternals->removeReference();
		mInternals = other.mInternals->addReference();
	}
	return *this;
}

CString CTextParceller::readLine(UInt64& outError) const {
	CDataSource* dataSource = mInternals->mDataSource;
	if (dataSource == nullptr) {
		outError = kNilValueError;
		return CString::mEmpty;
	}

	// The line's bytes are gathered first and decoded once, so a character
	// split between two chunks decodes whole.
	std::string line;
	auto text = [&line]() {
		return line.empty() ? CString::mEmpty : CString(line.data(), SInt32(line.size()), CString::kEncodingUTF8);
	};
	while (true) {
		UInt64 size = dataSource->getSize();
		UInt64 position = dataSource->getPos();
		if (position >= size) {
			outError = line.empty() ? kDataProviderReadBeyondEndError : 0;
			return text();
		}

		UInt64 count = std::min(kChunkSize, size - position);
		CData chunk{UInt32(count + 1)};
		outError = dataSource->readData(chunk.getMutableBytes(), count);
		if (outError != 0)
			return CString::mEmpty;

		CByteCursor cursor(chunk.getBytes(), count);
		UInt64 lineLength = count;
		UInt64 terminatorLength = 0;
		while (!cursor.isAtEnd())
			if (sIsTerminator(cursor.readUInt8())) {
				lineLength = cursor.getPosition() - 1;
				terminatorLength = 1;
				while (!cursor.isAtEnd() && sIsTerminator(cursor.readUInt8()))
					terminatorLength++;
				break;
			}
		bool terminated = terminatorLength > 0;

		// Stand right after the terminators. Nothing moves when they end the
		// chunk: a source that refuses to stand at its end (the mapped file)
		// would otherwise lose the last line of a file.
		SInt64 move = terminated ? SInt64(lineLength + terminatorLength) - SInt64(count) : 0;
		if (move != 0) {
			outError = dataSource->setPos(CDataSource::kPositionFromCurrent, move);
			if (outError != 0)
				return text();
		}

		// Each chunk's part of the line ends at its first NUL byte.
		cursor.setPosition(0);
		CByteCursor linePart = cursor.readSubCursor(lineLength);
		while (!linePart.isAtEnd()) {
			UInt8 byte = linePart.readUInt8();
			if (byte == 0)
				break;
			line.push_back(char(byte));
		}

		if (terminated)
			return text();
	}
}
