/*
 * Holds the installed provider in an atomic pointer, so threads can set and read it without a data
 * race.
 */
#include "CClipboardProvider.h"

#include <atomic>

namespace {

std::atomic<CClipboardProvider*> sProvider = nullptr;

} // namespace

void sSetClipboardProvider(CClipboardProvider* provider) {
	sProvider = provider;
}

CClipboardProvider* sGetClipboardProvider() {
	return sProvider;
}
