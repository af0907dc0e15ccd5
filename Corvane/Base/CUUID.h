// CUUID: a 16-byte universally unique identifier with a text form
// ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower-case). Copies share one
// record that never changes.
#pragma once

#include "CHashable.h"
#include "PlatformDefinitions.h"

class CData;
class CString;
class CUUIDInternals;

class CUUID : public CHashable {
public:
	// The 16 bytes in text order.
	struct SBytes {
		UInt8 mBytes[16] = {};

		bool operator==(const SBytes&) const = default;
	};

	// A new random (version 4) UUID.
	CUUID();
	explicit CUUID(const SBytes& bytes);
	// The data must be 16 bytes long.
	explicit CUUID(const CData& data);
	// A 36-character text is read as hexadecimal byte pairs; any other
	// length gives a new random UUID.
	explicit CUUID(const CString& text);
	CUUID(const CUUID& other);
	~CUUID() override;

	CUUID& operator=(const CUUID& other);

	bool equals(const CEquatable& other) const override;
	void addToHash(CHasher& hasher) const override;
	bool operator==(const CUUID& other) const { return equals(other); }
	bool operator!=(const CUUID& other) const { return !equals(other); }

	CString getString() const;
	CData getData() const;
	SBytes getBytes() const;

	static const CUUID mNull;

private:
	CUUIDInternals* mInternals;
};
