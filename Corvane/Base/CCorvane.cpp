#include "CCorvane.h"

#include "CBinaryPropertyList.h"
#include "CDataSource.h"
#include "CFile.h"
#include "CFolder.h"

#include <cstddef>

namespace {

using SRegisterProc = void (*)();

// One row per source file that owns error texts or other registrations, in
// the order they run.
const SRegisterProc kRegisterProcs[] = {
    CFile::registerErrorDescriptions,
    CFolder::registerErrorDescriptions,
    CDataSource::registerErrorDescriptions,
    CBinaryPropertyList::registerErrorDescriptions,
    nullptr,
};

} // namespace

void sRegisterCorvane() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;
	for (SRegisterProc proc : kRegisterProcs)
		if (proc != nullptr)
			proc();
}
