// Additions to the program's windows: growing and shrinking a window on one
// side, and replacing its content.
#pragma once

class HVWindow;
class QWidget;

// Grows the window by delta at its lower edge (its upper edge stays where it
// is on screen); a negative delta shrinks it. Without autoresizing the
// content view's subviews keep their frames; with animate the change is
// animated and done when the function returns.
void offsetHeight(HVWindow& window, double delta, bool autoresizeSubviews, bool animate);
// The same at the left edge: the right edge stays.
void offsetWidth(HVWindow& window, double delta, bool autoresizeSubviews, bool animate);
// Destroys every subview of the content view (the background view too) and
// puts the view there; with resize, the window first takes the view's size
// and the view then fills the content view.
void setContentTo(HVWindow& window, QWidget* view, bool resize, bool animate);
