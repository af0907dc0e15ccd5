#include "PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace Platform {

namespace {

// Deeper trees than this are refused rather than recursed into, so that a
// hostile document cannot exhaust the stack.
constexpr int kMaximumDepth = 512;
// Trees larger than this are refused: no property list the program reads
// comes near it, and a small binary document whose objects share children
// could otherwise stand for billions of them.
constexpr std::uint64_t kMaximumExpandedObjects = 1000000;
// libplist copies a shared object for every reference to it, payload and all:
// the expanded tree is weighed by what it holds, each object its payload
// (texts and data) plus a node's own cost, and may weigh at most this much
// per byte of the document (and this minimum for small ones). Documents
// whose objects are referenced once come nowhere near it.
constexpr std::uint64_t kObjectWeight = 64;
constexpr std::uint64_t kExpandedWeightPerByte = 32;
constexpr std::uint64_t kMinimumExpandedWeight = std::uint64_t(32) << 20;

constexpr char kBinaryHeader[] = "bplist00";

struct SPlistDeleter {
	void operator()(plist_t node) const { plist_free(node); }
};
using SPlistHolder = std::unique_ptr<void, SPlistDeleter>;

struct SFreeDeleter {
	void operator()(char* chars) const { std::free(chars); }
};
using SCharsHolder = std::unique_ptr<char, SFreeDeleter>;

void sSetError(std::string* error, const char* text) {
	if (error != nullptr)
		*error = text;
}

Ref<const Object> sMakeValue(plist_t node, PropertyListMutability mutability, int depth, std::string* error) {
	if (depth > kMaximumDepth) {
		sSetError(error, "nesting too deep");
		return {};
	}
	switch (plist_get_node_type(node)) {
	case PLIST_BOOLEAN: {
		std::uint8_t value = 0;
		plist_get_bool_val(node, &value);
		return Boolean::make(value != 0);
	}
	case PLIST_UINT: {
		// Signed integers are stored in the node's 64 bits as two's
		// complement; 16-byte binary integers keep their low 64 bits.
		std::uint64_t value = 0;
		plist_get_uint_val(node, &value);
		return Number::makeSInt64(std::int64_t(value));
	}
	case PLIST_REAL: {
		double value = 0.0;
		plist_get_real_val(node, &value);
		return Number::makeFloat64(value);
	}
	case PLIST_STRING: {
		// Not plist_get_string_val: it stops the process at an assertion
		// when a (binary) string holds a NUL. The text ends at the first NUL,
		// as a written one does.
		std::uint64_t length = 0;
		const char* chars = plist_get_string_ptr(node, &length);
		std::string_view units = (chars != nullptr) ? std::string_view(chars, std::size_t(length)) : std::string_view();
		return Text::make(fromUTF8(units.substr(0, units.find('\0'))));
	}
	case PLIST_DATE: {
		std::int32_t seconds = 0;
		std::int32_t microseconds = 0;
		plist_get_date_val(node, &seconds, &microseconds);
		// libplist gives the seconds truncated toward zero and the
		// fraction without its sign. (A time less than a second before
		// the epoch reads as after it: the sign is lost there.)
		double fraction = std::fabs(double(microseconds)) / 1e6;
		return DateValue::make(seconds < 0 ? double(seconds) - fraction : double(seconds) + fraction);
	}
	case PLIST_DATA: {
		char* bytes = nullptr;
		std::uint64_t length = 0;
		plist_get_data_val(node, &bytes, &length);
		SCharsHolder holder(bytes);
		return Data::make(bytes, std::size_t(length));
	}
	case PLIST_ARRAY: {
		std::vector<Ref<const Object>> items;
		std::uint32_t count = plist_array_get_size(node);
		items.reserve(count);
		for (std::uint32_t i = 0; i < count; i++) {
			Ref<const Object> item = sMakeValue(plist_array_get_item(node, i), mutability, depth + 1, error);
			if (!item)
				return {};
			items.push_back(std::move(item));
		}
		if (mutability == PropertyListMutability::kMutableContainers)
			return MutableArray::make(std::move(items));
		return Array::make(std::move(items));
	}
	case PLIST_DICT: {
		std::vector<Dictionary::Entry> entries;
		plist_dict_iter iterator = nullptr;
		plist_dict_new_iter(node, &iterator);
		std::unique_ptr<void, void (*)(void*)> iteratorHolder(iterator, std::free);
		for (;;) {
			char* key = nullptr;
			plist_t child = nullptr;
			plist_dict_next_item(node, iterator, &key, &child);
			SCharsHolder keyHolder(key);
			if (key == nullptr || child == nullptr)
				break;
			Ref<const Object> value = sMakeValue(child, mutability, depth + 1, error);
			if (!value)
				return {};
			entries.emplace_back(Text::make(fromUTF8(key)), std::move(value));
		}
		if (mutability == PropertyListMutability::kMutableContainers)
			return MutableDictionary::make(std::move(entries));
		return Dictionary::make(std::move(entries));
	}
	default:
		sSetError(error, "unsupported value kind");
		return {};
	}
}

plist_t sMakeNode(const Object& object, int depth, std::string* error) {
	if (depth > kMaximumDepth) {
		sSetError(error, "nesting too deep");
		return nullptr;
	}
	switch (getValueKind(&object)) {
	case ValueKind::kBoolean:
		return plist_new_bool(asBoolean(&object)->getValue() ? 1 : 0);
	case ValueKind::kNumber: {
		const Number* number = asNumber(&object);
		if (number->isFloatType())
			return plist_new_real(number->getFloat64());
		return plist_new_uint(std::uint64_t(number->getSInt64()));
	}
	case ValueKind::kText:
		return plist_new_string(toUTF8(asText(&object)->getUnits()).c_str());
	case ValueKind::kData: {
		const Data* data = asData(&object);
		return plist_new_data(data->getByteString().data(), data->getLength());
	}
	case ValueKind::kDate: {
		double time = asDate(&object)->getAbsoluteTime();
		double seconds = std::floor(time);
		double microseconds = std::round((time - seconds) * 1e6);
		if (microseconds >= 1e6) {
			seconds += 1;
			microseconds = 0;
		}
		if (!(seconds >= double(std::numeric_limits<std::int32_t>::min()) &&
		      seconds <= double(std::numeric_limits<std::int32_t>::max()))) {
			sSetError(error, "date out of range");
			return nullptr;
		}
		return plist_new_date(std::int32_t(seconds), std::int32_t(microseconds));
	}
	case ValueKind::kArray: {
		SPlistHolder array(plist_new_array());
		for (const Ref<const Object>& item : asArray(&object)->getItems()) {
			plist_t child = sMakeNode(*item, depth + 1, error);
			if (child == nullptr)
				return nullptr;
			plist_array_append_item(array.get(), child);
		}
		return array.release();
	}
	case ValueKind::kDictionary: {
		SPlistHolder dictionary(plist_new_dict());
		for (const Dictionary::Entry& entry : asDictionary(&object)->getEntries()) {
			plist_t child = sMakeNode(*entry.second, depth + 1, error);
			if (child == nullptr)
				return nullptr;
			plist_dict_set_item(dictionary.get(), toUTF8(entry.first->getUnits()).c_str(), child);
		}
		return dictionary.release();
	}
	default:
		sSetError(error, "not a property-list value");
		return nullptr;
	}
}

// libplist builds and frees trees recursively: a hostile document nested a
// hundred thousand levels deep overflows the stack inside it. The nesting is
// therefore measured before libplist sees the bytes. Both checks answer true
// for bytes they cannot make sense of, which libplist then rejects.

std::uint64_t sReadBigEndian(const std::uint8_t* bytes, std::size_t count) {
	std::uint64_t value = 0;
	for (std::size_t i = 0; i < count; i++)
		value = (value << 8) | bytes[i];
	return value;
}

// Objects of a binary property list: the trailer's tables, bounds-checked.
class SBinaryObjects {
public:
	SBinaryObjects(const std::uint8_t* bytes, std::size_t length) : mBytes(bytes), mLength(length) {
		// The trailer: 6 unused bytes, offset size, reference size, then
		// object count, top object and offset table position (64-bit each).
		constexpr std::size_t kTrailerSize = 32;
		if (length < 8 + kTrailerSize)
			return;
		const std::uint8_t* trailer = bytes + length - kTrailerSize;
		mOffsetSize = trailer[6];
		mReferenceSize = trailer[7];
		mObjectCount = sReadBigEndian(trailer + 8, 8);
		mTopObject = sReadBigEndian(trailer + 16, 8);
		mOffsetTable = sReadBigEndian(trailer + 24, 8);
		std::size_t end = length - kTrailerSize;
		mValid = mOffsetSize >= 1 && mOffsetSize <= 8 && mReferenceSize >= 1 && mReferenceSize <= 8 &&
		         mObjectCount <= end && mTopObject < mObjectCount && mOffsetTable <= end &&
		         mObjectCount <= (end - mOffsetTable) / mOffsetSize;
	}

	bool isValid() const { return mValid; }
	std::uint64_t getObjectCount() const { return mObjectCount; }
	std::uint64_t getTopObject() const { return mTopObject; }

	// The references of a container object: their position and count; false
	// when the object is not a container or does not fit.
	bool getReferences(std::uint64_t object, std::size_t& position, std::uint64_t& count) const {
		std::uint64_t offset = sReadBigEndian(mBytes + mOffsetTable + object * mOffsetSize, mOffsetSize);
		if (offset >= mOffsetTable)
			return false;
		std::uint8_t marker = mBytes[offset];
		std::uint8_t type = marker >> 4;
		// Arrays, sets and dictionaries.
		if (type != 0xA && type != 0xC && type != 0xD)
			return false;
		position = std::size_t(offset) + 1;
		count = marker & 0x0F;
		if (count == 0x0F) {
			// The count follows as an integer object of 2^n bytes.
			if (position >= mOffsetTable || (mBytes[position] >> 4) != 0x1)
				return false;
			std::size_t size = std::size_t(1) << (mBytes[position] & 0x0F);
			if (size > 8 || position + 1 + size > mOffsetTable)
				return false;
			count = sReadBigEndian(mBytes + position + 1, size);
			position += 1 + size;
		}
		if (type == 0xD) {
			if (count > mLength)
				return false;
			count *= 2;
		}
		return count <= (mOffsetTable - position) / mReferenceSize;
	}
	std::uint64_t getReference(std::size_t position, std::uint64_t index) const {
		return sReadBigEndian(mBytes + position + index * mReferenceSize, mReferenceSize);
	}

	// What libplist's copy of the object costs: kObjectWeight, plus the
	// payload bytes of a data object or a string (the form they take in
	// memory, UTF-8 of up to three bytes per UTF-16 unit).
	std::uint64_t getWeight(std::uint64_t object) const {
		std::uint8_t type = 0;
		std::size_t position = 0;
		std::uint64_t count = 0;
		if (!getCountedPayload(object, type, position, count))
			return kObjectWeight;
		switch (type) {
		case 0x4:
		case 0x5:
			return kObjectWeight + count;
		case 0x6:
			return kObjectWeight + 3 * count;
		default:
			return kObjectWeight;
		}
	}

	// True when a dictionary has a key with a NUL in it: libplist stops the
	// process at an assertion when it hands such a key out.
	bool hasKeyWithNUL() const {
		for (std::uint64_t object = 0; object < mObjectCount; object++) {
			std::size_t position = 0;
			std::uint64_t count = 0;
			if (getType(object) != 0xD || !getReferences(object, position, count))
				continue;
			for (std::uint64_t index = 0; index < count / 2; index++)
				if (isStringWithNUL(getReference(position, index)))
					return true;
		}
		return false;
	}

private:
	std::uint64_t getOffset(std::uint64_t object) const {
		return sReadBigEndian(mBytes + mOffsetTable + object * mOffsetSize, mOffsetSize);
	}
	// The marker's high nibble, or 0 when the object lies outside the body.
	std::uint8_t getType(std::uint64_t object) const {
		std::uint64_t offset = getOffset(object);
		return (offset < mOffsetTable) ? std::uint8_t(mBytes[offset] >> 4) : 0;
	}
	// The type, payload position and count of a data (type 4), ASCII string
	// (5) or UTF-16 string (6) object whose payload fits the body; false for
	// any other object.
	bool getCountedPayload(std::uint64_t object, std::uint8_t& type, std::size_t& position,
	                       std::uint64_t& count) const {
		if (object >= mObjectCount)
			return false;
		std::uint64_t offset = getOffset(object);
		if (offset >= mOffsetTable)
			return false;
		type = mBytes[offset] >> 4;
		if (type != 0x4 && type != 0x5 && type != 0x6)
			return false;
		position = std::size_t(offset) + 1;
		count = mBytes[offset] & 0x0F;
		if (count == 0x0F) {
			if (position >= mOffsetTable || (mBytes[position] >> 4) != 0x1)
				return false;
			std::size_t size = std::size_t(1) << (mBytes[position] & 0x0F);
			if (size > 8 || position + 1 + size > mOffsetTable)
				return false;
			count = sReadBigEndian(mBytes + position + 1, size);
			position += 1 + size;
		}
		std::size_t unitSize = (type == 0x6) ? 2 : 1;
		return count <= (mOffsetTable - position) / unitSize;
	}

	// An ASCII (type 5) or UTF-16 (type 6) string holding a zero character.
	bool isStringWithNUL(std::uint64_t object) const {
		std::uint8_t type = 0;
		std::size_t position = 0;
		std::uint64_t count = 0;
		if (!getCountedPayload(object, type, position, count) || type == 0x4)
			return false;
		std::size_t unitSize = (type == 0x5) ? 1 : 2;
		for (std::uint64_t i = 0; i < count; i++)
			if (sReadBigEndian(mBytes + position + i * unitSize, unitSize) == 0)
				return true;
		return false;
	}

	const std::uint8_t* mBytes;
	std::size_t mLength;
	bool mValid = false;
	std::size_t mOffsetSize = 0;
	std::size_t mReferenceSize = 0;
	std::uint64_t mObjectCount = 0;
	std::uint64_t mTopObject = 0;
	std::uint64_t mOffsetTable = 0;
};

// False when a path from the top object is deeper than the limit, comes
// back to an object on it (a cycle), or when the tree, with every shared
// object counted each time it is referenced (libplist copies it each time),
// would exceed kMaximumExpandedObjects or weigh more than the document's
// bound (kExpandedWeightPerByte). Each object is walked once.
bool sIsBinaryStructureWithinLimits(const std::uint8_t* bytes, std::size_t length) {
	SBinaryObjects objects(bytes, length);
	if (!objects.isValid())
		return true;
	if (objects.hasKeyWithNUL())
		return false;
	enum : std::uint8_t { kUnvisited, kOnPath, kDone };
	std::size_t objectCount = std::size_t(objects.getObjectCount());
	std::vector<std::uint8_t> states(objectCount, kUnvisited);
	// For each finished object: the levels below it and its expanded size.
	std::vector<std::uint16_t> depths(objectCount, 0);
	std::vector<std::uint32_t> sizes(objectCount, 0);
	std::vector<std::uint64_t> weights(objectCount, 0);
	std::uint64_t maximumWeight = std::max(kMinimumExpandedWeight, std::uint64_t(length) * kExpandedWeightPerByte);
	struct SFrame {
		std::uint64_t mObject;
		std::size_t mPosition;
		std::uint64_t mCount;
		std::uint64_t mNext;
		std::uint16_t mDepth;
		std::uint64_t mSize;
		std::uint64_t mWeight;
	};
	std::vector<SFrame> path;
	auto enter = [&](std::uint64_t object) {
		SFrame frame{object, 0, 0, 0, 0, 1, objects.getWeight(object)};
		if (!objects.getReferences(object, frame.mPosition, frame.mCount))
			frame.mCount = 0;
		states[object] = kOnPath;
		path.push_back(frame);
	};
	auto finishChild = [&](SFrame& frame, std::uint64_t child) {
		frame.mDepth = std::max<std::uint16_t>(frame.mDepth, std::uint16_t(depths[child] + 1));
		frame.mSize += sizes[child];
		frame.mWeight += weights[child];
		return path.size() + frame.mDepth <= std::size_t(kMaximumDepth) && frame.mSize <= kMaximumExpandedObjects &&
		       frame.mWeight <= maximumWeight;
	};
	enter(objects.getTopObject());
	while (!path.empty()) {
		if (path.size() > std::size_t(kMaximumDepth))
			return false;
		SFrame& frame = path.back();
		if (frame.mNext < frame.mCount) {
			std::uint64_t child = objects.getReference(frame.mPosition, frame.mNext++);
			if (child >= objects.getObjectCount())
				return true;
			if (states[child] == kOnPath)
				return false;
			if (states[child] == kUnvisited)
				enter(child);
			else if (!finishChild(frame, child))
				return false;
			continue;
		}
		std::uint64_t object = frame.mObject;
		states[object] = kDone;
		depths[object] = frame.mDepth;
		sizes[object] = std::uint32_t(frame.mSize);
		weights[object] = frame.mWeight;
		path.pop_back();
		if (!path.empty() && !finishChild(path.back(), object))
			return false;
	}
	return true;
}

// The first terminator at or after position outside a double-quoted value
// (libplist's reader honours double quotes in tags and processing
// instructions, not single ones), or npos.
std::size_t sFindOutsideQuotes(std::string_view text, std::size_t position, std::string_view terminator) {
	bool quoted = false;
	for (std::size_t i = position; i < text.size(); i++) {
		if (text[i] == '"')
			quoted = !quoted;
		else if (!quoted && text.compare(i, terminator.size(), terminator) == 0)
			return i;
	}
	return std::string_view::npos;
}

// False when elements nest deeper than the limit (with room for the plist
// element and a scalar inside the innermost container). Where libplist could
// read the text in two ways, the check takes the deeper one: a quoted "/>"
// does not close an element, a closing tag with a quote in it is refused, and
// a document type ends at its first ">" (text libplist skips there is
// counted, which before the root element can only add depth).
bool sIsXMLNestingWithinLimit(const char* chars, std::size_t length) {
	std::string_view text(chars, length);
	std::size_t depth = 0;
	for (std::size_t position = text.find('<'); position != std::string_view::npos;
	     position = text.find('<', position)) {
		std::size_t end;
		if (text.compare(position, 4, "<!--") == 0)
			end = text.find("-->", position + 4);
		else if (text.compare(position, 9, "<![CDATA[") == 0)
			end = text.find("]]>", position + 9);
		else if (text.compare(position, 2, "<?") == 0)
			// A processing instruction ends at "?>", whatever ">" it holds.
			end = sFindOutsideQuotes(text, position + 2, "?>");
		else if (text.compare(position, 2, "<!") == 0)
			end = text.find('>', position);
		else if (text.compare(position, 2, "</") == 0) {
			end = text.find('>', position);
			if (end == std::string_view::npos)
				return true;
			if (text.substr(position, end - position).find('"') != std::string_view::npos)
				return false;
			if (depth > 0)
				depth--;
		} else {
			end = sFindOutsideQuotes(text, position + 1, ">");
			if (end == std::string_view::npos)
				return true;
			if (text[end - 1] != '/' && ++depth > std::size_t(kMaximumDepth) + 2)
				return false;
		}
		if (end == std::string_view::npos)
			return true;
		position = end + 1;
	}
	return true;
}

} // namespace

Ref<const Object> readPropertyList(const void* bytes, std::size_t length, PropertyListMutability mutability,
                                   PropertyListFormat* format, std::string* error) {
	if (bytes == nullptr || length == 0) {
		sSetError(error, "no bytes");
		return {};
	}
	if (length > std::numeric_limits<std::uint32_t>::max()) {
		sSetError(error, "too large");
		return {};
	}
	const char* chars = static_cast<const char*>(bytes);
	bool isBinary = length >= 8 && std::memcmp(chars, kBinaryHeader, 8) == 0;
	bool withinLimit = isBinary ? sIsBinaryStructureWithinLimits(reinterpret_cast<const std::uint8_t*>(chars), length)
	                            : sIsXMLNestingWithinLimit(chars, length);
	if (!withinLimit) {
		sSetError(error, "nesting too deep, too many objects or a key with a NUL");
		return {};
	}
	plist_t root = nullptr;
	// libplist's own XML reader knows only the predefined and numeric
	// entities: it fetches nothing and loads no DTD.
	if (isBinary)
		plist_from_bin(chars, std::uint32_t(length), &root);
	else
		plist_from_xml(chars, std::uint32_t(length), &root);
	SPlistHolder holder(root);
	if (root == nullptr) {
		sSetError(error, isBinary ? "malformed binary property list" : "malformed XML property list");
		return {};
	}
	if (format != nullptr)
		*format = isBinary ? PropertyListFormat::kBinary : PropertyListFormat::kXML;
	return sMakeValue(root, mutability, 0, error);
}

bool writePropertyList(const Object& value, PropertyListFormat format, std::string& bytes, std::string* error) {
	SPlistHolder root(sMakeNode(value, 0, error));
	if (!root)
		return false;
	char* output = nullptr;
	std::uint32_t length = 0;
	if (format == PropertyListFormat::kBinary) {
		plist_to_bin(root.get(), &output, &length);
		if (output == nullptr) {
			sSetError(error, "binary writer failed");
			return false;
		}
		bytes.assign(output, length);
		plist_to_bin_free(output);
	} else {
		plist_to_xml(root.get(), &output, &length);
		if (output == nullptr) {
			sSetError(error, "XML writer failed");
			return false;
		}
		bytes.assign(output, length);
		plist_to_xml_free(output);
	}
	return true;
}

} // namespace Platform
