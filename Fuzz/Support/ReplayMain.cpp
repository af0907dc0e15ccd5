// The main of an entry in the test build: feeds files to the entry instead of
// generating inputs. Each argument is a file or a folder (read recursively, in
// name order). An input that runs longer than kTimeoutSeconds or leaves the
// process with more than kMaxResidentMegabytes is a failure, as it is for the
// fuzzer; the sanitizers report everything else.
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
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A single allocation above the fuzzer's malloc limit is a failure too.
extern "C" const char* __asan_default_options() {
	return "max_allocation_size_mb=1024:allocator_may_return_null=0";
}

namespace {

constexpr unsigned kTimeoutSeconds = 10;
constexpr long kMaxResidentMegabytes = 2048;

char gCurrentInput[4096];

void sTimedOut(int) {
	const char prefix[] = "replay: input ran longer than the time limit: ";
	(void)!write(STDERR_FILENO, prefix, sizeof(prefix) - 1);
	(void)!write(STDERR_FILENO, gCurrentInput, std::strlen(gCurrentInput));
	(void)!write(STDERR_FILENO, "\n", 1);
	_exit(70);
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
	std::vector<std::filesystem::path> files;
	for (int i = 1; i < argc; i++)
		sCollect(argv[i], files);
	std::signal(SIGALRM, sTimedOut);
	for (const auto& file : files) {
		// Scripts and notes beside the inputs are inputs too: any bytes must do.
		std::ifstream stream(file, std::ios::binary);
		std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
		std::snprintf(gCurrentInput, sizeof(gCurrentInput), "%s", file.c_str());
		std::fprintf(stderr, "replay: %s\n", gCurrentInput);
		alarm(kTimeoutSeconds);
		LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
		alarm(0);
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
