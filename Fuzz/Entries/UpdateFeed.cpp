// Update feeds as the update check receives them from the configured
// endpoint: the bytes are read as a feed, the newest version is looked for
// against a few running versions, and the versions are compared both ways.
// Every item must carry a version, and a release notes address may only be a
// web address.
#include "UpdateFeed.h"
#include "FuzzSupport.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	std::vector<Platform::UpdateFeedItem> items;
	std::string errorText;
	if (!Platform::parseUpdateFeed(bytes, size, items, &errorText)) {
		if (errorText.empty())
			std::abort();
		return 0;
	}
	for (const Platform::UpdateFeedItem& item : items) {
		if (item.mVersion.empty() || item.mShortVersion.empty())
			std::abort();
		std::string scheme = item.mReleaseNotesURL.substr(0, 8);
		for (char& c : scheme)
			c = char(std::tolower(static_cast<unsigned char>(c)));
		if (!item.mReleaseNotesURL.empty() && (scheme.rfind("http://", 0) != 0) && (scheme != "https://"))
			std::abort();
		for (const Platform::UpdateFeedItem& other : items) {
			int order = Platform::compareUpdateVersions(item.mShortVersion, other.mShortVersion);
			if (order != -Platform::compareUpdateVersions(other.mShortVersion, item.mShortVersion))
				std::abort();
		}
	}
	for (const char* running : {"", "0.1.0", "2.5", "999999999999999999999.1"}) {
		std::optional<Platform::UpdateFeedItem> newest = Platform::findNewestUpdate(items, running);
		if (newest.has_value() && (Platform::compareUpdateVersions(newest->mShortVersion, running) <= 0))
			std::abort();
	}
	return 0;
}
