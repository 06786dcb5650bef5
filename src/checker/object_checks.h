#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/link_scanner.h"
#include "checker/run_options.h"
#include "log/log_body.h"

namespace quorvel {

/// True when a file of `size` bytes with extension `ext` (as FileExtension
/// gives it) is within every limit row that applies. Rows match when their
/// extension, without one leading '.' and upper-cased, equals `ext`; a limit
/// that is not a number is 0.
bool CheckSize(std::string_view ext, std::uint64_t size, const std::vector<SizeLimit>& limits);

/// The warning message for a target over its size limit, in the log's form.
std::string SizeWarningMessage(LinkAttribute attribute, std::string_view link,
                               std::string_view target_path, LogForm form);

inline constexpr std::string_view kBrokenLinkMessage =
    ": The hypertext link points to a document that does not exists.";
inline constexpr std::string_view kRepairedOutcome = "Document (and relative path) createad.";
inline constexpr std::string_view kNotRepairedOutcome = "Document (and relative path) not created.";

}  // namespace quorvel
