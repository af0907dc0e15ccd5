// RequestReceiver: takes the requests that later `orvalis` processes of the
// same user hand over through the channel this instance owns
// (CRequestChannel), and gives each one to the application delegate, as the
// program's own command line is given (deliver):
//
//   open files            HVAppDelegate::openFiles with the modifier keys
//   initiate processing   HVAppDelegate::initiateProcessing with the action
//                         of the command and its parameters
//   activate              the last session window comes to the front, or a
//                         new empty convert session window opens when there
//                         is none
//
// Before start-up is complete the delegate holds them. A request from
// another user, or one whose bytes are not a well-formed request, is refused
// with the reason, logged and never reaches the delegate. A connection that
// has not sent a whole request within a few seconds is refused and closed,
// so that idle connections cannot hold the channel; while the most
// connections it reads at once are open, further ones wait in the socket's
// queue instead of being refused.
//
// Main thread only.
#pragma once

#include "CRequestChannel.h"
#include "CRequestMessage.h"

#include <QObject>

#include <map>
#include <memory>

class HVAppDelegate;
class QSocketNotifier;
class QTimer;

class RequestReceiver : public QObject {
	Q_OBJECT

public:
	// Listens on the channel, which must be owned (kStateOwner); the
	// delegate must outlive the receiver.
	RequestReceiver(std::unique_ptr<CRequestChannel> channel, HVAppDelegate& delegate);
	~RequestReceiver() override;

	CRequestChannel& channel() const;

	// How long a connection may take to send its whole request; 5000 ms
	// unless set. Applies to connections accepted after the call.
	void setConnectionTimeLimit(int milliseconds);

	// Hands the request to the delegate (see above).
	static void deliver(const SRequestMessage& request, HVAppDelegate& delegate);

private:
	struct SPendingConnection {
		CRequestConnection mConnection;
		std::unique_ptr<QSocketNotifier> mNotifier;
		std::unique_ptr<QTimer> mTimeLimit;
	};

	void acceptConnections();
	void readConnection(int descriptor);
	void closeIdleConnection(int descriptor);
	// Forgets the connection and takes waiting ones again.
	void removeConnection(std::map<int, std::unique_ptr<SPendingConnection>>::iterator connection);

	std::unique_ptr<CRequestChannel> mChannel;
	HVAppDelegate& mDelegate;
	std::unique_ptr<QSocketNotifier> mListeningNotifier;
	std::map<int, std::unique_ptr<SPendingConnection>> mConnections;
	int mConnectionTimeLimit = 5000;
};
