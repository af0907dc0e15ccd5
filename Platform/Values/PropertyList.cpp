#include "PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace Platform {

namespace {

// Deeper trees than this are refused rather than recursed into, so that a
// hostile document cannot exhaust the stack.
constexpr int kMaximumDepth = 512;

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
		char* chars = nullptr;
		plist_get_string_val(node, &chars);
		SCharsHolder holder(chars);
		return Text::make(fromUTF8((chars != nullptr) ? std::string_view(chars) : std::string_view()));
	}
	case PLIST_DATE: {
		std::int32_t seconds = 0;
		std::int32_t microseconds = 0;
		plist_get_date_val(node, &seconds, &microseconds);
		// libplist gives the seconds truncated toward zero and the
		// fraction without its sign. (A time less than a second before
		// the epoch reads as after it: the sign is lost there.)
		double fraction = double(microseconds < 0 ? -microseconds : microseconds) / 1e6;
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
