/*
 * Helpers for widget tests that save screenshots, measure colours and check label widths.
 * sWriteScreenshot shows a window, grabs it and saves it into the folder from sScreenshotFolder.
 * sShareOfPixelsNear scores such a picture against a colour. sLinesWiderThanLabel lays out a
 * label's text to find lines that overflow it.
 */
#include "QtTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <cstdlib>

QString sScreenshotFolder() {
	const char* folder = std::getenv("ORVALIS_SCREENSHOT_FOLDER");
#if defined(ORVALIS_SCREENSHOT_FOLDER)
	// A set, non-empty environment variable wins over the build's folder.
	QString path = ((folder != nullptr) && (*folder != 0)) ? QString::fromUtf8(folder)
	                                                       : QString::fromUtf8(ORVALIS_SCREENSHOT_FOLDER);
#else
	QString path = ((folder != nullptr) && (*folder != 0)) ? QString::fromUtf8(folder) : QStringLiteral("screenshots");
#endif
	// The mkpath result is ignored, so a folder that cannot be made shows up as a failed save.
	QDir().mkpath(path);
	return path;
}

QImage sWriteScreenshot(QWidget& window, const QString& className, const QString& state) {
	window.show();
	// An unexposed window yields a null image rather than a blank grab.
	if (!QTest::qWaitForWindowExposed(&window))
		return QImage();
	QImage image = window.grab().toImage();
	QString path =
	    sScreenshotFolder() + QStringLiteral("/") + className + QStringLiteral("-") + state + QStringLiteral(".png");
	if (!image.save(path, "PNG"))
		return QImage();
	return image;
}

double sShareOfPixelsNear(const QImage& image, QRgb color, int tolerance) {
	if (image.isNull())
		return 0.0;
	// RGB32 gives every pixel the same layout; alpha is not compared.
	QImage rgb = image.convertToFormat(QImage::Format_RGB32);
	qint64 near = 0;
	for (int y = 0; y < rgb.height(); y++) {
		for (int x = 0; x < rgb.width(); x++) {
			QRgb pixel = rgb.pixel(x, y);
			// For example, with tolerance 10 and colour (200,200,200), (195,210,200) counts but
			// (189,200,200) does not.
			if ((std::abs(qRed(pixel) - qRed(color)) <= tolerance) &&
			    (std::abs(qGreen(pixel) - qGreen(color)) <= tolerance) &&
			    (std::abs(qBlue(pixel) - qBlue(color)) <= tolerance))
				near++;
		}
	}
	// A 64-bit product cannot overflow; an empty image gives 0.
	qint64 total = qint64(rgb.width()) * rgb.height();
	return (total > 0) ? double(near) / double(total) : 0.0;
}

QStringList sLinesWiderThanLabel(const QLabel& label) {
	QStringList wider;
	const int width = label.contentsRect().width();
	// A word-wrapping label breaks its lines at word boundaries only: a run
	// it cannot break stays on one line, whatever its width.
	QTextOption option;
	option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
	for (const QString& paragraph : label.text().split(QLatin1Char('\n'))) {
		QTextLayout layout(paragraph, label.font());
		layout.setTextOption(option);
		layout.beginLayout();
		for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
			// A word too long to break makes naturalTextWidth exceed this width.
			line.setLineWidth(width);
			if (line.naturalTextWidth() > width)
				wider.append(QStringLiteral("%1 px > %2 px: ").arg(line.naturalTextWidth()).arg(width) +
				             paragraph.mid(line.textStart(), line.textLength()));
		}
		layout.endLayout();
	}
	return wider;
}
