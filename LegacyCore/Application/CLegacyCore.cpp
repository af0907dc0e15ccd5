#include "CLegacyCore.h"

#include "CClipboard.h"
#include "CImageX.h"
#include "CURLX.h"

namespace {

using SRegisterProc = void (*)();

// One row per source file that owns error texts or other registrations, in
// the order they run.
const SRegisterProc kRegisterProcs[] = {
    CURLX::registerErrorDescriptions,
    CClipboard::registerErrorDescriptions,
    CImageX::registerErrorDescriptions,
};

} // namespace

void sRegisterLegacyCore() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;
	for (SRegisterProc proc : kRegisterProcs)
		if (proc != nullptr)
			proc();
}
