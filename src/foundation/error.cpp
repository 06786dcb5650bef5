/*
 * Builds an Error from an errno value, naming the act and path.
 */
#include "foundation/error.h"

#include <cstring>

namespace quorvel {

Error SystemError(std::string_view act, const std::string& path, int code) {
  return Error{std::string(act) + " " + path, std::strerror(code)};
}

}  // namespace quorvel
