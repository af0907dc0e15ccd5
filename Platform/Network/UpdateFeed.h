// Platform::UpdateFeed: the software update feed. The program asks its update
// endpoint for a small XML feed that lists the published versions; the check
// only tells whether a newer version than the running one is listed. Nothing
// the feed names is ever downloaded or run.
//
// The feed is RSS-shaped: <rss><channel><item>...</item>...</channel></rss>;
// each item carries <version> (the build), <shortVersionString> (the version
// shown to users), and optionally <title> and <releaseNotesLink> (an http or
// https address). Unknown elements are skipped; items without any version are
// skipped.
#pragma once

#include "NetworkResult.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct UpdateFeedItem {
	std::string mTitle;
	// The build ("version") and the version shown to users
	// ("shortVersionString"); an item with only one of them uses it for both.
	std::string mVersion;
	std::string mShortVersion;
	// Empty when the item has none or it is not an http or https address.
	std::string mReleaseNotesURL;
};

// One value sent to the feed with the request: "key" and "value" go into the
// query, the display forms are for showing the user what is sent.
struct UpdateFeedParameter {
	std::string mKey;
	std::string mDisplayKey;
	std::string mValue;
	std::string mDisplayValue;
};

// What one check found.
struct UpdateCheckResult {
	enum class Kind {
		kUpdateAvailable, // mItem is the newest listed version, newer than the running one
		kUpToDate,        // no listed version is newer
		kError,           // no answer, an HTTP error or an unreadable feed: mErrorText says which
	};
	Kind mKind = Kind::kError;
	std::optional<UpdateFeedItem> mItem;
	std::string mErrorText;
};

// Compares two dotted versions component by component: components of digits as numbers,
// others as text; a missing component counts as 0 ("1.2" equals "1.2.0").
// Negative, 0 or positive.
int compareUpdateVersions(const std::string& first, const std::string& second);

// Reads the feed's items in document order. False with *errorText set when
// the bytes are not well-formed XML or not a feed (no <rss> root with a
// <channel>).
bool parseUpdateFeed(const void* bytes, std::size_t length, std::vector<UpdateFeedItem>& items, std::string* errorText);

// The item with the highest version, when it is higher than runningVersion.
std::optional<UpdateFeedItem> findNewestUpdate(const std::vector<UpdateFeedItem>& items,
                                               const std::string& runningVersion);

// "<baseURL>/updates?application=<name>" followed by "&<key>=<value>" for
// each parameter, every name and value percent-encoded. A "/" at the end of
// the base address is not doubled.
std::string makeUpdateFeedURL(const std::string& baseURL, const std::string& applicationName,
                              const std::vector<UpdateFeedParameter>& parameters);

// Asks the feed at url (http or https) and compares its newest item with
// runningVersion. Performed on the calling thread, so a window runs it on a
// thread of its own. The whole request ends after timeoutSeconds, however
// slowly the answer keeps coming; a feed larger than kMaximumUpdateFeedSize
// is refused as soon as it passes that size. cancel (may be empty) is asked
// while the request runs: true ends it with an error.
constexpr std::size_t kMaximumUpdateFeedSize = 1024 * 1024;
UpdateCheckResult checkUpdateFeed(const std::string& url, const std::string& runningVersion, double timeoutSeconds,
                                  const std::function<bool()>& cancel = {});

} // namespace Platform
