// Test handlers that remember what reached them, and a recorder of the error
// log.
#pragma once

#include "CEvent.h"
#include "CEventHandler.h"
#include "CLogFile.h"
#include "CString.h"
#include "MainLoop.h"

#include <functional>
#include <string>
#include <vector>

// One delivery as a handler saw it.
struct SDelivery {
	UInt64 mID = 0;
	bool mOnMainThread = false;
	const void* mSender = nullptr;
};

class SRecordingHandler : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		SDelivery delivery;
		delivery.mID = event->getID();
		delivery.mOnMainThread = Platform::MainLoop::isMainThread();
		if (event->hasParameter(sFourCharCode("NCES")))
			delivery.mSender = event->getObjectParameter(sFourCharCode("NCES"));
		mDeliveries.push_back(delivery);
		if (mOnEvent)
			mOnEvent(*event);
		return mResult;
	}

	std::vector<SDelivery> mDeliveries;
	std::function<void(CEvent&)> mOnEvent;
	UInt64 mResult = 0;
};

// The error entries written since the recorder was made.
class SErrorRecorder {
public:
	SErrorRecorder() : mFirst(sEntries().size()) { sInstall(); }

	std::vector<std::string> getEntries() const {
		return std::vector<std::string>(sEntries().begin() + long(mFirst), sEntries().end());
	}

private:
	static std::vector<std::string>& sEntries() {
		static std::vector<std::string> sTheEntries;
		return sTheEntries;
	}
	static void sInstall() {
		static bool sInstalled = false;
		if (sInstalled)
			return;
		sInstalled = true;
		sAddErrorProc([](const CString& text,
		                 void*) { sEntries().push_back(text.getCString(CString::kEncodingUTF8).getChars()); },
		              nullptr);
	}

	std::size_t mFirst;
};
