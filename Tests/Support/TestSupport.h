// Helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

// The temporary folder of this test process (HOME and the XDG folders point
// into it); removed when the process ends.
const std::string& sTestTemporaryFolder();

// Tests/Fixtures/<family>/<name> in the source tree.
std::string sTestFixturePath(const std::string& family, const std::string& name);

// Whether an outside tool is on the PATH. Tests that need one call
// ASSERT_TRUE(sHasTool("sox")) << ... so that a missing tool fails loudly.
bool sHasTool(const std::string& name);

// Runs argv[0] with the arguments (no shell), feeding standardInput, and
// returns its exit status; standard output is stored in *standardOutput.
int sRunTool(const std::vector<std::string>& arguments, const std::string& standardInput,
             std::string* standardOutput = nullptr);

// Reads or writes a whole file as bytes.
std::string sReadFile(const std::string& path);
void sWriteFile(const std::string& path, const std::string& bytes);

// A new, empty folder named after the running test, inside the temporary
// folder; an older one of that name is removed first.
std::string sFreshTestFolder();

// A log entry as procs receive it ("Dec 3, 2026 9:05pm text") without its
// time stamp. The stamp holds spaces itself, so the cut is after its "am" or
// "pm".
std::string sWithoutTimeStamp(const std::string& entry);
