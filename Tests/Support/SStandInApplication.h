// An application on a private session bus (SStandInBusService) that the
// bus knows by its well-known name: it records each call of its
// org.freedesktop.Application interface and answers it. While it lives,
// DBUS_SESSION_BUS_ADDRESS names its bus.
#pragma once

#include "SStandInBusService.h"

#include <mutex>
#include <string>
#include <vector>

class SStandInApplication {
public:
	struct SCall {
		std::string mMethod;
		std::vector<std::string> mURIs;
	};

	SStandInApplication(const std::string& busName, const std::string& objectPath)
	    : mService(busName, objectPath,
	               "<node><interface name='org.freedesktop.Application'>"
	               "<method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
	               "<method name='Open'><arg type='as' name='uris' direction='in'/>"
	               "<arg type='a{sv}' name='platform_data' direction='in'/></method>"
	               "<method name='ActivateAction'><arg type='s' name='action_name' direction='in'/>"
	               "<arg type='av' name='parameter' direction='in'/>"
	               "<arg type='a{sv}' name='platform_data' direction='in'/></method>"
	               "</interface></node>",
	               [this](const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
		               SCall call{method, {}};
		               if (call.mMethod == "Open") {
			               GVariant* uris = g_variant_get_child_value(parameters, 0);
			               const gchar** texts = g_variant_get_strv(uris, nullptr);
			               for (const gchar** text = texts; *text != nullptr; text++)
				               call.mURIs.emplace_back(*text);
			               g_free(texts);
			               g_variant_unref(uris);
		               }
		               {
			               std::lock_guard<std::mutex> lock(mMutex);
			               mCalls.push_back(call);
		               }
		               g_dbus_method_invocation_return_value(invocation, nullptr);
	               }) {}

	bool isReady() { return mService.isReady(); }
	SStandInBusService& bus() { return mService; }
	std::vector<SCall> calls() {
		std::lock_guard<std::mutex> lock(mMutex);
		return mCalls;
	}

private:
	std::mutex mMutex;
	std::vector<SCall> mCalls;
	// Last: its thread, which records into the members above, stops first.
	SStandInBusService mService;
};
