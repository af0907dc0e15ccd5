// CProcessingServices: how pipelines of processing units are built. A chain
// is built from its output back to its input: each new unit is connected as
// the source of the current head of the chain and then becomes the head; the
// unit that reads the source files comes last. Wherever two neighbours share
// no format, a format converter goes between them.
//
// The functions choose the processing bit depth, sample rate and channel
// count, connect two units, set up the input unit of an asset, create the
// output unit of an output item and insert a chain of audio plug-ins. The
// batch processor's two chains of an output item (the processing chain and
// the analysis chain that measures the item for normalising) are built from
// an SItem record. The player and the analyzer engine use the same functions
// for their own chains.
//
// Rates passed around: R, the processing rate, is the highest rate a unit may
// be asked for; Ru and Rd override the upstream and the downstream format of
// one connection (0: no override). In the formats units offer, sample rate
// -10 accepts any rate and -11 asks the unit for its rate; bit depth 255
// accepts any depth; channel word 0xFFFF any channel count.
//
// Ownership: an output unit owns every unit upstream of it (the release
// cascade of the units). A connection that fails leaves the units already
// connected in place; the builder deletes the unit that failed to connect and
// returns the error, and the caller releases the whole chain.
//
// Main thread only; the class holds no state.
#pragma once

#include "CAudioAnalyzerOutputUnit.h"
#include "CFade.h"
#include "CMPU.h"
#include "ChannelRoles.h"
#include "COutputUnitMPU.h"
#include "CPreferences.h"
#include "CString.h"
#include "LinearPCMConverter.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CAudioPluginPipeline;
class CExtendAudioForTailsSettings;
class CFileMediaInfo;
class CFileWriterFileInfos;
class CFileX;
class CHVGainAudioPlugin;
class CMediaAsset;
class CMediaAssetProcessSettings;
class CMetadataRegistry;
class CMetadataValueProvider;
class CMultiFileMediaInfo;

class CProcessingServices {
public:
	// The processing rate chosen by the user; -20 (and every value that is no
	// usable rate) lets the pipelines choose it.
	static constexpr SFloat32Pref kInternalProcessingSampleRatePref{"converterInternalProcessingSampleRate", -20.0f};
	// 1: the Finder comment of every output carries the processing
	// information.
	static constexpr SUInt32Pref kProcessingInfoInFinderCommentPref{"converterProcessingInfoInFinderCommen", 0};
	// The range of processing rates taken from the preference: the rates the
	// PCM converter between the units of a chain accepts. A rate outside it
	// would make every connection that needs a converter fail.
	static constexpr Float32 kMinimumProcessingSampleRate = Float32(Platform::LinearPCMConverter::kMinimumSampleRate);
	static constexpr Float32 kMaximumProcessingSampleRate = Float32(Platform::LinearPCMConverter::kMaximumSampleRate);
	// The metadata item of the Finder comment.
	static constexpr OSType kFinderCommentItemID = sFourCharCode("FlFC");

	// The chains of one output item of the batch processor and what they are
	// built from. The processor fills the first group; the builders fill the
	// second, which the record owns until releaseItemPipelines (also run by
	// its destructor).
	struct SItem {
		SItem() = default;
		SItem(const SItem&) = delete;
		SItem& operator=(const SItem&) = delete;
		~SItem();

		// The asset the item comes from (not owned).
		CMediaAsset* mAsset = nullptr;
		// The asset's destination format, completed for the asset (not owned;
		// it must outlive the output unit, which describes the output files
		// with it).
		CFileMediaInfo* mDestination = nullptr;
		// The destination rate before a forced rate is applied.
		Float32 mOutputRate = 0.0f;
		// The roles the asset's channels are taken to have (those of a
		// layout chosen for channels of no stated place); unknown: the
		// asset's own.
		SChannelRoles mSourceRoles;
		// The asset's files, one per channel file (not owned); none: made
		// from the asset.
		const TPtrArray<CFileX*>* mSourceFiles = nullptr;
		// The item's output files (not owned).
		CFileWriterFileInfos* mOutputFiles = nullptr;
		// The fade-in and fade-out of a specified portion, owned.
		TPtrArray<CFade*> mFades{true};
		// The normalising gain factor.
		Float32 mGain = 1.0f;
		// The part of the asset the item covers (a portion, region or loop);
		// not set: the whole asset.
		bool mHasSpan = false;
		CTimeInfo mSpanStart{0.0f};
		CTimeInfo mSpanDuration{0.0f};

		// The head of the analysis chain.
		CAudioAnalyzerOutputUnit* mAnalysisUnit = nullptr;
		// The head of the processing chain; it owns every unit upstream of it.
		COutputUnitMPU* mOutputUnit = nullptr;
		// The gain plug-in of normalising.
		CHVGainAudioPlugin* mGainPlugin = nullptr;
		// The output file names joined with ", ".
		CString mOutputNames;
		// The levels measured by the analysis chain; -1 until then.
		Float32 mPeak = -1.0f;
		Float32 mRMS = -1.0f;
	};

	CProcessingServices() = delete;

	// The bit depth to process at: the source track's (253 without one) when
	// it is at least the destination track's, else the destination's. The
	// destination must have the track (otherwise the internal check fails
	// and the source track's depth, 253 without one, is returned).
	static UInt8 calculateProcessingBits(const CMultiFileMediaInfo& asset, SInt32 track,
	                                     const CFileMediaInfo& destination, UInt32 destinationTrack);
	// The processing rate: the rate of kInternalProcessingSampleRatePref when
	// it lies between kMinimumProcessingSampleRate and
	// kMaximumProcessingSampleRate; otherwise the larger of the source rate
	// and givenRate, or without a given rate (0) the larger of the source and
	// the destination track's rate (the destination must have the track).
	static Float32 calculateProcessingSampleRate(const CMultiFileMediaInfo& asset, SInt32 track,
	                                             const CFileMediaInfo& destination, UInt32 destinationTrack,
	                                             Float32 givenRate);
	// The channel configuration to process: the source's count (0xFFFD
	// without a track), unless it is 0xFFFD or the destination track's count
	// is not 0 and differs from it: then the destination's. A destination
	// without the track keeps the source's.
	static UInt16 calculateProcessingChannels(const CMultiFileMediaInfo& asset, SInt32 track,
	                                          const CFileMediaInfo& destination, UInt32 destinationTrack);

	// Makes the upstream unit's output track the source of the downstream
	// unit's input track: the first pair of offered formats (upstream order,
	// then downstream order) that pass samples without conversion at the same
	// rate is set on both sides; without such a pair a format converter is put
	// between the first upstream and the first downstream format. Returns 0,
	// or the converter's set-up error (reported, and the three lines "\tDon't
	// know how to connect: " and the two format descriptions are logged);
	// 'Core' 'Parm' when a side offers no format.
	[[nodiscard]] static UInt64 connectAudioMPUs(CMPU* upstream, UInt32 upstreamTrack, CMPU* downstream,
	                                             UInt32 downstreamTrack, UInt8 bits, UInt16 channels,
	                                             Float32 processingRate, Float32 upstreamRate, Float32 downstreamRate);
	// Makes the reader of the asset and connects it to the head: a file
	// reader for an asset of one file (its video track also goes to
	// videoHead when one is given), a split-file reader for several files.
	// sourceFiles null: the asset's files in its library's folder. With a
	// span (start and duration) the reader delivers only that part of the
	// asset. Returns 0,
	// the reader's opening error, or the connection's error (the reader is
	// then deleted); 'Core' 'Parm' for an asset without files.
	[[nodiscard]] static UInt64
	setupInputUnit(CMediaAsset& asset, UInt32 upstreamTrack, CMPU* head, UInt32 headTrack, UInt8 bits, UInt16 channels,
	               Float32 processingRate, Float32 upstreamRate, Float32 downstreamRate, UInt32 videoTrack,
	               CMPU* videoHead, UInt32 videoHeadTrack, const TPtrArray<CFileX*>* sourceFiles,
	               const CTimeInfo* spanStart = nullptr, const CTimeInfo* spanDuration = nullptr);
	// Passes the reader's video track to the downstream unit at the frame
	// rate, with no unit between them. Always 0.
	static UInt64 connectVideoMPUs(CMPU* reader, UInt32 readerTrack, CMPU* downstream, UInt32 downstreamTrack,
	                               Float32 frameRate);
	// The output unit of an item: a file writer for one file info, a
	// split-file writer for several, set up with the comment, the asset and
	// the metadata to write. Returns the unit (the caller owns it), or null
	// with outError: 'Core' 'Parm' without file infos, else the set-up's
	// error.
	static COutputUnitMPU* createOutputUnit(CFileMediaInfo& destination, CFileWriterFileInfos& fileInfos,
	                                        const CString& comment, const CMediaAsset& asset,
	                                        const CMetadataValueProvider& metadata, UInt32 metadataOptions,
	                                        UInt64& outError);
	// Puts a plug-in unit for every usable plug-in of the pipeline before the
	// head, the last plug-in first (the first one ends up nearest the input
	// and processes first); after the first one the downstream rate is the
	// processing rate. The tails settings do not change the chain. outHead
	// receives the new head (the old one when nothing was inserted). Returns 0
	// or the failed connection's error.
	[[nodiscard]] static UInt64 connectPluginAudioMPUs(const CAudioPluginPipeline& pipeline, bool extendForTails,
	                                                   const CExtendAudioForTailsSettings& tailsSettings, CMPU* head,
	                                                   UInt32 headTrack, UInt8 bits, Float32 processingRate,
	                                                   Float32 upstreamRate, Float32 downstreamRate, UInt16 channels,
	                                                   CMPU*& outHead);

	// The Finder comment of the item's outputs: the settings' comment, else
	// the asset's, with the processing information appended when
	// kProcessingInfoInFinderCommentPref is 1.
	static CString getFinderComment(const SItem& item, const CMediaAssetProcessSettings& settings);

	// Builds the item's processing chain: output unit; gain of normalising;
	// the plug-ins in reverse order; fades; channel remapper or mixer; the
	// reader. Existing outputs are deleted first. Logs the chain. Returns 0 or
	// the first error; the caller then releases the item's chains.
	[[nodiscard]] static UInt64 setupItemProcessPipeline(SItem& item, const CMediaAssetProcessSettings& settings,
	                                                     const CMetadataRegistry& metadataRegistry);
	// Builds the item's analysis chain: analyzer; plug-ins; fades; mixer; the
	// reader. Logs the chain. Returns 0 or the first error.
	[[nodiscard]] static UInt64 setupItemAnalysisPipeline(SItem& item, const CMediaAssetProcessSettings& settings);
	// One step of the analysis chain; at its end ('OSSt' -39, returned) the
	// levels over all channels go into the item. 'Core' 'nil!' without an
	// analysis chain.
	[[nodiscard]] static UInt64 analyzeItemStep(SItem& item, SMPUReadInfo* readInfo, CTimeInfo* videoDuration);
	// Deletes both chains, the item's fades and its gain plug-in.
	static void releaseItemPipelines(SItem& item);
};
