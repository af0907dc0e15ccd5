// Per-application preferences: one XML property list per domain (an
// application identifier) in $XDG_CONFIG_HOME/Orvalis/<domain>.plist
// (~/.config/Orvalis/ when the variable is unset or not absolute). The root
// of each file is a dictionary.
//
// Values are read from and written to an in-memory copy of each domain,
// loaded on first use. synchronize() merges: it reloads the file (so changes
// by other processes become visible), applies this process's pending writes
// on top and, when they change what the file holds, writes the result to a
// temporary file in the same folder that is renamed over the old one. Every
// function is safe from any thread.
#pragma once

#include "Values.h"

#include <string>
#include <string_view>

namespace Platform {

class Preferences {
public:
	// The domain that an empty application identifier stands for. Defaults to
	// "Orvalis".
	static void setCurrentApplicationID(std::u16string_view applicationID);
	static std::u16string getCurrentApplicationID();

	// The key's value in the domain (empty identifier: the current
	// application), without touching the file once the domain is loaded. Null
	// when there is none or the identifier cannot name a file.
	static Ref<const Object> copyValue(std::u16string_view key, std::u16string_view applicationID);
	// Stores the value (null removes the key) in memory; it reaches the file
	// with the next synchronize(). A value stored alike already (the same
	// contents and number forms; removing an absent key) changes nothing and
	// leaves nothing to write; changed (when given) tells which it was.
	// Returns false with a reason, storing nothing, for a value that a
	// property list cannot hold or an identifier that cannot name a file.
	[[nodiscard]] static bool setValue(std::u16string_view key, Ref<const Object> value,
	                                   std::u16string_view applicationID, std::string* error, bool* changed = nullptr);
	// See above. Returns false with a reason and an errno value (0 when there
	// is none) when the domain's file cannot be written; the pending writes
	// then stay pending and the values stay readable in memory.
	[[nodiscard]] static bool synchronize(std::u16string_view applicationID, std::string* error, int* errorNumber);

	// The domain's file, or "" when the identifier cannot name a file (empty
	// after substitution, ".", "..", or containing "/" or NUL).
	static std::string getDomainFilePath(std::u16string_view applicationID);

	// Receives every anomaly met in a domain's file (unreadable, wrong root);
	// nothing is reported until one is set.
	using WarningProc = void (*)(const std::string& message);
	static void setWarningProc(WarningProc proc);

	// Forgets every loaded domain and pending write (tests start afresh, as a
	// new process would).
	static void resetForTesting();
};

} // namespace Platform
