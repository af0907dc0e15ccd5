#include "WindowMapRequest.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The ICCCM state a window manager sets on a window it manages.
constexpr char kWMStateName[] = "WM_STATE";
constexpr uint32_t kWithdrawnState = 0;

// The X11 connection of the program's windows, and the window's native
// window on it; null when the window system is not X11 or the window has no
// native window.
xcb_connection_t* sX11Connection(const QWidget& window) {
	if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
		return nullptr;
	auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
	return (x11 != nullptr) ? x11->connection() : nullptr;
}

// Whether a window manager keeps the window: its WM_STATE property is there
// and not Withdrawn.
bool sHasWindowManagerState(xcb_connection_t* connection, xcb_window_t window) {
	xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
	    connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(kWMStateName)), kWMStateName), nullptr);
	if (atom == nullptr)
		return false;
	xcb_atom_t wmState = atom->atom;
	std::free(atom);
	// Only a window manager makes the atom: without one, no window has it.
	if (wmState == XCB_ATOM_NONE)
		return false;
	xcb_get_property_reply_t* property = xcb_get_property_reply(
	    connection, xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 2), nullptr);
	if (property == nullptr)
		return false;
	bool kept = false;
	if ((property->type != XCB_ATOM_NONE) && (property->format == 32) &&
	    (xcb_get_property_value_length(property) >= int(sizeof(uint32_t)))) {
		// Format 32 values come as the host's 32-bit integers.
		kept = static_cast<const uint32_t*>(xcb_get_property_value(property))[0] != kWithdrawnState;
	}
	std::free(property);
	return kept;
}

} // namespace

bool isWindowLost(QWidget& window) {
	xcb_connection_t* connection = sX11Connection(window);
	if ((connection == nullptr) || !window.isVisible())
		return false;
	const QWindow* handle = window.windowHandle();
	if ((handle == nullptr) || handle->isExposed())
		return false;
	return !sHasWindowManagerState(connection, xcb_window_t(window.winId()));
}

bool requestWindowMap(QWidget& window) {
	xcb_connection_t* connection = sX11Connection(window);
	if (connection == nullptr)
		return false;
	(void)xcb_map_window(connection, xcb_window_t(window.winId()));
	(void)xcb_flush(connection);
	return true;
}
