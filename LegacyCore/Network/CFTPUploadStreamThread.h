// CFTPUploadStreamThread: a task that uploads one block of bytes to an FTP
// address, reporting with the events of CNetworkStreamFactory.h. The user
// name and password go to the transfer only: never to the log, a report or
// an event.
#pragma once

#include "CData.h"
#include "CString.h"
#include "CThreadX.h"
#include "PlatformDefinitions.h"

class CDictionaryX;
class CFileX;
struct CFTPUploadStreamThreadInternals;

class CFTPUploadStreamThread : public CThreadX {
public:
	// The address gets "ftp://" in front unless it begins with it. Empty user
	// name and password log in anonymously. options: CThreadX's
	// (kOptionStartNow starts the task once it is complete); an empty status
	// text means "Uploading...". The target is not owned. Task name "FTP
	// Upload".
	CFTPUploadStreamThread(const CString& address, const CString& userName, const CString& password, const CData& body,
	                       UInt32 options, CEventHandler* eventTarget, const CString& statusText);
	// The dictionary's binary property list.
	CFTPUploadStreamThread(const CString& address, const CString& userName, const CString& password,
	                       const CDictionaryX& body, UInt32 options, CEventHandler* eventTarget,
	                       const CString& statusText);
	// The file's whole content, read now. A file that cannot be read is
	// reported now, and the task then fails with 'Str2' without connecting.
	CFTPUploadStreamThread(const CString& address, const CString& userName, const CString& password, const CFileX& body,
	                       UInt32 options, CEventHandler* eventTarget, const CString& statusText);
	// Stops the task (waiting for the transfer to give up) and frees it.
	~CFTPUploadStreamThread() override;

	// Starts the task and then posts the start event; CThreadX::start's
	// errors (a task that does not start posts nothing).
	UInt64 start() override;
	// The whole upload; always 0 (a failure is reported and posted as 'Str2').
	UInt64 doWork() override;

	// Seconds without a connection or a byte after which the upload fails;
	// 60 by default.
	void setTimeout(Float64 seconds);
	// Bytes the server took so far.
	UInt32 getWrittenByteCount() const;

private:
	// The transfer is over: a co-operative task stops stepping.
	void endWork();

	CFTPUploadStreamThreadInternals* mInternals;
};
