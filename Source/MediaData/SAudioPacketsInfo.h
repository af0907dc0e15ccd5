// Packet records of variable-size streams, handed out by the decode callbacks
// of codecs: a run of equal packets, and the place of one packet.
#pragma once

#include "PlatformDefinitions.h"
#include "TArray.h"

// A run of packetCount packets of equal frames and bytes.
struct SAudioPacketsInfo {
	UInt32 mPacketCount = 0;
	UInt32 mFramesPerPacket = 0;
	UInt32 mBytesPerPacket = 0;
};

// One packet: its frames, its bytes and where its bytes start, counted from
// the start of the encoded data.
struct SAudioPacketLocationInfo {
	UInt32 mFrameCount = 0;
	UInt32 mByteCount = 0;
	UInt64 mByteOffset = 0;
};

// One location per packet of the runs, in order, with the frames and bytes of
// its run and a running byte offset starting at 0.
TNArray<SAudioPacketLocationInfo> sGetAudioPacketLocationInfos(const TPtrArray<SAudioPacketsInfo*>& packetsInfos);
