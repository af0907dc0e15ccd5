#include "Preferences.h"
#include "PropertyList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PreferencesTests {
namespace {

class PreferencesTest : public testing::Test {
protected:
	void SetUp() override {
		mConfigHome = std::getenv("XDG_CONFIG_HOME");
		std::filesystem::remove_all(mConfigHome + "/Orvalis");
		Preferences::resetForTesting();
	}
	void TearDown() override { setenv("XDG_CONFIG_HOME", mConfigHome.c_str(), 1); }

	std::string mConfigHome;
};

Ref<const Object> sNumber(std::int64_t value) {
	return Number::makeSInt64(value);
}

TEST_F(PreferencesTest, SynchroniseKeepsWhatAnotherWriterStoredMeanwhile) {
	std::string error;
	ASSERT_TRUE(Preferences::setValue(u"mine", sNumber(1), u"Domain", &error)) << error;
	ASSERT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr)) << error;

	// Another process rewrites the file with a key of its own and a changed
	// value of ours.
	std::string path = Preferences::getDomainFilePath(u"Domain");
	Ref<const Object> theirs = Dictionary::make(
	    {{Text::make(std::u16string(u"mine")), sNumber(5)}, {Text::make(std::u16string(u"theirs")), sNumber(2)}});
	std::string bytes;
	ASSERT_TRUE(writePropertyList(*theirs, PropertyListFormat::kXML, bytes, &error));
	sWriteFile(path, bytes);

	// Not re-read until synchronised.
	EXPECT_EQ(Preferences::copyValue(u"theirs", u"Domain").get(), nullptr);
	ASSERT_TRUE(Preferences::setValue(u"later", sNumber(3), u"Domain", &error));
	ASSERT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr)) << error;

	Preferences::resetForTesting();
	EXPECT_EQ(asNumber(Preferences::copyValue(u"mine", u"Domain").get())->getSInt64(), 5);
	EXPECT_EQ(asNumber(Preferences::copyValue(u"theirs", u"Domain").get())->getSInt64(), 2);
	EXPECT_EQ(asNumber(Preferences::copyValue(u"later", u"Domain").get())->getSInt64(), 3);
}

TEST_F(PreferencesTest, IdentifiersThatCannotNameAFileAreRefused) {
	for (const char16_t* identifier : {u".", u"..", u"../escape", u"a/b"}) {
		SCOPED_TRACE(toUTF8(identifier));
		std::string error;
		EXPECT_EQ(Preferences::getDomainFilePath(identifier), "");
		EXPECT_FALSE(Preferences::setValue(u"k", sNumber(1), identifier, &error));
		EXPECT_FALSE(error.empty());
		int errorNumber = 0;
		EXPECT_FALSE(Preferences::synchronize(identifier, &error, &errorNumber));
		EXPECT_EQ(errorNumber, EINVAL);
		EXPECT_FALSE(Preferences::copyValue(u"k", identifier));
	}
	EXPECT_FALSE(std::filesystem::exists(mConfigHome + "/escape.plist"));
}

TEST_F(PreferencesTest, FolderFollowsTheConfigurationHome) {
	std::string home = std::getenv("HOME");
	setenv("XDG_CONFIG_HOME", "relative/path", 1);
	EXPECT_EQ(Preferences::getDomainFilePath(u"X"), home + "/.config/Orvalis/X.plist");
	unsetenv("XDG_CONFIG_HOME");
	EXPECT_EQ(Preferences::getDomainFilePath(u"X"), home + "/.config/Orvalis/X.plist");
	setenv("XDG_CONFIG_HOME", mConfigHome.c_str(), 1);
	EXPECT_EQ(Preferences::getDomainFilePath(u""),
	          mConfigHome + "/Orvalis/" + toUTF8(Preferences::getCurrentApplicationID()) + ".plist");
}

TEST_F(PreferencesTest, ValuesThatAPropertyListCannotHoldAreRefused) {
	std::string error;
	EXPECT_FALSE(Preferences::setValue(u"date", DateValue::make(1e12), u"Domain", &error));
	EXPECT_FALSE(error.empty());
	EXPECT_FALSE(Preferences::copyValue(u"date", u"Domain"));
	EXPECT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr));
}

} // namespace
} // namespace PreferencesTests

} // namespace Platform
