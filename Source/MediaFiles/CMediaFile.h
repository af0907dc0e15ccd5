// CMediaFile: the base class of every media file format. One object stands
// for one file on disk opened either for reading or for writing; the same
// class of a format does both. It is the file object through which the format
// reads, writes and seeks, and holds the file's technical description (a
// CFileMediaInfo whose audio tracks say which codec each uses). The base owns
// one codec per audio track, made through the codec registry, and drives the
// per-track steps each format implements.
//
// Reading (the file reader unit): the registry's createReadMediaFile,
// prepareForRead, getDecodingAudioTrackMediaInfos and
// setDecodingAudioTrackMediaInfo per track, then readAudioData until it
// returns 'OSSt' -39.
//
// Writing (the file writer unit): the write info's createWriteMediaFile,
// setMetadataSource, prepareForWrite, getEncodingAudioTrackMediaInfos and
// setEncodingAudioTrackMediaInfo for the track, writeAudioData for every
// buffer, completeWriting once after the last one. An output abandoned before
// completeWriting is removed with the object when the format opened it in a
// temporary mode (4 or 5).
//
// The whole-file operations and their per-track steps share names; a format
// that overrides one form adds "using CMediaFile::<name>;" to keep the other
// visible. A media file and its codecs are driven by one thread at a time.
#pragma once

#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "SMediaReadRequest.h"
#include "TArray.h"

class CAudioCodec;
class CAudioData;
class CMediaFileInternals;
class CMetadataValueProvider;
class CMultiFileMediaInfo;

class CMediaFile : public CFileX {
public:
	// The error domain of media files.
	static constexpr OSType kErrorDomain = sFourCharCode("MFil");
	static constexpr UInt64 kUnknownMediaFileTypeError = sMakeError(kErrorDomain, SInt32(1));
	// The registry made no file for a type.
	static constexpr UInt64 kCouldNotCreateMediaFileError = sMakeError(kErrorDomain, SInt32(2));
	static constexpr UInt64 kMediaFileExceedsMaximumSizeError = sMakeError(kErrorDomain, SInt32(3));
	static constexpr UInt64 kCouldNotReadAudioTrackError = sMakeError(kErrorDomain, SInt32(4));
	// A base operation the format does not implement.
	static constexpr UInt64 kIllegalActionError = sMakeError(kErrorDomain, SInt32(5));
	// The codec registry has no decoder (encoder) for a track's codec.
	static constexpr UInt64 kUnknownAudioCodecError = sMakeError(kErrorDomain, SInt32(6));

	// Write option bits (setMetadataSource); the formats apply them.
	enum : UInt32 {
		// The provider's values are written as tags (ID3, WAVE INFO, item
		// atoms, comments).
		kWriteOptionTags = 1 << 0,
		// Markers, regions, loops, time stamps and production data are
		// written, and every written buffer feeds the destination track's
		// waveform overview.
		kWriteOptionMediaFileMetadata = 1 << 1,
	};

	// Closed, for the same path as file; a deep copy of the information; not
	// writing, no source, no metadata, options 0, no codecs.
	CMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	CMediaFile(const CMediaFile&) = delete;
	CMediaFile& operator=(const CMediaFile&) = delete;
	// Deletes the metadata copy and the codecs, then closes the file (which
	// removes a file still open in mode 4 or 5).
	~CMediaFile() override;

	// Registers the texts of the 'MFil' errors; called once at start-up.
	static void registerErrorDescriptions();

	// Set by the file writer after creating the file and before
	// prepareForWrite: the asset being converted (not owned; a media asset is
	// a multi-file media information, which is all the formats read of it), a
	// copy of the metadata to write (owned; none for null) and the write
	// options.
	void setMetadataSource(const CMultiFileMediaInfo* sourceAsset, const CMetadataValueProvider* metadataProvider,
	                       UInt32 writeOptions);

	CFileMediaInfo& getFileMediaInfo();
	const CFileMediaInfo& getFileMediaInfo() const;
	bool isWriting() const;
	const CMultiFileMediaInfo* getSourceAsset() const;
	// The places of a written track's channels: its own roles, else the
	// source's where the track names no layout and has as many channels.
	// Unknown when neither states them.
	SChannelRoles getWrittenChannelRoles(UInt32 trackIndex) const;
	// The copy of the metadata to write; null when none was set.
	const CMetadataValueProvider* getMetadataProvider() const;
	UInt32 getWriteOptions() const;
	// The codec of an audio track once prepared; null before, or for an
	// index past the tracks.
	CAudioCodec* getAudioCodec(UInt32 trackIndex) const;

	// Makes one decoder per audio track from its codec id, in track order,
	// then runs the per-track step for every track. 'MFil' 6 (reported) for
	// the first track without a decoder, before any step runs (codecs made so
	// far stay); else the first error of a step. Formats open the file and
	// locate the audio first, then call this.
	[[nodiscard]] virtual UInt64 prepareForRead();
	// Reads the track through its codec. A request from a position reaches
	// the codec with the position at the track's decoded sample rate (a time
	// held in samples keeps its duration). 'OSSt' -39 at the end. Reading a
	// track that has no codec (not prepared, or past the tracks), or from no
	// position, fails the internal check and gives 'Core' 'Parm'.
	[[nodiscard]] virtual UInt64 readAudioData(UInt32 trackIndex, CAudioData& audioData,
	                                           const SMediaReadRequest& request);
	// Base: reports and returns 'MFil' 5; the program reads no video.
	[[nodiscard]] virtual UInt64 readVideoData(UInt32 trackIndex, CData& videoData, const SMediaReadRequest& request);

	// Enters the writing state, makes one encoder per audio track and runs
	// the per-track step for every track. 'MFil' 6 (reported) for a track
	// without an encoder; else the first error of a step. Formats open or
	// create the file and write the header first, then call this.
	[[nodiscard]] virtual UInt64 prepareForWrite();
	// Writes a buffer to track 0, the only one written. Another track, or a
	// call outside the writing state, fails the internal check and gives
	// 'Core' 'Parm'.
	[[nodiscard]] virtual UInt64 writeAudioData(UInt32 trackIndex, const CAudioData& audioData);
	// Base: reports and returns 'MFil' 5.
	[[nodiscard]] virtual UInt64 writeVideoData(UInt32 trackIndex, const CData& videoData);
	// Runs the per-track step for every track, returning the first error; on
	// success leaves the writing state. Outside the writing state the
	// internal check fails and 'Core' 'Parm' comes back. The out value (an
	// output name index) is handed to every track; callers start it at 0.
	// Formats call this, then finish the file (sizes, metadata, close).
	[[nodiscard]] virtual UInt64 completeWriting(UInt32* outValue);
	// Completion in parts, for callers that keep each call short (steps of
	// the main loop): does the next bounded part of what completeWriting
	// would do and sets outMore while parts are left. Called until outMore
	// is false, then completeWriting, which does what remains; the file is
	// the same as from completeWriting alone. An error is completeWriting's
	// (the output is then abandoned). Base: nothing to do ahead, outMore
	// false, 0.
	[[nodiscard]] virtual UInt64 continueCompletingWriting(bool& outMore);

	// The decoder's (encoder's) offered formats for the file's track, owned by
	// the codec. A track without a codec fails the internal check and gives
	// an empty list (the setters then do nothing).
	virtual TPtrArray<CAudioTrackMediaInfo*> getDecodingAudioTrackMediaInfos(UInt32 trackIndex);
	virtual void setDecodingAudioTrackMediaInfo(UInt32 trackIndex, const CAudioTrackMediaInfo& audioTrackMediaInfo);
	virtual TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(UInt32 trackIndex);
	virtual void setEncodingAudioTrackMediaInfo(UInt32 trackIndex, const CAudioTrackMediaInfo& audioTrackMediaInfo);
	// A list holding the file's video track at the index (not owned); an
	// index past the tracks fails the internal check and gives an empty list.
	virtual TPtrArray<CVideoTrackMediaInfo*> getDecodingVideoTrackMediaInfos(UInt32 trackIndex);
	// Copies the information into the file's video track at the index (same
	// check).
	virtual void setDecodingVideoTrackMediaInfo(UInt32 trackIndex, const CVideoTrackMediaInfo& videoTrackMediaInfo);
	virtual TPtrArray<CVideoTrackMediaInfo*> getEncodingVideoTrackMediaInfos(UInt32 trackIndex);
	virtual void setEncodingVideoTrackMediaInfo(UInt32 trackIndex, const CVideoTrackMediaInfo& videoTrackMediaInfo);

protected:
	// Per-track steps. Base: reports and returns 'MFil' 5; a format gives the
	// codec its decode callbacks over the file.
	[[nodiscard]] virtual UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec);
	// Base: the codec's decode with the buffer and the request.
	[[nodiscard]] virtual UInt64 readAudioData(UInt32 trackIndex, CAudioCodec& audioCodec, CAudioData& audioData,
	                                           const SMediaReadRequest& request);
	// Base: hands a copy of the track's codec settings, when there are any, to
	// the codec; 0. A format gives the codec its encode callbacks first, then
	// calls this.
	[[nodiscard]] virtual UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec);
	// Base: reports and returns 'MFil' 5; a format encodes the buffer and does
	// the work of kWriteOptionMediaFileMetadata.
	[[nodiscard]] virtual UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                            const CAudioData& audioData);
	// Base: reports and returns 'MFil' 5; a format finishes the codec and
	// stores what it reports (packet count, magic cookie).
	[[nodiscard]] virtual UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue);

	// For formats of uncompressed and simply compressed audio: encodes the
	// buffer into the track's duration and, with kWriteOptionMediaFileMetadata,
	// adds its samples (signed, 8-bit offset binary turned) to the track's
	// waveform overview.
	[[nodiscard]] UInt64 encodeAndAddToOverview(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                            const CAudioData& audioData);

private:
	CMediaFileInternals* mInternals;
};
