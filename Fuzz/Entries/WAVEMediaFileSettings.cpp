// The WAVE file settings record, which comes from presets and session
// documents: the bytes read as a record, stored again and read back (it must
// come back equal, as version 5), then used as the writer uses them: the
// extension names a short output file in the private folder (it must stay a
// single name part), which is written as WAVE or Broadcast WAVE with the
// record's channel-mask choice and ID3 tag version, and must read back as
// written. The record's length picks the file type and the source's channel
// layout.
#include "AudioCodecRegistrations.h"
#include "CAudioData.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CMetadataObject.h"
#include "CMultiFileMediaInfo.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "CWAVEMediaFileSettings.h"
#include "FuzzSupport.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SMediaFileExtension.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Channel words of sources: with a mask, without a layout, a layout for
// another count.
constexpr UInt16 kSourceChannels[] = {0x202, 2, 0x106};
constexpr UInt32 kFrameCount = 64;

void sStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

bool sEqual(const CWAVEMediaFileSettings& first, const CWAVEMediaFileSettings& second) {
	return (first.getIncludeChannelMask() == second.getIncludeChannelMask()) &&
	       (first.getExtensionChoice() == second.getExtensionChoice()) &&
	       (first.getID3TagVersion() == second.getID3TagVersion()) &&
	       (first.getCustomExtension() == second.getCustomExtension()) &&
	       (first.getLargeFileType() == second.getLargeFileType());
}

CFileX sFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// Writes a short stereo file with the settings and reads it back.
void sWriteAndReadBack(const CData& settings, OSType fileType, UInt16 sourceChannels) {
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(fileType);
	destination.setFileSettings(settings);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track.setBitDepth(16);
	track.setSampleRate(8000.0f);
	track.setChannels(2);

	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(fileType);
	if (writeInfo == nullptr)
		std::abort();
	TNArray<CString> extensions = writeInfo->getWriteExtensions(destination);
	if ((extensions.getCount() != 1) || !SMediaFileExtension::isUsable(extensions.getAt(0)))
		std::abort();
	std::string path = sFuzzFolder() + "/out." + extensions.getAt(0).getCString(CString::kEncodingUTF8).getChars();

	auto* sourceFile = new CFileMediaInfo(nullptr);
	CAudioTrackMediaInfo& sourceTrack = *sourceFile->newAudioTrackMediaInfo();
	sourceTrack.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	sourceTrack.setChannels(sourceChannels);
	sourceTrack.setSampleRate(8000.0f);
	CMultiFileMediaInfo source;
	source.addFileMediaInfo(sourceFile);
	CMetadataObject metadata;
	metadata.setString(sFourCharCode("TIT2"), CString("Title"));

	{
		std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(sFile(path), destination));
		if (!mediaFile)
			std::abort();
		mediaFile->setMetadataSource(&source, &metadata, CMediaFile::kWriteOptionTags);
		if (mediaFile->prepareForWrite() != 0)
			std::abort();
		TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getEncodingAudioTrackMediaInfos(0);
		if (formats.getCount() != 1)
			std::abort();
		mediaFile->setEncodingAudioTrackMediaInfo(0, *formats.getAt(0));
		std::vector<SInt16> samples(size_t(kFrameCount) * 2, 1000);
		CAudioData buffer(CData(samples.data(), UInt32(samples.size() * 2)), kFrameCount, kFrameCount);
		UInt32 outValue = 0;
		if ((mediaFile->writeAudioData(0, buffer) != 0) || (mediaFile->completeWriting(&outValue) != 0))
			std::abort();
	}

	CFileX written = sFile(path);
	CFileMediaInfo readBack(nullptr);
	CMediaFileMetadata readMetadata;
	if (!CMediaFileRegistry::canIDFile(written, readBack, readMetadata) || (readBack.getFileTypeID() != fileType) ||
	    (readBack.getAudioTrackMediaInfoAtIndex(0)->getDuration().getSampleCount() != kFrameCount))
		std::abort();
	(void)written.remove();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sStartMediaFiles();
	CWAVEMediaFileSettings settings(sFuzzData(bytes, size));
	(void)settings.getExtension().getLength();
	CData stored = settings.getData();
	CWAVEMediaFileSettings again(stored);
	if ((stored.getLength() < 12) || (stored.getBytes()[0] != CWAVEMediaFileSettings::kCurrentVersion) ||
	    !sEqual(settings, again) || !(again.getData() == stored))
		std::abort();

	OSType fileType = ((size % 2) == 0) ? CWAVEMediaFile::kFileTypeWAVE : CWAVEMediaFile::kFileTypeBroadcastWAVE;
	sWriteAndReadBack(stored, fileType, kSourceChannels[(size / 2) % std::size(kSourceChannels)]);
	return 0;
}
