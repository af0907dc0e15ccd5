#include "CSystem.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

UInt32 sGetProcessorCount() {
	// The affinity mask is what nproc counts: a process limited to some
	// processors (taskset, a container's cpuset) sees only those.
	for (int processors = 1024; processors <= 65536; processors *= 2) {
		cpu_set_t* set = CPU_ALLOC(processors);
		if (set == nullptr)
			break;
		size_t size = CPU_ALLOC_SIZE(processors);
		CPU_ZERO_S(size, set);
		if (sched_getaffinity(0, size, set) == 0) {
			int count = CPU_COUNT_S(size, set);
			CPU_FREE(set);
			return UInt32(count);
		}
		CPU_FREE(set);
		if (errno != EINVAL)
			break;
	}
	long online = sysconf(_SC_NPROCESSORS_ONLN);
	return (online > 0) ? UInt32(online) : 0;
}

bool sIsDebuggerAttached() {
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
		if (line.compare(0, 10, "TracerPid:") == 0)
			return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
	return false;
}

void sInterruptSelf() {
	if (!sIsDebuggerAttached())
		return;
	// A traced process reports even an ignored signal to its tracer, so the
	// debugger stops here; ignored, the signal cannot end the process when
	// the tracer passes it on (strace does).
	struct sigaction ignore = {};
	struct sigaction previous = {};
	ignore.sa_handler = SIG_IGN;
	sigemptyset(&ignore.sa_mask);
	sigaction(SIGTRAP, &ignore, &previous);
	raise(SIGTRAP);
	sigaction(SIGTRAP, &previous, nullptr);
}
