// Box additions: a group box that enables or disables its controls as one.
#pragma once

class QGroupBox;

// Sets the enabled state of every widget placed directly in the box (its
// content); the box itself keeps its own state, so its title stays as it is.
void setEnabled(QGroupBox& box, bool enabled);
