// HTTP requests over libcurl against the fixture server on 127.0.0.1.
#include "FTPUpload.h"
#include "HTTPRequest.h"
#include "STestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace HTTPRequestTests {
namespace {

// Makes the byte pattern the fixture server's bodies are compared with. Byte i is (i * 7 + 3) %
// 251, so bytes 0 and 1 are 3 and 10.
std::string sPattern(std::size_t count) {
	std::string bytes;
	for (std::size_t i = 0; i < count; i++)
		bytes += char((i * 7 + 3) % 251);
	return bytes;
}

// A loopback port nobody listens on.
int sClosedPort() {
	// Binding to port 0 lets the system choose a free loopback port, and getsockname reads it
	// back. The socket is closed without listening, so a connection to that port is refused.
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
	socklen_t length = sizeof(address);
	getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
	close(fd);
	return ntohs(address.sin_port);
}

class HTTPRequestTest : public testing::Test {
protected:
	void SetUp() override {
		// Loopback only, whatever the environment says about proxies.
		unsetenv("http_proxy");
		unsetenv("HTTP_PROXY");
		unsetenv("https_proxy");
		unsetenv("all_proxy");
		// Port 0 means the server printed no port line, so every test of this fixture stops here.
		ASSERT_NE(mServer.getPort(), 0) << "the fixture server did not start (needs python3)";
	}

	// Each test gets its own server process, started when the fixture is built and stopped when it
	// is destroyed.
	STestServer mServer{"http_test_server.py"};
};

// mContentLength is the expected header text, empty when the answer has no such field, as with a
// chunked body.
struct SGetCase {
	const char* mName;
	const char* mPath;
	NetworkResult::Outcome mOutcome;
	long mStatusCode;
	std::size_t mBodyLength;
	const char* mContentLength;
};

// Test output names the case rather than dumping its bytes.
void PrintTo(const SGetCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// ConnectionDroppedHalfway announces 6000 bytes but delivers 3000. The 3000 still reach the body
// and the status is 200, but the outcome is kFailed.
const SGetCase kGetCases[] = {
    {"SizedBody", "/bytes/70000", NetworkResult::Outcome::kCompleted, 200, 70000, "70000"},
    {"ChunkedBody", "/chunked/5000", NetworkResult::Outcome::kCompleted, 200, 5000, ""},
    {"EmptyBody", "/empty", NetworkResult::Outcome::kCompleted, 200, 0, "0"},
    {"NotFound", "/missing", NetworkResult::Outcome::kCompleted, 404, 9, "9"},
    {"ConnectionDroppedHalfway", "/drop/3000", NetworkResult::Outcome::kFailed, 200, 3000, "6000"},
};

class HTTPRequestGet : public HTTPRequestTest, public testing::WithParamInterface<SGetCase> {};

TEST_P(HTTPRequestGet, ReceivesTheBodyAndTheAnswer) {
	const SGetCase& testCase = GetParam();
	HTTPRequest request(mServer.getURL(testCase.mPath), HTTPRequest::Method::kGet);
	std::string body;
	// Returning true from the first callback keeps the transfer going. The second callback answers
	// whether to cancel, here never.
	NetworkResult result = request.perform(
	    [&](const char* bytes, std::size_t length) {
		    body.append(bytes, length);
		    return true;
	    },
	    [] { return false; });
	EXPECT_EQ(result.mOutcome, testCase.mOutcome) << result.mErrorText;
	EXPECT_EQ(request.getStatusCode(), testCase.mStatusCode);
	EXPECT_EQ(body.size(), testCase.mBodyLength);
	// Only 200 answers carry the pattern; the 9-byte 404 body is other text.
	if (testCase.mStatusCode == 200) {
		EXPECT_EQ(body, sPattern(testCase.mBodyLength));
	}
	EXPECT_EQ(request.getHeaderField("content-length"), testCase.mContentLength);
	// rfind from position 0 checks that the status line starts with HTTP/1.
	EXPECT_EQ(request.getStatusLine().rfind("HTTP/1.", 0), 0u) << request.getStatusLine();
	if (testCase.mOutcome == NetworkResult::Outcome::kFailed) {
		EXPECT_NE(result.mErrorCode, 0);
	}
}

// The last argument names each instance after its case, so a failure reads as
// Cases/HTTPRequestGet.ReceivesTheBodyAndTheAnswer/SizedBody.
INSTANTIATE_TEST_SUITE_P(Cases, HTTPRequestGet, testing::ValuesIn(kGetCases),
                         [](const testing::TestParamInfo<SGetCase>& info) { return std::string(info.param.mName); });

TEST_F(HTTPRequestTest, PostAndPutSendTheBodyAndHeaderFields) {
	for (HTTPRequest::Method method : {HTTPRequest::Method::kPost, HTTPRequest::Method::kPut}) {
		HTTPRequest request(mServer.getURL("/echo"), method);
		// The explicit length 17 keeps the zero byte, which the C-string constructor would cut
		// off, so a body cut at that byte would show in the echo.
		std::string sent = std::string("payload\0with zero", 17) + sPattern(40000);
		request.setBody(sent);
		std::string answer;
		NetworkResult result = request.perform(
		    [&](const char* bytes, std::size_t length) {
			    answer.append(bytes, length);
			    return true;
		    },
		    [] { return false; });
		ASSERT_TRUE(result.isCompleted()) << result.mErrorText;
		// /echo answers with the method name, a space and the body as received.
		EXPECT_EQ(answer, (method == HTTPRequest::Method::kPost ? "POST " : "PUT ") + sent);
	}
	HTTPRequest request(mServer.getURL("/headers"), HTTPRequest::Method::kGet);
	request.setHeaderField("X-Test-Field", "first");
	// The names differ only in case, and the second call replaces the first, so only "second" may
	// reach the server.
	request.setHeaderField("x-test-field", "second");
	std::string answer;
	ASSERT_TRUE(request
	                .perform(
	                    [&](const char* bytes, std::size_t length) {
		                    answer.append(bytes, length);
		                    return true;
	                    },
	                    [] { return false; })
	                .isCompleted());
	EXPECT_NE(answer.find("second"), std::string::npos) << answer;
	EXPECT_EQ(answer.find("first"), std::string::npos) << "a field set twice is replaced: " << answer;
}

TEST_F(HTTPRequestTest, CredentialsAreSentButNeverShownInTexts) {
	HTTPRequest request(mServer.getURL("/auth"), HTTPRequest::Method::kGet);
	request.setCredentials(HTTPRequest::AuthenticationScheme::kBasic, "user", "pass", false);
	std::string answer;
	NetworkResult result = request.perform(
	    [&](const char* bytes, std::size_t length) {
		    answer.append(bytes, length);
		    return true;
	    },
	    [] { return false; });
	ASSERT_TRUE(result.isCompleted());
	EXPECT_EQ(request.getStatusCode(), 200);
	EXPECT_EQ(answer, "granted");

	// The connection is refused, so the failure text is produced locally. Neither that text nor
	// the request's URL may contain the password.
	HTTPRequest failing("http://127.0.0.1:" + std::to_string(sClosedPort()) + "/auth", HTTPRequest::Method::kGet);
	failing.setCredentials(HTTPRequest::AuthenticationScheme::kBasic, "user", "hidden-password", false);
	NetworkResult failure = failing.perform(nullptr, nullptr);
	EXPECT_EQ(failure.mOutcome, NetworkResult::Outcome::kFailed);
	// mErrorCode holds an errno value.
	EXPECT_EQ(failure.mErrorCode, ECONNREFUSED);
	EXPECT_EQ(failure.mErrorText.find("hidden-password"), std::string::npos);
	EXPECT_EQ(failing.getURL().find("hidden-password"), std::string::npos);
}

TEST_F(HTTPRequestTest, AStalledAnswerTimesOut) {
	HTTPRequest request(mServer.getURL("/stall"), HTTPRequest::Method::kGet);
	// /stall never completes its answer, so only the one-second time-out can end the request. The
	// eight-second bound catches a time-out that does not take effect.
	request.setTimeout(1.0);
	auto start = std::chrono::steady_clock::now();
	NetworkResult result = request.perform([](const char*, std::size_t) { return true; }, [] { return false; });
	EXPECT_EQ(result.mOutcome, NetworkResult::Outcome::kTimedOut);
	EXPECT_EQ(result.mErrorCode, ETIMEDOUT);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

TEST_F(HTTPRequestTest, CancelAndRefusalEndTheTransfer) {
	HTTPRequest stalled(mServer.getURL("/stall"), HTTPRequest::Method::kGet);
	auto start = std::chrono::steady_clock::now();
	NetworkResult cancelled =
	    stalled.perform([](const char*, std::size_t) { return true; },
	                    [&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300); });
	EXPECT_EQ(cancelled.mOutcome, NetworkResult::Outcome::kCancelled);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

	HTTPRequest refused(mServer.getURL("/bytes/100000"), HTTPRequest::Method::kGet);
	// Returning false from the data callback refuses the body, ending the transfer as kRefused
	// rather than kFailed.
	NetworkResult result = refused.perform([](const char*, std::size_t) { return false; }, [] { return false; });
	EXPECT_EQ(result.mOutcome, NetworkResult::Outcome::kRefused);
}

TEST_F(HTTPRequestTest, OnlyHTTPSchemesAreRequested) {
	std::string path = sTestTemporaryFolder() + "/local.txt";
	sWriteFile(path, "local file");
	HTTPRequest request("file://" + path, HTTPRequest::Method::kGet);
	std::string body;
	NetworkResult result = request.perform(
	    [&](const char* bytes, std::size_t length) {
		    body.append(bytes, length);
		    return true;
	    },
	    nullptr);
	EXPECT_EQ(result.mOutcome, NetworkResult::Outcome::kFailed);
	EXPECT_TRUE(body.empty());
}

TEST(FTPUpload, ARefusedConnectionFailsWithoutShowingTheCredentials) {
	// The refusal comes before any byte is sent, so the progress callback must never be called.
	FTPUpload upload("ftp://127.0.0.1:" + std::to_string(sClosedPort()) + "/file.bin");
	upload.setCredentials("someone", "hidden-password");
	std::size_t progressCalls = 0;
	NetworkResult result = upload.perform(
	    "bytes", [&](std::size_t) { progressCalls++; }, [] { return false; });
	EXPECT_EQ(result.mOutcome, NetworkResult::Outcome::kFailed);
	EXPECT_EQ(result.mErrorCode, ECONNREFUSED);
	EXPECT_EQ(result.mErrorText.find("hidden-password"), std::string::npos);
	EXPECT_EQ(progressCalls, 0u);
}

TEST(FTPUpload, UploadsTheWholeBodyInBursts) {
	std::string folder = sTestTemporaryFolder() + "/ftp";
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	// The folder is the FTP server's argument, and the upload is read back from it afterwards.
	STestServer server("ftp_test_server.py", {folder});
	ASSERT_NE(server.getPort(), 0) << "the FTP fixture server did not start (needs python3-pyftpdlib)";
	// 300000 bytes are expected to arrive in more than one burst, which is checked below.
	std::string body = sPattern(300000);
	FTPUpload upload("ftp://127.0.0.1:" + std::to_string(server.getPort()) + "/upload.bin");
	upload.setCredentials("tester", "secret-pw");
	std::size_t lastWritten = 0;
	int bursts = 0;
	NetworkResult result = upload.perform(
	    body,
	    [&](std::size_t written) {
		    // Progress reports the running total written, so each call must be above the last and
		    // no burst is empty.
		    EXPECT_GT(written, lastWritten) << "no empty burst";
		    lastWritten = written;
		    bursts++;
	    },
	    [] { return false; });
	ASSERT_TRUE(result.isCompleted()) << result.mErrorText;
	EXPECT_EQ(lastWritten, body.size());
	EXPECT_GT(bursts, 1);
	EXPECT_EQ(sReadFile(folder + "/upload.bin"), body);

	FTPUpload wrongPassword("ftp://127.0.0.1:" + std::to_string(server.getPort()) + "/other.bin");
	wrongPassword.setCredentials("tester", "wrong-secret");
	// The login is refused, so no file may be created and the wrong password must stay out of the
	// error text.
	NetworkResult refused = wrongPassword.perform(body, nullptr, nullptr);
	EXPECT_EQ(refused.mOutcome, NetworkResult::Outcome::kFailed);
	EXPECT_EQ(refused.mErrorText.find("wrong-secret"), std::string::npos);
	// access answers nonzero when no file exists at the path.
	EXPECT_NE(access((folder + "/other.bin").c_str(), F_OK), 0);
}

} // namespace
} // namespace HTTPRequestTests

} // namespace Platform
