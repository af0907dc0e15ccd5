// The Huffman codebooks of AAC's spectral data and scalefactors.
//
// Spectral codebook n (1 to 11) codes tuples of quantised values: four values
// a tuple in books 1 to 4, two in books 5 to 11. Signed books (1, 2, 5, 6)
// code each value v in [-L, L] as v + L in base 2L + 1, the first value most
// significant; unsigned books (3, 4, 7 to 11) code |v| in base L + 1 and are
// followed by one sign bit per non-zero value (1 negative), in order. L, the
// largest absolute value, is 1, 1, 2, 2, 4, 4, 7, 7, 12, 12 and 16; in book
// 11 the value 16 stands for 16 and more, whose escape sequence follows the
// sign bits. The scalefactor codebook codes the difference of a scalefactor
// from the previous one plus 60 (0 to 120).
#pragma once

#include <cstdint>

namespace Platform {

struct AACHuffmanCodebook {
	const std::uint16_t* mCodes;
	const std::uint8_t* mBits;
	std::uint32_t mEntryCount;
	// Values a tuple: 4 or 2.
	std::uint32_t mDimension;
	bool mSigned;
	// The largest absolute value (16 in book 11: escape).
	std::int32_t mLargestValue;
};

struct AACHuffmanTables {
	static constexpr std::uint32_t kFirstSpectralCodebook = 1;
	static constexpr std::uint32_t kLastSpectralCodebook = 11;
	static constexpr std::uint32_t kEscapeCodebook = 11;
	static constexpr std::int32_t kEscapeValue = 16;
	static constexpr std::int32_t kScalefactorDifferenceOffset = 60;
	static constexpr std::uint32_t kScalefactorEntryCount = 121;

	// Books 1 to 11; null for any other number.
	static const AACHuffmanCodebook* sGetSpectralCodebook(std::uint32_t number);
	// Difference + 60, from 0 to 120.
	static std::uint32_t sGetScalefactorCode(std::uint32_t index);
	static std::uint32_t sGetScalefactorBits(std::uint32_t index);
};

} // namespace Platform
