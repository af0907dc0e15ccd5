// CSplitAudioFileRegistry: the process-wide list of split-file extension sets
// (CSplitAudioFileExtensionSet). The importer recognises split mono files by
// them, the media file registry strips channel suffixes from names with them
// and the processor names the mono files it writes after them.
//
// The list is kept sorted by ascending channel count (sets of one count in
// the order they were loaded or added). At most one set of each count should
// be its default; getDefaultExtensionSet answers the first marked one.
//
// Stored form: preference "splitAudioFileExtensionSets", an array of
// dictionaries {"isDefault": bool, "extensionSet": the set's dictionary
// form}. Without a usable stored set the built-in sets serve: mono "M" and
// stereo "L", "R", both defaults.
//
// Made and loaded on the first call of any operation; main thread only. Sets
// handed out are owned by the registry and live until they are removed or
// the list is loaded again.
#pragma once

#include "CSplitAudioFileExtensionSet.h"

class CSplitAudioFileRegistry {
public:
	CSplitAudioFileRegistry() = delete;

	// The number of sets of that channel count; of all sets for 0.
	static UInt32 getExtensionSetCount(UInt16 channelCount);
	// The index-th set (from 0, in list order) among those of the channel
	// count (all for 0), with its default flag when asked; null past the end.
	static CSplitAudioFileExtensionSet* getExtensionSetAtIndex(UInt32 index, bool* outIsDefault, UInt16 channelCount);
	// The first default set of the channel count; null when there is none.
	static CSplitAudioFileExtensionSet* getDefaultExtensionSet(UInt16 channelCount);

	// Empties the list and reads it again from the preference. Elements that
	// are not dictionaries, or hold no "extensionSet" dictionary, are left
	// out with a warning; a set without "channels" is a stereo set. When no
	// set is left, the built-in sets are used.
	static void load();
	// Writes every set, in list order, to the preference. Returns 0 or the
	// error value of the synchronisation (already reported).
	static UInt64 save();

	// A new non-default set of the channel count whose suffixes are the
	// channel numbers, owned by the registry.
	static CSplitAudioFileExtensionSet* addExtensionSet(UInt16 channelCount);
	// Deletes the set. When it was the default of its count, the first other
	// set of that count becomes the default. A set the registry does not
	// hold fails the internal check.
	static void removeExtensionSet(CSplitAudioFileExtensionSet* extensionSet);
	// The set becomes the only default of its channel count (same check).
	static void setDefaultExtensionSet(CSplitAudioFileExtensionSet* extensionSet);
	static bool isDefaultExtensionSet(const CSplitAudioFileExtensionSet* extensionSet);

private:
	friend class CSplitAudioFileExtensionSet;

	// Restores the order by channel count after a set changed its count.
	static void sortExtensionSets();
};
