#include "../Files/SFileTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <sys/xattr.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileCommentTests {

namespace {

class CFileCommentTests : public CFileTestFolder {
public:
	void SetUp() override {
		CFileTestFolder::SetUp();
		// A name that would break a script built from it.
		mName = "it's \"quoted\" & $(odd).wav";
		sWriteFile(path(mName), "x");
		ASSERT_TRUE(sHasTool("python3")) << "the comment tests need python3";
		mSupportsUserAttributes = (setxattr(path(mName).c_str(), "user.orvalis.probe", "1", 1, 0) == 0);
		if (!mSupportsUserAttributes)
			mAttributeError = errno;
	}

	// What python3 reads as the attribute: "<none>" when it is missing.
	std::string readWithPython(const std::string& filePath) {
		std::string output;
		int status = sRunTool({"python3", "-c",
		                       "import os, sys\n"
		                       "try:\n"
		                       "    sys.stdout.buffer.write(b'=' + os.getxattr(sys.argv[1], 'user.xdg.comment'))\n"
		                       "except OSError:\n"
		                       "    sys.stdout.write('<none>')\n",
		                       filePath},
		                      "", &output);
		EXPECT_EQ(status, 0);
		return output;
	}

	std::string mName;
	bool mSupportsUserAttributes = false;
	int mAttributeError = 0;
};

} // namespace

TEST_F(CFileCommentTests, CommentIsTheUserAttributeBothWays) {
	CFile f = file(mName);
	if (!mSupportsUserAttributes) {
		// This file system keeps no user attributes: reading gives no comment
		// and writing reports the refusal.
		std::fprintf(stderr,
		             "NOTE: the test folder's file system refuses user extended attributes (errno %d); only the "
		             "error path of comments is checked\n",
		             mAttributeError);
		EXPECT_EQ(f.getComment(), CString::mEmpty);
		EXPECT_EQ(f.setComment(CString("x")), sMakePOSIXError(mAttributeError));
		return;
	}

	EXPECT_EQ(readWithPython(path(mName)), "<none>");
	EXPECT_EQ(f.getComment(), CString::mEmpty);

	struct SCase {
		const char* mName;
		const char* mComment; // UTF-8
	};
	const SCase kCases[] = {
	    {"plain", "Take 3, keep"},
	    {"accents and symbols", "Réglages — 44,1 kHz ♪"},
	    {"script-like text stays text", "\" & do shell script \"touch /tmp/orvalis-owned\" & \"\nEND TELL"},
	    {"empty comment is written as empty", ""},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(f.setComment(CString(c.mComment)), 0u);
		EXPECT_EQ(readWithPython(path(mName)), std::string("=") + c.mComment);
		EXPECT_EQ(sUTF8Text(f.getComment()), c.mComment);
	}
	EXPECT_FALSE(std::filesystem::exists("/tmp/orvalis-owned"));

	// Written by python3, read here.
	EXPECT_EQ(sRunTool({"python3", "-c",
	                    "import os, sys\n"
	                    "os.setxattr(sys.argv[1], 'user.xdg.comment', 'Vom Band – überspielt'.encode())\n",
	                    path(mName)},
	                   ""),
	          0);
	EXPECT_EQ(sUTF8Text(f.getComment()), "Vom Band – überspielt");
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CFileCommentTests, CommentThatIsNotUTF8ReadsAsNoComment) {
	if (!mSupportsUserAttributes)
		GTEST_SKIP() << "the test folder's file system keeps no user attributes";
	// Bytes of another encoding (Latin-1) and damaged UTF-8 used to read as
	// the decoding-failure text, which then passed for the file's comment.
	const std::string kCases[] = {"Gr\374\337e", "cut \xe2\x99", "\xff"};
	for (const std::string& bytes : kCases) {
		SCOPED_TRACE(bytes);
		ASSERT_EQ(setxattr(path(mName).c_str(), "user.xdg.comment", bytes.data(), bytes.size(), 0), 0);
		EXPECT_EQ(sUTF8Text(file(mName).getComment()), "");
	}
	// A NUL ends the text; what stands before it is the comment.
	const std::string withNul("Take 2\0junk", 11);
	ASSERT_EQ(setxattr(path(mName).c_str(), "user.xdg.comment", withNul.data(), withNul.size(), 0), 0);
	EXPECT_EQ(sUTF8Text(file(mName).getComment()), "Take 2");
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CFileCommentTests, MissingFileHasNoCommentAndCannotTakeOne) {
	CFile missing = file("missing");
	EXPECT_EQ(missing.getComment(), CString::mEmpty);
	EXPECT_TRUE(errorEntries().empty());
	EXPECT_EQ(missing.setComment(CString("x")), sMakePOSIXError(ENOENT));
	expectReport(sMakePOSIXError(ENOENT), "setting comment", "    File: " + path("missing"));
}
} // namespace CFileCommentTests
