// CSplitAudioFileExtensionSet: the channel suffixes of one channel
// configuration for multichannel audio kept as one mono file per channel
// (Drums.L.wav and Drums.R.wav hold the left and right channels of Drums).
// A set holds exactly one suffix per channel, in channel order. Suffixes set
// through setExtensionAtIndex are stored in upper case, suffixes read from
// the dictionary form as they were stored; names match them in any letter
// case. CSplitAudioFileRegistry owns the sets.
//
// Dictionary form (one element of preference "splitAudioFileExtensionSets"
// under "extensionSet"): "channels" (UInt16 channel configuration: low byte
// the channel count, high byte the layout variant) and "extensions" (array of
// strings, one per channel).
#pragma once

#include "CDictionaryX.h"
#include "CString.h"

class CSplitAudioFileExtensionSetInternals;

class CSplitAudioFileExtensionSet {
public:
	// One suffix per channel: the channel's number counted from 1 ("1", "2",
	// ...).
	explicit CSplitAudioFileExtensionSet(UInt16 channels);
	// From the dictionary form. An absent "channels" gives the default
	// configuration; a value that is no number, or is no configuration (0
	// channels, above 0xFFFF), gives it too, with a warning. Channels past the
	// end of "extensions" get their number as suffix; so does a channel whose
	// stored suffix is not a usable name part (SMediaFileExtension) or not a
	// string, with a warning for the set.
	CSplitAudioFileExtensionSet(const CDictionaryX& info, UInt16 defaultChannels);
	CSplitAudioFileExtensionSet(const CSplitAudioFileExtensionSet& other);
	~CSplitAudioFileExtensionSet();

	// Copies the configuration and the suffixes.
	CSplitAudioFileExtensionSet& operator=(const CSplitAudioFileExtensionSet& other);

	// The low byte of the configuration.
	UInt16 getChannelCount() const;
	UInt16 getChannels() const;
	// Grows the suffixes with number texts or drops them from the end to the
	// new count, then re-sorts the registry (which orders sets by channel
	// count).
	void setChannels(UInt16 channels);

	// An index at or past the channel count fails the internal check and
	// gives the shared empty string.
	const CString& getExtensionAtIndex(UInt32 index) const;
	// Stores the text in upper case; a text that is not a usable name part
	// leaves the suffix as it was, with a warning. Same index check.
	void setExtensionAtIndex(UInt32 index, const CString& extension);
	// The suffixes joined with ",".
	CString getExtensionsText() const;

	CDictionaryX getAsDictionaryX() const;

private:
	CSplitAudioFileExtensionSetInternals* mInternals;
};
