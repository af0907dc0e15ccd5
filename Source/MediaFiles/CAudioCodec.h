// CAudioCodec: the decoder or encoder of one audio track. A media file owns
// one per audio track and hands it I/O callbacks over its own file; a codec
// never touches files itself. Decoding pulls encoded bytes through the decode
// callbacks and fills CAudioData buffers with samples in the format the
// caller chose from the codec's offer; encoding takes sample buffers and
// pushes encoded bytes through the encode callbacks.
//
// A codec is driven by one thread at a time, but the playback reader thread
// and the main thread may each drive codecs of their own at once. Everything
// a codec hands out (the offered track formats included) belongs to that
// codec alone.
#pragma once

#include "CAudioTrackMediaInfo.h"
#include "CData.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "SAudioPacketsInfo.h"
#include "SMediaReadRequest.h"
#include "TArray.h"

#include <cstdio>

class CAudioCodecInternals;
class CAudioData;

// Given by the media file that reads. Each proc receives mUserData first. A
// file fills only the procs its codecs use.
struct SAudioCodecDecodeCallbacks {
	// Byte size of the encoded data.
	using GetSizeProc = UInt64 (*)(void* userData);
	// The codec configuration stored by the file; empty data when none.
	using GetMagicCookieProc = CData (*)(void* userData);
	// The packets of a stream of variable-size packets.
	using GetPacketLocationsProc = TNArray<SAudioPacketLocationInfo> (*)(void* userData);
	// whence 0 from the start of the encoded data, 1 from the current
	// position, 2 from the end; an error value.
	using SetPosProc = UInt64 (*)(void* userData, SInt32 whence, SInt64 offset);
	// The position within the encoded data.
	using GetPosProc = UInt64 (*)(void* userData);
	// Fills the buffer from the current position with up to its buffer byte
	// count, stopping at the end of the encoded data, and sets its used byte
	// count; 'OSSt' -39 when no byte is left.
	using ReadProc = UInt64 (*)(void* userData, CAudioData& audioData);

	GetSizeProc mGetSizeProc = nullptr;
	GetMagicCookieProc mGetMagicCookieProc = nullptr;
	GetPacketLocationsProc mGetPacketLocationsProc = nullptr;
	SetPosProc mSetPosProc = nullptr;
	GetPosProc mGetPosProc = nullptr;
	ReadProc mReadProc = nullptr;
	void* mUserData = nullptr;
};

// Given by the media file that writes; positions are within the encoded data
// written so far.
struct SAudioCodecEncodeCallbacks {
	using SetPosProc = SAudioCodecDecodeCallbacks::SetPosProc;
	using GetPosProc = SAudioCodecDecodeCallbacks::GetPosProc;
	// Reads back written data, as the decode callbacks' read does.
	using ReadProc = SAudioCodecDecodeCallbacks::ReadProc;
	// Appends the buffer's used bytes at the current position; an error value.
	using WriteProc = UInt64 (*)(void* userData, const CAudioData& audioData);
	// The text value of a metadata item the encoder embeds in its stream;
	// empty when the file writes no metadata.
	using GetMetadataStringProc = CString (*)(void* userData, OSType itemID);

	SetPosProc mSetPosProc = nullptr;
	GetPosProc mGetPosProc = nullptr;
	ReadProc mReadProc = nullptr;
	WriteProc mWriteProc = nullptr;
	GetMetadataStringProc mGetMetadataStringProc = nullptr;
	void* mUserData = nullptr;
};

class CAudioCodec {
public:
	// The normal end of every read.
	static constexpr UInt64 kEndOfDataError = sMakeOSStatusError(-39);

	// The whence values of the set-position callbacks.
	enum : SInt32 {
		kSetPosFromStart = 0,
		kSetPosFromCurrent = 1,
		kSetPosFromEnd = 2,
	};

	// What getAudioTrackMediaInfo completes.
	enum : UInt32 {
		kGetAudioTrackMediaInfoDuration = 0x08,
		kGetAudioTrackMediaInfoBitRate = 0x10,
	};

	CAudioCodec(const CAudioCodec&) = delete;
	CAudioCodec& operator=(const CAudioCodec&) = delete;
	virtual ~CAudioCodec();

	// Makes the codec ready to decode from its decode callbacks (reads stream
	// headers). Base: 0.
	[[nodiscard]] virtual UInt64 prepareForDecode();
	// The formats the decoder can deliver for the source track. The list does
	// not own them: they belong to this codec and stay valid until the next
	// call of this function or the codec's end. Base: an empty list.
	virtual TPtrArray<CAudioTrackMediaInfo*> getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source);
	// Copies the chosen format into mAudioTrackMediaInfo.
	virtual void setDecodingAudioTrackMediaInfo(const CAudioTrackMediaInfo& audioTrackMediaInfo);
	// Completes a track's information from the stream: the flags ask for the
	// duration and the bit rate. Base: 'Core' '!imp'.
	[[nodiscard]] virtual UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags);
	// Fills the buffer with the next decoded samples, or with samples from the
	// request's position (whose sample rate the media file has set to the
	// track's), and stamps it with the time of its first frame. 'OSSt' -39
	// when the stream has ended; errors of the callbacks unchanged. Base:
	// 'Core' '!imp'.
	[[nodiscard]] virtual UInt64 decode(CAudioData& audioData, const SMediaReadRequest& request);

	// The input formats the encoder accepts for the destination track, owned
	// by this codec as for getDecodingAudioTrackMediaInfos.
	virtual TPtrArray<CAudioTrackMediaInfo*>
	getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) = 0;
	// The destination track's codec settings record (first byte its layout
	// version). Base: ignored.
	virtual void setCodecSettings(const CData& codecSettings);
	// Packets produced so far. Base: 0.
	virtual UInt32 getEncodedPacketCount() const;
	// Configuration bytes the file must store with the track. Base: empty.
	virtual CData getMagicCookie();

	// Stores a copy; the callbacks replace any given before.
	void setDecodeCallbacks(const SAudioCodecDecodeCallbacks& callbacks);
	void setEncodeCallbacks(const SAudioCodecEncodeCallbacks& callbacks);
	// Copies the encoder's input format into mAudioTrackMediaInfo.
	void setEncodingAudioTrackMediaInfo(const CAudioTrackMediaInfo& audioTrackMediaInfo);

	// Advances the encode position by the buffer's frames (at the sample rate
	// of mAudioTrackMediaInfo, keeping the duration already counted), then
	// encodes the buffer; the track duration grows by the frames the encoder
	// accounts for. Errors of performEncode unchanged.
	[[nodiscard]] UInt64 encode(const CAudioData& audioData, CTimeInfo& trackDuration);
	// Writes what the encoder still holds. Errors of finishEncode unchanged.
	[[nodiscard]] UInt64 finish(CTimeInfo& trackDuration);

	// A stream whose read, write and seek go through the callbacks (the decode
	// callbacks when set, else the encode callbacks); closing it leaves the
	// codec and its callbacks as they are. The caller closes it with fclose;
	// null when the stream cannot be made.
	std::FILE* openCallbackStream();

protected:
	// mAudioTrackMediaInfo starts with the default track format.
	CAudioCodec();

	// Encodes one buffer (the position is already past its frames) and writes
	// the result through the encode callbacks.
	[[nodiscard]] virtual UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                                           CTimeInfo& trackDuration) = 0;
	// Writes what the encoder still holds. Base: 0.
	[[nodiscard]] virtual UInt64 finishEncode(const CTimeInfo& encodePosition, CTimeInfo& trackDuration);

	// Callers of the stored procs. A proc the file did not give is reported
	// and yields 0, an empty list or, where an error value is returned, 'Core'
	// 'nil!'; missing magic cookie and metadata procs quietly give empty data
	// and the empty text.
	UInt64 getDecodeCallbackSize() const;
	CData getDecodeCallbackMagicCookie() const;
	TNArray<SAudioPacketLocationInfo> getDecodeCallbackPacketLocations() const;
	// Through the decode callbacks when they were given, else the encode
	// callbacks.
	[[nodiscard]] UInt64 callSetPos(SInt32 whence, SInt64 offset) const;
	UInt64 callGetPos() const;
	[[nodiscard]] UInt64 callRead(CAudioData& audioData) const;
	// Through the encode callbacks.
	[[nodiscard]] UInt64 callWrite(const CAudioData& audioData) const;
	CString callGetMetadataString(OSType itemID) const;

	// For a decoder the format it delivers, for an encoder the format of the
	// samples it receives.
	CAudioTrackMediaInfo mAudioTrackMediaInfo;

private:
	CAudioCodecInternals* mInternals;
};
