/*
 * Writes single-file AMR narrow-band: prepareForWrite creates the file, writes the magic line and
 * resets the byte counter and the track's duration; each writeAudioData call appends the buffer's
 * bytes unchanged and recomputes duration and bit rate from the running byte count;
 * completeWriting closes the file. The calls must come in that order, since both later calls fail
 * their check outside writing. The identify proc and the read factory always fail, so no AMR file
 * is ever read.
 */
#include "CAMR_NBMediaFile.h"

#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"

#include <algorithm>
#include <limits>

namespace {

constexpr SInt32 kIdentifierPriority = 4;
const char* const kTypeName = "AMR (Narrowband)";
const char* const kExtension = "amr";

// The magic line of single-file AMR narrow-band.
const char kMagic[] = "#!AMR\n";
// Leaves out the string's terminating NUL, so exactly the six magic bytes are written.
constexpr UInt32 kMagicSize = sizeof(kMagic) - 1;

} // namespace

class CAMR_NBMediaFileInternals {
public:
	// Bytes written after the magic.
	UInt64 mByteCount = 0;
};

CAMR_NBMediaFile::CAMR_NBMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(file, fileMediaInfo), mInternals(new CAMR_NBMediaFileInternals) {}

CAMR_NBMediaFile::~CAMR_NBMediaFile() {
	delete mInternals;
}

void CAMR_NBMediaFile::registerFileType() {
	// Only the identifier and the read type are registered; no write type makes this class.
	CMediaFileIDInfo* idInfo = CMediaFileRegistry::registerIDFile(CString(kTypeName), kIdentifierPriority, identify);
	idInfo->addExtension(CString(kExtension));
	CMediaFileRegistry::registerReadFile(kFileType, CString(kTypeName), createReadMediaFile);
}

bool CAMR_NBMediaFile::identify(CFileX&, CFileMediaInfo&, CMediaFileMetadata&) {
	return false;
}

CMediaFile* CAMR_NBMediaFile::createReadMediaFile(const CFileX&, const CFileMediaInfo&) {
	return nullptr;
}

UInt64 CAMR_NBMediaFile::prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) {
	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex);
	Float32 sampleRate = track.getSampleRate(true);
	sLogMessage(CString("AMR/NB Media File - Creating (") +
	            CAudioCodecRegistry::getEncoderName(track.getCodecTypeID()) + CString(", ") +
	            CString(UInt32(track.getBitDepth())) + CString(" bits, ") + CString(sampleRate, 10, 0) +
	            CString(" Hz, ") + CString(UInt32(track.getChannelCount())) + CString(" channels)"));
	// The magic is written only when the file opened; either failure returns before the base's
	// write setup runs.
	UInt64 error = open(5);
	if (error == 0)
		error = write(kMagic, kMagicSize);
	if (error != 0)
		return error;
	// Resetting the count keeps bytes of an earlier writing session out of the bit rate.
	mInternals->mByteCount = 0;
	// Duration starts at 0 samples at the track's rate; writeAudioData adds each buffer's frames
	// to it.
	track.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 0, sampleRate);
	return CMediaFile::prepareForWrite(trackIndex, audioCodec);
}

UInt64 CAMR_NBMediaFile::writeAudioData(UInt32 trackIndex, CAudioCodec&, const CAudioData& audioData) {
	if (AssertFailIf((trackIndex != 0) || !isWriting()))
		return kParamError;
	// The buffer goes to the file as it is; the codec is never called, so it must already hold AMR
	// frames.
	UInt64 error = write(audioData.getData(), audioData.getUsedByteCount());
	if (error != 0)
		return error;
	mInternals->mByteCount += audioData.getUsedByteCount();

	CAudioTrackMediaInfo& track = *getFileMediaInfo().getAudioTrackMediaInfoAtIndex(trackIndex);
	track.getDuration().addSamples(SInt64(audioData.getFrameCount()));
	// Bit rate is rate times bits written per sample frame: 50 frames of 32 bytes, 1600 bytes over
	// 8000 samples at 8000 Hz, give 8000 × 12800 / 8000 = 12800 bits per second. A zero duration
	// skips the update and so avoids a division by zero.
	UInt64 duration = track.getDuration().getSampleCount();
	if (duration != 0) {
		Float64 bitRate =
		    Float64(track.getSampleRate(true)) * (Float64(mInternals->mByteCount * 8) / Float64(duration));
		// Clamped before the conversion, since turning a Float64 above the UInt32 range into
		// UInt32 is undefined.
		track.setBitRate(UInt32(std::min<Float64>(bitRate, std::numeric_limits<UInt32>::max())));
	}
	return 0;
}

// Only closes: the magic line has no length field to patch.
UInt64 CAMR_NBMediaFile::completeWriting(UInt32, CAudioCodec&, UInt32*) {
	if (AssertFailIf(!isWriting()))
		return kParamError;
	return close();
}
