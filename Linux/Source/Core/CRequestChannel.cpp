/*
 * Implements both ends of the request socket. The constructor decides ownership with a
 * non-blocking flock on the lock file, removes a stale socket name and listens. sendRequest
 * connects with retries, checks the owner's user, sends, half-closes and reads the status reply.
 * CRequestConnection accepts, checks the peer's user, gathers bytes without blocking and answers
 * once. The lock, not the socket file, marks the owner, and sSendReply builds the one reply format
 * both ends use.
 */
#include "CRequestChannel.h"

#include "CRequestMessage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr const char* kSocketName = "requests";
constexpr const char* kLockName = "requests.lock";
// How long a sender waits for the owner's answer.
constexpr int kAnswerWaitMilliseconds = 30000;
// How long a sender tries to connect: while no owner listens yet (it takes
// its lock just before it listens), and while the owner's queue of
// connections not yet taken is full (many orvalis commands at once, as a file
// manager starts one per file).
constexpr auto kNoOwnerWait = std::chrono::seconds(1);
// Connect attempts failing with EAGAIN or EINTR are retried until this much time has passed since
// the first attempt.
constexpr auto kFullQueueWait = std::chrono::seconds(20);
constexpr auto kConnectRetryPause = std::chrono::milliseconds(20);

std::string sErrnoText(int error) {
	return std::strerror(error);
}

// The folder exists (made when missing), is a folder and not a link, belongs
// to this user and is open to nobody else.
bool sCheckFolder(const std::string& folder, bool make, std::string& outError) {
	if (folder.empty()) {
		outError = "there is no runtime folder (XDG_RUNTIME_DIR is not set)";
		return false;
	}
	// mkdir's mode can only be narrowed by the umask; an existing folder (EEXIST) is accepted here
	// and then checked like a new one.
	if (make && (::mkdir(folder.c_str(), 0700) != 0) && (errno != EEXIST)) {
		outError = "cannot make the folder \"" + folder + "\": " + sErrnoText(errno);
		return false;
	}
	struct stat status {};
	// lstat, not stat: a symbolic link at the path is seen as a link, so the S_ISDIR test below
	// fails for it.
	if (::lstat(folder.c_str(), &status) != 0) {
		outError = "cannot see the folder \"" + folder + "\": " + sErrnoText(errno);
		return false;
	}
	if (!S_ISDIR(status.st_mode)) {
		outError = "\"" + folder + "\" is not a folder";
		return false;
	}
	if (status.st_uid != ::geteuid()) {
		outError = "the folder \"" + folder + "\" belongs to another user";
		return false;
	}
	if ((status.st_mode & 077) != 0) {
		outError = "the folder \"" + folder + "\" is open to other users";
		return false;
	}
	return true;
}

bool sMakeAddress(const std::string& path, sockaddr_un& outAddress, std::string& outError) {
	std::memset(&outAddress, 0, sizeof(outAddress));
	outAddress.sun_family = AF_UNIX;
	// The path and the NUL copied below must both fit in sun_path; with Linux's 108 bytes, that
	// allows a path of at most 107 bytes.
	if (path.size() >= sizeof(outAddress.sun_path)) {
		outError = "the socket path \"" + path + "\" is too long for a socket";
		return false;
	}
	std::memcpy(outAddress.sun_path, path.c_str(), path.size() + 1);
	return true;
}

bool sPeerUser(int descriptor, uid_t& outUser) {
	ucred credentials{};
	socklen_t length = sizeof(credentials);
	if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
		return false;
	outUser = credentials.uid;
	return true;
}

// Loops over partial sends. MSG_NOSIGNAL makes a closed peer an error rather than a SIGPIPE.
// EAGAIN, which the owner's non-blocking sockets can return, waits up to one second for room and
// retries. Any other error, or no room after that second, ends the send silently.
void sSendAll(int descriptor, const void* bytes, std::size_t length) {
	const char* next = static_cast<const char*>(bytes);
	while (length > 0) {
		ssize_t written = ::send(descriptor, next, length, MSG_NOSIGNAL);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			if (errno == EAGAIN) {
				pollfd wait{descriptor, POLLOUT, 0};
				if (::poll(&wait, 1, 1000) > 0)
					continue;
			}
			return;
		}
		next += written;
		length -= std::size_t(written);
	}
}

void sSendReply(int descriptor, bool taken, const std::string& reason) {
	// Status byte 0 for taken or 1 for refused, then the reason's bytes with no terminator; the
	// sender takes any first byte but 0 as a refusal.
	std::string reply(1, taken ? '\0' : '\1');
	reply += reason;
	sSendAll(descriptor, reply.data(), reply.size());
}

} // namespace

std::string CRequestChannel::getDefaultFolder() {
	const char* runtime = std::getenv("XDG_RUNTIME_DIR");
	if ((runtime == nullptr) || (*runtime == 0))
		return std::string();
	return std::string(runtime) + "/orvalis";
}

// The expected user is set before any check. Every early return leaves mState unavailable with
// mError set, except when the lock is held elsewhere.
CRequestChannel::CRequestChannel(const std::string& folder) : mExpectedPeerUser(::geteuid()) {
	if (!sCheckFolder(folder, true, mError))
		return;
	mSocketPath = folder + "/" + kSocketName;
	sockaddr_un address{};
	if (!sMakeAddress(mSocketPath, address, mError))
		return;

	std::string lockPath = folder + "/" + kLockName;
	// O_NOFOLLOW refuses a link at the lock path. The file stays after the destructor; the flock
	// on it marks the owner and ends when its descriptor closes.
	mLockDescriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (mLockDescriptor < 0) {
		mError = "cannot open \"" + lockPath + "\": " + sErrnoText(errno);
		return;
	}
	// EWOULDBLOCK means another instance holds the lock, so the channel is owned elsewhere and
	// mError stays empty. Only an owner keeps the lock descriptor.
	if (::flock(mLockDescriptor, LOCK_EX | LOCK_NB) != 0) {
		if (errno == EWOULDBLOCK) {
			mState = kStateOwnedElsewhere;
		} else
			mError = "cannot lock \"" + lockPath + "\": " + sErrnoText(errno);
		::close(mLockDescriptor);
		mLockDescriptor = -1;
		return;
	}

	// The lock is ours, so a socket left by an instance that ended is stale.
	(void)::unlink(mSocketPath.c_str());
	mListeningDescriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	// chmod after bind limits the socket to this user. mError is built before any close, so errno
	// is still that of the call that failed.
	if ((mListeningDescriptor < 0) ||
	    (::bind(mListeningDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) ||
	    (::chmod(mSocketPath.c_str(), 0600) != 0) || (::listen(mListeningDescriptor, SOMAXCONN) != 0)) {
		mError = "cannot listen on \"" + mSocketPath + "\": " + sErrnoText(errno);
		if (mListeningDescriptor >= 0)
			::close(mListeningDescriptor);
		mListeningDescriptor = -1;
		::close(mLockDescriptor);
		mLockDescriptor = -1;
		return;
	}
	mState = kStateOwner;
}

// The name is removed before the lock is released by closing its descriptor, so a later owner's
// socket is never removed; only an owner has a listening descriptor.
CRequestChannel::~CRequestChannel() {
	if (mListeningDescriptor >= 0) {
		::close(mListeningDescriptor);
		(void)::unlink(mSocketPath.c_str());
	}
	if (mLockDescriptor >= 0)
		::close(mLockDescriptor);
}

bool CRequestChannel::sendRequest(const std::string& folder, const CData& message, std::string& outError) {
	if (!sCheckFolder(folder, false, outError))
		return false;
	std::string path = folder + "/" + kSocketName;
	sockaddr_un address{};
	if (!sMakeAddress(path, address, outError))
		return false;

	int descriptor = -1;
	auto start = std::chrono::steady_clock::now();
	for (;;) {
		descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		if (descriptor < 0) {
			outError = "cannot make a socket: " + sErrnoText(errno);
			return false;
		}
		if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
			break;
		int error = errno;
		::close(descriptor);
		descriptor = -1;
		auto waited = std::chrono::steady_clock::now() - start;
		// ENOENT means no socket name yet; ECONNREFUSED means a name with no listener, from an
		// owner still starting or one that ended. Both are retried for kNoOwnerWait.
		if ((error == ENOENT) || (error == ECONNREFUSED)) {
			if (waited >= kNoOwnerWait) {
				outError = "no running instance answers at \"" + path + "\"";
				return false;
			}
		} else if ((error == EAGAIN) || (error == EINTR)) {
			if (waited >= kFullQueueWait) {
				outError = "the running instance at \"" + path + "\" takes no more requests at the moment";
				return false;
			}
		} else {
			outError = "cannot reach the running instance at \"" + path + "\": " + sErrnoText(error);
			return false;
		}
		std::this_thread::sleep_for(kConnectRetryPause);
	}

	uid_t owner = uid_t(-1);
	// The owner must run as this process's user; a SO_PEERCRED read that fails counts as another
	// user.
	if (!sPeerUser(descriptor, owner) || (owner != ::geteuid())) {
		::close(descriptor);
		outError = "the instance at \"" + path + "\" belongs to another user";
		return false;
	}

	// The write shutdown after the message is how the owner learns it is complete: its read then
	// returns 0.
	sSendAll(descriptor, message.getBytes(), message.getLength());
	(void)::shutdown(descriptor, SHUT_WR);

	std::string reply;
	char buffer[4096];
	// Reads the reply until the owner closes, a read fails, 30 seconds pass with nothing new, or
	// 64 KiB have arrived; EINTR from poll or read just retries.
	while (reply.size() < 65536) {
		pollfd wait{descriptor, POLLIN, 0};
		int ready = ::poll(&wait, 1, kAnswerWaitMilliseconds);
		if ((ready < 0) && (errno == EINTR))
			continue;
		if (ready <= 0)
			break;
		ssize_t count = ::read(descriptor, buffer, sizeof(buffer));
		if ((count < 0) && (errno == EINTR))
			continue;
		if (count <= 0)
			break;
		reply.append(buffer, std::size_t(count));
	}
	::close(descriptor);
	if (reply.empty()) {
		outError = "the running instance did not answer";
		return false;
	}
	if (reply[0] != '\0') {
		outError = "the running instance refused the request: " + reply.substr(1);
		return false;
	}
	return true;
}

// True for a refused stranger as well as for an accepted connection, so looping until false drains
// every waiting connection. False without a listening socket, or when accept4 fails, as it does
// with nothing waiting.
bool CRequestConnection::accept(const CRequestChannel& channel, CRequestConnection& outConnection,
                                std::string& outRefusal) {
	outRefusal.clear();
	if (channel.getListeningDescriptor() < 0)
		return false;
	int descriptor = ::accept4(channel.getListeningDescriptor(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
	if (descriptor < 0)
		return false;
	uid_t peer = uid_t(-1);
	if (!sPeerUser(descriptor, peer) || (peer != channel.getExpectedPeerUser())) {
		outRefusal = "refused a request from user " +
		             ((peer == uid_t(-1)) ? std::string("unknown") : std::to_string(peer)) +
		             ": requests are taken from user " + std::to_string(channel.getExpectedPeerUser()) + " only";
		sSendReply(descriptor, false, "requests from another user are refused");
		::close(descriptor);
		return true;
	}
	outConnection = CRequestConnection();
	outConnection.mDescriptor = descriptor;
	outConnection.mPeerUser = peer;
	return true;
}

CRequestConnection::~CRequestConnection() {
	if (mDescriptor >= 0)
		::close(mDescriptor);
}

// The source is left with -1 and empty data, so its destructor closes nothing.
CRequestConnection::CRequestConnection(CRequestConnection&& other) noexcept
    : mDescriptor(other.mDescriptor), mPeerUser(other.mPeerUser), mData(other.mData) {
	other.mDescriptor = -1;
	other.mData = CData();
}

CRequestConnection& CRequestConnection::operator=(CRequestConnection&& other) noexcept {
	// The guard keeps a self-move from closing its own descriptor; otherwise the old descriptor is
	// closed before the new one is taken.
	if (this != &other) {
		if (mDescriptor >= 0)
			::close(mDescriptor);
		mDescriptor = other.mDescriptor;
		mPeerUser = other.mPeerUser;
		mData = other.mData;
		other.mDescriptor = -1;
		other.mData = CData();
	}
	return *this;
}

// Reads until the socket would block (more), reaches end of file (complete) or fails; data from
// earlier calls stays in mData.
CRequestConnection::EProgress CRequestConnection::readAvailable(std::string& outError) {
	if (mDescriptor < 0) {
		outError = "the connection is closed";
		return kProgressFailed;
	}
	char buffer[65536];
	for (;;) {
		ssize_t count = ::read(mDescriptor, buffer, sizeof(buffer));
		if (count == 0)
			return kProgressComplete;
		if (count < 0) {
			if (errno == EINTR)
				continue;
			if ((errno == EAGAIN) || (errno == EWOULDBLOCK))
				return kProgressMore;
			outError = "reading the request failed: " + sErrnoText(errno);
			return kProgressFailed;
		}
		// Checked in 64 bits before appending, so mData never grows past kMaxMessageSize and the
		// sum cannot wrap.
		if (UInt64(mData.getLength()) + UInt64(count) > CRequestMessage::kMaxMessageSize) {
			outError = "the request is larger than " + std::to_string(CRequestMessage::kMaxMessageSize) + " bytes";
			return kProgressFailed;
		}
		mData.appendBytes(buffer, UInt32(count));
	}
}

// Only the first reply is sent: the descriptor is then -1, and later calls do nothing.
void CRequestConnection::reply(bool taken, const std::string& reason) {
	if (mDescriptor < 0)
		return;
	sSendReply(mDescriptor, taken, reason);
	::close(mDescriptor);
	mDescriptor = -1;
}
