// CHTTPRequestThread: a task that sends one HTTP request (GET, POST or PUT)
// and receives the answer into a file, the caller's buffer or its own buffer,
// reporting with the events of CNetworkStreamFactory.h.
//
// A GET into a file writes a temporary file beside it, which replaces the
// file only when the transfer completed with a 2xx answer that had a body;
// a failed, refused or empty answer leaves an existing file as it was and
// creates none. User names and passwords go to the transfer only: never to
// the log, a report or an event.
#pragma once

#include "CData.h"
#include "CString.h"
#include "CThreadX.h"
#include "PlatformDefinitions.h"

class CDictionaryX;
class CFileX;
struct CHTTPRequestThreadInternals;

class CHTTPRequestThread : public CThreadX {
public:
	enum : UInt32 {
		kMethodGet = 0,
		kMethodPost = 1,
		kMethodPut = 2,
	};
	enum : UInt32 {
		kAuthenticationSchemeBasic = 1,
		kAuthenticationSchemeDigest = 2,
	};

	// An address that begins with neither "http://" nor "https://" gets
	// "http://" in front. POST and PUT send the buffer (or the file's whole
	// content); GET empties the buffer and receives into it (or into the
	// file). The buffer, file and target are not owned and must outlive the
	// task; no request is made for a method above 2. options: CThreadX's
	// (kOptionStartNow starts the task once it is complete) and
	// kNetworkStreamOption...; an empty status text means "Downloading...".
	// Task name "HTTP Download".
	CHTTPRequestThread(const CString& address, UInt32 method, CData* data, UInt32 options, CEventHandler* eventTarget,
	                   const CString& statusText);
	// The same with a file. Task name "HTTP Request".
	CHTTPRequestThread(const CString& address, UInt32 method, CFileX* file, UInt32 options, CEventHandler* eventTarget,
	                   const CString& statusText);
	// Stops the task (waiting for the transfer to give up) and frees it.
	~CHTTPRequestThread() override;

	// Starts the task and then posts the start event; CThreadX::start's
	// errors (a task that does not start posts nothing).
	UInt64 start() override;
	// The whole transfer; always 0 (failures reach the caller as 'Str2' and
	// the status code; so does a method above 2, which has no request).
	UInt64 doWork() override;

	// Set before the task starts. Without a request: internal check 'Core'
	// 'nil!'.
	void setHeaderFieldValue(const CString& name, const CString& value);
	// One field per key, the value being the key's string value.
	void setHeaderFieldValues(const CDictionaryX& fields);
	// Credentials for the next transfer: scheme 1 basic, 2 digest, any other
	// whichever the server offers (which needs an answer already received).
	// False when they cannot be used.
	bool addCredentials(UInt32 scheme, const CString& user, const CString& password, bool forProxy);
	// Seconds without a connection or a byte after which the transfer ends
	// as timed out (status code 408); 60 by default.
	void setTimeout(Float64 seconds);

	// The address requested.
	CString getAddress() const;
	// The answer's HTTP status code; 408 after a time-out; 0 before an answer.
	UInt32 getStatusCode() const;
	// "HTTP/1.1 200 OK"; empty before an answer.
	CString getStatusLine() const;
	// The answer to a POST or PUT.
	const CData& getResponseBody() const;

private:
	friend struct CHTTPRequestThreadInternals;

	// The transfer is over: a co-operative task stops stepping.
	void endWork();

	CHTTPRequestThreadInternals* mInternals;
};
