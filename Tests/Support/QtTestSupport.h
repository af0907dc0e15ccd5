// Helpers of the widget tests.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// The folder that screenshots go to: $ORVALIS_SCREENSHOT_FOLDER, else the
// build's "screenshots" folder. Created when missing.
QString sScreenshotFolder();

// Shows the window, lets it paint, grabs it and writes
// <folder>/<className>-<state>.png. Returns the picture (a null image when it
// could not be written, which the test then reports).
QImage sWriteScreenshot(QWidget& window, const QString& className, const QString& state);

// The share of the picture's pixels whose colour is within tolerance (per
// channel, 0 to 255) of the colour, from 0 to 1.
double sShareOfPixelsNear(const QImage& image, QRgb color, int tolerance);

// The lines of a shown word-wrapping label, laid out as the label lays them
// out at its width, that are wider than the label (each as its text and its
// width in pixels); empty when every line fits.
QStringList sLinesWiderThanLabel(const QLabel& label);
