// CData: the byte buffer value. Copies share the bytes; the first change
// through a shared copy gives it bytes of its own (copy on write). Memory
// that cannot be had throws std::bad_alloc, as new does, for the reader of
// outside data to catch where it answers an error value; makeZeroed answers
// one itself.
#pragma once

#include "PlatformDefinitions.h"
#include "TOptional.h"

class CDataInternals;
class CString;

class CData {
public:
	// length zero bytes (no bytes for 0).
	explicit CData(UInt32 length = 0);
	// copy set: a private copy. copy cleared: refers to the caller's bytes,
	// which must stay alive and unchanged while any copy of this data exists.
	// Null bytes give length zero bytes.
	CData(const void* bytes, UInt32 length, bool copy = true);
	explicit CData(UInt8 byte);
	// length zero bytes, as CData(length), for buffers as large as what comes
	// from outside (a whole file): memory that cannot be had is not the end
	// of the program here but 'Core' 'MeMF' (kMemFailedError), with outData
	// empty. 0 on success; outData then holds bytes of its own, not shared.
	[[nodiscard]] static UInt64 makeZeroed(UInt32 length, CData& outData);
	// Decodes Base64 text. White space is skipped; a missing "=" padding is
	// tolerated.
	explicit CData(const CString& base64);
	CData(const CData& other);
	~CData();

	CData& operator=(const CData& other);

	UInt32 getLength() const;
	// Null for an empty buffer.
	const UInt8* getBytes() const;
	void copyBytes(void* destination, UInt32 offset = 0, TOptional<UInt32> count = TOptional<UInt32>()) const;
	bool operator==(const CData& other) const;
	bool operator!=(const CData& other) const { return !(*this == other); }
	// Base64 (RFC 4648 section 4); with lineBreaks a line feed after every 72
	// characters and at the end of a last partial line.
	CString getBase64String(bool lineBreaks = false) const;

	UInt8* getMutableBytes();
	void setLength(UInt32 length);
	UInt8* increaseLength(UInt32 count);
	void appendBytes(const void* bytes, UInt32 length);
	CData& append(const CData& other);
	void replaceBytes(UInt32 start, UInt32 count, const void* bytes, UInt32 length);
	CData operator+(const CData& other) const;

	static const CData mEmpty;
	// One zero byte: the pad of odd-length chunks.
	static const CData mZeroByte;

private:
	void prepareForWrite();

	CDataInternals* mInternals;
};
