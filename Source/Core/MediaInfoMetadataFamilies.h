// The metadata families of media information: five families whose items show
// the technical values of assets, files and tracks (duration, codecs, sample
// rates, file names and sizes, library folders) in the same columns, searches,
// sort orders and output names as the tags of the files; the equivalences that
// let a tag read in one format be written in another; and the default columns
// of the convert window.
//
//     'MeIn'  "General Info"  kind 0x02  'Dura' 'BtRt'
//     'CAMI'  "Audio Info"    kind 0x04  'ACdc' 'ABts' 'ARte' 'AChn' 'APek' 'ARMS'
//     'CVMI'  "Video Info"    kind 0x08  'VCdc' 'VWid' 'VHei' 'VSze' 'VRte'
//     'CFMI'  "File Info"     kind 0x20  'FlTy' 'FlNm' 'FlNX' 'FIda' 'FIrs' 'FlFS'
//                                        'FlCD' 'FlMD' 'FlFC'
//     'MeAs'  "Asset Info"    kind 0x40  'LNam' 'LFNm' 'LPth'
//
// The family ids are the type ids that the media information classes report.
#pragma once

// Registers the five families and their items with the shared application
// metadata registry, links the items of the tag families (ID3, MPEG 4, FLAC
// and Vorbis comments, WAVE INFO) to one another, sets the common default
// column width to 100 and adds the default columns to the convert window's
// column set (a column the stored preference describes keeps its stored state).
//
// Runs once, on the main thread, after every tag family is registered: linking
// an item that is not registered fails the internal check. Later calls do
// nothing.
void registerMediaInfoMetadataFamilies();
// The same, under the name the application's launch uses.
inline void sRegisterMediaInfoMetadata() {
	registerMediaInfoMetadataFamilies();
}
