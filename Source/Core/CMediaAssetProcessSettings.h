// CMediaAssetProcessSettings: everything one processing run needs: the
// destination format, folder and naming of the outputs, which part of each
// source is exported (all of it, one portion, its regions or its loops),
// normalising, split or interleaved outputs, metadata, dithering, a forced
// sample rate, the extension of the audio for plug-in tails, an application
// that opens the outputs, and the chain of audio plug-ins.
//
// A plain value record: the batch processor reads its fields directly; a copy
// is deep (plug-ins are duplicated), and equality compares field by field.
// The session keeps one in its document, presets keep named copies, and the
// preferences keep the last settings; all of them through the dictionary form
// below.
//
// Dictionary form, written in this order:
//   "fileMediaInfo"                   dictionary (CFileMediaInfo)
//   "destinationOption"               UInt16
//   "destinationBookmarkData"         data: bookmark record of the folder
//                                     (empty when there is none)
//   "retainStructureEnabled"          bool
//   "limitFilenameLengthEnabled"      bool
//   "namingOption"                    UInt16
//   "openWithEnabled"                 bool
//   "openWithApplication"             string: the application's name (last
//                                     path component); only when one is set
//   "exportPortionOption"             UInt16
//   "exportSpecifiedPortionSettings"  dictionary (CExportSpecifiedPortionSettings)
//   "exportRegionsSettings"           dictionary (CExportRegionsSettings)
//   "exportLoopsSettings"             dictionary (CExportLoopsSettings)
//   "normalizeEnabled"                bool
//   "normalizeSettings"               dictionary (CNormalizeSettings)
//   "splitAudioFileOption"            UInt16
//   "metadataSource"                  dictionary (CMetadataSource)
//   "metadataOptions"                 UInt32
//   "retainVideoTracks"               bool
//   "ditheringOption"                 UInt32
//   "forceSampleRateEnabled"          bool
//   "forceSampleRateOption"           UInt16
//   "forceSampleRateSampleRate"       Float32
//   "extendAudioForTails"             bool
//   "extendAudioForTailsSettings"     dictionary (CExtendAudioForTailsSettings)
//   "audioPipeline"                   dictionary (CAudioPluginPipeline); only
//                                     when there is a plug-in
// Older documents kept the destination as alias data under "destination" and
// the metadata source under "metadata"; both are still read.
#pragma once

#include "CArchiveDocument.h"
#include "CAudioPluginPipeline.h"
#include "CDictionaryX.h"
#include "CExportLoopsSettings.h"
#include "CExportRegionsSettings.h"
#include "CExportSpecifiedPortionSettings.h"
#include "CExtendAudioForTailsSettings.h"
#include "CFileMediaInfo.h"
#include "CFolderX.h"
#include "CMetadataSource.h"
#include "CNormalizeSettings.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CMediaAssetProcessSettings {
public:
	// mDestFolderOption.
	static constexpr SInt32 kDestFolderOptionSourceFolder = 0;
	static constexpr SInt32 kDestFolderOptionDestFolder = 1;
	// mNamingOption: the built-in options; from kNamingOptionFirstUser on, the
	// naming option (value - 4) of the naming options registry.
	static constexpr SInt32 kNamingOptionChangeExtension = 1;
	static constexpr SInt32 kNamingOptionAddExtension = 2;
	static constexpr SInt32 kNamingOptionNoChange = 3;
	static constexpr SInt32 kNamingOptionFirstUser = 4;
	// mExportPortionOption.
	static constexpr SInt32 kExportPortionEntireContent = 0;
	static constexpr SInt32 kExportPortionSpecifiedPortion = 1;
	static constexpr SInt32 kExportPortionRegions = 2;
	static constexpr SInt32 kExportPortionLoops = 3;
	// mSplitAudioFileOption.
	static constexpr SInt32 kSplitAudioFileInterleaved = 0;
	static constexpr SInt32 kSplitAudioFileSplit = 1;
	static constexpr SInt32 kSplitAudioFileAsSource = 2;
	// mMetadataOptions as the settings interface stores it.
	static constexpr UInt32 kMetadataOptionsProduce = 3;
	// mDitheringOption: 0 or one of the POW-r types.
	static constexpr SInt32 kDitheringNone = 0;
	static constexpr SInt32 kDitheringPOWr1 = SInt32(sFourCharCode("POW1"));
	static constexpr SInt32 kDitheringPOWr2 = SInt32(sFourCharCode("POW2"));
	static constexpr SInt32 kDitheringPOWr3 = SInt32(sFourCharCode("POW3"));
	// mForceSampleRateOption: where the forced rate applies.
	static constexpr SInt32 kForceSampleRatePreSRC = 0;
	static constexpr SInt32 kForceSampleRatePostSRC = 1;

	// The description kinds of getDescription.
	enum : UInt32 {
		kDescriptionDestination = 0,
		kDescriptionStructure = 1,
		kDescriptionNaming = 2,
		kDescriptionFilenameLength = 3,
		kDescriptionOpenWith = 4,
		kDescriptionExportPortion = 5,
		kDescriptionAudio = 6,
		kDescriptionNormalize = 7,
		kDescriptionVideo = 8,
		kDescriptionDithering = 9,
		kDescriptionForceSampleRate = 10,
		kDescriptionPlugins = 11,
		kDescriptionMetadata = 12,
	};

	// The defaults of the fields below; the destination is the Desktop
	// folder and the open-with application the registry's first one (none
	// when the registry is empty).
	CMediaAssetProcessSettings();
	// Reads the dictionary form; never fails: a missing value or one of
	// another kind gives its default, the destination stays empty when it
	// cannot be resolved or no longer exists, and unknown plug-ins arrive as
	// placeholders that keep their family type, name and settings. An
	// open-with application that is not registered any more selects none and
	// turns opening off.
	explicit CMediaAssetProcessSettings(const CDictionaryX& dictionary);
	CMediaAssetProcessSettings(const CMediaAssetProcessSettings& other);
	virtual ~CMediaAssetProcessSettings();

	// Member-wise: deep copies, the open-with pointer as it is, duplicates of
	// the plug-ins. Nothing for itself.
	CMediaAssetProcessSettings& operator=(const CMediaAssetProcessSettings& other);
	// Every field (texts case-sensitive, levels and rates exactly, a NaN never
	// equal; destination folders by URL, two empty ones equal; plug-ins by
	// family type and name, not by their settings). Two open-with
	// applications agree when neither is set or installed, or when both are
	// installed and equal.
	bool operator==(const CMediaAssetProcessSettings& other) const;
	bool operator!=(const CMediaAssetProcessSettings& other) const { return !(*this == other); }

	// The dictionary form. The outer dictionary comes from the document (one
	// of the archive it writes, else a new one in memory), as do those of the
	// file media information and the metadata source; the other records'
	// dictionaries are in memory.
	CDictionaryX toDictionary(const CArchiveDocument& document) const;

	// One line about one aspect (kDescription...), for the settings summary;
	// the empty text for another kind.
	CString getDescription(UInt32 kind) const;

	// The destination format: file type and settings, and in audio track 0
	// codec, codec settings, bit depth, sample rate, channels and data flags
	// (0 in depth, rate or channels keeps the source's).
	CFileMediaInfo mFileMediaInfo{nullptr};
	SInt32 mDestFolderOption = kDestFolderOptionDestFolder;
	// Empty (no URL) when a stored destination could not be found.
	CFolderX mDestFolder;
	// With option 1, rebuild the sources' folder structure in the folder.
	bool mRetainStructure = false;
	// Output names of at most 31 characters, else 255.
	bool mLimitFilenameLength = false;
	SInt32 mNamingOption = kNamingOptionChangeExtension;
	bool mOpenWithEnabled = false;
	// Held by the open-with registry, which keeps it until exit; null for
	// none.
	CFolderX* mOpenWithApp = nullptr;
	SInt32 mExportPortionOption = kExportPortionEntireContent;
	CExportSpecifiedPortionSettings mExportSpecifiedPortionSettings;
	CExportRegionsSettings mExportRegionsSettings;
	CExportLoopsSettings mExportLoopsSettings;
	bool mNormalizeEnabled = false;
	CNormalizeSettings mNormalizeSettings;
	SInt32 mSplitAudioFileOption = kSplitAudioFileAsSource;
	// Per metadata item, where the value written into the outputs comes from.
	CMetadataSource mMetadataSource;
	UInt32 mMetadataOptions = kMetadataOptionsProduce;
	bool mRetainVideoTracks = false;
	SInt32 mDitheringOption = kDitheringNone;
	bool mForceSampleRateEnabled = false;
	SInt32 mForceSampleRateOption = kForceSampleRatePreSRC;
	// Hz, or a rate code of CAudioTrackMediaInfo::calculateSampleRate.
	Float32 mForceSampleRateSampleRate = 44100.0f;
	bool mExtendAudioForTails = true;
	CExtendAudioForTailsSettings mExtendAudioForTailsSettings;
	CAudioPluginPipeline mAudioPipeline;
};
