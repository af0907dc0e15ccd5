// What the tests of ID3 tags share: a byte region in memory behind the region
// callbacks of the tag readers, a value map that serves file bytes (for
// picture references), byte-building helpers, the fixture files and what
// mutagen reads from a file.
#pragma once

#include "CData.h"
#include "CMetadataMap.h"
#include "ID3v2Tag.h"
#include "SMetadataTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace ID3Test {

using Bytes = std::vector<UInt8>;

inline CData sData(const Bytes& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

inline CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

inline Bytes sBytes(const CData& data) {
	return Bytes(data.getBytes(), data.getBytes() + data.getLength());
}

inline std::string sString(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

inline Bytes sText(const std::string& text) {
	return Bytes(text.begin(), text.end());
}

inline Bytes sJoin(std::initializer_list<Bytes> parts) {
	Bytes joined;
	for (const Bytes& part : parts)
		joined.insert(joined.end(), part.begin(), part.end());
	return joined;
}

// The four-character code of a text of four characters.
inline OSType sCode(const std::string& text) {
	OSType code = 0;
	for (std::size_t i = 0; i < 4; i++)
		code = (code << 8) | ((i < text.size()) ? UInt8(text[i]) : 0);
	return code;
}

inline Bytes sSyncSafe(UInt32 value) {
	return {UInt8((value >> 21) & 0x7F), UInt8((value >> 14) & 0x7F), UInt8((value >> 7) & 0x7F), UInt8(value & 0x7F)};
}

inline Bytes sBigEndian32(UInt32 value) {
	return {UInt8(value >> 24), UInt8(value >> 16), UInt8(value >> 8), UInt8(value)};
}

// A frame of a tag of the major version (2.4 sizes are syncsafe, 2.2 headers
// have three-character ids and three-byte sizes).
inline Bytes sFrame(UInt8 majorVersion, const std::string& frameID, const Bytes& body, UInt16 flags = 0) {
	UInt32 size = UInt32(body.size());
	if (majorVersion == 2)
		return sJoin({sText(frameID), {UInt8(size >> 16), UInt8(size >> 8), UInt8(size)}, body});
	Bytes sizeBytes = (majorVersion == 4) ? sSyncSafe(size) : sBigEndian32(size);
	return sJoin({sText(frameID), sizeBytes, {UInt8(flags >> 8), UInt8(flags)}, body});
}

// A whole tag around the frames.
inline Bytes sTag(UInt8 majorVersion, const Bytes& frames, UInt8 flags = 0) {
	return sJoin({sText("ID3"), {majorVersion, 0x00, flags}, sSyncSafe(UInt32(frames.size())), frames});
}

// A byte region in memory behind the callbacks of the tag readers, which
// records the calls and can be made to fail.
struct SMemoryRegion {
	explicit SMemoryRegion(std::string bytes) : mBytes(std::move(bytes)) {}

	static UInt64 getSize(void* userData) { return static_cast<SMemoryRegion*>(userData)->mBytes.size(); }
	static UInt64 setPos(void* userData, UInt32 mode, SInt64 offset) {
		SMemoryRegion* region = static_cast<SMemoryRegion*>(userData);
		if (region->mFailSetPos)
			return 1;
		SInt64 size = SInt64(region->mBytes.size());
		SInt64 position = (mode == kID3RegionPositionFromStart)     ? offset
		                  : (mode == kID3RegionPositionFromCurrent) ? SInt64(region->mPosition) + offset
		                                                            : size - offset;
		if ((position < 0) || (position > size))
			return 2;
		region->mPosition = UInt64(position);
		return 0;
	}
	static UInt64 read(void* userData, void* buffer, UInt64 count) {
		SMemoryRegion* region = static_cast<SMemoryRegion*>(userData);
		if (region->mFailRead || (count > region->mBytes.size() - region->mPosition))
			return 3;
		std::memcpy(buffer, region->mBytes.data() + region->mPosition, count);
		region->mPosition += count;
		return 0;
	}

	CData getID3v2TagData() { return ::getID3v2TagData(getSize, setPos, read, this); }

	std::string mBytes;
	UInt64 mPosition = 0;
	bool mFailSetPos = false;
	bool mFailRead = false;
};

// A value map of a media file: picture references read their bytes from it.
class SFileMetadataMap : public CMetadataMap {
public:
	explicit SFileMetadataMap(std::string file) : mFile(std::move(file)) {}

	CData getFileData(UInt64 position, UInt32 byteCount) const override {
		if ((position > mFile.size()) || (byteCount > mFile.size() - position))
			return CData();
		return CData(mFile.data() + position, byteCount);
	}

private:
	std::string mFile;
};

inline std::string sFixturePath(const std::string& name) {
	return sTestFixturePath("ID3", name);
}

// Debian's python3 with python3-mutagen; the python3 first on the PATH may
// lack it.
inline const char* sPython() {
	return "/usr/bin/python3";
}

// What mutagen reads from the file's ID3v2 tag (or with v1 its ID3v1 tag):
// one row a frame, the frame id first, then its fields as dump-tags.py
// prints them (texts as hex UTF-8).
inline std::vector<std::vector<std::string>> sMutagenFrames(const std::string& path, bool v1 = false) {
	std::vector<std::string> arguments = {sPython(), sFixturePath("dump-tags.py")};
	if (v1)
		arguments.push_back("--v1");
	arguments.push_back(path);
	std::string output;
	int status = sRunTool(arguments, "", &output);
	EXPECT_EQ(status, 0) << "dump-tags.py failed for " << path << "; python3-mutagen is needed";

	std::vector<std::vector<std::string>> rows;
	std::size_t start = 0;
	while (start < output.size()) {
		std::size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		std::vector<std::string> fields;
		std::size_t fieldStart = start;
		while (true) {
			std::size_t tab = output.find('\t', fieldStart);
			if ((tab == std::string::npos) || (tab > end)) {
				fields.push_back(output.substr(fieldStart, end - fieldStart));
				break;
			}
			fields.push_back(output.substr(fieldStart, tab - fieldStart));
			fieldStart = tab + 1;
		}
		if (!fields[0].empty())
			rows.push_back(fields);
		start = end + 1;
	}
	return rows;
}

inline std::string sHex(const Bytes& bytes) {
	static const char* const kDigits = "0123456789abcdef";
	std::string hex;
	for (UInt8 byte : bytes) {
		hex.push_back(kDigits[byte >> 4]);
		hex.push_back(kDigits[byte & 0xF]);
	}
	return hex;
}

inline std::string sHex(const std::string& bytes) {
	return sHex(Bytes(bytes.begin(), bytes.end()));
}

inline std::string sUnhex(const std::string& hex) {
	std::string bytes;
	for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
		bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
	return bytes;
}

inline void sExpectPython() {
	ASSERT_EQ(access(sPython(), X_OK), 0) << "python3 with mutagen (Debian python3-mutagen) is needed";
}

} // namespace ID3Test
