/*
 * Implements the array and dictionary values. The immutable Array and Dictionary and their mutable
 * subclasses share one storage and are told apart by a mutability flag fixed at construction. The
 * factories drop null items, and the mutators ignore null values; for a dictionary, a null value
 * removes the key instead. Dictionary keeps its entries in insertion order in a vector, plus an
 * index from key units to vector position, and setValue and removeValue keep the two in step. copy
 * returns the same instance when immutable, and mutableCopy always builds a new mutable container.
 */
#include "Values.h"

namespace Platform {

namespace {

// Null items are described as "(null)" rather than dereferenced; both container descriptions use
// this.
std::u16string sDescribe(const Object* object) {
	return (object != nullptr) ? object->getDescription() : u"(null)";
}

} // namespace

// Array

Ref<const Array> Array::make(std::vector<Ref<const Object>> items) {
	// Null refs are dropped rather than stored, so {a, null, b} becomes a two-item array.
	std::erase_if(items, [](const Ref<const Object>& item) { return !item; });
	return Ref<const Array>::adopt(new Array(std::move(items), false));
}

const Object* Array::getAt(std::size_t index) const noexcept {
	// An out-of-range index yields null instead of throwing; the pointer stays valid only while
	// the array holds the item.
	return (index < mItems.size()) ? mItems[index].get() : nullptr;
}

Ref<const Array> Array::copy() const {
	// An immutable array can never change, so it is its own copy.
	if (!mMutable)
		return Ref<const Array>::retain(this);
	// The snapshot shares the same item references; nested containers are not duplicated here.
	return Ref<const Array>::adopt(new Array(mItems, false));
}

Ref<MutableArray> Array::mutableCopy() const {
	// Always a new array, even from an immutable source, so edits to it never reach this one.
	return MutableArray::make(mItems);
}

bool Array::isEqual(const Value& other) const {
	const Array* array = dynamic_cast<const Array*>(&other);
	// Mutability is ignored: an Array and a MutableArray with the same items in the same order
	// compare equal.
	if (array == nullptr || array->mItems.size() != mItems.size())
		return false;
	for (std::size_t i = 0; i < mItems.size(); i++)
		if (!areValuesEqual(mItems[i].get(), array->mItems[i].get()))
			return false;
	return true;
}

std::u16string Array::getDescription() const {
	std::u16string text = u"(";
	for (std::size_t i = 0; i < mItems.size(); i++) {
		if (i > 0)
			text += u", ";
		text += sDescribe(mItems[i].get());
	}
	return text + u")";
}

Ref<MutableArray> MutableArray::make(std::vector<Ref<const Object>> items) {
	std::erase_if(items, [](const Ref<const Object>& item) { return !item; });
	return Ref<MutableArray>::adopt(new MutableArray(std::move(items)));
}

MutableArray* MutableArray::cast(const Object* object) noexcept {
	const Array* array = dynamic_cast<const Array*>(object);
	// An immutable Array yields null, so a shared immutable array cannot be edited through this
	// cast.
	if (array == nullptr || !array->isMutable())
		return nullptr;
	// Mutable arrays are only ever made as MutableArray.
	return const_cast<MutableArray*>(static_cast<const MutableArray*>(array));
}

void MutableArray::append(Ref<const Object> value) {
	if (value)
		mItems.push_back(std::move(value));
}

void MutableArray::insertAt(std::size_t index, Ref<const Object> value) {
	if (!value)
		return;
	// An index at or past the end appends: inserting at 10 into a 3-item array puts the value at
	// position 3.
	if (index >= mItems.size())
		mItems.push_back(std::move(value));
	else
		mItems.insert(mItems.begin() + std::ptrdiff_t(index), std::move(value));
}

void MutableArray::setAt(std::size_t index, Ref<const Object> value) {
	// Unlike insertAt, an out-of-range index is ignored here, so setAt never grows the array.
	if (value && index < mItems.size())
		mItems[index] = std::move(value);
}

void MutableArray::removeAt(std::size_t index) {
	if (index < mItems.size())
		mItems.erase(mItems.begin() + std::ptrdiff_t(index));
}

// Dictionary

Dictionary::Dictionary(std::vector<Entry> entries, bool isMutable) : mMutable(isMutable) {
	// Later entries of a repeated key replace earlier ones, in place.
	for (Entry& entry : entries)
		setValue(std::move(entry.first), std::move(entry.second));
}

Ref<const Dictionary> Dictionary::make(std::vector<Entry> entries) {
	return Ref<const Dictionary>::adopt(new Dictionary(std::move(entries), false));
}

const Object* Dictionary::get(std::u16string_view key) const {
	auto found = mIndex.find(key);
	// The index gives the entry's vector position; a missing key gives null.
	return (found != mIndex.end()) ? mEntries[found->second].second.get() : nullptr;
}

Ref<const Dictionary> Dictionary::copy() const {
	if (!mMutable)
		return Ref<const Dictionary>::retain(this);
	// The rebuild runs through the constructor's setValue, which keeps entry order and builds a
	// fresh index.
	return Dictionary::make(mEntries);
}

Ref<MutableDictionary> Dictionary::mutableCopy() const {
	return MutableDictionary::make(mEntries);
}

bool Dictionary::isEqual(const Value& other) const {
	const Dictionary* dictionary = dynamic_cast<const Dictionary*>(&other);
	if (dictionary == nullptr || dictionary->mEntries.size() != mEntries.size())
		return false;
	// Equal sizes plus every key here mapping to an equal value there imply equal key sets; entry
	// order does not matter.
	for (const Entry& entry : mEntries)
		if (!areValuesEqual(entry.second.get(), dictionary->get(entry.first->getUnits())))
			return false;
	return true;
}

std::u16string Dictionary::getDescription() const {
	std::u16string text = u"{";
	for (std::size_t i = 0; i < mEntries.size(); i++) {
		if (i > 0)
			text += u"; ";
		// Produces text such as {a = 1; b = 2}.
		text += mEntries[i].first->getUnits() + u" = " + sDescribe(mEntries[i].second.get());
	}
	return text + u"}";
}

void Dictionary::setValue(Ref<const Text> key, Ref<const Object> value) {
	if (!key)
		return;
	// A null value means removal: {k = v} followed by setValue(k, null) leaves {}.
	if (!value) {
		removeValue(key->getUnits());
		return;
	}
	std::u16string_view units = key->getUnits();
	auto found = mIndex.find(units);
	// An existing key keeps its position and its original key object; only the value is replaced.
	if (found != mIndex.end()) {
		mEntries[found->second].second = std::move(value);
		return;
	}
	// mEntries.size(), read before emplace_back, is the position the new entry will take.
	mIndex.emplace(units, mEntries.size());
	mEntries.emplace_back(std::move(key), std::move(value));
}

void Dictionary::removeValue(std::u16string_view key) {
	auto found = mIndex.find(key);
	if (found == mIndex.end())
		return;
	// Erasing shifts later entries down by one, so every index above the removed position is
	// decremented. Removing position 1 of 4 turns positions 2 and 3 into 1 and 2; the cost is
	// linear in the entry count.
	std::size_t position = found->second;
	mIndex.erase(found);
	mEntries.erase(mEntries.begin() + std::ptrdiff_t(position));
	for (auto& indexEntry : mIndex)
		if (indexEntry.second > position)
			indexEntry.second--;
}

void Dictionary::removeAllValues() {
	mEntries.clear();
	mIndex.clear();
}

Ref<MutableDictionary> MutableDictionary::make(std::vector<Entry> entries) {
	return Ref<MutableDictionary>::adopt(new MutableDictionary(std::move(entries)));
}

MutableDictionary* MutableDictionary::cast(const Object* object) noexcept {
	const Dictionary* dictionary = dynamic_cast<const Dictionary*>(object);
	// As with arrays, only a dictionary built mutable is returned as writable.
	if (dictionary == nullptr || !dictionary->isMutable())
		return nullptr;
	return const_cast<MutableDictionary*>(static_cast<const MutableDictionary*>(dictionary));
}

} // namespace Platform
