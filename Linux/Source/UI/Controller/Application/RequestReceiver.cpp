#include "RequestReceiver.h"
#include "QtStrings.h"

#include "CLogFile.h"
#include "HVAppDelegate.h"
#include "HVWindow.h"

#include <QSocketNotifier>
#include <QStringList>

namespace {

constexpr std::size_t kMaxPendingConnections = 32;

CString sText(const std::string& text) {
	return CString(text.data(), SInt32(text.size()), CString::kEncodingUTF8);
}

} // namespace

RequestReceiver::RequestReceiver(std::unique_ptr<CRequestChannel> channel, HVAppDelegate& delegate)
    : mChannel(std::move(channel)), mDelegate(delegate) {
	if (mChannel->getListeningDescriptor() < 0)
		return;
	mListeningNotifier =
	    std::make_unique<QSocketNotifier>(mChannel->getListeningDescriptor(), QSocketNotifier::Read, this);
	connect(mListeningNotifier.get(), &QSocketNotifier::activated, this, [this]() { acceptConnections(); });
}

RequestReceiver::~RequestReceiver() {
	// The notifiers before the descriptors they watch.
	for (auto& [descriptor, pending] : mConnections)
		pending->mNotifier.reset();
	mConnections.clear();
	mListeningNotifier.reset();
}

CRequestChannel& RequestReceiver::channel() const {
	return *mChannel;
}

void RequestReceiver::acceptConnections() {
	for (;;) {
		CRequestConnection connection;
		std::string refusal;
		if (!CRequestConnection::accept(*mChannel, connection, refusal))
			return;
		if (!refusal.empty()) {
			sLogMessage(CString("Request channel - ") + sText(refusal));
			continue;
		}
		// A sender that never finishes holds its connection; a few such
		// cannot take every descriptor of the program.
		if (mConnections.size() >= kMaxPendingConnections) {
			sLogMessage(CString("Request channel - refused a request: too many requests at once"));
			connection.reply(false, "too many requests at once");
			continue;
		}
		int descriptor = connection.getDescriptor();
		auto pending = std::make_unique<SPendingConnection>();
		pending->mConnection = std::move(connection);
		pending->mNotifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read, this);
		connect(pending->mNotifier.get(), &QSocketNotifier::activated, this,
		        [this, descriptor]() { readConnection(descriptor); });
		mConnections[descriptor] = std::move(pending);
		// What already arrived does not wait for the next notification.
		readConnection(descriptor);
	}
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
	if (progress == CRequestConnection::kProgressComplete)
		request = CRequestMessage::read(connection.getData(), error);
	found->second->mNotifier.reset();
	if (!request) {
		sLogMessage(CString("Request channel - refused a request: ") + sText(error));
		connection.reply(false, error);
		mConnections.erase(found);
		return;
	}
	connection.reply(true, std::string());
	mConnections.erase(found);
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
		CString parameterString = request.mParameterString.value_or(CString());
		CData parameterData = request.mParameterData.value_or(CData());
		UInt64 action =
		    delegate.filesActionForInitiateProcessingCommandString(request.mCommand, parameterString, parameterData);
		delegate.initiateProcessing(SInt32(action), parameterString, parameterData, paths);
		break;
	}
	case SRequestMessage::kKindActivate: {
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
