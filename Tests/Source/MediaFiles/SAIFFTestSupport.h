// What the AIFF tests share: reading a file through the media file registry
// as the importer and the file reader do, the tools' decoding as reference,
// and the decoded samples in the tools' forms.
#pragma once

#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CURLX.h"
#include "SReadMediaFile.h"
#include "SWAVETestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

inline std::string sAIFFFixturePath(const std::string& name) {
	return sTestFixturePath("AIFF", name);
}

// Little-endian 32-bit floats as values.
inline std::vector<float> sAIFFFloats(const std::string& bytes) {
	std::vector<float> values(bytes.size() / 4);
	for (size_t i = 0; i < values.size(); i++)
		values[i] = sFloat32LE(bytes, i);
	return values;
}
