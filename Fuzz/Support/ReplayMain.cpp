// The main of the replay program of the test build, which holds every entry:
// feeds files to one entry instead of generating inputs. The first argument
// names the entry; each further argument is a file or a folder (read
// recursively, in name order). An input that takes more than kTimeoutSeconds of
// processor time or leaves the process with more than kMaxResidentMegabytes is
// a failure, as it is for the fuzzer; the sanitizers report everything else.
// The limit counts the time the process ran, not the time that passed: on a
// busy machine a quick input can take several times as long to finish. An
// input that waits without running (on a pipe that never answers, say) is
// stopped by the much longer kHangSeconds.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

// Each entry's LLVMFuzzerTestOneInput is renamed OrvalisFuzzEntry_<Entry> by
// the build, which lists the entries in FuzzEntryTable.inc.
#define ORVALIS_FUZZ_ENTRY(name) extern "C" int OrvalisFuzzEntry_##name(const std::uint8_t* data, std::size_t size);
#include "FuzzEntryTable.inc"
#undef ORVALIS_FUZZ_ENTRY

// A single allocation above the fuzzer's malloc limit is a failure too.
extern "C" const char* __asan_default_options() {
	return "max_allocation_size_mb=1024:allocator_may_return_null=0";
}

namespace {

constexpr unsigned kTimeoutSeconds = 10;
constexpr unsigned kHangSeconds = 120;
constexpr long kMaxResidentMegabytes = 2048;

char gCurrentInput[4096];

struct SEntry {
	const char* mName;
	int (*mTestOneInput)(const std::uint8_t* data, std::size_t size);
};

#define ORVALIS_FUZZ_ENTRY(name) {#name, OrvalisFuzzEntry_##name},
const SEntry kEntries[] = {
#include "FuzzEntryTable.inc"
};
#undef ORVALIS_FUZZ_ENTRY

void sStop(const char* prefix, std::size_t length) {
	(void)!write(STDERR_FILENO, prefix, length);
	(void)!write(STDERR_FILENO, gCurrentInput, std::strlen(gCurrentInput));
	(void)!write(STDERR_FILENO, "\n", 1);
	_exit(70);
}

void sTimedOut(int) {
	const char prefix[] = "replay: input ran longer than the time limit: ";
	sStop(prefix, sizeof(prefix) - 1);
}

void sHung(int) {
	const char prefix[] = "replay: input waited longer than the hang limit without finishing: ";
	sStop(prefix, sizeof(prefix) - 1);
}

// Arms (or, with 0, disarms) the limit on the processor time of every thread.
void sSetProcessorTimeLimit(unsigned seconds) {
	itimerval limit{};
	limit.it_value.tv_sec = seconds;
	setitimer(ITIMER_PROF, &limit, nullptr);
}

void sCollect(const std::filesystem::path& path, std::vector<std::filesystem::path>& files) {
	std::error_code error;
	if (std::filesystem::is_directory(path, error)) {
		std::vector<std::filesystem::path> children;
		for (const auto& entry : std::filesystem::directory_iterator(path, error))
			children.push_back(entry.path());
		std::sort(children.begin(), children.end());
		for (const auto& child : children)
			sCollect(child, files);
	} else if (std::filesystem::is_regular_file(path, error) && path.filename().string()[0] != '.') {
		files.push_back(path);
	}
}

} // namespace

int main(int argc, char** argv) {
	const SEntry* entry = nullptr;
	for (const auto& candidate : kEntries)
		if (argc > 1 && std::strcmp(candidate.mName, argv[1]) == 0)
			entry = &candidate;
	if (entry == nullptr) {
		std::fprintf(stderr, "replay: usage: replay <entry> <file or folder>...; unknown entry '%s'\n",
		             argc > 1 ? argv[1] : "");
		return 2;
	}
	std::vector<std::filesystem::path> files;
	for (int i = 2; i < argc; i++)
		sCollect(argv[i], files);
	std::signal(SIGPROF, sTimedOut);
	std::signal(SIGALRM, sHung);
	for (const auto& file : files) {
		// Scripts and notes beside the inputs are inputs too: any bytes must do.
		std::ifstream stream(file, std::ios::binary);
		std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
		std::snprintf(gCurrentInput, sizeof(gCurrentInput), "%s", file.c_str());
		std::fprintf(stderr, "replay: %s\n", gCurrentInput);
		sSetProcessorTimeLimit(kTimeoutSeconds);
		alarm(kHangSeconds);
		entry->mTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
		alarm(0);
		sSetProcessorTimeLimit(0);
		rusage usage{};
		getrusage(RUSAGE_SELF, &usage);
		if (usage.ru_maxrss / 1024 > kMaxResidentMegabytes) {
			std::fprintf(stderr, "replay: %s left the process with %ld MB resident\n", gCurrentInput,
			             usage.ru_maxrss / 1024);
			return 1;
		}
	}
	std::fprintf(stderr, "replay: %zu inputs\n", files.size());
	return files.empty() ? 1 : 0;
}
