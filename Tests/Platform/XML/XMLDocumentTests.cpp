// The libxml2 tree: what parsing keeps and leaves out, building and writing,
// and that no entity or DTD is ever fetched or substituted.
#include "TestSupport.h"
#include "XMLDocument.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace XMLDocumentTests {
namespace {

// Hands the parser the string's bytes with their length, so the empty case below is a zero-length
// buffer; when error is given, it is where a failed parse leaves its message.
Ref<XMLDocument> sParse(const std::string& text, std::string* error = nullptr) {
	return XMLDocument::parse(text.data(), text.size(), error);
}

// Every text of the tree below the node (names, texts and attribute values).
void sCollectTexts(const XMLTree* tree, std::string& texts) {
	// Each node's string, then its attributes, then its children depth first, one per line, so a
	// single find over the result shows whether some text reached any part of the tree.
	texts += XMLDocument::getString(tree) + "\n";
	for (const XMLAttribute& attribute : XMLDocument::getAttributes(tree))
		texts += attribute.mName + "=" + attribute.mValue + "\n";
	for (std::size_t i = 0; i < XMLDocument::getChildCount(tree); i++)
		sCollectTexts(XMLDocument::getChildAt(tree, i), texts);
}

// A listening loopback socket that counts the connections made to it. Each
// one is closed at once, so a parser that did connect fails fast instead of
// waiting for an answer.
class SListener {
public:
	// The address is left zeroed apart from family and host, so its port is 0 and the kernel picks
	// a free one, read back through getsockname. The socket is non-blocking so accept returns at
	// once when nobody connects; a blocking accept would keep the thread from ever seeing mStop
	// and the destructor's join would hang.
	SListener() {
		mSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
		sockaddr_in address{};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
		socklen_t length = sizeof(address);
		getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
		mPort = ntohs(address.sin_port);
		listen(mSocket, 8);
		mThread = std::thread([this] {
			// With no connection pending the loop sleeps 5 ms, so it counts connections and
			// notices mStop within a few milliseconds.
			while (!mStop) {
				int client = accept(mSocket, nullptr, nullptr);
				if (client >= 0) {
					mConnections++;
					close(client);
				} else
					std::this_thread::sleep_for(std::chrono::milliseconds(5));
			}
		});
	}
	// mStop is set before the join, and the socket is closed only once the thread has ended, so
	// accept never runs on a closed descriptor.
	~SListener() {
		mStop = true;
		mThread.join();
		close(mSocket);
	}
	int getPort() const { return mPort; }
	int countConnections() const { return mConnections; }

private:
	int mSocket = -1;
	int mPort = 0;
	// Both are atomic because the accepting thread writes them while the test's thread reads them.
	std::atomic<bool> mStop = false;
	std::atomic<int> mConnections = 0;
	std::thread mThread;
};

TEST(XMLDocument, ParsesElementsTextAndAttributesLeavingOutWhitespaceAndComments) {
	// The text holds a comment, whitespace between elements, a processing instruction and escaped
	// characters, so the checks below show which are dropped and which are decoded.
	Ref<XMLDocument> document = sParse("<?xml version=\"1.0\"?>\n<!-- note -->\n<root a=\"1\" b=\"x&amp;y\">\n"
	                                   "  <item>one &lt;two&gt;</item>\n  <?target data?>\n  <empty/>\n</root>\n");
	ASSERT_TRUE(document);
	XMLTree* root = document->getRoot();
	// getRoot gives the document node; the element named root is its one child.
	EXPECT_EQ(XMLDocument::getType(root), XMLNodeType::kDocument);
	ASSERT_EQ(XMLDocument::getChildCount(root), 1u);
	XMLTree* element = XMLDocument::getChildAt(root, 0);
	EXPECT_EQ(XMLDocument::getType(element), XMLNodeType::kElement);
	EXPECT_EQ(XMLDocument::getString(element), "root");
	std::vector<XMLAttribute> attributes = XMLDocument::getAttributes(element);
	ASSERT_EQ(attributes.size(), 2u);
	EXPECT_EQ(attributes[0].mName, "a");
	EXPECT_EQ(attributes[0].mValue, "1");
	EXPECT_EQ(attributes[1].mValue, "x&y");
	ASSERT_EQ(XMLDocument::getChildCount(element), 2u) << "whitespace and the processing instruction are left out";
	XMLTree* item = XMLDocument::getChildAt(element, 0);
	ASSERT_EQ(XMLDocument::getChildCount(item), 1u);
	XMLTree* text = XMLDocument::getChildAt(item, 0);
	EXPECT_EQ(XMLDocument::getType(text), XMLNodeType::kText);
	EXPECT_EQ(XMLDocument::getString(text), "one <two>");
	EXPECT_EQ(XMLDocument::getString(XMLDocument::getChildAt(element, 1)), "empty");
	// An index past the last child gives nullptr.
	EXPECT_EQ(XMLDocument::getChildAt(element, 2), nullptr);
}

TEST(XMLDocument, MalformedOrTruncatedDataGivesNoDocumentAndAMessage) {
	// Empty input, an unclosed element, a wrong closing tag, an attribute quote never closed, no
	// element at all, and a 0xFF byte that is not UTF-8.
	static const char* const kCases[] = {"", "<root>", "<root></other>", "<a b=\"1></a>", "plain text", "<a>\xFF</a>"};
	for (const char* text : kCases) {
		SCOPED_TRACE(text);
		std::string error;
		EXPECT_FALSE(sParse(text, &error));
		EXPECT_FALSE(error.empty());
	}
}

TEST(XMLDocument, ExternalEntityDoesNotBringAFileIntoTheTree) {
	std::string secretPath = sTestTemporaryFolder() + "/secret.txt";
	sWriteFile(secretPath, "TOP-SECRET-CONTENT");
	// The entity names a local file with a marker text, so finding the marker anywhere in the tree
	// would show the file was read in.
	std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE root [<!ENTITY secret SYSTEM \"file://" + secretPath +
	                   "\">]>\n<root a=\"x\"><value>&secret;</value></root>\n";
	std::string error;
	Ref<XMLDocument> document = sParse(text, &error);
	ASSERT_TRUE(document) << error;
	std::string texts;
	sCollectTexts(document->getRoot(), texts);
	EXPECT_EQ(texts.find("TOP-SECRET"), std::string::npos) << texts;
	// The reference stays in the tree as an entity reference node named secret, with no children
	// holding replacement text.
	XMLTree* value = XMLDocument::getChildAt(XMLDocument::getChildAt(document->getRoot(), 0), 0);
	ASSERT_EQ(XMLDocument::getChildCount(value), 1u);
	XMLTree* reference = XMLDocument::getChildAt(value, 0);
	EXPECT_EQ(XMLDocument::getType(reference), XMLNodeType::kEntityReference);
	EXPECT_EQ(XMLDocument::getString(reference), "secret");
	EXPECT_EQ(XMLDocument::getChildCount(reference), 0u);
}

TEST(XMLDocument, InternalEntitiesAreNotSubstituted) {
	// Nested entities are how a small document grows into gigabytes.
	Ref<XMLDocument> document = sParse("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
	                                   "<r>&b;</r>");
	ASSERT_TRUE(document);
	// With substitution, &b; would become four copies of a's 10 characters, 40 in all; here it
	// stays one entity reference node.
	XMLTree* root = XMLDocument::getChildAt(document->getRoot(), 0);
	ASSERT_EQ(XMLDocument::getChildCount(root), 1u);
	EXPECT_EQ(XMLDocument::getType(XMLDocument::getChildAt(root, 0)), XMLNodeType::kEntityReference);
}

TEST(XMLDocument, ParsingNeverConnectsForADTDOrAnEntity) {
	SListener listener;
	// Both the DTD and the entity point at the listener, so any fetch of either one is counted.
	std::string base = "http://127.0.0.1:" + std::to_string(listener.getPort());
	std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE root SYSTEM \"" + base +
	                   "/root.dtd\" [<!ENTITY remote SYSTEM \"" + base + "/entity\">]>\n<root>&remote;</root>\n";
	Ref<XMLDocument> document = sParse(text);
	ASSERT_TRUE(document);
	// Gives a connection that was started time to be accepted and counted before the check.
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_EQ(listener.countConnections(), 0);
}

TEST(XMLDocument, BuiltTreeIsWrittenEscapedAndReadsBack) {
	Ref<XMLDocument> document = XMLDocument::make();
	// The value holds a quote, a less-than sign and an ampersand, each of which writing must
	// escape for the reread value to match.
	XMLTree* root = document->appendElement(document->getRoot(), "root", {{"name", "a\"b<c&d"}});
	ASSERT_NE(root, nullptr);
	XMLTree* item = document->appendElement(root, "item", {});
	ASSERT_NE(document->appendText(item, "x < y & z"), nullptr);
	ASSERT_NE(document->appendElement(root, "empty", {}), nullptr);
	// Appending under a text node is refused with nullptr.
	EXPECT_EQ(document->appendElement(XMLDocument::getChildAt(item, 0), "child", {}), nullptr)
	    << "a text node holds no children";

	std::string xml = document->write();
	// rfind from position 0 matches only when the output begins with the declaration.
	EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
	std::string error;
	Ref<XMLDocument> reread = sParse(xml, &error);
	ASSERT_TRUE(reread) << error << "\n" << xml;
	XMLTree* rereadRoot = XMLDocument::getChildAt(reread->getRoot(), 0);
	EXPECT_EQ(XMLDocument::getAttributes(rereadRoot)[0].mValue, "a\"b<c&d");
	XMLTree* rereadItem = XMLDocument::getChildAt(rereadRoot, 0);
	EXPECT_EQ(XMLDocument::getString(XMLDocument::getChildAt(rereadItem, 0)), "x < y & z");
	// Item and empty, the two elements appended under root.
	EXPECT_EQ(XMLDocument::getChildCount(rereadRoot), 2u);
}

TEST(XMLDocument, NodesOfAnotherDocumentAreRefused) {
	Ref<XMLDocument> first = XMLDocument::make();
	Ref<XMLDocument> second = XMLDocument::make();
	// The node belongs to the second document, so the first refuses it and the second's tree stays
	// empty.
	EXPECT_EQ(first->appendElement(second->getRoot(), "x", {}), nullptr);
	EXPECT_EQ(first->appendText(second->getRoot(), "x"), nullptr);
	EXPECT_EQ(XMLDocument::getChildCount(second->getRoot()), 0u);
}

} // namespace
} // namespace XMLDocumentTests

} // namespace Platform
