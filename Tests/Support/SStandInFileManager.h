// A private session bus (dbus-daemon) for one test, with a stand-in file
// manager on it: it owns org.freedesktop.FileManager1 and takes ShowItems
// calls on a thread of its own. It answers each call, refuses it with an
// error, or (silent) holds it unanswered until release(). While it lives,
// DBUS_SESSION_BUS_ADDRESS names its bus; the earlier value comes back when
// it goes.
#pragma once

// Qt's "signals" keyword is a macro that GIO's headers use as a name.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SStandInFileManager {
public:
	enum class Answer { kShow, kRefuse, kSilent };

	explicit SStandInFileManager(Answer answer) : mAnswer(answer) {
		const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
		if (previous != nullptr)
			mPreviousAddress = previous;
		mHadAddress = previous != nullptr;
		// File services that stay local: the desktop's file system daemon
		// would otherwise be started on the private bus.
		mSetLocalFileServices = std::getenv("GIO_USE_VFS") == nullptr;
		if (mSetLocalFileServices)
			setenv("GIO_USE_VFS", "local", 1);
		if (!startBus())
			return;
		setenv("DBUS_SESSION_BUS_ADDRESS", mAddress.c_str(), 1);
		mThread = std::thread([this] { serve(); });
		std::unique_lock<std::mutex> lock(mMutex);
		mCondition.wait_for(lock, std::chrono::seconds(20), [this] { return mReady || mFailed; });
	}

	~SStandInFileManager() {
		{
			std::lock_guard<std::mutex> lock(mMutex);
			if (mLoop != nullptr)
				g_main_loop_quit(mLoop);
			mQuitting = true;
		}
		if (mThread.joinable())
			mThread.join();
		// The process's shared session bus connection ends the process when
		// its bus goes away, unless told otherwise.
		if (mReady) {
			if (GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
				g_dbus_connection_set_exit_on_close(shared, FALSE);
				g_object_unref(shared);
			}
		}
		if (mDaemon > 0) {
			kill(mDaemon, SIGTERM);
			waitpid(mDaemon, nullptr, 0);
		}
		if (mHadAddress)
			setenv("DBUS_SESSION_BUS_ADDRESS", mPreviousAddress.c_str(), 1);
		else
			unsetenv("DBUS_SESSION_BUS_ADDRESS");
		// Programs that tests start later find the desktop's file services.
		if (mSetLocalFileServices)
			unsetenv("GIO_USE_VFS");
	}

	SStandInFileManager(const SStandInFileManager&) = delete;
	SStandInFileManager& operator=(const SStandInFileManager&) = delete;

	// Whether the bus runs and the stand-in owns its name.
	bool isReady() {
		std::lock_guard<std::mutex> lock(mMutex);
		return mReady;
	}
	// The URIs of each ShowItems call received, in order.
	std::vector<std::vector<std::string>> calls() {
		std::lock_guard<std::mutex> lock(mMutex);
		return mCalls;
	}
	// A silent stand-in refuses the calls it holds, and every later one.
	void release() {
		std::lock_guard<std::mutex> lock(mMutex);
		mAnswer = Answer::kRefuse;
		if (mContext != nullptr)
			g_main_context_invoke(mContext, &SStandInFileManager::sRefuseHeld, this);
	}

	static constexpr const char* kRefusalMessage = "the stand-in file manager refuses";
	// The error text of the refusals from now on (any UTF-8, of any length).
	void setRefusalMessage(const std::string& message) {
		std::lock_guard<std::mutex> lock(mMutex);
		mRefusalMessage = message;
	}

private:
	bool startBus() {
		int output[2];
		if (pipe(output) != 0)
			return false;
		mDaemon = fork();
		if (mDaemon == 0) {
			dup2(output[1], 1);
			close(output[0]);
			execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
			       static_cast<char*>(nullptr));
			_exit(127);
		}
		close(output[1]);
		std::string line;
		char byte;
		while ((line.find('\n') == std::string::npos) && (read(output[0], &byte, 1) == 1))
			line += byte;
		close(output[0]);
		while (!line.empty() && ((line.back() == '\n') || (line.back() == '\r')))
			line.pop_back();
		mAddress = line;
		return !mAddress.empty();
	}

	void serve() {
		GMainContext* context = g_main_context_new();
		g_main_context_push_thread_default(context);
		GError* error = nullptr;
		GDBusConnection* connection =
		    g_dbus_connection_new_for_address_sync(mAddress.c_str(),
		                                           GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
		                                                                G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
		                                           nullptr, nullptr, &error);
		GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
		    "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
		    "<arg type='as' name='uris' direction='in'/><arg type='s' name='startupId' direction='in'/>"
		    "</method></interface></node>",
		    nullptr);
		static const GDBusInterfaceVTable kVTable = {&SStandInFileManager::sMethodCall, nullptr, nullptr, {}};
		bool registered =
		    (connection != nullptr) &&
		    (g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1", node->interfaces[0],
		                                       &kVTable, this, nullptr, nullptr) != 0);
		GVariant* owned = nullptr;
		if (registered)
			owned = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
			                                    "org.freedesktop.DBus", "RequestName",
			                                    g_variant_new("(su)", "org.freedesktop.FileManager1", 0u),
			                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
		GMainLoop* loop = g_main_loop_new(context, FALSE);
		{
			std::lock_guard<std::mutex> lock(mMutex);
			mLoop = loop;
			mContext = context;
			mReady = owned != nullptr;
			mFailed = !mReady;
		}
		mCondition.notify_all();
		if (owned != nullptr) {
			g_variant_unref(owned);
			bool quitting;
			{
				std::lock_guard<std::mutex> lock(mMutex);
				quitting = mQuitting;
			}
			if (!quitting)
				g_main_loop_run(loop);
		}
		refuseHeld();
		{
			std::lock_guard<std::mutex> lock(mMutex);
			mLoop = nullptr;
			mContext = nullptr;
		}
		g_main_loop_unref(loop);
		if (error != nullptr)
			g_error_free(error);
		g_dbus_node_info_unref(node);
		if (connection != nullptr) {
			g_dbus_connection_close_sync(connection, nullptr, nullptr);
			g_object_unref(connection);
		}
		g_main_context_pop_thread_default(context);
		g_main_context_unref(context);
	}

	static void sMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
	                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
		auto* self = static_cast<SStandInFileManager*>(data);
		std::vector<std::string> uris;
		GVariantIter* iterator = nullptr;
		const gchar* startupID = nullptr;
		g_variant_get(parameters, "(as&s)", &iterator, &startupID);
		const gchar* uri = nullptr;
		while (g_variant_iter_loop(iterator, "&s", &uri))
			uris.emplace_back(uri);
		g_variant_iter_free(iterator);
		Answer answer;
		std::string refusal;
		{
			std::lock_guard<std::mutex> lock(self->mMutex);
			self->mCalls.push_back(uris);
			answer = self->mAnswer;
			refusal = self->mRefusalMessage;
		}
		switch (answer) {
		case Answer::kShow:
			g_dbus_method_invocation_return_value(invocation, nullptr);
			break;
		case Answer::kRefuse:
			g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
			                                           refusal.c_str());
			break;
		case Answer::kSilent:
			self->mHeld.push_back(invocation);
			break;
		}
	}

	static gboolean sRefuseHeld(gpointer data) {
		static_cast<SStandInFileManager*>(data)->refuseHeld();
		return G_SOURCE_REMOVE;
	}

	// On the stand-in's thread.
	void refuseHeld() {
		for (GDBusMethodInvocation* invocation : mHeld)
			g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
			                                           kRefusalMessage);
		mHeld.clear();
	}

	Answer mAnswer;
	std::string mRefusalMessage = kRefusalMessage;
	std::string mAddress;
	std::string mPreviousAddress;
	bool mHadAddress = false;
	bool mSetLocalFileServices = false;
	pid_t mDaemon = -1;
	std::thread mThread;
	std::mutex mMutex;
	std::condition_variable mCondition;
	bool mReady = false;
	bool mFailed = false;
	bool mQuitting = false;
	GMainLoop* mLoop = nullptr;
	GMainContext* mContext = nullptr;
	std::vector<std::vector<std::string>> mCalls;
	// Only touched on the stand-in's thread.
	std::vector<GDBusMethodInvocation*> mHeld;
};
