// The icon the desktop shows for a file or folder, shared by CFileX and
// CFolderX.
#pragma once

#include <string>
#include <vector>

// The names of the desktop's icon for the item at the path, most specific
// first, as GIO names them for a local file: the home and the user's special
// folders by their own icons, anything else by its content type. The type
// comes from the item's kind (folder, FIFO, device ...) and a file's name;
// only a regular file whose name leaves its type open is looked into, through
// a descriptor that Platform::Workspace::openFileForReading made, so that
// nothing put in its place is ever waited for. A missing item: its name's
// type.
std::vector<std::string> sGetIconNames(const std::string& path);

// The path of a PNG picture of the desktop's icon for the item at the path
// (for a missing item, the icon of its name's content type), taken from the
// installed icon themes (Adwaita, then hicolor) at the first size found of
// 48, 64, 32, 96, 128, 256, 24, 22 and 16 pixels. Empty when there is none.
std::string sGetIconPicturePath(const std::string& path);
