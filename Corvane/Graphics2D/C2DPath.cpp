/*
 * Appends typed elements to one owned byte stream and walks it back, handing each element to an
 * overridable handler. Each add call writes a four-byte type and then the payload. iterate reads a
 * type, gives the handler a view that starts at the payload, and advances by the byte count the
 * handler returns. The handlers here return 0, so a subclass that stores payload bytes must
 * override the matching handlers, or the walk reads those bytes as further types.
 */
#include "C2DPath.h"

#include <cstring>

C2DPath::C2DPath() : mData(new CData) {}

C2DPath::C2DPath(const C2DPath& other) : mData(new CData(*other.mData)) {}

// Copies into the CData this path already owns, so the pointer made at construction stays in place
// and is freed only by the destructor.
C2DPath& C2DPath::operator=(const C2DPath& other) {
	*mData = *other.mData;

	return *this;
}

C2DPath::~C2DPath() {
	delete mData;
}

void C2DPath::add(ElementType type, const CData& payload) {
	// Copied into a UInt32 so that exactly four bytes are written, in the machine's order. The
	// payload follows with no length field, so only the handler can tell where it ends.
	UInt32 value = type;
	mData->appendBytes(&value, sizeof(value));
	mData->append(payload);
}

void C2DPath::addMoveTo(const CData& payload) {
	add(kElementTypeMoveTo, payload);
}
void C2DPath::addLineTo(const CData& payload) {
	add(kElementTypeLineTo, payload);
}
void C2DPath::addQuadCurveTo(const CData& payload) {
	add(kElementTypeQuadCurveTo, payload);
}
void C2DPath::addCurveTo(const CData& payload) {
	add(kElementTypeCurveTo, payload);
}
void C2DPath::addArc00(const CData& payload) {
	add(kElementTypeArc00, payload);
}
void C2DPath::addArc01(const CData& payload) {
	add(kElementTypeArc01, payload);
}
void C2DPath::addArc10(const CData& payload) {
	add(kElementTypeArc10, payload);
}
void C2DPath::addArc11(const CData& payload) {
	add(kElementTypeArc11, payload);
}

void C2DPath::iterate(bool flag) {
	// A shared copy keeps the bytes being walked alive and unchanged while a
	// handler appends to the path (the append gives mData bytes of its own).
	CData stream(*mData);
	const UInt8* bytes = stream.getBytes();
	UInt32 remaining = stream.getLength();
	// Example: a 10-byte stream holds one type and six bytes. If the handler uses four, two bytes
	// remain and the loop stops without reading them.
	while (remaining >= sizeof(UInt32)) {
		UInt32 type;
		std::memcpy(&type, bytes, sizeof(type));
		bytes += sizeof(type);
		remaining -= sizeof(type);

		// Stays 0 for a type above 7, so only the four type bytes are skipped.
		UInt32 used = 0;
		if (type <= kElementTypeArc11) {
			// The view covers everything after the type, not just this element, so a handler can
			// also see the bytes of later elements.
			CData view(bytes, remaining, false);
			switch (type) {
			case kElementTypeMoveTo:
				used = handleMoveTo(flag, view);
				break;
			case kElementTypeLineTo:
				used = handleLineTo(flag, view);
				break;
			case kElementTypeQuadCurveTo:
				used = handleQuadCurveTo(flag, view);
				break;
			case kElementTypeCurveTo:
				used = handleCurveTo(flag, view);
				break;
			case kElementTypeArc00:
				used = handleArc00(flag, view);
				break;
			case kElementTypeArc01:
				used = handleArc01(flag, view);
				break;
			case kElementTypeArc10:
				used = handleArc10(flag, view);
				break;
			case kElementTypeArc11:
				used = handleArc11(flag, view);
				break;
			}
		}
		// A handler claiming more than remains ends the walk.
		if (used > remaining)
			break;
		bytes += used;
		remaining -= used;
	}
}

CData C2DPath::getElementData() const {
	if (mData->getLength() < sizeof(UInt32))
		return CData();

	return CData(mData->getBytes() + sizeof(UInt32), mData->getLength() - UInt32(sizeof(UInt32)));
}

UInt32 C2DPath::handleMoveTo(bool, const CData&) {
	return 0;
}
UInt32 C2DPath::handleLineTo(bool, const CData&) {
	return 0;
}
UInt32 C2DPath::handleQuadCurveTo(bool, const CData&) {
	return 0;
}
UInt32 C2DPath::handleCurveTo(bool, const CData&) {
	return 0;
}
UInt32 C2DPath::handleArc00(bool, const CData&) {
	return 0;
}
UInt32 C2DPath::handleArc01(bool, const CData&) {
	return 0;
}
UInt32 C2DPath::handleArc10(bool, const CData&) {
	return 0;
}
UInt32 C2DPath::handleArc11(bool, const CData&) {
	return 0;
}
