// Reading and writing property lists (XML and binary) of Platform values.
// XML is parsed without network access, DTD loading or entity substitution.
#pragma once

#include "Values.h"

#include <cstddef>
#include <string>

namespace Platform {

enum class PropertyListFormat {
	kXML,
	kBinary,
};

enum class PropertyListMutability {
	// Every value immutable.
	kImmutable,
	// Arrays and dictionaries mutable, everything else immutable.
	kMutableContainers,
};

// Parses bytes in either format (a binary property list is recognised by its
// "bplist00" header). Returns null on failure with a short reason in *error.
// Integers read as SInt64 numbers (a binary 16-byte integer keeps its low 64
// bits), reals as Float64 numbers. *format, when given, receives the format.
Ref<const Object> readPropertyList(const void* bytes, std::size_t length, PropertyListMutability mutability,
                                   PropertyListFormat* format, std::string* error);

// Serialises a tree of values. Fails (false, reason in *error) for a value
// that a property list cannot hold. Integers are written as signed numbers,
// Float32 and Float64 numbers as reals; dates keep whole seconds (toward zero)
// in XML and microseconds in binary; a text is written up to its first NUL.
bool writePropertyList(const Object& value, PropertyListFormat format, std::string& bytes, std::string* error);

} // namespace Platform
