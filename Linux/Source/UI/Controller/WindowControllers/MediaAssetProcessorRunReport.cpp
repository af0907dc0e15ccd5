#include "MediaAssetProcessorRunReport.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CPreferences.h"
#include "HVStringsTable.h"
#include "LogWindowController.h"
#include "MediaProcessorsUIResources.h"

#include <QMessageBox>
#include <QStringList>

#include <algorithm>

namespace {

// The failures the alert lists itself; the others are counted, and the
// whole list is under its details. 300 failures listed one a line made a
// window 4,300 pixels tall, its buttons off the screen.
constexpr qsizetype kListedFailureCount = 10;
// What one entry shows at most, as far as its names can give way: long
// names leave room for the others.
constexpr qsizetype kListedFailureLength = 300;
// What an entry's names keep at least, however long its reason.
constexpr qsizetype kFewestListedNameCharacters = 40;

QString sLocalized(const char* key) {
	loadMediaProcessorsUIResources();
	return HVStringsTable::get(QStringLiteral("MediaAssetProcessorUI")).localizedString(QString::fromLatin1(key));
}

// The names stand inside the program's sentence, one entry a line.
QString sShownNames(const CMediaAssetProcessor::SFailure& failure) {
	return sIsolatedText(sQString(failure.mFileNames), Platform::OutsideTextLines::kOneLine);
}

QString sFailureText(const QString& shownNames, const CMediaAssetProcessor::SFailure& failure) {
	return sLocalized("runFailureFormat").arg(shownNames, sQString(failure.mPlainReason));
}

// One failure in at most maxLength characters where its names allow: they
// keep their start and end around an ellipsis; the reason always shows
// whole, a cut in it could change what it says ("damaged at byte 6000…").
QString sListedFailureText(const CMediaAssetProcessor::SFailure& failure, qsizetype maxLength) {
	QString names = sShownNames(failure);
	QString line = sFailureText(names, failure);
	if (line.size() <= maxLength)
		return line;
	qsizetype namesLength = std::max(maxLength - (line.size() - names.size()), kFewestListedNameCharacters);
	return sFailureText(sMiddleShortenedText(names, namesLength), failure);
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
	return sFailureText(sShownNames(failure), failure);
}

QString mediaAssetProcessorOpenWithFailureText(const CMediaAssetProcessor::SOpenWithFailure& failure) {
	if (failure.mApplicationName.getLength() == 0)
		return sLocalized("runNotOpenedFormat").arg(sQString(failure.mPlainReason));
	return sLocalized("runNotOpenedWithFormat")
	    .arg(sIsolatedText(sQString(failure.mApplicationName), Platform::OutsideTextLines::kOneLine),
	         sQString(failure.mPlainReason));
}

QString reportMediaAssetProcessorRun(const CMediaAssetProcessor& processor, QWidget* window) {
	const std::vector<CMediaAssetProcessor::SFailure>& failures = processor.getFailures();
	const std::optional<CMediaAssetProcessor::SOpenWithFailure>& openWithFailure = processor.getOpenWithFailure();
	QString summary = mediaAssetProcessorRunSummaryText(processor.getConvertedItemCount(), UInt32(failures.size()));
	if (failures.empty() && !openWithFailure.has_value())
		return summary;

	QStringList lines;
	QStringList reports;
	// A report line quotes the names as they are: shown, like the entry, in
	// one line with its direction controls dropped.
	auto addReportTexts = [&reports](const std::vector<CString>& texts) {
		for (const CString& text : texts)
			reports.append(QStringLiteral("    ") +
			               sIsolatedText(sQString(text), Platform::OutsideTextLines::kOneLine));
	};
	for (const CMediaAssetProcessor::SFailure& failure : failures) {
		QString line = mediaAssetProcessorFailureText(failure);
		lines.append(line);
		reports.append(line);
		addReportTexts(failure.mReportTexts);
	}
	QString notOpened;
	if (openWithFailure.has_value()) {
		notOpened = mediaAssetProcessorOpenWithFailureText(*openWithFailure);
		reports.append(notOpened);
		addReportTexts(openWithFailure->mReportTexts);
	}
	// A run that asks nothing is not waited for either: its failures join
	// the log window, where its other problems go.
	if (CPreferences::getUInt32(CMediaAssetProcessor::kSilentPref) == 1) {
		for (const QString& line : lines)
			LogWindowAddError(CString(line.toUtf8().constData()));
		if (!notOpened.isEmpty())
			LogWindowAddError(CString(notOpened.toUtf8().constData()));
		return summary;
	}

	QStringList listed;
	if (!lines.isEmpty()) {
		QString header = sLocalized("runFailuresInfoText");
		qsizetype listedCount = std::min(lines.size(), kListedFailureCount);
		QString more = (lines.size() > listedCount)
		                   ? sLocalized("runMoreFailuresFormat").arg(lines.size() - listedCount)
		                   : QString();
		// The entries share what the alert shows of its text, each on a line
		// of its own: the alert cuts a longer text from its end, through the
		// reasons of the last entries.
		qsizetype shared = kAlertShownInformativeTextLength - header.size() - (more.isEmpty() ? 0 : 1 + more.size()) -
		                   (notOpened.isEmpty() ? 0 : 1 + notOpened.size());
		qsizetype entryLength = std::min(kListedFailureLength, shared / listedCount - 1);
		listed.append(header);
		for (qsizetype i = 0; i < listedCount; i++)
			listed.append(sListedFailureText(failures[size_t(i)], entryLength));
		if (!more.isEmpty())
			listed.append(more);
	}
	if (!notOpened.isEmpty())
		listed.append(notOpened);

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
