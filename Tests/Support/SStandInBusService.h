// A private session bus (dbus-daemon) for one test, with a stand-in service
// on it: one object, under a well-known name the service owns, whose method
// calls a handler takes on a thread of the service's own. While it lives,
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
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class SStandInBusService {
public:
	// Takes each method call on the service's thread: it answers the
	// invocation, or keeps it to answer later on that thread.
	using MethodHandler = std::function<void(const gchar* method, GVariant* parameters, GDBusMethodInvocation*)>;
	// Runs on the service's thread when it stops, before its connection
	// closes: the last moment to answer invocations kept.
	using StopHandler = std::function<void()>;

	// interfaceXML: the introspection data of the object's one interface,
	// as a whole <node>; calls that do not match it are refused by GDBus.
	SStandInBusService(const std::string& busName, const std::string& objectPath, const std::string& interfaceXML,
	                   MethodHandler methodHandler, StopHandler stopHandler = {})
	    : mBusName(busName), mObjectPath(objectPath), mInterfaceXML(interfaceXML),
	      mMethodHandler(std::move(methodHandler)), mStopHandler(std::move(stopHandler)) {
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

	~SStandInBusService() {
		// A stopped bus answers nothing, its own end included.
		continueBus();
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

	SStandInBusService(const SStandInBusService&) = delete;
	SStandInBusService& operator=(const SStandInBusService&) = delete;

	// Whether the bus runs and the service owns its name.
	bool isReady() {
		std::lock_guard<std::mutex> lock(mMutex);
		return mReady;
	}

	// Stops the bus (SIGSTOP to its daemon): it keeps its connections and
	// takes new ones into its queue, but answers nothing until continueBus(),
	// as a bus stopped in a debugger or paged out answers nothing.
	void stopBus() {
		if (mDaemon > 0)
			kill(mDaemon, SIGSTOP);
	}
	void continueBus() {
		if (mDaemon > 0)
			kill(mDaemon, SIGCONT);
	}

	// Runs the function on the service's thread, soon; nothing when the
	// service has stopped.
	void invoke(std::function<void()> function) {
		std::lock_guard<std::mutex> lock(mMutex);
		if (mContext == nullptr)
			return;
		g_main_context_invoke_full(
		    mContext, G_PRIORITY_DEFAULT,
		    [](gpointer data) {
			    (*static_cast<std::function<void()>*>(data))();
			    return gboolean(G_SOURCE_REMOVE);
		    },
		    new std::function<void()>(std::move(function)),
		    [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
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
		GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(mInterfaceXML.c_str(), nullptr);
		static const GDBusInterfaceVTable kVTable = {&SStandInBusService::sMethodCall, nullptr, nullptr, {}};
		bool registered = (connection != nullptr) && (node != nullptr) &&
		                  (g_dbus_connection_register_object(connection, mObjectPath.c_str(), node->interfaces[0],
		                                                     &kVTable, this, nullptr, nullptr) != 0);
		GVariant* owned = nullptr;
		if (registered)
			owned = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
			                                    "org.freedesktop.DBus", "RequestName",
			                                    g_variant_new("(su)", mBusName.c_str(), 0u), G_VARIANT_TYPE("(u)"),
			                                    G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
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
		if (mStopHandler)
			mStopHandler();
		{
			std::lock_guard<std::mutex> lock(mMutex);
			mLoop = nullptr;
			mContext = nullptr;
		}
		g_main_loop_unref(loop);
		if (error != nullptr)
			g_error_free(error);
		if (node != nullptr)
			g_dbus_node_info_unref(node);
		if (connection != nullptr) {
			g_dbus_connection_close_sync(connection, nullptr, nullptr);
			g_object_unref(connection);
		}
		g_main_context_pop_thread_default(context);
		g_main_context_unref(context);
	}

	static void sMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
	                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
		static_cast<SStandInBusService*>(data)->mMethodHandler(method, parameters, invocation);
	}

	std::string mBusName;
	std::string mObjectPath;
	std::string mInterfaceXML;
	MethodHandler mMethodHandler;
	StopHandler mStopHandler;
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
};
