/*
 * The rewind button: a wind button given the name "RewButton".
 */
#include "HVRewButton.h"

HVRewButton::HVRewButton(QWidget* parent) : HVWindButton(QStringLiteral("RewButton"), parent) {}
