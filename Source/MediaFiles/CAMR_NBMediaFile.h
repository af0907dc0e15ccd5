// CAMR_NBMediaFile: the AMR narrow-band file type 'samr' "AMR (Narrowband)"
// (extension "amr"). The type is registered so that its name and extension
// are known, but its identifier recognises no file, its read factory makes
// nothing and no write type is registered: no AMR encoder exists here.
//
// The class holds the writing side of single-file AMR: the magic line
// "#!AMR\n" followed by the frames, which the buffers handed to
// writeAudioData must already hold (the track's codec is not called). It
// becomes usable once an encoder is registered under 'samr' and a write type
// makes it.
#pragma once

#include "CMediaFile.h"

class CAMR_NBMediaFileInternals;
class CMediaFileMetadata;

class CAMR_NBMediaFile : public CMediaFile {
public:
	static constexpr OSType kFileType = sFourCharCode("samr");

	// Closed, for the file; a copy of the information.
	CAMR_NBMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~CAMR_NBMediaFile() override;

	// The registration the start-up table queues: the identifier "AMR
	// (Narrowband)" (priority 4; amr) and the read type 'samr'.
	static void registerFileType();
	// The identify proc: always false.
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	// The read factory: always null.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);

	using CMediaFile::completeWriting;
	using CMediaFile::prepareForWrite;
	using CMediaFile::writeAudioData;

protected:
	// Creates the file (removed again unless writing completes), writes the
	// magic and starts the track's duration at 0 samples. File errors
	// unchanged.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Appends the buffer's bytes (whole AMR frames) and counts its frames
	// into the track's duration and bit rate. Track 0 only; another track, or
	// a call outside writing, fails the internal check and gives 'Core'
	// 'Parm'. File errors unchanged.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Closes the file. Outside writing the internal check fails and 'Core'
	// 'Parm' comes back.
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	CAMR_NBMediaFileInternals* mInternals;
};
