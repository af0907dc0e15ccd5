// A connection to the request channel, as a later orvalis process (or any
// program of the same user) makes one: the bytes are sent through the real
// socket in pieces, the owner's side accepts the connection, reads it as it
// arrives and parses the request, and the answer goes back. A request that
// reads must write back to bytes that read to the same request; the sender
// must get an answer, "taken" exactly when the request read.
#include "CRequestChannel.h"
#include "CRequestMessage.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "RequestChannel: %s\n", what);
	std::abort();
}

// The owner's channel, made once in the private folder.
CRequestChannel& sChannel() {
	static std::unique_ptr<CRequestChannel> sOwner = [] {
		auto channel = std::make_unique<CRequestChannel>(sFuzzFolder() + "/channel");
		sExpect(channel->getState() == CRequestChannel::kStateOwner, "the channel cannot be owned");
		return channel;
	}();
	return *sOwner;
}

int sConnect(const CRequestChannel& channel) {
	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	const std::string& path = channel.getSocketPath();
	sExpect(path.size() < sizeof(address.sun_path), "the socket path is too long");
	std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
	int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	sExpect(descriptor >= 0, "no socket");
	sExpect(::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0,
	        "cannot connect to the channel");
	return descriptor;
}

// Waits until the owner's socket has a connection to accept.
void sWaitForConnection(const CRequestChannel& channel) {
	pollfd wait{channel.getListeningDescriptor(), POLLIN, 0};
	(void)::poll(&wait, 1, 5000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CRequestChannel& channel = sChannel();
	int sender = sConnect(channel);
	sWaitForConnection(channel);
	CRequestConnection connection;
	std::string refusal;
	sExpect(CRequestConnection::accept(channel, connection, refusal), "the connection was not accepted");
	sExpect(refusal.empty(), "a connection of the same user was refused");

	// The bytes in pieces of a size taken from the input, so that the reader
	// meets a request cut anywhere.
	std::size_t piece = (size > 0) ? std::size_t(bytes[0]) * 7 + 1 : 1;
	std::size_t sent = 0;
	bool shutDown = false;
	std::string error;
	CRequestConnection::EProgress progress = CRequestConnection::kProgressMore;
	while (progress == CRequestConnection::kProgressMore) {
		if (sent < size) {
			ssize_t count = ::send(sender, bytes + sent, std::min(piece, size - sent), MSG_NOSIGNAL);
			if (count > 0)
				sent += std::size_t(count);
		} else if (!shutDown) {
			(void)::shutdown(sender, SHUT_WR);
			shutDown = true;
		}
		progress = connection.readAvailable(error);
		if ((progress == CRequestConnection::kProgressMore) && shutDown) {
			pollfd wait{connection.getDescriptor(), POLLIN, 0};
			(void)::poll(&wait, 1, 1000);
		}
	}

	std::optional<SRequestMessage> request;
	if (progress == CRequestConnection::kProgressComplete) {
		sExpect(connection.getData().getLength() == size, "the owner read other bytes than were sent");
		request = CRequestMessage::read(connection.getData(), error);
	}
	connection.reply(request.has_value(), request ? std::string() : error);

	// The sender's side of the answer: one status byte, then the reason.
	char answer[512];
	ssize_t count = -1;
	for (int attempt = 0; (attempt < 100) && (count < 0); attempt++) {
		count = ::recv(sender, answer, sizeof(answer), 0);
		if ((count < 0) && (errno == EAGAIN)) {
			pollfd wait{sender, POLLIN, 0};
			(void)::poll(&wait, 1, 100);
		}
	}
	::close(sender);
	sExpect(count > 0, "the sender got no answer");
	sExpect((answer[0] == '\0') == request.has_value(), "the answer does not say what became of the request");

	if (request) {
		CData written = CRequestMessage::write(*request);
		std::optional<SRequestMessage> again = CRequestMessage::read(written, error);
		sExpect(again && (CRequestMessage::write(*again) == written), "a request does not read back as written");
	}
	return 0;
}
