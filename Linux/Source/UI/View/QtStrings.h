// The conversions between the engine's texts and Qt's, for every class of
// the interface.
#pragma once

#include "CString.h"

#include <QString>

// The text as a Qt string (through UTF-8).
QString sQString(const CString& text);

// The Qt string as a text (through UTF-8).
CString sCString(const QString& text);
