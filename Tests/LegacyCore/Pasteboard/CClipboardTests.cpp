// The clipboard functions over a provider: the search by conformance, the
// reports, and the clear failure when no clipboard is there.
#include "CClipboard.h"
#include "CErrors.h"

#include "../XML/SLogRecorder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CClipboardTests {

namespace {

// Builds the string from the length as well as the pointer, so embedded zero bytes and bytes such
// as 0xFF come through unchanged.
std::string sBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// The size goes in as UInt32; the test payloads are a few bytes long.
CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// A clipboard in memory whose flavors are kept in order, with a small type
// hierarchy.
class SMemoryProvider : public CClipboardProvider {
public:
	// A preset mOpenError wins over the name check. Otherwise only
	// CClipboard::mGeneralClipboardName opens, and any other name gives
	// kClipboardUnknownPasteboardError.
	UInt64 open(const CString& pasteboardName) override {
		if (mOpenError != 0)
			return mOpenError;
		return pasteboardName == CClipboard::mGeneralClipboardName ? 0 : kClipboardUnknownPasteboardError;
	}
	// Replaces every flavor with the single one written, so a put followed by a get sees only that
	// flavor.
	UInt64 putData(const CString&, const CString& typeIdentifier, const CData& data) override {
		mFlavors = {{sName(typeIdentifier), sBytes(data)}};
		return 0;
	}
	// Appends the types in mFlavors order. That order is what lets a test decide which conforming
	// flavor comes first.
	UInt64 getTypes(const CString&, TNArray<CString>& types) override {
		for (const auto& flavor : mFlavors)
			types.add(CString(flavor.first.c_str()));
		return 0;
	}
	// A preset mDataError is returned before any lookup. With no matching flavor, data is left
	// untouched and 0 is still returned. If names repeat, the last match wins.
	UInt64 getData(const CString&, const CString& typeIdentifier, CData& data) override {
		if (mDataError != 0)
			return mDataError;
		for (const auto& flavor : mFlavors)
			if (flavor.first == sName(typeIdentifier))
				data = sData(flavor.second);
		return 0;
	}
	// A type conforms to itself, and any "text/" type conforms to "text/plain". For example,
	// text/html conforms to text/plain, but text/plain does not conform to text/html.
	bool conformsTo(const CString& type, const CString& supertype) override {
		std::string name = sName(type);
		std::string super = sName(supertype);
		return name == super || (super == "text/plain" && name.rfind("text/", 0) == 0);
	}

	static std::string sName(const CString& string) { return string.getCString().getChars(); }

	// Pairs of type name and bytes, kept in insertion order so the tests can set the order the
	// provider reports.
	std::vector<std::pair<std::string, std::string>> mFlavors;
	UInt64 mOpenError = 0;
	UInt64 mDataError = 0;
};

// SetUp installs the provider and TearDown removes it, so a test without the fixture, such as the
// one below, starts with no provider.
class CClipboardTest : public testing::Test {
protected:
	void SetUp() override { sSetClipboardProvider(&mProvider); }
	void TearDown() override { sSetClipboardProvider(nullptr); }

	SMemoryProvider mProvider;
};

// Each of the two calls reports both messages once, hence the count of 2 for each.
TEST(CClipboard, WithoutAProviderFailsWithAClearError) {
	SLogRecorder log;
	ASSERT_EQ(sGetClipboardProvider(), nullptr);
	EXPECT_EQ(CClipboard::putDataOnClipboard(sData("x"), CString("text/plain")), kClipboardNoProviderError);
	EXPECT_EQ(CClipboard::getClipboardDataForUTI(CString("text/plain")).getLength(), 0u);
	EXPECT_EQ(log.count("creating pasteboard reference"), 2) << log.getAll();
	EXPECT_EQ(log.count("no clipboard provider is installed"), 2) << log.getAll();
}

TEST_F(CClipboardTest, PutThenGetGivesTheSameBytes) {
	// Twelve bytes with an embedded zero and a 0xFF; the explicit length keeps both.
	std::string bytes("binary\0data\xFF", 12);
	ASSERT_EQ(CClipboard::putDataOnClipboard(sData(bytes), CString("application/x-test")), 0u);
	EXPECT_EQ(sBytes(CClipboard::getClipboardDataForUTI(CString("application/x-test"))), bytes);
}

TEST_F(CClipboardTest, TheFirstConformingFlavorIsRead) {
	// text/html comes before text/plain and conforms to it, so its bytes are returned. image/png
	// conforms only to itself.
	mProvider.mFlavors = {{"image/png", "png"}, {"text/html", "html"}, {"text/plain", "plain"}};
	EXPECT_EQ(sBytes(CClipboard::getClipboardDataForUTI(CString("text/plain"))), "html");
	EXPECT_EQ(sBytes(CClipboard::getClipboardDataForUTI(CString("image/png"))), "png");
}

TEST_F(CClipboardTest, NoConformingFlavorGivesEmptyDataAndNoReport) {
	SLogRecorder log;
	mProvider.mFlavors = {{"text/plain", "plain"}};
	EXPECT_EQ(CClipboard::getClipboardDataForUTI(CString("image/png")).getLength(), 0u);
	EXPECT_TRUE(log.getEntries().empty()) << log.getAll();
}

TEST_F(CClipboardTest, ProviderFailuresAreReportedAndReturned) {
	// Here a pasteboard name other than the general one makes the provider's open fail.
	SLogRecorder log;
	EXPECT_EQ(CClipboard::putDataOnClipboard(sData("x"), CString("text/plain"), CString("other.pasteboard")),
	          kClipboardUnknownPasteboardError);
	mProvider.mOpenError = kClipboardNoDisplayError;
	EXPECT_EQ(CClipboard::putDataOnClipboard(sData("x"), CString("text/plain")), kClipboardNoDisplayError);
	EXPECT_EQ(log.count("no display is available"), 1) << log.getAll();
	// Open is reset so that the flavor-data failure is the one reached.
	mProvider.mOpenError = 0;
	mProvider.mFlavors = {{"text/plain", "plain"}};
	mProvider.mDataError = sMakeOSStatusError(-25133);
	EXPECT_EQ(CClipboard::getClipboardDataForUTI(CString("text/plain")).getLength(), 0u);
	EXPECT_EQ(log.count("getting flavor data"), 1) << log.getAll();
}

} // namespace
} // namespace CClipboardTests
