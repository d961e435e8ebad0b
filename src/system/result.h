// The one way to fail below the fronts: a value, or an error with a DOS code and a message. Shaped
// like C++23's std::expected (has_value, value, error, operator*, value_or, Unexpected) so that it
// can be swapped for it once the compiler's library has it in the language version we build with.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

// Why something failed: `code` is the DOS error number (0 where none applies, e.g. a refused
// archive), `message` the words for the user, without the program's name in front.
struct Error {
    int code = 0;
    std::string message;

    bool operator==(const Error&) const = default;
};

// The error side of an Expected, as std::unexpected is.
template <class E>
class Unexpected {
public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

private:
    E error_;
};

// A value of T, or an error of E. Reading value() or the operators of one that holds an error
// (or error() of one that holds a value) is a bug of the caller, as with std::expected.
template <class T, class E = Error>
class Expected {
public:
    Expected() requires std::is_default_constructible_v<T> : held_(std::in_place_index<0>) {}
    Expected(T value) : held_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit, as std::expected
    template <class G>
    Expected(Unexpected<G> failure)  // NOLINT: implicit, as std::expected
        : held_(std::in_place_index<1>, std::move(failure).error()) {}

    bool has_value() const { return held_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(held_); }
    const T& value() const& { return std::get<0>(held_); }
    T&& value() && { return std::get<0>(std::move(held_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <class U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    const E& error() const& { return std::get<1>(held_); }
    E&& error() && { return std::get<1>(std::move(held_)); }

private:
    std::variant<T, E> held_;
};

// Success without a value, or an error.
template <class E>
class Expected<void, E> {
public:
    Expected() = default;
    template <class G>
    Expected(Unexpected<G> failure)  // NOLINT: implicit, as std::expected
        : error_(std::move(failure).error()), failed_(true) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    void value() const {}
    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

private:
    E error_{};
    bool failed_ = false;
};

template <class T = void>
using Result = Expected<T, Error>;

// The failure of a Result: `return Fail(dos::accessDenied, "cannot write " + name);`.
inline Unexpected<Error> Fail(int code, std::string message) {
    return Unexpected<Error>(Error{code, std::move(message)});
}
inline Unexpected<Error> Fail(Error error) { return Unexpected<Error>(std::move(error)); }

}  // namespace platform
