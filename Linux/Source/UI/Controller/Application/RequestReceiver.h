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
// with the reason, logged and never reaches the delegate.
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

class RequestReceiver : public QObject {
	Q_OBJECT

public:
	// Listens on the channel, which must be owned (kStateOwner); the
	// delegate must outlive the receiver.
	RequestReceiver(std::unique_ptr<CRequestChannel> channel, HVAppDelegate& delegate);
	~RequestReceiver() override;

	CRequestChannel& channel() const;

	// Hands the request to the delegate (see above).
	static void deliver(const SRequestMessage& request, HVAppDelegate& delegate);

private:
	struct SPendingConnection {
		CRequestConnection mConnection;
		std::unique_ptr<QSocketNotifier> mNotifier;
	};

	void acceptConnections();
	void readConnection(int descriptor);

	std::unique_ptr<CRequestChannel> mChannel;
	HVAppDelegate& mDelegate;
	std::unique_ptr<QSocketNotifier> mListeningNotifier;
	std::map<int, std::unique_ptr<SPendingConnection>> mConnections;
};
