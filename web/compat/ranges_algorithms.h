// The few range algorithms the game calls, for the browser build: the emscripten toolchain's
// libc++ (13) has the range concepts and access functions but none of the range algorithms.
// Force-included into every browser translation unit; a newer libc++ brings its own.
#pragma once
#ifdef __cplusplus
#include <algorithm>
#include <ranges>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

template <class R, class Pred>
bool any_of(R&& r, Pred pred) {
    return std::any_of(std::ranges::begin(r), std::ranges::end(r), std::move(pred));
}

template <class R, class Pred>
bool all_of(R&& r, Pred pred) {
    return std::all_of(std::ranges::begin(r), std::ranges::end(r), std::move(pred));
}

template <class R, class Pred>
bool none_of(R&& r, Pred pred) {
    return std::none_of(std::ranges::begin(r), std::ranges::end(r), std::move(pred));
}

template <class R, class T>
auto find(R&& r, const T& value) {
    return std::find(std::ranges::begin(r), std::ranges::end(r), value);
}

template <class R, class Pred>
auto count_if(R&& r, Pred pred) {
    return std::count_if(std::ranges::begin(r), std::ranges::end(r), std::move(pred));
}

}  // namespace std::ranges
#endif
#endif
