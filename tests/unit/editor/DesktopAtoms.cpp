// Top-level test windows (the name dialog, alerts) need the atoms that a window manager
// normally creates: the framework only looks them up, and a bare X server started for the
// tests has none, so the first property read on a new window fails. They are created here,
// before the framework opens its display, on a connection kept open for the whole run so that
// the server does not reset and forget them.

#include <dlfcn.h>
#include <cstdlib>
#include <initializer_list>

namespace
{
using OpenDisplay = void* (*) (const char*);
using InternAtom = unsigned long (*) (void*, const char*, int);

bool internWindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return false;
    void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    void* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
    if (display == nullptr || internAtom == nullptr)
        return false;
    for (const char* name : { "WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE",
                              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_FRAME_EXTENTS", "_NET_WORKAREA" })
        internAtom (display, name, 0);
    return true;  // the display stays open on purpose
}

const bool atomsReady = internWindowManagerAtoms();
} // namespace
