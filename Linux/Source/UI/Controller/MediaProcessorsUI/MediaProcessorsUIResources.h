// What the engine-feedback windows share: their resources (strings tables)
// made available once, their interface files' texts translated, and the
// progress indicators that count seconds.
#pragma once

#include <QString>

class QProgressBar;
class QWidget;

// Makes the strings tables of this folder available; safe to call often.
void loadMediaProcessorsUIResources();

// Every label, button and check box of the widget whose text is a key of the
// strings table "<table>" shows that key's text; other texts stay.
void localizeMediaProcessorsInterfaceFile(QWidget& widget, const QString& table);

// Progress indicators hold integers, so seconds are kept as milliseconds.
constexpr double kProgressIndicatorUnitsPerSecond = 1000.0;
// A determinate indicator from 0 to the maximum (at least one unit, so that
// it never turns indeterminate) showing the value, both in seconds.
void setProgressIndicatorSeconds(QProgressBar& indicator, double maximumSeconds, double valueSeconds);
// The indicator shows activity without a value (its value is 0).
void setProgressIndicatorIndeterminate(QProgressBar& indicator);
bool isProgressIndicatorIndeterminate(const QProgressBar& indicator);
// Its maximum and value in seconds.
double progressIndicatorMaximumSeconds(const QProgressBar& indicator);
double progressIndicatorValueSeconds(const QProgressBar& indicator);
