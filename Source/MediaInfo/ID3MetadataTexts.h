// The fixed texts of the ID3 metadata family: its display name, the display
// names of the ID3v2 frames, and the description of a comment that came from
// an ID3v1 tag, and the one-line form of values made of a description and a
// text. The conversions of the content type, media type, copyright and
// user-defined frames live with their items.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

// "ID3 Tag".
CString getID3MetadataFamilyName();

// The frame's display name ("Content Type"), or with qualified the name with
// the family ("Content Type (ID3 Tag)"); the empty text for a frame id that
// has no name.
CString getID3MetadataItemName(OSType frameID, bool qualified);

// "v1.1Comment": the description of the comment value made from an ID3v1 tag,
// by which the tag readers tell it from an ID3v2 comment.
extern const CString kID3v1CommentDescription;

// The one-line form of a value made of a description and a text (user-defined
// text and URL frames, comments): the description and ": ", then the text.
// For an editor, an empty description shows as "<DESCRIPTION>: " and an empty
// text as "<TEXT>"; otherwise empty parts are left out.
CString sGetID3DescriptionAndTextDisplayString(const CString& description, const CString& text, bool forEditing);
