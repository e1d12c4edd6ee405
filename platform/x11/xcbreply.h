#pragma once

// The one holder of what xcb hands out (replies, errors and events, allocated with
// malloc, and connections), for the backend and for the tests and benchmarks that
// speak to the X server.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

struct FreeReply
{
    void operator()(void* block) const noexcept { std::free(block); }
};

// A reply, error or event of xcb, freed when the holder goes.
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

template <typename T> Reply<T> own(T* reply)
{
    return Reply<T>(reply);
}

struct Disconnect
{
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};

// A connection of its own to the X server, closed when the holder goes.
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// Waits for the answer to one request. Empty when the server answered with an error,
// which is freed here instead of joining the event queue.
template <typename ReplyFunction, typename Cookie>
auto waitFor(ReplyFunction replyFunction, xcb_connection_t* connection, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    auto reply = own(replyFunction(connection, cookie, &error));
    const Reply<xcb_generic_error_t> dropped(error);
    return reply;
}

// Returns once the server has carried out everything sent on the connection so far.
inline void roundTrip(xcb_connection_t* connection)
{
    own(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The atom of that name, made when the server has none; XCB_ATOM_NONE when the
// server does not answer.
inline xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto reply = own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace platform
