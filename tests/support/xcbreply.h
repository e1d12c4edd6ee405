#pragma once

#include <cstdlib>
#include <memory>

// An xcb reply, freed with the C library's free as xcb hands them out.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> own(T* reply)
{
    return Reply<T>(reply, &std::free);
}
