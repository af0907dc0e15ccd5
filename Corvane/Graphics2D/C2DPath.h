// C2DPath: a compact record of drawing elements kept as one byte stream, and a
// walk that hands each element to a handler of its type. The stream holds
// each element as a UInt32 type in the machine's byte order followed by its
// payload, whose layout only the subclass knows:
//
//     | type 0 | move payload | type 1 | line payload | type 6 | arc payload | ...
//
// Types: 0 move to, 1 line to, 2 quadratic curve to, 3 cubic curve to, 4 to 7
// elliptical arc (4 + 2 × large-arc flag + sweep flag).
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"

class C2DPath {
public:
	enum ElementType : UInt32 {
		kElementTypeMoveTo = 0,
		kElementTypeLineTo = 1,
		kElementTypeQuadCurveTo = 2,
		kElementTypeCurveTo = 3,
		kElementTypeArc00 = 4,
		kElementTypeArc01 = 5,
		kElementTypeArc10 = 6,
		kElementTypeArc11 = 7,
	};

	// An empty stream.
	C2DPath();
	// Shares the other path's stream until either changes.
	C2DPath(const C2DPath& other);
	C2DPath& operator=(const C2DPath& other);
	virtual ~C2DPath();

	// Append the element type, then the payload as given (not checked).
	void addMoveTo(const CData& payload);
	void addLineTo(const CData& payload);
	void addQuadCurveTo(const CData& payload);
	void addCurveTo(const CData& payload);
	void addArc00(const CData& payload);
	void addArc01(const CData& payload);
	void addArc10(const CData& payload);
	void addArc11(const CData& payload);

	// Walks the stream, passing flag to every handler. An unknown type is
	// skipped four bytes at a time; the walk ends when fewer than four bytes
	// remain. Handlers may append to this path: the walk covers the stream as
	// it was when the walk began.
	void iterate(bool flag);

	// A copy of the stream without its first four bytes; empty when the
	// stream is shorter than four bytes.
	CData getElementData() const;

protected:
	// Each handler gets the walk's flag and a view (no copy) of the stream from
	// the element's payload to the end, and returns the number of payload
	// bytes it used. These use nothing.
	virtual UInt32 handleMoveTo(bool flag, const CData& data);
	virtual UInt32 handleLineTo(bool flag, const CData& data);
	virtual UInt32 handleQuadCurveTo(bool flag, const CData& data);
	virtual UInt32 handleCurveTo(bool flag, const CData& data);
	virtual UInt32 handleArc00(bool flag, const CData& data);
	virtual UInt32 handleArc01(bool flag, const CData& data);
	virtual UInt32 handleArc10(bool flag, const CData& data);
	virtual UInt32 handleArc11(bool flag, const CData& data);

private:
	void add(ElementType type, const CData& payload);

	CData* mData;
};
