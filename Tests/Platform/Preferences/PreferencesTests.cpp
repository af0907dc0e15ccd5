#include "Preferences.h"
#include "PropertyList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The preferences file's inode: a new one each time the file is rewritten
// (written beside it and renamed over it), 0 when there is no file.
ino_t sFileInode(const std::string& path) {
	struct stat status {};
	return (::stat(path.c_str(), &status) == 0) ? status.st_ino : 0;
}

Ref<const Object> sText(const char16_t* text) {
	return Text::make(std::u16string(text));
}

struct SStoredAlikeCase {
	const char* mName;
	Ref<const Object> mStored;  // null: the key is absent
	Ref<const Object> mWritten; // null: the key is removed
	bool mRewrites;
};

std::vector<SStoredAlikeCase> sStoredAlikeCases() {
	Ref<const Object> oneTwo = Dictionary::make(
	    {{Text::make(std::u16string(u"one")), sNumber(1)}, {Text::make(std::u16string(u"two")), sText(u"2")}});
	Ref<const Object> twoOne = Dictionary::make(
	    {{Text::make(std::u16string(u"two")), sText(u"2")}, {Text::make(std::u16string(u"one")), sNumber(1)}});
	return {
	    {"SameInteger", sNumber(5), sNumber(5), false},
	    {"SameFloat32", Number::makeFloat32(0.1f), Number::makeFloat32(0.1f), false},
	    {"Float32AsItsFloat64", Number::makeFloat32(0.1f), Number::makeFloat64(double(0.1f)), false},
	    {"NotANumberAgain", Number::makeFloat32(NAN), Number::makeFloat32(NAN), false},
	    {"SameText", sText(u"caf\u00E9"), sText(u"caf\u00E9"), false},
	    {"SameData", Data::make("\0\1\2", 3), Data::make("\0\1\2", 3), false},
	    {"SameArray", Array::make({sNumber(1), sText(u"x")}), Array::make({sNumber(1), sText(u"x")}), false},
	    {"SameDictionaryInAnotherKeyOrder", oneTwo, twoOne, false},
	    {"RemovingAnAbsentKey", {}, {}, false},
	    {"IntegerWrittenAsAReal", sNumber(5), Number::makeFloat64(5.0), true},
	    {"MinusZeroForZero", Number::makeFloat64(0.0), Number::makeFloat64(-0.0), false},
	    {"TextChanged", sText(u"a"), sText(u"b"), true},
	    {"NumberFormChangedInsideAnArray", Array::make({sNumber(1)}), Array::make({Number::makeFloat64(1.0)}), true},
	    {"KeyRemoved", sNumber(5), {}, true},
	    {"KeyAdded", {}, sNumber(5), true},
	};
}

// Every write used to rewrite the whole file, even of a value it held
// already: a program start rewrote it a dozen times and more.
TEST_F(PreferencesTest, AValueStoredAlikeAlreadyLeavesTheFileAlone) {
	std::string path = Preferences::getDomainFilePath(u"Domain");
	for (const SStoredAlikeCase& testCase : sStoredAlikeCases()) {
		SCOPED_TRACE(testCase.mName);
		std::filesystem::remove_all(mConfigHome + "/Orvalis");
		Preferences::resetForTesting();
		std::string error;
		ASSERT_TRUE(Preferences::setValue(u"other", sNumber(0), u"Domain", &error)) << error;
		ASSERT_TRUE(Preferences::setValue(u"key", testCase.mStored, u"Domain", &error)) << error;
		ASSERT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr)) << error;
		ino_t before = sFileInode(path);
		ASSERT_NE(before, 0u);

		bool changed = !testCase.mRewrites;
		ASSERT_TRUE(Preferences::setValue(u"key", testCase.mWritten, u"Domain", &error, &changed)) << error;
		EXPECT_EQ(changed, testCase.mRewrites);
		ASSERT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr)) << error;
		ino_t after = sFileInode(path);
		EXPECT_EQ(after != before, testCase.mRewrites);

		// The same value again, once read back from the file as a new
		// process reads it, is stored alike too.
		Preferences::resetForTesting();
		ASSERT_TRUE(Preferences::setValue(u"key", testCase.mWritten, u"Domain", &error, &changed)) << error;
		EXPECT_FALSE(changed);
		ASSERT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr)) << error;
		EXPECT_EQ(sFileInode(path), after);
	}
}

TEST_F(PreferencesTest, AValueChangedAndChangedBackBeforeSynchronisingLeavesTheFileAlone) {
	std::string path = Preferences::getDomainFilePath(u"Domain");
	std::string error;
	ASSERT_TRUE(Preferences::setValue(u"key", sNumber(1), u"Domain", &error)) << error;
	ASSERT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr)) << error;
	ino_t before = sFileInode(path);

	ASSERT_TRUE(Preferences::setValue(u"key", sNumber(2), u"Domain", &error)) << error;
	ASSERT_TRUE(Preferences::setValue(u"key", sNumber(1), u"Domain", &error)) << error;
	ASSERT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr)) << error;
	EXPECT_EQ(sFileInode(path), before);
	EXPECT_EQ(asNumber(Preferences::copyValue(u"key", u"Domain").get())->getSInt64(), 1);
}

std::vector<std::string> gWarnings;

void sKeepWarning(const std::string& message) {
	gWarnings.push_back(message);
}

// A FIFO in the preferences file's place used to hold the first read of the
// domain (and so the program's start) for good: the file was opened blocking
// before it was checked to be a regular file. The read runs on a thread of
// its own here, so that on a blocking build the test opens the FIFO's other
// end to release it and fails instead of hanging.
TEST_F(PreferencesTest, AFIFOInTheFilesPlaceIsIgnoredWithoutWaitingForAWriter) {
	std::string path = Preferences::getDomainFilePath(u"Domain");
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
	gWarnings.clear();
	Preferences::setWarningProc(sKeepWarning);

	std::future<bool> read =
	    std::async(std::launch::async, [] { return bool(Preferences::copyValue(u"key", u"Domain")); });
	if (read.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
		int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
		if (writer >= 0)
			close(writer);
		read.wait();
		Preferences::setWarningProc(nullptr);
		FAIL() << "reading the preferences waited for a writer of the FIFO";
	}
	EXPECT_FALSE(read.get());
	Preferences::setWarningProc(nullptr);
	ASSERT_EQ(gWarnings.size(), 1u);
	EXPECT_NE(gWarnings[0].find(path), std::string::npos) << gWarnings[0];
	EXPECT_NE(gWarnings[0].find("not a regular file"), std::string::npos) << gWarnings[0];

	// Storing keeps the FIFO aside and writes a real file.
	std::string error;
	ASSERT_TRUE(Preferences::setValue(u"key", sNumber(4), u"Domain", &error)) << error;
	ASSERT_TRUE(Preferences::synchronize(u"Domain", &error, nullptr)) << error;
	EXPECT_TRUE(std::filesystem::is_regular_file(path));
	Preferences::resetForTesting();
	EXPECT_EQ(asNumber(Preferences::copyValue(u"key", u"Domain").get())->getSInt64(), 4);
}

} // namespace
} // namespace PreferencesTests

} // namespace Platform
