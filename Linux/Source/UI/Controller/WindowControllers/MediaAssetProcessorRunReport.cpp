#include "MediaAssetProcessorRunReport.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CPreferences.h"
#include "HVStringsTable.h"
#include "LogWindowController.h"
#include "MediaProcessorsUIResources.h"

#include <QMessageBox>
#include <QStringList>

namespace {

// The failures the alert lists itself; the others are counted, and the
// whole list is under its details. 300 failures listed one a line made a
// window 4,300 pixels tall, its buttons off the screen.
constexpr qsizetype kListedFailureCount = 10;
// What one entry shows at most: a long reason leaves room for the others.
constexpr qsizetype kListedFailureLength = 300;

QString sLocalized(const char* key) {
	loadMediaProcessorsUIResources();
	return HVStringsTable::get(QStringLiteral("MediaAssetProcessorUI")).localizedString(QString::fromLatin1(key));
}

} // namespace

QString mediaAssetProcessorRunSummaryText(UInt32 convertedCount, UInt32 failedCount) {
	QString converted = (convertedCount == 1) ? sLocalized("runSummaryOneConvertedText")
	                                          : sLocalized("runSummaryConvertedFormat").arg(convertedCount);
	if (failedCount == 0)
		return converted;
	return sLocalized("runSummaryFailedFormat").arg(converted).arg(failedCount);
}

QString mediaAssetProcessorFailureText(const CMediaAssetProcessor::SFailure& failure) {
	// The names stand inside the program's sentence, one entry a line.
	return sLocalized("runFailureFormat")
	    .arg(sIsolatedText(sQString(failure.mFileNames), Platform::OutsideTextLines::kOneLine),
	         sQString(failure.mPlainReason));
}

QString reportMediaAssetProcessorRun(const CMediaAssetProcessor& processor, QWidget* window) {
	const std::vector<CMediaAssetProcessor::SFailure>& failures = processor.getFailures();
	QString summary = mediaAssetProcessorRunSummaryText(processor.getConvertedItemCount(), UInt32(failures.size()));
	if (failures.empty())
		return summary;

	QStringList lines;
	QStringList reports;
	for (const CMediaAssetProcessor::SFailure& failure : failures) {
		QString line = mediaAssetProcessorFailureText(failure);
		lines.append(line);
		reports.append(line);
		// A report line quotes the names as they are: shown, like the entry,
		// in one line with its direction controls dropped.
		for (const CString& text : failure.mReportTexts)
			reports.append(QStringLiteral("    ") +
			               sIsolatedText(sQString(text), Platform::OutsideTextLines::kOneLine));
	}
	// A run that asks nothing is not waited for either: its failures join
	// the log window, where its other problems go.
	if (CPreferences::getUInt32(CMediaAssetProcessor::kSilentPref) == 1) {
		for (const QString& line : lines)
			LogWindowAddError(CString(line.toUtf8().constData()));
		return summary;
	}

	QStringList listed{sLocalized("runFailuresInfoText")};
	for (qsizetype i = 0; (i < lines.size()) && (i < kListedFailureCount); i++)
		listed.append(sBoundedText(lines.at(i), kListedFailureLength));
	if (lines.size() > kListedFailureCount)
		listed.append(sLocalized("runMoreFailuresFormat").arg(lines.size() - kListedFailureCount));

	auto* alert = new QMessageBox(window);
	alert->setObjectName(QStringLiteral("processorRunSummaryAlert"));
	setupAlertWithAlertStyle(*alert, kAlertStyleWarning, summary + QLatin1Char('.'), listed.join(QLatin1Char('\n')),
	                         {sLocalized("runSummaryButtonTitle")}, QString(), {});
	// The details hold every failure with its report lines; where the alert
	// lists only some, the whole list comes first, so that the bound on the
	// details cuts report lines, not failures.
	QString details = reports.join(QLatin1Char('\n'));
	if (lines.size() > kListedFailureCount)
		details = lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + details;
	setAlertDetailedText(*alert, details);
	alert->setWindowModality((window != nullptr) ? Qt::WindowModal : Qt::ApplicationModal);
	QObject::connect(alert, &QMessageBox::finished, alert, &QObject::deleteLater);
	alert->open();
	return summary;
}
