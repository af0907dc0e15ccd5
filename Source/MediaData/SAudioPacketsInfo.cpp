/*
 * Expands runs of equal packets into one location per packet, where each packet's offset is the
 * sum of the byte sizes of all packets before it, across runs.
 */
#include "SAudioPacketsInfo.h"

TNArray<SAudioPacketLocationInfo> sGetAudioPacketLocationInfos(const TPtrArray<SAudioPacketsInfo*>& packetsInfos) {
	TNArray<SAudioPacketLocationInfo> locationInfos;
	UInt64 byteOffset = 0;
	for (const SAudioPacketsInfo* packetsInfo : packetsInfos)
		for (UInt32 i = 0; i < packetsInfo->mPacketCount; i++) {
			locationInfos.add({packetsInfo->mFramesPerPacket, packetsInfo->mBytesPerPacket, byteOffset});
			byteOffset += packetsInfo->mBytesPerPacket;
		}
	return locationInfos;
}
