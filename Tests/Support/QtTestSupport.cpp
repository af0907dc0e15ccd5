#include "QtTestSupport.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <cstdlib>

QString sScreenshotFolder() {
	const char* folder = std::getenv("ORVALIS_SCREENSHOT_FOLDER");
#if defined(ORVALIS_SCREENSHOT_FOLDER)
	QString path = ((folder != nullptr) && (*folder != 0)) ? QString::fromUtf8(folder)
	                                                       : QString::fromUtf8(ORVALIS_SCREENSHOT_FOLDER);
#else
	QString path = ((folder != nullptr) && (*folder != 0)) ? QString::fromUtf8(folder) : QStringLiteral("screenshots");
#endif
	QDir().mkpath(path);
	return path;
}

QImage sWriteScreenshot(QWidget& window, const QString& className, const QString& state) {
	window.show();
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
	QImage rgb = image.convertToFormat(QImage::Format_RGB32);
	qint64 near = 0;
	for (int y = 0; y < rgb.height(); y++) {
		for (int x = 0; x < rgb.width(); x++) {
			QRgb pixel = rgb.pixel(x, y);
			if ((std::abs(qRed(pixel) - qRed(color)) <= tolerance) &&
			    (std::abs(qGreen(pixel) - qGreen(color)) <= tolerance) &&
			    (std::abs(qBlue(pixel) - qBlue(color)) <= tolerance))
				near++;
		}
	}
	qint64 total = qint64(rgb.width()) * rgb.height();
	return (total > 0) ? double(near) / double(total) : 0.0;
}
