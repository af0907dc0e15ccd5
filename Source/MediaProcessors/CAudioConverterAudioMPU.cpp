/*
 * Wraps the platform's linear PCM converter as a unit with one audio input and one audio output.
 * setup builds the converter from two stream descriptions and must succeed before any read. Each
 * readAudioData points the converter at the caller's buffers and calls fill; the converter then
 * pulls source frames back through sInputProc into supplySourceFrames, which reads upstream
 * through pullSource. The internals object carries state across those callbacks: the request mode
 * and position, the accumulated read info, the stopping error, and running frame totals that trim
 * the output to the rate ratio.
 */
#include "CAudioConverterAudioMPU.h"

#include "CAudioDataArray.h"
#include "CLogFile.h"
#include "CString.h"
#include "LinearPCMConverter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using SConverterStatus = Platform::LinearPCMConverter::Status;

// A source that keeps answering success without frames is asked this many
// times in a row before its stream is taken to have ended: no frames from
// the input proc end the conversion.
constexpr UInt32 kMaxEmptySourceReads = 64;
// Stands for a source error whose low 32 bits are 0, which the converter
// would take for success.
constexpr SConverterStatus kSourceFailedStatus = SConverterStatus(sFourCharCode("src!"));

// Used only when no converter exists for a pair. The sample rate prints without decimals and the
// format ID as four characters.
void sLogStreamDescription(const char* title, const Platform::AudioStreamDescription& description) {
	sLogMessage(CString(title));
	sLogMessage(CString("\tSample Rate:        ") + CString::format("%.0f", description.mSampleRate));
	sLogMessage(CString("\tFormat ID:          ") + CString(description.mFormatID, true, CString::kOSType));
	sLogMessage(CString("\tFormat Flags:       0x") + CString::format("%x", description.mFormatFlags));
	sLogMessage(CString("\tBytes per Packet:   ") + CString(description.mBytesPerPacket));
	sLogMessage(CString("\tFrames per Packet:  ") + CString(description.mFramesPerPacket));
	sLogMessage(CString("\tBytes per Frame:    ") + CString(description.mBytesPerFrame));
	sLogMessage(CString("\tChannels per Frame: ") + CString(description.mChannelsPerFrame));
	sLogMessage(CString("\tBits per Channel:   ") + CString(description.mBitsPerChannel));
}

// A single channel counts as interleaved even when the format says planar, so mono never gets the
// non-interleaved flag.
bool sIsInterleaved(const CAudioTrackMediaInfo& format) {
	return format.getDataIsInterleaved() || (format.getChannelCount() == 1);
}

} // namespace

class CAudioConverterAudioMPUInternals {
public:
	explicit CAudioConverterAudioMPUInternals(CAudioConverterAudioMPU& unit) : mUnit(unit) {}

	// The caller's buffers as the converter fills them: one, or one per
	// output channel.
	std::vector<Platform::AudioBuffer> mDestinationBuffers;
	std::unique_ptr<Platform::LinearPCMConverter> mConverter;
	Platform::AudioStreamDescription mDestinationDescription;
	// False once the source has reported the end of its data, until reset.
	bool mSourceActive = true;
	// These flags decide whether the top bit is flipped on source data before conversion and on
	// the caller's buffers after it.
	bool mSourceOffsetBinary = false;
	bool mDestinationOffsetBinary = false;
	CAudioConverterAudioMPU& mUnit;
	// What the source is read into: one buffer, or one per input channel.
	std::unique_ptr<CAudioDataArray> mSourceData;
	// The position of the next frame delivered.
	CTimeInfo mOutputPosition{0.0f};
	// The read info of the current delivery, filled while the converter
	// pulls from the source.
	SMPUReadInfo mSourceReadInfo;
	// The request passed upstream: the first pull after a mode-0 read seeks,
	// the others continue.
	UInt32 mRequestMode = SMPUReadRequest::kModeNext;
	CTimeInfo mRequestPosition{0.0f};
	// Running totals that readAudioData compares to cap delivered frames at the rate ratio.
	UInt64 mFramesRead = 0;
	UInt64 mFramesDelivered = 0;
	// Set from the output track of each read and used as the upstream track.
	UInt32 mSourceTrack = 0;
	// The error of the pull that stopped the current fill, kept whole.
	UInt64 mSourceError = 0;

	// One read of the source into the source data; the durations it reports
	// add up in the delivery's read info.
	UInt64 pullSource() {
		// Each pull uses fresh read info, so only what this pull reports is added to the
		// delivery's totals.
		SMPUReadInfo readInfo;
		SMPUReadRequest request{mRequestMode, &mRequestPosition};
		UInt64 error = mUnit.readAudioDataFromSource(mSourceTrack, mSourceData.get(), &readInfo, &request);
		mRequestMode = SMPUReadRequest::kModeNext;
		if (readInfo.mDuration > CTimeInfo::kZero) {
			// The first nonzero duration replaces a zero total and later ones add to it; for
			// example, pulls of 10 ms and 20 ms leave 30 ms.
			if (mSourceReadInfo.mDuration == CTimeInfo::kZero)
				mSourceReadInfo.mDuration = readInfo.mDuration;
			else
				mSourceReadInfo.mDuration += readInfo.mDuration;
		}
		// Only the last pull's extra survives.
		mSourceReadInfo.mExtra = readInfo.mExtra;
		return error;
	}

	// The converter asks for source frames.
	SConverterStatus supplySourceFrames(std::uint32_t& frameCount, Platform::AudioBuffer* buffers,
	                                    std::uint32_t bufferCount) {
		// Zeroed first, so the error return below reports no frames.
		frameCount = 0;
		CAudioDataArray& source = *mSourceData;
		if (mSourceActive) {
			UInt64 error = 0;
			// Stops at the first error or the first read with packets. If all 64 pulls succeed
			// empty, error stays 0, the else branch adds no frames, and the converter receives a
			// frame count of 0.
			for (UInt32 i = 0; i < kMaxEmptySourceReads; i++) {
				error = pullSource();
				if ((error != 0) || (source.getMainAudioData()->getPacketCount() > 0))
					break;
			}
			// The source array is emptied so the converter sees zero frames, and later calls skip
			// reading until resetInstance sets mSourceActive again.
			if (error == CMPU::kEndOfDataError) {
				source.reset();
				mSourceActive = false;
			} else if (error != 0) {
				source.reset();
				mSourceError = error;
				// The converter only carries the error's low 32 bits, so the whole error is kept
				// in mSourceError for readAudioData to return unchanged.
				SConverterStatus status = SConverterStatus(UInt32(error));
				return (status != 0) ? status : kSourceFailedStatus;
			} else {
				// Flipped before the converter sees the data, since the source description says
				// two's complement.
				if (mSourceOffsetBinary)
					source.convertOffsetBinary8();
				mFramesRead += source.getMainAudioData()->getFrameCount();
			}
		} else {
			source.reset();
		}
		// Only as many buffers as both the converter and the source array have are pointed at the
		// source array's memory.
		UInt32 count = std::min(bufferCount, source.getCount());
		for (UInt32 i = 0; i < count; i++) {
			CAudioData& audioData = *source.getAudioData(i);
			buffers[i].mData = audioData.getData();
			buffers[i].mByteSize = audioData.getUsedByteCount();
		}
		// The frame count given is the main buffer's packet count; these descriptions have one
		// frame per packet.
		frameCount = source.getMainAudioData()->getPacketCount();
		return 0;
	}

	// The callback given to fill; userData is the internals object that readAudioData passes.
	static SConverterStatus sInputProc(std::uint32_t& frameCount, Platform::AudioBuffer* buffers,
	                                   std::uint32_t bufferCount, void* userData) {
		return static_cast<CAudioConverterAudioMPUInternals*>(userData)->supplySourceFrames(frameCount, buffers,
		                                                                                    bufferCount);
	}
};

CAudioConverterAudioMPU::CAudioConverterAudioMPU()
    : CAudioMPU(1, 1), mInternals(new CAudioConverterAudioMPUInternals(*this)) {}

CAudioConverterAudioMPU::~CAudioConverterAudioMPU() {
	delete mInternals;
}

Platform::AudioStreamDescription CAudioConverterAudioMPU::getStreamDescription(const CAudioTrackMediaInfo& format) {
	bool interleaved = sIsInterleaved(format);
	UInt32 channelCount = format.getChannelCount();
	Platform::AudioStreamDescription description;
	description.mSampleRate = Float64(format.getSampleRate(false));
	description.mFormatID = Platform::AudioFormat::kLinearPCM;
	description.mFormatFlags = Platform::AudioFormatFlags::kPacked;
	description.mFormatFlags |= (format.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM)
	                                ? Platform::AudioFormatFlags::kFloat
	                                : Platform::AudioFormatFlags::kSignedInteger;
	if (format.getDataIsBigEndian())
		description.mFormatFlags |= Platform::AudioFormatFlags::kBigEndian;
	if (!interleaved)
		description.mFormatFlags |= Platform::AudioFormatFlags::kNonInterleaved;
	// A depth that is not a whole number of bytes travels at the top of the
	// whole bytes it takes (CAudioData::getBytesPerSample).
	description.mBytesPerPacket =
	    CAudioData::getBytesPerSample(format.getBitDepth()) * (interleaved ? channelCount : 1);
	// With one frame per packet, bytes per frame equals bytes per packet. With b bytes per sample,
	// interleaved stereo has 2b per packet, while planar data has b per buffer.
	description.mFramesPerPacket = 1;
	description.mBytesPerFrame = description.mBytesPerPacket;
	description.mChannelsPerFrame = channelCount;
	description.mBitsPerChannel = format.getBitDepth();
	return description;
}

UInt64 CAudioConverterAudioMPU::setup(const CAudioTrackMediaInfo& inputFormat,
                                      const CAudioTrackMediaInfo& outputFormat) {
	CAudioConverterAudioMPUInternals& internals = *mInternals;
	Platform::AudioStreamDescription sourceDescription = getStreamDescription(inputFormat);
	internals.mDestinationDescription = getStreamDescription(outputFormat);
	internals.mSourceOffsetBinary = inputFormat.getDataIsOffsetBinary();
	internals.mDestinationOffsetBinary = outputFormat.getDataIsOffsetBinary();

	std::unique_ptr<Platform::LinearPCMConverter> converter;
	SConverterStatus status =
	    Platform::LinearPCMConverter::create(sourceDescription, internals.mDestinationDescription, converter);
	if (status != 0) {
		sLogStreamDescription("Source ASBD:", sourceDescription);
		sLogStreamDescription("Destination ASBD:", internals.mDestinationDescription);
		return sMakeOSStatusError(status);
	}
	// The converter's actual output description replaces the requested one, because buffer sizes
	// and rate checks use it.
	internals.mDestinationDescription = converter->getCurrentOutputDescription();
	// Highest quality is asked for only when the rates differ; a failure is reported but setup
	// continues.
	if (sourceDescription.mSampleRate != internals.mDestinationDescription.mSampleRate) {
		status = converter->setSampleRateConverterQuality(Platform::LinearPCMConverter::kQualityMax);
		if (status != 0)
			CReportError(sMakeOSStatusError(status), CString("setting converter quality"));
	}
	// Only mono to stereo gets a map, and a failure here ends setup.
	if ((sourceDescription.mChannelsPerFrame == 1) && (internals.mDestinationDescription.mChannelsPerFrame == 2)) {
		// Both output channels carry the one input channel.
		const std::int32_t channelMap[] = {0, 0};
		status = converter->setChannelMap(channelMap, 2);
		if (status != 0) {
			CReportError(sMakeOSStatusError(status), CString("setting channel map"));
			return sMakeOSStatusError(status);
		}
	}

	internals.mSourceData.reset(newAudioDataArray(inputFormat));
	// One destination buffer per converter output buffer: a single buffer carries every channel,
	// otherwise each carries one. Pointers and sizes are filled at each read.
	internals.mDestinationBuffers.assign(
	    converter->getOutputBufferCount(),
	    {converter->getOutputBufferCount() == 1 ? internals.mDestinationDescription.mChannelsPerFrame : 1, 0, nullptr});
	// Stored only after the channel map is set; on an earlier return the new converter is
	// destroyed when it goes out of scope.
	internals.mConverter = std::move(converter);
	internals.mOutputPosition.setSampleRate(Float32(internals.mDestinationDescription.mSampleRate));
	setAudioTrackInFormat(0, inputFormat);
	setAudioTrackOutFormat(0, outputFormat);
	return 0;
}

UInt64 CAudioConverterAudioMPU::readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                              const SMPUReadRequest* request) {
	CAudioConverterAudioMPUInternals& internals = *mInternals;
	UInt32 bufferCount = UInt32(internals.mDestinationBuffers.size());
	if (!internals.mConverter || (data == nullptr) || (data->getCount() < bufferCount) || (readInfo == nullptr) ||
	    (request == nullptr)) {
		CReportError(kParamError, CString("converting audio without a converter, or into an array that does not fit"));
		return kParamError;
	}
	// The caller's output track is passed upstream as the source track.
	internals.mSourceTrack = outputTrack;
	internals.mRequestMode = request->mMode;
	// A mode-0 request resets both the upstream seek position and the stamp of the output frames.
	if (request->mMode == SMPUReadRequest::kModeFromPosition) {
		internals.mRequestPosition = *request->mPosition;
		internals.mOutputPosition = *request->mPosition;
		internals.mOutputPosition.setSampleRate(Float32(internals.mDestinationDescription.mSampleRate));
	}

	// Capacity in frames is the smallest buffer's byte count divided by bytes per packet, so every
	// buffer gets the same size. For example, buffers of 4096 and 4000 bytes at 4 bytes per packet
	// give 1000 frames, 4000 bytes each.
	UInt32 bytesPerPacket = internals.mDestinationDescription.mBytesPerPacket;
	UInt32 capacity = 0xFFFFFFFF;
	for (UInt32 i = 0; i < bufferCount; i++)
		capacity = std::min(capacity, data->getAudioData(i)->getBufferByteCount() / bytesPerPacket);
	for (UInt32 i = 0; i < bufferCount; i++) {
		internals.mDestinationBuffers[i].mData = data->getAudioData(i)->getData();
		internals.mDestinationBuffers[i].mByteSize = capacity * bytesPerPacket;
	}

	// The caller's read info seeds the accumulated one, and each pull adds its duration to it.
	internals.mSourceReadInfo = *readInfo;
	internals.mSourceError = 0;
	// Passed in as the frame capacity; fill sets it to the frames produced.
	std::uint32_t packetCount = capacity;
	SConverterStatus status =
	    internals.mConverter->fill(CAudioConverterAudioMPUInternals::sInputProc, &internals, packetCount,
	                               internals.mDestinationBuffers.data(), bufferCount);
	*readInfo = internals.mSourceReadInfo;
	UInt64 result = 0;
	if (status != 0) {
		// The source's own error goes on whole; a failure of the conversion
		// itself is understood here.
		result = internals.mSourceError;
		// A zero source error means the converter itself failed, not a pull.
		if (result == 0) {
			result = sMakeOSStatusError(status);
			CReportError(result, CString("converting audio"));
		}
	}

	// The frames the rate ratio allows for the source frames read so far.
	UInt64 expectedTotal = internals.mFramesRead;
	// At 44100 to 48000, 1000 source frames give 1000 × 48000 / 44100 = 1088.435, plus 0.5 is
	// 1088.935, truncated to 1088.
	if (internals.mDestinationDescription.mSampleRate != internals.mConverter->getCurrentInputDescription().mSampleRate)
		expectedTotal = UInt64(Float64(internals.mFramesRead) * internals.mDestinationDescription.mSampleRate /
		                           internals.mConverter->getCurrentInputDescription().mSampleRate +
		                       0.5);
	// Frames past that total, such as those the filter adds at its flush, are cut. Once the
	// delivered count reaches the total, none pass.
	UInt64 allowed = (expectedTotal > internals.mFramesDelivered) ? expectedTotal - internals.mFramesDelivered : 0;
	UInt32 count = UInt32(std::min<UInt64>(packetCount, allowed));
	internals.mFramesDelivered += count;

	// Each buffer gets the trimmed count and the position of its first frame.
	for (UInt32 i = 0; i < bufferCount; i++) {
		CAudioData& audioData = *data->getAudioData(i);
		audioData.setUsedByteCount(count * bytesPerPacket);
		audioData.setFrameCount(count);
		audioData.setPacketCount(count);
		audioData.setTime(internals.mOutputPosition);
	}
	data->setTime(internals.mOutputPosition);
	// The position advances by the frames actually delivered, so the next read's stamp follows on.
	internals.mOutputPosition.addSamples(SInt64(count));

	// A failure wins over the end of the data.
	if (result != 0)
		return result;
	// End of data depends on what the converter produced, so a fill trimmed to 0 frames still
	// returns success with empty buffers.
	if (packetCount == 0)
		return kEndOfDataError;
	// Flipped only on success, after conversion, back to offset binary.
	if (internals.mDestinationOffsetBinary) {
		for (UInt32 i = 0; i < bufferCount; i++)
			data->getAudioData(i)->convertOffsetBinary8();
	}
	return 0;
}

// Before setup there is no converter and nothing to reset.
void CAudioConverterAudioMPU::resetInstance() {
	CAudioConverterAudioMPUInternals& internals = *mInternals;
	if (!internals.mConverter)
		return;
	internals.mConverter->reset();
	// Restored so supplySourceFrames pulls the source again.
	internals.mSourceActive = true;
}

// Shows the formats recorded by setup.
void CAudioConverterAudioMPU::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("Audio Converter:"));
	logIndentedLine(indent + 1, CString("Input Format: ") +
	                                getAudioTrackInFormat(0)->getFormatDescription(true, true, true, true, true, true));
	logIndentedLine(indent + 1, CString("Output Format: ") + getAudioTrackOutFormat(0)->getFormatDescription(
	                                                             true, true, true, true, true, true));
}
