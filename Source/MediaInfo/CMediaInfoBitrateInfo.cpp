/*
 * Holds the two fixed bit-rate menus, constant and variable, each built once on first use. The
 * rows of a table are turned into owned CMediaInfoBitrateInfo entries, which are then offered both
 * as a pointer list that does not own them and by exact bit-rate lookup. The public statics only
 * forward to the two set accessors.
 */
#include "CMediaInfoBitrateInfo.h"

#include <iterator>
#include <memory>
#include <vector>

namespace {

// One row of a table: the bit rate in bits per second and its menu text, copied into an entry when
// the set is built.
struct SBitrateRow {
	UInt32 mBitRate;
	const char* mLabel;
};

const SBitrateRow kCBRRows[] = {
    {8000, "8 kbps"},     {16000, "16 kbps"},   {18000, "18 kbps"},   {20000, "20 kbps"},   {24000, "24 kbps"},
    {28000, "28 kbps"},   {32000, "32 kbps"},   {40000, "40 kbps"},   {48000, "48 kbps"},   {56000, "56 kbps"},
    {64000, "64 kbps"},   {72000, "72 kbps"},   {80000, "80 kbps"},   {96000, "96 kbps"},   {112000, "112 kbps"},
    {128000, "128 kbps"}, {144000, "144 kbps"}, {160000, "160 kbps"}, {192000, "192 kbps"}, {224000, "224 kbps"},
    {256000, "256 kbps"}, {288000, "288 kbps"}, {320000, "320 kbps"},
};
// Keeps the table at the 23 rows the header promises; adding or removing a row without changing
// this count fails to compile.
static_assert(std::size(kCBRRows) == 23);

const SBitrateRow kVBRRows[] = {
    {16000, "16 kbps - 18 kbps"},    {20000, "20 kbps - 22 kbps"},    {24000, "24 kbps - 27 kbps"},
    {28000, "28 kbps - 31 kbps"},    {32000, "32 kbps - 36 kbps"},    {40000, "40 kbps - 45 kbps"},
    {48000, "48 kbps - 54 kbps"},    {56000, "56 kbps - 63 kbps"},    {64000, "64 kbps - 72 kbps"},
    {72000, "72 kbps - 82 kbps"},    {80000, "80 kbps - 91 kbps"},    {96000, "96 kbps - 109 kbps"},
    {112000, "112 kbps - 127 kbps"}, {128000, "128 kbps - 145 kbps"}, {144000, "144 kbps - 164 kbps"},
    {160000, "160 kbps - 182 kbps"}, {192000, "192 kbps - 228 kbps"}, {224000, "224 kbps - 266 kbps"},
    {256000, "256 kbps - 305 kbps"}, {288000, "288 kbps - 343 kbps"}, {320000, "320 kbps - 381 kbps"},
};
static_assert(std::size(kVBRRows) == 21);

// The entries of one set, made from its rows and kept until exit. The list
// refers to them without owning them.
class SBitrateSet {
public:
	// Walks the rows in table order, so the list keeps the tables' ascending order; each entry is
	// owned by mEntries and the same pointer is added to mList.
	template <size_t N>
	explicit SBitrateSet(const SBitrateRow (&rows)[N]) {
		for (const SBitrateRow& row : rows) {
			mEntries.push_back(std::make_unique<CMediaInfoBitrateInfo>(row.mBitRate, CString(row.mLabel)));
			mList.add(mEntries.back().get());
		}
	}

	const TPtrArray<const CMediaInfoBitrateInfo*>& getList() const { return mList; }
	// Linear search in row order, returning the first exact match. For example, find(18000) gives
	// the CBR row "18 kbps", but the VBR set gives null, because 18000 lies inside a range there
	// and is not a row's lower end.
	const CMediaInfoBitrateInfo* find(UInt32 bitRate) const {
		for (const std::unique_ptr<CMediaInfoBitrateInfo>& entry : mEntries)
			if (entry->getBitRate() == bitRate)
				return entry.get();
		return nullptr;
	}

private:
	// The unique pointers keep each entry's address fixed while the vector grows, which the
	// pointers in mList depend on.
	std::vector<std::unique_ptr<CMediaInfoBitrateInfo>> mEntries;
	TPtrArray<const CMediaInfoBitrateInfo*> mList;
};

const SBitrateSet& sCBRBitrateInfos() {
	// Built on the first call (C++ makes this initialisation thread-safe) and destroyed at exit.
	static const SBitrateSet sSet(kCBRRows);
	return sSet;
}

const SBitrateSet& sVBRBitrateInfos() {
	static const SBitrateSet sSet(kVBRRows);
	return sSet;
}

} // namespace

CMediaInfoBitrateInfo::CMediaInfoBitrateInfo(UInt32 bitRate, const CString& label) : mBitRate(bitRate), mLabel(label) {}

CMediaInfoBitrateInfo::~CMediaInfoBitrateInfo() = default;

const TPtrArray<const CMediaInfoBitrateInfo*>& CMediaInfoBitrateInfo::getCBRBitrateInfos() {
	return sCBRBitrateInfos().getList();
}

const TPtrArray<const CMediaInfoBitrateInfo*>& CMediaInfoBitrateInfo::getVBRBitrateInfos() {
	return sVBRBitrateInfos().getList();
}

const CMediaInfoBitrateInfo* CMediaInfoBitrateInfo::getCBRBitrateInfo(UInt32 bitRate) {
	return sCBRBitrateInfos().find(bitRate);
}

const CMediaInfoBitrateInfo* CMediaInfoBitrateInfo::getVBRBitrateInfo(UInt32 bitRate) {
	return sVBRBitrateInfos().find(bitRate);
}
