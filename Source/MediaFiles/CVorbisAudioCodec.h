// CVorbisAudioCodec: Ogg Vorbis, both directions, always through the codec's
// decode and encode callbacks. Decoding goes through libvorbisfile, encoding
// through libvorbis, libvorbisenc and libogg. The Ogg file is its only
// container.
//
// Decoding delivers 32-bit float, 8-bit offset binary, or 16-bit integer
// samples of either byte order, interleaved, at the stream's rate and
// channel count. A chained stream is read as long as its links keep the
// first link's rate and channel count; a link that changes either ends the
// stream there.
//
// Encoding takes interleaved 32-bit floats and writes the three header pages
// at the first buffer (or when finishing, for a stream without audio), then
// audio pages as libogg fills them. The header carries the comments of the
// Vorbis comment family, "ENCODER" first with this program's name and
// version.
//
// libvorbis and libvorbisfile results become 'Vorb' error values carrying the
// library's negative number; errors of the callbacks are returned unchanged.
#pragma once

#include "CAudioCodec.h"
#include "TArray.h"

class CAudioCodecEncodingSettings;
class CMetadataValueStorage;
class CVorbisAudioCodecBitRangeMenuItem;
class CVorbisAudioCodecInternals;
struct SVorbisAudioCodecEncoder;
struct SVorbisAudioCodecLibraryCallbacks;

class CVorbisAudioCodec : public CAudioCodec {
public:
	static constexpr OSType kCodecID = sFourCharCode("Vorb");

	// The library's results (OV_EREAD, OV_ENOTVORBIS, ... and -1 from libogg).
	static constexpr OSType kErrorDomain = sFourCharCode("Vorb");
	static constexpr UInt64 makeError(SInt32 libraryResult) { return sMakeError(kErrorDomain, libraryResult); }
	// ov_read's hole in the data (OV_HOLE) on the integer path.
	static constexpr UInt64 kHoleError = sMakeError(kErrorDomain, SInt32(-3));

	// What getAudioTrackMediaInfo completes, besides the base's duration and
	// bit rate.
	enum : UInt32 {
		kGetAudioTrackMediaInfoBitDepth = 0x01,
		kGetAudioTrackMediaInfoSampleRate = 0x02,
		kGetAudioTrackMediaInfoChannels = 0x04,
		kGetAudioTrackMediaInfoComments = 0x20,
		kGetAudioTrackMediaInfoAll = 0x3F,
	};

	CVorbisAudioCodec();
	~CVorbisAudioCodec() override;

	// The registry's factory.
	static CAudioCodec* create(OSType codecID);
	// The registry's on-register proc: the Vorbis comment family and its
	// items on the shared metadata registry.
	static void registerMetadataFamily();
	// The registry's set-up proc: rates 8000 to 192000 Hz (the source's rate
	// allowed), one bit depth 32 shown as "n/a", mono and stereo (the
	// source's channels allowed), and the make-legal rule below.
	static void setupEncodingSettings(CAudioCodecEncodingSettings& settings);
	// The make-legal rule: with a sample rate (not 0) that the encoder's
	// range table does not hold, quality-based encoding; else an average bit
	// rate pulled into the table row's range per channel. The track's codec
	// settings are stored back in their newest form; bit depth and rate stay.
	static void makeLegal(const CAudioCodecEncodingSettings& settings, CAudioTrackMediaInfo& audioTrackMediaInfo);
	// The bit-rate menu items the settings dialog offers for the format: all
	// of them for rate 0 (the source's), else those within the range of the
	// rate's table row (per channel times the channel count), none for a rate
	// outside the table. The list does not own the items, which live as long
	// as the process.
	static TPtrArray<const CVorbisAudioCodecBitRangeMenuItem*>
	getVorbisBitRangeMenuItems(const CAudioTrackMediaInfo& audioTrackMediaInfo);

	// 'Vorb' when libvorbisfile opens the decode callbacks' data as Ogg
	// Vorbis, else 0.
	[[nodiscard]] UInt64 prepareForDecode() override;
	// Float 'fPCM' 32 bits; 'NONE' 8 bits offset binary; 'NONE' 16 bits
	// big-endian; 'NONE' 16 bits little-endian; each at the source's rate and
	// channels.
	TPtrArray<CAudioTrackMediaInfo*> getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) override;
	// As the three-argument form with the track's parent media information
	// (the file's, when identifying) as the metadata target.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) override;
	// Opens the stream and completes the track by the flags: bit depth 32,
	// the first link's rate and channel count, the duration (all links) and
	// the average bit rate. kGetAudioTrackMediaInfoComments stores each
	// comment of a known field into the target (when given) through the
	// item's setValueString; unknown fields are logged. Errors: those of the
	// callbacks, or 'Vorb' with libvorbisfile's result.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags,
	                                            CMetadataValueStorage* metadataTarget);
	// Fills the buffer with whole frames in the chosen format, from the
	// request's position in kModeFromPosition, and stamps it with the time of
	// its first frame. 'OSSt' -39 at the end of the stream (or of the links
	// that keep its format); on the float path holes are logged and skipped,
	// on the integer path a hole gives kHoleError. 'Core' 'Parm' (reported)
	// for a format whose channels differ from the stream's, or an integer
	// format of other than 8 or 16 bits.
	[[nodiscard]] UInt64 decode(CAudioData& audioData, const SMediaReadRequest& request) override;

	// Float 'fPCM' 32 bits at the destination's rate and channels.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) override;
	// Reads CVorbisAudioCodecEncodingSettings from the record.
	void setCodecSettings(const CData& codecSettings) override;

protected:
	// Sets the encoder up at the first call (an error of the set-up is kept
	// and returned by every later call), encodes the buffer's whole frames
	// and writes the pages libogg completes; the track duration grows by the
	// frames taken. Errors of the writes and 'Vorb' errors unchanged.
	[[nodiscard]] UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                                   CTimeInfo& trackDuration) override;
	// Marks the end of the stream and writes the remaining pages; a stream
	// that received no audio still gets its header pages and a last page.
	// Later calls do nothing.
	[[nodiscard]] UInt64 finishEncode(const CTimeInfo& encodePosition, CTimeInfo& trackDuration) override;

private:
	friend struct SVorbisAudioCodecEncoder;
	friend struct SVorbisAudioCodecLibraryCallbacks;

	CVorbisAudioCodecInternals* mInternals;
};
