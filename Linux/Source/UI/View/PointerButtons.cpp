#include "PointerButtons.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The core pointer's buttons in the key-and-button mask of a pointer query.
constexpr uint16_t kPointerButtonsMask = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                         XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 |
                                         XCB_KEY_BUT_MASK_BUTTON_5;

} // namespace

bool isPointerButtonDown() {
	auto* x11 = (qGuiApp != nullptr) ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
	xcb_connection_t* connection = (x11 != nullptr) ? x11->connection() : nullptr;
	if (connection != nullptr) {
		// The buttons are the same seen from any window: the first screen's
		// root is always there.
		xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
		if (screens.rem > 0) {
			xcb_query_pointer_reply_t* pointer =
			    xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screens.data->root), nullptr);
			if (pointer != nullptr) {
				bool down = (pointer->mask & kPointerButtonsMask) != 0;
				std::free(pointer);
				return down;
			}
		}
	}
	return QGuiApplication::mouseButtons() != Qt::NoButton;
}
