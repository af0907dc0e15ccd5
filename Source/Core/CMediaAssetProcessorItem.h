// CMediaAssetProcessorItem: one output of the batch processor (a whole file,
// a portion, a region or a loop of one asset): the span of the asset it
// covers, its description for the progress display, its output files and
// the pipeline record through which it is analysed and processed. Owned by
// the processor; the asset record it comes from outlives it.
#pragma once

#include "CFileWriterFileInfos.h"
#include "CMediaAssetProcessorAsset.h"
#include "CProcessingServices.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CMediaAssetProcessorItem {
public:
	// The item's pipeline record points at the record's asset, destination,
	// source files and at the item's output files; the output files lie in
	// the record's destination folder.
	explicit CMediaAssetProcessorItem(CMediaAssetProcessorAsset& assetRecord) : mAssetRecord(&assetRecord) {
		mPipeline.mAsset = assetRecord.mAsset;
		mPipeline.mDestination = &assetRecord.mDestination;
		mPipeline.mOutputRate = assetRecord.mOutputRate;
		mPipeline.mSourceRoles = assetRecord.mSourceRoles;
		mPipeline.mSourceFiles = &assetRecord.mSourceFiles;
		mPipeline.mOutputFiles = &mOutputFiles;
		mOutputFiles.setFolder(assetRecord.mDestinationFolder);
	}
	CMediaAssetProcessorItem(const CMediaAssetProcessorItem&) = delete;
	CMediaAssetProcessorItem& operator=(const CMediaAssetProcessorItem&) = delete;

	// To be measured before normalising.
	bool mNeedsAnalysis = false;
	// Cleared when the item fails or is skipped.
	bool mProcess = true;
	CMediaAssetProcessorAsset* mAssetRecord;
	CFileWriterFileInfos mOutputFiles;
	// The asset's file names, then the portion, region or loop it covers.
	CString mDescription;
	CTimeInfo mStart{0.0f};
	CTimeInfo mDuration{0.0f};
	// Chains, fades, gain and levels (peak and RMS, -1 while unknown).
	CProcessingServices::SItem mPipeline;
};
