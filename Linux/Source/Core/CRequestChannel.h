// CRequestChannel: the per-user channel through which a second `orvalis`
// hands its request (CRequestMessage) to the instance that already runs, an
// AF_UNIX stream socket in a folder of the user's runtime folder:
//
//     $XDG_RUNTIME_DIR/orvalis/requests        the socket
//     $XDG_RUNTIME_DIR/orvalis/requests.lock   locked by the owner while it runs
//
// The first instance takes the lock and listens; a later one finds the lock
// taken and sends its request instead. The folder must be the user's own
// and closed to everybody else; otherwise nobody uses it. Both ends check
// who is at the other end (SO_PEERCRED): the owner refuses a request from
// any other user, and a sender talks only to an owner of its own user.
//
// A sender writes the message and shuts its side down; the owner reads up
// to CRequestMessage::kMaxMessageSize bytes, then answers with one status
// byte (0 taken, 1 refused) followed by the reason as UTF-8 text, and closes.
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"

#include <sys/types.h>

#include <string>

class CRequestChannel {
public:
	enum EState { kStateOwner, kStateOwnedElsewhere, kStateUnavailable };

	// "<XDG_RUNTIME_DIR>/orvalis"; empty when XDG_RUNTIME_DIR is not set.
	static std::string getDefaultFolder();

	// Takes the channel in the folder (made with mode 0700 when missing), or
	// finds it owned by another instance, or unavailable (the reason in
	// getError()).
	explicit CRequestChannel(const std::string& folder);
	// Closes the socket and the lock; the owner removes the socket's name.
	~CRequestChannel();
	CRequestChannel(const CRequestChannel&) = delete;
	CRequestChannel& operator=(const CRequestChannel&) = delete;

	EState getState() const { return mState; }
	const std::string& getError() const { return mError; }
	const std::string& getSocketPath() const { return mSocketPath; }
	// The owner's listening socket (non-blocking), else -1.
	int getListeningDescriptor() const { return mListeningDescriptor; }

	// The user whose requests the owner takes: this process's user.
	uid_t getExpectedPeerUser() const { return mExpectedPeerUser; }
	void setExpectedPeerUser(uid_t user) { mExpectedPeerUser = user; }

	// Sends the message to the owner of the channel in the folder and waits
	// for its answer: true when it took the request; false with the reason
	// (no owner, refused, no answer) in outError. Connecting is tried again
	// for a second while nobody listens yet, and for some seconds while the
	// owner's queue of waiting connections is full.
	static bool sendRequest(const std::string& folder, const CData& message, std::string& outError);

private:
	EState mState = kStateUnavailable;
	std::string mError;
	std::string mSocketPath;
	int mLockDescriptor = -1;
	int mListeningDescriptor = -1;
	uid_t mExpectedPeerUser;
};

// One connection the owner accepted: its peer's user, then its bytes read as
// they come, then the answer.
class CRequestConnection {
public:
	enum EProgress { kProgressMore, kProgressComplete, kProgressFailed };

	// Accepts the next connection on the channel's socket; false when none
	// is waiting. The peer's user is checked against the channel's expected
	// user: a stranger is answered "refused" and closed at once, and
	// outRefusal says who it was.
	static bool accept(const CRequestChannel& channel, CRequestConnection& outConnection, std::string& outRefusal);

	CRequestConnection() = default;
	~CRequestConnection();
	CRequestConnection(CRequestConnection&& other) noexcept;
	CRequestConnection& operator=(CRequestConnection&& other) noexcept;

	int getDescriptor() const { return mDescriptor; }
	uid_t getPeerUser() const { return mPeerUser; }

	// Reads what has arrived: more to come, complete (the sender shut its
	// side down), or failed (too many bytes, or an error: outError).
	EProgress readAvailable(std::string& outError);
	const CData& getData() const { return mData; }

	// Answers and closes.
	void reply(bool taken, const std::string& reason);

private:
	int mDescriptor = -1;
	uid_t mPeerUser = uid_t(-1);
	CData mData;
};
