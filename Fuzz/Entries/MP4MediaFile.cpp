// MPEG-4 audio files through the path the importer and the file reader take:
// the bytes as a file, identified by the MPEG-4 reader (the atom tree, the
// sound tracks' sample entries and codec boxes, the sample tables, the tags),
// then opened as the reading media file, whose packet tables feed the
// converter, decoded sequentially and from positions. Every value of the
// file information and its tracks is asked, the cover art included.
#include "AudioCodecRegistrations.h"
#include "CArchiveDocument.h"
#include "CAudioData.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMP4MediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CURLX.h"
#include "FuzzSupport.h"
#include "ID3MetadataItems.h"
#include "MP4MetadataItems.h"
#include "PlatformAudioCodecRegistrations.h"

#include <memory>

namespace {

// Decoding stops after this many buffers: tables may declare hours of audio
// in a few bytes, and every buffer past the data is the same end.
constexpr UInt32 kMaximumReads = 256;

void sStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterID3MetadataItems();
		sRegisterMPEG4MetadataItems();
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

void sDecode(CMediaFile& mediaFile, UInt32 trackIndex) {
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile.getDecodingAudioTrackMediaInfos(trackIndex);
	if (formats.getCount() == 0)
		return;
	CAudioTrackMediaInfo format(nullptr);
	format = *formats.getAt(0);
	mediaFile.setDecodingAudioTrackMediaInfo(trackIndex, format);
	CAudioData buffer(4099);
	UInt32 reads = 0;
	while ((reads++ < kMaximumReads) && (mediaFile.readAudioData(trackIndex, buffer, kMediaReadRequestNext) == 0))
		(void)buffer.getUsedByteCount();
	// From positions: the start, the middle, past the end.
	UInt64 frames =
	    mediaFile.getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex)->getDuration().getSampleCount();
	for (UInt64 frame : {UInt64(0), frames / 2, frames + 10}) {
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, format.getSampleRate(true));
		SMediaReadRequest request{SMediaReadRequest::kModeFromPosition, &position};
		(void)mediaFile.readAudioData(trackIndex, buffer, request);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sStartMediaFiles();
	std::string path = sFuzzWriteFile("file.m4a", bytes, size);
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	CFileMediaInfo fileMediaInfo(nullptr);
	CMediaFileMetadata metadata;
	if (!CMP4MediaFile::identify(file, fileMediaInfo, metadata))
		return 0;

	CArchiveDocument document;
	sFuzzWalk(fileMediaInfo.getInfo(document));
	(void)CMP4CoverArtMetadataItem().getValueString(fileMediaInfo, false);
	(void)CMP4CoverArtMetadataItem::getCoverArt(fileMediaInfo).getImage().getLength();
	std::unique_ptr<CMediaFile> mediaFile(CMP4MediaFile::createReadMediaFile(file, fileMediaInfo));
	if (mediaFile && (mediaFile->prepareForRead() == 0))
		for (UInt32 i = 0; i < fileMediaInfo.getAudioTrackMediaInfoCount(); i++)
			sDecode(*mediaFile, i);
	return 0;
}
