// What a conversion run did, told when it has ended: how many outputs were
// converted and, when some failed, which files and why, in plain words. A
// failed file never stops the run; its window lists the failures at the end
// (strings table "MediaAssetProcessorUI").
//
// Main thread only.
#pragma once

#include "CMediaAssetProcessor.h"

#include <QString>

class QWidget;

// "1 file converted", "5 files converted", "3 files converted, 2 failed".
QString mediaAssetProcessorRunSummaryText(UInt32 convertedCount, UInt32 failedCount);
// One failure in plain words: "\"damaged.flac\" cannot be read: the FLAC
// stream is damaged at byte 20000." The names show in one line with their
// direction isolated (sIsolatedText).
QString mediaAssetProcessorFailureText(const CMediaAssetProcessor::SFailure& failure);

// Why a run's outputs were not opened with the settings' application, in
// plain words: "The outputs were not opened with \"Player.desktop\": it is
// not installed." The name shows in one line with its direction isolated.
QString mediaAssetProcessorOpenWithFailureText(const CMediaAssetProcessor::SOpenWithFailure& failure);

// Tells what the processor's last run did. Without failures, and with the
// outputs opened as asked, nothing is shown. Otherwise, with the preference
// "converterSilent" 1 (a run that asks nothing), each failure goes to the
// log window as an error line; else a sheet on the window
// (application-modal without one, neither blocking) names the counts and
// lists the first ten failures and how many more there are (the names of a
// long entry keep their start and end around an ellipsis, its reason shows
// whole), then why the outputs were not opened; the whole list, with the
// report lines, is under its details. Its object name is
// "processorRunSummaryAlert". Returns the summary text.
QString reportMediaAssetProcessorRun(const CMediaAssetProcessor& processor, QWidget* window);
