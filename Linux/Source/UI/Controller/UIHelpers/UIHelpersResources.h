// The pictures and strings tables of the interface helpers (UIHelpers.qrc),
// linked from this static library only once something asks for them.
#pragma once

// Makes the resources available; calling it again changes nothing.
void sInitializeUIHelpersResources();
