/*
 * Checks an RSS-shaped update feed for a version newer than the running one. checkUpdateFeed
 * fetches the feed with one HTTPRequest into a size-capped buffer and turns each failed outcome or
 * non-200 answer into an error text. It hands the bytes of a good answer to parseUpdateFeed, which
 * walks the XML tree into items. findNewestUpdate then ranks those items by short version with
 * compareUpdateVersions. makeUpdateFeedURL builds the query address on its own, and no state is
 * kept between calls.
 */
#include "UpdateFeed.h"

#include "HTTPRequest.h"
#include "XMLDocument.h"

#include <cctype>
#include <cstdio>

namespace Platform {
namespace {

// The text of an element: its text and CDATA children joined, trimmed.
std::string sElementText(const XMLTree* element) {
	std::string text;
	// Only direct text and CDATA children count; comments, processing instructions and the text of
	// nested elements are left out.
	for (XMLTree* child = XMLDocument::getFirstChild(element); child != nullptr;
	     child = XMLDocument::getNextSibling(child)) {
		XMLNodeType type = XMLDocument::getType(child);
		if ((type == XMLNodeType::kText) || (type == XMLNodeType::kCDATASection))
			text += XMLDocument::getString(child);
	}
	// Only the ends are trimmed, so "  1.2 \n" gives "1.2" while inner spaces stay; an element
	// holding only whitespace gives an empty string.
	std::size_t first = text.find_first_not_of(" \t\r\n");
	if (first == std::string::npos)
		return {};
	std::size_t last = text.find_last_not_of(" \t\r\n");
	return text.substr(first, last - first + 1);
}

// Returns the first direct child element with exactly this name, with case mattering, or null when
// there is none. Deeper descendants are not searched, so <rss> must be a child of the document
// root and <channel> a child of <rss>.
XMLTree* sFirstElementNamed(const XMLTree* parent, const char* name) {
	for (XMLTree* child = XMLDocument::getFirstChild(parent); child != nullptr;
	     child = XMLDocument::getNextSibling(child)) {
		if ((XMLDocument::getType(child) == XMLNodeType::kElement) && (XMLDocument::getString(child) == name))
			return child;
	}
	return nullptr;
}

bool sIsWebAddress(const std::string& text) {
	auto startsWith = [&text](const char* prefix) {
		std::string lowered;
		for (std::size_t i = 0; (i < text.size()) && (lowered.size() < std::char_traits<char>::length(prefix)); i++)
			lowered += char(std::tolower(static_cast<unsigned char>(text[i])));
		return lowered == prefix;
	};
	return startsWith("http://") || startsWith("https://");
}

// Unreserved characters stay; every other byte becomes %XX.
std::string sPercentEncoded(const std::string& text) {
	// For example, "my app" becomes "my%20app", and a multibyte UTF-8 character becomes one %XX
	// escape per byte.
	std::string encoded;
	for (unsigned char byte : text) {
		if (std::isalnum(byte) || (byte == '-') || (byte == '.') || (byte == '_') || (byte == '~')) {
			encoded += char(byte);
		} else {
			// Three characters and the terminating NUL.
			char escape[4];
			std::snprintf(escape, sizeof(escape), "%%%02X", unsigned(byte));
			encoded += escape;
		}
	}
	return encoded;
}

} // namespace

int compareUpdateVersions(const std::string& first, const std::string& second) {
	std::size_t firstPosition = 0;
	std::size_t secondPosition = 0;
	// Returns the text up to the next dot and moves position past it. Once position reaches the
	// end, it returns an empty component, so the shorter version keeps yielding empty components
	// while the longer one continues.
	auto nextComponent = [](const std::string& text, std::size_t& position) {
		if (position >= text.size())
			return std::string();
		std::size_t dot = text.find('.', position);
		std::string component = text.substr(position, (dot == std::string::npos) ? std::string::npos : dot - position);
		position = (dot == std::string::npos) ? text.size() : dot + 1;
		return component;
	};
	// Stops at the first unequal pair of components, so later components never matter once an
	// earlier one differs.
	while ((firstPosition < first.size()) || (secondPosition < second.size())) {
		std::string a = nextComponent(first, firstPosition);
		std::string b = nextComponent(second, secondPosition);
		auto isNumber = [](const std::string& component) {
			for (char c : component) {
				if (!std::isdigit(static_cast<unsigned char>(c)))
					return false;
			}
			return true;
		};
		// An empty component counts as a number with no digits, which is why it equals "0". For
		// example, "1.10" against "1.9" gives 1 because "10" has more digits than "9", and "010"
		// equals "10".
		if (isNumber(a) && isNumber(b)) {
			// Leading zeros do not count; a longer number is larger.
			std::size_t aStart = a.find_first_not_of('0');
			std::size_t bStart = b.find_first_not_of('0');
			std::string aDigits = (aStart == std::string::npos) ? std::string() : a.substr(aStart);
			std::string bDigits = (bStart == std::string::npos) ? std::string() : b.substr(bStart);
			if (aDigits.size() != bDigits.size())
				return (aDigits.size() < bDigits.size()) ? -1 : 1;
			int order = aDigits.compare(bDigits);
			if (order != 0)
				return (order < 0) ? -1 : 1;
		} else {
			// Text is compared bytewise, so "2a" is less than "2b". A number against text also
			// compares as text, so "1.2" against "1.2.beta" compares "" with "beta" and gives -1.
			int order = a.compare(b);
			if (order != 0)
				return (order < 0) ? -1 : 1;
		}
	}
	return 0;
}

bool parseUpdateFeed(const void* bytes, std::size_t length, std::vector<UpdateFeedItem>& items,
                     std::string* errorText) {
	// Emptied first, so every false return leaves no items behind.
	items.clear();
	Ref<XMLDocument> document = XMLDocument::parse(bytes, length, errorText);
	if (!document)
		return false;
	XMLTree* rss = sFirstElementNamed(document->getRoot(), "rss");
	XMLTree* channel = (rss != nullptr) ? sFirstElementNamed(rss, "channel") : nullptr;
	if (channel == nullptr) {
		if (errorText != nullptr)
			*errorText = "not an update feed (no rss channel)";
		return false;
	}
	for (XMLTree* child = XMLDocument::getFirstChild(channel); child != nullptr;
	     child = XMLDocument::getNextSibling(child)) {
		// Only <item> elements directly inside <channel> are read; other children of the channel
		// are skipped.
		if ((XMLDocument::getType(child) != XMLNodeType::kElement) || (XMLDocument::getString(child) != "item"))
			continue;
		UpdateFeedItem item;
		for (XMLTree* field = XMLDocument::getFirstChild(child); field != nullptr;
		     field = XMLDocument::getNextSibling(field)) {
			if (XMLDocument::getType(field) != XMLNodeType::kElement)
				continue;
			std::string name = XMLDocument::getString(field);
			// When a field repeats within one item, the last occurrence overwrites the earlier
			// ones.
			if (name == "title")
				item.mTitle = sElementText(field);
			else if (name == "version")
				item.mVersion = sElementText(field);
			else if (name == "shortVersionString")
				item.mShortVersion = sElementText(field);
			else if (name == "releaseNotesLink") {
				std::string link = sElementText(field);
				item.mReleaseNotesURL = sIsWebAddress(link) ? link : std::string();
			}
		}
		// An item with <version>7</version> and no short version becomes version "7" with short
		// version "7".
		if (item.mVersion.empty() && item.mShortVersion.empty())
			continue;
		if (item.mShortVersion.empty())
			item.mShortVersion = item.mVersion;
		if (item.mVersion.empty())
			item.mVersion = item.mShortVersion;
		items.push_back(std::move(item));
	}
	return true;
}

std::optional<UpdateFeedItem> findNewestUpdate(const std::vector<UpdateFeedItem>& items,
                                               const std::string& runningVersion) {
	const UpdateFeedItem* newest = nullptr;
	for (const UpdateFeedItem& item : items) {
		// The strict "greater than" keeps the earliest of equally ranked items. For example, items
		// "1.9" and "1.10" with running version "1.9" return the "1.10" item, because the running
		// version is only checked against the winner.
		if ((newest == nullptr) || (compareUpdateVersions(item.mShortVersion, newest->mShortVersion) > 0))
			newest = &item;
	}
	if ((newest == nullptr) || (compareUpdateVersions(newest->mShortVersion, runningVersion) <= 0))
		return std::nullopt;
	return *newest;
}

std::string makeUpdateFeedURL(const std::string& baseURL, const std::string& applicationName,
                              const std::vector<UpdateFeedParameter>& parameters) {
	std::string url = baseURL;
	while (!url.empty() && (url.back() == '/'))
		url.pop_back();
	url += "/updates?application=" + sPercentEncoded(applicationName);
	for (const UpdateFeedParameter& parameter : parameters)
		url += "&" + sPercentEncoded(parameter.mKey) + "=" + sPercentEncoded(parameter.mValue);
	return url;
}

UpdateCheckResult checkUpdateFeed(const std::string& url, const std::string& runningVersion, double timeoutSeconds,
                                  const std::function<bool()>& cancel) {
	// Starts as kError, so every early return below reports an error; only the end of the function
	// sets another kind.
	UpdateCheckResult result;
	if (!sIsWebAddress(url)) {
		result.mErrorText = "the update address is not an http or https address";
		return result;
	}
	HTTPRequest request(url, HTTPRequest::Method::kGet);
	request.setTimeout(timeoutSeconds);
	// A server that trickles a byte now and then never trips the time-out
	// without bytes: the whole request has the same limit.
	request.setDeadline(timeoutSeconds);
	std::string body;
	NetworkResult outcome = request.perform(
	    [&body](const char* bytes, std::size_t length) {
		    // The check runs before appending, so the body never exceeds the cap. For example,
		    // 1,048,000 bytes held plus 1,000 arriving is 1,049,000, which is over 1,048,576, so
		    // the transfer ends as kRefused.
		    if (body.size() + length > kMaximumUpdateFeedSize)
			    return false;
		    body.append(bytes, length);
		    return true;
	    },
	    [&cancel]() { return cancel && cancel(); });
	// The specific outcomes are checked before the generic failure test, so each gets its own
	// message.
	if (outcome.mOutcome == NetworkResult::Outcome::kRefused) {
		result.mErrorText = "the update feed is larger than 1 MB";
		return result;
	}
	if (outcome.mOutcome == NetworkResult::Outcome::kTimedOut) {
		char text[96];
		std::snprintf(text, sizeof(text), "the update server gave no complete answer within %g seconds", timeoutSeconds);
		result.mErrorText = text;
		return result;
	}
	if (outcome.mOutcome == NetworkResult::Outcome::kCancelled) {
		result.mErrorText = "the update check was cancelled";
		return result;
	}
	if (!outcome.isCompleted()) {
		result.mErrorText = outcome.mErrorText.empty() ? std::string("no answer") : outcome.mErrorText;
		return result;
	}
	// Any status but 200 is an error, including redirects, which the request does not follow. The
	// status line is preferred, and the bare number is used only when no line was kept.
	if (request.getStatusCode() != 200) {
		result.mErrorText = request.getStatusLine().empty() ? "HTTP status " + std::to_string(request.getStatusCode())
		                                                    : request.getStatusLine();
		return result;
	}
	std::vector<UpdateFeedItem> items;
	std::string parseError;
	if (!parseUpdateFeed(body.data(), body.size(), items, &parseError)) {
		result.mErrorText = "the update feed cannot be read: " + parseError;
		return result;
	}
	// A readable feed with no usable items gives kUpToDate.
	result.mItem = findNewestUpdate(items, runningVersion);
	result.mKind =
	    result.mItem.has_value() ? UpdateCheckResult::Kind::kUpdateAvailable : UpdateCheckResult::Kind::kUpToDate;
	return result;
}

} // namespace Platform
