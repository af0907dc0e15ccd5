// The file settings records of the media file types and the codec settings
// records of the encoders that have no entry of their own, which come from
// presets and session documents. The first byte picks the record (the table
// below, taken modulo its size); the rest is the record. It is read, stored
// again and read back: the record read back must equal the one read, and
// store as the same bytes. Then it is used as the program uses it, none of
// which encodes anything: its extension must be a usable name part, the
// write type's extensions must be that one extension, the settings procs
// must store the record in the modes that store (and leave it alone in the
// mode that does nothing), a compression preset must survive its own
// round trip, and the bit-rate menus are built for the record's mode.
#include "AACAppleLosslessEncodingSettings.h"
#include "CAACLCAudioCodecEncodingSettings.h"
#include "CAACLDAudioCodecEncodingSettings.h"
#include "CAIFFMediaFile.h"
#include "CAIFFMediaFileSettings.h"
#include "CAMR_NBMediaFileSettings.h"
#include "CAUMediaFile.h"
#include "CAUMediaFileSettings.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CFLACAudioCodec.h"
#include "CFLACAudioCodecEncodingSettings.h"
#include "CFLACMediaFile.h"
#include "CFLACMediaFileSettings.h"
#include "CFileMediaInfo.h"
#include "CMP3MediaFile.h"
#include "CMP3MediaFileSettings.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "CMediaInfoBitrateInfo.h"
#include "COggMediaFile.h"
#include "COggMediaFileSettings.h"
#include "CQuicktimeMediaFileSettings.h"
#include "CSD2MediaFile.h"
#include "CSD2MediaFileSettings.h"
#include "CVorbisAudioCodec.h"
#include "CVorbisAudioCodecEncodingSettings.h"
#include "FuzzSupport.h"
#include "SMediaFileExtension.h"

#include <cstdlib>
#include <iterator>

namespace {

// The selector byte of each record (the seeds use these values).
enum ERecord : std::uint8_t {
	kRecordAU,
	kRecordSD2,
	kRecordAMR_NB,
	kRecordQuicktime,
	kRecordAIFF,
	kRecordFLACFile,
	kRecordOgg,
	kRecordMP3,
	kRecordFLACCodec,
	kRecordVorbis,
	kRecordAACLowComplexity,
	kRecordAACLowDelay,
	kRecordCount,
};

constexpr OSType kCodecIDAACLowComplexity = sFourCharCode("mp4a");
constexpr OSType kCodecIDAACLowDelay = sFourCharCode("aacl");
// Rates the AAC menus list, and one they do not.
constexpr Float32 kAACSampleRates[] = {8000, 16000, 22050, 32000, 44100, 7000};
// The bit-rate control modes, and one on each side of them.
constexpr SInt32 kAACBitrateControlModes[] = {-1, 0, 1, 2, 3, 4};

// Equality of records that have no operator of their own.
bool sEqual(const CExtensionChoiceMediaFileSettings& first, const CExtensionChoiceMediaFileSettings& second) {
	return (first.mExtensionChoice == second.mExtensionChoice) && (first.mCustomExtension == second.mCustomExtension);
}

bool sEqual(const CQuicktimeMediaFileSettings& first, const CQuicktimeMediaFileSettings& second) {
	return (first.mInternetStreamingOption == second.mInternetStreamingOption) &&
	       (first.mExtensionChoice == second.mExtensionChoice) && (first.mCustomExtension == second.mCustomExtension);
}

bool sEqual(const CAIFFMediaFileSettings& first, const CAIFFMediaFileSettings& second) {
	return (first.getExtensionChoice() == second.getExtensionChoice()) &&
	       (first.getID3TagVersion() == second.getID3TagVersion()) &&
	       (first.getCustomExtension() == second.getCustomExtension());
}

bool sEqual(const CFLACMediaFileSettings& first, const CFLACMediaFileSettings& second) {
	return (first.mExtensionChoice == second.mExtensionChoice) && (first.mCustomExtension == second.mCustomExtension);
}

bool sEqual(const COggMediaFileSettings& first, const COggMediaFileSettings& second) {
	return (first.mExtensionChoice == second.mExtensionChoice) && (first.mCustomExtension == second.mCustomExtension);
}

bool sEqual(const CMP3MediaFileSettings& first, const CMP3MediaFileSettings& second) {
	return first == second;
}

bool sEqual(const CFLACAudioCodecEncodingSettings& first, const CFLACAudioCodecEncodingSettings& second) {
	return first == second;
}

bool sEqual(const CVorbisAudioCodecEncodingSettings& first, const CVorbisAudioCodecEncodingSettings& second) {
	return first == second;
}

bool sEqual(const CAACAudioCodecEncodingSettings& first, const CAACAudioCodecEncodingSettings& second) {
	return first == second;
}

// The record stored, read back and stored again: what it reads back must be
// what was read, and store as the same bytes. Returns the stored bytes.
template <typename TRecord>
CData sStoreAndReadBack(const TRecord& record) {
	CData stored = record.getData();
	TRecord again(stored);
	if (!sEqual(record, again) || !(again.getData() == stored))
		std::abort();
	return stored;
}

// The extension the record gives must be one name part.
template <typename TRecord>
void sCheckExtension(const TRecord& record) {
	if (!SMediaFileExtension::isUsable(record.getExtension()))
		std::abort();
}

// The write type's extensions for a destination with the record: exactly
// the record's own extension.
void sCheckWriteExtensions(OSType fileType, const CData& stored, const CString& expected) {
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(fileType);
	if (writeInfo == nullptr)
		std::abort();
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(fileType);
	destination.setFileSettings(stored);
	TNArray<CString> extensions = writeInfo->getWriteExtensions(destination);
	if ((extensions.getCount() != 1) || !(extensions.getAt(0) == expected))
		std::abort();
}

// A file type's settings proc with the record as the destination's file
// settings: the storing modes (0, and 2, which has no dialog here) must leave
// the stored record.
void sRunFileSettingsUI(CMediaFileSettingsUIProc proc, const CData& data, const CData& stored) {
	for (UInt32 mode :
	     {CAudioCodecEncodingSettings::kSettingsUIModeStore, CAudioCodecEncodingSettings::kSettingsUIModeDialog}) {
		CFileMediaInfo destination(nullptr);
		destination.setFileSettings(data);
		proc(SMediaFileSettingsUIInfo{&destination}, mode);
		if (!(destination.getFileSettings() == stored))
			std::abort();
	}
}

// A codec's settings proc with the record as the track's codec settings: the
// storing modes must leave the stored record, mode 1 the record as it was.
void sRunCodecSettingsUI(CAudioCodecEncodingSettings::SettingsUIProc proc, OSType codecID, const CData& data,
                         const CData& stored) {
	for (UInt32 mode :
	     {CAudioCodecEncodingSettings::kSettingsUIModeStore, CAudioCodecEncodingSettings::kSettingsUIModeNone,
	      CAudioCodecEncodingSettings::kSettingsUIModeDialog}) {
		CFileMediaInfo destination(nullptr);
		CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
		track.setCodecTypeID(codecID);
		track.setCodecSettings(data);
		proc(SAudioCodecSettingsUIInfo{&destination, &track}, mode);
		const CData& expected = (mode == CAudioCodecEncodingSettings::kSettingsUIModeNone) ? data : stored;
		if (!(track.getCodecSettings() == expected))
			std::abort();
	}
}

// A file type's record with its extension choice: read, stored and read
// back, its extension usable and the one the write type (when registered)
// offers, and its settings proc (when it has one) run in every mode.
template <typename TRecord>
void sExtensionChoiceRecord(const CData& data, OSType fileType, CMediaFileSettingsUIProc proc) {
	TRecord record(data);
	sCheckExtension(record);
	CData stored = sStoreAndReadBack(record);
	if (fileType != 0) {
		CString extension = record.getExtension();
		sCheckWriteExtensions(fileType, stored, extension);
	}
	if (proc != nullptr)
		sRunFileSettingsUI(proc, data, stored);
}

void sAU(const CData& data) {
	sExtensionChoiceRecord<CAUMediaFileSettings>(data, CAUMediaFile::kFileType, runAUMediaFileUI);
}

void sSD2(const CData& data) {
	sExtensionChoiceRecord<CSD2MediaFileSettings>(data, CSD2MediaFile::kFileType, runSD2MediaFileUI);
}

// No AMR write type is registered: only its record and proc.
void sAMR_NB(const CData& data) {
	sExtensionChoiceRecord<CAMR_NBMediaFileSettings>(data, 0, runAMR_NBMediaFileUI);
}

void sQuicktime(const CData& data) {
	CQuicktimeMediaFileSettings record(data);
	CData stored = sStoreAndReadBack(record);
	sRunFileSettingsUI(runQuicktimeMediaFileUI, data, stored);
}

// The AIFF settings proc belongs to the interface: the record and the write
// type's extensions only.
void sAIFF(const CData& data) {
	sExtensionChoiceRecord<CAIFFMediaFileSettings>(data, CAIFFMediaFile::kFileTypeAIFF, nullptr);
}

void sFLACFile(const CData& data) {
	sExtensionChoiceRecord<CFLACMediaFileSettings>(data, CFLACMediaFile::kFileType, runFLACMediaFileUI);
}

void sOgg(const CData& data) {
	sExtensionChoiceRecord<COggMediaFileSettings>(data, COggMediaFile::kFileType, runOggMediaFileUI);
}

void sMP3(const CData& data) {
	sExtensionChoiceRecord<CMP3MediaFileSettings>(data, CMP3MediaFile::kFileTypeMP3, runMP3MediaFileUI);
}

void sFLACCodec(const CData& data) {
	CFLACAudioCodecEncodingSettings record(data);
	CData stored = sStoreAndReadBack(record);
	if (stored.getLength() != CFLACAudioCodecEncodingSettings::kDataSize)
		std::abort();
	sRunCodecSettingsUI(runFLACAudioCodecUI, CFLACAudioCodec::kCodecID, data, stored);

	// The dialog's compression level: the preset read (one the table does
	// not have changes nothing).
	CFLACAudioCodecEncodingSettings preset(stored);
	preset.setCompressionLevel(record.mPreset);
	if (((record.mPreset < 0) || (record.mPreset > CFLACAudioCodecEncodingSettings::kMaximumPreset)) &&
	    !(preset == record))
		std::abort();
	(void)sStoreAndReadBack(preset);
}

void sVorbis(const CData& data) {
	CVorbisAudioCodecEncodingSettings record(data);
	CData stored = sStoreAndReadBack(record);
	sRunCodecSettingsUI(runVorbisAudioCodecUI, CVorbisAudioCodec::kCodecID, data, stored);
}

// Every entry of a bit-rate menu has its text.
void sCheckBitRateInfos(const TPtrArray<const CMediaInfoBitrateInfo*>& infos) {
	for (UInt32 i = 0; i < infos.getCount(); i++)
		if (infos.getAt(i)->getLabel().getLength() == 0)
			std::abort();
}

template <typename TRecord>
void sAAC(const CData& data, OSType codecID) {
	TRecord record(data);
	CData stored = sStoreAndReadBack(record);
	sRunCodecSettingsUI(runAACAudioCodecUI, codecID, data, stored);

	// The menus of the dialog: for the record's mode and for every mode.
	CAudioTrackMediaInfo track(nullptr);
	for (Float32 sampleRate : kAACSampleRates) {
		track.setSampleRate(sampleRate);
		sCheckBitRateInfos(TRecord::getBitRateInfos(track, record.mBitrateControlMode));
		for (SInt32 mode : kAACBitrateControlModes)
			sCheckBitRateInfos(TRecord::getBitRateInfos(track, mode));
	}
}

void sAACLowComplexity(const CData& data) {
	sAAC<CAACLCAudioCodecEncodingSettings>(data, kCodecIDAACLowComplexity);
}

void sAACLowDelay(const CData& data) {
	sAAC<CAACLDAudioCodecEncodingSettings>(data, kCodecIDAACLowDelay);
}

struct SRecordCase {
	ERecord mRecord;
	void (*mProc)(const CData& data);
};

// In selector order.
constexpr SRecordCase kRecordCases[] = {
    {kRecordAU, sAU},
    {kRecordSD2, sSD2},
    {kRecordAMR_NB, sAMR_NB},
    {kRecordQuicktime, sQuicktime},
    {kRecordAIFF, sAIFF},
    {kRecordFLACFile, sFLACFile},
    {kRecordOgg, sOgg},
    {kRecordMP3, sMP3},
    {kRecordFLACCodec, sFLACCodec},
    {kRecordVorbis, sVorbis},
    {kRecordAACLowComplexity, sAACLowComplexity},
    {kRecordAACLowDelay, sAACLowDelay},
};
static_assert(std::size(kRecordCases) == kRecordCount);

constexpr bool sIsInSelectorOrder() {
	for (size_t index = 0; index < std::size(kRecordCases); index++)
		if (kRecordCases[index].mRecord != index)
			return false;
	return true;
}
static_assert(sIsInSelectorOrder());

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sFuzzStartMediaFiles();
	if (size == 0)
		return 0;
	kRecordCases[bytes[0] % kRecordCount].mProc(sFuzzData(bytes + 1, size - 1));
	return 0;
}
