// The icon the desktop shows for a file or folder, shared by CFileX and
// CFolderX.
#pragma once

#include <string>

// The path of a PNG picture of the desktop's icon for the item at the path
// (for a missing item, the icon of its name's content type), taken from the
// installed icon themes (Adwaita, then hicolor) at the first size found of
// 48, 64, 32, 96, 128, 256, 24, 22 and 16 pixels. Empty when there is none.
std::string sGetIconPicturePath(const std::string& path);
