// SplashScreenWindow: the splash screen's window. It has no title bar and no
// frame, yet it takes the keyboard like any other window.
#pragma once

#include "HVWindow.h"

class SplashScreenWindow : public HVWindow {
public:
	explicit SplashScreenWindow(QWidget* parent = nullptr);
};
