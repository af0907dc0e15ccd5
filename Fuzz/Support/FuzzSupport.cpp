/*
 * Shared fuzz support: sets up the process once in a private temporary folder, writes input files
 * there, and walks containers, platform values, bitmaps and media metadata by calling every
 * getter. sFuzzStart must run before sFuzzFolder or sFuzzWriteFile, since the folder path is empty
 * until then. sFuzzReadMediaFile identifies a file with the given proc, walks its information and
 * metadata, then creates one fresh media file per format index and hands it to sDecode.
 */
#include "FuzzSupport.h"

#include "AudioCodecRegistrations.h"
#include "CArchiveDocument.h"
#include "CAudioData.h"
#include "CBitmap.h"
#include "CCorvane.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CLegacyCore.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CURLX.h"
#include "PlatformAudioCodecRegistrations.h"
#include "Values.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

// Leaks that are the system libraries' own, not the readers': libvorbisfile
// 1.3.7 loses the list of stream serial numbers (a few bytes) when an Ogg
// stream's headers start well and then fail; every reader that identifies
// files meets it through the Ogg identifier. The unit tests, which run
// without this list, still catch a stream the Vorbis codec forgets to clear.
extern "C" const char* __lsan_default_suppressions() {
	return "leak:libvorbisfile.so\n";
}

namespace {

// Empty until sFuzzStart runs. A name written before then would land at "/name", at the filesystem
// root.
std::string gFolder;

// Registered with atexit. The error_code overload keeps a failed removal from throwing during
// exit.
void sRemoveFolder() {
	std::error_code error;
	std::filesystem::remove_all(gFolder, error);
}

} // namespace

void sFuzzStart() {
	// The static local's initializer runs once, even with concurrent callers; later calls only
	// read sStarted. Without a folder nothing can run, so a failing mkdtemp aborts.
	static bool sStarted = [] {
		char folder[] = "/tmp/orvalis-fuzz-XXXXXX";
		if (mkdtemp(folder) == nullptr)
			std::abort();
		gFolder = folder;
		std::atexit(sRemoveFolder);
		// HOME and the XDG variables are set before the registrations below run.
		setenv("HOME", folder, 1);
		for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
			std::string path = gFolder + "/" + name;
			std::filesystem::create_directories(path);
			setenv(name, path.c_str(), 1);
		}
		// The last argument 0 keeps a TZ that is already set.
		setenv("TZ", "UTC", 0);
		if (std::getenv("ORVALIS_FUZZ_LOG") == nullptr) {
			// Standard output is flushed before dup2, so text already buffered reaches the old
			// output. The descriptor is closed once stdout holds its own copy. Setting
			// ORVALIS_FUZZ_LOG skips the redirect.
			int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
			if (null >= 0) {
				std::fflush(stdout);
				dup2(null, STDOUT_FILENO);
				close(null);
			}
		}
		sRegisterCorvane();
		sRegisterLegacyCore();
		return true;
	}();
	(void)sStarted;
}

const std::string& sFuzzFolder() {
	return gFolder;
}

// Returns the path whether or not the write succeeded.
std::string sFuzzWriteFile(const std::string& name, const std::uint8_t* bytes, std::size_t size) {
	std::string path = gFolder + "/" + name;
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
	return path;
}

// The size is narrowed to UInt32.
CData sFuzzData(const std::uint8_t* bytes, std::size_t size) {
	return CData(bytes, UInt32(size));
}

namespace {

// Getters of another type than the value's answer their default with a
// warning, and each warning costs a log line: every getter is tried on this
// many keys of one walk, the getter of the value's own type on all of them.
constexpr UInt32 kKeysAskedEveryWay = 64;

void sWalkArray(const CArrayX& array, UInt32& everyWayBudget);

// The budget is shared by reference across the whole recursive walk, so it counts keys per
// top-level sFuzzWalk, not per dictionary. In a walk whose dictionaries hold 100 keys, the first
// 64 get every getter and the other 36 only their own type's.
void sWalkDictionary(const CDictionaryX& dictionary, UInt32& everyWayBudget) {
	(void)dictionary.getCount();
	TPtrArray<CString*> keys = dictionary.getKeys();
	for (CString* key : keys) {
		(void)dictionary.containsKey(*key);
		if (everyWayBudget > 0) {
			everyWayBudget--;
			(void)dictionary.getBool(*key);
			(void)dictionary.getSInt8(*key);
			(void)dictionary.getSInt16(*key);
			(void)dictionary.getSInt32(*key);
			(void)dictionary.getUInt8(*key);
			(void)dictionary.getUInt16(*key);
			(void)dictionary.getUInt32(*key);
			(void)dictionary.getUInt64(*key);
			(void)dictionary.getFloat32(*key);
			(void)dictionary.getString(*key).getLength();
			(void)dictionary.getData(*key).getLength();
			(void)dictionary.getArray(*key).getCount();
			(void)dictionary.getDictionary(*key).getCount();
		}
		// Nested arrays and dictionaries recurse with the same budget; value types not listed here
		// are skipped.
		switch (dictionary.getValueType(*key)) {
		case CDictionaryX::kValueTypeBool:
			(void)dictionary.getBool(*key);
			break;
		case CDictionaryX::kValueTypeArray:
			sWalkArray(dictionary.getArray(*key), everyWayBudget);
			break;
		case CDictionaryX::kValueTypeData:
			(void)dictionary.getData(*key).getLength();
			break;
		case CDictionaryX::kValueTypeDictionary:
			sWalkDictionary(dictionary.getDictionary(*key), everyWayBudget);
			break;
		case CDictionaryX::kValueTypeNumber:
			(void)dictionary.getNumber(*key).getFloat64();
			(void)dictionary.getSInt64(*key);
			(void)dictionary.getFloat64(*key);
			break;
		case CDictionaryX::kValueTypeString:
			(void)dictionary.getString(*key).getLength();
			break;
		default:
			break;
		}
	}
}

void sWalkArray(const CArrayX& array, UInt32& everyWayBudget) {
	UInt32 count = array.getCount();
	(void)array.getDeepCount();
	for (UInt32 i = 0; i < count; i++)
		switch (array.getElementType()) {
		case CArrayX::kElementTypeArray:
			sWalkArray(array.getArrayAtIndex(i), everyWayBudget);
			break;
		case CArrayX::kElementTypeData:
			(void)array.getDataAtIndex(i).getLength();
			break;
		case CArrayX::kElementTypeDictionary:
			sWalkDictionary(array.getDictionaryAtIndex(i), everyWayBudget);
			break;
		case CArrayX::kElementTypeNumber:
			(void)array.getNumberAtIndex(i).getFloat64();
			(void)array.getNumberAtIndex(i).getSInt64();
			break;
		case CArrayX::kElementTypeString:
			(void)array.getStringAtIndex(i).getLength();
			break;
		default:
			break;
		}
}

} // namespace

void sFuzzWalk(const CArrayX& array) {
	// Each top-level call starts a fresh budget of kKeysAskedEveryWay.
	UInt32 everyWayBudget = kKeysAskedEveryWay;
	sWalkArray(array, everyWayBudget);
}

void sFuzzWalk(const CDictionaryX& dictionary) {
	UInt32 everyWayBudget = kKeysAskedEveryWay;
	sWalkDictionary(dictionary, everyWayBudget);
}

// Has no budget; recursion follows the depth of the value tree. Each dictionary entry is also
// looked up again by its key.
void sFuzzWalk(const Platform::Object* object) {
	using namespace Platform;
	switch (getValueKind(object)) {
	case ValueKind::kBoolean:
		(void)asBoolean(object)->getValue();
		break;
	case ValueKind::kNumber:
		(void)asNumber(object)->getFloat64();
		(void)asNumber(object)->getSInt64();
		break;
	case ValueKind::kText:
		(void)toUTF8(asText(object)->getUnits());
		break;
	case ValueKind::kData:
		(void)asData(object)->getLength();
		break;
	case ValueKind::kDate:
		(void)asDate(object)->getAbsoluteTime();
		break;
	case ValueKind::kArray:
		for (const Ref<const Object>& item : asArray(object)->getItems())
			sFuzzWalk(item.get());
		break;
	case ValueKind::kDictionary:
		for (const Dictionary::Entry& entry : asDictionary(object)->getEntries()) {
			(void)asDictionary(object)->get(*entry.first);
			sFuzzWalk(entry.second.get());
		}
		break;
	default:
		break;
	}
}

void sFuzzWalk(const CBitmap& bitmap) {
	SSize size = bitmap.getSize();
	const CData& pixels = bitmap.getPixelData();
	UInt64 rowLength = UInt64(size.mWidth) * bitmap.getBytesPerPixel();
	// Checks the geometry before any read, with products in UInt64 so large sizes do not wrap. For
	// width 10 at 4 bytes per pixel, rowLength is 40: bytesPerRow must be at least 40, and
	// bytesPerRow times height must fit the pixel data.
	if ((size.mWidth < 1) || (size.mHeight < 1) || (bitmap.getBytesPerRow() < rowLength) ||
	    (UInt64(bitmap.getBytesPerRow()) * UInt64(size.mHeight) > pixels.getLength())) {
		std::fprintf(stderr, "a bitmap's rows do not fit its pixel data\n");
		std::abort();
	}
	UInt32 sum = 0;
	// Sums only the rowLength bytes of each row and skips row padding. Touching each byte lets a
	// sanitizer see an out-of-bounds pixel.
	for (SInt32 row = 0; row < size.mHeight; row++) {
		const UInt8* bytes = pixels.getBytes() + UInt64(row) * bitmap.getBytesPerRow();
		for (UInt64 i = 0; i < rowLength; i++)
			sum += bytes[i];
	}
	(void)sum;
}

void sFuzzStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

SFuzzMediaFileRead::SFuzzMediaFileRead()
    : mIdentifyProc(CMediaFileRegistry::canIDFile), mCreateProc(CMediaFileRegistry::createReadMediaFile) {}

namespace {

void sWalkTime(const CTimeInfo& time) {
	(void)time.getSampleCount();
	(void)time.getSampleRate();
	(void)time.getSecondCount();
}

// Decodes the first track to the decoder's format at formatIndex.
void sDecode(CMediaFile& mediaFile, std::uint32_t formatIndex, std::uint32_t maximumReads) {
	// With one decoding format, formatIndex 1 or more returns before any read.
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile.getDecodingAudioTrackMediaInfos(0);
	if (formats.getCount() <= formatIndex)
		return;
	CAudioTrackMediaInfo format(nullptr);
	format = *formats.getAt(formatIndex);
	// The copy set here also supplies the sample rate for the position reads below.
	mediaFile.setDecodingAudioTrackMediaInfo(0, format);
	CAudioData buffer(4099);
	std::uint32_t reads = 0;
	// The post-increment allows at most maximumReads calls, for example 512; a nonzero result ends
	// the loop early.
	while ((reads++ < maximumReads) && (mediaFile.readAudioData(0, buffer, kMediaReadRequestNext) == 0)) {
		(void)buffer.getUsedByteCount();
		(void)buffer.getTime().getSampleCount();
	}
	UInt64 frames = mediaFile.getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getDuration().getSampleCount();
	// For 1000 frames the positions are 0, 500, 999 and 1010; for 0 frames they are 0, 0, 0 and
	// 10. Results are ignored.
	for (UInt64 frame : {UInt64(0), frames / 2, (frames > 0) ? frames - 1 : 0, frames + 10}) {
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, format.getSampleRate(true));
		SMediaReadRequest request{SMediaReadRequest::kModeFromPosition, &position};
		(void)mediaFile.readAudioData(0, buffer, request);
		(void)mediaFile.readAudioData(0, buffer, kMediaReadRequestNext);
	}
}

} // namespace

// Walks the dictionary form first, then reads each marker's, region's and loop's names and times
// directly from the lists.
void sFuzzWalk(const CMediaFileMetadata& metadata) {
	CArchiveDocument document;
	sFuzzWalk(metadata.getInfo(document));
	for (const CMarker* marker : metadata.mMarkers) {
		(void)marker->mName.getLength();
		sWalkTime(marker->mTime);
	}
	for (const CRegion* region : metadata.mRegions) {
		(void)region->mName.getLength();
		sWalkTime(region->mStartTime);
		sWalkTime(region->mDuration);
		sWalkTime(region->mSynchPoint);
		sWalkTime(region->mUserTimeStamp);
		sWalkTime(region->mOrigTimeStamp);
	}
	for (const CLoop* loop : metadata.mLoops) {
		sWalkTime(loop->mStartTime);
		sWalkTime(loop->mDuration);
	}
}

bool sFuzzReadMediaFile(const std::string& path, const SFuzzMediaFileRead& read) {
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	CFileMediaInfo fileMediaInfo(nullptr);
	CMediaFileMetadata metadata;
	// An unidentified file returns false before any walk or decode.
	if (!read.mIdentifyProc(file, fileMediaInfo, metadata))
		return false;

	CArchiveDocument document;
	sFuzzWalk(fileMediaInfo.getInfo(document));
	sFuzzWalk(metadata);
	for (std::uint32_t formatIndex : read.mFormatIndexes) {
		std::unique_ptr<CMediaFile> mediaFile(read.mCreateProc(file, fileMediaInfo));
		// A null media file or a nonzero prepareForRead skips only that format index; the function
		// still returns true.
		if (mediaFile && (mediaFile->prepareForRead() == 0))
			sDecode(*mediaFile, formatIndex, read.mMaximumReads);
	}
	return true;
}
