/*
 * Turns a processing-settings record to and from its dictionary form, copies and compares it, and
 * gives one-line descriptions of its aspects for a settings summary. The dictionary constructor
 * reads each key with a default. It resolves the stored destination through sResolveFolder, from
 * bookmark data first and legacy alias data otherwise. It then matches the stored open-with name
 * against the registry through sFindOpenWithApplication. toDictionary writes the same keys back,
 * storing the destination only as bookmark data. operator= and operator== list every field by
 * hand, so a new field must be added to both and to the two dictionary methods.
 */
#include "CMediaAssetProcessSettings.h"

#include "BookmarkData.h"
#include "CAudioTrackMediaInfo.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CNamingOptionsRegistry.h"
#include "COpenWithApplicationsRegistry.h"
#include "CURLX.h"

#include <optional>

namespace {

// Each key is written by toDictionary and read by the dictionary constructor under the same text,
// so changing one loses stored values; kDestinationKey and kMetadataKey are only read, for older
// documents.
const CString kFileMediaInfoKey("fileMediaInfo");
const CString kDestinationOptionKey("destinationOption");
const CString kDestinationBookmarkDataKey("destinationBookmarkData");
const CString kDestinationKey("destination");
const CString kRetainStructureEnabledKey("retainStructureEnabled");
const CString kLimitFilenameLengthEnabledKey("limitFilenameLengthEnabled");
const CString kNamingOptionKey("namingOption");
const CString kOpenWithEnabledKey("openWithEnabled");
const CString kOpenWithApplicationKey("openWithApplication");
const CString kExportPortionOptionKey("exportPortionOption");
const CString kExportSpecifiedPortionSettingsKey("exportSpecifiedPortionSettings");
const CString kExportRegionsSettingsKey("exportRegionsSettings");
const CString kExportLoopsSettingsKey("exportLoopsSettings");
const CString kNormalizeEnabledKey("normalizeEnabled");
const CString kNormalizeSettingsKey("normalizeSettings");
const CString kSplitAudioFileOptionKey("splitAudioFileOption");
const CString kMetadataSourceKey("metadataSource");
const CString kMetadataKey("metadata");
const CString kMetadataOptionsKey("metadataOptions");
const CString kRetainVideoTracksKey("retainVideoTracks");
const CString kDitheringOptionKey("ditheringOption");
const CString kForceSampleRateEnabledKey("forceSampleRateEnabled");
const CString kForceSampleRateOptionKey("forceSampleRateOption");
const CString kForceSampleRateSampleRateKey("forceSampleRateSampleRate");
const CString kExtendAudioForTailsKey("extendAudioForTails");
const CString kExtendAudioForTailsSettingsKey("extendAudioForTailsSettings");
const CString kAudioPipelineKey("audioPipeline");

// Used to match a stored open-with application name against the registered ones.
constexpr UInt32 kTextCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

// The length limits of output names.
constexpr UInt32 kLimitedFilenameLength = 31;
// Both lengths feed only the kDescriptionFilenameLength text here.
constexpr UInt32 kFilenameLength = 255;

// The marker for no destination: a folder built on a null URL, which sIsEmpty recognises by its
// null URL reference.
CFolderX sEmptyFolder() {
	return CFolderX(CURLX(static_cast<const Platform::URL*>(nullptr)));
}

bool sIsEmpty(const CFolderX& folder) {
	return folder.getURL().getCFURLRef() == nullptr;
}

// The checks run in order, so exists() is never asked of an empty folder or of one whose path is
// unknown.
bool sFolderExists(const CFolderX& folder) {
	return !sIsEmpty(folder) && !folder.getURL().isUnknownPath() && folder.exists();
}

// Two empty folders count as equal; in every other case CFolderX's own comparison decides.
bool sFoldersAreEqual(const CFolderX& folder1, const CFolderX& folder2) {
	return (sIsEmpty(folder1) && sIsEmpty(folder2)) || (folder1 == folder2);
}

// The folder that stored reference data names, or nothing: the data is
// empty, does not resolve, or names a folder that is gone.
std::optional<CFolderX> sResolveFolder(const CData& data, bool isBookmark) {
	// Empty data returns before any resolver is called, so an absent key costs nothing and logs
	// nothing.
	if (data.getLength() == 0)
		return std::nullopt;
	// The resolver reports failure through error; any non-zero value means the URL is not used.
	UInt64 error = 0;
	CURLX url = isBookmark ? CURLX::getFilesystemURLFromBookmarkData(data, false, &error)
	                       : CURLX::getFilesystemURLFromAliasData(data, false, &error);
	if (error != 0) {
		// A folder that is gone is an everyday outcome; data that is not a
		// reference of ours (or is damaged) is worth a line.
		if (sGetErrorCode(error) != UInt32(Platform::kBookmarkItemNotFoundError))
			sLogWarning(CString("CMediaAssetProcessSettings - the stored destination folder cannot be resolved (") +
			            sGetErrorDescription(error) + CString("); no destination folder"));
		// On any resolution error the caller keeps its empty folder.
		return std::nullopt;
	}
	CFolderX folder(url);
	// Data that resolves to a folder that no longer exists is treated like unresolvable data, with
	// no log line.
	if (!folder.exists())
		return std::nullopt;

	return folder;
}

// The registered application whose name equals the stored one; the last such
// one when several do.
CFolderX* sFindOpenWithApplication(const CString& name) {
	// Counting down from the count and using index i - 1 visits, for a count of 3, indices 2, 1,
	// 0. With a count of 0 the loop never runs, and the unsigned index never wraps.
	for (UInt32 i = COpenWithApplicationsRegistry::getOpenWithApplicationCount(); i > 0; i--) {
		CFolderX* application = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(i - 1);
		if (application->getName().equals(name, kTextCompareFlags))
			return application;
	}

	return nullptr;
}

// A null pointer and an application the registry reports as missing are treated alike as absent,
// so a null on one side and an uninstalled application on the other agree.
bool sOpenWithApplicationsAgree(const CFolderX* application1, const CFolderX* application2) {
	bool exists1 = (application1 != nullptr) && COpenWithApplicationsRegistry::applicationExists(*application1);
	bool exists2 = (application2 != nullptr) && COpenWithApplicationsRegistry::applicationExists(*application2);
	if (!exists1 && !exists2)
		return true;

	return exists1 && exists2 && (*application1 == *application2);
}

} // namespace

// Only the open-with application needs the registry; every other field takes the default given at
// its declaration.
CMediaAssetProcessSettings::CMediaAssetProcessSettings()
    : mOpenWithApp(COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(0)) {}

// The sub-records are built straight from their sub-dictionaries, and mDestFolder starts empty
// until the body resolves a stored folder. The metadata source comes from the legacy "metadata"
// key only when "metadataSource" is absent, so a dictionary with both keys uses the newer one.
CMediaAssetProcessSettings::CMediaAssetProcessSettings(const CDictionaryX& dictionary)
    : mFileMediaInfo(nullptr, dictionary.getDictionary(kFileMediaInfoKey), false), mDestFolder(sEmptyFolder()),
      mExportSpecifiedPortionSettings(dictionary.getDictionary(kExportSpecifiedPortionSettingsKey)),
      mExportRegionsSettings(dictionary.getDictionary(kExportRegionsSettingsKey)),
      mExportLoopsSettings(dictionary.getDictionary(kExportLoopsSettingsKey)),
      mNormalizeSettings(dictionary.getDictionary(kNormalizeSettingsKey)),
      mMetadataSource(dictionary.containsKey(kMetadataSourceKey) ? dictionary.getDictionary(kMetadataSourceKey)
                                                                 : dictionary.getDictionary(kMetadataKey)),
      mExtendAudioForTailsSettings(dictionary.getDictionary(kExtendAudioForTailsSettingsKey)),
      mAudioPipeline(dictionary.getDictionary(kAudioPipelineKey)) {
	// The destination format is always interleaved; the split option says
	// whether outputs are split.
	if (mFileMediaInfo.getAudioTrackMediaInfoCount() > 0)
		mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setDataIsInterleaved(true);

	// The default 1 is kDestFolderOptionDestFolder; the stored number is not checked against the
	// known options.
	mDestFolderOption = dictionary.getUInt16(kDestinationOptionKey, 1);
	CData bookmarkData = dictionary.getData(kDestinationBookmarkDataKey);
	// Bookmark data wins whenever it is non-empty, and then the alias data is never tried, even if
	// the bookmark fails to resolve.
	std::optional<CFolderX> destination = (bookmarkData.getLength() > 0)
	                                          ? sResolveFolder(bookmarkData, true)
	                                          : sResolveFolder(dictionary.getData(kDestinationKey), false);
	// With nothing resolved, mDestFolder keeps the empty folder from the initializer list.
	if (destination.has_value())
		mDestFolder = *destination;

	mRetainStructure = dictionary.getBool(kRetainStructureEnabledKey, false);
	mLimitFilenameLength = dictionary.getBool(kLimitFilenameLengthEnabledKey, false);
	// The default 1 is kNamingOptionChangeExtension.
	mNamingOption = dictionary.getUInt16(kNamingOptionKey, 1);

	// An empty registry turns opening off whatever was stored, so an enabled flag is never left
	// with no application to use.
	mOpenWithEnabled = dictionary.getBool(kOpenWithEnabledKey, false) &&
	                   (COpenWithApplicationsRegistry::getOpenWithApplicationCount() > 0);
	CString openWithApplication = dictionary.getString(kOpenWithApplicationKey);
	// An empty name takes the registry's first application; opening was already turned off above
	// if the registry is empty.
	if (openWithApplication.getLength() == 0)
		mOpenWithApp = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(0);
	else {
		// Not another application in its place: the outputs would open in a
		// program the user did not choose.
		mOpenWithApp = sFindOpenWithApplication(openWithApplication);
		if (mOpenWithApp == nullptr)
			mOpenWithEnabled = false;
	}

	// The defaults of this and the following fields repeat the in-class defaults, so a missing key
	// reads as a default-constructed record would.
	mExportPortionOption = dictionary.getUInt16(kExportPortionOptionKey, 0);
	mNormalizeEnabled = dictionary.getBool(kNormalizeEnabledKey, false);
	// The default 2 is kSplitAudioFileAsSource.
	mSplitAudioFileOption = dictionary.getUInt16(kSplitAudioFileOptionKey, 2);
	mMetadataOptions = dictionary.getUInt32(kMetadataOptionsKey, kMetadataOptionsProduce);
	mRetainVideoTracks = dictionary.getBool(kRetainVideoTracksKey, false);
	// Read as UInt32 and cast back, which mirrors the UInt32 write in toDictionary, so the
	// four-character-code dithering values survive a round trip.
	mDitheringOption = SInt32(dictionary.getUInt32(kDitheringOptionKey, 0));
	mForceSampleRateEnabled = dictionary.getBool(kForceSampleRateEnabledKey, false);
	mForceSampleRateOption = dictionary.getUInt16(kForceSampleRateOptionKey, 0);
	mForceSampleRateSampleRate = dictionary.getFloat32(kForceSampleRateSampleRateKey, 44100.0f);
	// Unlike the other flags, a missing value turns tail extension on.
	mExtendAudioForTails = dictionary.getBool(kExtendAudioForTailsKey, true);
}

// Members are first default-built, mDestFolder from other's, and then overwritten by operator=; a
// field missing from operator= would therefore keep its default in every copy.
CMediaAssetProcessSettings::CMediaAssetProcessSettings(const CMediaAssetProcessSettings& other)
    : mDestFolder(other.mDestFolder) {
	*this = other;
}

CMediaAssetProcessSettings::~CMediaAssetProcessSettings() = default;

CMediaAssetProcessSettings& CMediaAssetProcessSettings::operator=(const CMediaAssetProcessSettings& other) {
	// Assigning a record to itself returns at once without touching any field.
	if (this == &other)
		return *this;
	mFileMediaInfo = other.mFileMediaInfo;
	mDestFolderOption = other.mDestFolderOption;
	mDestFolder = other.mDestFolder;
	mRetainStructure = other.mRetainStructure;
	mLimitFilenameLength = other.mLimitFilenameLength;
	mNamingOption = other.mNamingOption;
	mOpenWithEnabled = other.mOpenWithEnabled;
	mOpenWithApp = other.mOpenWithApp;
	mExportPortionOption = other.mExportPortionOption;
	mExportSpecifiedPortionSettings = other.mExportSpecifiedPortionSettings;
	mExportRegionsSettings = other.mExportRegionsSettings;
	mExportLoopsSettings = other.mExportLoopsSettings;
	mNormalizeEnabled = other.mNormalizeEnabled;
	mNormalizeSettings = other.mNormalizeSettings;
	mSplitAudioFileOption = other.mSplitAudioFileOption;
	mMetadataSource = other.mMetadataSource;
	mMetadataOptions = other.mMetadataOptions;
	mRetainVideoTracks = other.mRetainVideoTracks;
	mDitheringOption = other.mDitheringOption;
	mForceSampleRateEnabled = other.mForceSampleRateEnabled;
	mForceSampleRateOption = other.mForceSampleRateOption;
	mForceSampleRateSampleRate = other.mForceSampleRateSampleRate;
	mExtendAudioForTails = other.mExtendAudioForTails;
	mExtendAudioForTailsSettings = other.mExtendAudioForTailsSettings;
	mAudioPipeline = other.mAudioPipeline;

	return *this;
}

// File media information and metadata source use isEqual, folders use sFoldersAreEqual and the
// open-with application uses sOpenWithApplicationsAgree. Every other field uses its own
// operator==, and the first difference stops the comparison.
bool CMediaAssetProcessSettings::operator==(const CMediaAssetProcessSettings& other) const {
	return mFileMediaInfo.isEqual(other.mFileMediaInfo) && (mDestFolderOption == other.mDestFolderOption) &&
	       sFoldersAreEqual(mDestFolder, other.mDestFolder) && (mRetainStructure == other.mRetainStructure) &&
	       (mLimitFilenameLength == other.mLimitFilenameLength) && (mNamingOption == other.mNamingOption) &&
	       (mOpenWithEnabled == other.mOpenWithEnabled) && (mExportPortionOption == other.mExportPortionOption) &&
	       (mExportSpecifiedPortionSettings == other.mExportSpecifiedPortionSettings) &&
	       (mExportRegionsSettings == other.mExportRegionsSettings) &&
	       (mExportLoopsSettings == other.mExportLoopsSettings) && (mNormalizeEnabled == other.mNormalizeEnabled) &&
	       (mNormalizeSettings == other.mNormalizeSettings) && (mSplitAudioFileOption == other.mSplitAudioFileOption) &&
	       mMetadataSource.isEqual(other.mMetadataSource) && (mMetadataOptions == other.mMetadataOptions) &&
	       (mRetainVideoTracks == other.mRetainVideoTracks) && (mDitheringOption == other.mDitheringOption) &&
	       (mForceSampleRateEnabled == other.mForceSampleRateEnabled) &&
	       (mForceSampleRateOption == other.mForceSampleRateOption) &&
	       (mForceSampleRateSampleRate == other.mForceSampleRateSampleRate) &&
	       (mExtendAudioForTails == other.mExtendAudioForTails) &&
	       (mExtendAudioForTailsSettings == other.mExtendAudioForTailsSettings) &&
	       (mAudioPipeline == other.mAudioPipeline) && sOpenWithApplicationsAgree(mOpenWithApp, other.mOpenWithApp);
}

CDictionaryX CMediaAssetProcessSettings::toDictionary(const CArchiveDocument& document) const {
	// Fields are set into the document's root dictionary rather than into a fresh one.
	CDictionaryX dictionary = document.getRootDictionaryX();
	dictionary.set(kFileMediaInfoKey, mFileMediaInfo.getInfo(document));
	dictionary.set(kDestinationOptionKey, UInt16(mDestFolderOption));
	// A missing, unknown or empty folder is written as empty data. On reading, empty bookmark data
	// makes the constructor look under the legacy alias key instead.
	dictionary.set(kDestinationBookmarkDataKey,
	               sFolderExists(mDestFolder) ? mDestFolder.getURL().getFilesystemBookmarkData() : CData());
	dictionary.set(kRetainStructureEnabledKey, mRetainStructure);
	dictionary.set(kLimitFilenameLengthEnabledKey, mLimitFilenameLength);
	dictionary.set(kNamingOptionKey, UInt16(mNamingOption));
	dictionary.set(kOpenWithEnabledKey, mOpenWithEnabled);
	// Only the name is stored, so reading matches it against the registered applications by name;
	// with no application the key is left out.
	if (mOpenWithApp != nullptr)
		dictionary.set(kOpenWithApplicationKey, mOpenWithApp->getName());
	dictionary.set(kExportPortionOptionKey, UInt16(mExportPortionOption));
	dictionary.set(kExportSpecifiedPortionSettingsKey, mExportSpecifiedPortionSettings.toDictionary());
	dictionary.set(kExportRegionsSettingsKey, mExportRegionsSettings.toDictionary());
	dictionary.set(kExportLoopsSettingsKey, mExportLoopsSettings.toDictionary());
	dictionary.set(kNormalizeEnabledKey, mNormalizeEnabled);
	dictionary.set(kNormalizeSettingsKey, mNormalizeSettings.toDictionary());
	dictionary.set(kSplitAudioFileOptionKey, UInt16(mSplitAudioFileOption));
	dictionary.set(kMetadataSourceKey, mMetadataSource.getInfo(document));
	dictionary.set(kMetadataOptionsKey, mMetadataOptions);
	dictionary.set(kRetainVideoTracksKey, mRetainVideoTracks);
	// Written as UInt32 to match the cast in the dictionary constructor.
	dictionary.set(kDitheringOptionKey, UInt32(mDitheringOption));
	dictionary.set(kForceSampleRateEnabledKey, mForceSampleRateEnabled);
	dictionary.set(kForceSampleRateOptionKey, UInt16(mForceSampleRateOption));
	dictionary.set(kForceSampleRateSampleRateKey, mForceSampleRateSampleRate);
	dictionary.set(kExtendAudioForTailsKey, mExtendAudioForTails);
	dictionary.set(kExtendAudioForTailsSettingsKey, mExtendAudioForTailsSettings.toDictionary());
	// An empty pipeline writes no key at all.
	if (mAudioPipeline.getCount() > 0)
		dictionary.set(kAudioPipelineKey, mAudioPipeline.toDictionary());

	return dictionary;
}

// kind chooses one aspect; any value outside the kDescription list gives the empty text.
CString CMediaAssetProcessSettings::getDescription(UInt32 kind) const {
	switch (kind) {
	case kDescriptionDestination:
		// With the source-folder option, mDestFolder is not looked at, even if it holds a folder.
		if (mDestFolderOption == kDestFolderOptionSourceFolder)
			return CString("Destination same as source file(s) location");
		// Any folder failing sFolderExists (empty, unknown path or gone) reads as not valid.
		return sFolderExists(mDestFolder) ? mDestFolder.getPath() : CString("Destination not valid");

	case kDescriptionStructure:
		return CString(mRetainStructure ? "Retain original folder structure" : "Place all files in the same folder");

	case kDescriptionNaming: {
		switch (mNamingOption) {
		case kNamingOptionChangeExtension:
			return CString("Original filename (change extension)");
		case kNamingOptionAddExtension:
			return CString("Original filename (add extension)");
		case kNamingOptionNoChange:
			return CString("Original filename (no change)");
		default:
			break;
		}
		// User options map to registry index value − 4: mNamingOption 5 asks for index 1. Values
		// below 1 skip the registry and, like a null from the registry, give "Unknown".
		const CNamingOption* option =
		    (mNamingOption >= kNamingOptionFirstUser)
		        ? CNamingOptionsRegistry::getNamingOptionAtIndex(UInt32(mNamingOption - kNamingOptionFirstUser))
		        : nullptr;
		return (option != nullptr) ? option->getName() : CString("Unknown");
	}

	case kDescriptionFilenameLength:
		return CString("Limit filenames to ") +
		       CString(mLimitFilenameLength ? kLimitedFilenameLength : kFilenameLength) + CString(" characters");

	case kDescriptionOpenWith: {
		// A null pointer or an application the registry no longer reports reads as none.
		if ((mOpenWithApp == nullptr) || !COpenWithApplicationsRegistry::applicationExists(*mOpenWithApp))
			return CString("No open with application");
		CString name = mOpenWithApp->getName();
		if (name.hasSuffix(CString(".app")))
			name = name.getByReplacing(CString(".app"), CString::mEmpty);
		else if (name.hasSuffix(CString(".desktop")))
			name = CString(name, TOptional<UInt32>(name.getLength() - CString(".desktop").getLength()));
		return name;
	}

	case kDescriptionExportPortion:
		switch (mExportPortionOption) {
		case kExportPortionEntireContent:
			return CString("Export entire content");
		case kExportPortionSpecifiedPortion:
			return CString("Export specified portion");
		case kExportPortionRegions:
			return CString("Export Regions");
		case kExportPortionLoops:
			return CString("Export Loops");
		default:
			// Unknown portion options give the empty text.
			return CString::mEmpty;
		}

	case kDescriptionAudio: {
		// With no audio track there is nothing to describe, and track 0 is never indexed.
		if (mFileMediaInfo.getAudioTrackMediaInfoCount() == 0)
			return CString("No audio settings");
		CString description = CMediaFileRegistry::getFileTypeNameForID(mFileMediaInfo.getFileTypeID()) + CString(", ") +
		                      mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getFormatDescription(true, true, false,
		                                                                                            true, false, false);
		// The as-source option adds no suffix; only interleaved and split name themselves.
		if (mSplitAudioFileOption == kSplitAudioFileInterleaved)
			description += CString(", create interleaved files");
		else if (mSplitAudioFileOption == kSplitAudioFileSplit)
			description += CString(", create split files");
		return description;
	}

	case kDescriptionNormalize:
		return CString(mNormalizeEnabled ? "Normalizing Active" : "Normalizing Off");

	case kDescriptionVideo:
		return CString(mRetainVideoTracks ? "Retain video tracks" : "No video settings");

	case kDescriptionDithering:
		switch (mDitheringOption) {
		case kDitheringNone:
			return CString("No Dithering");
		case kDitheringPOWr1:
			return CString("Dithering POW-r Type 1");
		case kDitheringPOWr2:
			return CString("Dithering POW-r Type 2");
		case kDitheringPOWr3:
			return CString("Dithering POW-r Type 3");
		default:
			return CString::mEmpty;
		}

	case kDescriptionForceSampleRate:
		if (!mForceSampleRateEnabled)
			return CString("Force Sample Rate Off");
		// Any option value other than kForceSampleRatePreSRC is described as post-SRC.
		return CString("Force Sample Rate ") +
		       CString((mForceSampleRateOption != kForceSampleRatePreSRC) ? "post-SRC" : "pre-SRC") + CString(" to ") +
		       CAudioTrackMediaInfo::getSampleRateString(mForceSampleRateSampleRate, true);

	case kDescriptionPlugins: {
		CString description;
		// Names are joined by ", ": plug-ins A and B with tails on give "A, B, Extend for Tails".
		// With none and tails on, the text is "No plugins, Extend for Tails".
		for (UInt32 i = 0; i < mAudioPipeline.getCount(); i++) {
			if (i > 0)
				description += CString(", ");
			description += mAudioPipeline.getPluginAtIndex(i)->getName();
		}
		if (mAudioPipeline.getCount() == 0)
			description = CString("No plugins");
		if (mExtendAudioForTails)
			description += CString(", Extend for Tails");
		return description;
	}

	case kDescriptionMetadata:
		// Any non-zero option mask counts as producing metadata, not only kMetadataOptionsProduce.
		return CString((mMetadataOptions != 0) ? "Produce metadata" : "No metadata");

	default:
		return CString::mEmpty;
	}
}
