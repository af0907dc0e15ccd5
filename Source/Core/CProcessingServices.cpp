/*
 * Builds and tears down chains of processing units for one item, either to write a processed file
 * or to measure its levels. A chain is built from its output backwards: the writer or analyzer is
 * the first head, and each new unit is connected as the source of the current head and then
 * becomes the head, so the reader, connected last, ends up at the start of the signal path.
 * connectAudioMPUs negotiates a shared format for each link and puts a converter between two units
 * when no offered pair fits. The item holds its output and analysis units and its gain plug-in,
 * and releaseItemPipelines deletes them in an order the gain unit needs. Fades placed in the
 * asset's time are shifted into the time of a chain that reads only a span.
 */
#include "CProcessingServices.h"

#include "CAudioCodecRegistry.h"
#include "CAudioPluginPipeline.h"
#include "CChannelRemapperAudioMPU.h"
#include "CConverterAudioMPU.h"
#include "CErrors.h"
#include "CFadesAudioMPU.h"
#include "CFileReaderInputUnit.h"
#include "CFileWriterFileInfos.h"
#include "CFileWriterOutputUnit.h"
#include "CFileX.h"
#include "CHVGainAudioPlugin.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaFileRegistry.h"
#include "CMetadataResolver.h"
#include "CMixerAudioMPU.h"
#include "CPluginAudioMPU.h"
#include "CSplitFileReaderInputUnit.h"
#include "CSplitFileWriterOutputUnit.h"
#include "SAudioReadSpan.h"
#include "SDateTime.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Every link, reader track and destination track used in this file is track 0.
constexpr UInt32 kFirstTrack = 0;

// The rate of one side of a connection: the override, else the processing
// rate for a format of any rate, else the format's own rate, else (-11) the
// unit's answer, never above the processing rate.
Float32 sResolveRate(Float32 overrideRate, Float32 formatRate, CMPU* unit, UInt32 track, Float32 processingRate) {
	// An override from the caller wins over every format, e.g. a forced pre-conversion rate of
	// 44100 is returned even for a format that names 48000.
	if (overrideRate != 0.0f)
		return overrideRate;
	// A format that takes any rate is run at the processing rate.
	if (formatRate == CAudioTrackMediaInfo::kSampleRateAny)
		return processingRate;
	// A concrete rate in the format is taken as it is; only the remaining wildcard asks the unit
	// itself.
	if (formatRate != CAudioTrackMediaInfo::kSampleRateAnyOther)
		return formatRate;
	Float32 unitRate = unit->getAudioTrackOutSampleRate(track, processingRate);
	// The unit's answer is capped: a unit that reports 96000 with a processing rate of 48000
	// resolves to 48000.
	return (unitRate > processingRate) ? processingRate : unitRate;
}

CString sFormatDescription(const CAudioTrackMediaInfo* format) {
	// A missing format is logged as an empty line rather than skipped, so the two lines keep their
	// places.
	return (format != nullptr) ? format->getFormatDescription(true, true, true, true, true, true) : CString();
}

void sLogCannotConnect(const CAudioTrackMediaInfo* upstreamFormat, const CAudioTrackMediaInfo* downstreamFormat) {
	// Called only after a converter could not be set up between the two formats, which are then
	// written one per line.
	sLogMessage(CString("\tDon't know how to connect: "));
	sLogMessage(CString("\t") + sFormatDescription(upstreamFormat));
	sLogMessage(CString("\t") + sFormatDescription(downstreamFormat));
}

// Both bounds are inclusive, so a preference equal to either limit is accepted.
bool sIsUsableProcessingRate(Float32 rate) {
	// NaN fails both comparisons.
	return (rate >= CProcessingServices::kMinimumProcessingSampleRate) &&
	       (rate <= CProcessingServices::kMaximumProcessingSampleRate);
}

// Connects the new unit's output as the source of the head; on failure the
// new unit, which nothing holds yet, is deleted.
UInt64 sConnectNewHead(CMPU* unit, CMPU*& head, UInt32& headTrack, UInt8 bits, UInt16 channels, Float32 processingRate,
                       Float32 upstreamRate, Float32 downstreamRate) {
	// The new unit's first output track feeds the head's current input track; on success the head
	// moves upstream to the new unit.
	UInt64 error = CProcessingServices::connectAudioMPUs(unit, kFirstTrack, head, headTrack, bits, channels,
	                                                     processingRate, upstreamRate, downstreamRate);
	if (error != 0) {
		delete unit;
		return error;
	}
	head = unit;
	headTrack = kFirstTrack;
	return 0;
}

// The fades of an item: its own (a specified portion's), else those of the
// asset's media file metadata; null when there are none.
const TPtrArray<CFade*>* sGetAssetTimeFades(CProcessingServices::SItem& item) {
	// The item's own fades replace the asset's fades completely; the two lists are never merged.
	if (item.mFades.getCount() > 0)
		return &item.mFades;
	const TPtrArray<CFade*>& assetFades = item.mAsset->getMediaFileMetadata().mFades;
	return (assetFades.getCount() > 0) ? &assetFades : nullptr;
}

// A fade's end in frames at the rate: counts at that rate add up exactly;
// other times are summed in seconds before rounding, as the span is counted.
UInt64 sFadeEndFrame(const CFade& fade, Float32 sampleRate) {
	// When both times are counted at this rate the frame counts are added exactly, e.g. start
	// 44100 plus duration 22050 gives 66150.
	if ((fade.mStartTime.getSampleRate() == sampleRate) && (fade.mDuration.getSampleRate() == sampleRate))
		return SAudioReadSpan::sFramesAt(fade.mStartTime, sampleRate) +
		       SAudioReadSpan::sFramesAt(fade.mDuration, sampleRate);
	// Otherwise the seconds are summed before converting: start 1.0 s plus 0.5 s at 48000 gives
	// 72000 frames.
	Float64 frames =
	    (Float64(fade.mStartTime.getSecondCount()) + Float64(fade.mDuration.getSecondCount())) * Float64(sampleRate);
	// A result that is not finite or not positive counts as frame 0, which makes the fade end
	// before any span start and so drops it.
	return (std::isfinite(frames) && (frames > 0.0)) ? UInt64(std::llround(frames)) : 0;
}

// The item's fades in the time of its chain. The fades are placed in the
// asset's time, while a chain that reads a span counts its audio from the
// span's start: without the shift, the fades of a portion that does not
// start at 0 missed its audio. The shift is made in frames at the rate the
// reader counts the span in (spanRate), rounded as the reader rounds: in
// seconds, the fades' times were cut down to whole frames while the span was
// rounded, and a fade-out that should end with the portion left its last
// frames at full level. A fade that ends before the span is left out; one
// that begins before it is kept from the span's start on; none reaches past
// the span's end. Null when no fade remains.
std::unique_ptr<TPtrArray<CFade*>> sGetItemFades(CProcessingServices::SItem& item, Float32 spanRate) {
	const TPtrArray<CFade*>* fades = sGetAssetTimeFades(item);
	if (fades == nullptr)
		return nullptr;
	// The chain works on copies, so the item's or asset's own fades are left as they were.
	auto chainFades = std::make_unique<TPtrArray<CFade*>>(true);
	// Frame counting needs both a span and a positive finite rate; without a span the fades are
	// copied unchanged below, and with a span but an unusable rate they are shifted in seconds.
	bool inFrames = item.mHasSpan && (spanRate > 0.0f) && std::isfinite(spanRate);
	UInt64 spanStartFrame = inFrames ? SAudioReadSpan::sFramesAt(item.mSpanStart, spanRate) : 0;
	UInt64 spanFrameCount = inFrames ? SAudioReadSpan::sFramesAt(item.mSpanDuration, spanRate) : 0;
	Float32 spanStart = item.mHasSpan ? item.mSpanStart.getSecondCount() : 0.0f;
	for (CFade* fade : *fades) {
		auto* copy = new CFade(*fade);
		if (inFrames) {
			// Example: span starting at frame 44100 and lasting 88200 frames, fade from 22050 to
			// 66150; the start is raised to 44100, the end stays 66150, and the copy begins at
			// chain frame 0 and lasts 22050 frames.
			UInt64 start = SAudioReadSpan::sFramesAt(fade->mStartTime, spanRate);
			// The end is clamped to the span's last frame so no fade runs past the portion's
			// audio.
			UInt64 end = std::min(sFadeEndFrame(*fade, spanRate), spanStartFrame + spanFrameCount);
			start = std::max(start, spanStartFrame);
			// A fade lying wholly outside the span leaves an empty or reversed interval and is
			// dropped.
			if (end <= start) {
				delete copy;
				continue;
			}
			// The copy is restated in samples at the span rate, so its times stay whole frames as
			// the reader counts them.
			copy->mStartTime = CTimeInfo(CTimeInfo::kFormatSamples, start - spanStartFrame, spanRate);
			copy->mDuration = CTimeInfo(CTimeInfo::kFormatSamples, end - start, spanRate);
		} else if (spanStart > 0.0f) {
			Float32 start = fade->mStartTime.getSecondCount() - spanStart;
			Float32 end = start + fade->mDuration.getSecondCount();
			if (end <= 0.0f) {
				delete copy;
				continue;
			}
			copy->mStartTime.setSecondCount(std::max(start, 0.0f));
			copy->mDuration.setSecondCount(end - std::max(start, 0.0f));
		}
		chainFades->add(copy);
	}
	// When every fade was dropped the caller gets null and adds no fade unit at all.
	if (chainFades->getCount() == 0)
		return nullptr;
	return chainFades;
}

} // namespace

CProcessingServices::SItem::~SItem() {
	// Destroying an item deletes whatever units and gain plug-in it still holds.
	releaseItemPipelines(*this);
}

// The processing depth is the larger of the source and destination depths, e.g. a 16-bit source to
// a 24-bit destination gives 24, and 24 to 16 gives 24.
UInt8 CProcessingServices::calculateProcessingBits(const CMultiFileMediaInfo& asset, SInt32 track,
                                                   const CFileMediaInfo& destination, UInt32 destinationTrack) {
	UInt8 sourceBits = asset.getAudioBitDepth(track);
	const CAudioTrackMediaInfo* destinationInfo = (destinationTrack < destination.getAudioTrackMediaInfoCount())
	                                                  ? destination.getAudioTrackMediaInfoAtIndex(destinationTrack)
	                                                  : nullptr;
	// Without the destination track the source's depth is used unchanged.
	if (AssertFailIfNil(destinationInfo))
		return sourceBits;
	UInt8 destinationBits = destinationInfo->getBitDepth();
	// A source without an audio track takes the destination's depth.
	if ((sourceBits == CAudioTrackMediaInfo::kBitDepthNoTrack) || (sourceBits < destinationBits))
		return destinationBits;
	return sourceBits;
}

// Order of choice: a usable preference, else the larger of the given rate and the source rate,
// else the larger of the source and destination rates, e.g. a 44100 source to a 48000 destination
// runs at 48000.
Float32 CProcessingServices::calculateProcessingSampleRate(const CMultiFileMediaInfo& asset, SInt32 track,
                                                           const CFileMediaInfo& destination, UInt32 destinationTrack,
                                                           Float32 givenRate) {
	// The preference was once taken whenever it was not the automatic -20,
	// so a stray 0 or negative value made every pipeline ask its converters
	// for an impossible rate. Only a usable rate is taken now.
	Float32 preferredRate = CPreferences::getFloat32(kInternalProcessingSampleRatePref);
	if (sIsUsableProcessingRate(preferredRate))
		return preferredRate;
	// A preference at its automatic default falls through silently; any other unusable value is
	// reported once per call before the automatic choice.
	if (preferredRate != kInternalProcessingSampleRatePref.mDefaultValue)
		CReportWarningMessage(CString("Processing Services - Internal processing sample rate preference is not a "
		                              "usable sample rate, choosing the rate automatically"),
		                      CString("choosing the processing sample rate"));

	Float32 sourceRate = asset.getAudioSampleRate(track);
	// A given rate skips the destination entirely; it can raise the rate above the source but
	// never lower it below the source.
	if (givenRate != 0.0f)
		return std::max(givenRate, sourceRate);
	const CAudioTrackMediaInfo* destinationInfo = (destinationTrack < destination.getAudioTrackMediaInfoCount())
	                                                  ? destination.getAudioTrackMediaInfoAtIndex(destinationTrack)
	                                                  : nullptr;
	if (AssertFailIfNil(destinationInfo))
		return sourceRate;
	return std::max(sourceRate, destinationInfo->getSampleRate(false));
}

// The destination's channel count wins when the source has no audio track or when the destination
// names a nonzero count that differs, e.g. stereo to a mono destination gives 1; a destination
// count of 0 keeps the source's channels.
UInt16 CProcessingServices::calculateProcessingChannels(const CMultiFileMediaInfo& asset, SInt32 track,
                                                        const CFileMediaInfo& destination, UInt32 destinationTrack) {
	UInt16 sourceChannels = asset.getAudioChannelCount(track);
	// A destination without this track keeps the source's channels.
	if (destinationTrack >= destination.getAudioTrackMediaInfoCount())
		return sourceChannels;
	UInt16 destinationChannels = destination.getAudioTrackMediaInfoAtIndex(destinationTrack)->getChannelCount();
	if ((sourceChannels == CAudioTrackMediaInfo::kChannelsNoTrack) ||
	    ((destinationChannels != 0) && (destinationChannels != sourceChannels)))
		return destinationChannels;
	return sourceChannels;
}

// Tries every upstream output format against every downstream input format, in the order the units
// offer them, and the first pair that matches in PCM format, resolved rate, channel count and
// interleaving is set on both units directly. Only when no pair fits does a converter go between
// the first format of each side. Returns 0 or an error; on the direct path nothing new is created.
UInt64 CProcessingServices::connectAudioMPUs(CMPU* upstream, UInt32 upstreamTrack, CMPU* downstream,
                                             UInt32 downstreamTrack, UInt8 bits, UInt16 channels,
                                             Float32 processingRate, Float32 upstreamRate, Float32 downstreamRate) {
	TPtrArray<CAudioTrackMediaInfo*> upstreamFormats = upstream->getAudioTrackOutFormats(upstreamTrack);
	TPtrArray<CAudioTrackMediaInfo*> downstreamFormats = downstream->getAudioTrackInFormats(downstreamTrack);

	for (CAudioTrackMediaInfo* u : upstreamFormats) {
		for (CAudioTrackMediaInfo* d : downstreamFormats) {
			if (!u->hasSamePCMFormat(*d))
				continue;

			UInt8 chosenBits;
			bool offsetBinary;
			// Both sides take any depth: the processing depth is used, in plain rather than
			// offset-binary coding.
			if ((u->getBitDepth() == CAudioTrackMediaInfo::kBitDepthAny) &&
			    (d->getBitDepth() == CAudioTrackMediaInfo::kBitDepthAny)) {
				chosenBits = bits;
				offsetBinary = false;
			} else if ((u->getBitDepth() == CAudioTrackMediaInfo::kBitDepthAny) ||
			           (d->getBitDepth() != CAudioTrackMediaInfo::kBitDepthAny)) {
				chosenBits = d->getBitDepth();
				offsetBinary = d->getDataIsOffsetBinary();
			} else {
				chosenBits = u->getBitDepth();
				offsetBinary = u->getDataIsOffsetBinary();
			}

			Float32 rate = sResolveRate(upstreamRate, u->getSampleRate(false), upstream, upstreamTrack, processingRate);
			Float32 downRate =
			    sResolveRate(downstreamRate, d->getSampleRate(false), downstream, downstreamTrack, processingRate);
			// A direct link never changes rate, so the two resolved rates must be equal, e.g.
			// 44100 against 48000 rejects the pair.
			if (rate != downRate)
				continue;

			bool anyChannels = u->getChannels() == CAudioTrackMediaInfo::kChannelsAny;
			// An upstream that takes any channels is counted at the processing channel count.
			UInt16 channelCount = anyChannels ? CAudioTrackMediaInfo::getChannelCount(channels) : u->getChannelCount();
			if ((d->getChannels() != CAudioTrackMediaInfo::kChannelsAny) && (d->getChannelCount() != channelCount))
				continue;
			// Interleaving is checked only when both sides carry two or more channels, because a
			// single channel is laid out the same either way.
			if ((channelCount >= 2) && (d->getChannelCount() >= 2) &&
			    (u->getDataIsInterleaved() != d->getDataIsInterleaved()))
				continue;

			CAudioTrackMediaInfo format(nullptr);
			// The link's format starts from the upstream offer, with its wildcards replaced by the
			// chosen depth, rate, channels and coding.
			format = *u;
			format.setBitDepth(chosenBits);
			format.setSampleRate(rate);
			format.setChannels(anyChannels ? channels : channelCount);
			format.setDataIsOffsetBinary(offsetBinary);
			upstream->setAudioTrackOutFormat(upstreamTrack, format);
			// The downstream side keeps the layout it names for as many
			// channels: an encoder stores them by it (eight full-range
			// channels are not 7.1), and the units before it deliver that
			// order. A bare count would lose it.
			CAudioTrackMediaInfo downstreamFormat(nullptr);
			downstreamFormat = format;
			if ((d->getChannels() != CAudioTrackMediaInfo::kChannelsAny) && (d->getChannelCount() == channelCount))
				downstreamFormat.setChannels(d->getChannels());
			downstream->setAudioTrackInFormat(downstreamTrack, downstreamFormat);
			// Links are stored on the downstream side: each unit knows which unit and track it
			// pulls its audio from.
			downstream->setAudioTrackInSource(downstreamTrack, upstream, upstreamTrack);
			return 0;
		}
	}

	// No pair passes samples as they are: a converter goes between the
	// first format of each side.
	// A side that offers no format at all refuses what was asked of it (an
	// encoder asked for more channels than it takes): the report says what
	// was asked, and the refusing unit's line names its file. Describing the
	// other side's first format would only show its wildcards ("255 bits,
	// -0.010 kHz").
	if ((upstreamFormats.getCount() == 0) || (downstreamFormats.getCount() == 0)) {
		// Only the side that offered nothing is reported and logged, with the depth, channels and
		// rate that were asked of it.
		bool upstreamRefuses = upstreamFormats.getCount() == 0;
		CMPU* refusingUnit = upstreamRefuses ? upstream : downstream;
		UInt32 refusingTrack = upstreamRefuses ? upstreamTrack : downstreamTrack;
		Float32 rate = upstreamRefuses ? upstreamRate : downstreamRate;
		// A side with no override is reported at the processing rate it was asked for.
		if (rate == 0.0f)
			rate = processingRate;
		CReportErrorMessage(CString(upstreamRefuses ? "The source offers no output format for "
		                                            : "The destination takes no input format for ") +
		                        CString(UInt32(CAudioTrackMediaInfo::getChannelCount(channels))) +
		                        CString(" channels, ") + CString(UInt32(bits)) + CString(" bits, ") +
		                        CString(UInt32(rate)) + CString(" Hz"),
		                    CString("connecting Audio MPUs"));
		refusingUnit->logInstance(CMPU::kTrackKindAudio, refusingTrack, 1);
		return kParamError;
	}
	CAudioTrackMediaInfo q(nullptr);
	// Converter path: the first format of each side, with its wildcards filled in below.
	q = *upstreamFormats.getFirst();
	CAudioTrackMediaInfo p(nullptr);
	p = *downstreamFormats.getFirst();

	// Depth wildcards are filled from the other side, or from the processing depth when both are
	// open.
	if ((q.getBitDepth() == CAudioTrackMediaInfo::kBitDepthAny) &&
	    (p.getBitDepth() == CAudioTrackMediaInfo::kBitDepthAny)) {
		q.setBitDepth(bits);
		p.setBitDepth(bits);
	} else if (q.getBitDepth() == CAudioTrackMediaInfo::kBitDepthAny) {
		q.setBitDepth(p.getBitDepth());
	} else if (p.getBitDepth() == CAudioTrackMediaInfo::kBitDepthAny) {
		p.setBitDepth(q.getBitDepth());
	}
	// Each side's rate is resolved on its own, so the converter may change rate, depth and
	// channels at once.
	q.setSampleRate(sResolveRate(upstreamRate, q.getSampleRate(false), upstream, upstreamTrack, processingRate));
	p.setSampleRate(sResolveRate(downstreamRate, p.getSampleRate(false), downstream, downstreamTrack, processingRate));
	if (q.getChannels() == CAudioTrackMediaInfo::kChannelsAny)
		q.setChannels(channels);
	if (p.getChannels() == CAudioTrackMediaInfo::kChannelsAny)
		p.setChannels(channels);
	// The formats are set on both units before the converter is tried, so they stay set even when
	// its setup fails.
	upstream->setAudioTrackOutFormat(upstreamTrack, q);
	downstream->setAudioTrackInFormat(downstreamTrack, p);

	// On failure the converter, not yet linked to anything, is deleted and both formats are
	// logged.
	auto* converter = new CConverterAudioMPU;
	UInt64 error = converter->setup(q, p);
	if (error != 0) {
		delete converter;
		CReportError(error, CString("connecting Audio MPUs"));
		sLogCannotConnect(&q, &p);
		return error;
	}
	// Upstream unit, then converter, then downstream unit: the converter pulls from the upstream
	// side and the downstream side pulls from it.
	converter->setAudioTrackInSource(kFirstTrack, upstream, upstreamTrack);
	downstream->setAudioTrackInSource(downstreamTrack, converter, kFirstTrack);
	return 0;
}

// Creates the reader at the start of a chain: one file gets a single-file reader over the asset's
// first media info, several files a split reader over the whole list. The span is applied only
// when both its start and duration are given. The reader is connected as the source of the head;
// on any failure it is deleted, and on success the function keeps no pointer to it, leaving it
// reachable only as the head's source.
UInt64 CProcessingServices::setupInputUnit(CMediaAsset& asset, UInt32 upstreamTrack, CMPU* head, UInt32 headTrack,
                                           UInt8 bits, UInt16 channels, Float32 processingRate, Float32 upstreamRate,
                                           Float32 downstreamRate, UInt32 videoTrack, CMPU* videoHead,
                                           UInt32 videoHeadTrack, const TPtrArray<CFileX*>* sourceFiles,
                                           const CTimeInfo* spanStart, const CTimeInfo* spanDuration) {
	// Without a list the files are those of the asset in its library's
	// folder.
	TPtrArray<CFileX*> assetFiles;
	if (sourceFiles == nullptr) {
		// The list is copied into a local array so sourceFiles can point at it for the rest of the
		// call.
		assetFiles = asset.getFiles();
		sourceFiles = &assetFiles;
	}
	UInt32 fileCount = sourceFiles->getCount();
	// An asset with no files or no media info gets kParamError before any reader is made.
	if ((fileCount == 0) || (asset.getFileMediaInfoCount() == 0)) {
		CReportError(kParamError, CString("setting up the input unit of an asset without files"));
		return kParamError;
	}

	if (fileCount == 1) {
		auto* reader = new CFileReaderInputUnit(asset.getFileMediaInfoAtIndex(0));
		if ((spanStart != nullptr) && (spanDuration != nullptr))
			reader->setReadSpan(*spanStart, *spanDuration);
		// Only the first file of the list is opened by the single-file reader.
		UInt64 error = reader->open(*sourceFiles->getFirst());
		if (error == 0)
			error = connectAudioMPUs(reader, upstreamTrack, head, headTrack, bits, channels, processingRate,
			                         upstreamRate, downstreamRate);
		if (error != 0) {
			delete reader;
			return error;
		}
		// Video is linked only here, for a single file, and only when the reader has that video
		// track; its result is ignored, and connectVideoMPUs reports success on every path.
		if ((videoHead != nullptr) && (videoTrack < reader->getVideoTrackOutCount()))
			(void)connectVideoMPUs(reader, videoTrack, videoHead, videoHeadTrack,
			                       asset.getVideoFramerate(SInt32(videoTrack)));
		return 0;
	}

	auto* reader = new CSplitFileReaderInputUnit(&asset);
	if ((spanStart != nullptr) && (spanDuration != nullptr))
		reader->setReadSpan(*spanStart, *spanDuration);
	UInt64 error = reader->open(*sourceFiles);
	if (error == 0)
		error = connectAudioMPUs(reader, upstreamTrack, head, headTrack, bits, channels, processingRate, upstreamRate,
		                         downstreamRate);
	if (error != 0) {
		delete reader;
		return error;
	}
	return 0;
}

// Passes the reader's first video format, or a default-constructed one when it offers none, with
// the frame rate overridden, to both sides, then links the downstream unit to the reader. Returns
// 0 on every path.
UInt64 CProcessingServices::connectVideoMPUs(CMPU* reader, UInt32 readerTrack, CMPU* downstream, UInt32 downstreamTrack,
                                             Float32 frameRate) {
	TPtrArray<CVideoTrackMediaInfo*> formats = reader->getVideoTrackOutFormats(readerTrack);
	CVideoTrackMediaInfo format(nullptr);
	if (formats.getCount() > 0)
		format = *formats.getFirst();
	format.setFramerate(frameRate);
	reader->setVideoTrackOutFormat(readerTrack, format);
	downstream->setVideoTrackInFormat(downstreamTrack, format);
	downstream->setVideoTrackInSource(downstreamTrack, reader, readerTrack);
	return 0;
}

// One output file gets a single writer, several a split writer over all of them; a writer whose
// setup fails is deleted and null comes back with the error in outError.
COutputUnitMPU* CProcessingServices::createOutputUnit(CFileMediaInfo& destination, CFileWriterFileInfos& fileInfos,
                                                      const CString& comment, const CMediaAsset& asset,
                                                      const CMetadataValueProvider& metadata, UInt32 metadataOptions,
                                                      UInt64& outError) {
	// An empty file list fails with kParamError before any writer is built.
	if (fileInfos.getCount() == 0) {
		outError = kParamError;
		return nullptr;
	}
	if (fileInfos.getCount() == 1) {
		auto* unit = new CFileWriterOutputUnit(&destination, fileInfos.getFileWriterFileInfoAtIndex(0));
		outError = unit->setup(comment, &asset, &metadata, metadataOptions);
		if (outError != 0) {
			delete unit;
			return nullptr;
		}
		return unit;
	}
	auto* unit = new CSplitFileWriterOutputUnit(&destination, &fileInfos);
	outError = unit->setup(comment, &asset, &metadata, metadataOptions);
	if (outError != 0) {
		delete unit;
		return nullptr;
	}
	return unit;
}

// Connects the usable plug-ins of the pipeline upstream of the head, one unit each, walking from
// the last plug-in to the first because the chain grows backwards: the first plug-in ends up
// nearest the reader. Null or unusable plug-ins are skipped. outHead stays the given head when no
// plug-in is connected, and on an error it holds the last unit connected before it.
UInt64 CProcessingServices::connectPluginAudioMPUs(const CAudioPluginPipeline& pipeline, bool,
                                                   const CExtendAudioForTailsSettings&, CMPU* head, UInt32 headTrack,
                                                   UInt8 bits, Float32 processingRate, Float32 upstreamRate,
                                                   Float32 downstreamRate, UInt16 channels, CMPU*& outHead) {
	outHead = head;
	for (UInt32 i = pipeline.getCount(); i > 0; i--) {
		CAudioPlugin* plugin = pipeline.getPluginAtIndex(i - 1);
		if ((plugin == nullptr) || !plugin->isUsable())
			continue;
		UInt64 error = sConnectNewHead(new CPluginAudioMPU(plugin), head, headTrack, bits, channels, processingRate,
		                               upstreamRate, downstreamRate);
		if (error != 0)
			return error;
		outHead = head;
		// Only the link next to the original head gets the caller's downstream rate; links between
		// plug-ins resolve at the processing rate.
		downstreamRate = processingRate;
	}
	return 0;
}

// The comment text comes from the settings' metadata source when it holds one, else from the
// asset; with the preference set to 1 it is extended with the current date and time, the
// destination file type, the first audio track's codec, depth, rate and channels, the plug-in
// names and the first video codec.
CString CProcessingServices::getFinderComment(const SItem& item, const CMediaAssetProcessSettings& settings) {
	CString comment = settings.mMetadataSource.hasValue(kFinderCommentItemID)
	                      ? settings.mMetadataSource.getString(kFinderCommentItemID)
	                      : item.mAsset->getString(kFinderCommentItemID);
	if (CPreferences::getUInt32(kProcessingInfoInFinderCommentPref) != 1)
		return comment;

	const CFileMediaInfo& destination = *item.mDestination;
	// The separator is added only after a non-empty comment, so an empty one starts with the date.
	if (comment.getLength() > 0)
		comment += CString(" - ");
	comment += SDateTime(sGetCurrentTime()).getString(kDateTimeStyleLong, kDateTimeStyleShort);
	comment += CString(", ") + CMediaFileRegistry::getFileTypeNameForID(destination.getFileTypeID());
	if (destination.getAudioTrackMediaInfoCount() > 0) {
		const CAudioTrackMediaInfo& track = *destination.getAudioTrackMediaInfoAtIndex(0);
		comment += CString(", ") + CAudioCodecRegistry::getEncoderName(track.getCodecTypeID());
		comment += CString(", ") + track.getBitDepthString(true);
		comment += CString(", ") + track.getSampleRateString(true);
		comment += CString(", ") + track.getChannelsString(true);
		const CAudioPluginPipeline& pipeline = settings.mAudioPipeline;
		if (pipeline.getCount() > 0) {
			comment += CString(", Plugins: ");
			for (UInt32 i = 0; i < pipeline.getCount(); i++) {
				if (i > 0)
					comment += CString(", ");
				comment += pipeline.getPluginAtIndex(i)->getName();
			}
		}
	}
	if (destination.getVideoTrackMediaInfoCount() > 0)
		comment += CString(", ") +
		           CMediaFileRegistry::getVideoCodecNameForID(
		               destination.getFileTypeID(), destination.getVideoTrackMediaInfoAtIndex(0)->getCodecTypeID());
	return comment;
}

// Builds the chain that writes the item's output files. After the comment is made, any previous
// chain and the existing output files are removed and the writer is created; with audio, the gain
// unit, the plug-ins, the fade unit and a remapper or mixer are connected in that order, each
// upstream of the last, and the reader comes last. The audio therefore runs reader, remapper or
// mixer, fades, plug-ins, gain, writer. Any failing step returns its error with the units built so
// far still held through the item's output unit.
UInt64 CProcessingServices::setupItemProcessPipeline(SItem& item, const CMediaAssetProcessSettings& settings,
                                                     const CMetadataRegistry& metadataRegistry) {
	if (AssertFailIfNil(item.mAsset) || AssertFailIfNil(item.mDestination) || AssertFailIfNil(item.mOutputFiles))
		return kNilValueError;
	CMediaAsset& asset = *item.mAsset;
	CFileMediaInfo& destination = *item.mDestination;
	bool hasAudio = destination.getAudioTrackMediaInfoCount() > 0;
	bool hasVideo = destination.getVideoTrackMediaInfoCount() > 0;

	CString comment = getFinderComment(item, settings);

	// A chain built before for the item goes first: its gain unit holds the
	// item's gain plug-in.
	delete item.mOutputUnit;
	item.mOutputUnit = nullptr;
	delete item.mGainPlugin;
	item.mGainPlugin = nullptr;

	CString failedName;
	// Existing output files are deleted before the writer is created; failedName names the file
	// that could not be removed.
	UInt64 error = item.mOutputFiles->deleteExistingFiles(failedName);
	if (error != 0) {
		CReportError(error, CString("deleting the existing output file ") + failedName);
		return error;
	}

	sLogMessage(CString("Media Asset Processor - Setting up Process Pipeline(s) for: ") + asset.getFilenamesString());

	CMetadataResolver resolver(settings.mMetadataSource, metadataRegistry, asset);
	item.mOutputUnit =
	    createOutputUnit(destination, *item.mOutputFiles, comment, asset, resolver, settings.mMetadataOptions, error);
	if (item.mOutputUnit == nullptr)
		return error;
	item.mOutputNames = item.mOutputFiles->getNames();
	CMPU* head = item.mOutputUnit;
	UInt32 headTrack = kFirstTrack;

	// A rate forced before conversion declares the reader's output at that
	// rate.
	Float32 upstreamRate = 0.0f;
	// Only a rate forced before conversion fixes the reader's output rate; otherwise upstreamRate
	// stays 0 and each link resolves its own.
	if (settings.mForceSampleRateEnabled &&
	    (settings.mForceSampleRateOption == CMediaAssetProcessSettings::kForceSampleRatePreSRC))
		upstreamRate = CAudioTrackMediaInfo::calculateSampleRate(settings.mForceSampleRateSampleRate,
		                                                         asset.getAudioSampleRate(kFirstTrack));

	UInt8 bits = 0;
	Float32 processingRate = 0.0f;
	UInt16 channels = 0;
	Float32 downstreamRate = 0.0f;
	if (hasAudio) {
		bits = calculateProcessingBits(asset, kFirstTrack, destination, kFirstTrack);
		processingRate = calculateProcessingSampleRate(asset, kFirstTrack, destination, kFirstTrack, item.mOutputRate);
		// Channels follow the settings' media info here, while depth and rate follow the item's
		// destination.
		channels = calculateProcessingChannels(asset, kFirstTrack, settings.mFileMediaInfo, kFirstTrack);
		// The item's output rate pins only the link next to the writer; after each unit added
		// below it drops back to 0.
		downstreamRate = item.mOutputRate;

		// The gain unit sits next to the writer so the plug-ins' output is scaled by the item's
		// gain; the item keeps the plug-in so releaseItemPipelines can delete it after the units.
		if (settings.mNormalizeEnabled) {
			SGainAudioPluginSettings gainSettings;
			gainSettings.mUseMaster = 1;
			gainSettings.mMasterGain = item.mGain;
			item.mGainPlugin = new CHVGainAudioPlugin(gainSettings);
			error = sConnectNewHead(new CPluginAudioMPU(item.mGainPlugin), head, headTrack, bits, channels,
			                        processingRate, 0.0f, downstreamRate);
			if (error != 0)
				return error;
			downstreamRate = 0.0f;
		}

		if (settings.mAudioPipeline.getCount() > 0) {
			CMPU* previousHead = head;
			error = connectPluginAudioMPUs(settings.mAudioPipeline, settings.mExtendAudioForTails,
			                               settings.mExtendAudioForTailsSettings, previousHead, headTrack, bits,
			                               processingRate, 0.0f, downstreamRate, channels, head);
			if (error != 0)
				return error;
			// A new head is read from its first track, whatever track the writer used.
			if (head != previousHead)
				headTrack = kFirstTrack;
			downstreamRate = 0.0f;
		}

		// The reader counts a span at the rate it delivers.
		Float32 spanRate = (upstreamRate != 0.0f) ? upstreamRate : asset.getAudioSampleRate(kFirstTrack);
		std::unique_ptr<TPtrArray<CFade*>> fades = sGetItemFades(item, spanRate);
		if (fades) {
			error = sConnectNewHead(new CFadesAudioMPU(*fades), head, headTrack, bits, channels, processingRate, 0.0f,
			                        downstreamRate);
			if (error != 0)
				return error;
			downstreamRate = 0.0f;
		}

		// The remapper takes the source's channels into the order the writer
		// stores, which the destination's track names (the preflight chose it
		// by the roles of the source's channels).
		UInt16 sourceChannelMap = asset.getAudioChannelMap(kFirstTrack);
		SChannelRoles sourceRoles =
		    item.mSourceRoles.isKnown() ? item.mSourceRoles : asset.getAudioChannelRoles(kFirstTrack);
		const CAudioTrackMediaInfo& destinationTrack = *destination.getAudioTrackMediaInfoAtIndex(kFirstTrack);
		UInt16 destinationChannels = destinationTrack.getChannels();
		SChannelRoles destinationRoles = destinationTrack.getChannelRoles();
		UInt16 assetChannelCount = asset.getAudioChannelCount(kFirstTrack);
		// Roles that differ get a remapper; otherwise a stereo asset processed in mono gets a
		// mixer, and no unit is added in any other case.
		if (CChannelRemapperAudioMPU::isRemappingNeeded(sourceRoles, destinationRoles)) {
			auto* remapper = new CChannelRemapperAudioMPU;
			error = sConnectNewHead(remapper, head, headTrack, bits, channels, processingRate, 0.0f, downstreamRate);
			if (error != 0)
				return error;
			// The upstream side must deliver the source's layout.
			remapper->setChannelLayouts(sourceChannelMap, sourceRoles, destinationChannels, destinationRoles);
			downstreamRate = 0.0f;
		} else if ((assetChannelCount == 2) && (CAudioTrackMediaInfo::getChannelCount(channels) == 1)) {
			error = sConnectNewHead(new CMixerAudioMPU, head, headTrack, bits, channels, processingRate, 0.0f,
			                        downstreamRate);
			if (error != 0)
				return error;
			// Upstream of the mixer the chain carries the asset's two channels, so the reader is
			// connected in stereo.
			channels = assetChannelCount;
			downstreamRate = 0.0f;
		}
	}

	// The writer also takes video from the reader, but only when the destination has a video
	// track.
	error = setupInputUnit(asset, kFirstTrack, head, headTrack, bits, channels, processingRate, upstreamRate,
	                       downstreamRate, kFirstTrack, hasVideo ? item.mOutputUnit : nullptr, kFirstTrack,
	                       item.mSourceFiles, item.mHasSpan ? &item.mSpanStart : nullptr,
	                       item.mHasSpan ? &item.mSpanDuration : nullptr);
	if (error != 0)
		return error;

	sLogMessage(CString("Media Asset Processor - Process Pipeline(s):"));
	item.mOutputUnit->logPipelines();
	return 0;
}

// Builds a chain that ends in an analyzer instead of a writer: plug-ins, fades and a
// stereo-to-mono mixer, then the reader, without gain, remapping or any forced or output rate. The
// rate is chosen without a given rate, and the channels follow the item's destination. A previous
// analysis unit is deleted first, so calling this again replaces the chain.
UInt64 CProcessingServices::setupItemAnalysisPipeline(SItem& item, const CMediaAssetProcessSettings& settings) {
	if (AssertFailIfNil(item.mAsset) || AssertFailIfNil(item.mDestination))
		return kNilValueError;
	CMediaAsset& asset = *item.mAsset;
	const CFileMediaInfo& destination = *item.mDestination;

	UInt8 bits = calculateProcessingBits(asset, kFirstTrack, destination, kFirstTrack);
	Float32 processingRate = calculateProcessingSampleRate(asset, kFirstTrack, destination, kFirstTrack, 0.0f);
	UInt16 channels = calculateProcessingChannels(asset, kFirstTrack, destination, kFirstTrack);

	delete item.mAnalysisUnit;
	item.mAnalysisUnit = new CAudioAnalyzerOutputUnit;
	CMPU* head = item.mAnalysisUnit;
	UInt32 headTrack = kFirstTrack;
	UInt64 error;

	if (settings.mAudioPipeline.getCount() > 0) {
		CMPU* previousHead = head;
		error = connectPluginAudioMPUs(settings.mAudioPipeline, settings.mExtendAudioForTails,
		                               settings.mExtendAudioForTailsSettings, previousHead, headTrack, bits,
		                               processingRate, 0.0f, 0.0f, channels, head);
		if (error != 0)
			return error;
		if (head != previousHead)
			headTrack = kFirstTrack;
	}

	// Without a forced rate the reader counts the span at the source's own rate.
	std::unique_ptr<TPtrArray<CFade*>> fades = sGetItemFades(item, asset.getAudioSampleRate(kFirstTrack));
	if (fades) {
		error =
		    sConnectNewHead(new CFadesAudioMPU(*fades), head, headTrack, bits, channels, processingRate, 0.0f, 0.0f);
		if (error != 0)
			return error;
	}

	UInt16 assetChannelCount = asset.getAudioChannelCount(kFirstTrack);
	// A stereo asset analyzed in mono is mixed down, and the reader then delivers both channels.
	if ((assetChannelCount == 2) && (CAudioTrackMediaInfo::getChannelCount(channels) == 1)) {
		error = sConnectNewHead(new CMixerAudioMPU, head, headTrack, bits, channels, processingRate, 0.0f, 0.0f);
		if (error != 0)
			return error;
		channels = assetChannelCount;
	}

	error = setupInputUnit(asset, kFirstTrack, head, headTrack, bits, channels, processingRate, 0.0f, 0.0f, kFirstTrack,
	                       nullptr, kFirstTrack, item.mSourceFiles, item.mHasSpan ? &item.mSpanStart : nullptr,
	                       item.mHasSpan ? &item.mSpanDuration : nullptr);
	if (error != 0)
		return error;

	sLogMessage(CString("Asset Analysis Chain:"));
	item.mAnalysisUnit->logPipelines();
	return 0;
}

// Pulls one buffer through the analysis chain; at end of data the analyzer's peak and RMS over all
// channels are stored in the item, and the end-of-data code is still returned to the caller.
UInt64 CProcessingServices::analyzeItemStep(SItem& item, SMPUReadInfo* readInfo, CTimeInfo* videoDuration) {
	if (item.mAnalysisUnit == nullptr) {
		CReportError(kNilValueError, CString("analyzing an item without analysis chain"));
		return kNilValueError;
	}
	UInt64 error = item.mAnalysisUnit->processNextAudioBuffer(readInfo, videoDuration);
	if (error == CMPU::kEndOfDataError)
		item.mAnalysisUnit->getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, &item.mPeak, &item.mRMS);
	return error;
}

// Deletes the analysis and output units with the chains reachable from them, clears the item's own
// fades, then deletes the gain plug-in; each field is set to null so a second call deletes nothing
// again.
void CProcessingServices::releaseItemPipelines(SItem& item) {
	// The units go before the gain plug-in: its unit resets it when it goes.
	delete item.mAnalysisUnit;
	item.mAnalysisUnit = nullptr;
	delete item.mOutputUnit;
	item.mOutputUnit = nullptr;
	item.mFades.removeAll();
	delete item.mGainPlugin;
	item.mGainPlugin = nullptr;
}
