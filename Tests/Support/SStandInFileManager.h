// A private session bus (dbus-daemon) for one test, with a stand-in file
// manager on it: it owns org.freedesktop.FileManager1 and takes ShowItems
// calls on a thread of its own. It answers each call, refuses it with an
// error, or (silent) holds it unanswered until release(). While it lives,
// DBUS_SESSION_BUS_ADDRESS names its bus; the earlier value comes back when
// it goes.
#pragma once

#include "SStandInBusService.h"

#include <mutex>
#include <string>
#include <vector>

class SStandInFileManager {
public:
	enum class Answer { kShow, kRefuse, kSilent };

	explicit SStandInFileManager(Answer answer)
	    : mAnswer(answer),
	      mService(
	          "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
	          "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
	          "<arg type='as' name='uris' direction='in'/><arg type='s' name='startupId' direction='in'/>"
	          "</method></interface></node>",
	          [this](const gchar*, GVariant* parameters, GDBusMethodInvocation* invocation) {
		          methodCall(parameters, invocation);
	          },
	          [this] { refuseHeld(); }) {}

	SStandInFileManager(const SStandInFileManager&) = delete;
	SStandInFileManager& operator=(const SStandInFileManager&) = delete;

	// Whether the bus runs and the stand-in owns its name.
	bool isReady() { return mService.isReady(); }
	// The URIs of each ShowItems call received, in order.
	std::vector<std::vector<std::string>> calls() {
		std::lock_guard<std::mutex> lock(mMutex);
		return mCalls;
	}
	// A silent stand-in refuses the calls it holds, and every later one.
	void release() {
		{
			std::lock_guard<std::mutex> lock(mMutex);
			mAnswer = Answer::kRefuse;
		}
		mService.invoke([this] { refuseHeld(); });
	}

	static constexpr const char* kRefusalMessage = "the stand-in file manager refuses";
	// The error text of the refusals from now on (any UTF-8, of any length).
	void setRefusalMessage(const std::string& message) {
		std::lock_guard<std::mutex> lock(mMutex);
		mRefusalMessage = message;
	}

private:
	// On the stand-in's thread.
	void methodCall(GVariant* parameters, GDBusMethodInvocation* invocation) {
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
			std::lock_guard<std::mutex> lock(mMutex);
			mCalls.push_back(uris);
			answer = mAnswer;
			refusal = mRefusalMessage;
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
			mHeld.push_back(invocation);
			break;
		}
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
	std::mutex mMutex;
	std::vector<std::vector<std::string>> mCalls;
	// Only touched on the stand-in's thread.
	std::vector<GDBusMethodInvocation*> mHeld;
	// Last: its thread, which calls the members above, stops before they go.
	SStandInBusService mService;
};
