// CMediaFileWriteVideoCodecInfo: one video codec a write file type offers: its
// id and name and the procs that test and repair a destination video format.
// The write info owns it. The program writes audio only; no type adds one.
#pragma once

#include "CString.h"

class CMediaFileWriteVideoCodecInfoInternals;
class CVideoTrackMediaInfo;

class CMediaFileWriteVideoCodecInfo {
public:
	using IsLegalFormatProc = bool (*)(const CMediaFileWriteVideoCodecInfo& codecInfo,
	                                   const CVideoTrackMediaInfo& videoTrackMediaInfo);
	using MakeLegalFormatProc = void (*)(const CMediaFileWriteVideoCodecInfo& codecInfo,
	                                     CVideoTrackMediaInfo& videoTrackMediaInfo);

	// Id 0, no name, a legality proc answering true and a repair proc that
	// changes nothing.
	CMediaFileWriteVideoCodecInfo();
	CMediaFileWriteVideoCodecInfo(const CMediaFileWriteVideoCodecInfo&) = delete;
	CMediaFileWriteVideoCodecInfo& operator=(const CMediaFileWriteVideoCodecInfo&) = delete;
	~CMediaFileWriteVideoCodecInfo();

	OSType getID() const;
	void setID(OSType id);
	const CString& getName() const;
	void setName(const CString& name);
	void setIsLegalFormatProc(IsLegalFormatProc proc);
	void setMakeLegalFormatProc(MakeLegalFormatProc proc);

	// The proc's answer; without a proc the internal check fails ('Core'
	// 'nil!') and the answer is false.
	bool isLegalFormat(const CVideoTrackMediaInfo& videoTrackMediaInfo) const;
	// The proc's change; without a proc the internal check fails and nothing
	// changes.
	void makeLegalFormat(CVideoTrackMediaInfo& videoTrackMediaInfo) const;

private:
	CMediaFileWriteVideoCodecInfoInternals* mInternals;
};
