/*
 * Builds the splash screen's frameless window, which still takes keyboard focus.
 */
#include "SplashScreenWindow.h"

SplashScreenWindow::SplashScreenWindow(QWidget* parent) : HVWindow(parent, Qt::Window | Qt::FramelessWindowHint) {
	setFocusPolicy(Qt::StrongFocus);
}
