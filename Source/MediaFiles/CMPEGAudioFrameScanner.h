// CMPEGAudioFrameScanner: finds the frames of an MPEG audio stream (MPEG-1,
// MPEG-2 and MPEG 2.5, layers I, II and III) in a byte region that it
// reaches only through callbacks, and hands them out one whole frame at a
// time, for a decoder that takes frames as packets.
//
// On creation it skips a leading ID3v2 tag, finds the first frame, reads the
// tag frame that encoders put first into a layer III stream ("Xing" for a
// variable bit rate, "Info" for a constant one: a frame count, a byte count,
// a table of contents and the encoder's delay and padding), and counts the
// frames when that frame gives no count. The tag frame holds no audio: it is neither counted nor handed out.
//
// Frames are found by their 32-bit header:
//
//     bits 21-31  sync (all set)      bits 12-15  bit-rate index
//     bits 19-20  version             bits 10-11  sample-rate index
//                 (0 MPEG 2.5, 2 MPEG-2, 3 MPEG-1)
//     bits 17-18  layer               bit 9       padding
//                 (1 III, 2 II, 3 I)  bits 6-7    channel mode
//
// A header counts as a frame only where the next frame's header follows it
// (or the region ends), and only with the version, layer and sample rate of
// the stream's first frame; so the sync patterns that audio data holds by
// chance are passed over.
#pragma once

#include "CAudioCodec.h"
#include "PlatformDefinitions.h"

class CAudioData;
class CMPEGAudioFrameScannerInternals;

// Access to the region, with the types and the meaning of the decode
// callbacks: positions are from the region's start, setPos takes the whence
// values of CAudioCodec, and read fills a buffer up to its buffer byte count
// and sets its used byte count ('OSSt' -39 when no byte is left). Each proc
// gets mUserData first.
struct SMPEGAudioFrameScannerCallbacks {
	SAudioCodecDecodeCallbacks::GetSizeProc mGetSizeProc = nullptr;
	SAudioCodecDecodeCallbacks::SetPosProc mSetPosProc = nullptr;
	SAudioCodecDecodeCallbacks::GetPosProc mGetPosProc = nullptr;
	SAudioCodecDecodeCallbacks::ReadProc mReadProc = nullptr;
	void* mUserData = nullptr;
};

class CMPEGAudioFrameScanner {
public:
	// The channel modes of a frame header.
	enum : UInt32 {
		kChannelModeStereo = 0,
		kChannelModeJointStereo = 1,
		kChannelModeDualChannel = 2,
		kChannelModeSingleChannel = 3,
	};

	// The longest frame of any version and layer (MPEG 2.5 layer II at
	// 160 kbit/s and 8000 Hz, padded).
	static constexpr UInt32 kMaximumFrameByteCount = 2881;

	// Examines the region (a copy of the callbacks is kept). A region without
	// a recognisable stream gives a scanner without a valid header: no frame
	// found, a single frame without a tag frame's count, or a failing
	// callback. Otherwise the region's position is left at the first audio
	// frame.
	explicit CMPEGAudioFrameScanner(const SMPEGAudioFrameScannerCallbacks& callbacks);
	CMPEGAudioFrameScanner(const CMPEGAudioFrameScanner&) = delete;
	CMPEGAudioFrameScanner& operator=(const CMPEGAudioFrameScanner&) = delete;
	~CMPEGAudioFrameScanner();

	// A new scanner over the region; the caller owns it.
	static CMPEGAudioFrameScanner* create(const SMPEGAudioFrameScannerCallbacks& callbacks);

	// Whether the region holds an MPEG audio stream.
	bool hasValidHeader() const;
	// Whether a "Xing" tag frame gave a table of contents (the stream has a
	// variable bit rate and seeks by the table).
	bool isXingVBR() const;

	// The audio frames of the stream (the tag frame's count, else counted).
	UInt32 getFrameCount() const;
	// The stream's parameters, from its first audio frame; 0 without a valid
	// header.
	UInt32 getSamplesPerFrame() const;
	Float32 getSampleRate() const;
	UInt32 getChannelMode() const;
	// Bits per second of the first audio frame (no average is formed).
	UInt32 getBitRate() const;
	// Whether the tag frame holds the tag of an encoder that states its delay
	// and padding (LAME's, also as ffmpeg writes it), and those two counts:
	// the samples the encoder put before the audio and after its end, in the
	// encoder's view (a decoder adds its own delay); 0 without such a tag.
	bool hasEncoderDelayAndPadding() const;
	UInt32 getEncoderDelay() const;
	UInt32 getEncoderPadding() const;

	// Moves the region's position to the start of a frame near the sample
	// position: by the table of contents when there is one, else in
	// proportion to the audio's bytes, then forward to the next frame. At or
	// beyond the end of the stream the position goes to the region's end; a
	// scanner without a valid header goes to the end of the ID3v2 tag. The
	// sample position of the frame found is not reported. Errors of the
	// callbacks unchanged.
	[[nodiscard]] UInt64 seek(UInt64 samplePosition);
	// Reads the next frame of the stream, from the region's position on, into
	// the buffer (sized to the frame): one packet of getSamplesPerFrame
	// frames. A frame cut short by the region's end is given as far as it
	// goes. 'OSSt' -39 when no frame is left (also without a valid header);
	// errors of the callbacks unchanged.
	[[nodiscard]] UInt64 readFrame(CAudioData& audioData);

	// The header rule: sync bits set, a layer and a version that are not
	// reserved, a bit-rate index neither 0 (free format) nor 15, a sample-rate
	// index that is not 3. Emphasis, protection and padding are not examined.
	static bool isValidHeader(UInt32 header);

private:
	CMPEGAudioFrameScannerInternals* mInternals;
};
