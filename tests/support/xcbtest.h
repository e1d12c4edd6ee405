#pragma once

// Small helpers for tests that speak to the X server themselves, holding what xcb
// hands out in the program's own holder.

#include "x11/x11display.h"
#include "x11/xcbreply.h"

#include <QGuiApplication>
#include <vector>
#include <xcb/xcb.h>

// Qt's own connection: requests made here are ordered with those of the program.
inline xcb_connection_t* qtConnection()
{
    return platform::qtX11Connection();
}

using platform::own;
using platform::Reply;
using platform::roundTrip;

inline xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    return platform::internAtom(connection, name);
}

// The children of a window, bottom of the stack first; the parent on request.
inline std::vector<xcb_window_t> childrenOf(xcb_window_t window, xcb_window_t* parent = nullptr)
{
    xcb_connection_t* c = qtConnection();
    const auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree)
        return {};
    if (parent)
        *parent = tree->parent;
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
}

inline bool isViewable(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    const auto attributes =
        own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// What a window manager sends when the user closes a window.
inline void sendDeleteWindow(xcb_connection_t* c, xcb_window_t window)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom(c, "WM_PROTOCOLS");
    e.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

inline void sendDeleteWindow(xcb_window_t window)
{
    sendDeleteWindow(qtConnection(), window);
}
