/*
 * Accepts connections on the owned request channel, reads each one until a whole request has
 * arrived, answers the sender, and passes accepted requests to the delegate. The listening
 * notifier drives acceptConnections, and each accepted connection gets a read notifier and a
 * single-shot time limit, all kept in mConnections under its descriptor. readConnection and
 * closeIdleConnection both end a connection through removeConnection, which turns accepting back
 * on once a place is free. The reply is sent and the entry removed before deliver runs.
 */
#include "RequestReceiver.h"
#include "QtStrings.h"

#include "CLogFile.h"
#include "HVAppDelegate.h"
#include "HVWindow.h"

#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

namespace {

constexpr std::size_t kMaxPendingConnections = 32;

CString sText(const std::string& text) {
	return CString(text.data(), SInt32(text.size()), CString::kEncodingUTF8);
}

} // namespace

RequestReceiver::RequestReceiver(std::unique_ptr<CRequestChannel> channel, HVAppDelegate& delegate)
    : mChannel(std::move(channel)), mDelegate(delegate) {
	// With no listening descriptor, no notifier is made and nothing is ever accepted; deliver can
	// still be called on its own.
	if (mChannel->getListeningDescriptor() < 0)
		return;
	mListeningNotifier =
	    std::make_unique<QSocketNotifier>(mChannel->getListeningDescriptor(), QSocketNotifier::Read, this);
	connect(mListeningNotifier.get(), &QSocketNotifier::activated, this, [this]() { acceptConnections(); });
}

RequestReceiver::~RequestReceiver() {
	// The notifiers before the descriptors they watch.
	for (auto& [descriptor, pending] : mConnections) {
		pending->mNotifier.reset();
		pending->mTimeLimit.reset();
	}
	mConnections.clear();
	mListeningNotifier.reset();
}

CRequestChannel& RequestReceiver::channel() const {
	return *mChannel;
}

void RequestReceiver::setConnectionTimeLimit(int milliseconds) {
	mConnectionTimeLimit = milliseconds;
}

void RequestReceiver::acceptConnections() {
	// Drains every waiting connection in one notification: accept returning false ends the loop,
	// and a refused connection is logged and skipped.
	for (;;) {
		// A sender that never finishes holds its connection; a few such
		// cannot take every descriptor of the program. Further connections
		// wait in the socket's queue until one of these ends or runs out of
		// time, rather than being refused.
		if (mConnections.size() >= kMaxPendingConnections) {
			// removeConnection turns it back on when an entry goes, for example when 32 open
			// connections drop to 31.
			mListeningNotifier->setEnabled(false);
			return;
		}
		CRequestConnection connection;
		std::string refusal;
		if (!CRequestConnection::accept(*mChannel, connection, refusal))
			return;
		if (!refusal.empty()) {
			sLogMessage(CString("Request channel - ") + sText(refusal));
			continue;
		}
		// The descriptor is the map key and is what the lambdas capture; each callback looks it up
		// again, so one that fires after removal returns.
		int descriptor = connection.getDescriptor();
		auto pending = std::make_unique<SPendingConnection>();
		pending->mConnection = std::move(connection);
		pending->mNotifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read, this);
		connect(pending->mNotifier.get(), &QSocketNotifier::activated, this,
		        [this, descriptor]() { readConnection(descriptor); });
		pending->mTimeLimit = std::make_unique<QTimer>();
		pending->mTimeLimit->setSingleShot(true);
		connect(pending->mTimeLimit.get(), &QTimer::timeout, this,
		        [this, descriptor]() { closeIdleConnection(descriptor); });
		// The limit is read now, which is why setConnectionTimeLimit affects only later
		// connections.
		pending->mTimeLimit->start(mConnectionTimeLimit);
		mConnections[descriptor] = std::move(pending);
		// What already arrived does not wait for the next notification.
		readConnection(descriptor);
	}
}

void RequestReceiver::removeConnection(std::map<int, std::unique_ptr<SPendingConnection>>::iterator connection) {
	connection->second->mNotifier.reset();
	// The time limit may be the sender of the signal being handled.
	connection->second->mTimeLimit->stop();
	// Qt deletes the released timer later, outside any timeout handler that may be running; the
	// erase below then frees the rest of the entry.
	connection->second->mTimeLimit.release()->deleteLater();
	mConnections.erase(connection);
	// Connections that waited in the queue while every place was taken.
	if ((mListeningNotifier != nullptr) && !mListeningNotifier->isEnabled() &&
	    (mConnections.size() < kMaxPendingConnections))
		mListeningNotifier->setEnabled(true);
}

void RequestReceiver::closeIdleConnection(int descriptor) {
	auto found = mConnections.find(descriptor);
	if (found == mConnections.end())
		return;
	// With the default limit, the sender reads "no complete request arrived within 5000 ms".
	std::string reason = "no complete request arrived within " + std::to_string(mConnectionTimeLimit) + " ms";
	sLogMessage(CString("Request channel - refused a request: ") + sText(reason));
	found->second->mConnection.reply(false, reason);
	removeConnection(found);
}

void RequestReceiver::readConnection(int descriptor) {
	auto found = mConnections.find(descriptor);
	if (found == mConnections.end())
		return;
	CRequestConnection& connection = found->second->mConnection;
	std::string error;
	CRequestConnection::EProgress progress = connection.readAvailable(error);
	if (progress == CRequestConnection::kProgressMore)
		return;

	std::optional<SRequestMessage> request;
	// Any other progress leaves request empty, with whatever error readAvailable gave; a parse
	// failure also leaves it empty, with its own error.
	if (progress == CRequestConnection::kProgressComplete)
		request = CRequestMessage::read(connection.getData(), error);
	if (!request) {
		sLogMessage(CString("Request channel - refused a request: ") + sText(error));
		connection.reply(false, error);
		removeConnection(found);
		return;
	}
	// Success is answered before delivery, so the sender does not wait on the delegate; request is
	// a local and stays valid after the entry goes.
	connection.reply(true, std::string());
	removeConnection(found);
	sLogMessage(CString("Request channel - request received"));
	deliver(*request, mDelegate);
}

void RequestReceiver::deliver(const SRequestMessage& request, HVAppDelegate& delegate) {
	QStringList paths;
	for (const CString& path : request.mPaths)
		paths.append(sQString(path));
	switch (request.mKind) {
	case SRequestMessage::kKindOpenFiles:
		delegate.openFiles(paths, request.mModifierFlags);
		break;
	case SRequestMessage::kKindInitiateProcessing: {
		// Missing parameters become empty values, and the delegate's override turns the command
		// into the action that initiateProcessing receives.
		CString parameterString = request.mParameterString.value_or(CString());
		CData parameterData = request.mParameterData.value_or(CData());
		UInt64 action =
		    delegate.filesActionForInitiateProcessingCommandString(request.mCommand, parameterString, parameterData);
		delegate.initiateProcessing(SInt32(action), parameterString, parameterData, paths);
		break;
	}
	case SRequestMessage::kKindActivate: {
		// An activate request that arrives before start-up is complete is dropped here.
		if (!delegate.applicationStartupIsComplete())
			break;
		const std::vector<SessionWindowController*>& controllers = delegate.sessionWindowControllers();
		if (controllers.empty()) {
			(void)delegate.applicationOpenUntitledFile();
			break;
		}
		if (HVWindow* window = controllers.back()->window(); window != nullptr) {
			window->show();
			window->raise();
			window->activateWindow();
		}
		break;
	}
	}
}
