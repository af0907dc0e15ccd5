#include "WindowMapRequest.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

bool requestWindowMap(QWidget& window) {
	if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
		return false;
	auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
	if ((x11 == nullptr) || (x11->connection() == nullptr))
		return false;
	xcb_connection_t* connection = x11->connection();
	(void)xcb_map_window(connection, xcb_window_t(window.winId()));
	(void)xcb_flush(connection);
	return true;
}
