// What the program tells the desktop about itself: its name, version, desktop entry and icon.
// Shared by the program entry and the start-up benchmark, so that both start alike.
#pragma once

#include <QIcon>

namespace application {

// The program's icon. Its picture is decoded the first time a window system asks for it: some
// never do (Wayland, the offscreen platform), and the first PNG that Qt decodes loads every
// image format plug-in it has.
QIcon icon();

// Sets the application's name, version, desktop entry name and window icon, and a style that
// decodes its standard icons when they are first drawn (the menu bar asks for one it shows only
// when its menus do not fit).
void describe();

}  // namespace application
