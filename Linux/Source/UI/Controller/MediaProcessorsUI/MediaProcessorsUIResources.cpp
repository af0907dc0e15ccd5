#include "MediaProcessorsUIResources.h"

#include "HVStringsTable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside another namespace.
static void sInitMediaProcessorsUIResource() {
	Q_INIT_RESOURCE(MediaProcessorsUI);
}

void loadMediaProcessorsUIResources() {
	static const bool sLoaded = [] {
		sInitMediaProcessorsUIResource();
		return true;
	}();
	(void)sLoaded;
}

void localizeMediaProcessorsInterfaceFile(QWidget& widget, const QString& table) {
	loadMediaProcessorsUIResources();
	const HVStringsTable& strings = HVStringsTable::get(table);
	auto localized = [&strings](const QString& text) {
		return strings.contains(text) ? strings.localizedString(text) : text;
	};
	for (QLabel* label : widget.findChildren<QLabel*>())
		label->setText(localized(label->text()));
	for (QAbstractButton* button : widget.findChildren<QAbstractButton*>())
		button->setText(localized(button->text()));
}

namespace {

int sUnits(double seconds) {
	// A NaN or negative time from a damaged duration shows as nothing done.
	if (!(seconds > 0.0))
		return 0;
	double units = std::round(seconds * kProgressIndicatorUnitsPerSecond);
	return (units > double(INT32_MAX)) ? INT32_MAX : int(units);
}

} // namespace

void setProgressIndicatorSeconds(QProgressBar& indicator, double maximumSeconds, double valueSeconds) {
	int maximum = std::max(1, sUnits(maximumSeconds));
	indicator.setRange(0, maximum);
	indicator.setValue(std::min(maximum, sUnits(valueSeconds)));
}

void setProgressIndicatorIndeterminate(QProgressBar& indicator) {
	// Qt shows a bar whose range is empty as busy.
	indicator.setRange(0, 0);
	indicator.setValue(0);
}

bool isProgressIndicatorIndeterminate(const QProgressBar& indicator) {
	return (indicator.minimum() == 0) && (indicator.maximum() == 0);
}

double progressIndicatorMaximumSeconds(const QProgressBar& indicator) {
	return double(indicator.maximum()) / kProgressIndicatorUnitsPerSecond;
}

double progressIndicatorValueSeconds(const QProgressBar& indicator) {
	return double(std::max(0, indicator.value())) / kProgressIndicatorUnitsPerSecond;
}
