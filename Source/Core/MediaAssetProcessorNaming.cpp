/*
 * Turns one asset record of a batch run into processor items and names each item's output files.
 * sDoSetupAssetSetupProcessItems chooses the items from the export-portion setting, sets their
 * spans, fades, analysis flag and description, and keeps the caller's totalDuration in step. Each
 * item then goes through sSetupOutputFiles, which builds the suffixes for each channel and calls
 * createFileWriterFileInfo once per channel. createFileWriterFileInfo picks the name by naming
 * option and passes it through sFinishName, which makes it one safe name within the byte limit.
 * Every cut goes through sWithoutLastCharacter or sShortenProcessorName, so no surrogate pair is
 * ever split.
 */
#include "MediaAssetProcessorNaming.h"

#include "CAudioDisplaySettings.h"
#include "CErrors.h"
#include "CFade.h"
#include "CFileWriterFileInfo.h"
#include "CFilesystemPath.h"
#include "CMediaAsset.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessorAsset.h"
#include "CMediaAssetProcessorItem.h"
#include "CNamingOptionsRegistry.h"
#include "CSplitAudioFileExtensionSet.h"

namespace {

bool sIsHighSurrogate(UInt32 unit) {
	return (unit >= 0xD800) && (unit <= 0xDBFF);
}

// The text without its last character (a whole surrogate pair at the end).
CString sWithoutLastCharacter(const CString& text) {
	UInt32 length = text.getLength();
	if (length == 0)
		return text;
	UInt32 cut = length - 1;
	// Example: a 4-unit text whose last two units are a surrogate pair starts with cut 3. Unit 2
	// is a high surrogate, so cut becomes 2 and both units go. An empty text comes back unchanged.
	if ((cut > 0) && sIsHighSurrogate(text.getCharacterAtIndex(cut - 1)))
		cut--;
	return text.getSubstring(0, cut);
}

UInt32 sUTF8Length(const CString& text) {
	return text.getByteLength(CString::kEncodingUTF8);
}

// head + suffix, made safe as one name, with head (then, when it is gone,
// the suffix) shortened by whole characters until the name fits the file
// system's byte limit.
CString sFinishName(const CString& head, const CString& suffix) {
	bool replaceSpaces = CNamingOptionsRegistry::getDisallowSpacesInFilenames();
	CString safeHead = CFilesystemPath::getSafeName(head, replaceSpaces);
	// An empty head gives an empty safe head, whatever getSafeName returns for it, so nothing
	// comes before the suffix.
	if (head.getLength() == 0)
		safeHead = CString();
	CString safeSuffix = (suffix.getLength() > 0) ? CFilesystemPath::getSafeName(suffix, replaceSpaces) : CString();
	// The head is cut first, one character at a time. A 253-byte head with the 4-byte suffix
	// ".wav" makes 257 > 255, so two ASCII characters are cut. Bytes are counted in UTF-8, so one
	// cut may remove up to 4 bytes.
	while ((sUTF8Length(safeHead) + sUTF8Length(safeSuffix) > kMediaAssetProcessorMaxNameBytes) &&
	       (safeHead.getLength() > 0))
		safeHead = sWithoutLastCharacter(safeHead);
	// This can only run once the head is empty: a suffix that exceeds the limit on its own is then
	// cut from its end.
	while (sUTF8Length(safeSuffix) > kMediaAssetProcessorMaxNameBytes)
		safeSuffix = sWithoutLastCharacter(safeSuffix);
	return safeHead + safeSuffix;
}

CString sTimeText(const CTimeInfo& time) {
	return time.getTimeAsString(
	    CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false));
}

// An item that is analysed before it is processed is read twice.
Float32 sPasses(bool needsAnalysis) {
	return needsAnalysis ? 2.0f : 1.0f;
}

void sAddSeconds(CTimeInfo& time, Float32 seconds) {
	time.setSecondCount(time.getSecondCount() + seconds);
}

CFade* sNewFade(UInt32 type, Float32 start, Float32 duration, UInt16 channelCount) {
	auto* fade = new CFade();
	fade->mType = type;
	fade->mStartTime.setSecondCount(start);
	fade->mDuration.setSecondCount(duration);
	fade->mChannelCount = channelCount;
	// Computed in 32 bits: every channel of the destination.
	fade->mChannelBitmap = UInt64(UInt32((channelCount >= 32) ? 0 : (UInt32(1) << channelCount)) - 1);
	return fade;
}

UInt16 sDestinationChannelCount(const CMediaAssetProcessorAsset& record) {
	// With no destination track the count is 0. A split record then gets no output files, and its
	// fades get an empty bitmap.
	return (record.mDestinationTrack != nullptr) ? record.mDestinationTrack->getChannelCount() : UInt16(0);
}

// The output files of one item; regionBaseName is set for region and loop
// items, which are named by option 1 from it.
void sSetupOutputFiles(CMediaAssetProcessorItem& item, const CMediaAssetProcessSettings& settings,
                       const TNArray<CString>& extensions, UInt32 splitNameMode, UInt32 maxLength,
                       const CString* regionBaseName) {
	CMediaAssetProcessorAsset& record = *item.mAssetRecord;
	// Without an extension set the item gets one file info. With one, each destination channel
	// gets its own file info, named with that channel's extension.
	UInt32 channelCount = 1;
	if (record.mExtensionSet != nullptr)
		channelCount = sDestinationChannelCount(record);
	UInt32 sourceCount = record.mSourceFiles.getCount();
	for (UInt32 c = 0; c < channelCount; c++) {
		CString sourceName;
		if (regionBaseName == nullptr) {
			// Channel c takes the name of source file c. A single source file serves every
			// channel. Otherwise the record's base name is used. Region and loop items leave
			// sourceName empty.
			if (sourceCount > c)
				sourceName = record.mSourceFiles[c]->getName();
			else if (sourceCount == 1)
				sourceName = record.mSourceFiles[0]->getName();
			else
				sourceName = record.mBaseName;
		}

		TNArray<CString> suffixes;
		if (record.mExtensionSet == nullptr) {
			for (const CString& extension : extensions)
				suffixes.add(CString(".") + extension);
		} else {
			const CString& channelExtension = record.mExtensionSet->getExtensionAtIndex(c);
			// Mode 0 gives one suffix, the channel extension alone. Modes 1 and 2 give one suffix
			// per destination extension, for example ".L.wav" or "_L.wav" for channel extension L
			// and extension wav. Any other mode gives no suffixes, so the file info gets no names.
			if (splitNameMode == 0)
				suffixes.add(CString(".") + channelExtension);
			else if ((splitNameMode == 1) || (splitNameMode == 2)) {
				CString separator = (splitNameMode == 1) ? CString(".") : CString("_");
				for (const CString& extension : extensions)
					suffixes.add(separator + channelExtension + CString(".") + extension);
			}
		}

		// Region and loop items are always named by the change-extension option from the span's
		// base name, whatever naming option the settings hold.
		if (regionBaseName != nullptr)
			(void)createFileWriterFileInfo(item, CMediaAssetProcessSettings::kNamingOptionChangeExtension, CString(),
			                               *regionBaseName, suffixes, c, channelCount, maxLength);
		else
			(void)createFileWriterFileInfo(item, settings.mNamingOption, sourceName, record.mBaseName, suffixes, c,
			                               channelCount, maxLength);
	}
	// This runs after the loop so that the pipeline gets the names of every channel's file info.
	item.mPipeline.mOutputNames = item.mOutputFiles.getNames();
}

// The items of the regions or loops: one per span, labelled by number or by
// name.
struct SSpan {
	Float32 mStart;
	Float32 mDuration;
	CString mName;
	// The exact times, which the reader counts in frames.
	CTimeInfo mStartTime;
	CTimeInfo mDurationTime;
};

void sSetupSpanItems(CMediaAssetProcessorAsset& record, const CMediaAssetProcessSettings& settings,
                     const TNArray<CString>& extensions, UInt32 splitNameMode, UInt32 maxLength,
                     const std::vector<SSpan>& spans, bool byNumber, bool includeOriginalFilename,
                     const CString& delimiter, const CString& text, const char* descriptionLabel,
                     TPtrArray<CMediaAssetProcessorItem*>& pendingItems, CTimeInfo& totalDuration) {
	CMediaAsset& asset = *record.mAsset;
	// The asset's whole reading leaves the total, counted twice when the record needs analysis;
	// each span's reading is added back below. Example: a 60 s asset that needs analysis, with two
	// 10 s regions and normalising on, gives -120 + 20 + 20 = -80 s. With no spans, the asset only
	// leaves the total.
	sAddSeconds(totalDuration, -asset.getDuration().getSecondCount() * sPasses(record.mNeedsAnalysis));
	for (size_t i = 0; i < spans.size(); i++) {
		auto* item = new CMediaAssetProcessorItem(record);
		item->mStart.setSecondCount(spans[i].mStart);
		item->mDuration.setSecondCount(spans[i].mDuration);
		item->mPipeline.mHasSpan = true;
		item->mPipeline.mSpanStart = spans[i].mStartTime;
		item->mPipeline.mSpanDuration = spans[i].mDurationTime;
		// A span's analysis follows the normalise setting, not the record's own flag.
		item->mNeedsAnalysis = settings.mNormalizeEnabled;
		sAddSeconds(totalDuration, spans[i].mDuration * sPasses(item->mNeedsAnalysis));
		// Numbers start at 1, in span order.
		CString label = byNumber ? CString(UInt32(i + 1)) : spans[i].mName;
		item->mDescription = asset.getFilenamesString() + CString(descriptionLabel) + label;
		CString baseName;
		if (includeOriginalFilename)
			baseName = record.mBaseName + delimiter;
		// Example: base name "Take", delimiter "_", text "R" and label "2" give "Take_R2". Without
		// the original filename the result is "R2".
		baseName += text + label;
		sSetupOutputFiles(*item, settings, extensions, splitNameMode, maxLength, &baseName);
		pendingItems.add(item);
	}
}

} // namespace

CString sShortenProcessorName(const CString& text, UInt32 maxUnits) {
	if (text.getLength() <= maxUnits)
		return text;
	UInt32 cut = maxUnits;
	// Example: maxUnits 5 with a high surrogate at unit 4 keeps 4 units, so the pair is dropped
	// whole. maxUnits 0 gives an empty text.
	if ((cut > 0) && sIsHighSurrogate(text.getCharacterAtIndex(cut - 1)))
		cut--;
	return text.getSubstring(0, cut);
}

UInt64 createFileWriterFileInfo(CMediaAssetProcessorItem& item, SInt32 namingOption, const CString& sourceName,
                                const CString& baseName, const TNArray<CString>& suffixes, UInt32 channelIndex,
                                UInt32 channelCount, UInt32 maxLength) {
	// Valid options run from the change-extension option up to the last registry option. Any other
	// value is reported and replaced before naming.
	if ((namingOption < CMediaAssetProcessSettings::kNamingOptionChangeExtension) ||
	    (namingOption >=
	     SInt32(CMediaAssetProcessSettings::kNamingOptionFirstUser + CNamingOptionsRegistry::getNamingOptionCount()))) {
		sReportErrorMessage(sGetErrorDescription(kParamError), CString("invalid Naming Option"), __FILE__,
		                    "createFileWriterFileInfo", __LINE__);
		namingOption = CMediaAssetProcessSettings::kNamingOptionChangeExtension;
	}

	CMediaAsset& asset = *item.mAssetRecord->mAsset;
	UInt32 fileCount = asset.getFileMediaInfoCount();
	// The built-in options keep 6 units for the suffix. maxLength 31 gives 25, so a 40-unit base
	// name becomes 25 units plus ".wav", 29 in all. A maxLength of 6 or less gives an empty head.
	UInt32 shortLength = (maxLength > kMediaAssetProcessorSuffixRoom) ? maxLength - kMediaAssetProcessorSuffixRoom : 0;
	CFileWriterFileInfo* fileInfo = item.mOutputFiles.addFileWriterFileInfo();
	for (const CString& suffix : suffixes) {
		CString name;
		// Adding the extension keeps the source name only when the asset has exactly one file.
		// Keeping the name unchanged needs one file per channel and ignores the suffix, so every
		// candidate is the same name. If their condition fails, both options fall through to the
		// base-name branch.
		if ((namingOption == CMediaAssetProcessSettings::kNamingOptionAddExtension) && (fileCount == 1))
			name = sFinishName(sShortenProcessorName(sourceName, shortLength), suffix);
		else if ((namingOption == CMediaAssetProcessSettings::kNamingOptionNoChange) && (fileCount == channelCount))
			name = sFinishName(sShortenProcessorName(sourceName, maxLength), CString());
		else if (namingOption >= CMediaAssetProcessSettings::kNamingOptionFirstUser) {
			const CNamingOption* option = CNamingOptionsRegistry::getNamingOptionAtIndex(
			    UInt32(namingOption - CMediaAssetProcessSettings::kNamingOptionFirstUser));
			name = (option != nullptr)
			           ? CNamingOptionsRegistry::buildName(*option, baseName, suffix, maxLength, asset, channelIndex)
			           : sFinishName(sShortenProcessorName(baseName, shortLength), suffix);
			// The registry counts UTF-16 units; the file system counts bytes.
			if (sUTF8Length(name) > kMediaAssetProcessorMaxNameBytes)
				name = sFinishName(name, CString());
		} else
			name = sFinishName(sShortenProcessorName(baseName, shortLength), suffix);
		fileInfo->addFile(name);
	}
	return 0;
}

void sDoSetupAssetSetupProcessItems(CMediaAssetProcessorAsset& record, const CMediaAssetProcessSettings& settings,
                                    const TNArray<CString>& extensions, UInt32 splitNameMode, UInt32 maxLength,
                                    TPtrArray<CMediaAssetProcessorItem*>& pendingItems, CTimeInfo& totalDuration) {
	CMediaAsset& asset = *record.mAsset;
	Float32 assetDuration = asset.getDuration().getSecondCount();
	switch (settings.mExportPortionOption) {
	case CMediaAssetProcessSettings::kExportPortionEntireContent: {
		auto* item = new CMediaAssetProcessorItem(record);
		item->mDuration.setSecondCount(assetDuration);
		item->mNeedsAnalysis = record.mNeedsAnalysis;
		// A record that needs no analysis gives its item the asset's peak and RMS for index 0. The
		// whole-content item leaves totalDuration unchanged.
		if (!record.mNeedsAnalysis) {
			item->mPipeline.mPeak = asset.getAudioPeakValue(0);
			item->mPipeline.mRMS = asset.getAudioRMSValue(0);
		}
		item->mDescription = asset.getFilenamesString();
		sSetupOutputFiles(*item, settings, extensions, splitNameMode, maxLength, nullptr);
		pendingItems.add(item);
		break;
	}
	case CMediaAssetProcessSettings::kExportPortionSpecifiedPortion: {
		const CExportSpecifiedPortionSettings& portion = settings.mExportSpecifiedPortionSettings;
		Float32 d = portion.mDuration.getSecondCount();
		Float32 s = portion.mStart.getSecondCount();
		Float32 a = assetDuration;
		Float32 start = 0.0f;
		Float32 duration = 0.0f;
		// The low four bits choose where the portion lies: 1 from the start, 2 from the set start,
		// 3 at the end. Any other value leaves start and duration at 0. In every case, a duration
		// longer than the asset gives the whole asset from 0.
		switch (portion.mOptions & 0x0F) {
		case 1:
			duration = (d > a) ? a : d;
			break;
		case 2:
			if (d > a)
				duration = a;
			else {
				duration = d;
				// The portion is moved back so it ends at the asset's end: a=60, s=55, d=10 gives
				// start 50.
				start = (s + d > a) ? a - d : s;
			}
			break;
		case 3:
			if (d > a)
				duration = a;
			else {
				// This takes the last d seconds: a=60, d=10 gives start 50.
				start = a - d;
				duration = d;
			}
			break;
		default:
			break;
		}
		auto* item = new CMediaAssetProcessorItem(record);
		item->mStart.setSecondCount(start);
		item->mDuration.setSecondCount(duration);
		item->mPipeline.mHasSpan = true;
		item->mPipeline.mSpanStart = item->mStart;
		item->mPipeline.mSpanDuration = item->mDuration;
		item->mNeedsAnalysis = settings.mNormalizeEnabled;
		// The portion's reading replaces the asset's. A 60 s asset that needs analysis, exporting
		// a 10 s portion with normalising off, gives 10 - 120 = -110 s.
		sAddSeconds(totalDuration,
		            duration * sPasses(item->mNeedsAnalysis) - assetDuration * sPasses(record.mNeedsAnalysis));
		UInt16 channels = sDestinationChannelCount(record);
		if (portion.mDoFadeIn && (portion.mFadeInDur.getSecondCount() > 0.0f)) {
			// Fades are clamped to the portion. The fade-in starts at the portion's start, and the
			// fade-out ends at start + duration. So start 50, duration 10 and a 3 s fade-out give
			// a fade from 57 s.
			Float32 length = std::min(portion.mFadeInDur.getSecondCount(), duration);
			item->mPipeline.mFades.add(sNewFade(portion.mFadeInType, start, length, channels));
		}
		if (portion.mDoFadeOut && (portion.mFadeOutDur.getSecondCount() > 0.0f)) {
			Float32 length = std::min(portion.mFadeOutDur.getSecondCount(), duration);
			item->mPipeline.mFades.add(sNewFade(portion.mFadeOutType, start + duration - length, length, channels));
		}
		item->mDescription = asset.getFilenamesString() + CString(", Start: ") + sTimeText(item->mStart) +
		                     CString(", Duration: ") + sTimeText(item->mDuration);
		sSetupOutputFiles(*item, settings, extensions, splitNameMode, maxLength, nullptr);
		pendingItems.add(item);
		break;
	}
	case CMediaAssetProcessSettings::kExportPortionRegions: {
		std::vector<SSpan> spans;
		for (CRegion* region : asset.getMediaFileMetadata().mRegions)
			spans.push_back({region->mStartTime.getSecondCount(), region->mDuration.getSecondCount(), region->mName,
			                 region->mStartTime, region->mDuration});
		const CExportRegionsSettings& regions = settings.mExportRegionsSettings;
		// Regions are numbered when the high nibble of their options is 1; otherwise each takes
		// its own name.
		sSetupSpanItems(record, settings, extensions, splitNameMode, maxLength, spans,
		                (regions.mOptions & 0xF0) == 0x10, regions.mIncludeOriginalFilename,
		                regions.mOriginalFilenameDelimiter, regions.mText, ", Region: ", pendingItems, totalDuration);
		break;
	}
	case CMediaAssetProcessSettings::kExportPortionLoops: {
		std::vector<SSpan> spans;
		for (CLoop* loop : asset.getMediaFileMetadata().mLoops)
			spans.push_back({loop->mStartTime.getSecondCount(), loop->mDuration.getSecondCount(), loop->mName,
			                 loop->mStartTime, loop->mDuration});
		const CExportLoopsSettings& loops = settings.mExportLoopsSettings;
		// Loops are numbered when the low nibble of their options is 1; otherwise each takes its
		// own name.
		sSetupSpanItems(record, settings, extensions, splitNameMode, maxLength, spans, (loops.mOptions & 0x0F) == 1,
		                loops.mIncludeOriginalFilename, loops.mOriginalFilenameDelimiter, loops.mText,
		                ", Loop: ", pendingItems, totalDuration);
		break;
	}
	// An unknown portion option makes no item and leaves totalDuration unchanged.
	default:
		break;
	}
}
