// The floating-point guard: arithmetic faults inside it are caught by a jump,
// again and again, and the previous handler comes back afterwards.
#include "SFloatingPointGuard.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SFloatingPointGuardTests {

namespace {

// Runs the computation under a guard; true when it faulted.
bool sRunGuarded(void (*computation)()) {
	std::unique_ptr<SFloatingPointGuard> guard(sNewFloatingPointGuard());
	EXPECT_TRUE(sSuspendExceptionPorts(guard.get()));
	sSetJumpingSignalHandler(guard.get(), SIGFPE);

	volatile bool faulted = false;
	if (sigsetjmp(sFloatingPointJumpBuffer, 1) == 0)
		computation();
	else
		faulted = true;

	sRestoreSignalHandler(guard.get());
	sRestoreExceptionPorts(guard.get());

	return faulted;
}

void sRaiseSIGFPE() {
	raise(SIGFPE);
}

volatile double sZero = 0.0;
volatile double sResult = 0.0;

// A real division by zero, trapping: the jump leaves the traps off again, so
// each computation enables them for itself.
void sDivideByZero() {
	feenableexcept(FE_DIVBYZERO);
	sResult = 1.0 / sZero;
	fedisableexcept(FE_DIVBYZERO);
}

void sNothing() {
	sResult = 1.0 / 3.0;
}

bool sIsSIGFPEBlocked() {
	sigset_t mask;
	sigprocmask(SIG_BLOCK, nullptr, &mask);

	return sigismember(&mask, SIGFPE) == 1;
}

struct sigaction sCurrentAction(int signal) {
	struct sigaction action {};
	sigaction(signal, nullptr, &action);

	return action;
}

void sOtherHandler(int) {}

} // namespace

TEST(SFloatingPointGuard, RaisedSignalIsSurvivedTwice) {
	// A handler left blocked after the first jump would let the second raise
	// stay pending instead of jumping.
	EXPECT_TRUE(sRunGuarded(sRaiseSIGFPE));
	EXPECT_FALSE(sIsSIGFPEBlocked());
	EXPECT_TRUE(sRunGuarded(sRaiseSIGFPE));
	EXPECT_FALSE(sIsSIGFPEBlocked());
}

TEST(SFloatingPointGuard, DivisionByZeroIsSurvivedTwice) {
	EXPECT_TRUE(sRunGuarded(sDivideByZero));
	EXPECT_TRUE(sRunGuarded(sDivideByZero));
	fedisableexcept(FE_ALL_EXCEPT);
	EXPECT_FALSE(sIsSIGFPEBlocked());
}

TEST(SFloatingPointGuard, TwoFaultsInOneGuard) {
	std::unique_ptr<SFloatingPointGuard> guard(sNewFloatingPointGuard());
	sSetJumpingSignalHandler(guard.get(), SIGFPE);
	volatile int jumps = 0;
	// The same buffer, prepared once, taken twice.
	if (sigsetjmp(sFloatingPointJumpBuffer, 1) != 0)
		jumps = jumps + 1;
	if (jumps < 2)
		raise(SIGFPE);
	sRestoreSignalHandler(guard.get());
	EXPECT_EQ(jumps, 2);
}

TEST(SFloatingPointGuard, QuietComputationDoesNotJump) {
	EXPECT_FALSE(sRunGuarded(sNothing));
}

TEST(SFloatingPointGuard, RestoresThePreviousHandler) {
	const struct {
		const char* mName;
		SignalHandler mHandler;
	} cases[] = {{"own handler", sOtherHandler}, {"default action", SIG_DFL}, {"ignored", SIG_IGN}};
	for (const auto& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		struct sigaction saved = sCurrentAction(SIGFPE);
		signal(SIGFPE, testCase.mHandler);

		std::unique_ptr<SFloatingPointGuard> guard(sNewFloatingPointGuard());
		sSetJumpingSignalHandler(guard.get(), SIGFPE);
		EXPECT_NE(sCurrentAction(SIGFPE).sa_handler, testCase.mHandler);
		sRestoreSignalHandler(guard.get());
		// The default action used to count as "no previous handler" and left
		// the jumping handler in place.
		EXPECT_EQ(sCurrentAction(SIGFPE).sa_handler, testCase.mHandler);

		sigaction(SIGFPE, &saved, nullptr);
	}
}

TEST(SFloatingPointGuard, SetSignalHandlerInstallsAndKeepsThePrevious) {
	struct sigaction saved = sCurrentAction(SIGFPE);
	std::unique_ptr<SFloatingPointGuard> guard(sNewFloatingPointGuard());
	sSetSignalHandler(guard.get(), SIGFPE, sOtherHandler);
	EXPECT_EQ(sCurrentAction(SIGFPE).sa_handler, sOtherHandler);
	sRestoreSignalHandler(guard.get());
	EXPECT_EQ(sCurrentAction(SIGFPE).sa_handler, saved.sa_handler);
}

TEST(SFloatingPointGuard, OtherSignalsAreIgnored) {
	for (int signalNumber : {SIGSEGV, SIGUSR1, SIGILL}) {
		SCOPED_TRACE(signalNumber);
		struct sigaction before = sCurrentAction(signalNumber);
		std::unique_ptr<SFloatingPointGuard> guard(sNewFloatingPointGuard());
		sSetSignalHandler(guard.get(), signalNumber, sOtherHandler);
		sSetJumpingSignalHandler(guard.get(), signalNumber);
		EXPECT_EQ(sCurrentAction(signalNumber).sa_handler, before.sa_handler);
		EXPECT_FALSE(guard->mHasPreviousAction);
	}
}
} // namespace SFloatingPointGuardTests
