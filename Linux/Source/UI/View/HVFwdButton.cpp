/*
 * Constructs the forward button by handing the picture stem "FwdButton" to HVWindButton.
 */
#include "HVFwdButton.h"

HVFwdButton::HVFwdButton(QWidget* parent) : HVWindButton(QStringLiteral("FwdButton"), parent) {}
