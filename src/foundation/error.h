#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvel {

/// Why something could not be done: `what` names the act and its object
/// ("cannot write /site/log.txt"), `why` gives the reason when one is known
/// ("Permission denied").
struct Error {
  std::string what;
  std::string why;

  /// "what: why", or `what` alone when no reason is known.
  std::string Message() const { return why.empty() ? what : what + ": " + why; }

  bool operator==(const Error&) const = default;
};

/// `cause` told as a step of the act `what`: it keeps the cause's reason,
/// or its whole message when the cause gives none ("PATH lies outside ROOT").
inline Error Rephrase(std::string what, const Error& cause) {
  return Error{std::move(what), cause.why.empty() ? cause.what : cause.why};
}

/// An error built from an errno value: {"cannot read PATH", strerror(code)}.
Error SystemError(std::string_view act, const std::string& path, int code);

/// The value of an act that can fail, or the Error that stopped it. The
/// caller must look at it: dropping one unread is a compile error under
/// -Werror, so a failure cannot pass unnoticed.
template <typename T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit by design
  Result(Error error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

/// An act that gives nothing back but may fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace quorvel
