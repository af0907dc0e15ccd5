#include "SFloatingPointGuard.h"

#include <cfenv>

sigjmp_buf sFloatingPointJumpBuffer;

namespace {

void sJumpingSignalHandler(int) {
	// A raised flag would otherwise still be set when the caller enables traps
	// again for its next computation.
	std::feclearexcept(FE_ALL_EXCEPT);
	siglongjmp(sFloatingPointJumpBuffer, 1);
}

void sInstall(SFloatingPointGuard* guard, int signal, SignalHandler handler, int flags) {
	if ((guard == nullptr) || (signal != SIGFPE))
		return;

	struct sigaction action {};
	action.sa_handler = handler;
	action.sa_flags = flags;
	sigemptyset(&action.sa_mask);
	struct sigaction previous {};
	if (sigaction(SIGFPE, &action, &previous) != 0)
		return;

	// Only the first action replaced is kept, so installing twice still
	// restores the one from before the guard.
	if (!guard->mHasPreviousAction) {
		guard->mPreviousAction = previous;
		guard->mHasPreviousAction = true;
	}
}

} // namespace

SFloatingPointGuard* sNewFloatingPointGuard() {
	return new SFloatingPointGuard;
}

bool sSuspendExceptionPorts(SFloatingPointGuard* guard) {
	if (guard != nullptr)
		guard->mSavedExceptionPortCount = 0;

	return true;
}

void sRestoreExceptionPorts(SFloatingPointGuard*) {}

void sSetSignalHandler(SFloatingPointGuard* guard, int signal, SignalHandler handler) {
	sInstall(guard, signal, handler, 0);
}

void sSetJumpingSignalHandler(SFloatingPointGuard* guard, int signal) {
	// SA_NODEFER: the handler leaves by a jump, so SIGFPE must not be blocked
	// while it runs or it would stay blocked whatever the caller's sigsetjmp.
	sInstall(guard, signal, sJumpingSignalHandler, SA_NODEFER);
}

void sRestoreSignalHandler(SFloatingPointGuard* guard) {
	if ((guard == nullptr) || !guard->mHasPreviousAction)
		return;

	sigaction(SIGFPE, &guard->mPreviousAction, nullptr);
	guard->mHasPreviousAction = false;
}
